/*
 * Turns the maps of a study into table rows, by region or by data point, and builds the file names
 * and header lines that go with them. A regional writer first gathers the figures that no cutoff
 * touches, holding each unfinished row in a buffer; it then runs the cutoff passes on the map and
 * appends their counts and percentages while the rows are replayed into the sink. The per-point
 * writer needs no buffer and writes straight after each pass. One recurrence diagram and one word
 * counter serve successive fills, so a result must be read before the next fill. Regional cells
 * carry no column name: their order must follow the header strings.
 */
#include "surface/vurad_regional.h"

#include <cmath>
#include <limits>
#include <variant>

#include "model/segments_list.h"
#include "numerics/conversions.h"
#include "numerics/matrix_2d.h"
#include "numerics/no_value.h"
#include "numerics/symbolic_dynamics.h"
#include "numerics/user_interaction.h"
#include "surface/map_values.h"
#include "surface/pattern_cutoff.h"
#include "surface/study.h"
#include "surface/table_row_sink.h"
#include "surface/vurad_master.h"
#include "surface/vurad_time_shifts.h"

namespace {

constexpr double REGIONAL_WORD_DISTANCE_MM = 15.0;
constexpr double REGIONAL_WORD_INTERVAL_MS = 200.0;
constexpr const char* RECURRENCE_MEAN = "Recurrence Diagram-Mean";
constexpr const char* RECURRENCE_SD = "Recurrence Diagram-SD";

// The cells of rows kept for later, then written into a sink in the same order.
class Row_Buffer : public Table_Row_Sink {
public:
    // The empty alternative marks the start of a row, so one flat list holds row breaks and cells
    // alike. An empty cell kept as a NaN is a double and is not mistaken for a break.
    void new_row() override { cells_.emplace_back(std::monostate{}); }
    // The view is copied into an owned string, because the buffer is replayed after the caller's
    // text may be gone.
    void text(std::string_view text) override { cells_.emplace_back(std::string(text)); }
    void real(double x) override { cells_.emplace_back(x); }
    void integer(std::int64_t v) override { cells_.emplace_back(v); }
    // Each stored type goes back through the method it came in by, so a count reaches the sink as
    // an integer and not as a real. The last branch takes integers as the only alternative left: a
    // type added to Cell needs its own branch before it, or std::get throws. Replaying does not
    // clear the buffer.
    void replay(Table_Row_Sink& sink) const {
        for (const Cell& cell : cells_) {
            if (std::holds_alternative<std::monostate>(cell)) sink.new_row();
            else if (const auto* t = std::get_if<std::string>(&cell)) sink.text(*t);
            else if (const auto* x = std::get_if<double>(&cell)) sink.real(*x);
            else sink.integer(std::get<std::int64_t>(cell));
        }
    }

private:
    using Cell = std::variant<std::monostate, std::string, double, std::int64_t>;
    std::vector<Cell> cells_;
};

// Mean and SD of a diagram; NaN for both when it was not filled.
struct Diagram_Cells {
    double Mean = VURAD_EMPTY_CELL, SD = VURAD_EMPTY_CELL;
};
// Reads whatever the diagram holds now, so it must follow the fill it reports on and come before
// the next one. Passing filled as false keeps the figures of an earlier fill out of the row.
Diagram_Cells diagram_cells(const Recurrence_Diagram_Class& diagram, bool filled) {
    Diagram_Cells d;
    if (filled) {
        // The call hands back four figures; the extremes have no column and are dropped.
        double min = 0.0, max = 0.0;
        diagram.get_diagram_mean_SD(&min, &max, &d.Mean, &d.SD);
    }
    return d;
}

void write_names(Table_Row_Sink& sink, const Vurad_Name_Cells& names, int geometry, const std::string& region) {
    sink.new_row();
    sink.text(names.File_Name);
    sink.text(names.Stage);
    sink.text(geometry == 0 ? "LA" : "RA");
    sink.text(names.S1S2);
    sink.text(region);
}

void write_reals(Table_Row_Sink& sink, std::initializer_list<double> values) {
    for (double x : values) sink.real(x);
}

// A region id the segment list could not give (-1, the id of every unsegmented
// triangle) or 0 (every triangle) names no region: its cells stay empty.
bool region_exists(int segment) { return segment > 0; }

// Continues the current row with 18 cells: for each of the three passes, three counts and then
// three percentages, the order pattern_columns gives the names in. A region that does not exist
// still gets its 18 cells, so the row keeps its width, but the numbers measured under its id are
// discarded.
void write_pattern_cells(Table_Row_Sink& sink, const std::array<std::vector<Region_Pattern_Cells>, 3>& cells,
                         std::size_t region, bool exists) {
    for (const auto& pass : cells) {
        for (int count : pass[region].Counts) exists ? sink.integer(count) : sink.empty();
        for (double percent : pass[region].Percent) sink.real(exists ? percent : VURAD_EMPTY_CELL);
    }
}

Region_Pattern_Cells pattern_cells_of(Surface_Class& map, int segment, User_Interaction& ui) {
    Region_Pattern_Cells cells;
    // The index k ties a pattern kind to its count and its percentage, so the order of
    // PATTERN_KINDS decides which column a number lands in. The map is read as the latest cutoff
    // pass left it.
    for (std::size_t k = 0; k < 3; ++k) {
        cells.Counts[k] = map.get_number_of_occurrences_in_segment(segment, PATTERN_KINDS[k], &ui);
        cells.Percent[k] = map.get_percentage_time_pattern_present_in_segment(segment, PATTERN_KINDS[k], false, 0, 0, &ui);
    }
    return cells;
}

// The ids of the chamber's regions, in row order.
std::vector<int> region_ids(Segments_List_Class& segments, int geometry) {
    // The ids stay parallel to the region names, with a place kept even for a name that was not
    // found, because the callers use one index for the name, the id, the buffered row and the
    // cutoff cells.
    std::vector<int> ids;
    for (const std::string& name : recurrence_region_names(geometry)) ids.push_back(segments.get_segment_id(name));
    return ids;
}

// Completes the caller's fills with default ones. The defaults refer to the study, the diagram and
// the words without owning them, so the result must not outlive those objects. A fill given by the
// caller has to leave its result in the same diagram or words object, since the cells are read
// from there. With a null words pointer Regional_Words may stay empty, which suits the single-map
// rows: they never call it.
Vurad_Regional_Fills with_core_fills(const Vurad_Regional_Fills& given, STUDY_Class& study,
                                     Recurrence_Diagram_Class& diagram, Symbolic_Dynamics_Class* words) {
    Vurad_Regional_Fills fills = given;
    const auto set_of = [&study](int geometry) -> Data_Point_Set_Class& {
        return study.Surfaces[static_cast<std::size_t>(geometry)].Data_Point_Set[0];
    };
    if (!fills.Recurrence)
        fills.Recurrence = [&, set_of](int geometry) {
            return compute_recurrence_diagram(set_of(geometry), {}, VURAD_RECURRENCE_SIZE, RECURRENCE_MPC, diagram)
                .Refusal;
        };
    if (!fills.Regional_Recurrence)
        fills.Regional_Recurrence = [&, set_of](int segment, int geometry) {
            // The list holding one id limits the diagram to that region; the chamber fill above
            // passes an empty list to take the whole set. Here the full status is returned and not
            // just the refusal, as regional_diagram also needs the number of points used.
            return compute_recurrence_diagram(set_of(geometry), {segment}, VURAD_RECURRENCE_SIZE, RECURRENCE_MPC,
                                              diagram);
        };
    if (!fills.Regional_Words && words)
        fills.Regional_Words = [&study, words](int L, double distance, double interval, int geometry, int segment) {
            return count_pattern_words(study.Surfaces[static_cast<std::size_t>(geometry)], L, distance, interval,
                                       segment, *words);
        };
    return fills;
}

// The region's diagram cells: empty when refused, when the region holds no point or is
// no region.
Diagram_Cells regional_diagram(const Vurad_Regional_Fills& fills, const Recurrence_Diagram_Class& diagram,
                               int segment, int geometry) {
    // Leaving before the fill matters: an id of -1 would gather all unsegmented points and report
    // them as a region.
    if (!region_exists(segment)) return {};
    const Recurrence_Status status = fills.Regional_Recurrence(segment, geometry);
    // A fill can go unrefused and still have used no point, so both conditions are needed before
    // the diagram is read.
    return diagram_cells(diagram, !status.refused() && status.Points_Used > 0);
}

// The region's word cells: H2 and the three shares, or four empty cells when no
// two-pattern word was counted; then H3, or an empty cell when no three-pattern word was.
// Words all of one kind count: their entropy is 0, not missing.
void write_regional_words(Table_Row_Sink& sink, Symbolic_Dynamics_Class& words, const Vurad_Regional_Fills& fills,
                          double interval, int geometry, int segment) {
    if (!region_exists(segment)) {
        // Five empty cells stand for the five word columns, which keeps the cutoff cells that
        // follow under their own names.
        for (int k = 0; k < 5; ++k) sink.empty();
        return;
    }
    fills.Regional_Words(2, REGIONAL_WORD_DISTANCE_MM, interval, geometry, segment);
    // The length 2 measures are taken at once, because the length 3 fill below goes into the same
    // words object.
    const Word_Measures two = word_measures(words);
    // The count decides, not the entropy: ten words of one kind give entropy 0 and are written as
    // 0 with their shares, while no words at all give empty cells.
    if (two.Counted > 0) {
        sink.real(two.Entropy);
        for (double share : two.Shares) sink.real(share);
    } else {
        for (int k = 0; k < 4; ++k) sink.empty();
    }
    fills.Regional_Words(3, REGIONAL_WORD_DISTANCE_MM, interval, geometry, segment);
    sink.real(counted_words(words) > 0 ? words.get_shannon_entropy_of_words_occurrences() : VURAD_EMPTY_CELL);
}


// The point's value of the kind; NaN (an empty cell) for a kind the map lacks or NO_VALUE.
double point_value(Surface_Class& map, Data_Point& point, const std::string& kind) {
    // A missing kind is caught by its negative index before the value is looked up. The NO_VALUE
    // marker becomes an empty cell as well, so it cannot enter a later average as a number.
    if (map.Values_List.get_value_ptr(kind) < 0) return VURAD_EMPTY_CELL;
    const double v = point.get_value(kind, map.Values_List.Values_Table);
    return v == NO_VALUE ? VURAD_EMPTY_CELL : v;
}

}  // namespace

