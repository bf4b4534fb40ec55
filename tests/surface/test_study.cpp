// The study's selection checks, nearest node, display range and new maps; the map's
// range checks.

#include "surface_test_support.h"

namespace {

// A map with one set of `points` data points and one removed point, whose current value
// kind (type 1, node values) spans [lo, hi] over its two nodes.
Surface_Class map_with_range(double lo, double hi, bool displayed) {
    Surface_Class m;
    Data_Point_Set_Class set;
    // These counts set the limits that the range tests rely on: data point indices 0 to 2 are
    // valid, and 0 is the one valid index of a removed point.
    set.Data_Points.resize(3);
    set.Removed_Data_Points.resize(1);
    m.Data_Point_Set.push_back(set);
    // A new map has -1 here, and both data point checks fail without a valid set, so the set must
    // be chosen as well as added.
    m.Current_Data_Points_Set_Ptr = 0;
    Value_Description_Class kind;
    kind.Name = "v";
    kind.Value_Type = 1;
    m.Values_List.Values_Table.push_back(kind);
    // The current kind is found by its name, so this text must equal kind.Name above. Changing it
    // alone is enough to lose the selection.
    m.Values_List.Current_Value_Name = "v";
    m.Surface_Node_Set.resize(2);
    m.Surface_Node_Set[0].set_value(0, 0, lo);
    m.Surface_Node_Set[1].set_value(0, 0, hi);
    m.Display_Geometry_Flag = displayed;
    return m;
}

}  // namespace

TEST(MapModel, RangeChecksTable) {
    struct Case {
        int set, point, removed;
        bool set_ok, point_ok, removed_ok;
    };
    // With three data points, index 2 is the last valid one and 3 is one past the end. When the
    // set index is -1, 1 or -5, the other two checks must fail too, even for point 0, which would
    // be valid in set 0.
    const Case cases[] = {
        {0, 2, 0, true, true, true},      {0, 3, 0, true, false, true},   {0, -1, -1, true, false, false},
        {0, 0, 1, true, true, false},     {-1, 0, 0, false, false, false}, {1, 0, 0, false, false, false},
        {-5, 2, 0, false, false, false},
    };
    Surface_Class m = map_with_range(0, 1, true);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.set << " " << c.point << " " << c.removed);
        m.Current_Data_Points_Set_Ptr = c.set;
        m.Current_Data_Point_Ptr = c.point;
        m.Current_Deleted_Data_Point_Ptr = c.removed;
        EXPECT_EQ(m.data_points_set_ptr_in_range(), c.set_ok);
        EXPECT_EQ(m.data_point_ptr_in_range(), c.point_ok);
        EXPECT_EQ(m.deleted_data_point_ptr_in_range(), c.removed_ok);
    }
    // A new map has no sets and all three indices at -1, so the checks must answer false without
    // reading an element of the empty list.
    const Surface_Class fresh;
    EXPECT_FALSE(fresh.data_points_set_ptr_in_range());
    EXPECT_FALSE(fresh.data_point_ptr_in_range());
    EXPECT_FALSE(fresh.deleted_data_point_ptr_in_range());
}

TEST(MapModel, ConstructorState) {
    // An index of -1 means that nothing is selected. Both display flags start as true, so a
    // default map takes part in the display range test further down.
    const Surface_Class m;
    EXPECT_EQ(m.Data_Points_Filling_Threshold_mm, 10.0);
    EXPECT_EQ(m.Interpolation_Change_Threshold, 0.005);
    EXPECT_EQ(m.Current_Triangle_Ptr, -1);
    EXPECT_EQ(m.Current_Data_Points_Set_Ptr, -1);
    EXPECT_EQ(m.Current_Data_Point_Ptr, -1);
    EXPECT_EQ(m.Current_Deleted_Data_Point_Ptr, -1);
    EXPECT_EQ(m.Current_Label_Ptr, -1);
    EXPECT_EQ(m.Previous_Data_Point_Ptr, -1);
    EXPECT_TRUE(m.Display_Surface_Flag);
    EXPECT_TRUE(m.Display_Geometry_Flag);
    EXPECT_EQ(m.Path_Start_Node_Ptr, -1);
    for (int p : m.LV_Landmark_Node_Ptrs) EXPECT_EQ(p, -1);
    EXPECT_EQ(m.Connectivity_Matrix.Rows, 2);
    EXPECT_EQ(m.Connectivity_Matrix.Cols, 2);
    EXPECT_EQ(m.MPC_Matrix.Rows, 2);
    EXPECT_EQ(m.Recurrence_Diagram_Size, 0);
    EXPECT_EQ(m.Mapping_System_Source, MAPPING_SYSTEM_ORIGIN_UNDEFINED);
}

