// The quantitative analysis commands (statistics, thresholded areas, islands, gradient
// histograms) and the interpolation inspection commands: their tables on a study
// without widgets, and the commands through the menu with scripted answers, read back
// from the result window's cells and the histogram window's series.

#include <QComboBox>
#include <QTableView>
#include <QTextEdit>
#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "io/map_quantitative_tables.h"
#include "main_window_fixture.h"
#include "numerics/conversions.h"
#include "surface/islands.h"
#include "surface/map_quantitative.h"
#include "surface/map_values.h"
#include "tests/support/quantitative_map.h"
#include "ui/forms/chart_windows.h"
#include "ui/forms/common_forms.h"
#include "ui/forms/stringgrid_form.h"
#include "ui/forms/zentrel_chart.h"
#include "ui/mainform/data_points_table_model.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;
using Answer = User_Interaction::Answer;

constexpr const char* NOT_A_NUMBER_ABC = "Not a valid number: 'abc' (Threshold: )";
constexpr const char* DIRECTION = "Island defined as values greater than threshold (if lower, click No)?";
constexpr const char* WARNING =
    "(Warning: use only with Acutus maps). In the next dialog box, put minimum, maximum and step threshold value "
    "defining 'island' you want to explore";

STUDY_Class study_of(Surface_Class map, const std::string& file = "/data/case 7.zentrel") {
    STUDY_Class study;
    study.Surfaces.push_back(std::move(map));
    study.Current_Surface = 0;
    study.Study_File_Name = file;
    return study;
}

const std::vector<std::string> STATISTICS_TITLES = {"FileName", "Geometry", "DataPointsSetName", "DataPointsNumber",
                                                    "Value",    "Min",      "Max",               "Median",
                                                    "Mean",     "SD",       "CovC",              "Area[cm2]"};

// Column `title` of the rows after the header.
std::vector<std::string> column(const Rows& rows, const std::string& title) {
    std::vector<std::string> out;
    const auto at = std::find(rows[0].begin(), rows[0].end(), title) - rows[0].begin();
    for (std::size_t r = 1; r < rows.size(); ++r) out.push_back(rows[r][static_cast<std::size_t>(at)]);
    return out;
}

// The window with the small map and its segment list, a named study file.
class Quantitative_Window : public Started_Program_Test {
protected:
    void SetUp() override { install(quantitative_test_map()); }
    void install(Surface_Class map) {
        window.STUDY->Surfaces.clear();
        window.STUDY->Surfaces.push_back(std::move(map));
        window.STUDY->Current_Surface = 0;
        window.STUDY->Study_File_Name = "/data/case 7.zentrel";
        window.Segments_List.Segments = quantitative_segments().Segments;
    }
    Surface_Class& map() { return window.STUDY->Surfaces[0]; }
    TStringGrid_Form& grid() { return program.windows->Forms().StringGrid_Form(); }
    // The next result window is closed at once.
    void expect_table() {
        ui.expect_dialog("StringGrid_Form", [](QDialog&) { return Modal_Result::OK; });
    }
    // The cells the result window shows (its column and row counts).
    Rows shown() {
        Rows rows(static_cast<std::size_t>(grid().row_count()));
        for (int r = 0; r < grid().row_count(); ++r)
            for (int c = 0; c < grid().col_count(); ++c) rows[static_cast<std::size_t>(r)].push_back(grid().cell(c, r));
        return rows;
    }
    void trigger(const char* name) { window.action(name)->trigger(); }
};

class QuantitativeTables : public Quantitative_Window {};
class IslandsCommands : public Quantitative_Window {};

}  // namespace

//==== Statistics ==========================================================================

TEST_F(QuantitativeTables, StatisticsTables) {
    STUDY_Class study = study_of(quantitative_test_map());
    const Rows whole = map_statistics_table(study).rows();
    ASSERT_EQ(whole.size(), 3u);  // header, LAT, Volt: "Segmented areas" skipped
    EXPECT_EQ(whole[0], STATISTICS_TITLES);
    // Triangle means of LAT (thirds): 5, 7, 8, 10, 14, 16, 17, 19; index 4 sorted = 14 / 3.
    EXPECT_EQ(whole[1], (std::vector<std::string>{"case 7.zentrel", "Grid", "Base set", "9", "LAT", "0", "8", "4.67",
                                                  "4", "1.62", "40.4", "4"}));
    // Volt: node 8 NO_VALUE takes its two triangles and its point out.
    EXPECT_EQ(whole[2][3], "8");
    EXPECT_EQ(whole[2][4], "Volt");
    EXPECT_EQ(whole[2][5], "0.1");
    EXPECT_EQ(whole[2][6], "0.8");
    EXPECT_EQ(whole[2][11], "4");

    // Without "Segmented areas" every kind still has its row.
    STUDY_Class plain = study_of(quantitative_test_map(false));
    EXPECT_EQ(column(map_statistics_table(plain).rows(), "Value"), (std::vector<std::string>{"LAT", "Volt"}));

    // Per segment: the first entry skipped by position (here it names segment 2, which
    // would give rows twice), C on no triangle gives none.
    Segments_List_Class segments = quantitative_segments();
    segments.Segments[0].Id = 2;
    const Rows per_segment = segment_statistics_table(study, segments).rows();
    ASSERT_EQ(per_segment.size(), 5u);
    ASSERT_EQ(per_segment[0].size(), 13u);
    EXPECT_EQ(per_segment[0][3], "SegmentName");
    EXPECT_EQ(column(per_segment, "SegmentName"), (std::vector<std::string>{"A", "A", "B", "B"}));
    EXPECT_EQ(column(per_segment, "Value"), (std::vector<std::string>{"LAT", "Volt", "LAT", "Volt"}));
    EXPECT_EQ(column(per_segment, "Area[cm2]"), (std::vector<std::string>{"2", "2", "2", "2"}));
    // A's LAT means 5, 7, 14, 16 and B's 8, 10, 17, 19 (thirds): index 2 of each; B's Volt
    // keeps 2 triangles (nodes 1, 2, 5 and 1, 5, 4: means 0.367 and 0.433): the upper one.
    EXPECT_EQ(column(per_segment, "Median"), (std::vector<std::string>{"4.67", "0.567", "5.67", "0.433"}));

    // A study never saved has an empty FileName cell.
    STUDY_Class unsaved = study_of(quantitative_test_map(), "");
    EXPECT_EQ(map_statistics_table(unsaved).rows()[1][0], "");

    // Only "Segmented areas": the header alone in both tables.
    Surface_Class segmented_only = quantitative_test_map();
    segmented_only.Values_List.get_values_table_ref().resize(1);
    STUDY_Class only = study_of(segmented_only);
    EXPECT_EQ(map_statistics_table(only).row_count(), 1u);
    EXPECT_EQ(segment_statistics_table(only, quantitative_segments()).row_count(), 1u);

    // Numbers carry 3 significant digits.
    const std::pair<double, const char*> formats[] = {{0.5, "0.5"}, {12.345, "12.3"}, {1234.0, "1.23e+03"},
                                                      {1e-6, "1e-06"}, {-10000.0, "-1e+04"}};
    for (const auto& [x, text] : formats) EXPECT_EQ(format_double(x, 3), text);
}

TEST_F(QuantitativeTables, StatisticsCommandsShowEveryRow) {
    // A map without "Segmented areas": the last kind's row is shown too.
    install(quantitative_test_map(false));
    expect_table();
    trigger("Getstatsofcurrentmapvalue1");
    ui.verify();
    Rows rows = shown();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], STATISTICS_TITLES);
    EXPECT_EQ(rows[2][4], "Volt");

    expect_table();
    trigger("GetstatsofcurrentmapvaluePERSEGMENT1");
    ui.verify();
    rows = shown();
    EXPECT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0].size(), 13u);
}

