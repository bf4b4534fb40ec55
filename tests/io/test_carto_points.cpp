// CARTO point list: version line, the one-pass point lines, values, kinds and annotations.

#include "io/carto_import.h"
#include "model/value_description.h"
#include "numerics/no_value.h"
#include "test_carto_support.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace {

std::string point_line(int id, const std::string& lat, int type = 0) {
    return "P 0 " + std::to_string(id) + " 0 1.0 2.0 3.0 0 0 0 1.5 0.5 " + lat + " 99.0 " + std::to_string(type) +
           "\n";
}

struct Points_Result {
    std::string status;
    Surface_Class map;
    std::vector<std::string> messages;
    std::vector<std::string> lines;  // progress lines
};

Points_Result read_points(const std::string& text) {
    Temp_Folder tmp;
    write_file_bytes(tmp / "m_car.txt", text);
    Scripted_User_Interaction ui;
    ui.allow_unexpected_messages();
    Points_Result r;
    r.status = carto::read_point_list(tmp / "m_car.txt", r.map, ui);
    r.messages = ui.messages();
    r.lines = ui.progress_lines();
    return r;
}

}  // namespace

TEST(CartoPoints, VersionLine) {
    const struct {
        std::string line;
        bool accepted;
    } cases[] = {{"VERSION_5_0 1-LA extra text", true}, {"x VERSION_4_0", true}, {"VERSION_6_0", true},
                 {"VERSION_7_0", false},               {"", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const Points_Result r = read_points(c.line + "\n" + point_line(1, "0"));
        if (c.accepted) {
            EXPECT_EQ(r.status, "");
            ASSERT_EQ(r.map.Data_Point_Set.size(), 1u);
            EXPECT_EQ(r.map.Data_Point_Set[0].Data_Points.size(), 1u);
            EXPECT_TRUE(r.messages.empty());
        } else {
            EXPECT_EQ(r.status, "Unsupported '*car.txt' file version. Contact support.");
            EXPECT_EQ(r.messages, std::vector<std::string>{"Unsupported '*car.txt' file version. Contact support."});
            EXPECT_TRUE(r.map.Data_Point_Set.empty());
            EXPECT_EQ(r.map.Values_List.get_values_table_ref().size(), 0u);
        }
    }
}

TEST(CartoPoints, FixturePointsKindsAndValues) {
    Surface_Class map;
    Scripted_User_Interaction ui;
    ASSERT_EQ(carto::read_point_list(test_data("carto/base/1-LA_car.txt"), map, ui), "");
    EXPECT_TRUE(ui.transcript().empty()) << ui.transcript_text();
    ASSERT_EQ(map.Data_Point_Set.size(), 1u);
    const Data_Point_Set_Class& set = map.Data_Point_Set[0];
    EXPECT_EQ(set.Name, "Base data points set");
    ASSERT_EQ(set.Data_Points.size(), 3u);  // the empty line and the "Pt" line give no point

    const auto& kinds = map.Values_List.get_values_table_ref();
    ASSERT_EQ(kinds.size(), 4u);
    const char* names[] = {"Unipolar voltage", "Bipolar voltage", "Local Activation Time", "Impedance"};
    const char* units[] = {"mV", "mV", "ms", "Ohm"};
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(kinds[k].Name, names[k]);
        EXPECT_EQ(kinds[k].Unit, units[k]);
        EXPECT_EQ(kinds[k].Voltage_Amplitude_Flag, k == 1);
        EXPECT_EQ(kinds[k].LAT_Flag, k == 2);
    }
    const int ids[] = {1, 12, 120};
    const int types[] = {0, 1, 2};
    for (std::size_t i = 0; i < 3; ++i) {
        const Data_Point& p = set.Data_Points[i];
        EXPECT_EQ(p.Identifier, ids[i]);
        EXPECT_EQ(p.Point_Type, types[i]);
        EXPECT_EQ(p.Reference_Annotation, 1250);
        EXPECT_EQ(p.Channel_Signals.size(), 3u);
        for (const Electrogram& e : p.Channel_Signals) EXPECT_TRUE(e.Samples.empty());
        ASSERT_EQ(p.Values.size(), 4u);
        EXPECT_EQ(p.Original_Position, p.Position);
    }
    const Data_Point& first = set.Data_Points[0];
    EXPECT_EQ(first.Position, (std::array<double, 3>{10.0, 11.0, 12.0}));
    EXPECT_EQ(first.Values, (std::vector<double>{1.5, 0.8, -35.7, 120.0}));
    EXPECT_EQ(set.Data_Points[2].Values[2], -10000.0);
}

