// The program's own dialogs answered by typing, as a person does: Qt's file dialog with
// its path completion list, and a list box of a command's dialog opened and picked from
// with keys. Nothing is scripted here: the real user interface and modal runner show
// every dialog, and a driver acting on the dialog that is open plays the person.

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QValueAxis>
#include <QWindow>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/nl_coherence.h"
#include "analysis/nl_convergence.h"
#include "display/gl/opengl_panel.h"
#include "mainform/import_fixtures.h"
#include "mainform/main_window_fixture.h"
#include "support/acq_study_builder.h"
#include "support/carto_sphere_folder.h"
#include "support/qt/stroke_rows.h"
#include "support/test_paths.h"
#include "ui/forms/annotation_parameters_form.h"
#include "ui/forms/ask_for_single_item_form.h"
#include "ui/forms/chart_windows.h"
#include "ui/forms/common_forms.h"
#include "ui/forms/display_options_form.h"
#include "ui/forms/modal_runner.h"
#include "ui/forms/nl_analysis_form.h"
#include "ui/forms/progress_form.h"
#include "ui/forms/qt_user_interaction.h"
#include "ui/forms/selection_list_form.h"
#include "ui/forms/stringgrid_form.h"
#include "ui/forms/zentrel_chart.h"
#include "ui/mainform/program_windows.h"

namespace {

// The program as main() starts it, on a scratch program folder, with its OpenGL panel.
class Real_Program {
public:
    Real_Program()
        : windows_(ui_, modal_, folder_.paths(),
                   [] { return std::unique_ptr<OpenGL_Panel_Base>(std::make_unique<OpenGL_Panel_Class>()); }) {
        ui_.use_forms(&windows_.Forms(), &modal_);
        ui_.set_parent_window(&window());
        window().Quit_Hook = [] {};
        window().resize(1280, 960);
        window().show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window()));
    }
    ~Real_Program() {
        window().hide();
        ui_.use_forms(nullptr);
    }
    TMain_Application_Window& window() const { return windows_.Main_Application_Window(); }
    Program_Windows& windows() { return windows_; }

private:
    Program_Folder folder_;
    Qt_User_Interaction ui_;
    Qt_Modal_Runner modal_;
    Program_Windows windows_;
};

// Calls act with the modal dialog that is open, every 100 ms, until stopped; act is not
// called again while it runs (its key presses run the event loop). A dialog still open a
// minute after the driver started is a failure and is closed, so that a test whose keys
// went astray fails at once instead of waiting for the test's timeout.
class Dialog_Driver {
public:
    explicit Dialog_Driver(std::function<void(QWidget&)> act) : act_(std::move(act)) {
        started_.start();
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            QWidget* open = QApplication::activeModalWidget();
            if (busy_ || !open) return;
            if (started_.elapsed() > 60'000) {
                ADD_FAILURE() << "a dialog was left open: " << open->windowTitle().toStdString();
                if (auto* dialog = qobject_cast<QDialog*>(open)) dialog->reject();
                else open->close();
                return;
            }
            busy_ = true;
            QApplication::setActiveWindow(open);
            act_(*open);
            busy_ = false;
        });
        timer_.start(100);
    }

private:
    std::function<void(QWidget&)> act_;
    QTimer timer_;
    QElapsedTimer started_;
    bool busy_ = false;
};

// Answers a message box with its first button, noting its text.
bool answer_message(QWidget& open, std::vector<std::string>& messages) {
    auto* box = qobject_cast<QMessageBox*>(&open);
    if (!box) return false;
    messages.push_back(box->text().toStdString());
    QTest::mouseClick(box->buttons().front(), Qt::LeftButton);
    return true;
}

// Where Qt sends a person's keys: the open popup (a completion list), else the widget with
// the focus; on a busy X server the focus may not have arrived yet, then the widget meant.
// (QTest's own choice for a null widget, which asserts when no widget has the focus.)
QWidget& key_target(QWidget& meant) {
    if (QWidget* grabber = QWidget::keyboardGrabber()) return *grabber;
    if (QWidget* popup = QApplication::activePopupWidget())
        return popup->focusWidget() ? *popup->focusWidget() : *popup;
    if (QWidget* focus = QApplication::focusWidget()) return *focus;
    return meant;
}

// Types text one key at a time, each where a person's key would go.
void type(const QString& text, QWidget& meant) {
    for (const QChar c : text) {
        QTest::keyClicks(&key_target(meant), QString(c));
        QTest::qWait(40);
    }
}

// Gives field the keyboard focus in its dialog, as a person's click would, and waits for
// it. A busy X server can take the focus away from a dialog that was just shown (its
// focus events for the main window arrive late); a file dialog's name field that loses
// the focus is overwritten with the name its completion selected in the file list.
bool hold_focus(QWidget& dialog, QWidget& field) {
    if (field.hasFocus()) return true;
    QApplication::setActiveWindow(&dialog);
    field.setFocus(Qt::OtherFocusReason);
    return QTest::qWaitFor([&] { return field.hasFocus(); }, 2000);
}

}  // namespace

