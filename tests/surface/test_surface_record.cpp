// The surface record: golden bytes, every version read over a default map, refusals,
// empty maps and matrices, and the round trip of a rich map.

#include "surface_test_support.h"

#include <cmath>

namespace {

// A map with data points, electrograms, values, reserved sets, an image and a matrix
// whose elements are not all representable as floats.
Surface_Class rich_map() {
    // Starts from map_a, so the rich map keeps its three nodes, one triangle and one data point
    // set; the lines below only add to these or replace parts of them.
    Surface_Class m = map_a();
    Data_Point p;
    p.Identifier = 4;
    p.Position = {1.0, 2.0, 3.0};
    p.Values = {12.0, NO_VALUE};
    p.Roving_Signal.Name = "ROV";
    p.Roving_Signal.Time_Step = 0.5;
    // Quarters, halves and whole numbers are exact in both float and double, so the round trip can
    // compare these samples directly, without allowing for rounding.
    p.Roving_Signal.Samples = {0.25, -1.5, 3.0};
    Electrogram channel;
    channel.Name = "CS1-2";
    channel.Samples = {1.0, 2.0};
    p.Channel_Signals = {channel};
    m.Data_Point_Set[0].Data_Points = {p, p};
    m.Data_Point_Set[0].Removed_Data_Points = {p};
    m.Reserved_Data_Point_Set_2.Name = "PaSo PM";
    m.Reserved_Data_Point_Set_2.Data_Points = {p};
    Image_2D_Class image;
    image.File_Name = "slice.bmp";
    image.Width = 2;
    image.Height = 1;
    // Six entries for a 2 x 1 image, that is three for each pixel; keep the count in step with
    // Width and Height when changing the size.
    image.Pixels = {1, 2, 3, 4, 5, 6};
    m.Images.Images = {image};
    m.Connectivity_Matrix.create_matrix(3, 3);
    // The diagonal is zero and the rest are tenths: element (0, 1) is 0.1 * 1 + 1 = 1.1 and
    // element (1, 0) is 0.1 * 2 + 0 = 0.2. Neither is exact as a float, so the round trip shows
    // the narrowing.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) m.Connectivity_Matrix.set_value(i, j, i == j ? 0.0 : 0.1 * (i + 1) + j);
    return m;
}

}  // namespace

// Compares the writer with records built by the support code at version 10, so the writer must put
// out that version. Two different maps are used, so that output fitted to one of them is not
// enough.
TEST(SurfaceRecord, WriterGivesTheTableBytes) {
    EXPECT_EQ(surface_to_bytes(map_a()), map_a_bytes().record(10).data());
    EXPECT_EQ(surface_to_bytes(map_b()), map_b_bytes().record(10).data());
}

