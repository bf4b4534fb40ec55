// Loads of the program's own files and of the earlier product's study files without an
// importer: the earlier product's study (whole, or appended), a workspace's first map
// appended, and a single-surface file appended.
//
// The readers are all-or-nothing: a failed read leaves the study as it was.

#include <optional>

#include "numerics/user_interaction.h"
#include "ui/mainform/main_window.h"
#include "workflows/study_steps.h"

namespace {

constexpr double ONE_POINT_PER_NODE_RADIUS_MM = 0.1;

// The static pattern maps over the whole recording.
void rebuild_static_pattern_maps(Surface_Class& map, User_Interaction& ui) {
    for (const char* kind : {"LIA", "LRA", "Focal"}) map.reconstruct_static_acqmap_from_dynamic_vec(kind, false, 0, 0, &ui);
}

// The three study loads of the program's own and the earlier product's files.
enum class Study_Load { Earlier_Product, Earlier_Product_Append, Workspace_Append };

// Dialog, reader, then the window's post-load steps and those of an import without
// downsampling and without the import clean-up: the maps' points are as they were saved. The earlier product's maps are Acutus maps (one point per node, or all
// of them when appended) with their static pattern maps rebuilt.
void load_study_file(TMain_Application_Window& w, User_Interaction& ui, Study_Load kind) {
    const std::optional<std::string> file = w.ask_open_file("Load workspace", ALL_FILES_FILTER);
    if (!file) return;
    std::optional<Wait_Cursor> wait(std::in_place);
    int result = 0;
    switch (kind) {
        case Study_Load::Earlier_Product: result = w.STUDY->load_dravo_study(*file, ui); break;
        case Study_Load::Earlier_Product_Append: result = w.STUDY->load_dravo_study_append2nd_one(*file, ui); break;
        case Study_Load::Workspace_Append: result = w.STUDY->load_study_append2nd_one(*file, ui); break;
    }
    if (result <= 0) {
        w.end_failed_load(wait, TMain_Application_Window::study_load_failure_text(
                                    result, kind != Study_Load::Workspace_Append));
        return;
    }

    progress_add(&ui, "Initialization...");
    // The appends give the current map (before post_study_load_processing makes map 0
    // current) the one-point-per-node linking radius.
    if (Surface_Class* current = w.current_map(); current && kind != Study_Load::Earlier_Product)
        current->Data_Points_Filling_Threshold_mm = ONE_POINT_PER_NODE_RADIUS_MM;
    ::post_study_load_processing(w.workbench());
    ::post_load_initialization(w.workbench(), static_cast<int>(w.STUDY->Surfaces.size()) - 1);
    if (kind != Study_Load::Workspace_Append) {
        for (Surface_Class& map : w.STUDY->Surfaces) {
            if (kind == Study_Load::Earlier_Product) {
                map.Data_Points_Filling_Threshold_mm = ONE_POINT_PER_NODE_RADIUS_MM;
                if (!map.Data_Point_Set.empty() &&
                    map.Surface_Node_Set.size() == map.Data_Point_Set[0].Data_Points.size())
                    map.Mapping_System_Source = MAPPING_SYSTEM_ORIGIN_ACUTUS;
            } else {
                map.Mapping_System_Source = MAPPING_SYSTEM_ORIGIN_ACUTUS;
            }
            rebuild_static_pattern_maps(map, ui);
        }
    }
    w.update_controls_state();
    w.end_load(wait, *file);
}

}  // namespace

void TMain_Application_Window::LegacyloadDravostudy1Click() { load_study_file(*this, UI, Study_Load::Earlier_Product); }
void TMain_Application_Window::LegacyloadDravostudyandappendas2ndmmap1Click() {
    load_study_file(*this, UI, Study_Load::Earlier_Product_Append);
}
void TMain_Application_Window::Loadzentrelworkspaceandappendas2ndmap1Click() {
    load_study_file(*this, UI, Study_Load::Workspace_Append);
}

// A single-surface record as a further map, appended only when it was read: a failure
// adds no map, keeps the current map and says why in one message (the window's names the
// file). Success refreshes nothing (as the other loads of one map into an open study do not).
void TMain_Application_Window::Importkavrelsurfacefile1Click() {
    const std::optional<std::string> file = ask_open_file("Load surface file", WORKSPACE_FILTER);
    if (!file) return;
    append_surface_file(workbench(), *file);
}
