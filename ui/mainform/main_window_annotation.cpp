// Electrogram annotation in the main window: the annotation pane's mouse (marker drags,
// right-drag gains, cursor), re-annotation of the current set and the refresh of the LAT
// and voltage maps, the annotation parameters command, the reference bar alignment to
// the signal analysis window's template, the dv/dt and microfractionation measurements
// of one point, and the commands that send a point's electrogram to the signal analysis
// window (as an owned copy, so nothing there refers to the study).

#include <QCheckBox>
#include <QLineEdit>

#include <functional>
#include <utility>
#include <vector>

#include "analysis/nl_analysis_model.h"
#include "display/opengl_panel_base.h"
#include "numerics/conversions.h"
#include "numerics/no_value.h"
#include "numerics/user_interaction.h"
#include "surface/electrogram_annotation.h"
#include "ui/forms/annotation_parameters_form.h"
#include "ui/forms/app_settings_form.h"
#include "ui/forms/common_forms.h"
#include "ui/forms/field_table.h"
#include "ui/forms/form_widgets.h"
#include "ui/forms/modal_runner.h"
#include "ui/forms/nl_analysis_form.h"
#include "ui/forms/rich_edit_form.h"
#include "ui/mainform/annotation_pane.h"
#include "ui/mainform/main_window.h"
#include "ui/mainform/program_windows.h"

namespace {

constexpr const char* UPDATING_MAP = "Updating map...";
constexpr const char* NO_TEMPLATE = "Select V wave first. See Help section 'Floating V wave' based annotation.";
constexpr const char* NO_TEMPLATE_CHANNEL = "Take the template from a reference or ECG electrogram first.";
constexpr const char* INDIVIDUAL_REFERENCE_ON =
    "Individual positioning of reference bar mode enabled. Go to Options->Annotation options to modify.";

void repaint_annotation_pane(TMain_Application_Window& w) {
    ++w.Annotation_Pane_Repaints;
    w.Annotation_Window_PaintBoxPaint();
}

//---- Re-annotation and the map refresh -------------------------------------------------

// Every point of the current set re-annotated (LAT, then values); callers check the set.
// The progress window gets the counts of points re-annotated, values changed, voltages
// kept and points left without a LAT.
void update_LAT_annotation_of_current_map(TMain_Application_Window& w, User_Interaction& ui) {
    if (Surface_Class* map = w.current_map())
        progress_add(&ui, reannotation_text(update_LAT_annotation_of_set(*map, w.STUDY->Computational_Module)));
}

// Range, LAT and voltage interpolation of the current map, colours, controls (the
// selection read back from them), the progress window hidden and a repaint.
void update_display_of_LAT_Bip_maps(TMain_Application_Window& w, User_Interaction& ui) {
    Surface_Class* map = w.current_map();
    if (map) {
        const int set = map->Current_Data_Points_Set_Ptr;
        w.STUDY->compute_min_max_values();
        map->interpolate_LAT_value(0, set, &ui);
        map->interpolate_Bipolar_amplitude_value(0, set, &ui);
        ++w.LAT_Bip_Interpolations;
    }
    w.OpenGL_Panel_1->prepare_colors_for_display();
    w.update_controls_state();
    w.save_state_of_GUI_controls();
    ui.progress_hide();
    w.repaint_all_controls();
}

// The whole set re-annotated as after a reference drag (the reference marker flagged as
// held), then the maps refreshed.
void re_annotate_current_map(TMain_Application_Window& w, User_Interaction& ui) {
    w.Annotation_Window_Display_Parameters.Reference_Marker_Dragged = true;
    update_LAT_annotation_of_current_map(w, ui);
    update_display_of_LAT_Bip_maps(w, ui);
    w.Annotation_Window_Display_Parameters.Reference_Marker_Dragged = false;
}

}  // namespace

//---- Mouse in the annotation pane ------------------------------------------------------

