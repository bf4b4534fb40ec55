// The kappa overlap batches and the pattern map files. For every VuRad workspace of a
// folder the thresholded static pattern maps ("AcQmap LIA", "AcQmap LRA", "AcQmap Focal")
// of LA (map 0) and RA (map 1) are compared: a shorter part of the recording against
// [0, 30] s, or the S1 recording against its S2 partner. The pattern map files carry
// those maps to other geometries with the same nodes.

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <string>

#include "display/opengl_panel_base.h"
#include "io/csv_table.h"
#include "io/patterns_file.h"
#include "numerics/conversions.h"
#include "surface/batch_study.h"
#include "surface/pattern_cutoff.h"
#include "surface/s1s2_kappa.h"
#include "surface/vurad_master.h"
#include "ui/mainform/dialog_reads.h"
#include "ui/mainform/main_window.h"
#include "workflows/folder_batch.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* CUTOFF_CAPTION = "Relative percentage drop defining cutoff threhsold?";
constexpr const char* CHAMBERS[] = {"LA", "RA"};
constexpr double FULL_WINDOW_S = 30.0;

// What every step of these batches needs: LA and RA maps, one point per node in set 0.
Batch_Study_Needs two_chamber_needs() {
    Batch_Study_Needs needs;
    needs.Min_Maps = 2;
    needs.Point_Per_Node = true;
    return needs;
}

std::string windows_header() {
    std::string header = "FileName,Ablation_Stage,Chamber,S1S2,";
    for (const std::string& kind : PATTERN_KINDS)
        for (int w = 5; w <= 25; w += 5) header += kind + "_" + std::to_string(w) + "s_to_30s_kappa,CI_low,CI_high,";
    return header;
}

const char* const EVERY_SECOND_HEADER =
    "FileName,Ablation_Stage,Chamber,S1S2,Segment_Duration,LIA_kappa,LIA_CI_low,LIA_CI_high,LRA_kappa,LRA_CI_low,"
    "LRA_CI_high,Focal_kappa,Focal_CI_low,Focal_CI_high,";
const char* const S1S2_HEADER =
    "FileName,Ablation_Stage,Chamber,LIA_S1_to_S2_kappa,CI_low,CI_high,LRA_S1_to_S2_kappa,CI_low,CI_high,"
    "Focal_S1_to_S2_kappa,CI_low,CI_high,";
const char* const PER_VERTEX_HEADER = "FileName,Chamber,Vertex_Id,LIA_S1,LIA_S2,LRA_S1,LRA_S2,Focal_S1,Focal_S2,";

// D of the S1/S2 comparison: the samples of the first point of set 0 of map 0 (0 without).
long first_point_samples(const STUDY_Class& study) {
    if (study.Surfaces.empty() || study.Surfaces[0].Data_Point_Set.empty() ||
        study.Surfaces[0].Data_Point_Set[0].Data_Points.empty())
        return 0;
    return static_cast<long>(study.Surfaces[0].Data_Point_Set[0].Data_Points[0].Roving_Signal.Samples.size());
}

// A kappa and its bounds as three cells; bounds that no kappa wrote stay NaN (empty).
void kappa_cells(Csv_Table& rows, double kappa, double low, double high) { rows.cell(kappa).cell(low).cell(high); }

// The name itself when not used yet in this run, else name with " (2)", " (3)", ... before
// ".csv"; the name given is remembered as used.
std::string unused_name(std::set<std::string>& used, const std::string& name) {
    std::string candidate = name;
    const std::string stem = name.substr(0, name.size() - 4);
    for (int k = 2; used.count(candidate); ++k) candidate = stem + " (" + std::to_string(k) + ").csv";
    used.insert(candidate);
    return candidate;
}

}  // namespace

