// The Acutus and AqTrack file loaders, each on a 4-node square map with one data point
// per node (the folder import's starting point). Selector (modulo 10): 0-3 nodes and
// triangles, plain and comma-separated; 4 dipole density with a new set; 5 the plain
// data file; 6 counts; 7 a static map; 8 a dynamic file; 9 the movie maps (separator
// from the selector's high bits).
//
// Aborts when a loader read values by position from rows that do not hold one per node:
// - movie maps: every node's series must hold as many samples as every other's (one per
//   row read);
// - dipole signals of a file whose lines are all plain comma-separated numbers (parsed
//   here on their own terms, by the one number reader, not by the loader's code): with
//   a line of another count of numbers than nodes the map is left as it was, else node
//   j holds column j of the rows kept, the values in (-100, 100), scaled.

#include "fuzz/fuzz_support.h"
#include "numerics/conversions.h"
#include "surface/surface.h"

#include <algorithm>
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

// A number as the file writes it: only the characters of a decimal number, at most 63,
// read by the one number reader.
std::optional<double> plain_number(std::string_view text) {
    if (text.empty() || text.size() > 63 || text.find_first_not_of("+-.0123456789eE") != std::string_view::npos)
        return std::nullopt;
    return parse_double(text);
}

// The rows of a file of plain comma-separated numbers: per non-blank line, its numbers.
// A number may have blanks before it, and the line's last one after it; one comma may
// end the line. Nothing when a line is not of this form.
std::optional<std::vector<std::vector<double>>> plain_rows(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<std::vector<double>> rows;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        while (!line.empty() && blank(line.back())) line.remove_suffix(1);
        while (!line.empty() && blank(line.front())) line.remove_prefix(1);
        if (line.empty()) continue;
        if (line.back() == ',') line.remove_suffix(1);
        std::vector<double> row;
        for (std::size_t at = 0;;) {
            const std::size_t comma = std::min(line.find(',', at), line.size());
            std::string_view cell = line.substr(at, comma - at);
            while (!cell.empty() && blank(cell.front())) cell.remove_prefix(1);
            const std::optional<double> v = plain_number(cell);
            if (!v) return std::nullopt;
            row.push_back(*v);
            if (comma == line.size()) break;
            at = comma + 1;
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

// Aborts unless every node's dipole samples after a load of `rows` into a new set are
// those of `before` when a row does not hold one number per node, else column j of
// every keep_every-th row, the values in (-100, 100) only, times scale (truncated with
// truncate).
void check_dipoles(const Surface_Class& map, const Surface_Class& before, const std::vector<std::vector<double>>& rows,
                   int keep_every, double scale, bool truncate) {
    const std::size_t nodes = before.Surface_Node_Set.size();
    bool every_row_whole = true;
    for (const std::vector<double>& row : rows) every_row_whole = every_row_whole && row.size() == nodes;
    if (map.Data_Point_Set.size() != 1 || map.Data_Point_Set[0].Data_Points.size() != nodes) std::abort();
    for (std::size_t j = 0; j < nodes; ++j) {
        const std::vector<double>& had = before.Data_Point_Set[0].Data_Points[j].Roving_Signal.Samples;
        std::vector<double> want = every_row_whole ? std::vector<double>{} : had;
        if (every_row_whole)
            for (std::size_t r = 0; r < rows.size(); r += static_cast<std::size_t>(keep_every)) {
                const double v = rows[r][j];
                if (v > -100.0 && v < 100.0) want.push_back(truncate ? std::trunc(v * scale) : v * scale);
            }
        if (map.Data_Point_Set[0].Data_Points[j].Roving_Signal.Samples != want) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Surface_Class& square = square_map();
    const Selected_Input input = select_input(data, size);
    const auto path = write_fuzz_file("acutus.txt", input.data, input.size);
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
        if (const auto rows = plain_rows(input.data, input.size)) check_dipoles(map, square, *rows, 3, 1e8, false);
        break;
    case 5:
        map.load_acutus_data_file(path.string(), &ui);
        if (const auto rows = plain_rows(input.data, input.size)) check_dipoles(map, square, *rows, 1, 3.2e8, true);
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
    default:
        map.load_acutus_aqtrack_movie_map_file(path, true, 3.0, false, input.selector / 10 % 4, &ui);
        for (const Geometry_Vertex& node : map.Surface_Node_Set)
            if (node.Movie_Map_Samples.size() != map.Surface_Node_Set[0].Movie_Map_Samples.size()) std::abort();
        break;
    }
    return 0;
}
