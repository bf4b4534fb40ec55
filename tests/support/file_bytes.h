#pragma once
// Whole files as bytes, for fixtures, seed files and generated folders. Header-only, so
// the benchmarks, the fuzz seed writer and the screenshot program use it without the
// test support library.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

// The file's bytes; empty when it cannot be read.
inline std::string read_file_bytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Writes the bytes as the whole file, creating its folder when missing.
inline void write_file_bytes(const std::filesystem::path& file, const std::string& bytes) {
    std::error_code ignored;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ignored);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}
