// The command table as built (menus, popups, control connections), every command run on
// nearly empty studies, and which control events run their handlers.

#include <QAbstractButton>
#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <algorithm>
#include <fstream>
#include <sstream>
#include <gtest/gtest.h>

#include "mainform/main_window_fixture.h"
#include "ui/mainform/main_window_commands.h"

namespace {

// One menu item as a comparable row. Ordering and equality both use all three fields, so the built
// and the expected table can be sorted and compared whole, and a moved caption, a renamed object
// or a changed handler each shows as a difference.
struct Menu_Row {
    std::string path, object_name, handler;
    bool operator<(const Menu_Row& o) const {
        return std::tie(path, object_name, handler) < std::tie(o.path, o.object_name, o.handler);
    }
    bool operator==(const Menu_Row& o) const = default;
};

// GoogleTest prints rows through this operator when the two tables differ; without it a mismatch
// would show raw bytes.
std::ostream& operator<<(std::ostream& out, const Menu_Row& r) {
    return out << r.path << " | " << r.object_name << " | " << r.handler;
}

// Reads the expected table, skipping blank lines and lines starting with '#'. A file that can't be
// opened yields an empty vector rather than an error, which is why the caller asserts that the
// result isn't empty.
std::vector<Menu_Row> rows_of_tsv() {
    std::ifstream in(test_data("mainform/commands.tsv"));
    std::vector<Menu_Row> rows;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> fields;
        std::stringstream cells(line);
        for (std::string cell; std::getline(cells, cell, '\t');) fields.push_back(cell);
        // getline gives no last cell when a line ends in a tab, so "path, tab, name, tab" splits
        // into two fields only. The resize adds the empty handler, keeps the indexing below in
        // range for short lines and drops anything past the third column.
        fields.resize(3);
        rows.push_back({fields[0], fields[1], fields[2]});
    }
    return rows;
}

// Every item below menu, with its path of captions, in menu order.
void collect_items(const QMenu& menu, const std::string& path, std::vector<std::pair<std::string, QAction*>>& out) {
    for (QAction* item : menu.actions()) {
        if (item->isSeparator()) continue;
        const std::string here = path + " > " + item->text().toStdString();
        // Only leaves are recorded. An item that opens a submenu contributes its caption to the
        // path of what lies below it and gets no row of its own.
        if (item->menu())
            collect_items(*item->menu(), here, out);
        else
            out.emplace_back(here, item);
    }
}

// Flattens the menu bar and the popups into one list. Paths start with the caption of the
// top-level menu or, for a popup, with its object name. Each entry of the menu bar must own a
// menu, since it's dereferenced unchecked, and a new popup is covered by the tests only once it's
// added to this list.
std::vector<std::pair<std::string, QAction*>> all_items(const TMain_Application_Window& window) {
    std::vector<std::pair<std::string, QAction*>> items;
    for (QAction* top : window.MainMenuResearch->actions()) collect_items(*top->menu(), top->text().toStdString(), items);
    for (QMenu* popup : {window.OpenGL_Panel_PopupMenu, window.Data_Poins_List_PopupMenu,
                         window.Deleted_Data_Poins_List_PopupMenu, window.Geometry_PopupMenu,
                         window.DataPointsSet_PopupMenu, window.Values_List_PopupMenu, window.Fluoro_Image_2D_PopupMenu,
                         window.Images_List_PopupMenu, window.All_Signal_Tracings_PopupMenu,
                         window.ECG_Signal_Tracings_PopupMenu, window.Extra_Signal_Tracings_PopupMenu,
                         window.Annotation_Window_PopupMenu})
        collect_items(*popup, popup->objectName().toStdString(), items);
    return items;
}

