// The signal analysis window's series files: read into the window's model, then the
// series read is written as the export writes it and must read back with its count and
// its values to the file's six digits.

#include "analysis/nl_analysis_model.h"
#include "fuzz/fuzz_support.h"

#include <cmath>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = write_fuzz_file("series.txt", data, size).string();
    Fuzz_User_Interaction ui;
    NL_Analysis_Model model;
    model.import_series(path, ui);

    std::vector<double> values;
    if (!read_series_file(path, &values).empty()) return 0;
    for (double v : values)
        if (!std::isfinite(v)) std::abort();
    const std::string text = series_file_text(values, 0, static_cast<int>(values.size()));
    const std::string again =
        write_fuzz_file("again.txt", reinterpret_cast<const std::uint8_t*>(text.data()), text.size()).string();
    std::vector<double> back;
    if (!read_series_file(again, &back).empty() || back.size() != values.size()) std::abort();
    for (std::size_t i = 0; i < values.size(); ++i)
        if (!(std::fabs(back[i] - values[i]) <= 1e-5 * std::fabs(values[i]) + 1e-300)) std::abort();
    return 0;
}
