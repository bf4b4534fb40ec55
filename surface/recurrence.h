#pragma once
// Recurrence diagrams of an AcQMap map and the symbolic dynamics of its pattern
// occurrences.
//
// A recurrence diagram compares the state of a map at N evenly spaced moments: the state
// at one moment is the vector, over the chosen data points of a set, of each point's phase
// (MPC measure) or roving sample (correlation measure). Element (i, j) is the similarity
// of moments i and j. Every moment's vector is gathered (and for MPC unwrapped and turned
// into the cosines and sines of its phases, one pair per phase) once, so a diagram costs
// N x P doubles (3 N x P for MPC) besides the N x N matrix; a Recurrence_Diagram_Class
// keeps that work space from one fill to the next. A correlation cell is bitwise
// correlation_coef_vec of the two gathered vectors (numerics/pearson.h); an MPC cell
// agrees with get_phase_synchronization of them to 1e-12 (its sums of cos(a - b) and
// sin(a - b) are formed from the products of the phasors, in another order), and is
// bitwise that value for two equal vectors (1 for finite phases).
//
// The pattern words chain the non-deleted LIA, LRA and Focal occurrences of a map: each
// occurrence is followed by the nearest later one within a distance and an interval, and
// the words of 2 or 3 kinds so formed are counted.

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "numerics/matrix_2d.h"
#include "numerics/symbolic_dynamics.h"

class Data_Point_Set_Class;
class Surface_Class;
class Segments_List_Class;
class Phase_Singularity_Class;

inline constexpr int RECURRENCE_MPC = 1;
inline constexpr int RECURRENCE_CORRELATION = 2;
inline constexpr int MAX_RECURRENCE_DIAGRAM_SIZE = 1000;
inline constexpr int MAX_PATTERN_WORD_LENGTH = 6;

inline constexpr const char* RECURRENCE_SIZE_REFUSAL = "Recurrence diagram size must not exceed 1000.";
inline constexpr const char* RECURRENCE_DATA_REFUSAL =
    "Recurrence diagram needs data point set 0 with equally long series (and computed phases for MPC).";
inline constexpr const char* WORD_LENGTH_REFUSAL = "Word length must not exceed 6.";

// Which points of the set enter a diagram: all of them, or those whose Segment_Id equals
// the id.
struct Recurrence_Point_Selection {
    std::optional<int> Segment_Id;
};

// The outcome of a fill: Refusal empty and Points_Used the number of points whose series
// entered the diagram (0 for an empty region: no diagram), or the reason nothing was done.
struct Recurrence_Status {
    int Points_Used = 0;
    std::string Refusal;
    bool refused() const { return !Refusal.empty(); }
};

// Series length L of a set for a measure: the phase (type 1) or sample count (type 2) of
// its first point; 0 for an empty set.
int recurrence_series_length(const Data_Point_Set_Class& set, int type);

// Fills diagram (N x N, symmetric) for the selected points of set, measure type 1 (MPC of
// phases) or 2 (correlation of samples); moment i is sample trunc(i / N x L). N above 1000
// is refused (diagram untouched); N <= 0 leaves a 0 x 0 diagram and 0 points. Refused
// unless the set is non-empty, L >= 1, and every selected point carries a series of at
// least L entries (for MPC, a phase as long as its samples). Pairs run on `workers`
// threads (0: all available cores); the result does not depend on it.
// The diagram is diagram.Diagram, and the work space diagram.Fill_Work, which stays for
// the next fill (a fill no larger than an earlier one takes no fresh memory).
Recurrence_Status compute_recurrence_diagram(const Data_Point_Set_Class& set, const Recurrence_Point_Selection& selection,
                                             int N, int type, Recurrence_Diagram_Class& diagram, std::size_t workers = 0);
// The same into a bare matrix, with a work space of its own that goes when it returns.
Recurrence_Status compute_recurrence_diagram(const Data_Point_Set_Class& set, const Recurrence_Point_Selection& selection,
                                             int N, int type, Matrix_2D& diagram, std::size_t workers = 0);

// The id of the region of that name: the Id of the last list entry of the name; none when
// the name is missing.
std::optional<int> region_segment_id(const Segments_List_Class& list, const std::string& name);

// The region names of the pictures of a map: six for the LA map (geometry 0), four for
// the RA map (geometry 1), none otherwise.
const std::vector<std::string>& recurrence_region_names(int geometry);

//---- Pattern words -----------------------------------------------------------------------

// For every position k of the list, its following occurrence exactly as
// Surface_Class::get_following_occurrence(k, list, max_distance, max_gap) finds it, by a
// scan of the list sorted by start sample instead of the whole list.
std::vector<int> following_occurrences(const Surface_Class& map, const std::vector<Phase_Singularity_Class>& list,
                                       double max_distance, long max_gap);

// Refills words with the alphabet "LIA", "LRA", "Focal", word length L and its 3^L words,
// then counts the words of 2 (L = 2) or 3 (L = 3) chained followers among the map's
// non-deleted occurrences (LIA, LRA, Focal, in stored order; each gets its kind as Name),
// with distance limit max_distance (mm) and interval limit trunc(max_interval) samples.
// With a segment only occurrences whose central node touches a triangle of that id take
// part. L above 6 is refused with its reason (words untouched); "" otherwise.
std::string count_pattern_words(Surface_Class& map, int L, double max_distance, double max_interval,
                                std::optional<int> segment, Symbolic_Dynamics_Class& words);

// The bar plot title of a word count of map geometry: "LA " or "RA ", the whole-map counts
// of non-deleted occurrences, the entropy, and below a 1000 mm limit the range and the
// interval in ms (max_interval x time_step).
std::string pattern_words_title(Surface_Class& map, int geometry, double max_distance, double max_interval,
                                double time_step, Symbolic_Dynamics_Class& words);

// The palette entry of a diagram value v: trunc((1 - v) x 255) kept to 0..255 (a value of
// 1 takes entry 0); none for NaN and for the no-value sentinels v <= -1000, which are
// painted grey.
// (Inline: the picture painters use it without the rest of the core.)
inline std::optional<int> recurrence_palette_index(double v) {
    if (std::isnan(v) || v <= -1000.0) return std::nullopt;
    const double k = std::trunc((1.0 - v) * 255.0);
    return static_cast<int>(std::clamp(k, 0.0, 255.0));
}
