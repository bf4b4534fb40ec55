// CARTO point list: version line, the one-pass point lines, values, kinds and annotations.

#include "io/carto_import.h"
#include "model/value_description.h"
#include "test_carto_support.h"

#include <gtest/gtest.h>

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

TEST(CartoPoints, LatAnnotation) {
    const struct {
        const char* lat;
        int annotation;
    } cases[] = {{"-35.7", 1214}, {"12.9", 1262}, {"0", 1250}, {"-10000", -10000}, {"-10000.000", -10000}, {"x", 1250}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lat);
        const Points_Result r = read_points("VERSION_4_0\n" + point_line(3, c.lat));
        ASSERT_EQ(r.map.Data_Point_Set.at(0).Data_Points.size(), 1u);
        EXPECT_EQ(r.map.Data_Point_Set[0].Data_Points[0].LAT_Annotation, c.annotation);
    }
}

TEST(CartoPoints, StrayLinesLeaveNoDefaultPoint) {
    const Points_Result r = read_points("VERSION_4_0\n\n" + point_line(1, "0") + "Pt 5 5 5\n  \n" + point_line(2, "1") +
                                 "P 0 3\n" + point_line(4, "2"));
    const auto& points = r.map.Data_Point_Set.at(0).Data_Points;
    ASSERT_EQ(points.size(), 4u);
    EXPECT_EQ(points[1].Identifier, 2);
    EXPECT_EQ(points[2].Identifier, 3);  // a short line: missing words give 0
    EXPECT_EQ(points[2].Position, (std::array<double, 3>{0.0, 0.0, 0.0}));
    EXPECT_EQ(points[3].Identifier, 4);  // the last point line is read too
    EXPECT_EQ(points[3].LAT_Annotation, 1252);
}
