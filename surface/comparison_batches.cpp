// The rows of the map comparison batches.

#include "surface/comparison_batches.h"

#include <cmath>
#include <limits>

#include "model/segments_list.h"
#include "numerics/conversions.h"
#include "numerics/geometry_types.h"
#include "numerics/no_value.h"
#include "numerics/user_interaction.h"
#include "surface/map_values.h"
#include "surface/pattern_cutoff.h"
#include "surface/study.h"

namespace {

// Writes the table rows of three comparisons: two maps node by node, AcQMap against NavX, and
// every map projected onto map 0. In each, the study first links the geometries and leaves the
// links on nodes or triangles; the row code then walks one map and reads its partner through them,
// so preparation has to run before the rows. The headers built here take their value columns from
// the same helpers as the rows, which keeps names and cells aligned as long as the value lists
// stay unchanged between the two.
constexpr std::array<const char*, 3> HIGH_KINDS = {"LIA", "LRA", "Focal"};
// Entry k is the column tag of HIGH_KINDS[k]. The header is built from this list and the cutoffs
// and cells from the other, so both must keep the same order and length.
constexpr std::array<const char*, 3> HIGH_COLUMN_TAGS = {"LIA", "LRA", "F"};
// Three kinds times six percentages give the 18 entries of the cutoff arrays; a longer list here
// needs larger arrays there.
constexpr std::array<int, 6> HIGH_PERCENTS = {5, 10, 15, 20, 25, 30};

const Surface_Class& map_at(const STUDY_Class& study, int map) { return study.Surfaces[static_cast<std::size_t>(map)]; }

// The map's value kinds that are table columns, as indices in list order.
std::vector<int> value_columns(const Surface_Class& map, const std::vector<std::string>& left_out) {
    std::vector<int> columns;
    for (int k = 0; k < map.Values_List.get_values_number(); ++k) {
        const std::string name = map.Values_List.get_value_name_according_to_ptr(k);
        bool skipped = false;
        for (const std::string& out : left_out) skipped = skipped || name == out;
        if (!skipped) columns.push_back(k);
    }
    return columns;
}

// Segment id of the node's first triangle; nothing when it has none in the map.
bool first_triangle_segment(const Surface_Class& map, int node, int& segment_id) {
    // Both the node index and the index of its first triangle are checked before use. On false
    // segment_id keeps what the caller put in it, which is how node_segment_name ends up with the
    // name of segment -1.
    if (node < 0 || node >= static_cast<int>(map.Surface_Node_Set.size())) return false;
    const Geometry_Vertex& v = map.Surface_Node_Set[static_cast<std::size_t>(node)];
    if (v.Neighbour_Triangles.empty()) return false;
    const int t = v.Neighbour_Triangles.front();
    if (t < 0 || t >= static_cast<int>(map.Triangles_Set.size())) return false;
    segment_id = map.Triangles_Set[static_cast<std::size_t>(t)].Segment_Id;
    return true;
}

// The node value of set 0; a kind the map lacks has no value.
double node_value(const Geometry_Vertex& node, int kind) { return kind < 0 ? NO_VALUE : node.get_value(0, kind); }

// Passed to the sink's real(), this stands for a cell without a value, so a missing value keeps
// its column.
constexpr double EMPTY_CELL = std::numeric_limits<double>::quiet_NaN();

// A value of set 0 as a cell: empty without a value (also of a kind the map lacks).
double value_cell(const Geometry_Vertex& node, int kind) {
    // A kind index of -1, as looked up for a name the map lacks, becomes NO_VALUE in node_value.
    // The caller can therefore loop over its fixed kinds without checking that they exist.
    const double value = node_value(node, kind);
    return value == NO_VALUE ? EMPTY_CELL : value;
}

// Name of the segment of the node's first triangle; the name of segment -1 without one.
std::string node_segment_name(const Surface_Class& map, int node, const Segments_List_Class& segments) {
    int segment_id = -1;
    first_triangle_segment(map, node, segment_id);
    return segments.get_segment_name(segment_id);
}

}  // namespace

