// Centring several maps of a study together, so that maps of one patient keep their
// relative placement.

#include "surface/study.h"
#include "numerics/geometry_types.h"

#include <cstddef>

void STUDY_Class::center_geometries(int first, int last) {
    if (first < 0 || first > last || static_cast<std::size_t>(last) >= Surfaces.size()) return;
    const std::size_t begin = static_cast<std::size_t>(first);
    const std::size_t end = static_cast<std::size_t>(last) + 1;

    // The common centre: the mean of all nodes of the maps (data points do not count).
    // A node that is not finite is left out, so that it cannot move the other maps.
    double sx = 0.0, sy = 0.0, sz = 0.0;
    std::size_t count = 0;
    for (std::size_t m = begin; m < end; ++m)
        for (const Geometry_Vertex& v : Surfaces[m].Surface_Node_Set) {
            if (!all_finite(v.Position)) continue;
            sx += v.Position[0];
            sy += v.Position[1];
            sz += v.Position[2];
            ++count;
        }
    // Maps without (finite) nodes have no centre: nothing moves.
    if (count == 0) return;
    const double n = static_cast<double>(count);
    const double cx = sx / n, cy = sy / n, cz = sz / n;

    for (std::size_t m = begin; m < end; ++m) {
        Surfaces[m].shift_by_centre(cx, cy, cz);
        Surfaces[m].compute_segments_centers(500);
    }
}