// Ctrl+O, then the workspace's path typed into the file name field character by
// character: the completion list opens on the way and takes the keys that follow; Return
// loads the workspace.
TEST(RealDialogs, TypedPathInTheFileDialogLoadsTheWorkspace) {
    Temp_Folder scratch;
    STUDY_Class study;
    two_map_study(study);
    const std::string file = (scratch.path() / "typed.zentrel").string();
    Scripted_User_Interaction quiet;
    ASSERT_EQ(study.save_study(file, quiet), 1);

    Real_Program program;
    bool completion_shown = false, typed = false;
    std::vector<std::string> messages;
    Dialog_Driver driver([&](QWidget& open) {
        if (answer_message(open, messages)) return;
        auto* dialog = qobject_cast<QFileDialog*>(&open);
        if (!dialog || typed) return;
        typed = true;
        EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        EXPECT_TRUE(hold_focus(*dialog, *name));
        name->clear();
        for (const QChar c : QString::fromStdString(file)) {
            // The completion list keeps the field's focus while it is open.
            if (!QApplication::activePopupWidget()) hold_focus(*dialog, *name);
            type(QString(c), *name);
            if (name->completer() && name->completer()->popup()->isVisible()) completion_shown = true;
        }
        EXPECT_EQ(name->text().toStdString(), file);
        if (!QApplication::activePopupWidget()) hold_focus(*dialog, *name);
        QTest::keyClick(&key_target(*name), Qt::Key_Return);
        // Return in the completion list may only close it: a second one accepts.
        QTest::qWait(200);
        if (dialog->isVisible()) {
            hold_focus(*dialog, *name);
            QTest::keyClick(&key_target(*name), Qt::Key_Return);
            QTest::qWait(200);
        }
        if (dialog->isVisible()) {
            ADD_FAILURE() << "Return did not accept the typed path";
            dialog->reject();
        }
    });
    QApplication::setActiveWindow(&program.window());
    QTest::keySequence(&program.window(), QKeySequence("Ctrl+O"));

    EXPECT_TRUE(typed);
    EXPECT_TRUE(completion_shown) << "the path completion list never opened";
    ASSERT_EQ(program.window().STUDY->Surfaces.size(), 2u);
    EXPECT_EQ(program.window().windowTitle().toStdString(), file);
    EXPECT_EQ(program.window().Geometry_Selection_ComboBox->count(), 2);
}

// A list box of a command's dialog (the data point size of "Display options") opens with
// a click and picks its next entry with Down and Return; Esc then cancels the dialog.
TEST(RealDialogs, ListBoxOfACommandsDialogPicksWithKeys) {
    Real_Program program;
    TDisplay_Options_Form_1& form = program.windows().Forms().Display_Options_Form_1();
    int before = -1, picked = -1;
    bool done = false;
    std::vector<std::string> messages;
    Dialog_Driver driver([&](QWidget& open) {
        if (answer_message(open, messages)) return;
        if (&open != &form || done) return;
        done = true;
        QComboBox& box = *form.DP_Size_ComboBox;
        ASSERT_GT(box.count(), 1);
        if (box.currentIndex() == box.count() - 1) box.setCurrentIndex(0);
        before = box.currentIndex();
        box.setFocus();
        QTest::mouseClick(&box, Qt::LeftButton);  // opens the list
        QTest::qWait(200);
        EXPECT_NE(QApplication::activePopupWidget(), nullptr) << "the list did not open";
        QTest::keyClick(&key_target(box), Qt::Key_Down);
        QTest::keyClick(&key_target(box), Qt::Key_Return);
        QTest::qWait(100);
        picked = box.currentIndex();
        QTest::keyClick(&key_target(form), Qt::Key_Escape);
        QTest::qWait(100);
        if (form.isVisible()) form.reject();
    });
    program.window().action("Displayoptions1")->trigger();
    EXPECT_TRUE(done);
    EXPECT_EQ(picked, before + 1);
    EXPECT_FALSE(form.isVisible());
}

// pattern cutoffs: the per-kind cutoff's drop typed into the real one-value dialog over its
// default and accepted with OK; the closing message names the cutoff. Then the %time
// histogram window opens modally with its bars and closes with its CLOSE button.
TEST(RealDialogs, CutoffDropTypedAndHistogramWindowClosed) {
    Real_Program program;
    fill_acq_study(*program.window().STUDY, {cutoff_fixture_map()});
    TAsk_For_Single_Item_Form1& ask = program.windows().Forms().Ask_For_Single_Item_Form1();
    THistogram_Form& histogram = program.windows().Histogram_Form();
    std::vector<std::string> messages;
    std::string shown_default;
    int bars = -1;
    Dialog_Driver driver([&](QWidget& open) {
        if (answer_message(open, messages)) return;
        if (&open == &ask) {
            shown_default = ask.Edit_Box->text().toStdString();
            ask.Edit_Box->setFocus();
            ask.Edit_Box->selectAll();
            type(QStringLiteral("50"), *ask.Edit_Box);
            QTest::mouseClick(ask.OK_Button, Qt::LeftButton);
        } else if (&open == &histogram) {
            bars = histogram.Chart1->count(histogram.Series1);
            QTest::mouseClick(histogram.Close_Button, Qt::LeftButton);
        }
    });
    program.window().action("PerformLIApatterncutoffbasedontime1")->trigger();
    EXPECT_EQ(shown_default, "30");
    EXPECT_EQ(messages, (std::vector<std::string>{"LIA cutoff value: 2"}));

    messages.clear();
    program.window().action("Showtimehistogramforvariouscutoffs1")->trigger();
    EXPECT_EQ(bars, 3);
    EXPECT_FALSE(histogram.isVisible());
    EXPECT_EQ(messages, (std::vector<std::string>{"Patterns reconstruction done. Maps added to the values list."}));
}

