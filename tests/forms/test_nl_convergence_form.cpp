// The signal analysis window's "Mscal rcmp" tab on the real widgets (offscreen):
// self-convergence from one starting period and from a range, and the multiscale sweep.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include "analysis/nl_convergence.h"
#include "analysis/nl_intervals.h"
#include "analysis/nl_multiscale.h"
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

TEST_F(NLConvergence, ControlsOfTheTab) {
    struct Edit_Case {
        QLineEdit* edit;
        const char *label, *text;
    };
    for (const Edit_Case& c : {Edit_Case{form.F1_Edit, "Range [ms] from", "50"}, Edit_Case{form.F2_Edit, "to", "300"},
                               Edit_Case{form.F3_Edit, "step", "25"}, Edit_Case{form.CnvST_Edit, "Conv. steps", "5"},
                               Edit_Case{form.SPC_Edit, "Starting point CL[ms]", "180"}}) {
        EXPECT_EQ(c.edit->text(), c.text) << c.label;
        EXPECT_EQ(c.edit->accessibleName(), c.label);
        EXPECT_EQ(c.edit->parentWidget(), form.TabSheet2) << c.label;
    }
    struct Button_Case {
        QPushButton* button;
        const char* caption;
    };
    for (const Button_Case& c : {Button_Case{form.Self_Conv_Button, "Self-conv recompute"},
                                 Button_Case{form.OneStarting_convergentSR_Button, "One-starting point convergence (all)"},
                                 Button_Case{form.SelfConvergenceCurrentButton,
                                             "One-starting point convergence (current)"},
                                 Button_Case{form.MultiSCale_Recomp_Button, "Recompute"}})
        EXPECT_EQ(c.button->text(), c.caption);
    EXPECT_EQ(form.PageControl1->tabText(form.PageControl1->indexOf(form.TabSheet2)), "Mscal rcmp");
    EXPECT_EQ(form.Self_Convergence_Chart->title(), "Self-convergence");
    ASSERT_EQ(form.Self_Convergence_Chart->series_count(), 36);
    for (int k = 0; k < 36; ++k) EXPECT_EQ(form.Self_Convergence_Chart->series_kind(k), Series_Kind::Line);
    EXPECT_EQ(form.MSC_PaintBox->size(), QSize(555, 89));
    EXPECT_EQ(form.MSC_Bitmap.size(), QSize(555, 89));
    EXPECT_EQ(form.SCM_Chart->title(), "Number of phase transitions");
    EXPECT_EQ(form.SCM_Chart->bottom_title(), "Scale [ms]");
    EXPECT_EQ(form.SCM_Chart->left_title(), "#");
    ASSERT_EQ(form.SCM_Chart->series_count(), 1);
    EXPECT_EQ(form.SCM_Chart->series_kind(0), Series_Kind::Bar);
    EXPECT_EQ(form.SCM_Chart->colour(0), QColor(Qt::black));
}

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

TEST_F(NLConvergence, RangeCurvesAndNoStepOnTheChart) {
    fill_trains();
    // 37 starting periods without steps: 36 curves of their starting point, then the message.
    form.F1_Edit->setText("10");
    form.F2_Edit->setText("380");
    form.F3_Edit->setText("10");
    form.CnvST_Edit->setText("0");
    ui.expect_message(ONLY_FIRST_STARTS);
    form.Self_Conv_ButtonClick();
    ui.verify();
    for (int k = 0; k < SELF_CONVERGENCE_CURVES; ++k) {
        ASSERT_EQ(form.Self_Convergence_Chart->count(k), 1) << k;
        EXPECT_EQ(form.Self_Convergence_Chart->y_value(k, 0), 10.0 * (k + 1));
    }
    // "Conv. steps" 0 from one start: the starting point alone, no peaks, data source kept.
    form.Data_Source_RadioGroup->set_item_index(0);
    form.Model.signal(0)->Analysis->Peak_Positions = {3, 8};
    for (QPushButton* button : {form.OneStarting_convergentSR_Button, form.SelfConvergenceCurrentButton}) {
        button->click();
        EXPECT_EQ(form.Self_Convergence_Chart->count(0), 1);
        EXPECT_EQ(form.Self_Convergence_Chart->count(1), 0);
        EXPECT_EQ(form.Self_Convergence_Chart->y_value(0, 0), 180.0);
        EXPECT_TRUE(state(0).Peak_Positions.empty());
        EXPECT_EQ(form.Data_Source_RadioGroup->item_index(), 0);
        EXPECT_EQ(form.Sinsoidal_Wavelet_Period_Edit->text(), "180");
    }
    EXPECT_EQ(form.PDT_SignalMode_RadioGroup->item_index(), static_cast<int>(Peak_Algorithm::Abs_First_Derivative));
}

