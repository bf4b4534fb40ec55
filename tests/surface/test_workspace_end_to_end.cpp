// A two-map study saved, loaded into a fresh study and prepared by the post-load
// processing, compared with the source prepared alike.

#include "support/grid_surface.h"
#include "support/test_paths.h"
#include "surface_test_support.h"

#include <cmath>

namespace {

// A 4 x 4 grid of nodes 5 mm apart, bent (z = 0.1 x y at node (x, y)), each column of
// cells its own segment (1 to 3), with a set of points carrying electrograms and values,
// a label, an ablation point, an image and a 3 x 3 matrix.
Surface_Class grid_map() {
    // Gives 16 nodes and 18 triangles, two to each of the nine cells.
    Surface_Class m = grid_surface(4, 4, 5.0);
    m.Surface_Name = "Grid";
    for (std::size_t n = 0; n < m.Surface_Node_Set.size(); ++n) {
        Geometry_Vertex& v = m.Surface_Node_Set[n];
        // n % 4 is the column and n / 4 the row: node 7 is column 3, row 1, so z = 0.3.
        v.Position[2] = 0.1 * static_cast<double>(n % 4) * static_cast<double>(n / 4);
        v.Original_Position = v.Position;
    }
    for (std::size_t t = 0; t < m.Triangles_Set.size(); ++t)
        m.Triangles_Set[t].Segment_Id = 1 + static_cast<std::int32_t>(t / 2 % 3);
    Value_Description_Class lat;
    lat.Name = "LAT";
    lat.Value_Type = 0;
    lat.LAT_Flag = true;
    Value_Description_Class node_value;
    node_value.Name = "Segmented areas";
    node_value.Value_Type = 1;
    // The table has to be in place before the set_value calls below, which look "LAT" up in it by
    // name.
    m.Values_List.Values_Table = {lat, node_value};
    Data_Point_Set_Class set;
    set.Name = "Base data points set";
    for (int i = 0; i < 5; ++i) {
        Data_Point p;
        p.Identifier = i + 1;
        p.Position = {1.0 * i, 2.0, 0.5};
        p.Original_Position = p.Position;
        // Yields -15, -5, 5, 5.0e7 and 25. The fourth is an outlier that the post-load processing
        // must turn into NO_VALUE and keep out of the display range.
        p.set_value("LAT", i == 3 ? 5.0e7 : 10.0 * i - 15.0, m.Values_List.Values_Table);
        p.Roving_Signal.Name = "ROV";
        p.Roving_Signal.Time_Step = 1.0;
        p.Roving_Signal.Samples = {0.0, 0.5 * i, -1.0, 2.0};
        p.Reference_Signal.Samples = {1.0, 1.0};
        set.Data_Points.push_back(p);
    }
    m.Data_Point_Set = {set};
    for (std::size_t n = 0; n < m.Surface_Node_Set.size(); ++n)
        m.Surface_Node_Set[n].set_value(0, 1, n == 7 ? -3.0e7 : static_cast<double>(n % 5));
    Label_Class label;
    label.Text = "SC";
    label.Position = {5, 5, 0};
    m.Labels = {label};
    Ablation_Point_Class ablation;
    ablation.Position = {10, 10, 1};
    ablation.Duration_Time = 30.0;
    m.Ablation_Points = {ablation};
    Image_2D_Class image;
    image.File_Name = "C:\\slices\\one.bmp";
    image.Thickness = 2.0;
    image.Width = 1;
    image.Height = 2;
    // Six values for 1 x 2 pixels, three to a pixel.
    image.Pixels = {10, 20, 30, 40, 50, 60};
    // Copied after the first image is complete, so the two differ in Image_Id alone and the stack
    // has more than one position to work out.
    Image_2D_Class second = image;
    second.Image_Id = 1;
    m.Images.Images = {image, second};
    // Sized before the loop fills it. The result is symmetric with a zero diagonal: (0, 1) holds 1
    // / 2 and (1, 2) holds 1 / 4.
    m.Connectivity_Matrix.create_matrix(3, 3);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) m.Connectivity_Matrix.set_value(i, j, i == j ? 0.0 : 1.0 / (1 + i + j));
    m.Mapping_System_Source = MAPPING_SYSTEM_ORIGIN_CARTO;
    return m;
}

// A bare map with no values and no data point set, for the processing to complete. Its right
// triangle has legs of 10 and 20 mm, so 100 mm2, or an area of 1.0 after the division by 100.
Surface_Class three_node_map() {
    Surface_Class m;
    m.Surface_Name = "Three nodes";
    for (const auto& p : {std::array<double, 3>{0, 0, 0}, {10, 0, 0}, {0, 20, 0}}) {
        Geometry_Vertex v;
        v.Position = p;
        m.Surface_Node_Set.push_back(v);
    }
    Geometry_Triangle t;
    t.Nodes = {0, 1, 2};
    m.Triangles_Set = {t};
    return m;
}

// The map initialisation of every map, then the study's display range.
void initialise(STUDY_Class& study) { study.post_study_load_processing(); }

}  // namespace

