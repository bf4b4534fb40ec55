// The rows of the kappa overlap batches.

#include "surface/kappa_rows.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "numerics/user_interaction.h"
#include "surface/pattern_cutoff.h"
#include "surface/s1s2_kappa.h"
#include "surface/study.h"
#include "surface/table_row_sink.h"
#include "surface/vurad_master.h"

namespace {

// Turns VuRad studies into table rows that say how well pattern maps agree, as kappas with
// confidence bounds. One path compares short windows with the full window inside a single study,
// the other compares an S1 study with its S2 partner and also lists the values node by node. Both
// write through a Table_Row_Sink, one cell after another, so the order of the calls must match the
// header strings column for column. Both index maps 0 and 1 without a check, so a caller must make
// sure they exist.
constexpr const char* CHAMBERS[] = {"LA", "RA"};
// End in seconds of the reference window that each shorter window is compared with.
constexpr double FULL_WINDOW_S = 30.0;

// A kappa and its bounds as three cells; bounds that no kappa wrote stay NaN (empty).
void kappa_cells(Table_Row_Sink& sink, double kappa, double low, double high) {
    sink.real(kappa);
    sink.real(low);
    sink.real(high);
}

// Opens the row and fills the three columns shared by both master tables. The S1S2 cell is left to
// the caller, since the S1 against S2 header has no such column. geometry indexes CHAMBERS
// directly and must be 0 or 1.
void name_cells(Table_Row_Sink& sink, const Vurad_Name_Cells& names, int geometry) {
    sink.new_row();
    sink.text(names.File_Name);
    sink.text(names.Stage);
    sink.text(CHAMBERS[geometry]);
}

}  // namespace

std::string kappa_windows_header(bool every_second) {
    if (every_second)
        return "FileName,Ablation_Stage,Chamber,S1S2,Segment_Duration,LIA_kappa,LIA_CI_low,LIA_CI_high,LRA_kappa,"
               "LRA_CI_low,LRA_CI_high,Focal_kappa,Focal_CI_low,Focal_CI_high,";
    std::string header = "FileName,Ablation_Stage,Chamber,S1S2,";
    // Kind outside, window inside, the same nesting as the loop that writes the cells; changing
    // one alone would put kappas under wrong titles. For LIA and w = 5 this adds
    // "LIA_5s_to_30s_kappa,CI_low,CI_high,".
    for (const std::string& kind : PATTERN_KINDS)
        for (int w = 5; w <= 25; w += 5) header += kind + "_" + std::to_string(w) + "s_to_30s_kappa,CI_low,CI_high,";
    return header;
}

void kappa_windows_rows(STUDY_Class& study, const std::string& entry, double percent, bool every_second,
                        Table_Row_Sink& sink, User_Interaction& ui) {
    const Vurad_Name_Cells names = vurad_name_cells(entry);
    // Hundreds of static-map rebuilds per map read one onset index.
    Onset_Index_Scope la(study.Surfaces[0]), ra(study.Surfaces[1]);
    const auto kappa_of = [&](int geometry, const std::string& kind, double stop_s) {
        // Fresh for each call, so the bounds of an earlier kappa cannot slip into the cells of one
        // that was not formed.
        double low = NAN, high = NAN;
        const double kappa = study.Surfaces[static_cast<std::size_t>(geometry)].get_kappa_overlap(
            kind, percent, 0.0, stop_s, 0.0, FULL_WINDOW_S, low, high, &ui);
        kappa_cells(sink, kappa, low, high);
    };
    for (int geometry = 0; geometry < 2; ++geometry) {
        if (!every_second) {
            name_cells(sink, names, geometry);
            sink.text(names.S1S2);
            for (const std::string& kind : PATTERN_KINDS)
                for (int w = 5; w <= 25; w += 5) kappa_of(geometry, kind, w);
            continue;
        }
        // Stops at 29 because n = 30 would compare the full window with itself. Two chambers give
        // 2 x 29 = 58 rows per study.
        for (int n = 1; n <= 29; ++n) {
            progress_add(&ui, "File: " + entry + " chamber= " + std::to_string(geometry) + " segment=" +
                                  std::to_string(n));
            ui.pump();
            name_cells(sink, names, geometry);
            sink.text(names.S1S2);
            sink.integer(n);
            for (const std::string& kind : PATTERN_KINDS) kappa_of(geometry, kind, n);
        }
    }
}

