// A study of three maps (an AqTrack import, a map of two sets with an abnormal value and
// a bare geometry) saved, loaded into a fresh study and prepared by the post-load
// processing, as the workspace load of the main window does.

#include "acutus_fixture.h"
#include "support/scripted_user_interaction.h"
#include "support/test_paths.h"
#include "surface_test_support.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A 3 x 3 grid of nodes 10 mm apart (8 triangles); set 0 holds 5 points with "LAT" and
// "Bipolar voltage", the second `abnormal` at point 2; set 1 holds 3 far points.
Surface_Class two_set_map(double abnormal) {
    Surface_Class m;
    m.Surface_Name = "Two sets";
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) m.Surface_Node_Set.push_back(node_at(10.0 * x, 10.0 * y, 0.0));
    for (std::int32_t y = 0; y < 2; ++y)
        for (std::int32_t x = 0; x < 2; ++x) {
            const std::int32_t a = 3 * y + x;
            Geometry_Triangle t1, t2;
            t1.Nodes = {a, a + 1, a + 4};
            t2.Nodes = {a, a + 4, a + 3};
            m.Triangles_Set.push_back(t1);
            m.Triangles_Set.push_back(t2);
        }
    Value_Description_Class lat, voltage;
    lat.Name = "LAT";
    lat.LAT_Flag = true;
    voltage.Name = "Bipolar voltage";
    m.Values_List.Values_Table = {lat, voltage};
    m.Values_List.Current_Value_Name = "Bipolar voltage";
    Data_Point_Set_Class base, far;
    base.Name = "Base";
    far.Name = "Far";
    const double xs[] = {0.5, 19.0, 10.2, 0.3, 20.0};
    const double ys[] = {0.4, 1.0, 9.8, 19.5, 20.0};
    for (int i = 0; i < 5; ++i) {
        Data_Point p;
        p.Identifier = i + 1;
        p.Position = {xs[i], ys[i], 0.3};
        p.set_value("LAT", -20.0 + 10.0 * i, m.Values_List.Values_Table);
        p.set_value("Bipolar voltage", i == 2 ? abnormal : 0.5 * i, m.Values_List.Values_Table);
        base.Data_Points.push_back(p);
    }
    for (int i = 0; i < 3; ++i) {
        Data_Point p;
        p.Position = {20.0, 20.0, 0.1 * i};
        p.set_value("LAT", 300.0 + i, m.Values_List.Values_Table);
        far.Data_Points.push_back(p);
    }
    m.Data_Point_Set = {base, far};
    m.Current_Data_Points_Set_Ptr = 1;
    m.Current_Data_Point_Ptr = 2;
    m.Mapping_System_Source = MAPPING_SYSTEM_ORIGIN_CARTO;
    return m;
}

// One triangle, no data point set, no value kind.
Surface_Class bare_map() {
    Surface_Class m;
    m.Surface_Name = "Bare";
    m.Surface_Node_Set = {node_at(0, 0, 0), node_at(10, 0, 0), node_at(0, 20, 0)};
    Geometry_Triangle t;
    t.Nodes = {0, 1, 2};
    m.Triangles_Set = {t};
    return m;
}

// The study saved and read back into a fresh study, not yet prepared.
STUDY_Class saved_and_loaded(const STUDY_Class& source, const std::string& name) {
    Temp_Folder dir;
    const std::string path = (dir / name).string();
    Recording_UI ui;
    EXPECT_EQ(const_cast<STUDY_Class&>(source).save_study(path, ui), 1);
    STUDY_Class loaded;
    EXPECT_EQ(loaded.load_study(path, ui), 1);
    return loaded;
}

}  // namespace

