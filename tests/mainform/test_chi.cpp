// The CHI module through the window: the CHI batch over a folder of paced-map workspace
// files (one row per file, the header of the chamber, the percentile triples, ranges and
// coverages of map 0).

#include <filesystem>
#include <sstream>

#include "io/csv_table.h"
#include "mainform/import_fixtures.h"
#include "numerics/numerical_library.h"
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
    const fs::path folder = tmp / "chi";
    fs::create_directories(folder);
    chi_fixture::save_workspace(folder / "a.zentrel", chi_fixture::test_map());
    Surface_Class short_map = chi_fixture::test_map();
    short_map.Data_Point_Set[0].Data_Points.pop_back();
    chi_fixture::save_workspace(folder / "short.zentrel", short_map);
    chi_fixture::save_workspace(folder / "x__AllDDAItems.zentrel", chi_fixture::test_map());

    const auto run = [&](const std::string& expansion) {
        ui.clear_messages();
        ui.expect_text("Neighborhood range [mm]: ", "15")
            .expect_text("Radius around 30% cutoff zone to include in disc? [mm]", expansion)
            .expect_text("Min value cutoff: ", "1")
            .expect_text("Max value cutoff: ", "100")
            .expect_choose_folder("Select folder with Zentrel studies", folder.string());
        if (!window.STUDY->Surfaces.empty()) ui.expect_question("Save current study workspace?", User_Interaction::Answer::No);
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
    // around the node without LAT left out).
    EXPECT_EQ(cells(row, REGION_RANGES, 6), (std::vector<std::string>{"0", "20", "0", "40", "0", "0"}));

    // LIA: an island of LAT 20..40; LRA: 4 nodes of which one has no LAT, so fewer than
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
    // 10..50, LRA 70..100 with four values and more.
    run("11");
    const auto grown =
        csv_rows(read_file_bytes(folder / "CHI MASS analysis file - LA CHI_Range_mm=15 Patterns_Expansion_mm=11.csv"));
    ASSERT_EQ(grown.size(), 2u);
    EXPECT_EQ(cells(grown[0], ISLAND_RANGES, 3), (std::vector<std::string>{"40", "30", "-1"}));
    EXPECT_EQ(ui.messages().back().rfind("Done\n2 cases succeeded, 1 skipped, 1 failed\n", 0), 0u);
}

TEST_F(ChiBatch, EmptyFolderWritesTheRaHeader) {
    double p5 = 0, p50 = 0, p95 = 0;
    EXPECT_EQ(window.get_CHI_funcPemko({10, 10, 10, 10}, -1.0, 1.0, -1.5, 100.0, &p5, &p50, &p95), -1.0);
    ui.expect_text("Neighborhood range [mm]: ", "5")
        .expect_text("Radius around 30% cutoff zone to include in disc? [mm]", "2.5")
        .expect_text("Min value cutoff: ", "1")
        .expect_text("Max value cutoff: ", "100")
        .expect_choose_folder("Select folder with Zentrel studies", tmp.path().string())
        .expect_message("Done\n0 cases succeeded, 0 skipped, 0 failed");
    window.action("RA4")->trigger();
    ui.verify();
    const std::string text =
        read_file_bytes(tmp / "CHI MASS analysis file - RA CHI_Range_mm=5 Patterns_Expansion_mm=2.5.csv");
    EXPECT_EQ(text, read_file_bytes(test_data("chi/header_RA.txt")));
}
