#pragma once
// Whole files as bytes, for fixtures, seed files and generated folders. Header-only, so
// the benchmarks, the fuzz seed writer and the screenshot program use it without the
// test support library.

#include <cstddef>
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

// The text with each line end (LF, CR LF, CR alone, or a run of CRs before an LF) written
// as eol: a fixture in another of the forms exports take. The tests' own splitter, apart
// from the readers' code.
inline std::string text_with_line_ends(const std::string& text, const std::string& eol) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            std::size_t after = i;
            while (after < text.size() && text[after] == '\r') ++after;
            if (after < text.size() && text[after] == '\n') i = after;  // one end with its LF
            out += eol;
        } else if (text[i] == '\n') {
            out += eol;
        } else {
            out += text[i];
        }
    }
    return out;
}