// Synch movie: the signal analysis window opened from the main window's menu; START and
// PAUSE clicked with the mouse while the command that shows the window waits. Frames run
// between the clicks, PAUSE is served between frames and stops it.
TEST(RealDialogs, SynchMovieStartedAndPausedWithTheMouse) {
    Real_Program program;
    TNL_Analysis_Form& nl = program.windows().NL_Analysis_Form();
    for (int k = 0; k < 2; ++k) {
        Electrogram e;
        e.Name = k == 0 ? "a" : "b";
        for (int i = 0; i < 20000; ++i) e.Samples.push_back(std::sin(0.0314 * i + k));
        nl.Model.add_signal(e, {});
    }
    nl.Model.Secondary_Signal_Index = 1;
    bool done = false;
    double paused_at = -1.0;
    std::vector<std::string> messages;
    Dialog_Driver driver([&](QWidget& open) {
        if (answer_message(open, messages)) return;
        if (&open != &nl || done) return;
        done = true;
        nl.PageControl1->setCurrentWidget(nl.Synchronization_TabSheet);
        nl.R11Edit->setText("300");
        nl.Raw_Signals_Chart->zoom_bottom(0.0, 1000.0);
        QTest::mouseClick(nl.Synch_Movie_Start_Button, Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([&] { return nl.Raw_Signals_Chart->bottom_min() >= 600.0; }, 20000));
        QTest::mouseClick(nl.Synch_Movie_Pause_Button, Qt::LeftButton);
        EXPECT_FALSE(nl.Synch_Movie_Running);
        paused_at = nl.Raw_Signals_Chart->bottom_min();
        QTest::qWait(300);
        EXPECT_EQ(nl.Raw_Signals_Chart->bottom_min(), paused_at);
        EXPECT_EQ(nl.Filtered_Signal_Chart->bottom_min(), paused_at);  // both charts move together
        QTest::mouseClick(nl.Close_Button, Qt::LeftButton);
    });
    program.window().action("Sh1")->trigger();
    EXPECT_TRUE(done);
    EXPECT_GE(paused_at, 600.0);
    EXPECT_LT(paused_at, 19000.0);
    EXPECT_TRUE(messages.empty());
    EXPECT_FALSE(nl.isVisible());
}

// A study whose current point holds a 2.5 s electrogram at 1 kHz with a deflection every
// 180 ms, and the analysis window's list left as an earlier command leaves it (two
// signals, both indices on the second).
namespace {

void beating_point_and_stale_list(Real_Program& program) {
    STUDY_Class& study = *program.window().STUDY;
    two_map_study(study);
    Electrogram& egm = study.Surfaces[0].Data_Point_Set[0].Data_Points[0].Roving_Signal;
    egm.Name = "M1-M2";
    egm.Time_Step = 1.0;
    egm.Samples.assign(2500, 0.0);
    for (std::size_t i = 0; i < egm.Samples.size(); ++i)
        egm.Samples[i] = 0.05 * std::sin(0.2 * static_cast<double>(i)) + (i % 180 == 90 ? 1.0 : 0.0);
    NL_Analysis_Model& model = program.windows().NL_Analysis_Form().Model;
    model.clear_signals();
    for (const char* name : {"imported.txt", "LA CL"}) {
        Electrogram e;
        e.Name = name;
        e.Samples.assign(30, 1.0);
        model.add_signal(e, {});
    }
    model.Primary_Signal_Index = 1;
    model.Secondary_Signal_Index = 1;
}

// Answers the next message box with its first button, from the event loop of the box
// (a driver's act cannot: it is not called again while it runs), noting its text.
void answer_next_message_box(std::vector<std::string>& messages) {
    auto* timer = new QTimer;
    auto* waited = new QElapsedTimer;
    waited->start();
    QObject::connect(timer, &QTimer::timeout, [timer, waited, &messages] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box && waited->elapsed() < 10'000) return;
        if (box) answer_message(*box, messages);
        else ADD_FAILURE() << "no message box came";
        timer->stop();
        timer->deleteLater();
        delete waited;
    });
    timer->start(50);
}

// Clicks the cell (row, 0) of a grid of the window with the mouse.
void click_grid_row(QTableWidget& grid, int row) {
    const QRect cell = grid.visualRect(grid.model()->index(row, 0));
    ASSERT_TRUE(cell.isValid()) << row;
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
}

// Clicks a push button of a window through the window system, where Qt's modality
// decides whether the click reaches it (QTest's widget clicks skip that check).
void click_through_window_system(QPushButton& button) {
    QWindow* window = button.window()->windowHandle();
    ASSERT_NE(window, nullptr);
    const QPoint at = button.mapTo(button.window(), button.rect().center());
    QTest::mouseClick(window, Qt::LeftButton, {}, at);
    QTest::qWait(100);
}

}  // namespace

