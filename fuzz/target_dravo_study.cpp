// The earlier product's (Dravo) study file, read from a stream.

#include "fuzz/fuzz_support.h"
#include "surface/study.h"

#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    Fuzz_User_Interaction ui;
    STUDY_Class study;
    study.load_dravo_study_from_stream(in, ui);
    return 0;
}
