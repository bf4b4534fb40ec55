// The folder imports of the File menu without a window: what the window is asked to show,
// in which order, and an import that shows nothing.

#include <algorithm>
#include <filesystem>

#include "support/carto_folder_builder.h"
#include "workflows/export_imports.h"
#include "workflows/workflow_fixture.h"

namespace fs = std::filesystem;

namespace {

std::size_t call_at(const std::vector<std::string>& calls, const std::string& call) {
    return static_cast<std::size_t>(std::find(calls.begin(), calls.end(), call) - calls.begin());
}

}  // namespace

// All maps of a CARTO folder: both initialised and moved together on "Center maps?" Yes;
// the log is shown until closed before the zoom, and the hourglass is off at the end.
TEST(ExportImports, CartoAllMapsShowTheLogBeforeTheZoom) {
    Workflow_Bench w;
    w.ui.allow_unexpected_messages();
    const fs::path export_folder = w.folder / "export";
    fs::create_directories(export_folder);
    carto_fixture::build_base_folder(export_folder);
    w.ui.expect_question("Center maps?", User_Interaction::Answer::Yes);
    ASSERT_TRUE(import_export_folder(w.bench(), {Export_Folder_Kind::CARTO_All, export_folder.string(), false}));
    w.ui.verify();
    ASSERT_EQ(w.study.Surfaces.size(), 2u);
    EXPECT_EQ(w.study.Current_Surface, 0);
    const Point_3D& a = w.study.Surfaces[0].Centering_Offset;
    const Point_3D& b = w.study.Surfaces[1].Centering_Offset;
    EXPECT_TRUE(a.x == b.x && a.y == b.y && a.z == b.z);
    EXPECT_NE(a.x * a.x + a.y * a.y + a.z * a.z, 0.0);
    const std::vector<std::string>& calls = w.refresh.calls;
    EXPECT_LT(call_at(calls, "study_changed"), call_at(calls, "show_log_until_closed"));
    EXPECT_LT(call_at(calls, "show_log_until_closed"), call_at(calls, "repaint_view zoom"));
    EXPECT_LT(call_at(calls, "repaint_view zoom"), calls.size());
    EXPECT_EQ(w.refresh.busy_depth, 0);
    EXPECT_TRUE(logged(w.ui, "Import completed. Press CLOSE to continue."));
}

// No folder, or a folder without an export: the message, false (the window puts the open
// study back), and nothing shown.
TEST(ExportImports, NothingImportedGivesFalse) {
    const struct Row {
        const char* label;
        Export_Folder_Kind kind;
        bool empty_path;
        const char* message_start;
    } rows[] = {
        {"no folder", Export_Folder_Kind::CARTO_Single, true, "Invalid folder selected"},
        {"not a DxL folder", Export_Folder_Kind::DxL, false, ""},
        {"not a CARTO folder", Export_Folder_Kind::CARTO_All, false, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        Workflow_Bench w;
        w.ui.allow_unexpected_messages();
        write_file_bytes(w.folder / "notes.txt", "no export");
        EXPECT_FALSE(import_export_folder(w.bench(), {row.kind, row.empty_path ? "" : w.folder.path().string(), false}));
        ASSERT_FALSE(w.ui.messages().empty());
        EXPECT_EQ(w.ui.messages().back().rfind(row.message_start, 0), 0u) << w.ui.messages().back();
        EXPECT_TRUE(w.study.Surfaces.empty());
        EXPECT_TRUE(w.refresh.calls.empty()) << w.refresh.calls.front();
        EXPECT_EQ(w.refresh.busy_depth, 0);
    }
}
