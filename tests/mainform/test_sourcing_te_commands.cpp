// The distance matrix, ring, sourcing, recurrence and transfer-entropy commands of the
// "Sourcing/TE/Recurrence map" menu and the TE inspection tool.

#include <gtest/gtest.h>

#include <charconv>
#include <cstring>

#include "main_window_fixture.h"
#include "support/sourcing_te_fixtures.h"
#include "support/file_bytes.h"
#include "ui/forms/chart_windows.h"
#include "ui/forms/common_forms.h"
#include "ui/forms/display_options_form.h"
#include "ui/forms/zentrel_chart.h"

#include <QCheckBox>

namespace fs = std::filesystem;

namespace {

using Answer = User_Interaction::Answer;
// One refusal text serves a missing matrix, a matrix of the wrong size and too few points alike,
// so a test that expects it must spoil one condition at a time to know which check it hit.
const std::string RING_REFUSAL =
    "Rings need one data point per node and this map's distance matrix (run \"1. Calculate Distance Matrix\").";
// The clock times vary from run to run, so the pattern fixes the wording and the two-digit fields
// and leaves the digits open.
const std::string TIME_MESSAGE = "Done. Start time: [0-9]{2}:[0-9]{2}:[0-9]{2} stop time: [0-9]{2}:[0-9]{2}:[0-9]{2}";
// Command 4.2 words its prompt differently ("Delay [sample unit]: "), so its test spells that text
// out instead of using this constant.
const std::string DELAY = "Delay [asdf sample unit]: ";
const std::string TE_AMP = "Transfer entropy Amp";

// Shared steps for the command tests. A test puts its maps into the study with show(), queues the
// prompts, questions and messages it expects on ui, then fires the menu action through trigger().
// The queue has to be filled before trigger(), because the action runs to its end inside that
// call.
class SourcingTeTest : public Started_Program_Test {
protected:
    // Replaces every map of the study, so references taken earlier from map() or points() dangle
    // after this call. The current index is set before the refresh because the controls are
    // rebuilt from the study.
    void show(std::vector<Surface_Class> maps) {
        window.STUDY->Surfaces = std::move(maps);
        window.STUDY->Current_Surface = 0;
        window.update_controls_state();
    }
    Surface_Class& map(int m = 0) { return window.STUDY->Surfaces[static_cast<std::size_t>(m)]; }
    std::vector<Data_Point>& points(int m = 0, int set = 0) {
        return map(m).Data_Point_Set[static_cast<std::size_t>(set)].Data_Points;
    }
    // Verifying after each action ties an expectation that was left over to the command that
    // should have used it, not to a later one.
    void trigger(const std::string& object_name) {
        window.action(object_name)->trigger();
        ui.verify();
    }
    // Answers the prompts in the order the command asks them, radius first. The default tolerance
    // suits most callers, as the tolerance does not affect the result.
    void rings(const std::string& radius, const std::string& tolerance = "1") {
        ui.expect_text("Radius [mm]: ", radius).expect_text("Distance tolerance [mm]: ", tolerance).expect_message("Done");
        trigger("N2Calculaterings1");
    }
    // Returns copies, so a result taken before a second run can be compared with the rings that
    // run leaves behind.
    std::vector<std::vector<int>> all_rings(int m = 0) {
        std::vector<std::vector<int>> r;
        for (const Data_Point& p : points(m)) r.push_back(p.Closest_Nodes);
        return r;
    }
    // The comparison is strict, so a kind that was added but left at zero on every point counts as
    // not computed.
    bool any_positive(int m, const std::string& name) {
        for (Data_Point& p : points(m))
            if (p.get_value(name, map(m).Values_List.Values_Table) > 0.0) return true;
        return false;
    }
};

// TEST_F uses its first argument both as fixture class and as suite name; these empty subclasses
// give each command group its own suite while sharing the helpers.
class DistanceMatrixCommand : public SourcingTeTest {};
class RingsCommand : public SourcingTeTest {};
class SourcingRecurrenceCommands : public SourcingTeTest {};
class TransferEntropyCommands : public SourcingTeTest {};
class TEInspection : public SourcingTeTest {};
class SyntheticTrains : public SourcingTeTest {};

// The four numbers of the inspection message, each checked to read back exactly.
std::vector<double> read_back(const std::string& text) {
    std::vector<double> values;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find(",  ", start);
        // The last part has no separator after it, so it is taken up to the end of the text.
        const std::string part = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        double x = 0.0;
        const auto r = std::from_chars(part.data(), part.data() + part.size(), x);
        // from_chars stops at the first character that cannot belong to the number, so reaching
        // the end of the part shows that nothing trails it.
        EXPECT_EQ(r.ptr, part.data() + part.size()) << part;
        values.push_back(x);
        if (end == std::string::npos) break;
        // The separator is a comma and two spaces, three characters. In "0.5,  1" it is found at 3
        // and the next number starts at 6.
        start = end + 3;
    }
    return values;
}

}  // namespace

