#pragma once
// The CHI analysis of a paced-map workspace: how heterogeneous the local activation
// times of map 0 are over the whole chamber, in each region of the chamber, and inside
// and outside the strongest island of each pattern kind, with the LAT ranges and the
// area the expanded pattern regions cover. One row per workspace:
//
//   Chi_Parameters p;  // R, E, lo, hi
//   Csv_Table master(chi_header("LA"));
//   if (std::string problem = chi_map_problem(study, entry); !problem.empty()) return problem;
//   Csv_Row_Sink sink(rows);
//   chi_row(study.Surfaces[0], chi_file_cell(entry), "LA", p, segments, sink, case_ui);

#include <string>
#include <vector>

class Segments_List_Class;
class STUDY_Class;
class Surface_Class;
class Table_Row_Sink;
class User_Interaction;

// The LAT value of the CHI histograms and ranges.
inline constexpr const char* CHI_LAT_VALUE = "'movie map' LAT";

struct Chi_Parameters {
    double Range_mm = 5.0;      // R: the neighbourhood of a point's LAT range
    double Expansion_mm = 5.0;  // E: how far the pattern regions grow before the analysis
    double Low = 1.0;           // lo: histogram bins are kept when lo < left edge < hi
    double High = 100.0;        // hi
};

// The regions of the chamber in column order: "RA" gives the four RA regions, any other
// text the six LA ones.
const std::vector<std::string>& chi_regions(const std::string& chamber);

// The CSV header for the chamber (52 columns for LA, 44 for RA), without a line end.
std::string chi_header(const std::string& chamber);

// "CHI MASS analysis file - <chamber> CHI_Range_mm=<R> Patterns_Expansion_mm=<E>.csv".
std::string chi_file_name(const std::string& chamber, const Chi_Parameters& parameters);

// The FileName cell of a workspace file name: "__AllDDAItems" taken out, the extension kept.
std::string chi_file_cell(const std::string& file_name);

// "" when map 0 of the study can be analysed: the four values (the LAT value and the
// three pattern maps) and one point per node in set 0; otherwise the reason. Point and
// node counts that differ give "Nodes and dPs number differ in " + entry.
std::string chi_map_problem(const STUDY_Class& study, const std::string& entry);

// The cells of one row for the map (set 0 made current), in column order. Changes the
// map: its three pattern values grow by E (fill 1.0) and the points' CHI_Group flags
// are left as the Focal pass set them. Region ids come from segments, which gains the
// names it lacks. The histogram service's messages go to ui. A percentile triple that
// does not exist (too few kept bins) is three empty cells; an island with fewer than 4
// valid LAT values has the LAT range -1; a map of no valid area has empty coverages.
void chi_row(Surface_Class& map, const std::string& file_cell, const std::string& chamber,
             const Chi_Parameters& parameters, Segments_List_Class& segments, Table_Row_Sink& sink,
             User_Interaction& ui);