// Builds one mouse event and delivers it synchronously, so the handlers have finished when this
// returns and the caller can check their effect at once.
void send_mouse(QWidget* widget, QEvent::Type type, Qt::MouseButton button, QPoint at) {
    // Qt reports the changed button and the held buttons separately: a release holds nothing any
    // more, and a move changes no button but still carries the held one.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, at, widget->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : button, held,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

// Fires the control event of a binding as the person would.
void fire(const TMain_Application_Window& window, const Control_Binding& b, Qt::MouseButton button = Qt::LeftButton) {
    using E = Control_Binding::Event;
    // Looks the control up by object name. The assertion on the next line leaves only this
    // function when it fails, so a calling loop records the failure and goes on with its next
    // binding.
    QObject* control = window.findChild<QObject*>(QString::fromUtf8(b.Control));
    ASSERT_NE(control, nullptr) << b.Control;
    auto* widget = qobject_cast<QWidget*>(control);
    switch (b.On) {
        case E::Clicked: qobject_cast<QAbstractButton*>(control)->click(); break;
        case E::Toggled: qobject_cast<QAbstractButton*>(control)->toggle(); break;
        // Changing the index from code doesn't emit activated, so the signal is emitted directly.
        // Index 0 is sent even if the box is empty.
        case E::Activated: emit qobject_cast<QComboBox*>(control)->activated(0); break;
        // The invalid index lets the signal fire on a grid without any cells, so a handler can't
        // count on being given a row.
        case E::Grid_Clicked: emit qobject_cast<QAbstractItemView*>(control)->clicked(QModelIndex()); break;
        case E::Grid_Double_Clicked:
            emit qobject_cast<QAbstractItemView*>(control)->doubleClicked(QModelIndex());
            break;
        case E::Grid_Mouse_Down:
            // An item view receives its mouse events on the viewport, not on the outer widget.
            send_mouse(qobject_cast<QAbstractItemView*>(control)->viewport(), QEvent::MouseButtonPress, button, {3, 3});
            break;
        case E::Value_Changed: {
            auto* bar = qobject_cast<QScrollBar*>(control);
            // A scroll bar signals only a real change, so the target must differ from the present
            // value: 150 becomes 300, and anything else becomes 150. The range of the bar must
            // admit both, because setValue clamps.
            bar->setValue(bar->value() == 150 ? 300 : 150);
            break;
        }
        case E::Mouse_Down: send_mouse(widget, QEvent::MouseButtonPress, button, {5, 5}); break;
        // The move ends at y 40 while the press was at y 5, so handlers that react to vertical
        // movement see a real change.
        case E::Mouse_Move: send_mouse(widget, QEvent::MouseMove, button, {6, 40}); break;
        case E::Mouse_Up: send_mouse(widget, QEvent::MouseButtonRelease, button, {6, 40}); break;
    }
}

}  // namespace

