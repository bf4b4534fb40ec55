#pragma once
// Fixture files and scratch folders for tests.

#include "support/file_bytes.h"

#include <filesystem>
#include <string>

// tests/data/<relative>
std::filesystem::path test_data(const std::string& relative);

// A fresh folder removed when the object goes out of scope.
class Temp_Folder {
public:
    Temp_Folder();
    ~Temp_Folder();
    Temp_Folder(const Temp_Folder&) = delete;
    Temp_Folder& operator=(const Temp_Folder&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