std::string vurad_regional_file_name() {
    // Only the first 18 characters are exchanged, so the thresholds in the rest of the name stay
    // those of the global file. This holds as long as the global name starts with exactly that
    // prefix; nothing here checks it.
    std::string name = vurad_global_file_name();
    return name.replace(0, std::string("MASTER_FILE GLOBAL").size(), "MASTER_FILE REGIONAL");
}

std::string single_map_regional_file_name() {
    // Fifteen significant digits print a threshold as it is written in decimal: 0.33 stays 0.33,
    // where 17 digits would give 0.33000000000000002.
    const auto n = [](double x) { return format_double(x, 15); };
    return "MASTER_FILE REGIONAL AFCLTh1=" + n(VURAD_AFCL_TH1) + " AFCLTh2=" + n(VURAD_AFCL_TH2) +
           " Recurr_Th1=" + n(VURAD_RECURRENCE_TH1) + " Recurr_Th2=" + n(VURAD_RECURRENCE_TH2) + ".csv";
}

namespace {

// Six names per cutoff suffix, the three counts before the three percentages, to match
// write_pattern_cells. The text ends in a comma, and so do the two regional headers built on it.
std::string pattern_columns() {
    std::string h;
    for (const std::string s : VURAD_CUTOFF_SUFFIXES) {
        h += "LIA_occ_number" + s + ",LRA_occ_number" + s + ",Focal_occ_number" + s + ",";
        h += "LIA_perc_time" + s + ",LRA_perc_time" + s + ",Focal_perc_time" + s + ",";
    }
    return h;
}

}  // namespace