TEST(MapInitialisation, ThreeMapWorkspaceSavedLoadedAndPrepared) {
    STUDY_Class source;
    Surface_Class acutus = load_acutus_fixture_map();
    acutus.Surface_Name = "AqTrack";
    acutus.Mapping_System_Source = MAPPING_SYSTEM_ORIGIN_CARTO;  // set 0 of one point per node decides
    source.Surfaces = {acutus, two_set_map(2.0e7), bare_map()};
    STUDY_Class loaded = saved_and_loaded(source, "three.zentrel");
    ASSERT_EQ(loaded.Surfaces.size(), 3u);
    // The file holds no occurrence list; the derived geometry is cleared here so that
    // what follows shows it rebuilt.
    for (Surface_Class& m : loaded.Surfaces) {
        EXPECT_TRUE(m.Focal_Occurrences.empty() && m.LIA_Occurrences.empty() && m.LRA_Occurrences.empty());
        for (Geometry_Vertex& v : m.Surface_Node_Set) {
            v.Neighbour_Nodes.clear();
            v.Neighbour_Triangles.clear();
            v.Normal = {0.0f, 0.0f, 0.0f};
        }
        for (Geometry_Triangle& t : m.Triangles_Set) t.Area = 0.0;
    }
    EXPECT_TRUE(loaded.Surfaces[2].Data_Point_Set.empty());
    // Display flags as the main window may have left them: only the first map's is set.
    loaded.Surfaces[0].Display_Geometry_Flag = false;
    loaded.Surfaces[1].Display_Geometry_Flag = false;
    loaded.Surfaces[2].Display_Geometry_Flag = true;
    loaded.Current_Surface = 2;
    loaded.Min_Value = 123.0;
    loaded.Max_Value = -123.0;

    Scripted_User_Interaction ui;  // any message fails the test
    loaded.post_study_load_processing(&ui);

    // The initialisation's own progress lines, each shown at once, map after map; the
    // steps between them add their own lines.
    const std::vector<std::string> one_map{"progress (replace last): Initializing surface...",
                                           "progress: Calculating closest nodes and data points...",
                                           "progress: Initial interpolation..."};
    const std::vector<std::string>& transcript = ui.transcript();
    std::vector<std::string> progress;
    for (std::size_t i = 0; i < transcript.size(); ++i)
        if (std::find(one_map.begin(), one_map.end(), transcript[i]) != one_map.end()) {
            progress.push_back(transcript[i]);
            EXPECT_TRUE(i + 1 < transcript.size() && transcript[i + 1] == "progress shown") << transcript[i];
        }
    std::vector<std::string> expected;
    for (int k = 0; k < 3; ++k) expected.insert(expected.end(), one_map.begin(), one_map.end());
    EXPECT_EQ(progress, expected) << ui.transcript_text();
    // Map 1's links come between its own first and second lines (9 nodes, 5 and 3 points).
    const auto at = [&](const std::string& line, std::size_t from) {
        return static_cast<std::size_t>(std::find(transcript.begin() + static_cast<long>(from), transcript.end(), line) -
                                        transcript.begin());
    };
    const std::size_t second_map = at(one_map[0], at(one_map[2], 0));
    EXPECT_LT(at("progress (replace last): Finding closest node to data point:1/5", 0), at(one_map[2], second_map));
    EXPECT_GT(at("progress (replace last): Finding closest node to data point:1/5", 0), second_map);
    EXPECT_GE(ui.pump_count(), 9);

    EXPECT_EQ(loaded.Current_Surface, 0);
    EXPECT_TRUE(loaded.Surfaces[0].Display_Geometry_Flag);
    EXPECT_FALSE(loaded.Surfaces[1].Display_Geometry_Flag);
    EXPECT_TRUE(loaded.Surfaces[2].Display_Geometry_Flag);
    for (std::size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE("map " + std::to_string(k));
        const Surface_Class& m = loaded.Surfaces[k];
        EXPECT_FALSE(m.Data_Point_Set.empty());
        EXPECT_EQ(m.Current_Data_Points_Set_Ptr, 0);
        EXPECT_EQ(m.Current_Data_Point_Ptr, 0);
        for (const Geometry_Vertex& v : m.Surface_Node_Set) {
            EXPECT_FALSE(v.Neighbour_Nodes.empty());
            EXPECT_FALSE(v.Neighbour_Triangles.empty());
            EXPECT_NEAR(std::fabs(v.Normal[2]), 1.0f, 1e-5f);
        }
        for (const Geometry_Triangle& t : m.Triangles_Set) EXPECT_GT(t.Area, 0.0);
    }

    // The AqTrack map: an Acutus map again, its occurrence lists rebuilt from the flags.
    const Surface_Class& a = loaded.Surfaces[0];
    EXPECT_EQ(a.Mapping_System_Source, MAPPING_SYSTEM_ORIGIN_ACUTUS);
    EXPECT_EQ(cells_of(a.Focal_Occurrences), fixture_focal());
    EXPECT_EQ(cells_of(a.LIA_Occurrences), fixture_lia());
    EXPECT_EQ(cells_of(a.LRA_Occurrences), fixture_lra());
    EXPECT_EQ(a.Values_List.Current_Value_Name, "AcQmap Focal");
    EXPECT_EQ(a.Surface_Node_Set[3].get_value(0, a.Values_List.get_value_ptr("AcQmap Focal")), 80.0);

    // The map of two sets: the abnormal value cleared before the projection of set 0,
    // whose node values equal those of the same map stored with the value already cleared.
    const Surface_Class& b = loaded.Surfaces[1];
    EXPECT_EQ(b.Mapping_System_Source, MAPPING_SYSTEM_ORIGIN_CARTO);
    EXPECT_EQ(b.Values_List.Current_Value_Name, "LAT");
    const int voltage = b.Values_List.get_value_ptr("Bipolar voltage");
    EXPECT_EQ(b.Data_Point_Set[0].Data_Points[2].Values[static_cast<std::size_t>(voltage)], NO_VALUE);
    STUDY_Class clean_source;
    clean_source.Surfaces = {two_set_map(NO_VALUE)};
    STUDY_Class clean = saved_and_loaded(clean_source, "clean.zentrel");
    Scripted_User_Interaction quiet;
    clean.post_study_load_processing(&quiet);
    const Surface_Class& c = clean.Surfaces[0];
    EXPECT_EQ(node_values(b, 0, voltage), node_values(c, 0, voltage));
    EXPECT_EQ(node_values(b, 0, 0), node_values(c, 0, 0));
    for (double v : node_values(b, 0, voltage)) EXPECT_LT(std::fabs(v), 1e7);
    EXPECT_EQ(b.Data_Point_Set.size(), 2u);

    // The bare map got its one empty set.
    const Surface_Class& g = loaded.Surfaces[2];
    ASSERT_EQ(g.Data_Point_Set.size(), 1u);
    EXPECT_TRUE(g.Data_Point_Set[0].Data_Points.empty());

    // The study range: that of the displayed maps' current values (map 0 and map 2).
    double min0 = 0.0, max0 = 0.0, min2 = 0.0, max2 = 0.0;
    loaded.Surfaces[0].Values_List.get_current_value_minmax(min0, max0);
    loaded.Surfaces[2].Values_List.get_current_value_minmax(min2, max2);
    EXPECT_EQ(loaded.Min_Value, std::min({1000000.0, min0, min2}));
    EXPECT_EQ(loaded.Max_Value, std::max({-1000000.0, max0, max2}));
    EXPECT_EQ(loaded.Min_Value, 0.0);  // static Focal values 10.5, 0, 3 and 80
    EXPECT_EQ(loaded.Max_Value, 80.0);
}
