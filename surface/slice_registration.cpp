/*
 * Converts the three marked slice points to map coordinates, then steps the map towards them as
 * fixed targets that are not recomputed while it moves.
 */
#include "surface/slice_registration.h"

#include "numerics/conversions.h"
#include "surface/surface.h"

std::optional<std::array<Point_3D, 3>> slice_registration_targets(const Surface_Class& map) {
    const Images_List_Class& images = map.Images;
    std::array<Point_3D, 3> targets{};
    for (int n = 0; n < 3; ++n) {
        const auto point = static_cast<std::size_t>(n);
        const int k = images.get_registration_point_image_id(n);
        // A negative k must be caught here, before it is cast to an index below.
        if (!map.ABC_Registration_Markers.Set_Flags[point] || k < 0) return std::nullopt;
        const Point_2D& on_slice = images.Images[static_cast<std::size_t>(k)].Registration_Points[point];
        Point_3D& target = targets[point];
        // A point at (12.9, 7.2) on slice 3 is converted as i = 12, j = 7, k = 3.
        images.ijk_to_xyz(trunc_to_int32(on_slice.x), trunc_to_int32(on_slice.y), k, target.x, target.y, target.z);
    }
    return targets;
}

void fit_map_to_slice_targets(Surface_Class& map, const std::array<Point_3D, 3>& targets, int steps,
                              const std::function<void(int done)>& after_step) {
    // Zero or negative steps leave the map unchanged.
    for (int done = 1; done <= steps; ++done) {
        map.perform_one_step_of_triangles_ABC_fitting(targets[0], targets[1], targets[2]);
        // Calling an empty std::function would throw, hence the test.
        if (after_step) after_step(done);
    }
}
