// The signal analysis window's histogram, FFT, wavelet, correlation, causality,
// time-shift and return-map tabs on the real widgets (offscreen).

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <set>

#include "numerics/conversions.h"
#include "numerics/no_value.h"
#include "support/qt/scripted_modal_runner.h"
#include "support/scripted_user_interaction.h"
#include "ui/forms/nl_analysis_form.h"
#include "ui/forms/zentrel_chart.h"

namespace {

// n samples at dt with a biphasic deflection every `every` ms, starting at `offset` ms.
Electrogram train(const std::string& name, int n, double dt, double every, double offset) {
    Electrogram e;
    e.Name = name;
    e.Time_Step = dt;
    // Everything outside the deflections is exactly 0, so the extremes of a train are 1 and -1.
    e.Samples.assign(static_cast<std::size_t>(n), 0.0);
    // A deflection is three samples of 1 followed by three of -1, and the bound admits it only
    // when all six fit. For n = 6000, dt 1, every 200 and offset 100 they start at 100, 300 ..
    // 5900, which makes 30.
    for (double t = offset; t / dt + 6 < n; t += every)
        for (int k = 0; k < 6; ++k) e.Samples[static_cast<std::size_t>(t / dt) + k] = k < 3 ? 1.0 : -1.0;
    return e;
}

struct NLTabsForm : ::testing::Test {
    // The order of these members matters: the form keeps a pointer to ui, and members are
    // destroyed in reverse order, so ui outlives the form.
    Scripted_User_Interaction ui;
    TNL_Analysis_Form form;
    NLTabsForm() { form.set_user_interaction(&ui); }
    void fill(std::vector<Electrogram> list) {
        for (const Electrogram& e : list) form.Model.add_signal(e, {});
        form.Model.Primary_Signal_Index = 0;
        // With a single signal the secondary index falls back to 0, the primary itself, so it
        // stays a valid index.
        form.Model.Secondary_Signal_Index = static_cast<int>(list.size()) > 1 ? 1 : 0;
        // The lists are refreshed last, once the model holds both the signals and the indices that
        // they show.
        form.update_data_list();
    }
    // Two 6 s trains at dt 1 (200 ms cycles, the second 10 ms later), raw data source.
    void fill_trains(bool show = false) {
        fill({train("LA", 6000, 1.0, 200.0, 100.0), train("RA", 6000, 1.0, 200.0, 110.0)});
        form.Data_Source_RadioGroup->set_item_index(0);
        // Tests that depend on painting, or on the visible range of a chart, ask for a shown
        // window and wait until it is exposed; the others work on the hidden form.
        if (show) {
            form.show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
        }
    }
    void open(QWidget* sheet) {
        form.PageControl1->setCurrentWidget(sheet);
        // Running the pending events here lets the tab finish its switch and its painting before
        // the caller looks at the results.
        QApplication::processEvents();
    }
    // The black pixels of an image.
    static std::set<std::pair<int, int>> black(const QImage& image) {
        // A set of coordinates can be compared with an expected shape whatever the order of
        // drawing. Only exact black counts; grey pixels are left out.
        std::set<std::pair<int, int>> out;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y) == QColor(Qt::black)) out.emplace(x, y);
        return out;
    }
};

// An object name with the text expected on it, shared by the tables for edits, labels, buttons,
// check boxes and charts.
struct Text_Case {
    const char* name;
    const char* text;
};

