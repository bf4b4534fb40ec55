/*
 * Turns a two-map study into two table rows, one per chamber, and supplies the file name, the
 * header and the small classifiers those rows use. The whole-map statistics of both chambers are
 * taken first, because the gradient and the coherence flag compare the two. Each chamber then gets
 * its fixed cells, followed by one block of cells per cutoff percentage. The recurrence diagram
 * and the word list are shared scratch objects: each fill is read into cells before the next one.
 * Cells are matched to columns by order alone, so the header and the row writer must change
 * together.
 */
#include "surface/vurad_master.h"

#include <cmath>
#include <limits>
#include <vector>

#include "model/segments_list.h"
#include "numerics/conversions.h"
#include "numerics/matrix_2d.h"
#include "numerics/no_value.h"
#include "numerics/symbolic_dynamics.h"
#include "numerics/user_interaction.h"
#include "numerics/utils_tools.h"
#include "surface/map_values.h"
#include "surface/pattern_cutoff.h"
#include "surface/recurrence.h"
#include "surface/study.h"
#include "surface/table_row_sink.h"
#include "surface/vurad_time_shifts.h"

namespace {

// The fixed numbers of the rows.
constexpr double ISLAND_THRESHOLD = 1.0;
constexpr int ISLANDS_ABOVE = 1;
constexpr std::array<double, 3> ISLAND_MIN_AREA_CM2 = {2.0, 2.0, 0.0};  // LIA, LRA, Focal
// The global limits are far wider than the local ones. The global interval is already in samples,
// while the local one is in milliseconds and has to be divided by the time step before use.
constexpr double GLOBAL_WORD_DISTANCE_MM = 10000.0;
constexpr double GLOBAL_WORD_INTERVAL_SAMPLES = 100000.0;
constexpr double LOCAL_WORD_DISTANCE_MM = 15.0;
constexpr double LOCAL_WORD_INTERVAL_MS = 200.0;

// Indexed together with ISLAND_MIN_AREA_CM2, and in the LIA, LRA, Focal order of the header's
// columns, so the order is fixed.
const char* const STATIC_KINDS[] = {"AcQmap LIA", "AcQmap LRA", "AcQmap Focal"};

// The callers work out k even for NaN, where every comparison is false and the last class comes
// out. The flag discards that number and leaves the cell empty.
std::string category(bool defined, int k) { return defined ? std::to_string(k) : std::string(); }

Word_class word_of(std::initializer_list<const char*> letters) {
    Word_class w;
    for (const char* l : letters) w.Letters.push_back(Letter_class{l});
    return w;
}

// The two entropies and the shares of one pair of word fills (lengths 2 and 3).
void write_word_cells(Symbolic_Dynamics_Class& words, const Vurad_Fills& fills, double distance, double interval,
                      int geometry, Table_Row_Sink& sink) {
    // Both lengths go through the same word list, so the length 2 measures must be written before
    // the length 3 fill. Only the entropy is taken for length 3, since the shares count words of
    // two letters.
    fills.Words(2, distance, interval, geometry);
    const Word_Measures two = word_measures(words);
    sink.real(two.Entropy);
    for (double share : two.Shares) sink.real(share);
    fills.Words(3, distance, interval, geometry);
    sink.real(words.get_shannon_entropy_of_words_occurrences());
}

// Map 0's first point of set 0's time step (checked by vurad_study_needs).
double first_time_step(const STUDY_Class& study) {
    return study.Surfaces[0].Data_Point_Set[0].Data_Points[0].Roving_Signal.Time_Step;
}

}  // namespace

// The result starts as all NaN and is overwritten only when value_statistics returns something, so
// each early return yields empty cells and empty categories.
Vurad_Kind_Statistics vurad_kind_statistics(Surface_Class& map, const std::string& kind, int segment) {
    Vurad_Kind_Statistics s;
    // A segment of no map triangle (a region id the list could not give) measures nothing.
    if (segment < 0) return s;
    const std::optional<Value_Statistics> v = value_statistics(map, segment, map.Values_List.get_value_ptr(kind), 0);
    if (!v) return s;
    s.Mean = v->Mean;
    s.Max = v->Max;
    s.SD = v->SD;
    s.CoV = v->CoV;
    return s;
}

// Testing the mean is enough, because vurad_kind_statistics leaves all four numbers NaN together
// when there is nothing to measure.
void log_missing_kinds(Surface_Class& map,
                       std::initializer_list<std::pair<const char*, Vurad_Kind_Statistics>> kinds, User_Interaction& ui) {
    for (const auto& [kind, statistics] : kinds)
        // Set 0 is all the VuRad rows read: another set holding the kind would not help.
        if (std::isnan(statistics.Mean)) ui.message(no_values_message(map, 0, kind, Other_Sets::Not_Named));
}