// "Display local egm" after an earlier list: the window opens on the point's electrogram,
// a click on the primary row keeps a valid secondary, and "Filter all signals", "Detect
// Peaks" and the FFT tab compute at their first press.
TEST(RealDialogs, AnalysisWindowComputesAtOnceAfterDisplayLocalEgm) {
    Real_Program program;
    beating_point_and_stale_list(program);
    TNL_Analysis_Form& nl = program.windows().NL_Analysis_Form();
    bool done = false;
    std::vector<std::string> messages;
    Dialog_Driver driver([&](QWidget& open) {
        if (answer_message(open, messages)) return;
        if (&open != &nl || done) return;
        done = true;
        ASSERT_EQ(nl.Model.Signals_List.size(), 1u);
        EXPECT_EQ(nl.Primary_Data_StringGrid->currentRow(), 1);
        EXPECT_EQ(nl.Secondary_Data_StringGrid->currentRow(), 0);
        EXPECT_EQ(nl.Raw_Signals_Chart->count(0), 2500);
        EXPECT_GT(nl.Filtered_Signal_Chart->count(0), 2000);
        click_grid_row(*nl.Primary_Data_StringGrid, 1);
        click_grid_row(*nl.Primary_Data_StringGrid, 0);  // the header row takes no click
        EXPECT_EQ(nl.Model.Primary_Signal_Index, 0);
        EXPECT_EQ(nl.Model.Secondary_Signal_Index, 0);
        QTest::mouseClick(nl.Butt_low_20_3th_order_checkbox, Qt::LeftButton);
        QTest::mouseClick(nl.Filter_All_Signals_Button, Qt::LeftButton);
        nl.PageControl1->setCurrentWidget(nl.Preak_Detection_TabSheet);
        QTest::mouseClick(nl.Det_Peaks_Th_Button, Qt::LeftButton);
        EXPECT_GE(nl.Model.signal(0)->Analysis.get().Peak_Positions.size(), 12u);
        EXPECT_TRUE(nl.CLs_RichEdit->toPlainText().startsWith("CL mean= 9")) << nl.CLs_RichEdit->toPlainText().toStdString();
        QTabBar* tabs = nl.PageControl1->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(nl.PageControl1->indexOf(nl.FFT_TabSheet)).center());
        EXPECT_EQ(nl.PageControl1->currentWidget(), nl.FFT_TabSheet);
        EXPECT_GT(nl.Model.FFT.FFT_Length, 0);
        EXPECT_GT(nl.FFT_Spectrum_Chart->count(0), 0);
        QTest::mouseClick(nl.Close_Button, Qt::LeftButton);
    });
    program.window().action("DisplaylocalsignalinSignalAnalysiswindow1")->trigger();
    EXPECT_TRUE(done);
    EXPECT_TRUE(messages.empty()) << messages.front();
    EXPECT_FALSE(nl.isVisible());
}

// The analysis window opened from the main window draws the point's filtered electrogram
// as wide as "Line thickness" reads from its first paint: at 1 px, as the original, at the
// first opening; at 2 px at the next opening once 2 was chosen with the keys, the original
// at 1 px. The electrogram lies level at 0 after its first two samples (-1 and 1).
TEST(RealDialogs, AnalysisWindowDrawsTheLineThicknessAtEachOpening) {
    Real_Program program;
    beating_point_and_stale_list(program);
    std::vector<double>& samples = program.window().STUDY->Surfaces[0].Data_Point_Set[0].Data_Points[0].Roving_Signal.Samples;
    samples.assign(2500, 0.0);
    samples[0] = -1.0;
    samples[1] = 1.0;
    TNL_Analysis_Form& nl = program.windows().NL_Analysis_Form();
    nl.resize(1280, 800);
    bool acted = false;
    std::vector<std::string> messages;
    std::vector<std::array<int, 2>> widths;  // per opening: the original's, the filtered's
    Dialog_Driver driver([&](QWidget& open) {
        if (answer_message(open, messages)) return;
        if (&open != &nl || acted) return;
        acted = true;
        EXPECT_EQ(nl.size(), QSize(1280, 800));
        widths.push_back({colour_rows_at(*nl.Raw_Signals_Chart, 1250.0, Qt::blue),
                          colour_rows_at(*nl.Filtered_Signal_Chart, 1250.0, Qt::blue)});
        if (widths.size() == 1) {
            QTabBar* tabs = nl.PageControl1->tabBar();
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(nl.PageControl1->indexOf(nl.TimeShiftsTabSheet)).center());
            QTest::keyClick(nl.Line_Thickness_ComboBox, Qt::Key_Down);
            EXPECT_EQ(nl.Line_Thickness_ComboBox->currentText(), "2");
        }
        QTest::mouseClick(nl.Close_Button, Qt::LeftButton);
    });
    for (int opening = 0; opening < 2; ++opening) {
        acted = false;
        program.window().action("DisplaylocalsignalinSignalAnalysiswindow1")->trigger();
        EXPECT_TRUE(acted) << opening;
    }
    EXPECT_EQ(widths, (std::vector<std::array<int, 2>>{{1, 1}, {1, 2}}));
    EXPECT_TRUE(messages.empty()) << messages.front();
}

