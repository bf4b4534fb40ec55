// Registration of one map onto another and the fusion workflow steps: the marker fitting
// commands ("4. Fuse geometries ..." and "ABC to ABC fitting"), the whole-cloud
// refinement ("5. Refine fusion ..." and "Refinement"), the NavX imports of the fusion
// workflow, the centring of all maps but the first, and the ray projection of the current
// map onto the first one.
//
// Map numbers typed into the prompts must name a map of the study; otherwise the command
// says so and nothing moves. The fitting loops draw one frame per step and let the
// window repaint between steps (the guarded pump: other commands wait).

#include "display/opengl_panel_base.h"
#include "io/data_io.h"
#include "numerics/conversions.h"
#include "numerics/index_checks.h"
#include "numerics/user_interaction.h"
#include "surface/study.h"
#include "surface/study_registration.h"
#include "ui/mainform/dialog_reads.h"
#include "ui/mainform/main_window.h"
#include "workflows/study_steps.h"

namespace {

constexpr int FUSE_STEPS = 80;
constexpr int ABC_STEPS = 200;
constexpr int REFINE_CYCLES = 60;
constexpr int REFINE_STEPS_PER_CYCLE = 10;
// The refinement's spring constant and its two time steps lie in [0, REFINE_ENTRY_MAX]
// (negative entries would push the maps apart; 1e39 made the first forces infinite). A
// partner lies within sqrt(1e5) = 316.3 mm when it is found, so the first step of a cycle
// pulls with less than 1e6 x 316.3 = 3.2e8 per axis, well inside the float its node keeps
// the force in. The later steps of the cycle keep the same partners, and steps that
// overshoot lengthen the springs from step to step; no range of the entries prevents that
// for every map, so the command checks each step.
constexpr double REFINE_ENTRY_MAX = 1e6;

constexpr const char* TWO_MAPS_NEEDED = "At least two geometries are required";
constexpr const char* ABC_MARKERS_NEEDED = "Operation requires 3 registration points (A,B,C) on two separate geometries";
constexpr const char* PROJECTION_VALUE = "Geometric_Projection";
constexpr const char* NO_PARTNER_NODES_START =
    "No distance between surfaces: no node of the base map has a partner on the other map within ";

bool all_markers_set(const Surface_Class& map) {
    const auto& flags = map.ABC_Registration_Markers.Set_Flags;
    return flags[0] && flags[1] && flags[2];
}

}  // namespace

//---- Shared steps ---------------------------------------------------------------------