long first_point_samples(const STUDY_Class& study) {
    // Each test guards the next one, so no index is taken into an empty list.
    if (study.Surfaces.empty() || study.Surfaces[0].Data_Point_Set.empty() ||
        study.Surfaces[0].Data_Point_Set[0].Data_Points.empty())
        return 0;
    return static_cast<long>(study.Surfaces[0].Data_Point_Set[0].Data_Points[0].Roving_Signal.Samples.size());
}

double s1s2_study_kappa(STUDY_Class& s1, STUDY_Class& s2, int geometry, const std::string& kind, double percentage,
                        double& low, double& high, User_Interaction* ui) {
    // The smaller count makes one index valid in both studies: with two maps in s1 and one in s2,
    // geometry 1 returns -1000.
    const int maps = static_cast<int>(std::min(s1.Surfaces.size(), s2.Surfaces.size()));
    const long samples = first_point_samples(s1);
    if (geometry < 0 || geometry >= maps || samples == 0) return -1000.0;
    return s1s2_kappa(s1.Surfaces[static_cast<std::size_t>(geometry)], s2.Surfaces[static_cast<std::size_t>(geometry)],
                      kind, percentage, samples, low, high, ui);
}

void s1s2_pair_rows(STUDY_Class& s1_study, STUDY_Class& s2_study, const std::string& s1_entry,
                    const std::string& base, double percent, Table_Row_Sink& master_rows, Table_Row_Sink& vertices,
                    User_Interaction& ui) {
    const Vurad_Name_Cells names = vurad_name_cells(s1_entry);
    // These scopes last until the function returns, so the kappas of both chambers are computed
    // inside them.
    Onset_Index_Scope s1_la(s1_study.Surfaces[0]), s1_ra(s1_study.Surfaces[1]);
    Onset_Index_Scope s2_la(s2_study.Surfaces[0]), s2_ra(s2_study.Surfaces[1]);
    const auto nodes_differ = [&](std::size_t map) {
        return s1_study.Surfaces[map].Surface_Node_Set.size() != s2_study.Surfaces[map].Surface_Node_Set.size();
    };
    const bool counts_differ = nodes_differ(0) || nodes_differ(1);
    for (int geometry = 0; geometry < 2; ++geometry) {
        name_cells(master_rows, names, geometry);
        for (const std::string& kind : PATTERN_KINDS) {
            double low = NAN, high = NAN;
            const double kappa = s1s2_study_kappa(s1_study, s2_study, geometry, kind, percent, low, high, &ui);
            kappa_cells(master_rows, kappa, low, high);
        }
        if (counts_differ) progress_add(&ui, "vertices numbers differ between S1 and S2");
        const Surface_Class& s1 = s1_study.Surfaces[static_cast<std::size_t>(geometry)];
        const Surface_Class& s2 = s2_study.Surfaces[static_cast<std::size_t>(geometry)];
        std::array<int, 3> s1_kinds{}, s2_kinds{};
        for (std::size_t k = 0; k < PATTERN_KINDS.size(); ++k) {
            // Looked up per map, since the same name may stand at different indices in the two
            // lists, and after the kappa loop, so that the vertex rows read the values as the
            // kappas left them.
            s1_kinds[k] = s1.Values_List.get_value_ptr("AcQmap " + PATTERN_KINDS[k]);
            s2_kinds[k] = s2.Values_List.get_value_ptr("AcQmap " + PATTERN_KINDS[k]);
        }
        // The S1 map sets the row count. With 100 S1 and 90 S2 nodes, rows 90 to 99 have empty S2
        // cells; with 90 and 100, the last ten S2 nodes are not written.
        for (std::size_t v = 0; v < s1.Surface_Node_Set.size(); ++v) {
            vertices.new_row();
            vertices.text(base);
            vertices.text(CHAMBERS[geometry]);
            vertices.integer(static_cast<std::int64_t>(v));
            for (std::size_t k = 0; k < PATTERN_KINDS.size(); ++k) {
                vertices.real(s1.Surface_Node_Set[v].get_value(0, s1_kinds[k]));
                // No S2 node to pair beyond the S2 map's nodes: an empty cell.
                vertices.real(v < s2.Surface_Node_Set.size() ? s2.Surface_Node_Set[v].get_value(0, s2_kinds[k]) : NAN);
            }
        }
    }
}