TEST_F(NLTabsForm, ControlsOfTheTabs) {
    const Text_Case edits[] = {
        {"Bin_Size_Edit", "1"},           {"Min_DF_Edit", "3"},        {"Max_DF_Edit", "9"},
        {"Wavelet_Scaling_Min_Edit", "0.1"}, {"Wavelet_Scaling_Max_Edit", "0.2"}, {"Wavelet_Step_Edit", "0.02"},
        {"Phase_Space_Resolution_Edit", "0.1"}, {"CMin_Edit", "0"},   {"CMax_Edit", "100"},
        {"CStep_Edit", "5"},              {"AFCL_Caus_Edit", "180"},   {"OutThEdit", "50"},
        {"PM_Delay_Edit", "1"},
    };
    for (const Text_Case& c : edits) {
        const QLineEdit* e = child<QLineEdit>(form, c.name);
        ASSERT_TRUE(e) << c.name;
        EXPECT_EQ(e->text(), c.text) << c.name;
    }
    const Text_Case labels[] = {
        {"Bin_Size_Edit_Label", "Bin size"}, {"Min_DF_Edit_Label", "Min DF [Hz]"},
        {"Wavelet_Step_Edit_Label", "Scaling factor step"}, {"CStep_Edit_Label", "step [ms]"},
        {"AFCL_Caus_Edit_Label", "AFCL [ms]"}, {"OutThEdit_Label", "Outliers cutoff threshold [ms]:"},
        {"PM_Delay_Edit_Label", "Delay"}, {"Range_Label", "Values spread="}, {"Volume_Label", "Volume of phase space="},
        {"Label38", "Histogram parameters can be set in Histogram tab"},
        {"Label62", "RED: LA, LA earlier, BLUE: RA, RA earlier"},
    };
    for (const Text_Case& c : labels) {
        const QLabel* l = child<QLabel>(form, c.name);
        ASSERT_TRUE(l) << c.name;
        EXPECT_EQ(l->text(), c.text) << c.name;
    }
    const Text_Case buttons[] = {
        {"Histo_Recalculate_Button", "Recalculate"}, {"Calculate_Wavelet_Spectrum_Button", "Calculate"},
        {"Calculate_Wavelet_For_All_Sigs_Button", "Calculate for ALL"},
        {"Calculate_CORR_Table_Button", "Calculate CORR table"}, {"Causality_Button", "Calculate"},
        {"CalculateTimeShiftHist_Button", "Calculate histogram"}, {"PM_recalculate_Button", "RECALCULATE"},
    };
    for (const Text_Case& c : buttons) {
        const QPushButton* b = child<QPushButton>(form, c.name);
        ASSERT_TRUE(b) << c.name;
        EXPECT_EQ(b->text(), c.text) << c.name;
    }
    const Text_Case checks[] = {
        {"ShSD_CheckBox", "Histogram bin = 0.125*SD"}, {"Hist_Outliers_Remove_CheckBox", "Remove 5% and 95% outliers?"},
        {"Range_Wavelet_Scaling_CheckBox", "Use range of scaling factors"}, {"CLs_Labels_Display_CheckBox", "Display labels"},
    };
    for (const Text_Case& c : checks) {
        const QCheckBox* b = child<QCheckBox>(form, c.name);
        ASSERT_TRUE(b) << c.name;
        EXPECT_EQ(b->text(), c.text) << c.name;
        // Of these four boxes only the SD rule is ticked by default, which is why tests that set a
        // bin width by hand switch it off first.
        EXPECT_EQ(b->isChecked(), std::string(c.name) == "ShSD_CheckBox") << c.name;
    }
    // The groups are held by pointer because they are members of the form; their titles could not
    // identify them, as two of them are both called "Source".
    struct Radio_Case { Radio_Group_Box* group; const char* title; QStringList items; int index; };
    const Radio_Case radios[] = {
        {form.Wavelet_integrated_spect_RadioGroup, "Integrated spectrum", {"Mean", "Max"}, 0},
        {form.WS_RadioGroup, "Source", {"Raw electrogram", "Filtered "}, 0},
        {form.IndexORTime_RadioGroup, "Index or time", {"Index", "Time"}, 1},
        {form.CSource_RadioGroup, "Source", {"Raw electrogram", "Filtered "}, 0},
        {form.ECTC_RadioGroup, "Electrogram type", {"Unipolar", "Bipolar"}, 0},
    };
    for (const Radio_Case& c : radios) {
        EXPECT_EQ(c.group->title(), c.title);
        ASSERT_EQ(c.group->item_count(), c.items.size());
        // Items are compared exactly, including the trailing space of "Filtered ".
        for (int i = 0; i < c.items.size(); ++i) EXPECT_EQ(c.group->item_text(i), c.items[i]);
        EXPECT_EQ(c.group->item_index(), c.index) << c.title;
    }
    const Text_Case charts[] = {
        {"FFT_Spectrum_Chart", "FFT spectrum"}, {"FullFFT_Chart", "Full spectrum (Re+Im)"}, {"Resampled_Chart", "Resampled"},
        {"Wavelet_Spectrum_Chart", "Wavelet Spectrum"}, {"Cycle_Lengths_Chart", "Cycle lengths"},
        {"TimeShifts_Chart", "Time shifts between corresponding activation times [ms]"},
    };
    for (const Text_Case& c : charts) {
        const Zentrel_Chart* chart = child<Zentrel_Chart>(form, c.name);
        ASSERT_TRUE(chart) << c.name;
        EXPECT_EQ(chart->title(), c.text) << c.name;
    }
    EXPECT_EQ(form.FFT_Spectrum_Chart->bottom_title(), "Hz");
    EXPECT_EQ(form.FFT_Spectrum_Chart->left_title(), "Amplitude");
    EXPECT_EQ(form.FFT_Spectrum_Chart->colour(1), QColor(Qt::green));
    EXPECT_EQ(form.Wavelet_Spectrum_Chart->colour(0), QColor(Qt::red));
    EXPECT_EQ(form.Cycle_Lengths_Chart->colour(0), QColor(Qt::green));
    EXPECT_EQ(form.Scatter_Chart->bottom_title(), "L");
    // The same limit of 90 ms applies to different axes: shifts run along the bottom of the
    // histogram, but up the left side of the chart that shows them in sequence.
    EXPECT_EQ(form.TimeShifts_Chart->bottom_min(), -90.0);
    EXPECT_EQ(form.TimeShiftsDynamicChart->left_max(), 90.0);
    EXPECT_EQ(form.Two_point_Causality_Chart->series_kind(0), Series_Kind::Point);
    EXPECT_EQ(form.FFT_Results_RichEdit->toPlainText(), "DF=");
    ASSERT_EQ(form.AFCLs_Global_Chart->series_count(), 2);
    for (int s = 0; s < 2; ++s) EXPECT_EQ(form.AFCLs_Global_Chart->series_kind(s), Series_Kind::Line);
    EXPECT_EQ(form.AFCLs_Global_Chart->parentWidget(), form.TimeShiftsTabSheet);
    EXPECT_TRUE(form.LARAAFCLRichEdit->toPlainText().isEmpty());
    EXPECT_EQ(form.Recurrence_Plot_PaintBox->parentWidget(), form.Recur_TabSheet);
    // The pixel tests below rely on these sizes: the slope 224 / 249 of the return map's diagonal
    // and the cells of 137 / 3 by 136 / 3 pixels in the correlation table.
    EXPECT_EQ(form.P_Map_PaintBox->size(), QSize(249, 224));
    EXPECT_EQ(form.CorrTable_PaintBox->size(), QSize(137, 136));
    // Before any run the percentage is 0; a run without enough peaks sets NO_VALUE instead, so the
    // two states can be told apart.
    EXPECT_EQ(form.Model.Percent_LA_Earlier, 0.0);
}