namespace {

// A map number as typed (text), as a 0-based index, and the button that closed the dialog.
struct Typed_Map_Number {
    std::string text;
    int index = -1;
    Modal_Result result = Modal_Result::None;
};

// The one-value dialog read whatever button closed it, converted to a whole number
// (throws Conversion_Error naming the caption); one_based subtracts 1.
Typed_Map_Number ask_map_number(User_Interaction& ui, const std::string& caption, const std::string& default_text,
                                bool one_based) {
    const User_Interaction::Text_Answer answer = ui.ask_text(caption, default_text);
    return {answer.text, to_int_or_throw(answer.text, caption) - (one_based ? 1 : 0), answer.result};
}

// True when every number names a map; otherwise "Map number out of range: " + the text
// of the first that does not is shown.
bool map_numbers_in_range(const TMain_Application_Window& w, User_Interaction& ui,
                          std::initializer_list<Typed_Map_Number> numbers) {
    for (const Typed_Map_Number& n : numbers) {
        if (!valid_index(n.index, w.STUDY->Surfaces.size())) {
            ui.message("Map number out of range: " + n.text);
            return false;
        }
    }
    return true;
}

// The distances from the base map's nodes to the moving map's triangles around their
// partners (found within the study's projection distance, which the annotation
// parameters dialog shows and sets): their count, mean, median and SD.
struct Surface_Distances {
    std::size_t count = 0;
    double mean = 0.0, sd = 0.0, median = 0.0;
};

Surface_Distances measure_registration_distance(TMain_Application_Window& w, int base, int moving) {
    Surface_Distances d;
    d.count = w.STUDY->get_mean_distance_between_geometries(base, moving, d.mean, d.sd, d.median,
                                                            w.STUDY->Computational_Module.Max_Projection_Distance_mm);
    return d;
}

// "<steps> steps calculated. ..." with the mean, median and SD of the distances. Without
// any partner there is no distance to report, and the message says so instead of a mean
// of 0 mm.
void report_registration_distance(TMain_Application_Window& w, User_Interaction& ui, const Surface_Distances& d,
                                  int steps) {
    const std::string start = std::to_string(steps) + " steps calculated. If more fitting is required, just repeat. ";
    if (d.count == 0) {
        ui.message(start + NO_PARTNER_NODES_START +
                   format_double(w.STUDY->Computational_Module.Max_Projection_Distance_mm, 15) + " mm.");
        return;
    }
    ui.message(start + "Mean dist between surfaces= " + format_double(d.mean, 3) + " Median= " +
               format_double(d.median, 3) + ". SD= " + format_double(d.sd, 3) + " mm");
}

void show_registration_distance(TMain_Application_Window& w, User_Interaction& ui, int base, int moving, int steps) {
    report_registration_distance(w, ui, measure_registration_distance(w, base, moving), steps);
}

// `steps` marker fitting steps of moving towards base, one frame and a pump after each.
void run_marker_fitting(TMain_Application_Window& w, User_Interaction& ui, int base, int moving, int steps) {
    for (int i = 0; i < steps; ++i) {
        w.STUDY->perform_one_step_of_triangles_fitting(base, moving, -1, false, -1, false);
        w.OpenGL_Panel_1->map_display_panels_paint();
        ui.pump();
    }
}

// A NavX DxL folder appended as a new map, made current, initialised (no downsampling),
// drawn, its points forced onto it and, on Yes, centred. The panel's data point size is
// the same afterwards as before.
void import_navx_map_for_fusion(TMain_Application_Window& w, User_Interaction& ui) {
    struct Keep_Data_Point_Size {
        double& size;
        const double saved = size;
        ~Keep_Data_Point_Size() { size = saved; }
    } keep{w.OpenGL_Panel_1->Display_Parameters.Data_Point_Size};

    ui.message("Select folder with DxL_1.csv, DxL_2.csv,... and DxLandmarkGeo.xml files");
    const std::optional<std::string> folder = ui.choose_folder("Select data directory", w.Data_IO.Data_Folder_Path);
    if (!folder) return;
    w.Data_IO.Data_Folder_Path = *folder;
    w.Data_FileListBox = Folder_Listing(*folder);
    ui.progress_clear();
    progress_add(&ui, "Folder selected: " + *folder);
    if (w.Data_FileListBox.names().empty()) {
        ui.message("Invalid folder selected");
        return;
    }
    const std::string status = w.Data_IO.import_NavX_DxL_folder(w.Data_FileListBox, *w.STUDY, ui, true);
    if (status != IMPORT_COMPLETED) {
        ui.progress_hide();
        ui.message(status);
        return;
    }
    const int last = static_cast<int>(w.STUDY->Surfaces.size()) - 1;
    w.STUDY->Current_Surface = last;
    progress_add(&ui, "Initialization...");
    post_import_initialization(w.workbench(), last, false);
    w.STUDY->Surfaces[static_cast<std::size_t>(last)].Display_Surface_Flag = true;
    w.Forcedatapointsontosurface1Click();
    w.update_controls_state();
    w.ask_to_center_current_map("Center map?");
    keep.size = keep.saved;
    w.OpenGL_Panel_1->map_display_panels_paint();
    progress_add(&ui, IMPORT_DONE_LINE);
}

}  // namespace

//---- Marker fitting ---------------------------------------------------------------------

void TMain_Application_Window::N3Fusegeometriesusing3pairsofregistrationpoints1Click() {
    UI.message("Algorithm assumes there are 2 AcQMaps and at lest one NavX geometry present.");
    const Typed_Map_Number base = ask_map_number(UI, "First geometry ptr (0,1,2,...) ", "0", false);
    const Typed_Map_Number moving = ask_map_number(UI, "Second geometry ptr (0,1,2,...) ", "2", false);
    if (STUDY->Surfaces.size() < 2) {
        UI.message(TWO_MAPS_NEEDED);
        return;
    }
    if (!map_numbers_in_range(*this, UI, {base, moving})) return;
    if (!all_markers_set(STUDY->Surfaces[static_cast<std::size_t>(base.index)]) ||
        !all_markers_set(STUDY->Surfaces[static_cast<std::size_t>(moving.index)])) {
        UI.message("Select 3 registration points on 1st and 2nd geometry.");
        return;
    }
    run_marker_fitting(*this, UI, base.index, moving.index, FUSE_STEPS);
    show_registration_distance(*this, UI, base.index, moving.index, FUSE_STEPS);
}

