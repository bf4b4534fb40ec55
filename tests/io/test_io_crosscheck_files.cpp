// Writes the VTK and STL exports of a known mesh, with the mesh itself as plain text, for
// the outside readers of scripts/crosscheck_io_exports. The folder is
// $ZENTREL_CROSSCHECK_DIR when set (the script sets it), otherwise a temporary one.

#include "io/data_io.h"
#include "io_test_support.h"

#include "model/segments_list.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <optional>

namespace fs = std::filesystem;

TEST(CrosscheckFiles, WritesExportsAndTheirSource) {
    // A closed octahedron scaled and moved off the origin, one triangle segmented.
    Surface_Class map;
    const double r = 25.125, cx = 3.5, cy = -12.25, cz = 100.0;
    map.Surface_Node_Set = {node_at(cx + r, cy, cz), node_at(cx - r, cy, cz), node_at(cx, cy + r, cz),
                            node_at(cx, cy - r, cz), node_at(cx, cy, cz + r), node_at(cx, cy, cz - r)};
    map.Triangles_Set = {triangle_of(0, 2, 4), triangle_of(2, 1, 4), triangle_of(1, 3, 4), triangle_of(3, 0, 4),
                         triangle_of(2, 0, 5), triangle_of(1, 2, 5), triangle_of(3, 1, 5), triangle_of(0, 3, 5)};
    map.Triangles_Set[3].Segment_Id = 2;
    map.calculate_normals();
    for (auto& n : map.Surface_Node_Set) n.Display_Colour = {0.5f, 0.25f, 1.0f};

    std::optional<Temp_Folder> temp;
    fs::path folder;
    if (const char* dir = std::getenv("ZENTREL_CROSSCHECK_DIR"); dir != nullptr && *dir != '\0') {
        folder = dir;
    } else {
        temp.emplace();
        folder = temp->path();
    }
    Data_IO_Class io;
    Segments_List_Class segments;
    ASSERT_TRUE(io.export_geo_as_vtk_file((folder / "mesh.vtk").string(), map, false));
    ASSERT_TRUE(io.export_geo_as_stl_file((folder / "mesh").string(), map, 0, segments));

    // The source: "n m", n lines of coordinates, m lines of node indices.
    std::ofstream source(folder / "expected.txt");
    source << std::setprecision(17) << map.Surface_Node_Set.size() << ' ' << map.Triangles_Set.size() << '\n';
    for (const auto& n : map.Surface_Node_Set) source << n.Position[0] << ' ' << n.Position[1] << ' ' << n.Position[2] << '\n';
    for (const auto& t : map.Triangles_Set) source << t.Nodes[0] << ' ' << t.Nodes[1] << ' ' << t.Nodes[2] << '\n';
    source.close();
    ASSERT_TRUE(source);
    EXPECT_EQ(fs::file_size(folder / "mesh.stl"), 84u + 50u * 8u);
}
