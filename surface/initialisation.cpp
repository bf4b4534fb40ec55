// Map initialisation: the derived state of a map just read or imported, built in one
// fixed order, and the preparation of every map of a study after a workspace load.

#include "numerics/user_interaction.h"
#include "surface/study.h"
#include "surface/surface.h"

#include <string>

namespace {

}  // namespace

int Surface_Class::initialize_surface(User_Interaction* ui) {
    progress_replace(ui, "Initializing surface...");
    // The neighbour lists depend on nothing set before them, so they are built first:
    // a triangle naming a missing node then refuses the map before anything changed.
    if (find_neig_nodes_and_neig_triangles(ui) != 1) return 0;

    if (Data_Point_Set.empty()) Data_Point_Set.emplace_back();
    Current_Data_Points_Set_Ptr = 0;
    Current_Data_Point_Ptr = 0;
    calculate_areas_of_triangles();
    compute_paths_between_start_and_end();
    compute_paths_for_4_point_LV_segmentation();

    // One data point per node is the mark of an Acutus map, whatever the importer set.
    if (Surface_Node_Set.size() == Data_Point_Set[0].Data_Points.size())
        Mapping_System_Source = MAPPING_SYSTEM_ORIGIN_ACUTUS;
    if (Focal_Occurrences.empty()) perform_acutus_patterns_segmentation();

    check_values_for_abnormal_values();
    compute_segments_centers(500);
    Images.update_data_set();

    // Every set is linked through its own links; set 0 last, so the nodes keep the links
    // through which set 0 is projected below.
    progress_add(ui, "Calculating closest nodes and data points...");
    relink_every_data_point_set(0, ui);

    if (Values_List.get_values_number() > 0) Values_List.set_current_value_according_to_ptr(0);

    progress_add(ui, "Initial interpolation...");
    interpolate_all_values(0, 0, ui);
    compute_min_max_values_on_surface();
    return calculate_normals();
}

void STUDY_Class::post_study_load_processing(User_Interaction* ui) {
    Current_Surface = 0;
    if (!Surfaces.empty()) Surfaces[0].Display_Geometry_Flag = true;
    for (std::size_t i = 0; i < Surfaces.size(); ++i) {
        if (Surfaces[i].initialize_surface(ui) != 1 && ui) {
            // The next map replaces the last line: the log line is followed by a blank one.
            ui->progress_add("Map " + std::to_string(i) + " (" + Surfaces[i].Surface_Name +
                             ") not initialised: a triangle names a missing node");
            ui->progress_add("");
        }
    }
    compute_min_max_values();
}
