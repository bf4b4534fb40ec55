// CARTO export folder: map list, choice of map, all maps, study names and the per-map
// sequence, on the synthetic base folder and its variants.

#include "io/carto_import.h"
#include "numerics/no_value.h"
#include "test_carto_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace carto_fixture;

namespace {

// Answers the map choice with a fixed index, whatever the list holds.
class Fixed_Choice : public Scripted_User_Interaction {
public:
    explicit Fixed_Choice(int index) : index_(index) {}
    int select_from_list(const std::string&, std::vector<std::string>& items,
                         const std::vector<std::string>&) override {
        items_ = items;
        return index_;
    }
    std::vector<std::string> items_;

private:
    int index_;
};

STUDY_Class study_with_one_map() {
    STUDY_Class s;
    s.Surfaces.emplace_back();
    s.Surfaces.back().Surface_Name = "old";
    s.Current_Surface = 0;
    return s;
}

}  // namespace

TEST(CartoFolder, MapListShowsPointCountsAndMissingPointLists) {
    Temp_Folder tmp;
    build_base_folder(tmp.path());
    fs::remove(tmp / "11-LA_car.txt");
    Fixed_Choice ui(-1);
    STUDY_Class s;
    EXPECT_EQ(import_carto_folder(tmp.path(), s, ui), "No geometry to import selected");
    EXPECT_EQ(ui.items_, (std::vector<std::string>{"1-LA.mesh   (data points number: 3)",
                                                   "11-LA.mesh car file not found!"}));
    EXPECT_TRUE(has_line(ui, std::to_string(Folder_Listing(tmp.path()).names().size()) + " files in the folder"));
}

TEST(CartoFolder, EachMapCountsItsOwnPointList) {
    Temp_Folder tmp;
    build_base_folder(tmp.path());
    auto point_lines = [](int n) {
        std::string text = "VERSION_4_0\n";
        for (int i = 0; i < n; ++i) text += "P 0 " + std::to_string(i + 1) + " 0 1 2 3 0 0 0 1 1 1 1 0\n";
        return text + "\nPt x\n";  // neither counts
    };
    write_file_bytes(tmp / "1-LA_car.txt", point_lines(120));
    write_file_bytes(tmp / "11-LA_car.txt", point_lines(80));
    Fixed_Choice ui(-1);
    STUDY_Class s;
    import_carto_folder(tmp.path(), s, ui);
    EXPECT_EQ(ui.items_, (std::vector<std::string>{"1-LA.mesh   (data points number: 120)",
                                                   "11-LA.mesh   (data points number: 80)"}));
}

TEST(CartoFolder, NoGeometryFileLeavesTheStudyAlone) {
    Temp_Folder tmp;
    build_base_folder(tmp.path());
    fs::remove(tmp / "1-LA.mesh");
    fs::remove(tmp / "11-LA.mesh");
    Scripted_User_Interaction ui;
    STUDY_Class s = study_with_one_map();
    EXPECT_EQ(import_carto_folder(tmp.path(), s, ui, {.append = false}),
              std::string("No .mesh files found. Terminating import. Go to ") + TEST_HELP_ADDRESS +
                  " and find the problem in FAQ section.");
    ASSERT_EQ(s.Surfaces.size(), 1u);
    EXPECT_EQ(s.Surfaces[0].Surface_Name, "old");
    EXPECT_EQ(s.Import_Source_Path, tmp.path().string());
}

TEST(CartoFolder, CancelAndOutOfRangeChoice) {
    Temp_Folder tmp;
    build_base_folder(tmp.path());
    {
        Scripted_User_Interaction ui;
        ui.expect_select("Select geometry to load", -1);
        STUDY_Class s = study_with_one_map();
        EXPECT_EQ(import_carto_folder(tmp.path(), s, ui), "No geometry to import selected");
        EXPECT_TRUE(s.Surfaces.empty());  // destroyed before the choice
    }
    for (int index : {2, -2, 100}) {
        Fixed_Choice ui(index);
        STUDY_Class s = study_with_one_map();
        EXPECT_EQ(import_carto_folder(tmp.path(), s, ui, {.append = true}), "Selected geometry pointer out of range");
        EXPECT_EQ(s.Surfaces.size(), 1u);
    }
}

