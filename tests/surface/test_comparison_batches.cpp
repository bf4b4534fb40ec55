// The downsampling step of the comparison batches: only maps above 10,000 triangles are
// decimated, with the ratio as a real, and a decimated AcQMap map is named in the log.

#include <gtest/gtest.h>

#include <cmath>

#include "model/segments_list.h"
#include "numerics/conversions.h"
#include "numerics/no_value.h"

#include "support/fake_program.h"
#include "support/file_bytes.h"
#include "support/grid_surface.h"
#include "support/scripted_user_interaction.h"
#include "surface/comparison_batches.h"
#include "surface/study.h"

TEST(LaRaOverlapBatch, DownsamplesOnlyMapsAboveTenThousandTriangles) {
    STUDY_Class study;
    study.Surfaces = {grid_surface(51, 101, 1.0), grid_surface(101, 101, 1.0)};  // 10,000 and 20,000 triangles
    Fake_Program fake;
    // The copying stand-in records each ratio and gives back the same mesh.
    fake.install("printf '%s\\n' \"$3\" >> \"$d/ratio.txt\"\ncp \"$1\" \"$2\"\n");
    Scripted_User_Interaction ui;
    ui.allow_unexpected_messages();
    downsample_large_maps(study, fake.folder(), ui);
    EXPECT_EQ(read_file_bytes(fake.file("ratio.txt")), "0.5\n");
    EXPECT_NE(ui.transcript_text().find("Map 1 downsampled: its pattern occurrences were cleared"), std::string::npos)
        << ui.transcript_text();
    EXPECT_EQ(ui.transcript_text().find("Map 0 downsampled"), std::string::npos);
    EXPECT_EQ(study.Surfaces[1].Triangles_Set.size(), 20000u);
}

namespace {

// Keeps each row's cells as text (reals with %g) to read the rows back.
class Text_Rows : public Table_Row_Sink {
public:
    void new_row() override { rows.emplace_back(); }
    void text(std::string_view text) override { rows.back().emplace_back(text); }
    void real(double x) override { rows.back().push_back(std::isfinite(x) ? format_double(x, 6) : ""); }
    void integer(std::int64_t v) override { rows.back().push_back(std::to_string(v)); }
    std::vector<std::vector<std::string>> rows;
};

}  // namespace

TEST(LaRaOverlapBatch, RowsNeedAProjectionKindAndANodeInATriangle) {
    // "Geometric_Projection" as the first kind (index 0) still counts; the lone node 4
    // keeps Projected_Triangle 0 but lies in no triangle, so it has no row.
    STUDY_Class study;
    Surface_Class a = grid_surface(2, 2, 10.0);
    Geometry_Vertex lone;
    lone.Position = {100.0, 100.0, 0.0};
    a.Surface_Node_Set.push_back(lone);
    Value_Description_Class projection;
    projection.Name = GEOMETRIC_PROJECTION_KIND;
    a.Values_List.add_value(projection);
    Value_Description_Class lia;
    lia.Name = "AcQmap LIA";
    a.Values_List.add_value(lia);
    for (Geometry_Vertex& node : a.Surface_Node_Set) node.set_value(0, 1, 2.0);
    a.Surface_Node_Set[1].set_value(0, 1, NO_VALUE);
    study.Surfaces = {a, grid_surface(2, 2, 10.0)};
    Segments_List_Class segments;
    Text_Rows rows;
    perform_LARA_NavXAqtrack_overlap_analysis(study, rows, "P01", "prePVI", "LA", "S1", 0, 1, segments);
    ASSERT_EQ(rows.rows.size(), 4u);
    for (std::size_t n = 0; n < rows.rows.size(); ++n) {
        ASSERT_EQ(rows.rows[n].size(), 17u);
        EXPECT_EQ(rows.rows[n][8], n == 1 ? "" : "2");  // AcQMap_LIA; blank at NO_VALUE
        EXPECT_EQ(rows.rows[n][6], "");                // AcQMap_Focal: a kind the map lacks, no value
    }
    EXPECT_EQ(rows.rows[3][4], "14.1421");  // node 3 to node 0 of triangle 0

    // Without the projection kind no node has a row.
    study.Surfaces[0].Values_List.remove_value(GEOMETRIC_PROJECTION_KIND);
    Text_Rows none;
    perform_LARA_NavXAqtrack_overlap_analysis(study, none, "P01", "prePVI", "LA", "S1", 0, 1, segments);
    EXPECT_TRUE(none.rows.empty());
}
