// Values at geometry nodes and at data points as comma-separated text.

#include "io/data_io.h"
#include "io_test_support.h"

#include "numerics/no_value.h"
#include "support/scripted_user_interaction.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>

namespace fs = std::filesystem;

namespace {

// A study whose one map is a strip of 2 x 4 nodes (bottom 0-3, top 4-7), one data point
// set current, and the given value kinds; node values of the set are filled by the test.
STUDY_Class strip_study(const std::vector<std::string>& kinds, int lat_kind = -1) {
    STUDY_Class s;
    s.add_empty_surface("strip");
    s.Current_Surface = 0;
    Surface_Class& map = s.Surfaces[0];
    make_strip(map, 4);
    map.find_neig_nodes_and_neig_triangles();
    map.Current_Data_Points_Set_Ptr = 0;
    for (std::size_t k = 0; k < kinds.size(); ++k) {
        Value_Description_Class kind = Data_IO_Class::importer_value_kind(kinds[k], "", static_cast<int>(k) == lat_kind);
        map.Values_List.add_value(kind);
    }
    return s;
}

struct Export_Result {
    bool ok = false;
    std::string text;
    std::vector<std::string> progress;
};

Export_Result export_nodes(STUDY_Class& s) {
    Temp_Folder dir;
    Data_IO_Class io;
    Scripted_User_Interaction ui;
    Export_Result r;
    r.ok = io.save_values_at_geometry_nodes((dir / "nodes.csv").string(), s, ui);
    if (fs::exists(dir / "nodes.csv")) r.text = read_file_bytes(dir / "nodes.csv");
    r.progress = ui.progress_lines();
    return r;
}

Export_Result export_points(STUDY_Class& s) {
    Temp_Folder dir;
    Data_IO_Class io;
    Scripted_User_Interaction ui;
    Export_Result r;
    r.ok = io.save_values_at_data_points((dir / "points.csv").string(), s, ui);
    if (fs::exists(dir / "points.csv")) r.text = read_file_bytes(dir / "points.csv");
    r.progress = ui.progress_lines();
    return r;
}

Data_Point point(int id, std::vector<double> values) {
    Data_Point p;
    p.Identifier = id;
    p.Values = std::move(values);
    return p;
}

}  // namespace

TEST(ValuesCsv, NodeFileWithDistancesToTheEarliestSite) {
    STUDY_Class s = strip_study({"LAT", "Voltage", "Impedance"}, 0);
    Surface_Class& map = s.Surfaces[0];
    const double lat[8] = {-20, 5, 10, 15, 1.5, 12.3456789, 30, 40};
    for (int i = 0; i < 8; ++i) {
        map.Surface_Node_Set[static_cast<std::size_t>(i)].set_value(0, 0, lat[i]);
        map.Surface_Node_Set[static_cast<std::size_t>(i)].set_value(0, 1, 0.5 * i);
        map.Surface_Node_Set[static_cast<std::size_t>(i)].set_value(0, 2, 100.0 + i);
    }
    map.Surface_Node_Set[2].set_value(0, 1, NO_VALUE);       // middle value missing
    map.Surface_Node_Set[6].Removed = true;                  // written like the others
    const Export_Result r = export_nodes(s);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.progress, (std::vector<std::string>{"Exporting values at geometry nodes..."}));
    EXPECT_EQ(r.text,
              "Id,LAT,Voltage,Impedance,Distance_To_LAT_Earliest_Site_mm,\r\n"
              "0,-20,0,100,0,\r\n"  // the site itself
              "1,5,0.5,101,1,\r\n"
              "2,10,,102,2,\r\n"
              "3,15,1.5,103,3,\r\n"
              "4,1.5,2,104,1,\r\n"
              "5,12.3457,2.5,105,2,\r\n"
              "6,30,3,106,3,\r\n"
              "7,40,3.5,107,4,\r\n");
}

