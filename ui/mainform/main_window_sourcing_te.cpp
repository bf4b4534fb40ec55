// The distance matrix and rings of a map whose points sit one per node, the maps built on
// them (wave sourcing, local recurrence, transfer entropy), the transfer-entropy tools and
// the handlers of the two folder batches of the ring TE maps
// (workflows/transfer_entropy_batches.h).

#include <chrono>

#include "display/opengl_panel_base.h"
#include "io/case_batch.h"
#include "io/te_sequence_file.h"
#include "numerics/conversions.h"
#include "numerics/file_utils.h"
#include "numerics/synthetic_te_trains.h"
#include "numerics/user_interaction.h"
#include "surface/distance_rings.h"
#include "ui/forms/chart_windows.h"
#include "ui/forms/common_forms.h"
#include "ui/forms/modal_runner.h"
#include "ui/forms/zentrel_chart.h"
#include "ui/mainform/main_window.h"
#include "ui/mainform/program_windows.h"
#include "workflows/transfer_entropy_batches.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* DELAY_CAPTION = "Delay [asdf sample unit]: ";

// The physical memory a distance matrix may take: the window's hook (tests), else the system's.
std::uint64_t available_memory(const TMain_Application_Window& w) {
    return w.Available_Memory_Bytes ? w.Available_Memory_Bytes() : available_physical_memory_bytes();
}

}  // namespace

// A matrix with a row per node counts as computed: asked again only with messages on.
void TMain_Application_Window::N1CalculateDistanceMatrix1Click() {
    Surface_Class* map = current_map();
    if (!map) return;
    const bool computed = map->Connectivity_Matrix.Rows >= 0 &&
                          static_cast<std::size_t>(map->Connectivity_Matrix.Rows) == map->Surface_Node_Set.size();
    if (computed && Show_Messages_Flag &&
        UI.question("Connectivity matrix seems to be computed. Recalculate?", User_Interaction::Buttons::Yes_No) !=
            User_Interaction::Answer::Yes)
        return;
    const auto start = Clock();
    const std::string problem = compute_distance_matrix(*map, available_memory(*this), UI);
    UI.progress_hide();
    if (!problem.empty()) {
        UI.message(problem);
        return;
    }
    if (Show_Messages_Flag) UI.message("Done. Start time: " + clock_text(start) + " stop time: " + clock_text(Clock()));
}

namespace {

// The rings command without its refresh: the ring check, the two prompts, then the
// rings of every point of the current set; false when nothing was computed.
bool calculate_rings_of_current_set(TMain_Application_Window& w, User_Interaction& ui) {
    Surface_Class* map = w.current_map();
    if (!map || !map->data_points_set_ptr_in_range()) return false;
    if (std::string problem = rings_problem(*map, map->Current_Data_Points_Set_Ptr); !problem.empty()) {
        ui.message(problem);
        return false;
    }
    const std::optional<double> radius = w.ask_number("Radius [mm]: ", "10");
    if (!radius) return false;
    const std::optional<double> tolerance = w.ask_number("Distance tolerance [mm]: ", "1");
    if (!tolerance) return false;
    compute_rings_of_set(*map, map->Current_Data_Points_Set_Ptr, *radius, *tolerance);
    return true;
}

}  // namespace

void TMain_Application_Window::N2Calculaterings1Click() {
    if (!calculate_rings_of_current_set(*this, UI)) return;
    OpenGL_Panel_1->prepare_colors_for_display();
    repaint_all_controls();
    UI.message("Done");
}

namespace {

// Whether a point of the current set holds a ring; otherwise the refusal of the maps
// read from rings is shown (without rings they would be all zero or empty).
bool current_set_has_rings(TMain_Application_Window& w, User_Interaction& ui) {
    const Surface_Class* map = w.current_map();
    if (!map) return false;
    const std::string problem = no_rings_problem(*map, map->Current_Data_Points_Set_Ptr);
    if (!problem.empty()) ui.message(problem);
    return problem.empty();
}

}  // namespace

void TMain_Application_Window::N3Calculatesourcingmap1Click() {
    Surface_Class* map = current_map();
    if (!map || !map->data_points_set_ptr_in_range() || !current_set_has_rings(*this, UI)) return;
    progress_add(&UI, "Calculating sourcing map... ");
    const std::string name =
        map->calculate_sourcing_map(map->Current_Data_Points_Set_Ptr, &STUDY->Computational_Module, &UI);
    if (!name.empty()) show_computed_value(*map, name);
}