// Triggers each menu item and compares what it dispatched with the table file, then checks the
// menu order, the shortcuts and the mouse modes, and last fires each control binding. The dispatch
// log of the window is the evidence throughout, so it's cleared before each trigger.
TEST(MainWindow, CommandTable) {
    Program_Folder folder;
    Started_Program program(folder);
    TMain_Application_Window& window = program.window();
    program.ui.allow_unexpected_prompts();

    // Each item runs exactly its handler (none for the one item without).
    std::vector<Menu_Row> built;
    for (const auto& [path, item] : all_items(window)) {
        window.Dispatched_Commands.clear();
        item->trigger();
        // An item without a handler leaves the log empty and gets "" as its handler, the same
        // value rows_of_tsv gives a missing third field.
        ASSERT_LE(window.Dispatched_Commands.size(), 1u) << path;
        built.push_back({path, item->objectName().toStdString(),
                         window.Dispatched_Commands.empty() ? "" : window.Dispatched_Commands[0]});
    }
    std::vector<Menu_Row> expected = rows_of_tsv();
    // Stops here if the table file is missing or holds no rows, instead of reporting every built
    // row as a difference.
    ASSERT_FALSE(expected.empty());
    // Sorting both sides makes this comparison independent of menu order while still counting
    // duplicates. Order is checked separately below, where it matters.
    std::sort(built.begin(), built.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(built, expected);

    // Order of the top-level menus, of the File menu and of the left-button items.
    QStringList titles;
    for (QAction* top : window.MainMenuResearch->actions()) titles << top->text();
    // Captions are compared exactly, including the trailing space in "Signal Processing ".
    EXPECT_EQ(titles, (QStringList{"File", "Options", "Signal Processing ", "Geometry", "Data points",
                                   "Quantitative analysis", "PRESETS", "Help", "Inspect tools", "LUMTRA",
                                   "AcQMap module", "Sourcing/TE/Recurrence map"}));
    QStringList file_entries;
    // Only the direct entries of the File menu are listed, with "-" standing for a separator; a
    // submenu appears as its caption alone.
    for (QAction* entry : window.MainMenuResearch->actions()[0]->menu()->actions())
        file_entries << (entry->isSeparator() ? QString("-") : entry->text());
    EXPECT_EQ(file_entries, (QStringList{"Import NavX data", "Import CARTO data", "Other imports", "-", "Exports", "-",
                                         "Load workspace", "Save workspace", "-", "Close workspace", "-", "Exit"}));
    // The same menu seen through all_items: submenus are opened and separators dropped, so the
    // eight captions above lead to 17 items. The path test is a starts-with check.
    std::vector<std::string> file_items;
    for (const auto& [path, item] : all_items(window))
        if (path.rfind("File > ", 0) == 0) file_items.push_back(item->objectName().toStdString());
    EXPECT_EQ(file_items,
              (std::vector<std::string>{
                  "ImportDxLmap1", "ImportSegment1", "ImortandviewECGFILTEREDcsvfile1", "ImportCARTOexportfolder1",
                  "ImportALLmapsfromCARTOexportfolder1", "Importvtkmeshfile1", "Importkavrelsurfacefile1",
                  "Importimagesofslicedhearttissue1", "ExportcurrentmapasSTLfileegfor3Dprinting1",
                  "Exportvaluesatdatapoints1", "Exportvaluesatgeometrynodes1", "Exportgeometryasvtkfile1",
                  "Savecurrentsurface1", "Loadstudy1", "Saveworkspace1", "Closeworkspace1", "Exit1"}));
    EXPECT_EQ(window.action("Loadstudy1")->shortcut(), QKeySequence("Ctrl+O"));
    EXPECT_EQ(window.action("Saveworkspace1")->shortcut(), QKeySequence("Ctrl+S"));
    EXPECT_EQ(window.action("Closeworkspace1")->shortcut(), QKeySequence("Ctrl+W"));

    // The submenu has to be the first entry of the popup, as it's reached by position.
    QMenu* left_button = window.OpenGL_Panel_PopupMenu->actions()[0]->menu();
    ASSERT_NE(left_button, nullptr);
    EXPECT_EQ(left_button->title(), "Left mouse button action");
    // The position in this array is the mode number that each action carries in its data: 0 for
    // Select1, 1 for Rotate1, 2 for Zoom1, 3 for Pan1.
    const char* const modes[] = {"Select1", "Rotate1", "Zoom1", "Pan1"};
    // An assertion rather than an expectation, because the loop below indexes the actions.
    ASSERT_EQ(left_button->actions().size(), 4);
    for (int tag = 0; tag < 4; ++tag) {
        QAction* item = left_button->actions()[tag];
        EXPECT_EQ(item->objectName(), modes[tag]);
        EXPECT_EQ(item->data().toInt(), tag);
        // The exclusive group is what unchecks the former mode when another is chosen.
        EXPECT_TRUE(item->actionGroup() && item->actionGroup()->isExclusive());
    }
    // Pan1 was the last mode triggered above; a fresh window starts on Rotate.
    EXPECT_TRUE(window.action("Pan1")->isChecked());
    // Built while the first window still has Pan1 checked, which also shows that the starting mode
    // isn't taken over from another window.
    Started_Program fresh(folder);
    for (int tag = 0; tag < 4; ++tag) EXPECT_EQ(fresh.window().action(modes[tag])->isChecked(), tag == 1);

    // Every control event runs its handler.
    for (const Control_Binding& binding : control_bindings()) {
        window.Dispatched_Commands.clear();
        // The press is sent through a makeshift binding; fire reads only its control and event, so
        // the handler name and the last field can stay empty.
        if (binding.On == Control_Binding::Event::Mouse_Move)  // moves count while a button is held
            fire(window, {binding.Control, Control_Binding::Event::Mouse_Down, "", nullptr});
        fire(window, binding);
        const auto& ran = window.Dispatched_Commands;
        // A search rather than an exact match, since one event may log more than one handler: for
        // a mouse move, the log can also hold what the press before it ran.
        EXPECT_NE(std::find(ran.begin(), ran.end(), binding.Handler_Name), ran.end())
            << binding.Control << " -> " << binding.Handler_Name;
    }
}

namespace {

// What no command may change unasked on these studies.
struct Study_State {
    // The study as it would be saved, so a change to anything that's written out shows up as a
    // difference.
    std::string bytes;
    // The selection is compared on its own, whatever the saved bytes contain of it.
    int current_surface;
    // One row per map, holding its selected set, point, deleted point and image and its display
    // flag. A map added or removed changes the number of rows.
    std::vector<std::vector<long long>> maps;
    bool operator==(const Study_State&) const = default;
};

// Takes a snapshot by saving to memory. The file name is fixed, so it can't make two snapshots
// differ. A failed save is recorded without leaving the function, as GoogleTest's fatal assertions
// can't be used where a value is returned.
Study_State state_of(const STUDY_Class& study, User_Interaction& ui) {
    std::ostringstream out;
    EXPECT_TRUE(study.save_study_to_stream(out, "smoke.zentrel", ui));
    Study_State s{out.str(), study.Current_Surface, {}};
    for (const Surface_Class& map : study.Surfaces)
        s.maps.push_back({map.Current_Data_Points_Set_Ptr, map.Current_Data_Point_Ptr,
                          map.Current_Deleted_Data_Point_Ptr, map.Display_Geometry_Flag, map.Images.Current_Image});
    return s;
}

}  // namespace

// Runs the commands and control events on three nearly empty studies and compares snapshots of the
// study after each. Handlers on the list of permitted changes are treated in two ways: as menu
// commands they're skipped, as control events they run and the result becomes the new base.
TEST(MainWindow, GuardSmoke) {
    struct Case {
        const char* label;
        // Alters the study the window already owns, so each case begins from what a newly started
        // program holds.
        std::function<void(STUDY_Class&)> make;
    };
    const Case cases[] = {
        {"empty study", [](STUDY_Class&) {}},
        {"a map without sets",
         [](STUDY_Class& s) {
             // The cases go one level deeper each time: no map, then a selected map without sets,
             // then a selected map whose selected set is empty.
             s.Surfaces.emplace_back();
             s.Current_Surface = 0;
         }},
        {"a map with an empty set",
         [](STUDY_Class& s) {
             // The set index is put to 0 explicitly so that the set counts as selected, not just
             // present.
             s.add_empty_surface("empty set");
             s.Current_Surface = 0;
             s.Surfaces[0].Current_Data_Points_Set_Ptr = 0;
         }},
    };
    // Commands and control handlers whose feature says they change the study without
    // asking: the display-map box shows or hides the current map through its flag.
    const std::vector<std::string> allowed_to_change = {
        "Display_Geo_CheckBoxClick",

        // mouse in the 3D panel and segmentation page
        "Panel_1MouseDown", "Clear_Segments_ButtonClick", "ClearAll_segs_ButtonClick",
        "Undo_Segmentation_Step_ButtonClick", "Grow_Current_Segment_ButtonClick",
        "Shrink_Current_Segment_ButtonClick", "Remove_Surface_Segment_ButtonClick",
        "Perform17nuclearsegmentation1Click",

        // data point, set and value kind commands
        "Data_Points_List_StringGridClick", "Data_Points_List_StringGridDblClick",
        "Deletepointswithoutxyzcoordinates1Click", "Undeletealldatapoints1Click",
        "Forcedatapointsontosurface1Click", "Restoreoriginallocationsofdatapoints1Click", "Horseatriaanalysis1Click",
        "Clonecurrentsurface1Click", "Clonecurrentdatapointset1Click", "MenuItem17Click",

        // display options, geometry commands, phase movie and reports
        "Centergeometry1Click", "Centerallgeometries1Click", "CenterALLgeometriessimultaneously1Click",
        "Upsamplemesh1Click", "Reclaculatenormals1Click", "Recalculatenormals1Click",
        "Smoothmapgeometry1stepofaveragereplacement1Click", "Restoreoriginalgeometry1Click",
        "Restoreremovedsurface1Click", "Leaveonly1stmapvisible1Click", "Undocentering1Click",
        "Phase_Movie_Mode_CheckBoxClick", "Set_Sample_ButtonClick", "Movie_Start_ButtonClick",

        // histology page
        "Images_StringGridClick", "Images_StringGridDblClick", "Images_StringGridMouseDown",
        "Display_Surface_CheckBoxClick", "ClearRegistrationPoints1Click", "Markfirstpointforimagescaling1Click",
        "Marksecondpointforimagescaling1Click",

        // map exports, Acutus folders, fusion and ablation lists

        // LUMTRA module
        "Restoredeletedpoints1Click", "Restoreoriginalgeometry2Click",
        "N3CalculateMicrofractionationandDispersionmaps1Click", "N4Createelevatedgeometry1Click",
        // map-to-map registration, fusion steps and ray projection
        "CenterALLEXCPEPTFIRSTgeometriessimultaneously1Click",
        // conduction velocity, duration, cycle length and coherence maps
        "CalculateAcutussignalprocessingelements1Click",
        // quantitative analysis and interpolation inspection: the islands command sets the
        // origin code before its dialogs; the interpolation commands ask nothing
        "Showstatsforonethreshold1Click", "Forceinterpolation1Click", "Interpolateonestep1Click",
        "Interpolate100steps1Click",
        // electrogram annotation
        "Recalculateannotation1Click", "UpdateReferenceBarpositionwithrespecttocurrentlyselectedVwave1Click",
        "UpdateReferenceBarpositionwithrespecttocurrentlyselectedVwaveXcorrelation1Click",
        "UpdateReferenceBarpositionwithrespecttocurrentlyselectedVwavepsimillarity1Click",
        // distance matrix and sourcing map: the matrix is computed at once when missing
        "N1CalculateDistanceMatrix1Click", "N3Calculatesourcingmap1Click",
    };
    // The match is on the handler name, so a menu command and a control that share a handler are
    // treated alike.
    const auto may_change = [&](const std::string& handler) {
        return std::find(allowed_to_change.begin(), allowed_to_change.end(), handler) != allowed_to_change.end();
    };

    Program_Folder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A new program for each case keeps changes made by permitted handlers from reaching the
        // next case.
        Started_Program program(folder);
        TMain_Application_Window& window = program.window();
        program.ui.allow_unexpected_prompts();
        // The study must be in its final shape before the first snapshot, or the setup itself
        // would count as a change.
        c.make(*window.STUDY);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        Study_State before = state_of(*window.STUDY, program.ui);

        for (const Command_Entry& entry : command_table()) {
            // Skipping the command entirely keeps the base constant throughout this loop.
            if (may_change(entry.Handler_Name)) continue;
            window.action(entry.Object_Name)->trigger();
            // The base isn't renewed after a failure, so one command that changes the study makes
            // the later comparisons fail too. The first name reported is the one to look at.
            EXPECT_EQ(state_of(*window.STUDY, program.ui), before) << entry.Object_Name;
        }
        for (const Control_Binding& binding : control_bindings()) {
            // The button matters only for the mouse events. For the others the second pass is a
            // plain repeat, which for a toggle also returns it to its first position.
            for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
                fire(window, binding, button);
                if (!may_change(binding.Handler_Name)) {
                    EXPECT_EQ(state_of(*window.STUDY, program.ui), before) << binding.Handler_Name;
                } else {
                    // What a handler allowed to change the study did is the new base.
                    before = state_of(*window.STUDY, program.ui);
                }
            }
        }
        // Drags across the panes, the slider and the 3D panel with each button.
        for (QWidget* box : {static_cast<QWidget*>(window.Panel_1), static_cast<QWidget*>(window.Zoom_Slider_Image),
                             static_cast<QWidget*>(window.Annotation_Window_PaintBox),
                             static_cast<QWidget*>(window.All_EGMs_PaintBox),
                             static_cast<QWidget*>(window.ECG_Channels_PaintBox),
                             static_cast<QWidget*>(window.Extra_Channels_PaintBox),
                             static_cast<QWidget*>(window.Fluoro_Image_Paint_Box)}) {
            for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
                send_mouse(box, QEvent::MouseButtonPress, button, {10, 10});
                // Starting from y 10 the pointer goes down to 20, up to 5 and down to 30, so both
                // directions are tried within one drag.
                for (int y : {20, 5, 30}) send_mouse(box, QEvent::MouseMove, button, {12, y});
                send_mouse(box, QEvent::MouseButtonRelease, button, {12, 30});
            }
        }
        // A single check after all the drags: it catches a change made by any of them but doesn't
        // tell which pane or button caused it.
        EXPECT_EQ(state_of(*window.STUDY, program.ui), before);
        EXPECT_EQ(program.quits, 0);
        EXPECT_TRUE(window.isVisible());
    }
}