TEST_F(NLTabsForm, HistogramBarsTitleAndBinCap) {
    fill_trains();
    // With the SD rule on, the width would be computed from the data and the text of the edit
    // would not decide it.
    form.ShSD_CheckBox->setChecked(false);
    form.Bin_Size_Edit->setText("0.25");
    // Opening the tab is enough to compute the histogram; no button is pressed before the counts
    // are checked.
    open(form.Histogram_TabSheet);
    ASSERT_FALSE(form.Model.Histogram_Counts.empty());
    const int bins = static_cast<int>(form.Model.Histogram_Counts.size());
    EXPECT_EQ(form.Histogram_Chart->count(0), bins);
    const Zentrel_Chart::Bar first = form.Histogram_Chart->bar(0, 0);
    EXPECT_EQ(first.colour, QColor(Qt::black));
    // A bar fills 80 % of its bin, here 0.2 of 0.25, which leaves a gap between neighbours.
    EXPECT_DOUBLE_EQ(first.right - first.left, 0.8 * 0.25);
    EXPECT_EQ(first.value, form.Model.Histogram_Counts[0]);
    EXPECT_EQ(form.Histogram_Chart->title().toStdString(),
              "Histogram\n" + std::string("Shannon entropy= ") + format_double(form.Model.Histogram_Entropy, 15));
    EXPECT_EQ(form.Hist_Tab_RichEdit->toPlainText().split('\n').size(), 19);

    // The SD rule writes its width back; a width asking too many bins is refused.
    form.ShSD_CheckBox->click();
    EXPECT_NE(form.Model.Histogram_Bin_Size, 0.25);
    // The second click turns the rule off again, so that the widths typed next are the ones used.
    form.ShSD_CheckBox->click();
    // The samples span -1 to 1, so this width would ask for about two thousand million bins.
    form.Bin_Size_Edit->setText("1e-9");
    ui.expect_message("Bin size too small for the data range.");
    form.Histo_Recalculate_Button->click();
    // A refused width empties the counts and the chart, so no histogram of the earlier width
    // remains on view.
    EXPECT_TRUE(form.Model.Histogram_Counts.empty());
    EXPECT_EQ(form.Histogram_Chart->count(0), 0);
    form.Bin_Size_Edit->setText("x");
    ui.expect_message(Regex("Not a valid number: 'x'.*"));
    form.Histo_Recalculate_Button->click();
}

