// The study's steps after an import, a load or a batch case's load, without a window:
// what the study half does and what the window is asked to show.

#include <filesystem>

#include "io/case_batch.h"
#include "support/grid_surface.h"
#include "workflows/study_steps.h"
#include "workflows/workflow_fixture.h"

namespace fs = std::filesystem;

namespace {

// A 4 x 4 grid of `source`, its set 0 holding one point per (type, samples) pair, placed
// along the first row.
Surface_Class exported_map(int source, const std::vector<std::pair<int, std::size_t>>& points) {
    Surface_Class map = grid_surface(4, 4, 2.0);
    map.Surface_Name = "M";
    map.Mapping_System_Source = source;
    Data_Point_Set_Class set;
    for (std::size_t i = 0; i < points.size(); ++i) {
        Data_Point p;
        p.Identifier = static_cast<std::int32_t>(i + 1);
        p.Point_Type = points[i].first;
        p.Position = p.Original_Position = {2.0 * static_cast<double>(i), 0.0, 0.0};
        p.Roving_Signal.Samples.assign(points[i].second, 0.0);
        p.Roving_Signal.Time_Step = 0.4;
        set.Data_Points.push_back(p);
    }
    map.Data_Point_Set.push_back(set);
    return map;
}

}  // namespace

// The panes fit the first point as the export gave it, though the clean-up then removes
// it; the window recomputes colours only after a clean-up that removed points, and a
// saved map (a load) keeps its points and gets no label.
TEST(StudySteps, AddedMapTellsTheWindowWhatChanged) {
    const struct Row {
        const char* label;
        bool fresh_import;
        int source;
        std::vector<std::string> calls;
        std::size_t points_left;
        std::size_t labels;
    } rows[] = {
        {"CARTO import", true, MAPPING_SYSTEM_ORIGIN_CARTO, {"map_added 0 800", "values_changed"}, 1, 1},
        {"CARTO load", false, MAPPING_SYSTEM_ORIGIN_CARTO, {"map_added 0 800"}, 2, 0},
        {"Rhythmia import", true, MAPPING_SYSTEM_ORIGIN_RHYTHMIA, {"map_added 0 800"}, 2, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        Workflow_Bench w;
        w.study.Surfaces = {exported_map(row.source, {{DATA_POINT_SCAR, 700}, {DATA_POINT_NORMAL, 500}})};
        if (row.fresh_import)
            post_import_initialization(w.bench(), 0, true);
        else
            post_load_initialization(w.bench(), 0);
        EXPECT_EQ(w.refresh.calls, row.calls);
        const Surface_Class& map = w.study.Surfaces[0];
        EXPECT_TRUE(map.Values_List.is_value_present("Segmented areas"));
        EXPECT_EQ(map.Data_Point_Set[0].Data_Points.size(), row.points_left);
        EXPECT_EQ(map.Labels.size(), row.labels);
        const int points = static_cast<int>(row.points_left);
        for (const Geometry_Vertex& node : map.Surface_Node_Set) {
            EXPECT_LT(node.Closest_Data_Point, points);
            for (int link : node.Linked_Data_Points) EXPECT_LT(link, points);
        }
    }
}

// A map without points gets no pane window; a map that is not there changes nothing.
TEST(StudySteps, NoPointOrNoMap) {
    Workflow_Bench w;
    w.study.Surfaces = {exported_map(MAPPING_SYSTEM_ORIGIN_NAVX, {})};
    post_import_initialization(w.bench(), 0, true);
    EXPECT_EQ(w.refresh.calls, std::vector<std::string>{"map_added 0"});
    w.refresh.calls.clear();
    post_import_initialization(w.bench(), 1, true);
    post_load_initialization(w.bench(), -1);
    EXPECT_TRUE(w.refresh.calls.empty());
}

// The node limit is the Workbench's setting: above it (and only with downsampling) the
// mesh goes to the decimation program, here missing, whose failure is told and leaves
// the mesh whole.
TEST(StudySteps, NodeLimitComesFromTheSettings) {
    const struct Row {
        int limit;
        bool downsample;
        bool decimated;
    } rows[] = {{10, true, true}, {10, false, false}, {16, true, false}, {0, true, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.limit << " " << row.downsample);
        Workflow_Bench w;
        w.ui.allow_unexpected_messages();
        w.settings.Max_Geometry_Nodes_Number = row.limit;
        w.study.Surfaces = {exported_map(MAPPING_SYSTEM_ORIGIN_CARTO, {})};  // 16 nodes
        post_import_initialization(w.bench(), 0, row.downsample);
        EXPECT_EQ(!w.ui.messages().empty(), row.decimated) << w.ui.transcript_text();
        EXPECT_EQ(w.study.Surfaces[0].Surface_Node_Set.size(), 16u);
    }
}

// A batch case's load: the window follows a loaded study and the file becomes the open
// case; a file that is no workspace is skipped with the study and the window untouched.
TEST(StudySteps, BatchCaseLoad) {
    Workflow_Bench w;
    STUDY_Class saved;
    saved.Surfaces = {exported_map(MAPPING_SYSTEM_ORIGIN_CARTO, {{DATA_POINT_NORMAL, 500}})};
    saved.Current_Surface = 0;
    const fs::path file = w.folder / "case.zentrel";
    ASSERT_EQ(saved.save_study(file.string(), w.ui), 1);
    write_file_bytes(w.folder / "notes.txt", "no workspace");

    EXPECT_EQ(load_batch_case(w.bench(), w.folder / "notes.txt", w.ui), CASE_SKIPPED);
    EXPECT_TRUE(w.study.Surfaces.empty());
    EXPECT_TRUE(w.refresh.calls.empty());
    EXPECT_TRUE(w.open_case.empty());

    EXPECT_EQ(load_batch_case(w.bench(), file, w.ui), "");
    EXPECT_EQ(w.study.Surfaces.size(), 1u);
    EXPECT_EQ(w.study.Current_Surface, 0);
    EXPECT_EQ(w.refresh.calls, std::vector<std::string>{"study_loaded"});
    EXPECT_EQ(w.open_case, file.string());
    EXPECT_TRUE(logged(w.ui, "Post study load processing..."));
}

// The save without a window: ".zentrel" added once, the caption naming the file written;
// a target that cannot be written gives false, says why and leaves the caption alone.
TEST(StudySteps, WorkspaceSave) {
    Workflow_Bench w;
    w.study.Surfaces = {exported_map(MAPPING_SYSTEM_ORIGIN_CARTO, {{DATA_POINT_NORMAL, 500}})};
    w.study.Current_Surface = 0;
    const std::string plain = (w.folder / "study").string();
    for (const std::string& chosen : {plain, plain + ".zentrel"}) {
        SCOPED_TRACE(chosen);
        w.refresh.calls.clear();
        const Saved_Workspace saved = save_workspace_file(w.bench(), chosen);
        EXPECT_TRUE(saved.Written);
        EXPECT_EQ(saved.File, plain + ".zentrel");
        EXPECT_EQ(w.refresh.calls, std::vector<std::string>{"caption " + plain + ".zentrel"});
        EXPECT_EQ(w.refresh.busy_depth, 0);
        EXPECT_EQ(w.ui.progress_lines().back(), "File saved. Press CLOSE to continue.");
    }
    STUDY_Class read;
    EXPECT_EQ(read.load_study(plain + ".zentrel", w.ui), 1);
    EXPECT_EQ(read.Surfaces.size(), 1u);

    const fs::path folder = w.folder / "a folder.zentrel";
    fs::create_directories(folder);
    w.refresh.calls.clear();
    w.ui.expect_message(Regex("Unable to save study file: .*"));
    const Saved_Workspace failed = save_workspace_file(w.bench(), folder.string());
    EXPECT_FALSE(failed.Written);
    EXPECT_EQ(failed.File, folder.string());
    EXPECT_TRUE(w.refresh.calls.empty());
    EXPECT_EQ(w.refresh.busy_depth, 0);
}