void TMain_Application_Window::N5Calculatelocalrecurrencemap1Click() {
    Surface_Class* map = current_map();
    if (!map || !map->data_points_set_ptr_in_range()) return;
    const std::optional<double> radius = ask_number("Radius? [mm]", "20");
    if (!radius) return;
    progress_add(&UI, "Calculating Local recurrence map... ");
    const std::string name = map->calculate_recurrence_map(map->Current_Data_Points_Set_Ptr,
                                                           &STUDY->Computational_Module, *radius, &UI);
    if (!name.empty()) show_computed_value(*map, name);
}

namespace {

// The delay prompt (default "3"): the whole number of samples when OK and 0 or more.
std::optional<int> ask_delay(User_Interaction& ui, const std::string& caption) {
    const User_Interaction::Text_Answer answer = ui.ask_text(caption, "3");
    if (answer.result != Modal_Result::OK) return std::nullopt;
    const int delay = to_int_or_throw(answer.text, caption);
    if (delay < 0) {
        ui.message("Delay must be 0 or more samples.");
        return std::nullopt;
    }
    return delay;
}

// The display after a ring TE map: segments' names off, "Transfer entropy Amp" current
// on maps 0 and 1, data points off, the arrows on (TE_ARROWS).
void show_transfer_entropy_arrows(TMain_Application_Window& w) {
    for (std::size_t m = 0; m < std::min<std::size_t>(2, w.STUDY->Surfaces.size()); ++m)
        w.STUDY->Surfaces[m].Values_List.Current_Value_Name = TE_AMPLITUDE;
    OpenGL_Panel_Display_Parameters_class& p = w.OpenGL_Panel_1->Display_Parameters;
    p.Display_Segment_Names = false;
    p.Draw_Data_Points = false;
    p.Display_Arrows = true;
    p.Arrow_Thickness = TE_ARROWS.Thickness;
    p.Arrow_Scaling = TE_ARROWS.Scaling;
    p.Perpendicular_Shift = TE_ARROWS.Perpendicular_Shift;
}

}  // namespace

void TMain_Application_Window::N4CalculateTEmap1Click() {
    Surface_Class* map = current_map();
    if (!map || !map->data_points_set_ptr_in_range() || !current_set_has_rings(*this, UI)) return;
    const std::optional<int> delay = ask_delay(UI, DELAY_CAPTION);
    if (!delay) return;
    progress_add(&UI, "Calculating Transfer Entropy map... ");
    const std::string name =
        map->calculate_TE_map(map->Current_Data_Points_Set_Ptr, &STUDY->Computational_Module, *delay, &UI);
    if (name.empty()) return;
    show_transfer_entropy_arrows(*this);
    show_computed_value(*map, name);
}

// Against the current data point; nothing without one.
void TMain_Application_Window::N42CalculateTEmapversuscurrentlyselecteddatapoint1Click() {
    Surface_Class* map = current_map();
    if (!map || !map->data_points_set_ptr_in_range() || !STUDY->current_data_point()) return;
    const std::optional<int> delay = ask_delay(UI, "Delay [sample unit]: ");
    if (!delay) return;
    progress_add(&UI, "Calculating Transfer Entropy map... ");
    const std::string name = map->calculate_TE_map_vs_DP(map->Current_Data_Points_Set_Ptr, map->Current_Data_Point_Ptr,
                                                         &STUDY->Computational_Module, *delay, &UI);
    if (!name.empty()) show_computed_value(*map, name);
}

// A long run is asked about only with messages on; No leaves everything as it was.
void TMain_Application_Window::N43CalculateTEsourcingmapmeanTEhowgivenpointinfluencesall1Click() {
    Surface_Class* map = current_map();
    if (!map || !map->data_points_set_ptr_in_range()) return;
    const std::optional<int> delay = ask_delay(UI, DELAY_CAPTION);
    if (!delay) return;
    progress_add(&UI, "Calculating Transfer Entropy map... ");
    const std::string name = map->calculate_sourcing_TE_map(map->Current_Data_Points_Set_Ptr,
                                                            &STUDY->Computational_Module, *delay, &UI,
                                                            !Show_Messages_Flag);
    if (name.empty()) {
        UI.progress_hide();
        return;
    }
    show_computed_value(*map, name);
}