// Checks which changes count as the user's. Combo boxes and tables ignore a selection made from
// code, while check boxes and scroll bars run their handler on each real change, whatever its
// source.
TEST(MainWindow, EventSemantics) {
    Program_Folder folder;
    Started_Program program(folder);
    TMain_Application_Window& window = program.window();
    program.ui.allow_unexpected_prompts();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // A reference to the live log, so clearing it starts a new count and the counting helper sees
    // each later dispatch.
    auto& ran = window.Dispatched_Commands;
    const auto count = [&](const std::string& name) { return std::count(ran.begin(), ran.end(), name); };

    // A combo box: a selection from code runs nothing, the person's choice runs it once.
    QComboBox* combo = window.Geometry_Selection_ComboBox;
    combo->addItems({"a", "b", "c"});
    // Cleared after filling the box, because adding items to an empty combo box already moves its
    // index from -1 to 0.
    ran.clear();
    combo->setCurrentIndex(2);
    EXPECT_EQ(count("Geometry_Selection_ComboBoxChange"), 0);
    combo->setFocus();
    // The key moves the choice from index 2 to 1 the way a user would, which makes Qt emit
    // activated as well as the index change.
    QTest::keyClick(combo, Qt::Key_Up);
    EXPECT_EQ(combo->currentIndex(), 1);
    EXPECT_EQ(count("Geometry_Selection_ComboBoxChange"), 1);

    // A table: a row selected from code runs nothing, a click runs it once.
    QTableWidget* grid = window.Images_StringGrid;
    grid->setColumnCount(2);
    grid->setRowCount(3);
    // The page must be the current one, so that the table is laid out and visible when its cell is
    // clicked.
    window.Right_PageControl->setCurrentWidget(window.ImagesPage);
    ran.clear();
    grid->selectRow(1);
    EXPECT_EQ(count("Images_StringGridClick"), 0);
    // Row 2 is clicked, not the selected row 1. visualRect answers in viewport coordinates, which
    // is why the click goes to the viewport.
    const QPoint cell = grid->visualRect(grid->model()->index(2, 0)).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell);
    EXPECT_EQ(count("Images_StringGridClick"), 1);
    // The one click runs two handlers, one for the press and one for the completed click.
    EXPECT_EQ(count("Images_StringGridMouseDown"), 1);

    // A check box: its handler runs once per change, from code as from the person.
    ran.clear();
    window.Display_Geo_CheckBox->setChecked(true);
    // Setting the same state again is no change, so the count stays at 1. That count also relies
    // on the box starting unchecked.
    window.Display_Geo_CheckBox->setChecked(true);
    EXPECT_EQ(count("Display_Geo_CheckBoxClick"), 1);
    window.Display_Geo_CheckBox->setChecked(false);
    EXPECT_EQ(count("Display_Geo_CheckBoxClick"), 2);
    QTest::mouseClick(window.Display_Geo_CheckBox, Qt::LeftButton);
    EXPECT_EQ(count("Display_Geo_CheckBoxClick"), 3);

    // The scroll bar: once per change of position.
    ran.clear();
    window.Signals_ScrollBar->setValue(10);
    window.Signals_ScrollBar->setValue(10);
    EXPECT_EQ(count("Signals_ScrollBarChange"), 1);
}