TEST_F(NLTabsForm, TimeShiftBarsColoursAndResultLine) {
    fill_trains();
    // 30 peaks each; the secondary 10 ms later except every fifth, 5 ms earlier.
    std::vector<int> a, b;
    // Of 30 pairs, i = 0, 5, 10, 15, 20 and 25 get the shift -5 and the other 24 get +10. LA is
    // earlier in those 24, and 24 / 30 is the 80 % expected below.
    for (int i = 0; i < 30; ++i) {
        a.push_back(100 + 200 * i);
        b.push_back(100 + 200 * i + (i % 5 == 0 ? -5 : 10));
    }
    // The peaks are written straight into the analysis state, so the shifts are exact and do not
    // depend on a detection.
    form.Model.signal(0)->Analysis->Peak_Positions = a;
    form.Model.signal(1)->Analysis->Peak_Positions = b;
    form.ShSD_CheckBox->setChecked(false);
    // The width is set in the model and not through Bin_Size_Edit; the bars checked below are 5
    // wide accordingly.
    form.Model.Histogram_Bin_Size = 5.0;
    form.CalculateTimeShiftHist_Button->click();
    // The command itself moves the data source to item 2; fill_trains had left it at item 0.
    EXPECT_EQ(form.Data_Source_RadioGroup->item_index(), 2);
    EXPECT_DOUBLE_EQ(form.Model.Percent_LA_Earlier, 80.0);
    EXPECT_EQ(form.TimeShiftsRichEdit->toPlainText(), "% of times LA is earlier than RA = 80");
    // Bins of 5 from -5 up to the one holding the +10 shifts: -5 and 0 blue, 5 and 10 red;
    // the six -5 shifts stand under the bar at -5, the 24 of +10 under the bar at 10.
    ASSERT_EQ(form.TimeShifts_Chart->count(0), 4);
    EXPECT_EQ(form.TimeShifts_Chart->bar(0, 0).colour, QColor(Qt::blue));
    EXPECT_EQ(form.TimeShifts_Chart->y_value(0, 0), 6.0);
    EXPECT_EQ(form.TimeShifts_Chart->bar(0, 1).colour, QColor(Qt::blue));
    // The bar at 0 is still blue, so red begins with the first bin above zero.
    EXPECT_EQ(form.TimeShifts_Chart->x_value(0, 1), 0.0);
    EXPECT_EQ(form.TimeShifts_Chart->bar(0, 2).colour, QColor(Qt::red));
    EXPECT_EQ(form.TimeShifts_Chart->x_value(0, 3), 10.0);
    EXPECT_EQ(form.TimeShifts_Chart->y_value(0, 3), 24.0);
    // These bars fill their whole bin, unlike the ones of the histogram tab, which take 0.8 of it.
    EXPECT_DOUBLE_EQ(form.TimeShifts_Chart->bar(0, 2).right - form.TimeShifts_Chart->bar(0, 2).left, 5.0);
    // This chart has one bar per pair of peaks in their order in time: pair 0 is the shift of -5,
    // pair 1 the first of +10.
    ASSERT_EQ(form.TimeShiftsDynamicChart->count(0), 30);
    EXPECT_EQ(form.TimeShiftsDynamicChart->bar(0, 0).colour, QColor(Qt::blue));
    EXPECT_EQ(form.TimeShiftsDynamicChart->bar(0, 1).colour, QColor(Qt::red));
    EXPECT_EQ(form.TimeShiftsDynamicChart->y_value(0, 1), 10.0);

    // Fewer than 4 peaks after that run: no value, empty charts, "n/a".
    form.Model.signal(1)->Analysis->Peak_Positions = {100, 300, 500};
    form.CalculateTimeShiftHist_Button->click();
    // The 80 of the previous run must not survive a run that cannot give a value.
    EXPECT_EQ(form.Model.Percent_LA_Earlier, NO_VALUE);
    EXPECT_EQ(form.TimeShiftsRichEdit->toPlainText(), "% of times LA is earlier than RA = n/a");
    EXPECT_EQ(form.TimeShifts_Chart->count(0), 0);
    EXPECT_EQ(form.TimeShiftsDynamicChart->count(0), 0);
}