TEST_F(DistanceMatrixCommand, ComputesAsksAndChecksMemory) {
    show({te_grid_map("grid")});
    // Missing: computed at once, the time shown.
    ui.expect_message(Regex(TIME_MESSAGE));
    trigger("N1CalculateDistanceMatrix1");
    ASSERT_EQ(map().Connectivity_Matrix.Rows, 25);
    // Nodes 0 and 4 are the two ends of the first row of the 5 x 5 grid, four steps of 10 apart.
    EXPECT_FLOAT_EQ(map().Connectivity_Matrix.get_value(0, 4), 40.0f);
    EXPECT_FLOAT_EQ(map().Connectivity_Matrix.get_value(12, 12), 0.0f);

    // Computed, messages on: No keeps it bit-identical and shows no time.
    map().Connectivity_Matrix.set_value(0, 4, 99.0f);
    // The 99 written above is a marker: a recalculation would put 40 back, so an unchanged copy
    // shows that No really skipped the work.
    const std::vector<float> kept = map().Connectivity_Matrix.Data;
    ui.expect_question("Connectivity matrix seems to be computed. Recalculate?", Answer::No);
    trigger("N1CalculateDistanceMatrix1");
    EXPECT_EQ(map().Connectivity_Matrix.Data, kept);

    // Yes recomputes.
    ui.expect_question("Connectivity matrix seems to be computed. Recalculate?", Answer::Yes)
        .expect_message(Regex(TIME_MESSAGE));
    trigger("N1CalculateDistanceMatrix1");
    EXPECT_FLOAT_EQ(map().Connectivity_Matrix.get_value(0, 4), 40.0f);

    // Messages off: recomputed without a word.
    map().Connectivity_Matrix.set_value(0, 4, 99.0f);
    window.Show_Messages_Flag = false;
    trigger("N1CalculateDistanceMatrix1");
    EXPECT_FLOAT_EQ(map().Connectivity_Matrix.get_value(0, 4), 40.0f);
    // The steps below expect the question again, and with messages off it would not be asked.
    window.Show_Messages_Flag = true;

    // Too little memory: the message, the old matrix kept (computed or not).
    window.Available_Memory_Bytes = [] { return std::uint64_t{4 * 25 * 25 * 2 - 1}; };
    // 25 x 25 floats of 4 bytes take 2500 bytes and the command wants twice that, 5000, to be
    // available. The 4999 set above is one byte short. The loop covers a map without a computed
    // matrix and one that has it.
    for (bool computed : {false, true}) {
        show({te_grid_map("grid")});
        if (computed) map().compute_connectivity_matrix(nullptr);
        const std::vector<float> before = map().Connectivity_Matrix.Data;
        // The question belongs to a map that already has its matrix and comes before the memory
        // check, so Yes can still end in the refusal.
        if (computed) ui.expect_question("Connectivity matrix seems to be computed. Recalculate?", Answer::Yes);
        ui.expect_message("Not enough memory for the distance matrix of 25 nodes.");
        trigger("N1CalculateDistanceMatrix1");
        EXPECT_EQ(map().Connectivity_Matrix.Data, before);
    }
    // Exactly half the memory is enough.
    window.Available_Memory_Bytes = [] { return std::uint64_t{4 * 25 * 25 * 2}; };
    // The last pass of the loop left a map with a computed matrix, which is why the question is
    // expected here too.
    ui.expect_question("Connectivity matrix seems to be computed. Recalculate?", Answer::Yes)
        .expect_message(Regex(TIME_MESSAGE));
    trigger("N1CalculateDistanceMatrix1");
}