TEST(CartoFolder, StudyFileNames) {
    Temp_Folder tmp;
    build_base_folder(tmp.path());
    {
        Scripted_User_Interaction ui;
        ui.expect_select("Select geometry to load", 1);
        STUDY_Class s;
        EXPECT_EQ(import_carto_folder(tmp.path(), s, ui), "Import completed");
        EXPECT_EQ(s.Study_File_Name, tmp.path().string() + " 11-LA.mesh.zentrel");
        ASSERT_EQ(s.Surfaces.size(), 1u);
        EXPECT_EQ(s.Surfaces[0].Surface_Name, "11-LA");
    }
    {
        Scripted_User_Interaction ui;
        STUDY_Class s;
        EXPECT_EQ(import_carto_folder(tmp.path(), s, ui, {.all_maps = true}), "Import completed");
        EXPECT_EQ(s.Study_File_Name, tmp.path().string() + " ALL maps.zentrel");
    }
}

TEST(CartoFolder, AllMapsInListingOrderReportFailures) {
    Temp_Folder tmp;
    build_base_folder(tmp.path());
    write_file_bytes(tmp / "a.mesh.bak", read_file_bytes(tmp / "11-LA.mesh"));  // map "a", no point list
    Scripted_User_Interaction ui;
    STUDY_Class s = study_with_one_map();
    EXPECT_EQ(import_carto_folder(tmp.path(), s, ui, {.all_maps = true, .append = true}),
              "Imported 3 of 3 maps; incomplete: a");
    ASSERT_EQ(s.Surfaces.size(), 4u);
    EXPECT_EQ(s.Surfaces[1].Surface_Name, "1-LA");
    EXPECT_EQ(s.Surfaces[2].Surface_Name, "11-LA");
    EXPECT_EQ(s.Surfaces[3].Surface_Name, "a");
    EXPECT_EQ(s.Current_Surface, 3);
    EXPECT_EQ(s.Surfaces[3].Surface_Node_Set.size(), 3u);
    EXPECT_TRUE(s.Surfaces[3].Data_Point_Set.empty());
    EXPECT_EQ(ui.progress_lines().back(), "Map a imported incomplete: '*car.txt' file not found. Terminating import.");
    // Every map gets the folder's ablation sites.
    for (int i = 1; i < 4; ++i) EXPECT_EQ(s.Surfaces[static_cast<std::size_t>(i)].Ablation_Points.size(), i == 3 ? 0u : 3u);
}

TEST(CartoFolder, ProgressLinesOfOneMap) {
    Temp_Folder tmp;
    build_base_folder(tmp.path());
    Scripted_User_Interaction ui;
    STUDY_Class s;
    ASSERT_EQ(import_carto_map(tmp.path(), "1-LA.mesh", s, ui), "Import completed");
    const std::vector<std::string> expected = {
        "Importing map: 1-LA",
        "Importing geometry...",
        "Importing '*car.txt' file...",
        "Points without a point export file (reference time 1250 assumed): 3 (1, 12, 120)",
        "Importing electrogram file 3/3",
        "Searching for ablation sites file 'VisiTagExport/Sites.txt'...",
        "3 ablation points loaded"};
    EXPECT_EQ(ui.progress_lines(), expected) << ui.transcript_text();
    EXPECT_TRUE(has_line(ui, "Importing files with electrograms..."));
    EXPECT_TRUE(has_line(ui, "Importing electrogram file 2/3"));
    EXPECT_EQ(s.Current_Surface, 0);
    EXPECT_EQ(s.Surfaces[0].Mapping_System_Source, 1);
}

// 11-LA_car.txt stays in the folder: 1-LA's prefix "1-LA_" is the end of "11-LA_", and
// only names beginning with it count, so the shorter map never takes the longer map's file.
TEST(CartoFolder, MissingPointListKeepsTheMesh) {
    Temp_Folder tmp;
    build_base_folder(tmp.path());
    fs::remove(tmp / "1-LA_car.txt");
    Scripted_User_Interaction ui;
    STUDY_Class s;
    EXPECT_EQ(import_carto_map(tmp.path(), "1-LA.mesh", s, ui), "'*car.txt' file not found. Terminating import.");
    ASSERT_EQ(s.Surfaces.size(), 1u);
    EXPECT_EQ(s.Surfaces[0].Surface_Node_Set.size(), 4u);
    EXPECT_TRUE(s.Surfaces[0].Data_Point_Set.empty());
}

