// The VuRad master files' categories, name cells and word measures, and the map side of
// the LA-RA time shifts (most coherent point, global cycle lengths, summary lines).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "model/segments_list.h"
#include "numerics/matrix_2d.h"
#include "numerics/no_value.h"
#include "numerics/numerical_library.h"
#include "numerics/symbolic_dynamics.h"
#include "support/not_a_number.h"
#include "support/scripted_user_interaction.h"
#include "support/vurad_study_builder.h"
#include "surface/table_row_sink.h"
#include "surface/vurad_master.h"
#include "surface/vurad_regional.h"
#include "surface/recurrence.h"
#include "surface/vurad_time_shifts.h"

namespace {

// A set of points whose "Inter-chamber coherence" are the given values (the kind second
// in the table).
Data_Point_Set_Class coherence_set(const std::vector<double>& values, Data_Point_Set_Class::Values_Table& table) {
    table = {Value_Description_Class::defined("Mean AFCL"), Value_Description_Class::defined("Inter-chamber coherence")};
    Data_Point_Set_Class set;
    for (double v : values) {
        Data_Point p;
        p.set_value("Inter-chamber coherence", v, table);
        set.Data_Points.push_back(p);
    }
    return set;
}

// Points 0, 2, 4, ... carry activations every `interval` samples from 0 to `samples`.
Data_Point_Set_Class activation_set(int interval, int samples) {
    Data_Point_Set_Class set;
    for (int i = 0; i < 4; ++i) {
        Data_Point p;
        for (int s = 0; s < samples; s += interval) {
            Local_Activation_Class a;
            a.Sample_Index = s;
            p.Roving_Signal.Local_Activations.Activations.push_back(a);
        }
        set.Data_Points.push_back(p);
    }
    return set;
}

// The transcript's replaced progress lines.
std::vector<std::string> replaced_lines(const Scripted_User_Interaction& ui) {
    std::vector<std::string> out;
    const std::string prefix = "progress (replace last): ";
    for (const std::string& line : ui.transcript())
        if (line.rfind(prefix, 0) == 0) out.push_back(line.substr(prefix.size()));
    return out;
}

// Rows as texts: reals in "%g", NaN and infinity empty.
class Printed_Rows : public Table_Row_Sink {
public:
    std::vector<std::vector<std::string>> rows;
    void new_row() override { rows.emplace_back(); }
    void text(std::string_view t) override { rows.back().emplace_back(t); }
    void real(double x) override {
        char buffer[32] = "";
        if (std::isfinite(x)) std::snprintf(buffer, sizeof buffer, "%g", x);
        rows.back().emplace_back(buffer);
    }
    void integer(std::int64_t v) override { rows.back().push_back(std::to_string(v)); }
};

}  // namespace

TEST(VuradCategories, BoundsBelongToTheMiddleClassAndNaNGivesAnEmptyCell) {
    const struct {
        double x;
        const char* afcl;
    } afcl[] = {{179.9, "0"}, {180.0, "1"}, {190.0, "1"}, {200.0, "1"}, {200.5, "2"}, {NaN, ""}};
    for (const auto& c : afcl) EXPECT_EQ(afcl_category(c.x), c.afcl) << c.x;

    const struct {
        double d;
        const char* gradient;
    } gradient[] = {{-20.5, "0"}, {-20.0, "1"}, {-15.0, "1"}, {-10.0, "2"}, {0.0, "2"}, {10.0, "2"},
                    {15.0, "3"},  {20.0, "3"},  {20.5, "4"},  {NaN, ""}};
    for (const auto& c : gradient) EXPECT_EQ(gradient_category(c.d), c.gradient) << c.d;

    const struct {
        double m;
        const char* recurrence;
    } recurrence[] = {{0.3299, "0"}, {0.33, "1"}, {0.5, "1"}, {0.66, "1"}, {0.6601, "2"}, {1.0, "2"}, {NaN, ""}};
    for (const auto& c : recurrence) EXPECT_EQ(recurrence_category(c.m), c.recurrence) << c.m;

    // 0.5 and 0.7 average to 0.6 exactly: not below the threshold.
    const struct {
        double la, ra;
        const char* flag;
    } coherence[] = {{0.5, 0.7, "1"}, {0.7, 0.5, "1"}, {0.5, 0.69, "0"}, {0.9, 0.9, "1"}, {NaN, 0.7, ""}};
    for (const auto& c : coherence) EXPECT_EQ(coherence_flag(c.la, c.ra), c.flag) << c.la << " " << c.ra;
}