//==== Areas ===============================================================================

TEST_F(QuantitativeTables, AreaTables) {
    // A triangle whose three values equal the threshold counts as above.
    Surface_Class flat = quantitative_test_map();
    for (Geometry_Vertex& v : flat.Surface_Node_Set) v.set_value(0, QUANTITATIVE_LAT, 3.0);
    STUDY_Class level = study_of(flat);
    const std::optional<Csv_Table> equal = area_threshold_table(level, 3.0);
    ASSERT_TRUE(equal.has_value());
    ASSERT_EQ(equal->row_count(), 2u);
    EXPECT_EQ(equal->rows()[0],
              (std::vector<std::string>{"FileName", "Geometry", "DataPointsSetName", "Value",
                                        "Area_below_threshold[cm^2]", "Area_above_threshold[cm^2]",
                                        "%Area_below_threshold", "%Area_above_threshold"}));
    EXPECT_EQ(equal->rows()[1],
              (std::vector<std::string>{"case 7.zentrel", "Grid", "Base set", "LAT", "0", "4", "0", "100"}));

    // Above and below add up to the total, whatever the threshold.
    Surface_Class map = quantitative_test_map();
    std::mt19937 random(7);
    std::uniform_real_distribution<double> pick(-1.0, 9.0);
    for (int i = 0; i < 50; ++i) {
        const double t = i < 9 ? i : pick(random);
        double above = 0.0, below = 0.0, total = 0.0, total_above = 0.0;
        map.calculate_area_taken_by_Value(0, QUANTITATIVE_VOLT, t / 10.0, 1, &above, &total_above, 0);
        map.calculate_area_taken_by_Value(0, QUANTITATIVE_VOLT, t / 10.0, -1, &below, &total, 0);
        EXPECT_DOUBLE_EQ(above + below, total) << t;
        EXPECT_EQ(total, 3.0);
    }

    // low > high: every segment with usable triangles gets a row of zeros.
    STUDY_Class study = study_of(quantitative_test_map());
    const Rows range = segment_area_range_table(study, quantitative_segments(), 5.0, 1.0).rows();
    ASSERT_EQ(range.size(), 3u);
    EXPECT_EQ(range[0].size(), 9u);
    EXPECT_EQ(range[1], (std::vector<std::string>{"case 7.zentrel", "Grid", "Base set", "A", "LAT", "5", "1", "0", "0"}));
    EXPECT_EQ(range[2][3], "B");

    // Per segment above and below, the threshold in its own column.
    const Rows split = segment_area_threshold_table(study, quantitative_segments(), 4.0).rows();
    ASSERT_EQ(split.size(), 3u);
    EXPECT_EQ(split[1], (std::vector<std::string>{"case 7.zentrel", "Grid", "Base set", "A", "LAT", "4", "2", "0",
                                                  "100", "0"}));
    // B: triangles (4,5,8) and (4,8,7) lie at or above 4.
    EXPECT_EQ(split[2][7], "1");
}

TEST_F(QuantitativeTables, AreaCommandsAskAndRefuse) {
    // Cancel at either range prompt shows nothing.
    const std::size_t start = ui.transcript().size();
    ui.expect_text("Threshold: ", "0.5", Modal_Result::Cancel);
    trigger("GetareaandareaofcurrentvaluewithinrangePERSEGMENT1");
    ui.expect_text("Threshold: ", "0.5").expect_text("Threshold: ", "5", Modal_Result::Cancel);
    trigger("GetareaandareaofcurrentvaluewithinrangePERSEGMENT1");
    ui.verify();
    const std::vector<std::string> said(ui.transcript().begin() + static_cast<std::ptrdiff_t>(start),
                                        ui.transcript().end());
    ASSERT_EQ(said.size(), 3u) << ui.transcript_text();
    EXPECT_EQ(said[0].rfind("ask_text: Threshold:  [0.5] -> Cancel", 0), 0u) << said[0];
    EXPECT_EQ(said[1].rfind("ask_text: Threshold:  [0.5] -> OK", 0), 0u) << said[1];
    EXPECT_EQ(said[2].rfind("ask_text: Threshold:  [5] -> Cancel", 0), 0u) << said[2];

    // Text that is no number: one message, no window.
    ui.expect_text("Threshold: ", "abc").expect_message(NOT_A_NUMBER_ABC);
    trigger("Getareaandareaofvalueaboveandbeyondspecifiedthreshold1");
    ui.verify();

    // "Segmented areas": refused before the dialog of the above/below command, after the
    // first dialog of the range command.
    map().Values_List.Current_Value_Name = "Segmented areas";
    ui.expect_message("Select other map than segmentation for quantitative analysis");
    trigger("GetareaandareaofcurrentvalueaboveandbeyondspecifiedthresholdPERSEGMENT1");
    ui.expect_text("Threshold: ", "0.5").expect_message("Select other map than segmentation for quantitative analysis");
    trigger("GetareaandareaofcurrentvaluewithinrangePERSEGMENT1");
    ui.verify();
    // The whole-map command has no such check.
    ui.expect_text("Threshold: ", "1");
    expect_table();
    trigger("Getareaandareaofvalueaboveandbeyondspecifiedthreshold1");
    ui.verify();
    EXPECT_EQ(grid().windowTitle().toStdString(), "Area and %area analysis");
    EXPECT_EQ(shown()[1][3], "Segmented areas");
}

TEST_F(QuantitativeTables, AreaTablesShowOnlyTheirOwnRows) {
    // A table of four segment rows first.
    expect_table();
    trigger("GetstatsofcurrentmapvaluePERSEGMENT1");
    ui.verify();
    ASSERT_EQ(shown().size(), 5u);

    // No usable triangle in any listed segment (only in the first entry's, which is
    // skipped): the per-segment table holds its header alone, not the earlier rows.
    for (Geometry_Triangle& t : map().Triangles_Set) t.Segment_Id = 0;
    ui.expect_text("Threshold: ", "1");
    expect_table();
    trigger("GetareaandareaofcurrentvalueaboveandbeyondspecifiedthresholdPERSEGMENT1");
    ui.verify();
    const Rows rows = shown();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].size(), 10u);
    EXPECT_EQ(rows[0][9], "%Area_above_threshold");
    EXPECT_EQ(grid().windowTitle().toStdString(), "Area and %area analysis per segment");
}

//==== Islands =============================================================================

namespace {

// LAT of the islands tests, nodes row by row from the bottom left:
//   6: 9   7: 10   8: 0
//   3: 7   4: 0    5: 8
//   0: 0   1: 5    2: 6
// Above 4: {7, 3, 6} (seed 7) and {5, 1, 2} (seed 5), each one triangle of 0.5 cm2.
Surface_Class islands_map() {
    Surface_Class map = quantitative_test_map();
    const double lat[] = {0, 5, 6, 7, 0, 8, 9, 10, 0};
    for (std::size_t n = 0; n < 9; ++n) map.Surface_Node_Set[n].set_value(0, QUANTITATIVE_LAT, lat[n]);
    return map;
}

}  // namespace

