/*
 * Brings maps and studies into a state the window can show after a reader, an importer or an edit
 * changed them, and writes workspaces back. The study-only work takes a map or study and reports
 * through its arguments or return value; the functions that take the Workbench run such work and
 * then tell the window through bench.Refresh what changed. They share the study's Current_Surface
 * and each map's current set and point indices, which must be set before the steps that read them.
 * Because node links refer to points by position, a step that removes points relinks before it
 * interpolates.
 */
#include "workflows/study_steps.h"

#include "io/case_batch.h"
#include "numerics/application_settings.h"
#include "numerics/index_checks.h"
#include "numerics/program_paths.h"
#include "numerics/utils_tools.h"
#include "numerics/user_interaction.h"
#include "surface/study.h"
#include "surface/surface_file.h"
#include "workflows/window_refresh.h"

namespace fs = std::filesystem;

Added_Map initialize_added_map(STUDY_Class& study, int m, const Added_Map_Options& options,
                               const fs::path& program_folder, User_Interaction& ui) {
    // Found stays false for an index outside the study, and callers test it before they touch the
    // window.
    Added_Map added;
    Surface_Class* map = checked_at(study.Surfaces, m);
    if (!map) return added;
    added.Found = true;
    map->Current_Data_Points_Set_Ptr = 0;
    map->Current_Data_Point_Ptr = 0;

    Value_Description_Class segmented;
    segmented.Name = SEGMENTED_AREAS_KIND;
    segmented.Interpolation_Type = 0;
    map->Values_List.add_value(segmented);

    // One point per node (Acutus): each point belongs to its own node only. Decided on
    // the mesh as imported, before any downsampling.
    if (!map->Data_Point_Set.empty() && map->Surface_Node_Set.size() == map->Data_Point_Set[0].Data_Points.size())
        map->Data_Points_Filling_Threshold_mm = 0.1;

    // With a limit of 10000 and a mesh of 40000 nodes the decimation is asked for a ratio of 0.25;
    // a mesh at or under the limit is left alone. The limit is tested for being above 0 before its
    // cast to size_t, where a negative value would turn into a huge one.
    const int max_nodes = options.Max_Geometry_Nodes;
    const std::size_t nodes = map->Surface_Node_Set.size();
    // A failed decimation has shown its message and left the mesh whole; the import goes on.
    if (options.Downsample && max_nodes > 0 && nodes > static_cast<std::size_t>(max_nodes))
        map->downsample_mesh(program_folder, static_cast<double>(max_nodes) / static_cast<double>(nodes), &ui);

    // This comes after the decimation, so that the initialisation works on the mesh that stays.
    map->initialize_surface(&ui);

    // With both indices set to 0 at the top, this test also guards the access to the first set's
    // first point below. A map without points returns here with Found true, no Pane_Samples and no
    // clean-up. Otherwise a first point of 2000 roving samples gives 2100.
    if (!map->data_point_ptr_in_range()) return added;
    // Taken before the clean-up: the panes fit the first point as the export gave it.
    added.Pane_Samples = static_cast<double>(map->Data_Point_Set[0].Data_Points[0].Roving_Signal.Samples.size()) + 100.0;
    if (options.Fresh_Import) added.Points_Removed = clean_up_imported_points(*map) > 0;
    return added;
}

