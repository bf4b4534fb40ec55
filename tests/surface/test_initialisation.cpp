// Map initialisation and the preparation of a study after a workspace load.

#include "support/test_paths.h"
#include "surface_test_support.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// A square of 4 nodes 10 mm apart in two triangles; set 0 holds `points` points at the
// first nodes' positions carrying "LAT" = 10 * index.
Surface_Class square_map(int points) {
    Surface_Class m;
    m.Surface_Name = "Square";
    // Nodes 0 to 3 sit at (0,0), (10,0), (0,10) and (10,10) in the plane z = 0. The tests name
    // nodes by these indices, so the order must not change.
    for (const auto& p : {std::array<double, 3>{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {10, 10, 0}}) {
        Geometry_Vertex v;
        v.Position = p;
        v.Original_Position = p;
        m.Surface_Node_Set.push_back(v);
    }
    Geometry_Triangle a, b;
    // The triangles share the edge between nodes 1 and 2, so those two nodes each have three
    // neighbours while nodes 0 and 3 have two.
    a.Nodes = {0, 1, 2};
    b.Nodes = {1, 3, 2};
    m.Triangles_Set = {a, b};
    Value_Description_Class lat;
    lat.Name = "LAT";
    lat.Value_Type = 0;
    m.Values_List.Values_Table = {lat};
    Data_Point_Set_Class set;
    set.Name = "Base";
    for (int i = 0; i < points; ++i) {
        Data_Point p;
        // The index wraps after four, so a fifth point would land on node 0 again; callers here
        // ask for at most four.
        p.Position = m.Surface_Node_Set[static_cast<std::size_t>(i % 4)].Position;
        // Lifted 0.5 mm off the surface: still far nearer to its own node than to the others,
        // which are at least 10 mm away.
        p.Position[2] = 0.5;
        p.set_value("LAT", 10.0 * i, m.Values_List.Values_Table);
        set.Data_Points.push_back(p);
    }
    // The set is stored even when `points` is 0, which is why tests of a map without sets clear
    // the list themselves.
    m.Data_Point_Set = {set};
    return m;
}

// Records every progress event in order, replacements included.
class Event_UI : public Recording_UI {
public:
    std::vector<std::string> events;
    void progress_add(const std::string& line) override {
        // The event is logged here and then passed on, so `events` keeps the full sequence while
        // the base class still maintains its own `lines`.
        events.push_back("add: " + line);
        Recording_UI::progress_add(line);
    }
    void progress_replace_last(const std::string& line) override {
        events.push_back("replace: " + line);
        Recording_UI::progress_replace_last(line);
    }
};

}  // namespace

TEST(MapInitialisation, MapWithoutSetsGetsOneEmptySetAndCurrentIndicesZero) {
    Surface_Class m = square_map(0);
    m.Data_Point_Set.clear();
    EXPECT_EQ(m.initialize_surface(), 1);
    ASSERT_EQ(m.Data_Point_Set.size(), 1u);
    EXPECT_TRUE(m.Data_Point_Set[0].Data_Points.empty());
    EXPECT_EQ(m.Current_Data_Points_Set_Ptr, 0);
    EXPECT_EQ(m.Current_Data_Point_Ptr, 0);
    // Node 1 gets nodes 0 and 2 from the first triangle and node 3 from the second; node 2 occurs
    // in both but counts once.
    EXPECT_EQ(m.Surface_Node_Set[1].Neighbour_Nodes.size(), 2u + 1u);
    EXPECT_GT(m.Triangles_Set[0].Area, 0.0);
    EXPECT_NE(m.Mapping_System_Source, MAPPING_SYSTEM_ORIGIN_ACUTUS);
}

TEST(MapInitialisation, OnePointPerNodeMakesAnAcutusMap) {
    // Four points on four nodes: the equal counts override the CARTO origin set below.
    Surface_Class acutus = square_map(4);
    acutus.Mapping_System_Source = MAPPING_SYSTEM_ORIGIN_CARTO;
    acutus.initialize_surface();
    EXPECT_EQ(acutus.Mapping_System_Source, MAPPING_SYSTEM_ORIGIN_ACUTUS);

    // Zero nodes and zero points also count as equal, so a default map ends up with the ACUTUS
    // origin too.
    Surface_Class empty;
    empty.initialize_surface();
    EXPECT_EQ(empty.Mapping_System_Source, MAPPING_SYSTEM_ORIGIN_ACUTUS);

    // Three points on four nodes do not match, so the origin set beforehand must survive.
    Surface_Class other = square_map(3);
    other.Mapping_System_Source = MAPPING_SYSTEM_ORIGIN_CARTO;
    other.initialize_surface();
    EXPECT_EQ(other.Mapping_System_Source, MAPPING_SYSTEM_ORIGIN_CARTO);
}