// Only with a current data point. A left press within 5 pixels of a marker grabs it (the
// LAT marker when both are near); the release lets go.
void TMain_Application_Window::Annotation_Window_PaintBoxMouseDown(int button, int x, int y) {
    const Data_Point* point = STUDY->current_data_point();
    if (!point) return;
    Signals_Display_Parameters& pane = Annotation_Window_Display_Parameters;
    pane.press(static_cast<std::uint8_t>(button), x, y);
    if (button != 0) return;
    switch (marker_under_pixel(pane, Annotation_Window_Bitmap.width(), point->Reference_Annotation,
                               point->LAT_Annotation, x)) {
        case Marker_Hit::Reference:
            if (!pane.LAT_Marker_Dragged) pane.Reference_Marker_Dragged = true;
            break;
        case Marker_Hit::LAT:
            pane.LAT_Marker_Dragged = true;
            pane.Reference_Marker_Dragged = false;
            break;
        case Marker_Hit::None: break;
    }
}

// Cursor feedback, then a right drag changes the gain of the band under the pointer and
// a left drag moves the held marker; each drag repaints the pane.
void TMain_Application_Window::Annotation_Window_PaintBoxMouseMove(int x, int y) {
    const Data_Point* point = STUDY->current_data_point();
    if (!point) return;
    Signals_Display_Parameters& pane = Annotation_Window_Display_Parameters;
    const double width = Annotation_Window_Bitmap.width();
    const int height = Annotation_Window_PaintBox->height();
    Annotation_Window_PaintBox->setCursor(
        split_cursor_at(pane, width, height, point->Reference_Annotation, point->LAT_Annotation, x, y)
            ? Qt::SplitHCursor
            : Qt::ArrowCursor);
    double* gain = annotation_gain(pane, y, height);
    double unused = 1.0;
    if (drag_gain(pane, gain ? *gain : unused, x, y)) repaint_annotation_pane(*this);
    if (drag_annotation_markers(*STUDY, pane, width, x, y)) repaint_annotation_pane(*this);
}

// After a LAT drag only the current point's values are recomputed; after a reference
// drag the whole set is re-annotated when the points share their reference, only the
// current point when each keeps its own (the other points keep their LATs, hand-set ones
// included); either way the maps follow.
void TMain_Application_Window::Annotation_Window_PaintBoxMouseUp(int button, int, int) {
    if (!STUDY->is_valid_data_point_selected()) return;
    Signals_Display_Parameters& pane = Annotation_Window_Display_Parameters;
    pane.release(static_cast<std::uint8_t>(button));
    Surface_Class& map = *current_map();
    if (pane.LAT_Marker_Dragged) {
        progress_add(&UI, UPDATING_MAP);
        map.current_data_point()->calculate_values_in_data_point(map.Values_List.Values_Table,
                                                                 STUDY->Computational_Module, &UI);
    }
    if (pane.Reference_Marker_Dragged) {
        progress_add(&UI, UPDATING_MAP);
        if (STUDY->Computational_Module.Individual_Reference_Annotation)
            progress_add(&UI, reannotation_text(update_LAT_annotation_of_point(
                                   *map.current_data_point(), map.Values_List.Values_Table, STUDY->Computational_Module)));
        else
            update_LAT_annotation_of_current_map(*this, UI);
    }
    if (pane.LAT_Marker_Dragged || pane.Reference_Marker_Dragged) update_display_of_LAT_Bip_maps(*this, UI);
    pane.LAT_Marker_Dragged = false;
    pane.Reference_Marker_Dragged = false;
    UI.progress_hide();
}

//---- Recalculation -----------------------------------------------------------------------

// Nothing without a current map and set.
void TMain_Application_Window::Recalculateannotation1Click() {
    Surface_Class* map = current_map();
    if (!map || !map->data_points_set_ptr_in_range()) return;
    Signals_Display_Parameters& pane = Annotation_Window_Display_Parameters;
    progress_add(&UI, UPDATING_MAP);
    pane.Reference_Marker_Dragged = true;
    update_LAT_annotation_of_current_map(*this, UI);
    UI.pump();
    update_display_of_LAT_Bip_maps(*this, UI);
    UI.pump();
    pane.Reference_Marker_Dragged = false;
    UI.progress_hide();
}

//---- Annotation parameters -------------------------------------------------------------

