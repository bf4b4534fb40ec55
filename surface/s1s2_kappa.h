#pragma once
// The agreement of the thresholded static pattern maps of one geometry recorded twice
// (an "S1" and an "S2" recording): node k of the one paired with node k of the other.
//
//   double low = NAN, high = NAN;
//   const double kappa = s1s2_kappa(s1.Surfaces[0], s2.Surfaces[0], "LIA", 30.0, samples, low, high);

#include <string>

#include "numerics/user_interaction.h"

class Surface_Class;

// On each map the pattern cutoff procedure of the kind (undelete, rebuild, cutoff, mark,
// threshold) over the samples [0, window_samples] with the relative drop (percent); a
// node is present where its "AcQmap <kind>" value (set 0) is above 0. Returns Cohen's
// kappa of the two present/absent vectors over map_a's nodes with its 95 % bounds
// (Surface_Class::kappa_of_table); -1000.0 with the bounds unwritten when no kappa can be
// formed; NaN with the bounds unwritten when the maps' node counts differ (both maps are
// cut all the same). Both maps keep the kind's marks and thresholded static map.
double s1s2_kappa(Surface_Class& map_a, Surface_Class& map_b, const std::string& kind, double drop_percent,
                  long window_samples, double& low, double& high, User_Interaction* ui = nullptr);