// The LAT annotation is the LAT after the reference sample 1250, truncated; a LAT of
// -10000 (none), or one that is no number or puts it outside any recording, gives none.
TEST(CartoPoints, LatAnnotation) {
    const struct {
        const char* lat;
        int annotation;
    } cases[] = {{"-35.7", 1214}, {"12.9", 1262}, {"0", 1250},          {"-10000", -10000}, {"-10000.000", -10000},
                 {"x", -10000},   {"nan", -10000}, {"1e300", -10000}, {"-1250.5", 0},      {"-1251", -10000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lat);
        const Points_Result r = read_points("VERSION_4_0\n" + point_line(3, c.lat));
        ASSERT_EQ(r.map.Data_Point_Set.at(0).Data_Points.size(), 1u);
        EXPECT_EQ(r.map.Data_Point_Set[0].Data_Points[0].LAT_Annotation, c.annotation);
    }
}

// Numbers of a point row as the one reader takes them: a position that is no finite
// number skips the row, a value that is none is left missing; both are told with the file
// and the line.
TEST(CartoPoints, NumbersOfARow) {
    const struct {
        std::string text;
        std::optional<double> value;
    } cases[] = {{"1", 1.0},           {"1.5", 1.5},          {" 2", 2.0},           {"1e3", 1000.0},
                 {"nan", std::nullopt}, {"inf", std::nullopt}, {"-inf", std::nullopt}, {"1e999", std::nullopt},
                 {"0x10", std::nullopt}, {"1,5", std::nullopt}, {"", std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE("'" + c.text + "'");
        // The text as the X of the position.
        Temp_Folder tmp;
        write_file_bytes(tmp / "m_car.txt", "VERSION_4_0\nP 0 3 0 " + c.text + " 2.0 3.0 0 0 0 1.5 0.5 7 99.0 0\n");
        Scripted_User_Interaction ui;
        Surface_Class map;
        ASSERT_EQ(carto::read_point_list(tmp / "m_car.txt", map, ui), "");
        const auto& points = map.Data_Point_Set.at(0).Data_Points;
        if (c.value) {
            ASSERT_EQ(points.size(), 1u);
            EXPECT_EQ(points[0].Position, (std::array<double, 3>{*c.value, 2.0, 3.0}));
            EXPECT_TRUE(ui.progress_lines().empty()) << ui.transcript_text();
        } else {
            EXPECT_TRUE(points.empty());
            const std::string line = c.text.empty() ? "m_car.txt: row 2 cut short (14 of 15 fields): skipped"
                                                    : "m_car.txt: row 2 '" + c.text + "' is not a number: skipped";
            EXPECT_EQ(ui.progress_lines(), std::vector<std::string>{line});
        }
        // The text as the LAT: the point stays, the value is missing when it is no number.
        if (c.text.empty()) continue;
        const Points_Result r = read_points("VERSION_4_0\n" + point_line(3, c.text));
        ASSERT_EQ(r.map.Data_Point_Set.at(0).Data_Points.size(), 1u);
        const Data_Point& p = r.map.Data_Point_Set[0].Data_Points[0];
        EXPECT_EQ(p.Values, (std::vector<double>{1.5, 0.5, c.value.value_or(NO_VALUE), 99.0}));
    }
}

// A row cut short (the list was cut in the middle of a line) is skipped with a line naming
// the file and the row, not kept with zeros; lines that are no point rows give nothing.
TEST(CartoPoints, CutRowsAndStrayLinesLeaveNoPoint) {
    Temp_Folder tmp;
    write_file_bytes(tmp / "m_car.txt", "VERSION_4_0\n\n" + point_line(1, "0") + "Pt 5 5 5\n  \n" +
                                            point_line(2, "1") + "P 0 3 0 4.0 5.0 6.0 0 0\n" + point_line(4, "2") +
                                            "P 0 5 0 1.0 2.0 3.0 0 0 0 1.5 0.5 7");
    Scripted_User_Interaction ui;
    Surface_Class map;
    ASSERT_EQ(carto::read_point_list(tmp / "m_car.txt", map, ui), "");
    const auto& points = map.Data_Point_Set.at(0).Data_Points;
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[0].Identifier, 1);
    EXPECT_EQ(points[1].Identifier, 2);
    EXPECT_EQ(points[2].Identifier, 4);  // the point after the cut row is read
    EXPECT_EQ(points[2].LAT_Annotation, 1252);
    EXPECT_EQ(ui.progress_lines(), (std::vector<std::string>{"m_car.txt: row 7 cut short (9 of 15 fields): skipped",
                                                             "m_car.txt: row 9 cut short (13 of 15 fields): skipped"}));
}