// The progress window closes with its CLOSE button while the analysis window is open
// (modal): the log an earlier command left on screen, and the one a command of the
// analysis window shows.
TEST(RealDialogs, ProgressWindowClosesWhileTheAnalysisWindowIsOpen) {
    Real_Program program;
    beating_point_and_stale_list(program);
    program.window().STUDY->Surfaces[0].Data_Point_Set[0].Data_Points[0].Roving_Signal.Samples.assign(2500, 0.0);
    TNL_Analysis_Form& nl = program.windows().NL_Analysis_Form();
    TProgress_Form& progress = program.windows().Forms().Progress_Form();
    progress.add_text("Import completed. Press CLOSE to continue.");
    progress.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&progress));
    bool done = false;
    std::vector<std::string> messages, log;
    Dialog_Driver driver([&](QWidget& open) {
        if (answer_message(open, messages)) return;
        if (&open != &nl || done) return;
        done = true;
        QTest::qWait(100);
        click_through_window_system(*progress.Cancel_Button);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !progress.isVisible(); }, 2000)) << "CLOSE of the earlier log";
        nl.PageControl1->setCurrentWidget(nl.TabSheet2);
        QTest::mouseClick(nl.Self_Conv_Button, Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([&] { return progress.isVisible(); }, 5000));
        for (int i = 0; i < progress.line_count(); ++i) log.push_back(progress.line(i));
        click_through_window_system(*progress.Cancel_Button);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !progress.isVisible(); }, 2000)) << "CLOSE did not close it";
        EXPECT_TRUE(nl.isVisible());
        QTest::mouseClick(nl.Close_Button, Qt::LeftButton);
    });
    program.window().action("DisplaylocalsignalinSignalAnalysiswindow1")->trigger();
    EXPECT_TRUE(done);
    EXPECT_TRUE(messages.empty()) << messages.front();
    // The ten starting periods that found no cycle length are told once.
    const auto stops = std::count_if(log.begin(), log.end(), [](const std::string& line) {
        return line.starts_with("Self-convergence stopped");
    });
    EXPECT_EQ(stops, 1);
    EXPECT_TRUE(has_line(log, no_cycle_length_summary(10, 10, 1, 1)));
    if (progress.isVisible()) progress.hide();
}

// The Synch movie on a 2.5 s recording: the default 3000 ms window is refused with both
// lengths, the whole recording shown leaves no frame, and from a zoomed view the frames
// move both charts by 500 ms up to the recording's end.
TEST(RealDialogs, SynchMovieWindowAgainstTheRecording) {
    Real_Program program;
    beating_point_and_stale_list(program);
    TNL_Analysis_Form& nl = program.windows().NL_Analysis_Form();
    bool done = false;
    std::vector<std::string> messages;
    std::vector<double> frame_starts;
    Dialog_Driver driver([&](QWidget& open) {
        if (answer_message(open, messages)) return;
        if (&open != &nl || done) return;
        done = true;
        QTabBar* tabs = nl.PageControl1->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(nl.PageControl1->indexOf(nl.Synchronization_TabSheet)).center());
        EXPECT_EQ(nl.R11Edit->text(), "3000");
        answer_next_message_box(messages);
        QTest::mouseClick(nl.Synch_Movie_Start_Button, Qt::LeftButton);
        nl.R11Edit->setText("500");
        answer_next_message_box(messages);
        QTest::mouseClick(nl.Synch_Movie_Start_Button, Qt::LeftButton);
        nl.Raw_Signals_Chart->zoom_bottom(0.0, 1000.0);
        auto* axis = qobject_cast<QValueAxis*>(nl.Raw_Signals_Chart->chart()->axes(Qt::Horizontal).front());
        ASSERT_NE(axis, nullptr);
        QObject::connect(axis, &QValueAxis::rangeChanged, [&](qreal min, qreal) {
            if (frame_starts.empty() || frame_starts.back() != min) frame_starts.push_back(min);
        });
        QTest::mouseClick(nl.Synch_Movie_Start_Button, Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !nl.Synch_Movie_Running; }, 20000));
        EXPECT_EQ(nl.Raw_Signals_Chart->bottom_max(), 2499.0);
        EXPECT_EQ(nl.Filtered_Signal_Chart->bottom_max(), 2499.0);
        EXPECT_EQ(nl.Filtered_Signal_Chart->bottom_min(), 1499.0);
        QTest::mouseClick(nl.Close_Button, Qt::LeftButton);
    });
    program.window().action("DisplaylocalsignalinSignalAnalysiswindow1")->trigger();
    EXPECT_TRUE(done);
    EXPECT_EQ(messages, (std::vector<std::string>{
                            "\"Window size [ms]\" (3000 ms) is longer than the recording (2500 ms).",
                            VIEW_AT_RECORDING_END}));
    EXPECT_EQ(frame_starts, (std::vector<double>{500.0, 1000.0, 1499.0}));
}

// The signal analysis window over a point of an imported CARTO export.

