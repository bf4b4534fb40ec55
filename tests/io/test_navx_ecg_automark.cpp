// NavX ECG_FILTERED leads, AutoMark summary lists and the locations reader.

#include "io/data_io.h"
#include "support/navx_fixtures.h"
#include "support/scripted_user_interaction.h"
#include "surface/study.h"
#include "surface/surface.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

std::string import_ecg(const std::filesystem::path& file, STUDY_Class& study, Scripted_User_Interaction& ui) {
    Data_IO_Class io;
    return io.import_NavX_ECG_FILTERED_csv_file(file.string(), study, ui);
}

// A row of `cells` cells "c", cell `odd` holding text instead.
std::string row_of(int cells, int odd, const std::string& text) {
    std::string row;
    for (int c = 0; c < cells; ++c) row += (c ? "," : "") + (c == odd ? text : std::to_string(c));
    return row;
}

}  // namespace

TEST(NavxEcg, ReadsTheTwelveLeadsAndReplacesEverything) {
    Temp_Folder temp;
    STUDY_Class study;
    study.ECG_Sampling_Rate = 1000.0;
    for (auto& lead : study.ECG_Signals) lead.Samples = {9, 9, 9, 9, 9, 9, 9, 9};
    study.ECG_Signals[0].Name = "I";
    write_navx_lines(temp / "ECG_FILTERED.csv", navx_ecg_filtered_lines(5));
    Scripted_User_Interaction ui;
    ASSERT_EQ(import_ecg(temp / "ECG_FILTERED.csv", study, ui), "Import completed");
    EXPECT_EQ(study.ECG_Sampling_Rate, 2034.5);
    EXPECT_EQ(study.ECG_Signals[0].Name, "I");
    for (std::size_t k = 0; k < 12; ++k) {
        ASSERT_EQ(study.ECG_Signals[k].Samples.size(), 5u);
        for (int i = 0; i < 5; ++i) EXPECT_DOUBLE_EQ(study.ECG_Signals[k].Samples[i], (3 * k + 4) + i / 10.0);
    }
    std::vector<std::string> expected = {"Importing data to structure..."};
    for (int k = 1; k <= 12; ++k) expected.push_back("Reading channel : " + std::to_string(k) + "/12");
    EXPECT_EQ(ui.progress_lines(), expected);

    // Two label rows: the second counts; n = 0 empties every lead.
    std::vector<std::string> lines = navx_ecg_filtered_lines(2);
    lines.insert(lines.begin() + 1, "Number of samples (rows):,999");
    write_navx_lines(temp / "two.csv", lines);
    ASSERT_EQ(import_ecg(temp / "two.csv", study, ui), "Import completed");
    EXPECT_EQ(study.ECG_Signals[11].Samples.size(), 2u);
    write_navx_lines(temp / "zero.csv", navx_ecg_filtered_lines(0));
    study.ECG_Sampling_Rate = 1.0;
    ASSERT_EQ(import_ecg(temp / "zero.csv", study, ui), "Import completed");
    for (const auto& lead : study.ECG_Signals) EXPECT_TRUE(lead.Samples.empty());
    EXPECT_EQ(study.ECG_Sampling_Rate, 2034.5);
}

TEST(NavxEcg, FailuresLeaveTheLeadsAsTheyWere) {
    const std::vector<std::pair<const char*, std::function<void(std::vector<std::string>&)>>> cases = {
        {"no label", [](auto& l) { l[3] = "Samples:,5"; }},
        {"fewer rows than n", [](auto& l) { l.pop_back(); }},
        {"a short row", [](auto& l) { l[7] = row_of(37, 99, ""); }},
        {"a bad cell", [](auto& l) { l[8] = row_of(40, 7, "x7"); }},
        {"an empty cell", [](auto& l) { l[9] = row_of(40, 37, " "); }},
        {"a bad count", [](auto& l) { l[3] = "Number of samples (rows):,many"; }},
    };
    for (const auto& [what, damage] : cases) {
        SCOPED_TRACE(what);
        Temp_Folder temp;
        std::vector<std::string> lines = navx_ecg_filtered_lines(5);
        damage(lines);
        write_navx_lines(temp / "ecg.csv", lines);
        STUDY_Class study;
        study.ECG_Sampling_Rate = 1000.0;
        for (auto& lead : study.ECG_Signals) lead.Samples = {1, 2, 3};
        Scripted_User_Interaction ui;
        const std::string status = import_ecg(temp / "ecg.csv", study, ui);
        EXPECT_EQ(status.rfind("Unreadable ECG_FILTERED file " + (temp / "ecg.csv").string() + ": ", 0), 0u) << status;
        EXPECT_EQ(study.ECG_Sampling_Rate, 1000.0);
        for (const auto& lead : study.ECG_Signals) EXPECT_EQ(lead.Samples, (std::vector<double>{1, 2, 3}));
    }
    Temp_Folder temp;
    STUDY_Class study;
    Scripted_User_Interaction ui;
    const std::string missing = (temp / "none.csv").string();
    EXPECT_EQ(import_ecg(missing, study, ui), "Unable to open data file " + missing);
}

