// The "Combined" filtering chain: order, unit conversions, references and refusals.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "nl_fixtures.h"
#include "support/reference_data.h"
#include "support/scripted_user_interaction.h"

namespace {

// First signal at dt 1 ms (the cut-offs' rate), primary (index 1) at dt 0.5 ms.
struct Chain : ::testing::Test {
    NL_Analysis_Model model;
    Scripted_User_Interaction ui;
    void set_primary(std::vector<double> samples) {
        // nl_fill appends to the list, so the old signals must go first. This also drops earlier
        // filtered samples and time steps, which lets a test call this method again for a fresh
        // start.
        model.clear_signals();
        nl_fill(model, {nl_signal("first", nl_sine(50, 10), 1.0), nl_signal("primary", std::move(samples), 0.5)});
        // nl_fill makes signal 0 the primary, so the roles are swapped after it. With the primary
        // at index 1, the two time steps can be varied apart from each other.
        model.Primary_Signal_Index = 1;
        model.Secondary_Signal_Index = 0;
    }
    // The reference points into the model and is only good until the signals are replaced or
    // filtered again; run returns a copy, so two outputs can be compared.
    const std::vector<double>& filtered() { return model.signal(1)->Analysis.get().Filtered_Samples; }
    std::vector<double> run(const Filter_Chain_Settings& s) {
        EXPECT_TRUE(model.filter_current_signal(s, ui));
        return filtered();
    }
};

// The tolerance is relative to the largest expected magnitude in the range, but never scaled below
// 1: with 1e-9, a peak of 250 allows 2.5e-7 and a peak of 0.2 allows 1e-9. The size checks come
// first because the loops index both vectors up to to. A failed ASSERT leaves this helper only,
// not the calling test.
void expect_close(const std::vector<double>& got, const std::vector<double>& want, std::size_t from, std::size_t to,
                  double tolerance, const std::string& what) {
    ASSERT_GE(got.size(), to) << what;
    ASSERT_GE(want.size(), to) << what;
    double scale = 0.0;
    for (std::size_t i = from; i < to; ++i) scale = std::max(scale, std::abs(want[i]));
    for (std::size_t i = from; i < to; ++i)
        ASSERT_NEAR(got[i], want[i], tolerance * std::max(scale, 1.0)) << what << " at " << i;
}

TEST_F(Chain, NoBoxGivesTheSamplesAndTheOrderIsFixed) {
    std::vector<double> ramp(20);
    for (int i = 0; i < 20; ++i) ramp[static_cast<std::size_t>(i)] = i;
    set_primary(ramp);
    EXPECT_EQ(run({}), ramp);

    Filter_Chain_Settings d;
    d.First_Derivative = true;  // k = 3: 6 inside, the raw values at the ends
    const std::vector<double> diff = run(d);
    // Sample i becomes x[i + 3] - x[i - 3], for example 13 - 7 = 6 at i = 10. At i = 2 or i = 17
    // one of the two neighbours falls outside the 20 samples, so the input value stays.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(diff[static_cast<std::size_t>(i)], i < 3 || i >= 17 ? i : 6.0) << i;

    // Differentiation comes before rectification whatever was ticked first.
    std::vector<double> falling(20);
    for (int i = 0; i < 20; ++i) falling[static_cast<std::size_t>(i)] = -i;
    set_primary(falling);
    // d still has First_Derivative set, so both steps run. At sample 10 the difference is -13 + 7
    // = -6, rectified to 6; sample 19 keeps its -19 and ends as 19.
    d.Rectification = true;
    const std::vector<double> both = run(d);
    EXPECT_EQ(both[10], 6.0);
    EXPECT_EQ(both[0], 0.0);
    EXPECT_EQ(both[19], 19.0);

    Filter_Chain_Settings second;
    second.Second_Derivative = true;
    // At sample 10 this gives 64 + 144 - 200 = 8. For squares the result is twice the range
    // squared, whatever the inner sample.
    second.Derivative_Range = 2;
    std::vector<double> square(20);
    for (int i = 0; i < 20; ++i) square[static_cast<std::size_t>(i)] = i * i;
    set_primary(square);
    EXPECT_EQ(run(second)[10], 8.0);  // (i-2)^2 + (i+2)^2 - 2 i^2
}

TEST_F(Chain, EachStepMatchesItsReference) {
    const Reference_Case ref = load_reference_case("nl_filter_chain");
    const std::vector<double>& x = ref.block("x");
    ASSERT_EQ(x.size(), 4000u);
    const std::size_t n = x.size();
    struct Step {
        const char* block;
        std::function<void(Filter_Chain_Settings&)> tick;
        std::size_t from, to;  // compared range
    };
    // The median window of 2.5 ms is 5 samples at the primary's dt of 0.5, two on each side of the
    // centre, so the first and last two samples are left out of its comparison.
    const Step steps[] = {
        {"notch", [](Filter_Chain_Settings& s) { s.Notch = true; }, 0, n},
        {"custom", [](Filter_Chain_Settings& s) { s.Custom_Butterworth = true; s.Custom_Order = 4; }, 0, n},
        {"band_40_250", [](Filter_Chain_Settings& s) { s.Band_40_250 = true; }, 0, n},
        {"low_20", [](Filter_Chain_Settings& s) { s.Low_20 = true; }, 0, n},
        {"median", [](Filter_Chain_Settings& s) { s.Median = true; s.Median_Window = 2.5; }, 2, n - 2},
        {"zscore", [](Filter_Chain_Settings& s) { s.Set_Av_SD = true; }, 0, n},
    };
    for (const Step& step : steps) {
        // New signals and new settings for each row keep one step's output and ticks out of the
        // next.
        set_primary(x);
        Filter_Chain_Settings s;
        step.tick(s);
        expect_close(run(s), ref.block(step.block), step.from, step.to, 1e-9, step.block);
    }
    // The sliding measures: window 10 ms = 20 samples at dt 0.5; interior i in [10, n - 10).
    struct Sliding {
        const char* block;
        std::function<void(Filter_Chain_Settings&)> tick;
    };
    const Sliding sliding[] = {
        {"sliding_sd", [](Filter_Chain_Settings& s) { s.Sliding_SD = true; s.SD_Window = 10.0; }},
        {"max_min", [](Filter_Chain_Settings& s) { s.Sliding_Max_Min = true; s.Max_Min_Window = 10.0; }},
        {"abs_sum", [](Filter_Chain_Settings& s) { s.Sum_Abs = true; s.Sum_Abs_Window = 10.0; }},
    };
    for (const Sliding& step : sliding) {
        set_primary(x);
        Filter_Chain_Settings s;
        step.tick(s);
        const std::vector<double> got = run(s);
        const std::vector<double>& want = ref.block(step.block);  // want[j] belongs to i = j + 10
        ASSERT_GE(want.size(), n - 20) << step.block;
        // A 20-sample window reaches 10 samples to a side, so 10 are cut from both ends of the
        // output: 4000 samples leave 3980, and got[10] meets want[0].
        std::vector<double> shifted(got.begin() + 10, got.begin() + static_cast<std::ptrdiff_t>(n - 10));
        expect_close(shifted, want, 0, n - 20, 1e-9, step.block);
    }
}

TEST_F(Chain, CutOffsFollowTheFirstSignal) {
    // The same custom band at a first signal of dt 0.5 instead of 1 gives another output.
    const std::vector<double> x = nl_sine(2000, 37.0);
    set_primary(x);
    Filter_Chain_Settings s;
    s.Custom_Butterworth = true;
    const std::vector<double> at_1 = run(s);
    // Halving the first signal's step doubles the Nyquist frequency from 500 to 1000 Hz, so the
    // same band in Hz sits at half its former relative position and the filter differs.
    model.signal(0)->Time_Step = 0.5;
    const std::vector<double> at_half = run(s);
    EXPECT_NE(at_1, at_half);
    // The primary's own step does not move the cut-offs.
    model.signal(0)->Time_Step = 1.0;
    // Signal 0 is back at 1 ms before the primary's step changes, so the exact equality below
    // depends on the primary's step alone.
    model.signal(1)->Time_Step = 2.0;
    EXPECT_EQ(run(s), at_1);
}

TEST_F(Chain, FixedFiltersKeepTheirConstants) {
    // The fixed filters ignore every time step: the same output at any dt.
    const std::vector<double> x = nl_sine(1000, 23.0);
    // The unary plus turns each lambda into a plain function pointer. Without it the two would
    // have different types and could not share one braced list.
    for (auto tick : {+[](Filter_Chain_Settings& s) { s.Band_40_250 = true; },
                      +[](Filter_Chain_Settings& s) { s.Low_20 = true; }}) {
        Filter_Chain_Settings s;
        tick(s);
        set_primary(x);
        const std::vector<double> a = run(s);
        // The steps change only after the first run, because set_primary builds new signals with
        // the default ones.
        model.signal(0)->Time_Step = 0.25;
        model.signal(1)->Time_Step = 4.0;
        EXPECT_EQ(run(s), a);
    }
}

TEST_F(Chain, RefusalsChangeNothing) {
    struct Refusal {
        const char* what;
        double first_dt;
        std::function<void(Filter_Chain_Settings&)> tick;
        const char* message;
    };
    // The limits are strict, so the equal values are refused too: low = high, low = 0.1 and high =
    // 250. A first step of 2 ms means 500 Hz sampling and a Nyquist frequency of exactly 250 Hz,
    // which already fails; 2.5 ms gives 400 and 200 Hz. At 1 ms the custom filter's upper limit is
    // 500 Hz.
    const Refusal refusals[] = {
        // The notch: two band-passes, 0.1 Hz to low and high to a fixed 250 Hz.
        {"250 Hz edge at 500 Hz sampling", 2.0, [](Filter_Chain_Settings& s) { s.Notch = true; },
         "Notch filter: its fixed 250 Hz edge is not below the Nyquist frequency (250 Hz); the notch needs a "
         "sampling rate above 500 Hz."},
        {"250 Hz edge at 400 Hz sampling", 2.5, [](Filter_Chain_Settings& s) { s.Notch = true; },
         "Notch filter: its fixed 250 Hz edge is not below the Nyquist frequency (200 Hz); the notch needs a "
         "sampling rate above 500 Hz."},
        {"notch low >= high", 1.0,
         [](Filter_Chain_Settings& s) { s.Notch = true; s.Notch_Low = 20; s.Notch_High = 15; },
         "Notch filter: low cut-off 20 Hz must lie below high cut-off 15 Hz."},
        {"notch low = high", 1.0,
         [](Filter_Chain_Settings& s) { s.Notch = true; s.Notch_Low = 20; s.Notch_High = 20; },
         "Notch filter: low cut-off 20 Hz must lie below high cut-off 20 Hz."},
        {"notch low at the 0.1 Hz edge", 1.0, [](Filter_Chain_Settings& s) { s.Notch = true; s.Notch_Low = 0.1; },
         "Notch filter: low cut-off 0.1 Hz must lie above 0.1 Hz."},
        {"notch high at the 250 Hz edge", 1.0, [](Filter_Chain_Settings& s) { s.Notch = true; s.Notch_High = 250; },
         "Notch filter: high cut-off 250 Hz must lie below its fixed 250 Hz edge."},
        {"order 0", 1.0, [](Filter_Chain_Settings& s) { s.Custom_Butterworth = true; s.Custom_Order = 0; },
         "Custom Butterworth filter: order 1 to 32 and 0 < low < up < 500 Hz required."},
        {"low >= up", 1.0,
         [](Filter_Chain_Settings& s) { s.Custom_Butterworth = true; s.Custom_Low = 60; s.Custom_Up = 50; },
         "Custom Butterworth filter: order 1 to 32 and 0 < low < up < 500 Hz required."},
        {"first dt 0", 0.0, [](Filter_Chain_Settings&) {}, "Time step not set!"},
    };
    for (const Refusal& r : refusals) {
        set_primary(nl_sine(500, 20));
        // The marker 42 tells an untouched result from one that was cleared or partly computed. It
        // must be set after set_primary, which replaces the signals.
        model.signal(1)->Analysis->Filtered_Samples = {42.0};
        model.signal(0)->Time_Step = r.first_dt;
        Filter_Chain_Settings s;
        // The derivative is valid and comes earlier in the chain, so its output could be stored if
        // the settings were checked only when each step is reached.
        s.First_Derivative = true;  // a step before the refused one
        r.tick(s);
        ui.expect_message(r.message);
        EXPECT_FALSE(model.filter_current_signal(s, ui)) << r.what;
        EXPECT_EQ(filtered(), std::vector<double>{42.0}) << r.what;
        ui.verify();
    }
    // The primary's dt too.
    set_primary(nl_sine(500, 20));
    // set_primary has put signal 0 back to 1 ms, so only the primary's own step is at fault here.
    model.signal(1)->Time_Step = 0.0;
    ui.expect_message("Time step not set!");
    EXPECT_FALSE(model.filter_current_signal({}, ui));
    EXPECT_TRUE(filtered().empty());
}

TEST_F(Chain, ShortStepResultShortensAndEmptyHilbertStopsTheDispatchers) {
    // A Hilbert kernel longer than the signal gives an empty phase.
    set_primary(nl_sine(100, 20));
    Filter_Chain_Settings s;
    s.Hilbert_Phase = true;
    EXPECT_TRUE(run(s).empty());
    model.Data_Source = NL_Data_Source::Filtered_Signals;
    // An empty filtered result is passed on as empty; the raw samples do not stand in for it.
    EXPECT_TRUE(model.get_data_for_analysis(1).empty());
    int hooks = 0;
    // Both callbacks count into hooks, so a total of 0 shows that neither ran once the dispatcher
    // found no data.
    model.register_tab("Histogram_TabSheet", {[&] { ++hooks; }, [&] { ++hooks; }, {}});
    model.Active_Sheet = "Histogram_TabSheet";
    EXPECT_FALSE(model.recalculate_current_tab());
    EXPECT_EQ(hooks, 0);

    // Windows of 0 samples and an empty template reach the library, which decides.
    set_primary(nl_sine(300, 20));
    Filter_Chain_Settings zero;
    zero.Median = true;
    zero.Median_Window = 0.2;  // 0 samples: the median filter changes nothing
    EXPECT_EQ(run(zero), model.signal(1)->Samples);
    Filter_Chain_Settings templ;
    templ.Correlation_V_Wave = true;  // empty template
    Tamrel_Numerical_Library lib;
    // The direct library call is the expected value, so the chain must hand the empty template on
    // unchanged and add no refusal of its own.
    EXPECT_EQ(run(templ), lib.get_correlation_vector(model.signal(1)->Samples, {}, 10));
}

// A refusal for any signal of the list is shown once and changes no signal.
TEST_F(Chain, FilterAllRefusesOnceAndChangesNothing) {
    set_primary(nl_sine(500, 20));
    // Different markers in the two signals show that neither was filtered nor overwritten by the
    // other's result.
    model.signal(0)->Analysis->Filtered_Samples = {1.0};
    model.signal(1)->Analysis->Filtered_Samples = {2.0};
    Filter_Chain_Settings s;
    s.Rectification = true;
    s.Notch = true;
    s.Notch_Low = 30;  // above the high cut-off 20
    ui.expect_message("Notch filter: low cut-off 30 Hz must lie below high cut-off 20 Hz.");
    EXPECT_FALSE(model.filter_all_signals(s, ui));
    ui.verify();
    EXPECT_EQ(model.signal(0)->Analysis.get().Filtered_Samples, std::vector<double>{1.0});
    EXPECT_EQ(model.signal(1)->Analysis.get().Filtered_Samples, std::vector<double>{2.0});
    // The second signal's time step alone: still one message, nothing filtered.
    s.Notch = false;
    // Signal 0 would pass on its own. It keeps its marker only if the whole list is checked before
    // the first signal is filtered.
    model.signal(1)->Time_Step = 0.0;
    ui.expect_message("Time step not set!");
    EXPECT_FALSE(model.filter_all_signals(s, ui));
    ui.verify();
    EXPECT_EQ(model.signal(0)->Analysis.get().Filtered_Samples, std::vector<double>{1.0});
    // chain_refusal returns the text for one signal without showing it, and an empty string means
    // the chain can run: signal 0 gives none although signal 1 is refused.
    EXPECT_EQ(model.chain_refusal(s, 1), "Time step not set!");
    EXPECT_EQ(model.chain_refusal(s, 0), "");
}

TEST_F(Chain, FilterAllRestoresThePrimary) {
    set_primary(nl_sine(100, 20));
    Filter_Chain_Settings s;
    s.Rectification = true;
    model.filter_all_signals(s, ui);
    // filter_current_signal acts on the primary, so a changed index here would send later
    // filtering to another signal.
    EXPECT_EQ(model.Primary_Signal_Index, 1);
    for (int i = 0; i < 2; ++i)
        for (double v : model.signal(i)->Analysis.get().Filtered_Samples) EXPECT_GE(v, 0.0);
}

}  // namespace
