// The CHI module through the window: the CHI batch's handlers (their four answers and the
// folder; the batch itself runs without a window in tests/workflows/test_chi_batch.cpp),
// and the paced-map folder imports that write those files (one per
// subfolder, with its segment ids and pattern maps; faulty side files logged, and no
// workspace without geometry).

#include <array>
#include <filesystem>

#include "io/csv_table.h"
#include "io/patterns_file.h"
#include "mainform/acutus_fixtures.h"
#include "mainform/import_fixtures.h"
#include "numerics/no_value.h"
#include "numerics/numerical_library.h"
#include "support/grid_surface.h"
#include "surface/map_quantitative.h"
#include "support/chi_fixtures.h"

namespace fs = std::filesystem;

using ChiBatch = Started_Program_Test;

TEST_F(ChiBatch, EmptyFolderWritesTheRaHeader) {
    double p5 = 0, p50 = 0, p95 = 0;
    EXPECT_EQ(window.get_CHI_funcPemko({10, 10, 10, 10}, -1.0, 1.0, -1.5, 100.0, &p5, &p50, &p95), -1.0);
    ui.expect_text("Neighborhood range [mm]: ", "5")
        .expect_text("Radius around 30% cutoff zone to include in disc? [mm]", "2.5")
        .expect_text("Min value cutoff: ", "1")
        .expect_text("Max value cutoff: ", "100")
        .expect_choose_folder(ZENTREL_STUDIES_FOLDER, tmp.path().string())
        .expect_message("Done\n0 cases succeeded, 0 skipped, 0 failed");
    window.action("RA4")->trigger();
    ui.verify();
    const std::string text =
        read_file_bytes(tmp / "CHI MASS analysis file - RA CHI_Range_mm=5 Patterns_Expansion_mm=2.5.csv");
    EXPECT_EQ(text, read_file_bytes(test_data("chi/header_RA.txt")));
}

// A cancelled folder dialog writes nothing and ends with "Done", as the kappa batches do.
TEST_F(ChiBatch, CancelledFolderDialogShowsDone) {
    for (const char* chamber : {"LA3", "RA4"}) {
        SCOPED_TRACE(chamber);
        ui.expect_text("Neighborhood range [mm]: ", "5")
            .expect_text("Radius around 30% cutoff zone to include in disc? [mm]", "5")
            .expect_text("Min value cutoff: ", "1")
            .expect_text("Max value cutoff: ", "100")
            .expect_choose_folder(ZENTREL_STUDIES_FOLDER, std::nullopt)
            .expect_message("Done");
        window.action(chamber)->trigger();
        ui.verify();
    }
    EXPECT_TRUE(fs::is_empty(tmp.path()));
}

//---- Paced-map folder import ---------------------------------------------------------------------

namespace {

const std::string REMINDER = "Remember to set root folder in 'Tools' page (has to be 2 level deep).";

// The workspace file reloaded (without the window).
STUDY_Class reload(const fs::path& file) {
    STUDY_Class study;
    Scripted_User_Interaction quiet;
    EXPECT_EQ(study.load_study(file.string(), quiet), 1) << file;
    return study;
}

// The three pattern values of node k and of point k of set 0.
std::array<double, 3> node_patterns(const Surface_Class& map, std::size_t k) {
    std::array<double, 3> v{};
    for (std::size_t kind = 0; kind < 3; ++kind)
        v[kind] = map.Surface_Node_Set[k].get_value(0, map.Values_List.get_value_ptr(PATTERN_FILE_KINDS[kind]));
    return v;
}
std::array<double, 3> point_patterns(const Surface_Class& map, std::size_t k) {
    std::array<double, 3> v{};
    Data_Point point = map.Data_Point_Set[0].Data_Points[k];
    auto table = map.Values_List.Values_Table;
    for (std::size_t kind = 0; kind < 3; ++kind) v[kind] = point.get_value(PATTERN_FILE_KINDS[kind], table);
    return v;
}

// A map as the import leaves it: the file's segment ids and values, the three kinds with
// inverted palettes, centred.
void expect_imported(const Surface_Class& map, const std::string& name) {
    SCOPED_TRACE(name);
    EXPECT_EQ(map.Surface_Name, name);
    ASSERT_EQ(map.Surface_Node_Set.size(), 4u);
    EXPECT_EQ(segment_ids(map), chi_fixture::SEGMENT_IDS);
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(node_patterns(map, k), chi_fixture::PATTERN_VALUES[k]) << k;
        EXPECT_EQ(point_patterns(map, k), chi_fixture::PATTERN_VALUES[k]) << k;
    }
    for (const std::string& kind : PATTERN_FILE_KINDS) {
        const Value_Description_Class& d = map.Values_List.Values_Table[static_cast<std::size_t>(map.Values_List.get_value_ptr(kind))];
        EXPECT_TRUE(d.Inverted_Flag && d.Defined_Flag) << kind;
        EXPECT_EQ(d.Unit, "");
        EXPECT_EQ(d.Interpolation_Type, 1);
    }
    double mean_x = 0.0;
    for (const Geometry_Vertex& v : map.Surface_Node_Set) mean_x += v.Position[0] / 4.0;
    EXPECT_NEAR(mean_x, 0.0, 1e-9);
}

}  // namespace

