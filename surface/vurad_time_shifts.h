#pragma once
// The map side of the LA-RA time shifts of an AcQMap study (map 0 the LA, map 1 the RA):
// the point of each chamber most coherent with the other chamber, the global cycle
// length of both chambers every 100 ms of the recording, and the summary lines. The
// signal analysis window detects the activations of the two chosen signals and builds
// the histogram of their time shifts; the command in the main window joins the two.
//
//   const int la = most_coherent_point(map0.Data_Point_Set[0], map0.Values_List.Values_Table);
//   const LARA_Cycle_Lengths cl = lara_global_cycle_lengths(map0.Data_Point_Set[0],
//                                                           map1.Data_Point_Set[0], T, n, &ui);
//   const std::vector<std::string> lines = lara_summary_lines(map0, map1, cl, library);

#include <string>
#include <vector>

#include "model/data_point_set.h"

class Surface_Class;
class Tamrel_Numerical_Library;
class User_Interaction;

inline constexpr const char* INTER_CHAMBER_COHERENCE = "Inter-chamber coherence";
inline constexpr const char* INTRA_CHAMBER_COHERENCE = "Intra-chamber coherence";
inline constexpr const char* MEAN_AFCL = "Mean AFCL";

// The index of the set's point whose "Inter-chamber coherence" (looked up by name in the
// map's values table) is the largest above 0; the first of equal values wins, and 0 when
// no value exceeds 0 (the kind missing, or an empty set).
int most_coherent_point(const Data_Point_Set_Class& set, const Data_Point_Set_Class::Values_Table& values);

// The global cycle lengths of the two chambers, kept where they exceed 50 ms.
struct LARA_Cycle_Lengths {
    struct Point {
        double x_ms;  // T x t, t the unrounded step position in samples
        double cl_ms;
        bool operator==(const Point&) const = default;
    };
    std::vector<Point> LA_Points, RA_Points;
    std::vector<double> LA, RA;  // the kept values in order (the cycle-length signals' samples)
};

// Steps t = 0, 100 / T, 2 x 100 / T, ... while t < n (samples): at s = trunc(t) the mean
// interval between consecutive activations of the set's even points within a window of
// 400 samples around s, times T, kept where above 50.0 ms. ui, when given, gets
// "Processing sample: <s>/<n>" in place of its last line (shown and pumped) at the steps
// whose s leaves remainder 1 modulo 30. Nothing for n <= 0 or a T that is not finite
// and above 0.
LARA_Cycle_Lengths lara_global_cycle_lengths(const Data_Point_Set_Class& la, const Data_Point_Set_Class& ra, double T,
                                             long n, User_Interaction* ui = nullptr);

// Area-weighted whole-map mean of the kind over data point set 0 (0 without the kind or
// without a usable triangle).
double whole_map_mean(Surface_Class& map, const std::string& kind);

// The five summary lines of the LA and RA maps, numbers with 3 significant digits; the
// correlation of the two cycle-length lists is -10000 when they differ in length or one
// is constant.
std::vector<std::string> lara_summary_lines(Surface_Class& la, Surface_Class& ra, const LARA_Cycle_Lengths& cl,
                                            Tamrel_Numerical_Library& library);
