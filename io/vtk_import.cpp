// Legacy ASCII VTK polydata import: the nodes and triangles of a new map. Entries past
// the POINTS or POLYGONS count are not read, and told in a line each.

#include "io/data_io.h"
#include "io/import_support.h"
#include "io/vtk_polydata.h"

#include "numerics/user_interaction.h"
#include "surface/study.h"
#include "surface/surface.h"

#include <limits>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>

namespace {

constexpr const char* NOT_VTK = "Not proper vtk file format. E134";
constexpr const char* DATA_INCOMPLETE = "Corrupted vtk file: point or polygon data incomplete.";
constexpr const char* COUNT_TOO_LARGE = "Corrupted vtk file: point or polygon count larger than the file.";
constexpr const char* INDEX_OUT_OF_RANGE = "Corrupted vtk file: triangle node index out of range.";

// Smallest text a point ("x y z" and a line end) and a triangle ("3 a b c" and a line
// end) can take: a count above the bytes left divided by these cannot be right.
constexpr std::int64_t MIN_POINT_BYTES = 6;
constexpr std::int64_t MIN_TRIANGLE_BYTES = 8;

// Skips words until one equals keyword; false when the input ends first.
bool find_word(Text_Input& in, std::string_view keyword) {
    std::string_view word;
    while (in.read_word(word))
        if (word == keyword) return true;
    return false;
}

// The next word as a whole number within [low, high].
bool read_int(Text_Input& in, std::int64_t low, std::int64_t high, std::int64_t& value) {
    std::string_view word;
    if (!in.read_word(word)) return false;
    const auto v = word_to_int(word);
    if (!v || *v < low || *v > high) return false;
    value = *v;
    return true;
}

// Reads the points and polygons that follow the header into map, counting the entries
// past their counts into `past` when given. "" on success, otherwise the status of the
// refusal (the lists are then left partly filled).
std::string read_polydata(Text_Input& in, Surface_Class& map, Vtk_Entries_Past_Counts* past) {
    constexpr std::int64_t INT32_LIMIT = std::numeric_limits<std::int32_t>::max();
    std::string_view word;

    std::int64_t n = 0;
    std::string after_points;  // the first word after the points' numbers
    if (find_word(in, "POINTS")) {
        if (!read_int(in, 0, INT32_LIMIT, n) || !in.read_word(word)) return DATA_INCOMPLETE;  // count, type
        if (n > in.bytes_left() / MIN_POINT_BYTES) return COUNT_TOO_LARGE;
        map.Surface_Node_Set.resize(static_cast<std::size_t>(n));
        for (std::size_t i = 0; i < map.Surface_Node_Set.size(); ++i) {
            Geometry_Vertex& node = map.Surface_Node_Set[i];
            for (std::size_t k = 0; k < 3; ++k) {
                if (!in.read_word(word)) return DATA_INCOMPLETE;
                const std::optional<double> x = word_to_double(word);
                // A coordinate that is no finite number refuses the geometry, as a cut one.
                if (!x)
                    return "Corrupted vtk file: point " + std::to_string(i + 1) + " of " + std::to_string(n) + ": '" +
                           std::string(word) + "' is not a number.";
                node.Position[k] = *x;
            }
            node.Original_Position = node.Position;
        }
        // Numbers past the counted points, up to the word that ends them (POLYGONS, when
        // it follows at once, is then already read).
        const std::int64_t numbers = count_numbers_up_to_a_word(in, after_points);
        if (past) {
            past->points = (numbers + 2) / 3;
            past->point_count = n;
        }
    }

    if (after_points == "POLYGONS" || find_word(in, "POLYGONS")) {
        std::int64_t m = 0;
        std::int64_t size = 0;
        if (!read_int(in, 0, INT32_LIMIT, m) || !read_int(in, std::numeric_limits<std::int64_t>::min(),
                                                           std::numeric_limits<std::int64_t>::max(), size))
            return DATA_INCOMPLETE;
        if (m > in.bytes_left() / MIN_TRIANGLE_BYTES) return COUNT_TOO_LARGE;
        map.Triangles_Set.assign(static_cast<std::size_t>(m), Geometry_Triangle());
        for (auto& triangle : map.Triangles_Set) {
            std::int64_t count = 0;
            if (!read_int(in, 3, 3, count)) return DATA_INCOMPLETE;  // only triangles
            for (int k = 0; k < 3; ++k) {
                std::int64_t index = 0;
                if (!read_int(in, std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max(),
                              index))
                    return DATA_INCOMPLETE;
                if (index < 0 || index >= n) return INDEX_OUT_OF_RANGE;
                triangle.Nodes[static_cast<std::size_t>(k)] = static_cast<std::int32_t>(index);
            }
        }
        // Polygon entries past the count: a vertex count, then that many indices, up to
        // the first word that is no whole number (the next section) or the end.
        if (past) {
            past->polygon_count = m;
            std::int64_t indices_left = 0;
            while (in.read_word(word)) {
                const std::optional<std::int64_t> v = word_to_int(word);
                if (!v) break;
                if (indices_left > 0) {
                    --indices_left;
                } else {
                    ++past->polygons;
                    indices_left = *v > 0 ? *v : 0;
                }
            }
        }
    }
    return std::string();
}

// "<file>: 1 point past POINTS 4 not read"; nothing for no entries past the count.
void report_entries_past(User_Interaction& ui, const std::string& file, std::int64_t entries, const char* entry,
                         const char* keyword, std::int64_t count) {
    if (entries == 0) return;
    progress_add(&ui, file + ": " + std::to_string(entries) + " " + entry + (entries == 1 ? "" : "s") + " past " +
                          keyword + " " + std::to_string(count) + " not read");
}

// The new map as a refused import leaves it: no nodes, no triangles.
void empty_geometry(Surface_Class& map) {
    std::vector<Geometry_Vertex>().swap(map.Surface_Node_Set);
    std::vector<Geometry_Triangle>().swap(map.Triangles_Set);
}

}  // namespace

std::string read_vtk_polydata(Text_Input& in, Surface_Class& map, Vtk_Entries_Past_Counts* past) {
    std::string refusal;
    try {
        refusal = read_polydata(in, map, past);
    } catch (const std::bad_alloc&) {
        refusal = "Not enough memory to import the vtk file.";
    }
    if (!refusal.empty()) empty_geometry(map);
    return refusal;
}

std::string Data_IO_Class::import_vtk_file(const std::string& path, STUDY_Class& study, User_Interaction& ui,
                                           bool append) const {
    try {
        const std::string name = Utils.get_file_name_from_full_path(path);
        Surface_Class& map = begin_new_map(study, append, name);
        if (!study.is_current_surface_in_range()) return GEO_PTR_NOT_IN_RANGE;
        map.Data_Point_Set.emplace_back();

        Text_Input in;
        std::string_view word;
        if (!in.open(path) || !in.read_word(word) || !in.read_word(word) || word != "vtk") return NOT_VTK;

        Vtk_Entries_Past_Counts past;
        const std::string refusal = read_vtk_polydata(in, map, &past);
        if (!refusal.empty()) return refusal;
        // The only lines of this import: a file holding more than its counts say.
        report_entries_past(ui, name, past.points, "point", "POINTS", past.point_count);
        report_entries_past(ui, name, past.polygons, "polygon", "POLYGONS", past.polygon_count);
        return IMPORT_COMPLETED;
    } catch (const std::exception& e) {
        return std::string("Vtk import failed: ") + e.what();
    }
}
