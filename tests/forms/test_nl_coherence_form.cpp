// The signal analysis window's "MPC in time" tab and the Synch movie on the real widgets
// (offscreen).

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <numbers>
#include <random>

#include "analysis/nl_coherence.h"
#include "numerics/run_command.h"
#include "nl_window_fixture.h"
#include "ui/forms/zentrel_chart.h"

namespace {

// A sine of the given period (ms) sampled at dt for `ms`; with jitter each cycle's length
// is drawn from period +- jitter.
Electrogram sinusoid(const std::string& name, double ms, double dt, double period, double offset, double jitter = 0.0) {
    Electrogram e;
    e.Name = name;
    e.Time_Step = dt;
    std::mt19937 random(7);
    std::uniform_real_distribution<double> draw(period - jitter, period + jitter);
    double phase = 2.0 * std::numbers::pi * offset / period, length = jitter > 0.0 ? draw(random) : period;
    for (double t = 0.0; t < ms; t += dt) {
        e.Samples.push_back(std::sin(phase));
        phase += 2.0 * std::numbers::pi * dt / length;
        if (phase > 2.0 * std::numbers::pi && jitter > 0.0) {
            phase -= 2.0 * std::numbers::pi;
            length = draw(random);
        }
    }
    return e;
}

// Runs the event loop until done() or 30 s.
bool process_until(const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > 30000) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

struct NLCoherence : NL_Window {};
struct NLMovie : NL_Window {
    // Two signals of n samples at dt, the Synch tab open and the view at [0, span] ms.
    void start_view(int n, double dt, double span) {
        fill({sinusoid("a", n * dt, dt, 200.0, 0.0), sinusoid("b", n * dt, dt, 200.0, 30.0)});
        form.PageControl1->setCurrentWidget(form.Synchronization_TabSheet);
        form.Raw_Signals_Chart->zoom_bottom(0.0, span);
    }
};

TEST_F(NLCoherence, PreprocessAndRecalcOnSinusoids) {
    // Controls the preprocessing sets, first set otherwise.
    form.Rectification_checkbox->setChecked(true);
    form.Normalize__CheckBox->setChecked(true);
    form.Sinsoidal_Wavelet_Period_Edit->setText("90");
    form.Data_Source_RadioGroup->set_item_index(0);
    form.PDT_SignalMode_RadioGroup->set_item_index(0);
    form.PDT_Edit->setText("0.3");
    form.PD_Blanking_Edit->setText("20");
    form.PDTW_Edit->setText("900");
    fill({sinusoid("a", 10000, 1.0, 200.0, 0.0), sinusoid("b", 10000, 1.0, 200.0, 60.0)});
    form.PreprocessandreclaclMPC_Button->click();
    ASSERT_GE(form.Model.MPC_In_Time.size(), 40u);
    for (double v : form.Model.MPC_In_Time) EXPECT_GE(v, 0.95);
    EXPECT_EQ(form.MPC_C_Chart1->count(0), static_cast<int>(form.Model.MPC_In_Time.size()));

    // The controls stay as the preprocessing left them.
    for (const QCheckBox* box : {form.Butt_band_40_250_3th_order_checkbox, form.Rectification_checkbox,
                                 form.Butt_low_20_3th_order_checkbox, form.Normalize__CheckBox,
                                 form.Sliding_Window_SD_CheckBox, form.Set_av_SD_CheckBox})
        EXPECT_FALSE(box->isChecked()) << box->objectName().toStdString();
    EXPECT_TRUE(form.Sinusoidal_Recomposition_CheckBox->isChecked());
    EXPECT_TRUE(form.Hilb_Phase_CheckBox->isChecked());
    EXPECT_EQ(form.Sinsoidal_Wavelet_Period_Edit->text(), "180");
    EXPECT_EQ(form.Data_Source_RadioGroup->item_index(), 1);
    EXPECT_EQ(form.PDT_SignalMode_RadioGroup->item_index(), 1);
    EXPECT_EQ(form.PDT_Edit->text(), "0.1");
    EXPECT_EQ(form.PD_Blanking_Edit->text(), "80");
    EXPECT_EQ(form.PDTW_Edit->text(), "500");

    // A second signal whose cycle length wanders: the coherence drops clearly.
    form.Model.clear_signals();
    fill({sinusoid("a", 10000, 1.0, 200.0, 0.0), sinusoid("b", 10000, 1.0, 200.0, 60.0, 90.0)});
    form.PreprocessandreclaclMPC_Button->click();
    ASSERT_GE(form.Model.MPC_In_Time.size(), 20u);
    double sum = 0.0;
    int low = 0;
    for (double v : form.Model.MPC_In_Time) {
        sum += v;
        low += v < 0.7;
    }
    EXPECT_LT(sum / static_cast<double>(form.Model.MPC_In_Time.size()), 0.9);
    EXPECT_GE(low, 5);
    ui.verify();
}

// A filtering chain that refuses (the notch's fixed 250 Hz edge at 400 Hz sampling) ends
// "preprocess+Recalc" after one message: no peaks are detected on old filtered samples
// and no coherence of samples that are not phases is drawn.
TEST_F(NLCoherence, PreprocessStopsAtARefusingChain) {
    Electrogram a = sinusoid("a", 4000, 2.5, 200.0, 0.0), b = sinusoid("b", 4000, 2.5, 200.0, 60.0);
    for (Electrogram* e : {&a, &b}) {
        e->Analysis->Filtered_Samples.assign(e->Samples.size(), 0.25);
        e->Analysis->Peak_Positions = {10, 90, 170};
    }
    fill({a, b});
    form.MPC_C_Chart1->add_xy(0, 1.0, 0.5);
    form.Notch_Filter_CheckBox->setChecked(true);
    ui.expect_message(
        "Notch filter: its fixed 250 Hz edge is not below the Nyquist frequency (200 Hz); the notch needs a "
        "sampling rate above 500 Hz.");
    form.PreprocessandreclaclMPC_Button->click();
    ui.verify();
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(form.Model.signal(k)->Analysis.get().Peak_Positions, (std::vector<int>{10, 90, 170})) << k;
        EXPECT_EQ(form.Model.signal(k)->Analysis.get().Filtered_Samples, std::vector<double>(1600, 0.25)) << k;
    }
    EXPECT_EQ(form.MPC_C_Chart1->count(0), 1);
    EXPECT_TRUE(form.Model.MPC_In_Time.empty());
}

