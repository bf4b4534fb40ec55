// The handlers of the VuRad regional master file (one row per region of the LA and RA
// maps), the regional file of single LA maps and the per-data-point files; the batches
// are in workflows/vurad_batches.h.

#include "ui/mainform/main_window.h"
#include "workflows/vurad_batches.h"

void TMain_Application_Window::BIMAPfilesanalysisandoutputgenerationREGIONAL1Click() {
    run_vurad_regional_batch(workbench());
}

void TMain_Application_Window::Orsinaregionalanalysisofsinglemaps1Click() {
    run_single_map_regional_batch(workbench());
}

void TMain_Application_Window::OrsinapointbypointanalysisofsinglemapsMASS1Click() {
    run_per_data_point_batch(workbench(), Per_Point_Cells::Point_By_Point);
}

void TMain_Application_Window::Exportperdpvalues1Click() {
    run_per_data_point_batch(workbench(), Per_Point_Cells::Export);
}