void TMain_Application_Window::ABCtoABCfitting1Click() {
    Surface_Class* map = current_map();
    if (!map) return;
    if (!all_markers_set(*map)) {
        UI.message(ABC_MARKERS_NEEDED);
        return;
    }
    const Typed_Map_Number base = ask_map_number(UI, "Base surface to which fuse (1,2,...): ", "1", true);
    if (base.result != Modal_Result::OK) return;
    if (!map_numbers_in_range(*this, UI, {base})) return;
    if (!all_markers_set(STUDY->Surfaces[static_cast<std::size_t>(base.index)])) {
        UI.message(ABC_MARKERS_NEEDED);
        return;
    }
    const int moving = STUDY->Current_Surface;
    run_marker_fitting(*this, UI, base.index, moving, ABC_STEPS);
    show_registration_distance(*this, UI, base.index, moving, ABC_STEPS);
}

//---- Whole-cloud refinement -------------------------------------------------------------

namespace {

// The entries of a refinement, as read.
struct Refine_Entries {
    double spring = 0.0;
    double dt_f = 0.0;
    double dt_m = 0.0;
};

// "Lower Spring constant (1) or dtF (1000)...": the entries whose product with the spring
// constant makes a step overshoot (gain 2 or more; all three when neither gain does, as
// when the maps lie so far out that their sums overflow).
std::string entries_to_lower(const Refine_Entries& e, const registration::Whole_Cloud_Gains& gains) {
    std::vector<std::string> names{"Spring constant (" + format_double(e.spring, 15) + ")"};
    const bool shift = gains.shift >= 2.0;
    const bool turn = gains.turn >= 2.0;
    if (shift || !turn) names.push_back("dtF (" + format_double(e.dt_f, 15) + ")");
    if (turn || !shift) names.push_back("dtM (" + format_double(e.dt_m, 15) + ")");
    std::string text = names[0];
    for (std::size_t k = 1; k < names.size(); ++k) text += (k + 1 == names.size() ? " or " : ", ") + names[k];
    return "Lower " + text + ": the steps overshoot.";
}

}  // namespace

// Partners are found again every 10 steps; the base map's normals, which hold the forces
// after a step, are recomputed after each. A refinement whose steps overshoot is undone
// as a whole: everything it moved goes back where it was before the command, and the
// message names the entries to lower instead of the distance report. It overshoots when
// a step would leave a force or a moved point not finite (it is stopped at that step), or
// when a partner search finds none after one that found some: steps that do not overshoot
// keep the sum of the squared springs from growing, so at least one spring stays shorter
// than the longest one found, and its node keeps a partner. By then the map may lie 1e30
// mm away, finite but with its shape lost to rounding.
void TMain_Application_Window::N5Refinefusiontryingtominimizedistancebetweengeometries1Click() {
    const Typed_Map_Number base = ask_map_number(UI, "First geometry ptr (1,2,...) ", "1", true);
    const Typed_Map_Number moving = ask_map_number(UI, "Second geometry ptr (1,2,...) ", "3", true);
    Refine_Entries e;
    e.spring = ask_real_in_range_whatever_button(UI, "Spring constant", "1", 0.0, REFINE_ENTRY_MAX);
    e.dt_f = ask_real_in_range_whatever_button(UI, "dtF", "0.0001", 0.0, REFINE_ENTRY_MAX);
    e.dt_m = ask_real_in_range_whatever_button(UI, "dtM", "0.0001", 0.0, REFINE_ENTRY_MAX);
    if (STUDY->Surfaces.size() < 2) {
        UI.message(TWO_MAPS_NEEDED);
        return;
    }
    if (!map_numbers_in_range(*this, UI, {base, moving})) return;

    const auto map_at = [&](int index) -> Surface_Class& { return STUDY->Surfaces[static_cast<std::size_t>(index)]; };
    const auto moving_map = [&]() -> Surface_Class& { return map_at(moving.index); };
    const auto base_map = [&]() -> Surface_Class& { return map_at(base.index); };
    const double max_distance = STUDY->Computational_Module.Max_Projection_Distance_mm;
    const registration::Kept_Positions kept(moving_map());
    registration::Whole_Cloud_Gains gains;  // of the last cycle that had partners
    const int all_steps = REFINE_CYCLES * REFINE_STEPS_PER_CYCLE;
    int steps = 0;
    const auto stop = [&](const std::string& when_and_why) {
        kept.restore(moving_map());
        OpenGL_Panel_1->map_display_panels_paint();
        UI.message("Refinement stopped " + when_and_why + " The moving map is as it was before the command. " +
                   entries_to_lower(e, gains));
    };
    const auto partners_lost = [&](std::size_t partners_now) { return partners_now == 0 && gains.partners > 0; };
    const std::string lost = " of " + std::to_string(all_steps) +
                             ": the steps carried the moving map away from every partner within " +
                             format_double(max_distance, 15) + " mm.";

    for (int r = 0; r < REFINE_CYCLES; ++r) {
        UI.progress_add("Fitting step: " + std::to_string(r) + "/" + std::to_string(REFINE_CYCLES));
        progress_add(&UI, "Fidning corresponding nodes...");
        STUDY->find_corresponding_nodes_in_2_geometries(base.index, moving.index, max_distance);
        const registration::Whole_Cloud_Gains cycle =
            registration::whole_cloud_gains(base_map(), moving_map(), e.spring, e.dt_f, e.dt_m);
        if (partners_lost(cycle.partners)) {
            stop("after step " + std::to_string(steps) + lost);
            return;
        }
        if (cycle.partners > 0) gains = cycle;
        for (int step = 0; step < REFINE_STEPS_PER_CYCLE; ++step) {
            const bool moved = STUDY->one_step_of_whole_cloud_fitting(base.index, moving.index, -1, false, -1, false,
                                                                      e.spring, e.dt_f, e.dt_m);
            base_map().calculate_normals();
            if (!moved) {
                stop("at step " + std::to_string(steps + 1) + " of " + std::to_string(all_steps) +
                     ": the moving map would leave finite numbers.");
                return;
            }
            ++steps;
            OpenGL_Panel_1->map_display_panels_paint();
            UI.pump();
        }
    }
    const Surface_Distances distances = measure_registration_distance(*this, base.index, moving.index);
    if (partners_lost(registration::whole_cloud_gains(base_map(), moving_map(), e.spring, e.dt_f, e.dt_m).partners)) {
        stop("after step " + std::to_string(steps) + lost);
        return;
    }
    report_registration_distance(*this, UI, distances, all_steps);
}

