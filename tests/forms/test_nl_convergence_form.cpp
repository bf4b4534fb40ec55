// The signal analysis window's "Mscal rcmp" tab on the real widgets (offscreen):
// self-convergence from one starting period and from a range, and the multiscale sweep.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include "analysis/nl_convergence.h"
#include "analysis/nl_intervals.h"
#include "numerics/conversions.h"
#include "support/scripted_user_interaction.h"
#include "ui/forms/nl_analysis_form.h"
#include "ui/forms/zentrel_chart.h"

namespace {

// n samples at dt with a biphasic deflection every `every` ms.
Electrogram deflections(const std::string& name, int n, double dt, double every) {
    Electrogram e;
    e.Name = name;
    e.Time_Step = dt;
    e.Samples.assign(static_cast<std::size_t>(n), 0.0);
    for (double t = every / 2; t / dt + 6 < n; t += every)
        for (int k = 0; k < 6; ++k) e.Samples[static_cast<std::size_t>(t / dt) + k] = k < 3 ? 1.0 : -1.0;
    return e;
}

struct NLConvergence : ::testing::Test {
    Scripted_User_Interaction ui;
    TNL_Analysis_Form form;
    NLConvergence() { form.set_user_interaction(&ui); }
    void fill(std::vector<Electrogram> list) {
        for (const Electrogram& e : list) form.Model.add_signal(e, {});
        form.Model.Primary_Signal_Index = 0;
        form.Model.Secondary_Signal_Index = static_cast<int>(list.size()) > 1 ? 1 : 0;
        form.update_data_list();
    }
    // Two 20 s trains of 200 ms cycles at dt 1, the second 40 ms later.
    void fill_trains() { fill({deflections("LA", 20000, 1.0, 200.0), deflections("RA", 20040, 1.0, 200.0)}); }
    const Electrogram_Analysis_State& state(int k) { return form.Model.signal(k)->Analysis.get(); }
};

// The state the LA-RA time-shift command reads after running the command on the hidden
// window for each of its two signals in turn.
TEST_F(NLConvergence, OneStartLeavesTheStateForTheTimeShiftCommand) {
    fill_trains();
    // Steps the preset turns off, on; the data source on raw.
    for (QCheckBox* box : {form.Butt_band_40_250_3th_order_checkbox, form.Rectification_checkbox,
                           form.Butt_low_20_3th_order_checkbox, form.Normalize__CheckBox,
                           form.Sliding_Window_SD_CheckBox, form.Set_av_SD_CheckBox})
        box->setChecked(true);
    form.Data_Source_RadioGroup->set_item_index(0);
    ASSERT_FALSE(form.isVisible());
    for (int primary : {0, 1}) {
        form.Model.Primary_Signal_Index = primary;
        form.OneStarting_convergentSR_ButtonClick();
        const Electrogram_Analysis_State& a = state(primary);

        // Series 0: the cycle length per step; the others empty.
        ASSERT_EQ(form.Self_Convergence_Chart->count(0), 6);
        EXPECT_EQ(form.Self_Convergence_Chart->y_value(0, 0), 180.0);
        const double converged = form.Self_Convergence_Chart->y_value(0, 5);
        EXPECT_NEAR(converged, 200.0, 10.0);
        for (int k = 1; k < SELF_CONVERGENCE_CURVES; ++k) EXPECT_EQ(form.Self_Convergence_Chart->count(k), 0);
        // The period edit in shortest form, the preset, the data source.
        EXPECT_EQ(form.Sinsoidal_Wavelet_Period_Edit->text().toStdString(), format_double(converged, 15));
        for (QCheckBox* box : {form.Butt_band_40_250_3th_order_checkbox, form.Rectification_checkbox,
                               form.Butt_low_20_3th_order_checkbox, form.Normalize__CheckBox,
                               form.Sliding_Window_SD_CheckBox, form.Set_av_SD_CheckBox})
            EXPECT_FALSE(box->isChecked()) << box->objectName().toStdString();
        EXPECT_TRUE(form.Sinusoidal_Recomposition_CheckBox->isChecked());
        EXPECT_TRUE(form.Hilb_Phase_CheckBox->isChecked());
        EXPECT_EQ(form.Data_Source_RadioGroup->item_index(), static_cast<int>(NL_Data_Source::Filtered_Signals));

        // Filtered samples, peaks, intervals and their statistics: those of one chain run
        // and one detection at the converged period.
        NL_Analysis_Model again;
        again.add_signal(*form.Model.signal(primary), {});
        again.set_interval_step([&](int k) { calculate_ISIs_from_wavelet_peaks(again, k, &ui); });
        Filter_Chain_Settings chain;
        apply_phase_preset(chain);
        chain.Sinusoidal_Period = converged;
        ASSERT_TRUE(again.filter_current_signal(chain, ui));
        const Electrogram_Analysis_State& b = again.signal(0)->Analysis.get();
        EXPECT_EQ(a.Filtered_Samples, b.Filtered_Samples);
        ASSERT_TRUE(again.detect_peaks_in_signal(0, Peak_Settings{}, ui));
        EXPECT_EQ(a.Peak_Positions, b.Peak_Positions);
        EXPECT_EQ(a.Intervals, b.Intervals);
        EXPECT_EQ(a.Mean_Interval, b.Mean_Interval);
        EXPECT_EQ(a.SD_Interval, b.SD_Interval);
        EXPECT_GT(a.Peak_Positions.size(), 90u);
        EXPECT_NEAR(a.Mean_Interval, 200.0, 10.0);
    }
    // The other signal's results stay.
    EXPECT_FALSE(state(0).Peak_Positions.empty());
    EXPECT_TRUE(ui.messages().empty());
    EXPECT_FALSE(form.isVisible());
}

}  // namespace