// Every version read into a default map: the fields the version carries take the
// record's values, the others keep the constructor's.
TEST(SurfaceRecord, EachVersionLeavesAbsentMembersAtConstructorValues) {
    const Surface_Class expected = map_a();
    const Surface_Class fresh;
    for (int version : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}) {
        SCOPED_TRACE("version " + std::to_string(version));
        // A new map for each version: values read from one version cannot pass for those of the
        // next.
        Surface_Class m;
        Recording_UI ui;
        // An ASSERT leaves the whole test, so a failed load at one version also ends the loop
        // before the later versions are tried.
        ASSERT_EQ(load_surface_bytes(m, map_a_bytes().record(version).data(), &ui), 1);
        EXPECT_TRUE(ui.messages().empty());
        // Always present.
        EXPECT_EQ(m.Values_List.get_values_number(), 2);
        EXPECT_EQ(m.Values_List.Values_Table[1].Name, "Voltage");
        ASSERT_EQ(m.Surface_Node_Set.size(), 3u);
        EXPECT_EQ(m.Surface_Node_Set[0].Values, expected.Surface_Node_Set[0].Values);
        EXPECT_EQ(m.Surface_Node_Set[2].Focal_Flags, expected.Surface_Node_Set[2].Focal_Flags);
        EXPECT_EQ(m.Surface_Node_Set[2].Position, expected.Surface_Node_Set[2].Position);
        ASSERT_EQ(m.Triangles_Set.size(), 1u);
        EXPECT_EQ(m.Triangles_Set[0].Segment_Id, 3);
        ASSERT_EQ(m.Data_Point_Set.size(), 1u);
        EXPECT_EQ(m.Data_Point_Set[0].Name, "Base data points set");
        EXPECT_EQ(m.Surface_Name, "Map A");
        EXPECT_EQ(m.Reserved_Int, 7);
        EXPECT_EQ(m.LV_Landmark_Node_Ptrs, expected.LV_Landmark_Node_Ptrs);
        ASSERT_EQ(m.Ablation_Points.size(), 1u);
        EXPECT_EQ(m.Ablation_Points[0].Position, expected.Ablation_Points[0].Position);
        // Added by later versions.
        EXPECT_EQ(m.Reserved_Data_Point_Set_1.Name, version >= 3 ? "PaSo IS" : "");
        EXPECT_EQ(m.Labels.size(), version >= 6 ? 1u : 0u);
        // The start and end nodes arrive together with version 2, as 0 and 2. The intermediate
        // node is -1 in either case, so its check cannot tell a stored value from the
        // constructor's.
        EXPECT_EQ(m.Path_Start_Node_Ptr, version >= 2 ? 0 : -1);
        EXPECT_EQ(m.Path_Intermediate_Node_Ptr, -1);
        EXPECT_EQ(m.Path_End_Node_Ptr, version >= 2 ? 2 : -1);
        EXPECT_EQ(m.ABC_Registration_Markers.Set_Flags[0], version >= 5);
        EXPECT_EQ(m.ABC_Registration_Markers.Points[2].y, version >= 5 ? 5.0 : 0.0);
        EXPECT_EQ(m.ABC_Registration_Markers.Normals[2].y, version >= 5 ? 1.0 : 0.0);
        EXPECT_EQ(m.Mapping_System_Source, version >= 7 ? 1 : 0);
        EXPECT_EQ(m.Centering_Offset.z, version >= 8 ? 2.0 : 0.0);
        // The constructor's matrix is 2 x 2 and the record's is 2 x 3, so the row count is the
        // same on both sides of version 9; the column count and the element show whether the
        // matrix was read.
        EXPECT_EQ(m.Connectivity_Matrix.Rows, version >= 9 ? 2 : 2);
        EXPECT_EQ(m.Connectivity_Matrix.Cols, version >= 9 ? 3 : 2);
        EXPECT_EQ(m.Connectivity_Matrix.get_value(1, 0), version >= 9 ? 4.0 : 0.0);
        EXPECT_EQ(m.Data_Points_Filling_Threshold_mm, version >= 10 ? 7.5 : 10.0);
        // Never stored.
        EXPECT_EQ(m.Current_Data_Points_Set_Ptr, -1);
        EXPECT_EQ(m.Current_Deleted_Data_Point_Ptr, -1);
        EXPECT_TRUE(m.Display_Geometry_Flag);
        EXPECT_EQ(m.Interpolation_Change_Threshold, fresh.Interpolation_Change_Threshold);
        // Images do travel in the record when a map has them, as RichMapRoundTrip shows; this
        // record yields none.
        EXPECT_EQ(m.Images.Images.size(), 0u);
    }
}

TEST(SurfaceRecord, OlderVersionKeepsTheMapsOwnValues) {
    Surface_Class m;
    // The three values set here differ both from the constructor's (0 labels, 10.0, -1) and from
    // those of the full record (1 label, 7.5, 2). A loader that reset absent members, or filled
    // them from elsewhere, would be noticed.
    m.Labels.resize(2);
    m.Data_Points_Filling_Threshold_mm = 3.0;
    m.Path_End_Node_Ptr = 9;
    ASSERT_EQ(load_surface_bytes(m, map_a_bytes().record(1).data()), 1);
    EXPECT_EQ(m.Labels.size(), 2u);
    EXPECT_EQ(m.Data_Points_Filling_Threshold_mm, 3.0);
    EXPECT_EQ(m.Path_End_Node_Ptr, 9);
    // Shows that the load did change the map, so the kept values above are not just the sign of a
    // load that did nothing.
    EXPECT_EQ(m.Surface_Name, "Map A");
}