std::string vurad_regional_header() {
    // The names follow the cells of write_vurad_regional_rows: 5 name cells, 4 categories, 25
    // reals, 5 word cells and 18 cutoff cells, 57 in all. A column added or moved here needs the
    // same change in the writer, since nothing compares the two.
    return "FileName,Ablation_Stage,Chamber,S1S2,Region,"
           "Global_AFCL_Category,Regional_AFCL_Category,Global_LA_RA_AFCL_Gradient_Category,"
           "Regional_Recurrence_Category,"
           "Global_AFCL_mean,Global_AFCL_SD,Global_AFCL_CovC,"
           "Global_AFCL_LA_RA_difference,"
           "Regional_AFCL_mean,Regional_AFCL_SD,Regional_AFCL_CovC,"
           "Global_LA_RA_Coherence_mean,Global_LA_RA_Coherence_max,Global_LA_RA_Coherence_SD,"
           "Regional_LA_RA_Coherence_mean,Regional_LA_RA_Coherence_max,Regional_LA_RA_Coherence_SD,"
           "Global_Intra_Chamber_Coherence_mean,Global_Intra_Chamber_Coherence_max,Global_Intra_Chamber_Coherence_SD,"
           "Regional_Intra_Chamber_Coherence_mean,Regional_Intra_Chamber_Coherence_max,"
           "Regional_Intra_Chamber_Coherence_SD,"
           "Global_Recurrence_Mean,Global_Recurrence_SD,"
           "Regional_Recurrence_v1_Mean,Regional_Recurrence_v1_SD,"
           "Regional_Recurrence_v2_Mean,Regional_Recurrence_v2_SD,"
           "Shen_Word_Length_2,F_to_LRA_perc,F_LIA_perc,F_F_perc,Shen_Word_Length_3," +
           pattern_columns();
}

