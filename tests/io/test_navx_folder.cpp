// The NavX DxL folder import as the command runs it.

#include "io/data_io.h"
#include "io/import_support.h"
#include "model/data_point_set.h"
#include "support/navx_fixtures.h"
#include "support/scripted_user_interaction.h"
#include "surface/study.h"
#include "surface/surface.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <functional>
#include <vector>

namespace {

// Each scripted selection here names this prompt, so a change of its wording is followed in one
// place.
const char* const SELECT = "Select geometry to load";

// Uses a new Data_IO_Class for each import, so nothing carries over between calls. The object's
// path and the listing must name the same folder. With append false the new map replaces the
// study's maps.
std::string import_folder(const std::filesystem::path& folder, STUDY_Class& study, User_Interaction& ui,
                          bool append = false) {
    Data_IO_Class io;
    io.Data_Folder_Path = folder.string();
    return io.import_NavX_DxL_folder(Folder_Listing(folder), study, ui, append);
}

// A study with one map "old", to see that failures leave it alone.
STUDY_Class study_with_one_named_map() {
    // The map, the current index and the file name get recognisable values, so a test can tell an
    // untouched study from one that was reset or partly filled.
    STUDY_Class study;
    study.Surfaces.emplace_back();
    study.Surfaces.back().Surface_Name = "old";
    study.Current_Surface = 0;
    study.Study_File_Name = "kept.zentrel";
    return study;
}

}  // namespace

// Imports the complete generated folder and follows it through the map's mesh, value kinds, points
// and ablation sites, then the study's paths and the progress lines.
TEST(NavxFolder, AcceptanceImportOfTheGeneratedFolder) {
    Temp_Folder temp;
    // A named subfolder makes the study file name easy to check: it is the folder's path with the
    // map name added, so it lies beside the folder and not in it.
    const std::filesystem::path folder = temp / "case7";
    write_navx_folder(folder);
    STUDY_Class study;
    Scripted_User_Interaction ui;
    // Entry 0 is the volume "LA", whose name the map and the study file name must take.
    ui.expect_select(SELECT, 0);
    ASSERT_EQ(import_folder(folder, study, ui), "Import completed");

    ASSERT_EQ(study.Surfaces.size(), 1u);
    EXPECT_EQ(study.Current_Surface, 0);
    const Surface_Class& map = study.Surfaces[0];
    EXPECT_EQ(map.Surface_Name, "LA");
    EXPECT_EQ(map.Mapping_System_Source, 2);
    // The count tells the two geometry files apart: DxLandmarkGeo.xml in the same folder gives 3
    // nodes, as the variant without ModelGroups.xml shows.
    EXPECT_EQ(map.Surface_Node_Set.size(), 4u);  // from ModelGroups.xml
    const auto& kinds = map.Values_List.get_values_table_ref();
    ASSERT_EQ(kinds.size(), 5u);
    const char* names[] = {"rov LAT", "peak2peak", "peak neg", "CFE mean", "CFE stdev"};
    const char* units[] = {"ms", "mV", "mV", "", ""};
    for (std::size_t k = 0; k < 5; ++k) {
        EXPECT_EQ(kinds[k].Name, names[k]);
        EXPECT_EQ(kinds[k].Unit, units[k]);
        // Each flag belongs to exactly one kind: LAT to the first, voltage to the second, and
        // neither to the other three.
        EXPECT_EQ(kinds[k].LAT_Flag, k == 0);
        EXPECT_EQ(kinds[k].Voltage_Amplitude_Flag, k == 1);
    }
    ASSERT_EQ(map.Data_Point_Set.size(), 1u);
    const auto& points = map.Data_Point_Set[0].Data_Points;
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0].Identifier, 11);
    EXPECT_EQ(points[1].Identifier, 13);
    EXPECT_EQ(points[0].Roving_Signal.Samples.size(), 198u);
    EXPECT_EQ(points[0].Roving_Signal.Time_Step, 10.0);
    EXPECT_EQ(points[0].Reference_Annotation, 100);
    EXPECT_EQ(points[0].LAT_Annotation, 101);
    EXPECT_EQ(points[1].Reference_Signal.Name, "empty");
    // The AutoMark list is read along with the folder, with no selection or progress line of its
    // own.
    EXPECT_EQ(map.Ablation_Points.size(), 5u);
    EXPECT_EQ(study.Import_Source_Path, folder.string());
    EXPECT_EQ(study.Study_File_Name, (temp.path() / "case7").string() + " LA.zentrel");

    // Both geometry files are present but only ModelGroups.xml is named, as it takes precedence.
    // "No error" is the parser's description of a good file.
    const std::vector<std::string> expected = {"Geo file found: ModelGroups.xml",
                                               "DxL files found: DxL_1.csv",
                                               "Parsing geometry file...",
                                               "No error",
                                               "Geometry selected, importing...",
                                               "Importing DxL files...",
                                               "Importing file:DxL_1.csv...",
                                               "DxL files imported, allocating data structures..."};
    EXPECT_EQ(ui.progress_lines(), expected);
}