// The clean-up removes points after the map was linked and interpolated; when it removed
// any, the map's first set is relinked and interpolated again. It suits an export as the
// mapping system writes it only: a saved map's point types and utilised flags are the
// person's own edits.
int clean_up_imported_points(Surface_Class& map) {
    // An empty first set has nothing to remove, and the reference below needs the set to exist.
    if (map.Data_Point_Set.empty() || map.Data_Point_Set[0].Data_Points.empty()) return 0;
    Data_Point_Set_Class& first = map.Data_Point_Set[0];
    int removed = 0;
    if (map.Mapping_System_Source == MAPPING_SYSTEM_ORIGIN_NAVX) {
        removed = first.delete_not_utlized_and_displayed_points();
    } else if (map.Mapping_System_Source == MAPPING_SYSTEM_ORIGIN_CARTO) {
        // The labels are made first, because the deletion that follows takes the type 2 points
        // away.
        map.create_labels_for_data_points_with_specified_type(2, 0, "SC");
        removed = first.hard_delete_data_points_except_specified_type(0);
    }
    if (removed > 0) {
        // The current point may now lie past the shortened set. It falls back to the first point,
        // or to -1 when the set has become empty; an index still in range is kept, though it may
        // name another point now.
        if (!map.data_point_ptr_in_range()) map.Current_Data_Point_Ptr = first.Data_Points.empty() ? -1 : 0;
        // The links are rebuilt for the map's current set, which is the first one when the call
        // comes from initialize_added_map. Another caller has to make set 0 current beforehand.
        if (map.data_points_set_ptr_in_range()) {
            // Quiet on purpose: batches run this for every map of a study.
            map.calculate_closest_nodes_and_data_points_ALL(map.Current_Data_Points_Set_Ptr);
            map.interpolate_all_values(0, map.Current_Data_Points_Set_Ptr);
        }
    }
    return removed;
}

namespace {

void initialize_and_show(const Workbench& bench, int m, const Added_Map_Options& options) {
    const Added_Map added = initialize_added_map(bench.Study, m, options, bench.Paths.Program_Folder, bench.UI);
    if (!added.Found) return;
    bench.Refresh.map_added(m, added.Pane_Samples);
    // The clean-up interpolates again after the map's initialisation, so the window has to take up
    // the values once more, but only when points went.
    if (added.Points_Removed) bench.Refresh.values_changed();
}

}  // namespace

void post_import_initialization(const Workbench& bench, int m, bool downsample) {
    // Fresh_Import keeps its default of true, so the clean-up runs on this path.
    Added_Map_Options options;
    options.Downsample = downsample;
    options.Max_Geometry_Nodes = bench.Settings.Max_Geometry_Nodes_Number;
    initialize_and_show(bench, m, options);
}

void post_load_initialization(const Workbench& bench, int m) {
    // Downsample keeps its default of false, so the node limit is left unset and has no effect.
    Added_Map_Options options;
    options.Fresh_Import = false;
    initialize_and_show(bench, m, options);
}

bool offer_map_centering(const Workbench& bench, const std::string& question) {
    if (bench.UI.question(question, User_Interaction::Buttons::Yes_No) != User_Interaction::Answer::Yes) return false;
    if (Surface_Class* map = checked_at(bench.Study.Surfaces, bench.Study.Current_Surface))
        map->center_geometry_and_data_points();
    return true;
}

void relink_current_point_set(const Workbench& bench) {
    STUDY_Class& study = bench.Study;
    // This check guards both unchecked index accesses below, to the current surface and to its
    // current set.
    if (!study.is_valid_data_point_set_selected()) return;
    Surface_Class& map = study.Surfaces[static_cast<std::size_t>(study.Current_Surface)];
    const int set = map.Current_Data_Points_Set_Ptr;
    progress_add(&bench.UI, "Calculating closest nodes to data points...");
    // The order matters: the links and neighbourhoods must fit the shortened set before the
    // interpolation spreads its values over the nodes.
    map.calculate_closest_nodes_and_data_points_ALL(set);
    progress_add(&bench.UI, "Calculating data points neighbouroods...");
    map.Data_Point_Set[static_cast<std::size_t>(set)].calculate_neighboring_data_points(map.Data_Points_Filling_Threshold_mm);
    map.interpolate_all_values(0, set, &bench.UI);
    bench.Refresh.values_changed();
    bench.UI.progress_hide();
}

void post_study_load_processing(const Workbench& bench) {
    progress_add(&bench.UI, "Post study load processing...");
    bench.Study.post_study_load_processing(&bench.UI);
    progress_add(&bench.UI, "Finishing post study load processing...");
    bench.Refresh.study_loaded();
}