TEST_F(RingsCommand, BoundaryOfTheDisc) {
    show({te_grid_map("grid")});
    map().compute_connectivity_matrix(nullptr);
    // A radius of 15 takes in the straight steps of 10 and the joined diagonals of about 14.1. The
    // other two corners around the centre, nodes 8 and 16, stay outside.
    rings("15");
    // The centre's disc: itself, its four axis neighbours and the two diagonal ones the
    // triangles join; all but the centre border the outside.
    EXPECT_EQ(points()[TE_GRID_CENTRE].Closest_Nodes, (std::vector<int>{6, 7, 11, 13, 17, 18}));
    // From the corner, nodes 1 and 5 are 10 away and node 6 about 14.1 along the diagonal. The
    // corner itself is not part of its ring.
    EXPECT_EQ(points()[0].Closest_Nodes, (std::vector<int>{1, 5, 6}));
    // The addresses are compared, so Ring_Nodes() must hand out the stored list itself and not a
    // copy of it.
    EXPECT_EQ(&points()[3].Ring_Nodes(), &points()[3].Closest_Nodes);

    // The tolerance changes nothing.
    const auto with_one = all_rings();
    rings("15", "7.5");
    EXPECT_EQ(all_rings(), with_one);

    // Rings survive a save and a load.
    const fs::path file = tmp / "rings.zentrel";
    // ASSERT stops the test here on failure, since loading a file that was not written would only
    // add misleading errors.
    ASSERT_EQ(window.STUDY->save_study(file.string(), ui), 1);
    STUDY_Class reloaded;
    ASSERT_EQ(reloaded.load_study(file.string(), ui), WORKSPACE_LOADED);
    for (std::size_t k = 0; k < with_one.size(); ++k)
        EXPECT_EQ(reloaded.Surfaces[0].Data_Point_Set[0].Data_Points[k].Closest_Nodes, with_one[k]) << k;

    // A radius beyond every distance flags every point: no ring.
    rings("1000");
    for (const auto& ring : all_rings()) EXPECT_TRUE(ring.empty());
}