namespace {

using Annotation_Form = TAnnotation_Parameters_Form;

// What the annotation parameters dialog shows and sets: the study's parameters, the
// application thresholds and the current map (null: its linking radius is not shown).
struct Annotation_Parameters_Target {
    Computational_Module_Class& parameters;
    Application_Settings_Class& settings;
    Surface_Class* map;
    bool radius_changed = false;  // set when a radius other than the one shown is stored
};

using Parameter_Row = Field_Row<Annotation_Form, Annotation_Parameters_Target>;
using Parameters = const Annotation_Parameters_Target&;

// One number field of the dialog: `shown(t)` is its value, `write(t, x)` stores a typed x.
// A value shows as the shortest text that reads back as exactly that value; a field whose
// text was not edited stores nothing, so closing the dialog unchanged changes no value (a
// value no text could give, such as one read from an old file, stays too). An edited text
// that is no finite number throws, naming the field.
template <class Shown, class Write>
Parameter_Row parameter_field(QLineEdit* Annotation_Form::*edit, Shown shown, Write write,
                              std::function<bool(Parameters)> open = {}) {
    return {0, {}, std::move(open),
            [=](Annotation_Form& f, Parameters t) {
                (f.*edit)->setText(QString::fromStdString(shortest_double_text(shown(t))));
            },
            [=](const Annotation_Form& f, Parameters t) -> Parameter_Row::Store {
                if ((f.*edit)->text().toStdString() == shortest_double_text(shown(t))) return {};
                const double x = checked_double(*(f.*edit));
                return [write, x](Annotation_Parameters_Target& target) { write(target, x); };
            }};
}

// A real value: get(t) is the value itself.
template <class Get>
Parameter_Row real_field(QLineEdit* Annotation_Form::*edit, Get get) {
    return parameter_field(edit, get, [get](Parameters t, double x) { get(t) = x; });
}

// The window bounds are whole milliseconds: a typed fraction is dropped.
template <class Get>
Parameter_Row whole_ms_field(QLineEdit* Annotation_Form::*edit, Get get) {
    return parameter_field(
        edit, [get](Parameters t) { return static_cast<double>(get(t)); },
        [get](Parameters t, double x) { get(t) = trunc_to_int32(x); });
}

template <class T>
auto module_value(T Computational_Module_Class::*member) {
    return [member](Parameters t) -> T& { return t.parameters.*member; };
}
template <class T>
auto settings_value(T Application_Settings_Class::*member) {
    return [member](Parameters t) -> T& { return t.settings.*member; };
}

// Every number field of the dialog, the current map's linking radius last.
const std::vector<Parameter_Row>& annotation_parameter_rows() {
    using F = Annotation_Form;
    using M = Computational_Module_Class;
    using A = Application_Settings_Class;
    const auto radius = [](Parameters t) -> double& { return t.map->Data_Points_Filling_Threshold_mm; };
    static const std::vector<Parameter_Row> rows = {
        whole_ms_field(&F::ROV_Left_Edge_Edit, module_value(&M::Window_Begin_ms)),
        whole_ms_field(&F::ROV_Right_Edge_Edit, module_value(&M::Window_End_ms)),
        real_field(&F::MinVolt_LAT_Annotaiton_Edit, module_value(&M::Min_Voltage_For_LAT_mV)),
        real_field(&F::EOS_SD_WL_Edit, module_value(&M::Onset_Offset_SD_Window_ms)),
        real_field(&F::EOS_Th_Edit, module_value(&M::Onset_Offset_Threshold_Percent)),
        real_field(&F::Scar_Threshold_Edit, settings_value(&A::Scar_Threshold)),
        real_field(&F::BZ_Threshold_Edit, settings_value(&A::Border_Zone_Threshold)),
        real_field(&F::Conduction_Block_Th_Edit, settings_value(&A::Conduction_Block_Threshold)),
        real_field(&F::Slow_Conduction_Th_Edit, settings_value(&A::Slow_Conduction_Threshold)),
        real_field(&F::Max_Dist_Corr_Nodes_Edit, module_value(&M::Max_Projection_Distance_mm)),
        parameter_field(
            &F::DataPoints_space_Filling_Th_Edit, radius,
            [radius](Annotation_Parameters_Target& t, double x) {
                t.radius_changed = x != radius(t);
                radius(t) = x;
            },
            [](Parameters t) { return t.map != nullptr; }),
    };
    return rows;
}

}  // namespace

