#pragma once
// The LA-RA regional plots of an AcQMap study (map 0 the LA, map 1 the RA) as pictures of
// the two-chart window, without the window, and the two folder batches that write them
// beside every workspace of a folder. The time axis and the region counts are
// surface/regional_plots.h; the AFCL curves come from the data point sets' series.
//
//   const Made_Picture<Regional_Plot_Picture> afcl =
//       fill_regional_AFCL_plot_LARA_Acutus_study_case(bench, 1000.0, bench.UI);
//   if (afcl.Picture) bench.Refresh.show_picture(*afcl.Picture, true);

#include <string>
#include <vector>

#include "workflows/picture_descriptions.h"
#include "workflows/workbench.h"

class User_Interaction;

// The regional AFCL plot for a centred window of window_ms: in the LA chart (series 0 the
// global AFCL, 1 to 6 the regions whose segment list entry exists and whose value is above
// 0, in ms; 11, 12, 13 marks at the starts of the Focal, LRA and LIA occurrences not
// deleted, at p x the smallest regional value + 1, 5 and 10) and the strip under it (the
// LIA, LRA and Focal rates per second, counting occurrences with a first or last sample
// strictly inside each window), and, when the study holds exactly two maps, the same of
// map 1 in the RA chart and its strip. Titled "LA  " and "RA  " + the study file's name;
// series 0 active, 7 (LA) or 5 (RA) to 13 inactive; the strips shown. No picture when map
// 0 has no first point in set 0 with a finite Time_Step above 0. Progress lines go to
// bench.UI; "LA vs RA egms length differs!!!" (two maps of different recording lengths)
// to messages.
Made_Picture<Regional_Plot_Picture> fill_regional_AFCL_plot_LARA_Acutus_study_case(const Workbench& bench,
                                                                                    double window_ms,
                                                                                    User_Interaction& messages);

// The per-region pattern counts, one picture per kind ("LIA", "LRA", "Focal"): each
// region's count of occurrences overlapping the window, lifted by its offset, in series 1
// to 6 (LA, map 0) and 1 to 4 (RA, map 1 when there is one), titled "<kind>: LA  " and
// "<kind>: RA  " + the study file's name; series 0 and 7 (LA) or 5 (RA) to 13 inactive;
// the strips hidden. The region names missing from bench.Segments are added to it. None
// under the same refusal as above.
std::vector<Regional_Plot_Picture> fill_regional_patterns_plot_LARA_Acutus_study_case(const Workbench& bench,
                                                                                      double window_ms);

// The two picture batches ("Select folder with Dravo studies"): every workspace whose
// map 0 has a usable first point has each map cut at the relative drop for the three
// kinds, then its pictures written beside it: "<file> REGIONAL AFCL.jpg", or
// "<file> REGIONAL LIA.jpg", " ... LRA.jpg" and " ... Focal.jpg" (1000 ms windows). A
// picture that cannot be written fails its case with the reason. "Done" after a cancelled
// folder or a kept study.
void run_regional_afcl_pictures_batch(const Workbench& bench, double drop_percent);
void run_regional_pattern_pictures_batch(const Workbench& bench, double drop_percent);