std::string single_map_regional_header() {
    // The two-map layout without the gradient, the LA-RA difference, the inter-chamber figures,
    // the second recurrence pair and the words: 5 name cells, 3 categories, 16 reals and 18 cutoff
    // cells make 42.
    return "FileName,Ablation_Stage,Chamber,S1S2,Region,"
           "Global_AFCL_Category,Regional_AFCL_Category,"
           "Regional_Recurrence_Category,"
           "Global_AFCL_mean,Global_AFCL_SD,Global_AFCL_CovC,"
           "Regional_AFCL_mean,Regional_AFCL_SD,Regional_AFCL_CovC,"
           "Global_Intra_Chamber_Coherence_mean,Global_Intra_Chamber_Coherence_max,Global_Intra_Chamber_Coherence_SD,"
           "Regional_Intra_Chamber_Coherence_mean,Regional_Intra_Chamber_Coherence_max,"
           "Regional_Intra_Chamber_Coherence_SD,"
           "Global_Recurrence_Mean,Global_Recurrence_SD,"
           "Regional_Recurrence_Mean,Regional_Recurrence_SD," +
           pattern_columns();
}

const std::array<std::string, 3>& per_data_point_file_names() {
    // Built on the first call and kept for the rest of the program, so the returned reference
    // stays valid. The order is that of the cutoff passes: name k belongs to sink k in
    // write_per_data_point_rows.
    static const std::array<std::string, 3> names = {"MASTER_FILE PER-DATA-POINT  Cutoff=0.csv",
                                                     "MASTER_FILE PER-DATA-POINT  Cutoff=5.csv",
                                                     "MASTER_FILE PER-DATA-POINT  Cutoff=30.csv"};
    return names;
}

std::string point_by_point_header(std::size_t k) {
    // The checked access throws for an index past the last suffix instead of reading beyond the
    // table.
    const std::string s = VURAD_CUTOFF_SUFFIXES.at(k);
    return "FileName,Ablation_Stage,Chamber,S1S2,Region,Data_Point_Id,AFCL,Intra_Chamber_Coherence,"
           "LIA_occ_number" + s + ",LRA_occ_number" + s + ",Focal_occ_number" + s + "," +
           "LIA_perc_time" + s + ",LRA_perc_time" + s + ",Focal_perc_time" + s + ",";
}

std::string per_data_point_export_header() {
    return "FileName,Ablation_Stage,Chamber,S1S2,Region,Data_Point_Id,"
           "AcQmap Focal,AcQmap LRA,AcQmap LIA,Mean AFCL,Inter-chamber coherence,Intra-chamber coherence,"
           "Recurrence Diagram-Mean,Recurrence Diagram-SD";
}