// Pairs whose activation offsets have no spread give no point; the chart's title says so.
TEST_F(NLCoherence, CorrelationOfSignalsThatActivateTogetherDrawsNothing) {
    Electrogram a = sinusoid("a", 1000, 1.0, 200.0, 0.0), b = sinusoid("b", 1000, 1.0, 200.0, 0.0);
    a.Analysis->Peak_Positions = b.Analysis->Peak_Positions = {100, 300, 500, 700};
    fill({a, b});
    form.MT1_RadioGroup->set_item_index(1);
    form.MPC_Recalc_Button->click();
    EXPECT_EQ(form.MPC_C_Chart1->count(0), 0);
    EXPECT_TRUE(form.Model.MPC_In_Time.empty());
    EXPECT_EQ(form.MPC_C_Chart1->title().toStdString(),
              "3 of 3 activation pairs left out: the activation offsets have no spread (the signals activate "
              "together).");
    ui.verify();
}

TEST_F(NLCoherence, ControlsAndRecalculate) {
    const char* edits[][2] = {{"R11Edit", "3000"}, {"WS1_Edit", "5000"}, {"WS2_Edit", "1000"}, {"MAVCL_Edit", "10"}};
    for (const auto& e : edits) {
        const QLineEdit* edit = form.findChild<QLineEdit*>(e[0]);
        ASSERT_TRUE(edit) << e[0];
        EXPECT_EQ(edit->text(), e[1]) << e[0];
    }
    EXPECT_EQ(form.findChild<QLabel*>("R11Edit_Label")->text(), "Window size [ms]");
    const char* buttons[][2] = {
        {"MPC_Recalc_Button", "Recalculate"},      {"PreprocessandreclaclMPC_Button", "preprocess+Recalc"},
        {"TPMPC_Button", "Recalculate"},           {"Synch_Movie_Start_Button", "START"},
        {"Synch_Movie_Pause_Button", "PAUSE"},     {"Calculate_Synch_Table_Button", "Calculate SYNCH table"},
        {"Recurrence_Pair_Button", "Calculate 1-1 recurrence (pair)"},
        {"Recurrence_ALL_Button", "Calculate MPC recurrence (ALL)"}, {"PercOcc_Rec_Button", "Based on peaks"},
    };
    for (const auto& b : buttons) {
        const QPushButton* button = form.findChild<QPushButton*>(b[0]);
        ASSERT_TRUE(button) << b[0];
        EXPECT_EQ(button->text(), b[1]) << b[0];
    }
    EXPECT_EQ(form.MT1_RadioGroup->title(), "Algorithm used");
    EXPECT_EQ(form.MT1_RadioGroup->item_text(0), "Mean Phase Coherence");
    EXPECT_EQ(form.MT1_RadioGroup->item_text(1), "Correlation");
    EXPECT_EQ(form.MT1_RadioGroup->item_index(), 0);
    EXPECT_TRUE(form.findChild<QWidget*>("Synchronization_Matrix_PaintBox"));

    // Two signals: the second is the reference (regular peaks); x = f x the primary's dt.
    Electrogram a = sinusoid("a", 1000, 0.5, 200.0, 0.0), b = sinusoid("b", 1000, 1.0, 200.0, 0.0);
    a.Analysis->Peak_Positions = {90, 330, 500, 740};
    a.Analysis->Filtered_Samples.assign(1000, 0.5);
    b.Analysis->Peak_Positions = {100, 300, 500, 700};
    b.Analysis->Filtered_Samples.assign(1000, 0.5);
    fill({a, b});
    // Offsets to the nearest peak at 100 and 300: (10, 0) and (-30, 0), r = -1. At 500 and
    // 700 both signals activate together: no spread, no correlation, no point.
    form.MT1_RadioGroup->set_item_index(1);
    form.MPC_Recalc_Button->click();
    ASSERT_EQ(form.Model.MPC_In_Time, std::vector<double>{-1.0});
    ASSERT_EQ(form.MPC_C_Chart1->count(0), 1);
    EXPECT_EQ(form.MPC_C_Chart1->x_value(0, 0), 50.0);
    EXPECT_EQ(form.MPC_C_Chart1->y_value(0, 0), -1.0);
    EXPECT_EQ(form.MPC_C_Chart1->title().toStdString(),
              "2 of 3 activation pairs left out: the activation offsets have no spread (the signals activate "
              "together).");

    // The controls without action change nothing and show nothing.
    for (const char* name : {"Calculate_Synch_Table_Button", "Recurrence_Pair_Button", "Recurrence_ALL_Button",
                             "PercOcc_Rec_Button"})
        form.findChild<QPushButton*>(name)->click();
    EXPECT_EQ(form.MPC_C_Chart1->count(0), 1);
    EXPECT_TRUE(ui.transcript().empty()) << ui.transcript_text();
    // "Single point MPC" computes nothing either, but says so; its default first window is
    // longer than the 1000 ms recording (2000 samples at dt 0.5).
    ui.expect_message("\"Window size 1 [ms]\" (5000 ms) is longer than the recording (1000 ms).");
    form.TPMPC_Button->click();
    form.WS1_Edit->setText("400");
    form.WS2_Edit->setText("1000.5");
    ui.expect_message("\"Window size 2 [ms]\" (1000.5 ms) is longer than the recording (1000 ms).");
    form.TPMPC_Button->click();
    form.WS2_Edit->setText("1000");
    ui.expect_message(SINGLE_POINT_MPC_NOT_COMPUTED);
    form.TPMPC_Button->click();
    EXPECT_EQ(form.MPC_C_Chart1->count(0), 1);
    ui.verify();
}

