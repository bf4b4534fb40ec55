#pragma once
// The 3D map's display options dialog. The display options command copies the
// display settings into the controls, shows the dialog and copies them back on OK
// ("CLOSE"); Cancel discards. Commands that change a display setting change the 3D
// panel's, never a control here. The hidden controls exist but no command shows them.
// Fixed size.

#include "ui/forms/form_widgets.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;

class TDisplay_Options_Form_1 : public Zentrel_Dialog {
    Q_OBJECT
public:
    explicit TDisplay_Options_Form_1(QWidget* parent = nullptr);

    void OK_ButtonClick();
    void Cancel_ButtonClick();
    // Width: OK's right edge + 80; height: OK's bottom edge + 80.
    void FormResize();
    // Does nothing.
    void Fixed_Palette_Range_CheckBoxClick();
    // "0.2" and "1.0" into the range edits, fixed range checked.
    void P1_Limits_ButtonClick();
    // "0.5" and "1.5" into the range edits, fixed range checked.
    void P2_Limits_ButtonClick();

    // Data points, ablation points, palette, contours and font.
    QCheckBox* Draw_Data_Points_CheckBox;
    QCheckBox* DP_Name_CheckBox;
    QComboBox* DP_Size_ComboBox;
    QCheckBox* Pointing_Cross_Display_CheckBox;
    QCheckBox* Auto_DP_Size_Scaling_CheckBox;
    QLineEdit* DPSize_Scaling_Factor_Edit;
    QCheckBox* DAP_CheckBox;
    QComboBox* AblPointSizeComboBox;
    QCheckBox* Fixed_Palette_Range_CheckBox;
    QLineEdit* Fixed_Palette_Range_Min_Edit;
    QLineEdit* Fixed_Palette_Range_Max_Edit;
    QPushButton* P1_Limits_Button;
    QPushButton* P2_Limits_Button;
    QCheckBox* Invert_Palette_CheckBox;
    Radio_Group_Box* Palette_Type_RadioGroup;
    QLineEdit* DTS_Edit;
    QCheckBox* Isovalues_CheckBox;
    QLineEdit* Palette_Coarsening_LeveL_Edit;
    QComboBox* Line_Thickness_ComboBox;
    Radio_Group_Box* Font_RadioGroup;

    // Geometry, signals and arrows.
    QCheckBox* Display_Geo_Nodes_CheckBox;
    QCheckBox* Display_Edges_CheckBox;
    QCheckBox* Display_Triangles_CheckBox;
    QCheckBox* Display_Segments_CheckBox;
    QCheckBox* PaintRegPoints_CheckBox;
    QCheckBox* Display_Map_Title_CheckBox;
    QCheckBox* Display_Paths_CheckBox;
    QCheckBox* Display_17_LV_markersCheckBox;
    QCheckBox* Display_Normals_CheckBox;
    QCheckBox* Interpolation_CheckBox;
    QCheckBox* Display_3D_Point_Cloud_CheckBox;
    Radio_Group_Box* Background_Color_RadioGroup;
    QCheckBox* Display_Local_Signal_CheckBox;
    QCheckBox* Display_Ref1_Signal_CheckBox;
    QCheckBox* Display_ECG_Signal_CheckBox;
    QCheckBox* Display_Arrows_CheckBox;
    QLineEdit* AT_Edit;
    QLineEdit* PS_Edit;
    QLineEdit* AS_Edit;

    // Hidden: no command shows them.
    QCheckBox* Display_Propagation_Arrow_CheckBox;
    QCheckBox* Display_All_DP_Sets_CheckBox;
    Radio_Group_Box* Extremes_Colours_RadioGroup;
    QCheckBox* Display_Patient_Doll_CheckBox;
    QCheckBox* Display_Segmentation_Paths_CheckBox;
    QCheckBox* Min_09Max_Range_CheckBox;
    QLabel* Transparency_Label;
    // Position 0..100; the display command maps it to the colours' alpha.
    QScrollBar* Transparency_ScrollBar;

    QPushButton* OK_Button;
    QPushButton* Cancel_Button;
};
