// The geometry segmentation file, read for a map of 0 to 255 triangles (the selector):
// the ids counted in the file are those the parser finds in the whole text, and the file
// is refused exactly when they are not as many as the triangles. A refused file changes
// no triangle; a file read whole, written back for the map, reads back to the same ids.

#include "fuzz/fuzz_support.h"
#include "io/segmentation_csv.h"
#include "surface/surface.h"

#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Selected_Input input = select_input(data, size);
    const std::size_t triangles = input.selector;
    const auto path = write_fuzz_file("_segmentation.csv", input.data, input.size);
    const Segmentation_Read read = read_segmentation_csv(path, triangles);
    const std::string text(reinterpret_cast<const char*>(input.data), input.size);
    const std::vector<std::int32_t> all = parse_segmentation_ids(text, text.size());  // every leading id
    if (read.found != all.size()) std::abort();
    if (read.error.empty() != (all.size() == triangles)) std::abort();
    if (read.error.empty() ? read.ids != all : !read.ids.empty()) std::abort();

    Surface_Class map;
    map.Triangles_Set.resize(triangles);
    if (!read.error.empty()) {
        // No ids to apply: refused, but for a map without triangles, where it changes nothing.
        if (apply_segmentation_ids(map, read.ids) && triangles > 0) std::abort();
        for (const Geometry_Triangle& t : map.Triangles_Set)
            if (t.Segment_Id != Geometry_Triangle().Segment_Id) std::abort();
        return 0;
    }
    if (!apply_segmentation_ids(map, read.ids)) std::abort();
    const auto again = fuzz_folder() / "again_segmentation.csv";
    if (!write_segmentation_csv(again, map).empty()) std::abort();
    if (read_segmentation_csv(again, triangles).ids != read.ids) std::abort();
    return 0;
}
