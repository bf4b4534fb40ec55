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

TEST(io_carto_folder, MapListShowsPointCountsAndMissingPointLists) {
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

TEST(io_carto_folder, EachMapCountsItsOwnPointList) {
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

TEST(io_carto_folder, NoGeometryFileLeavesTheStudyAlone) {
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

TEST(io_carto_folder, CancelAndOutOfRangeChoice) {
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

TEST(io_carto_folder, StudyFileNames) {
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

TEST(io_carto_folder, AllMapsInListingOrderReportFailures) {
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

TEST(io_carto_folder, ProgressLinesOfOneMap) {
    Temp_Folder tmp;
    build_base_folder(tmp.path());
    Scripted_User_Interaction ui;
    STUDY_Class s;
    ASSERT_EQ(import_carto_map(tmp.path(), "1-LA.mesh", s, ui), "Import completed");
    const std::vector<std::string> expected = {
        "Importing map: 1-LA",
        "Importing geometry...",
        "Importing '*car.txt' file...",
        "Importing electrogram file 4/4",
        "Searching for ablation sites file 'VisiTagExport\\Sites.txt'...",
        "3 ablation points loaded"};
    EXPECT_EQ(ui.progress_lines(), expected) << ui.transcript_text();
    EXPECT_TRUE(has_line(ui, "Importing files with electrograms..."));
    EXPECT_TRUE(has_line(ui, "Importing electrogram file 2/4"));
    EXPECT_EQ(s.Current_Surface, 0);
    EXPECT_EQ(s.Surfaces[0].Mapping_System_Source, 1);
}

// 11-LA_car.txt stays in the folder: 1-LA's prefix "1-LA_" is the end of "11-LA_", and
// only names beginning with it count, so the shorter map never takes the longer map's file.
TEST(io_carto_folder, MissingPointListKeepsTheMesh) {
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