struct NLMultiscale : NLConvergence {
    // The phase image as painted sample by sample, every sample's rectangle in turn:
    // the primary's chain (with the phase preset) at each period of the 3 given.
    QImage per_sample_image(const std::vector<int>& periods, double from, double to, double step) {
        QImage image(555, 89, QImage::Format_RGB32);
        image.fill(Qt::black);
        NL_Analysis_Model again;
        again.add_signal(*form.Model.signal(form.Model.Primary_Signal_Index), {});
        const double dt = again.signal(0)->Time_Step;
        const double n = static_cast<double>(again.signal(0)->Samples.size());
        const double cw = image.width() / n, rs = image.height() / (to - from);
        QPainter p(&image);
        for (int u : periods) {
            Filter_Chain_Settings chain;
            apply_phase_preset(chain);
            chain.Sinusoidal_Period = static_cast<int>(dt * u);
            EXPECT_TRUE(again.filter_current_signal(chain, ui));
            const std::vector<double>& phase = again.signal(0)->Analysis.get().Filtered_Samples;
            for (std::size_t i = 0; i < again.signal(0)->Samples.size() && i < phase.size(); ++i) {
                int r = 0, g = 0, b = 0;
                again.Numerical_Library.get_rgb_colors_from_ranged_variable(-3.3, 3.3, phase[i], &r, &g, &b);
                p.fillRect(QRect(QPoint(static_cast<int>(i * cw), static_cast<int>(rs * (u - from))),
                                 QPoint(static_cast<int>((i + 1) * cw) - 1, static_cast<int>((u - from + step) * rs) - 1)),
                           QColor(r & 255, g & 255, b & 255));
            }
        }
        return image;
    }
    void set_range(const char* from, const char* to, const char* step) {
        form.F1_Edit->setText(from);
        form.F2_Edit->setText(to);
        form.F3_Edit->setText(step);
    }
};

TEST_F(NLMultiscale, PerColumnImageEqualsPerSamplePainting) {
    // Samples wider than a pixel (300) and narrower (2000, with phases beyond +-3.3 none).
    for (const int n : {300, 2000}) {
        form.Model.clear_signals();
        fill({deflections("a", n, 1.0, 60.0), deflections("b", n, 1.0, 60.0)});
        set_range("40", "70", "10");  // 40, 50, 60
        form.MultiSCale_Recomp_ButtonClick();
        EXPECT_EQ(form.MSC_Bitmap, per_sample_image({40, 50, 60}, 40, 70, 10)) << n;
        EXPECT_NE(form.MSC_Bitmap.pixel(100, 40), qRgb(0, 0, 0));  // colours never come out black
        EXPECT_EQ(form.Model.Phase_Transition_Counts.size(), 3u);
    }
    EXPECT_TRUE(ui.messages().empty());
}

