// DxL data point files: version, header rows, keep rules, resets, blocks and damage.

#include "io/data_io.h"
#include "io/import_support.h"
#include "io/navx_comma_table.h"
#include "model/data_point_set.h"
#include "support/navx_fixtures.h"
#include "support/scripted_user_interaction.h"
#include "surface/study.h"
#include "surface/surface.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

const char* const UNSUPPORTED = "Unsupported DxL version. Please contact Customer Support.";

// A study whose current map has the five DxL value kinds and one set named "NavX Dataset".
struct Dxl_Run {
    Temp_Folder folder;
    Data_IO_Class io;
    STUDY_Class study;
    Dxl_Run() {
        Surface_Class& map = io.begin_new_map(study, false, "LA");
        io.add_importer_value_kind(map, "rov LAT", "ms", true, false);
        io.add_importer_value_kind(map, "peak2peak", "mV", false, true);
        io.add_importer_value_kind(map, "peak neg", "mV");
        io.add_importer_value_kind(map, "CFE mean", "");
        io.add_importer_value_kind(map, "CFE stdev", "");
        map.Data_Point_Set.emplace_back();
        map.Data_Point_Set.back().Name = "NavX Dataset";
    }
    Surface_Class& map() { return study.Surfaces.back(); }
    Data_Point_Set_Class& set() { return map().Data_Point_Set.back(); }
    std::string read(const std::vector<std::string>& lines, const std::string& name = "DxL_1.csv") {
        write_navx_lines(folder / name, lines);
        return io.read_navx_velocity_data_file((folder / name).string(), set(), study);
    }
    double value(std::size_t point, const std::string& kind) {
        return set().Data_Points.at(point).get_value(kind, map().Values_List.get_values_table_ref());
    }
};

std::vector<std::string> dxl_lines(Navx_Dxl_Layout& layout) { return make_navx_dxl_lines(layout); }
std::vector<std::string> dxl_lines() {
    Navx_Dxl_Layout layout;
    return make_navx_dxl_lines(layout);
}

// The cells of a line split at its commas, and joined again.
std::vector<std::string> split_dxl_row(const std::string& line) {
    std::vector<std::string> cells;
    std::string current;
    for (char ch : line) {
        if (ch == ',') {
            cells.push_back(current);
            current.clear();
        } else {
            current += ch;
        }
    }
    cells.push_back(current);
    return cells;
}
std::string join_dxl_row(const std::vector<std::string>& cells) {
    std::string joined = cells[0];
    for (std::size_t i = 1; i < cells.size(); ++i) joined += "," + cells[i];
    return joined;
}

// Row `row` with cell `cell` replaced.
void set_cell(std::vector<std::string>& lines, std::size_t row, std::size_t cell, const std::string& text) {
    std::vector<std::string> cells = split_dxl_row(lines[row]);
    cells.resize(std::max(cells.size(), cell + 1));
    cells[cell] = text;
    lines[row] = join_dxl_row(cells);
}

// Row `row` with `text` as a new cell `cell`, the later cells moved right.
void insert_cell(std::vector<std::string>& lines, std::size_t row, std::size_t cell, const std::string& text) {
    std::vector<std::string> cells = split_dxl_row(lines[row]);
    cells.insert(cells.begin() + static_cast<std::ptrdiff_t>(cell), text);
    lines[row] = join_dxl_row(cells);
}

// Row `row` without cell `cell`, the later cells moved left.
void erase_cell(std::vector<std::string>& lines, std::size_t row, std::size_t cell) {
    std::vector<std::string> cells = split_dxl_row(lines[row]);
    cells.erase(cells.begin() + static_cast<std::ptrdiff_t>(cell));
    lines[row] = join_dxl_row(cells);
}

}  // namespace

