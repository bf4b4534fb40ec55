// The two folder batches of the ring transfer-entropy maps, without a window: the saved
// studies, the pictures handed to the window and the cases they fail. (The pixels of the
// pictures are checked with the real 3D view in tests/gl/test_gl_te_images.cpp.)

#include <gtest/gtest.h>

#include <map>

#include "support/af_study_fixtures.h"
#include "support/file_bytes.h"
#include "support/file_size_limit.h"
#include "support/sourcing_te_fixtures.h"
#include "surface/distance_rings.h"
#include "workflows/transfer_entropy_batches.h"
#include "workflows/workflow_fixture.h"

namespace fs = std::filesystem;

namespace {

const std::string SAVE_CAPTION = "Select folder with Dravo studies";
const std::string IMAGES_CAPTION = "Select folder with workspace files";

class TransferEntropyBatches : public ::testing::Test {
protected:
    void run_save() {
        run_transfer_entropy_save_batch(w.bench(), [] { return available_physical_memory_bytes(); });
    }
    Workflow_Bench w;
    Scripted_User_Interaction& ui = w.ui;
    Temp_Folder& tmp = w.folder;

    // Grids 6 mm apart: the batch's 10 mm rings hold the six nodes next to each inner point.
    // With rings: the distance matrix and the rings of that radius stored.
    static Surface_Class grid(const std::string& name, int points = 25, bool rings = false) {
        Surface_Class map = te_grid_map(name, points, 6.0);
        if (rings) {
            map.compute_connectivity_matrix(nullptr);
            compute_rings_of_set(map, 0, 10.0, 1.0);
        }
        return map;
    }
    // a, b: two 25-node maps; c: one map; d: map 1 with 24 points; junk.txt.
    fs::path make_folder(bool rings = false) {
        const fs::path folder = tmp / "studies";
        fs::create_directories(folder);
        EXPECT_TRUE(save_chamber_study(folder / "a.zentrel", {grid("LA", 25, rings), grid("RA", 25, rings)}));
        EXPECT_TRUE(save_chamber_study(folder / "b.zentrel", {grid("LA", 25, rings), grid("RA", 25, rings)}));
        EXPECT_TRUE(save_chamber_study(folder / "c.zentrel", {grid("LA", 25, rings)}));
        EXPECT_TRUE(save_chamber_study(folder / "d.zentrel", {grid("LA", 25, rings), grid("RA", 24, rings)}));
        write_file_bytes(folder / "junk.txt", "no workspace\n");
        return folder;
    }
    std::map<std::string, std::string> bytes_of(const fs::path& folder) {
        std::map<std::string, std::string> bytes;
        for (const auto& entry : fs::directory_iterator(folder))
            bytes[entry.path().filename().string()] = read_file_bytes(entry.path());
        return bytes;
    }
};

}  // namespace

TEST_F(TransferEntropyBatches, TeAndSaveWritesMatricesRingsAndMaps) {
    const fs::path folder = make_folder();
    const auto before = bytes_of(folder);
    ui.expect_choose_folder(SAVE_CAPTION, folder.string());
    ui.expect_message(Regex("Done\n2 cases succeeded, 1 skipped, 2 failed\n[^\n]*c\\.zentrel: fewer than 2 maps\n"
                            "[^\n]*d\\.zentrel: map 1: Rings need one data point per node[^\n]*"));
    run_save();
    ui.verify();
    EXPECT_TRUE(w.show_messages);

    for (const char* name : {"a.zentrel", "b.zentrel"}) {
        SCOPED_TRACE(name);
        STUDY_Class study;
        ASSERT_EQ(study.load_study((folder / name).string(), ui), WORKSPACE_LOADED);
        ASSERT_EQ(study.Surfaces.size(), 2u);
        for (Surface_Class& map : study.Surfaces) {
            EXPECT_EQ(map.Connectivity_Matrix.Rows, 25);
            EXPECT_FLOAT_EQ(map.Connectivity_Matrix.get_value(0, 4), 24.0f);
            const auto& points = map.Data_Point_Set[0].Data_Points;
            EXPECT_EQ(points[TE_GRID_CENTRE].Closest_Nodes, (std::vector<int>{6, 7, 11, 13, 17, 18}));
            bool positive = false;
            for (Data_Point p : points) positive |= p.get_value("Transfer entropy Amp", map.Values_List.Values_Table) > 0.0;
            EXPECT_TRUE(positive);
        }
    }
    const auto after = bytes_of(folder);
    for (const char* name : {"c.zentrel", "d.zentrel", "junk.txt"}) EXPECT_EQ(after.at(name), before.at(name)) << name;
    EXPECT_EQ(after.size(), before.size());
}

