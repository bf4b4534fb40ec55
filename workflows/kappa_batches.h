#pragma once
// The kappa overlap batches and the pattern map files' export over a folder of VuRad
// workspace files (map 0 the LA, map 1 the RA, one point per node in set 0), without the
// window. Each asks for the folder ("Select folder with Zentrel studies") through
// bench.UI and runs on run_workspace_folder_batch: "Done" after a cancelled dialog or a
// kept study, else "Done" with the counts; the rows come from surface/kappa_rows.h, a
// case's rows kept only when the case succeeds, and the master file is written after
// the last case (a failed write named below "Done"). The window's handlers read the
// cutoff percentage and call one of these.

#include "workflows/workbench.h"

struct Kappa_Windows_Parameters {
    double Percent = 30.0;      // the relative drop of every cutoff
    bool Every_Second = false;  // one row per n = 1..29 s instead of w = 5..25 s in one row
};

// "MASTER_KAPPA_FILE Cutoff=<percent>.csv": per file two rows (LA, RA), or 58 rows
// every second.
void run_kappa_windows_batch(const Workbench& bench, const Kappa_Windows_Parameters& parameters);

// "MASTER_KAPPA_FILE S1 vs. S2 Cutoff=<percent>.csv" and per S1 file with a partner (the
// last listed S2 file of the same patient and stage, loaded into bench.Second_Study)
// "<partner without "S2 " and ".zentrel"> Cutoff=<percent> PER VERTEX OCCURRENCES.csv";
// a per-vertex name already written in this run gets " (2)", " (3)", ... before ".csv".
void run_s1s2_kappa_batch(const Workbench& bench, double percent);

// Per file "<entry> cutoff=<percent>.LA.patterns" and ".RA.patterns": the static pattern
// maps of map 0 and map 1 after the cutoff of the three kinds over the whole recording
// (io/patterns_file.h).
void run_pattern_maps_export_batch(const Workbench& bench, double percent);