TEST(NavxDxl, ReadsKeptColumnsWithTheirValuesSignalsAndAnnotations) {
    Dxl_Run run;
    Navx_Dxl_Layout layout;
    ASSERT_EQ(run.read(dxl_lines(layout)), "Ok");
    EXPECT_EQ(run.set().Name, "Map A ");  // untrimmed
    ASSERT_EQ(run.set().Data_Points.size(), 2u);  // column 2 not utilized, column 4 without roving trace

    const Data_Point& a = run.set().Data_Points[0];
    EXPECT_EQ(a.Identifier, 11);
    EXPECT_EQ(a.Roving_Signal.Name, "rovA");
    EXPECT_EQ(a.Reference_Signal.Name, "refA");
    EXPECT_EQ(a.ECG_Signal.Name, "s1A");
    ASSERT_EQ(a.Channel_Signals.size(), 3u);
    EXPECT_EQ(a.Channel_Signals[2].Name, "s3A");
    EXPECT_NEAR(run.value(0, "rov LAT"), 10.0, 1e-9);
    EXPECT_EQ(run.value(0, "peak2peak"), 1.5);
    EXPECT_EQ(run.value(0, "peak neg"), -1.0);
    EXPECT_EQ(run.value(0, "CFE mean"), 50.0);
    EXPECT_EQ(run.value(0, "CFE stdev"), 5.0);
    EXPECT_EQ(a.Position, (std::array<double, 3>{1, 10, 100}));
    EXPECT_EQ(a.Original_Position, a.Position);
    EXPECT_EQ(a.Utilized, 1);
    EXPECT_EQ(a.Reference_Annotation, 100);
    EXPECT_EQ(a.LAT_Annotation, 101);

    ASSERT_EQ(a.Roving_Signal.Samples.size(), 198u);
    EXPECT_EQ(a.Roving_Signal.Time_Step, 10.0);
    EXPECT_EQ(a.Channel_Signals[1].Time_Step, 10.0);
    EXPECT_EQ(a.Roving_Signal.Samples[197], navx_sample_value(0, 1, 197));
    ASSERT_EQ(a.Reference_Signal.Samples.size(), 100u);
    EXPECT_EQ(a.Reference_Signal.Samples[0], 11000.5);  // empty cell before the column's first number: that number
    EXPECT_EQ(a.Reference_Signal.Samples[1], navx_sample_value(1, 1, 1));
    EXPECT_EQ(a.Channel_Signals[0].Samples.size(), 100u);
    EXPECT_EQ(a.ECG_Signal.Samples, a.Channel_Signals[0].Samples);
    EXPECT_EQ(a.Channel_Signals[1].Samples[5], navx_sample_value(3, 1, 5));
    EXPECT_EQ(a.Channel_Signals[2].Samples.size(), 101u);

    // Column 3: "..' names take the default, its LAT (-20 ms) gives t = 98.
    const Data_Point& c = run.set().Data_Points[1];
    EXPECT_EQ(c.Identifier, 13);
    EXPECT_EQ(c.Reference_Signal.Name, "empty");
    EXPECT_EQ(c.Channel_Signals[1].Name, "empty");
    EXPECT_EQ(c.Displayed, 0);
    EXPECT_EQ(c.LAT_Annotation, 98);
    EXPECT_EQ(c.Reference_Signal.Samples[1], navx_sample_value(1, 3, 0));  // empty cell repeats its own signal
}