TEST(Study, ConstructorState) {
    const STUDY_Class s;
    EXPECT_TRUE(s.Surfaces.empty());
    EXPECT_EQ(s.Current_Surface, -1);
    EXPECT_EQ(s.Previous_Surface, -1);
    // The range starts inverted, with the minimum above the maximum, so the first real value can
    // replace both. A range computed with no map displayed ends in the same pair.
    EXPECT_EQ(s.Min_Value, 1000000.0);
    EXPECT_EQ(s.Max_Value, -1000000.0);
    EXPECT_EQ(s.ECG_Sampling_Rate, 2034.5);
    EXPECT_EQ(s.ECG_Marker_Position, -1);
    EXPECT_EQ(s.ECG_Signals.size(), 12u);
    EXPECT_EQ(s.Image_Volume.Voxels.size(), 8u);
    EXPECT_EQ(s.Volume_Segmentation.Voxels[0].Second_Flag, 255);
    EXPECT_EQ(s.Volume_Segmentation.Spare_Int, 5);
}

TEST(Study, CurrentSurfaceChecksTable) {
    struct Case {
        int maps, current;
        bool in_range;
        int ptr;
        bool message;
    };
    // An index of 2 with two maps is one past the end and falls back to 0. With no map at all the
    // answer is also 0, although no map 0 exists, so callers cannot take the returned index as
    // proof that there is a map.
    const Case cases[] = {
        {0, -1, false, 0, true}, {2, 2, false, 0, true}, {2, 1, true, 1, false}, {2, -1, false, 0, true},
        {1, 0, true, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.maps << " maps, current " << c.current);
        STUDY_Class s;
        s.Surfaces.resize(static_cast<std::size_t>(c.maps));
        s.Current_Surface = c.current;
        // This must be read before get_current_surface_ptr, which overwrites an index that is out
        // of range and would hide the state being tested.
        EXPECT_EQ(s.is_current_surface_in_range(), c.in_range);
        Recording_UI ui;
        EXPECT_EQ(s.get_current_surface_ptr(&ui), c.ptr);
        EXPECT_EQ(s.Current_Surface, c.ptr);
        if (c.message) {
            EXPECT_EQ(ui.messages(), std::vector<std::string>{"Current_Surface out of range in STUDY module. Set to 0."});
        } else {
            EXPECT_TRUE(ui.messages().empty());
        }
        // An empty study stays out of range after the reset to 0.
        if (c.maps == 0) {
            EXPECT_FALSE(s.is_current_surface_in_range());
        }
    }
}

TEST(Study, SelectionChecksFollowTheCurrentMap) {
    STUDY_Class s;
    s.Surfaces.push_back(map_with_range(0, 1, true));
    s.Current_Surface = 0;
    // The reference stays valid because no map is added to the study after this point.
    Surface_Class& m = s.Surfaces[0];
    m.Current_Data_Point_Ptr = 2;
    EXPECT_TRUE(s.is_valid_data_point_set_selected());
    EXPECT_TRUE(s.is_valid_data_point_selected());
    EXPECT_TRUE(s.is_valid_current_value_selected());
    m.Values_List.Current_Value_Name = "missing";
    EXPECT_FALSE(s.is_valid_current_value_selected());
    m.Current_Data_Point_Ptr = 3;
    EXPECT_FALSE(s.is_valid_data_point_selected());
    m.Current_Data_Points_Set_Ptr = -1;
    EXPECT_FALSE(s.is_valid_data_point_set_selected());
    // The study now points past its only map, while m still refers to map 0. Giving map 0 a valid
    // set again must not help, because the check goes through the current map.
    s.Current_Surface = 1;
    m.Current_Data_Points_Set_Ptr = 0;
    EXPECT_FALSE(s.is_valid_data_point_set_selected());
}