// The dialog filled from the study's parameters, the current map's linking radius (empty
// and disabled without a map) and the application thresholds. On "CLOSE" every edited
// field is read before anything is stored, so a bad field stores nothing; a changed radius
// relinks the map; with the LAT or voltage map shown the map may be re-annotated.
void TMain_Application_Window::Annotationsignalprocessinparameters1Click() {
    if (!Windows) return;
    TAnnotation_Parameters_Form& form = Windows->Forms().Annotation_Parameters_Form();
    Computational_Module_Class& parameters = STUDY->Computational_Module;
    Surface_Class* map = current_map();
    Annotation_Parameters_Target target{parameters, Windows->Forms().App_Settings_Form().Application_Settings, map};

    form.move(100, 100);
    form.Annotation_Algorithm_RadioGroup->set_item_index(parameters.Annotation_Algorithm);
    show_fields(annotation_parameter_rows(), form, target);
    form.DataPoints_space_Filling_Th_Edit->setEnabled(map != nullptr);
    if (!map) form.DataPoints_space_Filling_Th_Edit->clear();
    form.Automatic_Annotation_Checkbox->setChecked(parameters.Automatic_Annotation);
    form.Individual_Ref_Annotation_CheckBox->setChecked(parameters.Individual_Reference_Annotation);

    if (Modal.run(form) == Modal_Result::OK) {
        read_fields(annotation_parameter_rows(), form, target);
        parameters.Annotation_Algorithm = form.Annotation_Algorithm_RadioGroup->item_index();
        parameters.Automatic_Annotation = true;  // whatever the box shows
        parameters.Individual_Reference_Annotation = form.Individual_Ref_Annotation_CheckBox->isChecked();

        if (target.radius_changed) FULL_MAP_VALUES_UPDATE(STUDY->Current_Surface);
        if (parameters.Automatic_Annotation && map &&
            (map->Values_List.is_current_value_Voltage_Amplitude_value() ||
             map->Values_List.is_current_value_LAT_value()) &&
            UI.question("Re-annotate current map?", User_Interaction::Buttons::Yes_No_Cancel) ==
                User_Interaction::Answer::Yes) {
            progress_add(&UI, UPDATING_MAP);
            re_annotate_current_map(*this, UI);
            UI.progress_hide();
        }
    }
    repaint_all_controls();
}

//---- Reference bar alignment -----------------------------------------------------------

namespace {

// Every point's reference bar moves to its best match with the signal analysis window's
// template on the channel the template came from; then the set is re-annotated, each
// point keeps its own reference from now on, and the person is told so.
void align_reference_bars_of_current_set(TMain_Application_Window& w, User_Interaction& ui,
                                         Template_Similarity similarity) {
    Surface_Class* map = w.current_map();
    if (!map || !map->data_points_set_ptr_in_range() || !w.Windows) return;
    const NL_Analysis_Model& analysis = w.Windows->NL_Analysis_Form().Model;
    if (analysis.V_Wave_Template.empty()) {
        ui.message(NO_TEMPLATE);
        return;
    }
    const int channel = analysis.Reference_Channel_Of_Signal;
    if (channel != 1 && channel != 2) {
        ui.message(NO_TEMPLATE_CHANNEL);
        return;
    }
    Data_Point_Set_Class& set = map->Data_Point_Set[static_cast<std::size_t>(map->Current_Data_Points_Set_Ptr)];
    const int kept =
        align_reference_bars(set, analysis.V_Wave_Template, channel, similarity, w.Numerical_Library, ui);
    if (kept > 0) progress_add(&ui, std::to_string(kept) + " points kept their reference bar.");
    if (kept > 0 && kept == static_cast<int>(set.Data_Points.size())) {
        // Nothing moved: no re-annotation, and the reference mode stays as it was.
        ui.progress_hide();
        ui.message("No point was aligned to the template: all " + std::to_string(kept) +
                   " points kept their reference bar.");
        return;
    }

    re_annotate_current_map(w, ui);
    w.STUDY->compute_min_max_values();
    w.STUDY->Computational_Module.Individual_Reference_Annotation = true;
    if (similarity == Template_Similarity::Correlation) ui.message(INDIVIDUAL_REFERENCE_ON);
    ui.progress_hide();
    w.OpenGL_Panel_1->map_display_panels_paint();
    if (similarity != Template_Similarity::Correlation) ui.message(INDIVIDUAL_REFERENCE_ON);
}

}  // namespace

void TMain_Application_Window::UpdateReferenceBarpositionwithrespecttocurrentlyselectedVwave1Click() {
    align_reference_bars_of_current_set(*this, UI, Template_Similarity::Correlation);
}
void TMain_Application_Window::UpdateReferenceBarpositionwithrespecttocurrentlyselectedVwaveXcorrelation1Click() {
    align_reference_bars_of_current_set(*this, UI, Template_Similarity::XCorrelation);
}
void TMain_Application_Window::UpdateReferenceBarpositionwithrespecttocurrentlyselectedVwavepsimillarity1Click() {
    align_reference_bars_of_current_set(*this, UI, Template_Similarity::PSimilarity);
}