TEST(MapInitialisation, OccurrencesRebuiltOnlyWhenTheFocalListIsEmpty) {
    Surface_Class m = square_map(4);
    for (Geometry_Vertex& v : m.Surface_Node_Set) {
        // The flag lists need their length before single slots are written below; a slot's index
        // becomes the occurrence's Start_Ptr, as slot 3 of node 0 shows.
        v.Focal_Flags.assign(20, 0);
        v.LIA_Flags.assign(20, 0);
        v.LRA_Flags.assign(20, 0);
    }
    m.Surface_Node_Set[0].Focal_Flags[3] = 1;
    m.Surface_Node_Set[3].LIA_Flags[5] = 1;
    // The same node flagged at slots 5 and 15 must give two separate LIA occurrences.
    m.Surface_Node_Set[3].LIA_Flags[15] = 1;
    // Copied before initialisation, so `kept` has the same flags but no occurrences yet.
    Surface_Class kept = m;

    m.initialize_surface();
    ASSERT_EQ(m.Focal_Occurrences.size(), 1u);
    EXPECT_EQ(m.Focal_Occurrences[0].Start_Ptr, 3);
    EXPECT_EQ(m.Focal_Occurrences[0].Central_Node_Ptr, 0);
    EXPECT_EQ(m.LIA_Occurrences.size(), 2u);
    EXPECT_TRUE(m.LRA_Occurrences.empty());
    EXPECT_EQ(m.Surface_Node_Set[3].LIA_Flags[5], 1);

    Phase_Singularity_Class stored;
    stored.Node_Ptrs = {2};
    stored.Sample_Ptrs = {7};
    // With the focal list filled, none of the three lists is rebuilt: LIA stays empty although
    // node 3 carries two LIA flags, and the stored LRA entry remains.
    kept.Focal_Occurrences = {stored, stored};
    kept.LRA_Occurrences = {stored};
    kept.initialize_surface();
    EXPECT_EQ(kept.Focal_Occurrences.size(), 2u);
    EXPECT_TRUE(kept.LIA_Occurrences.empty());
    EXPECT_EQ(kept.LRA_Occurrences.size(), 1u);
}

TEST(MapInitialisation, ProgressLinesFirstValueCurrentAndProjection) {
    Surface_Class m = square_map(4);
    Value_Description_Class second;
    second.Name = "Voltage";
    m.Values_List.Values_Table.push_back(second);
    m.Values_List.Current_Value_Name = "Voltage";
    // Replaces the 10 that square_map gave point 1 with a value large enough to be treated as
    // abnormal.
    m.Data_Point_Set[0].Data_Points[1].set_value("LAT", 2e7, m.Values_List.Values_Table);
    Event_UI ui;
    ui.Recording_UI::progress_add("Loading");  // a line already in the window
    EXPECT_EQ(m.initialize_surface(&ui), 1);
    EXPECT_EQ(ui.lines[0], "Initializing surface...");
    // Gives the position of the first matching event, or events.size() if there is none. The chain
    // of strict comparisons ending below size() therefore also proves that each event occurred.
    const auto at = [&](const std::string& event) {
        return std::find(ui.events.begin(), ui.events.end(), event) - ui.events.begin();
    };
    // Position 0 holds because "Loading" was added through the base class directly and so never
    // entered `events`.
    EXPECT_EQ(at("replace: Initializing surface..."), 0);
    EXPECT_LT(at("replace: Initializing surface..."), at("add: Calculating closest nodes and data points..."));
    EXPECT_LT(at("add: Calculating closest nodes and data points..."), at("add: Initial interpolation..."));
    EXPECT_LT(at("add: Initial interpolation..."), static_cast<long>(ui.events.size()));
    EXPECT_GT(ui.pump_count(), 0);
    EXPECT_EQ(m.Values_List.Current_Value_Name, "LAT");
    // The abnormal value was cleared before the projection: node 1 has no value.
    EXPECT_EQ(m.Data_Point_Set[0].Data_Points[1].Values[0], NO_VALUE);
    EXPECT_EQ(m.Surface_Node_Set[0].get_value(0, 0), 0.0);
    EXPECT_EQ(m.Surface_Node_Set[3].get_value(0, 0), 30.0);
    EXPECT_NE(m.Surface_Node_Set[1].get_value(0, 0), 2e7);
    // The square is flat in z = 0, so a computed normal must have a z component.
    EXPECT_NE(m.Surface_Node_Set[0].Normal[2], 0.0f);
}

