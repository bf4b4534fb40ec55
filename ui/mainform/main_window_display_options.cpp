// Options > "Display options": the 3D panel's display settings, the current map's
// surface flag, the current value's palette and contours, the study's colour range and
// the annotation window's traces, through the display options dialog.
//
// On CLOSE every edit is read first and only then is anything written, so a text that is
// not a number changes nothing (its message comes from the command wrapper). Cancel
// discards the edits.

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

#include "display/opengl_panel_base.h"
#include "numerics/conversions.h"
#include "ui/forms/common_forms.h"
#include "ui/forms/display_options_form.h"
#include "ui/forms/form_widgets.h"
#include "ui/forms/modal_runner.h"
#include "ui/mainform/main_window.h"
#include "ui/mainform/program_windows.h"

namespace {

// Font_ID of the font group's items 0 to 3.
constexpr int FONT_IDS[] = {4, 7, 8, 5};

// Selects the item nearest to index: sizes set elsewhere (the automatic data point size)
// can lie beyond the items, and a combo box without a selection would read back as 0.
void select_nearest(QComboBox& combo, double index) {
    if (combo.count() == 0) return;
    const int last = combo.count() - 1;
    combo.setCurrentIndex(std::clamp(trunc_to_int32(index), 0, last));
}

void show_flag(QCheckBox* box, bool flag) { box->setChecked(flag); }
void show_number(QLineEdit* edit, double x, int digits = 15) {
    edit->setText(QString::fromStdString(format_double(x, digits)));
}

// The numbers of the dialog, read before any is written.
struct Display_Option_Numbers {
    double text_distance = 0.0;
    double arrow_thickness = 0.0;
    double arrow_scaling = 0.0;
    double perpendicular_shift = 0.0;
    int size_factor = 0;
    double contour_interval = 0.0;  // read with a current set only
    double range_min = 0.0;         // read with a current set and a fixed range only
    double range_max = 0.0;
};

}  // namespace

void TMain_Application_Window::Displayoptions1Click() {
    if (!Windows) return;
    TDisplay_Options_Form_1& form = Windows->Forms().Display_Options_Form_1();
    show_display_options(form);
    if (Modal.run(form) != Modal_Result::OK) return;
    apply_display_options(form);
    OpenGL_Panel_1->prepare_colors_for_display();
    OpenGL_Panel_1->map_display_panels_paint();
}

void TMain_Application_Window::show_display_options(TDisplay_Options_Form_1& form) {
    const OpenGL_Panel_Display_Parameters_class& p = OpenGL_Panel_1->Display_Parameters;
    show_number(form.DTS_Edit, p.Text_Distance);
    show_flag(form.Display_Arrows_CheckBox, p.Display_Arrows);
    show_flag(form.Pointing_Cross_Display_CheckBox, p.Display_Pointing_Cross);
    show_number(form.AT_Edit, p.Arrow_Thickness);
    show_number(form.AS_Edit, p.Arrow_Scaling);
    show_number(form.PS_Edit, p.Perpendicular_Shift);
    select_nearest(*form.DP_Size_ComboBox, p.Data_Point_Size * 4.0 - 1.0);
    for (int item = 0; item < 4; ++item)
        if (p.Font_ID == FONT_IDS[item]) form.Font_RadioGroup->set_item_index(item);
    if (p.Background == 0.0) form.Background_Color_RadioGroup->set_item_index(0);
    if (p.Background == 1.0) form.Background_Color_RadioGroup->set_item_index(1);
    show_flag(form.Display_17_LV_markersCheckBox, p.Display_17_LV_Markers);
    show_flag(form.Draw_Data_Points_CheckBox, p.Draw_Data_Points);
    show_flag(form.DP_Name_CheckBox, p.Display_Data_Point_Names);
    show_flag(form.Auto_DP_Size_Scaling_CheckBox, p.Auto_Data_Point_Size);
    form.DPSize_Scaling_Factor_Edit->setText(QString::number(p.Data_Point_Size_Factor));
    show_flag(form.Display_Geo_Nodes_CheckBox, p.Display_Geometry_Nodes);
    show_flag(form.Display_Edges_CheckBox, p.Display_Edges);
    show_flag(form.Display_3D_Point_Cloud_CheckBox, p.Display_Point_Cloud);
    select_nearest(*form.AblPointSizeComboBox, p.Ablation_Point_Size * 4.0);
    form.Transparency_ScrollBar->setValue(
        trunc_to_int32(p.Alpha * -100.0 + static_cast<double>(form.Transparency_ScrollBar->maximum())));
    show_flag(form.Display_Normals_CheckBox, p.Display_Normals);
    show_flag(form.DAP_CheckBox, p.Display_Ablation_Points);
    if (STUDY->is_valid_data_point_set_selected()) {
        const Surface_Class& map = *current_map();
        const Values_List_Class& values = map.Values_List;
        show_flag(form.Display_Triangles_CheckBox, map.Display_Surface_Flag);
        show_flag(form.Isovalues_CheckBox, values.get_current_value_contours_display_flag());
        show_number(form.Palette_Coarsening_LeveL_Edit, values.get_current_value_contours_interval());
        select_nearest(*form.Line_Thickness_ComboBox, p.Line_Thickness - 1.0);
        form.Palette_Type_RadioGroup->set_item_index(p.Palette_Type);
        show_flag(form.Fixed_Palette_Range_CheckBox, values.get_current_value_fixed_palette_flag());
        show_number(form.Fixed_Palette_Range_Min_Edit, STUDY->Min_Value, 3);
        show_number(form.Fixed_Palette_Range_Max_Edit, STUDY->Max_Value, 3);
        show_flag(form.Invert_Palette_CheckBox, values.get_current_value_inverted_flag());
    }
    show_flag(form.Display_Paths_CheckBox, p.Display_Paths);
    show_flag(form.PaintRegPoints_CheckBox, p.Display_Registration_Points);
}

