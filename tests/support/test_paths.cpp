/*
 * Locates fixture files and manages the lifetime of randomly named scratch folders.
 */
#include "support/test_paths.h"

#include <random>
#include <stdexcept>

namespace fs = std::filesystem;

fs::path test_data(const std::string& relative) { return fs::path(ZENTREL_TEST_DATA) / relative; }

Temp_Folder::Temp_Folder() {
    std::random_device rd;
    for (int i = 0; i < 100; ++i) {
        fs::path p = fs::temp_directory_path() / ("zentrel_test_" + std::to_string(rd()));
        // False means the folder exists already, so another number is tried.
        if (fs::create_directory(p)) {
            path_ = p;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

Temp_Folder::~Temp_Folder() {
    // With ec, a failed removal does not throw out of the destructor.
    std::error_code ec;
    fs::remove_all(path_, ec);
}
