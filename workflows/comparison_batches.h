#pragma once
// The map comparison batches over a folder of workspace files, without the window: the
// point-by-point values of two registered maps, the overlap of AcQMap pattern maps with
// NavX activation maps, and the projection of every map onto map 0. Each asks for the
// folder through bench.UI and runs on run_workspace_folder_batch; the rows come from
// surface/comparison_batches.h, a case's rows kept only when the case succeeds. The
// window's handlers read the person's answers into the parameters and call one of these.

#include "surface/comparison_batches.h"
#include "workflows/workbench.h"

struct Point_By_Point_Parameters {
    int Map1 = 0;  // the AcQMap map, 0-based
    int Map2 = 2;  // the NavX map, 0-based
};

// "Point_by_point_comparison Map1=<map1> Map2=<map2>.csv" in the chosen folder ("Select
// folder with Zentrel studies"): a row per node of map1 with a partner on map2 within
// the study's maximum projection distance, for every study holding both maps; the
// header's value columns follow the first such study.
void run_point_by_point_batch(const Workbench& bench, const Point_By_Point_Parameters& parameters);

// "MASTER_LARA_OVERLAP_ANALYSIS_FILE LIA_LRA_Cutoff=<drop>.csv" in the chosen folder: the
// AcQMap maps cut, the NavX maps' activation and velocity prepared, each NavX map
// projected onto its AcQMap partner, and a row per projected AcQMap node (LA, then RA
// unless LA_Only). options.Program_Folder is taken from bench.Paths.
void run_lara_overlap_batch(const Workbench& bench, LARA_Overlap_Options options);

struct Projection_Parameters {
    double Tolerance = 10.0;          // mm between the geometries
    double Ablation_Distance = 15.0;  // mm from an ablation point to map 0
    bool Downsample = false;
    bool Smooth_Normals = false;
};

// Per study of the chosen folder ("Select folder with Dravo studies"), beside it:
// "<file>_geos_overlap_pointbypoint_analysis_Threshold_<tolerance>.csv" (map 0's
// triangles with the maps covering each) and
// "<file>_ablation_points_pointbypoint_analysis_Threshold_<tolerance>.csv".
void run_projection_batch(const Workbench& bench, const Projection_Parameters& parameters);
