// Faults a person meets: a damaged workspace, a save onto a path that cannot be written,
// dialogs cancelled, the closing question. None of them may cost the open study.

#include "e2e/session.h"

using Answer = User_Interaction::Answer;
namespace fs = std::filesystem;

namespace {

// One small map is enough here.
const carto_sphere::Spec SMALL{.maps = 1, .levels = 2, .points = 12, .rows = 300, .sites = 2};

// Ctrl+S into file.
void save_as(Session& s, const fs::path& file) {
    s.ui().expect_save_file("Save workspace", file.string());
    s.press(QKeySequence("Ctrl+S"));
    s.ui().verify();
}

// Every command under a menu, with its path of captions.
void leaf_items(const QMenu& menu, const std::string& path, std::vector<std::pair<std::string, QAction*>>& out) {
    for (QAction* a : menu.actions()) {
        if (a->isSeparator()) continue;
        const std::string here = path + " > " + a->text().remove('&').toStdString();
        if (a->menu())
            leaf_items(*a->menu(), here, out);
        else
            out.emplace_back(here, a);
    }
}

}  // namespace

// A damaged workspace is refused with its message by each road that reads one; the roads
// that add to the open study leave it as it was, byte for byte.
TEST(Faults, DamagedWorkspace) {
    Session s("damaged");
    TMain_Application_Window& w = s.window();
    import_carto_folder(s, "export", SMALL);
    const fs::path good = s.scratch() / "good.zentrel";
    save_as(s, good);
    const std::string bytes = read_file_bytes(good);
    const fs::path damaged = s.scratch() / "damaged.zentrel";
    write_file_bytes(damaged, bytes.substr(0, bytes.size() / 2));
    const std::string before = s.study();

    const struct {
        const char* menu;
        const char* title;
        std::string message;
    } rows[] = {
        {"AcQMap module > Data import > Load zentrel workspace and append as 2nd map", "Load workspace",
         "Corrupted or not valid study file."},
        {"File > Other imports > Import kavrel surface file", "Load surface file",
         "Corrupted file - loading surface segment"},  // a workspace is no surface record
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.menu);
        s.ui().expect_open_file(row.title, damaged.string());
        s.ui().expect_message(row.message);
        s.click_menu(row.menu);
        s.ui().verify();
        EXPECT_TRUE(same_bytes(s.study(), before));
        EXPECT_EQ(w.windowTitle().toStdString(), good.string());
        EXPECT_EQ(w.Geometry_Selection_ComboBox->count(), 1);
    }
    s.shot("refused");

    // Load closes the open study first (No: not saved again); the damaged file then
    // leaves it empty, not half read.
    s.ui().expect_question("Save current study workspace?", Answer::No)
        .expect_open_file("Load workspace", damaged.string())
        .expect_message("Corrupted or not valid study file.");
    s.press(QKeySequence("Ctrl+O"));
    s.ui().verify();
    EXPECT_TRUE(w.STUDY->Surfaces.empty());
    EXPECT_EQ(w.Geometry_Selection_ComboBox->count(), 0);
    EXPECT_EQ(read_file_bytes(good), bytes);
}

// A save whose folder is a regular file gives the writer's message and keeps the file
// saved before, the caption and the study.
TEST(Faults, SaveWhereFolderIsAFile) {
    Session s("unwritable");
    TMain_Application_Window& w = s.window();
    import_carto_folder(s, "export", SMALL);
    const fs::path good = s.scratch() / "good.zentrel";
    save_as(s, good);
    const std::string bytes = read_file_bytes(good);
    const std::string before = s.study();
    write_file_bytes(s.scratch() / "plain file", "not a folder");

    const fs::path impossible = s.scratch() / "plain file" / "study.zentrel";
    s.ui().expect_save_file("Save workspace", impossible.string())
        .expect_message(Regex("Unable to save study file: .*"));
    s.press(QKeySequence("Ctrl+S"));
    s.ui().verify();
    EXPECT_EQ(read_file_bytes(good), bytes);
    EXPECT_FALSE(fs::exists(impossible));
    EXPECT_EQ(w.windowTitle().toStdString(), good.string());
    EXPECT_TRUE(same_bytes(s.study(), before));
    s.shot("refused");
}

// Every command of the File menu, with every question refused and every dialog
// cancelled, leaves the study, the caption and the program as they were.
TEST(Faults, CancelEveryFileCommand) {
    Session s("cancelled");
    TMain_Application_Window& w = s.window();
    import_carto_folder(s, "export", SMALL);
    w.setWindowTitle("kept");
    const std::string before = s.study();
    std::vector<std::pair<std::string, QAction*>> items;
    leaf_items(*s.menu_item("File")->menu(), "File", items);
    ASSERT_GE(items.size(), 17u);

    s.ui().allow_unexpected_prompts();
    s.ui().allow_unexpected_messages();
    for (const auto& [path, item] : items) {
        SCOPED_TRACE(path);
        w.Dispatched_Commands.clear();
        item->trigger();
        EXPECT_EQ(w.Dispatched_Commands, std::vector<std::string>{item->objectName().toStdString() + "Click"});
        EXPECT_TRUE(same_bytes(s.study(), before));
        EXPECT_EQ(w.windowTitle(), "kept");
        EXPECT_EQ(s.quits(), 0);
        EXPECT_FALSE(w.Application_Closing);
        EXPECT_TRUE(cursor_restored());
    }
    EXPECT_TRUE(w.isVisible());
    s.shot("after");
}

// The close box asks the closing question: Cancel keeps the program running with the
// study; No lets the window close.
TEST(Faults, ClosingQuestion) {
    Session s("closing");
    TMain_Application_Window& w = s.window();
    import_carto_folder(s, "export", SMALL);
    const std::string before = s.study();

    s.ui().expect_question("Application is closing. Save current study?", Answer::Cancel);
    EXPECT_FALSE(w.close());
    s.ui().verify();
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(same_bytes(s.study(), before));
    s.shot("kept");

    s.ui().expect_question("Application is closing. Save current study?", Answer::No);
    EXPECT_TRUE(w.close());
    s.ui().verify();
    EXPECT_FALSE(w.isVisible());
}