//---- Tab-separated rows, as the mapping system exports them --------------------------------

namespace {

using carto_fixture::export_point_cells;
using carto_fixture::tab_row;

std::string tab_row_with(std::size_t field, const std::string& text) {
    std::vector<std::string> cells = export_point_cells(7);
    cells[field] = text;
    return tab_row(cells);
}

struct Expected_Point {
    int id;
    std::array<double, 3> position;
    std::vector<double> values;
    int type;
};

void expect_point(const Data_Point& p, const Expected_Point& e) {
    EXPECT_EQ(p.Identifier, e.id);
    EXPECT_EQ(p.Position, e.position);
    EXPECT_EQ(p.Original_Position, e.position);
    EXPECT_EQ(p.Values, e.values);
    EXPECT_EQ(p.Point_Type, e.type);
}

// export_point_cells(id) as read.
Expected_Point exported_point(int id) { return {id, {10.5, 11.5, 12.5}, {1.5, 0.8, -35.7, 120.0}, 0}; }

}  // namespace

// One row between two rows in the export's layout (27 tab-separated fields): an empty cell
// keeps every later field in its place; an empty identifier, position or type skips the
// row, an empty value leaves that value missing; a row of another count of fields than
// most is skipped, a separator ending the row aside. Rows separated by blanks (the
// fixture's rows of 17 and 15 words) are read as before. Each with CR LF, LF and CR alone.
TEST(CartoPoints, TabSeparatedRowsKeepEachFieldInItsPlace) {
    const std::string skipped_empty = "m_car.txt: row 3 '' is not a number: skipped";
    std::vector<std::string> short_row = export_point_cells(7), long_row = short_row, padded = short_row;
    short_row.erase(short_row.begin() + 8);
    long_row.insert(long_row.begin() + 8, "0.4");
    for (std::string& cell : padded) cell = " " + cell + "  ";
    padded.emplace_back();
    const struct {
        const char* what;
        std::string row;
        std::optional<Expected_Point> point;
        std::vector<std::string> lines;
    } cases[] = {
        {"as exported", tab_row(export_point_cells(7)), exported_point(7), {}},
        {"empty identifier", tab_row_with(2, ""), std::nullopt, {skipped_empty}},
        {"empty X", tab_row_with(4, ""), std::nullopt, {skipped_empty}},
        {"empty type", tab_row_with(14, ""), std::nullopt, {skipped_empty}},
        {"empty bipolar",
         tab_row_with(11, ""),
         Expected_Point{7, {10.5, 11.5, 12.5}, {1.5, NO_VALUE, -35.7, 120.0}, 0},
         {"m_car.txt: row 3 '' is not a number: no Bipolar voltage"}},
        {"one cell short",
         tab_row(short_row),
         std::nullopt,
         {"m_car.txt: row 3 holds 26 fields where most tab-separated point rows hold 27: skipped"}},
        {"one cell long",
         tab_row(long_row),
         std::nullopt,
         {"m_car.txt: row 3 holds 28 fields where most tab-separated point rows hold 27: skipped"}},
        {"blanks around cells, separator ending the row", tab_row(padded), exported_point(7), {}},
        {"blanks and tabs",
         "P 0 7\t0\t10.5",
         std::nullopt,
         {"m_car.txt: row 3 separates its fields by blanks and tabs: skipped"}},
        {"fixture row of 17 words",
         "P 0 1 0 10.0 11.0 12.0 0 0 0 1.5 0.8 -35.7 120.0 0 7 8",
         Expected_Point{1, {10.0, 11.0, 12.0}, {1.5, 0.8, -35.7, 120.0}, 0},
         {}},
        {"fixture row of 15 words",
         "P 0 12 0 20.0 21.0 22.0 0 0 0 2.5 1.8 12.9 130.0 1",
         Expected_Point{12, {20.0, 21.0, 22.0}, {2.5, 1.8, 12.9, 130.0}, 1},
         {}},
    };
    for (const std::string eol : {"\r\n", "\n", "\r"}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (eol == "\r\n" ? ", CR LF" : eol == "\n" ? ", LF" : ", CR"));
            const std::string first = tab_row(export_point_cells(101)), last = tab_row(export_point_cells(103));
            const Points_Result r =
                read_points(std::string("VERSION_6_0 1-LA") + eol + first + eol + c.row + eol + last + eol);
            ASSERT_EQ(r.status, "");
            std::vector<Expected_Point> expected = {exported_point(101)};
            if (c.point) expected.push_back(*c.point);
            expected.push_back(exported_point(103));
            const auto& points = r.map.Data_Point_Set.at(0).Data_Points;
            ASSERT_EQ(points.size(), expected.size());
            for (std::size_t i = 0; i < expected.size(); ++i) expect_point(points[i], expected[i]);
            EXPECT_EQ(r.lines, c.lines);
        }
    }
}

