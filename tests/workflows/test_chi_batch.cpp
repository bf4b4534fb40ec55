// The CHI batch run without a window over a folder of paced-map workspace files: one row
// per file, the header of the chamber, the percentile triples, ranges and coverages of
// map 0, read back as bytes. (The handlers' prompts are tested in tests/mainform/test_chi.cpp.)

#include <filesystem>

#include "io/csv_table.h"
#include "numerics/no_value.h"
#include "numerics/numerical_library.h"
#include "support/chi_fixtures.h"
#include "support/file_bytes.h"
#include "support/test_paths.h"
#include "surface/map_quantitative.h"
#include "workflows/chi_batch.h"
#include "workflows/workflow_fixture.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> row_cells(const std::vector<std::string>& row, std::size_t first, std::size_t count) {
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

// A study of that one map saved as `file`.
void save_chi_study(const fs::path& file, Surface_Class map) {
    STUDY_Class study;
    study.Surfaces.push_back(std::move(map));
    study.Current_Surface = 0;
    Scripted_User_Interaction quiet;
    ASSERT_EQ(study.save_study(file.string(), quiet), 1);
}

}  // namespace

class ChiBatchWorkflow : public ::testing::Test {
protected:
    Workflow_Bench w;
    Scripted_User_Interaction& ui = w.ui;
    Temp_Folder tmp;
};

TEST_F(ChiBatchWorkflow, OneRowPerPacedMapWorkspace) {
    ui.allow_unexpected_messages();  // the closing text, checked below
    const fs::path folder = tmp / "chi";
    fs::create_directories(folder);
    save_chi_study(folder / "a.zentrel", chi_fixture::test_map());
    Surface_Class short_map = chi_fixture::test_map();
    short_map.Data_Point_Set[0].Data_Points.pop_back();
    save_chi_study(folder / "short.zentrel", short_map);
    save_chi_study(folder / "x__AllDDAItems.zentrel", chi_fixture::test_map());

    const auto run = [&](double expansion) {
        ui.clear_messages();
        ui.expect_choose_folder("Select folder with Zentrel studies", folder.string());
        Chi_Parameters p;
        p.Range_mm = 15.0;
        p.Expansion_mm = expansion;
        p.Low = 1.0;
        p.High = 100.0;
        run_chi_batch(w.bench(), "LA", p);
        ui.verify();
    };
    run(5.0);

    // The closing text only: no box while the files run; the short file fails, no row.
    const fs::path csv = folder / "CHI MASS analysis file - LA CHI_Range_mm=15 Patterns_Expansion_mm=5.csv";
    EXPECT_EQ(ui.messages(), (std::vector<std::string>{"Done\n2 cases succeeded, 0 skipped, 1 failed\n" +
                                                       (folder / "short.zentrel").string() +
                                                       ": Nodes and dPs number differ in short.zentrel"}));
    EXPECT_TRUE(w.show_messages);
    ASSERT_TRUE(fs::is_regular_file(csv));
    const std::string text = read_file_bytes(csv);
    const std::string header = read_file_bytes(test_data("chi/header_LA.txt"));
    ASSERT_EQ(text.substr(0, header.size()), header);
    const auto rows = chi_fixture::csv_rows(text);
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
    EXPECT_EQ(row_cells(row, WHOLE, 3), whole);
    EXPECT_EQ(row_cells(row, ANTERIOR, 3), (std::vector<std::string>{"", "", ""}));
    EXPECT_EQ(row_cells(row, LATERAL, 3), window_triple(map, chi_fixture::LATERAL_LA_ID, 15.0));
    EXPECT_EQ(row_cells(row, SEPTAL, 3), (std::vector<std::string>{"", "", ""}));
    EXPECT_EQ(row_cells(row, ROOF, 3), window_triple(map, chi_fixture::ROOF_LA_ID, 15.0));
    EXPECT_NE(row_cells(row, LATERAL, 3), row_cells(row, ROOF, 3));
    // LAT ranges of the regions: Lateral spans 0..20 mm, Roof 60..100 (the triangles
    // around the node without LAT left out); a region without LAT has no range (not 0).
    EXPECT_EQ(row_cells(row, REGION_RANGES, 6), (std::vector<std::string>{"", "20", "", "40", "", ""}));

    // LIA: an island of LAT 0..20; LRA: 4 nodes of which one has no LAT, so fewer than
    // 4 values and -1; Focal: no island, so the flag-1 group is empty (the histogram's
    // message, logged) and the outside group is the whole chamber.
    EXPECT_NE(row_cells(row, LIA_ISLAND, 3), (std::vector<std::string>{"", "", ""}));
    EXPECT_NE(row_cells(row, NOT_LIA, 3), whole);
    EXPECT_EQ(row_cells(row, FOCAL_ISLAND, 3), (std::vector<std::string>{"", "", ""}));
    EXPECT_EQ(row_cells(row, NOT_FOCAL, 3), whole);
    EXPECT_TRUE(in_order(progress_log(ui), {"File: a.zentrel", "a.zentrel: Emtpy values vec e3349"}));
    EXPECT_EQ(row_cells(row, ISLAND_RANGES, 3), (std::vector<std::string>{"20", "-1", "-1"}));
    // Of 36 cells of 1 cm2: LIA covers 6, LRA 1, Focal none.
    EXPECT_EQ(row_cells(row, COVERAGES, 3), (std::vector<std::string>{"16.6667", "2.77778", "0"}));

    // Expanding by 11 mm grows every pattern region by one ring of nodes: LIA spans
    // 0..30, LRA 70..100 with four values and more.
    run(11.0);
    const auto grown =
        chi_fixture::csv_rows(read_file_bytes(folder / "CHI MASS analysis file - LA CHI_Range_mm=15 Patterns_Expansion_mm=11.csv"));
    ASSERT_EQ(grown.size(), 2u);
    EXPECT_EQ(row_cells(grown[0], ISLAND_RANGES, 3), (std::vector<std::string>{"30", "30", "-1"}));
    EXPECT_EQ(ui.messages().back().rfind("Done\n2 cases succeeded, 1 skipped, 1 failed\n", 0), 0u);
}