TEST(ValuesCsv, DistanceIsEmptyWithoutAReachableSite) {
    // No value kinds at all: no LAT kind, so no site.
    {
        STUDY_Class s = strip_study({});
        const Export_Result r = export_nodes(s);
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.text.substr(0, r.text.find("\r\n")), "Id,Distance_To_LAT_Earliest_Site_mm,");
        EXPECT_NE(r.text.find("\r\n0,,\r\n1,,\r\n"), std::string::npos) << r.text;
    }
    // Values but no kind flagged LAT: the first node would otherwise pass for the site.
    {
        STUDY_Class s = strip_study({"Voltage"});
        for (auto& n : s.Surfaces[0].Surface_Node_Set) n.set_value(0, 0, 1.0);
        const Export_Result r = export_nodes(s);
        EXPECT_NE(r.text.find("\r\n0,1,,\r\n"), std::string::npos) << r.text;
    }
    // A LAT kind without one valid value.
    {
        STUDY_Class s = strip_study({"LAT"}, 0);
        for (auto& n : s.Surfaces[0].Surface_Node_Set) n.set_value(0, 0, NO_VALUE);
        const Export_Result r = export_nodes(s);
        EXPECT_NE(r.text.find("\r\n0,,,\r\n"), std::string::npos) << r.text;
    }
    // A second mesh component that the site cannot reach.
    {
        STUDY_Class s = strip_study({"LAT"}, 0);
        Surface_Class& map = s.Surfaces[0];
        map.Surface_Node_Set.push_back(node_at(10, 0, 0));
        map.Surface_Node_Set.push_back(node_at(11, 0, 0));
        map.Surface_Node_Set.push_back(node_at(10, 1, 0));
        map.Triangles_Set.push_back(triangle_of(8, 9, 10));
        map.find_neig_nodes_and_neig_triangles();
        for (std::size_t i = 0; i < map.Surface_Node_Set.size(); ++i)
            map.Surface_Node_Set[i].set_value(0, 0, static_cast<double>(i));
        const Export_Result r = export_nodes(s);
        EXPECT_NE(r.text.find("\r\n0,0,0,\r\n"), std::string::npos) << r.text;
        EXPECT_NE(r.text.find("\r\n7,7,4,\r\n8,8,,\r\n9,9,,\r\n10,10,,\r\n"), std::string::npos) << r.text;
    }
}

// A map whose nodes hold no stored values (too few points to project): every value field
// is empty, not 0, and there is no earliest site until a node holds a LAT.
TEST(ValuesCsv, ValuesNeverStoredAreEmpty) {
    STUDY_Class s = strip_study({"LAT", "Voltage"}, 0);
    for (auto& n : s.Surfaces[0].Surface_Node_Set) n.Values.clear();
    const Export_Result none = export_nodes(s);
    ASSERT_TRUE(none.ok);
    std::string expected = "Id,LAT,Voltage,Distance_To_LAT_Earliest_Site_mm,\r\n";
    for (int i = 0; i < 8; ++i) expected += std::to_string(i) + ",,,,\r\n";
    EXPECT_EQ(none.text, expected);

    // Node 3 alone holds a LAT (node 0 would be taken if absent cells read 0.0); node 2
    // holds a voltage only.
    s.Surfaces[0].Surface_Node_Set[3].set_value(0, 0, 5.0);
    s.Surfaces[0].Surface_Node_Set[2].Values = {{NO_VALUE, 0.0}};
    const Export_Result one = export_nodes(s);
    EXPECT_NE(one.text.find("\r\n0,,,3,\r\n"), std::string::npos) << one.text;
    EXPECT_NE(one.text.find("\r\n3,5,,0,\r\n"), std::string::npos) << one.text;
    EXPECT_NE(one.text.find("\r\n2,,0,1,\r\n"), std::string::npos) << one.text;
}

