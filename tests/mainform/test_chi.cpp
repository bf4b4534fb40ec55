// The CHI module through the window: the CHI batch over a folder of paced-map workspace
// files (one row per file, the header of the chamber, the percentile triples, ranges and
// coverages of map 0), and the paced-map folder imports that write those files (one per
// subfolder, with its segment ids and pattern maps; faulty side files logged, and no
// workspace without geometry).

#include <array>
#include <filesystem>
#include <sstream>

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

namespace {

// The rows of a master file after its header line: each row's cells (each ends in ",").
std::vector<std::vector<std::string>> csv_rows(const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(text);
    std::string line;
    std::getline(lines, line);  // the header
    while (std::getline(lines, line)) {
        std::vector<std::string> cells;
        std::size_t start = 0;
        for (std::size_t comma; (comma = line.find(',', start)) != std::string::npos; start = comma + 1)
            cells.push_back(line.substr(start, comma - start));
        EXPECT_EQ(start, line.size()) << "a row ends in ','";
        rows.push_back(cells);
    }
    return rows;
}

std::vector<std::string> cells(const std::vector<std::string>& row, std::size_t first, std::size_t count) {
    return {row.begin() + static_cast<std::ptrdiff_t>(first), row.begin() + static_cast<std::ptrdiff_t>(first + count)};
}

// The histogram window's CHI triple (CHI, p50, p95 - p5) for the segment, as CSV cells;
// three empty cells when it has no index.
std::vector<std::string> window_triple(Surface_Class& map, int segment, double radius) {
    Tamrel_Numerical_Library library;
    const Histogram_Result r = gradient_histogram(map, 0, segment, radius, chi_fixture::LAT, 1.0, 100.0, library, nullptr);
    if (r.P5 == NO_VALUE || r.P50 == NO_VALUE || r.P95 == NO_VALUE) return {"", "", ""};
    Csv_Table t;
    t.new_row().cell(r.CHI).cell(r.P50).cell(r.P95 - r.P5);
    return t.rows()[0];
}

// Column positions of the LA file.
constexpr std::size_t WHOLE = 1, ANTERIOR = 4, LATERAL = 7, SEPTAL = 10, ROOF = 13, LIA_ISLAND = 22,
                      NOT_LIA = 25, FOCAL_ISLAND = 34, NOT_FOCAL = 37, REGION_RANGES = 40, ISLAND_RANGES = 46,
                      COVERAGES = 49;

}  // namespace

using ChiBatch = Started_Program_Test;