std::array<std::vector<Region_Pattern_Cells>, 3> regional_cutoff_cells(Surface_Class& map, int geometry,
                                                                       const std::vector<int>& segments,
                                                                       const Vurad_Regional_Options& options,
                                                                       User_Interaction& ui) {
    std::array<std::vector<Region_Pattern_Cells>, 3> cells;
    // Each pass gets a slot per region up front, so both loop orders below can store by index.
    for (auto& pass : cells) pass.resize(segments.size());
    // The flags do not change during the passes: their rebuilds read one onset index.
    Onset_Index_Scope onsets(map);
    // One pass changes the state of the whole map, so its cells must be read before the next pass
    // starts. The progress line is shown and pumped first, which lets the window display it before
    // the work begins.
    const auto pass_at = [&](std::size_t k) {
        progress_add(&ui, "Performing cutoff on geo: " + std::to_string(geometry));
        ui.progress_show();
        ui.pump();
        pattern_cutoff_pass(map, VURAD_CUTOFF_PERCENTS[k], &ui);
    };
    // Both branches fill the same table and finish with the last cutoff. For the six LA regions
    // this one runs 18 passes and the other 3. With an empty segment list this one runs no pass at
    // all and leaves the map as it was.
    if (options.Passes_Per_Region) {
        for (std::size_t r = 0; r < segments.size(); ++r)
            for (std::size_t k = 0; k < 3; ++k) {
                pass_at(k);
                cells[k][r] = pattern_cells_of(map, segments[r], ui);
            }
    } else {
        for (std::size_t k = 0; k < 3; ++k) {
            pass_at(k);
            for (std::size_t r = 0; r < segments.size(); ++r) cells[k][r] = pattern_cells_of(map, segments[r], ui);
        }
    }
    return cells;
}

// Works one chamber at a time, and writes all LA rows before the RA map is cut. Within a chamber
// the order is fixed: the chamber diagram, the buffered heads with their words, the cutoff passes,
// then the output. Running the passes earlier would let the words see a map already changed by a
// cutoff.
void write_vurad_regional_rows(STUDY_Class& study, const std::string& entry, Segments_List_Class& segments,
                               Recurrence_Diagram_Class& diagram, Symbolic_Dynamics_Class& words,
                               const Vurad_Regional_Fills& given_fills, Table_Row_Sink& sink, User_Interaction& ui,
                               const Vurad_Regional_Options& options) {
    const Vurad_Regional_Fills fills = with_core_fills(given_fills, study, diagram, &words);
    // Done for both maps before any statistics, because the rows of either chamber need figures
    // from the pair.
    for (Surface_Class& map : study.Surfaces) map.Current_Data_Points_Set_Ptr = 0;
    Surface_Class* maps[] = {&study.Surfaces[0], &study.Surfaces[1]};
    Vurad_Kind_Statistics afcl[2], inter[2], intra[2];
    for (int c = 0; c < 2; ++c) {
        // Segment 0 covers every triangle, which makes these the whole-map figures. They are
        // computed once here and repeated in each row of the chamber.
        afcl[c] = vurad_kind_statistics(*maps[c], MEAN_AFCL, 0);
        inter[c] = vurad_kind_statistics(*maps[c], INTER_CHAMBER_COHERENCE, 0);
        intra[c] = vurad_kind_statistics(*maps[c], INTRA_CHAMBER_COHERENCE, 0);
        log_missing_kinds(*maps[c], {{MEAN_AFCL, afcl[c]}, {INTER_CHAMBER_COHERENCE, inter[c]},
                                     {INTRA_CHAMBER_COHERENCE, intra[c]}}, ui);
    }
    // LA minus RA, with the same sign in the rows of both chambers: means of 200 and 180 give 20
    // in the RA rows too.
    const double d = afcl[0].Mean - afcl[1].Mean;
    const Vurad_Name_Cells names = vurad_name_cells(entry);
    // Converts the limit from milliseconds to samples: a time step of 0.5 ms gives 400. The step
    // of the first LA point serves both chambers, so set 0 of map 0 must hold at least one point.
    const double interval =
        REGIONAL_WORD_INTERVAL_MS / study.Surfaces[0].Data_Point_Set[0].Data_Points[0].Roving_Signal.Time_Step;

    for (int c = 0; c < 2; ++c) {
        Surface_Class& map = *maps[c];
        // Read before the region loop, whose fills reuse the same diagram. A refusal text that is
        // not empty leaves the chamber's two cells empty.
        const Diagram_Cells chamber = diagram_cells(diagram, fills.Recurrence(c).empty());
        const std::vector<std::string>& regions = recurrence_region_names(c);
        const std::vector<int> ids = region_ids(segments, c);
        // Everything of a row but its cutoff cells, region by region, before the passes:
        // the words read the occurrences as loaded (all undeleted), the rest no occurrence.
        std::vector<Row_Buffer> heads;
        for (std::size_t r = 0; r < ids.size(); ++r) {
            const int g = ids[r];
            const Vurad_Kind_Statistics region_afcl = vurad_kind_statistics(map, MEAN_AFCL, g);
            const Vurad_Kind_Statistics region_inter = vurad_kind_statistics(map, INTER_CHAMBER_COHERENCE, g);
            const Vurad_Kind_Statistics region_intra = vurad_kind_statistics(map, INTRA_CHAMBER_COHERENCE, g);
            // The second recurrence pair averages the values stored per point, unlike the first
            // pair, which comes from a diagram of the region's own points. Both take the Mean
            // member: the SD column is the region's mean of the stored SDs, not the spread of the
            // means.
            const double v2_mean = vurad_kind_statistics(map, RECURRENCE_MEAN, g).Mean;
            const double v2_sd = vurad_kind_statistics(map, RECURRENCE_SD, g).Mean;
            const Diagram_Cells region = regional_diagram(fills, diagram, g, c);
            // The reference is good only within this turn of the loop, as adding the next buffer
            // may move the earlier ones.
            Row_Buffer& row = heads.emplace_back();
            write_names(row, names, c, regions[r]);
            row.text(afcl_category(afcl[c].Mean));
            row.text(afcl_category(region_afcl.Mean));
            row.text(gradient_category(d));
            row.text(recurrence_category(region.Mean));
            write_reals(row, {afcl[c].Mean, afcl[c].SD, afcl[c].CoV, d, region_afcl.Mean, region_afcl.SD,
                              region_afcl.CoV, inter[c].Mean, inter[c].Max, inter[c].SD, region_inter.Mean,
                              region_inter.Max, region_inter.SD, intra[c].Mean, intra[c].Max, intra[c].SD,
                              region_intra.Mean, region_intra.Max, region_intra.SD, chamber.Mean, chamber.SD,
                              region.Mean, region.SD, v2_mean, v2_sd});
            // Repeated for every region, so a fill that deletes occurrences cannot affect the
            // words of the region after it.
            map.undelete_all_occurrences();
            write_regional_words(row, words, fills, interval, c, g);
        }
        // Set after the heads are complete: the statistics and words above run under the source
        // the map came with, the cutoff passes under this one.
        map.Mapping_System_Source = MAPPING_SYSTEM_ORIGIN_ACUTUS;
        const auto cells = regional_cutoff_cells(map, c, ids, options, ui);
        for (std::size_t r = 0; r < ids.size(); ++r) {
            // The head opens the row and the cutoff cells extend it, as write_pattern_cells starts
            // no row of its own. Nothing else may be written to the sink between the two calls.
            heads[r].replay(sink);
            write_pattern_cells(sink, cells, r, region_exists(ids[r]));
        }
    }
}

