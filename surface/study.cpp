// The study's selection checks, its nearest-node lookup, its display range and new maps.

#include "surface/study.h"

#include "numerics/user_interaction.h"

#include <type_traits>

// Answers whether the study's current selection can be used, finds the node nearest to a position,
// gathers the display range and appends new maps. The selection checks build on one range test of
// Current_Surface, which must pass before Surfaces is indexed with it. They change nothing,
// whereas get_current_surface_ptr resets a bad index.
static_assert(std::is_nothrow_move_constructible_v<STUDY_Class>);
// A member whose move might throw stops the build here, so moving a whole study cannot fail
// halfway.
static_assert(std::is_nothrow_move_assignable_v<STUDY_Class>);

bool STUDY_Class::is_current_surface_in_range() const {
    // The cast lets one comparison reject negative indices too: -1 becomes 4294967295, which is
    // not below the size.
    return !Surfaces.empty() && static_cast<std::uint32_t>(Current_Surface) < Surfaces.size();
}

bool STUDY_Class::is_valid_data_point_set_selected() const {
    // The && short-circuits, so Surfaces is not indexed with a bad Current_Surface.
    return is_current_surface_in_range() &&
           Surfaces[static_cast<std::size_t>(Current_Surface)].data_points_set_ptr_in_range();
}

bool STUDY_Class::is_valid_data_point_selected() const {
    return is_current_surface_in_range() &&
           Surfaces[static_cast<std::size_t>(Current_Surface)].data_point_ptr_in_range();
}

const Data_Point* STUDY_Class::current_data_point() const {
    return is_current_surface_in_range() ? Surfaces[static_cast<std::size_t>(Current_Surface)].current_data_point()
                                         : nullptr;
}

bool STUDY_Class::is_valid_current_value_selected() const {
    if (!is_current_surface_in_range()) return false;
    const Surface_Class& map = Surfaces[static_cast<std::size_t>(Current_Surface)];
    if (!map.data_points_set_ptr_in_range()) return false;
    const int c = map.Values_List.get_current_value_ptr();
    return c >= 0 && c < map.Values_List.get_values_number();
}

int STUDY_Class::get_current_surface_ptr(User_Interaction* ui) {
    if (static_cast<std::uint32_t>(Current_Surface) < Surfaces.size()) return Current_Surface;
    if (ui) ui->message("Current_Surface out of range in STUDY module. Set to 0.");
    Current_Surface = 0;
    return 0;
}

void STUDY_Class::get_coordinates_of_nearest_surface_point(double x, double y, double z, double& out_x,
                                                           double& out_y, double& out_z) const {
    constexpr double START = 1e208;
    double best = START;
    const Geometry_Vertex* nearest = nullptr;
    for (const Surface_Class& map : Surfaces) {
        for (const Geometry_Vertex& node : map.Surface_Node_Set) {
            const double dx = node.Position[0] - x;
            const double dy = node.Position[1] - y;
            const double dz = node.Position[2] - z;
            // Squared distances order the nodes as true distances would, so no root is taken. A
            // node with a NaN coordinate gives a NaN here, fails the comparison below and is
            // passed over.
            const double d = dx * dx + dy * dy + dz * dz;
            if (d < best) {
                best = d;
                nearest = &node;
            }
        }
    }
    if (nearest && best < START) {
        out_x = nearest->Position[0];
        out_y = nearest->Position[1];
        out_z = nearest->Position[2];
    }
}

void STUDY_Class::compute_min_max_values() {
    // The range starts inverted so that the first shown map can replace both ends: a map spanning
    // -3 to 12 turns 1e6 and -1e6 into -3 and 12.
    Min_Value = 1000000.0;
    Max_Value = -1000000.0;
    for (Surface_Class& map : Surfaces) {
        if (!map.Display_Geometry_Flag) continue;
        map.compute_min_max_values_on_surface();
        double min = 0.0, max = 0.0;
        map.Values_List.get_current_value_minmax(min, max);
        if (Min_Value > min) Min_Value = min;
        if (max > Max_Value) Max_Value = max;
    }
}

void STUDY_Class::add_empty_surface(const std::string& name) {
    Surface_Class map;
    map.Surface_Name = name;
    Data_Point_Set_Class set;
    set.Name = "Base data points set";
    map.Data_Point_Set.push_back(std::move(set));
    // Growing Surfaces may relocate the maps, which invalidates references and pointers to them;
    // Current_Surface is an index and keeps denoting the same map.
    Surfaces.push_back(std::move(map));
}
