/*
 * Builds the display options dialog in code, as three columns of controls with the buttons below,
 * and handles its clicks. Form_Placer objects place the controls from top to bottom, and their
 * final positions decide where the buttons go and how large the window is. The handlers only
 * change controls or end the dialog with a result; no display setting is touched here. The values
 * given in the constructor are therefore just what the controls hold until a command writes them.
 */
#include "ui/forms/display_options_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

#include <algorithm>

namespace {

constexpr int options_label_width = 190;
constexpr int options_field_width = 90;
// Distance between the left edges of two columns: label, gap, field and 20 pixels of free space. A
// wider label or field moves the second and third columns along with it.
constexpr int options_column_step = options_label_width + Form_Placer::gap + options_field_width + 20;

// Both ends are included, so numbers(1, 15) gives 15 items. The item at index i reads first + i,
// which matters to callers that select by index.
QStringList numbers(int first, int last) {
    QStringList items;
    for (int i = first; i <= last; ++i) items << QString::number(i);
    return items;
}

}  // namespace

TDisplay_Options_Form_1::TDisplay_Options_Form_1(QWidget* parent)
    : Zentrel_Dialog(QStringLiteral("Display_Options_Form_1"), QStringLiteral("Display options"), parent) {
    // First column: data points and ablation points.
    Form_Placer first(this, 10, 10, options_label_width, options_field_width);
    QGroupBox* points = first.begin_group("Data_Points_GroupBox", QStringLiteral("Data points display"));
    // The rows inside a group get their own placer, because their positions are relative to the
    // group box and not to the dialog. The outer placer stays where it is until end_group.
    Form_Placer point_rows = first.inside(points);
    Draw_Data_Points_CheckBox = point_rows.check("Draw_Data_Points_CheckBox", QStringLiteral("Display data points"), true);
    DP_Name_CheckBox = point_rows.check("DP_Name_CheckBox", QStringLiteral("Display name"), false);
    // The 7 is an index, not a size: in a list that starts at 1 it selects "8".
    DP_Size_ComboBox = point_rows.combo("DP_Size_ComboBox", QStringLiteral("Size of the Data Point"), numbers(1, 15), 7);
    Pointing_Cross_Display_CheckBox =
        point_rows.check("Pointing_Cross_Display_CheckBox", QStringLiteral("Display pointing cross"), true);
    Auto_DP_Size_Scaling_CheckBox =
        point_rows.check("Auto_DP_Size_Scaling_CheckBox", QStringLiteral("Autmatic size scaling "), true);
    DPSize_Scaling_Factor_Edit =
        point_rows.edit("DPSize_Scaling_Factor_Edit", QStringLiteral("Scaling factor [0-100]"), QStringLiteral("50"));
    // Digits only, without a point or a sign, so a typed factor is a whole number.
    set_digits_only(DPSize_Scaling_Factor_Edit, false);
    // Must follow the last row of the group: the height is taken from where point_rows stopped,
    // and only then does the first column move below the box.
    first.end_group(points, point_rows);

    QGroupBox* ablation = first.begin_group("Ablation_Points_GroupBox", QStringLiteral("Ablation points display"));
    Form_Placer ablation_rows = first.inside(ablation);
    DAP_CheckBox = ablation_rows.check("DAP_CheckBox", QStringLiteral("Display ablation points"), true);
    AblPointSizeComboBox = ablation_rows.combo("AblPointSizeComboBox", QStringLiteral("Size of ablation points"),
                                               numbers(1, 15), 7);
    first.end_group(ablation, ablation_rows);

    QGroupBox* contours = first.begin_group("Contours_GroupBox", QStringLiteral("Contours display"));
    Form_Placer contour_rows = first.inside(contours);
    Isovalues_CheckBox = contour_rows.check("Isovalues_CheckBox", QStringLiteral("Display iso-values contours"), false);
    Palette_Coarsening_LeveL_Edit =
        contour_rows.edit("Palette_Coarsening_LeveL_Edit", QStringLiteral("Contour interval"), QStringLiteral("2"));
    // Index 0 selects a thickness of "1".
    Line_Thickness_ComboBox =
        contour_rows.combo("Line_Thickness_ComboBox", QStringLiteral("Line thickness"), numbers(1, 10), 0);
    first.end_group(contours, contour_rows);

    // A radio group is a box of its own, so it goes straight into the column without begin_group
    // and end_group. Index 2 selects the third font.
    Font_RadioGroup = first.radio("Font_RadioGroup", QStringLiteral("Font type in 3D panel"),
                                  {QStringLiteral("Times Roman 10"), QStringLiteral("Halvetica 12"),
                                   QStringLiteral("Halvetica 18"), QStringLiteral("Times Roman 24")},
                                  2);

    // Second column: the colour scale.
    Form_Placer second(this, 10 + options_column_step, 10, options_label_width, options_field_width);
    QGroupBox* palette = second.begin_group("Palette_GroupBox", QStringLiteral("Color scale palette settings"));
    Form_Placer palette_rows = second.inside(palette);
    Fixed_Palette_Range_CheckBox =
        palette_rows.check("Fixed_Palette_Range_CheckBox", QStringLiteral("Fixed scale range"), false);
    Fixed_Palette_Range_Min_Edit =
        palette_rows.edit("Fixed_Palette_Range_Min_Edit", QStringLiteral("Min"), QStringLiteral("0"));
    Fixed_Palette_Range_Max_Edit =
        palette_rows.edit("Fixed_Palette_Range_Max_Edit", QStringLiteral("Max"), QStringLiteral("1"));
    // The two preset buttons share one row with 8 pixels between them: a row 300 wide gives two
    // buttons of 146.
    const int preset_width = (palette_rows.width() - 8) / 2;
    // The buttons are children of the group box and use the coordinates of palette_rows, so they
    // line up with the rows above. make_button does not advance the placer.
    P1_Limits_Button = make_button(palette, "P1_Limits_Button", QStringLiteral("Preset: 0.2 - 1.0"),
                                   palette_rows.x(), palette_rows.y(), preset_width, 28);
    P2_Limits_Button = make_button(palette, "P2_Limits_Button", QStringLiteral("Preset: 0.5 - 1.5"),
                                   palette_rows.x() + preset_width + 8, palette_rows.y(), preset_width, 28);
    // Makes up for the buttons placed by hand: 28 pixels for their height and 6 below. Without it
    // the next check box would lie on top of them.
    palette_rows.skip(34);
    Invert_Palette_CheckBox = palette_rows.check("Invert_Palette_CheckBox", QStringLiteral("Invert palette"), false);
    Palette_Type_RadioGroup = palette_rows.radio("Palette_Type_RadioGroup", QStringLiteral("Palette"),
                                                 {QStringLiteral("Thermal palette"), QStringLiteral("White->Red")}, 0);
    DTS_Edit = palette_rows.edit("DTS_Edit", QStringLiteral("Text dist from surface"), QStringLiteral("0"));
    second.end_group(palette, palette_rows);

    // Hidden controls, kept under the colour scale group.
    Display_Propagation_Arrow_CheckBox = second.check(
        "Display_Propagation_Arrow_CheckBox", QStringLiteral("Display 3D arrow pointing direction of propagation"), false);
    Display_All_DP_Sets_CheckBox =
        second.check("Display_All_DP_Sets_CheckBox", QStringLiteral("Display all data point sets"), false);
    Extremes_Colours_RadioGroup = second.radio(
        "Extremes_Colours_RadioGroup", QStringLiteral("Extremes colours"),
        {QStringLiteral("Nothing special"), QStringLiteral("Low: black, high: white"),
         QStringLiteral("Low: white, high: black")},
        0);
    Display_Patient_Doll_CheckBox =
        second.check("Display_Patient_Doll_CheckBox", QStringLiteral("Display patient doll"), false);
    Display_Segmentation_Paths_CheckBox =
        second.check("Display_Segmentation_Paths_CheckBox", QStringLiteral("Display segmentation paths"), true);
    Min_09Max_Range_CheckBox = second.check("Min_09Max_Range_CheckBox", QStringLiteral("Min-0.9*Max range"), false);
    Transparency_Label = second.note("Transparency_Label", QStringLiteral("Transparency level"));
    // The placer has no scroll bar row, so the bar is placed by hand at the position the note
    // left, and the accessible name and buddy that edit and combo rows get are set here.
    Transparency_ScrollBar = new QScrollBar(Qt::Horizontal, this);
    Transparency_ScrollBar->setObjectName(QStringLiteral("Transparency_ScrollBar"));
    Transparency_ScrollBar->setRange(0, 100);
    Transparency_ScrollBar->setValue(0);
    Transparency_ScrollBar->setGeometry(second.x(), second.y(), second.width(), 20);
    Transparency_ScrollBar->setAccessibleName(Transparency_Label->text());
    Transparency_Label->setBuddy(Transparency_ScrollBar);
    // A child hidden explicitly stays hidden when its dialog is shown, so this one pass is enough.
    // The check boxes and the radio group carry their own captions, and the scroll bar's label is
    // listed with it. An edit or combo added here would leave its separate label visible.
    for (QWidget* hidden : std::initializer_list<QWidget*>{
             Display_Propagation_Arrow_CheckBox, Display_All_DP_Sets_CheckBox, Extremes_Colours_RadioGroup,
             Display_Patient_Doll_CheckBox, Display_Segmentation_Paths_CheckBox, Min_09Max_Range_CheckBox,
             Transparency_Label, Transparency_ScrollBar})
        hidden->hide();

    // Third column: geometry, signals and arrows.
    Form_Placer third(this, 10 + 2 * options_column_step, 10, options_label_width, options_field_width);
    Display_Geo_Nodes_CheckBox = third.check("Display_Geo_Nodes_CheckBox", QStringLiteral("Display geometry nodes"), false);
    Display_Edges_CheckBox = third.check("Display_Edges_CheckBox", QStringLiteral("Display mesh geometry edges"), true);
    Display_Triangles_CheckBox = third.check("Display_Triangles_CheckBox", QStringLiteral("Display 3D surface"), true);
    Display_Segments_CheckBox = third.check("Display_Segments_CheckBox", QStringLiteral("Display segments names"), true);
    PaintRegPoints_CheckBox =
        third.check("PaintRegPoints_CheckBox", QStringLiteral("Display 3D registraiton markers"), true);
    Display_Map_Title_CheckBox =
        third.check("Display_Map_Title_CheckBox", QStringLiteral("Display map title and value"), false);
    Display_Paths_CheckBox = third.check("Display_Paths_CheckBox", QStringLiteral("Display paths"), false);
    Display_17_LV_markersCheckBox =
        third.check("Display_17_LV_markersCheckBox", QStringLiteral("Display 17 LV segmentation markers"), false);
    Display_Normals_CheckBox = third.check("Display_Normals_CheckBox", QStringLiteral("Display normals to surface"), true);
    Interpolation_CheckBox = third.check("Interpolation_CheckBox", QStringLiteral("Surface Interpolation"), false);
    Display_3D_Point_Cloud_CheckBox =
        third.check("Display_3D_Point_Cloud_CheckBox", QStringLiteral("Display 3D point cloud"), false);
    // The item order is what item_index reports: 0 for black, 1 for white.
    Background_Color_RadioGroup = third.radio("Background_Color_RadioGroup", QStringLiteral("Background color"),
                                              {QStringLiteral("Black"), QStringLiteral("White")}, 0);
    Display_Local_Signal_CheckBox =
        third.check("Display_Local_Signal_CheckBox", QStringLiteral("Display Local Signal"), true);
    Display_Ref1_Signal_CheckBox =
        third.check("Display_Ref1_Signal_CheckBox", QStringLiteral("Display Reference Signal"), true);
    Display_ECG_Signal_CheckBox = third.check("Display_ECG_Signal_CheckBox", QStringLiteral("Display ECG Signal"), true);
    Display_Arrows_CheckBox = third.check("Display_Arrows_CheckBox", QStringLiteral("Display arrows"), false);
    AT_Edit = third.edit("AT_Edit", QStringLiteral("Arrow thickness"), QStringLiteral("0"));
    PS_Edit = third.edit("PS_Edit", QStringLiteral("Perpendicular shift"), QStringLiteral("0"));
    AS_Edit = third.edit("AS_Edit", QStringLiteral("Arrow scaling"), QStringLiteral("0"));

    // The buttons go below the longest visible column. For the second column the group's bottom
    // edge is used, as second.y() also counts the hidden rows. QRect::bottom() is y + height - 1,
    // so 7 gives the same 6 pixel space as end_group: a box at 10 with height 100 has bottom 109
    // and gives 116.
    const int bottom = std::max({first.y(), palette->geometry().bottom() + 7, third.y()});
    const int right_edge = third.x() + third.width();
    // OK ends at the right edge of the third column. Cancel starts 250 before that edge and is 120
    // wide, which leaves 10 pixels between the two.
    OK_Button = make_button(this, "OK_Button", QStringLiteral("CLOSE"), right_edge - 120, bottom + 10, 120, 40);
    Cancel_Button =
        make_button(this, "Cancel_Button", QStringLiteral("Cancel"), right_edge - 250, bottom + 10, 120, 40);
    // make_button switches auto-default off, so the default button has to be named here for Enter
    // to press it.
    OK_Button->setDefault(true);

    connect(OK_Button, &QPushButton::clicked, this, &TDisplay_Options_Form_1::OK_ButtonClick);
    connect(Cancel_Button, &QPushButton::clicked, this, &TDisplay_Options_Form_1::Cancel_ButtonClick);
    connect(P1_Limits_Button, &QPushButton::clicked, this, &TDisplay_Options_Form_1::P1_Limits_ButtonClick);
    connect(P2_Limits_Button, &QPushButton::clicked, this, &TDisplay_Options_Form_1::P2_Limits_ButtonClick);
    // Connected to clicked, which setChecked does not emit, so the preset buttons can check the
    // box without calling this slot.
    connect(Fixed_Palette_Range_CheckBox, &QCheckBox::clicked, this,
            &TDisplay_Options_Form_1::Fixed_Palette_Range_CheckBoxClick);
    // Needs OK_Button in its final place, since the window size is worked out from its geometry.
    FormResize();
}

