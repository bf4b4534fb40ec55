// The files the map commands write and read: the rotation matrix dump in the home
// folder and the geometry segmentation file.

#include <sstream>

#include "mainform/import_fixtures.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace

// Right after start-up the view is the NavX AP view, which the committed file holds.
TEST(RotationDump, CommandWritesTheHomeFolderFile) {
    Program_Folder folder;
    Started_Program program(folder);
    const fs::path home = folder.paths().Home_Folder;
    const fs::path file = home / "rot matrix.txt";
    for (int run = 0; run < 2; ++run) {
        program.ui.expect_message("Rotation matrix dropped in " + home.string() + " folder ");
        program.window().action("Droprotationmatrix1")->trigger();
        program.ui.verify();
        const std::string text = read_file_bytes(file);
        EXPECT_EQ(text, read_file_bytes(test_data("rotation_dump/navx_ap_rot_matrix.txt")));
        const std::vector<std::string> lines = lines_of(text);
        ASSERT_EQ(lines.size(), 34u);
        EXPECT_EQ(lines[9].rfind("\tOpenGL_Panel_1.LastRot.M[0]\t", 0), 0u);
        EXPECT_EQ(lines[18].rfind("\tOpenGL_Panel_1.Transform.M[0]\t", 0), 0u);
    }

    // A home folder that is a regular file: an error, not the success message.
    fs::remove_all(home);
    write_file_bytes(home, "not a folder");
    program.ui.expect_message(Regex("Cannot write " + (home / "rot matrix.txt").string() + ": .+"));
    program.window().action("Droprotationmatrix1")->trigger();
    program.ui.verify();
}

TEST(SegmentationCsv, ExportAndImportCommands) {
    Program_Folder folder;
    Started_Program program(folder);
    TMain_Application_Window& window = program.window();
    Temp_Folder tmp;
    const std::string file = (tmp / "seg.csv").string();

    // No map: no dialog.
    window.action("Exportgeometrysegmentation1")->trigger();
    window.action("Importgeometrysegmentation1")->trigger();

    window.STUDY->Surfaces = {small_map("A")};
    window.STUDY->Current_Surface = 0;
    Surface_Class& map = window.STUDY->Surfaces[0];
    map.Triangles_Set.resize(3);
    map.Triangles_Set[0].Segment_Id = 2;
    map.Triangles_Set[1].Segment_Id = 2;
    map.Triangles_Set[2].Segment_Id = -1;
    program.ui.expect_save_file("Export segmentation", file);
    window.action("Exportgeometrysegmentation1")->trigger();
    program.ui.verify();
    EXPECT_EQ(read_file_bytes(file), read_file_bytes(test_data("segmentation/three_triangles.csv")));

    // A failed write is reported and the old file stays byte for byte.
    const std::string long_name = (tmp / (std::string(240, 's') + ".csv")).string();
    write_file_bytes(long_name, "old bytes");
    program.ui.expect_save_file("Export segmentation", long_name).expect_message(Regex("Cannot write .+: .+"));
    window.action("Exportgeometrysegmentation1")->trigger();
    program.ui.verify();
    EXPECT_EQ(read_file_bytes(long_name), "old bytes");

    // Cancel touches nothing; an import sets the ids and the segment centres.
    map.Triangles_Set[0].Segment_Id = 41;
    const std::string before = study_bytes(*window.STUDY);
    program.ui.expect_open_file("Import segmentation", std::nullopt);
    window.action("Importgeometrysegmentation1")->trigger();
    EXPECT_EQ(study_bytes(*window.STUDY), before);
    write_file_bytes(file, "\r\n43\r\n43\r\n43");
    map.Segment_Present.clear();
    program.ui.expect_open_file("Import segmentation", file);
    window.action("Importgeometrysegmentation1")->trigger();
    program.ui.verify();
    for (const Geometry_Triangle& t : map.Triangles_Set) EXPECT_EQ(t.Segment_Id, 43);
    ASSERT_GT(map.Segment_Present.size(), 43u);
    EXPECT_TRUE(map.Segment_Present[43]);

    // A file with an id more or fewer than the map's three triangles is another map's
    // (the map's own before "Downsample mesh", say): refused with both counts, no change.
    const std::pair<const char*, const char*> files[] = {{"\r\n7\r\n7\r\n7\r\n7", "4"}, {"\r\n7\r\n7", "2"}};
    for (const auto& [ids, count] : files) {
        write_file_bytes(file, ids);
        program.ui.expect_open_file("Import segmentation", file)
            .expect_message("Cannot read " + file + ": it holds " + count +
                            " segment ids for the map's 3 triangles; nothing changed");
        window.action("Importgeometrysegmentation1")->trigger();
        program.ui.verify();
        for (const Geometry_Triangle& t : map.Triangles_Set) EXPECT_EQ(t.Segment_Id, 43);
    }

    // A file that cannot be read: a message and no change.
    program.ui.expect_open_file("Import segmentation", (tmp / "missing.csv").string())
        .expect_message(Regex("Cannot read .*missing.csv: .+"));
    window.action("Importgeometrysegmentation1")->trigger();
    program.ui.verify();
    EXPECT_EQ(map.Triangles_Set[0].Segment_Id, 43);
}
