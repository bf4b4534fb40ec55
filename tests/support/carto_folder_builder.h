#pragma once
// Synthetic CARTO export folders for the importer tests: the committed small files of
// tests/data/carto/base copied into a scratch folder, and the electrogram files (2,500
// rows each) written there from the committed 4-line header.
//
// Electrogram data: 20 columns, raw value = 10000 * column + row (row from 0).

#include "support/test_paths.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace carto_fixture {

inline constexpr int ECG_COLUMNS = 20;
inline constexpr int ECG_ROWS = 2500;

// The 4 header lines of an electrogram file (version, gain, channels, headings).
inline std::vector<std::string> ecg_header_lines() {
    std::istringstream in(read_file_bytes(test_data("carto/ecg_header.txt")));
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

// Writes an electrogram file: the header lines, then `rows` data rows of `columns`
// numbers; line ends CR LF when crlf.
inline void write_ecg_file(const std::filesystem::path& file, const std::vector<std::string>& header,
                           bool crlf = false, int rows = ECG_ROWS, int columns = ECG_COLUMNS) {
    const char* eol = crlf ? "\r\n" : "\n";
    std::string text;
    for (const std::string& line : header) text += line + eol;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            if (c) text += ' ';
            text += std::to_string(10000 * c + r);
        }
        text += eol;
    }
    write_file_bytes(file, text);
}

// The electrogram files of the base folder.
inline const std::vector<std::string>& base_ecg_files() {
    static const std::vector<std::string> names = {"1-LA_P1_ECG_Export.txt", "1-LA_P12_ECG_Export.txt",
                                                   "1-LA_P120_ECG_Export.txt", "11-LA_P12_ECG_Export.txt"};
    return names;
}

// Copies the base export folder (two maps 1-LA and 11-LA, VisiTag sites, pace mapping)
// into folder and writes its electrogram files (1-LA_P120 with CR LF line ends).
inline void build_base_folder(const std::filesystem::path& folder) {
    std::filesystem::copy(test_data("carto/base"), folder, std::filesystem::copy_options::recursive |
                                                                std::filesystem::copy_options::overwrite_existing);
    const std::vector<std::string> header = ecg_header_lines();
    for (const std::string& name : base_ecg_files())
        write_ecg_file(folder / name, header, name == "1-LA_P120_ECG_Export.txt");
}

// Replaces line `index` (from 0) of a text file, keeping the other lines and their ends.
inline void replace_line(const std::filesystem::path& file, std::size_t index, const std::string& text) {
    const std::string bytes = read_file_bytes(file);
    std::size_t begin = 0;
    for (std::size_t i = 0; i < index; ++i) begin = bytes.find('\n', begin) + 1;
    std::size_t end = bytes.find('\n', begin);
    if (end == std::string::npos) end = bytes.size();
    if (end > begin && bytes[end - 1] == '\r') --end;
    write_file_bytes(file, bytes.substr(0, begin) + text + bytes.substr(end));
}

}  // namespace carto_fixture