using PacedMapImport = Started_Program_Test;

TEST_F(PacedMapImport, BothVersionsWriteOneWorkspacePerSubfolder) {
    ui.allow_unexpected_messages();
    const fs::path root = tmp / "root";
    for (const char* sub : {"A", "B"}) {
        chi_fixture::write_paced_folder(root / sub, "LA", true);
        chi_fixture::write_paced_folder(root / sub / "MechID_Dipole", "LA", false);
    }
    window.DirectoryListBox->set_directory(root);

    // Custom folder names: the exports in A and B, the maps named after them.
    ui.clear_messages();
    window.action("LA1")->trigger();
    EXPECT_EQ(ui.messages(), (std::vector<std::string>{REMINDER, "Done\n2 cases succeeded, 0 skipped, 0 failed"}));
    for (const char* sub : {"A", "B"}) {
        STUDY_Class written = reload(root / (std::string(sub) + ".zentrel"));
        ASSERT_EQ(written.Surfaces.size(), 1u);
        expect_imported(written.Surfaces[0], sub);
    }
    EXPECT_TRUE(window.Show_Messages_Flag);
    EXPECT_TRUE(in_order(progress_log(ui), {"Importing AcQMap data...", "Item: A", "Initialization...", "Item: B"}))
        << ui.transcript_text();

    // MechID: the exports in the MechID_Dipole folders, "LA " + the subfolder; the files
    // are replaced. The study holds B, so the close question comes first.
    ui.clear_messages();
    ui.expect_question(SAVE_QUESTION, User_Interaction::Answer::No);
    window.action("LA4")->trigger();
    ui.verify();
    EXPECT_EQ(ui.messages(), (std::vector<std::string>{REMINDER, "Done\n2 cases succeeded, 0 skipped, 0 failed"}));
    for (const char* sub : {"A", "B"}) {
        STUDY_Class written = reload(root / (std::string(sub) + ".zentrel"));
        expect_imported(written.Surfaces[0], "LA " + std::string(sub));
    }

    // The CHI batch over the two workspaces: the header and two rows of 52 cells.
    ui.clear_messages();
    ui.expect_text("Neighborhood range [mm]: ", "5")
        .expect_text("Radius around 30% cutoff zone to include in disc? [mm]", "5")
        .expect_text("Min value cutoff: ", "1")
        .expect_text("Max value cutoff: ", "100")
        .expect_choose_folder(ZENTREL_STUDIES_FOLDER, root.string())
        .expect_question(SAVE_QUESTION, User_Interaction::Answer::No);
    window.action("LA3")->trigger();
    ui.verify();
    const std::string text = read_file_bytes(root / "CHI MASS analysis file - LA CHI_Range_mm=5 Patterns_Expansion_mm=5.csv");
    const std::string header = read_file_bytes(test_data("chi/header_LA.txt"));
    EXPECT_EQ(text.substr(0, header.size()), header);
    const auto rows = chi_fixture::csv_rows(text);
    ASSERT_EQ(rows.size(), 2u);
    for (const auto& row : rows) EXPECT_EQ(row.size(), 52u);
    EXPECT_EQ(rows[0][0], "A.zentrel");
    EXPECT_EQ(rows[1][0], "B.zentrel");
}