TEST_F(NLMovie, PauseFromTheEventLoopAfterFramesOfTheWindow) {
    start_view(20000, 0.5, 1000.0);
    form.R11Edit->setText("300");  // 300 ms a frame, whatever the time step
    form.Synch_Movie_Start_Button->click();
    EXPECT_TRUE(form.Synch_Movie_Running);
    EXPECT_FALSE(form.Synch_Movie_Start_Button->isEnabled());
    EXPECT_EQ(form.Raw_Signals_Chart->bottom_min(), 0.0);  // no frame inside the click
    ASSERT_TRUE(process_until([&] { return form.Raw_Signals_Chart->bottom_min() > 0.0; }));
    QTimer::singleShot(0, &form, [this] { form.Synch_Movie_Pause_Button->click(); });
    ASSERT_TRUE(process_until([&] { return !form.Synch_Movie_Running; }));
    const double min = form.Raw_Signals_Chart->bottom_min();
    const double frames = min / 300.0;
    EXPECT_GE(frames, 1.0);
    EXPECT_EQ(frames, std::round(frames));
    EXPECT_LT(form.Raw_Signals_Chart->bottom_max(), 19999 * 0.5);  // stopped by PAUSE, not at the end
    EXPECT_DOUBLE_EQ(form.Raw_Signals_Chart->bottom_max() - min, 1000.0);
    EXPECT_TRUE(form.Synch_Movie_Start_Button->isEnabled());
    EXPECT_FALSE(form.synch_movie_timer_armed());
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(form.Raw_Signals_Chart->bottom_min(), min);
    ui.verify();
}

