// CARTO point list: version line, the one-pass point lines, values, kinds and annotations.

#include "io/carto_import.h"
#include "model/value_description.h"
#include "numerics/no_value.h"
#include "test_carto_support.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

std::string point_line(int id, const std::string& lat, int type = 0) {
    return "P 0 " + std::to_string(id) + " 0 1.0 2.0 3.0 0 0 0 1.5 0.5 " + lat + " 99.0 " + std::to_string(type) +
           "\n";
}

struct Points_Result {
    std::string status;
    Surface_Class map;
    std::vector<std::string> messages;
};

Points_Result read_points(const std::string& text) {
    Temp_Folder tmp;
    write_file_bytes(tmp / "m_car.txt", text);
    Scripted_User_Interaction ui;
    ui.allow_unexpected_messages();
    Points_Result r;
    r.status = carto::read_point_list(tmp / "m_car.txt", r.map, ui);
    r.messages = ui.messages();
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