TEST_F(PacedMapImport, SideFileFaultsAreLoggedAndSaved) {
    ui.allow_unexpected_messages();
    const fs::path root = tmp / "root";
    for (const char* sub : {"nogeo", "nopat", "noseg", "plusone", "short", "unknown"})
        chi_fixture::write_paced_folder(root / sub, "RA", true);
    write_file_bytes(root / "short" / "RA segs", "41 42 x 44\n");
    write_file_bytes(root / "unknown" / "RA segs", "41 999 43 44\n");
    fs::remove(root / "noseg" / "RA segs");
    fs::remove(root / "nopat" / "RA.patterns");
    write_file_bytes(root / "plusone" / "RA.patterns", chi_fixture::patterns_text(5));
    for (const char* file : {"temp_heartverts.txt", "temp_heartpolys.txt"}) fs::remove(root / "nogeo" / file);
    write_file_bytes(root / "nogeo.zentrel", "an older workspace");
    window.DirectoryListBox->set_directory(root);

    window.action("LA2")->trigger();
    EXPECT_EQ(ui.messages(), (std::vector<std::string>{REMINDER, "Done\n5 cases succeeded, 0 skipped, 1 failed\n" +
                                                                     (root / "nogeo").string() +
                                                                     ": no geometry imported, skipped"}));
    EXPECT_EQ(read_file_bytes(root / "nogeo.zentrel"), "an older workspace");
    const std::vector<std::string> log = progress_log(ui);
    for (const std::vector<std::string>& lines : std::vector<std::vector<std::string>>{
             {"noseg: seg file not found e478"},
             {"nopat: pattern file not found e4781", "nopat: Pattern import: node size differs (massp)!"},
             {"plusone: Pattern import: node size differs (massp)!"},
             {"short: Cannot read " + (root / "short" / "RA segs").string() +
                  ": it holds 2 segment ids for the map's 4 triangles, then 'x', which is no segment id; nothing changed"},
             {"Item: unknown", "1 segment ids not in the segment list set to 0"}})
        EXPECT_TRUE(in_order(log, lines)) << lines[0] << "\n" << ui.transcript_text();

    // A short segment file belongs to another map and leaves every id as imported (0);
    // an unknown id becomes the first entry's; no segment file leaves them all.
    EXPECT_EQ(segment_ids(reload(root / "short.zentrel").Surfaces[0]), (std::vector<std::int32_t>{0, 0, 0, 0}));
    EXPECT_EQ(segment_ids(reload(root / "unknown.zentrel").Surfaces[0]), (std::vector<std::int32_t>{41, 0, 43, 44}));
    EXPECT_EQ(segment_ids(reload(root / "noseg.zentrel").Surfaces[0]), (std::vector<std::int32_t>{0, 0, 0, 0}));
    // A refused pattern file sets no value: the values are the export's (its static
    // Focal file only), the kinds all there, the others without a value.
    for (const char* sub : {"nopat", "plusone"}) {
        const Surface_Class map = reload(root / (std::string(sub) + ".zentrel")).Surfaces[0];
        for (std::size_t k = 0; k < 4; ++k)
            EXPECT_EQ(node_patterns(map, k), (std::array<double, 3>{NO_VALUE, NO_VALUE, acutus_fixture::FOCAL_PERCENTS[k]}))
                << sub;
        for (const std::string& kind : PATTERN_FILE_KINDS) EXPECT_TRUE(map.Values_List.is_value_present(kind));
    }
}

TEST_F(PacedMapImport, NothingToImportOrCancelKeepsTheStudy) {
    // Fewer than three list items: nothing imported, no question, "Done".
    Temp_Folder empty_root;
    window.DirectoryListBox->set_directory(empty_root.path());
    two_map_study(*window.STUDY);
    const std::string before = study_bytes(*window.STUDY);
    ui.expect_message(REMINDER).expect_message("Done\n0 cases succeeded, 0 skipped, 0 failed");
    window.action("LA5")->trigger();
    ui.verify();
    EXPECT_EQ(study_bytes(*window.STUDY), before);

    // A subfolder to import, but Cancel at the close question: nothing changes.
    chi_fixture::write_paced_folder(tmp / "root" / "A" / "MechID_Dipole", "RA", false);
    window.DirectoryListBox->set_directory(tmp / "root");
    ui.expect_message(REMINDER).expect_question(SAVE_QUESTION, User_Interaction::Answer::Cancel);
    window.action("LA5")->trigger();
    ui.verify();
    EXPECT_EQ(study_bytes(*window.STUDY), before);
    EXPECT_FALSE(fs::exists(tmp / "root" / "A.zentrel"));
    EXPECT_TRUE(window.Show_Messages_Flag);
}
