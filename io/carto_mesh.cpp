// CARTO geometry file (".mesh"): the header word, the two counts and the vertex and
// triangle sections, read word by word; everything else is skipped by keyword searches.
// Rows of a section past its count are not read, as the counts give the geometry; they
// are counted up to the next word that is no number (the next section's keyword) and
// told in a line.

#include "io/carto_import.h"
#include "io/data_io.h"
#include "io/import_support.h"

#include "numerics/user_interaction.h"
#include "surface/surface.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>

namespace {

constexpr std::int64_t DROPPED_GROUP = -1000000;
// The fewest bytes a row of nine words can take ("0 = 0 0 0 0 0 0 0\n").
constexpr std::int64_t MIN_ROW_BYTES = 18;

// Reads words until one equals keyword (unless `last` already does). False at the end.
bool find_keyword(Text_Input& in, std::string& last, std::string_view keyword) {
    if (last == keyword) return true;
    std::string_view w;
    while (in.read_word(w))
        if (w == keyword) {
            last = w;
            return true;
        }
    last.clear();
    return false;
}

bool skip_words(Text_Input& in, int n) {
    std::string_view w;
    for (int i = 0; i < n; ++i)
        if (!in.read_word(w)) return false;
    return true;
}

// "NumVertex = n": the count after the keyword and one word; 0 when it cannot be read.
std::int64_t read_count(Text_Input& in, std::string& last, std::string_view keyword) {
    if (!find_keyword(in, last, keyword)) return 0;
    std::string_view w;
    last.clear();
    if (!in.read_word(w) || !in.read_word(w)) return 0;
    last = w;
    const std::optional<std::int64_t> n = word_to_int(w);
    return n && *n > 0 ? *n : 0;
}

// One row "k = a b c nx ny nz group": three integers or reals, three normals, the group.
struct Row {
    std::int64_t number = 0;
    double a[3]{};
    float normal[3]{};
    std::int64_t group = 0;
};

// How reading a row ended: the row, or none when the input ended inside it, the section
// ended before it (its first word is not a number) or a word of it is not a number.
struct Row_Read {
    std::optional<Row> row;
    std::string bad_word;  // the word of the row that is not a finite number; empty otherwise
};

// The next word as a number no larger in size than limit.
bool next_double(Text_Input& in, Row_Read& read, double& value,
                 double limit = std::numeric_limits<double>::max()) {
    std::string_view w;
    if (!in.read_word(w)) return false;
    const std::optional<double> x = word_to_double(w);
    const bool ok = x && std::fabs(*x) <= limit;
    if (ok) value = *x;
    else read.bad_word = w;
    return ok;
}

bool next_int(Text_Input& in, Row_Read& read, std::int64_t& value) {
    std::string_view w;
    if (!in.read_word(w)) return false;
    const std::optional<std::int64_t> n = word_to_int(w);
    if (n) value = *n;
    else read.bad_word = w;
    return n.has_value();
}

// A row ends the section where its first word is not a number; that word is kept in
// `stop` for the keyword search that follows. A normal beyond the range of the 32-bit
// real it is kept in is no number either.
Row_Read read_row(Text_Input& in, bool integer_triple, std::string& stop) {
    Row_Read read;
    Row row;
    std::string_view w;
    if (!in.read_word(w)) return read;
    const std::optional<std::int64_t> number = word_to_int(w);
    if (!number) {
        stop = w;
        return read;
    }
    row.number = *number;
    if (!in.read_word(w)) return read;  // "="
    for (double& v : row.a) {
        if (integer_triple) {
            std::int64_t n = 0;
            if (!next_int(in, read, n)) return read;
            v = static_cast<double>(n);
        } else if (!next_double(in, read, v)) {
            return read;
        }
    }
    for (float& v : row.normal) {
        double x = 0.0;
        if (!next_double(in, read, x, static_cast<double>(std::numeric_limits<float>::max()))) return read;
        v = static_cast<float>(x);
    }
    if (!next_int(in, read, row.group)) return read;
    read.row = row;
    return read;
}

// Counts the rows of a section that follow its counted rows: the numbers (and the "="
// of each row) up to the first other word, which is the next section's keyword or a
// comment and is left in `last` for the keyword search; eight numbers to a row, a last
// partial row counting.
std::int64_t rows_past_count(Text_Input& in, std::string& last) {
    constexpr std::int64_t NUMBERS_PER_ROW = 8;
    const std::int64_t numbers = count_numbers_up_to_a_word(in, last, "=");
    return (numbers + NUMBERS_PER_ROW - 1) / NUMBERS_PER_ROW;
}

// "<file>: 1 vertex row past NumVertex 4 not read".
void report_rows_past(User_Interaction& ui, const std::filesystem::path& file, std::int64_t rows,
                      const char* row_kind, const char* count_name, std::int64_t count) {
    if (rows == 0) return;
    progress_add(&ui, file.filename().string() + ": " + std::to_string(rows) + " " + row_kind +
                          (rows == 1 ? " row" : " rows") + " past " + count_name + " " + std::to_string(count) +
                          " not read");
}

// "<file>: vertex row 3: 'nan' is not a number" (rows counted from 1 in their section).
std::string bad_row(const std::filesystem::path& file, const char* section, std::int64_t row, std::string_view word) {
    return file.filename().string() + ": " + section + " row " + std::to_string(row + 1) + ": " + carto::quoted(word) +
           " is not a number";
}

// A node number of a triangle row as the file wrote it (an integer).
std::string format_node(double n) { return std::to_string(static_cast<long long>(n)); }

// Tells a section that is missing or holds fewer rows than its count, in a progress
// line and in `incomplete` (lines joined by "; ").
void report_incomplete(User_Interaction& ui, std::string& incomplete, const std::string& line) {
    progress_add(&ui, line);
    incomplete += (incomplete.empty() ? "" : "; ") + line;
}
void report_short(User_Interaction& ui, std::string& incomplete, std::int64_t read, std::int64_t count,
                  const char* rows) {
    if (read < count)
        report_incomplete(ui, incomplete, "Mesh file ended early: " + std::to_string(read) + " of " +
                                              std::to_string(count) + " " + rows + " read");
}

}  // namespace