TEST_F(NLMultiscale, CountsBarsSlopeAndTitle) {
    // Pairs of deflections 100 ms apart every 300 ms, 6 s at dt 0.5: periods of 100, 150,
    // ... samples, written to the period edit in whole ms.
    Electrogram pairs = deflections("a", 12000, 0.5, 300.0);
    const Electrogram later = deflections("", 12200, 0.5, 300.0);
    for (std::size_t i = 0; i < pairs.Samples.size(); ++i) pairs.Samples[i] += later.Samples[i + 200];
    fill({pairs, pairs});
    set_range("50", "300", "25");
    form.MultiSCale_Recomp_ButtonClick();
    ASSERT_EQ(form.Model.Phase_Transition_Counts.size(), 10u);
    ASSERT_EQ(form.SCM_Chart->count(0), 10);
    for (int k = 0; k < 10; ++k) {
        EXPECT_EQ(form.SCM_Chart->x_value(0, k), 50.0 + 25.0 * k);
        EXPECT_EQ(form.SCM_Chart->y_value(0, k), form.Model.Phase_Transition_Counts[static_cast<std::size_t>(k)]);
    }
    // Periods up to 175 ms part the pairs, longer ones merge them.
    EXPECT_NEAR(form.Model.Phase_Transition_Counts[0], 40.0, 1.0);
    EXPECT_NEAR(form.Model.Phase_Transition_Counts[9], 20.0, 1.0);
    EXPECT_EQ(form.Model.Phase_Transition_Slope, phase_transition_slope(form.Model.Phase_Transition_Counts));
    EXPECT_LT(form.Model.Phase_Transition_Slope, 0.0);
    EXPECT_EQ(form.SCM_Chart->title().toStdString(), phase_transitions_title(form.Model.Phase_Transition_Slope));
    EXPECT_EQ(form.Sinsoidal_Wavelet_Period_Edit->text(), "275");
    EXPECT_TRUE(form.Sinusoidal_Recomposition_CheckBox->isChecked());
    EXPECT_TRUE(form.Hilb_Phase_CheckBox->isChecked());

    // With "Raw signals" selected the sweep still counts the recomposed phase's peaks (the
    // raw pairs alone would give 40 at every period), and the radio shows it.
    const std::vector<double> counts = form.Model.Phase_Transition_Counts;
    form.Data_Source_RadioGroup->set_item_index(static_cast<int>(NL_Data_Source::Raw_Signals));
    form.MultiSCale_Recomp_ButtonClick();
    EXPECT_EQ(form.Model.Phase_Transition_Counts, counts);
    EXPECT_EQ(form.Data_Source_RadioGroup->item_index(), static_cast<int>(NL_Data_Source::Filtered_Signals));
}

TEST_F(NLMultiscale, RefusedRangeChangesNothing) {
    fill({deflections("a", 3000, 1.0, 200.0), deflections("b", 3000, 1.0, 200.0)});
    set_range("40", "70", "10");
    form.MultiSCale_Recomp_ButtonClick();
    const QImage image = form.MSC_Bitmap;
    const std::vector<double> counts = form.Model.Phase_Transition_Counts;
    const struct {
        const char *from, *to, *step;
    } cases[] = {{"50", "300", "0.5"}, {"100", "100", "25"}};
    for (const auto& c : cases) {
        set_range(c.from, c.to, c.step);
        ui.expect_message(RANGE_REFUSED);
        form.MultiSCale_Recomp_ButtonClick();
        ui.verify();
        EXPECT_EQ(form.MSC_Bitmap, image);
        EXPECT_EQ(form.Model.Phase_Transition_Counts, counts);
        EXPECT_EQ(form.SCM_Chart->count(0), 3);
    }

    // A refusal of the filtering chain: its message once, nothing painted, counted or drawn,
    // by the sweep and by the range self-convergence.
    set_range("40", "70", "10");
    const QString title = form.SCM_Chart->title();
    const int curve = form.Self_Convergence_Chart->count(0);
    form.Notch_Filter_CheckBox->setChecked(true);
    form.NothLow_Edit->setText("30");  // above the high cut-off 20
    ui.expect_message("Notch filter: low cut-off 30 Hz must lie below high cut-off 20 Hz.");
    form.MultiSCale_Recomp_ButtonClick();
    ui.verify();
    EXPECT_EQ(form.MSC_Bitmap, image);
    EXPECT_EQ(form.SCM_Chart->count(0), 3);
    EXPECT_EQ(form.SCM_Chart->title(), title);
    ui.expect_message("Notch filter: low cut-off 30 Hz must lie below high cut-off 20 Hz.");
    form.Self_Conv_ButtonClick();
    ui.verify();
    EXPECT_EQ(form.Self_Convergence_Chart->count(0), curve);
}

}  // namespace