void TMain_Application_Window::run_kappa_folder_batch(const Case_Step& step, const Csv_Table* master,
                                                      const std::string& master_name) {
    Folder_Batch batch;
    batch.Caption = ZENTREL_STUDIES_CAPTION;
    batch.Not_Run = Not_Run_Message::Done;
    // Written after the cases and not checked before them, as this batch always has.
    batch.Closing = [&] {
        if (!master) return std::string("Done");
        const std::string error =
            master->write(fs::path(Data_IO.Data_Folder_Path) / master_name, Csv_Layout::Rows_Begin_With_Line_End);
        return error.empty() ? std::string("Done") : "Done\n" + error;
    };
    ::run_workspace_folder_batch(workbench(), batch, step);
}

//---- Kappa over recording windows ----------------------------------------------------

void TMain_Application_Window::Kappaanalysis1Click() { run_kappa_windows_batch(false); }
void TMain_Application_Window::Kappaoverlapanalysisevery1s1Click() { run_kappa_windows_batch(true); }

Csv_Table TMain_Application_Window::kappa_windows_rows(const std::string& entry, double percent, bool every_second,
                                                      User_Interaction& ui) {
    const Vurad_Name_Cells names = vurad_name_cells(entry);
        // Hundreds of static-map rebuilds per map read one onset index.
    Onset_Index_Scope la(STUDY->Surfaces[0]), ra(STUDY->Surfaces[1]);
    Csv_Table rows;
    const auto kappa_of = [&](int geometry, const std::string& kind, double stop_s) {
        double low = NAN, high = NAN;
        const double kappa = STUDY->Surfaces[static_cast<std::size_t>(geometry)].get_kappa_overlap(
            kind, percent, 0.0, stop_s, 0.0, FULL_WINDOW_S, low, high, &ui);
        kappa_cells(rows, kappa, low, high);
    };
    for (int geometry = 0; geometry < 2; ++geometry) {
        if (!every_second) {
            rows.new_row().cell(names.File_Name).cell(names.Stage).cell(CHAMBERS[geometry]).cell(names.S1S2);
            for (const std::string& kind : PATTERN_KINDS)
                for (int w = 5; w <= 25; w += 5) kappa_of(geometry, kind, w);
            continue;
        }
        for (int n = 1; n <= 29; ++n) {
            progress_add(&ui, "File: " + entry + " chamber= " + std::to_string(geometry) + " segment=" +
                                  std::to_string(n));
            ui.pump();
            rows.new_row().cell(names.File_Name).cell(names.Stage).cell(CHAMBERS[geometry]).cell(names.S1S2).cell(n);
            for (const std::string& kind : PATTERN_KINDS) kappa_of(geometry, kind, n);
        }
    }
    return rows;
}

void TMain_Application_Window::run_kappa_windows_batch(bool every_second) {
    const double percent = ask_real_whatever_button(UI, CUTOFF_CAPTION, "30");
    const std::string name = "MASTER_KAPPA_FILE Cutoff=" + format_double(percent, 15) + ".csv";
    Csv_Table master(every_second ? EVERY_SECOND_HEADER : windows_header());
    const Case_Step step = [&](const fs::path& path, std::size_t, User_Interaction& case_ui) -> std::string {
        if (std::string skip = load_batch_case(path, case_ui); !skip.empty()) return skip;
        if (std::string problem = batch_study_problem(*STUDY, two_chamber_needs()); !problem.empty()) return problem;
        master.append_rows(kappa_windows_rows(path.filename().string(), percent, every_second, case_ui));
        return "";
    };
    run_kappa_folder_batch(step, &master, name);
}

//---- Kappa between the S1 and S2 recordings -------------------------------------------

double TMain_Application_Window::get_S1S2_kappa_overlap(int geometry, const std::string& kind, double percentage,
                                                        double& low, double& high, User_Interaction* ui) {
    const int maps = static_cast<int>(std::min(STUDY->Surfaces.size(), Second_Study.Surfaces.size()));
    const long samples = first_point_samples(*STUDY);
    if (geometry < 0 || geometry >= maps || samples == 0) return -1000.0;
    return s1s2_kappa(STUDY->Surfaces[static_cast<std::size_t>(geometry)],
                      Second_Study.Surfaces[static_cast<std::size_t>(geometry)], kind, percentage, samples, low, high,
                      ui);
}

