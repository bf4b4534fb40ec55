// The downsampling step of the comparison batches: only maps above 10,000 triangles are
// decimated, with the ratio as a real, and a decimated AcQMap map is named in the log.

#include <gtest/gtest.h>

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
    downsample_large_maps(study, fake.folder(), true, ui);
    EXPECT_EQ(read_file_bytes(fake.file("ratio.txt")), "0.5\n");
    EXPECT_NE(ui.transcript_text().find("Map 1 downsampled: its pattern occurrences were cleared"), std::string::npos)
        << ui.transcript_text();
    EXPECT_EQ(ui.transcript_text().find("Map 0 downsampled"), std::string::npos);
    EXPECT_EQ(study.Surfaces[1].Triangles_Set.size(), 20000u);
}
