#pragma once
// The VuRad master files over a folder of workspace files, without the window: the
// global file (two rows per VuRad study), the regional file (ten region rows per VuRad
// study, each study completed and saved back first), the regional file of single LA maps
// and the three per-data-point files. Each asks for the folder ("Select folder with
// Zentrel studies") through bench.UI and runs on run_workspace_folder_batch; the rows are
// measured in surface/vurad_master.h and surface/vurad_regional.h, a case's rows kept
// only when its measuring ends, and every file is written once after the last case (or
// left as it was, the failure named in the closing text). The chamber recurrence
// diagrams are shown by the window as they are filled (Window_Refresh).

#include "surface/vurad_regional.h"
#include "workflows/workbench.h"

// "MASTER_FILE GLOBAL ....csv": the LA row, then the RA row of every VuRad study. The
// time-shift column is the LA-RA time shifts' percentage of the case, measured on a model
// of its own with the signal analysis model's settings (bench.Analysis.Settings), which
// the run leaves as they were. Closing: "Done. Start time: ... stop time: ...".
void run_vurad_global_batch(const Workbench& bench);

// "MASTER_FILE REGIONAL AFCLTh1=... Coh_Th=... ....csv": per VuRad study both maps get
// source 4, their distance matrix and local recurrence map (radius 20 mm, put into the
// one-value dialog's text), and the study is saved back before its ten region rows.
void run_vurad_regional_batch(const Workbench& bench);

// "MASTER_FILE REGIONAL AFCLTh1=180 AFCLTh2=200 Recurr_Th1=0.33 Recurr_Th2=0.66.csv": six
// LA rows of map 0 per file. After the folder the person is asked "Calculate phase and
// save studies?"; Yes recomputes map 0's cycle-length and intra-chamber coherence maps
// and saves each file before its rows.
void run_single_map_regional_batch(const Workbench& bench);

// The three "MASTER_FILE PER-DATA-POINT  Cutoff=<p>.csv" files: the point-by-point rows of
// map 0 (its intra-chamber coherence map recomputed and the file saved first), or the
// export rows of maps 0 and 1 (nothing saved). An output that cannot be created: "Unable
// to create output files!" and nothing loaded.
void run_per_data_point_batch(const Workbench& bench, Per_Point_Cells cells);
