// The design of the common windows: every control by name with its caption, design
// value and visibility, and every window's caption and size.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QTest>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QDialog>
#include <QFont>
#include <QFontMetricsF>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTableWidget>

#include <map>
#include <string>
#include <vector>

#include "forms_test_tools.h"
#include "ui/forms/about_window_form.h"
#include "ui/forms/annotation_parameters_form.h"
#include "ui/forms/app_settings_form.h"
#include "ui/forms/ask_for_single_item_form.h"
#include "ui/forms/ask_for_start_stop_step_form.h"
#include "ui/forms/common_forms.h"
#include "ui/forms/display_options_form.h"
#include "ui/forms/geometric_transformation_form.h"
#include "ui/forms/help_form.h"
#include "ui/forms/lumtra_options_form.h"
#include "ui/forms/progress_form.h"
#include "ui/forms/rich_edit_form.h"
#include "ui/forms/selection_list_form.h"
#include "ui/forms/stringgrid_form.h"

namespace {

// Builds the common windows and compares them with expected values written down as tables. The map
// made here finds a window by its Qt object name, and the form name in a table row is the key into
// it; the first test walks the window rows, then the control rows, and ends with a geometry check
// that builds windows of its own. The second test shows the annotation parameters dialog on screen
// and measures its captions there. The map holds plain addresses and owns nothing, so the
// Common_Forms object has to stay alive as long as the map is in use.
std::map<std::string, QDialog*> forms_by_name(const Common_Forms& forms) {
    std::vector<QDialog*> all = {&forms.Progress_Form(), &forms.StringGrid_Form(), &forms.Rich_Edit_Form(),
                                 &forms.Selection_List_Form(), &forms.Ask_For_Single_Item_Form1(),
                                 &forms.AskFor_StartStopStep_Form(), &forms.App_Settings_Form(),
                                 &forms.Annotation_Parameters_Form(), &forms.LUMTRA_Options_Form(),
                                 &forms.Display_Options_Form_1(), &forms.Gemetric_Transformation_Form(),
                                 &forms.Help_Form(), &forms.About_Window_Form1()};
    // Two windows with the same object name would share one entry, the later replacing the
    // earlier, and the map would then hold 12 windows and not 13. A window without a name would
    // still be counted, under the empty key, but the lookup of its table row would fail.
    std::map<std::string, QDialog*> by_name;
    for (QDialog* form : all) by_name[form->objectName().toStdString()] = form;
    return by_name;
}

// What one window is expected to look like straight after construction, before it is shown.
struct Window_Row {
    // The window's object name, which has to match a key of forms_by_name exactly.
    const char* form;
    const char* caption;
    int width, height;  // client area; 0 when the layout decides
    // True when the minimum and maximum sizes are equal, so the user can't resize the window.
    bool fixed;
};

// What one control is expected to show. The last member has a default, so a row may stop after the
// visibility flag.
struct Control_Row {
    const char* form;
    // The control's object name, searched for inside the row's own window; names such as
    // Close_Button occur in several windows.
    const char* control;
    // An edit field has no caption of its own, so its row carries the text that labels it: X_Edit
    // expects the same words as Translation_Label. Fields that follow on the same line, such as
    // Y_Edit, expect an empty caption.
    const char* caption;
    // The state as text: an edit's contents, "checked" or "unchecked" for a check box, and for a
    // choice a number, a colon and the entries. In "0:1..10" the number can't be an entry, since 0
    // lies outside 1 to 10; it is a position counted from 0.
    const char* value;
    // Whether the control would appear once its window is shown; the windows themselves are still
    // hidden when this is compared.
    bool visible;
    const char* heading = "";  // the enclosing group's title, when the control has one
};

// The adjacent literals join into one string, so the bar at the end of a line is what separates
// its last entry from the first of the next. Counting from 0, the leading 4 falls on "Maximum
// Slope (Up+Down)"; inserting an entry before that one means raising the number too.
const char* const algorithms =
    "4:Maximum Value|Minimum Value|Maximum Down Slope|Maximum Up Slope|Maximum Slope (Up+Down)|"
    "Maximum deviation from baseline|Crossing the zero line|According to local peak|"
    "Onset of local deflection|Offset of local deflection";

// Captions are compared character by character, so spelling, double spaces and trailing spaces
// count: "Rotation  Teta Fi" has two spaces and "Percentile threshold " ends in one. The checks
// run from the rows to the windows, so a new control is covered once a row names it. The order of
// the rows doesn't affect the result.
const std::vector<Control_Row> control_rows = {
    // Progress and log window.
    {"Progress_Form", "RichEditMain", "", "", true},
    {"Progress_Form", "Cancel_Button", "CLOSE", "", true},
    // Result table.
    {"StringGrid_Form", "StringGrid1", "", "", true},
    {"StringGrid_Form", "CopyTableButton", "Copy table to clipboard (just values)", "", true},
    {"StringGrid_Form", "CopyTableHButton", "Copy table to clipboard (including hearders)", "", true},
    {"StringGrid_Form", "Close_Button", "Close", "", true},
    // Notification.
    {"Rich_Edit_Form", "RichEdit", "", "", true},
    {"Rich_Edit_Form", "Close_Button", "CLOSE", "", true},
    // Selection.
    {"Selection_List_Form", "ListBox", "", "", true},
    {"Selection_List_Form", "OK_Button", "OK", "", true},
    {"Selection_List_Form", "Cancel_Button", "Cancel", "", true},
    {"Selection_List_Form", "Extra_Button", "... custom...", "", false},
    {"Selection_List_Form", "Extra_Button_2", "... custom...", "", false},
    // One-value and range dialogs.
    {"Ask_For_Single_Item_Form1", "Edit_Box", "", "Edit_Box", true},
    {"Ask_For_Single_Item_Form1", "OK_Button", "OK", "", true},
    {"Ask_For_Single_Item_Form1", "Cancel_Button", "Cancel", "", true},
    {"AskFor_StartStopStep_Form", "Start_Value_Edit", "Starting value", "0", true},
    {"AskFor_StartStopStep_Form", "Stop_Value_Edit", "End value", "1", true},
    {"AskFor_StartStopStep_Form", "Step_Value_Edit", "Step", "0.1", true},
    {"AskFor_StartStopStep_Form", "Close_Button", "CLOSE", "", true},
    // Application settings.
    {"App_Settings_Form", "MaxGeoNodes_Number_Edit", "Maximum number of goemetry nodes", "0", true},
    {"App_Settings_Form", "Close_Button", "CLOSE", "", true},
    {"App_Settings_Form", "Cancel_Button", "Cancel", "", true},
    // Annotation parameters.
    {"Annotation_Parameters_Form", "Annotation_Algorithm_RadioGroup", "Annotation algorithm", algorithms, true},
    {"Annotation_Parameters_Form", "ROV_Left_Edge_Edit", "Begin [ms]", "10", true,
     "Annotation window of interest position"},
    {"Annotation_Parameters_Form", "ROV_Right_Edge_Edit", "End [ms]", "120", true,
     "Annotation window of interest position"},
    {"Annotation_Parameters_Form", "Automatic_Annotation_Checkbox", "Automatic annotation", "checked", true},
    {"Annotation_Parameters_Form", "Individual_Ref_Annotation_CheckBox", "Individual reference time annotation",
     "checked", true},
    {"Annotation_Parameters_Form", "MinVolt_LAT_Annotaiton_Edit", "Min voltage required for LAT annotation [mv]",
     "20", true},
    {"Annotation_Parameters_Form", "EOS_SD_WL_Edit", "SD window size [ms]", "20", true,
     "Onset/offset local deflection:"},
    {"Annotation_Parameters_Form", "EOS_Th_Edit", "Cutoff threshold [%]", "30", true,
     "Onset/offset local deflection:"},
    {"Annotation_Parameters_Form", "Scar_Threshold_Edit", "Scar threshold [mV]", "0.5", true,
     "Voltage Amplitude Thresholds"},
    {"Annotation_Parameters_Form", "BZ_Threshold_Edit", "Border zone threshold [mV]", "1.5", true,
     "Voltage Amplitude Thresholds"},
    {"Annotation_Parameters_Form", "Conduction_Block_Th_Edit", "Conduction block [m/s]", "0.1", true,
     "Conduction Velocity Thresholds"},
    {"Annotation_Parameters_Form", "Slow_Conduction_Th_Edit", "Slow conduction [m/s]", "0.5", true,
     "Conduction Velocity Thresholds"},
    {"Annotation_Parameters_Form", "QRS_Duration_Edit", "QRS duration [ms]", "250", true, "VT mapping parameters:"},
    {"Annotation_Parameters_Form", "PDT_For_ED_Edit", "Peak detection threshold for ED", "0.25", true,
     "VT mapping parameters:"},
    {"Annotation_Parameters_Form", "SD_Size_forED_Edit", "SD sliding window size for ED", "40", true,
     "VT mapping parameters:"},
    {"Annotation_Parameters_Form", "LocalThreshold_Edit", "Voltage threshold for local deflection [mV]", "0.05", true},
    {"Annotation_Parameters_Form", "Max_Deflection_Duration_Edit", "Local deflection max duration threshold [ms]",
     "150", true},
    {"Annotation_Parameters_Form", "DataPoints_space_Filling_Th_Edit", "Data point space filling threshold [mm]",
     "20", true},
    {"Annotation_Parameters_Form", "Max_Dist_Corr_Nodes_Edit",
     "Max distance in projecting data points to surface [mm]", "20", true},
    {"Annotation_Parameters_Form", "Shannon_Source_RadioGroup", "Source for Shannon Entropy",
     "0:Original signal|Normalized voltage", true, "Shannon entropy calculation"},
    {"Annotation_Parameters_Form", "Bin_Size_Edit", "Bin size [mV]", "0.01", true, "Shannon entropy calculation"},
    {"Annotation_Parameters_Form", "ShannonSDCheckBox", "Use SD to set bin size", "unchecked", true,
     "Shannon entropy calculation"},
    {"Annotation_Parameters_Form", "ShenOnDerivativeCheckBox", "Use derivative", "unchecked", true,
     "Shannon entropy calculation"},
    {"Annotation_Parameters_Form", "WL_Seg_Detr_Edit", "Window length for segmental linear detrending [ms]:", "200",
     true, "Shannon entropy calculation"},
    {"Annotation_Parameters_Form", "Calc_Shannon_Each_Interp_CheckBox", "Calculate Shannon during each interpolation",
     "checked", true, "Shannon entropy calculation"},
    {"Annotation_Parameters_Form", "ShE_Just_Portion_CheckBox", "Take just portion of the signal", "checked", true,
     "Shannon entropy calculation"},
    {"Annotation_Parameters_Form", "ShEn_Begin_Edit", "Beginning of the singal [ms]", "0", true,
     "Shannon entropy calculation"},
    {"Annotation_Parameters_Form", "ShEn_End_Edit", "End of the singal [ms]", "4000", true,
     "Shannon entropy calculation"},
    {"Annotation_Parameters_Form", "OK_Button", "CLOSE", "", true},
    {"Annotation_Parameters_Form", "Cancel_Button", "Cancel", "", true},
    // Module options.
    {"LUMTRA_Options_Form", "Perc_Th_Edit", "Percentile threshold ", "90", true,
     "Microfractionation analysis parameters"},
    {"LUMTRA_Options_Form", "D_WL_Edit", "Sliding window size [ms]", "15", true,
     "Electrical dispersion analysis parameters"},
    {"LUMTRA_Options_Form", "D_Th_Edit", "Voltage threshold [mV]", "0.05", true,
     "Electrical dispersion analysis parameters"},
    {"LUMTRA_Options_Form", "BCLAF_Edit", "Base cycle length [ms]", "180", true,
     "Electrical dispersion analysis parameters"},
    {"LUMTRA_Options_Form", "DispRangeEdit", "Blanking range [+- X ms]", "15", true,
     "Electrical dispersion analysis parameters"},
    {"LUMTRA_Options_Form", "AutoBlankRangeCheckBox", "Auto (AFCL/2N)", "checked", true,
     "Electrical dispersion analysis parameters"},
    {"LUMTRA_Options_Form", "Disp_Alg_RadioGroup", "Algorithm", "1:Threshold based|Local deflection based", true,
     "Electrical dispersion analysis parameters"},
    {"LUMTRA_Options_Form", "MinDPEdit", "Min number of data points:", "8", true,
     "Electrical dispersion analysis parameters"},
    {"LUMTRA_Options_Form", "Ok_Button", "Ok", "", true},
    {"LUMTRA_Options_Form", "Cancel_Button", "Cancel", "", true},
    // Display options, first table.
    {"Display_Options_Form_1", "Draw_Data_Points_CheckBox", "Display data points", "checked", true, "Data points display"},
    {"Display_Options_Form_1", "DP_Name_CheckBox", "Display name", "unchecked", true, "Data points display"},
    {"Display_Options_Form_1", "DP_Size_ComboBox", "Size of the Data Point", "7:1..15", true, "Data points display"},
    {"Display_Options_Form_1", "Pointing_Cross_Display_CheckBox", "Display pointing cross", "checked", true,
     "Data points display"},
    {"Display_Options_Form_1", "Auto_DP_Size_Scaling_CheckBox", "Autmatic size scaling ", "checked", true,
     "Data points display"},
    {"Display_Options_Form_1", "DPSize_Scaling_Factor_Edit", "Scaling factor [0-100]", "50", true,
     "Data points display"},
    {"Display_Options_Form_1", "DAP_CheckBox", "Display ablation points", "checked", true, "Ablation points display"},
    {"Display_Options_Form_1", "AblPointSizeComboBox", "Size of ablation points", "7:1..15", true,
     "Ablation points display"},
    {"Display_Options_Form_1", "Fixed_Palette_Range_CheckBox", "Fixed scale range", "unchecked", true,
     "Color scale palette settings"},
    {"Display_Options_Form_1", "Fixed_Palette_Range_Min_Edit", "Min", "0", true, "Color scale palette settings"},
    {"Display_Options_Form_1", "Fixed_Palette_Range_Max_Edit", "Max", "1", true, "Color scale palette settings"},
    {"Display_Options_Form_1", "P1_Limits_Button", "Preset: 0.2 - 1.0", "", true, "Color scale palette settings"},
    {"Display_Options_Form_1", "P2_Limits_Button", "Preset: 0.5 - 1.5", "", true, "Color scale palette settings"},
    {"Display_Options_Form_1", "Invert_Palette_CheckBox", "Invert palette", "unchecked", true,
     "Color scale palette settings"},
    {"Display_Options_Form_1", "Palette_Type_RadioGroup", "Palette", "0:Thermal palette|White->Red", true,
     "Color scale palette settings"},
    {"Display_Options_Form_1", "DTS_Edit", "Text dist from surface", "0", true, "Color scale palette settings"},
    {"Display_Options_Form_1", "Isovalues_CheckBox", "Display iso-values contours", "unchecked", true,
     "Contours display"},
    {"Display_Options_Form_1", "Palette_Coarsening_LeveL_Edit", "Contour interval", "2", true, "Contours display"},
    {"Display_Options_Form_1", "Line_Thickness_ComboBox", "Line thickness", "0:1..10", true, "Contours display"},
    {"Display_Options_Form_1", "Font_RadioGroup", "Font type in 3D panel",
     "2:Times Roman 10|Halvetica 12|Halvetica 18|Times Roman 24", true},
    // Display options, second table.
    {"Display_Options_Form_1", "Display_Geo_Nodes_CheckBox", "Display geometry nodes", "unchecked", true},
    {"Display_Options_Form_1", "Display_Edges_CheckBox", "Display mesh geometry edges", "checked", true},
    {"Display_Options_Form_1", "Display_Triangles_CheckBox", "Display 3D surface", "checked", true},
    {"Display_Options_Form_1", "Display_Segments_CheckBox", "Display segments names", "checked", true},
    {"Display_Options_Form_1", "PaintRegPoints_CheckBox", "Display 3D registraiton markers", "checked", true},
    {"Display_Options_Form_1", "Display_Map_Title_CheckBox", "Display map title and value", "unchecked", true},
    {"Display_Options_Form_1", "Display_Paths_CheckBox", "Display paths", "unchecked", true},
    {"Display_Options_Form_1", "Display_17_LV_markersCheckBox", "Display 17 LV segmentation markers", "unchecked", true},
    {"Display_Options_Form_1", "Display_Normals_CheckBox", "Display normals to surface", "checked", true},
    {"Display_Options_Form_1", "Interpolation_CheckBox", "Surface Interpolation", "unchecked", true},
    {"Display_Options_Form_1", "Display_3D_Point_Cloud_CheckBox", "Display 3D point cloud", "unchecked", true},
    {"Display_Options_Form_1", "Background_Color_RadioGroup", "Background color", "0:Black|White", true},
    {"Display_Options_Form_1", "Display_Local_Signal_CheckBox", "Display Local Signal", "checked", true},
    {"Display_Options_Form_1", "Display_Ref1_Signal_CheckBox", "Display Reference Signal", "checked", true},
    {"Display_Options_Form_1", "Display_ECG_Signal_CheckBox", "Display ECG Signal", "checked", true},
    {"Display_Options_Form_1", "Display_Arrows_CheckBox", "Display arrows", "unchecked", true},
    {"Display_Options_Form_1", "AT_Edit", "Arrow thickness", "0", true},
    {"Display_Options_Form_1", "PS_Edit", "Perpendicular shift", "0", true},
    {"Display_Options_Form_1", "AS_Edit", "Arrow scaling", "0", true},
    {"Display_Options_Form_1", "OK_Button", "CLOSE", "", true},
    {"Display_Options_Form_1", "Cancel_Button", "Cancel", "", true},
    // Display options, hidden controls.
    {"Display_Options_Form_1", "Display_Propagation_Arrow_CheckBox",
     "Display 3D arrow pointing direction of propagation", "unchecked", false},
    {"Display_Options_Form_1", "Display_All_DP_Sets_CheckBox", "Display all data point sets", "unchecked", false},
    {"Display_Options_Form_1", "Extremes_Colours_RadioGroup", "Extremes colours",
     "0:Nothing special|Low: black, high: white|Low: white, high: black", false},
    {"Display_Options_Form_1", "Display_Patient_Doll_CheckBox", "Display patient doll", "unchecked", false},
    {"Display_Options_Form_1", "Display_Segmentation_Paths_CheckBox", "Display segmentation paths", "checked", false},
    {"Display_Options_Form_1", "Min_09Max_Range_CheckBox", "Min-0.9*Max range", "unchecked", false},
    {"Display_Options_Form_1", "Transparency_ScrollBar", "Transparency level", "0:0..100", false},
    // Geometrical transformation.
    {"Gemetric_Transformation_Form", "Translation_Label", "Translation X Y Z", "", true},
    {"Gemetric_Transformation_Form", "X_Edit", "Translation X Y Z", "0", true},
    {"Gemetric_Transformation_Form", "Y_Edit", "", "0", true},
    {"Gemetric_Transformation_Form", "Z_Edit", "", "0", true},
    {"Gemetric_Transformation_Form", "Rotation_Label", "Rotation  Teta Fi", "", true},
    {"Gemetric_Transformation_Form", "Teta_Edit", "Rotation  Teta Fi", "0", true},
    {"Gemetric_Transformation_Form", "Fi_Edit", "", "0", true},
    {"Gemetric_Transformation_Form", "Scaling_Label", "Scaling for X Y Z", "", true},
    {"Gemetric_Transformation_Form", "aX_Edit", "Scaling for X Y Z", "1", true},
    {"Gemetric_Transformation_Form", "aY_Edit", "", "1", true},
    {"Gemetric_Transformation_Form", "aZ_Edit", "", "1", true},
    {"Gemetric_Transformation_Form", "Seg_No_Label", "For segment id:", "", true},
    {"Gemetric_Transformation_Form", "Seg_No_Edit", "For segment id:", "0", true},
    {"Gemetric_Transformation_Form", "Whole_Geometry_Label", "(0 - whole geometry)", "", true},
    {"Gemetric_Transformation_Form", "OK_Button", "OK", "", true},
    {"Gemetric_Transformation_Form", "Cancel_Button", "Cancel", "", true},
    // Help and welcome.
    {"Help_Form", "Label1", "For help, go to:", "", true},
    {"Help_Form", "LinkLabel", "", "", true},
    {"Help_Form", "Close_Button", "Close", "", true},
    {"About_Window_Form1", "About_Text", "", "", true},
    {"About_Window_Form1", "Close_Button", "Continue", "", true},
};

}  // namespace

