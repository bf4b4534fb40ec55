#pragma once
// The regional and per-data-point master files of VuRad and single-map AcQMap studies:
// one row per anatomical region of a chamber (the two-map regional file and the single
// LA map file), or one row per data point of set 0 after each of the three cutoffs.
// The categories, name cells and word measures are the global file's
// (surface/vurad_master.h); the commands load, complete and save the studies.
//
//   if (std::string problem = batch_study_problem(study, vurad_study_needs()); !problem.empty())
//       return problem;
//   write_vurad_regional_rows(study, entry, segments, diagram, words, {}, sink, ui);
//
// The cutoff passes of a chamber run once: each pass undeletes and rebuilds before it
// cuts, so the counts and %time of every region after the pass at 0, 5 and 30 % are those
// a region's own three passes would give. The map is left at the 30 % cutoff.

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "surface/recurrence.h"
#include "surface/vurad_master.h"

class Recurrence_Diagram_Class;
class Segments_List_Class;
class STUDY_Class;
class Surface_Class;
class Symbolic_Dynamics_Class;
class Table_Row_Sink;
class User_Interaction;

// "MASTER_FILE REGIONAL AFCLTh1=180 ... Coh_Th=0.6 Recurr_Th1=0.33 Recurr_Th2=0.66.csv"
// and its 57 column names.
std::string vurad_regional_file_name();
std::string vurad_regional_header();
// "MASTER_FILE REGIONAL AFCLTh1=180 AFCLTh2=200 Recurr_Th1=0.33 Recurr_Th2=0.66.csv" and
// its 42 column names.
std::string single_map_regional_file_name();
std::string single_map_regional_header();
// The three per-data-point files: "MASTER_FILE PER-DATA-POINT  Cutoff=0.csv", 5 and 30.
const std::array<std::string, 3>& per_data_point_file_names();
// The point-by-point file k's 14 column names (suffix "_cutoff_0", "_5" or "_30").
std::string point_by_point_header(std::size_t k);
// The export's 14 column names, the last without a comma.
std::string per_data_point_export_header();

// The window's fills, which also paint; left empty, the core's own are used.
struct Vurad_Regional_Fills {
    // The chamber's recurrence diagram (size 100, phase coherence): "" or the refusal.
    std::function<std::string(int geometry)> Recurrence;
    // The diagram of the points of set 0 whose segment is the region's.
    std::function<Recurrence_Status(int segment, int geometry)> Regional_Recurrence;
    // The pattern words of length L of the region within the limits: "" or the refusal.
    std::function<std::string(int L, double max_distance_mm, double max_interval_samples, int geometry, int segment)>
        Regional_Words;
};

struct Vurad_Regional_Options {
    // Three cutoff passes per region instead of three per chamber (same cells; the tests
    // and the benchmark compare).
    bool Passes_Per_Region = false;
};

// The counts (LIA, LRA, Focal) and %time of one region after one cutoff pass.
struct Region_Pattern_Cells {
    std::array<int, 3> Counts{};
    std::array<double, 3> Percent{};
    bool operator==(const Region_Pattern_Cells&) const = default;
};

// The three cutoff passes (0, 5, 30 %) on the map, each line "Performing cutoff on geo: "
// + geometry (pumped) in ui, and after each pass the cells of every region (segment ids);
// result [pass][region]. Leaves the map at the 30 % cutoff.
std::array<std::vector<Region_Pattern_Cells>, 3> regional_cutoff_cells(Surface_Class& map, int geometry,
                                                                       const std::vector<int>& segments,
                                                                       const Vurad_Regional_Options& options,
                                                                       User_Interaction& ui);

// The ten rows of a study that passed vurad_study_needs (and holds "Recurrence Diagram-
// Mean" and "-SD" on both maps): six LA regions, then four RA regions, ids from
// segments.get_segment_id (a missing name is added with its message to segments.UI).
// Both maps get current set 0. Before each region's words the map's occurrences are all
// undeleted, so every region is measured on the occurrences as loaded. A region with no
// points leaves its recurrence cells empty, and so does a refused chamber diagram.
void write_vurad_regional_rows(STUDY_Class& study, const std::string& entry, Segments_List_Class& segments,
                               Recurrence_Diagram_Class& diagram, Symbolic_Dynamics_Class& words,
                               const Vurad_Regional_Fills& fills, Table_Row_Sink& sink, User_Interaction& ui,
                               const Vurad_Regional_Options& options = {});

// The six LA rows of map 0 ("Mean AFCL" and "Intra-chamber coherence" present): map 0 gets
// source 4 and current set 0; the map and region cells, diagrams and cutoff cells.
void write_single_map_regional_rows(STUDY_Class& study, const std::string& entry, Segments_List_Class& segments,
                                    Recurrence_Diagram_Class& diagram, const Vurad_Regional_Fills& fills,
                                    Table_Row_Sink& sink, User_Interaction& ui,
                                    const Vurad_Regional_Options& options = {});

enum class Per_Point_Cells {
    Point_By_Point,  // "Mean AFCL", "Intra-chamber coherence", the three static values as stored
    Export,          // the static values and five more kinds, NO_VALUE empty
};

// Map `geometry` (set 0 with a point per node) gets source 4 and current set 0; then per
// cutoff k (0, 5, 30 %) the pass and one row per point of set 0 into sinks[k]: FileName,
// stage, "LA"/"RA" by the geometry, S1S2, the point's region, its 1-based position and
// the value cells. A kind the map lacks, or NO_VALUE, is an empty cell, except the static
// values of the point-by-point rows, written as stored.
void write_per_data_point_rows(STUDY_Class& study, int geometry, const std::string& entry,
                               const Segments_List_Class& segments, Per_Point_Cells cells,
                               const std::array<Table_Row_Sink*, 3>& sinks, User_Interaction& ui);