//---- Single-point measurements ---------------------------------------------------------

void TMain_Application_Window::Getdvdtslope1Click() {
    const Data_Point* point = STUDY->current_data_point();
    if (!point || !Windows) return;
    TRich_Edit_Form& report = Windows->Forms().Rich_Edit_Form();
    report.clear_text();
    for (const std::string& line : dvdt_slope_lines(*point, STUDY->Computational_Module, Numerical_Library))
        report.add_text(line);
    Modal.run(report);
}

void TMain_Application_Window::Getmicrofractionation1Click() {
    const Data_Point* point = STUDY->current_data_point();
    if (!point) return;
    const Computational_Module_Class& parameters = STUDY->Computational_Module;
    UI.message(format_double(Numerical_Library.get_micro_fractionation(point->Roving_Signal.Samples,
                                                                        parameters.Microfractionation_Measure,
                                                                        parameters.Microfractionation_Percentile, 100),
                             15));
}

//---- Sending electrograms to the signal analysis window ------------------------------

namespace {

// The window's list becomes one copy of the point's electrogram of that channel (0
// local, 1 reference, 2 ECG) with its source; the copy carries the point's LAT (0 when
// not annotated) and reference. Then the window is shown. Nothing without the point.
void send_signal_to_analysis(TMain_Application_Window& w, Modal_Runner& modal, bool removed, int channel) {
    Surface_Class* map = w.current_map();
    if (!map || !w.Windows) return;
    if (!(removed ? map->deleted_data_point_ptr_in_range() : map->data_point_ptr_in_range())) return;
    const Data_Point_Set_Class& set = map->Data_Point_Set[static_cast<std::size_t>(map->Current_Data_Points_Set_Ptr)];
    const int index = removed ? map->Current_Deleted_Data_Point_Ptr : map->Current_Data_Point_Ptr;
    const Data_Point& point = (removed ? set.Removed_Data_Points : set.Data_Points)[static_cast<std::size_t>(index)];
    const Electrogram& signal = channel == 1 ? point.Reference_Signal : channel == 2 ? point.ECG_Signal : point.Roving_Signal;

    TNL_Analysis_Form& form = w.Windows->NL_Analysis_Form();
    NL_Analysis_Model& analysis = form.Model;
    analysis.clear_signals();
    const int added = analysis.add_signal(
        signal, {Signal_Source::Kind::Study_Point, w.STUDY->Current_Surface, map->Current_Data_Points_Set_Ptr, index,
                 removed, channel, ""});
    Electrogram& copy = *analysis.signal(added);
    copy.Analysis->Annotation_Sample = point.LAT_Annotation == NO_VALUE ? 0.0 : point.LAT_Annotation;
    copy.Analysis->Reference_Sample = point.Reference_Annotation;
    form.reset_and_clear_displays();
    modal.run(form);
    if (!removed && channel != 0) analysis.Reference_Channel_Of_Signal = channel;
}

}  // namespace

void TMain_Application_Window::Sh1Click() {
    if (Windows) Modal.run(Windows->NL_Analysis_Form());
}
void TMain_Application_Window::DisplaylocalsignalinSignalAnalysiswindow1Click() {
    send_signal_to_analysis(*this, Modal, false, 0);
}
void TMain_Application_Window::Displayrovingsignal1Click() { DisplaylocalsignalinSignalAnalysiswindow1Click(); }
void TMain_Application_Window::DisplayrefegminSignalAnalysiswindow1Click() {
    send_signal_to_analysis(*this, Modal, false, 1);
}
void TMain_Application_Window::DisplayECGegminSignalAnalysiswindow1Click() {
    send_signal_to_analysis(*this, Modal, false, 2);
}
void TMain_Application_Window::MenuItem8Click() { send_signal_to_analysis(*this, Modal, true, 0); }
void TMain_Application_Window::MenuItem9Click() { send_signal_to_analysis(*this, Modal, true, 1); }
void TMain_Application_Window::MenuItem10Click() { send_signal_to_analysis(*this, Modal, true, 2); }