// Empty cells before the first number of a column in a block take that number; a column
// with no number in the block gives that signal no samples, the point keeping its other
// signals. A roving block of 3 rows (2 s at 2.5 Hz) holds columns 1 and 3 (the points
// kept) as the cases give them; every sample is checked.
TEST(NavxDxl, EmptyCellsBeforeTheFirstNumberOfAColumnTakeThatNumber) {
    const struct {
        const char* what;
        std::array<const char*, 3> column_1, column_3;
        std::vector<double> roving_1, roving_3;
    } cases[] = {
        {"an empty first cell", {"", "7.25", "8.5"}, {"3000", "3000.5", "3001"}, {7.25, 7.25, 8.5},
         {3000, 3000.5, 3001}},
        {"two empty first cells", {"", " ", "-4.5"}, {"", "2", ""}, {-4.5, -4.5, -4.5}, {2, 2, 2}},
        {"a column with no number in the block", {"", " ", ""}, {"6", "", "-1e3"}, {}, {6, 6, -1000}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Dxl_Run run;
        Navx_Dxl_Layout layout;
        layout.rate = "2.5";
        std::vector<std::string> lines = dxl_lines(layout);
        for (std::size_t i = 0; i < 3; ++i) {
            set_cell(lines, layout.rov_block + 1 + i, 1, c.column_1[i]);
            set_cell(lines, layout.rov_block + 1 + i, 3, c.column_3[i]);
        }
        ASSERT_EQ(run.read(lines), "Ok");
        ASSERT_EQ(run.set().Data_Points.size(), 2u);
        EXPECT_EQ(run.set().Data_Points[0].Roving_Signal.Samples, c.roving_1);
        EXPECT_EQ(run.set().Data_Points[1].Roving_Signal.Samples, c.roving_3);
        EXPECT_EQ(run.set().Data_Points[0].Reference_Signal.Samples.size(), 100u);
    }

    // Spare 1 goes to both channel signal 0 and the ECG signal: column 1 without a number
    // in its 100 rows leaves both empty; column 3's two empty first cells take 23001.
    Dxl_Run run;
    Navx_Dxl_Layout layout;
    std::vector<std::string> lines = dxl_lines(layout);
    for (std::size_t i = 0; i < 100; ++i) set_cell(lines, layout.s1_block + 1 + i, 1, "");
    set_cell(lines, layout.s1_block + 1, 3, "");
    set_cell(lines, layout.s1_block + 2, 3, "");
    ASSERT_EQ(run.read(lines), "Ok");
    ASSERT_EQ(run.set().Data_Points.size(), 2u);
    const Data_Point& a = run.set().Data_Points[0];
    EXPECT_TRUE(a.Channel_Signals[0].Samples.empty());
    EXPECT_TRUE(a.ECG_Signal.Samples.empty());
    EXPECT_EQ(a.Channel_Signals[1].Samples.size(), 100u);
    const Data_Point& c = run.set().Data_Points[1];
    std::vector<double> spare_1 = {23001, 23001, 23001};  // rows 3 on: 23000 + 0.5 i
    for (int i = 3; i < 100; ++i) spare_1.push_back(23000 + 0.5 * i);
    EXPECT_EQ(c.Channel_Signals[0].Samples, spare_1);
    EXPECT_EQ(c.ECG_Signal.Samples, spare_1);
}

TEST(NavxDxl, VersionTable) {
    struct Case {
        const char* version;
        const char* status;
        double rov_lat;
    };
    for (const Case& k : {Case{"Rev 4.1", "Ok", 0.51}, Case{"5.0", "Ok", 10.0}, Case{"Rev 6", UNSUPPORTED, 0},
                          Case{"Rev 10.0", UNSUPPORTED, 0}, Case{"Rev x", UNSUPPORTED, 0}}) {
        SCOPED_TRACE(k.version);
        Dxl_Run run;
        Navx_Dxl_Layout layout;
        layout.version = k.version;
        EXPECT_EQ(run.read(dxl_lines(layout)), k.status);
        if (std::string(k.status) == "Ok") {
            ASSERT_EQ(run.set().Data_Points.size(), 2u);
            EXPECT_NEAR(run.value(0, "rov LAT"), k.rov_lat, 1e-9);
        } else {
            EXPECT_TRUE(run.set().Data_Points.empty());
            EXPECT_EQ(run.set().Name, "NavX Dataset");
        }
    }
}

TEST(NavxDxl, LongRecordAndAnnotationsOutsideTheRecord) {
    Dxl_Run run;
    Navx_Dxl_Layout layout;
    layout.rate = "2034.5";
    std::vector<std::string> lines = dxl_lines(layout);
    set_cell(lines, 24, 1, "0.51");   // 10 ms: t = 20.345 + 2034.5
    set_cell(lines, 24, 3, "10.0");   // far beyond the record
    ASSERT_EQ(run.read(lines), "Ok");
    ASSERT_EQ(run.set().Data_Points.size(), 2u);
    const Data_Point& a = run.set().Data_Points[0];
    EXPECT_EQ(a.Roving_Signal.Samples.size(), 4067u);
    EXPECT_EQ(a.Reference_Annotation, 2034);
    EXPECT_EQ(a.LAT_Annotation, 2054);
    EXPECT_EQ(run.set().Data_Points[1].LAT_Annotation, -10000);  // not the previous column's 2054
}

TEST(NavxDxl, BlocksBelowTheThresholdsAreNotRead) {
    {   // A reference block of 99 samples.
        Dxl_Run run;
        Navx_Dxl_Layout layout;
        std::vector<std::string> lines = dxl_lines(layout);
        std::swap(lines[layout.s1_block], lines[layout.s1_block - 1]);
        ASSERT_EQ(run.read(lines), "Ok");
        ASSERT_EQ(run.set().Data_Points.size(), 2u);
        EXPECT_TRUE(run.set().Data_Points[0].Reference_Signal.Samples.empty());
        EXPECT_EQ(run.set().Data_Points[0].Channel_Signals[0].Samples.size(), 101u);
    }
    {   // A reference block row at row 70; a spare block whose row says "..".
        Dxl_Run run;
        Navx_Dxl_Layout layout;
        std::vector<std::string> lines = dxl_lines(layout);
        lines[70] = "ref trace:,x,x,x,x";
        lines[layout.ref_block] = ",x,x,x,x";
        set_cell(lines, layout.s2_block, 1, " .. ");
        ASSERT_EQ(run.read(lines), "Ok");
        ASSERT_EQ(run.set().Data_Points.size(), 2u);
        EXPECT_TRUE(run.set().Data_Points[1].Reference_Signal.Samples.empty());
        EXPECT_TRUE(run.set().Data_Points[1].Channel_Signals[1].Samples.empty());
        EXPECT_EQ(run.set().Data_Points[1].Channel_Signals[2].Samples.size(), 101u);
    }
}

TEST(NavxDxl, HeaderCellDamageKeepsTheColumnsBeforeIt) {
    Dxl_Run run;
    std::vector<std::string> lines = dxl_lines();
    lines[29] = "surfPt x:,,2,3,4";  // column 1 empty: not a number
    lines[30] = "surfPt y:,10,,30,40";
    std::string status = run.read(lines);
    EXPECT_EQ(status, "Unreadable DxL file " + (run.folder / "DxL_1.csv").string() + ": row 30, column 2 is not a number");
    EXPECT_TRUE(run.set().Data_Points.empty());

    Dxl_Run second;
    lines[29] = "surfPt x:,1,2,3,4";
    ASSERT_NE(second.read(lines), "Ok");  // column 2 is not kept, but its cell is still a bad number
    EXPECT_EQ(second.set().Data_Points.size(), 1u);  // column 1 read before the damage
    EXPECT_EQ(second.set().Data_Points[0].Position[1], 10.0);
}

TEST(NavxDxl, TwoFilesFillOneSetNamedAfterTheLast) {
    Dxl_Run run;
    std::vector<std::string> lines = dxl_lines();
    ASSERT_EQ(run.read(lines, "DxL_1.csv"), "Ok");
    set_cell(lines, 13, 1, "Second");
    ASSERT_EQ(run.read(lines, "DxL_2.csv"), "Ok");
    EXPECT_EQ(run.set().Data_Points.size(), 4u);
    EXPECT_EQ(run.set().Name, "Second");
}

TEST(NavxDxl, NoPointsAndMissingFile) {
    Dxl_Run run;
    std::vector<std::string> lines = dxl_lines();
    set_cell(lines, 14, 1, "0");
    EXPECT_EQ(run.read(lines), "Ok");
    EXPECT_TRUE(run.set().Data_Points.empty());
    EXPECT_EQ(run.set().Name, "Map A ");

    const std::string missing = (run.folder / "none.csv").string();
    EXPECT_EQ(run.io.read_navx_velocity_data_file(missing, run.set(), run.study), "Unable to open data file " + missing);
    EXPECT_EQ(run.io.read_old_navx_data_file(missing, run.set()), "Not implemented");
}

TEST(NavxDxl, DamagedFilesGiveAStatusAndChangeNothing) {
    Navx_Dxl_Layout layout;
    const std::vector<std::string> good = dxl_lines(layout);
    struct Case {
        const char* what;
        std::function<void(std::vector<std::string>&)> damage;
        std::size_t points_kept;
    };
    const std::vector<Case> cases = {
        {"no \"Sample rate:\"", [](auto& l) { l[15] = "Sample:,100"; }, 0},
        {"no name row", [](auto& l) { l[19] = "x:,a,b,c,d"; }, 0},
        {"name row beyond row 80", [](auto& l) { l[21] = "x:,a,b,c,d"; l.insert(l.begin() + 85, "S 2 trace:,a,b,c,d"); }, 0},
        {"fewer than 14 rows", [](auto& l) { l.resize(10); }, 0},
        {"a short header row", [](auto& l) { l[17] = "pt number:,11,12,13"; }, 0},
        {"a huge point count", [](auto& l) { l[14] = "Total number of data points (columns):,2000000000"; }, 0},
        {"roving block past the end", [&](auto& l) { l.resize(layout.rov_block + 50); }, 0},
        {"a bad sample cell", [&](auto& l) { l[layout.s3_block + 3] = ",1,2,abc,4"; }, 1},
        {"a short sample row", [&](auto& l) { l[layout.rov_block + 3] = ",1,2"; }, 0},
        {"bad sample rate", [](auto& l) { l[15] = "Sample rate:,fast"; }, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Dxl_Run run;
        std::vector<std::string> lines = good;
        k.damage(lines);
        const std::string status = run.read(lines);
        EXPECT_EQ(status.rfind("Unreadable DxL file " + (run.folder / "DxL_1.csv").string() + ": ", 0), 0u) << status;
        EXPECT_EQ(run.set().Data_Points.size(), k.points_kept);
        if (k.points_kept == 0) {
            EXPECT_EQ(run.set().Name, "NavX Dataset");
        }
    }
}

// A header or sample row read for the points holds one cell per point after its label.
// In a row of another width a cell was lost or added somewhere, and read by position every
// point after it would take its neighbour's value: the file is refused with a status
// naming the file, the row and both counts, and the set keeps its points and name.
TEST(NavxDxl, RowsOfAnotherWidthThanOneCellPerPointRefuseTheFile) {
    Navx_Dxl_Layout layout;
    const std::vector<std::string> good = dxl_lines(layout);
    const struct {
        const char* what;
        std::function<void(std::vector<std::string>&)> change;
        std::size_t row;  // 0-based
        int values;
    } cases[] = {
        // Read by position, column 3 (point 13) would hold column 2's roving sample 3.
        {"a roving sample row one value wider", [&](auto& l) { insert_cell(l, layout.rov_block + 4, 2, "7"); },
         layout.rov_block + 4, 5},
        // ... or column 4's reference sample 2.
        {"a reference sample row one value narrower", [&](auto& l) { erase_cell(l, layout.ref_block + 3, 2); },
         layout.ref_block + 3, 3},
        // One empty cell more ends a row; two are a cell more.
        {"a spare 3 sample row ending in two empty cells", [&](auto& l) { l[layout.s3_block + 1] += ",,"; },
         layout.s3_block + 1, 6},
        // Point 11 would be point 10, point 13 point 12.
        {"the pt number row one value wider", [](auto& l) { insert_cell(l, 17, 1, "10"); }, 17, 5},
        {"the surfPt y row one value narrower", [](auto& l) { erase_cell(l, 30, 1); }, 30, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Dxl_Run run;
        run.set().Data_Points.emplace_back().Identifier = 99;  // read before, from another file
        std::vector<std::string> lines = good;
        c.change(lines);
        EXPECT_EQ(run.read(lines), "Unreadable DxL file " + (run.folder / "DxL_1.csv").string() + ": row " +
                                       std::to_string(c.row + 1) + " holds " + std::to_string(c.values) +
                                       " values for 4 data points: the values cannot be matched to their points");
        ASSERT_EQ(run.set().Data_Points.size(), 1u);
        EXPECT_EQ(run.set().Data_Points[0].Identifier, 99);
        EXPECT_EQ(run.set().Name, "NavX Dataset");
    }
}

// One empty cell more at the end of a row is the separator that ends it: a file whose
// rows end so reads as the file without it.
TEST(NavxDxl, RowsEndingInOneEmptyCellReadAsBefore) {
    Navx_Dxl_Layout layout;
    const std::vector<std::string> good = dxl_lines(layout);
    Dxl_Run plain;
    ASSERT_EQ(plain.read(good), "Ok");
    ASSERT_EQ(plain.set().Data_Points.size(), 2u);
    const struct {
        const char* what;
        std::function<void(std::vector<std::string>&)> change;
    } cases[] = {
        {"every row", [](auto& l) { for (std::string& line : l) line += ","; }},
        {"a roving sample row", [&](auto& l) { l[layout.rov_block + 4] += ","; }},
        {"the pt number row, a blank in the cell", [](auto& l) { l[17] += ", "; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Dxl_Run run;
        std::vector<std::string> lines = good;
        c.change(lines);
        ASSERT_EQ(run.read(lines), "Ok");
        EXPECT_EQ(run.set().Name, "Map A ");
        ASSERT_EQ(run.set().Data_Points.size(), 2u);
        // Each point its own column's roving sample 3 (the changed row).
        EXPECT_EQ(run.set().Data_Points[0].Roving_Signal.Samples.at(3), navx_sample_value(0, 1, 3));
        EXPECT_EQ(run.set().Data_Points[1].Roving_Signal.Samples.at(3), navx_sample_value(0, 3, 3));
        for (std::size_t i = 0; i < 2; ++i) {
            const Data_Point& p = run.set().Data_Points[i];
            const Data_Point& q = plain.set().Data_Points[i];
            EXPECT_EQ(p.Identifier, q.Identifier);
            EXPECT_EQ(p.Position, q.Position);
            EXPECT_EQ(p.Values, q.Values);
            EXPECT_EQ(p.Utilized, q.Utilized);
            EXPECT_EQ(p.Displayed, q.Displayed);
            EXPECT_EQ(p.LAT_Annotation, q.LAT_Annotation);
            EXPECT_EQ(p.Roving_Signal.Name, q.Roving_Signal.Name);
            EXPECT_EQ(p.Roving_Signal.Samples, q.Roving_Signal.Samples);
            EXPECT_EQ(p.Reference_Signal.Samples, q.Reference_Signal.Samples);
            EXPECT_EQ(p.ECG_Signal.Samples, q.ECG_Signal.Samples);
            for (std::size_t k = 0; k < 3; ++k) {
                EXPECT_EQ(p.Channel_Signals[k].Name, q.Channel_Signals[k].Name);
                EXPECT_EQ(p.Channel_Signals[k].Samples, q.Channel_Signals[k].Samples);
            }
        }
    }
}

// Through the folder import of the import command: a folder whose second DxL file has a
// sample row one value wider leaves the open study as it was (its maps, their sets and
// points, the current map and both paths), whether the map was to be appended or to
// replace the maps; the status, which the command shows, names the file and the row.
TEST(NavxDxl, FolderWithASecondFileOfAnotherRowWidthLeavesTheStudyAsItWas) {
    for (bool append : {false, true}) {
        SCOPED_TRACE(append ? "appended" : "replacing");
        Temp_Folder temp;
        write_navx_folder(temp.path());
        Navx_Dxl_Layout layout;
        std::vector<std::string> lines = dxl_lines(layout);
        insert_cell(lines, layout.rov_block + 4, 2, "7");
        write_navx_lines(temp / "DxL_2.csv", lines);

        STUDY_Class study;
        Surface_Class& old = study.Surfaces.emplace_back();
        old.Surface_Name = "old";
        Data_Point_Set_Class& set = old.Data_Point_Set.emplace_back();
        set.Name = "old set";
        set.Data_Points.resize(2);
        set.Data_Points[0].Identifier = 7;
        set.Data_Points[0].Roving_Signal.Samples = {1.0, 2.0};
        set.Data_Points[1].Identifier = 8;
        study.Current_Surface = 0;
        study.Study_File_Name = "kept.zentrel";
        study.Import_Source_Path = "kept source";

        Data_IO_Class io;
        io.Data_Folder_Path = temp.path().string();
        Scripted_User_Interaction ui;
        ui.expect_select("Select geometry to load", 0);
        EXPECT_EQ(io.import_NavX_DxL_folder(Folder_Listing(temp.path()), study, ui, append),
                  "Unreadable DxL file " + (temp / "DxL_2.csv").string() + ": row " +
                      std::to_string(layout.rov_block + 5) +
                      " holds 5 values for 4 data points: the values cannot be matched to their points");
        ASSERT_EQ(study.Surfaces.size(), 1u);
        EXPECT_EQ(study.Surfaces[0].Surface_Name, "old");
        ASSERT_EQ(study.Surfaces[0].Data_Point_Set.size(), 1u);
        const Data_Point_Set_Class& kept = study.Surfaces[0].Data_Point_Set[0];
        EXPECT_EQ(kept.Name, "old set");
        ASSERT_EQ(kept.Data_Points.size(), 2u);
        EXPECT_EQ(kept.Data_Points[0].Identifier, 7);
        EXPECT_EQ(kept.Data_Points[0].Roving_Signal.Samples, (std::vector<double>{1.0, 2.0}));
        EXPECT_EQ(kept.Data_Points[1].Identifier, 8);
        EXPECT_EQ(study.Current_Surface, 0);
        EXPECT_EQ(study.Study_File_Name, "kept.zentrel");
        EXPECT_EQ(study.Import_Source_Path, "kept source");
    }
}

// The rate divides every time step and scales the annotations: a rate that is not a
// number above 0 refuses the file (as the Rhythmia reader refuses its rate), naming the
// cell, and the set keeps its name and points.
TEST(NavxDxl, SampleRateAboveZeroOrTheFileIsRefused) {
    const struct {
        const char* rate;
        std::string what;
    } cases[] = {
        {"0", "row 16, column 2: sample rate 0 is not above 0 Hz"},
        {"-2034.5", "row 16, column 2: sample rate -2034.5 is not above 0 Hz"},
        {"nan", "row 16, column 2 is not a number"},
        {"inf", "row 16, column 2 is not a number"},
        {"1e999", "row 16, column 2 is not a number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rate);
        Dxl_Run run;
        std::vector<std::string> lines = dxl_lines();
        set_cell(lines, 15, 1, c.rate);
        EXPECT_EQ(run.read(lines), "Unreadable DxL file " + (run.folder / "DxL_1.csv").string() + ": " + c.what);
        EXPECT_TRUE(run.set().Data_Points.empty());
        EXPECT_EQ(run.set().Name, "NavX Dataset");
    }
}

// Numbers that are not finite are no numbers in any cell: positions, values and samples
// refuse the file with their row and column, keeping the columns before the bad one.
TEST(NavxDxl, NonFiniteCellsAreRefusedWithTheirRowAndColumn) {
    Navx_Dxl_Layout layout;
    const std::vector<std::string> good = dxl_lines(layout);
    const struct {
        std::size_t row;
        std::size_t cell;
        const char* text;
        std::size_t points_kept;
    } cases[] = {
        {29, 1, "nan", 0},                  // surfPt x of column 1
        {31, 3, "-inf", 1},                 // surfPt z of column 3: column 1 kept
        {25, 1, "1e999", 0},                // peak2peak
        {24, 1, "0x1p-3", 0},               // rov LAT in hex
        {layout.rov_block + 7, 1, "NaN", 0},  // a roving sample
        {layout.s3_block + 2, 3, "inf", 1},   // a spare 3 sample of column 3
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Dxl_Run run;
        std::vector<std::string> lines = good;
        set_cell(lines, c.row, c.cell, c.text);
        EXPECT_EQ(run.read(lines), "Unreadable DxL file " + (run.folder / "DxL_1.csv").string() + ": row " +
                                       std::to_string(c.row + 1) + ", column " + std::to_string(c.cell + 1) +
                                       " is not a number");
        EXPECT_EQ(run.set().Data_Points.size(), c.points_kept);
        for (const Data_Point& p : run.set().Data_Points)
            for (double x : p.Position) EXPECT_TRUE(std::isfinite(x));
    }
}

// Five blocks of a long export need more than 100,000 rows: all of them are read.
TEST(NavxDxl, FilesPastAHundredThousandRowsAreReadWhole) {
    Dxl_Run run;
    Navx_Dxl_Layout layout;
    layout.rate = "1000";
    layout.seconds = 100;  // a roving block of 99,998 rows
    const std::vector<std::string> lines = dxl_lines(layout);
    ASSERT_GT(layout.s3_block, 100000u);
    ASSERT_EQ(run.read(lines), "Ok");
    ASSERT_EQ(run.set().Data_Points.size(), 2u);
    const Data_Point& a = run.set().Data_Points[0];
    EXPECT_EQ(a.Roving_Signal.Samples.size(), 99998u);
    EXPECT_EQ(a.Reference_Signal.Samples.size(), 100u);
    EXPECT_EQ(a.Channel_Signals[0].Samples.size(), 100u);
    EXPECT_EQ(a.Channel_Signals[1].Samples.size(), 100u);
    ASSERT_EQ(a.Channel_Signals[2].Samples.size(), 101u);
    EXPECT_EQ(a.Channel_Signals[2].Samples[100], navx_sample_value(4, 1, 100));
}

// A LAT of a whole number of samples marks its own sample, though the difference of the
// two times in seconds falls a few ulps short of it: (1.003 - 1.0) s is 2.9999999999999 ms,
// 5.99999999999978 samples at 2000 Hz. A time between samples still truncates.
TEST(NavxDxl, WholeSampleLatMarksItsOwnSample) {
    const struct {
        const char* rov_lat;
        int lat_annotation;  // the reference at 0.5 x 2 s x 2000 Hz = 2000, plus the LAT in samples
    } cases[] = {
        {"1.003", 2006},     // 3 ms = 6 samples
        {"1.0015", 2003},    // 1.5 ms = 3 samples
        {"0.9985", 1997},    // -1.5 ms = -3 samples
        {"1.00325", 2006},   // 3.25 ms = 6.5 samples, truncated
        {"1.0029", 2005},    // 2.9 ms = 5.8 samples, truncated
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rov_lat);
        Dxl_Run run;
        Navx_Dxl_Layout layout;
        layout.rate = "2000";
        std::vector<std::string> lines = dxl_lines(layout);
        set_cell(lines, 23, 1, "1.0");  // ref LAT
        set_cell(lines, 24, 1, c.rov_lat);
        ASSERT_EQ(run.read(lines), "Ok");
        ASSERT_FALSE(run.set().Data_Points.empty());
        EXPECT_EQ(run.set().Data_Points[0].Reference_Annotation, 2000);
        EXPECT_EQ(run.set().Data_Points[0].LAT_Annotation, c.lat_annotation);
    }
}

// The comma table on a file larger than its 256 KiB read buffer: rows, labels and long
// rows that cross buffer ends, a row longer than the buffer, a last row without a line
// end, under every line end: LF, CR LF, CR alone, CR CR LF (a CR LF file converted once
// more) and a mix, with one line end starting on the buffer's last byte or the one before,
// so that a refill splits a run of CRs. Two CRs alone end a row and an empty row.
TEST(NavxDxl, CommaTableAcrossBufferEndsUnderEveryLineEnd) {
    constexpr std::size_t BUFFER = std::size_t{256} << 10;
    const struct {
        const char* what;
        std::vector<std::string> ends;  // row r ends with ends[r % size]
    } forms[] = {
        {"LF and CR LF", {"\n", "\r\n"}},
        {"CR alone", {"\r"}},
        {"CR CR LF", {"\r\r\n"}},
        {"a mix with CRs alone", {"\r\r\r\n", "\r\n", "\n", "\r", "\r\r"}},
    };
    for (const auto& form : forms)
    for (const std::size_t before_the_end : {1, 2}) {
        SCOPED_TRACE(std::string(form.what) + ", a line end from byte BUFFER - " + std::to_string(before_the_end));
        Temp_Folder temp;
        std::vector<std::string> rows;
        std::string bytes;
        unsigned seed = 11;
        bool split = false;
        for (int r = 0; r < 6000; ++r) {
            seed = seed * 1103515245u + 12345u;
            std::string row;
            if (r % 7 == 3) row = "  Sample rate:\t ";
            else if (r % 11 == 5) row = "Sample rate:x";
            else if (r == 4000) row = std::string(700000, 'y');  // longer than the buffer
            else row = std::to_string(r);
            row += std::string(seed % 300, ',') + "z";
            const std::string& end = form.ends[static_cast<std::size_t>(r) % form.ends.size()];
            // The first row within 700 bytes of the buffer's end (rows here are shorter) is
            // padded so that its end starts at end_at.
            const std::size_t end_at = BUFFER - before_the_end;
            if (!split && bytes.size() + 700 > end_at) {
                ASSERT_GT(end_at, bytes.size() + row.size());
                row += std::string(end_at - bytes.size() - row.size(), 'p');
                split = true;
            }
            bytes += row + end;
            rows.push_back(row);
            if (end == "\r\r") rows.push_back("");
        }
        ASSERT_TRUE(split);
        rows.push_back(" Sample rate: ,last");  // no line end
        bytes += rows.back();
        write_file_bytes(temp / "t.csv", bytes);
        // The last "Sample rate:" row, and the one before it.
        std::int64_t last_label = -1, label_before = -1;
        for (std::size_t r = 0; r < rows.size(); ++r)
            if (navx_trim(rows[r].substr(0, rows[r].find(','))) == "Sample rate:") {
                label_before = last_label;
                last_label = static_cast<std::int64_t>(r);
            }

        Navx_Comma_Table table;
        ASSERT_TRUE(table.open((temp / "t.csv").string(), 100000, {"Sample rate:", "z"}));
        ASSERT_EQ(table.rows(), rows.size());
        EXPECT_EQ(table.first_match("Sample rate:"), 3);
        EXPECT_EQ(last_label, static_cast<std::int64_t>(rows.size()) - 1);
        EXPECT_EQ(table.last_match("Sample rate:"), last_label);
        EXPECT_EQ(table.block_row("Sample rate:", last_label - 1), last_label);
        EXPECT_EQ(table.block_row("Sample rate:", last_label), -1);
        EXPECT_EQ(table.name_row("Sample rate:"), 3);
        EXPECT_EQ(table.last_match("z"), -1);
        EXPECT_EQ(table.last_match("not asked for"), -1);
        std::string text;
        for (std::size_t r = 0; r < rows.size(); ++r) {
            ASSERT_TRUE(table.read_row(r, text));
            EXPECT_EQ(text, rows[r]) << r;
        }
        std::size_t seen = 0;
        EXPECT_TRUE(table.for_rows(0, rows.size(), [&](std::size_t r, std::string_view row) {
            EXPECT_EQ(row, rows[r]) << r;
            ++seen;
            return true;
        }));
        EXPECT_EQ(seen, rows.size());
        EXPECT_FALSE(table.for_rows(rows.size() - 10, 12, [](std::size_t, std::string_view) { return true; }));

        // At most max_rows rows; the rest is ignored.
        for (const std::size_t max_rows : {std::size_t{10}, rows.size() - 1}) {
            ASSERT_TRUE(table.open((temp / "t.csv").string(), max_rows, {"Sample rate:"}));
            EXPECT_EQ(table.rows(), max_rows);
            ASSERT_TRUE(table.read_row(max_rows - 1, text));
            EXPECT_EQ(text, rows[max_rows - 1]);
            EXPECT_EQ(table.last_match("Sample rate:"), max_rows == 10 ? 3 : label_before);
        }
    }
}

// The rows a comma table makes of a few short texts, worked by hand: a run of CRs before
// an LF ends one row; each CR not before an LF ends one; a run of CRs ending the file
// ends a row per CR.
TEST(NavxDxl, CommaTableRowsOfShortTexts) {
    const struct {
        std::string text;
        std::vector<std::string> rows;
    } cases[] = {
        {"", {}},
        {"a,b", {"a,b"}},
        {"a,b\n", {"a,b"}},
        {"a\r\r\nb\r\r\r\n", {"a", "b"}},
        {"a\r\rb", {"a", "", "b"}},
        {"a\r\r", {"a", ""}},
        {"a\n\r\n\rb\r", {"a", "", "", "b"}},
        {"\r\r\n", {""}},
    };
    Temp_Folder temp;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        write_file_bytes(temp / "t.csv", c.text);
        Navx_Comma_Table table;
        ASSERT_TRUE(table.open((temp / "t.csv").string(), 100, {"b"}));
        std::vector<std::string> rows;
        std::string text;
        for (std::size_t r = 0; r < table.rows(); ++r) {
            ASSERT_TRUE(table.read_row(r, text));
            rows.push_back(text);
        }
        EXPECT_EQ(rows, c.rows);
        const auto b = std::find(c.rows.begin(), c.rows.end(), "b");
        EXPECT_EQ(table.first_match("b"), b == c.rows.end() ? -1 : b - c.rows.begin());
        // With one row fewer than the text holds, the last is left out.
        if (c.rows.empty()) continue;
        ASSERT_TRUE(table.open((temp / "t.csv").string(), c.rows.size() - 1, {"b"}));
        EXPECT_EQ(table.rows(), c.rows.size() - 1);
    }
}

// Cell reals: the direct conversion agrees with from_chars, bit for bit, on the finite
// numbers; a sign after '+', "inf" and "nan" are no numbers.
TEST(NavxDxl, CellRealsAsFromChars) {
    std::vector<std::string> cells = {"0", "-0", "-0.000", "+1.5", "+-2", "1.", ".5", "-.5", "5.e1", "1e3",
                                      "-", "+", ".", "1.2.3", "12a", "0x10", "inf", "nan", "1,5", "007.250",
                                      "123456789012345", "1234567890123456", "0.1234567890123456789",
                                      "999999999999999.9", "-9.999999999999999", "2.2250738585072014e-308"};
    unsigned seed = 5;
    for (int i = 0; i < 20000; ++i) {
        seed = seed * 1103515245u + 12345u;
        const unsigned whole = seed >> 8, fraction_digits = seed % 17;
        seed = seed * 1103515245u + 12345u;
        std::string cell = (seed & 1 ? "-" : "") + std::to_string(whole % (i % 2 ? 1000u : 100000000u));
        if (fraction_digits > 0) {
            cell += '.';
            for (unsigned d = 0; d < fraction_digits; ++d) {
                seed = seed * 1103515245u + 12345u;
                cell += static_cast<char>('0' + (seed >> 16) % 10);
            }
        }
        cells.push_back(cell);
    }
    for (const std::string& cell : cells) {
        std::string_view plain = cell;
        if (!plain.empty() && plain.front() == '+') plain.remove_prefix(1);
        double expected = 0.0;
        const auto [end, ec] = std::from_chars(plain.data(), plain.data() + plain.size(), expected);
        const bool signed_twice = cell.size() > 1 && cell[0] == '+' && (cell[1] == '-' || cell[1] == '+');
        const bool expected_ok =
            ec == std::errc() && end == plain.data() + plain.size() && std::isfinite(expected) && !signed_twice;
        double got = 0.0;
        ASSERT_EQ(navx_real(cell, got), expected_ok) << cell;
        if (expected_ok) {
            EXPECT_EQ(std::memcmp(&got, &expected, sizeof got), 0) << cell;
        }
    }
}