std::string afcl_category(double x) {
    return category(!std::isnan(x), x < VURAD_AFCL_TH1 ? 0 : x <= VURAD_AFCL_TH2 ? 1 : 2);
}

// The chain tests the bounds in ascending order, so each test relies on the earlier ones having
// failed. Means of 175 in the LA and 190 in the RA give d = -15, which is not below -20 but is
// below -10, hence "1"; exactly -10 falls through to "2".
std::string gradient_category(double d) {
    const auto& th = VURAD_AFCL_DIFF_TH;
    return category(!std::isnan(d), d < th[0] ? 0 : d < th[1] ? 1 : d <= th[2] ? 2 : d <= th[3] ? 3 : 4);
}

std::string recurrence_category(double m) {
    return category(!std::isnan(m), m < VURAD_RECURRENCE_TH1 ? 0 : m <= VURAD_RECURRENCE_TH2 ? 1 : 2);
}

std::string coherence_flag(double la_mean, double ra_mean) {
    const double mean = (la_mean + ra_mean) * 0.5;
    return category(!std::isnan(mean), VURAD_COHERENCE_TH > mean ? 0 : 1);
}

Vurad_Name_Cells vurad_name_cells(const std::string& entry) {
    const Utils_Tools tools;
    Vurad_Name_Cells cells;
    cells.File_Name =
        tools.remove_substring_from_string(tools.get_string_after_last_occurence_of_specified_string(entry, "\\"),
                                           ".zentrel");
    // Needed only as an output argument of the name parser; the rows take their chamber from the
    // map index instead.
    std::string chamber;
    tools.get_pemko_harnet_vurad_names(entry, cells.Patient, cells.S1S2, cells.Stage, chamber);
    return cells;
}

// Adds up occurrences, not distinct words: two entries counted 3 and 4 times give 7.
long long counted_words(const Symbolic_Dynamics_Class& words) {
    long long counted = 0;
    for (const Word_class& w : words.Words) counted += w.Count;
    return counted;
}

Word_Measures word_measures(Symbolic_Dynamics_Class& words) {
    Word_Measures m;
    m.Counted = counted_words(words);
    m.Entropy = words.get_shannon_entropy_of_words_occurrences();
    // Same order as the header's F_to_LRA, F_LIA and F_F columns. As doubles, the counts divide
    // without truncation: 3, 1 and 0 give S = 4 and shares of 75, 25 and 0.
    const double counts[] = {static_cast<double>(words.get_number_of_specific_word_occurrences(word_of({"Focal", "LRA"}))),
                             static_cast<double>(words.get_number_of_specific_word_occurrences(word_of({"Focal", "LIA"}))),
                             static_cast<double>(words.get_number_of_specific_word_occurrences(word_of({"Focal", "Focal"})))};
    const double S = counts[0] + counts[1] + counts[2];
    for (std::size_t k = 0; k < 3; ++k) m.Shares[k] = S != 0.0 ? counts[k] * 100.0 / S : VURAD_EMPTY_CELL;
    return m;
}

// The row writer indexes maps 0 and 1, their set 0 and the first point's time step without
// checking, so these needs must be met before it is called.
Batch_Study_Needs vurad_study_needs() {
    Batch_Study_Needs needs;
    needs.Min_Maps = 2;
    needs.Value_Kinds = {MEAN_AFCL, INTER_CHAMBER_COHERENCE, INTRA_CHAMBER_COHERENCE};
    needs.Point_Per_Node = true;
    needs.First_Point_Signal = true;
    return needs;
}

// The name is built from the constants the categories compare with, so changing a threshold also
// changes the file name.
std::string vurad_global_file_name() {
    const auto n = [](double x) { return format_double(x, 15); };
    return "MASTER_FILE GLOBAL AFCLTh1=" + n(VURAD_AFCL_TH1) + " AFCLTh2=" + n(VURAD_AFCL_TH2) +
           " AFCL_Diff_Th1=" + n(VURAD_AFCL_DIFF_TH[0]) + " AFCL_Diff_Th2=" + n(VURAD_AFCL_DIFF_TH[1]) +
           " AFCL_Diff_Th3=" + n(VURAD_AFCL_DIFF_TH[2]) + " AFCL_Diff_Th4=" + n(VURAD_AFCL_DIFF_TH[3]) +
           " Coh_Th=" + n(VURAD_COHERENCE_TH) + " Recurr_Th1=" + n(VURAD_RECURRENCE_TH1) +
           " Recurr_Th2=" + n(VURAD_RECURRENCE_TH2) + ".csv";
}