// The net transfer of the current point towards each of its ring nodes, in ring order.
void TMain_Application_Window::ShowTEvaluesaroundthering1Click() {
    Surface_Class* map = current_map();
    if (!map || !map->data_points_set_ptr_in_range() || !STUDY->current_data_point() || !Windows) return;
    if (!current_set_has_rings(*this, UI)) return;
    const std::optional<int> delay = ask_delay(UI, DELAY_CAPTION);
    if (!delay) return;
    const std::vector<double> values =
        ring_net_transfer(map->Data_Point_Set[static_cast<std::size_t>(map->Current_Data_Points_Set_Ptr)].Data_Points,
                          map->Current_Data_Point_Ptr, *delay, map->Numerical_Library);
    TSingle_Plot_Form& plot = Windows->Single_Plot_Form();
    Zentrel_Chart& chart = *plot.Chart1;
    chart.clear(0);
    for (std::size_t k = 0; k < values.size(); ++k) chart.add_xy(0, static_cast<double>(k), values[k]);
    chart.repaint_chart();
    Modal.run(plot);
}

// The rings (their prompts included), then synthetic coupled trains in place of the
// roving signals of the current set, then the AF cycle-length map of them.
void TMain_Application_Window::GeneratesynteticTEsignalsaround0point1Click() {
    Surface_Class* map = current_map();
    if (!map || !map->data_points_set_ptr_in_range() || !STUDY->current_data_point()) return;
    if (!calculate_rings_of_current_set(*this, UI)) return;
    auto& points = map->Data_Point_Set[static_cast<std::size_t>(map->Current_Data_Points_Set_Ptr)].Data_Points;
    const int current = map->Current_Data_Point_Ptr;
    Synthetic_TE_Settings settings;
    settings.Time_Step = points[static_cast<std::size_t>(current)].Roving_Signal.Time_Step;
    settings.Length = static_cast<std::int64_t>(points.front().Roving_Signal.Samples.size());
    const std::optional<double> base = ask_number("Base CL", "200");
    if (!base) return;
    const std::optional<double> shift = ask_number("Shift_Range", "10");
    if (!shift) return;
    const std::optional<double> coupling = ask_number("Coupling", "1");
    if (!coupling) return;
    settings.Base_CL = *base;
    settings.Shift_Range = *shift;
    settings.Coupling = *coupling;
    if (std::string problem = synthetic_te_settings_problem(settings); !problem.empty()) {
        UI.message(problem);
        return;
    }
    std::vector<double> distances(points.size());
    for (std::size_t i = 0; i < points.size(); ++i)
        distances[i] = map->Connectivity_Matrix.get_value(static_cast<std::int64_t>(i), current);
    const std::uint32_t seed = Synthetic_Seed ? Synthetic_Seed()
                                              : static_cast<std::uint32_t>(
                                                    std::chrono::steady_clock::now().time_since_epoch().count());
    // Written over the recordings they replace, in their own storage.
    write_synthetic_te_trains(seed, settings, current, distances,
                              [&](std::size_t i) -> std::vector<double>& { return points[i].Roving_Signal.Samples; });
    CalculateAFCLmapfrom180msSinusoidalRecomposition1Click();
    update_controls_state();
}

// The two fixed test files (A_01.csv and B_01.csv in the home folder), delay 1.
void TMain_Application_Window::E1Click() {
    std::vector<int> sequences[2];
    const char* names[2] = {"D:\\A_01.csv", "D:\\B_01.csv"};
    for (int k = 0; k < 2; ++k) {
        const fs::path path = windows_path_to_local(names[k], Paths.Home_Folder);
        TE_Sequence_Read read = read_te_sequence_file(path);
        if (!read.Readable) {
            UI.message("Cannot read " + path.string());
            return;
        }
        if (read.Short)
            progress_add(&UI, path.string() + ": " + std::to_string(read.Values.size()) + " of " +
                                  std::to_string(read.Count) + " values read");
        sequences[k] = std::move(read.Values);
    }
    Tamrel_Numerical_Library library;
    double out1 = 0.0, out2 = 0.0, out3 = 0.0, out4 = 0.0;
    library.get_Transfer_Entropy(sequences[0], sequences[1], &out1, &out2, &out3, &out4, 1);
    UI.message(te_results_text(out1, out2, out3, out4));
}

void TMain_Application_Window::syntheticsigsTE1Click() {}

// Every two-map workspace of a folder: for maps 0 and 1 the distance matrix, the rings of
// set 0 (10 mm) and the ring TE map (set 0, delay 3), then saved over its file.
void TMain_Application_Window::MassanalyisisprocesallfilesandcalculateTEandsave1Click() {
    run_transfer_entropy_save_batch(workbench(), [this] { return available_memory(*this); });
}

// Every two-map workspace of a folder: the ring TE maps from the stored matrices and rings,
// and one picture of both maps from the front and the back beside the file; nothing saved.
void TMain_Application_Window::MassanalysisprocessallzentrelfilesandgenerateTEimages1Click() {
    run_transfer_entropy_images_batch(workbench());
}