TEST_F(NLTabsForm, WaveletButtonsAndTheCycleLengthPlot) {
    fill_trains(true);
    open(form.Wavelet_TabSheet);
    form.Wavelet_Scaling_Min_Edit->setText("0.02");  // about 44 Hz: one power peak per activation
    // The value 700 differs from what the single-signal command writes, so it shows which button
    // changes the edit: the one for all signals leaves it, the other sets it to 2000.
    form.PDTW_Edit->setText("700");
    form.Calculate_Wavelet_For_All_Sigs_Button->click();
    EXPECT_EQ(form.PDTW_Edit->text(), "700");
    EXPECT_FALSE(form.Model.signal(1)->Analysis.get().Wavelet_Spectrum.empty());
    form.Calculate_Wavelet_Spectrum_Button->click();
    EXPECT_EQ(form.PDTW_Edit->text(), "2000");
    // A reference to the live state, so the checks after later commands see the new values without
    // fetching it again.
    const Electrogram_Analysis_State& a = form.Model.signal(0)->Analysis.get();
    ASSERT_GE(a.Peak_Positions.size(), 10u);
    EXPECT_EQ(form.Wavelet_Spectrum_Chart->count(0), static_cast<int>(a.Wavelet_Spectrum.size()) - 1);
    EXPECT_EQ(form.Wavelet_Spectrum_Chart->count(1), static_cast<int>(a.Peak_Positions.size()));
    // The interval step ran: about 200 ms cycles; "Time" plots against peak samples.
    EXPECT_NEAR(a.Mean_Interval, 200.0, 2.0);
    ASSERT_EQ(form.Cycle_Lengths_Chart->count(0), static_cast<int>(a.Intervals.size()));
    // The step is 1 ms, so the sample number of peak 1 can be compared with the chart's x
    // directly.
    EXPECT_EQ(form.Cycle_Lengths_Chart->x_value(0, 1), a.Peak_Positions[1]);
    const QStringList lines = form.ISI_RichEdit->toPlainText().split('\n');
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines[2].toStdString(), "Mean ISIs[ms]= " + format_double(a.Mean_Interval, 3));
    // Each radio group redraws the plot.
    form.IndexORTime_RadioGroup->Buttons->button(0)->click();
    // By index the same point stands at 1, its place in the list, and no longer at its peak's
    // sample.
    EXPECT_EQ(form.Cycle_Lengths_Chart->x_value(0, 1), 1.0);
    form.IndexORTime_RadioGroup->Buttons->button(1)->click();
    // The series is emptied by hand, so points found after the click can only come from a new
    // drawing.
    form.Cycle_Lengths_Chart->clear(0);
    form.ECTC_RadioGroup->Buttons->button(1)->click();
    EXPECT_EQ(form.Cycle_Lengths_Chart->count(0), static_cast<int>(a.Intervals.size()));
    form.Cycle_Lengths_Chart->clear(0);
    // The source already is at its first item; clicking it again must redraw all the same.
    form.WS_RadioGroup->Buttons->button(0)->click();
    EXPECT_EQ(form.Cycle_Lengths_Chart->count(0), static_cast<int>(a.Intervals.size()));

    // Removing a peak on the raw chart redraws the plot.
    const int before = form.Cycle_Lengths_Chart->count(0);
    // The signal stands for a mouse click on point 3 of series 1, the peak markers, and selects
    // what Remove_Marker_Click removes.
    emit form.Raw_Signals_Chart->series_clicked(1, 3, 0, 0.0, 0.0);
    form.Remove_Marker_Click();
    // Taking out an inner peak joins the intervals on its two sides into one, so the plot loses
    // exactly one point.
    EXPECT_EQ(form.Cycle_Lengths_Chart->count(0), before - 1);

    // A scale range without a scale keeps the spectrum.
    const std::vector<double> kept = a.Wavelet_Spectrum;
    form.Range_Wavelet_Scaling_CheckBox->setChecked(true);
    // The minimum was set to 0.02 above, so a maximum of 0.01 leaves a range with no scale in it.
    form.Wavelet_Scaling_Max_Edit->setText("0.01");
    ui.expect_message("The scale range holds no scale.");
    form.Calculate_Wavelet_Spectrum_Button->click();
    EXPECT_EQ(a.Wavelet_Spectrum, kept);
}

