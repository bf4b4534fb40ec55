// CARTO export folder: map list, choice of map, all maps, study names and the per-map
// sequence, on the synthetic base folder and its variants.

#include "test_carto_support.h"

#include <gtest/gtest.h>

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
    EXPECT_EQ(import_carto_folder(tmp.path(), s, ui, {.all_maps = true, .append = true}), "Import completed");
    ASSERT_EQ(s.Surfaces.size(), 4u);
    EXPECT_EQ(s.Surfaces[1].Surface_Name, "1-LA");
    EXPECT_EQ(s.Surfaces[2].Surface_Name, "11-LA");
    EXPECT_EQ(s.Surfaces[3].Surface_Name, "a");
    EXPECT_EQ(s.Current_Surface, 3);
    EXPECT_EQ(s.Surfaces[3].Surface_Node_Set.size(), 3u);
    EXPECT_TRUE(s.Surfaces[3].Data_Point_Set.empty());
    EXPECT_EQ(ui.progress_lines().back(), "'*car.txt' file not found. Terminating import.");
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
// (point 1), a point without a file (120), a mesh cut inside its vertex rows and no
// VisiTag folder. Every fault is told, the rest is read, and the import does not end as
// a plain success.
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
    const std::string mesh = read_file_bytes(tmp / "1-LA.mesh");
    write_file_bytes(tmp / "1-LA.mesh", mesh.substr(0, mesh.find("\n2 =") + 10));  // inside node row 2
    fs::remove_all(tmp / "VisiTagExport");

    Scripted_User_Interaction ui;
    STUDY_Class s;
    EXPECT_EQ(import_carto_map(tmp.path(), "1-LA.mesh", s, ui),
              "Geometry incomplete: Mesh file ended early: 2 of 4 vertex rows read; "
              "Mesh file has no [TrianglesSection]");
    const std::vector<std::string> expected = {
        "Importing map: 1-LA",
        "Importing geometry...",
        "Mesh file ended early: 2 of 4 vertex rows read",
        "Mesh file has no [TrianglesSection]",
        "Importing '*car.txt' file...",
        "Importing electrogram file 1/2",
        "1-LA_P12_ECG_Export.txt: row 101 has 3 of 20 numbers; signals kept up to row 100",
        "Importing electrogram file 2/2",
        "1-LA_P1_ECG_Export.txt: channels not found: aVF",
        "Points without an electrogram file: 120",
        "Searching for ablation sites file 'VisiTagExport/Sites.txt'...",
        "'VisiTagExport/Sites.txt' file not found."};
    EXPECT_EQ(ui.progress_lines(), expected) << ui.transcript_text();

    // What could be read is kept: two nodes, three points, lead I as the ECG signal.
    ASSERT_EQ(s.Surfaces.size(), 1u);
    const Surface_Class& map = s.Surfaces[0];
    EXPECT_EQ(map.Surface_Node_Set.size(), 2u);
    EXPECT_TRUE(map.Triangles_Set.empty());
    ASSERT_EQ(map.Data_Point_Set.at(0).Data_Points.size(), 3u);
    const Data_Point* p1 = point_with_id(map, 1);
    ASSERT_EQ(p1->ECG_Signal.Samples.size(), 2500u);
    EXPECT_DOUBLE_EQ(p1->ECG_Signal.Samples[9], (10000.0 * 5 + 9) * 0.003);  // I(1), column 5
    EXPECT_EQ(point_with_id(map, 12)->Roving_Signal.Samples.size(), 100u);
    EXPECT_EQ(point_with_id(map, 12)->Reference_Annotation, -10000);
    EXPECT_TRUE(map.Ablation_Points.empty());
}