TEST_F(IslandsCommands, IslandsTable) {
    STUDY_Class study = study_of(islands_map());
    const Rows above = islands_table(study, 4.0, 1).rows();
    ASSERT_EQ(above.size(), 3u);
    EXPECT_EQ(above[0], (std::vector<std::string>{"Island #id", "Geometry", "DataPointsSetName", "Value",
                                                  "%_of_area_taken_by_island", "Islands_surface_area_cm2"}));
    EXPECT_EQ(above[1], (std::vector<std::string>{"1", "Grid", "Base set", "LAT", "12.5", "0.5"}));
    EXPECT_EQ(above[2][0], "2");
    // The islands in finding order: the first holds the highest qualifying node.
    const std::vector<Island_on_3D_Map> found = study.Surfaces[0].get_islands(QUANTITATIVE_LAT, 0, 4.0, 1, false, 0.0);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].Nodes.front(), 7);
    EXPECT_EQ(found[1].Nodes.front(), 5);

    // Strict: at 5 node 1 (= 5) stays out and {5, 2} shares no whole triangle.
    EXPECT_EQ(islands_table(study, 5.0, 1).row_count(), 2u);
    EXPECT_EQ(islands_table(study, 4.999, 1).row_count(), 3u);
    // Edges only: below 1, {8, 4, 0} holds no whole triangle.
    EXPECT_EQ(islands_table(study, 1.0, -1).row_count(), 1u);

    // A node without a value is neither below nor above: with node 0 valued at -3, nodes
    // 0, 1 and 4 form triangle (0, 1, 4) below 0; without a value (marker or a value
    // table too short) node 0 stays out and no island is left.
    for (int variant = 0; variant < 3; ++variant) {
        Surface_Class unmapped = islands_map();
        if (variant == 0) unmapped.Surface_Node_Set[0].set_value(0, QUANTITATIVE_LAT, -3.0);
        if (variant == 1) unmapped.Surface_Node_Set[0].set_value(0, QUANTITATIVE_LAT, NO_VALUE);
        if (variant == 2) unmapped.Surface_Node_Set[0].Values[0].resize(QUANTITATIVE_LAT);
        unmapped.Surface_Node_Set[1].set_value(0, QUANTITATIVE_LAT, -1.0);
        unmapped.Surface_Node_Set[4].set_value(0, QUANTITATIVE_LAT, -2.0);
        unmapped.Surface_Node_Set[8].set_value(0, QUANTITATIVE_LAT, 10.0);
        STUDY_Class below = study_of(unmapped);
        const Rows low = islands_table(below, 0.0, -1).rows();
        ASSERT_EQ(low.size(), variant == 0 ? 2u : 1u) << variant;
        if (variant == 0) {
            EXPECT_EQ(low[1][5], "0.5");
        }
    }

    // Removed triangles are no surface on either side of the share: of a map with half
    // its triangles removed, an island over all live triangles takes 100 %, not 200 %.
    Surface_Class half = quantitative_test_map();
    for (std::size_t t = 0; t < half.Triangles_Set.size(); t += 2) half.Triangles_Set[t].Removed = 1;
    STUDY_Class halved = study_of(half);
    const Rows everything = islands_table(halved, -1.0, 1).rows();
    ASSERT_EQ(everything.size(), 2u);
    EXPECT_EQ(everything[1][4], "100");
    EXPECT_EQ(everything[1][5], "2");
}

// A half-valued map: LAT without a value on the right column (nodes 2, 5, 8) leaves the
// left column of cells valued, 4 triangles of 0.5 cm2. Above 2.5 the island holds the
// upper left cell (nodes 3, 4, 6, 7), 1 cm2: half the valued area, as the area table on
// the same map says, not a quarter of the map. The sweep's island above -1 is every
// valued triangle (2 cm2, kept): all of it.
TEST_F(IslandsCommands, SharesAreOfTheValuedArea) {
    Surface_Class half = quantitative_test_map();
    for (std::size_t node : {2u, 5u, 8u}) half.Surface_Node_Set[node].set_value(0, QUANTITATIVE_LAT, NO_VALUE);
    STUDY_Class study = study_of(half);
    const Rows islands = islands_table(study, 2.5, 1).rows();
    ASSERT_EQ(islands.size(), 2u);
    EXPECT_EQ(column(islands, "%_of_area_taken_by_island"), std::vector<std::string>{"50"});
    EXPECT_EQ(column(islands, "Islands_surface_area_cm2"), std::vector<std::string>{"1"});
    const std::optional<Csv_Table> areas = area_threshold_table(study, 2.5);
    ASSERT_TRUE(areas);
    EXPECT_EQ(column(areas->rows(), "%Area_above_threshold"), std::vector<std::string>{"50"});
    const Rows sweep = islands_sweep_table(study, {-1.0}, 1, nullptr).rows();
    ASSERT_EQ(sweep.size(), 2u);
    EXPECT_EQ(column(sweep, "Number_of_islands"), std::vector<std::string>{"1"});
    EXPECT_EQ(column(sweep, "%_of_area_taken_by_islands"), std::vector<std::string>{"100"});
    EXPECT_EQ(column(sweep, "Islands_surface_area_cm2"), std::vector<std::string>{"2"});
}

TEST_F(IslandsCommands, SweepTable) {
    STUDY_Class study = study_of(quantitative_test_map());
    const Rows rows = islands_sweep_table(study, *island_sweep_thresholds(0.0, 1.0, 0.1), 1, nullptr).rows();
    ASSERT_EQ(rows.size(), 12u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"FileName", "Geometry", "DataPointsSetName", "Value", "Threshold",
                                                 "Number_of_islands", "%_of_area_taken_by_islands",
                                                 "Islands_surface_area_cm2"}));
    EXPECT_EQ(column(rows, "Threshold"),
              (std::vector<std::string>{"0", "0.1", "0.2", "0.3", "0.4", "0.5", "0.6", "0.7", "0.8", "0.9", "1"}));
    // Above 0: nodes 1..8, six triangles; above 1: nodes 2..8, four triangles (2 cm2, kept).
    EXPECT_EQ(rows[1], (std::vector<std::string>{"case 7.zentrel", "Grid", "Base set", "LAT", "0", "1", "75", "3"}));
    EXPECT_EQ(rows[11], (std::vector<std::string>{"case 7.zentrel", "Grid", "Base set", "LAT", "1", "1", "50", "2"}));
    // Islands below 2 cm2 are left out: above 3 only (4, 5, 8) and (4, 8, 7), 1 cm2.
    const Rows high = islands_sweep_table(study, {3.0}, 1, nullptr).rows();
    EXPECT_EQ(high[1][5], "0");
}

TEST_F(IslandsCommands, OneThresholdCommand) {
    // Origin code 4 is set before the warning, so a Cancel leaves it.
    ui.expect_message(WARNING).expect_text("Cutoff threshold defining island: ", "1", Modal_Result::Cancel);
    trigger("Showstatsforonethreshold1");
    ui.verify();
    EXPECT_EQ(map().Mapping_System_Source, MAPPING_SYSTEM_ORIGIN_ACUTUS);

    // Whole numbers only.
    map().Mapping_System_Source = MAPPING_SYSTEM_ORIGIN_CARTO;
    ui.expect_message(WARNING)
        .expect_text("Cutoff threshold defining island: ", "1.5")
        .expect_message("Not a valid number: '1.5' (Cutoff threshold defining island: )");
    trigger("Showstatsforonethreshold1");
    ui.verify();
    EXPECT_EQ(map().Mapping_System_Source, MAPPING_SYSTEM_ORIGIN_ACUTUS);

    install(islands_map());
    ui.expect_message(WARNING).expect_text("Cutoff threshold defining island: ", "4").expect_question(DIRECTION,
                                                                                                    Answer::Yes);
    expect_table();
    trigger("Showstatsforonethreshold1");
    ui.verify();
    EXPECT_EQ(grid().windowTitle().toStdString(), "Value: 4");
    EXPECT_EQ(shown().size(), 3u);
    EXPECT_EQ(map().Mapping_System_Source, MAPPING_SYSTEM_ORIGIN_ACUTUS);
}