namespace {

// Answers the dialogs of "Import CARTO map" as a person does: the note before the folder
// dialog, the folder typed into Qt's dialog, the first geometry of the list, and No to
// the centring. True when `open` was one of them.
bool answer_carto_map_import(QWidget& open, const std::filesystem::path& folder) {
    if (auto* box = qobject_cast<QMessageBox*>(&open)) {
        QAbstractButton* no = box->button(QMessageBox::No);
        QTest::mouseClick(no ? no : box->buttons().front(), Qt::LeftButton);
        return true;
    }
    if (auto* dialog = qobject_cast<QFileDialog*>(&open)) {
        dialog->setDirectory(QString::fromStdString(folder.string()));
        static_cast<QDialog*>(dialog)->accept();
        return true;
    }
    if (auto* list = qobject_cast<TSelection_List_Form*>(&open)) {
        list->ListBox->setCurrentRow(0);
        QTest::mouseClick(list->OK_Button, Qt::LeftButton);
        return true;
    }
    return false;
}

// A CARTO export of one map, imported through the menu; the progress window is left on
// screen with its closing line.
void import_carto_map(Real_Program& program, const Temp_Folder& scratch) {
    const std::filesystem::path folder = scratch / "export";
    carto_sphere::write_folder(folder, {.maps = 1, .levels = 2, .points = 12, .rows = 300, .sites = 2});
    Dialog_Driver driver([&](QWidget& open) { answer_carto_map_import(open, folder); });
    program.window().action("ImportCARTOexportfolder1")->trigger();
    ASSERT_EQ(program.window().STUDY->Surfaces.size(), 1u);
    ASSERT_TRUE(program.window().STUDY->Surfaces[0].data_point_ptr_in_range());
}

// Cancels the next dialog shown over `under`, noting its title.
void cancel_next_dialog_over(QWidget& under, std::vector<std::string>& titles) {
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, &under, &titles] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || dialog == &under) return;
        titles.push_back(dialog->windowTitle().toStdString());
        dialog->reject();
        timer->stop();
        timer->deleteLater();
    });
    timer->start(50);
}

}  // namespace

//==== The 3D view behind modal dialogs ===================================================

namespace {

// Imports a CARTO export folder of spheres through the File menu with the real dialogs:
// the folder typed into Qt's folder dialog, "Center maps?" answered No with the mouse,
// the import's log closed with its CLOSE button once it says the import is complete (the
// log, shown during the import, stays where it is when the import then holds it modal).
void import_carto_folder_by_hand(Real_Program& program, const std::filesystem::path& folder,
                                 const carto_sphere::Spec& spec) {
    carto_sphere::write_folder(folder, spec);
    TProgress_Form& progress = program.windows().Forms().Progress_Form();
    std::vector<std::string> questions;
    bool chosen = false;
    Dialog_Driver driver([&](QWidget& open) {
        if (auto* box = qobject_cast<QMessageBox*>(&open)) {
            questions.push_back(box->text().toStdString());
            QTest::mouseClick(box->button(QMessageBox::No), Qt::LeftButton);
        } else if (auto* dialog = qobject_cast<QFileDialog*>(&open); dialog && !chosen) {
            chosen = true;
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            hold_focus(*dialog, *name);
            name->setText(QString::fromStdString(folder.string()));
            QTest::keyClick(name, Qt::Key_Return);
        }
    });
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (progress.isVisible() && progress.last_line().starts_with("Import completed"))
            QTest::mouseClick(progress.Cancel_Button, Qt::LeftButton);
    });
    closer.start(200);
    program.window().action("ImportALLmapsfromCARTOexportfolder1")->trigger();
    EXPECT_EQ(questions, (std::vector<std::string>{"Center maps?"}));
    ASSERT_EQ(program.window().STUDY->Surfaces.size(), static_cast<std::size_t>(spec.maps));
    EXPECT_FALSE(progress.isVisible());
}

// What the screen shows in the 3D view now: the X server's pixels of the view's rectangle.
QImage view_on_screen(const QWidget& view) {
    const QPoint at = view.mapToGlobal(QPoint(0, 0));
    return view.screen()->grabWindow(0, at.x(), at.y(), view.width(), view.height()).toImage().convertToFormat(QImage::Format_RGB32);
}

// The share of the pixels of `now` outside `left_out` (screen coordinates; the
// pictures' top left at `origin`) that differ from `before` by more than a shade.
double changed_share(const QImage& before, const QImage& now, const QPoint& origin, const QRect& left_out) {
    long changed = 0, counted = 0;
    for (int y = 0; y < std::min(before.height(), now.height()); ++y)
        for (int x = 0; x < std::min(before.width(), now.width()); ++x) {
            if (left_out.contains(origin + QPoint(x, y))) continue;
            ++counted;
            const QRgb a = before.pixel(x, y), b = now.pixel(x, y);
            if (std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) > 24)
                ++changed;
        }
    return counted ? static_cast<double>(changed) / static_cast<double>(counted) : 1.0;
}

// Opens the menu bar's menu `menu` with a click and clicks its item `item`, as a person
// does; returns once the command the item runs has ended.
void click_menu_item(QMenuBar& bar, const QString& menu, const QString& item) {
    QAction* top = nullptr;
    for (QAction* a : bar.actions())
        if (a->text().remove('&') == menu) top = a;
    ASSERT_NE(top, nullptr) << menu.toStdString();
    QTest::mouseClick(&bar, Qt::LeftButton, {}, bar.actionGeometry(top).center());
    QMenu* popup = top->menu();
    ASSERT_TRUE(QTest::qWaitFor([&] { return popup->isVisible(); }, 5000)) << menu.toStdString();
    QAction* entry = nullptr;
    for (QAction* a : popup->actions())
        if (a->text().remove('&') == item) entry = a;
    ASSERT_NE(entry, nullptr) << item.toStdString();
    QTest::mouseMove(popup, popup->actionGeometry(entry).center());
    QTest::mouseClick(popup, Qt::LeftButton, {}, popup->actionGeometry(entry).center());
}

}  // namespace