// Follows the same two stages as the two-map writer, for the LA map alone. It counts no words, so
// it has no need to undelete occurrences before the heads, and it sets the mapping source at the
// start.
void write_single_map_regional_rows(STUDY_Class& study, const std::string& entry, Segments_List_Class& segments,
                                    Recurrence_Diagram_Class& diagram, const Vurad_Regional_Fills& given_fills,
                                    Table_Row_Sink& sink, User_Interaction& ui, const Vurad_Regional_Options& options) {
    const Vurad_Regional_Fills fills = with_core_fills(given_fills, study, diagram, nullptr);
    Surface_Class& map = study.Surfaces[0];
    map.Mapping_System_Source = MAPPING_SYSTEM_ORIGIN_ACUTUS;
    map.Current_Data_Points_Set_Ptr = 0;
    const Vurad_Kind_Statistics afcl = vurad_kind_statistics(map, MEAN_AFCL, 0);
    const Vurad_Kind_Statistics intra = vurad_kind_statistics(map, INTRA_CHAMBER_COHERENCE, 0);
    log_missing_kinds(map, {{MEAN_AFCL, afcl}, {INTRA_CHAMBER_COHERENCE, intra}}, ui);
    const Vurad_Name_Cells names = vurad_name_cells(entry);
    // The whole-map diagram is reduced to its two numbers here, before regional_diagram fills the
    // same object again.
    const Diagram_Cells whole = diagram_cells(diagram, fills.Recurrence(0).empty());
    const std::vector<std::string>& regions = recurrence_region_names(0);
    const std::vector<int> ids = region_ids(segments, 0);
    std::vector<Row_Buffer> heads;
    for (std::size_t r = 0; r < ids.size(); ++r) {
        const int g = ids[r];
        const Vurad_Kind_Statistics region_afcl = vurad_kind_statistics(map, MEAN_AFCL, g);
        const Vurad_Kind_Statistics region_intra = vurad_kind_statistics(map, INTRA_CHAMBER_COHERENCE, g);
        const Diagram_Cells region = regional_diagram(fills, diagram, g, 0);
        Row_Buffer& row = heads.emplace_back();
        write_names(row, names, 0, regions[r]);
        row.text(afcl_category(afcl.Mean));
        row.text(afcl_category(region_afcl.Mean));
        row.text(recurrence_category(region.Mean));
        write_reals(row, {afcl.Mean, afcl.SD, afcl.CoV, region_afcl.Mean, region_afcl.SD, region_afcl.CoV, intra.Mean,
                          intra.Max, intra.SD, region_intra.Mean, region_intra.Max, region_intra.SD, whole.Mean,
                          whole.SD, region.Mean, region.SD});
    }
    // One call serves all rows; the regions are measured side by side after each pass, and the
    // buffered heads then receive their cells by index.
    const auto cells = regional_cutoff_cells(map, 0, ids, options, ui);
    for (std::size_t r = 0; r < ids.size(); ++r) {
        heads[r].replay(sink);
        write_pattern_cells(sink, cells, r, region_exists(ids[r]));
    }
}

