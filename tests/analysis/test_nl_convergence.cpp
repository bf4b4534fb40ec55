// Self-convergence of the sinusoidal recomposition on the signal analysis model.

#include <gtest/gtest.h>

#include <cmath>

#include "analysis/nl_convergence.h"
#include "analysis/nl_intervals.h"
#include "nl_fixtures.h"
#include "numerics/conversions.h"
#include "support/scripted_user_interaction.h"

namespace {

// n samples at dt with a biphasic deflection (3 samples up, 3 down) every `every` ms.
std::vector<double> deflection_train(int n, double dt, double every) {
    std::vector<double> v(static_cast<std::size_t>(n), 0.0);
    // The first deflection starts half a cycle in, and one is added only if its six samples end
    // before the signal does. With every = 200 at dt 1 the starts are samples 100, 300, 500 and so
    // on; at dt 0.5 they are 200, 600, 1000, so the period in ms stays the same.
    for (double t = every / 2; t / dt + 6 < n; t += every)
        for (int k = 0; k < 6; ++k) v[static_cast<std::size_t>(t / dt) + k] = k < 3 ? 1.0 : -1.0;
    return v;
}

// Two 20 s trains of 200 ms cycles at dt, with the window's interval statistics.
void fill_trains(NL_Analysis_Model& m, User_Interaction& ui, double dt = 1.0) {
    // The length is set in ms, so a smaller dt gives more samples and not a shorter recording:
    // 20000 at dt 1, 40000 at dt 0.5, with 100 cycles in both.
    const int n = static_cast<int>(20000 / dt);
    nl_fill(m, {nl_signal("a", deflection_train(n, dt, 200.0), dt), nl_signal("b", deflection_train(n, dt, 200.0), dt)});
    // The step holds m and ui by reference, so both must outlive any detection run on the model,
    // and the model must not be moved to another object afterwards.
    m.set_interval_step([&m, &ui](int k) { calculate_ISIs_from_wavelet_peaks(m, k, &ui); });
}

struct NLConvergence : ::testing::Test {
    Scripted_User_Interaction ui;
    NL_Analysis_Model m;
    // This member hides the free function of the same name, hence the :: here and in the tests
    // that fill a model of their own.
    void fill_trains(double dt = 1.0) { ::fill_trains(m, ui, dt); }
    const Electrogram_Analysis_State& primary() const { return m.signal(0)->Analysis.get(); }
};

TEST_F(NLConvergence, OneStartConvergesToTheTrainPeriod) {
    fill_trains();
    m.Data_Source = NL_Data_Source::Raw_Signals;
    // The start lies 20 ms off the true cycle of 200 ms, so the curve has to move. Point 0 is the
    // start itself and points 1 to 5 are the cycle lengths measured after each step.
    const Convergence_Run run =
        converge_from_one_start(m, Filter_Chain_Settings{}, Peak_Settings{}, 180.0, 5, Convergence_Variant::All, ui);
    ASSERT_TRUE(run.ran);
    ASSERT_EQ(run.curves.size(), 1u);
    const NL_XY_Series& c = run.curves[0];
    ASSERT_EQ(c.xs, (std::vector<double>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(c.ys[0], 180.0);
    EXPECT_NEAR(c.ys.back(), 200.0, 10.0);
    EXPECT_EQ(run.period_text, format_double(c.ys.back(), 15));
    EXPECT_TRUE(run.filtered_source);
    EXPECT_EQ(m.Data_Source, NL_Data_Source::Filtered_Signals);

    // What stays: the phase at the converged period and a detection on it.
    NL_Analysis_Model again;
    ::fill_trains(again, ui);
    // The expected end state is rebuilt by hand on a second model: the phase preset with the last
    // cycle length as its period, then a detection. The last step itself still filtered at the
    // period before it, so the states agree only if one more pass runs at the final value.
    Filter_Chain_Settings chain;
    apply_phase_preset(chain);
    chain.Sinusoidal_Period = c.ys.back();
    ASSERT_TRUE(again.filter_current_signal(chain, ui));
    ASSERT_TRUE(again.detect_peaks_in_signal(0, Peak_Settings{}, ui));
    EXPECT_EQ(primary(), again.signal(0)->Analysis.get());
    // 20 s of 200 ms cycles hold 100 deflections; the bound of 90 leaves room for cycles lost at
    // the ends.
    EXPECT_GT(primary().Peak_Positions.size(), 90u);
    EXPECT_NEAR(primary().Mean_Interval, 200.0, 10.0);
    EXPECT_TRUE(ui.messages().empty());
}

TEST_F(NLConvergence, NoStepLeavesTheStartAndNoPeaks) {
    for (const Convergence_Variant variant : {Convergence_Variant::All, Convergence_Variant::Current}) {
        // A local model hides the fixture's m, so that neither variant sees what the other left
        // behind.
        NL_Analysis_Model m;
        ::fill_trains(m, ui);
        // Planted peaks make the clearing visible: even with zero steps the old positions must go,
        // while the data source stays on the raw signals.
        m.signal(0)->Analysis->Peak_Positions = {5, 9};
        m.Data_Source = NL_Data_Source::Raw_Signals;
        const Convergence_Run run = converge_from_one_start(m, {}, {}, 180.0, 0, variant, ui);
        ASSERT_EQ(run.curves.size(), 1u);
        EXPECT_EQ(run.curves[0].ys, std::vector<double>{180.0});
        EXPECT_EQ(run.period_text, "180");
        EXPECT_FALSE(run.filtered_source);
        EXPECT_EQ(m.Data_Source, NL_Data_Source::Raw_Signals);
        EXPECT_TRUE(m.signal(0)->Analysis.get().Peak_Positions.empty());
    }
}

TEST_F(NLConvergence, StopsWithoutACycleLength) {
    fill_trains();
    // The second detection's statistics come out empty, as when fewer than two peaks are found.
    int detections = 0;
    // The real statistics run first and are then emptied on the second detection only. Step 1
    // therefore yields a cycle length and step 2 none, which leaves points 0 and 1 on the curve.
    m.set_interval_step([&](int k) {
        calculate_ISIs_from_wavelet_peaks(m, k, &ui);
        if (++detections == 2) m.signal(k)->Analysis->Intervals.clear();
    });
    const Convergence_Run run = converge_from_one_start(m, {}, {}, 180.0, 5, Convergence_Variant::All, ui);
    ASSERT_EQ(run.curves.size(), 1u);
    EXPECT_EQ(run.curves[0].xs, (std::vector<double>{0, 1}));
    EXPECT_EQ(run.period_text, format_double(run.curves[0].ys[1], 15));  // the last cycle length
    EXPECT_EQ(detections, 2);                                           // no final pass
    const std::string hint = " Fewer than two peaks were found on the recomposed signal: change the \"Peak Det.\" "
                             "settings (threshold, blanking, window) or ";
    EXPECT_EQ(ui.progress_lines(),
              std::vector<std::string>{"Self-convergence stopped: no cycle length at step 2." + hint +
                                       "the starting period."});
    EXPECT_TRUE(ui.messages().empty());

    // The range command ends each start's curve there and goes on with the next start; the
    // starts that stopped are told once, at the end.
    detections = 0;
    ui.progress_clear();
    // The starts are 150 and 175, as 200 would pass the end. The first stops at detection 2; the
    // second uses later detections, which keep their intervals, and completes its three steps.
    const Period_Range range{150.0, 190.0, 25.0, 1.0};
    const Convergence_Run ranged = converge_over_range(m, {}, {}, range, 3, ui);
    ASSERT_EQ(ranged.curves.size(), 2u);
    EXPECT_EQ(ranged.curves[0].xs, (std::vector<double>{0, 1}));
    EXPECT_EQ(ranged.curves[1].xs, (std::vector<double>{0, 1, 2, 3}));
    EXPECT_EQ(ui.progress_lines(),
              std::vector<std::string>{"Self-convergence stopped without a cycle length for 1 of 2 starting periods, "
                                       "at step 2." + hint + "the period range."});
    // Every start stopping: still one line, with the steps' span.
    ui.progress_clear();
    // Only detections 1, 4, 7 and so on keep their intervals. Start 150 uses detections 1 and 2
    // and stops at step 2; start 175 uses detection 3 and stops at step 1; 200 and 225 repeat this
    // with 4, 5 and 6. The end value 250 is not a start.
    m.set_interval_step([&](int k) {
        calculate_ISIs_from_wavelet_peaks(m, k, &ui);
        if (++detections % 3 != 1) m.signal(k)->Analysis->Intervals.clear();
    });
    detections = 0;
    converge_over_range(m, {}, {}, Period_Range{150.0, 250.0, 25.0, 1.0}, 3, ui);
    EXPECT_EQ(ui.progress_lines(),
              std::vector<std::string>{"Self-convergence stopped without a cycle length for 4 of 4 starting periods, "
                                       "at steps 1 to 2." + hint + "the period range."});
}

TEST_F(NLConvergence, RangeStartsAndUnits) {
    // The defaults: 50, 75, ..., 275 ms; at dt 0.5 the starts are 100, 150, ... samples and
    // the period edit again takes ms.
    for (const double dt : {1.0, 0.5}) {
        NL_Analysis_Model m;
        ::fill_trains(m, ui, dt);
        const std::optional<Period_Range> r = period_range(m, 50, 300, 25, ui);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->from, 50 / dt);
        // The range is held in samples but the curves are in ms, so the same expectations serve
        // both time steps. The period text is the last start, 275, and not the cycle length
        // measured from it.
        const Convergence_Run run = converge_over_range(m, {}, {}, *r, 1, ui);
        ASSERT_EQ(run.curves.size(), 10u);
        for (std::size_t k = 0; k < 10; ++k) EXPECT_EQ(run.curves[k].ys[0], 50.0 + 25.0 * k) << dt << " " << k;
        EXPECT_NEAR(run.curves[5].ys[1], 200.0, 10.0) << dt;  // from 175 ms
        EXPECT_EQ(run.period_text, "275");
        EXPECT_EQ(m.Data_Source, NL_Data_Source::Filtered_Signals);  // left as it was
    }
    EXPECT_TRUE(ui.messages().empty());
}

TEST_F(NLConvergence, RangeGuards) {
    fill_trains();
    struct Case {
        double from, to, step;
        const char* message;
    };
    // NaN compares false with any number, so a guard written as "step below one sample" would let
    // it through; it has to be refused like the others.
    const Case cases[] = {
        {50, 300, 0.5, RANGE_REFUSED},   // below one sample
        {50, 300, 0, RANGE_REFUSED},
        {50, 300, -25, RANGE_REFUSED},
        {100, 100, 25, RANGE_REFUSED},   // to = from
        {300, 50, 25, RANGE_REFUSED},
        {50, 300, NAN, RANGE_REFUSED},
    };
    for (const Case& c : cases) {
        ui.expect_message(c.message);
        EXPECT_FALSE(period_range(m, c.from, c.to, c.step, ui)) << c.from << " " << c.to << " " << c.step;
        ui.verify();
    }
    // 37 starting periods: 36 curves, then the message.
    ui.expect_message(ONLY_FIRST_STARTS);
    // From 10 up to but not including 380 in tens makes 37 starts, and the last one kept is 10 +
    // 35 x 10 = 360. Zero steps keep the curves at their starting points, so no filtering is
    // needed to count them.
    const Convergence_Run run = converge_over_range(m, {}, {}, *period_range(m, 10, 380, 10, ui), 0, ui);
    EXPECT_EQ(run.curves.size(), 36u);
    EXPECT_EQ(run.curves.back().ys, std::vector<double>{360.0});
    // 36 exactly: no message.
    EXPECT_EQ(converge_over_range(m, {}, {}, *period_range(m, 10, 370, 10, ui), 0, ui).curves.size(), 36u);

    // No valid time step: the message and nothing runs.
    m.signal(0)->Time_Step = 0.0;
    // One message for each of the two calls below.
    ui.expect_message(TIME_STEP_NOT_SET).expect_message(TIME_STEP_NOT_SET);
    EXPECT_FALSE(period_range(m, 50, 300, 25, ui));
    EXPECT_FALSE(converge_from_one_start(m, {}, {}, 180.0, 5, Convergence_Variant::All, ui).ran);
    // Signal 1 still has a valid time step, so its empty result shows that the refusal comes
    // before any signal is filtered.
    EXPECT_TRUE(m.signal(1)->Analysis.get().Filtered_Samples.empty());
}

TEST_F(NLConvergence, CurrentVariantDetectsOnTheDerivativeAndEndsWithThePeriod) {
    fill_trains();
    Peak_Settings peaks;
    peaks.Algorithm = Peak_Algorithm::First_Zero_Crossing;  // replaced by abs(First derivative)
    int detections = 0;
    m.set_interval_step([&](int k) {
        ++detections;
        calculate_ISIs_from_wavelet_peaks(m, k, &ui);
    });
    const Convergence_Run run = converge_from_one_start(m, {}, peaks, 180.0, 3, Convergence_Variant::Current, ui);
    // Three steps make exactly three detections: this variant adds no pass at the final period,
    // unlike the one for all signals.
    EXPECT_EQ(detections, 3);
    EXPECT_EQ(run.curves[0].ys.size(), 4u);
    EXPECT_NEAR(run.curves[0].ys.back(), 200.0, 10.0);
    EXPECT_EQ(run.period_text, format_double(run.curves[0].ys.back(), 15));
}

}  // namespace
