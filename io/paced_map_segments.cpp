/*
 * Puts segment ids onto a map's triangles by position, swapping ids missing from the segment list
 * for the list's first id.
 */
#include "io/paced_map_segments.h"

#include "model/segments_list.h"
#include "surface/surface.h"

#include <algorithm>

int apply_listed_segment_ids(Surface_Class& map, const std::vector<std::int32_t>& ids,
                             const Segments_List_Class& list) {
    int replaced = 0;
    const std::size_t n = std::min(ids.size(), map.Triangles_Set.size());
    for (std::size_t t = 0; t < n; ++t) {
        std::int32_t id = ids[t];
        const bool listed = std::any_of(list.Segments.begin(), list.Segments.end(),
                                        [&](const Segment& s) { return s.Id == id; });
        // The empty test guards front(); without a list, ids are stored unchecked. With listed ids
        // 0, 1, 2, the ids 1, 9, 2 become 1, 0, 2 and the result is 1.
        if (!list.Segments.empty() && !listed) {
            id = list.Segments.front().Id;
            ++replaced;
        }
        map.Triangles_Set[t].Segment_Id = id;
    }
    return replaced;
}