std::string point_by_point_header_tail(const STUDY_Class& study, int map1, int map2) {
    std::string header;
    const std::array<std::pair<int, const char*>, 2> maps = {{{map1, "Map1_"}, {map2, "Map2_"}}};
    for (const auto& [map, prefix] : maps) {
        const Surface_Class& surface = map_at(study, map);
        // The exclusion has to be the same as for columns_a and columns_b in
        // perform_point_by_point_maps_comparison; if only one of them changes, the names shift
        // against the cells.
        for (int k : value_columns(surface, {SEGMENTED_AREAS_KIND}))
            header += prefix + surface.Values_List.get_value_name_according_to_ptr(k) + ",";
        header += std::string(prefix) + "LA_PVs_region_flag,";
    }
    for (std::size_t k = 0; k < HIGH_COLUMN_TAGS.size(); ++k)
        for (std::size_t p = 0; p < HIGH_PERCENTS.size(); ++p) {
            // The names run from High_LIA_5_perc to High_F_30_perc. The comma goes before each one
            // but the first, because the flag column ahead has already written its own.
            if (k > 0 || p > 0) header += ",";
            header += std::string("High_") + HIGH_COLUMN_TAGS[k] + "_" + std::to_string(HIGH_PERCENTS[p]) + "_perc";
        }
    return header + "\n";
}

int pv_region_flag(const Surface_Class& map, int node, const Segments_List_Class& segments) {
    int segment_id = -1;
    if (!first_triangle_segment(map, node, segment_id)) return 0;
    const std::string name = segments.get_segment_name(segment_id);
    // Only the node's first triangle decides, so a node on the border of a vein takes the side of
    // whichever triangle leads its list. The appendage counts like the veins, and a name must
    // match in full.
    for (const char* pv : {"LAA_Appendage", "LSPV", "LIPV", "RIPV", "RSPV", "RCPV", "LCPV"})
        if (name == pv) return 1;
    return 0;
}

// The layout is kind by kind, with six percentages each: the cutoff for Focal at 15 percent is at
// 2 * 6 + 2 = 14. The reader in perform_point_by_point_maps_comparison uses the same formula.
std::array<int, 18> high_pattern_cutoffs(Surface_Class& map) {
    std::array<int, 18> cutoffs{};
    for (std::size_t k = 0; k < HIGH_KINDS.size(); ++k)
        for (std::size_t p = 0; p < HIGH_PERCENTS.size(); ++p)
            cutoffs[k * HIGH_PERCENTS.size() + p] =
                map.get_cutoff_value_based_on_target_timepresent_percentage(HIGH_KINDS[k], HIGH_PERCENTS[p], false, 0, 0);
    return cutoffs;
}

void perform_point_by_point_maps_comparison(STUDY_Class& study, Table_Row_Sink& rows, int map1, int map2,
                                            const std::string& patient_id, const std::string& group_tag,
                                            const std::string& map_number, double max_distance, bool high_columns,
                                            const Segments_List_Class& segments) {
    // Has to come first: the loop below pairs the nodes only through Corresponding_Node.
    study.find_corresponding_nodes_in_2_geometries(map1, map2, max_distance);
    Surface_Class& a = study.Surfaces[static_cast<std::size_t>(map1)];
    const Surface_Class& b = map_at(study, map2);
    const std::vector<int> columns_a = value_columns(a, {SEGMENTED_AREAS_KIND});
    const std::vector<int> columns_b = value_columns(b, {SEGMENTED_AREAS_KIND});
    std::array<int, 18> cutoffs{};
    std::array<int, 3> pattern_kinds{};
    // Without the high columns both arrays stay at zero and are not read; each row then ends after
    // the flag of the second map.
    if (high_columns) {
        cutoffs = high_pattern_cutoffs(a);
        for (std::size_t k = 0; k < HIGH_KINDS.size(); ++k)
            pattern_kinds[k] = a.Values_List.get_value_ptr(std::string("AcQmap ") + HIGH_KINDS[k]);
    }
    for (std::size_t n = 0; n < a.Surface_Node_Set.size(); ++n) {
        const Geometry_Vertex& node = a.Surface_Node_Set[n];
        const int c = node.Corresponding_Node;
        // A node without a partner gives no row at all, so the table can have fewer rows than the
        // map has nodes. The upper bound also protects the lookup in the second map.
        if (c < 0 || c >= static_cast<int>(b.Surface_Node_Set.size())) continue;
        const Geometry_Vertex& partner = b.Surface_Node_Set[static_cast<std::size_t>(c)];
        rows.new_row();
        rows.text(a.Surface_Name);
        rows.text(patient_id);
        rows.text(group_tag);
        rows.text(map_number);
        rows.real(point_distance(node.Position, partner.Position));
        for (int k : columns_a) rows.real(value_cell(node, k));
        rows.integer(pv_region_flag(a, static_cast<int>(n), segments));
        for (int k : columns_b) rows.real(value_cell(partner, k));
        rows.integer(pv_region_flag(b, c, segments));
        if (!high_columns) continue;
        for (std::size_t k = 0; k < HIGH_KINDS.size(); ++k) {
            // A pattern kind the map lacks has index -1 and reads as NO_VALUE, so its six cells
            // are empty rather than 0. Otherwise the comparison is strict: with a cutoff of 7, a
            // count of 7 gives 0 and a count of 8 gives 1.
            const double value = node_value(node, pattern_kinds[k]);
            for (std::size_t p = 0; p < HIGH_PERCENTS.size(); ++p) {
                // A node without the pattern's count is neither above nor below a cutoff.
                if (value == NO_VALUE) rows.empty();
                else rows.integer(value > cutoffs[k * HIGH_PERCENTS.size() + p] ? 1 : 0);
            }
        }
    }
}