// Maps smaller than the batch's 10 mm rings (nodes 1 mm apart) leave every point without a
// ring: the case fails by name and its file stays as it was, without an empty TE map.
TEST_F(TransferEntropyBatches, TeAndSaveRefusesMapsWithoutRings) {
    const fs::path folder = tmp / "small";
    fs::create_directories(folder);
    ASSERT_TRUE(save_chamber_study(folder / "s.zentrel", {te_grid_map("LA", 25, 1.0), te_grid_map("RA", 25, 1.0)}));
    const std::string before = read_file_bytes(folder / "s.zentrel");
    ui.expect_choose_folder(SAVE_CAPTION, folder.string());
    ui.expect_message(Regex("Done\n0 cases succeeded, 0 skipped, 1 failed\n[^\n]*s\\.zentrel: map 0: no point has a "
                            "ring at 10 mm"));
    run_save();
    ui.verify();
    EXPECT_EQ(read_file_bytes(folder / "s.zentrel"), before);
}

// A save that fails keeps the file's bytes and names the case.
TEST_F(TransferEntropyBatches, FailedSaveKeepsTheFile) {
    const fs::path folder = tmp / "one";
    fs::create_directories(folder);
    ASSERT_TRUE(save_chamber_study(folder / "e.zentrel", {grid("LA"), grid("RA")}));
    const std::string before = read_file_bytes(folder / "e.zentrel");
    ui.expect_choose_folder(SAVE_CAPTION, folder.string());
    ui.expect_message(Regex("Done\n0 cases succeeded, 0 skipped, 1 failed\n[^\n]*e\\.zentrel: Unable to save study "
                            "file: [^\n]*"));
    {
        // Root may write into a read-only folder: the write fails on the size limit instead.
        File_Size_Limit limit(4096);
        run_save();
    }
    ui.verify();
    EXPECT_EQ(read_file_bytes(folder / "e.zentrel"), before);
    EXPECT_TRUE(w.show_messages);
}

// Without a drawing 3D panel every two-map case fails by name and no picture is written;
// a study without stored rings fails for that before any drawing.
TEST_F(TransferEntropyBatches, ImagesWithoutThreeDViewFail) {
    const fs::path folder = make_folder(true);
    EXPECT_TRUE(save_chamber_study(folder / "e.zentrel", {grid("LA", 25, true), grid("RA")}));
    const auto before = bytes_of(folder);
    ui.expect_choose_folder(IMAGES_CAPTION, folder.string());
    ui.expect_message(Regex("Done\n0 cases succeeded, 1 skipped, 5 failed\n[^\n]*a\\.zentrel: no 3D view to draw\n"
                            "[^\n]*b\\.zentrel: no 3D view to draw\n[^\n]*c\\.zentrel: fewer than 2 maps\n"
                            "[^\n]*d\\.zentrel: no 3D view to draw\n"
                            "[^\n]*e\\.zentrel: map 1: No rings on this map: run \"2\\. Calculate rings\" first\\."));
    run_transfer_entropy_images_batch(w.bench());
    ui.verify();
    EXPECT_EQ(bytes_of(folder), before);
    EXPECT_TRUE(w.show_messages);
    // The point count of d's first map matches; its log holds no mismatch line.
    for (const std::string& line : ui.progress_lines()) EXPECT_EQ(line.find("Nodes and dPs number differ in"), std::string::npos);
}

