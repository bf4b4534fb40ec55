// The 17-segment polar layout of a left-ventricle map, and the segment queries at a node.
//
// Each wall node is placed on a flat wheel (radius 50 mm, nodes 1 mm apart, rings and
// sectors of the 17 segments) by its walk length to the apex, its distance to the wall's
// base path and its distances to the wall's two side paths; it takes the segment of the
// wheel node nearest to that place. The walks and the nearest search give exactly what
// get_path_length and get_closest_node_to_xyz give, but a walk clears only the marks it
// set and the nearest search looks at the wheel nodes of a few grid cells, in index
// order, so that a large map is laid out in a fraction of a second.

#include "model/segments_list.h"
#include "numerics/index_checks.h"
#include "numerics/user_interaction.h"
#include "surface/nearest_node.h"
#include "surface/spatial_grid.h"
#include "surface/study.h"
#include "surface/surface.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr int WHEEL_SIZE = 50;           // wheel radius in mm (and half its side in nodes)
constexpr double WHEEL_SPACING = 1.0;    // mm between wheel nodes
constexpr double WHEEL_RADIUS = 50.0;
constexpr double NEAREST_LIMIT = 1000.0;  // the nearest wheel node must lie closer than this
constexpr double PI = std::numbers::pi;
constexpr int POLAR_SEGMENTS = 17;

using Position = std::array<double, 3>;

// "S" followed by the segment number (built in place: GCC's string concatenation of a
// literal and a temporary warns wrongly in release builds).
std::string polar_segment_name(int k) {
    std::string name = "S";
    name += std::to_string(k);
    return name;
}

// Greedy walk lengths with marks of its own: the walk of
// Surface_Class::get_shortest_path_between_nodes step for step (the same neighbour
// choice, the same sum of edge lengths), but only the marks a walk set are cleared for
// the next one, and the nodes' Visit_Mark is left alone.
class Walk_Lengths {
public:
    explicit Walk_Lengths(std::size_t node_count) : marks_(node_count, 0) {}

    // Summed edge lengths of the walk from start to end; 0 for an invalid end point or
    // a walk of fewer than two nodes.
    double length(const std::vector<Geometry_Vertex>& nodes, std::int32_t start, std::int32_t end) {
        const std::size_t count = nodes.size();
        if (count != marks_.size()) {
            marks_.assign(count, 0);
            touched_.clear();
        }
        if (!valid_index(start, count) || !valid_index(end, count)) return 0.0;
        for (std::int32_t n : touched_) marks_[static_cast<std::size_t>(n)] = 0;
        touched_.clear();
        mark(start);
        const Position& target = nodes[static_cast<std::size_t>(end)].Position;
        double total = 0.0;
        std::int32_t current = start;
        while (current != end) {
            double best = 1e6;  // squared: only neighbours closer than 1000 mm to the end
            std::int32_t next = -1;
            for (std::int32_t n : nodes[static_cast<std::size_t>(current)].Neighbour_Nodes) {
                if (!valid_index(n, count) || marks_[static_cast<std::size_t>(n)] != 0) continue;
                const Position& p = nodes[static_cast<std::size_t>(n)].Position;
                const double dx = p[0] - target[0], dy = p[1] - target[1], dz = p[2] - target[2];
                const double d2 = dx * dx + dy * dy + dz * dz;
                if (d2 < best) {
                    best = d2;
                    next = n;
                }
            }
            if (next < 0) break;
            mark(next);
            const Position& a = nodes[static_cast<std::size_t>(current)].Position;
            const Position& b = nodes[static_cast<std::size_t>(next)].Position;
            const double dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
            total += std::sqrt(dx * dx + dy * dy + dz * dz);
            current = next;
        }
        return total;
    }

private:
    void mark(std::int32_t n) {
        marks_[static_cast<std::size_t>(n)] = 1;
        touched_.push_back(n);
    }

    std::vector<char> marks_;
    std::vector<std::int32_t> touched_;
};