//==== Shared preparation ==========================================================

std::vector<bool> downsample_large_maps(STUDY_Class& study, const std::filesystem::path& program_folder,
                                       User_Interaction& ui) {
    // One entry per map, true only where the mesh was really replaced. Maps within the limit and
    // maps whose decimation did not return 1 stay false and keep their mesh and links.
    std::vector<bool> decimated(study.Surfaces.size(), false);
    for (std::size_t m = 0; m < study.Surfaces.size(); ++m) {
        Surface_Class& map = study.Surfaces[m];
        const auto triangles = map.Triangles_Set.size();
        if (triangles <= static_cast<std::size_t>(DOWNSAMPLE_TRIANGLES)) continue;
        // The share of triangles to keep: a map with twice the limit gets 0.5. It is below 1 here,
        // because smaller maps were skipped above.
        const double ratio = static_cast<double>(DOWNSAMPLE_TRIANGLES) / static_cast<double>(triangles);
        if (map.downsample_mesh(program_folder, ratio, &ui) != 1) continue;
        decimated[m] = true;
        if (m < 2) progress_add(&ui, "Map " + std::to_string(m) + " downsampled: its pattern occurrences were cleared");
        // Points still linked to old node indices would put their values on the wrong nodes:
        // every set is linked again (set 0 last, whose links the nodes keep), as after a load.
        map.relink_every_data_point_set(0, &ui);
        // The centres and value ranges belong to the old mesh and are worked out again, after the
        // relinking.
        map.compute_segments_centers(500);
        map.compute_min_max_values_on_surface();
    }
    return decimated;
}

//==== AcQMap and NavX overlap ===================================================

namespace {

// "rov LAT" of a NavX map smoothed over 10 mm, interpolated onto the nodes, and its
// conduction velocity; nothing without the kind or a set 0.
void prepare_navx_map(Surface_Class& map, User_Interaction& ui) {
    const int lat = map.Values_List.get_value_ptr("rov LAT");
    if (lat < 0 || map.Data_Point_Set.empty()) return;
    // Without a time at any point the interpolation leaves the nodes without one and
    // the map's cells stay empty: the case's log says why.
    if (!points_have_values(map, 0, "rov LAT")) ui.message(no_point_values_message(map.Surface_Name, "rov LAT"));
    // The order carries the data: the point times are smoothed, the nodes then take the smoothed
    // times, and the velocity follows from them. Interpolating first would leave the unsmoothed
    // times on the nodes.
    map.Data_Point_Set[0].apply_average_spatial_filter(10.0, "rov LAT", map.Values_List.get_values_table_ref());
    map.interpolate_specific_value(0, 0, lat, &ui);
    map.calculate_conduction_velocity(lat);
}

void cut_lia_and_lra(Surface_Class& map, double drop_percent, User_Interaction& ui) {
    // Earlier deletions are lifted so that the cuts do not build on a former one. This happens
    // once, ahead of both cuts; between them it would undo the LIA cut.
    map.undelete_all_occurrences();
    pattern_cutoff_procedure(map, "LIA", drop_percent, {}, {}, &ui);
    pattern_cutoff_procedure(map, "LRA", drop_percent, {}, {}, &ui);
}

}  // namespace

