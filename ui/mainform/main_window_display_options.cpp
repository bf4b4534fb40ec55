// Options > "Display options": the 3D panel's display settings, the current map's
// surface flag, the current value's palette and contours, the study's colour range and
// the annotation window's traces, through the display options dialog.
//
// The dialog's fields are listed once (display_option_rows), each with how it is shown,
// how it is written back and when: a row gated on the current map or its data point set
// is shown and written under the same condition. On CLOSE every edit is read first and
// only then is anything written, so a text that is not a number changes nothing (its
// message comes from the command wrapper). Cancel discards the edits.

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollBar>
#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "display/opengl_panel_base.h"
#include "numerics/conversions.h"
#include "ui/forms/common_forms.h"
#include "ui/forms/display_options_form.h"
#include "ui/forms/field_table.h"
#include "ui/forms/form_widgets.h"
#include "ui/forms/modal_runner.h"
#include "ui/mainform/main_window.h"
#include "ui/mainform/program_windows.h"

namespace {

using Form = TDisplay_Options_Form_1;
using Params = OpenGL_Panel_Display_Parameters_class;

// Font_ID of the font group's items 0 to 3.
constexpr int FONT_IDS[] = {4, 7, 8, 5};

// Selects the item nearest to index: sizes set elsewhere (the automatic data point size)
// can lie beyond the items, and a combo box without a selection would read back as 0.
void select_nearest(QComboBox& combo, double index) {
    if (combo.count() == 0) return;
    const int last = combo.count() - 1;
    combo.setCurrentIndex(std::clamp(trunc_to_int32(index), 0, last));
}

void show_number(QLineEdit* edit, double x, int digits = 15) {
    edit->setText(QString::fromStdString(format_double(x, digits)));
}

// What the rows show and write: the panel's settings, the study and its current map.
struct Display_Options_Target {
    OpenGL_Panel_Base& panel;
    Params& p;
    STUDY_Class& study;
    Surface_Class* map;  // the current map, or null
};

// When a row is shown from the study and written back: always (settings of the panel),
// with a current map, or with a current map whose current data point set is valid. The
// same condition holds for both ways, so a row that was not shown from this map (and so
// holds what another map left) is never written to it.
enum class Shown_With { Always, Current_Map, Valid_Set };

using Display_Option_Row = Field_Row<Form, Display_Options_Target>;
using Options = const Display_Options_Target&;

// A row of the table: its condition, how it is shown, the value its control(s) give
// (`read`, which may throw) and how that value is written (`write`).
template <class Read, class Write>
Display_Option_Row option_row(Shown_With when, std::function<void(Form&, Options)> show, Read read, Write write) {
    std::function<bool(Options)> open;
    if (when == Shown_With::Current_Map) open = [](Options t) { return t.map != nullptr; };
    if (when == Shown_With::Valid_Set)
        open = [](Options t) { return t.map != nullptr && t.study.is_valid_data_point_set_selected(); };
    return {0, {}, std::move(open), std::move(show), [=](const Form& f, Options) -> Display_Option_Row::Store {
                return [write, value = read(f)](Options t) { write(t, value); };
            }};
}

Display_Option_Row flag_row(QCheckBox* Form::*box, bool Params::*flag) {
    return option_row(
        Shown_With::Always, [=](Form& f, Options t) { (f.*box)->setChecked(t.p.*flag); },
        [=](const Form& f) { return (f.*box)->isChecked(); }, [=](Options t, bool on) { t.p.*flag = on; });
}

Display_Option_Row number_row(QLineEdit* Form::*edit, double Params::*value) {
    return option_row(
        Shown_With::Always, [=](Form& f, Options t) { show_number(f.*edit, t.p.*value); },
        [=](const Form& f) { return checked_double(*(f.*edit)); }, [=](Options t, double x) { t.p.*value = x; });
}

// A flag of the current map's current value kind, shown and written with a valid set.
Display_Option_Row value_flag_row(QCheckBox* Form::*box, bool (Values_List_Class::*get)() const,
                                  void (Values_List_Class::*set)(bool)) {
    return option_row(
        Shown_With::Valid_Set, [=](Form& f, Options t) { (f.*box)->setChecked((t.map->Values_List.*get)()); },
        [=](const Form& f) { return (f.*box)->isChecked(); },
        [=](Options t, bool on) { (t.map->Values_List.*set)(on); });
}

// The range edits are empty where no value gave a range (the no-value pair, minimum
// above maximum): applied so, the range stays as it was.
bool range_edits_empty(const Form& f) {
    return f.Fixed_Palette_Range_Min_Edit->text().trimmed().isEmpty() &&
           f.Fixed_Palette_Range_Max_Edit->text().trimmed().isEmpty();
}

// The colour range as the dialog gives it: fixed or not, and the edits' minimum and
// maximum when fixed and not both empty.
struct Range_Answer {
    bool fixed = false;
    std::optional<std::pair<double, double>> range;
};

// Every row of the dialog, in the order the settings are written back.
const std::vector<Display_Option_Row>& display_option_rows() {
    static const std::vector<Display_Option_Row> rows = {
        number_row(&Form::DTS_Edit, &Params::Text_Distance),
        flag_row(&Form::Display_Arrows_CheckBox, &Params::Display_Arrows),
        flag_row(&Form::Pointing_Cross_Display_CheckBox, &Params::Display_Pointing_Cross),
        number_row(&Form::AT_Edit, &Params::Arrow_Thickness),
        number_row(&Form::AS_Edit, &Params::Arrow_Scaling),
        number_row(&Form::PS_Edit, &Params::Perpendicular_Shift),
        option_row(
            Shown_With::Always,
            [](Form& f, Options t) {
                for (int item = 0; item < 4; ++item)
                    if (t.p.Font_ID == FONT_IDS[item]) f.Font_RadioGroup->set_item_index(item);
            },
            [](const Form& f) { return f.Font_RadioGroup->item_index(); },
            [](Options t, int font) {
                if (font >= 0 && font < 4) t.p.Font_ID = FONT_IDS[font];
            }),
        flag_row(&Form::Display_Geo_Nodes_CheckBox, &Params::Display_Geometry_Nodes),
        flag_row(&Form::Display_Edges_CheckBox, &Params::Display_Edges),
        flag_row(&Form::Display_3D_Point_Cloud_CheckBox, &Params::Display_Point_Cloud),
        flag_row(&Form::Display_17_LV_markersCheckBox, &Params::Display_17_LV_Markers),
        option_row(
            Shown_With::Always,
            [](Form& f, Options t) {
                if (t.p.Background == 0.0) f.Background_Color_RadioGroup->set_item_index(0);
                if (t.p.Background == 1.0) f.Background_Color_RadioGroup->set_item_index(1);
            },
            [](const Form& f) { return f.Background_Color_RadioGroup->item_index(); },
            [](Options t, int background) {
                if (background == 0 || background == 1) t.p.Background = background;
            }),
        option_row(
            Shown_With::Always,
            [](Form& f, Options t) { select_nearest(*f.DP_Size_ComboBox, t.p.Data_Point_Size * 4.0 - 1.0); },
            [](const Form& f) { return f.DP_Size_ComboBox->currentIndex(); },
            [](Options t, int index) { t.p.Data_Point_Size = (index + 1) * 0.25; }),
        flag_row(&Form::Draw_Data_Points_CheckBox, &Params::Draw_Data_Points),
        option_row(
            Shown_With::Always,
            [](Form& f, Options t) {
                f.DPSize_Scaling_Factor_Edit->setText(QString::number(t.p.Data_Point_Size_Factor));
            },
            [](const Form& f) { return checked_int(*f.DPSize_Scaling_Factor_Edit); },
            [](Options t, int factor) { t.p.Data_Point_Size_Factor = factor; }),
        // Checked, the size is rescaled at once (replacing the one just taken).
        option_row(
            Shown_With::Always,
            [](Form& f, Options t) { f.Auto_DP_Size_Scaling_CheckBox->setChecked(t.p.Auto_Data_Point_Size); },
            [](const Form& f) { return f.Auto_DP_Size_Scaling_CheckBox->isChecked(); },
            [](Options t, bool on) {
                t.p.Auto_Data_Point_Size = on;
                if (t.p.Auto_Data_Point_Size) t.panel.autoscale_data_point_size();
            }),
        flag_row(&Form::DP_Name_CheckBox, &Params::Display_Data_Point_Names),
        flag_row(&Form::DAP_CheckBox, &Params::Display_Ablation_Points),
        option_row(
            Shown_With::Always,
            [](Form& f, Options t) { select_nearest(*f.AblPointSizeComboBox, t.p.Ablation_Point_Size * 4.0); },
            [](const Form& f) { return f.AblPointSizeComboBox->currentIndex(); },
            [](Options t, int index) { t.p.Ablation_Point_Size = index * 0.25; }),
        option_row(
            Shown_With::Always,
            [](Form& f, Options t) {
                f.Transparency_ScrollBar->setValue(
                    trunc_to_int32(t.p.Alpha * -100.0 + static_cast<double>(f.Transparency_ScrollBar->maximum())));
            },
            [](const Form& f) {
                return (f.Transparency_ScrollBar->maximum() - f.Transparency_ScrollBar->value()) / 100.0;
            },
            [](Options t, double alpha) { t.p.Alpha = alpha; }),
        option_row(
            Shown_With::Current_Map,
            [](Form& f, Options t) { f.Display_Triangles_CheckBox->setChecked(t.map->Display_Surface_Flag); },
            [](const Form& f) { return f.Display_Triangles_CheckBox->isChecked(); },
            [](Options t, bool on) { t.map->Display_Surface_Flag = on; }),
        flag_row(&Form::Display_Normals_CheckBox, &Params::Display_Normals),
        // A setting of the panel: shown and applied with or without a map.
        option_row(
            Shown_With::Always, [](Form& f, Options t) { f.Palette_Type_RadioGroup->set_item_index(t.p.Palette_Type); },
            [](const Form& f) { return f.Palette_Type_RadioGroup->item_index(); },
            [](Options t, int type) {
                t.p.Palette_Type = type;
                t.p.set_palette();
            }),
        value_flag_row(&Form::Isovalues_CheckBox, &Values_List_Class::get_current_value_contours_display_flag,
                       &Values_List_Class::set_current_value_contours_display_flag),
        option_row(
            Shown_With::Valid_Set,
            [](Form& f, Options t) {
                show_number(f.Palette_Coarsening_LeveL_Edit, t.map->Values_List.get_current_value_contours_interval());
            },
            [](const Form& f) { return checked_double(*f.Palette_Coarsening_LeveL_Edit); },
            [](Options t, double interval) { t.map->Values_List.set_current_value_contours_interval(interval); }),
        option_row(
            Shown_With::Valid_Set,
            [](Form& f, Options t) { select_nearest(*f.Line_Thickness_ComboBox, t.p.Line_Thickness - 1.0); },
            [](const Form& f) { return f.Line_Thickness_ComboBox->currentIndex(); },
            [](Options t, int index) { t.p.Line_Thickness = index + 1; }),
        // The range: fixed, it is the edits' (kept when both are empty); else recomputed.
        option_row(
            Shown_With::Valid_Set,
            [](Form& f, Options t) {
                f.Fixed_Palette_Range_CheckBox->setChecked(t.map->Values_List.get_current_value_fixed_palette_flag());
                if (t.study.Min_Value > t.study.Max_Value) {
                    f.Fixed_Palette_Range_Min_Edit->clear();
                    f.Fixed_Palette_Range_Max_Edit->clear();
                } else {
                    show_number(f.Fixed_Palette_Range_Min_Edit, t.study.Min_Value, 3);
                    show_number(f.Fixed_Palette_Range_Max_Edit, t.study.Max_Value, 3);
                }
            },
            [](const Form& f) {
                Range_Answer answer{f.Fixed_Palette_Range_CheckBox->isChecked(), std::nullopt};
                if (answer.fixed && !range_edits_empty(f))
                    answer.range = {checked_double(*f.Fixed_Palette_Range_Min_Edit),
                                    checked_double(*f.Fixed_Palette_Range_Max_Edit)};
                return answer;
            },
            [](Options t, const Range_Answer& answer) {
                t.map->Values_List.set_current_value_fixed_palette_flag(answer.fixed);
                if (!answer.fixed) {
                    t.study.compute_min_max_values();
                } else if (answer.range) {
                    t.study.Min_Value = answer.range->first;
                    t.study.Max_Value = answer.range->second;
                }
            }),
        value_flag_row(&Form::Invert_Palette_CheckBox, &Values_List_Class::get_current_value_inverted_flag,
                       &Values_List_Class::set_current_value_inverted_flag),
        flag_row(&Form::Display_Paths_CheckBox, &Params::Display_Paths),
        flag_row(&Form::PaintRegPoints_CheckBox, &Params::Display_Registration_Points),
        flag_row(&Form::Display_Segments_CheckBox, &Params::Display_Segment_Names),
    };
    return rows;
}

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
    const Display_Options_Target target{*OpenGL_Panel_1, OpenGL_Panel_1->Display_Parameters, *STUDY, current_map()};
    show_fields(display_option_rows(), form, target);
}

namespace {

// The annotation window's three trace flags; the shown traces share the pane height evenly,
// hidden ones keep their baselines.
void set_annotation_traces(TMain_Application_Window& w, bool local, bool reference, bool ecg) {
    Signals_Display_Parameters& a = w.Annotation_Window_Display_Parameters;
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

}  // namespace

// Every row is read first (a bad number throws before any write); then the rows write in
// their order, and the annotation traces take the three boxes.
void TMain_Application_Window::apply_display_options(const TDisplay_Options_Form_1& form) {
    Display_Options_Target target{*OpenGL_Panel_1, OpenGL_Panel_1->Display_Parameters, *STUDY, current_map()};
    read_fields(display_option_rows(), form, target);
    set_annotation_traces(*this, form.Display_Local_Signal_CheckBox->isChecked(),
                          form.Display_Ref1_Signal_CheckBox->isChecked(),
                          form.Display_ECG_Signal_CheckBox->isChecked());
}