// A NaN or infinite value is no value: its cell is empty, and a NaN LAT at node 0 is not
// the earliest site (node 2, LAT 1, is: distances 2, 1, 0, 1 along the bottom row).
TEST(ValuesCsv, NotANumberIsWrittenAsNoValue) {
    STUDY_Class s = strip_study({"LAT", "Voltage"}, 0);
    Surface_Class& map = s.Surfaces[0];
    for (std::size_t i = 0; i < 8; ++i) {
        map.Surface_Node_Set[i].set_value(0, 0, 10.0 + static_cast<double>(i));
        map.Surface_Node_Set[i].set_value(0, 1, 2.0);
    }
    map.Surface_Node_Set[0].set_value(0, 0, std::nan(""));
    map.Surface_Node_Set[2].set_value(0, 0, 1.0);
    map.Surface_Node_Set[3].set_value(0, 1, std::numeric_limits<double>::infinity());
    const Export_Result nodes = export_nodes(s);
    ASSERT_TRUE(nodes.ok);
    EXPECT_NE(nodes.text.find("\r\n0,,2,2,\r\n1,11,2,1,\r\n2,1,2,0,\r\n3,13,,1,\r\n"), std::string::npos)
        << nodes.text;
    EXPECT_EQ(nodes.text.find("nan"), std::string::npos);
    EXPECT_EQ(nodes.text.find("inf"), std::string::npos);

    map.Data_Point_Set[0].Data_Points = {point(1, {std::nan(""), 0.5})};
    EXPECT_EQ(export_points(s).text, "Id,LAT,Voltage,\r\n1,,0.5,\r\n");
}

TEST(ValuesCsv, DataPointFile) {
    STUDY_Class s = strip_study({"LAT", "Voltage", "Impedance"}, 0);
    auto& set = s.Surfaces[0].Data_Point_Set[0];
    set.Data_Points = {point(-3, {1.5, NO_VALUE, 2}), point(7, {1234567.891, 0.1, -0.5}), point(7, {0, 0})};
    set.Removed_Data_Points = {point(99, {1, 1, 1})};  // not written
    const Export_Result r = export_points(s);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.progress, (std::vector<std::string>{"Exporting values at geometry nodes..."}));
    EXPECT_EQ(r.text,
              "Id,LAT,Voltage,Impedance,\r\n"
              "-3,1.5,,2,\r\n"
              "7,1.23457e+06,0.1,-0.5,\r\n"
              "7,0,0,,\r\n");  // a value list shorter than the kinds: the value was never stored

    set.Data_Points.clear();
    EXPECT_EQ(export_points(s).text, "Id,LAT,Voltage,Impedance,\r\n");
}

TEST(ValuesCsv, InvalidCurrentSetOrMapWritesNothing) {
    for (const int current_set : {-1, 1}) {
        STUDY_Class s = strip_study({"LAT"}, 0);
        s.Surfaces[0].Current_Data_Points_Set_Ptr = current_set;
        for (const auto& r : {export_nodes(s), export_points(s)}) {
            EXPECT_FALSE(r.ok) << current_set;
            EXPECT_TRUE(r.text.empty());
            EXPECT_TRUE(r.progress.empty());
        }
    }
    STUDY_Class empty;
    EXPECT_FALSE(export_nodes(empty).ok);
    EXPECT_FALSE(export_points(empty).ok);
}

TEST(ValuesCsv, UnwritableTargetReportsFalse) {
    Temp_Folder dir;
    STUDY_Class s = strip_study({"LAT"}, 0);
    Data_IO_Class io;
    Scripted_User_Interaction ui;
    EXPECT_FALSE(io.save_values_at_geometry_nodes((dir / "missing" / "a.csv").string(), s, ui));
    EXPECT_FALSE(io.save_values_at_data_points((dir / "missing" / "b.csv").string(), s, ui));
    EXPECT_TRUE(folder_entries(dir.path()).empty());
}