// Each cutoff has its own sink, and all three pointers must be valid. The rows for a cutoff are
// written before the next pass runs, so whatever a pass changes in the map shows in its own file
// and not in an earlier one.
void write_per_data_point_rows(STUDY_Class& study, int geometry, const std::string& entry,
                               const Segments_List_Class& segments, Per_Point_Cells cells,
                               const std::array<Table_Row_Sink*, 3>& sinks, User_Interaction& ui) {
    static const char* const POINT_BY_POINT_KINDS[] = {MEAN_AFCL, INTRA_CHAMBER_COHERENCE, "AcQmap LIA", "AcQmap LRA",
                                                       "AcQmap Focal"};
    // The order is that of the names in per_data_point_export_header. After the five name cells
    // and the point number these eight bring the row to 14 cells. The static patterns run Focal,
    // LRA, LIA here, the reverse of the list above, so the two lists cannot be swapped.
    static const char* const EXPORT_KINDS[] = {"AcQmap Focal",          "AcQmap LRA",    "AcQmap LIA",
                                               MEAN_AFCL,               INTER_CHAMBER_COHERENCE,
                                               INTRA_CHAMBER_COHERENCE, RECURRENCE_MEAN, RECURRENCE_SD};
    Surface_Class& map = study.Surfaces[static_cast<std::size_t>(geometry)];
    map.Mapping_System_Source = MAPPING_SYSTEM_ORIGIN_ACUTUS;
    map.Current_Data_Points_Set_Ptr = 0;
    const Vurad_Name_Cells names = vurad_name_cells(entry);
    // Held across the three passes, as in regional_cutoff_cells.
    Onset_Index_Scope onsets(map);
    std::vector<Data_Point>& points = map.Data_Point_Set[0].Data_Points;
    for (std::size_t k = 0; k < 3; ++k) {
        progress_add(&ui, "Performing cutoff on geo: " + std::to_string(geometry));
        ui.progress_show();
        ui.pump();
        pattern_cutoff_pass(map, VURAD_CUTOFF_PERCENTS[k], &ui);
        Table_Row_Sink& sink = *sinks[k];
        for (std::size_t j = 0; j < points.size(); ++j) {
            // The region comes from the point's own segment, so the rows keep the order of the
            // points and are not grouped by region.
            write_names(sink, names, geometry,
                        segments.get_segment_name(map.get_data_point_segment_id(0, static_cast<int>(j))));
            // The index is raised by one for the reader: the first point, j = 0, is written as 1.
            sink.integer(static_cast<std::int64_t>(j) + 1);
            if (cells == Per_Point_Cells::Point_By_Point) {
                for (const char* kind : POINT_BY_POINT_KINDS) sink.real(point_value(map, points[j], kind));
            } else {
                for (const char* kind : EXPORT_KINDS) sink.real(point_value(map, points[j], kind));
            }
        }
    }
}