// A sample that is no finite number refuses the file with its row and column; the
// leads stay as they were.
TEST(NavxEcg, NonFiniteSampleIsRefusedWithItsRowAndColumn) {
    for (const char* word : {"nan", "-inf", "1e999", "0x10"}) {
        SCOPED_TRACE(word);
        Temp_Folder temp;
        std::vector<std::string> lines = navx_ecg_filtered_lines(5);
        lines[7] = row_of(40, 10, word);  // lead 3, sample row 2
        write_navx_lines(temp / "ecg.csv", lines);
        STUDY_Class study;
        for (auto& lead : study.ECG_Signals) lead.Samples = {1, 2, 3};
        Scripted_User_Interaction ui;
        EXPECT_EQ(import_ecg(temp / "ecg.csv", study, ui),
                  "Unreadable ECG_FILTERED file " + (temp / "ecg.csv").string() + ": row 8, column 11 is not a number");
        for (const auto& lead : study.ECG_Signals) EXPECT_EQ(lead.Samples, (std::vector<double>{1, 2, 3}));
    }
}

TEST(NavxAutomark, ReadsTheEpisodesAfterTheLastHeading) {
    Temp_Folder temp;
    write_navx_lines(temp / "am.csv", navx_automark_lines(), false);
    Surface_Class map;
    map.Ablation_Points.resize(9);
    Data_IO_Class io;
    io.read_navx_AutoMarkSummaryList_File((temp / "am.csv").string(), map);
    ASSERT_EQ(map.Ablation_Points.size(), 5u);  // the 10-cell row skipped, the last line without LF kept
    const Ablation_Point_Class& first = map.Ablation_Points[0];
    EXPECT_EQ(first.Site_Ints, (std::array<std::int32_t, 3>{100, 101, 106}));
    EXPECT_EQ(first.Text_1, "A");
    EXPECT_EQ(first.Text_2, "B");
    EXPECT_EQ(first.Site_Values_C[0], 105.0);
    EXPECT_EQ(first.Position, (std::array<double, 3>{107, 108, 109}));
    EXPECT_EQ(first.Site_Values_C[1], 110.0);
    EXPECT_EQ(first.Site_Values_C[11], 120.0);
    EXPECT_EQ(first.FTI, 121.0);
    EXPECT_EQ(first.AutoMark_Real_12, 122.0);
    EXPECT_EQ(map.Ablation_Points[1].Site_Values_C[0], 12.5);  // "12.5 mV"
    EXPECT_EQ(map.Ablation_Points[3].Site_Values_C[2], 0.0);   // "abc" in column 11
    EXPECT_EQ(map.Ablation_Points[4].Site_Ints[0], 500);

    // A later heading: only the rows after it.
    std::vector<std::string> lines = navx_automark_lines();
    lines.insert(lines.end() - 2, lines[2]);
    write_navx_lines(temp / "later.csv", lines);
    io.read_navx_AutoMarkSummaryList_File((temp / "later.csv").string(), map);
    EXPECT_EQ(map.Ablation_Points.size(), 2u);

    // The heading in row 0 only: none, and the former sites are gone.
    lines = navx_automark_lines();
    lines.erase(lines.begin(), lines.begin() + 2);
    write_navx_lines(temp / "row0.csv", lines);
    io.read_navx_AutoMarkSummaryList_File((temp / "row0.csv").string(), map);
    EXPECT_TRUE(map.Ablation_Points.empty());
}

