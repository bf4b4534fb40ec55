#pragma once
// The VuRad master files: one row per chamber of every VuRad workspace (map 0 the LA,
// map 1 the RA) that classifies and measures it. The categories, the name cells and the
// word measures are shared by the global, regional and per-point files; the global
// file's rows are written here whole, given the time-shift result the signal analysis
// window computed for the file.
//
//   if (std::string problem = batch_study_problem(study, vurad_study_needs()); !problem.empty())
//       return problem;
//   write_vurad_global_rows(study, {entry, percent_la_earlier}, segments, diagram, words, {}, sink, ui);

#include <array>
#include <functional>
#include <initializer_list>
#include <limits>
#include <string>
#include <utility>

#include "surface/batch_study.h"

class Recurrence_Diagram_Class;
class Segments_List_Class;
class STUDY_Class;
class Surface_Class;
class Symbolic_Dynamics_Class;
class Table_Row_Sink;
class User_Interaction;

// The fixed thresholds of the categories (also written into the file names).
inline constexpr double VURAD_AFCL_TH1 = 180.0;  // ms
inline constexpr double VURAD_AFCL_TH2 = 200.0;
inline constexpr std::array<double, 4> VURAD_AFCL_DIFF_TH = {-20.0, -10.0, 10.0, 20.0};  // ms
inline constexpr double VURAD_COHERENCE_TH = 0.6;
inline constexpr double VURAD_RECURRENCE_TH1 = 0.33;
inline constexpr double VURAD_RECURRENCE_TH2 = 0.66;
// The three pattern cut-offs of the master files (%) and the suffixes of their kinds.
inline constexpr std::array<double, 3> VURAD_CUTOFF_PERCENTS = {0.0, 5.0, 30.0};
inline constexpr std::array<const char*, 3> VURAD_CUTOFF_SUFFIXES = {"_cutoff_0", "_cutoff_5", "_cutoff_30"};

// A cell with no value: the row sinks write NaN as an empty cell.
inline constexpr double VURAD_EMPTY_CELL = std::numeric_limits<double>::quiet_NaN();

// The chamber's recurrence diagram: 100 x 100, phase coherence.
inline constexpr int VURAD_RECURRENCE_SIZE = 100;

// Categories as one cell each; a NaN input gives "". Bounds belong to the middle class:
//   AFCL x:      x < 180 "0", 180 <= x <= 200 "1", x > 200 "2";
//   gradient d:  d < -20 "0", -20 <= d < -10 "1", -10 <= d <= 10 "2", 10 < d <= 20 "3", d > 20 "4";
//   recurrence:  m < 0.33 "0", 0.33 <= m <= 0.66 "1", m > 0.66 "2";
//   coherence:   "0" when 0.6 > the mean of the two chamber means, else "1".
std::string afcl_category(double x);
std::string gradient_category(double d);
std::string recurrence_category(double m);
std::string coherence_flag(double la_mean, double ra_mean);

// The name cells of a listed file: the entry after its last backslash without ".zentrel",
// and the ablation stage and S1/S2 label found in the entry ("" when it has none); also
// the patient (the text before the first blank or "."), which pairs S1 and S2 files.
struct Vurad_Name_Cells {
    std::string File_Name;
    std::string Stage;
    std::string S1S2;
    std::string Patient;
    bool operator==(const Vurad_Name_Cells&) const = default;
};
Vurad_Name_Cells vurad_name_cells(const std::string& entry);

// The measures of a word list just filled: its Shannon entropy and the shares (%) of the
// words Focal>LRA, Focal>LIA and Focal>Focal among these three (NaN, written as empty
// cells, when none of them occurs).
struct Word_Measures {
    double Entropy = 0.0;
    std::array<double, 3> Shares{};
    long long Counted = 0;  // words counted in the list, all kinds of word
};
// The number of words counted in a word list just filled.
long long counted_words(const Symbolic_Dynamics_Class& words);
Word_Measures word_measures(Symbolic_Dynamics_Class& words);

// Mean, maximum, SD and CoV of a kind over the triangles of a segment (0: the whole map),
// set 0; all NaN (empty cells, no category) when no triangle there holds the kind's
// values, or for a negative segment id.
struct Vurad_Kind_Statistics {
    double Mean = VURAD_EMPTY_CELL, Max = VURAD_EMPTY_CELL, SD = VURAD_EMPTY_CELL, CoV = VURAD_EMPTY_CELL;
};
Vurad_Kind_Statistics vurad_kind_statistics(Surface_Class& map, const std::string& kind, int segment);
// One line through ui (a batch's log) for each (kind, whole-map statistics) whose mean is
// NaN: no_values_message of set 0 ("<map> has no <kind> values on its surface: ...",
// saying why), naming no other set, since the rows read set 0 alone. Their cells stay
// empty.
void log_missing_kinds(Surface_Class& map,
                       std::initializer_list<std::pair<const char*, Vurad_Kind_Statistics>> kinds, User_Interaction& ui);

// What a VuRad file must hold before its rows are measured: two maps, set 0 with one
// point per node on both, a first point of map 0 with samples and a time step, and the
// kinds "Mean AFCL", "Inter-chamber coherence" and "Intra-chamber coherence".
Batch_Study_Needs vurad_study_needs();

// "MASTER_FILE GLOBAL AFCLTh1=180 ... Recurr_Th2=0.66.csv" and its 85 column names.
std::string vurad_global_file_name();
std::string vurad_global_header();

// One listed file of the global batch and the time shifts measured on it.
struct Vurad_File {
    std::string Entry;
    double Percent_LA_Earlier = 0.0;  // NO_VALUE or NaN: empty cells
};

// The window's fills, which also paint; left empty, the core's own are used. Each returns
// "" or the reason nothing was filled.
struct Vurad_Fills {
    // The recurrence diagram of the map (size 100, phase coherence) into the diagram.
    std::function<std::string(int geometry)> Recurrence;
    // The pattern words of length L of the map within the limits into the word list.
    std::function<std::string(int L, double max_distance_mm, double max_interval_samples, int geometry)> Words;
};

// The LA row, then the RA row of a study that passed vurad_study_needs: both maps get
// source 4 and current set 0; per chamber the categories, the whole-map statistics, the
// recurrence diagram (refused: empty cells), the time shifts' percentage, the segments
// with the highest static pattern counts, then the cutoff passes 0, 5 and 30 % with the
// occurrence counts, %time, islands and word measures after each. ui gets the progress
// lines ("Performing cutoff on geo: <c>", pumped). Leaves the maps at the 30 % cutoff.
void write_vurad_global_rows(STUDY_Class& study, const Vurad_File& file, const Segments_List_Class& segments,
                             Recurrence_Diagram_Class& diagram, Symbolic_Dynamics_Class& words,
                             const Vurad_Fills& fills, Table_Row_Sink& sink, User_Interaction& ui);