TEST(VuradMeasures, NameCellsTakeOnlyWhatTheEntryHolds) {
    EXPECT_EQ(vurad_name_cells("P01 S1 prePVI.zentrel"), (Vurad_Name_Cells{"P01 S1 prePVI", "prePVI", "S1", "P01"}));
    EXPECT_EQ(vurad_name_cells("P02.zentrel"), (Vurad_Name_Cells{"P02", "", "", "P02"}));
    EXPECT_EQ(vurad_name_cells("cases\\P03 S1 S2 prePVI postPWI.zentrel"),
              (Vurad_Name_Cells{"P03 S1 S2 prePVI postPWI", "postPWI", "S2", "cases\\P03"}));
}

TEST(VuradMeasures, WordSharesSumToAHundredOrAreEmptyWithoutFocalWords) {
    Symbolic_Dynamics_Class words;
    for (const char* l : {"LIA", "LRA", "Focal"}) words.Alphabet.push_back(Letter_class{l});
    words.Word_Length = 2;
    words.generate_words_list();
    const auto count = [&](const char* a, const char* b, int n) {
        for (Word_class& w : words.Words)
            if (w.Letters[0].Letter == a && w.Letters[1].Letter == b) w.Count = n;
    };
    count("LIA", "LRA", 4);
    Word_Measures none = word_measures(words);
    EXPECT_EQ(none.Entropy, 0.0);
    for (double share : none.Shares) EXPECT_TRUE(std::isnan(share));

    count("Focal", "LRA", 1);
    count("Focal", "LIA", 2);
    count("Focal", "Focal", 3);
    count("LRA", "Focal", 7);  // not one of the three
    const Word_Measures m = word_measures(words);
    EXPECT_NEAR(m.Shares[0], 100.0 / 6.0, 1e-12);
    EXPECT_NEAR(m.Shares[1], 200.0 / 6.0, 1e-12);
    EXPECT_DOUBLE_EQ(m.Shares[0] + m.Shares[1] + m.Shares[2], 100.0);
    EXPECT_DOUBLE_EQ(m.Entropy, words.get_shannon_entropy_of_words_occurrences());
    EXPECT_GT(m.Entropy, 0.0);
}

TEST(VuradMeasures, FileNameAndHeaderHoldTheThresholdsAndEightyFiveColumns) {
    EXPECT_EQ(vurad_global_file_name(),
              "MASTER_FILE GLOBAL AFCLTh1=180 AFCLTh2=200 AFCL_Diff_Th1=-20 AFCL_Diff_Th2=-10 AFCL_Diff_Th3=10 "
              "AFCL_Diff_Th4=20 Coh_Th=0.6 Recurr_Th1=0.33 Recurr_Th2=0.66.csv");
    const std::string h = vurad_global_header();
    EXPECT_EQ(std::count(h.begin(), h.end(), ','), 85);
    EXPECT_EQ(h.back(), ',');
}

TEST(LaRaTimeShiftSeries, MostCoherentPointIsTheFirstOfTheLargestValueAboveZero) {
    const struct {
        std::vector<double> values;
        int chosen;
    } cases[] = {{{0.2, 0.9, 0.9, 0.1}, 1}, {{0.0, -0.5, NO_VALUE}, 0}, {{NaN, 0.3, NaN}, 1}, {{}, 0}, {{0.1, 0.4}, 1}};
    for (const auto& c : cases) {
        Data_Point_Set_Class::Values_Table table;
        const Data_Point_Set_Class set = coherence_set(c.values, table);
        EXPECT_EQ(most_coherent_point(set, table), c.chosen) << ::testing::PrintToString(c.values);
    }
    // Without the kind in the map's table: point 0.
    Data_Point_Set_Class::Values_Table table;
    const Data_Point_Set_Class set = coherence_set({0.1, 0.9}, table);
    table.pop_back();
    EXPECT_EQ(most_coherent_point(set, table), 0);
}