// A cell whose number is no finite number skips its episode with a line naming the
// file, row and column; the other episodes are read. Text after a number, and a cell
// without a number (0), stay as the list is read.
TEST(NavxAutomark, NonFiniteNumberSkipsItsEpisodeWithALine) {
    for (const char* word : {"nan", "-inf", "1e999", "0x10", "Infinity mm"}) {
        SCOPED_TRACE(word);
        Temp_Folder temp;
        std::vector<std::string> lines = navx_automark_lines();
        lines[4] = row_of(23, 8, word);  // episode 2's y position
        write_navx_lines(temp / "am.csv", lines);
        Surface_Class map;
        Data_IO_Class io;
        Scripted_User_Interaction ui;
        io.read_navx_AutoMarkSummaryList_File((temp / "am.csv").string(), map, &ui);
        ASSERT_EQ(map.Ablation_Points.size(), 4u);
        EXPECT_EQ(map.Ablation_Points[1].Site_Ints[0], 300);  // episode 3 follows episode 1
        for (const Ablation_Point_Class& site : map.Ablation_Points)
            for (double x : site.Position) EXPECT_TRUE(std::isfinite(x));
        EXPECT_EQ(ui.progress_lines(), std::vector<std::string>{"AutoMark list " + (temp / "am.csv").string() +
                                                                ": row 5 skipped, column 9 holds no finite number ('" +
                                                                word + "')"});
    }
}

TEST(NavxAutomark, LocationsFileCodes) {
    Temp_Folder temp;
    const std::vector<std::string> good = {
        "Locations", "5,ABL,P", "12,ABL,D", "Number of samples (rows):,2", "t,c5x,c5y,c5z,c12x,c12y,c12z",
        "0,1,1,1,4,5,6", "1,2,2,2,7,8,9"};
    Data_IO_Class io;
    auto run = [&](const std::vector<std::string>& lines, int sample, std::array<double, 3>* xyz = nullptr) {
        write_navx_lines(temp / "loc.csv", lines);
        std::array<double, 3> out{-1, -1, -1};
        const int code = io.get_ABL_xyz_from_Locations_file((temp / "loc.csv").string(), sample, &out[0], &out[1], &out[2]);
        if (xyz) *xyz = out;
        return code;
    };
    std::array<double, 3> xyz{};
    EXPECT_EQ(run(good, 2, &xyz), 1);
    EXPECT_EQ(xyz, (std::array<double, 3>{7, 8, 9}));  // the sample's row, not the heading
    EXPECT_EQ(run(good, 0), -1);
    EXPECT_EQ(run(good, 3), -1);
    std::vector<std::string> no_abl = good;
    no_abl[2] = "12,ABL,P";
    EXPECT_EQ(run(no_abl, 1), -3);
    std::vector<std::string> no_column = good;
    no_column[4] = "t,c5x,c5y,c5z";
    EXPECT_EQ(run(no_column, 1), -2);
}

// The x, y and z of the electrode are found by their names in the heading row, so the
// sample's row is read only when it holds as many cells as the heading: a cell lost or
// added left of them would give another column's numbers. One empty cell more at the end
// of either row is the separator that ends it.
TEST(NavxAutomark, LocationsRowOfAnotherWidthThanItsHeadingIsNotRead) {
    const std::string heading = "t,c12x,c12y,c12z,c5x,c5y,c5z";
    const struct {
        const char* what;
        std::string heading;
        std::string row;  // sample 2
        int code;
        std::array<double, 3> xyz;  // -1: not written
    } cases[] = {
        {"as wide", heading, "1,7,8,9,2,2,2", 1, {7, 8, 9}},
        // By position x, y, z would be 7, 7.5, 8.
        {"one value wider", heading, "1,7,7.5,8,9,2,2,2", -2, {-1, -1, -1}},
        // By position z would be c5x's 2.
        {"one value narrower", heading, "1,7,8,2,2,2", -2, {-1, -1, -1}},
        {"the row ending in one empty cell", heading, "1,7,8,9,2,2,2,", 1, {7, 8, 9}},
        {"the heading ending in one empty cell", heading + ",", "1,7,8,9,2,2,2", 1, {7, 8, 9}},
        {"the row ending in two empty cells", heading, "1,7,8,9,2,2,2,,", -2, {-1, -1, -1}},
    };
    Temp_Folder temp;
    Data_IO_Class io;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write_navx_lines(temp / "loc.csv", {"Locations", "12,ABL,D", "Number of samples (rows):,2", c.heading,
                                            "0,1,1,1,4,5,6", c.row});
        std::array<double, 3> xyz{-1, -1, -1};
        EXPECT_EQ(io.get_ABL_xyz_from_Locations_file((temp / "loc.csv").string(), 2, &xyz[0], &xyz[1], &xyz[2]),
                  c.code);
        EXPECT_EQ(xyz, c.xyz);
    }
}