// 28 fixed columns, then 19 for each of the three cutoffs: 9 for occurrences, times and islands,
// and 5 each for the global and the local words. That makes 85, in the order
// write_vurad_global_rows emits them.
std::string vurad_global_header() {
    std::string h =
        "FileName,Ablation_Stage,Chamber,S1S2,AFCL_Category,LA_RA_AFCL_Gradient_Category,"
        "Channel_Defined,LA_RA_Coherent,Recurrence_Category,"
        "AFCL_mean,AFCL_SD,AFCL_CovC,"
        "AFCL_LA_RA_difference,"
        "LA_RA_Coherence_mean,LA_RA_Coherence_max,LA_RA_Coherence_SD,"
        "Intra_Chamber_Coherence_mean,Intra_Chamber_Coherence_max,Intra_Chamber_Coherence_SD,"
        "Recurrence_Mean,Recurrence_SD,"
        "Perc_Time_LA_earlier_than_RA,"
        "Segment_with_max_LIA, Segment_with_max_LIA_Id,"
        "Segment_with_max_LRA,Segment_with_max_LRA_Id,"
        "Segment_with_max_F,Segment_with_max_F_Id,";
    // The suffixes must stay parallel to VURAD_CUTOFF_PERCENTS, which drives the matching loop
    // over the rows.
    for (const std::string s : VURAD_CUTOFF_SUFFIXES) {
        h += "LIA_occ_number" + s + ",LRA_occ_number" + s + ",Focal_occ_number" + s + ",";
        h += "LIA_perc_time" + s + ",LRA_perc_time" + s + ",Focal_perc_time" + s + ",";
        h += "LIA_number_of_islands" + s + ",LRA_number_of_islands" + s + ",Focal_number_of_islands" + s + ",";
        for (const std::string range : {"Global", "Local"})
            h += "Shen_Word_Length_2_" + range + s + ",F_to_LRA_perc_" + range + s + ",F_LIA_perc_" + range + s +
                 ", F_F_perc_" + range + s + ",Shen_Word_Length_3_" + range + s + ",";
    }
    return h;
}