// The count of fields that most tab-separated rows hold decides; on a tie, the export's 27,
// whichever row comes first. Rows of 26 fields lack the last, which the reader does not take.
TEST(CartoPoints, WidthOfMostTabSeparatedRows) {
    const auto row = [](int id, std::size_t fields) {
        std::vector<std::string> cells = export_point_cells(id);
        cells.resize(fields);
        return tab_row(cells) + "\n";
    };
    const struct {
        std::string rows;
        std::vector<int> ids;
        std::string line;
    } cases[] = {
        {row(1, 27) + row(2, 26) + row(3, 26),
         {2, 3},
         "row 2 holds 27 fields where most tab-separated point rows hold 26"},
        {row(1, 27) + row(2, 26), {1}, "row 3 holds 26 fields where most tab-separated point rows hold 27"},
        {row(1, 26) + row(2, 27), {2}, "row 2 holds 26 fields where most tab-separated point rows hold 27"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const Points_Result r = read_points("VERSION_6_0\n" + c.rows);
        std::vector<int> ids;
        for (const Data_Point& p : r.map.Data_Point_Set.at(0).Data_Points) ids.push_back(p.Identifier);
        EXPECT_EQ(ids, c.ids);
        EXPECT_EQ(r.lines, std::vector<std::string>{"m_car.txt: " + c.line + ": skipped"});
    }
}

namespace {

// Every form of line end the export folders come in.
constexpr std::array<const char*, 4> LINE_ENDS = {"\r\n", "\n", "\r", "\r\r\n"};

std::string line_end_name(const std::string& eol) {
    return eol == "\r\n" ? "CR LF" : eol == "\n" ? "LF" : eol == "\r" ? "CR" : "CR CR LF";
}

// A row as the export writes it: its cells joined by tabs, and a tab ending it.
std::string export_row(const std::vector<std::string>& cells) { return tab_row(cells) + "\t"; }

// export_point_cells(id) with the 9th cell lost (26 fields) or a cell more before it (28):
// read by position, each value would stand one field along (the type under the -1).
std::vector<std::string> cells_one_short(int id) {
    std::vector<std::string> cells = export_point_cells(id);
    cells.erase(cells.begin() + 8);
    return cells;
}
std::vector<std::string> cells_one_long(int id) {
    std::vector<std::string> cells = export_point_cells(id);
    cells.insert(cells.begin() + 8, "0.4");
    return cells;
}

void expect_points(const Points_Result& r, const std::vector<Expected_Point>& expected) {
    ASSERT_EQ(r.status, "");
    const auto& points = r.map.Data_Point_Set.at(0).Data_Points;
    ASSERT_EQ(points.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) expect_point(points[i], expected[i]);
}

}  // namespace

// Blanks and tabs after a row's last field separate nothing: a blank-separated row ending
// in them is read as one and counts in no vote on the width of tab-separated rows, so the
// one row in the export's layout is read too (two rows of 2 cells would outnumber it).
TEST(CartoPoints, BlankSeparatedRowsEndingInTabs) {
    const auto blank_row = [](int id) {
        std::string row;
        for (const std::string& cell : export_point_cells(id)) row += (row.empty() ? "" : " ") + cell;
        return row;
    };
    for (const std::string ending : {"\t", " \t", "  ", "\t \t "}) {
        for (const std::string eol : LINE_ENDS) {
            SCOPED_TRACE("'" + ending + "', " + line_end_name(eol));
            const Points_Result r = read_points("VERSION_6_0 1-LA" + eol + export_row(export_point_cells(101)) + eol +
                                                blank_row(7) + ending + eol + blank_row(8) + ending + eol);
            expect_points(r, {exported_point(101), exported_point(7), exported_point(8)});
            EXPECT_EQ(r.lines, std::vector<std::string>{});
        }
    }
}

// Two rows in the export's layout, one of them a cell short or long: the whole row is read
// and the other skipped with a line, whichever comes first; rows ended by a tab (28 cells)
// or not (27).
TEST(CartoPoints, TwoRowsOneOfThemACellShortOrLong) {
    const struct {
        const char* what;
        std::vector<std::string> cells;
        std::size_t fields;
    } damages[] = {{"short", cells_one_short(5), 26}, {"long", cells_one_long(5), 28}};
    for (const auto& d : damages) {
        for (const bool damaged_first : {true, false}) {
            for (const bool ended_by_tab : {true, false}) {
                for (const std::string eol : {"\r\n", "\n", "\r"}) {
                    SCOPED_TRACE(std::string(d.what) + (damaged_first ? ", first" : ", second") +
                                 (ended_by_tab ? ", tab ending rows, " : ", ") + line_end_name(eol));
                    const auto row = [&](const std::vector<std::string>& cells) {
                        return (ended_by_tab ? export_row(cells) : tab_row(cells)) + eol;
                    };
                    const std::string whole = row(export_point_cells(6)), damaged = row(d.cells);
                    const Points_Result r =
                        read_points("VERSION_6_0" + eol + (damaged_first ? damaged + whole : whole + damaged));
                    expect_points(r, {exported_point(6)});
                    const std::string line = "m_car.txt: row " + std::to_string(damaged_first ? 2 : 3) + " holds " +
                                             std::to_string(d.fields) +
                                             " fields where most tab-separated point rows hold 27: skipped";
                    EXPECT_EQ(r.lines, std::vector<std::string>{line});
                }
            }
        }
    }
}

// As many rows of the export's 27 fields as of another count: the 27 are read. Tied counts
// other than 27: none of their rows is read, told in one line, and a row of yet another
// count is skipped with its own; blank-separated rows are read all the same.
TEST(CartoPoints, TiedCountsOfFields) {
    std::vector<std::string> cells_24 = export_point_cells(9);
    cells_24.erase(cells_24.begin() + 7, cells_24.begin() + 10);
    const std::string blank_row = "P 0 12 0 20.0 21.0 22.0 0 0 0 2.5 1.8 12.9 130.0 1";
    const Expected_Point blank_point{12, {20.0, 21.0, 22.0}, {2.5, 1.8, 12.9, 130.0}, 1};
    const std::string most = " fields where most tab-separated point rows hold ";
    const struct {
        const char* what;
        std::vector<std::string> rows;
        std::vector<Expected_Point> points;
        std::vector<std::string> lines;
    } cases[] = {
        {"26 before 27",
         {export_row(cells_one_short(1)), export_row(cells_one_short(2)), export_row(export_point_cells(3)),
          export_row(export_point_cells(4))},
         {exported_point(3), exported_point(4)},
         {"m_car.txt: row 2 holds 26" + most + "27: skipped", "m_car.txt: row 3 holds 26" + most + "27: skipped"}},
        {"28, 27 and 26",
         {export_row(cells_one_long(1)), blank_row, export_row(export_point_cells(3)),
          export_row(cells_one_short(4))},
         {blank_point, exported_point(3)},
         {"m_car.txt: row 2 holds 28" + most + "27: skipped", "m_car.txt: row 5 holds 26" + most + "27: skipped"}},
        {"26 and 28, one row of 27",
         {export_row(cells_one_short(1)), export_row(cells_one_long(2)), blank_row, export_row(cells_one_long(4)),
          export_row(export_point_cells(5)), export_row(cells_one_short(6))},
         {blank_point},
         {"m_car.txt: as many tab-separated point rows hold 26 fields as hold 28, and neither is the export's 27: "
          "those 4 rows skipped",
          "m_car.txt: row 6 holds 27" + most + "26 or 28: skipped"}},
        {"24, 26 and 28",
         {export_row(cells_one_long(1)), export_row(cells_24), blank_row, export_row(cells_one_short(4))},
         {blank_point},
         {"m_car.txt: as many tab-separated point rows hold 24 fields as hold 26 or 28, and none is the export's 27: "
          "those 3 rows skipped"}},
    };
    for (const auto& c : cases) {
        for (const std::string eol : {"\r\n", "\r"}) {
            SCOPED_TRACE(std::string(c.what) + ", " + line_end_name(eol));
            std::string text = "VERSION_6_0" + eol;
            for (const std::string& row : c.rows) text += row + eol;
            const Points_Result r = read_points(text);
            expect_points(r, c.points);
            EXPECT_EQ(r.lines, c.lines);
        }
    }
}