TEST_F(ChiBatch, OneRowPerPacedMapWorkspace) {
    ui.allow_unexpected_messages();  // the closing text, checked below
    const fs::path folder = tmp / "chi";
    fs::create_directories(folder);
    save_recording(folder / "a.zentrel", chi_fixture::test_map());
    Surface_Class short_map = chi_fixture::test_map();
    short_map.Data_Point_Set[0].Data_Points.pop_back();
    save_recording(folder / "short.zentrel", short_map);
    save_recording(folder / "x__AllDDAItems.zentrel", chi_fixture::test_map());

    const auto run = [&](const std::string& expansion) {
        ui.clear_messages();
        ui.expect_text("Neighborhood range [mm]: ", "15")
            .expect_text("Radius around 30% cutoff zone to include in disc? [mm]", expansion)
            .expect_text("Min value cutoff: ", "1")
            .expect_text("Max value cutoff: ", "100")
            .expect_choose_folder(ZENTREL_STUDIES_FOLDER, folder.string());
        if (!window.STUDY->Surfaces.empty()) ui.expect_question(SAVE_QUESTION, User_Interaction::Answer::No);
        window.action("LA3")->trigger();
        ui.verify();
    };
    run("5");

    // The closing text only: no box while the files run; the short file fails, no row.
    const fs::path csv = folder / "CHI MASS analysis file - LA CHI_Range_mm=15 Patterns_Expansion_mm=5.csv";
    EXPECT_EQ(ui.messages(), (std::vector<std::string>{"Done\n2 cases succeeded, 0 skipped, 1 failed\n" +
                                                       (folder / "short.zentrel").string() +
                                                       ": Nodes and dPs number differ in short.zentrel"}));
    EXPECT_TRUE(window.Show_Messages_Flag);
    ASSERT_TRUE(fs::is_regular_file(csv));
    const std::string text = read_file_bytes(csv);
    const std::string header = read_file_bytes(test_data("chi/header_LA.txt"));
    ASSERT_EQ(text.substr(0, header.size()), header);
    const auto rows = csv_rows(text);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][0], "a.zentrel");
    EXPECT_EQ(rows[1][0], "x.zentrel");
    EXPECT_EQ(rows[0].size(), 52u);
    std::vector<std::string> same = rows[0];
    same[0] = "x.zentrel";
    EXPECT_EQ(rows[1], same);  // the same map
    const std::vector<std::string>& row = rows[0];
    EXPECT_TRUE(in_order(progress_log(ui), {"File: a.zentrel", "File: x__AllDDAItems.zentrel"})) << ui.transcript_text();

    // The same file as the histogram window computes it: the whole chamber, and the
    // regions by id in the column order Anterior, Lateral, Septal, Roof, ...
    STUDY_Class loaded;
    ASSERT_EQ(loaded.load_study((folder / "a.zentrel").string(), ui), 1);
    loaded.post_study_load_processing();
    Surface_Class& map = loaded.Surfaces[0];
    const std::vector<std::string> whole = window_triple(map, 0, 15.0);
    ASSERT_NE(whole[0], "");
    EXPECT_EQ(cells(row, WHOLE, 3), whole);
    EXPECT_EQ(cells(row, ANTERIOR, 3), (std::vector<std::string>{"", "", ""}));
    EXPECT_EQ(cells(row, LATERAL, 3), window_triple(map, chi_fixture::LATERAL_LA_ID, 15.0));
    EXPECT_EQ(cells(row, SEPTAL, 3), (std::vector<std::string>{"", "", ""}));
    EXPECT_EQ(cells(row, ROOF, 3), window_triple(map, chi_fixture::ROOF_LA_ID, 15.0));
    EXPECT_NE(cells(row, LATERAL, 3), cells(row, ROOF, 3));
    // LAT ranges of the regions: Lateral spans 0..20 mm, Roof 60..100 (the triangles
    // around the node without LAT left out); a region without LAT has no range (not 0).
    EXPECT_EQ(cells(row, REGION_RANGES, 6), (std::vector<std::string>{"", "20", "", "40", "", ""}));

    // LIA: an island of LAT 0..20; LRA: 4 nodes of which one has no LAT, so fewer than
    // 4 values and -1; Focal: no island, so the flag-1 group is empty (the histogram's
    // message, logged) and the outside group is the whole chamber.
    EXPECT_NE(cells(row, LIA_ISLAND, 3), (std::vector<std::string>{"", "", ""}));
    EXPECT_NE(cells(row, NOT_LIA, 3), whole);
    EXPECT_EQ(cells(row, FOCAL_ISLAND, 3), (std::vector<std::string>{"", "", ""}));
    EXPECT_EQ(cells(row, NOT_FOCAL, 3), whole);
    EXPECT_TRUE(in_order(progress_log(ui), {"File: a.zentrel", "a.zentrel: Emtpy values vec e3349"}));
    EXPECT_EQ(cells(row, ISLAND_RANGES, 3), (std::vector<std::string>{"20", "-1", "-1"}));
    // Of 36 cells of 1 cm2: LIA covers 6, LRA 1, Focal none.
    EXPECT_EQ(cells(row, COVERAGES, 3), (std::vector<std::string>{"16.6667", "2.77778", "0"}));

    // Expanding by 11 mm grows every pattern region by one ring of nodes: LIA spans
    // 0..30, LRA 70..100 with four values and more.
    run("11");
    const auto grown =
        csv_rows(read_file_bytes(folder / "CHI MASS analysis file - LA CHI_Range_mm=15 Patterns_Expansion_mm=11.csv"));
    ASSERT_EQ(grown.size(), 2u);
    EXPECT_EQ(cells(grown[0], ISLAND_RANGES, 3), (std::vector<std::string>{"30", "30", "-1"}));
    EXPECT_EQ(ui.messages().back().rfind("Done\n2 cases succeeded, 1 skipped, 1 failed\n", 0), 0u);
}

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
    const auto rows = csv_rows(text);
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