// The nearest non-removed node of a map to a position, as get_closest_node_to_xyz(...,
// NEAREST_LIMIT) finds it. The grid's candidates (ascending indices) include every node
// within h of the position on each axis; when the nearest of them lies closer than h,
// every node at least as near is among them, so the scan of the candidates in index
// order (strict comparison, lower index on ties) gives the full scan's answer.
// Otherwise the full scan runs.
class Nearest_Node {
public:
    Nearest_Node(const Surface_Class& map, double h) : map_(map) {
        std::vector<Spatial_Grid::Position> positions;
        std::vector<std::int32_t> ids;
        for (std::size_t k = 0; k < map.Surface_Node_Set.size(); ++k) {
            const Geometry_Vertex& v = map.Surface_Node_Set[k];
            if (v.Removed) continue;
            positions.push_back(v.Position);
            ids.push_back(static_cast<std::int32_t>(k));
        }
        grid_.build(positions, ids, h);
    }

    std::int32_t find(const Position& p) {
        candidates_.clear();
        grid_.candidates(p, candidates_);
        // A node nearer than h passes the box test of half-size h, and so does every node
        // nearer than it.
        const std::int32_t k = nearest_node_search::closest_node(map_.Surface_Node_Set, p, candidates_, grid_.half_size());
        if (k >= 0) return k;
        return map_.get_closest_node_to_xyz(p[0], p[1], p[2], NEAREST_LIMIT);
    }

private:
    const Surface_Class& map_;
    Spatial_Grid grid_;
    std::vector<std::int32_t> candidates_;
};

// One wall of the left ventricle: its segment name, the landmarks of its two base
// junctions, its side and base paths (indices into LV_Segmentation_Paths) and where its
// third of the wheel begins.
struct Wall {
    const char* name;
    int junction_1, junction_2;
    int first_side, second_side, base;
    double offset;
};

// Landmarks: 0 apex, 1 septal-anterior, 2 septal-lateral, 3 anterior-lateral junction.
// Paths: 0 apex-L1, 1 apex-L2, 2 apex-L3, 3 septal base, 4 anterior base, 5 lateral base.
constexpr std::array<Wall, 3> WALLS{{
    {"LV_Anterior", 1, 3, 0, 2, 4, 0.0},
    {"LV_Lateral", 3, 2, 2, 1, 5, 2.0 * PI / 3.0},
    {"LV_Septal", 2, 1, 1, 0, 3, 4.0 * PI / 3.0},
}};

}  // namespace

int STUDY_Class::polar_segment_number(double x, double z) {
    constexpr double c = 0.15;  // every sector boundary is turned by -c
    const double r = std::sqrt(x * x + z * z);
    const double t = std::atan2(z, x);
    auto between = [t](double low, double high) { return low < t && t < high; };
    int k = -1;
    if (r < 10.0) k = 17;
    if (r > 10.0 && r < 25.0) {
        if (between(-PI / 4 - c, PI / 4 - c)) k = 14;
        if (between(PI / 4 - c, 3 * PI / 4 - c)) k = 13;
        if (t > 3 * PI / 4 - c || t < -3 * PI / 4 - c) k = 16;
        if (between(-3 * PI / 4 - c, -PI / 4 - c)) k = 15;
    }
    // The middle and outer rings share their six sectors.
    auto six_sectors = [&](const std::array<int, 6>& numbers) {
        if (between(-c, PI / 3 - c)) k = numbers[0];
        if (between(PI / 3 - c, 2 * PI / 3 - c)) k = numbers[1];
        if (between(2 * PI / 3 - c, PI - c)) k = numbers[2];
        if (between(-PI / 3 - c, -c)) k = numbers[3];
        if (between(-2 * PI / 3 - c, -PI / 3 - c)) k = numbers[4];
        if (t > PI - c || t < -2 * PI / 3 - c) k = numbers[5];
    };
    if (r > 25.0 && r < 37.5) six_sectors({8, 7, 12, 9, 10, 11});
    if (r > 37.5) six_sectors({2, 1, 6, 3, 4, 5});
    return k;
}

