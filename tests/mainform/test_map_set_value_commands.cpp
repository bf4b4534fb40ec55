// The popups of the map, set and value boxes and the empty map and bipolar set operations.

#include <QComboBox>
#include <gtest/gtest.h>

#include "numerics/no_value.h"
#include "point_command_fixtures.h"

namespace {

std::vector<std::string> set_names(const Surface_Class& map) {
    std::vector<std::string> names;
    for (const Data_Point_Set_Class& s : map.Data_Point_Set) names.push_back(s.Name);
    return names;
}

// Node n's row s holds 10 s + n for both kinds (x 2 for the second).
void number_node_rows(Surface_Class& map, int sets) {
    for (std::size_t n = 0; n < map.Surface_Node_Set.size(); ++n)
        for (int s = 0; s < sets; ++s)
            for (int k = 0; k < 2; ++k)
                map.Surface_Node_Set[n].set_value(s, k, (10.0 * s + static_cast<double>(n)) * (k + 1));
}

Surface_Class map_with_sets(int sets) {
    Surface_Class map = point_map(spread_points(4));
    for (int s = 1; s < sets; ++s) {
        Data_Point_Set_Class copy = map.Data_Point_Set[0];
        copy.Name = "Set " + std::to_string(s);
        copy.Data_Points.resize(static_cast<std::size_t>(4 - s));
        map.Data_Point_Set.push_back(copy);
    }
    number_node_rows(map, sets);
    return map;
}

}  // namespace

// Clone names of sets (l.5080's walk), and a name the rule cannot count up.
TEST(MapSetValueCommands, CloneSetNames) {
    Point_Window w(point_map(spread_points(3)));
    w.ui.expect_message("Name of cloned data point set: 'Base data points set.1'");
    w.trigger("Clonecurrentdatapointset1");
    EXPECT_EQ(w.map().Current_Data_Points_Set_Ptr, 0);
    w.map().Current_Data_Points_Set_Ptr = 1;
    w.ui.expect_message("Name of cloned data point set: 'Base data points set.2'");
    w.trigger("Clonecurrentdatapointset1");
    w.map().Current_Data_Points_Set_Ptr = 0;
    w.ui.expect_message("Name of cloned data point set: 'Base data points set.1'");
    w.trigger("Clonecurrentdatapointset1");
    EXPECT_EQ(set_names(w.map()), (std::vector<std::string>{"Base data points set", "Base data points set.1",
                                                            "Base data points set.1", "Base data points set.2"}));
    EXPECT_EQ(ids_of(w.set(1).Data_Points), ids_of(w.set(0).Data_Points));

    w.set(0).Name = "x.ab";
    w.map().Surface_Name = "m.ab";
    w.map().Values_List.Values_Table[0].Name = "v.ab";
    w.map().Values_List.Current_Value_Name = "v.ab";
    w.ui.expect_message("Not a valid number: 'ab' (clone name)");
    w.trigger("Clonecurrentdatapointset1");
    w.ui.expect_message("Not a valid number: 'ab' (clone name)");
    w.trigger("Clonecurrentsurface1");
    w.ui.expect_message("Not a valid number: 'ab' (clone name)");
    w.trigger("MenuItem17");
    EXPECT_EQ(w.map().Data_Point_Set.size(), 4u);
    EXPECT_EQ(w->STUDY->Surfaces.size(), 1u);
    EXPECT_EQ(w.map().Values_List.Values_Table.size(), 2u);
}

