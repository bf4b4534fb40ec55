#pragma once
// A person's session with the program: the program's windows on a scratch program
// folder, the main window shown with its real OpenGL panel under a virtual X display,
// driven through its menus, shortcuts and controls. Only the answers to dialogs and
// questions are scripted (Session::ui). Pictures of the steps are written to
// <build>/screenshots/<scenario>-<step>.png (the window) and -<step>-panel.png (the 3D
// panel's frame) for a person to look at.

#include <QApplication>
#include <QComboBox>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QTableView>
#include <QTest>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "display/gl/map_gl_widget.h"
#include "display/gl/opengl_panel.h"
#include "gl/gl_test_support.h"
#include "mainform/import_fixtures.h"
#include "mainform/main_window_fixture.h"
#include "support/carto_sphere_folder.h"

// Equal workspace bytes; otherwise the sizes and the first offset that differs (the
// bytes themselves are too long to show).
inline testing::AssertionResult same_bytes(const std::string& got, const std::string& want) {
    if (got == want) return testing::AssertionSuccess();
    std::size_t at = 0;
    while (at < got.size() && at < want.size() && got[at] == want[at]) ++at;
    return testing::AssertionFailure() << got.size() << " bytes against " << want.size() << ", first difference at "
                                       << at;
}

class Session {
public:
    explicit Session(std::string scenario)
        : name_(std::move(scenario)),
          program_(folder_, {}, [] { return std::unique_ptr<OpenGL_Panel_Base>(std::make_unique<OpenGL_Panel_Class>()); }) {
        widget_ = window().findChild<Map_GL_Widget*>("Map_GL_Widget");
        QObject::connect(widget_, &QOpenGLWidget::frameSwapped, [this] { ++frames_; });
        window().resize(1280, 960);
        window().show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window()));
        settle();
        keep_gl_driver_loaded();
    }
    ~Session() {
        window().hide();
        keep_gl_driver_loaded();
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    TMain_Application_Window& window() const { return program_.window(); }
    Scripted_User_Interaction& ui() { return program_.ui; }
    OpenGL_Panel_Class& panel() const { return static_cast<OpenGL_Panel_Class&>(*window().OpenGL_Panel_1); }
    int quits() const { return program_.quits; }
    const Temp_Folder& scratch() const { return scratch_; }

    // Lets the window draw: events are processed until 300 ms pass without a frame (at
    // most 10 s; the software renderer is slow under the sanitizers).
    void settle() {
        int seen = -1;
        for (int i = 0; i < 34 && frames_ != seen; ++i) {
            seen = frames_;
            QTest::qWait(300);
        }
    }

    // Writes the pictures of this step; returns the 3D panel's frame.
    QImage shot(const std::string& step) {
        settle();
        namespace fs = std::filesystem;
        const fs::path folder = ZENTREL_SCREENSHOTS;
        fs::create_directories(folder);
        const QImage frame = panel().grab_picture();
        const std::string stem = (folder / (name_ + "-" + step)).string();
        EXPECT_TRUE(window().grab().save(QString::fromStdString(stem + ".png")));
        EXPECT_TRUE(frame.save(QString::fromStdString(stem + "-panel.png")));
        keep_gl_driver_loaded();
        return frame;
    }

    // The menu command with this caption, found by walking the menu bar as a person
    // reads it ("File > Import CARTO data > Import ALL maps from CARTO export folder").
    QAction* menu_item(const std::string& path) const {
        std::vector<QString> parts;
        for (std::size_t from = 0;;) {
            const std::size_t at = path.find(" > ", from);
            parts.push_back(QString::fromStdString(path.substr(from, at - from)));
            if (at == std::string::npos) break;
            from = at + 3;
        }
        QList<QAction*> level = window().MainMenuResearch->actions();
        QAction* found = nullptr;
        for (const QString& part : parts) {
            found = nullptr;
            for (QAction* a : level)
                if (a->text().remove('&') == part) found = a;
            if (!found) {
                ADD_FAILURE() << "no menu item " << path;
                return nullptr;
            }
            if (found->menu()) level = found->menu()->actions();
        }
        return found;
    }
    void click_menu(const std::string& path) {
        if (QAction* a = menu_item(path)) {
            EXPECT_TRUE(a->isEnabled()) << path;
            a->trigger();
        }
    }

    // Presses a shortcut in the main window, made Qt's active window first: without a
    // window manager the X focus may sit with a dialog shown before or with another
    // program's window on the same display.
    void press(const QKeySequence& keys) {
        QApplication::setActiveWindow(&window());
        EXPECT_TRUE(window().isActiveWindow());
        QTest::keySequence(&window(), keys);
    }

    // Picks the item with this text in a list box of the window, as a click would.
    void choose(QComboBox* box, const std::string& text) {
        const int index = box->findText(QString::fromStdString(text));
        ASSERT_GE(index, 0) << text;
        box->setCurrentIndex(index);
        emit box->activated(index);
    }

    // Clicks the cell of model row `row`, first column, of a table of the window.
    void click_row(QTableView* table, int row) {
        const QRect cell = table->visualRect(table->model()->index(row, 0));
        ASSERT_TRUE(cell.isValid()) << row;
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    }

    // The study as its workspace bytes, without the nodes' data point types: those only
    // record whether linking (-1) or a projection (the point's type) ran last on the map,
    // which a load redoes and a look at another map undoes; nothing reads them.
    std::string study() const {
        STUDY_Class copy = *window().STUDY;
        for (Surface_Class& map : copy.Surfaces)
            for (Geometry_Vertex& node : map.Surface_Node_Set) node.Data_Point_Type = 0;
        return study_bytes(copy);
    }

private:
    std::string name_;
    Program_Folder folder_;
    Temp_Folder scratch_;
    Started_Program program_;
    Map_GL_Widget* widget_ = nullptr;
    int frames_ = 0;
};

// Writes a CARTO export folder of spheres into the session's scratch folder and imports
// all its maps through the File menu, as they are (not centred).
inline void import_carto_folder(Session& s, const std::string& name, const carto_sphere::Spec& spec = {}) {
    const std::filesystem::path folder = s.scratch() / name;
    carto_sphere::write_folder(folder, spec);
    s.ui().expect_choose_folder("Select data directory", folder.string())
        .expect_question("Center maps?", User_Interaction::Answer::No)
        .expect_dialog("Progress_Form", [](QDialog&) { return Modal_Result::OK; });
    s.click_menu("File > Import CARTO data > Import ALL maps from CARTO export folder");
    s.ui().verify();
    ASSERT_EQ(s.window().STUDY->Surfaces.size(), static_cast<std::size_t>(spec.maps));
}
