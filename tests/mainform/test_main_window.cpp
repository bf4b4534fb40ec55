#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTableView>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>
#include <optional>
#include <set>
#include <utility>

#include "mainform/annotation_fixtures.h"
#include "mainform/main_window_fixture.h"
#include "mainform/window_size_checks.h"
#include "ui/forms/about_window_form.h"
#include "ui/forms/app_settings_form.h"
#include "ui/forms/common_forms.h"
#include "ui/forms/stringgrid_form.h"
#include "ui/mainform/main_window_layout.h"

namespace {

const char* const NO_LABELS = "\n Error : can't open labels list file.";
const char* const NO_VERSION = "\n Error reading versioning file.";
const char* const CORRUPTED_LABELS = "Labels file corrupted. Contact support.";

// Six points whose kinds are named as a CARTO export names them, with numbers of up to
// six significant digits (one bipolar voltage of 100.75).
Surface_Class carto_like_map(const char* name) {
    Surface_Class map = annotation_map(6);
    map.Surface_Name = name;
    std::vector<Value_Description_Class>& kinds = map.Values_List.Values_Table;
    std::vector<Data_Point>& points = map.Data_Point_Set[0].Data_Points;
    for (std::size_t i = 0; i < points.size(); ++i) {
        Data_Point& p = points[i];
        p.Identifier = 10000 + static_cast<int>(i);
        p.set_value("Value 1", 2.5239 + static_cast<double>(i), kinds);
        p.set_value("Value 2", 113.452, kinds);
        p.set_value("LAT", -12.345678 - static_cast<double>(i), kinds);
        p.set_value("Bipolar", i == 0 ? 100.75 : 0.024, kinds);
        p.Roving_Signal.Samples[300] = -3.0;
        p.ECG_Signal.Samples[310] = -2.0;
    }
    kinds[0].Name = "Unipolar voltage";
    kinds[1].Name = "Impedance";
    kinds[2].Name = "Local Activation Time";
    kinds[3].Name = "Bipolar voltage";
    map.Values_List.Current_Value_Name = "Unipolar voltage";
    return map;
}

}  // namespace

TEST(MainWindow, Startup) {
    Program_Folder folder(/*with_labels=*/false, /*with_version=*/false);
    Recording_Panel* panel = nullptr;
    Started_Program program(folder, {NO_LABELS, NO_VERSION}, recording_panel(panel));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->Initialized, 1);
    EXPECT_EQ(panel->Study, program.window().STUDY.get());
    EXPECT_EQ(panel->Segments_List, &program.window().Segments_List);
    EXPECT_NE(panel->Display_Parameters.Thermal_Palette[255][0], 0.0);  // read from the program folder
    EXPECT_EQ(program.ui.messages(), (std::vector<std::string>{NO_LABELS, NO_VERSION}));
    TMain_Application_Window& window = program.window();
    EXPECT_TRUE(window.Labels_Names.empty());
    EXPECT_EQ(window.App_Version, "");
    EXPECT_EQ(window.Application_Path, folder.program().string() + "/");
    EXPECT_TRUE(window.Show_Messages_Flag);
    EXPECT_FALSE(window.Application_Closing);
    EXPECT_EQ(window.STUDY->Current_Surface, -1);

    // The 21 windows, each once, in the start order; the common ones as one block.
    const std::vector<QWidget*> windows = program.windows->all_windows();
    const char* const names[] = {
        "Main_Application_Window", "Selection_List_Form", "Progress_Form", "StringGrid_Form",
        "Display_Options_Form_1", "Help_Form", "About_Window_Form1", "Ask_For_Single_Item_Form1",
        "AskFor_StartStopStep_Form", "NL_Analysis_Form", "App_Settings_Form", "Annotation_Parameters_Form",
        "Rich_Edit_Form", "Single_Plot_Form", "Gemetric_Transformation_Form", "TwoPlot_Form", "BarPlot_Form",
        "PaintBoxForm", "PaintBox_Six_Form", "LUMTRA_Options_Form", "Histogram_Form"};
    ASSERT_EQ(windows.size(), 21u);
    EXPECT_EQ(std::set<QWidget*>(windows.begin(), windows.end()).size(), 21u);
    for (std::size_t i = 0; i < windows.size(); ++i) EXPECT_EQ(windows[i]->objectName(), names[i]) << i;

    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    for (QWidget* top : QApplication::topLevelWidgets())
        EXPECT_EQ(top->isVisible(), top == &window) << top->objectName().toStdString();

    // First show: the second segment name, the program folder handed on.
    ASSERT_GT(window.Segment_No_ComboBox->count(), 1);
    EXPECT_EQ(window.Segment_No_ComboBox->currentIndex(), 1);
    EXPECT_EQ(window.Segment_No_ComboBox->itemText(0).toStdString(), window.Segments_List.Segments[0].Name);
    EXPECT_EQ(program.windows->Forms().App_Settings_Form().Application_Path, window.Application_Path);
    EXPECT_EQ(program.windows->Forms().About_Window_Form1().Application_Path, window.Application_Path);
    EXPECT_EQ(window.Dispatched_Commands, std::vector<std::string>{"FormShow"});
    EXPECT_GE(panel->Painted, 1);
    EXPECT_GE(panel->Resized, 1);
    EXPECT_EQ(panel->Contexts_Deleted, 0);
    // A later show is no first show.
    window.hide();
    window.show();
    EXPECT_EQ(window.Dispatched_Commands, std::vector<std::string>{"FormShow"});
}