TEST_F(IslandsCommands, SweepCommand) {
    const auto sweep = [&](const char* start, const char* end, const char* step) {
        ui.expect_message(WARNING).expect_start_stop_step("", start, end, step).expect_question(DIRECTION, Answer::Yes);
    };
    // 0, 1, 0.1: eleven rows, the last at 1; the first column names the file.
    sweep("0", "1", "0.1");
    expect_table();
    trigger("Showstatsforrangeofcutoffthresholds1");
    ui.verify();
    Rows rows = shown();
    ASSERT_EQ(rows.size(), 12u);
    EXPECT_EQ(rows[11][4], "1");
    EXPECT_EQ(column(rows, "FileName"), std::vector<std::string>(11, "case 7.zentrel"));
    EXPECT_EQ(map().Mapping_System_Source, MAPPING_SYSTEM_ORIGIN_ACUTUS);
    EXPECT_GE(ui.pump_count(), 10);

    // Steps that are not above 0, and one too small.
    map().Mapping_System_Source = MAPPING_SYSTEM_ORIGIN_CARTO;
    for (const char* step : {"0", "-1"}) {
        sweep("0", "1", step);
        ui.expect_message("Step has to be greater than zero");
        trigger("Showstatsforrangeofcutoffthresholds1");
        ui.verify();
    }
    sweep("0", "1", "1e-7");
    ui.expect_message("Too many thresholds (more than 10000): choose a larger step.");
    trigger("Showstatsforrangeofcutoffthresholds1");
    ui.verify();
    EXPECT_EQ(map().Mapping_System_Source, MAPPING_SYSTEM_ORIGIN_CARTO);

    // end < start: the header alone.
    sweep("1", "0", "0.1");
    expect_table();
    trigger("Showstatsforrangeofcutoffthresholds1");
    ui.verify();
    rows = shown();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].size(), 8u);

    // No map: the message.
    window.STUDY->Surfaces.clear();
    window.STUDY->Current_Surface = -1;
    ui.expect_message("No geometry selected/loaded");
    trigger("Showstatsforrangeofcutoffthresholds1");
    ui.expect_message("No geometry selected/loaded");
    trigger("Showstatsforonethreshold1");
    ui.verify();
}

//==== Gradient histograms =================================================================

namespace {

class GradientHistogramCommand : public Quantitative_Window {
protected:
    void SetUp() override { install(linear_lat_grid()); }
    THistogram_Form& form() { return program.windows->Histogram_Form(); }
    // Prompts of the command, the message and the window.
    void run(const char* name, const std::string& radius_prompt, const std::string& radius, const std::string& cut_min,
             const std::string& cut_max, bool empty = false) {
        ui.expect_text(radius_prompt, radius).expect_text("Min value cutoff: ", cut_min);
        ui.expect_text("Max value cutoff: ", cut_max).expect_message("Histogram will be based on data points! ");
        if (empty) ui.expect_message("Emtpy values vec e3349");
        else ui.expect_dialog("Histogram_Form", [](QDialog&) { return Modal_Result::OK; });
        trigger(name);
        ui.verify();
    }
    std::vector<std::string> text_lines() {
        return split(form().RichEdit1->toPlainText().toStdString());
    }
    static std::vector<std::string> split(const std::string& text) {
        std::vector<std::string> lines;
        std::stringstream in(text);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    void select_segment(int index) {
        window.Segment_No_ComboBox->clear();
        for (const char* name : {"Not_Segmented", "A", "B", "C"}) window.Segment_No_ComboBox->addItem(name);
        window.Segment_No_ComboBox->setCurrentIndex(index);
    }
};

constexpr const char* WHOLE_MAP_GRADIENT = "Showhistogramofcurrentvaluespatialgradient1";
constexpr const char* SEGMENT = "ShowhistogramofspatialgradientofcurrentvalueOFCURRENTSEGMENT1";

}  // namespace

TEST_F(GradientHistogramCommand, BarsTextTitlesAndSegments) {
    Tamrel_Numerical_Library library;
    const Histogram_Result all = gradient_histogram(map(), 0, 0, 2.5, "LAT", -1000.0, 1000.0, library, nullptr);
    const double w = all.Width;

    // Cut min 20 takes bin 0 away; the bars start at 20 all the same.
    run(WHOLE_MAP_GRADIENT, "Neighborhood range [mm]: ", "2.5", "20", "1000");
    Zentrel_Chart& chart = *form().Chart1;
    ASSERT_EQ(chart.count(form().Series1), 19);
    for (int k = 0; k < 19; ++k) EXPECT_EQ(chart.x_value(form().Series1, k), 20.0 + k * w);
    EXPECT_EQ(chart.y_value(form().Series1, 18), 60.0);
    const std::vector<std::string> lines = text_lines();
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], "5th percentile= " + format_double(20.0 + (8.0 + 5.0 / 25.0) * w, 3));
    EXPECT_EQ(lines[4], "Number of data points (before cutoff) = 100");
    EXPECT_EQ(lines[5], "Number of data points (with cutoff) = 80");
    EXPECT_EQ(chart.bottom_title().toStdString(), "LAT range within 2.5 mm radius neighbourhood [ms]");
    EXPECT_EQ(chart.left_title().toStdString(), "Count #");

    // Segment A holds no triangle here: too few ranges, the routine's message and no
    // window (no chart of percentiles that do not exist).
    select_segment(1);
    run(SEGMENT, "Neighborhood range (radius) [mm]: ", "5", "1", "100", true);

    // No entry selected (-1) and entry id 0 filter nothing; the title names the text.
    for (int index : {-1, 0}) {
        select_segment(index);
        run(SEGMENT, "Neighborhood range (radius) [mm]: ", "2.5", "20", "1000");
        EXPECT_EQ(chart.count(form().Series1), 19) << index;
        EXPECT_EQ(chart.title().toStdString(),
                  index < 0 ? "Segment:  Radius[mm]=2.5" : "Segment: Not_Segmented Radius[mm]=2.5");
    }

    // Cancel at a prompt shows nothing; text that is no number ends the command.
    ui.expect_text("Neighborhood range [mm]: ", "5").expect_text("Min value cutoff: ", "1", Modal_Result::Cancel);
    trigger(WHOLE_MAP_GRADIENT);
    ui.expect_text("Neighborhood range [mm]: ", "abc")
        .expect_message("Not a valid number: 'abc' (Neighborhood range [mm]: )");
    trigger(WHOLE_MAP_GRADIENT);
    ui.verify();
}

//==== Interpolation inspection ============================================================

namespace {

class InterpolationInspection : public ::testing::Test {
protected:
    Program_Folder folder;
    Recording_Panel* panel = nullptr;
    Started_Program program{folder, {}, recording_panel(panel)};
    TMain_Application_Window& window = program.window();
    Scripted_User_Interaction& ui = program.ui;

