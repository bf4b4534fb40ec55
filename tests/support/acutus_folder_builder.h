#pragma once
// Synthetic Acutus export folders for the folder import tests, written into scratch
// folders: an AqTrack export of a 4-node tetrahedron and a dipole density export of the
// same shape at twice the size.
//
// AqTrack folder: verts.txt (4 nodes, final LF), faces.txt (4 triangles, 0-based),
// counts.txt "5 7 6" (6 samples per node, i.e. 2 after dividing by 3),
// staticFocalPercents.txt (one real per node), dynamicFocal.txt (6 integers per node,
// the 1st and 4th of which are kept) and movie_map.txt (3 tab-separated rows, one
// column per node). The LIA and LRA static and dynamic files are absent.
//
// Dipole folder: temp_heartverts.txt and temp_heartpolys.txt (comma-separated, 1-based)
// and Dipoles.csv, 7 rows of one value per node: row r, node j holds 10 r + j, except
// row 3, node 2, which holds 150 (outside the accepted range: it holds node 2's sample
// of row 0 in its place).

#include "support/test_paths.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace acutus_fixture {

using File = std::pair<std::string, std::string>;  // name, contents

inline const std::array<std::array<double, 3>, 4> NODES{{{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {0, 0, 10}}};
inline const std::array<std::array<std::int32_t, 3>, 4> TRIANGLES{{{0, 2, 1}, {0, 1, 3}, {0, 3, 2}, {1, 2, 3}}};
// Areas in cm2 of TRIANGLES on NODES: three right triangles of legs 10 mm and one
// equilateral triangle of side 10 sqrt(2) mm.
inline const std::array<double, 4> AREAS_CM2{0.5, 0.5, 0.5, 0.86602540378443865};

inline const std::array<double, 4> FOCAL_PERCENTS{0.5, 12.25, 3.0, 40.75};
// dynamicFocal.txt: the 6 integers of each node and the 2 flags kept of them.
inline const std::array<std::array<int, 6>, 4> DYNAMIC_FOCAL{{{1, 0, 0, 1, 0, 0},
                                                             {0, 1, 1, 0, 1, 1},
                                                             {1, 9, 9, 0, 9, 9},
                                                             {0, 0, 0, 1, 0, 0}}};
inline const std::array<std::array<std::uint8_t, 2>, 4> DYNAMIC_FOCAL_KEPT{{{1, 1}, {0, 0}, {1, 0}, {0, 1}}};
// movie_map.txt, one column per node: 5 9 2 | 9 5 2 | 1 2 7 | 4 4 4. The LAT is the
// index of the first maximum / 3.2 ms, none (-10000) when that index is 0.
inline const std::array<double, 4> MOVIE_MAP_LAT{0.3125, -10000.0, 0.625, -10000.0};

inline std::string verts_text() { return "0 0 0\n10 0 0\n0 10 0\n0 0 10\n"; }
inline std::string faces_text() { return "0 2 1\n0 1 3\n0 3 2\n1 2 3\n"; }
inline std::string counts_text() { return "5 7 6\n"; }
inline std::string focal_percents_text() { return "0.5\n12.25\n3\n40.75\n"; }
inline std::string dynamic_focal_text() {
    std::string text;
    for (const auto& node : DYNAMIC_FOCAL) {
        for (std::size_t j = 0; j < node.size(); ++j) text += (j ? " " : "") + std::to_string(node[j]);
        text += '\n';
    }
    return text;
}
// The lines, each ended by a line break.
inline std::string lines_text(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + '\n';
    return text;
}
// The text of the lines with line `index` (from 0) replaced by `line`.
inline std::string lines_text_with(std::vector<std::string> lines, std::size_t index, const std::string& line) {
    lines.at(index) = line;
    return lines_text(lines);
}
// The text of the lines, each followed by `end` (a separator after the last value).
inline std::string lines_text_ended(std::vector<std::string> lines, const std::string& end) {
    for (std::string& line : lines) line += end;
    return lines_text(lines);
}
inline std::vector<std::string> movie_map_lines() { return {"5\t9\t1\t4", "9\t5\t2\t4", "2\t2\t7\t4"}; }
inline std::string movie_map_text() { return lines_text(movie_map_lines()); }

// The AqTrack acceptance folder.
inline std::vector<File> aqtrack_files() {
    return {{"verts.txt", verts_text()},
            {"faces.txt", faces_text()},
            {"counts.txt", counts_text()},
            {"staticFocalPercents.txt", focal_percents_text()},
            {"dynamicFocal.txt", dynamic_focal_text()},
            {"movie_map.txt", movie_map_text()}};
}

// The dipole density geometry: NODES times 2, TRIANGLES 1-based.
inline const std::array<std::array<double, 3>, 4> TEMP_HEART_NODES{{{0, 0, 0}, {20, 0, 0}, {0, 20, 0}, {0, 0, 20}}};
inline std::string temp_heart_verts_text() { return "0,0,0\n20,0,0\n0,20,0\n0,0,20\n"; }
inline std::string temp_heart_polys_text() { return "1,3,2\n1,2,4\n1,4,3\n2,3,4\n"; }

inline constexpr int DIPOLE_ROWS = 7;
inline std::vector<std::string> dipole_lines() {
    std::vector<std::string> lines;
    for (int r = 0; r < DIPOLE_ROWS; ++r) {
        std::string line;
        for (int j = 0; j < 4; ++j) line += (j ? "," : "") + std::to_string(r == 3 && j == 2 ? 150 : 10 * r + j);
        lines.push_back(line);
    }
    return lines;
}
inline std::string dipoles_text() { return lines_text(dipole_lines()); }
// The samples of node j kept from Dipoles.csv (rows 0, 3, 6, times 1e8); node 2's 150 of
// row 3 holds its row-0 sample.
inline std::vector<double> dipole_samples(int j) {
    std::vector<double> samples;
    for (int r = 0; r < DIPOLE_ROWS; r += 3) samples.push_back((10 * (r == 3 && j == 2 ? 0 : r) + j) * 1e8);
    return samples;
}

inline std::vector<File> dipole_files() {
    return {{"temp_heartverts.txt", temp_heart_verts_text()},
            {"temp_heartpolys.txt", temp_heart_polys_text()},
            {"Dipoles.csv", dipoles_text()}};
}

// Writes the files into folder; a file of the same name is replaced.
inline void write_files(const std::filesystem::path& folder, const std::vector<File>& files) {
    for (const auto& [name, contents] : files) write_file_bytes(folder / name, contents);
}

// The files without those named.
inline std::vector<File> without(std::vector<File> files, const std::vector<std::string>& names) {
    std::erase_if(files, [&](const File& f) {
        for (const std::string& n : names)
            if (f.first == n) return true;
        return false;
    });
    return files;
}

}  // namespace acutus_fixture