namespace {

// The sizes and fonts the windows are designed with.
void check_design_geometry() {
    // These windows are separate from those in Common_Forms and are never shown, so what is read
    // below is the state their constructors leave.
    TProgress_Form progress;
    // The numbers fit the 569 x 465 window in the window table: 8 + 553 + 8 = 569 across, and 8 +
    // 401 = 409 down, a gap of 6 to the button at 415, then 415 + 42 + 8 = 465. Changing one of
    // these sizes means adjusting the others with it.
    EXPECT_EQ(progress.RichEditMain->geometry(), QRect(8, 8, 553, 401));
    EXPECT_EQ(progress.Cancel_Button->geometry(), QRect(8, 415, 553, 42));
    EXPECT_TRUE(progress.RichEditMain->isReadOnly());
    // pixelSize() gives -1 for a font sized in points, so this also requires the size to be set in
    // pixels, which keeps it independent of the screen's resolution.
    EXPECT_EQ(progress.RichEditMain->font().pixelSize(), 16);
    // The log's columns line up: every character advances alike. (QFontInfo::fixedPitch()
    // reads the font file's own flag, which some monospaced fonts such as Noto Sans Mono
    // leave unset, so it would tell which fonts are installed, not what the window shows.)
    const QFontMetricsF log_metrics(progress.RichEditMain->font());
    // Without this the loop below could pass on a font that measures nothing, because advances of
    // 0 would all be equal.
    EXPECT_GT(log_metrics.horizontalAdvance(QLatin1Char('i')), 0.0);
    // In a proportional font these characters differ clearly from the narrow 'i': 'W' and 'm' are
    // wide, while the full stop and the space have widths of their own. A failure prints the
    // character that broke the column.
    for (const char c : {'W', 'm', '.', '1', ' '})
        EXPECT_EQ(log_metrics.horizontalAdvance(QLatin1Char(c)), log_metrics.horizontalAdvance(QLatin1Char('i'))) << c;
    EXPECT_FALSE(progress.Stop_Requested);

    TStringGrid_Form grid;
    // The size of a grid nobody has filled yet.
    EXPECT_EQ(grid.col_count(), 6);
    EXPECT_EQ(grid.row_count(), 6);
    EXPECT_EQ(grid.StringGrid1->selectionMode(), QAbstractItemView::SingleSelection);

    TRich_Edit_Form rich;
    EXPECT_TRUE(rich.RichEdit->isReadOnly());
    EXPECT_EQ(rich.RichEdit->font().pixelSize(), 12);
    // The button spans the whole window. The comparison is with the window's current width and not
    // with a number, so it still holds if the window is redesigned wider.
    EXPECT_EQ(rich.Close_Button->width(), rich.width());

    TSelection_List_Form selection;
    EXPECT_EQ(selection.font().pixelSize(), 17);
    // List positions count from 0, so -1 can't be mistaken for a chosen row.
    EXPECT_EQ(selection.Selection_Result, -1);
    // The pointer starts null, so code that reads through it has to see it set first.
    EXPECT_EQ(selection.Selection_Items, nullptr);
    // The empty actions go with the control table, where both extra buttons start hidden.
    EXPECT_TRUE(selection.Extra_Button_Action.empty());
    EXPECT_TRUE(selection.Extra_Button_2_Action.empty());

    TAsk_For_Single_Item_Form1 single;
    EXPECT_EQ(single.font().pixelSize(), 16);
    // Just the left-to-right order is fixed here, Cancel before OK; the exact positions are left
    // open.
    EXPECT_LT(single.Cancel_Button->x(), single.OK_Button->x());

    TAnnotation_Parameters_Form annotation;
    // The dialog's size follows from where its OK button ends up, which is why its window row has
    // 0 for width and height. With a button at (400, 700) of 120 x 40, the dialog would have to be
    // 400 + 120 + 100 = 620 wide and 700 + 40 + 100 = 840 high.
    const QRect ok = annotation.OK_Button->geometry();
    EXPECT_EQ(annotation.size(), QSize(ok.x() + ok.width() + 100, ok.y() + ok.height() + 100));
    TDisplay_Options_Form_1 display;
    // The same rule as for the annotation dialog, with a margin of 80 pixels in place of 100.
    const QRect display_ok = display.OK_Button->geometry();
    EXPECT_EQ(display.size(), QSize(display_ok.x() + display_ok.width() + 80, display_ok.y() + display_ok.height() + 80));
    // A combo box that can't be edited limits the user to the listed entries, so no typed text has
    // to be parsed or range-checked.
    EXPECT_FALSE(display.DP_Size_ComboBox->isEditable());
    EXPECT_FALSE(display.Line_Thickness_ComboBox->isEditable());
    EXPECT_FALSE(display.AblPointSizeComboBox->isEditable());

    THelp_Form help;
    // A plain label is made to look like a link by three separate settings: underline, blue text
    // and the hand cursor.
    EXPECT_TRUE(help.LinkLabel->font().underline());
    // WindowText is the palette role a QLabel uses for plain text, so the colour is read from
    // there.
    EXPECT_EQ(help.LinkLabel->palette().color(QPalette::WindowText), QColor(Qt::blue));
    EXPECT_EQ(help.LinkLabel->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(help.Label1->font().pixelSize(), 16);

    TAbout_Window_Form1 about;
    EXPECT_TRUE(about.About_Text->isReadOnly());
    // The control table expects an empty caption and value for About_Text, so the presence of the
    // text is checked here. Its wording is free to change.
    EXPECT_FALSE(about.About_Text->toPlainText().isEmpty());
    EXPECT_EQ(about.Close_Button->width(), about.width());
}

}  // namespace

// Widgets need a running QApplication, so one must exist before this test starts. A failed ASSERT
// ends the test at once and skips the remaining rows and the geometry check, while a failed EXPECT
// is reported and the walk goes on.
TEST(Forms, DesignTable) {
    Common_Forms forms;
    const auto by_name = forms_by_name(forms);
    // Adding a window takes three changes that belong together: the list in forms_by_name, this
    // count and a row in the table below.
    ASSERT_EQ(by_name.size(), 13u);

    // A size of 0 x 0 marks the windows whose size comes from their layout, and so from the fonts
    // and style in use; a fixed number would fail from one machine to the next.
    const std::vector<Window_Row> windows = {
        {"Progress_Form", "Please wait...", 569, 465, false},
        {"StringGrid_Form", "Result", 872, 677, false},
        {"Rich_Edit_Form", "Notification", 763, 574, false},
        {"Selection_List_Form", "Selection", 511, 500, true},
        {"Ask_For_Single_Item_Form1", "Input", 546, 70, true},
        {"AskFor_StartStopStep_Form", "Query", 464, 184, false},
        {"App_Settings_Form", "Application settings", 0, 0, false},
        {"Annotation_Parameters_Form", "Annotation parameters", 0, 0, true},
        {"LUMTRA_Options_Form", "LUMTRA analysis options form", 0, 0, false},
        {"Display_Options_Form_1", "Display options", 0, 0, true},
        {"Gemetric_Transformation_Form", "Geometrical transformation", 0, 0, false},
        {"Help_Form", "Help", 505, 104, false},
        {"About_Window_Form1", "Welcome", 827, 661, false},
    };
    for (const Window_Row& row : windows) {
        // Adds the window's name to any failure in this pass of the loop; without it a message
        // would show two values but not whose they are.
        SCOPED_TRACE(row.form);
        // at() throws on a missing key, so an unknown name is stopped here with an ordinary test
        // failure.
        ASSERT_TRUE(by_name.count(row.form));
        QDialog* form = by_name.at(row.form);
        EXPECT_EQ(form->windowTitle().toStdString(), row.caption);
        // Constructing the whole set must not put a window on the screen.
        EXPECT_TRUE(form->isHidden());
        // The width decides for both measures, so a row that gives a height has to give a width as
        // well.
        if (row.width) {
            EXPECT_EQ(form->width(), row.width);
            EXPECT_EQ(form->height(), row.height);
        }
        // The comparison works both ways: a window marked as not fixed fails if its limits
        // coincide. Both dimensions must match, so a window fixed in width alone counts as
        // resizable.
        EXPECT_EQ(form->minimumSize() == form->maximumSize(), row.fixed);
    }

    for (const Control_Row& row : control_rows) {
        SCOPED_TRACE(std::string(row.form) + "::" + row.control);
        ASSERT_TRUE(by_name.count(row.form));
        // The search goes through all levels below the window, so controls inside groups are found
        // too. It returns one match, which means an object name has to be unique within its
        // window.
        auto* control = by_name.at(row.form)->findChild<QWidget*>(QString::fromLatin1(row.control));
        // The helpers and isHidden() below are given this pointer, so a missing control must end
        // the test here.
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control_caption(control), row.caption);
        EXPECT_EQ(control_value(control), row.value);
        // isVisible() would be false for every control, because the windows aren't shown.
        // isHidden() is true for a child that was hidden explicitly, which tells the two cases
        // apart even in a closed window.
        EXPECT_EQ(!control->isHidden(), row.visible);
        // An empty heading means the group isn't checked for this row, not that the control must
        // stand outside a group.
        if (*row.heading) {
            EXPECT_EQ(control_heading(control), row.heading);
        }
    }
    // Runs after the loops, when no row's trace is active, so its failures don't carry the name of
    // an unrelated control.
    check_design_geometry();
}