    void SetUp() override {
        Surface_Class map = quantitative_test_map();
        // Node 4 away from its neighbours' mean, so that every pass moves something.
        map.Surface_Node_Set[4].set_value(0, QUANTITATIVE_LAT, 100.0);
        window.STUDY->Surfaces.push_back(std::move(map));
        window.STUDY->Current_Surface = 0;
        window.update_controls_state();
        ui.allow_unexpected_messages(false);
    }
    Surface_Class& map() { return window.STUDY->Surfaces[0]; }
    std::vector<double> lat_values() {
        std::vector<double> values;
        for (const Geometry_Vertex& v : map().Surface_Node_Set) values.push_back(v.get_value(0, QUANTITATIVE_LAT));
        return values;
    }
};

std::vector<double> stepped(Surface_Class map, int steps) {
    for (int s = 0; s < steps; ++s) {
        bool changed = false;
        map.interpolate_one_value_one_step(QUANTITATIVE_LAT, &changed, 0);
    }
    std::vector<double> values;
    for (const Geometry_Vertex& v : map.Surface_Node_Set) values.push_back(v.get_value(0, QUANTITATIVE_LAT));
    return values;
}

}  // namespace

TEST_F(InterpolationInspection, StepCommands) {
    const std::vector<double> one = stepped(map(), 1);
    const std::vector<double> hundred_and_one = stepped(map(), 101);
    int painted = panel->Painted;
    window.action("Interpolateonestep1")->trigger();
    EXPECT_EQ(lat_values(), one);
    EXPECT_EQ(panel->Painted, painted + 1);

    painted = panel->Painted;
    window.action("Interpolate100steps1")->trigger();
    EXPECT_EQ(lat_values(), hundred_and_one);
    EXPECT_EQ(panel->Painted, painted + 1);

    // No current value: nothing changes, nothing is said, nothing repainted.
    map().Values_List.Current_Value_Name = "";
    const std::vector<double> before = lat_values();
    painted = panel->Painted;
    window.action("Interpolateonestep1")->trigger();
    window.action("Interpolate100steps1")->trigger();
    EXPECT_EQ(lat_values(), before);
    EXPECT_EQ(panel->Painted, painted);
    EXPECT_TRUE(ui.messages().empty());
}

TEST_F(InterpolationInspection, ForceInterpolation) {
    // A set of two points interpolates nothing: its nodes hold no value (never the values
    // of points no longer there), and the window is refreshed.
    map().Data_Point_Set[0].Data_Points.resize(2);
    window.update_controls_state();
    int painted = panel->Painted;
    ui.allow_unexpected_prompts();
    window.action("Forceinterpolation1")->trigger();
    EXPECT_EQ(lat_values(), std::vector<double>(lat_values().size(), NO_VALUE));
    EXPECT_GT(panel->Painted, painted);

    // A row chosen in the grid becomes the current point.
    ASSERT_EQ(map().Current_Data_Point_Ptr, 0);
    select_grid_row(*window.Data_Points_List_StringGrid, 2);
    window.action("Forceinterpolation1")->trigger();
    EXPECT_EQ(map().Current_Data_Point_Ptr, 1);
    EXPECT_EQ(selected_grid_rows(*window.Data_Points_List_StringGrid), std::vector<int>{2});
}

//==== Maps without values =================================================================

namespace {

class MapsWithoutValues : public Quantitative_Window {};

// The small map with node and point values of every kind taken away: set to the
// no-value marker, or missing altogether (value tables left empty, as an import with
// fewer than three points leaves the nodes).
Surface_Class unvalued_map(bool missing_altogether) {
    Surface_Class map = quantitative_test_map();
    for (Geometry_Vertex& v : map.Surface_Node_Set) {
        if (missing_altogether) {
            v.Values.clear();
        } else {
            for (int k : {QUANTITATIVE_SEGMENTED, QUANTITATIVE_LAT, QUANTITATIVE_VOLT}) v.set_value(0, k, NO_VALUE);
        }
    }
    for (Data_Point& p : map.Data_Point_Set[0].Data_Points) {
        if (missing_altogether) {
            p.Values.clear();
        } else {
            p.Values.assign(p.Values.size(), NO_VALUE);
        }
    }
    return map;
}

// `extra_rows` rows of nodes added above the small map, with their triangles; the new
// nodes hold no value (the marker, or no value table at all) and have no data point.
Surface_Class with_unvalued_rows(bool missing_altogether, int extra_rows) {
    Surface_Class grown = grid_surface(3, 3 + extra_rows, 10.0);
    Surface_Class map = quantitative_test_map();
    for (std::size_t n = 9; n < grown.Surface_Node_Set.size(); ++n) {
        Geometry_Vertex v = grown.Surface_Node_Set[n];
        if (!missing_altogether)
            for (int k : {QUANTITATIVE_SEGMENTED, QUANTITATIVE_LAT, QUANTITATIVE_VOLT}) v.set_value(0, k, NO_VALUE);
        map.Surface_Node_Set.push_back(v);
    }
    for (std::size_t t = map.Triangles_Set.size(); t < grown.Triangles_Set.size(); ++t) {
        Geometry_Triangle triangle = grown.Triangles_Set[t];
        triangle.Segment_Id = (t / 2) % 2 == 0 ? 1 : 2;
        map.Triangles_Set.push_back(triangle);
    }
    map.find_neig_nodes_and_neig_triangles();
    map.calculate_areas_of_triangles();
    return map;
}

// The columns of a table's rows from `first` to `last` (the measures, not the areas
// and counts that describe the whole map).
Rows columns(const Rows& rows, std::size_t first, std::size_t last) {
    Rows out;
    for (const auto& row : rows) out.emplace_back(row.begin() + static_cast<std::ptrdiff_t>(first),
                                                  row.begin() + static_cast<std::ptrdiff_t>(last) + 1);
    return out;
}

}  // namespace

TEST_F(MapsWithoutValues, EveryMapAnalysisSaysSoAndMakesNothing) {
    // Each point lies on its node (10 mm apart, radius 10 mm) and holds nothing.
    const std::string LAT = "Grid has no LAT values on its surface: no triangle holds one at its three corners; 0 of "
                            "the 9 data points of the current set 'Base set' hold one: nothing to measure.";
    const std::string ALL = "Grid has no LAT, Volt values on its surface: no triangle holds one at its three corners; "
                            "LAT: 0 of the 9 data points of the current set 'Base set' hold one; Volt: 0 of the 9 data "
                            "points of the current set 'Base set' hold one: nothing to measure.";
    // The histograms measure the data points themselves.
    const std::string POINTS = "Grid has no LAT values: nothing to measure.";
    struct Case {
        const char* action;
        std::string message;
    };
    const Case cases[] = {
        {"Getstatsofcurrentmapvalue1", ALL},
        {"GetstatsofcurrentmapvaluePERSEGMENT1", ALL},
        {"Getareaandareaofvalueaboveandbeyondspecifiedthreshold1", LAT},
        {"GetareaandareaofcurrentvalueaboveandbeyondspecifiedthresholdPERSEGMENT1", LAT},
        {"GetareaandareaofcurrentvaluewithinrangePERSEGMENT1", LAT},
        {"Showstatsforonethreshold1", LAT},
        {"Showstatsforrangeofcutoffthresholds1", LAT},
        {"Showhistogramofcurrentvaluespatialgradient1", POINTS},
        {"ShowhistogramofspatialgradientofcurrentvalueOFCURRENTSEGMENT1", POINTS},
        {"CalculateWavefrontPropagationVelocityWPVmap1", LAT},
    };
    for (bool missing_altogether : {false, true}) {
        for (const Case& c : cases) {
            install(unvalued_map(missing_altogether));
            const int kinds = map().Values_List.get_values_number();
            // The one message: no prompt, no window, no new kind.
            ui.expect_message(c.message);
            trigger(c.action);
            ui.verify();
            EXPECT_EQ(map().Values_List.get_values_number(), kinds) << c.action;
            EXPECT_EQ(map().Values_List.Current_Value_Name, "LAT") << c.action;
        }
    }

    // One kind with values is enough for the statistics: the kind without has a row of
    // empty measures, not zeros.
    Surface_Class some = quantitative_test_map();
    for (Geometry_Vertex& v : some.Surface_Node_Set) v.set_value(0, QUANTITATIVE_VOLT, NO_VALUE);
    STUDY_Class study = study_of(some);
    const Rows rows = map_statistics_table(study).rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[2][4], "Volt");
    EXPECT_EQ(columns(rows, 5, 10)[2], std::vector<std::string>(6, ""));
    EXPECT_EQ(rows[2][11], "4");
}