void prepare_LARA_overlap_study(STUDY_Class& study, const LARA_Overlap_Options& options, User_Interaction& ui) {
    // The cuts work on the pattern occurrences, which downsampling clears, so they have to come
    // before it.
    cut_lia_and_lra(study.Surfaces[0], options.Drop_Percent, ui);
    if (!options.LA_Only) cut_lia_and_lra(study.Surfaces[1], options.Drop_Percent, ui);
    if (options.Downsample) downsample_large_maps(study, options.Program_Folder, ui);
    // Normals follow the downsampling, which replaces the mesh, and precede the projections. Map 1
    // is handled even with LA_Only, so the study needs maps 0, 1 and 2 in that case and map 3 as
    // well otherwise.
    for (std::size_t m : {std::size_t{0}, std::size_t{1}}) {
        study.Surfaces[m].calculate_normals();
        if (options.Smooth_Normals) study.Surfaces[m].smooth_normals(10.0);
    }
    if (!options.LA_Only) prepare_navx_map(study.Surfaces[3], ui);
    prepare_navx_map(study.Surfaces[2], ui);
    // The first index is the map being projected and the second the one receiving it: 3 goes onto
    // 1, and 2 onto 0. The overlap rows later walk the receiving map.
    if (!options.LA_Only)
        study.project_surface_onto_other_surface_ray_intersection_as_value(3, 1, options.Tolerance, 0,
                                                                           GEOMETRIC_PROJECTION_KIND, ui, true);
    study.project_surface_onto_other_surface_ray_intersection_as_value(2, 0, options.Tolerance, 0,
                                                                       GEOMETRIC_PROJECTION_KIND, ui, true);
}

void perform_LARA_NavXAqtrack_overlap_analysis(const STUDY_Class& study, Table_Row_Sink& rows,
                                               const std::string& file_name, const std::string& ablation_stage,
                                               const std::string& chamber, const std::string& s1s2, int acqmap_map,
                                               int navx_map, const Segments_List_Class& segments) {
    const Surface_Class& a = map_at(study, acqmap_map);
    const Surface_Class& b = map_at(study, navx_map);
    // Without this value nothing has been projected onto the map, so its nodes have no partner
    // triangles to follow and no rows are written.
    if (a.Values_List.get_value_ptr(GEOMETRIC_PROJECTION_KIND) < 0) return;
    std::array<int, 6> a_kinds{};
    std::array<int, 4> b_kinds{};
    // The order of the two name lists is the column order of the rows. A name the map lacks gives
    // index -1 and an empty cell, so the number of columns stays fixed.
    const std::array<const char*, 6> a_names = {"AcQmap Focal", "AcQmap LRA", "AcQmap LIA", "Mean AFCL",
                                                "Inter-chamber coherence", "Intra-chamber coherence"};
    const std::array<const char*, 4> b_names = {"rov LAT", "peak2peak", "peak neg", "Velocity_based_on_rov LAT"};
    for (std::size_t k = 0; k < a_names.size(); ++k) a_kinds[k] = a.Values_List.get_value_ptr(a_names[k]);
    for (std::size_t k = 0; k < b_names.size(); ++k) b_kinds[k] = b.Values_List.get_value_ptr(b_names[k]);
    for (std::size_t n = 0; n < a.Surface_Node_Set.size(); ++n) {
        const Geometry_Vertex& node = a.Surface_Node_Set[n];
        // Nodes taken out of the mesh or left without a triangle are not part of the surface and
        // must not count in the overlap.
        if (node.Removed || node.Neighbour_Triangles.empty()) continue;
        const int m = node.Projected_Triangle;
        if (m < 0 || m >= static_cast<int>(b.Triangles_Set.size())) continue;
        // The partner is the first corner of the linked triangle, not its nearest one. The
        // distance written below is measured to that corner and so includes the offset within the
        // triangle.
        const int v = b.Triangles_Set[static_cast<std::size_t>(m)].Nodes[0];
        if (v < 0 || v >= static_cast<int>(b.Surface_Node_Set.size())) continue;
        const Geometry_Vertex& partner = b.Surface_Node_Set[static_cast<std::size_t>(v)];
        rows.new_row();
        for (const std::string* field : {&file_name, &ablation_stage, &chamber, &s1s2}) rows.text(*field);
        rows.real(point_distance(node.Position, partner.Position));
        rows.text(node_segment_name(a, static_cast<int>(n), segments));
        for (int k : a_kinds) rows.real(value_cell(node, k));
        rows.text(node_segment_name(b, v, segments));
        for (int k : b_kinds) rows.real(value_cell(partner, k));
    }
}