TEST(Study, DisplayRangeOverDisplayedMaps) {
    struct Case {
        const char* what;
        std::vector<Surface_Class> maps;
        double min, max;
    };
    std::vector<Case> cases;
    cases.push_back({"no map displayed", {map_with_range(2, 5, false), map_with_range(-1, 3, false)}, 1e6, -1e6});
    cases.push_back({"two displayed and a hidden one",
                     {map_with_range(2, 5, true), map_with_range(-1, 3, true), map_with_range(-100, 100, false)},
                     -1,
                     5});
    // The default map is displayed but has no current value, so it counts as the range 0 to 1.
    // Merged with 2 to 5, this gives a minimum of 0 and leaves the maximum at 5.
    cases.push_back({"a map without current value reads 0 and 1", {map_with_range(2, 5, true), Surface_Class()}, 0, 5});
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        STUDY_Class s;
        s.Surfaces = std::move(c.maps);
        // A leftover minimum must not survive: with no map displayed the result is 1e6, not 42.
        s.Min_Value = 42;
        s.compute_min_max_values();
        EXPECT_EQ(s.Min_Value, c.min);
        EXPECT_EQ(s.Max_Value, c.max);
    }
}

TEST(Study, AddEmptySurface) {
    STUDY_Class s;
    s.Surfaces.push_back(map_a());
    s.Current_Surface = 0;
    s.add_empty_surface("A");
    ASSERT_EQ(s.Surfaces.size(), 2u);
    EXPECT_EQ(s.Surfaces[1].Surface_Name, "A");
    // The new map comes with one named, empty set of data points, and adding it leaves the current
    // map unchanged.
    ASSERT_EQ(s.Surfaces[1].Data_Point_Set.size(), 1u);
    EXPECT_EQ(s.Surfaces[1].Data_Point_Set[0].Name, "Base data points set");
    EXPECT_TRUE(s.Surfaces[1].Data_Point_Set[0].Data_Points.empty());
    EXPECT_EQ(s.Current_Surface, 0);
}

TEST(Study, NearestNodeOverAllMaps) {
    STUDY_Class s;
    // The value -7 matches no node coordinate used here, so a write to the outputs would show.
    double x = -7, y = -7, z = -7;
    s.get_coordinates_of_nearest_surface_point(0, 0, 0, x, y, z);
    EXPECT_EQ(x, -7);  // no node anywhere: outputs untouched
    Surface_Class a, b;
    a.Surface_Node_Set.resize(2);
    a.Surface_Node_Set[0].Position = {5, 0, 0};
    a.Surface_Node_Set[1].Position = {0, 3, 0};
    a.Surface_Node_Set[1].Removed = true;  // removed nodes count
    b.Surface_Node_Set.resize(1);
    b.Surface_Node_Set[0].Position = {0, 0, -3};  // same distance: the first map wins
    s.Surfaces = {a, b};
    s.get_coordinates_of_nearest_surface_point(0, 0, 0, x, y, z);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 3);
    EXPECT_EQ(z, 0);
    // From (0, 0, -2) the node of b is 1 away and the nearest node of a is sqrt(13), about 3.6,
    // away. The second map must win, so the search cannot stop at the first map that has nodes.
    s.get_coordinates_of_nearest_surface_point(0, 0, -2, x, y, z);
    EXPECT_EQ(z, -3);
}

TEST(MapModel, PaceMappingSetsAreTheReservedSets) {
    Surface_Class m;
    // The names are written through the accessors and read back from the reserved sets, which
    // shows that the accessors return references and not copies.
    m.PaSo_IS_Data_Point_Set().Name = "IS";
    m.PaSo_PM_Data_Point_Set().Name = "PM";
    EXPECT_EQ(m.Reserved_Data_Point_Set_1.Name, "IS");
    EXPECT_EQ(m.Reserved_Data_Point_Set_2.Name, "PM");
}