void TDisplay_Options_Form_1::OK_ButtonClick() {
    // Closes the dialog with the OK result. The controls keep their values, and the command reads
    // them after the modal call returns.
    finish(Modal_Result::OK);
}

void TDisplay_Options_Form_1::Cancel_ButtonClick() {
    // Gives the same result as Escape, which arrives through Zentrel_Dialog::reject. Edits are not
    // undone in the controls, so a command has to write them again before the next showing.
    finish(Modal_Result::Cancel);
}

void TDisplay_Options_Form_1::FormResize() {
    const QRect ok = OK_Button->geometry();
    // A bottom row at y 610 with height 40 gives a window 730 high. The fixed size also keeps the
    // user from resizing a layout that has no stretching parts.
    setFixedSize(ok.x() + ok.width() + 80, ok.y() + ok.height() + 80);
}

void TDisplay_Options_Form_1::Fixed_Palette_Range_CheckBoxClick() {}

void TDisplay_Options_Form_1::P1_Limits_ButtonClick() {
    // Only fills in the controls and leaves the dialog open, so the user can still adjust the
    // range or cancel.
    Fixed_Palette_Range_Min_Edit->setText(QStringLiteral("0.2"));
    Fixed_Palette_Range_Max_Edit->setText(QStringLiteral("1.0"));
    Fixed_Palette_Range_CheckBox->setChecked(true);
}

void TDisplay_Options_Form_1::P2_Limits_ButtonClick() {
    Fixed_Palette_Range_Min_Edit->setText(QStringLiteral("0.5"));
    Fixed_Palette_Range_Max_Edit->setText(QStringLiteral("1.5"));
    // Checked along with the limits, so that one click selects both the range and its use.
    Fixed_Palette_Range_CheckBox->setChecked(true);
}