// A damaged export: reference channel "I", a short row (point 12), a heading without aVF
// (point 1), a point without a file (120), a point list cut inside its last row (point
// 130: skipped, not kept with zeros) and no VisiTag folder. Every fault is told and the
// rest is read. (A cut mesh leaves the map out: GeometryFailureLeavesTheMapOut.)
TEST(CartoFolder, DamagedExportTellsEveryFault) {
    Temp_Folder tmp;
    build_base_folder(tmp.path());
    std::vector<std::string> header = ecg_header_lines();
    header[2] = "Unipolar Mapping Channel=20A_1 Bipolar Mapping Channel=20A_1-2 Reference Channel=I";
    write_ecg_file(tmp / "1-LA_P12_ECG_Export.txt", header);
    replace_line(tmp / "1-LA_P12_ECG_Export.txt", 4 + 100, "1 2 3");
    header[3].replace(header[3].find("aVF("), 4, "aXF(");
    write_ecg_file(tmp / "1-LA_P1_ECG_Export.txt", header);
    fs::remove(tmp / "1-LA_P120_ECG_Export.txt");
    fs::remove_all(tmp / "VisiTagExport");
    write_file_bytes(tmp / "1-LA_car.txt", read_file_bytes(tmp / "1-LA_car.txt") + "P 0 130 0 40.0 41.0 4");

    Scripted_User_Interaction ui;
    STUDY_Class s;
    EXPECT_EQ(import_carto_map(tmp.path(), "1-LA.mesh", s, ui), "Import completed");
    const std::vector<std::string> expected = {
        "Importing map: 1-LA",
        "Importing geometry...",
        "Importing '*car.txt' file...",
        "1-LA_car.txt: row 7 cut short (7 of 15 fields): skipped",
        "Points without a point export file (reference time 1250 assumed): 3 (1, 12, 120)",
        "Importing electrogram file 1/2",
        "1-LA_P12_ECG_Export.txt: row 101 has 3 of 20 numbers; signals kept up to row 100",
        "Importing electrogram file 2/2",
        "1-LA_P1_ECG_Export.txt: channels not found: aVF",
        "Points without an electrogram file: 1 (120)",
        "Annotations past the samples kept, dropped: 1 (12: reference 1250 and LAT 1262 past 100 samples)",
        "Searching for ablation sites file 'VisiTagExport/Sites.txt'...",
        "'VisiTagExport/Sites.txt' file not found."};
    EXPECT_EQ(ui.progress_lines(), expected) << ui.transcript_text();

    // What could be read is kept: three points, lead I as the ECG signal.
    ASSERT_EQ(s.Surfaces.size(), 1u);
    const Surface_Class& map = s.Surfaces[0];
    EXPECT_EQ(map.Surface_Node_Set.size(), 4u);
    ASSERT_EQ(map.Data_Point_Set.at(0).Data_Points.size(), 3u);
    const Data_Point* p1 = point_with_id(map, 1);
    ASSERT_EQ(p1->ECG_Signal.Samples.size(), 2500u);
    EXPECT_DOUBLE_EQ(p1->ECG_Signal.Samples[9], (10000.0 * 5 + 9) * 0.003);  // I(1), column 5
    EXPECT_EQ(point_with_id(map, 12)->Roving_Signal.Samples.size(), 100u);
    EXPECT_EQ(point_with_id(map, 12)->Reference_Annotation, -10000);
    EXPECT_TRUE(map.Ablation_Points.empty());
}

//---- Damaged copies of an export ---------------------------------------------------------