void write_vurad_global_rows(STUDY_Class& study, const Vurad_File& file, const Segments_List_Class& segments,
                             Recurrence_Diagram_Class& diagram, Symbolic_Dynamics_Class& words,
                             const Vurad_Fills& given_fills, Table_Row_Sink& sink, User_Interaction& ui) {
    // A copy, so that missing fills can be replaced. The defaults capture the arguments by
    // reference, which holds because they live only for this call.
    Vurad_Fills fills = given_fills;
    if (!fills.Recurrence)
        fills.Recurrence = [&](int geometry) {
            return compute_recurrence_diagram(study.Surfaces[static_cast<std::size_t>(geometry)].Data_Point_Set[0], {},
                                              VURAD_RECURRENCE_SIZE, RECURRENCE_MPC, diagram)
                .Refusal;
        };
    // A caller's own fill must put its words into the same list that is passed as words, because
    // the cells are read from there.
    if (!fills.Words)
        fills.Words = [&](int L, double distance, double interval, int geometry) {
            return count_pattern_words(study.Surfaces[static_cast<std::size_t>(geometry)], L, distance, interval,
                                       std::nullopt, words);
        };

    Surface_Class& la = study.Surfaces[0];
    Surface_Class& ra = study.Surfaces[1];
    la.Current_Data_Points_Set_Ptr = 0;
    ra.Current_Data_Points_Set_Ptr = 0;
    const Vurad_Kind_Statistics afcl[] = {vurad_kind_statistics(la, MEAN_AFCL, 0), vurad_kind_statistics(ra, MEAN_AFCL, 0)};
    const Vurad_Kind_Statistics inter[] = {vurad_kind_statistics(la, INTER_CHAMBER_COHERENCE, 0),
                                     vurad_kind_statistics(ra, INTER_CHAMBER_COHERENCE, 0)};
    const Vurad_Kind_Statistics intra[] = {vurad_kind_statistics(la, INTRA_CHAMBER_COHERENCE, 0),
                                     vurad_kind_statistics(ra, INTRA_CHAMBER_COHERENCE, 0)};
    for (int c = 0; c < 2; ++c)
        log_missing_kinds(study.Surfaces[static_cast<std::size_t>(c)],
                          {{MEAN_AFCL, afcl[c]}, {INTER_CHAMBER_COHERENCE, inter[c]}, {INTRA_CHAMBER_COHERENCE, intra[c]}},
                          ui);
    // LA minus RA, so a positive value means the longer mean is in the LA. Both rows carry the
    // same difference, and it is NaN when either mean is.
    const double d = afcl[0].Mean - afcl[1].Mean;
    const Vurad_Name_Cells names = vurad_name_cells(file.Entry);
    // Milliseconds to samples: with a step of 0.5 ms, 200 ms become 400 samples. Map 0's step
    // serves both chambers.
    const double local_interval = LOCAL_WORD_INTERVAL_MS / first_time_step(study);
    // Turns the NO_VALUE marker into NaN, so it is written as an empty cell rather than as a
    // number; a NaN passes through unchanged.
    const double percent = file.Percent_LA_Earlier == NO_VALUE ? VURAD_EMPTY_CELL : file.Percent_LA_Earlier;
    // The flags do not change while the rows are written: every static-map rebuild of
    // the cutoff passes reads one onset index per map.
    Onset_Index_Scope la_onsets(la), ra_onsets(ra);

    for (int c = 0; c < 2; ++c) {
        Surface_Class& map = study.Surfaces[static_cast<std::size_t>(c)];
        map.Mapping_System_Source = MAPPING_SYSTEM_ORIGIN_ACUTUS;
        sink.new_row();
        sink.text(names.File_Name);
        sink.text(names.Stage);
        sink.text(c == 0 ? "LA" : "RA");
        sink.text(names.S1S2);
        sink.text(afcl_category(afcl[c].Mean));
        sink.text(gradient_category(d));
        sink.text("to_be_filled");
        sink.text(coherence_flag(inter[0].Mean, inter[1].Mean));
        double recurrence_mean = VURAD_EMPTY_CELL, recurrence_sd = VURAD_EMPTY_CELL;
        // An empty string means the diagram was filled. After a refusal the mean and SD stay NaN,
        // which also empties the category, and the shared diagram is not read, as it may still
        // hold another map.
        if (fills.Recurrence(c).empty()) {
            double min = 0.0, max = 0.0;
            diagram.get_diagram_mean_SD(&min, &max, &recurrence_mean, &recurrence_sd);
        }
        sink.text(recurrence_category(recurrence_mean));
        for (double x : {afcl[c].Mean, afcl[c].SD, afcl[c].CoV, d, inter[c].Mean, inter[c].Max, inter[c].SD,
                         intra[c].Mean, intra[c].Max, intra[c].SD, recurrence_mean, recurrence_sd, percent})
            sink.real(x);
        // Read before the cutoff loop, whose passes rebuild the static maps; moved below it, these
        // cells would describe the map after the last cutoff.
        for (const char* kind : STATIC_KINDS) {
            int lowest = -1, highest = -1;
            map.get_segment_id_with_minmax_value(0, map.Values_List.get_value_ptr(kind), &lowest, &highest);
            // No triangle with the kind's values: no segment, not the name of id -1.
            if (highest < 0) {
                sink.empty();
                sink.empty();
                continue;
            }
            sink.text(segments.get_segment_name(highest));
            sink.integer(highest);
        }
        for (double p : VURAD_CUTOFF_PERCENTS) {
            progress_add(&ui, "Performing cutoff on geo: " + std::to_string(c));
            // Has to come first in the iteration: the occurrences, times, islands and words below
            // all measure the map as this pass leaves it.
            pattern_cutoff_pass(map, p, &ui);
            for (const std::string& kind : PATTERN_KINDS) sink.integer(map.get_number_of_occurrences(kind));
            for (const std::string& kind : PATTERN_KINDS)
                sink.real(map.get_percentage_time_pattern_present(kind, false, 0, 0, &ui));
            for (std::size_t k = 0; k < 3; ++k) {
                int count = 0;
                double fraction = 0.0, area = 0.0;
                // Only the island count becomes a cell; the fraction and the area are outputs the
                // call requires. LIA and LRA use a minimum area of 2 cm2, Focal uses 0.
                map.get_islands_statistics(map.Values_List.get_value_ptr(STATIC_KINDS[k]), 0, ISLAND_THRESHOLD,
                                           ISLANDS_ABOVE, count, fraction, area, false, ISLAND_MIN_AREA_CM2[k]);
                sink.integer(count);
            }
            // Global before local, as in the header. Each call refills the word list twice and
            // writes five cells.
            write_word_cells(words, fills, GLOBAL_WORD_DISTANCE_MM, GLOBAL_WORD_INTERVAL_SAMPLES, c, sink);
            write_word_cells(words, fills, LOCAL_WORD_DISTANCE_MM, local_interval, c, sink);
        }
    }
}
