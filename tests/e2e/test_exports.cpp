// The map's geometry exported through the File menu, for the outside readers: with
// ZENTREL_CROSSCHECK_DIR set (scripts/crosscheck_io_exports), mesh.vtk, mesh.stl and the
// mesh they were made from (expected.txt) are left there for VTK, admesh and meshio.

#include <cstdlib>
#include <fstream>
#include <iomanip>
#include <optional>

#include "e2e/session.h"

namespace fs = std::filesystem;

TEST(CrosscheckFiles, MapExportsFromTheWindow) {
    Session s("exports");
    import_carto_folder(s, "export", {.maps = 1, .levels = 2, .points = 12, .rows = 300, .sites = 2});
    fs::path folder = s.scratch() / "exports";
    if (const char* dir = std::getenv("ZENTREL_CROSSCHECK_DIR"); dir != nullptr && *dir != '\0') folder = dir;
    fs::create_directories(folder);

    s.ui().expect_save_file("vtk file location and name:", (folder / "mesh.vtk").string());
    s.click_menu("File > Exports > Export geometry as vtk file");
    s.ui().expect_save_file("Select file name", (folder / "mesh.stl").string());
    s.click_menu("File > Exports > Export current map as STL file (e.g. for 3D printing)");
    s.ui().verify();

    const Surface_Class& map = *s.window().current_map();
    ASSERT_TRUE(fs::exists(folder / "mesh.vtk"));
    EXPECT_EQ(fs::file_size(folder / "mesh.stl"), 84u + 50u * map.Triangles_Set.size());
    std::ofstream source(folder / "expected.txt");
    source << std::setprecision(17) << map.Surface_Node_Set.size() << ' ' << map.Triangles_Set.size() << '\n';
    for (const auto& n : map.Surface_Node_Set) source << n.Position[0] << ' ' << n.Position[1] << ' ' << n.Position[2] << '\n';
    for (const auto& t : map.Triangles_Set) source << t.Nodes[0] << ' ' << t.Nodes[1] << ' ' << t.Nodes[2] << '\n';
    source.close();
    EXPECT_TRUE(source);
}