void TMain_Application_Window::ABCtoABCfitting2Click() { N5Refinefusiontryingtominimizedistancebetweengeometries1Click(); }

//---- Fusion workflow steps ----------------------------------------------------------------

void TMain_Application_Window::N1LoadLARAAcQMapworkspacefile1Click() { Loadstudy1Click(); }
void TMain_Application_Window::N1LoadLARAAcQMapworkspacefile2Click() { import_navx_map_for_fusion(*this, UI); }
void TMain_Application_Window::N3ImportNavXfolderRAmap1Click() { import_navx_map_for_fusion(*this, UI); }

// Every map but the first centred together about their common node centroid.
void TMain_Application_Window::CenterALLEXCPEPTFIRSTgeometriessimultaneously1Click() {
    STUDY->center_geometries(1, static_cast<int>(STUDY->Surfaces.size()) - 1);
    OpenGL_Panel_1->map_display_panels_paint();
}

//---- Ray projection ----------------------------------------------------------------------

// The current map projected onto map 0: "Geometric_Projection" on map 0 is 1 where a
// triangle's normal line meets the current map within the tolerance.
void TMain_Application_Window::N67Click() {
    if (STUDY->Current_Surface <= 0) {
        UI.message("Select geometry other than 1st one to do projection");
        return;
    }
    if (!STUDY->is_current_surface_in_range()) return;
    double tolerance = 10.0;
    if (Show_Messages_Flag) {
        const std::string caption = "Tolerance distance [mm]:";
        tolerance = to_double_or_throw(UI.ask_text(caption, "20").text, caption);
    }
    Surface_Class& first = STUDY->Surfaces[0];
    const std::string name = STUDY->project_surface_onto_other_surface_ray_intersection_as_value(
        STUDY->Current_Surface, 0, tolerance, first.Current_Data_Points_Set_Ptr, PROJECTION_VALUE, UI, true);
    first.Values_List.set_current_value_according_to_name(name);
    STUDY->compute_min_max_values();
    OpenGL_Panel_1->prepare_colors_for_display();
    update_controls_state();
    OpenGL_Panel_1->map_display_panels_paint();
    if (Show_Messages_Flag) UI.message("Done");
}