void TMain_Application_Window::apply_display_options(const TDisplay_Options_Form_1& form) {
    const bool with_set = STUDY->is_valid_data_point_set_selected();
    const bool fixed_range = form.Fixed_Palette_Range_CheckBox->isChecked();
    Display_Option_Numbers n;
    n.text_distance = checked_double(*form.DTS_Edit);
    n.arrow_thickness = checked_double(*form.AT_Edit);
    n.arrow_scaling = checked_double(*form.AS_Edit);
    n.perpendicular_shift = checked_double(*form.PS_Edit);
    n.size_factor = checked_int(*form.DPSize_Scaling_Factor_Edit);
    if (with_set) {
        n.contour_interval = checked_double(*form.Palette_Coarsening_LeveL_Edit);
        if (fixed_range) {
            n.range_min = checked_double(*form.Fixed_Palette_Range_Min_Edit);
            n.range_max = checked_double(*form.Fixed_Palette_Range_Max_Edit);
        }
    }

    OpenGL_Panel_Display_Parameters_class& p = OpenGL_Panel_1->Display_Parameters;
    p.Text_Distance = n.text_distance;
    p.Display_Arrows = form.Display_Arrows_CheckBox->isChecked();
    p.Display_Pointing_Cross = form.Pointing_Cross_Display_CheckBox->isChecked();
    p.Arrow_Thickness = n.arrow_thickness;
    p.Arrow_Scaling = n.arrow_scaling;
    p.Perpendicular_Shift = n.perpendicular_shift;
    if (const int font = form.Font_RadioGroup->item_index(); font >= 0 && font < 4) p.Font_ID = FONT_IDS[font];
    p.Display_Geometry_Nodes = form.Display_Geo_Nodes_CheckBox->isChecked();
    p.Display_Edges = form.Display_Edges_CheckBox->isChecked();
    p.Display_Point_Cloud = form.Display_3D_Point_Cloud_CheckBox->isChecked();
    p.Display_17_LV_Markers = form.Display_17_LV_markersCheckBox->isChecked();
    if (const int background = form.Background_Color_RadioGroup->item_index(); background == 0 || background == 1)
        p.Background = background;
    p.Data_Point_Size = (form.DP_Size_ComboBox->currentIndex() + 1) * 0.25;
    p.Draw_Data_Points = form.Draw_Data_Points_CheckBox->isChecked();
    p.Data_Point_Size_Factor = n.size_factor;
    p.Auto_Data_Point_Size = form.Auto_DP_Size_Scaling_CheckBox->isChecked();
    if (p.Auto_Data_Point_Size) OpenGL_Panel_1->autoscale_data_point_size();
    p.Display_Data_Point_Names = form.DP_Name_CheckBox->isChecked();
    p.Display_Ablation_Points = form.DAP_CheckBox->isChecked();
    p.Ablation_Point_Size = form.AblPointSizeComboBox->currentIndex() * 0.25;
    p.Alpha = (form.Transparency_ScrollBar->maximum() - form.Transparency_ScrollBar->value()) / 100.0;
    if (Surface_Class* map = current_map()) map->Display_Surface_Flag = form.Display_Triangles_CheckBox->isChecked();
    set_annotation_traces(form.Display_Local_Signal_CheckBox->isChecked(), form.Display_Ref1_Signal_CheckBox->isChecked(),
                          form.Display_ECG_Signal_CheckBox->isChecked());
    p.Display_Normals = form.Display_Normals_CheckBox->isChecked();
    p.Palette_Type = form.Palette_Type_RadioGroup->item_index();
    p.set_palette();
    if (with_set) {
        Values_List_Class& values = current_map()->Values_List;
        values.set_current_value_contours_display_flag(form.Isovalues_CheckBox->isChecked());
        values.set_current_value_contours_interval(n.contour_interval);
        p.Line_Thickness = form.Line_Thickness_ComboBox->currentIndex() + 1;
        values.set_current_value_fixed_palette_flag(fixed_range);
        if (fixed_range) {
            STUDY->Min_Value = n.range_min;
            STUDY->Max_Value = n.range_max;
        } else {
            STUDY->compute_min_max_values();
        }
        values.set_current_value_inverted_flag(form.Invert_Palette_CheckBox->isChecked());
    }
    p.Display_Paths = form.Display_Paths_CheckBox->isChecked();
    p.Display_Registration_Points = form.PaintRegPoints_CheckBox->isChecked();
}

// The shown traces share the pane height evenly; hidden ones keep their baselines.
void TMain_Application_Window::set_annotation_traces(bool local, bool reference, bool ecg) {
    Signals_Display_Parameters& a = Annotation_Window_Display_Parameters;
    a.Display_Local_Signal = local;
    a.Display_Ref1_Signal = reference;
    a.Display_ECG_Signal = ecg;
    std::vector<double*> shown;
    if (local) shown.push_back(&a.Trace_Position[0]);
    if (reference) shown.push_back(&a.Trace_Position[1]);
    if (ecg) shown.push_back(&a.Trace_Position[2]);
    static const std::vector<std::vector<double>> positions = {{}, {0.5}, {0.33, 0.66}, {0.2, 0.5, 0.8}};
    for (std::size_t i = 0; i < shown.size(); ++i) *shown[i] = positions[shown.size()][i];
}