namespace carto {

std::string read_mesh(const std::filesystem::path& file, Surface_Class& map, User_Interaction& ui,
                      std::string* incomplete_out) {
    std::string incomplete;
    Text_Input in;
    std::string_view word;
    if (!in.open(file) || !in.read_word(word) || word != "#TriangulatedMeshVersion2.0") {
        ui.message(MESH_VERSION_UNSUPPORTED);
        return MESH_VERSION_UNSUPPORTED;
    }
    std::string last(word);
    const std::int64_t node_count = read_count(in, last, "NumVertex");
    const std::int64_t triangle_count = read_count(in, last, "NumTriangle");

    // A row holding a word that is no finite number ends the reading: the geometry is
    // refused as incomplete, naming the file, the row and the word.
    std::string bad_word;
    // Node rows: row number in the file -> index in the node list (-1: row dropped).
    std::vector<std::int32_t> row_to_index;
    if (find_keyword(in, last, "[VerticesSection]") && skip_words(in, 8)) {
        const auto bound = static_cast<std::size_t>(std::min(node_count, in.bytes_left() / MIN_ROW_BYTES + 1));
        row_to_index.reserve(bound);
        map.Surface_Node_Set.reserve(bound);
        Geometry_Vertex node;
        for (std::int64_t r = 0; r < node_count; ++r) {
            const Row_Read read = read_row(in, false, last);
            if (!read.row) {
                if (!read.bad_word.empty()) bad_word = bad_row(file, "vertex", r, read.bad_word);
                break;
            }
            const std::optional<Row>& row = read.row;
            if (row->group == DROPPED_GROUP) {
                row_to_index.push_back(-1);
                continue;
            }
            node.Source_Number = static_cast<std::int32_t>(row->number);
            node.Position = {row->a[0], row->a[1], row->a[2]};
            node.Original_Position = node.Position;
            node.Normal = {row->normal[0], row->normal[1], row->normal[2]};
            node.Group_Id = static_cast<std::int32_t>(row->group);
            row_to_index.push_back(static_cast<std::int32_t>(map.Surface_Node_Set.size()));
            map.Surface_Node_Set.push_back(node);
        }
        if (bad_word.empty()) {
            const auto rows = static_cast<std::int64_t>(row_to_index.size());
            report_short(ui, incomplete, rows, node_count, "vertex rows");
            if (rows == node_count)
                report_rows_past(ui, file, rows_past_count(in, last), "vertex", "NumVertex", node_count);
        }
    } else {
        report_incomplete(ui, incomplete, "Mesh file has no [VerticesSection]");
    }

    std::string bad_index;  // the first triangle naming a node the file lacks
    if (!bad_word.empty()) {
        report_incomplete(ui, incomplete, bad_word);
    } else if (find_keyword(in, last, "[TrianglesSection]") && skip_words(in, 8)) {
        const auto bound = static_cast<std::size_t>(std::min(triangle_count, in.bytes_left() / MIN_ROW_BYTES + 1));
        map.Triangles_Set.reserve(bound);
        Geometry_Triangle triangle;
        std::int64_t rows = 0;
        for (; rows < triangle_count && bad_index.empty() && bad_word.empty(); ++rows) {
            const Row_Read read = read_row(in, true, last);
            if (!read.row) {
                if (!read.bad_word.empty()) bad_word = bad_row(file, "triangle", rows, read.bad_word);
                break;
            }
            const std::optional<Row>& row = read.row;
            if (row->group == DROPPED_GROUP) continue;
            // Triangles name the rows of the file; a dropped node drops its triangles.
            bool uses_dropped = false;
            for (int k = 0; k < 3; ++k) {
                const double n = row->a[k];
                std::int32_t index = -1;
                if (n >= 0 && n < static_cast<double>(row_to_index.size())) {
                    index = row_to_index[static_cast<std::size_t>(n)];
                    if (index < 0) uses_dropped = true;
                } else if (bad_index.empty()) {
                    bad_index = file.filename().string() + ": triangle row " + std::to_string(rows + 1) +
                                " names node " + format_node(n) + " of " + std::to_string(row_to_index.size());
                }
                triangle.Nodes[static_cast<std::size_t>(k)] = index;
            }
            if (uses_dropped) continue;
            triangle.Normal = {row->normal[0], row->normal[1], row->normal[2]};
            triangle.Group_Id = static_cast<std::int32_t>(row->group);
            map.Triangles_Set.push_back(triangle);
        }
        if (!bad_word.empty()) {
            report_incomplete(ui, incomplete, bad_word);
        } else if (bad_index.empty()) {
            report_short(ui, incomplete, rows, triangle_count, "triangle rows");
            if (rows == triangle_count)
                report_rows_past(ui, file, rows_past_count(in, last), "triangle", "NumTriangle", triangle_count);
        }
    } else {
        report_incomplete(ui, incomplete, "Mesh file has no [TrianglesSection]");
    }
    if (incomplete_out) *incomplete_out = incomplete;
    if (!bad_index.empty()) {
        map.Triangles_Set.clear();
        return bad_index;
    }
    return {};
}

}  // namespace carto