//==== Projection of every map onto map 0 ==========================================

namespace {

// The projection value is left out because its outcome reaches the table through the flag columns.
// The header and both row functions use this one list, so a change here moves all three together.
std::vector<int> projection_value_columns(const Surface_Class& map) {
    return value_columns(map, {SEGMENTED_AREAS_KIND, GEOMETRIC_PROJECTION_KIND});
}

// Entry k >= 1 of the triangle's flags, empty when it has none.
void flag_cells(Table_Row_Sink& rows, const Geometry_Triangle* triangle, std::size_t maps) {
    // Entry 0 belongs to map 0, which is not projected onto itself. With or without a triangle the
    // count is the same: four maps give three cells.
    for (std::size_t k = 1; k < maps; ++k) {
        if (triangle && k < triangle->Map_Projection_Flags.size())
            rows.integer(triangle->Map_Projection_Flags[k]);
        else
            rows.empty();
    }
}

}  // namespace

std::string projection_header_columns(const STUDY_Class& study) {
    std::string header;
    const Surface_Class& first = map_at(study, 0);
    for (int k : projection_value_columns(first)) header += first.Values_List.get_value_name_according_to_ptr(k) + ",";
    // The flags run from map 1 to the last, as in flag_cells, and follow the value names just as
    // both row functions write them.
    for (std::size_t k = 1; k < study.Surfaces.size(); ++k) header += study.Surfaces[k].Surface_Name + "_Flag,";
    return header;
}

void project_all_maps_onto_first(STUDY_Class& study, double tolerance, bool downsample, bool smooth_normals,
                                 const std::filesystem::path& program_folder, User_Interaction& ui) {
    Value_Description_Class kind;
    kind.Name = GEOMETRIC_PROJECTION_KIND;
    kind.Value_Type = 1;
    kind.Interpolation_Type = 1;
    kind.Defined_Flag = true;
    kind.Inverted_Flag = true;
    // projection_value_columns skips this kind, so adding it does not change the columns of the
    // table.
    for (Surface_Class& map : study.Surfaces) map.Values_List.add_value(kind);
    // Both branches give one entry per map, so decimated[0] can be read at the end whether or not
    // downsampling was asked for. The study must hold at least map 0.
    const std::vector<bool> decimated =
        downsample ? downsample_large_maps(study, program_folder, ui) : std::vector<bool>(study.Surfaces.size(), false);
    Surface_Class& first = study.Surfaces[0];
    first.calculate_normals();
    if (smooth_normals) first.smooth_normals(10.0);
    const std::size_t maps = study.Surfaces.size();
    // Sized only after the downsampling, which replaces the triangles. Entry 0 stays 0, and the
    // others are filled by the loop below.
    for (Geometry_Triangle& triangle : first.Triangles_Set) triangle.Map_Projection_Flags.assign(maps, 0);
    for (std::size_t k = 1; k < maps; ++k) {
        study.project_surface_onto_other_surface_ray_intersection_as_value(static_cast<int>(k), 0, tolerance, 0,
                                                                           GEOMETRIC_PROJECTION_KIND, ui, true);
        // Projection_Result has no map index, so the outcome for map k is copied into its own
        // entry before the next projection runs.
        for (Geometry_Triangle& triangle : study.Surfaces[0].Triangles_Set)
            triangle.Map_Projection_Flags[k] = trunc_to_int32(triangle.Projection_Result());
    }
    // A decimated map 0 holds the values carried from its old nodes: its points projected
    // again through a linking radius chosen for the old nodes (0.1 mm where each node had
    // its point) would leave the new nodes without values.
    if (!decimated[0]) study.Surfaces[0].interpolate_all_values(0, 0, &ui);
}