// Each case stops the import before a map is begun, either by damage to the folder or by a
// cancelled selection, and the old map and file name must survive.
TEST(NavxFolder, FailuresBeforeTheMapLeaveTheStudyUnchanged) {
    struct Case {
        const char* what;
        std::function<void(const std::filesystem::path&)> change;
        // -1 is already the answer for a cancelled selection, so "none expected" needs another
        // value.
        int select;  // -2: no selection expected
        std::string status;
    };
    // Either geometry file is enough by itself, so the first case has to remove both. The broken
    // and the empty XML fail before the list is shown, which is why they expect no selection.
    const std::vector<Case> cases = {
        {"no geometry", [](auto& f) { std::filesystem::remove(f / "ModelGroups.xml"); std::filesystem::remove(f / "DxLandmarkGeo.xml"); }, -2,
         "DxLandmarkGeo.xml nor ModelGroups.xml file not found! If not present, re-do export according to instructions."},
        {"no DxL", [](auto& f) { std::filesystem::remove(f / "DxL_1.csv"); }, -2,
         "DxL maps files not found! Re-do export according to instructions."},
        {"broken XML", [](auto& f) { std::ofstream(f / "ModelGroups.xml") << "<DIF><DIFBody>"; }, -2, "Corrupted xml geometry file"},
        {"no volumes", [](auto& f) { std::ofstream(f / "ModelGroups.xml") << "<DIF><DIFBody><Volumes/></DIFBody></DIF>"; }, -2,
         "No maps found in DxLandmarkGeo.xml file"},
        {"cancel", [](auto&) {}, -1, "No geometry to import selected"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // A new folder for each case keeps the damage of one from reaching the next.
        Temp_Folder temp;
        write_navx_folder(temp.path());
        k.change(temp.path());
        STUDY_Class study = study_with_one_named_map();
        Scripted_User_Interaction ui;
        if (k.select != -2) ui.expect_select(SELECT, k.select);
        EXPECT_EQ(import_folder(temp.path(), study, ui), k.status);
        ASSERT_EQ(study.Surfaces.size(), 1u);
        EXPECT_EQ(study.Surfaces[0].Surface_Name, "old");
        EXPECT_EQ(study.Study_File_Name, "kept.zentrel");
    }
}

TEST(NavxFolder, SelectionOutsideTheList) {
    // Answers with an index past the end of the list, whatever the list holds. The import calls it
    // through the User_Interaction reference, so the override replaces the scripted answer and no
    // expect_select is needed.
    class Wild_Selection : public Scripted_User_Interaction {
        int select_from_list(const std::string&, std::vector<std::string>&, const std::vector<std::string>&) override {
            return 7;
        }
    };
    Temp_Folder temp;
    write_navx_folder(temp.path());
    STUDY_Class study = study_with_one_named_map();
    Wild_Selection ui;
    EXPECT_EQ(import_folder(temp.path(), study, ui), "Selected geometry pointer out of range");
    EXPECT_EQ(study.Surfaces.size(), 1u);
}

// The status stays general, while the parser's own description goes to the progress lines.
TEST(NavxFolder, BrokenXmlAddsTheParserDescription) {
    Temp_Folder temp;
    write_navx_folder(temp.path());
    std::ofstream(temp / "ModelGroups.xml") << "<DIF><DIFBody>";
    STUDY_Class study;
    Scripted_User_Interaction ui;
    EXPECT_EQ(import_folder(temp.path(), study, ui), "Corrupted xml geometry file");
    // Two lines for the files found, one for the parsing, then the description at index 3, where a
    // good file gives "No error". The import stops there, so no fifth line follows.
    ASSERT_EQ(ui.progress_lines().size(), 4u);
    EXPECT_NE(ui.progress_lines()[3], "No error");
}

TEST(NavxFolder, FolderVariants) {
    {   // No ModelGroups.xml: DxLandmarkGeo.xml; "old DxL_2.csv" read; no AutoMark list.
        Temp_Folder temp;
        write_navx_folder(temp.path());
        std::filesystem::remove(temp / "ModelGroups.xml");
        std::filesystem::remove(temp / "AutoMarkSummaryList.csv");
        // The prefix shows that a DxL file is found even when its name does not begin with "DxL".
        // Being a copy, it brings the same two points again, so the set must hold four: files are
        // added up and repeated points are kept.
        std::filesystem::copy_file(temp / "DxL_1.csv", temp / "old DxL_2.csv");
        STUDY_Class study;
        Scripted_User_Interaction ui;
        ui.expect_select(SELECT, 0);
        ASSERT_EQ(import_folder(temp.path(), study, ui), "Import completed");
        const Surface_Class& map = study.Surfaces.at(0);
        EXPECT_EQ(map.Surface_Node_Set.size(), 3u);
        EXPECT_EQ(map.Data_Point_Set.at(0).Data_Points.size(), 4u);
        // A missing AutoMark list is no error; the map just has no ablation sites.
        EXPECT_TRUE(map.Ablation_Points.empty());
    }
    {   // Append to two maps: the third, current; the file name replaced.
        Temp_Folder temp;
        write_navx_folder(temp.path());
        // With the unnamed map added below, the study holds two, so the appended one gets index 2.
        STUDY_Class study = study_with_one_named_map();
        study.Surfaces.emplace_back();
        Scripted_User_Interaction ui;
        ui.expect_select(SELECT, 1);  // "RA"
        ASSERT_EQ(import_folder(temp.path(), study, ui, true), "Import completed");
        ASSERT_EQ(study.Surfaces.size(), 3u);
        EXPECT_EQ(study.Current_Surface, 2);
        EXPECT_EQ(study.Surfaces[2].Surface_Name, "RA");
        // Appending also renames the study file after the new map, although the older maps are
        // still in the study.
        EXPECT_EQ(study.Study_File_Name, temp.path().string() + " RA.zentrel");
    }
    {   // A volume without vertices and with a name that is a path: empty mesh, points read,
        // the name sanitised in the file name.
        Temp_Folder temp;
        write_navx_folder(temp.path());
        // The first argument is the content of the volume, left empty here, and the second its
        // name. A volume without vertices can still be chosen and imported.
        std::ofstream(temp / "ModelGroups.xml") << navx_geometry_xml("", "a/../b");
        STUDY_Class study;
        Scripted_User_Interaction ui;
        ui.expect_select(SELECT, 0);
        ASSERT_EQ(import_folder(temp.path(), study, ui), "Import completed");
        EXPECT_TRUE(study.Surfaces.at(0).Surface_Node_Set.empty());
        EXPECT_EQ(study.Surfaces[0].Data_Point_Set.at(0).Data_Points.size(), 2u);
        const std::filesystem::path name(study.Study_File_Name);
        // If a slash from the volume name reached the file name, the parent would be a deeper
        // folder than the one that holds the imported folder.
        EXPECT_EQ(name.parent_path(), temp.path().parent_path());
        EXPECT_EQ(name.filename().string().find('/'), std::string::npos);
    }
}

// A failure once the new map was begun (its geometry, refused for a word count or an index,
// or a later DxL file after the first
// filled the set) leaves the study as it was, whether the map was to be appended or to
// replace the maps: no partly filled map, the same current map and paths.
TEST(NavxFolder, FailuresAfterTheMapLeaveTheStudyAsItWas) {
    // Here the status is checked in two pieces, because the path of a temporary folder, different
    // on each run, stands between them.
    struct Case {
        const char* what;
        std::function<void(const std::filesystem::path&)> change;
        std::string status;      // its start
        std::string status_end;  // after the file's path, where the case gives it
    };
    // All three cases pass the selection first. The two geometry cases then fail on the chosen
    // volume, the third only once DxL_1.csv has already supplied points.
    const std::vector<Case> cases = {
        {"vertex text one coordinate short",
         [](auto& f) {
             // Three vertices need 3 x 3 = 9 coordinates and the text has 8, so the last vertex
             // lacks its z. The message must give both numbers.
             std::ofstream(f / "ModelGroups.xml") << navx_geometry_xml(
                 "<Vertices number=\"3\">0 0 0 1 0 0 0 1</Vertices><Polygons number=\"1\">1 2 3</Polygons>");
         },
         "Invalid vertex count in geometry file ",
         "ModelGroups.xml: volume V, number=\"3\" needs 9 coordinates, the text holds 8"},
        {"bad triangle index",
         [](auto& f) {
             // The file counts vertices from 1, so with three of them the valid indexes are 1 to 3
             // and 9 points past the end.
             std::ofstream(f / "ModelGroups.xml") << navx_geometry_xml(
                 "<Vertices number=\"3\">0 0 0 1 0 0 0 1 0</Vertices><Polygons number=\"1\">1 2 9</Polygons>");
         },
         "Invalid triangle node index in geometry file ", ""},
        {"second DxL file of version 6",
         [](auto& f) {
             Navx_Dxl_Layout layout;
             layout.version = "Rev 6.0";
             write_navx_lines(f / "DxL_2.csv", make_navx_dxl_lines(layout));
         },
         "Unsupported DxL version. Please contact Customer Support.", ""},
    };
    // Both modes are run because a failure must undo different things: an added map in one, the
    // replacement of the old map in the other.
    for (const Case& k : cases)
        for (bool append : {false, true}) {
            SCOPED_TRACE(std::string(k.what) + (append ? ", appended" : ", replacing"));
            Temp_Folder temp;
            write_navx_folder(temp.path());
            k.change(temp.path());
            STUDY_Class study = study_with_one_named_map();
            study.Import_Source_Path = "kept source";
            Scripted_User_Interaction ui;
            ui.expect_select(SELECT, 0);
            const std::string status = import_folder(temp.path(), study, ui, append);
            // rfind with position 0 looks only at the start, so this tests a prefix. An empty
            // status_end matches the end of any status, which leaves cases without one unchecked
            // there.
            EXPECT_EQ(status.rfind(k.status, 0), 0u) << status;
            EXPECT_TRUE(status.ends_with(k.status_end)) << status;
            ASSERT_EQ(study.Surfaces.size(), 1u);
            EXPECT_EQ(study.Surfaces[0].Surface_Name, "old");
            // The old map had no point set, so one found here would mean that the import had
            // written into the wrong map.
            EXPECT_TRUE(study.Surfaces[0].Data_Point_Set.empty());
            EXPECT_EQ(study.Current_Surface, 0);
            EXPECT_EQ(study.Study_File_Name, "kept.zentrel");
            EXPECT_EQ(study.Import_Source_Path, "kept source");
        }
}

// Volumes "LA", "RA", "LA" of one size far from the origin, each its own mesh: each entry
// chosen gives the map that entry's vertices and triangles, and its name. The second
// "LA" is not the first one's mesh, which would put the points on another chamber.
TEST(NavxFolder, EachEntryOfARepeatedNameGivesItsOwnMesh) {
    using Xyz = std::array<double, 3>;
    using Corners = std::array<std::int32_t, 3>;
    // All three volumes have three vertices and one triangle, so a mix-up cannot show in the
    // counts. The two "LA" meshes differ only by 1 in z, 300.125 against 301.125, and in the order
    // of their triangle's corners.
    const std::string xml =
        "<?xml version=\"1.0\"?>\n<DIF><DIFBody><Volumes>\n"
        "<Volume name=\"LA\"><Vertices number=\"3\">1000.5 -2000.25 300.125\n1001.5 -2000.25 300.125\n"
        "1000.5 -1999.25 300.125</Vertices><Polygons number=\"1\">1 2 3</Polygons></Volume>\n"
        "<Volume name=\"RA\"><Vertices number=\"3\">-50.75 60.5 70.25\n-49.75 60.5 70.25\n"
        "-50.75 61.5 70.25</Vertices><Polygons number=\"1\">1 3 2</Polygons></Volume>\n"
        "<Volume name=\"LA\"><Vertices number=\"3\">1000.5 -2000.25 301.125\n1001.5 -2000.25 301.125\n"
        "1000.5 -1999.25 301.125</Vertices><Polygons number=\"1\">2 3 1</Polygons></Volume>\n"
        "</Volumes></DIFBody></DIF>\n";
    // Triangle corners count from 1 in the XML and from 0 in the map, and their order is kept: "2
    // 3 1" becomes {1, 2, 0}.
    const struct {
        int select;
        const char* name;
        std::vector<Xyz> nodes;
        Corners triangle;
    } cases[] = {
        {0, "LA", {{1000.5, -2000.25, 300.125}, {1001.5, -2000.25, 300.125}, {1000.5, -1999.25, 300.125}}, {0, 1, 2}},
        {1, "RA", {{-50.75, 60.5, 70.25}, {-49.75, 60.5, 70.25}, {-50.75, 61.5, 70.25}}, {0, 2, 1}},
        {2, "LA", {{1000.5, -2000.25, 301.125}, {1001.5, -2000.25, 301.125}, {1000.5, -1999.25, 301.125}}, {1, 2, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.select);
        Temp_Folder temp;
        write_navx_folder(temp.path());
        std::ofstream(temp / "ModelGroups.xml", std::ios::binary) << xml;
        STUDY_Class study;
        Scripted_User_Interaction ui;
        ui.expect_select(SELECT, c.select);
        ASSERT_EQ(import_folder(temp.path(), study, ui), "Import completed");
        ASSERT_EQ(study.Surfaces.size(), 1u);
        const Surface_Class& map = study.Surfaces[0];
        EXPECT_EQ(map.Surface_Name, c.name);
        // Both "LA" entries give the same file name, so only the mesh checks below tell them
        // apart.
        EXPECT_EQ(study.Study_File_Name, temp.path().string() + " " + c.name + ".zentrel");
        ASSERT_EQ(map.Surface_Node_Set.size(), c.nodes.size());
        for (std::size_t k = 0; k < c.nodes.size(); ++k) {
            // Exact comparison works because the fractions used, such as 0.125, 0.25 and 0.5, have
            // exact binary values. Even a shift of the mesh towards the origin and back that lost
            // a digit would fail.
            EXPECT_EQ(map.Surface_Node_Set[k].Position, c.nodes[k]) << "vertex " << k;
            EXPECT_EQ(map.Surface_Node_Set[k].Original_Position, c.nodes[k]) << "vertex " << k;
        }
        ASSERT_EQ(map.Triangles_Set.size(), 1u);
        EXPECT_EQ(map.Triangles_Set[0].Nodes, c.triangle);
        // The points come from the DxL file, not from the chosen volume, so each entry gives the
        // same two.
        EXPECT_EQ(map.Data_Point_Set.at(0).Data_Points.size(), 2u);
    }
}
