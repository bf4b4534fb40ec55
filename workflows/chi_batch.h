#pragma once
// The CHI batch over a folder of paced-map workspace files, without the window: one row
// per file into "CHI MASS analysis file - <chamber> CHI_Range_mm=<R>
// Patterns_Expansion_mm=<E>.csv" (surface/chi_analysis.h), the regions and columns those
// of the chamber ("LA" or "RA"). The folder ("Select folder with Zentrel studies") is
// asked through bench.UI and the CSV checked writable before the first load; it is
// written once after the last file, a failed write named in the closing text. A
// cancelled folder dialog (or a study kept at the save question) writes nothing and shows
// "Done". A file that is no workspace is skipped, one whose map 0 cannot be analysed
// fails with its reason and adds no row.

#include <string>

#include "surface/chi_analysis.h"
#include "workflows/workbench.h"

void run_chi_batch(const Workbench& bench, const std::string& chamber, const Chi_Parameters& parameters);