TEST(LaRaTimeShiftSeries, StepsOfAHundredMillisecondsKeepOnlyCycleLengthsAboveFifty) {
    // T = 0.5: steps of 200 samples, x every 100 ms; LA intervals 102 samples (51 ms),
    // RA 100 samples (50 ms, left out everywhere).
    const Data_Point_Set_Class la = activation_set(102, 3000), ra = activation_set(100, 3000);
    Scripted_User_Interaction ui;
    const LARA_Cycle_Lengths cl = lara_global_cycle_lengths(la, ra, 0.5, 1000, &ui);
    EXPECT_EQ(cl.LA_Points, (std::vector<LARA_Cycle_Lengths::Point>{{0, 51}, {100, 51}, {200, 51}, {300, 51}, {400, 51}}));
    EXPECT_EQ(cl.LA, (std::vector<double>{51, 51, 51, 51, 51}));
    EXPECT_TRUE(cl.RA.empty());
    EXPECT_TRUE(cl.RA_Points.empty());
    EXPECT_TRUE(replaced_lines(ui).empty());  // 0, 200, ... never leave remainder 1 modulo 30

    // T = 0.7: steps of 142.857... samples (s = 571 is the first with remainder 1), the
    // counter only there; x = T x t, t unrounded.
    Scripted_User_Interaction counted;
    const LARA_Cycle_Lengths seven = lara_global_cycle_lengths(la, la, 0.7, 2950, &counted);
    std::vector<std::string> expected;
    for (double t = 0.0; t < 2950.0; t += 100.0 / 0.7)
        if (static_cast<int>(t) % 30 == 1) expected.push_back("Processing sample: " + std::to_string(static_cast<int>(t)) + "/2950");
    EXPECT_FALSE(expected.empty());
    EXPECT_EQ(replaced_lines(counted), expected);
    ASSERT_EQ(seven.LA_Points.size(), 21u);
    for (std::size_t k = 0; k < seven.LA_Points.size(); ++k) EXPECT_NEAR(seven.LA_Points[k].x_ms, 100.0 * k, 1e-9);
    EXPECT_EQ(seven.LA, seven.RA);

    // Nothing for n = 0 or a time step that is not finite and above 0.
    for (double T : {0.0, -1.0, NaN, std::numeric_limits<double>::infinity()})
        EXPECT_TRUE(lara_global_cycle_lengths(la, ra, T, 1000).LA.empty()) << T;
    EXPECT_TRUE(lara_global_cycle_lengths(la, ra, 1.0, 0).LA.empty());
}

TEST(LaRaTimeShiftSeries, SummaryLinesGiveMeansCorrelationAndTheCoherenceSum) {
    STUDY_Class study;
    fill_vurad_study(study);
    Tamrel_Numerical_Library library;
    const std::vector<std::string> head = {"Global mean AFCL of LA [ms] = 200", "Global mean AFCL of RA [ms] = 215"};
    const std::vector<std::string> tail = {"Global mean inter-chamber MPC LA = 0.5",
                                           "Global mean inter-chamber MPC RA = 0.75  sum: 1.25"};
    const auto lines = [&](const LARA_Cycle_Lengths& cl) {
        return lara_summary_lines(study.Surfaces[0], study.Surfaces[1], cl, library);
    };
    LARA_Cycle_Lengths cl;
    cl.LA = {180, 190, 200};
    cl.RA = {170, 180, 190};
    EXPECT_EQ(lines(cl), (std::vector<std::string>{head[0], head[1], "LA vs. RA AFCL corrrelation coeff = 1", tail[0],
                                                   tail[1]}));
    cl.RA.pop_back();  // unequal lengths
    EXPECT_EQ(lines(cl)[2], "LA vs. RA AFCL corrrelation coeff = -1e+04");
    // A chamber whose cycle length never changes has no correlation, whatever the rounding.
    cl.LA.assign(300, 98.3);
    cl.RA.clear();
    for (int i = 0; i < 300; ++i) cl.RA.push_back(150.0 + i % 7);
    EXPECT_EQ(lines(cl)[2], "LA vs. RA AFCL corrrelation coeff = -1e+04");

    // The fixture's own cycle lengths: the RA's first activation pair ends past the
    // first window, so the lists differ in length.
    const LARA_Cycle_Lengths own = lara_global_cycle_lengths(study.Surfaces[0].Data_Point_Set[0],
                                                             study.Surfaces[1].Data_Point_Set[0], 1.0, VURAD_SAMPLES);
    EXPECT_EQ(own.LA.size(), 20u);
    EXPECT_EQ(own.RA.size(), 18u);
    EXPECT_EQ(own.LA.front(), 180.0);
}