// The window's post-load step too, not only the study's: the views, tables and the 3D
// panel's colours follow the new maps before the next repaint.
std::string load_batch_case(const Workbench& bench, const fs::path& path, User_Interaction& case_ui) {
    // The load reports through case_ui, while the progress of the post-load step goes to bench.UI.
    // Open_Case changes only on success, so after a failed load it still names the case before.
    std::string text = case_load_result_text(bench.Study.load_study(path.string(), case_ui));
    if (text.empty()) {
        bench.Open_Case = path.string();
        post_study_load_processing(bench);
    }
    return text;
}

Saved_Workspace save_workspace_file(const Workbench& bench, const std::string& chosen) {
    bench.UI.progress_clear();
    progress_add(&bench.UI, "File name used: " + chosen);
    Saved_Workspace saved{Utils_Tools().add_file_extension(chosen, ".zentrel"), false};
    {
        // The inner block ends the hourglass before the outcome is reported; save_study returns 1
        // for success.
        Busy_Window busy(bench.Refresh);
        saved.Written = bench.Study.save_study(saved.File, bench.UI) == 1;
    }
    if (!saved.Written) {
        bench.UI.progress_hide();
        return saved;
    }
    progress_add(&bench.UI, "File saved. Press CLOSE to continue.");
    bench.Refresh.caption(saved.File);
    return saved;
}

void add_empty_data_point_set(const Workbench& bench, const std::string& name) {
    Surface_Class* current = checked_at(bench.Study.Surfaces, bench.Study.Current_Surface);
    if (!current) return;
    Surface_Class& map = *current;
    Data_Point_Set_Class set;
    set.Name = name;
    // The push may reallocate the vector, so references to this map's sets taken earlier are no
    // longer valid. With two sets before, the size becomes 3 and the new current index is 2.
    map.Data_Point_Set.push_back(std::move(set));
    map.Current_Data_Points_Set_Ptr = static_cast<std::int32_t>(map.Data_Point_Set.size()) - 1;

    struct Kind {
        const char* name;
        const char* unit;
        bool voltage, lat, inverted;
    };
    // Each row lists its flags as voltage, lat, inverted. The designated initialisers below have
    // another order, because C++ requires them to follow the declaration order of the struct they
    // fill.
    for (const Kind& k : {Kind{"Bipolar amplitude", "mV", true, false, false}, Kind{"rov LAT", "ms", false, true, false},
                          Kind{"mean AT", "ms", false, false, false}, Kind{"AT dispersion", "ms", false, false, true},
                          Kind{"Shannon entropy", "", false, false, true}}) {
        map.Values_List.add_value(Value_Description_Class::defined(
            k.name, {.unit = k.unit, .inverted = k.inverted, .lat = k.lat, .voltage = k.voltage}));
    }
    bench.Refresh.study_changed();
}

bool append_surface_file(const Workbench& bench, const std::string& file) {
    Busy_Window busy(bench.Refresh);
    // The file is read into a local map, so a failed read leaves the study as it was.
    Surface_Class map;
    const int result = load_surface_file(file, map, bench.UI);
    if (result <= 0) {
        bench.UI.progress_hide();
        // The hourglass ends before a message box can open and wait for the person.
        busy.done();
        // -3: the record reader has already said the file is no surface record.
        if (result == -1) bench.UI.message("Unable to open surface file: " + file);
        if (result == -2) bench.UI.message("Corrupted or not valid surface file: " + file);
        return false;
    }
    STUDY_Class& study = bench.Study;
    // Appending may move the surfaces in memory, so pointers to maps held from before must not be
    // used afterwards. The new map is reached through back() for the same reason.
    study.Surfaces.push_back(std::move(map));
    study.Current_Surface = static_cast<std::int32_t>(study.Surfaces.size()) - 1;
    progress_add(&bench.UI, "Initialization...");
    study.Surfaces.back().initialize_surface(&bench.UI);
    bench.Refresh.caption(file);
    busy.done();
    progress_add(&bench.UI, "Load complete. Press Close to continue.");
    if (bench.Show_Messages) bench.UI.message("Loading done");
    return true;
}