// Node rows follow the sets: a clone of set 0 of two, the middle of three deleted (with
// fresh links for the set then current and no row left beyond the sets), and No.
TEST(MapSetValueCommands, NodeRowsFollowTheSets) {
    Point_Window w(map_with_sets(2));
    w.ui.expect_message("Name of cloned data point set: 'Base data points set.1'");
    w.trigger("Clonecurrentdatapointset1");
    const Geometry_Vertex& node = w.map().Surface_Node_Set[5];
    EXPECT_EQ(node.get_value(1, 1), node.get_value(0, 1));
    EXPECT_EQ(node.get_value(1, 0), 5.0);
    EXPECT_EQ(node.get_value(2, 0), 15.0);
    EXPECT_EQ(node.get_value(2, 1), 30.0);

    Point_Window d(map_with_sets(3));
    d.ui.expect_question("Are you sure you want to delete this data point set?", User_Interaction::Answer::No);
    d.trigger("Deletecurrentdatapointset1");
    EXPECT_EQ(d.map().Data_Point_Set.size(), 3u);

    d.map().Current_Data_Points_Set_Ptr = 1;
    d.ui.expect_question("Are you sure you want to delete this data point set?", User_Interaction::Answer::Yes);
    d.trigger("Deletecurrentdatapointset1");
    EXPECT_EQ(set_names(d.map()), (std::vector<std::string>{"Base data points set", "Set 2"}));
    EXPECT_EQ(d.map().Current_Data_Points_Set_Ptr, 1);
    for (const Geometry_Vertex& n : d.map().Surface_Node_Set) EXPECT_EQ(n.Values.size(), 2u);
    EXPECT_EQ(d.map().Surface_Node_Set[5].get_value(0, 0), 5.0);
    // The set now current is interpolated afresh; with two points it leaves no value.
    EXPECT_EQ(d.map().Surface_Node_Set[5].get_value(1, 0), NO_VALUE);
    expect_fresh_links(d.map());

    // The last set deleted while current: the set before it becomes current and linked.
    d.ui.expect_question("Are you sure you want to delete this data point set?", User_Interaction::Answer::Yes);
    d.trigger("Deletecurrentdatapointset1");
    EXPECT_EQ(d.map().Current_Data_Points_Set_Ptr, 0);
    expect_fresh_links(d.map());
    d.ui.expect_question("Are you sure you want to delete this data point set?", User_Interaction::Answer::Yes);
    d.trigger("Deletecurrentdatapointset1");
    for (const Geometry_Vertex& n : d.map().Surface_Node_Set) {
        EXPECT_TRUE(n.Values.empty());
        EXPECT_EQ(n.Closest_Data_Point, -1);
        EXPECT_TRUE(n.Linked_Data_Points.empty());
    }
}

// The clone of the current kind sits after it with its values at every node and point
// (removed points too); the other kinds keep theirs (lists too short to hold the kind are
// tested with the reshaping itself: the window pads every list it reads).
TEST(MapSetValueCommands, CloneValue) {
    Surface_Class map = map_with_sets(2);
    map.Data_Point_Set[0].Removed_Data_Points = {map.Data_Point_Set[0].Data_Points[0]};
    map.Data_Point_Set[0].Data_Points[3].Values = {7.0};  // the window pads it with 0.0 when it reads it
    Point_Window w(std::move(map));
    w.ui.expect_message("Name of cloned value: 'Value 1.1'");
    w.trigger("MenuItem17");
    const Values_List_Class& values = w.map().Values_List;
    EXPECT_EQ(values.get_value_name_according_to_ptr(1), "Value 1.1");
    EXPECT_EQ(values.get_value_name_according_to_ptr(2), "Value 2");
    for (const Geometry_Vertex& n : w.map().Surface_Node_Set)
        for (int s = 0; s < 2; ++s) {
            EXPECT_EQ(n.Values[static_cast<std::size_t>(s)].size(), 3u);
            EXPECT_EQ(n.get_value(s, 1), n.get_value(s, 0));
            EXPECT_EQ(n.get_value(s, 2), 2 * n.get_value(s, 0));
        }
    const Data_Point& first = w.set().Data_Points[0];
    EXPECT_EQ(first.Values, (std::vector<double>{1, 1, 101}));
    EXPECT_EQ(w.set().Removed_Data_Points[0].Values, first.Values);
    EXPECT_EQ(w.set().Data_Points[3].Values, (std::vector<double>{7, 7, NO_VALUE}));  // never given a Value 2
    EXPECT_EQ(w->Displayed_Value_Selection_ComboBox_1->count(), 3);
}

// A renamed current kind stays current and shown; "Delete current value" only answers.
TEST(MapSetValueCommands, RenameAndDeleteValue) {
    Point_Window w(point_map(spread_points(3)));
    w.ui.expect_text("Change value name", "LAT");
    w.trigger("MenuItem12");
    EXPECT_EQ(w.map().Values_List.Current_Value_Name, "LAT");
    EXPECT_EQ(w.map().Values_List.get_value_name_according_to_ptr(0), "LAT");
    EXPECT_EQ(w->Displayed_Value_Selection_ComboBox_1->currentText().toStdString(), "LAT");

    w.ui.expect_message("Feature in development");
    w.trigger("MenuItem19");
    EXPECT_EQ(w.map().Values_List.get_values_number(), 2);

    w.ui.expect_text("Change data points set name", "");
    w.trigger("Changenameofdatapointset1");
    EXPECT_EQ(w.set().Name, "");
    w.ui.expect_text("Change geometry name", "Atrium");
    w.trigger("Changecurrentgeometryname1");
    EXPECT_EQ(w.map().Surface_Name, "Atrium");
    EXPECT_EQ(w->Geometry_Selection_ComboBox->currentText().toStdString(), "Atrium");
}