// Frames of 100 ms over a 150 ms view: the last ends at the signal's last sample, both
// charts showing it, and the analysis window is its samples.
TEST_F(NLMovie, EndsAtTheSignalsEndWithBothCharts) {
    for (double dt : {0.5, 1.0, 2.0, 0.4}) {
        SCOPED_TRACE(dt);
        form.Model.clear_signals();
        start_view(2000, dt, 150.0);
        form.R11Edit->setText("100");
        form.Synch_Movie_Start_Button->click();
        ASSERT_TRUE(process_until([&] { return !form.Synch_Movie_Running; }));
        const double end = static_cast<double>(form.Model.signal(0)->Samples.size() - 1) * dt;
        EXPECT_DOUBLE_EQ(form.Raw_Signals_Chart->bottom_max(), end);
        EXPECT_DOUBLE_EQ(form.Raw_Signals_Chart->bottom_min(), end - 150.0);
        EXPECT_EQ(form.Filtered_Signal_Chart->bottom_min(), form.Raw_Signals_Chart->bottom_min());
        EXPECT_EQ(form.Filtered_Signal_Chart->bottom_max(), end);
        const Electrogram_Analysis_State& a = form.Model.signal(0)->Analysis.get();
        EXPECT_NEAR(a.Display_Last_Sample, end / dt, 1.0);
        EXPECT_NEAR(a.Display_First_Sample, (end - 150.0) / dt, 1.0);
        EXPECT_FALSE(form.synch_movie_timer_armed());
        EXPECT_TRUE(form.Synch_Movie_Start_Button->isEnabled());
    }
}

TEST_F(NLMovie, StartWhileRunningHideAndSkippedFrames) {
    // A frame due while another command runs is skipped; the movie goes on.
    auto frame_skipped_under_other_command = [&] {
        run_command(ui, "other", [&] {
            const double before = form.Raw_Signals_Chart->bottom_min();
            form.synch_movie_timer_fired();
            EXPECT_EQ(form.Raw_Signals_Chart->bottom_min(), before);
        });
        EXPECT_TRUE(form.Synch_Movie_Running);
    };
    auto expect_stopped = [&] {
        EXPECT_FALSE(form.Synch_Movie_Running);
        EXPECT_FALSE(form.synch_movie_timer_armed());
    };
    start_view(20000, 1.0, 1000.0);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.R11Edit->setText("300");
    form.Synch_Movie_Start_Button->click();
    form.R11Edit->setText("7");
    form.Synch_Movie_Start_ButtonClick();  // ignored: the window read at the first START stays
    ASSERT_TRUE(process_until([&] { return form.Raw_Signals_Chart->bottom_min() >= 600.0; }));
    EXPECT_EQ(std::fmod(form.Raw_Signals_Chart->bottom_min(), 300.0), 0.0);
    frame_skipped_under_other_command();
    form.hide();  // hiding stops it
    expect_stopped();

    // Started inside the command that shows the window (as the main window's commands do),
    // frames run while only that command runs.
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.R11Edit->setText("300");
    run_command(ui, "show the window", [&] {
        const double before = form.Raw_Signals_Chart->bottom_min();
        form.Synch_Movie_Start_Button->click();
        EXPECT_TRUE(process_until([&] { return form.Raw_Signals_Chart->bottom_min() >= before + 600.0; }));
        frame_skipped_under_other_command();
    });
    form.close();  // closing stops it
    expect_stopped();
    ui.verify();
}

TEST_F(NLMovie, RefusedStarts) {
    start_view(2000, 1.0, 100.0);
    struct Case {
        const char* window;
        double dt;
        Text_Match message;
    };
    const Case cases[] = {
        {"0", 1.0, "Window size must be positive."},
        {"-300", 1.0, "Window size must be positive."},
        {"3000", 0.0, "Time step not set!"},
        {"fast", 1.0, Regex("Not a valid number: 'fast'.*")},
        {"3000", 1.0, "\"Window size [ms]\" (3000 ms) is longer than the recording (2000 ms)."},
        {"1500", 0.5, "\"Window size [ms]\" (1500 ms) is longer than the recording (1000 ms)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        form.Model.signal(0)->Time_Step = c.dt;
        form.R11Edit->setText(c.window);
        ui.expect_message(c.message);
        form.Synch_Movie_Start_Button->click();
        ui.verify();
        EXPECT_FALSE(form.Synch_Movie_Running);
        EXPECT_FALSE(form.synch_movie_timer_armed());
        EXPECT_TRUE(form.Synch_Movie_Start_Button->isEnabled());
    }
    // A view that reaches the end leaves no frame to show: zoomed there, or not zoomed at all.
    form.Model.signal(0)->Time_Step = 1.0;
    form.R11Edit->setText("100");
    for (const bool zoomed : {true, false}) {
        if (zoomed) form.Raw_Signals_Chart->zoom_bottom(1800.0, 1999.0);
        else form.Raw_Signals_Chart->undo_zoom();
        ui.expect_message(VIEW_AT_RECORDING_END);
        form.Synch_Movie_Start_Button->click();
        ui.verify();
        EXPECT_FALSE(form.Synch_Movie_Running);
    }
}

}  // namespace
