// Results of the tabs that must be results: a refusing filtering chain ends a command
// before it changes or draws anything, no-value steps are left out and counted, the
// recomposition sweeps detect on the recomposed signal, every scale of a range is used,
// and the activity ratio counts every active sample.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "analysis/nl_causality.h"
#include "analysis/nl_coherence.h"
#include "analysis/nl_intervals.h"
#include "analysis/nl_convergence.h"
#include "analysis/nl_multiscale.h"
#include "analysis/nl_wavelet.h"
#include "nl_fixtures.h"
#include "support/scripted_user_interaction.h"

namespace {

// n samples at dt with a biphasic deflection every `every` ms, the first at `every` / 2.
Electrogram deflections(const std::string& name, int n, double dt, double every) {
    Electrogram e = nl_signal(name, std::vector<double>(static_cast<std::size_t>(n), 0.0), dt);
    // The bound drops a deflection that would not fit as a whole, so the six writes below stay
    // inside the samples. For 4000 samples at 2 ms and every 200 ms, the first starts at 100 ms,
    // sample 50, and the last at sample 3950: 40 in all.
    for (double t = every / 2; t / dt + 6 < n; t += every)
        for (int k = 0; k < 6; ++k) e.Samples[static_cast<std::size_t>(t / dt) + k] = k < 3 ? 1.0 : -1.0;
    return e;
}

// A canvas that counts the fills.
struct Counting_Canvas {
    int fills = 0;
    // The callback holds this object's address, so a copy would go on counting into the original.
    // Use the canvas where it was constructed.
    Multiscale_Canvas canvas{100, 20, [this](int, int, int, int, std::uint32_t) { ++fills; }};
};

// The multiscale counts of the primary over 50 .. 250 ms by 50 with `source` selected.
Multiscale_Run sweep(NL_Analysis_Model& m, NL_Data_Source source, Scripted_User_Interaction& ui,
                     const Filter_Chain_Settings& chain = {}) {
    // The source is chosen before the sweep because the sweep itself may change it: the rows below
    // check that it ends on the filtered signals.
    m.Data_Source = source;
    Counting_Canvas c;
    // The upper end is exclusive: 50 to 300 by 50 gives the five periods 50, 100, 150, 200 and
    // 250.
    const std::optional<Period_Range> range = period_range(m, 50.0, 300.0, 50.0, ui);
    // A refused range gives a run without counts, which the callers notice because they expect
    // five.
    if (!range) return {};
    return multiscale_recomposition(m, chain, {}, *range, c.canvas, {}, ui);
}

// The check returns nothing, which allows ASSERT inside it: a failure ends that row only, and the
// loop at the end goes on to the next.
struct Row {
    const char* what;
    std::function<void(Scripted_User_Interaction&)> check;
};

TEST(NLTabResults, SoundResultsOfTheTabs) {
    // The notch's fixed 250 Hz edge at 500 Hz sampling: the chain refuses every signal.
    Filter_Chain_Settings refusing;
    refusing.Notch = true;
    const std::string refusal =
        "Notch filter: its fixed 250 Hz edge is not below the Nyquist frequency (250 Hz); the notch needs a "
        "sampling rate above 500 Hz.";

    const Row rows[] = {
        {"refusing chain: the multiscale sweep paints and counts nothing",
         [&](Scripted_User_Interaction& ui) {
             NL_Analysis_Model m;
             // A step of 2 ms is 1000 / 2 = 500 samples per second, which puts the Nyquist
             // frequency exactly on the notch's edge. The last value of the period range below is
             // the same 2 ms.
             nl_fill(m, {deflections("a", 4000, 2.0, 200.0)});
             ui.expect_message(refusal);
             Counting_Canvas c;
             const Multiscale_Run run = multiscale_recomposition(m, refusing, {}, {25.0, 150.0, 25.0, 2.0}, c.canvas, {}, ui);
             // The flag tells a refusal from a sweep that merely found nothing. The checks after
             // it show that the refusal came before any painting and before filtered samples were
             // stored.
             EXPECT_TRUE(run.refused);
             EXPECT_TRUE(run.counts.empty());
             EXPECT_EQ(c.fills, 0);
             EXPECT_TRUE(m.signal(0)->Analysis.get().Filtered_Samples.empty());
         }},
        {"refusing chain: both self-convergences stop before their first step",
         [&](Scripted_User_Interaction& ui) {
             NL_Analysis_Model m;
             nl_fill(m, {deflections("a", 4000, 2.0, 200.0)});
             // These positions match no deflection, the first of which starts at sample 50, so a
             // detection run before the refusal would be seen to replace them.
             m.signal(0)->Analysis->Peak_Positions = {7, 9};
             // One refusal for each of the two commands, not one for each period or step.
             ui.expect_message(refusal).expect_message(refusal);
             EXPECT_FALSE(converge_over_range(m, refusing, {}, {25.0, 150.0, 25.0, 2.0}, 3, ui).ran);
             EXPECT_FALSE(converge_from_one_start(m, refusing, {}, 180.0, 3, Convergence_Variant::All, ui).ran);
             EXPECT_EQ(m.signal(0)->Analysis.get().Peak_Positions, (std::vector<int>{7, 9}));
         }},
        {"signals that activate together: no correlation step, and the note says why",
         [&](Scripted_User_Interaction&) {
             NL_Analysis_Model m;
             nl_fill(m, {deflections("a", 2000, 1.0, 200.0), deflections("b", 2000, 1.0, 200.0),
                         deflections("c", 2000, 1.0, 200.0)});
             // Five peaks make four pairs of successive activations. Equal positions in all three
             // signals make every offset 0, and a correlation would then divide by a spread of 0.
             for (int s = 0; s < 3; ++s) m.signal(s)->Analysis->Peak_Positions = {100, 300, 500, 700, 900};
             const MPC_In_Time_Result r = calculate_MPC_in_time(m, MPC_Algorithm::Correlation);
             EXPECT_TRUE(r.values.empty());
             EXPECT_TRUE(r.points.xs.empty());
             EXPECT_EQ(r.note,
                       "4 of 4 activation pairs left out: the activation offsets have no spread (the signals "
                       "activate together).");
             // Offsets spread at 300 (0, 0, -10) and at 500 (0, -5, -10): that pair alone has a
             // value, r = 50 / sqrt(66.67 x 50) = sqrt(3) / 2 by hand.
             m.signal(1)->Analysis->Peak_Positions = {100, 300, 505, 700, 900};
             m.signal(2)->Analysis->Peak_Positions = {100, 310, 510, 700, 900};
             // The deviations from the mean are 10/3, 10/3, -20/3 at 300 and 5, 0, -5 at 500.
             // Their products sum to 50, their squares to 66.67 and 50.
             const MPC_In_Time_Result one = calculate_MPC_in_time(m, MPC_Algorithm::Correlation);
             // A pair is drawn at its first activation. The other three pairs each include 100,
             // 700 or 900, where the offsets are still all 0.
             EXPECT_EQ(one.points.xs, std::vector<double>{300.0});
             ASSERT_EQ(one.values.size(), 1u);
             EXPECT_NEAR(one.values[0], std::sqrt(3.0) / 2, 1e-12);
             EXPECT_EQ(one.note,
                       "3 of 4 activation pairs left out: the activation offsets have no spread (the signals "
                       "activate together).");
         }},
        {"one signal with peaks: no correlation, fewer than two signals",
         [&](Scripted_User_Interaction&) {
             NL_Analysis_Model m;
             nl_fill(m, {deflections("a", 2000, 1.0, 200.0), deflections("b", 2000, 1.0, 200.0)});
             // Three peaks make two pairs. The second signal has no peaks, so each pair has a
             // single signal to offer.
             m.signal(0)->Analysis->Peak_Positions = {100, 300, 500};
             const MPC_In_Time_Result r = calculate_MPC_in_time(m, MPC_Algorithm::Correlation);
             EXPECT_TRUE(r.values.empty());
             EXPECT_EQ(r.note, "2 of 2 activation pairs left out: fewer than two signals have peaks near both activations.");
         }},
        {"lags beyond the signals: no point, and the note counts them",
         [&](Scripted_User_Interaction& ui) {
             NL_Analysis_Model m;
             nl_fill(m, {deflections("a", 1000, 1.0, 200.0), deflections("b", 1000, 1.0, 180.0)});
             Causality_Settings s;
             s.Max_Lag = 1200;
             s.Lag_Step = 100;  // lags 0 .. 1100: 1000 and 1100 pair no sample
             std::string note;
             const std::optional<NL_XY_Series> r = calculate_causality(m, s, ui, &note);
             ASSERT_TRUE(r);
             // Twelve lags with both signs make 24 points. Lags 1000 and 1100 drop out twice each,
             // leaving 20, and since the negative lag follows the positive one, the last point is
             // at -900.
             EXPECT_EQ(r->xs.size(), 20u);
             for (double y : r->ys) {
                 EXPECT_GE(y, 0.0);
                 EXPECT_LE(y, 1.0 + 1e-12);
             }
             EXPECT_EQ(r->xs.back(), -900.0);
             EXPECT_EQ(note, "4 of 24 lags left out: not shorter than the signals (1000 ms).");
             s.Max_Lag = 1000;  // lags 0 .. 900 all pair samples
             // The note still holds the text of the previous call, so this also shows that a run
             // with nothing left out clears it.
             calculate_causality(m, s, ui, &note);
             EXPECT_EQ(note, "");
         }},
        {"\"Raw signals\" or \"Peaks positions \" selected: the sweeps detect on the recomposed phase",
         [&](Scripted_User_Interaction& ui) {
             // 30 activations in 6 s: the recomposed phase has about one peak per activation
             // at every period (on the peak positions, as the time-shift tab leaves the
             // source, there would be no peak at all).
             NL_Analysis_Model m;
             nl_fill(m, {deflections("a", 6000, 1.0, 200.0)});
             // The step refers back to the model that keeps it, so the model must stay in place
             // for as long as it can run the step.
             m.set_interval_step([&m](int k) { calculate_ISIs_from_wavelet_peaks(m, k, nullptr); });
             const Multiscale_Run filtered = sweep(m, NL_Data_Source::Filtered_Signals, ui);
             ASSERT_EQ(filtered.counts.size(), 5u);
             // Deflections start at 100, 300, up to 5900 ms, 30 in all; the tolerance allows for a
             // few peaks more or fewer in the recomposed phase.
             for (double count : filtered.counts) EXPECT_NEAR(count, 30.0, 3.0);
             for (NL_Data_Source other : {NL_Data_Source::Raw_Signals, NL_Data_Source::Peaks_Positions}) {
                 // Peaks left by the previous sweep must not feed this one, least of all when the
                 // peak positions are the selected source.
                 m.signal(0)->Analysis->Peak_Positions.clear();
                 // The counts are compared exactly: whichever source was selected, the sweep must
                 // run the same computation.
                 EXPECT_EQ(sweep(m, other, ui).counts, filtered.counts) << static_cast<int>(other);
                 EXPECT_EQ(m.Data_Source, NL_Data_Source::Filtered_Signals);
             }

             // The end is exclusive here too, so the starts are 150 and 200 and each run has two
             // curves.
             const Period_Range starts{150.0, 250.0, 50.0, 1.0};
             m.Data_Source = NL_Data_Source::Filtered_Signals;
             // This run starts on the filtered signals and serves as the reference for the second,
             // which starts on the peak positions with the peaks cleared.
             const Convergence_Run a = converge_over_range(m, {}, {}, starts, 2, ui);
             m.signal(0)->Analysis->Peak_Positions.clear();
             m.Data_Source = NL_Data_Source::Peaks_Positions;
             const Convergence_Run b = converge_over_range(m, {}, {}, starts, 2, ui);
             EXPECT_TRUE(b.filtered_source);
             EXPECT_EQ(m.Data_Source, NL_Data_Source::Filtered_Signals);
             ASSERT_EQ(b.curves.size(), 2u);
             for (std::size_t k = 0; k < 2; ++k) {
                 EXPECT_EQ(b.curves[k].ys.size(), 3u) << k;  // the start and two steps
                 EXPECT_EQ(b.curves[k].ys, a.curves[k].ys) << k;
             }
         }},
        {"a 0.1 - 0.3 scale range by 0.1 uses the scales 0.1 and 0.2",
         [&](Scripted_User_Interaction& ui) {
             NL_Analysis_Model m;
             nl_fill(m, {deflections("a", 1500, 1.0, 200.0)});
             Wavelet_Settings s;
             s.Use_Range = true;
             s.Scale_Min = 0.1;
             // In binary, (0.3 - 0.1) / 0.1 falls just below 2, so a scale count taken by
             // truncation would lose the scale 0.2.
             s.Scale_Max = 0.3;
             s.Scale_Step = 0.1;
             const std::vector<double>& x = m.signal(0)->Samples;
             const int last = static_cast<int>(x.size()) - 1;
             // The expected values come from direct library calls, one for each scale, over the
             // whole signal.
             const std::vector<double> c1 = m.Numerical_Library.make_Continious_Wavelet_Transformation(x, 0, last, 0.1);
             const std::vector<double> c2 = m.Numerical_Library.make_Continious_Wavelet_Transformation(x, 0, last, 0.2);
             for (bool max : {false, true}) {
                 s.Max_Combination = max;
                 ASSERT_TRUE(recalculate_wavelet_spectrum_page(m, 0, s, ui)) << max;
                 const std::vector<double>& w = m.signal(0)->Analysis.get().Wavelet_Spectrum;
                 // If 0.2 were left out, both combinations would follow the first transform alone.
                 // The mean divides by the two scales used; the maximum starts from 0, so a point
                 // negative at both scales gives 0.
                 ASSERT_EQ(w.size(), c1.size());
                 for (std::size_t i = 0; i < w.size(); ++i)
                     ASSERT_DOUBLE_EQ(w[i], max ? std::max({0.0, c1[i], c2[i]}) : (c1[i] + c2[i]) / 2) << max << " " << i;
             }
         }},
        {"one-sample spike at dt 0.5 and 2: that sample alone is active",
         [&](Scripted_User_Interaction& ui) {
             // The ratio is counted in samples, so one active sample of 3000 must give the same
             // 1/3000 at either time step.
             for (double dt : {0.5, 2.0}) {
                 std::vector<double> x(3000, 0.0);
                 x[1234] = 0.5;
                 NL_Analysis_Model m;
                 // The second signal is silent throughout, so it adds no active sample of its own.
                 nl_fill(m, {nl_signal("a", x, dt), nl_signal("b", std::vector<double>(3000, 0.0), dt)});
                 ASSERT_TRUE(m.calculate_continuous_activity_ratio({}, ui)) << dt;
                 EXPECT_EQ(m.Continuous_Activity_Ratio, 1.0 / 3000) << dt;
                 // A 0 in the map marks a sample that is not silent.
                 EXPECT_EQ(m.Silence_Map[1234], 0) << dt;
             }
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // A new script for each row keeps an expected message from being met by another row; it is
        // verified as soon as the row is done.
        Scripted_User_Interaction ui;
        row.check(ui);
        ui.verify();
    }
}

}  // namespace
