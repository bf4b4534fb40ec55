// Conduction velocity, electrogram duration, AF cycle length and coherence maps of the
// current study, and the handler of the folder batch of the inter-chamber maps.

#include <algorithm>
#include <chrono>
#include <cmath>

#include "display/opengl_panel_base.h"
#include "io/case_batch.h"
#include "surface/map_values.h"
#include "numerics/conversions.h"
#include "numerics/user_interaction.h"
#include "ui/forms/common_forms.h"
#include "ui/forms/modal_runner.h"
#include "ui/forms/rich_edit_form.h"
#include "ui/mainform/main_window.h"
#include "ui/mainform/program_windows.h"
#include "workflows/inter_chamber_maps.h"

namespace {

constexpr const char* BASE_CYCLE_LENGTH_CAPTION = "Base cycle length [ms]";
constexpr const char* BASE_CYCLE_LENGTH_DEFAULT = "180";
// The last two parts of the duration commands' confirmation.
constexpr const char* DURATION_FIELDS =
    "fields: 'Onset/offset local deflection','SD window size' and 'Cutoff threshold'.";
constexpr const char* DURATION_HAPPY = "Are you happy with values set there?";

// The notice shown before the velocity map is computed.
const std::vector<std::string>& conduction_velocity_notice() {
    static const std::vector<std::string> lines = {
        "Calculation of propagation velocity is very challenging.",
        "As it is based on local activation time (LAT) map, it is as good as LAT map.",
        "Each misannotated point will introduce distortion in CV map.",
        "Best practice is to make sure, before exporting map from mapping system, that all points are proplerly "
        "annotated.",
        "",
        "Method: velocity from the activation times at the three corners of each mesh triangle,",
        "following a published triangulation method for atrial conduction velocity",
        "with geometry triangles used as a basis for calculation of velocity.",
    };
    return lines;
}

// The roving signal of the point has its phase (as many phase values as samples).
bool has_phase(const Data_Point& point) {
    return point.Roving_Signal.Phase_Samples.size() == point.Roving_Signal.Samples.size();
}

// True for a finite base cycle length above 0; otherwise says so.
bool base_cycle_length_accepted(User_Interaction& ui, double ms) {
    if (std::isfinite(ms) && ms > 0.0) return true;
    ui.message("Base cycle length must be above 0 ms.");
    return false;
}

}  // namespace

void TMain_Application_Window::show_computed_value(Surface_Class& map, const std::string& name) {
    if (!name.empty()) map.Values_List.set_current_value_according_to_name(name);
    STUDY->compute_min_max_values();
    OpenGL_Panel_1->prepare_colors_for_display();
    update_controls_state();
    UI.progress_hide();
    OpenGL_Panel_1->map_display_panels_paint();
}

// The current value (it should be an activation time map) confirmed, the notice on the
// method read, then the velocity map of it made current.
void TMain_Application_Window::CalculateWavefrontPropagationVelocityWPVmap1Click() {
    Surface_Class* map = current_map();
    if (!map || !map->data_points_set_ptr_in_range()) return;
    const int value = map->Values_List.get_current_value_ptr();
    // A velocity map of a kind without values would be a new kind without values.
    if (!map_has_values(*map, value, map->Current_Data_Points_Set_Ptr)) {
        UI.message(no_values_message(*map, map->Current_Data_Points_Set_Ptr,
                                     map->Values_List.get_value_name_according_to_ptr(value)));
        return;
    }
    const std::string question =
        "Algorithm will use currently selected map value as an input (at the moment it is " +
        map->Values_List.get_value_name_according_to_ptr(value) +
        "). Are you happy with this selection or you want to stop and change "
        "the current value? (LAT map should be used as basis for CV)";
    if (UI.question(question, User_Interaction::Buttons::Yes_No_Cancel) != User_Interaction::Answer::Yes) return;
    if (Windows) {
        TRich_Edit_Form& notice = Windows->Forms().Rich_Edit_Form();
        notice.clear_text();
        for (const std::string& line : conduction_velocity_notice()) notice.add_text(line);
        Modal.run(notice);
    }
    show_computed_value(*map, map->calculate_conduction_velocity(value));
}

namespace {

// The duration map with onset/offset method 1, 2 or 3, after Yes to the question.
void calculate_egm_duration(TMain_Application_Window& w, User_Interaction& ui, int method,
                            const std::string& question) {
    Surface_Class* map = w.current_map();
    if (!map || !map->data_points_set_ptr_in_range()) return;
    if (ui.question(question, User_Interaction::Buttons::Yes_No_Cancel) != User_Interaction::Answer::Yes) return;
    progress_add(&ui, "Calculating electrogram duration map... ");
    w.STUDY->Computational_Module.Onset_Offset_Envelope_Mode = method;
    w.show_computed_value(*map, map->calculate_egm_duration_map(map->Current_Data_Points_Set_Ptr,
                                                                &w.STUDY->Computational_Module, &ui));
}

}  // namespace