namespace {

// A point of the small maps: its place, LAT and Volt (NO_VALUE: none), its type.
struct Triangle_Point {
    std::array<double, 3> at;
    double lat, volt;
    int type = DATA_POINT_NORMAL;
};

// A data point set of the small maps; `mapped` maps its values onto its own row of the
// node values, as when it was last current.
struct Small_Set {
    const char* name;
    std::vector<Triangle_Point> points;
    bool mapped = true;
};

// A map of the given nodes and triangles, the linking radius 10 mm, the kinds LAT
// (current) and Volt, and the sets, each linked and (when mapped) mapped in turn; set 0
// current and linked.
Surface_Class small_map(const char* name, const std::vector<std::array<double, 3>>& nodes,
                        const std::vector<std::array<std::int32_t, 3>>& triangles, const std::vector<Small_Set>& sets) {
    Surface_Class map;
    map.Surface_Name = name;
    for (const std::array<double, 3>& at : nodes) {
        Geometry_Vertex v;
        v.Position = v.Original_Position = at;
        map.Surface_Node_Set.push_back(v);
    }
    for (const std::array<std::int32_t, 3>& corners : triangles) {
        Geometry_Triangle t;
        t.Nodes = corners;
        map.Triangles_Set.push_back(t);
    }
    map.find_neig_nodes_and_neig_triangles();
    map.calculate_areas_of_triangles();
    map.Data_Points_Filling_Threshold_mm = 10.0;
    for (const char* kind : {"LAT", "Volt"}) map.Values_List.add_value(Value_Description_Class::defined(kind));
    map.Values_List.Current_Value_Name = "LAT";
    for (const Small_Set& s : sets) {
        Data_Point_Set_Class set;
        set.Name = s.name;
        for (const Triangle_Point& tp : s.points) {
            Data_Point p;
            p.Position = p.Original_Position = tp.at;
            p.Point_Type = tp.type;
            p.Values = {tp.lat, tp.volt};
            set.Data_Points.push_back(p);
        }
        map.Data_Point_Set.push_back(set);
    }
    for (std::size_t s = sets.size(); s-- > 0;) {
        map.calculate_closest_nodes_and_data_points_ALL(static_cast<int>(s));
        if (sets[s].mapped) map.interpolate_all_values(0, static_cast<int>(s));
    }
    map.Current_Data_Points_Set_Ptr = 0;
    map.Current_Data_Point_Ptr = 0;
    return map;
}

const std::vector<std::array<double, 3>> TRI_NODES = {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}};

// "Tri": one triangle on nodes (0, 0, 0), (10, 0, 0), (0, 10, 0) mm, set 0 ("Set") of the
// given points, mapped unless `mapped` is false.
Surface_Class triangle_map(const std::vector<Triangle_Point>& points, bool mapped = true) {
    return small_map("Tri", TRI_NODES, {{0, 1, 2}}, {{"Set", points, mapped}});
}

// "Tri" with more sets after "Set".
Surface_Class triangle_map(const std::vector<Small_Set>& sets) {
    return small_map("Tri", TRI_NODES, {{0, 1, 2}}, sets);
}

// One Normal point on each node of "Tri" (dz mm above it) with these LATs and Volts.
std::vector<Triangle_Point> on_nodes(std::array<double, 3> lat, std::array<double, 3> volt, double dz = 0.0) {
    std::vector<Triangle_Point> points;
    for (std::size_t i = 0; i < 3; ++i) {
        const std::array<double, 3>& n = TRI_NODES[i];
        points.push_back({{n[0], n[1], n[2] + dz}, lat[i], volt[i]});
    }
    return points;
}

// "Quad": nodes (0, 0, 0), (5, 0, 0), (0, 5, 0), (5, 5, 0) mm, triangles (0, 1, 2) and
// (1, 3, 2), one point on each node without values (set 0, "Set"), then LAT written on
// nodes 0 and 1 and Volt on node 0, and on their points, as the AcQMap loaders write a
// file's values: on the node and on the point of the same index, nothing mapped.
Surface_Class acqmap_map() {
    const std::vector<std::array<double, 3>> nodes = {{0, 0, 0}, {5, 0, 0}, {0, 5, 0}, {5, 5, 0}};
    std::vector<Triangle_Point> points;
    for (const std::array<double, 3>& n : nodes) points.push_back({n, NO_VALUE, NO_VALUE});
    Surface_Class map = small_map("Quad", nodes, {{0, 1, 2}, {1, 3, 2}}, {{"Set", points, false}});
    const auto write = [&map](std::size_t node, int kind, double v) {
        map.Surface_Node_Set[node].set_value(0, kind, v);
        map.Data_Point_Set[0].Data_Points[node].Values[static_cast<std::size_t>(kind)] = v;
    };
    write(0, 0, 1.0);
    write(1, 0, 2.0);
    write(0, 1, 0.5);
    return map;
}

// "Tri" with its triangle removed (removed = 1), or with no triangles at all, or no
// nodes and no triangles; its set's values on the nodes first, and a second set,
// "Mapped", whose values are on the nodes too.
Surface_Class without_surface(int removed) {
    Surface_Class map = triangle_map({{"Set", on_nodes({1, 2, 3}, {0.5, 0.6, 0.7})},
                                      {"Mapped", on_nodes({4, 5, 6}, {0.1, 0.2, 0.3})}});
    if (removed == 1) {
        map.Triangles_Set[0].Removed = 1;
        return map;
    }
    map.Triangles_Set.clear();
    if (removed == 2) map.Surface_Node_Set.clear();
    map.find_neig_nodes_and_neig_triangles();
    return map;
}

// "Tri" whose current set "Set" holds no value, with other sets after it: "Unmapped"
// (LAT on the nodes' points, its values never mapped) and "Mapped" (LAT mapped onto its
// row of the node values).
Surface_Class lat_mapped_in_another_set() {
    return triangle_map({{"Set", on_nodes({NO_VALUE, NO_VALUE, NO_VALUE}, {NO_VALUE, NO_VALUE, NO_VALUE})},
                         {"Unmapped", on_nodes({1, 2, 3}, {NO_VALUE, NO_VALUE, NO_VALUE}), false},
                         {"Mapped", on_nodes({4, 5, 6}, {NO_VALUE, NO_VALUE, NO_VALUE})}});
}

// The same with "Far" (both kinds 10 mm above the nodes, out of every node's reach) and
// "Unmapped" (both kinds on the nodes' points, never mapped).
Surface_Class values_unmapped_in_another_set() {
    return triangle_map({{"Set", on_nodes({NO_VALUE, NO_VALUE, NO_VALUE}, {NO_VALUE, NO_VALUE, NO_VALUE})},
                         {"Far", on_nodes({1, 2, 3}, {0.5, 0.6, 0.7}, 10)},
                         {"Unmapped", on_nodes({1, 2, 3}, {0.5, 0.6, 0.7}), false}});
}