// "Display local egm" on an imported point, "Butt_low_20" ticked, "Filter all signals":
// the filtered chart shows the filtered samples at once, without a zoom, over the time
// span of the original chart.
TEST(RealDialogs, FilteredChartDrawnAtOnceAfterFilterAllSignals) {
    Real_Program program;
    Temp_Folder scratch;
    import_carto_map(program, scratch);
    TNL_Analysis_Form& nl = program.windows().NL_Analysis_Form();
    bool done = false;
    std::vector<std::string> messages;
    Dialog_Driver driver([&](QWidget& open) {
        if (answer_message(open, messages)) return;
        if (&open != &nl || done) return;
        done = true;
        QTest::mouseClick(nl.Butt_low_20_3th_order_checkbox, Qt::LeftButton);
        QTest::mouseClick(nl.Filter_All_Signals_Button, Qt::LeftButton);
        QApplication::processEvents();
        const Zentrel_Chart& raw = *nl.Raw_Signals_Chart;
        const Zentrel_Chart& filtered = *nl.Filtered_Signal_Chart;
        const Electrogram& egm = *nl.Model.signal(0);
        const std::vector<double>& f = egm.Analysis.get().Filtered_Samples;
        EXPECT_FALSE(raw.bottom_zoomed());
        ASSERT_EQ(raw.count(0), static_cast<int>(egm.Samples.size()));
        ASSERT_EQ(filtered.count(0), raw.count(0));
        EXPECT_EQ(filtered.min_x(0), raw.min_x(0));
        EXPECT_EQ(filtered.max_x(0), raw.max_x(0));
        EXPECT_EQ(filtered.bottom_min(), raw.bottom_min());
        EXPECT_EQ(filtered.bottom_max(), raw.bottom_max());
        EXPECT_GT(raw.bottom_max(), 1.0);
        double low = f.at(0), high = f.at(0);
        for (int i = 0; i < filtered.count(0); ++i) {
            ASSERT_EQ(filtered.y_value(0, i), f.at(static_cast<std::size_t>(i))) << i;
            low = std::min(low, f[static_cast<std::size_t>(i)]);
            high = std::max(high, f[static_cast<std::size_t>(i)]);
        }
        EXPECT_GT(high - low, 0.0);
        EXPECT_NE(f, egm.Samples);  // the low-pass ran
        QTest::mouseClick(nl.Close_Button, Qt::LeftButton);
    });
    program.window().action("DisplaylocalsignalinSignalAnalysiswindow1")->trigger();
    EXPECT_TRUE(done);
    EXPECT_TRUE(messages.empty()) << messages.front();
    program.windows().Forms().Progress_Form().hide();
}

// The import's log on screen, "Display local egm", a dialog over the analysis window (the
// series export's, cancelled): the log window is then the analysis window's child again,
// and its CLOSE, once raised, hides it at once.
TEST(RealDialogs, ProgressWindowClosesAfterADialogOverTheAnalysisWindow) {
    Real_Program program;
    Temp_Folder scratch;
    import_carto_map(program, scratch);
    TProgress_Form& progress = program.windows().Forms().Progress_Form();
    ASSERT_TRUE(progress.isVisible());
    EXPECT_EQ(progress.last_line(), "Import completed. Press CLOSE to continue.");
    TNL_Analysis_Form& nl = program.windows().NL_Analysis_Form();
    bool done = false;
    std::vector<std::string> messages, dialogs;
    Dialog_Driver driver([&](QWidget& open) {
        if (answer_message(open, messages)) return;
        if (&open != &nl || done) return;
        done = true;
        cancel_next_dialog_over(nl, dialogs);
        nl.findChild<QAction*>("Exportcurrentdataserie1")->trigger();
        EXPECT_TRUE(QTest::qWaitFor([&] { return progress.windowHandle()->transientParent() == nl.windowHandle(); }, 2000));
        ASSERT_TRUE(progress.isVisible());
        progress.raise();
        click_through_window_system(*progress.Cancel_Button);
        EXPECT_FALSE(progress.isVisible()) << "CLOSE did not close it";
        EXPECT_TRUE(nl.isVisible());
        QTest::mouseClick(nl.Close_Button, Qt::LeftButton);
    });
    program.window().action("DisplaylocalsignalinSignalAnalysiswindow1")->trigger();
    EXPECT_TRUE(done);
    EXPECT_EQ(dialogs, (std::vector<std::string>{"Save As"}));
    EXPECT_TRUE(messages.empty()) << messages.front();
    if (progress.isVisible()) progress.hide();
}

