// Construction, lifecycle events and the dispatcher of the main window.

#include "ui/mainform/main_window.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QScreen>
#include <QWindow>

#include "analysis/nl_analysis_model.h"
#include "numerics/conversions.h"
#include "numerics/help_address.h"
#include "numerics/run_command.h"
#include "numerics/user_interaction.h"
#include "ui/forms/about_window_form.h"
#include "ui/forms/app_settings_form.h"
#include "ui/forms/common_forms.h"
#include "display/opengl_panel_base.h"
#include "ui/mainform/program_windows.h"
#include "workflows/window_refresh.h"

TMain_Application_Window::TMain_Application_Window(User_Interaction& ui, Modal_Runner& modal,
                                                   const Program_Paths& paths, QWidget* parent,
                                                   Panel_Factory panel_factory)
    : QMainWindow(parent),
      OpenGL_Panel_1(make_panel(panel_factory)),
      STUDY(std::make_unique<STUDY_Class>()),
      Paths(paths),
      Quit_Hook([] { QCoreApplication::quit(); }),
      UI(ui),
      Modal(modal) {
    setObjectName(QStringLiteral("Main_Application_Window"));
    setWindowTitle(QStringLiteral("Zentrel"));
    resize(1280, 800);
    OpenGL_Panel_1->Study = STUDY.get();
    // The program folder, ending in a separator; program-folder names are appended to it.
    Application_Path = (Paths.Program_Folder / "").string();
    Data_IO.Help_Page_Address = help_page_address(Paths);

    build_controls();
    build_menus();
    connect_controls();

    Segments_List.UI = &UI;
    Segments_List.open_user_list(Paths);
    read_labels_list("Labels_List.txt");
    read_app_version();
    Application_Closing = false;
    Show_Messages_Flag = true;
    FormCreate();
}

TMain_Application_Window::~TMain_Application_Window() { FormDestroy(); }

void TMain_Application_Window::dispatch(const std::string& name, const std::function<void()>& handler) {
    run_command(UI, name, [&] {
        if (Record_Commands) Dispatched_Commands.push_back(name);
        const std::int32_t map_before = STUDY->Current_Surface;
        handler();
        // A command that made another map current without the list (an append, say)
        // leaves the window showing it.
        if (UI.commands_running() == 1 && STUDY->Current_Surface != map_before && current_map_differs_from_list()) {
            update_controls_state();
            repaint_all_controls();
        }
    });
}

std::optional<double> TMain_Application_Window::ask_number(const std::string& caption,
                                                           const std::string& default_text) {
    const User_Interaction::Text_Answer answer = UI.ask_text(caption, default_text);
    if (answer.result != Modal_Result::OK) return std::nullopt;
    return to_double_or_throw(answer.text, caption);
}

std::optional<double> TMain_Application_Window::ask_number_in_range(const std::string& caption,
                                                                    const std::string& default_text, double low,
                                                                    double high) {
    const User_Interaction::Text_Answer answer = UI.ask_text(caption, default_text);
    if (answer.result != Modal_Result::OK) return std::nullopt;
    std::string field = caption;
    while (!field.empty() && (field.back() == ' ' || field.back() == ':')) field.pop_back();
    return to_double_in_range_or_throw(answer.text, field, low, high);
}

QAction* TMain_Application_Window::action(const std::string& object_name) const {
    return findChild<QAction*>(QString::fromStdString(object_name));
}

// Fills the segment box and binds the 3D panel (its window, segment list, view and palette).
void TMain_Application_Window::FormCreate() {
    Segment_No_ComboBox->clear();
    for (const Segment& segment : Segments_List.Segments)
        Segment_No_ComboBox->addItem(QString::fromStdString(segment.Name));
    Segment_No_ComboBox->setMaxVisibleItems(std::max(1, static_cast<int>(Segments_List.Segments.size()) - 1));
    bind_panel();
}

// The first show: the second segment name, the image box from the panel, the program
// folder into the welcome and settings windows, and the panel painted.
void TMain_Application_Window::FormShow() {
    if (Segment_No_ComboBox->count() > 0) Segment_No_ComboBox->setCurrentIndex(Segment_No_ComboBox->count() > 1 ? 1 : 0);
    Display_Images_In_3D_Panel_CheckBox->setChecked(OpenGL_Panel_1->Display_Parameters.Display_Images);
    if (Windows) {
        Windows->Forms().About_Window_Form1().Application_Path = Application_Path;
        TApp_Settings_Form& settings = Windows->Forms().App_Settings_Form();
        settings.Application_Path = Application_Path;
        settings.initialize();
    }
    OpenGL_Panel_1->map_display_panels_paint();
}

void TMain_Application_Window::FormAfterMonitorDpiChanged() { FormResize(); }

void TMain_Application_Window::FormPaint() { OpenGL_Panel_1->map_display_panels_paint(); }

void TMain_Application_Window::FormDestroy() {
    Application_Closing = true;
    OpenGL_Panel_1->delete_contexts();
}

void TMain_Application_Window::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (shown_once_) return;
    shown_once_ = true;
    // A move to another screen or a change of its resolution lays the window out again.
    if (QWindow* window = windowHandle()) {
        const auto relayout = [this] { dispatch("FormAfterMonitorDpiChanged", [this] { FormAfterMonitorDpiChanged(); }); };
        connect(window, &QWindow::screenChanged, this, relayout);
        if (QScreen* screen = window->screen())
            connect(screen, &QScreen::logicalDotsPerInchChanged, this, relayout);
    }
    dispatch("FormShow", [this] { FormShow(); });
}

void TMain_Application_Window::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    FormResize();
}

// A paint of the window repaints the 3D panel with it (Qt paints the children of a
// painted area), so FormPaint is not run from here: asking the panel for another frame
// inside the paint would draw every exposed map twice.
void TMain_Application_Window::paintEvent(QPaintEvent* event) { QMainWindow::paintEvent(event); }

void TMain_Application_Window::closeEvent(QCloseEvent* event) {
    // After a confirmed Exit the program is ending: no second question.
    bool can_close = Application_Closing;
    if (!can_close) dispatch("FormCloseQuery", [&] { can_close = FormCloseQuery(); });
    if (can_close)
        event->accept();
    else
        event->ignore();
}