TEST_F(NLTabsForm, FFTTabChartsAndBand) {
    fill_trains(true);
    open(form.FFT_TabSheet);
    const Electrogram_Analysis_State& a = form.Model.signal(0)->Analysis.get();
    EXPECT_EQ(a.Display_First_Sample, 0);
    EXPECT_EQ(a.Display_Last_Sample, 5999);
    // The largest power of two not above 5999 is 4096 = 2^12, and eight times that is 32768.
    ASSERT_EQ(form.Model.FFT.FFT_Length, 32768);  // 2^(12 + 3) for a window of 5999 samples
    EXPECT_EQ(form.FullFFT_Chart->count(0), 32768);
    EXPECT_EQ(form.Resampled_Chart->count(0), 32768);
    // Bins k * 32768 / 5999 kHz / 32768 up to the recording's 500 Hz: k = 0 .. 2999.
    EXPECT_EQ(form.FFT_Spectrum_Chart->count(0), 3000);
    EXPECT_LE(form.FFT_Spectrum_Chart->max_x(0), 500.0);
    EXPECT_EQ(form.FFT_Spectrum_Chart->count(1), 0);
    const QStringList lines = form.FFT_Results_RichEdit->toPlainText().split('\n');
    ASSERT_EQ(lines.size(), 5);
    // Cycles of 200 ms repeat five times a second, and 5 Hz lies inside the default band of 3 to 9
    // Hz.
    EXPECT_EQ(lines[0], "DF= 5");
    EXPECT_TRUE(lines[3].isEmpty());
    EXPECT_TRUE(lines[4].startsWith("FFTr= "));
    // Copies of the output are kept here and for the partial window, since each recalculation
    // overwrites the model's own.
    const std::vector<double> output = form.Model.FFT.FFT_Output;
    // A view past the signal's end (6000 samples of 1 ms) holds no sample: no spectrum of
    // another part of the signal; that of the last window (1000 .. 3000) stays.
    form.Raw_Signals_Chart->zoom_bottom(1000.0, 3000.0);
    // A click on a data source button recomputes the spectrum for the current view, which is how
    // this test triggers each run.
    form.Data_Source_RadioGroup->Buttons->button(1)->click();
    ASSERT_EQ(form.Model.FFT.FFT_Length, 8192);  // 2^(10 + 3) for a window of 2000 samples
    const std::vector<double> part = form.Model.FFT.FFT_Output;
    form.Raw_Signals_Chart->zoom_bottom(7000.0, 8000.0);
    form.Data_Source_RadioGroup->Buttons->button(0)->click();
    // A first sample greater than the last is how an empty view is stored; code that loops between
    // the two then does nothing.
    EXPECT_GT(a.Display_First_Sample, a.Display_Last_Sample);
    EXPECT_EQ(form.Model.FFT.FFT_Output, part);
    form.Raw_Signals_Chart->undo_zoom();
    form.Data_Source_RadioGroup->Buttons->button(1)->click();
    // Back on the full view the spectrum equals the first one exactly, although the source is now
    // item 1 and not item 0.
    ASSERT_EQ(form.Model.FFT.FFT_Output, output);
    // A bad band text changes nothing.
    form.Min_DF_Edit->setText("low");
    ui.expect_message(Regex("Not a valid number: 'low'.*"));
    form.Data_Source_RadioGroup->Buttons->button(1)->click();
    EXPECT_EQ(form.Model.FFT.FFT_Output, output);
}