// The program's window at 1600 x 1000 (no window manager), a CARTO folder imported; then "Annotation/signal processing parameters" and
// "Get stats of values" opened from the menus with the mouse. While each dialog is open,
// the 3D view's pixels on the screen beside the dialog are those it showed before (the
// map, not a white view), and a frame drawn then is the frame drawn before.
TEST(RealDialogs, MapStaysDrawnBehindModalDialogs) {
    Real_Program program;
    TMain_Application_Window& window = program.window();
    window.resize(1600, 1000);
    QTest::qWait(300);
    Temp_Folder scratch;
    import_carto_folder_by_hand(program, scratch.path() / "export", {.maps = 2, .levels = 3, .points = 40, .rows = 600, .sites = 3});
    auto* view = window.findChild<QWidget*>(QStringLiteral("Map_GL_Widget"));
    ASSERT_NE(view, nullptr);
    OpenGL_Panel_Class& panel = static_cast<OpenGL_Panel_Class&>(*window.OpenGL_Panel_1);
    QTest::qWait(1000);
    const QImage before = view_on_screen(*view);
    const QImage frame_before = panel.grab_picture().convertToFormat(QImage::Format_RGB32);
    const QPoint origin = view->mapToGlobal(QPoint(0, 0));
    // The map covers most of the view.
    QImage white(before.size(), QImage::Format_RGB32);
    white.fill(Qt::white);
    EXPECT_GT(changed_share(white, before, origin, {}), 0.5) << "no map before the dialogs";

    Common_Forms& forms = program.windows().Forms();
    struct Case {
        const char* menu;
        const char* item;
        QDialog* dialog;
        QPushButton* close;
    };
    for (const Case& c : {Case{"Options", "Annotation/signal processing parameters", &forms.Annotation_Parameters_Form(),
                               forms.Annotation_Parameters_Form().Cancel_Button},
                          Case{"Quantitative analysis", "Get stats of values on entire surface", &forms.StringGrid_Form(),
                               forms.StringGrid_Form().Close_Button}}) {
        SCOPED_TRACE(c.item);
        bool seen = false;
        std::vector<std::string> messages;
        Dialog_Driver driver([&](QWidget& open) {
            if (answer_message(open, messages)) return;
            if (&open != c.dialog || seen) return;
            seen = true;
            QTest::qWait(1000);
            const QRect dialog = c.dialog->frameGeometry();
            EXPECT_FALSE(dialog.contains(QRect(origin, view->size()))) << "the dialog leaves part of the view in sight";
            EXPECT_LT(changed_share(before, view_on_screen(*view), origin, dialog), 0.02);
            EXPECT_LT(changed_share(frame_before, panel.grab_picture().convertToFormat(QImage::Format_RGB32), origin, {}), 0.02);
            QTest::mouseClick(c.close, Qt::LeftButton);
        });
        QApplication::setActiveWindow(&window);
        click_menu_item(*window.MainMenuResearch, c.menu, c.item);
        EXPECT_TRUE(seen);
        EXPECT_TRUE(messages.empty()) << messages.front();
    }
}

//==== Questions that advise No ===========================================================

// The map comparison batches answered by pressing Return in every dialog, as a person in a
// hurry does: the one-value dialogs take their defaults, the two questions that say "if
// unsure select No" answer No, and Esc then cancels the folder dialog. "Center maps?"
// keeps Yes as its Return answer.
TEST(RealDialogs, ReturnThroughTheBatchQuestionsAnswersNo) {
    Real_Program program;
    struct Batch {
        const char* action;
        std::vector<std::string> questions;
    };
    const std::vector<std::string> both = {"Downsample geometries? (if unsure select No)",
                                           "Smooth normals? (if unsure select No)"};
    for (const Batch& batch : {Batch{"AqTrackNavXLARAoverlapanalysis1", both},
                               Batch{"AqTrackNavXLARAoverlapanalysisLAonlyversion1", both},
                               Batch{"Projectionofallgeoson1stmap1", both}}) {
        SCOPED_TRACE(batch.action);
        std::vector<std::string> asked, answers, folders;
        Dialog_Driver driver([&](QWidget& open) {
            if (auto* dialog = qobject_cast<QFileDialog*>(&open)) {
                folders.push_back(dialog->windowTitle().toStdString());
                QTest::keyClick(&key_target(*dialog), Qt::Key_Escape);
                return;
            }
            auto* box = qobject_cast<QMessageBox*>(&open);
            QWidget& target = key_target(open);
            if (box && box->icon() == QMessageBox::Question) asked.push_back(box->text().toStdString());
            QTest::keyClick(&target, Qt::Key_Return);
            if (box && box->icon() == QMessageBox::Question)
                answers.push_back(box->clickedButton() == box->button(QMessageBox::No) ? "No" : "not No");
        });
        program.window().action(batch.action)->trigger();
        EXPECT_EQ(asked, batch.questions);
        EXPECT_EQ(answers, (std::vector<std::string>(batch.questions.size(), "No")));
        EXPECT_EQ(folders.size(), 1u);
    }

    // A question that does not advise No keeps Yes under Return.
    bool answered = false;
    User_Interaction::Answer answer = User_Interaction::Answer::No;
    Dialog_Driver driver([&](QWidget& open) {
        if (!qobject_cast<QMessageBox*>(&open)) return;
        QTest::keyClick(&key_target(open), Qt::Key_Return);
        answered = true;
    });
    Qt_User_Interaction ui(&program.window());
    answer = ui.question("Center maps?", User_Interaction::Buttons::Yes_No);
    EXPECT_TRUE(answered);
    EXPECT_EQ(answer, User_Interaction::Answer::Yes);
}