// Checks the numbers behind the signal panes: the time window set by the popup items and the gain
// set by dragging, each with its limits. The parameters are read straight from the window after
// each event.
TEST(MainWindow, PaneTimeWindowsAndGains) {
    Program_Folder folder;
    Started_Program program(folder);
    TMain_Application_Window& w = program.window();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));

    // The first item of each "T" popup doubles the pane's time window, the second halves it.
    struct Popup_Case {
        const char* increase;
        const char* decrease;
        // Points into the window's own parameters, so a read after a trigger sees the new value.
        Signals_Display_Parameters* pane;
    };
    for (const Popup_Case& c : {Popup_Case{"AllSigs_Increase_Scale", "AllSigsDecreaseScale", &w.All_EGMS_Display_Parameters},
                                Popup_Case{"MenuItem1", "MenuItem2", &w.Annotation_Window_Display_Parameters},
                                Popup_Case{"MenuItem3", "MenuItem4", &w.ECG_Channels_Display_Parameters},
                                Popup_Case{"MenuItem5", "MenuItem6", &w.Extra_Channels_Display_Parameters}}) {
        SCOPED_TRACE(c.increase);
        // From 1000 one doubling gives 2000; the two halvings that follow give 1000 and then 500.
        w.action(c.increase)->trigger();
        EXPECT_EQ(c.pane->Time_Window, 2000.0);
        w.action(c.decrease)->trigger();
        w.action(c.decrease)->trigger();
        EXPECT_EQ(c.pane->Time_Window, 500.0);
        // Bounded: 1,000 doublings stop at 1e9 samples, 1,000 halvings at 1.
        for (int k = 0; k < 1000; ++k) w.action(c.increase)->trigger();
        // Starting from 500, the 21st doubling would give 1,048,576,000 and is cut to 1e9; the
        // remaining ones change nothing.
        EXPECT_EQ(c.pane->Time_Window, 1e9);
        for (int k = 0; k < 1000; ++k) w.action(c.decrease)->trigger();
        // Halving 1e9 passes below 1 at the 30th step, where the value is held at exactly 1.
        EXPECT_EQ(c.pane->Time_Window, 1.0);
        // Puts back the value the pane began with.
        c.pane->Time_Window = 1000.0;
    }

    // A right-button drag in a signal pane: x1.5 per move down, /1.5 per move up, nothing
    // for a still pointer; the left button changes no gain; the release ends the drag.
    QWidget* box = w.ECG_Channels_PaintBox;
    Signals_Display_Parameters& ecg = w.ECG_Channels_Display_Parameters;
    send_mouse(box, QEvent::MouseButtonPress, Qt::RightButton, {10, 50});
    // The state is 0 before any press, 1 during a drag and 2 after the release.
    EXPECT_EQ(ecg.Mouse_State, 1);
    EXPECT_EQ(ecg.Mouse_Button, 1);
    send_mouse(box, QEvent::MouseMove, Qt::RightButton, {10, 60});
    // The pointer went down from y 50 to 60, one step: 100 x 1.5 = 150.
    EXPECT_DOUBLE_EQ(ecg.Amplitude_Scale[0], 150.0);
    // Only x changes. The gain stays, which shows that each move is compared with the previous
    // one: against the press at y 50 this would still be a move down.
    send_mouse(box, QEvent::MouseMove, Qt::RightButton, {12, 60});
    EXPECT_DOUBLE_EQ(ecg.Amplitude_Scale[0], 150.0);
    // The 20 pixels up count as a single step, 150 / 1.5 = 100. Direction decides, not distance.
    send_mouse(box, QEvent::MouseMove, Qt::RightButton, {12, 40});
    EXPECT_DOUBLE_EQ(ecg.Amplitude_Scale[0], 100.0);
    EXPECT_EQ(ecg.Mouse_Y, 40);
    send_mouse(box, QEvent::MouseButtonRelease, Qt::RightButton, {12, 40});
    EXPECT_EQ(ecg.Mouse_State, 2);
    // This move still reports the right button as held, so it's the stored state, not the event,
    // that ends the drag.
    send_mouse(box, QEvent::MouseMove, Qt::RightButton, {12, 90});
    EXPECT_DOUBLE_EQ(ecg.Amplitude_Scale[0], 100.0);
    send_mouse(box, QEvent::MouseButtonPress, Qt::LeftButton, {10, 50});
    send_mouse(box, QEvent::MouseMove, Qt::LeftButton, {10, 90});
    EXPECT_DOUBLE_EQ(ecg.Amplitude_Scale[0], 100.0);
    EXPECT_EQ(w.All_EGMS_Display_Parameters.Amplitude_Scale[0], 100.0);  // other panes untouched
    // Gains stop at 1e6 and 1e-6.
    send_mouse(box, QEvent::MouseButtonPress, Qt::RightButton, {10, 0});
    // One step per pixel: from 100 the gain would pass 1e6 at the 23rd move and is held there for
    // the rest.
    for (int y = 1; y <= 1000; ++y) send_mouse(box, QEvent::MouseMove, Qt::RightButton, {10, y});
    EXPECT_EQ(ecg.Amplitude_Scale[0], 1e6);
    // From 1e6 the lower limit is reached at the 69th move up. The y values run below zero, as
    // they can when a drag leaves the widget.
    for (int y = 999; y >= -1000; --y) send_mouse(box, QEvent::MouseMove, Qt::RightButton, {10, y});
    EXPECT_EQ(ecg.Amplitude_Scale[0], 1e-6);
    send_mouse(box, QEvent::MouseButtonRelease, Qt::RightButton, {10, -1000});

    // The annotation pane takes the mouse only with a current data point.
    send_mouse(w.Annotation_Window_PaintBox, QEvent::MouseButtonPress, Qt::RightButton, {10, 10});
    // Still 0, the value before any press, so the press was ignored. The ECG pane above accepted
    // its drag without a data point.
    EXPECT_EQ(w.Annotation_Window_Display_Parameters.Mouse_State, 0);

    // These are the codes stored in Mouse_Button, such as the 1 seen after the right press above.
    // A button outside the three gives -1.
    EXPECT_EQ(mouse_button_code(Qt::LeftButton), 0);
    EXPECT_EQ(mouse_button_code(Qt::RightButton), 1);
    EXPECT_EQ(mouse_button_code(Qt::MiddleButton), 2);
    EXPECT_EQ(mouse_button_code(Qt::BackButton), -1);
}