TEST(MainWindow, TitleAndAbout) {
    Program_Folder folder;
    Started_Program program(folder);
    TMain_Application_Window& window = program.window();
    EXPECT_EQ(window.objectName(), "Main_Application_Window");
    EXPECT_EQ(window.windowTitle(), "Zentrel");
    auto* menu_bar = window.findChild<QMenuBar*>("MainMenuResearch");
    ASSERT_NE(menu_bar, nullptr);
    EXPECT_EQ(window.menuBar(), menu_bar);
    QAction* about = window.action("About1");
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about, window.About1);
    EXPECT_EQ(about->text(), "About");
    EXPECT_TRUE(window.Help1->actions().contains(about));
    EXPECT_EQ(window.Help1->title(), "Help");

    program.ui.expect_message("Zentrel app version v.1.0.15");
    about->trigger();
    EXPECT_EQ(program.ui.transcript(), std::vector<std::string>{"message: Zentrel app version v.1.0.15"});
}

TEST(MainWindow, VersionFromTheProgramFolder) {
    struct Case {
        const char* label;
        const char* file;  // nullptr: no version.txt
        const char* version;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {"first word only", "  v.2.0.1\tbeta\nsecond line\n", "v.2.0.1", {}},
        {"empty file", "", "", {}},
        {"no file", nullptr, "", {NO_VERSION}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Program_Folder folder(true, false);
        if (c.file) write_file_bytes(folder.program() / "version.txt", c.file);
        Scripted_User_Interaction ui;
        ui.allow_unexpected_messages();
        Scripted_Modal_Runner modal(ui);
        TMain_Application_Window window(ui, modal, folder.paths(), nullptr, panel_without_context());
        EXPECT_EQ(window.App_Version, c.version);
        EXPECT_EQ(ui.messages(), c.messages);
    }
}

TEST(MainWindow, ShippedVersionFileSitsBesideTheExecutable) {
    // The build copies data/ beside zentrel and beside every GUI test executable.
    const std::string shipped =
        read_file_bytes(QCoreApplication::applicationDirPath().toStdString() + "/version.txt");
    EXPECT_EQ(shipped.substr(0, 8), "v.1.0.15");
    const std::string labels =
        read_file_bytes(QCoreApplication::applicationDirPath().toStdString() + "/Labels_List.txt");
    EXPECT_EQ(labels.substr(0, 22), "Labels_Names_File_v_1\n");
}

TEST(MainWindow, Labels) {
    const std::vector<std::string> ok = {"LA", "Right atrium", "  Coronary sinus ostium ", "LAA"};
    const std::string long_line(2500, 'x');
    struct Case {
        const char* label;
        std::string file;
        std::vector<std::string> names;
        const char* message;  // nullptr: none
    };
    const Case cases[] = {
        {"header trailer, blank lines, inner blanks", read_file_bytes(test_data("mainform/labels_ok.txt")), ok,
         nullptr},
        {"CR LF line ends", read_file_bytes(test_data("mainform/labels_ok_crlf.txt")), ok, nullptr},
        {"a 2,500-byte line keeps 1,999 bytes", "Labels_Names_File_v_1\n" + long_line + "\r\nnext\n",
         {std::string(1999, 'x'), "next"}, nullptr},
        {"last line without line end", "Labels_Names_File_v_1\nA\nB", {"A", "B"}, nullptr},
        {"wrong header keeps the list", read_file_bytes(test_data("mainform/labels_badheader.txt")), {"LA", "RA"},
         "Labels file corrupted. Contact support."},
        {"empty file keeps the list", "", {"LA", "RA"}, "Labels file corrupted. Contact support."},
    };
    Program_Folder folder;  // its labels file holds LA and RA
    Started_Program program(folder);
    TMain_Application_Window& window = program.window();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        window.Labels_Names = {"LA", "RA"};
        write_file_bytes(folder.program() / "case.txt", c.file);
        if (c.message) program.ui.expect_message(c.message);
        window.read_labels_list("case.txt");
        program.ui.verify();
        EXPECT_EQ(window.Labels_Names, c.names);
    }

    // Round trip through the per-user copy, which is then read in place of the program's.
    const std::string installed = read_file_bytes(folder.program() / "Labels_List.txt");
    window.Labels_Names = {"Apex", "  two  words", "LA"};
    window.save_labels_list("Labels_List.txt");
    EXPECT_EQ(read_file_bytes(folder.user() / "Labels_List.txt"), "Labels_Names_File_v_1\nApex\n  two  words\nLA\n");
    EXPECT_EQ(read_file_bytes(folder.program() / "Labels_List.txt"), installed);
    window.Labels_Names.clear();
    window.read_labels_list("Labels_List.txt");
    EXPECT_EQ(window.Labels_Names, (std::vector<std::string>{"Apex", "  two  words", "LA"}));
}

