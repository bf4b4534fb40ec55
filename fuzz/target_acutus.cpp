// The Acutus and AqTrack file loaders, each on a 4-node square map with one data point
// per node (the folder import's starting point). Selector (modulo 10): 0-3 nodes and
// triangles, plain and comma-separated; 4 dipole density with a new set; 5 the plain
// data file; 6 counts; 7 a static map; 8 a dynamic file; 9 the movie maps (separator
// from the selector's high bits).
//
// Aborts when a loader put a node's samples out of step with the others' or read values
// by position from rows that do not hold one per node. Both checks read the file by
// their own code (lines split by text_lines, numbers by the one number reader):
// - dipole signals: a file with a word that is no number, or a row of another count of
//   cells than nodes, leaves the map as it was; else node j holds one sample per kept
//   row, its cell scaled when in (-100, 100), else its previous sample (its first one
//   before it has one), and none when no kept cell of it is in range;
// - movie maps: a file with a row lacking a number for a node, or of another count of
//   cells than the first row, leaves every node's samples as they were; else node k
//   holds cell k of every row, row by row.

#include "fuzz/fuzz_support.h"
#include "numerics/conversions.h"
#include "surface/surface.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The starting map, built once from text files as the folder import reads them: nodes,
// triangles, and the data point set that a dipole density file makes with a new set.
const Surface_Class& square_map() {
    static const Surface_Class map = [] {
        Surface_Class m;
        const auto load = [](const std::string& name, const std::string& text) {
            return write_fuzz_file(name, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
        };
        m.load_acutus_geometry(load("square_verts.txt", "0 0 0\n10 0 0\n10 10 0\n0 10 0\n"), 1, false);
        m.load_acutus_geometry(load("square_faces.txt", "0 1 2\n0 2 3\n"), 2, false);
        m.load_acutus_data_file(load("square_dipoles.csv", "1,2,3,4,\n"), true, 3.0, true);
        if (m.Surface_Node_Set.size() != 4 || m.Triangles_Set.size() != 2 || m.Data_Point_Set.size() != 1 ||
            m.Data_Point_Set[0].Data_Points.size() != 4)
            std::abort();  // the loaders changed: the starting map is not what the selectors expect
        return m;
    }();
    return map;
}

bool blank(char c) { return static_cast<unsigned char>(c) <= ' '; }

enum class Cell { Value, Missing, Word };

// A dipole cell: empty, "nan", "inf" or "infinity" (any case, one sign or none) and a
// number beyond the double range are missing; a number the one number reader reads (of
// at most 64 characters) is a value; anything else is a word.
Cell dipole_cell(std::string_view text, double& value) {
    if (text.empty()) return Cell::Missing;
    if (text.size() > 64) return Cell::Word;
    std::string name;
    for (const char c : text) name.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    std::string_view unsigned_name = name;
    if (unsigned_name.front() == '+' || unsigned_name.front() == '-') unsigned_name.remove_prefix(1);
    if (unsigned_name == "nan" || unsigned_name == "inf" || unsigned_name == "infinity") return Cell::Missing;
    if (text.find_first_not_of("+-.0123456789eE") != std::string_view::npos) return Cell::Word;
    if (const std::optional<double> v = parse_double(text)) {
        value = *v;
        return Cell::Value;
    }
    return beyond_double_range(text) ? Cell::Missing : Cell::Word;
}

// The cells of a dipole line: words are runs of characters that are neither blanks nor
// commas; a comma right after a word ends it, and any other comma stands for an empty
// cell. Nothing for a blank line.
std::vector<std::string_view> dipole_cells(std::string_view line) {
    std::vector<std::string_view> cells;
    bool after_word = false;
    for (std::size_t i = 0; i < line.size();) {
        if (line[i] == ',') {
            if (!after_word) cells.emplace_back();
            after_word = false;
            ++i;
        } else if (blank(line[i])) {
            ++i;
        } else {
            std::size_t end = i;
            while (end < line.size() && !blank(line[end]) && line[end] != ',') ++end;
            cells.push_back(line.substr(i, end - i));
            after_word = true;
            i = end;
        }
    }
    return cells;
}

// Aborts unless the dipole samples of every node after a load into a new set are those
// of `before` when the file holds a word or a row of another count of cells than nodes,
// else one per kept row (every keep_every-th): the cell times scale (truncated with
// truncate) when it holds a value in (-100, 100), else the node's previous sample (its
// first before it has one); a node with no such value keeps none.
void check_dipoles(const Surface_Class& map, const Surface_Class& before, std::string_view text, int keep_every,
                   double scale, bool truncate) {
    const std::size_t nodes = before.Surface_Node_Set.size();
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    const std::vector<std::string_view> lines = text_lines(text);
    if (lines.size() > 1000000) return;  // past the reader's row cap
    // Per node, the kept cells: a sample, or nothing where the file marks it missing.
    std::vector<std::vector<std::optional<double>>> kept(nodes);
    bool refused = false;
    std::size_t rows = 0;
    for (const std::string_view line : lines) {
        const std::vector<std::string_view> cells = dipole_cells(line);
        if (cells.empty()) continue;
        std::vector<std::optional<double>> row;
        for (const std::string_view cell : cells) {
            double v = 0.0;
            const Cell kind = dipole_cell(cell, v);
            refused = refused || kind == Cell::Word;
            const bool in_range = kind == Cell::Value && v > -100.0 && v < 100.0;
            if (in_range) row.emplace_back(truncate ? std::trunc(v * scale) : v * scale);
            else row.emplace_back();
        }
        refused = refused || row.size() != nodes;
        if (refused) break;
        if (rows++ % static_cast<std::size_t>(keep_every) == 0)
            for (std::size_t j = 0; j < nodes; ++j) kept[j].push_back(row[j]);
    }
    if (map.Data_Point_Set.size() != 1 || map.Data_Point_Set[0].Data_Points.size() != nodes) std::abort();
    for (std::size_t j = 0; j < nodes; ++j) {
        std::vector<double> want;
        if (refused) {
            want = before.Data_Point_Set[0].Data_Points[j].Roving_Signal.Samples;
        } else {
            const auto has_value = [](const std::optional<double>& v) { return v.has_value(); };
            const auto first = std::find_if(kept[j].begin(), kept[j].end(), has_value);
            if (first != kept[j].end()) {
                double last = **first;
                for (const std::optional<double>& v : kept[j]) {
                    if (v) last = *v;
                    want.push_back(last);
                }
            }
        }
        if (map.Data_Point_Set[0].Data_Points[j].Roving_Signal.Samples != want) std::abort();
    }
}

// Aborts unless every node's movie map samples are those of `before` when a row (a line
// of cells not all empty) lacks a number in a node's cell or holds another count of
// cells than the first row, else node k's column of the rows. Separator mode 1 comma, 2
// blank, 3 tab, else none; cells are trimmed of blanks, and an empty last cell after a
// separator is no cell.
void check_movie_map(const Surface_Class& map, const Surface_Class& before, std::string_view text, int mode) {
    const std::size_t nodes = before.Surface_Node_Set.size();
    const char separator = mode == 1 ? ',' : mode == 2 ? ' ' : mode == 3 ? '\t' : '\0';
    const std::vector<std::string_view> lines = text_lines(text);
    if (lines.size() > 100000) return;  // past the reader's row cap
    std::vector<std::vector<double>> columns(nodes);
    bool refused = false;
    std::size_t width = 0;
    for (const std::string_view line : lines) {
        std::vector<std::string_view> cells;
        for (std::size_t start = 0;;) {
            const std::size_t end = separator ? std::min(line.find(separator, start), line.size()) : line.size();
            std::string_view cell = line.substr(start, end - start);
            while (!cell.empty() && blank(cell.front())) cell.remove_prefix(1);
            while (!cell.empty() && blank(cell.back())) cell.remove_suffix(1);
            cells.push_back(cell);
            if (end == line.size()) break;
            start = end + 1;
        }
        if (cells.size() > 1 && cells.back().empty()) cells.pop_back();
        if (std::all_of(cells.begin(), cells.end(), [](std::string_view c) { return c.empty(); })) continue;
        for (std::size_t k = 0; k < nodes && !refused; ++k) {
            const std::optional<double> v =
                k < cells.size() && cells[k].find_first_not_of("+-.0123456789eE") == std::string_view::npos
                    ? parse_double(cells[k])
                    : std::nullopt;
            if (v) columns[k].push_back(*v);
            else refused = true;
        }
        if (width == 0) width = cells.size();
        refused = refused || cells.size() != width;
        if (refused) break;
    }
    for (std::size_t k = 0; k < nodes; ++k) {
        const std::vector<double>& want = refused ? before.Surface_Node_Set[k].Movie_Map_Samples : columns[k];
        if (map.Surface_Node_Set[k].Movie_Map_Samples != want) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Surface_Class& square = square_map();
    const Selected_Input input = select_input(data, size);
    const auto path = write_fuzz_file("acutus.txt", input.data, input.size);
    const std::string_view text(reinterpret_cast<const char*>(input.data), input.size);
    Fuzz_User_Interaction ui;
    Surface_Class map = square;
    double samples = 6.0;
    switch (input.selector % 10) {
    case 0:
    case 1:
        map.load_acutus_geometry(path, 1, input.selector % 10 == 1, &ui);
        break;
    case 2:
    case 3:
        map.load_acutus_geometry(path, 2, input.selector % 10 == 3, &ui);
        break;
    case 4:
        map.load_acutus_data_file(path, true, 3.0, true, &ui);
        check_dipoles(map, square, text, 3, 1e8, false);
        break;
    case 5:
        map.load_acutus_data_file(path.string(), &ui);
        check_dipoles(map, square, text, 1, 3.2e8, true);
        break;
    case 6:
        map.load_acutus_counts_file_and_allocate_structures(path, "1", true, 3.0, false, samples, &ui);
        break;
    case 7:
        map.load_acutus_aqtrack_static_file(path, "focal", false, &ui);
        break;
    case 8:
        map.load_acutus_aqtrack_dynamic_file(path, "LIA", true, 3.0, samples, false, &ui);
        break;
    default: {
        const int mode = input.selector / 10 % 4;
        map.load_acutus_aqtrack_movie_map_file(path, true, 3.0, false, mode, &ui);
        check_movie_map(map, square, text, mode);
        break;
    }
    }
    return 0;
}