TEST_F(NLTabsForm, PoincarePixelsAndTheRecurrenceBox) {
    fill({train("a", 60, 1.0, 1000.0, 0.0), train("b", 60, 1.0, 1000.0, 0.0)});
    form.Data_Source_RadioGroup->set_item_index(0);
    // All analysed values 0 (the train starts at sample 0, which the raw data skip past
    // sample 5): the map is the top-left corner only.
    form.Model.signal(0)->Samples.assign(60, 2.0);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    open(form.Poincare_TabSheet);
    std::set<std::pair<int, int>> corner;
    // Equal values give a single point of the map, and that point covers the 3 by 3 pixels from
    // (0, 0) to (2, 2).
    for (int x = 0; x <= 2; ++x)
        for (int y = 0; y <= 2; ++y) corner.emplace(x, y);
    EXPECT_EQ(black(form.P_Map_Bitmap), corner);

    // Delay 0 on a ramp: every black pixel near the diagonal.
    for (int i = 0; i < 60; ++i) form.Model.signal(0)->Samples[static_cast<std::size_t>(i)] = i;
    // Without a delay each value is paired with itself, so the points lie on the line from the
    // top-left corner, the lowest value, to the bottom-right corner.
    form.PM_Delay_Edit->setText("0");
    form.PM_recalculate_Button->click();
    EXPECT_EQ(form.Model.Settings.Poincare_Delay, 0);
    const std::set<std::pair<int, int>> diagonal = black(form.P_Map_Bitmap);
    ASSERT_GT(diagonal.size(), 100u);
    // The box is 249 wide and 224 high, so the diagonal is y = x * 224 / 249; the tolerance of 4
    // pixels leaves room for the size of the points.
    for (const auto& [x, y] : diagonal) EXPECT_LE(std::abs(y - x * 224.0 / 249.0), 4.0) << x << "," << y;
    // The axes name the raw data's edges, 1 and 58 (samples 1 to 58 of the ramp).
    EXPECT_EQ(form.P_Map_X_Min_Label->text(), "1");
    EXPECT_EQ(form.P_Map_X_Max_Label->text(), "58");
    EXPECT_EQ(form.P_Map_Y_Min_Label->text(), "1");
    EXPECT_EQ(form.P_Map_Y_Max_Label->text(), "58");
    EXPECT_EQ(form.P_Map_X_Title->text(), "x(i+0)");

    // A negative delay or one not below the count: the white box only. A bad text is
    // refused before the repaint and the last delay stays.
    for (const char* delay : {"-1", "58"}) {
        // Leaving out the first and last of 60 samples keeps 58 values. A delay of 58 therefore
        // has no partner x(i+58) for any i, while 57 would still give one pair.
        form.PM_Delay_Edit->setText(delay);
        form.PM_recalculate_Button->click();
        EXPECT_TRUE(black(form.P_Map_Bitmap).empty()) << delay;
        EXPECT_EQ(form.P_Map_X_Max_Label->text(), "") << delay;
    }
    form.PM_Delay_Edit->setText("one");
    ui.expect_message(Regex("Not a valid number: 'one'.*"));
    form.PM_recalculate_Button->click();
    // The delay 58 was a valid number and was stored even though it drew nothing; the text "one"
    // fails before anything is stored.
    EXPECT_EQ(form.Model.Settings.Poincare_Delay, 58);

    // The Recurrence box's paint draws the return map into the Poincare box.
    form.Model.Settings.Poincare_Delay = 1;
    open(form.Recur_TabSheet);
    // The map is painted over in red first, so black or white pixels found afterwards must come
    // from this repaint.
    form.P_Map_Bitmap.fill(Qt::red);
    form.Recurrence_Plot_PaintBox->repaint();
    EXPECT_FALSE(black(form.P_Map_Bitmap).empty());
    // The top-right corner lies far from the points of a ramp with delay 1, so it shows that the
    // background was cleared too.
    EXPECT_EQ(form.P_Map_Bitmap.pixelColor(248, 0), QColor(Qt::white));
}