TEST(MainWindow, LabelsUnwritableUserFolder) {
    Program_Folder folder;
    Started_Program program(folder);
    TMain_Application_Window& window = program.window();
    // A regular file where the user folder should be: no write can succeed, even as root.
    std::filesystem::remove_all(folder.user());
    write_file_bytes(folder.user(), "not a folder");
    window.Labels_Names = {"A", "B"};
    program.ui.expect_message("\n Error : can't save updated labels list file.");
    window.save_labels_list("Labels_List.txt");
    program.ui.verify();
    EXPECT_EQ(window.Labels_Names, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(read_file_bytes(folder.user()), "not a folder");
}

// A labels file that is there but was not read whole is never rewritten, and no user's
// copy is written in place of the program's: changed names stay in memory and the
// message names the file and why; unchanged names write nothing and say nothing. A
// missing file is created.
TEST(MainWindow, LabelsFileNotReadIsLeftAsItWas) {
    const std::string damaged = "Label_Names_File_v_1\nLA\nRA\nLAA\n";
    const std::string fine = "Labels_Names_File_v_1\nLA\nRA\n";
    const std::string long_name = "Labels_Names_File_v_1\r\nLA\r\n" + std::string(2500, 'x') + "\r\nRA\r\n";
    const std::string heading = "its heading is not Labels_Names_File_v_1";
    struct Case {
        const char* label;
        std::optional<std::string> user, program;  // the bytes; none: missing; "/": a folder
        const char* start_message;                 // nullptr: none
        bool user_listed;                          // the file named: the user's copy, else the program's
        std::string reason;                        // "": the file is written
        std::vector<std::string> names;            // after the start
    };
    const Case cases[] = {
        {"damaged user copy", damaged, fine, CORRUPTED_LABELS, true, heading, {}},
        {"damaged program copy, no user copy", std::nullopt, damaged, CORRUPTED_LABELS, false, heading, {}},
        {"program copy a folder, no user copy", std::nullopt, "/", NO_LABELS, false, "it could not be opened", {}},
        {"a name longer than 1999 bytes", long_name, fine, nullptr, true, "line 3 is longer than 1999 characters",
         {"LA", std::string(1999, 'x'), "RA"}},
        {"both missing", std::nullopt, std::nullopt, NO_LABELS, true, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Program_Folder folder(/*with_labels=*/false);
        const auto place = [](const std::filesystem::path& dir, const std::optional<std::string>& bytes) {
            std::filesystem::create_directories(dir);
            if (bytes == "/") std::filesystem::create_directories(dir / "Labels_List.txt");
            else if (bytes) write_file_bytes(dir / "Labels_List.txt", *bytes);
        };
        place(folder.program(), c.program);
        place(folder.user(), c.user);
        const auto listed = (c.user_listed ? folder.user() : folder.program()) / "Labels_List.txt";
        std::vector<std::string> start;
        if (c.start_message) start.push_back(c.start_message);
        Started_Program program(folder, start);
        TMain_Application_Window& window = program.window();
        EXPECT_EQ(window.Labels_Names, c.names);

        const auto files_as_they_were = [&] {
            for (const auto& [dir, bytes] : {std::pair{folder.user(), c.user}, {folder.program(), c.program}}) {
                const auto file = dir / "Labels_List.txt";
                if (!bytes) EXPECT_FALSE(std::filesystem::exists(file)) << file;
                else if (*bytes == "/") EXPECT_TRUE(std::filesystem::is_directory(file)) << file;
                else EXPECT_EQ(read_file_bytes(file), *bytes) << file;
            }
        };
        if (c.reason.empty()) {
            window.Labels_Names.push_back("Roof");
            window.save_labels_list("Labels_List.txt");
            EXPECT_EQ(read_file_bytes(listed), "Labels_Names_File_v_1\nRoof\n");
            continue;
        }
        window.save_labels_list("Labels_List.txt");
        files_as_they_were();
        window.Labels_Names.push_back("Roof");
        program.ui.expect_message("Labels list file " + listed.string() + " could not be read (" + c.reason +
                                  "), so it is left as it was and the changed label names are not saved.");
        window.save_labels_list("Labels_List.txt");
        program.ui.verify();
        files_as_they_were();
        EXPECT_EQ(window.Labels_Names.back(), "Roof");
    }
}

TEST(MainWindow, Layout) {
    struct Case {
        int W, H, T;
    };
    Main_Window_Design design;
    design.Displayed_Value_Selection_ComboBox_1 = {5, 145, 260, 24};
    design.Deleted_Data_Points_Label = {5, 0, 120, 16};
    design.Zoom_Label = {0, 10, 30, 16};
    design.Limit_Image_Display_Top_CheckBox = {4, 52, 160, 20};
    design.Signals_ScrollBar_Height = 17;
    design.Progress_Form_Width = 600;
    design.Main_Left = 10;
    design.Main_Top = 20;

    // Worked by hand from the layout table.
    const Main_Window_Layout big = compute_main_window_layout(1918, 1020, 29, design);
    EXPECT_EQ(big.Available_Height, 987);
    const Layout_Rect left{5, 34, 368, 953};
    EXPECT_EQ(big.Left_PageControl.Left, left.Left);
    EXPECT_EQ(big.Left_PageControl.Top, left.Top);
    EXPECT_EQ(big.Left_PageControl.Width, left.Width);
    EXPECT_EQ(big.Left_PageControl.Height, left.Height);
    EXPECT_EQ(big.Data_Points_List_StringGrid.Top, 179);
    EXPECT_EQ(big.Data_Points_List_StringGrid.Width, 348);
    EXPECT_EQ(big.Data_Points_List_StringGrid.Height, 379);  // trunc((953 - 145 - 50) / 2)
    EXPECT_EQ(big.Deleted_Data_Points_Label.Top, 568);
    EXPECT_EQ(big.Deleted_Data_Points_List_StringGrid.Top, 594);
    EXPECT_EQ(big.Deleted_Data_Points_List_StringGrid.Height, 309);  // 953 - 568 - 16 - 60
    EXPECT_EQ(big.Panel_1.Left, 378);
    EXPECT_EQ(big.Panel_1.Top, 29);
    EXPECT_EQ(big.Panel_1.Width, 754);   // trunc((1918 - 383.6 - 25) / 2)
    EXPECT_EQ(big.Panel_1.Height, 592);  // trunc(0.6 * 987)
    EXPECT_EQ(big.Zoom_Label.Left, 318);
    EXPECT_EQ(big.Zoom_Slider_Image.Top, 36);
    EXPECT_EQ(big.Right_PageControl.Left, 1137);
    EXPECT_EQ(big.Right_PageControl.Width, 791);  // 1918 - 368 - 754 - 5
    EXPECT_EQ(big.Right_PageControl.Height, 592);
    EXPECT_EQ(big.Signal_Boxes.Width, 751);
    EXPECT_EQ(big.Signal_Boxes.Height, 542);
    EXPECT_EQ(big.Images_StringGrid.Top, 77);
    EXPECT_EQ(big.Images_StringGrid.Width, 741);
    EXPECT_EQ(big.Images_StringGrid.Height, 219);  // trunc(296 - 77)
    EXPECT_EQ(big.Fluoro_Image_Paint_Box.Top, 300);
    EXPECT_EQ(big.Fluoro_Image_Paint_Box.Width, 291);  // min(783, 592 - 77 - 219 - 5)
    EXPECT_EQ(big.Fluoro_Image_Paint_Box.Height, 291);
    EXPECT_EQ(big.Annotation_Window_PaintBox.Left, 378);
    EXPECT_EQ(big.Annotation_Window_PaintBox.Top, 631);
    EXPECT_EQ(big.Annotation_Window_PaintBox.Width, 1525);
    EXPECT_EQ(big.Annotation_Window_PaintBox.Height, 309);  // 953 - 592 - 17 - 35
    EXPECT_EQ(big.Signals_ScrollBar.Top, 945);
    EXPECT_EQ(big.Signals_ScrollBar.Width, 1517);
    EXPECT_EQ(big.Progress_Form_Left, 659);
    EXPECT_EQ(big.StringGrid_Form.Left, 201);
    EXPECT_EQ(big.StringGrid_Form.Top, 217);
    EXPECT_EQ(big.StringGrid_Form.Width, 1534);
    EXPECT_EQ(big.StringGrid_Form.Height, 592);

    const Main_Window_Layout small = compute_main_window_layout(1280, 800, 29, design);
    EXPECT_EQ(small.Left_PageControl.Width, 241);
    EXPECT_EQ(small.Panel_1.Width, 499);   // trunc((1280 - 256 - 25) / 2)
    EXPECT_EQ(small.Panel_1.Height, 460);  // trunc(0.6 * 767)
    EXPECT_EQ(small.Right_PageControl.Width, 535);
    EXPECT_EQ(small.Annotation_Window_PaintBox.Top, 499);
    EXPECT_EQ(small.Fluoro_Image_Paint_Box.Width, small.Fluoro_Image_Paint_Box.Height);

    // Data point grids that need more than the page's usual width: the page widens to
    // their width and 20 pixels (at most 0.35 W); the 3D panel takes half of the rest but
    // leaves the right page what its tabs need (it gets W - left - panel - 20 of it).
    struct Widened {
        int grids, tabs;
        int left, panel, right;
    };
    for (const Widened& c : {Widened{200, 438, 241, 499, 535},   // the grids fit: the table's layout
                             Widened{400, 300, 420, 410, 445},   // trunc((1280 - 420 - 40) / 2)
                             Widened{400, 438, 420, 402, 453},   // 1280 - 420 - 438 - 20
                             Widened{600, 300, 448, 396, 431}}) {  // 35 % of 1280, trunc(792 / 2)
        SCOPED_TRACE(c.grids);
        Main_Window_Design d = design;
        d.Data_Points_Grid_Needed_Width = c.grids;
        d.Right_Tabs_Needed_Width = c.tabs;
        const Main_Window_Layout l = compute_main_window_layout(1280, 800, 29, d);
        EXPECT_EQ(l.Left_PageControl.Width, c.left);
        EXPECT_EQ(l.Data_Points_List_StringGrid.Width, c.left - 20);
        EXPECT_EQ(l.Panel_1.Left, 5 + c.left + 5);
        EXPECT_EQ(l.Panel_1.Width, c.panel);
        EXPECT_EQ(l.Right_PageControl.Width, c.right);  // 1280 - left - panel - 5
        EXPECT_EQ(l.Annotation_Window_PaintBox.Width, c.panel + c.right - 20);
    }

    // A tiny window: nothing gets a negative size.
    for (const Case& c : {Case{0, 0, 29}, Case{60, 40, 29}, Case{200, 120, 29}}) {
        const Main_Window_Layout l = compute_main_window_layout(c.W, c.H, c.T, design);
        for (const Layout_Rect& r :
             {l.Left_PageControl, l.Data_Points_List_StringGrid, l.Deleted_Data_Points_List_StringGrid, l.Panel_1,
              l.Right_PageControl, l.Signal_Boxes, l.Images_StringGrid, l.Fluoro_Image_Paint_Box,
              l.Annotation_Window_PaintBox, l.Signals_ScrollBar, l.StringGrid_Form}) {
            EXPECT_GE(r.Width, 0) << c.W << "x" << c.H;
            EXPECT_GE(r.Height, 0) << c.W << "x" << c.H;
        }
    }
}

TEST(MainWindow, LayoutOfTheWindow) {
    Program_Folder folder;
    Started_Program program(folder);
    TMain_Application_Window& window = program.window();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    for (QSize size : {QSize(1400, 900), QSize(900, 700), QSize(40, 30)}) {
        window.resize(size);
        const int A = window.frameGeometry().height() - window.ToolBar1->height() - 4;
        EXPECT_EQ(window.Panel_1->height(), std::max(0, static_cast<int>(0.6 * A)));
        EXPECT_EQ(window.Annotation_Window_PaintBox->y(), window.Panel_1->y() + window.Panel_1->height() + 10);
        EXPECT_EQ(window.Fluoro_Image_Paint_Box->width(), window.Fluoro_Image_Paint_Box->height());
        // Each bitmap follows its box (a box without area has none).
        for (const auto& [bitmap, box] : {std::pair{&window.Annotation_Window_Bitmap, window.Annotation_Window_PaintBox},
                                          std::pair{&window.Fluoro_Image_Bitmap, window.Fluoro_Image_Paint_Box},
                                          std::pair{&window.All_EGMS_Bitmap, window.All_EGMs_PaintBox}}) {
            if (box->size().isEmpty())
                EXPECT_TRUE(bitmap->isNull());
            else
                EXPECT_EQ(bitmap->size(), box->size());
        }
    }
    // Nothing moves while the program closes.
    window.resize(1200, 850);
    const QRect panel = window.Panel_1->geometry();
    window.Application_Closing = true;
    window.resize(800, 600);
    EXPECT_EQ(window.Panel_1->geometry(), panel);
    window.Application_Closing = false;
}

TEST(MainWindow, Dialogs) {
    Program_Folder folder;
    Started_Program program(folder);
    TMain_Application_Window& window = program.window();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    Scripted_User_Interaction& ui = program.ui;

    ui.expect_dialog("Help_Form", [](QDialog&) { return Modal_Result::OK; });
    window.action("Help2")->trigger();
    ui.expect_dialog("Progress_Form", [](QDialog&) { return Modal_Result::OK; });
    window.action("Showlogwindow1")->trigger();
    ui.verify();

    // Settings: OK stores the number, Cancel keeps it.
    TApp_Settings_Form& settings = program.windows->Forms().App_Settings_Form();
    const auto type = [](const char* text) {
        return [text](QDialog& d) {
            child<QLineEdit>(d, "MaxGeoNodes_Number_Edit")->setText(text);
            return Modal_Result::OK;
        };
    };
    ui.expect_dialog("App_Settings_Form", type("5000"));
    window.action("Applicationsettings1")->trigger();
    EXPECT_EQ(settings.Application_Settings.Max_Geometry_Nodes_Number, 5000);
    ui.expect_dialog("App_Settings_Form", [](QDialog& d) {
        child<QLineEdit>(d, "MaxGeoNodes_Number_Edit")->setText("7000");
        return Modal_Result::Cancel;
    });
    window.action("Applicationsettings1")->trigger();
    EXPECT_EQ(settings.Application_Settings.Max_Geometry_Nodes_Number, 5000);
    ui.verify();

    // Exit: Cancel keeps running and the window still lays out.
    const char* const question = "Application is closing. Save current study?";
    ui.expect_question(question, User_Interaction::Answer::Cancel);
    window.action("Exit1")->trigger();
    EXPECT_EQ(program.quits, 0);
    EXPECT_FALSE(window.Application_Closing);
    const QRect before = window.Panel_1->geometry();
    window.resize(window.width() - 100, window.height() - 50);
    EXPECT_NE(window.Panel_1->geometry(), before);

    // The close box: Cancel keeps the window open.
    ui.expect_question(question, User_Interaction::Answer::Cancel);
    EXPECT_FALSE(window.close());
    EXPECT_TRUE(window.isVisible());

    // Yes and a cancelled save: the study is not saved, so the program goes on.
    ui.expect_question(question, User_Interaction::Answer::Yes);
    ui.expect_save_file("Save workspace", std::nullopt);
    window.action("Exit1")->trigger();
    EXPECT_EQ(program.quits, 0);
    EXPECT_FALSE(window.Application_Closing);

    // No: quits once, hides the result table, and the close that follows asks nothing.
    program.windows->Forms().StringGrid_Form().show();
    ui.expect_question(question, User_Interaction::Answer::No);
    window.action("Exit1")->trigger();
    EXPECT_EQ(program.quits, 1);
    EXPECT_TRUE(window.Application_Closing);
    EXPECT_FALSE(program.windows->Forms().StringGrid_Form().isVisible());
    EXPECT_TRUE(window.close());
    EXPECT_EQ(program.quits, 1);
    ui.verify();
}

TEST(MainWindow, CloseBoxNoCloses) {
    Program_Folder folder;
    Started_Program program(folder);
    TMain_Application_Window& window = program.window();
    window.show();
    program.ui.expect_question("Application is closing. Save current study?", User_Interaction::Answer::No);
    EXPECT_TRUE(window.close());
    EXPECT_FALSE(window.isVisible());
}

// At common screen sizes no two shown controls of the left page overlap, every label and
// check box is as wide as its text needs and inside the page, every tab of the right page
// is shown whole, the geometry list shows its map names whole, no number of the data
// point table is cut, and no text of the annotation pane covers another. Every width is
// the widgets' own (their fonts and style), whatever fonts are installed.
// At the common screen sizes, 1280 x 800 among them, on maps with the four value kinds of
// a CARTO export and five-digit point ids: see window_size_checks.h; every column of the
// tables is inside its panel. The local trace and the ECG deflect far downwards, towards
// the time axis.
TEST(MainWindow, ControlsApartAtCommonScreenSizes) {
    Program_Folder folder;
    Started_Program program(folder);
    TMain_Application_Window& window = program.window();
    STUDY_Class& study = *window.STUDY;
    for (const char* name : {"1-1-ReMap", "2-Map"}) study.Surfaces.push_back(carto_like_map(name));
    study.Current_Surface = 1;
    study.Surfaces[1].Current_Data_Point_Ptr = 2;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.update_controls_state();
    for (const QSize size : {QSize(1280, 800), QSize(1600, 1000), QSize(1920, 1080), QSize(1280, 800)}) {
        SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
        window.resize(size);
        QCoreApplication::processEvents();
        expect_controls_apart(window, true);
        const QAbstractItemModel& model = *window.Data_Points_List_StringGrid->model();
        ASSERT_EQ(model.rowCount(), 6);
        EXPECT_EQ(model.data(model.index(0, 5)).toString(), QStringLiteral("100.75"));
        EXPECT_EQ(model.headerData(5, Qt::Horizontal).toString(), QStringLiteral("Bipolar voltage"));
        EXPECT_EQ(model.headerData(4, Qt::Horizontal).toString(), QStringLiteral("Local Activation Time"));
    }
}

// A study closed and another shown on the same map and set, with as many points and kinds
// but wider names and numbers: the left page is fitted to the new tables, as wide as a
// resize fits it.
TEST(MainWindow, LeftPageFitsTheNextStudy) {
    Program_Folder folder;
    Started_Program program(folder);
    TMain_Application_Window& window = program.window();
    STUDY_Class& study = *window.STUDY;
    study.Surfaces.push_back(annotation_map(6));
    study.Current_Surface = 0;
    window.resize(1280, 800);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.update_controls_state();
    QCoreApplication::processEvents();
    const int narrow = window.Left_PageControl->width();

    study.Surfaces.clear();
    window.clear_controls();  // as a closed study leaves the window
    study.Surfaces.push_back(carto_like_map("2-Map"));
    study.Current_Surface = 0;
    window.update_controls_state();
    QCoreApplication::processEvents();
    const int next = window.Left_PageControl->width();
    expect_controls_apart(window, true);

    window.resize(1281, 800);
    QCoreApplication::processEvents();
    window.resize(1280, 800);
    QCoreApplication::processEvents();
    EXPECT_GT(next, narrow);
    EXPECT_EQ(next, window.Left_PageControl->width());
}
