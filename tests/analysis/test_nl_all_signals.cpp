// The all-signals display and the continuous activity ratio.

#include <gtest/gtest.h>

#include "nl_fixtures.h"
#include "support/reference_data.h"
#include "support/scripted_user_interaction.h"

namespace {

struct Ratio_Case {
    const char* what;
    std::vector<std::vector<double>> signals;
    double dt;
    double ratio;  // by hand: the samples above the threshold over the first signal's count
};

std::vector<double> quiet(int n) { return std::vector<double>(static_cast<std::size_t>(n), 0.01); }
std::vector<double> with_burst(int n, int at, int length) {
    std::vector<double> v = quiet(n);
    for (int i = at; i < at + length; ++i) v[static_cast<std::size_t>(i)] = 1.0;
    return v;
}
// n samples with a burst of `length` samples every `every` samples, the first at `every / 2`.
std::vector<double> bursts(int n, int every, int length) {
    std::vector<double> v = quiet(n);
    for (int at = every / 2; at + length <= n; at += every)
        for (int i = at; i < at + length; ++i) v[static_cast<std::size_t>(i)] = -1.0;
    return v;
}

// The default 15 ms window: 15 samples at dt 1, 37 at dt 0.4. Every sample outside a burst
// lies in a quiet window; no sample of a burst does.
TEST(NLAllSignals, ActivityRatioCountsExactlyTheActiveSamples) {
    const Ratio_Case cases[] = {
        {"all quiet: exactly 0", {quiet(10000), quiet(10000), quiet(10000)}, 1.0, 0.0},
        {"one-sample spike", {quiet(10000), with_burst(10000, 5000, 1), quiet(10000)}, 1.0, 1.0 / 10000},
        {"one-sample spike at the first sample", {with_burst(10000, 0, 1)}, 1.0, 1.0 / 10000},
        {"one-sample spike at the last sample", {with_burst(10000, 9999, 1)}, 1.0, 1.0 / 10000},
        {"100-sample burst", {quiet(10000), with_burst(10000, 5000, 100)}, 1.0, 100.0 / 10000},
        {"burst in a shorter signal", {quiet(10000), with_burst(6000, 5000, 100)}, 1.0, 100.0 / 10000},
        {"burst past a shorter signal's end", {quiet(10000), quiet(4000), with_burst(10000, 5000, 100)}, 1.0,
         100.0 / 10000},
        {"5-sample deflections every 50", {bursts(10000, 50, 5)}, 1.0, 1000.0 / 10000},
        {"20 ms of activity every 180 ms", {bursts(18000, 180, 20)}, 1.0, 2000.0 / 18000},
        {"the same at dt 0.4", {bursts(45000, 450, 50)}, 0.4, 5000.0 / 45000},
    };
    for (const Ratio_Case& c : cases) {
        NL_Analysis_Model model;
        for (const std::vector<double>& s : c.signals) model.add_signal(nl_signal("s", s, c.dt), {});
        Scripted_User_Interaction ui;
        ASSERT_TRUE(model.calculate_continuous_activity_ratio({}, ui)) << c.what;
        EXPECT_DOUBLE_EQ(model.Continuous_Activity_Ratio, c.ratio) << c.what;
        EXPECT_EQ(model.Silence_Map.size(), c.signals[0].size()) << c.what;
        for (std::size_t i = 0; i < model.Silence_Map.size(); ++i)
            for (const std::vector<double>& s : c.signals) {
                if (i < s.size() && std::abs(s[i]) > 0.04) {
                    ASSERT_EQ(model.Silence_Map[i], 0) << c.what << " " << i;
                }
            }
    }
    NL_Analysis_Model model;
    model.add_signal(nl_signal("s", with_burst(10000, 5000, 100), 1.0), {});
    Scripted_User_Interaction ui;
    model.calculate_continuous_activity_ratio({}, ui);
    EXPECT_EQ(model.activity_ratio_caption(), "Continuous_Activity_Ratio= 0.01");
}

TEST(NLAllSignals, ActivityRatioMatchesTheReference) {
    const Reference_Case ref = load_reference_case("nl_activity_ratio");
    NL_Analysis_Model model;
    for (const char* name : {"a", "b", "c"}) model.add_signal(nl_signal(name, ref.block(name), 1.0), {});
    Scripted_User_Interaction ui;
    ASSERT_TRUE(model.calculate_continuous_activity_ratio({}, ui));
    EXPECT_DOUBLE_EQ(model.Continuous_Activity_Ratio, ref.block("ratio").at(0));
    const std::vector<double>& silence = ref.block("silence");
    ASSERT_EQ(model.Silence_Map.size(), silence.size());
    for (std::size_t i = 0; i < silence.size(); ++i) ASSERT_EQ(model.Silence_Map[i], silence[i]) << i;
}

TEST(NLAllSignals, ActivityRatioNeedsATimeStep) {
    NL_Analysis_Model empty;
    Scripted_User_Interaction ui;
    EXPECT_FALSE(empty.calculate_continuous_activity_ratio({}, ui));  // nothing, no message
    NL_Analysis_Model model;
    model.add_signal(nl_signal("s", quiet(100), 0.0), {});
    ui.expect_message("Time step not set!");
    EXPECT_FALSE(model.calculate_continuous_activity_ratio({}, ui));
    EXPECT_TRUE(model.Silence_Map.empty());
    // The show's filtering says it once for the signal; the ratio is skipped silently.
    ui.expect_message("Time step not set!");
    model.show_sequence({}, {}, ui);
    ui.verify();

    // A window under one sample examines nothing, and one longer than the first signal
    // fits nowhere: both are refused and nothing changes.
    model.signal(0)->Time_Step = 1.0;
    struct Refusal { double window; const char* message; };
    const Refusal refusals[] = {
        {0.5, "Sliding window size must be at least one sample (1 ms)."},
        {0.0, "Sliding window size must be at least one sample (1 ms)."},
        {101.0, "Sliding window size (101 samples) is longer than the first signal (100 samples)."},
    };
    for (const Refusal& r : refusals) {
        All_Signals_Settings s;
        s.Silence_Window = r.window;
        ui.expect_message(r.message);
        EXPECT_FALSE(model.calculate_continuous_activity_ratio(s, ui)) << r.window;
        EXPECT_TRUE(model.Silence_Map.empty()) << r.window;
        EXPECT_FALSE(model.show_sequence({}, s, ui)) << r.window;  // the show skips it silently
        ui.verify();
    }
    All_Signals_Settings whole;
    whole.Silence_Window = 100.0;
    EXPECT_TRUE(model.calculate_continuous_activity_ratio(whole, ui));
    EXPECT_EQ(model.Continuous_Activity_Ratio, 0.0);
}

// Two signals of 101 samples, window [0, 100), peaks of the first at 0, 10 and 50.
NL_Analysis_Model drawing_model() {
    NL_Analysis_Model model;
    nl_fill(model, {nl_signal("one", quiet(101), 1.0), nl_signal("two", quiet(101), 1.0)});
    model.Data_Source = NL_Data_Source::Raw_Signals;
    model.View_Min = 0;
    model.View_Max = 100;
    model.set_analysis_window();
    model.signal(0)->Analysis->Peak_Positions = {0, 10, 50};
    return model;
}

TEST(NLAllSignals, Drawing) {
    NL_Analysis_Model model = drawing_model();
    All_Signals_Settings s;
    All_Signals_Drawing d = model.all_signals_drawing(200, 300, s);
    ASSERT_EQ(d.names.size(), 2u);
    EXPECT_EQ(d.names[0].text, "one");
    EXPECT_EQ(d.names[0].y, 95);  // 300 * 1/3 - 5
    EXPECT_EQ(d.lines.size(), 2u * 197);  // columns whose two samples lie in the 99 analysed values
    EXPECT_EQ(d.lines[0].y1, static_cast<int>((300 - 0.2) / 3 - 0.01 * 100.0));
    // No square at position 0; the others at x(p) = p / 100 * 200.
    ASSERT_EQ(d.squares.size(), 2u);
    EXPECT_EQ(d.squares[0].left, 17);
    EXPECT_EQ(d.squares[1].left, 97);
    EXPECT_TRUE(d.blocks.empty());
    s.Mark_Activity = true;  // 30 ms blocks: +-15 samples around every peak
    d = model.all_signals_drawing(200, 300, s);
    ASSERT_EQ(d.blocks.size(), 3u);
    EXPECT_EQ(d.blocks[1].left, -10);
    EXPECT_EQ(d.blocks[1].right, 50);
    EXPECT_EQ(d.blocks[1].bottom, 300);

    // b <= a: background only.
    Electrogram_Analysis_State& a = *model.signal(0)->Analysis.operator->();
    a.Display_Last_Sample = a.Display_First_Sample;
    d = model.all_signals_drawing(200, 300, s);
    EXPECT_TRUE(d.lines.empty() && d.names.empty() && d.squares.empty() && d.blocks.empty());
}

TEST(NLAllSignals, GainBounds) {
    NL_Analysis_Model model;
    EXPECT_EQ(model.Display_Gain, 100.0);
    model.change_gain(true);
    EXPECT_EQ(model.Display_Gain, 150.0);
    model.change_gain(false);
    EXPECT_EQ(model.Display_Gain, 100.0);
    for (int i = 0; i < 200; ++i) model.change_gain(true);
    EXPECT_EQ(model.Display_Gain, NL_Analysis_Model::MAX_GAIN);
    for (int i = 0; i < 400; ++i) model.change_gain(false);
    EXPECT_EQ(model.Display_Gain, NL_Analysis_Model::MIN_GAIN);
}

}  // namespace