TEST(Workspace, EndToEndSaveLoadAndInitialise) {
    Temp_Folder dir;
    const std::string path = (dir / "e2e.zentrel").string();
    STUDY_Class source;
    source.Import_Source_Path = "/data/import";
    source.Computational_Module.Window_Begin_ms = -50;
    source.Surfaces.push_back(three_node_map());
    source.Surfaces.push_back(grid_map());
    Recording_UI ui;
    // The save has to precede the processing of the source, so that the file holds the raw
    // outliers and both studies go through the same steps independently.
    ASSERT_EQ(source.save_study(path, ui), 1);

    STUDY_Class loaded;
    ASSERT_EQ(loaded.load_study(path, ui), 1);
    initialise(loaded);
    initialise(source);
    EXPECT_EQ(loaded.Current_Surface, 0);

    ASSERT_EQ(loaded.Surfaces.size(), 2u);
    EXPECT_EQ(loaded.Study_File_Name, path);
    EXPECT_EQ(loaded.Import_Source_Path, "/data/import");
    EXPECT_EQ(loaded.Computational_Module.Window_Begin_ms, -50);
    // A load leaves the display range alone, so equality here rests on the processing of the
    // loaded study.
    EXPECT_EQ(loaded.Min_Value, source.Min_Value);
    EXPECT_EQ(loaded.Max_Value, source.Max_Value);
    for (std::size_t k = 0; k < 2; ++k) {
        SCOPED_TRACE("map " + std::to_string(k));
        const Surface_Class& a = loaded.Surfaces[k];
        const Surface_Class& b = source.Surfaces[k];
        // Every stored member, the neighbour lists, areas and normals among them.
        EXPECT_EQ(surface_to_bytes(a), surface_to_bytes(b));
        for (std::size_t n = 0; n < a.Surface_Node_Set.size(); ++n) {
            EXPECT_EQ(a.Surface_Node_Set[n].Neighbour_Nodes, b.Surface_Node_Set[n].Neighbour_Nodes);
            EXPECT_EQ(a.Surface_Node_Set[n].Neighbour_Triangles, b.Surface_Node_Set[n].Neighbour_Triangles);
            EXPECT_EQ(a.Surface_Node_Set[n].Normal, b.Surface_Node_Set[n].Normal);
        }
        for (std::size_t t = 0; t < a.Triangles_Set.size(); ++t) {
            EXPECT_EQ(a.Triangles_Set[t].Area, b.Triangles_Set[t].Area);
            EXPECT_EQ(a.Triangles_Set[t].Normal, b.Triangles_Set[t].Normal);
        }
        EXPECT_EQ(a.Values_List.Current_Value_Name, b.Values_List.Current_Value_Name);
        for (std::size_t v = 0; v < a.Values_List.Values_Table.size(); ++v) {
            EXPECT_EQ(a.Values_List.Values_Table[v].Display_Min, b.Values_List.Values_Table[v].Display_Min);
            EXPECT_EQ(a.Values_List.Values_Table[v].Display_Max, b.Values_List.Values_Table[v].Display_Max);
        }
        for (std::size_t i = 0; i < a.Images.Images.size(); ++i)
            EXPECT_EQ(a.Images.Images[i].Stack_Position, b.Images.Images[i].Stack_Position);
        // Holds for the three-node map too, which had no set of points before the processing.
        EXPECT_EQ(a.Current_Data_Points_Set_Ptr, 0);
        EXPECT_EQ(a.Current_Data_Point_Ptr, 0);
    }
    // What the steps did to the grid map.
    const Surface_Class& grid = loaded.Surfaces[1];
    // Triangle 0: (0, 0, 0), (5, 0, 0), (5, 5, 0.1); cross product (0, 0.5, -25) mm2.
    EXPECT_DOUBLE_EQ(grid.Triangles_Set[0].Area, std::sqrt(625.25) * 0.5 / 100.0);
    // Node 7 was given -3.0e7 and data point 3 was given 5.0e7, so outliers of both signs are
    // covered.
    EXPECT_EQ(grid.Surface_Node_Set[7].get_value(0, 1), NO_VALUE);
    EXPECT_EQ(grid.Data_Point_Set[0].Data_Points[3].Values[0], NO_VALUE);
    EXPECT_EQ(grid.Values_List.Current_Value_Name, "LAT");
    // The range runs over the valid LAT values: -15 from point 0 and 10 * 4 - 15 = 25 from point
    // 4.
    EXPECT_EQ(grid.Values_List.Values_Table[0].Display_Min, -15.0);
    EXPECT_EQ(grid.Values_List.Values_Table[0].Display_Max, 25.0);
    // The study's range comes from the grid map even though Current_Surface is 0, the map without
    // values.
    EXPECT_EQ(loaded.Min_Value, -15.0);
    EXPECT_EQ(loaded.Max_Value, 25.0);
    // At node 5 the surface rises about 0.1 mm in 5 mm along both axes, a slope of 0.02, so the z
    // part of a unit normal is about 0.9996. The absolute value leaves the facing open.
    EXPECT_NEAR(std::fabs(grid.Surface_Node_Set[5].Normal[2]), 1.0f, 0.01f);
    // The map was saved without any set of points, so this one was added by the processing.
    EXPECT_EQ(loaded.Surfaces[0].Data_Point_Set.size(), 1u);
    EXPECT_EQ(loaded.Surfaces[0].Triangles_Set[0].Area, 1.0);
}
