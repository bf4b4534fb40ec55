// The "MPC in time" computation and the Synch movie's frames.

#include <gtest/gtest.h>

#include "analysis/nl_coherence.h"
#include "nl_fixtures.h"
#include "support/reference_data.h"

namespace {

// A model of count signals of n zero samples with the given peaks and filtered samples.
void fill_signals(NL_Analysis_Model& m, const std::vector<std::vector<int>>& peaks,
                  const std::vector<std::vector<double>>& filtered, int n = 3000, double dt = 1.0) {
    std::vector<Electrogram> list;
    for (std::size_t s = 0; s < peaks.size(); ++s)
        list.push_back(nl_signal("s" + std::to_string(s), std::vector<double>(static_cast<std::size_t>(n), 0.0), dt));
    nl_fill(m, list);
    for (std::size_t s = 0; s < peaks.size(); ++s) {
        m.signal(static_cast<int>(s))->Analysis->Peak_Positions = peaks[s];
        m.signal(static_cast<int>(s))->Analysis->Filtered_Samples = filtered[s];
    }
}

// The reference case: 12 phase signals whose samples at the reference's peaks are known.
void fill_reference(NL_Analysis_Model& m, const Reference_Case& ref) {
    const std::vector<double>& counts = ref.block("peak_counts");
    const std::vector<double>& all = ref.block("peaks");
    const std::vector<double>& at = ref.block("phases_at_peaks");
    std::vector<std::vector<int>> peaks;
    std::size_t next = 0;
    for (double c : counts) {
        peaks.emplace_back(all.begin() + static_cast<std::ptrdiff_t>(next),
                           all.begin() + static_cast<std::ptrdiff_t>(next + static_cast<std::size_t>(c)));
        next += static_cast<std::size_t>(c);
    }
    const std::vector<int>& reference = peaks[0];
    std::vector<std::vector<double>> filtered(counts.size(), std::vector<double>(3000, 0.0));
    for (std::size_t s = 0; s < counts.size(); ++s)
        for (std::size_t k = 0; k < reference.size(); ++k)
            filtered[s][static_cast<std::size_t>(reference[k])] = at[s * reference.size() + k];
    fill_signals(m, peaks, filtered);
}

TEST(NLCoherence, BothAlgorithmsAgainstReference) {
    const Reference_Case ref = load_reference_case("nl_mpc_in_time");
    NL_Analysis_Model m;
    fill_reference(m, ref);
    m.signal(0)->Time_Step = 0.5;  // the chart's x is f x the primary's time step
    EXPECT_EQ(MPC_reference_signal(m), 0);

    const MPC_In_Time_Result mpc = calculate_MPC_in_time(m, MPC_Algorithm::Mean_Phase_Coherence);
    ASSERT_TRUE(mpc.ran);
    EXPECT_EQ(mpc.reference, 0);
    ASSERT_EQ(mpc.values.size(), ref.block("mpc").size());
    for (std::size_t i = 0; i < mpc.values.size(); ++i) EXPECT_NEAR(mpc.values[i], ref.block("mpc")[i], 1e-12) << i;
    EXPECT_EQ(mpc.points.ys, mpc.values);
    EXPECT_DOUBLE_EQ(mpc.points.xs[2], m.signal(0)->Analysis.get().Peak_Positions[2] * 0.5);
    EXPECT_TRUE(mpc.skipped.empty());

    const MPC_In_Time_Result corr = calculate_MPC_in_time(m, MPC_Algorithm::Correlation);
    ASSERT_EQ(corr.values.size(), ref.block("corr").size());
    for (std::size_t i = 0; i < corr.values.size(); ++i) EXPECT_NEAR(corr.values[i], ref.block("corr")[i], 1e-9) << i;
}

TEST(NLCoherence, ReferenceChoice) {
    const std::vector<double> phases(1000, 0.25);
    struct Case {
        const char* label;
        std::vector<std::vector<int>> peaks;
        int reference;
        std::size_t values;
    };
    const Case cases[] = {
        {"two peaks give one point", {{100, 300}, {90, 280, 500, 640}}, 0, 1},
        {"regular wins", {{90, 280, 500, 640}, {100, 300, 500, 700}}, 1, 3},
        {"ties go to the earlier", {{100, 300, 500}, {110, 310, 510}}, 0, 2},
        {"one peak has SD 0, wins, and nothing is drawn", {{100, 300, 520, 700}, {400}}, 1, 0},
        {"no peaks at all", {{}, {}}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        NL_Analysis_Model m;
        fill_signals(m, c.peaks, {phases, phases});
        const MPC_In_Time_Result r = calculate_MPC_in_time(m, MPC_Algorithm::Mean_Phase_Coherence);
        EXPECT_EQ(r.reference, c.reference);
        EXPECT_EQ(r.values.size(), c.values);
        for (double v : r.values) EXPECT_NEAR(v, 1.0, 1e-12);  // equal phases everywhere
    }
    // No valid selection: nothing runs.
    NL_Analysis_Model empty;
    EXPECT_FALSE(calculate_MPC_in_time(empty, MPC_Algorithm::Correlation).ran);
    NL_Analysis_Model no_samples;
    fill_signals(no_samples, {{1, 2}}, {{}}, 0);
    EXPECT_FALSE(calculate_MPC_in_time(no_samples, MPC_Algorithm::Mean_Phase_Coherence).ran);
}

// Signals whose filtered samples end before f or g are left out of that pair only.
TEST(NLCoherence, ShortFilteredSignalsAreLeftOut) {
    std::vector<double> a(1000), b(1000), shorter(450);
    for (std::size_t i = 0; i < a.size(); ++i) {
        a[i] = std::sin(0.01 * i);
        b[i] = std::cos(0.03 * i);
    }
    for (std::size_t i = 0; i < shorter.size(); ++i) shorter[i] = 3.0 - 0.002 * i;
    const std::vector<std::vector<int>> peaks{{100, 300, 500, 700}, {120, 330}, {0}};
    NL_Analysis_Model with_short, without;
    fill_signals(with_short, {peaks[0], peaks[1], peaks[2]}, {a, b, shorter});
    fill_signals(without, {peaks[0], peaks[1]}, {a, b});
    const MPC_In_Time_Result r = calculate_MPC_in_time(with_short, MPC_Algorithm::Mean_Phase_Coherence);
    const MPC_In_Time_Result two = calculate_MPC_in_time(without, MPC_Algorithm::Mean_Phase_Coherence);
    EXPECT_EQ(r.reference, 0);  // the one-peak signal comes later; 0 has SD 0 too
    ASSERT_EQ(r.values.size(), 3u);
    EXPECT_NE(r.values[0], two.values[0]);  // (100, 300): all three signals
    EXPECT_EQ(r.values[1], two.values[1]);  // (300, 500): the short one left out
    EXPECT_EQ(r.values[2], two.values[2]);
    EXPECT_EQ(r.skipped, std::vector<int>{2});

    // No signal reaches a pair: that pair gives no value.
    NL_Analysis_Model none;
    fill_signals(none, {{100, 300, 500}}, {std::vector<double>(400, 0.5)});
    const MPC_In_Time_Result n = calculate_MPC_in_time(none, MPC_Algorithm::Mean_Phase_Coherence);
    EXPECT_EQ(n.values.size(), 1u);
    EXPECT_EQ(n.points.xs, std::vector<double>{100.0});
}

// Each frame moves the view by the window in ms, whatever the time step (steps not exact in
// binary included); the frame that reaches the last sample ends there with the view's width.
// Worked by hand: a 1000 ms view from 0, a 300 ms window, 5000 samples.
TEST(NLMovie, FramesMoveByTheWindowInMsAndEndAtTheSignalsEnd) {
    struct Case {
        double dt;
        int frames;       // including the last
        double last_min;  // of the last frame, which ends at 4999 dt
    };
    const Case cases[] = {
        {0.5, 5, 1499.5},  // ends 1300, 1600, 1900, 2200, then 2499.5
        {2.0, 30, 8998.0},  // ends 1300 ... 9700 (29 frames), then 9998
        {0.4, 4, 999.6},    // ends 1300, 1600, 1900, then 1999.6
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dt);
        const double end = 4999 * c.dt;
        double min = 0.0, max = 1000.0;
        int frames = 0;
        for (bool last = false; !last && frames < 1000;) {
            const Synch_Movie_Frame next = next_synch_movie_frame(min, max, 300, c.dt, 5000);
            ++frames;
            last = next.last;
            if (!last) {
                EXPECT_DOUBLE_EQ(next.min, 300.0 * frames);
                EXPECT_DOUBLE_EQ(next.max, 1000.0 + 300.0 * frames);
            }
            min = next.min;
            max = next.max;
        }
        EXPECT_EQ(frames, c.frames);
        EXPECT_DOUBLE_EQ(max, end);
        EXPECT_NEAR(min, c.last_min, 1e-9);
    }
}

// START refuses a window longer than the recording (samples x dt), naming both lengths,
// and a view that already reaches the last sample.
TEST(NLMovie, RefusalsNameTheLengths) {
    EXPECT_EQ(synch_movie_refusal(1000.0, 3000, 1.0, 2500),
              "\"Window size [ms]\" (3000 ms) is longer than the recording (2500 ms).");
    EXPECT_EQ(synch_movie_refusal(1000.0, 2500, 1.0, 2500), "");
    EXPECT_EQ(synch_movie_refusal(1000.0, 2001, 0.4, 5000),
              "\"Window size [ms]\" (2001 ms) is longer than the recording (2000 ms).");
    EXPECT_EQ(synch_movie_refusal(2499.0, 500, 1.0, 2500), VIEW_AT_RECORDING_END);
    EXPECT_EQ(synch_movie_refusal(2498.0, 500, 1.0, 2500), "");
}

}  // namespace
