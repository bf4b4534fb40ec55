// The signal analysis model: data sources, the analysis window, dispatch and the show.

#include <gtest/gtest.h>

#include <memory>

#include "analysis/nl_fractionation.h"
#include "analysis/nl_template_export.h"
#include "model/data_point_set.h"
#include "nl_fixtures.h"
#include "support/file_bytes.h"
#include "support/scripted_user_interaction.h"
#include "support/test_paths.h"

namespace {

struct Source_Case {
    NL_Data_Source source;
    std::vector<double> expected;
};

TEST(NLModel, DataSources) {
    NL_Analysis_Model model;
    Electrogram e = nl_signal("a", {10, 11, 12, 13, 14});
    e.Analysis->Filtered_Samples = {20, 21, 22, 23, 24};
    e.Analysis->Peak_Positions = {1, 3};
    e.Analysis->Intervals = {5.0, 6.0, 7.0};
    nl_fill(model, {e});
    // Raw and filtered data lose their first and last value, so 10 .. 14 becomes 11, 12, 13.
    // Intervals lose only the first, 5.0, and peak positions come through whole, as doubles.
    const Source_Case cases[] = {
        {NL_Data_Source::Raw_Signals, {11, 12, 13}},
        {NL_Data_Source::Filtered_Signals, {21, 22, 23}},
        {NL_Data_Source::Peaks_Positions, {1, 3}},
        {NL_Data_Source::Inter_Peak_Intervals, {6.0, 7.0}},
    };
    for (const Source_Case& c : cases) {
        model.Data_Source = c.source;
        EXPECT_EQ(model.get_data_for_analysis(0), c.expected) << static_cast<int>(c.source);
        // Index 1 is one past this single-signal list. Both bad indices must give empty data
        // rather than read outside it.
        EXPECT_TRUE(model.get_data_for_analysis(1).empty());
        EXPECT_TRUE(model.get_data_for_analysis(-1).empty());
    }
    // Filtered data needs more than n - 1 filtered values; two samples give nothing.
    model.signal(0)->Analysis->Filtered_Samples = {1, 2, 3, 4};
    model.Data_Source = NL_Data_Source::Filtered_Signals;
    EXPECT_TRUE(model.get_data_for_analysis(0).empty());
    model.add_signal(nl_signal("two", {1, 2}), {});
    model.Data_Source = NL_Data_Source::Raw_Signals;
    EXPECT_TRUE(model.get_data_for_analysis(1).empty());
}

struct Window_Case {
    const char* what;
    double dt, view_min, view_max;
    // Both ends are sample indices that belong to the window.
    int first, last;
};

TEST(NLModel, AnalysisWindowClamps) {
    // An edge is its time divided by dt: 10 / 0.5 = 20 and 20 / 0.5 = 40. A last edge of 0.2 / 0.5
    // truncates to 0 and is then moved to the end, 99. A first edge past the end is not pulled
    // back: 60 / 0.5 stays 120, and first > last marks a window without samples.
    const Window_Case cases[] = {
        {"inside", 0.5, 10.0, 20.0, 20, 40},
        {"before 0", 0.5, -30.0, 20.0, 0, 40},
        {"past the end", 0.5, 10.0, 1000.0, 20, 99},
        {"last below 1", 0.5, 0.0, 0.2, 0, 99},
        {"first past the count: no sample", 0.5, 60.0, 70.0, 120, 99},
        {"dt 0: whole signal", 0.0, 10.0, 20.0, 0, 99},
        {"dt NaN: whole signal", std::nan(""), 10.0, 20.0, 0, 99},
    };
    for (const Window_Case& c : cases) {
        NL_Analysis_Model model;
        // NaN makes every ordered comparison false, so a check such as dt <= 0 would not catch it.
        // It has to end up with the whole signal just as 0 does.
        nl_fill(model, {nl_signal("a", nl_sine(100, 20), c.dt)});
        model.View_Min = c.view_min;
        model.View_Max = c.view_max;
        model.set_analysis_window();
        const Electrogram_Analysis_State& a = model.signal(0)->Analysis.get();
        EXPECT_EQ(a.Display_First_Sample, c.first) << c.what;
        EXPECT_EQ(a.Display_Last_Sample, c.last) << c.what;
    }
}

struct Edge_Case {
    const char* what;
    double view_min, view_max;
    int first, last;  // last < first: the window holds no sample
};

// The window, the template, the multiple peaks and the series export take one window, and
// each refuses a window without a sample. 100 samples at 0.4 ms (not exact in binary): the
// signal spans 0 .. 39.6 ms; an edge at t ms is sample t / 0.4, truncated.
TEST(NLModel, EveryUserTakesTheSameWindowAndRefusesAnEmptyOne) {
    // 4.2 / 0.4 is 10.5 and truncates to 10, so 4.0 .. 4.2 holds sample 10 alone. 40.0 / 0.4 is
    // 100, one past the last index 99, so that window is empty although its first edge is only
    // just outside.
    const Edge_Case cases[] = {
        {"inside", 4.0, 8.0, 10, 20},
        {"negative first", -3.0, 8.0, 0, 20},
        {"last below 1: to the end", 0.0, 0.2, 0, 99},
        {"the whole signal", 0.0, 39.6, 0, 99},
        {"the last sample alone", 39.6, 39.6, 99, 99},
        {"one sample", 4.0, 4.2, 10, 10},
        {"first at the signal's end", 40.0, 44.0, 100, 99},
        {"first past the signal's end", 60.0, 70.0, 150, 99},
        {"ends before it starts", 8.0, 4.0, 20, 10},
    };
    Temp_Folder folder;
    std::vector<double> ramp(100);
    // A sawtooth from -4 to 4 that repeats every nine samples. Neighbouring values always differ,
    // so a template taken one sample too early or too late does not compare equal.
    for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<double>(i % 9) - 4.0;
    for (const Edge_Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Equal ends are a window of one sample; only first > last is empty.
        const bool holds = c.first <= c.last;
        const Analysis_Window w = analysis_window(c.view_min, c.view_max, 0.4, ramp.size());
        EXPECT_EQ(w.First, c.first);
        EXPECT_EQ(w.Last, c.last);
        EXPECT_EQ(w.holds_samples(), holds);

        NL_Analysis_Model model;
        nl_fill(model, {nl_signal("a", ramp, 0.4)});
        Electrogram_Analysis_State& a = model.signal(0)->Analysis.edit();
        a.Filtered_Samples = ramp;
        // Values the commands cannot produce: no peak sits at -1, and 7.0 is above the ramp's
        // highest value of 4. A refused command that wrote anything would show below.
        a.Peak_Positions = {-1};
        model.V_Wave_Template = {7.0};
        model.View_Min = c.view_min;
        model.View_Max = c.view_max;
        model.set_analysis_window();
        EXPECT_EQ(a.Display_First_Sample, c.first);
        EXPECT_EQ(a.Display_Last_Sample, c.last);

        Scripted_User_Interaction ui;
        NL_XY_Series marker;
        MPD_Settings mpd;
        mpd.Amplitude = 0.5;
        const std::filesystem::path file = folder / "series.txt";
        // Every case uses the same file name. Without the removal, a file from an earlier case
        // would still exist when a refused export is checked.
        std::filesystem::remove(file);
        if (holds) {
            EXPECT_TRUE(take_V_wave_template(model, ui, &marker));
            // Last belongs to the window while the end of an iterator range does not, hence the +
            // 1: samples 10 .. 20 are 11 values.
            EXPECT_EQ(model.V_Wave_Template, std::vector<double>(ramp.begin() + c.first, ramp.begin() + c.last + 1));
            EXPECT_EQ(marker.xs.size(), static_cast<std::size_t>(c.last - c.first + 1));
            EXPECT_TRUE(calculate_MPDs_vQP(model, mpd, ui));
            // Only the range is checked, not the number of peaks: a window of one sample must also
            // succeed, and it may well hold no peak.
            for (int p : a.Peak_Positions) {
                EXPECT_GE(p, c.first);
                EXPECT_LE(p, c.last);
            }
            EXPECT_TRUE(model.export_series(file.string(), ui));
            const std::string bytes = read_file_bytes(file);
            // The export starts with a line holding the number of samples, 11 for the window 10 ..
            // 20.
            EXPECT_EQ(bytes.substr(0, bytes.find('\n')), std::to_string(c.last - c.first + 1));
        } else {
            // Queued in the order of the three calls below, each of which refuses with a text of
            // its own.
            ui.expect_message(TEMPLATE_WINDOW_EMPTY)
                .expect_message(PEAKS_WINDOW_EMPTY)
                .expect_message(SERIES_WINDOW_EMPTY);
            EXPECT_FALSE(take_V_wave_template(model, ui, &marker));
            EXPECT_EQ(model.V_Wave_Template, std::vector<double>{7.0});
            EXPECT_FALSE(calculate_MPDs_vQP(model, mpd, ui));
            EXPECT_EQ(a.Peak_Positions, std::vector<int>{-1});
            EXPECT_FALSE(model.export_series(file.string(), ui));
            EXPECT_FALSE(std::filesystem::exists(file));
        }
        ui.verify();
    }
}

struct Whole_View_Case {
    int n;
    double dt;
};

// The unzoomed view ends at (n - 1) x dt, whose quotient by dt falls just below n - 1 for
// these lengths at steps not exact in binary (and is exact for the last two): the window
// still ends at the last sample, and the series export and the template take every
// sample. A view edge on a sample is that sample.
TEST(NLModel, UnzoomedViewHoldsEverySampleAtStepsNotExactInBinary) {
    // For 44 samples at 0.4 ms the view ends at 43 x 0.4, and dividing by 0.4 again gives slightly
    // less than 43. Plain truncation would end the window at 42 and lose the last sample.
    const Whole_View_Case cases[] = {
        {44, 0.4}, {82, 0.1}, {32, 0.3}, {4, 0.7}, {3734, 1000.0 / 2034.5}, {3756, 1000.0 / 2034.5},
        {44, 0.5}, {3733, 1000.0 / 2034.5},
    };
    Temp_Folder folder;
    for (const Whole_View_Case& c : cases) {
        const std::string what = std::to_string(c.n) + " samples at " + format_double(c.dt) + " ms";
        std::vector<double> samples;
        // The file is compared byte by byte: the count, then one value a line with a space after
        // it, each line ended by a bare line feed.
        std::string expected = std::to_string(c.n) + "\n";
        for (int i = 0; i < c.n; ++i) {
            // Whole numbers, so the expected text does not depend on how fractions are written.
            samples.push_back(i % 7);
            expected += std::to_string(i % 7) + " \n";
        }
        NL_Analysis_Model model;
        nl_fill(model, {nl_signal("a", samples, c.dt)});
        model.View_Min = 0.0;
        model.View_Max = (c.n - 1) * c.dt;  // the raw chart unzoomed
        model.set_analysis_window();
        const Electrogram_Analysis_State& a = model.signal(0)->Analysis.get();
        EXPECT_EQ(a.Display_First_Sample, 0) << what;
        EXPECT_EQ(a.Display_Last_Sample, c.n - 1) << what;

        Scripted_User_Interaction ui;
        const std::filesystem::path file = folder / "series.txt";
        ASSERT_TRUE(model.export_series(file.string(), ui)) << what;
        EXPECT_EQ(read_file_bytes(file), expected) << what;

        NL_XY_Series marker;
        ASSERT_TRUE(take_V_wave_template(model, ui, &marker)) << what;
        EXPECT_EQ(model.V_Wave_Template, samples) << what;
        ASSERT_EQ(marker.xs.size(), samples.size()) << what;

        // A zoom whose edges lie on samples 3 and n - 2.
        model.View_Min = 3 * c.dt;
        model.View_Max = (c.n - 2) * c.dt;
        model.set_analysis_window();
        // With 4 samples the edges would be 3 and 2, a window that ends before it starts, so the
        // short case is left out.
        if (c.n > 8) {
            EXPECT_EQ(a.Display_First_Sample, 3) << what;
            EXPECT_EQ(a.Display_Last_Sample, c.n - 2) << what;
        }
        ui.verify();
    }
}

// Hooks that record which sheet's hook ran.
struct Recorder {
    std::vector<std::string> calls;
    // The sheet name is captured by value because callers pass a literal, which becomes a
    // temporary string that is gone after the call. The recorder itself is captured by address and
    // must outlive any use of the hooks.
    NL_Tab_Hooks hooks(const std::string& sheet) {
        return {[this, sheet] { calls.push_back("recalculate " + sheet); },
                [this, sheet] { calls.push_back("repaint " + sheet); },
                [this, sheet] { calls.push_back("clear " + sheet); }};
    }
};

TEST(NLModel, DispatchRunsTheActiveSheetsHooks) {
    NL_Analysis_Model model;
    nl_fill(model, {nl_signal("a", nl_sine(100, 20)), nl_signal("b", nl_sine(100, 25))});
    model.Data_Source = NL_Data_Source::Raw_Signals;
    Recorder r;
    for (const char* sheet : {"Histogram_TabSheet", "Correlation_TabSheet", "Recur_TabSheet"})
        model.register_tab(sheet, r.hooks(sheet));
    int charts = 0;
    model.Draw_Charts = [&] { ++charts; };

    model.Active_Sheet = "Histogram_TabSheet";
    EXPECT_TRUE(model.recalculate_current_tab());
    EXPECT_TRUE(model.repaint_current_tab());
    model.Active_Sheet = "Correlation_TabSheet";  // recalculates only through its button
    model.recalculate_current_tab();
    model.repaint_current_tab();
    model.Active_Sheet = "Recur_TabSheet";  // neither
    model.recalculate_current_tab();
    model.repaint_current_tab();
    EXPECT_EQ(r.calls, (std::vector<std::string>{"recalculate Histogram_TabSheet", "repaint Histogram_TabSheet",
                                                 "repaint Correlation_TabSheet"}));
    // Three pairs of recalculate and repaint must add up to three drawings, although only three of
    // the six calls reached a hook of a sheet.
    EXPECT_EQ(charts, 3);

    r.calls.clear();
    // The recorder's hooks only write to its log, so the model itself has to empty these counts.
    model.Histogram_Counts = {1, 2};
    EXPECT_EQ(model.clear_all_plots_and_data(), 1);
    // Clearing reaches all three registered sheets, not just the active one.
    EXPECT_EQ(r.calls.size(), 3u);
    EXPECT_TRUE(model.Histogram_Counts.empty());
}

TEST(NLModel, EmptyListOrBadIndexDoesNothing) {
    Recorder r;
    // The recorder is shared and never emptied here, so a hook that ran for one model would also
    // fail the checks of the models after it.
    auto check = [&r](NL_Analysis_Model& model, const char* what) {
        model.register_tab("Histogram_TabSheet", r.hooks("Histogram_TabSheet"));
        model.Active_Sheet = "Histogram_TabSheet";
        int charts = 0;
        // The hook refers to the local counter, so a model must not draw its charts again once
        // this check has returned.
        model.Draw_Charts = [&] { ++charts; };
        EXPECT_FALSE(model.recalculate_current_tab()) << what;
        EXPECT_FALSE(model.repaint_current_tab()) << what;
        EXPECT_EQ(charts, 0) << what;
        EXPECT_TRUE(r.calls.empty()) << what;
    };
    NL_Analysis_Model empty;
    check(empty, "empty list");
    NL_Analysis_Model bad;
    nl_fill(bad, {nl_signal("a", nl_sine(100, 20)), nl_signal("b", nl_sine(100, 25))});
    // The valid indices are 0 and 1. The primary signal is fine here; a bad secondary alone is
    // enough to stop every sheet.
    bad.Secondary_Signal_Index = 2;
    check(bad, "secondary index outside");
    NL_Analysis_Model no_samples;
    nl_fill(no_samples, {nl_signal("a", nl_sine(100, 20)), nl_signal("b", {})});
    check(no_samples, "secondary without samples");
    // A two-sample signal has no analysed data: the recalculation stops before the sheet.
    NL_Analysis_Model short_signal;
    nl_fill(short_signal, {nl_signal("a", {1, 2}), nl_signal("b", nl_sine(100, 25))});
    short_signal.register_tab("Histogram_TabSheet", r.hooks("Histogram_TabSheet"));
    short_signal.Active_Sheet = "Histogram_TabSheet";
    EXPECT_FALSE(short_signal.recalculate_current_tab());
    EXPECT_TRUE(r.calls.empty());
}

// A list that changed under the selection: indices outside it go back to the first
// signal; a selection that cannot serve a command names the list to choose from.
TEST(NLModel, SelectionKeptInsideTheListAndItsProblemNamed) {
    struct Case {
        std::vector<Electrogram> list;
        int primary, secondary;          // before keep_selection_valid
        int kept_primary, kept_secondary;
        std::string problem;             // of the selection before keep_selection_valid
    };
    const Electrogram a = nl_signal("a", nl_sine(50, 10)), b = nl_signal("b", nl_sine(50, 12));
    const Electrogram empty = nl_signal("ECG", {});
    // An index inside the list is kept even if its signal has no samples, as in the fourth case.
    // When both are outside, the primary is the one named. An empty list has no first signal to go
    // back to, so 3 and 4 stay as they are.
    const Case cases[] = {
        {{a, b}, 1, 0, 1, 0, ""},
        {{a}, 1, 1, 0, 0, "Choose a signal in the \"Primary signal\" list."},
        {{a, b}, 0, -1, 0, 0, "Choose a signal in the \"Secondary\" list."},
        {{a, empty}, 0, 1, 0, 1, "Signal \"ECG\" has no samples: choose another in the \"Secondary\" list."},
        {{}, 3, 4, 3, 4, "No signal to analyse: the list is empty."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.problem);
        NL_Analysis_Model model;
        for (const Electrogram& e : c.list) model.add_signal(e, {});
        model.Primary_Signal_Index = c.primary;
        model.Secondary_Signal_Index = c.secondary;
        // Asked before the repair, which would otherwise remove the very problem the text
        // describes.
        EXPECT_EQ(model.selection_problem(), c.problem);
        model.keep_selection_valid();
        EXPECT_EQ(model.Primary_Signal_Index, c.kept_primary);
        EXPECT_EQ(model.Secondary_Signal_Index, c.kept_secondary);
    }
    // Signals that arrive in an emptied list start on the first one in both lists.
    NL_Analysis_Model model;
    nl_fill(model, {a, b});
    // Left at 1, either index would lie outside the list of one signal that follows, and the
    // problem text would not be empty.
    model.Primary_Signal_Index = model.Secondary_Signal_Index = 1;
    model.clear_signals();
    model.add_signal(a, {});
    EXPECT_EQ(model.selection_problem(), "");
}

TEST(NLModel, ShowSequence) {
    NL_Analysis_Model model;
    nl_fill(model, {nl_signal("a", nl_sine(200, 20, 0.5)), nl_signal("b", nl_sine(200, 25, 0.5))});
    std::vector<std::string> calls;
    model.Draw_Charts = [&] { calls.push_back("charts"); };
    // Only the recalculation is given; the repaint and clear hooks are empty, and the model has to
    // cope with that.
    model.register_tab("Filtering_TabSheet", {[&] { calls.push_back("recalculate"); }, {}, {}});
    Scripted_User_Interaction ui;
    model.Primary_Signal_Index = 1;
    model.show_sequence({}, {}, ui);
    // The order matters: charts first, then the recalculation of the sheet, then the charts again
    // with its results.
    EXPECT_EQ(calls, (std::vector<std::string>{"charts", "recalculate", "charts"}));
    // Both signals get filtered on the way, yet the user's selection must come out unchanged.
    EXPECT_EQ(model.Primary_Signal_Index, 1);
    // Every signal was filtered (no box ticked: a copy of the samples), the ratio computed.
    for (int i = 0; i < 2; ++i) EXPECT_EQ(model.signal(i)->Analysis.get().Filtered_Samples, model.signal(i)->Samples);
    // One entry for each of the 200 samples.
    EXPECT_EQ(model.Silence_Map.size(), 200u);
    EXPECT_GT(model.Continuous_Activity_Ratio, 0.5);
}

TEST(NLModel, CopiesOutliveTheStudy) {
    NL_Analysis_Model model;
    {
        // The set dies at the end of this block. Whatever the model still needs afterwards must be
        // its own copy, since a pointer into the set would dangle.
        auto set = std::make_unique<Data_Point_Set_Class>();
        set->Data_Points.resize(2);
        set->Data_Points[0].Roving_Signal = nl_signal("p0", nl_sine(400, 40), 0.5);
        set->Data_Points[1].Roving_Signal = nl_signal("p1", nl_sine(400, 50), 0.5);
        for (int i = 0; i < 2; ++i) {
            Signal_Source source;
            // The origin is kept as indices, not as a pointer, so it can still be read when the
            // study is gone.
            source.kind = Signal_Source::Kind::Study_Point;
            source.map = 0;
            source.set = 0;
            source.point = i;
            model.add_signal(set->Data_Points[static_cast<std::size_t>(i)].Roving_Signal, source);
        }
        model.Secondary_Signal_Index = 1;
        model.signal(0)->Analysis->Peak_Positions = {3, 7};
        EXPECT_FALSE(set->Data_Points[0].Roving_Signal.Analysis.held());  // the study's copy is never written
    }
    Scripted_User_Interaction ui;
    // The hook filters through the model, so each recalculation below reads the samples again
    // after the set was destroyed.
    model.register_tab("Filtering_TabSheet", {[&] { model.filter_current_signal({}, ui); }, {}, {}});
    model.show_sequence({}, {}, ui);
    EXPECT_TRUE(model.recalculate_current_tab());
    EXPECT_TRUE(model.repaint_current_tab());
    EXPECT_EQ(model.signal(1)->Name, "p1");
    EXPECT_EQ(model.Signals_List[1].Source.point, 1);
}

TEST(NLModel, SynchScatterAndItsLimit) {
    NL_Analysis_Model model;
    nl_fill(model, {nl_signal("a", nl_sine(100, 20)), nl_signal("b", nl_sine(80, 20))});
    model.Data_Source = NL_Data_Source::Raw_Signals;
    model.View_Min = 0;
    // The limit is on the time shown, not on the length of the signals, which have only 100 and 80
    // samples here. 119999 ms passes, while exactly 120000 is already too long.
    model.View_Max = 119999.0;  // ms shown: under two minutes
    const Synch_Scatter s = model.synch_scatter();
    ASSERT_FALSE(s.too_long);
    // The shorter signal decides: 80 samples less the first and the last make 78 pairs.
    ASSERT_EQ(s.points.size(), 78u);
    // The dropped first sample shifts the indices by one, so point 4 pairs sample 5 of both
    // signals.
    EXPECT_EQ(s.points[4], std::make_pair(model.signal(0)->Samples[5], model.signal(1)->Samples[5]));
    // Searching backwards from position 0 can match only at the start, so this tests the prefix
    // and leaves the number open.
    EXPECT_EQ(s.text.rfind("Synchronization= ", 0), 0u);
    model.View_Max = 120000.0;
    EXPECT_TRUE(model.synch_scatter().too_long);
}

}  // namespace