void TMain_Application_Window::s1s2_pair_rows(const std::string& s1_entry, const std::string& base, double percent,
                                              User_Interaction& ui, Csv_Table& rows, Csv_Table& vertices) {
    const Vurad_Name_Cells names = vurad_name_cells(s1_entry);
    Onset_Index_Scope s1_la(STUDY->Surfaces[0]), s1_ra(STUDY->Surfaces[1]);
    Onset_Index_Scope s2_la(Second_Study.Surfaces[0]), s2_ra(Second_Study.Surfaces[1]);
    const auto nodes_differ = [&](std::size_t map) {
        return STUDY->Surfaces[map].Surface_Node_Set.size() != Second_Study.Surfaces[map].Surface_Node_Set.size();
    };
    const bool counts_differ = nodes_differ(0) || nodes_differ(1);
        for (int geometry = 0; geometry < 2; ++geometry) {
        rows.new_row().cell(names.File_Name).cell(names.Stage).cell(CHAMBERS[geometry]);
        for (const std::string& kind : PATTERN_KINDS) {
            double low = NAN, high = NAN;
            const double kappa = get_S1S2_kappa_overlap(geometry, kind, percent, low, high, &ui);
            kappa_cells(rows, kappa, low, high);
        }
        if (counts_differ) progress_add(&ui, "vertices numbers differ between S1 and S2");
        const Surface_Class& s1 = STUDY->Surfaces[static_cast<std::size_t>(geometry)];
        const Surface_Class& s2 = Second_Study.Surfaces[static_cast<std::size_t>(geometry)];
        std::array<int, 3> s1_kinds{}, s2_kinds{};
        for (std::size_t k = 0; k < PATTERN_FILE_KINDS.size(); ++k) {
            s1_kinds[k] = s1.Values_List.get_value_ptr(PATTERN_FILE_KINDS[k]);
            s2_kinds[k] = s2.Values_List.get_value_ptr(PATTERN_FILE_KINDS[k]);
        }
        for (std::size_t v = 0; v < s1.Surface_Node_Set.size(); ++v) {
            vertices.new_row().cell(base).cell(CHAMBERS[geometry]).cell(v);
            for (std::size_t k = 0; k < PATTERN_FILE_KINDS.size(); ++k) {
                vertices.cell(s1.Surface_Node_Set[v].get_value(0, s1_kinds[k]));
                // No S2 node to pair beyond the S2 map's nodes: an empty cell.
                vertices.cell(v < s2.Surface_Node_Set.size() ? s2.Surface_Node_Set[v].get_value(0, s2_kinds[k])
                                                             : NAN);
            }
        }
    }
}