// Checks the layout of the list: item 0 is the parent path, item 1 the folder itself, and its
// subfolders follow. Callers can then build a path by joining the texts.
TEST(MainWindow, DirectoryListJoinsToSubfolderPaths) {
    Temp_Folder folder;
    // The names cover upper and lower case, a space and a leading dot. The hidden folder, like the
    // plain file written below, must not appear.
    for (const char* sub : {"root/b_second", "root/A_first", "root/c third", "root/.hidden"})
        std::filesystem::create_directories(folder / sub);
    write_file_bytes(folder / "root/file.txt", "not a folder");
    // The second form ends in a separator, which leaves the path's filename empty; the list must
    // still name the folder "root".
    for (const std::filesystem::path& root : {folder / "root", folder.path() / "root" / ""}) {
        Directory_List list("DirectoryListBox", nullptr);
        list.set_directory(root);
        // Parent, folder and three subfolders make five. The check is fatal because the items are
        // read by index next.
        ASSERT_EQ(list.count_items(), 5);
        EXPECT_EQ(list.item_text(1), "root");
        EXPECT_EQ(list.item_text(2), "A_first");
        EXPECT_EQ(list.item_text(3), "b_second");
        EXPECT_EQ(list.item_text(4), "c third");
        for (int b = 2; b < 5; ++b) {
            // Nothing is put between items 0 and 1, so the parent text must already end in a
            // slash, while the subfolder names carry none.
            const std::filesystem::path joined = list.item_text(0) + list.item_text(1) + "/" + list.item_text(b);
            EXPECT_TRUE(std::filesystem::is_directory(joined)) << joined;
        }
    }
    // At the top of the tree the parent is the root folder itself.
    Directory_List top("DirectoryListBox", nullptr);
    top.set_directory("/");
    EXPECT_EQ(top.item_text(0), "/");
}