// The same with "Far" (LAT 10 mm above the nodes) and "Pair" (both kinds at 2 points).
Surface_Class values_in_sets_that_cannot_help() {
    return triangle_map({{"Set", on_nodes({NO_VALUE, NO_VALUE, NO_VALUE}, {NO_VALUE, NO_VALUE, NO_VALUE})},
                         {"Far", on_nodes({1, 2, 3}, {NO_VALUE, NO_VALUE, NO_VALUE}, 10)},
                         {"Pair", {{{0, 0, 0}, 1, 0.5}, {{10, 0, 0}, 2, 0.6}}}});
}

// What no_values_message says before the reasons.
std::string refusal_of(const std::string& map, const std::string& kinds) {
    return map + " has no " + kinds + " values on its surface: no triangle holds one at its three corners; ";
}

}  // namespace

TEST_F(MapsWithoutValues, TheRefusalSaysWhyNoTriangleHoldsTheKind) {
    const std::string LAT = refusal_of("Tri", "LAT");
    const std::string BOTH = refusal_of("Tri", "LAT, Volt");
    const std::string RAISE = "10 mm (raise the data point space filling threshold in the annotation parameters)";
    const std::string END = ": nothing to measure.";
    const std::string OF_SET = " data points of the current set 'Set' hold";
    const std::string NONE = "0 of the 3" + OF_SET + " one";
    const double NO = NO_VALUE;
    struct Case {
        const char* what;
        Surface_Class map;
        std::string current;  // the current value's refusal (LAT)
        std::string stats;    // the statistics' refusal, every kind
    };
    const Case cases[] = {
        {"two valued points: too few to map",
         triangle_map({{{0, 0, 0}, 1, 0.5}, {{10, 0, 0}, 2, 0.6}}),
         LAT + "2 of the 2" + OF_SET + " one, and a set of fewer than 3 points is not mapped onto the surface" + END,
         BOTH + "LAT: 2 of the 2" + OF_SET + " one; Volt: 2 of the 2" + OF_SET + " one; a set of fewer than 3 points "
                "is not mapped onto the surface" + END},
        // 10 mm above each node: exactly the radius, outside the strict box.
        {"three valued points beyond the linking radius",
         triangle_map(on_nodes({1, 2, 3}, {0.5, 0.6, 0.7}, 10)),
         LAT + "3 of the 3" + OF_SET + " one, and none of its data points lies within the linking radius of a node, " +
             RAISE + END,
         BOTH + "LAT: 3 of the 3" + OF_SET + " one; Volt: 3 of the 3" + OF_SET + " one; none of its data points lies "
                "within the linking radius of a node, " + RAISE + END},
        {"points on the nodes holding no value",
         triangle_map(on_nodes({NO, NO, NO}, {NO, NO, NO})),
         LAT + NONE + END,
         BOTH + "LAT: " + NONE + "; Volt: " + NONE + END},
        // Several kinds, each its own reason: LAT only on a location-only point; Volt on
        // that point and on a Normal point 50 mm above node 0.
        {"several kinds, each its own reason",
         triangle_map({{{0, 0, 0}, NO, NO},
                       {{10, 0, 0}, NO, NO},
                       {{0, 10, 0}, NO, NO},
                       {{0, 0, 50}, NO, 0.5},
                       {{0, 0, 0}, 3, 0.7, DATA_POINT_LOCATION_ONLY}}),
         LAT + "1 of the 5" + OF_SET + "s one, but none of them is a Normal point, the only type mapped onto the "
               "surface" + END,
         BOTH + "LAT: 1 of the 5" + OF_SET + "s one, but none of them is a Normal point, the only type mapped onto "
                "the surface; Volt: 2 of the 5" + OF_SET + " one, but none of the Normal ones lies within the linking "
                "radius of a node, " + RAISE + END},
        // (5, 0, 0) is in the boxes of nodes 0 and 1, 10 mm from node 2 along y: nothing
        // reaches node 2.
        {"valued points reaching two corners",
         triangle_map({{{0, 0, 0}, 1, 0.5}, {{10, 0, 0}, 2, 0.6}, {{5, 0, 0}, 3, 0.7}}),
         LAT + "3 of the 3" + OF_SET + " one, but no triangle has all three corners within the linking radius of such "
               "a point, " + RAISE + END,
         BOTH + "LAT: 3 of the 3" + OF_SET + " one, but no triangle has all three corners within the linking radius of "
                "such a point, " + RAISE + "; Volt: 3 of the 3" + OF_SET + " one, but no triangle has all three "
                "corners within the linking radius of such a point, " + RAISE + END},
        {"valued points on the nodes, never mapped",
         triangle_map(on_nodes({1, 2, 3}, {0.5, 0.6, 0.7}), false),
         LAT + "3 of the 3" + OF_SET + " one, but their values have not been mapped onto the surface" + END,
         BOTH + "LAT: 3 of the 3" + OF_SET + " one, but their values have not been mapped onto the surface; Volt: 3 of "
                "the 3" + OF_SET + " one, but their values have not been mapped onto the surface" + END},
        // Every point of "Quad" reaches its 4 nodes: mapped, LAT and Volt would value both
        // triangles; as written, nodes 0 and 1 hold LAT, node 0 Volt.
        {"values written on 2 of 4 nodes",
         acqmap_map(),
         refusal_of("Quad", "LAT") + "2 of the 4" + OF_SET + " one, but only 2 of the map's 4 surface nodes hold one, "
                                     "and they make up no whole triangle" + END,
         refusal_of("Quad", "LAT, Volt") + "LAT: 2 of the 4" + OF_SET + " one, but only 2 of the map's 4 surface nodes "
                                           "hold one, and they make up no whole triangle; Volt: 1 of the 4" + OF_SET +
             "s one, but only 1 of the map's 4 surface nodes holds one" + END},
        // No set can mend these: "Mapped" holds both kinds at the triangle's corners.
        {"every triangle removed",
         without_surface(1),
         LAT + "3 of the 3" + OF_SET + " one, and the map's triangles are all removed" + END,
         BOTH + "LAT: 3 of the 3" + OF_SET + " one; Volt: 3 of the 3" + OF_SET + " one; the map's triangles are all "
                "removed" + END},
        {"nodes without triangles",
         without_surface(0),
         LAT + "3 of the 3" + OF_SET + " one, and the map has no triangles" + END,
         BOTH + "LAT: 3 of the 3" + OF_SET + " one; Volt: 3 of the 3" + OF_SET + " one; the map has no triangles" +
             END},
        {"points on a map without nodes",
         without_surface(2),
         LAT + "3 of the 3" + OF_SET + " one, and the map has no surface nodes" + END,
         BOTH + "LAT: 3 of the 3" + OF_SET + " one; Volt: 3 of the 3" + OF_SET + " one; the map has no surface nodes" +
             END},
        // The current set holds no value; of the other sets, one whose nodes hold LAT at
        // the triangle's corners helps at once and comes before one that needs mapping.
        {"another set holding LAT at a triangle's corners",
         lat_mapped_in_another_set(),
         LAT + NONE + "; the set 'Mapped' holds one at the three corners of a triangle, so making it current would "
                      "help" + END,
         BOTH + "LAT: " + NONE + "; Volt: " + NONE + "; LAT: the set 'Mapped' holds one at the three corners of a "
                "triangle, so making it current would help" + END},
        // One that needs mapping comes before one that would not help.
        {"another set whose points would value a triangle once mapped",
         values_unmapped_in_another_set(),
         LAT + NONE + "; 3 of the 3 data points of the set 'Unmapped' hold one, enough to value a whole triangle, so "
                      "making it current and running Force interpolation would help" + END,
         BOTH + "LAT: " + NONE + "; Volt: " + NONE + "; LAT: 3 of the 3 data points of the set 'Unmapped' hold one, "
                "enough to value a whole triangle, so making it current and running Force interpolation would help; "
                "Volt: 3 of the 3 data points of the set 'Unmapped' hold one, enough to value a whole triangle, so "
                "making it current and running Force interpolation would help" + END},
        // Sets that would not help are named with their reason, never as help.
        {"other sets holding a kind that would not help",
         values_in_sets_that_cannot_help(),
         LAT + NONE + "; 3 of the 3 data points of the set 'Far' hold one, and none of its data points lies within "
                      "the linking radius of a node, " + RAISE + END,
         BOTH + "LAT: " + NONE + "; Volt: " + NONE + "; LAT: 3 of the 3 data points of the set 'Far' hold one, and "
                "none of its data points lies within the linking radius of a node, " + RAISE +
             "; Volt: 2 of the 2 data points of the set 'Pair' hold one, and a set of fewer than 3 points is not "
             "mapped onto the surface" + END},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const struct {
            const char* action;
            const std::string& message;
        } commands[] = {
            {"Getstatsofcurrentmapvalue1", c.stats},
            {"Getareaandareaofvalueaboveandbeyondspecifiedthreshold1", c.current},
            {"Showstatsforonethreshold1", c.current},
            {"CalculateWavefrontPropagationVelocityWPVmap1", c.current},
        };
        for (const auto& command : commands) {
            install(c.map);
            ui.expect_message(command.message);
            trigger(command.action);
            ui.verify();
            EXPECT_EQ(map().Values_List.get_values_number(), 2) << command.action;
        }
    }

    // A set counted that is not the current one is named without "current"; the set
    // that is current ("Mapped") is never offered.
    Surface_Class other = lat_mapped_in_another_set();
    other.Current_Data_Points_Set_Ptr = 2;
    EXPECT_EQ(no_values_message(other, 1, "LAT"),
              LAT + "3 of the 3 data points of the set 'Unmapped' hold one, but their values have not been mapped "
                    "onto the surface" + END);
}

