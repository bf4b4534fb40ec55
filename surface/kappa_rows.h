#pragma once
// The rows of the kappa overlap batches over VuRad studies (map 0 the LA, map 1 the RA):
// how well the thresholded static pattern maps ("AcQmap LIA", "AcQmap LRA", "AcQmap
// Focal") built from a shorter part of the recording agree with those of [0, 30] s, and
// how well those of an S1 recording agree with its S2 partner's. The cells go into a
// Table_Row_Sink (io/csv_row_sink.h feeds a Csv_Table):
//
//   Csv_Table master(kappa_windows_header(false));
//   Csv_Row_Sink sink(master);
//   kappa_windows_rows(study, entry, 30.0, false, sink, ui);

#include <string>

class STUDY_Class;
class Table_Row_Sink;
class User_Interaction;

// The header of "Kappa overlap analysis - 5s vs 10,15,..." (15 triples, w = 5..25 s per
// kind) or, every_second, of "Kappa overlap analysis - every 1s"; no line end.
std::string kappa_windows_header(bool every_second);

// The master file and per-vertex file headers of the S1 against S2 comparison.
inline constexpr const char* S1S2_KAPPA_HEADER =
    "FileName,Ablation_Stage,Chamber,LIA_S1_to_S2_kappa,CI_low,CI_high,LRA_S1_to_S2_kappa,CI_low,CI_high,"
    "Focal_S1_to_S2_kappa,CI_low,CI_high,";
inline constexpr const char* S1S2_PER_VERTEX_HEADER =
    "FileName,Chamber,Vertex_Id,LIA_S1,LIA_S2,LRA_S1,LRA_S2,Focal_S1,Focal_S2,";

// One file's rows of a window batch: the study's maps 0 (LA) and 1 (RA), which must
// exist, cut kind by kind over [0, w] s and [0, 30] s with the drop percent
// (Surface_Class::get_kappa_overlap); the file cells from the entry's name. One row per
// chamber, or one per chamber and n = 1..29 s (every_second, each with its progress line
// "File: <entry> chamber= <c> segment=<n>", pumped). A kappa that cannot be formed is
// -1000 with empty bound cells. The maps are left cut for the last window.
void kappa_windows_rows(STUDY_Class& study, const std::string& entry, double percent, bool every_second,
                        Table_Row_Sink& sink, User_Interaction& ui);

// The samples of the first point of set 0 of map 0 (0 without): the S1/S2 comparison's
// window [0, D].
long first_point_samples(const STUDY_Class& study);

// Kappa of the thresholded static maps of the kind on map `geometry` of s1 and of s2,
// both cut over samples [0, D], D = first_point_samples(s1) (s1s2_kappa). -1000.0 with
// the bounds unwritten when no kappa is formed or either study lacks the map or D; NaN
// when the node counts differ.
double s1s2_study_kappa(STUDY_Class& s1, STUDY_Class& s2, int geometry, const std::string& kind, double percentage,
                        double& low, double& high, User_Interaction* ui = nullptr);

// One S1 file's pair (maps 0 and 1 in both studies): the two master rows (LA, RA) of the
// three kinds' kappas into master_rows, each followed by the log line "vertices numbers
// differ between S1 and S2" when map 0 or map 1 differ in node count, and the per-vertex
// rows named `base` (the thresholded static values of S1 and S2 per node of the S1 map,
// an S2 node missing beyond its map's count as empty cells) into vertices.
void s1s2_pair_rows(STUDY_Class& s1, STUDY_Class& s2, const std::string& s1_entry, const std::string& base,
                    double percent, Table_Row_Sink& master_rows, Table_Row_Sink& vertices, User_Interaction& ui);