TEST(SurfaceRecord, ElementsAreWrittenRowIndexOuter) {
    Surface_Class m;
    // The elements count up from 1 in file order, so element (1, 0) must be 1 + 3 * 1 + 0 = 4.
    // With the column index outer it would be 2. The unequal sides also expose swapped dimensions.
    ASSERT_EQ(load_surface_bytes(m, map_a_bytes().record(9).data()), 1);
    ASSERT_EQ(m.Connectivity_Matrix.Rows, 2);
    ASSERT_EQ(m.Connectivity_Matrix.Cols, 3);
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_EQ(m.Connectivity_Matrix.get_value(i, j), 1 + 3 * i + j) << i << "," << j;
}

TEST(SurfaceRecord, TagAndVersionRefusalsLeaveTheMapUnchanged) {
    struct Case {
        const char* what;
        std::string bytes;
        bool message;
    };
    std::string lower = map_a_bytes().record(10).data();
    // The seven letters of the tag take bytes 4 to 10, and the version's low byte follows at 11.
    // Overwriting that one byte is enough, since versions this small fit in it.
    lower[4] = 's';  // "surface"
    std::string v11 = map_a_bytes().record(10).data();
    v11[11] = 11;
    std::string v0 = map_a_bytes().record(10).data();
    v0[11] = 0;
    // Only the wrong tag is reported to the user; an unknown version is refused with the same -1
    // but without a message.
    const Case cases[] = {{"lower-case tag", lower, true}, {"version 11", v11, false}, {"version 0", v0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Surface_Class m = map_a();
        // The bytes being loaded also come from map_a, so without another name a load that wrongly
        // went through would leave the map looking unchanged.
        m.Surface_Name = "kept";
        const std::string before = surface_to_bytes(m);
        Recording_UI ui;
        EXPECT_EQ(load_surface_bytes(m, c.bytes, &ui), -1);
        EXPECT_EQ(surface_to_bytes(m), before);
        if (c.message) {
            EXPECT_EQ(ui.messages(), std::vector<std::string>{"Corrupted file - loading surface segment"});
        } else {
            EXPECT_TRUE(ui.messages().empty());
        }
    }
}

TEST(SurfaceRecord, DamageInsideLeavesTheMapUnchanged) {
    Surface_Bytes bad_triangle = map_a_bytes();
    // With three nodes the valid indices are 0 to 2, so 3 is the first one past the end.
    bad_triangle.triangles = {triangle_bytes(0, 1, 3, 0, 0.0)};  // node 3 of 3 nodes
    Surface_Bytes negative_node = map_a_bytes();
    negative_node.triangles = {triangle_bytes(-1, 1, 2, 0, 0.0)};
    Surface_Bytes huge_matrix = map_a_bytes();
    // 2^20 * 2^20 is 2^40 elements. The low 32 bits of that product are zero, so a size check done
    // in 32-bit arithmetic could take the matrix for an empty one.
    huge_matrix.rows = 1 << 20;
    huge_matrix.cols = 1 << 20;
    Surface_Bytes negative_rows = map_a_bytes();
    negative_rows.rows = -2;
    // Cutting just the last byte leaves everything before it readable, so the refusal comes when
    // most of the record has already been read.
    const std::string full = map_a_bytes().record(10).data();
    const std::pair<const char*, std::string> cases[] = {
        {"triangle beyond the nodes", bad_triangle.record(10).data()},
        {"negative node index", negative_node.record(10).data()},
        {"matrix larger than the file", huge_matrix.record(10).data()},
        {"negative rows", negative_rows.record(10).data()},
        {"truncated", full.substr(0, full.size() - 1)},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        // The target is map_b while the damaged bytes describe map_a, so any part copied over
        // before the damage is found would show in the comparison. The comparison covers only what
        // the record stores.
        Surface_Class m = map_b();
        const std::string before = surface_to_bytes(m);
        EXPECT_EQ(load_surface_bytes(m, bytes), -1);
        EXPECT_EQ(surface_to_bytes(m), before);
    }
}

TEST(SurfaceRecord, EmptyMapAndZeroRowMatrix) {
    Surface_Class empty;
    empty.Connectivity_Matrix.create_matrix(0, 5);
    const std::string bytes = surface_to_bytes(empty);
    Surface_Bytes expected;
    expected.rows = 0;
    expected.cols = 5;
    // A matrix of 0 x 5 has no elements, so the builder's own must go or they would follow the
    // sizes in the expected bytes.
    expected.elements.clear();
    EXPECT_EQ(bytes, expected.record(10).data());

    // Loads into a filled map: its nodes, triangles and data point sets must be replaced by the
    // empty ones, not kept or added to.
    Surface_Class loaded = map_a();
    ASSERT_EQ(load_surface_bytes(loaded, bytes), 1);
    EXPECT_TRUE(loaded.Surface_Node_Set.empty());
    EXPECT_TRUE(loaded.Triangles_Set.empty());
    EXPECT_TRUE(loaded.Data_Point_Set.empty());
    EXPECT_EQ(loaded.Connectivity_Matrix.Rows, 0);
    EXPECT_EQ(loaded.Connectivity_Matrix.Cols, 5);
    EXPECT_TRUE(loaded.Connectivity_Matrix.Data.empty());
}

TEST(SurfaceRecord, RichMapRoundTrip) {
    const Surface_Class source = rich_map();
    const std::string bytes = surface_to_bytes(source);
    Surface_Class loaded;
    Recording_UI ui;
    ASSERT_EQ(load_surface_bytes(loaded, bytes, &ui), 1);
    // Saving again gives the same bytes although the matrix lost precision, because a value
    // already narrowed to float converts back without further change.
    EXPECT_EQ(surface_to_bytes(loaded), bytes);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(loaded.Connectivity_Matrix.get_value(i, j),
                      static_cast<double>(static_cast<float>(source.Connectivity_Matrix.get_value(i, j))));
    ASSERT_EQ(loaded.Data_Point_Set[0].Data_Points.size(), 2u);
    EXPECT_EQ(loaded.Data_Point_Set[0].Data_Points[1].Roving_Signal.Samples, (std::vector<double>{0.25, -1.5, 3.0}));
    EXPECT_EQ(loaded.Data_Point_Set[0].Removed_Data_Points.size(), 1u);
    EXPECT_EQ(loaded.PaSo_PM_Data_Point_Set().Name, "PaSo PM");
    EXPECT_EQ(loaded.PaSo_PM_Data_Point_Set().Data_Points.size(), 1u);
    EXPECT_EQ(loaded.PaSo_IS_Data_Point_Set().Name, "PaSo IS");
    ASSERT_EQ(loaded.Images.Images.size(), 1u);
    EXPECT_EQ(loaded.Images.Images[0].Pixels, source.Images.Images[0].Pixels);
    // The exact order matters: the comparison is of whole lists, so an extra, missing or moved
    // progress line fails. The counts are those of the rich map: 3 nodes, 1 triangle, 1 data point
    // set.
    const std::vector<std::string> expected_lines = {
        "Loading values table...",  "Loading surface nodes...",   "3 surface nodes loaded.",
        "Loading triangles set...", "1 surface triangles loaded.", "Loading data points sets...",
        "1 data point sets loaded.", "Loading auxiliary data...", "Auxiliary data loaded.",
        "Loading images..."};
    EXPECT_EQ(ui.lines, expected_lines);

    Recording_UI save_ui;
    std::ostringstream out;
    Record_Output rec(out);
    source.save_object_to_stream(rec, &save_ui);
    const std::vector<std::string> save_lines = {"Saving values table...",  "Saving surface nodes...",
                                                 "Saving surface triangles...", "Saving data point sets...",
                                                 "Saving auxiliary data...", "Saving images..."};
    EXPECT_EQ(save_ui.lines, save_lines);
}

TEST(MapModel, CopyIsDeep) {
    const Surface_Class source = rich_map();
    // The edits below reach a node, a sample nested inside a data point and an entry of the values
    // table; the source must still hold 0.0, 0.25 and "LAT", which fails if the copy shares
    // storage at any of these places.
    Surface_Class copy = source;
    copy.Surface_Node_Set[0].Position[0] = 99.0;
    copy.Data_Point_Set[0].Data_Points[0].Roving_Signal.Samples[0] = 99.0;
    copy.Values_List.Values_Table[0].Name = "changed";
    EXPECT_EQ(source.Surface_Node_Set[0].Position[0], 0.0);
    EXPECT_EQ(source.Data_Point_Set[0].Data_Points[0].Roving_Signal.Samples[0], 0.25);
    EXPECT_EQ(source.Values_List.Values_Table[0].Name, "LAT");
}
