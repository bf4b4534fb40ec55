// Values of the current map as comma-separated text: per node (with the geodesic
// distance to the earliest LAT site) and per data point of the current set.

#include "io/data_io.h"
#include "io/text_output.h"

#include "numerics/file_utils.h"
#include "numerics/index_checks.h"
#include "numerics/no_value.h"
#include "numerics/user_interaction.h"
#include "surface/study.h"
#include "surface/surface.h"

#include <cmath>
#include <exception>
#include <optional>
#include <ostream>

namespace {

constexpr const char* EXPORT_PROGRESS = "Exporting values at geometry nodes...";
// What the distance search answers for a node it cannot reach.
constexpr double UNREACHED_DISTANCE = 1e9;

// "Id," and every value kind's name followed by ",".
void write_header_start(Text_Output& out, const Values_List_Class& values) {
    out.text("Id,");
    for (const auto& kind : values.Values_Table) out.text(kind.Name).text(",");
}

// The value and ",", or only "," for a missing value.
void write_value(Text_Output& out, std::optional<double> v) {
    if (v) out.real(*v);
    out.text(",");
}

// A cell of a value table: nothing when the table has no such cell (the value was never
// stored; the records' own getters read 0.0 there), when it holds NO_VALUE or when it is
// not a number (a NaN would be written "nan" and could become the earliest site).
std::optional<double> stored_cell(const std::vector<double>& row, int index) {
    const double* cell = checked_at(row, index);
    if (!cell || *cell == NO_VALUE || !std::isfinite(*cell)) return std::nullopt;
    return *cell;
}

std::optional<double> stored_value(const Geometry_Vertex& node, int set, int kind) {
    const Values_Vector* row = checked_at(node.Values, set);
    return row ? stored_cell(*row, kind) : std::nullopt;
}

// The earliest site: the first node, not removed, holding the lowest stored LAT of the
// set; -1 when no node holds one.
int earliest_site(const Surface_Class& map, int set, int lat) {
    int site = -1;
    double lowest = 0.0;
    for (std::size_t i = 0; i < map.Surface_Node_Set.size(); ++i) {
        const Geometry_Vertex& node = map.Surface_Node_Set[i];
        if (node.Removed) continue;
        const std::optional<double> t = stored_value(node, set, lat);
        if (t && (site < 0 || *t < lowest)) {
            site = static_cast<int>(i);
            lowest = *t;
        }
    }
    return site;
}

// The current map with a valid current data point set; nullptr otherwise.
Surface_Class* current_map_with_set(STUDY_Class& study) {
    if (!study.is_current_surface_in_range()) return nullptr;
    Surface_Class& map = study.Surfaces[static_cast<std::size_t>(study.Current_Surface)];
    if (!map.data_points_set_ptr_in_range()) return nullptr;
    return &map;
}

}  // namespace

bool Data_IO_Class::save_values_at_geometry_nodes(const std::string& path, STUDY_Class& study,
                                                  User_Interaction& ui) const {
    Surface_Class* map = current_map_with_set(study);
    if (map == nullptr) return false;
    progress_add(&ui, EXPORT_PROGRESS);
    const int set = map->Current_Data_Points_Set_Ptr;

    // Without a LAT kind, or without a node that holds a LAT, there is no site (every
    // distance empty).
    const int lat = map->Values_List.get_LAT_value_ptr();
    const int site = lat >= 0 ? earliest_site(*map, set, lat) : -1;
    const int kinds = map->Values_List.get_values_number();

    const auto writer = [&](std::ostream& stream) {
        Text_Output out(stream);
        write_header_start(out, map->Values_List);
        out.text("Distance_To_LAT_Earliest_Site_mm,").end_line();
        const std::size_t n = map->Surface_Node_Set.size();
        for (std::size_t i = 0; i < n; ++i) {
            out.unsigned_integer(i).text(",");
            const Geometry_Vertex& node = map->Surface_Node_Set[i];
            for (int j = 0; j < kinds; ++j) write_value(out, stored_value(node, set, j));
            if (site >= 0) {
                const double d = map->get_watershed_distance(static_cast<int>(i), site);
                if (d < UNREACHED_DISTANCE) out.real(d);
            }
            out.text(",").end_line();
        }
        out.flush();
        return static_cast<bool>(stream);
    };
    return try_write_file_atomically(path, writer);
}

bool Data_IO_Class::save_values_at_data_points(const std::string& path, STUDY_Class& study,
                                               User_Interaction& ui) const {
    Surface_Class* map = current_map_with_set(study);
    if (map == nullptr) return false;
    progress_add(&ui, EXPORT_PROGRESS);
    const Values_List_Class& values = map->Values_List;
    // Each kind's column: the last kind of its name, as the lookup by name finds it.
    std::vector<int> columns;
    for (const auto& kind : values.Values_Table) columns.push_back(values.get_value_ptr(kind.Name));
    const auto& points = map->Data_Point_Set[static_cast<std::size_t>(map->Current_Data_Points_Set_Ptr)].Data_Points;

    const auto writer = [&](std::ostream& stream) {
        Text_Output out(stream);
        write_header_start(out, values);
        out.end_line();
        for (const Data_Point& point : points) {
            out.integer(point.Identifier).text(",");
            for (const int column : columns) write_value(out, stored_cell(point.Values, column));
            out.end_line();
        }
        out.flush();
        return static_cast<bool>(stream);
    };
    return try_write_file_atomically(path, writer);
}
