// The signal analysis window's controls and its model's NL_Settings: every field shown
// and read back through the one field table, the groups a command reads, and the fields
// a command changes itself shown without touching the person's other texts.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>

#include "nl_window_fixture.h"
#include "numerics/conversions.h"

namespace {

constexpr std::initializer_list<NL_Fields> EVERY_GROUP = {
    NL_Fields::Chain,     NL_Fields::Peaks,         NL_Fields::All_Signals, NL_Fields::Histogram, NL_Fields::FFT_Band,
    NL_Fields::Wavelets,  NL_Fields::Cycle_Lengths, NL_Fields::Time_Shifts, NL_Fields::Poincare,  NL_Fields::Start,
    NL_Fields::Steps,     NL_Fields::Range,         NL_Fields::Causality,   NL_Fields::CAFE,      NL_Fields::MPD,
    NL_Fields::MPC};

// Every field away from its default (every step ticked, so that its edits are read),
// numbers not exact in binary and distinct from each other.
NL_Settings every_field_changed() {
    NL_Settings s;
    Filter_Chain_Settings& c = s.Chain;
    for (bool* on : {&c.First_Derivative, &c.Second_Derivative, &c.Notch, &c.Band_40_250, &c.Rectification, &c.Low_20,
                     &c.Custom_Butterworth, &c.Median, &c.Sliding_Max_Min, &c.Sliding_SD, &c.Sum_Abs, &c.Normalize,
                     &c.Set_Av_SD, &c.Sinusoidal_Recomposition, &c.Hilbert_Phase, &c.Correlation_V_Wave,
                     &c.XCorrelation_V_Wave, &c.PSimilarity_V_Wave})
        *on = true;
    c.Derivative_Range = 4;
    c.Notch_Low = 14.1;
    c.Notch_High = 21.2;
    c.Custom_Order = 5;
    c.Custom_Low = 2.3;
    c.Custom_Up = 51.4;
    c.Median_Window = 41.5;
    c.Max_Min_Window = 42.6;
    c.SD_Window = 31.7;
    c.Sum_Abs_Window = 32.8;
    c.Normalization_Window = 301.9;
    c.Sinusoidal_Period = 181.1;
    c.Electrogram_Type = 1;
    c.V_Wave_Step = 5.2;
    s.Filter_All_By_Default = false;
    s.Peaks = {Peak_Algorithm::Max_Diff_Zero_Crossing, 0.3, 81.3, 501.4};
    s.All_Signals = {31.5, true, 0.7, 16.6, 0.05};
    s.Histogram = {1.7, false, true};
    s.Min_DF = 3.8;
    s.Max_DF = 9.9;
    s.Wavelets.Scale_Min = 0.11;
    s.Wavelets.Scale_Max = 0.22;
    s.Wavelets.Scale_Step = 0.03;
    s.Wavelets.Use_Range = true;
    s.Wavelets.Max_Combination = true;
    s.Wavelets.Filtered_Source = true;
    s.Cycle_Lengths_In_Time = false;
    s.Time_Shift_Cutoff = 47.5;
    s.Poincare_Delay = 3;
    s.Convergence = {170.4, 6, 55.5, 305.5, 24.5};
    s.Causality = {2, 90, 4, 175.5, true, 1};
    s.CAFE = {51.1, 0.15, 10.5, 0.025};
    s.MPD = {201.5, 0.12, 31.5, 3.5, false};
    s.MPC = MPC_Algorithm::Correlation;
    return s;
}

struct NLSettingsForm : NL_Window {};

}  // namespace

// A fresh window shows the defaults; every field shown reads back as itself, in the
// control its caption names.
TEST_F(NLSettingsForm, EveryFieldShowsAndReadsBack) {
    EXPECT_EQ(form.read_settings(EVERY_GROUP), NL_Settings{});

    const NL_Settings changed = every_field_changed();
    form.Model.Settings = changed;
    form.show_all_settings();
    form.Model.Settings = NL_Settings{};
    EXPECT_EQ(form.read_settings(EVERY_GROUP), changed);
    // A few controls by hand.
    EXPECT_EQ(form.OutThEdit->text(), "47.5");
    EXPECT_EQ(form.Sinsoidal_Wavelet_Period_Edit->text(), "181.1");
    EXPECT_EQ(form.PM_Delay_Edit->text(), "3");
    EXPECT_EQ(form.PDT_SignalMode_RadioGroup->item_index(), 4);
    EXPECT_EQ(form.MT1_RadioGroup->item_index(), 1);
    EXPECT_FALSE(form.ShSD_CheckBox->isChecked());
    // The wavelet tab detects with the "Peak Det." edits.
    EXPECT_EQ(form.Model.Settings.wavelets().Window, 501.4);
}

// A command reads only its groups, and of a step only when it is ticked; a bad text
// read stores nothing. The return map's delay is the integer part of its edit.
TEST_F(NLSettingsForm, ReadsItsGroupsAndTickedStepsOnly) {
    form.Median_WL_Edit->setText("abc");  // the median step is off
    form.Bin_Size_Edit->setText("abc");
    form.Butt_low_20_3th_order_checkbox->setChecked(true);
    EXPECT_TRUE(form.read_settings({NL_Fields::Chain, NL_Fields::Time_Shifts}).Chain.Low_20);

    form.ShSD_CheckBox->setChecked(false);
    form.OutThEdit->setText("12");
    EXPECT_THROW(form.read_settings({NL_Fields::Time_Shifts, NL_Fields::Histogram}), Conversion_Error);
    EXPECT_TRUE(form.Model.Settings.Histogram.SD_Rule);
    EXPECT_EQ(form.Model.Settings.Time_Shift_Cutoff, 50.0);

    form.MedianFilter_CheckBox->setChecked(true);
    EXPECT_THROW(form.read_settings({NL_Fields::Chain}), Conversion_Error);
    EXPECT_FALSE(form.Model.Settings.Chain.Median);

    form.PM_Delay_Edit->setText("2.9");
    EXPECT_EQ(form.read_settings({NL_Fields::Poincare}).Poincare_Delay, 2);
}

// "preprocess+Recalc" sets the phase preset, the period and the peak edits: those controls
// change, an edit of a step that is off keeps the person's text.
TEST_F(NLSettingsForm, ACommandShowsOnlyTheFieldsItSets) {
    Electrogram e;
    e.Time_Step = 1.0;
    for (int i = 0; i < 3000; ++i) e.Samples.push_back(i % 200 == 0 ? 1.0 : 0.0);
    fill({e, e});
    form.Median_WL_Edit->setText("forty");
    form.Normalize__CheckBox->setChecked(true);
    form.PDT_Edit->setText("0.5");
    form.PreprocessandreclaclMPC_Button->click();
    ui.verify();
    EXPECT_EQ(form.Median_WL_Edit->text(), "forty");
    EXPECT_FALSE(form.Normalize__CheckBox->isChecked());
    EXPECT_FALSE(form.Model.Settings.Chain.Normalize);
    EXPECT_TRUE(form.Hilb_Phase_CheckBox->isChecked());
    EXPECT_EQ(form.Sinsoidal_Wavelet_Period_Edit->text(), "180");
    EXPECT_EQ(form.PDT_Edit->text(), "0.1");
    EXPECT_EQ(form.Model.Settings.Peaks.Threshold, 0.1);
}