void TMain_Application_Window::BasedonslidingwindowSD1Click() {
    calculate_egm_duration(*this, UI, 1,
                           std::string("Algorithm will use sliding window approach with parameters defined in "
                                       "'Annotation parameters' window,' ") +
                               DURATION_FIELDS + DURATION_HAPPY);
}

void TMain_Application_Window::BasedonslidingwindowIntegral1Click() {
    calculate_egm_duration(*this, UI, 2,
                           std::string("Algorithm will use sliding window of integral approach with parameters "
                                       "defined in 'Annotation parameters' window,' ") +
                               DURATION_FIELDS + DURATION_HAPPY);
}

void TMain_Application_Window::Combined1Click() {
    calculate_egm_duration(*this, UI, 3, std::string(DURATION_FIELDS) + DURATION_HAPPY);
}

// Needs a current data point; the phases it writes are what the coherence maps read.
void TMain_Application_Window::CalculateAFCLmapfrom180msSinusoidalRecomposition1Click() {
    Surface_Class* map = current_map();
    if (!map || !STUDY->is_valid_data_point_set_selected() || !STUDY->is_valid_data_point_selected()) return;
    const std::optional<double> cycle_length = ask_number(BASE_CYCLE_LENGTH_CAPTION, BASE_CYCLE_LENGTH_DEFAULT);
    if (!cycle_length || !base_cycle_length_accepted(UI, *cycle_length)) return;
    show_computed_value(*map, map->calculate_AFCL_map(map->Current_Data_Points_Set_Ptr, *cycle_length,
                                                      &STUDY->Computational_Module, &UI));
}

// With messages off the base cycle length is its default, unasked; the density is always
// asked. When any point lacks its phase (not only the first: one missing phase leaves its
// partners short of a term), the AFCL command computes them first; when that command is
// cancelled nothing is computed.
void TMain_Application_Window::Calculateintrachambercoherence1Click() {
    Surface_Class* map = current_map();
    if (!map || !map->data_points_set_ptr_in_range()) return;
    std::optional<double> cycle_length = to_double_or_throw(BASE_CYCLE_LENGTH_DEFAULT, BASE_CYCLE_LENGTH_CAPTION);
    if (Show_Messages_Flag) cycle_length = ask_number(BASE_CYCLE_LENGTH_CAPTION, BASE_CYCLE_LENGTH_DEFAULT);
    const std::optional<double> density = ask_number("Density", "100");
    if (!cycle_length || !density || !base_cycle_length_accepted(UI, *cycle_length)) return;
    const int set = map->Current_Data_Points_Set_Ptr;
    const int step = trunc_to_int32(*density);
    auto phase_missing = [&] {
        const auto& points = current_map()->Data_Point_Set[static_cast<std::size_t>(set)].Data_Points;
        return std::any_of(points.begin(), points.end(), [](const Data_Point& p) { return !has_phase(p); });
    };
    if (step >= 1 && phase_missing()) {
        if (Show_Messages_Flag) UI.message("Phase vector not calculated - it will be created now.");
        CalculateAFCLmapfrom180msSinusoidalRecomposition1Click();
        if (phase_missing()) return;
    }
    current_map()->calculate_intra_chamber_coherence_map(set, *cycle_length, &STUDY->Computational_Module, step,
                                                         &UI);
}

// Every map's cycle-length map on its first set, the inter-chamber maps when the study
// holds two maps, then every map interpolated. Checks nothing else.
void TMain_Application_Window::CalculateAcutussignalprocessingelements1Click() {
    const std::optional<double> cycle_length = ask_number(BASE_CYCLE_LENGTH_CAPTION, BASE_CYCLE_LENGTH_DEFAULT);
    if (!cycle_length || !base_cycle_length_accepted(UI, *cycle_length)) return;
    const auto start = Clock();
    for (Surface_Class& map : STUDY->Surfaces) map.calculate_AFCL_map(0, *cycle_length, &STUDY->Computational_Module, &UI);
    if (STUDY->Surfaces.size() == 2) {
        STUDY->calculate_inter_chamber_coherence_map(0, 1, 0, 0, *cycle_length, &UI);
        STUDY->calculate_inter_chamber_coherence_map(1, 0, 0, 0, *cycle_length, &UI);
    }
    for (Surface_Class& map : STUDY->Surfaces) {
        STUDY->compute_min_max_values();
        map.interpolate_all_values(0, 0, &UI);
    }
    UI.message("Done. Start time: " + clock_text(start) + " stop time: " + clock_text(Clock()));
    OpenGL_Panel_1->prepare_colors_for_display();
    update_controls_state();
    UI.progress_hide();
    OpenGL_Panel_1->map_display_panels_paint();
}

// Every two-map workspace of a folder: both cycle-length maps (set 0, 180 ms), the
// inter-chamber coherence of each map against the other, saved back over the file
// (workflows/inter_chamber_maps.h).
void TMain_Application_Window::Calculateinterchambermapsandsave1Click() { run_inter_chamber_maps_batch(workbench()); }