TEST(VuradMeasures, RowsKeepTheirColumnsWhenAMeasureIsMissing) {
    STUDY_Class study;
    fill_vurad_study(study);
    // The RA without phases (no recurrence diagram) and without a valid Focal count on
    // any node (no segment with a maximum).
    Surface_Class& ra = study.Surfaces[1];
    for (Data_Point& p : ra.Data_Point_Set[0].Data_Points) p.Roving_Signal.Phase_Samples.clear();
    const int focal = ra.Values_List.get_value_ptr("AcQmap Focal");
    for (Geometry_Vertex& node : ra.Surface_Node_Set) node.set_value(0, focal, NO_VALUE);
    for (Surface_Class& map : study.Surfaces) {
        map.Mapping_System_Source = 0;
        map.Current_Data_Points_Set_Ptr = -1;
    }
    Segments_List_Class segments;
    segments.Segments.push_back(Segment{"Anterior_LA", 41, 0, 0, 0});
    Recurrence_Diagram_Class diagram;
    Symbolic_Dynamics_Class words;
    Printed_Rows sink;
    Scripted_User_Interaction ui;
    ui.allow_unexpected_messages();
    ASSERT_EQ(batch_study_problem(study, vurad_study_needs()), "");
    write_vurad_global_rows(study, {"cases\\P09 S2 postPVI.zentrel", NO_VALUE}, segments, diagram, words, {}, sink, ui);

    ASSERT_EQ(sink.rows.size(), 2u);
    for (const auto& row : sink.rows) ASSERT_EQ(row.size(), 85u);
    const auto& [la_row, ra_row] = std::tie(sink.rows[0], sink.rows[1]);
    EXPECT_EQ(std::vector<std::string>(la_row.begin(), la_row.begin() + 4),
              (std::vector<std::string>{"P09 S2 postPVI", "postPVI", "LA", "S2"}));
    // Recurrence category, mean and SD: written for the LA, empty for the RA.
    EXPECT_EQ(la_row[8], "2");
    EXPECT_EQ(la_row[19], "1");
    EXPECT_EQ((std::array{ra_row[8], ra_row[19], ra_row[20]}), (std::array<std::string, 3>{"", "", ""}));
    // No percentage: empty, never "nan" or a number.
    EXPECT_EQ(la_row[21], "");
    EXPECT_EQ(ra_row[21], "");
    // Segment names from the list, "Not_Recognized" for an id it lacks; empty cells when
    // no triangle holds the kind's values (no segment, not the name of id -1).
    EXPECT_EQ(std::vector<std::string>(la_row.begin() + 22, la_row.begin() + 24),
              (std::vector<std::string>{"Anterior_LA", "41"}));
    EXPECT_EQ(std::vector<std::string>(ra_row.begin() + 22, ra_row.begin() + 28),
              (std::vector<std::string>{"Anterior_LA", "41", "Not_Recognized", "47", "", ""}));
    for (const Surface_Class& map : study.Surfaces) {
        EXPECT_EQ(map.Mapping_System_Source, MAPPING_SYSTEM_ORIGIN_ACUTUS);
        EXPECT_EQ(map.Current_Data_Points_Set_Ptr, 0);
    }
    std::vector<std::string> cutoff_lines;
    for (const std::string& line : ui.progress_lines())
        if (line.rfind("Performing cutoff on geo: ", 0) == 0) cutoff_lines.push_back(line.substr(26));
    EXPECT_EQ(cutoff_lines, (std::vector<std::string>{"0", "0", "0", "1", "1", "1"}));
}

TEST(VuradMeasures, ARegionTheListCannotNameAndAMapWithoutValuesGiveEmptyCells) {
    STUDY_Class study;
    fill_vurad_study(study);
    // A list without the LA regions whose file cannot be rewritten: every region comes
    // back as id -1, the id of the map's unsegmented triangles.
    Segments_List_Class segments;
    segments.File_Path = "/nonexistent folder/Segments_Codes.txt";
    segments.Segments.push_back(Segment{"Not_Segmented", 0, 0, 0, 0});
    for (Geometry_Triangle& t : study.Surfaces[0].Triangles_Set) t.Segment_Id = -1;
    // And no "Intra-chamber coherence" on any node of the map.
    const int intra = study.Surfaces[0].Values_List.get_value_ptr("Intra-chamber coherence");
    for (Geometry_Vertex& node : study.Surfaces[0].Surface_Node_Set) node.set_value(0, intra, NO_VALUE);
    Recurrence_Diagram_Class diagram;
    Printed_Rows sink;
    Scripted_User_Interaction ui;
    ui.allow_unexpected_messages();
    write_single_map_regional_rows(study, "P01 S1 prePVI.zentrel", segments, diagram, {}, sink, ui);

    ASSERT_EQ(sink.rows.size(), 6u);
    for (const auto& row : sink.rows) {
        ASSERT_EQ(row.size(), 42u);
        // The map's own cells: a category and statistics of "Mean AFCL" (200 ms), empty
        // coherence statistics.
        EXPECT_EQ(row[5], "1");
        EXPECT_EQ(row[8], "200");
        EXPECT_EQ((std::vector<std::string>(row.begin() + 14, row.begin() + 17)), std::vector<std::string>(3, ""));
        // Every cell of the region: empty, never the unsegmented part's measures or 0.
        for (std::size_t c : {6u, 7u, 11u, 12u, 13u, 17u, 18u, 19u, 22u, 23u}) EXPECT_EQ(row[c], "") << c;
        for (std::size_t c = 24; c < 42; ++c) EXPECT_EQ(row[c], "") << c;
    }
    // The case's log names the map and the kind, once, and why: every point, on its node,
    // holds 0.25, but the nodes were blanked after the mapping.
    const std::string missing = study.Surfaces[0].Surface_Name +
                                " has no Intra-chamber coherence values on its surface: no triangle holds one at its "
                                "three corners; 24 of the 24 data points of the current set 'Acutus data point "
                                "set' hold one, but their values have not been mapped onto the surface: nothing to "
                                "measure.";
    const std::vector<std::string> messages = ui.messages();
    EXPECT_EQ(std::count(messages.begin(), messages.end(), missing), 1);
}

