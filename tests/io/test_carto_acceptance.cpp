// The whole CARTO folder import of the base export folder, first map chosen.

#include "model/value_description.h"
#include "test_carto_support.h"

#include <gtest/gtest.h>

// Imports one fixture folder through a scripted map choice and checks the resulting study from
// surface to points to samples, with ASSERT on each container's size before it is indexed, so a
// short one ends the test instead of being read out of range.
TEST(CartoAcceptance, BaseFolderFirstMap) {
    Temp_Folder tmp;
    carto_fixture::build_base_folder(tmp.path());
    Scripted_User_Interaction ui;
    ui.expect_select_item("Select geometry to load", "1-LA.mesh   (data points number: 3)");
    STUDY_Class s;
    ASSERT_EQ(import_carto_folder(tmp.path(), s, ui), "Import completed") << ui.transcript_text();

    ASSERT_EQ(s.Surfaces.size(), 1u);
    EXPECT_EQ(s.Current_Surface, 0);
    const Surface_Class& map = s.Surfaces[0];
    EXPECT_EQ(map.Surface_Name, "1-LA");
    EXPECT_EQ(map.Mapping_System_Source, 1);
    EXPECT_EQ(map.Surface_Node_Set.size(), 4u);
    EXPECT_EQ(map.Triangles_Set.size(), 2u);
    ASSERT_EQ(map.Data_Point_Set.size(), 1u);
    EXPECT_EQ(map.Data_Point_Set[0].Name, "Base data points set");
    const auto& points = map.Data_Point_Set[0].Data_Points;
    ASSERT_EQ(points.size(), 3u);

    const auto& kinds = map.Values_List.get_values_table_ref();
    ASSERT_EQ(kinds.size(), 4u);
    EXPECT_EQ(kinds[0].Name, "Unipolar voltage");
    EXPECT_EQ(kinds[1].Name, "Bipolar voltage");
    EXPECT_TRUE(kinds[1].Voltage_Amplitude_Flag);
    EXPECT_EQ(kinds[2].Name, "Local Activation Time");
    EXPECT_TRUE(kinds[2].LAT_Flag);
    EXPECT_EQ(kinds[3].Name, "Impedance");

    // An annotation is the reference position plus the LAT, fraction dropped: for point 12, 1250 +
    // 12.9 gives 1262. The -10000 stands for no value.
    EXPECT_EQ(points[0].LAT_Annotation, 1214);
    EXPECT_EQ(points[1].LAT_Annotation, 1262);
    EXPECT_EQ(points[2].LAT_Annotation, -10000);

    const Data_Point& p12 = points[1];
    ASSERT_EQ(p12.Identifier, 12);
    EXPECT_EQ(p12.Roving_Signal.Name, "20A_1-2");
    ASSERT_EQ(p12.Roving_Signal.Samples.size(), 2500u);
    // Fixture samples are 10000 * column + row, and 20A_1-2 is column 2, so with the gain 0.003
    // row 0 gives 60.0 and row 2499 gives 67.497. ASSERT stops at the first wrong row and prints
    // it.
    for (std::size_t r = 0; r < 2500; ++r)
        ASSERT_DOUBLE_EQ(p12.Roving_Signal.Samples[r], (20000.0 + static_cast<double>(r)) * 0.003) << r;

    EXPECT_EQ(map.Ablation_Points.size(), 3u);
    EXPECT_EQ(s.Import_Source_Path, tmp.path().string());
    EXPECT_EQ(s.Study_File_Name, tmp.path().string() + " 1-LA.mesh.zentrel");
}