void projection_geometry_rows(const STUDY_Class& study, Table_Row_Sink& rows, const std::string& base_name,
                              const Segments_List_Class& segments) {
    const Surface_Class& first = map_at(study, 0);
    const std::vector<int> columns = projection_value_columns(first);
    // Every triangle gets a row, in index order; one with node indices outside the map still has
    // its number, segment, area and flags, with empty value cells.
    for (std::size_t t = 0; t < first.Triangles_Set.size(); ++t) {
        const Geometry_Triangle& triangle = first.Triangles_Set[t];
        rows.new_row();
        rows.text(base_name);
        rows.integer(static_cast<std::int64_t>(t));
        rows.text(segments.get_segment_name(triangle.Segment_Id));
        rows.real(triangle.Area);
        const bool nodes_valid = triangle.nodes_in_range(first.Surface_Node_Set.size());
        for (int k : columns) {
            // The triangle's value is the mean of its corners: 10, 20 and 30 give 20. A single
            // corner without a value ends the loop and empties the cell, since NO_VALUE in the sum
            // would distort the mean.
            double sum = 0.0;
            bool empty = !nodes_valid;
            for (std::int32_t n = 0; !empty && n < 3; ++n) {
                const double value = first.Surface_Node_Set[static_cast<std::size_t>(triangle.Nodes[static_cast<std::size_t>(n)])].get_value(0, k);
                empty = value == NO_VALUE;
                sum += value;
            }
            rows.real(empty ? EMPTY_CELL : sum / 3.0);
        }
        flag_cells(rows, &triangle, study.Surfaces.size());
    }
}

void projection_ablation_rows(const STUDY_Class& study, Table_Row_Sink& rows, const std::string& base_name,
                              double ablation_distance, const Segments_List_Class& segments) {
    const Surface_Class& first = map_at(study, 0);
    const std::vector<int> columns = projection_value_columns(first);
    for (const Ablation_Point_Class& point : first.Ablation_Points) {
        if (point.Hidden) continue;
        const int node = first.get_closest_node_to_xyz(point.Position[0], point.Position[1], point.Position[2],
                                                       ablation_distance);
        // A point with no node of map 0 within ablation_distance gives no row.
        if (node < 0 || node >= static_cast<int>(first.Surface_Node_Set.size())) continue;
        const Geometry_Vertex& vertex = first.Surface_Node_Set[static_cast<std::size_t>(node)];
        // Stays null when the node has no usable triangle. The row is still written, with the name
        // of segment -1 and empty flag cells.
        const Geometry_Triangle* triangle = nullptr;
        if (!vertex.Neighbour_Triangles.empty()) {
            const int t = vertex.Neighbour_Triangles.front();
            if (t >= 0 && t < static_cast<int>(first.Triangles_Set.size()))
                triangle = &first.Triangles_Set[static_cast<std::size_t>(t)];
        }
        // A site triple left at zeros gives way to the point's position. The closest node was
        // searched from Position in either case, so the coordinates written may differ from those
        // the node was found with.
        const std::array<double, 3>& xyz = point.Site_Triple[0] != 0.0 ? point.Site_Triple : point.Position;
        rows.new_row();
        rows.text(base_name);
        for (std::int32_t id : point.Site_Ints) rows.integer(id);
        rows.real(point.FTI);
        for (double c : xyz) rows.real(c);
        rows.text(segments.get_segment_name(triangle ? triangle->Segment_Id : -1));
        for (double x : {point.Duration_Time, point.Generator_Median_Power, point.Average_Force, point.Base_Impedance,
                         point.Impedance_Minimum, point.Impedance_Drop})
            rows.real(x);
        // The values are those of the closest node itself, not a triangle mean as in
        // projection_geometry_rows; the segment and the flags come from that node's first
        // triangle.
        for (int k : columns) rows.real(value_cell(vertex, k));
        flag_cells(rows, triangle, study.Surfaces.size());
    }
}
