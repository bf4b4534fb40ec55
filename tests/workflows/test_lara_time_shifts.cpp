// The LA-RA time shifts without the signal analysis window: the VuRad master file's
// time-shift column of a case, and what a run leaves in the model and the settings.
//
// The fixture's chambers carry the same deflection train (one every 180 samples at 1 ms),
// the RA's 20 samples after or before the LA's. Whatever the self-convergence detects on
// one signal it detects on the other 20 samples later (earlier), so the nearest RA
// activation of every LA activation lies 20 ms away, except for the first activation the
// recomposition finds before the train has settled, whose partner lies beyond the
// 50 ms cutoff.

#include <gtest/gtest.h>

#include "analysis/nl_intervals.h"
#include "numerics/conversions.h"
#include "numerics/no_value.h"
#include "support/scripted_user_interaction.h"
#include "support/vurad_study_builder.h"
#include "workflows/lara_time_shifts.h"

namespace {

// The VuRad maps with the LA's first deflection at la_offset and the RA's at ra_offset.
std::vector<Surface_Class> chambers(int la_offset, int ra_offset) {
    Vurad_Chamber la, ra;
    la.Offset = la_offset;
    ra.Offset = ra_offset;
    return {vurad_chamber_map(la), vurad_chamber_map(ra)};
}

}  // namespace

// The column's value by hand: shifts of +20 ms all count as "LA earlier" (100 %), of
// -20 ms none (0 %). Without a deflection no activation is found, the histogram stops
// and the cell has no value; so has a study without two maps with points.
TEST(LaRaTimeShiftColumn, PercentLAEarlierWithoutTheWindow) {
    const struct {
        const char* name;
        int la, ra;
        double percent;
    } cases[] = {
        {"RA 20 samples later", 10, 30, 100.0},
        {"RA 20 samples earlier", 30, 10, 0.0},
        {"no deflection", 5000, 5000, NO_VALUE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Surface_Class> maps = chambers(c.la, c.ra);
        Scripted_User_Interaction ui;
        ui.allow_unexpected_messages();
        EXPECT_EQ(lara_percent_LA_earlier(maps, NL_Settings{}, ui), c.percent);
        EXPECT_TRUE(ui.messages().empty()) << ui.transcript_text();
        // The chosen signals (no coherence above 0: point 0 of each) keep their new names.
        EXPECT_EQ(maps[0].Data_Point_Set[0].Data_Points[0].Roving_Signal.Name, "0");
    }

    std::vector<Surface_Class> one = chambers(10, 30);
    one.resize(1);
    std::vector<Surface_Class> no_points = chambers(10, 30);
    no_points[1].Data_Point_Set[0].Data_Points.clear();
    for (std::vector<Surface_Class>* maps : {&one, &no_points}) {
        Scripted_User_Interaction ui;
        EXPECT_EQ(lara_percent_LA_earlier(*maps, NL_Settings{}, ui), NO_VALUE);
        EXPECT_EQ(ui.progress_lines(), std::vector<std::string>{LARA_CALCULATING_PLOTS});
    }
}

// The column does not depend on what a window's model held before: a model with other
// signals and an old percentage gives the same value, and the settings the run changes
// are the cutoff, the phase preset and the converged period.
TEST(LaRaTimeShiftColumn, RunLeavesTheModelAndTheSettings) {
    std::vector<Surface_Class> maps = chambers(10, 30);
    NL_Analysis_Model model;
    Scripted_User_Interaction ui;
    model.set_interval_step([&](int k) { calculate_ISIs_from_wavelet_peaks(model, k, &ui); });
    Electrogram old;
    old.Name = "old";
    old.Samples.assign(10, 1.0);
    for (int i = 0; i < 5; ++i) model.add_signal(old, {});
    model.Percent_LA_Earlier = 42.0;
    NL_Settings settings;
    settings.Time_Shift_Cutoff = 7.0;
    settings.Chain.Normalize = true;  // the preset turns it off
    settings.Convergence.Starting_Period = 170.0;

    const LARA_Time_Shifts run = lara_time_shifts(model, settings, maps, ui);
    ASSERT_TRUE(run.Ran);
    EXPECT_EQ(model.Percent_LA_Earlier, 100.0);
    EXPECT_EQ(run.Time_Shifts.line, "% of times LA is earlier than RA = 100");
    ASSERT_EQ(model.Signals_List.size(), 4u);
    EXPECT_EQ(model.Primary_Signal_Index, 0);
    EXPECT_EQ(model.Secondary_Signal_Index, 1);
    EXPECT_EQ(model.signal(3)->Name, "RA CL");
    // Every kept shift is the RA's 20 ms lag.
    for (double shift : run.Time_Shifts.dynamic.heights) EXPECT_EQ(shift, 20.0);
    EXPECT_GE(run.Time_Shifts.dynamic.heights.size(), 9u);

    EXPECT_EQ(settings.Time_Shift_Cutoff, LARA_TIME_SHIFT_CUTOFF);
    EXPECT_FALSE(settings.Chain.Normalize);
    EXPECT_TRUE(settings.Chain.Sinusoidal_Recomposition && settings.Chain.Hilbert_Phase);
    // The converged period: the mean cycle length of the RA's last detection, 180 ms.
    ASSERT_TRUE(run.Convergence.ran);
    EXPECT_EQ(settings.Chain.Sinusoidal_Period, parse_double(run.Convergence.period_text).value());
    EXPECT_NEAR(settings.Chain.Sinusoidal_Period, 180.0, 1.0);
    EXPECT_EQ(run.Convergence.curves.front().ys.front(), 170.0);
}

// A run reports its interval statistics through its own ui and then gives the model back
// the interval step it had (the signal analysis window's, whose messages go to the window).
TEST(LaRaTimeShiftColumn, RunPutsTheModelsIntervalStepBack) {
    std::vector<Surface_Class> maps = chambers(10, 30);
    NL_Analysis_Model model;
    int own_steps = 0;
    model.set_interval_step([&](int) { ++own_steps; });
    Scripted_User_Interaction ui;
    NL_Settings settings;
    const LARA_Time_Shifts run = lara_time_shifts(model, settings, maps, ui);
    ASSERT_TRUE(run.Ran);
    EXPECT_EQ(own_steps, 0);
    // The intervals of the detections are there: the run's own step computed them.
    EXPECT_FALSE(model.signal(0)->Analysis.get().Intervals.empty());
    model.run_interval_step(0);
    EXPECT_EQ(own_steps, 1);
}