// Raw data 1 2 3 4, 1 3 2 4 and 4 3 2 1 (first and last samples left out): r = 0.8 and -1
// (worked in the analysis tests), so the spread is 1.8 and the (a, b) cell is dark grey.
TEST_F(NLTabsForm, PairTableDrawingAndClick) {
    auto signal = [](const char* name, std::vector<double> samples) {
        Electrogram e;
        e.Name = name;
        e.Samples = std::move(samples);
        return e;
    };
    fill({signal("a", {9, 1, 2, 3, 4, 9}), signal("b", {9, 1, 3, 2, 4, 9}), signal("c", {0, 4, 3, 2, 1, 0})});
    form.Data_Source_RadioGroup->set_item_index(0);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    open(form.Correlation_TabSheet);
    form.Calculate_CORR_Table_Button->click();
    // With c being 5 minus a, the pairs give a-b 0.8, a-c -1 and b-c -0.8. The extremes are -1 and
    // 0.8, which makes the spread 1.8.
    EXPECT_EQ(form.Range_Label->text(), "Values spread= 1.8 (-1 to 0.8)");
    ASSERT_EQ(form.Model.Pair_Table.Pair_Table_Size, 3);
    // The red square on (primary 0, secondary 1): cells are 137 / 3 pixels wide.
    EXPECT_EQ(form.CorrTable_Bitmap.pixelColor(22, 68), QColor(Qt::red));
    // The grey falls from white at r = -1 to black at r = 1: 255 * (1 - 0.8) / 2 is 25.5, shown as
    // 25. The pixel is near the cell's edge, clear of the red square in its middle.
    EXPECT_EQ(form.CorrTable_Bitmap.pixelColor(3, 88), QColor(25, 25, 25));  // a-b, r 0.8
    EXPECT_EQ(form.CorrTable_Bitmap.pixelColor(93, 43), QColor(Qt::white));  // c-a, r -1
    EXPECT_EQ(form.CorrTable_Bitmap.pixelColor(5, 40), QColor(Qt::black));   // a-a, r 1
    // A click on column 2, row 0 selects primary 2 and secondary 0.
    QTest::mouseClick(form.CorrTable_PaintBox, Qt::RightButton, {}, QPoint(100, 10));
    EXPECT_EQ(form.Model.Primary_Signal_Index, 2);
    EXPECT_EQ(form.Model.Secondary_Signal_Index, 0);
    // In the primary grid the selected row is one more than the signal's index, whereas in the
    // secondary grid it equals the index.
    EXPECT_EQ(form.Primary_Data_StringGrid->currentRow(), 3);
    EXPECT_EQ(form.Secondary_Data_StringGrid->currentRow(), 0);
    // The red square has moved with the selection: (114, 22) is the middle of column 2 in row 0.
    EXPECT_EQ(form.CorrTable_Bitmap.pixelColor(114, 22), QColor(Qt::red));
    // Hiding zeroes the table, its size kept.
    form.hide();
    EXPECT_EQ(form.Model.Pair_Table.Pair_Table_Size, 3);
}

TEST_F(NLTabsForm, CausalityPointsAndRefusal) {
    fill_trains();
    form.Causality_Button->click();
    // The defaults are 0 to 100 ms in steps of 5. Twenty lags, 0 to 95, at two points each give
    // 40, and -5 at index 3 fits an order of 0, 0, 5, -5.
    ASSERT_EQ(form.Two_point_Causality_Chart->count(0), 40);
    EXPECT_EQ(form.Two_point_Causality_Chart->x_value(0, 3), -5.0);
    // A step of 0 would never advance from the minimum to the maximum lag, so the command has to
    // refuse it.
    form.CStep_Edit->setText("0");
    ui.expect_message("Lag step must be at least one sample.");
    form.Causality_Button->click();
    // The refusal leaves the points of the previous run in place, unlike a refused bin width,
    // which empties its chart.
    EXPECT_EQ(form.Two_point_Causality_Chart->count(0), 40);
}

}  // namespace