void TMain_Application_Window::KappaoverlapanalysisS1vsS21Click() {
    const double percent = ask_real_whatever_button(UI, CUTOFF_CAPTION, "30");
    const std::string cutoff = format_double(percent, 15);
    Csv_Table master(S1S2_HEADER);
    std::set<std::string> per_vertex_names;  // written in this run
    const Case_Step step = [&](const fs::path& path, std::size_t, User_Interaction& case_ui) -> std::string {
        if (std::string skip = load_batch_case(path, case_ui); !skip.empty()) return skip;
        if (std::string problem = batch_study_problem(*STUDY, two_chamber_needs()); !problem.empty()) return problem;
        const std::string entry = path.filename().string();
        const Vurad_Name_Cells names = vurad_name_cells(entry);
        if (names.S1S2 != "S1") return "";
        // The partner: the last S2 entry of the listing of the same patient and stage.
        std::string partner;
        for (const std::string& other : Data_FileListBox.names()) {
            const Vurad_Name_Cells n = vurad_name_cells(other);
            if (n.S1S2 == "S2" && n.Stage == names.Stage && n.Patient == names.Patient) partner = other;
        }
        if (partner.empty()) return "";
        if (first_point_samples(*STUDY) == 0) return "map 0: first point without samples";
        const fs::path partner_path = path.parent_path() / partner;
        std::vector<Surface_Class>().swap(Second_Study.Surfaces);  // never two partners held at once
        if (std::string text = load_case_study(Second_Study, partner_path, case_ui); !text.empty())
            return "partner " + partner_path.string() + ": " + (text == CASE_SKIPPED ? "not a workspace file" : text);
        if (std::string problem = batch_study_problem(Second_Study, two_chamber_needs()); !problem.empty())
            return "partner " + partner_path.string() + ": " + problem;
        const std::string base =
            Utils_Tools.remove_substring_from_string(Utils_Tools.remove_substring_from_string(partner, "S2 "), ".zentrel");
        Csv_Table rows, vertices(PER_VERTEX_HEADER);
        s1s2_pair_rows(entry, base, percent, case_ui, rows, vertices);
        const std::string wanted = base + " Cutoff=" + cutoff + " PER VERTEX OCCURRENCES.csv";
        const std::string name = unused_name(per_vertex_names, wanted);
        if (name != wanted) progress_add(&case_ui, wanted + " already written in this run: writing " + name);
        const fs::path per_vertex = path.parent_path() / name;
        if (std::string error = vertices.write(per_vertex, Csv_Layout::Rows_Begin_With_Line_End); !error.empty())
            return error;
        master.append_rows(rows);
        return "";
    };
    const std::string name = "MASTER_KAPPA_FILE S1 vs. S2 Cutoff=" + cutoff + ".csv";
    run_kappa_folder_batch(step, &master, name);
}

//---- Pattern map files ------------------------------------------------------------------

void TMain_Application_Window::ProcessallBiMapfilesandexportLIALRAF5mmmaps1Click() {
    const double percent =
        ask_real_whatever_button(UI, "Relative percentage drop defining cutoff threhsold? (Focal excluded)", "30");
    const std::string cutoff = format_double(percent, 15);
    const Case_Step step = [&](const fs::path& path, std::size_t, User_Interaction& case_ui) -> std::string {
        if (std::string skip = load_batch_case(path, case_ui); !skip.empty()) return skip;
        if (std::string problem = batch_study_problem(*STUDY, two_chamber_needs()); !problem.empty()) return problem;
        const std::string entry = path.filename().string();
        for (int geometry = 0; geometry < 2; ++geometry) {
            progress_add(&case_ui, "File: " + entry + " chamber= " + std::to_string(geometry));
            case_ui.pump();
            Surface_Class& map = STUDY->Surfaces[static_cast<std::size_t>(geometry)];
            all_kinds_cutoff(map, percent, {}, &case_ui);
            const std::string name = entry + " cutoff=" + cutoff + "." + CHAMBERS[geometry] + ".patterns";
            if (std::string error = write_patterns_file(path.parent_path() / name, static_pattern_values(map));
                !error.empty())
                return error;
        }
        return "";
    };
    run_kappa_folder_batch(step);
}

void TMain_Application_Window::Importpatternsfile1Click() {
    Surface_Class* map = current_map();
    if (!map) return;
    OpenDialog.Title = "Import .patterns file";
    OpenDialog.Filter_Index = 0;
    const std::optional<std::string> file = UI.open_file(OpenDialog.request());
    if (!file) return;
    OpenDialog.remember(*file);
    if (std::string problem = import_patterns_file(*map, *file); !problem.empty()) UI.message(problem);
    else update_controls_state();  // the kinds may be new
    OpenGL_Panel_1->prepare_colors_for_display();
    repaint_3D_panels();
}