// Each two-map study with stored rings: both ring TE maps, "Transfer entropy Amp" current
// on both maps, each map shown alone from the front and the back with the arrows, and a
// 2W x 2H picture of the four renderings titled with the file's name without ".zentrel".
TEST_F(TransferEntropyBatches, ImagesOfBothMapsFromTheFrontAndTheBack) {
    const fs::path folder = tmp / "studies";
    fs::create_directories(folder);
    ASSERT_TRUE(save_chamber_study(folder / "case one.zentrel", {grid("LA", 25, true), grid("RA", 25, true)}));
    const int W = 320, H = 200;
    w.refresh.view_picture = [&](const View_Request& r, bool ap) {
        // Map 0 front 10, back 20; map 1 front 30, back 40; the map shown is the current one.
        const auto grey = static_cast<std::uint8_t>(10 + 20 * w.study.Current_Surface + (ap ? 0 : 10));
        EXPECT_EQ(w.study.Current_Surface, r.Maps.front());
        Decoded_Picture p;
        p.Width = W;
        p.Height = H;
        p.Rgb.assign(static_cast<std::size_t>(W * H * 3), grey);
        return p;
    };
    ui.expect_choose_folder(IMAGES_CAPTION, folder.string());
    ui.expect_message("Done\n1 cases succeeded, 0 skipped, 0 failed");
    run_transfer_entropy_images_batch(w.bench());
    ui.verify();

    ASSERT_EQ(w.refresh.view_requests.size(), 2u);
    for (int m : {0, 1}) {
        const View_Request& r = w.refresh.view_requests[static_cast<std::size_t>(m)];
        EXPECT_EQ(r.Maps, std::vector<int>{m});
        EXPECT_TRUE(r.Maps_Alone);
        EXPECT_EQ(r.Value, "");
        EXPECT_EQ(r.Zoom, -140.0);
        EXPECT_EQ(r.Font_ID, 5);
        ASSERT_TRUE(r.Arrows);
        EXPECT_EQ(r.Arrows->Thickness, 0.15);
        EXPECT_EQ(r.Arrows->Scaling, 0.1);
        EXPECT_EQ(r.Arrows->Perpendicular_Shift, 1.0);
        EXPECT_FALSE(r.Data_Points || r.Segment_Names);
    }
    for (const Surface_Class& map : w.study.Surfaces) EXPECT_EQ(map.Values_List.Current_Value_Name, "Transfer entropy Amp");
    // The last map shown alone stays so.
    EXPECT_FALSE(w.study.Surfaces[0].Display_Geometry_Flag);
    EXPECT_TRUE(w.study.Surfaces[1].Display_Geometry_Flag);

    ASSERT_EQ(w.refresh.written.size(), 1u);
    EXPECT_EQ(w.refresh.written[0].first, folder / "case one.zentrel.jpg");
    const Composite_Picture picture = std::get<Composite_Picture>(w.refresh.written[0].second);
    EXPECT_EQ(picture.Width, 2 * W);
    EXPECT_EQ(picture.Height, 2 * H);
    ASSERT_EQ(picture.Parts.size(), 5u);
    const int greys[] = {10, 20, 30, 40};
    for (int q = 0; q < 4; ++q) {
        const auto& cell = std::get<Composite_Picture::Pixels_Part>(picture.Parts[static_cast<std::size_t>(q)]);
        EXPECT_EQ(std::make_pair(cell.X, cell.Y), std::make_pair((q % 2) * W, (q / 2) * H)) << q;
        EXPECT_EQ(std::make_pair(cell.Width, cell.Height), std::make_pair(W, H));
        EXPECT_EQ(cell.Rows, H);  // the whole rendering
        EXPECT_EQ(cell.Pixels.Rgb.front(), greys[q]);
    }
    const auto& title = std::get<Composite_Picture::Text_Part>(picture.Parts[4]);
    EXPECT_EQ(title.Text, "case one");
    EXPECT_EQ(std::make_pair(title.X, title.Y), std::make_pair(W / 2, 2));
    EXPECT_EQ(title.Pixel_Size, 30);
    EXPECT_TRUE(title.Bold);
    EXPECT_EQ(std::make_pair(title.Box_Width, title.Box_Height), std::make_pair(2 * W, 40));
}