TEST(MapInitialisation, InvalidTriangleRefusesTheMapUnchanged) {
    Surface_Class m = square_map(2);
    m.Data_Point_Set.clear();
    // Valid node indices are 0 to 3, so 4 names a node that does not exist.
    m.Triangles_Set[1].Nodes = {1, 4, 2};
    const std::string before = surface_to_bytes(m);
    Recording_UI ui;
    EXPECT_EQ(m.initialize_surface(&ui), 0);
    EXPECT_EQ(surface_to_bytes(m), before);
    // The missing set was not added either, so the refusal comes before any change to the map.
    EXPECT_TRUE(m.Data_Point_Set.empty());
    EXPECT_EQ(m.Current_Data_Points_Set_Ptr, -1);
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0], "Critical error in parsing geometry section (find neigs)");

    STUDY_Class study;
    // The refused map comes first, to show that the study carries on and still initialises the map
    // after it.
    study.Surfaces = {m, square_map(4)};
    study.post_study_load_processing(&ui);
    EXPECT_EQ(study.Surfaces[0].Current_Data_Points_Set_Ptr, -1);
    EXPECT_EQ(study.Surfaces[1].Current_Data_Points_Set_Ptr, 0);
    EXPECT_NE(std::find(ui.lines.begin(), ui.lines.end(),
                        "Map 0 (Square) not initialised: a triangle names a missing node"),
              ui.lines.end());
}

TEST(MapInitialisation, StudyWithoutMaps) {
    STUDY_Class study;
    study.Current_Surface = -1;
    study.Min_Value = 3.0;
    study.Max_Value = 4.0;
    study.post_study_load_processing();
    EXPECT_EQ(study.Current_Surface, 0);
    // The range starts inverted, minimum above maximum, and stays so when no map supplies a value.
    EXPECT_EQ(study.Min_Value, 1000000.0);
    EXPECT_EQ(study.Max_Value, -1000000.0);
    EXPECT_TRUE(study.Surfaces.empty());
}

TEST(MapInitialisation, StudyOfThreeMapsFirstDisplayedOthersKeepTheirFlags) {
    STUDY_Class study;
    study.Current_Surface = 2;
    // LAT runs from 0 to 30 on map 0 and from 0 to 20 on map 1, and map 2 has no points.
    study.Surfaces = {square_map(4), square_map(3), square_map(0)};
    study.Surfaces[0].Display_Geometry_Flag = false;
    study.Surfaces[1].Display_Geometry_Flag = false;
    study.Surfaces[2].Display_Geometry_Flag = true;
    study.post_study_load_processing();
    EXPECT_EQ(study.Current_Surface, 0);
    EXPECT_TRUE(study.Surfaces[0].Display_Geometry_Flag);
    EXPECT_FALSE(study.Surfaces[1].Display_Geometry_Flag);
    EXPECT_TRUE(study.Surfaces[2].Display_Geometry_Flag);
    for (const Surface_Class& m : study.Surfaces) EXPECT_EQ(m.Current_Data_Points_Set_Ptr, 0);
    // Map 0's LAT range (0 to 30) and map 2's (no point) make the study range.
    EXPECT_EQ(study.Min_Value, 0.0);
    EXPECT_EQ(study.Max_Value, 30.0);
}

TEST(MapInitialisation, EachSetProjectedThroughItsOwnLinks) {
    Surface_Class one = square_map(4);
    Surface_Class two = one;
    Data_Point_Set_Class far;
    far.Name = "Second";
    for (int i = 0; i < 3; ++i) {
        Data_Point p;
        // All three points lie at node 3, at heights 0, 0.2 and 0.4, nearer than the first set's
        // point at 0.5. Mixing the sets' links would bring values around 500 into node 3.
        p.Position = {10.0, 10.0, 0.2 * i};
        p.set_value("LAT", 500.0 + i, two.Values_List.Values_Table);
        far.Data_Points.push_back(p);
    }
    two.Data_Point_Set.push_back(far);

    STUDY_Class study;
    study.Surfaces = {one, two};
    Temp_Folder dir;
    const std::string path = (dir / "two_sets.zentrel").string();
    Recording_UI ui;
    ASSERT_EQ(study.save_study(path, ui), 1);
    STUDY_Class loaded;
    ASSERT_EQ(loaded.load_study(path, ui), 1);
    loaded.post_study_load_processing(&ui);
    const Surface_Class& a = loaded.Surfaces[0];
    const Surface_Class& b = loaded.Surfaces[1];
    // Map `b` differs from `a` only by its second set, so equal node values show that this set did
    // not disturb the first one's projection.
    EXPECT_EQ(node_values(b, 0, 0), node_values(a, 0, 0));
    EXPECT_EQ(node_values(a, 0, 0), (std::vector<double>{0.0, 10.0, 20.0, 30.0}));
    // Point side of the second set kept its own links.
    EXPECT_EQ(b.Data_Point_Set[1].Data_Points[0].Closest_Node, 3);
    // The nodes' links refer to set 0: node 3 names point 3, although point 0 of the second set
    // lies exactly on it.
    for (std::size_t n = 0; n < 4; ++n)
        EXPECT_EQ(b.Surface_Node_Set[n].Closest_Data_Point, static_cast<std::int32_t>(n));
}
