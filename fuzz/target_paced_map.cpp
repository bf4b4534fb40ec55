// The segment file of a paced-map folder ("<chamber> segs"), read for a map of 0 to 15
// triangles (selector modulo 16) and applied through the segment list as the paced-map
// import does, then the segment centres computed.

#include "fuzz/fuzz_support.h"
#include "io/paced_map_segments.h"
#include "io/segmentation_csv.h"
#include "model/segments_list.h"
#include "surface/surface.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Selected_Input input = select_input(data, size);
    const auto path = write_fuzz_file("LA segs", input.data, input.size);
    Surface_Class map;
    map.generate_square_sample(nullptr, 4, 4, 2.0);
    map.Triangles_Set.resize(std::min<std::size_t>(map.Triangles_Set.size(), input.selector % 16));
    Segments_List_Class list;
    for (int id : {-1, 41, 42, 43, 44}) {
        Segment segment;
        segment.Id = id;
        segment.Name = "s" + std::to_string(id);
        list.Segments.push_back(segment);
    }
    const Segmentation_Read read = read_segmentation_csv(path, map.Triangles_Set.size());
    if (!read.error.empty()) return 0;
    apply_listed_segment_ids(map, read.ids, list);
    map.compute_segments_centers(50);
    return 0;
}