// Without this map's matrix, or without one point per node in set 0 and the current set,
// the command refuses before it asks anything and changes no ring.
TEST_F(RingsCommand, RefusesWithoutMatchingMatrixAndPoints) {
    // Each spoil function breaks one precondition of a 25-node map. The foreign matrix, for
    // instance, is 24 x 24 and so cannot belong to it.
    const struct {
        const char* label;
        std::function<void(Surface_Class&)> spoil;
    } cases[] = {
        {"no matrix", [](Surface_Class&) {}},
        {"foreign matrix", [](Surface_Class& m) { m.Connectivity_Matrix.create_matrix(24, 24); }},
        {"set 0 short",
         [](Surface_Class& m) {
             // The matrix is computed first so that the point count is the one thing wrong: 24
             // points for 25 nodes.
             m.compute_connectivity_matrix(nullptr);
             m.Data_Point_Set[0].Data_Points.pop_back();
         }},
        {"current set short",
         [](Surface_Class& m) {
             m.compute_connectivity_matrix(nullptr);
             // The second set starts as a full copy and is then cut to 3 points. Set 0 still fits
             // the mesh, so the refusal must come from the current set.
             m.Data_Point_Set.push_back(m.Data_Point_Set[0]);
             m.Data_Point_Set[1].Data_Points.resize(3);
             m.Current_Data_Points_Set_Ptr = 1;
             m.Current_Data_Point_Ptr = 0;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Surface_Class grid = te_grid_map("grid");
        // The ring {3} is a marker. It is set before spoil() runs, and any recalculation or
        // clearing by the command would replace it.
        for (Data_Point& p : grid.Data_Point_Set[0].Data_Points) p.Closest_Nodes = {3};
        c.spoil(grid);
        show({grid});
        // No radius or tolerance prompt is queued, so a command that asked before checking would
        // fail here.
        ui.expect_message(RING_REFUSAL);
        trigger("N2Calculaterings1");
        for (const Data_Point& p : points()) EXPECT_EQ(p.Closest_Nodes, std::vector<int>{3});
    }
}

TEST_F(SourcingRecurrenceCommands, NamesBecomeCurrent) {
    Surface_Class grid = te_grid_map_with_rings("grid");
    for (Data_Point& p : grid.Data_Point_Set[0].Data_Points) {
        p.Roving_Signal.Phase_Samples.resize(p.Roving_Signal.Samples.size());
        // The phase is a wave running along x. Each step of 10 delays it by 0.3, which at 0.1 per
        // sample is 3 samples, so neighbouring columns differ and the wave has a direction to
        // find.
        for (std::size_t t = 0; t < p.Roving_Signal.Phase_Samples.size(); ++t)
            p.Roving_Signal.Phase_Samples[t] = std::sin(0.1 * static_cast<double>(t) - 0.3 * p.Position[0] / 10.0);
    }
    show({grid});
    trigger("N3Calculatesourcingmap1");
    EXPECT_EQ(map().Values_List.Current_Value_Name, "Wave sourcing");

    // The ring radius chosen earlier is not reused; the recurrence command asks for its own.
    ui.expect_text("Radius? [mm]", "20");
    trigger("N5Calculatelocalrecurrencemap1");
    EXPECT_EQ(map().Values_List.Current_Value_Name, "Recurrence Diagram-Mean");

    // Cancel at the radius: nothing computed, nothing refreshed.
    map().Values_List.Current_Value_Name = "Wave sourcing";
    // The name was put back by hand above. Had the command gone on after Cancel, the recurrence
    // kind would be current again.
    ui.expect_text("Radius? [mm]", "20", Modal_Result::Cancel);
    trigger("N5Calculatelocalrecurrencemap1");
    EXPECT_EQ(map().Values_List.Current_Value_Name, "Wave sourcing");
}

// Before "2. Calculate rings" the sourcing map would be all zero, the ring TE map and the
// ring plot empty: each command refuses with one message, asks nothing and adds no kind.
TEST_F(SourcingRecurrenceCommands, MapsReadFromRingsNeedRings) {
    for (const char* command : {"N3Calculatesourcingmap1", "N4CalculateTEmap1", "ShowTEvaluesaroundthering1"}) {
        SCOPED_TRACE(command);
        Surface_Class grid = te_grid_map("grid");
        // With the matrix in place, the missing rings are the one reason left to refuse.
        grid.compute_connectivity_matrix(nullptr);
        show({grid});
        ui.expect_message("No rings on this map: run \"2. Calculate rings\" first.");
        trigger(command);
        // The fresh map has no value kinds, so a count of 0 shows that the refusal comes before a
        // kind is added.
        EXPECT_EQ(map().Values_List.get_values_number(), 0);
    }
}

TEST_F(TransferEntropyCommands, RingMapShowsArrowsOnBothMaps) {
    // With two maps the command must fill both, not just the current one. With a single map it
    // must manage without a second.
    for (int count : {2, 1}) {
        SCOPED_TRACE(count);
        std::vector<Surface_Class> maps;
        for (int m = 0; m < count; ++m) maps.push_back(te_grid_map_with_rings("grid " + std::to_string(m)));
        show(std::move(maps));
        auto& p = window.OpenGL_Panel_1->Display_Parameters;
        // Each display setting starts at a value other than the one the command should leave, so a
        // setting it forgets shows up below. The 7.0 differs from all three arrow values.
        p.Display_Segment_Names = true;
        p.Draw_Data_Points = true;
        p.Display_Arrows = false;
        p.Arrow_Thickness = p.Arrow_Scaling = p.Perpendicular_Shift = 7.0;
        ui.expect_text(DELAY, "3");
        trigger("N4CalculateTEmap1");
        EXPECT_EQ(map(0).Values_List.Current_Value_Name, TE_AMP);
        EXPECT_TRUE(any_positive(0, TE_AMP));
        // With one map, map(1) would index past the end of the study's maps.
        if (count == 2) {
            EXPECT_EQ(map(1).Values_List.Current_Value_Name, TE_AMP);
        }
        EXPECT_FALSE(p.Display_Segment_Names);
        EXPECT_FALSE(p.Draw_Data_Points);
        EXPECT_TRUE(p.Display_Arrows);
        EXPECT_EQ(p.Arrow_Thickness, 0.15);
        EXPECT_EQ(p.Arrow_Scaling, 0.1);
        EXPECT_EQ(p.Perpendicular_Shift, 1.0);
    }
}

TEST_F(TransferEntropyCommands, DelayCurrentPointAndEstimateChecks) {
    show({te_grid_map_with_rings("grid")});
    // 4.2 without a current point asks nothing and computes nothing.
    map().Current_Data_Point_Ptr = -1;
    // No prompt is queued, so asking for a delay without a current point would fail the test.
    trigger("N42CalculateTEmapversuscurrentlyselecteddatapoint1");
    // get_value_ptr() gives -1 for a kind the map does not have.
    EXPECT_EQ(map().Values_List.get_value_ptr(TE_AMP), -1);

    map().Current_Data_Point_Ptr = 3;
    ui.expect_text("Delay [sample unit]: ", "2");
    trigger("N42CalculateTEmapversuscurrentlyselecteddatapoint1");
    EXPECT_EQ(map().Values_List.Current_Value_Name, TE_AMP);

    // A negative delay is refused by every delay prompt.
    for (const char* item : {"N4CalculateTEmap1", "N43CalculateTEsourcingmapmeanTEhowgivenpointinfluencesall1",
                             "ShowTEvaluesaroundthering1"}) {
        SCOPED_TRACE(item);
        ui.expect_text(DELAY, "-1").expect_message("Delay must be 0 or more samples.");
        trigger(item);
        // The amplitude kind already exists from the 4.2 run above, so it could not reveal a map
        // computed by mistake. These two kinds are still absent and can.
        EXPECT_EQ(map().Values_List.get_value_ptr("Transfer entropy x"), -1);
        EXPECT_EQ(map().Values_List.get_value_ptr("TE Sourcing"), -1);
    }

    // 4.3: No to the estimate changes nothing.
    map().TE_Sourcing_Ask_Above_Seconds = -1.0;
    // With the limit at -1 second any estimate lies above it, so the question comes even for this
    // small map, which takes little time.
    ui.expect_text(DELAY, "3").expect_question(Regex("Transfer entropy sourcing will take about [0-9.]+ minutes\\. "
                                                     "Continue\\?"),
                                               Answer::No);
    trigger("N43CalculateTEsourcingmapmeanTEhowgivenpointinfluencesall1");
    EXPECT_EQ(map().Values_List.get_value_ptr("TE Sourcing"), -1);
    // The amplitude kind from the 4.2 run must still be current after No.
    EXPECT_EQ(map().Values_List.Current_Value_Name, TE_AMP);
    // With messages off only the estimate is logged, and the map is made.
    window.Show_Messages_Flag = false;
    // The limit is still -1, yet no question is queued: messages off must suppress it.
    ui.expect_text(DELAY, "3");
    trigger("N43CalculateTEsourcingmapmeanTEhowgivenpointinfluencesall1");
    EXPECT_EQ(map().Values_List.Current_Value_Name, "TE Sourcing");
}

// The plot holds (k, out2 - out3) of the current point against its k-th ring node.
TEST_F(TransferEntropyCommands, RingPlot) {
    show({te_grid_map_with_rings("grid")});
    // Index 99 names no point of this 25-point map. It goes in second place, so the command must
    // skip it and still number the remaining nodes without a gap: node 7 is plotted at k = 1, not
    // 2.
    points()[TE_GRID_CENTRE].Closest_Nodes.insert(points()[TE_GRID_CENTRE].Closest_Nodes.begin() + 1, 99);
    Tamrel_Numerical_Library library;
    const std::vector<int> a = activation_train(points()[TE_GRID_CENTRE], library);
    std::vector<double> expected;
    // The order is that of the ring, as the plot's x values count along it; the stray 99 is left
    // out.
    for (int r : {6, 7, 11, 13, 17, 18}) {
        double o1, o2, o3, o4;
        // The last argument is the delay and must match the 4 typed into the prompt below.
        library.get_Transfer_Entropy(a, activation_train(points()[static_cast<std::size_t>(r)], library), &o1, &o2,
                                     &o3, &o4, 4);
        expected.push_back(o2 - o3);
    }
    // If every expected value were zero, a plot that computed nothing would pass as well.
    ASSERT_TRUE(std::any_of(expected.begin(), expected.end(), [](double v) { return v != 0.0; }));
    // The second pass empties the ring of the current point alone. The other points keep theirs,
    // so the command does not refuse for want of rings and opens a plot without points.
    for (bool empty_ring : {false, true}) {
        if (empty_ring) {
            points()[TE_GRID_CENTRE].Closest_Nodes.clear();
            expected.clear();
        }
        // The values are copied out while the dialog is open and compared once the command has
        // returned.
        std::vector<std::pair<double, double>> shown;
        ui.expect_text(DELAY, "4").expect_dialog("Single_Plot_Form", [&](QDialog& dialog) {
            const Zentrel_Chart& chart = *static_cast<TSingle_Plot_Form&>(dialog).Chart1;
            for (int k = 0; k < chart.count(0); ++k) shown.emplace_back(chart.x_value(0, k), chart.y_value(0, k));
            return Modal_Result::OK;
        });
        trigger("ShowTEvaluesaroundthering1");
        // ASSERT on the size keeps the loop below from reading past the end of expected.
        ASSERT_EQ(shown.size(), expected.size());
        for (std::size_t k = 0; k < shown.size(); ++k) {
            EXPECT_EQ(shown[k].first, static_cast<double>(k));
            // Both sides come from the same library call on the same trains, so exact equality is
            // right and no tolerance is needed.
            EXPECT_EQ(shown[k].second, expected[k]) << k;
        }
    }
}

TEST_F(TEInspection, MessageReadErrorsAndCounts) {
    const fs::path home = window.Paths.Home_Folder;
    const fs::path b = home / "B_01.csv";
    // Only B is put in place at first, so the first run finds A missing.
    fs::copy_file(test_data("te/B_01.csv"), b);
    auto expected = [](const std::vector<int>& a_values, const std::vector<int>& b_values) {
        Tamrel_Numerical_Library library;
        double o[4];
        library.get_Transfer_Entropy(a_values, b_values, &o[0], &o[1], &o[2], &o[3], 1);
        return std::vector<double>(o, o + 4);
    };
    const std::vector<int> A = {0, 1, 1, 0, 0, 1, 0, 1, 1, 1, 0, 0, 1, 0, 0, 1, 1, 0, 1, 0};
    std::vector<int> B = {0};
    // B is A one sample later with a leading 0, so B[t] = A[t - 1] and both have 20 values. It has
    // to agree with the copied B_01.csv.
    B.insert(B.end(), A.begin(), A.end() - 1);

    // A missing file: the message, nothing computed.
    ui.expect_message("Cannot read " + (home / "A_01.csv").string());
    trigger("E1");

    // The short file must give its five values and a progress line. The neg.csv case must give the
    // same numbers as an empty train, with no progress line.
    const struct {
        const char* file;
        std::vector<int> values;
        bool short_line;
    } cases[] = {{"A_01.csv", A, false}, {"short.csv", {1, 0, 1, 1, 0}, true}, {"neg.csv", {}, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // Each case replaces A_01.csv under the same name, while B stays as it is.
        fs::copy_file(test_data(std::string("te/") + c.file), home / "A_01.csv", fs::copy_options::overwrite_existing);
        std::string text;
        // Any message is accepted here; its numbers are read back and checked after the run.
        ui.expect_message(Regex(".*"));
        // Progress lines pile up over the cases, so the count before the run is needed to see
        // whether this one added any.
        const std::size_t lines = ui.progress_lines().size();
        trigger("E1");
        text = ui.messages().back();
        EXPECT_EQ(text.find(",  ") != std::string::npos, true);
        const std::vector<double> shown = read_back(text);
        // The comparison is exact, so the message has to print enough digits for each number to
        // read back unchanged.
        EXPECT_EQ(shown, expected(c.values, B)) << text;
        EXPECT_EQ(ui.progress_lines().size() > lines, c.short_line);
    }
}

// Refused settings leave every signal as it was.
TEST_F(SyntheticTrains, RefusedSettingsChangeNothing) {
    // Each row has one bad setting. In "below dt" a Base CL of 1.5 with a time step of 2.0 is 0.75
    // of a sample, less than the one that is required.
    const struct {
        const char* label, *base, *shift;
        double time_step;
    } cases[] = {{"Base CL 0", "0", "10", 1.0},    {"Base CL -5", "-5", "10", 1.0}, {"below dt", "1.5", "10", 2.0},
                 {"dt 0", "200", "10", 0.0},        {"shift -1", "200", "-1", 1.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Surface_Class grid = te_grid_map("grid");
        // The command builds rings from the radius and tolerance it asks for, so it needs the
        // matrix first.
        grid.compute_connectivity_matrix(nullptr);
        grid.Data_Point_Set[0].Data_Points[TE_GRID_CENTRE].Roving_Signal.Time_Step = c.time_step;
        show({grid});
        // All five settings are asked for before they are checked, so a bad Base CL does not cut
        // the prompts short.
        ui.expect_text("Radius [mm]: ", "15")
            .expect_text("Distance tolerance [mm]: ", "1")
            .expect_text("Base CL", c.base)
            .expect_text("Shift_Range", c.shift)
            .expect_text("Coupling", "1")
            .expect_message("Synthetic signals need a time step above 0, Base CL of at least one sample and "
                            "Shift_Range \xE2\x89\xA5 0.");
        trigger("GeneratesynteticTEsignalsaround0point1");
        // The map's signals start as 2000 zeros, so a single generated beat would show.
        for (const Data_Point& p : points()) EXPECT_EQ(p.Roving_Signal.Samples, std::vector<double>(2000, 0.0));
    }
}

// The generated trains, their cycle-length map and the ring TE map give a direction.
TEST_F(SyntheticTrains, GeneratedTrainsGiveTransferEntropy) {
    Surface_Class grid = te_grid_map("grid");
    for (Data_Point& p : grid.Data_Point_Set[0].Data_Points) {
        // At a time step of 1, 10000 samples hold about 50 cycles of the Base CL of 200, a longer
        // train than the usual 2000 samples give.
        p.Roving_Signal.Samples.assign(10000, 0.0);
        // Emptying the activations first means that those found after the run were made by it.
        p.Roving_Signal.Local_Activations.Activations.clear();
    }
    grid.compute_connectivity_matrix(nullptr);
    show({grid});
    // A fixed seed makes the random part repeatable, so the check for a positive value cannot pass
    // on one run and fail on the next.
    window.Synthetic_Seed = [] { return 1u; };
    // The sixth prompt belongs to the cycle-length map, which the command makes after the signals.
    ui.expect_text("Radius [mm]: ", "15")
        .expect_text("Distance tolerance [mm]: ", "1")
        .expect_text("Base CL", "200")
        .expect_text("Shift_Range", "10")
        .expect_text("Coupling", "1")
        .expect_text("Base cycle length [ms]", "180");
    ui.allow_unexpected_messages();
    trigger("GeneratesynteticTEsignalsaround0point1");
    for (const Data_Point& p : points()) {
        EXPECT_EQ(p.Roving_Signal.Samples.size(), 10000u);
        EXPECT_FALSE(p.Roving_Signal.Local_Activations.Activations.empty());
    }
    // The map was built without rings, so these come from the generating command itself, with the
    // same result as the ring command gives for radius 15.
    EXPECT_EQ(points()[TE_GRID_CENTRE].Closest_Nodes, (std::vector<int>{6, 7, 11, 13, 17, 18}));
    ui.expect_text(DELAY, "3");
    // This works without running the ring command first because the rings were left behind by the
    // generation.
    trigger("N4CalculateTEmap1");
    EXPECT_TRUE(any_positive(0, TE_AMP));
}