std::vector<std::string> STUDY_Class::missing_17_segment_landmarks(const Surface_Class& lv) {
    static constexpr std::array<const char*, 4> NAMES = {"Apex", "Septal-Anterior junction (base)",
                                                         "Septal-Lateral junction (base)",
                                                         "Anterior-Lateral junction (base)"};
    std::vector<std::string> missing;
    for (std::size_t k = 0; k < NAMES.size(); ++k)
        if (!valid_index(lv.LV_Landmark_Node_Ptrs[k], lv.Surface_Node_Set.size())) missing.emplace_back(NAMES[k]);
    return missing;
}

bool STUDY_Class::perform_17_nuclear_segmentation(User_Interaction* ui, int map, Segments_List_Class& segments) {
    if (!valid_index(map, Surfaces.size())) return false;
    const auto map_index = static_cast<std::size_t>(map);
    // Without the apex and the three junctions the paths are empty and every wall node
    // would fall into S17 or a wrong sector: nothing is marked.
    if (const std::vector<std::string> missing = missing_17_segment_landmarks(Surfaces[map_index]); !missing.empty()) {
        if (ui) ui->message("17 segments need the LV landmarks; not set: " + short_list(missing) + ". Nothing was marked.");
        return false;
    }
    progress_add(ui, "Transforms currently selected value to polar plot using three segments: anterior,lateral and septal");
    progress_add(ui, "Generating supporting structures...");

    // The wheel is a map of this operation only.
    Surface_Class wheel;
    wheel.generate_wheel_sample(ui, WHEEL_SIZE, WHEEL_SPACING);

    progress_add(ui, "Marking 17 segments on auxiliary...");
    std::array<int, POLAR_SEGMENTS + 1> polar_ids{};
    for (int k = 1; k <= POLAR_SEGMENTS; ++k)
        polar_ids[static_cast<std::size_t>(k)] = segments.get_segment_id(polar_segment_name(k));
    for (std::size_t t = 0; t < wheel.Triangles_Set.size(); ++t) {
        double x = 0.0, y = 0.0, z = 0.0;
        wheel.get_xyz_centre_of_triangle(static_cast<int>(t), x, y, z);
        const int k = polar_segment_number(x, z);
        wheel.Triangles_Set[t].Segment_Id = k > 0 ? polar_ids[static_cast<std::size_t>(k)] : -1;
    }

    progress_add(ui, "Marking segments on original geometry...");
    for (Geometry_Vertex& v : Surfaces[map_index].Surface_Node_Set) v.Polar_Segment_Id = -1;
    std::array<int, WALLS.size()> wall_ids{};
    for (std::size_t w = 0; w < WALLS.size(); ++w) wall_ids[w] = segments.get_segment_id(WALLS[w].name);

    const std::size_t node_count = Surfaces[map_index].Surface_Node_Set.size();
    Walk_Lengths walks(node_count);
    Nearest_Node nearest(wheel, 2.0 * WHEEL_SPACING);
    bool have_previous_angle = false;
    double previous_angle = 0.0;
    for (std::size_t i = 0; i < node_count; ++i) {
        progress_counter(ui, "Processing node: ", i, node_count, PROGRESS_EVERY);
        Surface_Class& lv = Surfaces[map_index];
        const auto node = static_cast<std::int32_t>(i);
        const int segment = lv.first_triangle_segment(node);
        // Segment ids of 0 or below name no segment, so they never make a wall.
        const auto wall_it = std::find_if(wall_ids.begin(), wall_ids.end(),
                                          [segment](int id) { return id > 0 && id == segment; });
        if (wall_it == wall_ids.end()) continue;
        const Wall& wall = WALLS[static_cast<std::size_t>(wall_it - wall_ids.begin())];
        const std::int32_t apex = lv.LV_Landmark_Node_Ptrs[0];
        const auto& paths = lv.LV_Segmentation_Paths;

        // Radial position: 0 at the apex, 1 on the base path.
        const double to_apex = walks.length(lv.Surface_Node_Set, node, apex);
        const double to_base = lv.get_distance_to_path(node, paths[static_cast<std::size_t>(wall.base)]);
        double radial = 0.0;
        if (to_apex + to_base == 0.0) {
            if (ui) ui->message("Apex_Dist+dp_to_base == 0 in 17segments marking.");
            const double junctions =
                walks.length(lv.Surface_Node_Set, lv.LV_Landmark_Node_Ptrs[static_cast<std::size_t>(wall.junction_1)],
                             apex) +
                walks.length(lv.Surface_Node_Set, lv.LV_Landmark_Node_Ptrs[static_cast<std::size_t>(wall.junction_2)],
                             apex);
            radial = junctions == 0.0 ? 0.0 : 2.0 * to_apex / junctions;
        } else {
            radial = to_apex / (to_apex + to_base);
        }

        // Angular position within the wall's third of the wheel. A node on both side
        // paths takes the angle of the wall node before it (the middle of its own third
        // when it is the first).
        const double d1 = lv.get_distance_to_path(node, paths[static_cast<std::size_t>(wall.first_side)]);
        const double d2 = lv.get_distance_to_path(node, paths[static_cast<std::size_t>(wall.second_side)]);
        double angle = 0.0;
        if (d1 + d2 == 0.0) angle = have_previous_angle ? previous_angle : wall.offset + PI / 3.0;
        else angle = d1 * (2.0 * PI / 3.0) / (d1 + d2) + wall.offset;
        previous_angle = angle;
        have_previous_angle = true;

        const std::int32_t spot =
            nearest.find({WHEEL_RADIUS * radial * std::cos(angle), 0.0, WHEEL_RADIUS * radial * std::sin(angle)});
        lv.Surface_Node_Set[i].Polar_Segment_Id = spot >= 0 ? wheel.first_triangle_segment(spot) : -1;
    }

    // Each triangle with a node laid on the wheel takes its first node's segment.
    Surface_Class& lv = Surfaces[map_index];
    for (Geometry_Triangle& t : lv.Triangles_Set) {
        t.Segment_Id = -1;
        if (!t.nodes_in_range(node_count)) continue;
        bool laid = false;
        for (std::int32_t n : t.Nodes) laid = laid || lv.Surface_Node_Set[static_cast<std::size_t>(n)].Polar_Segment_Id > 0;
        if (laid) t.Segment_Id = lv.Surface_Node_Set[static_cast<std::size_t>(t.Nodes[0])].Polar_Segment_Id;
    }

    progress_add(ui, "Smoothing segmentation...");
    Surface_Class& smoothed = Surfaces[map_index];
    for (int k = 1; k <= POLAR_SEGMENTS; ++k)
        smoothed.segmentation_shrink_segment_one_step(polar_ids[static_cast<std::size_t>(k)]);
    for (int k = 1; k <= POLAR_SEGMENTS; ++k)
        smoothed.segmentation_expand_segment_one_step(polar_ids[static_cast<std::size_t>(k)], false);
    for (int k = 1; k <= POLAR_SEGMENTS; ++k)
        smoothed.segmentation_expand_segment_one_step(polar_ids[static_cast<std::size_t>(k)], true);

    // The centre tables are indexed by segment id: they reach the largest id of the list,
    // so the 17 segments (whose ids may exceed the number of entries) get their centres.
    int table_size = static_cast<int>(segments.Segments.size());
    for (const Segment& s : segments.Segments) table_size = std::max(table_size, s.Id < 0 ? 0 : s.Id + 1);
    smoothed.compute_segments_centers(table_size);
    smoothed.Values_List.set_current_value_according_to_name("Segmented areas");
    return true;
}

std::string STUDY_Class::get_segment_name_at_given_node(int /*map*/, int node,
                                                        const Segments_List_Class& segments) const {
    if (!is_current_surface_in_range()) return "";
    const Surface_Class& map = Surfaces[static_cast<std::size_t>(Current_Surface)];
    if (!valid_index(node, map.Surface_Node_Set.size())) return "";
    const std::vector<std::int32_t>& around = map.Surface_Node_Set[static_cast<std::size_t>(node)].Neighbour_Triangles;
    if (around.empty() || !valid_index(around[0], map.Triangles_Set.size())) return "";
    return segments.get_segment_name(map.Triangles_Set[static_cast<std::size_t>(around[0])].Segment_Id);
}

int STUDY_Class::get_segment_id_at_given_node(int /*map*/, int node) const {
    if (!is_current_surface_in_range()) return -1;
    return Surfaces[static_cast<std::size_t>(Current_Surface)].first_triangle_segment(node);
}