// Every caption of the annotation parameters dialog shows whole in the dialog's own font:
// each label is as wide as its text needs and ends before its field, each check box and
// radio item as wide as its text, and every control lies inside its group.
TEST(Forms, AnnotationParametersCaptionsShowWhole) {
    Common_Forms forms;
    QDialog& dialog = forms.Annotation_Parameters_Form();
    // Shown because layouts and style settle the final sizes at this point; measured earlier,
    // widths could still be provisional.
    dialog.show();
    // Waits until the window system has really exposed the dialog and gives false on a timeout, in
    // which case there is nothing reliable to measure.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // Counts the labels tied to a field, not all labels in the dialog.
    int labels = 0;
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
        SCOPED_TRACE(label->text().toStdString());
        // sizeHint() is the room the text needs in the label's current font, so a longer caption
        // or a larger font fails here unless the label grows with it.
        EXPECT_GE(label->width(), label->sizeHint().width());
        // The buddy is the field a label belongs to. Labels without one have nothing to run into
        // and are checked for width alone.
        if (const QWidget* field = label->buddy()) {
            // right() is the last pixel inside the label: one at x = 10 with width 100 ends at
            // 109, so a field starting at 110 still passes and one at 109 fails. Both positions
            // are relative to the parent, so a label and its field need the same parent for this
            // to mean anything.
            EXPECT_LT(label->geometry().right(), field->geometry().left());
            ++labels;
        }
    }
    // Keeps the loop from passing because it found no labels or because the buddies were lost. The
    // control table lists 20 edit fields for this dialog, so each needs a label tied to it.
    EXPECT_GE(labels, 20);
    for (const QAbstractButton* box : dialog.findChildren<QAbstractButton*>()) {
        // The search also returns push buttons, such as OK_Button and Cancel_Button, which are
        // left out here.
        if (!qobject_cast<const QCheckBox*>(box) && !qobject_cast<const QRadioButton*>(box)) continue;
        SCOPED_TRACE(box->text().toStdString());
        EXPECT_GE(box->width(), box->sizeHint().width());
    }
    // Direct children alone are taken, because a widget's geometry is given in its parent's
    // coordinates and deeper ones would be measured from another origin. In a group 300 pixels
    // wide the last column is 299, so a right edge of 299 passes and 300 fails.
    for (const QGroupBox* group : dialog.findChildren<QGroupBox*>())
        for (const QWidget* w : group->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            EXPECT_LE(w->geometry().right(), group->width() - 1) << w->objectName().toStdString();
    dialog.hide();
}