// Kinds are found by name: a name another kind holds is refused, naming that kind, and
// both kinds keep their names; so is an empty name, which neither this rename nor the
// clone could start from again. The kind's own name, a free one or a blank one is taken.
TEST(MapSetValueCommands, RenameValueToANameInUseOrNoNameIsRefused) {
    struct Case {
        const char* answer;
        const char* message;  // null: renamed
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"Value 2", "The value kind 'Value 2' exists already: 'Value 1' keeps its name.", {"Value 1", "Value 2"}},
        {"", "A value kind needs a name: 'Value 1' keeps its name.", {"Value 1", "Value 2"}},
        {"Value 1", nullptr, {"Value 1", "Value 2"}},
        {"Bipolar", nullptr, {"Bipolar", "Value 2"}},
        {" ", nullptr, {" ", "Value 2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        Point_Window w(point_map(spread_points(3)));
        w.ui.expect_text("Change value name", c.answer);
        if (c.message) w.ui.expect_message(c.message);
        w.trigger("MenuItem12");
        w.ui.verify();
        const Values_List_Class& values = w.map().Values_List;
        EXPECT_EQ(values.get_value_name_according_to_ptr(0), c.names[0]);
        EXPECT_EQ(values.get_value_name_according_to_ptr(1), c.names[1]);
        EXPECT_EQ(values.get_value_ptr(c.names[0]), 0);
        EXPECT_EQ(values.get_value_ptr("Value 2"), 1);
        EXPECT_EQ(values.Current_Value_Name, c.names[0]);
        EXPECT_EQ(w->Displayed_Value_Selection_ComboBox_1->currentText().toStdString(), c.names[0]);
    }
}

// A map clone is appended and made current; the source keeps its place and name.
TEST(MapSetValueCommands, CloneMapAndEmptyMap) {
    Point_Window w(point_map(spread_points(3)));
    w.trigger("Clonecurrentsurface1");
    ASSERT_EQ(w->STUDY->Surfaces.size(), 2u);
    EXPECT_EQ(w.map(0).Surface_Name, "Grid");
    EXPECT_EQ(w.map(1).Surface_Name, "Grid.1");
    EXPECT_EQ(w->STUDY->Current_Surface, 1);
    EXPECT_EQ(ids_of(w.map(1).Data_Point_Set[0].Data_Points), ids_of(w.set().Data_Points));

    w.ui.expect_text("Map name: ", "New Map");
    w->dispatch("Createnewmap1Click", [&] { w->Createnewmap1Click(); });
    ASSERT_EQ(w->STUDY->Surfaces.size(), 3u);
    EXPECT_EQ(w.map(2).Surface_Name, "New Map");
    EXPECT_EQ(set_names(w.map(2)), std::vector<std::string>{"Base data points set"});
    EXPECT_EQ(w->STUDY->Current_Surface, 2);
}

// The bipolar set is appended and the study initialised again (map 0 current).
TEST(MapSetValueCommands, BipolarSet) {
    Surface_Class map = point_map({{0, 1, 0}, {1, 2, 1}, {6, 3, 2}});
    for (Data_Point& p : map.Data_Point_Set[0].Data_Points)
        for (int k = 0; k < 50; ++k) p.Roving_Signal.Samples.push_back(std::sin(k * 0.1 * p.Identifier + 0.3));
    Point_Window w(std::move(map));
    w->STUDY->Surfaces.push_back(point_map(spread_points(3)));
    w->STUDY->Current_Surface = 0;
    w.ui.allow_unexpected_messages();
    w.ui.expect_text("Max disatnce between data points [mm]:", "2");
    w->dispatch("Veludcalculateperpendicularegm1Click", [&] { w->Veludcalculateperpendicularegm1Click(); });
    ASSERT_EQ(w.map().Data_Point_Set.size(), 2u);
    EXPECT_EQ(w.set(1).Name.rfind("Bipolar set ", 0), 0u) << w.set(1).Name;
    EXPECT_EQ(w->STUDY->Current_Surface, 0);
    EXPECT_EQ(w.map(1).Data_Point_Set.size(), 1u);
}