// An empty electrogram file, or one of another version, among good ones: that file is
// skipped with one line naming it; the other points' files and the ablation sites are read.
TEST(CartoFolder, UnreadableEcgFileAmongGoodOnes) {
    const struct {
        const char* what;
        std::string content;
        std::string line;
    } cases[] = {
        {"empty", "", "Electrogram file 1-LA_P12_ECG_Export.txt is empty: skipped"},
        {"version 3.0", "ECG_Export_3.0\r\nRaw ECG to MV (gain) = 0.003\r\n",
         "Electrogram file 1-LA_P12_ECG_Export.txt: unsupported version 'ECG_Export_3.0': skipped"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Temp_Folder tmp;
        build_base_folder(tmp.path());
        write_file_bytes(tmp / "1-LA_P12_ECG_Export.txt", c.content);
        Scripted_User_Interaction ui;
        STUDY_Class s;
        EXPECT_EQ(import_carto_map(tmp.path(), "1-LA.mesh", s, ui), "Import completed");
        const auto lines = ui.progress_lines();
        EXPECT_EQ(std::count(lines.begin(), lines.end(), c.line), 1) << ui.transcript_text();
        const Surface_Class& map = s.Surfaces.at(0);
        EXPECT_TRUE(point_with_id(map, 12)->Roving_Signal.Samples.empty());
        EXPECT_EQ(point_with_id(map, 1)->Roving_Signal.Samples.size(), 2500u);
        EXPECT_EQ(point_with_id(map, 120)->Roving_Signal.Samples.size(), 2500u);
        EXPECT_EQ(map.Ablation_Points.size(), 3u);
        for (const std::string& line : lines) EXPECT_EQ(line.find("without an electrogram"), std::string::npos);
    }
}

// A mesh whose last triangle names node 4 of 4, or one cut inside its vertex rows: the
// single-map import leaves the study as it was and names the fault once (no box of its
// own); the all-maps import leaves that map out, names it, and its status says so.
TEST(CartoFolder, GeometryFailureLeavesTheMapOut) {
    const std::string bad_triangle = "1-LA.mesh: triangle row 2 names node 4 of 4";
    const std::string cut = "Geometry incomplete: Mesh file ended early: 2 of 4 vertex rows read; "
                            "Mesh file has no [TrianglesSection]";
    const struct {
        const char* what;
        std::function<void(const fs::path&)> damage;
        std::string status;
    } cases[] = {
        {"bad triangle", [](const fs::path& f) { replace_line(f / "1-LA.mesh", 27, "1 = 0 2 4 0 0 1 0"); },
         bad_triangle},
        {"cut mesh",
         [](const fs::path& f) {
             const std::string mesh = read_file_bytes(f / "1-LA.mesh");
             write_file_bytes(f / "1-LA.mesh", mesh.substr(0, mesh.find("\n2 =") + 10));  // inside node row 2
         },
         cut},
        // A coordinate that is not a number is refused like a cut geometry.
        {"nan coordinate",
         [](const fs::path& f) { replace_line(f / "1-LA.mesh", 19, "1 = nan 2.0 3.0 0 0 1 0"); },
         "Geometry incomplete: 1-LA.mesh: vertex row 2: 'nan' is not a number"},
        {"infinite normal",
         [](const fs::path& f) { replace_line(f / "1-LA.mesh", 27, "1 = 0 2 3 0 1e39 1 0"); },
         "Geometry incomplete: 1-LA.mesh: triangle row 2: '1e39' is not a number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Temp_Folder tmp;
        build_base_folder(tmp.path());
        c.damage(tmp.path());
        {
            Fixed_Choice ui(0);  // 1-LA.mesh
            STUDY_Class s = study_with_one_map();
            s.Study_File_Name = "/old/study.zentrel";
            s.Import_Source_Path = "/old/export";
            EXPECT_EQ(import_carto_folder(tmp.path(), s, ui, {.append = true}), c.status);
            EXPECT_EQ(s.Study_File_Name, "/old/study.zentrel");
            EXPECT_EQ(s.Import_Source_Path, "/old/export");
            EXPECT_TRUE(ui.messages().empty());
            ASSERT_EQ(s.Surfaces.size(), 1u);
            EXPECT_EQ(s.Surfaces[0].Surface_Name, "old");
            EXPECT_EQ(s.Current_Surface, 0);
        }
        {
            Scripted_User_Interaction ui;
            STUDY_Class s;
            EXPECT_EQ(import_carto_folder(tmp.path(), s, ui, {.all_maps = true}),
                      "Imported 1 of 2 maps; not imported: 1-LA");
            ASSERT_EQ(s.Surfaces.size(), 1u);
            EXPECT_EQ(s.Surfaces[0].Surface_Name, "11-LA");
            EXPECT_EQ(s.Current_Surface, 0);
            EXPECT_TRUE(has_line(ui, "Map 1-LA not imported: " + c.status)) << ui.transcript_text();
        }
    }
}

// A point id listed twice: the second row is skipped with a line, and the electrogram file
// goes to the first.
TEST(CartoFolder, RepeatedPointIdIsSkipped) {
    Temp_Folder tmp;
    build_base_folder(tmp.path());
    write_file_bytes(tmp / "1-LA_car.txt", read_file_bytes(tmp / "1-LA_car.txt") +
                                               "P 0 1 0 90.0 91.0 92.0 0 0 0 9.5 9.8 9 190.0 0\n");
    Scripted_User_Interaction ui;
    STUDY_Class s;
    EXPECT_EQ(import_carto_map(tmp.path(), "1-LA.mesh", s, ui), "Import completed");
    EXPECT_TRUE(has_line(ui, "Point id 1 appears twice in 1-LA_car.txt: row 7 skipped")) << ui.transcript_text();
    const Surface_Class& map = s.Surfaces.at(0);
    ASSERT_EQ(map.Data_Point_Set.at(0).Data_Points.size(), 3u);
    EXPECT_DOUBLE_EQ(point_with_id(map, 1)->Position[0], 10.0);
    EXPECT_EQ(point_with_id(map, 1)->Roving_Signal.Samples.size(), 2500u);
    for (const std::string& line : ui.progress_lines()) EXPECT_EQ(line.find("without an electrogram"), std::string::npos);
}

// A point list in the mapping system's layout (tab-separated, CR LF) whose row of point 12
// has an empty X cell and row of point 120 an empty bipolar cell: point 12 is skipped with
// a line naming its row, not read one field along (a type of -1, which the import's
// clean-up would erase without a word); point 120 keeps its type 0 and its other values.
TEST(CartoFolder, EmptyCellsOfATabSeparatedPointList) {
    Temp_Folder tmp;
    build_base_folder(tmp.path());
    std::vector<std::string> p12 = export_point_cells(12), p120 = export_point_cells(120);
    p12[4] = "";
    p120[11] = "";
    const std::string eol = "\r\n";
    write_file_bytes(tmp / "1-LA_car.txt", "VERSION_5_0 1-LA" + eol + tab_row(export_point_cells(1)) + eol +
                                               tab_row(p12) + eol + tab_row(p120) + eol);
    Scripted_User_Interaction ui;
    ui.expect_select_item("Select geometry to load", "1-LA.mesh   (data points number: 3)");
    STUDY_Class s;
    ASSERT_EQ(import_carto_folder(tmp.path(), s, ui), "Import completed") << ui.transcript_text();
    EXPECT_TRUE(has_line(ui, "1-LA_car.txt: row 3 '' is not a number: skipped")) << ui.transcript_text();
    EXPECT_TRUE(has_line(ui, "1-LA_car.txt: row 4 '' is not a number: no Bipolar voltage"));
    const Surface_Class& map = s.Surfaces.at(0);
    ASSERT_EQ(map.Data_Point_Set.at(0).Data_Points.size(), 2u);
    EXPECT_EQ(point_with_id(map, 12), nullptr);
    for (const int id : {1, 120}) {
        SCOPED_TRACE(id);
        const Data_Point* p = point_with_id(map, id);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->Position, (std::array<double, 3>{10.5, 11.5, 12.5}));
        EXPECT_EQ(p->Values, (std::vector<double>{1.5, id == 120 ? NO_VALUE : 0.8, -35.7, 120.0}));
        EXPECT_EQ(p->Point_Type, 0);
        EXPECT_EQ(p->Roving_Signal.Samples.size(), 2500u);
    }
}

// The reference channel is lead I and the heading has no I column: named once.
TEST(CartoFolder, MissingReferenceColumnNamedOnce) {
    Temp_Folder tmp;
    build_base_folder(tmp.path());
    std::vector<std::string> header = ecg_header_lines();
    header[2] = "Unipolar Mapping Channel=20A_1 Bipolar Mapping Channel=20A_1-2 Reference Channel=I";
    header[3].replace(header[3].find(" I(1)"), 5, " X(1)");
    write_ecg_file(tmp / "1-LA_P12_ECG_Export.txt", header);
    Scripted_User_Interaction ui;
    STUDY_Class s;
    EXPECT_EQ(import_carto_map(tmp.path(), "1-LA.mesh", s, ui), "Import completed");
    EXPECT_TRUE(has_line(ui, "1-LA_P12_ECG_Export.txt: channels not found: I")) << ui.transcript_text();
}

// Many points without a file: the count and the first 20 ids.
TEST(CartoFolder, LongIdListsAreShortened) {
    Temp_Folder tmp;
    build_base_folder(tmp.path());
    std::string points = read_file_bytes(tmp / "1-LA_car.txt");
    for (int id = 201; id <= 225; ++id) points += "P 0 " + std::to_string(id) + " 0 1 1 1 0 0 0 1 1 1 1 0\n";
    write_file_bytes(tmp / "1-LA_car.txt", points);
    Scripted_User_Interaction ui;
    STUDY_Class s;
    EXPECT_EQ(import_carto_map(tmp.path(), "1-LA.mesh", s, ui), "Import completed");
    std::string ids;
    for (int id = 201; id <= 220; ++id) ids += (ids.empty() ? "" : ", ") + std::to_string(id);
    EXPECT_TRUE(has_line(ui, "Points without an electrogram file: 25 (" + ids + " and 5 more)"))
        << ui.transcript_text();
}

// The reference time of a point comes from its "<map>_P<id>_Point_Export.xml"
// (Annotations Reference_Annotation), and its LAT annotation with it (point 12: LAT 12.9
// gives 2012); a point without that file, or whose file gives none, keeps 1250, told.
TEST(CartoFolder, ReferenceTimeFromThePointExport) {
    Temp_Folder tmp;
    build_base_folder(tmp.path());
    write_file_bytes(tmp / "1-LA_P12_Point_Export.xml",
                     "<?xml version=\"1.0\"?>\n<Point_Export ID=\"12\">\n  <Positions X=\"20\" Y=\"21\" Z=\"22\"/>\n"
                     "  <Annotations Reference_Annotation=\"2000\" Map_Annotation=\"2012\" />\n</Point_Export>\n");
    write_file_bytes(tmp / "1-LA_P120_Point_Export.xml", "<Point_Export><Annotations Map_Annotation=\"5\"/></Point_Export>");
    write_file_bytes(tmp / "11-LA_P12_Point_Export.xml", "<P><Annotations Reference_Annotation=\"900\"/></P>");
    Scripted_User_Interaction ui;
    STUDY_Class s;
    ASSERT_EQ(import_carto_map(tmp.path(), "1-LA.mesh", s, ui), "Import completed");
    const Surface_Class& map = s.Surfaces.at(0);
    EXPECT_EQ(point_with_id(map, 12)->Reference_Annotation, 2000);
    EXPECT_EQ(point_with_id(map, 12)->LAT_Annotation, 2012);
    EXPECT_EQ(point_with_id(map, 1)->Reference_Annotation, 1250);
    EXPECT_EQ(point_with_id(map, 1)->LAT_Annotation, 1214);  // LAT -35.7
    EXPECT_EQ(point_with_id(map, 120)->Reference_Annotation, 1250);
    EXPECT_TRUE(has_line(ui, "1-LA_P120_Point_Export.xml: no reference time (Annotations Reference_Annotation): "
                             "1250 assumed"))
        << ui.transcript_text();
    EXPECT_TRUE(has_line(ui, "Points without a point export file (reference time 1250 assumed): 1 (1)"));

    // The attribute as the files may write it.
    const struct {
        std::string xml;
        std::optional<int> reference;
    } cases[] = {
        {"<a><b><Annotations Reference_Annotation='2000.0'/></b></a>", 2000},
        {"<Annotations Reference_Annotation=\"0\"/>", 0},
        {"<Annotations Reference_Annotation=\"-5\"/>", std::nullopt},
        {"<Annotations Reference_Annotation=\"nan\"/>", std::nullopt},
        {"<Annotations Reference_Annotation=\"12.5\"/>", std::nullopt},
        {"<Annotations/><Annotations Reference_Annotation=\"7\"/>", std::nullopt},  // the first element counts
        {"not xml <Annotations Reference_Annotation=\"7\"", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        write_file_bytes(tmp / "p.xml", c.xml);
        EXPECT_EQ(carto::read_reference_annotation(tmp / "p.xml"), c.reference) << c.xml;
    }
}

// An annotation past the samples kept marks nothing and is dropped: a reference time of
// the point export beyond the file's 2,500 samples, or an electrogram file cut short.
// One line per map names the points and why. Base folder: point 1 LAT -35.7 (annotation
// 1214), point 12 LAT 12.9 (1262), point 120 without LAT; reference 1250 unless given.
TEST(CartoFolder, AnnotationsPastTheSamplesAreDroppedAndNamed) {
    constexpr int NONE = static_cast<int>(NO_VALUE);
    const auto reference_of_12 = [](const fs::path& f, int sample) {
        write_file_bytes(f / "1-LA_P12_Point_Export.xml",
                         "<Point_Export><Annotations Reference_Annotation=\"" + std::to_string(sample) +
                             "\"/></Point_Export>");
    };
    const auto cut = [](const fs::path& f, const char* name, int rows) {
        write_ecg_file(f / name, ecg_header_lines(), false, rows);
    };
    const struct {
        const char* what;
        std::function<void(const fs::path&)> edit;
        std::string line;  // "": none
        int reference_1, lat_1, reference_12, lat_12;
    } cases[] = {
        {"reference past the samples", [&](const fs::path& f) { reference_of_12(f, 2600); },
         "Annotations past the samples kept, dropped: 1 (12: reference 2600 and LAT 2612 past 2500 samples)", 1250,
         1214, NONE, NONE},
        {"reference at the last sample", [&](const fs::path& f) { reference_of_12(f, 2499); },
         "Annotations past the samples kept, dropped: 1 (12: LAT 2511 past 2500 samples)", 1250, 1214, 2499, NONE},
        {"file cut short", [&](const fs::path& f) { cut(f, "1-LA_P12_ECG_Export.txt", 1000); },
         "Annotations past the samples kept, dropped: 1 (12: reference 1250 and LAT 1262 past 1000 samples)", 1250,
         1214, NONE, NONE},
        {"two points",
         [&](const fs::path& f) {
             reference_of_12(f, 2600);
             cut(f, "1-LA_P1_ECG_Export.txt", 1230);
         },
         "Annotations past the samples kept, dropped: 2 (1: reference 1250 past 1230 samples, "
         "12: reference 2600 and LAT 2612 past 2500 samples)",
         NONE, 1214, NONE, NONE},
        {"every annotation within its samples", [&](const fs::path& f) { cut(f, "1-LA_P12_ECG_Export.txt", 1263); },
         "", 1250, 1214, 1250, 1262},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Temp_Folder tmp;
        build_base_folder(tmp.path());
        c.edit(tmp.path());
        Scripted_User_Interaction ui;
        STUDY_Class s;
        ASSERT_EQ(import_carto_map(tmp.path(), "1-LA.mesh", s, ui), "Import completed");
        std::vector<std::string> dropped;
        for (const std::string& line : ui.progress_lines())
            if (line.rfind("Annotations past", 0) == 0) dropped.push_back(line);
        EXPECT_EQ(dropped, c.line.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.line})
            << ui.transcript_text();
        const Surface_Class& map = s.Surfaces.at(0);
        EXPECT_EQ(point_with_id(map, 1)->Reference_Annotation, c.reference_1);
        EXPECT_EQ(point_with_id(map, 1)->LAT_Annotation, c.lat_1);
        EXPECT_EQ(point_with_id(map, 12)->Reference_Annotation, c.reference_12);
        EXPECT_EQ(point_with_id(map, 12)->LAT_Annotation, c.lat_12);
        EXPECT_EQ(point_with_id(map, 120)->Reference_Annotation, 1250);
        EXPECT_EQ(point_with_id(map, 120)->LAT_Annotation, NONE);
        // The values of the point list stay: only the annotations go.
        Data_Point p12 = *point_with_id(map, 12);
        EXPECT_DOUBLE_EQ(p12.get_value("Local Activation Time", map.Values_List.get_values_table_ref()), 12.9);
    }

    // All maps: one line for each map that drops any (11-LA: point 12, LAT 5, annotation 1255).
    Temp_Folder tmp;
    build_base_folder(tmp.path());
    cut(tmp.path(), "1-LA_P12_ECG_Export.txt", 1000);
    cut(tmp.path(), "11-LA_P12_ECG_Export.txt", 1252);
    Scripted_User_Interaction ui;
    STUDY_Class s;
    ASSERT_EQ(import_carto_folder(tmp.path(), s, ui, {.all_maps = true}), "Import completed");
    std::vector<std::string> dropped;
    for (const std::string& line : ui.progress_lines())
        if (line.rfind("Annotations past", 0) == 0) dropped.push_back(line);
    const std::vector<std::string> expected = {
        "Annotations past the samples kept, dropped: 1 (12: reference 1250 and LAT 1262 past 1000 samples)",
        "Annotations past the samples kept, dropped: 1 (12: LAT 1255 past 1252 samples)"};
    EXPECT_EQ(dropped, expected) << ui.transcript_text();
}