// A kind that set 0 of the LA map lacks is logged without pointing at another set, even
// one whose nodes hold the kind on every triangle: the rows read set 0 whichever set is
// current, so making another one current would change nothing.
TEST(VuradMeasures, LogOfAKindMissingFromSetZeroNamesNoOtherSet) {
    using Writer = std::function<void(STUDY_Class&, Segments_List_Class&, Table_Row_Sink&, User_Interaction&)>;
    const std::pair<const char*, Writer> writers[] = {
        {"global", [](STUDY_Class& study, Segments_List_Class& segments, Table_Row_Sink& sink, User_Interaction& ui) {
             Recurrence_Diagram_Class diagram;
             Symbolic_Dynamics_Class words;
             write_vurad_global_rows(study, {"P01 S1 prePVI.zentrel", NO_VALUE}, segments, diagram, words, {}, sink, ui);
         }},
        {"regional", [](STUDY_Class& study, Segments_List_Class& segments, Table_Row_Sink& sink, User_Interaction& ui) {
             Recurrence_Diagram_Class diagram;
             Symbolic_Dynamics_Class words;
             write_vurad_regional_rows(study, "P01 S1 prePVI.zentrel", segments, diagram, words, {}, sink, ui);
         }},
        {"single map", [](STUDY_Class& study, Segments_List_Class& segments, Table_Row_Sink& sink,
                          User_Interaction& ui) {
             Recurrence_Diagram_Class diagram;
             write_single_map_regional_rows(study, "P01 S1 prePVI.zentrel", segments, diagram, {}, sink, ui);
         }},
    };
    for (const auto& [label, write] : writers) {
        SCOPED_TRACE(label);
        STUDY_Class study;
        fill_vurad_study(study);
        Surface_Class& la = study.Surfaces[0];
        const int intra = la.Values_List.get_value_ptr("Intra-chamber coherence");
        // Set 1 holds the kind on every node; set 0, on no node and no point.
        la.Data_Point_Set.push_back(la.Data_Point_Set[0]);
        la.Data_Point_Set[1].Name = "Second set";
        for (Geometry_Vertex& node : la.Surface_Node_Set) {
            node.set_value(1, intra, 0.25);
            node.set_value(0, intra, NO_VALUE);
        }
        for (Data_Point& p : la.Data_Point_Set[0].Data_Points)
            p.set_value("Intra-chamber coherence", NO_VALUE, la.Values_List.Values_Table);
        Segments_List_Class segments;
        segments.File_Path = "/nonexistent folder/Segments_Codes.txt";
        Printed_Rows sink;
        Scripted_User_Interaction ui;
        ui.allow_unexpected_messages();
        write(study, segments, sink, ui);

        const std::string line = la.Surface_Name +
                                 " has no Intra-chamber coherence values on its surface: no triangle holds one at its "
                                 "three corners; 0 of the 24 data points of the current set 'Acutus data point set' "
                                 "hold one: nothing to measure.";
        const std::vector<std::string> messages = ui.messages();
        EXPECT_EQ(std::count(messages.begin(), messages.end(), line), 1);
        for (const std::string& m : messages) EXPECT_EQ(m.find("making it current"), std::string::npos) << m;
    }
}