TEST_F(MapsWithoutValues, WhatTheRefusalOffersHelps) {
    // Done as the refusal says, the set made current in the set box (and mapped): the
    // area command measures that set; a set it names without offering still has none.
    const std::string RAISE = "10 mm (raise the data point space filling threshold in the annotation parameters)";
    struct Case {
        const char* what;
        Surface_Class map;
        int set;
        bool mapping;
        std::string refusal;  // "" when the command measures
    };
    const Case cases[] = {
        {"its nodes hold them", lat_mapped_in_another_set(), 2, false, ""},
        {"its points would, once mapped", values_unmapped_in_another_set(), 2, true, ""},
        {"its points lie beyond the radius", values_in_sets_that_cannot_help(), 1, false,
         refusal_of("Tri", "LAT") + "3 of the 3 data points of the current set 'Far' hold one, and none of its data "
                                    "points lies within the linking radius of a node, " + RAISE +
             "; 2 of the 2 data points of the set 'Pair' hold one, and a set of fewer than 3 points is not mapped "
             "onto the surface: nothing to measure."},
    };
    ui.allow_unexpected_prompts();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        install(c.map);
        window.update_controls_state();
        window.Data_Point_Set_Selection_ComboBox->setCurrentIndex(c.set);
        emit window.Data_Point_Set_Selection_ComboBox->activated(c.set);
        ASSERT_EQ(map().Current_Data_Points_Set_Ptr, c.set);
        if (c.mapping) trigger("Forceinterpolation1");
        if (c.refusal.empty()) {
            ui.expect_text("Threshold: ", "1");
            expect_table();
        } else {
            ui.expect_message(c.refusal);
        }
        trigger("Getareaandareaofvalueaboveandbeyondspecifiedthreshold1");
        ui.verify();
        if (c.refusal.empty()) {
            // The set measured, and all of the triangle's 0.5 cm2 at or above 1.
            EXPECT_EQ(shown()[1][2], map().Data_Point_Set[static_cast<std::size_t>(c.set)].Name);
            EXPECT_EQ(shown()[1][5], "0.5");
        }
    }
}

TEST_F(MapsWithoutValues, NodesWithoutValuesChangeNoMeasure) {
    STUDY_Class plain = study_of(quantitative_test_map());
    for (bool missing_altogether : {false, true}) {
        STUDY_Class grown = study_of(with_unvalued_rows(missing_altogether, 2));
        SCOPED_TRACE(missing_altogether ? "missing altogether" : "no-value marker");
        // Statistics (Min .. CovC) of the whole map and per segment.
        EXPECT_EQ(columns(map_statistics_table(grown).rows(), 5, 10), columns(map_statistics_table(plain).rows(), 5, 10));
        EXPECT_EQ(columns(segment_statistics_table(grown, quantitative_segments()).rows(), 5, 11),
                  columns(segment_statistics_table(plain, quantitative_segments()).rows(), 5, 11));
        // Areas and shares below and above a threshold, whole map and per segment.
        for (double threshold : {0.0, 3.0, 100.0}) {
            EXPECT_EQ(area_threshold_table(grown, threshold)->rows(), area_threshold_table(plain, threshold)->rows());
            EXPECT_EQ(segment_area_threshold_table(grown, quantitative_segments(), threshold).rows(),
                      segment_area_threshold_table(plain, quantitative_segments(), threshold).rows());
        }
        EXPECT_EQ(segment_area_range_table(grown, quantitative_segments(), 1.0, 5.0).rows(),
                  segment_area_range_table(plain, quantitative_segments(), 1.0, 5.0).rows());
        // Islands below a threshold above every value: the valued nodes alone, 4 cm2.
        const Rows below = islands_table(grown, 100.0, -1).rows();
        ASSERT_EQ(below.size(), 2u);
        EXPECT_EQ(below[1][5], "4");
    }
}

TEST_F(QuantitativeTables, RemovedTrianglesAreNoSegmentArea) {
    // Segment A holds triangles 0, 1, 4 and 5 (0.5 cm2 each), B 2, 3, 6 and 7. With
    // triangle 0 removed A's area is 1.5 cm2, as its statistics leave the triangle out;
    // with all of B's removed B has no rows (not rows of zeros).
    Surface_Class map = quantitative_test_map();
    map.Triangles_Set[0].Removed = 1;
    for (std::size_t t : {2u, 3u, 6u, 7u}) map.Triangles_Set[t].Removed = 1;
    STUDY_Class study = study_of(map);
    const Rows rows = segment_statistics_table(study, quantitative_segments()).rows();
    EXPECT_EQ(column(rows, "SegmentName"), (std::vector<std::string>{"A", "A"}));
    EXPECT_EQ(column(rows, "Area[cm2]"), (std::vector<std::string>{"1.5", "1.5"}));
    // A's LAT without triangle (0, 1, 4): node values 0..7 of triangles (0, 4, 3),
    // (3, 4, 7), (3, 7, 6): min 0, max 7.
    EXPECT_EQ(column(rows, "Min")[0], "0");
    EXPECT_EQ(column(rows, "Max")[0], "7");
}
