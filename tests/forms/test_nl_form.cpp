// The signal analysis window: its controls, layout, charts and handlers.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QChart>
#include <QGraphicsTextItem>
#include <QGroupBox>
#include <QRadioButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "analysis/nl_layout.h"
#include "numerics/conversions.h"
#include "support/qt/scripted_modal_runner.h"
#include "support/qt/stroke_rows.h"
#include "support/scripted_user_interaction.h"
#include "support/test_paths.h"
#include "ui/forms/nl_analysis_form.h"
#include "ui/forms/zentrel_chart.h"

namespace {

// n samples at dt with a sharp deflection every `every` ms on a small sine.
Electrogram beating(const std::string& name, int n, double dt, double every, double phase = 0.0) {
    Electrogram e;
    e.Name = name;
    e.Time_Step = dt;
    e.Samples.resize(static_cast<std::size_t>(n));
    const int spacing = static_cast<int>(every / dt);
    for (int i = 0; i < n; ++i)
        e.Samples[static_cast<std::size_t>(i)] = 0.05 * std::sin(2 * std::numbers::pi * (i * dt + phase) / 37.0) +
                                                 ((i + static_cast<int>(phase)) % spacing == spacing / 2 ? 1.0 : 0.0);
    return e;
}

struct NLForm : ::testing::Test {
    Scripted_User_Interaction ui;
    TNL_Analysis_Form form;
    NLForm() { form.set_user_interaction(&ui); }
    // Two 10 s signals at dt 0.5 in the list, shown.
    void fill_and_show(bool show = true) {
        form.Model.add_signal(beating("first", 20000, 0.5, 200.0), {});
        form.Model.add_signal(beating("second", 20000, 0.5, 180.0, 7.0), {});
        form.Model.Primary_Signal_Index = 0;
        form.Model.Secondary_Signal_Index = 1;
        if (show) {
            form.show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
        }
    }
};

// What a person could not read in the window as it is shown, each a line: a text wider
// than its control (from the control's own font), a control cut by the edge of its sheet,
// group or the window, two controls of one parent on top of each other, and a chart
// number Qt shortened to "...".
std::vector<std::string> unreadable(QWidget& root) {
    std::vector<std::string> found;
    auto name = [](const QWidget* w) {
        return w->objectName().isEmpty() ? std::string(w->metaObject()->className()) : w->objectName().toStdString();
    };
    // The controls placed by hand: on the window's client, a sheet or a group box.
    const auto placed = [&root](const QWidget* w) {
        const QWidget* p = w->parentWidget();
        return p && p->window() == &root &&
               (p->objectName() == "NL_Analysis_Form_Client" || p->objectName().endsWith("TabSheet") ||
                p->objectName().startsWith("TabSheet") || qobject_cast<const QGroupBox*>(p));
    };
    auto clips = [&](const QWidget* w, const QString& text) {
        found.push_back(name(w) + " clips \"" + text.toStdString() + "\"");
    };
    for (QWidget* w : root.findChildren<QWidget*>()) {
        if (!w->isVisible() || !placed(w)) continue;
        const QFontMetrics fm = w->fontMetrics();
        if (auto* label = qobject_cast<QLabel*>(w); label && !label->wordWrap() && !label->text().contains('\n')) {
            if (fm.horizontalAdvance(label->text()) + 2 * label->margin() > label->contentsRect().width())
                clips(w, label->text());
        } else if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) {
            if (w->sizeHint().width() > w->width()) clips(w, static_cast<QAbstractButton*>(w)->text());
        } else if (auto* button = qobject_cast<QPushButton*>(w)) {
            if (fm.horizontalAdvance(button->text()) + 6 > button->width()) clips(w, button->text());
        } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
            if (fm.horizontalAdvance(group->title()) + 8 > group->width()) clips(w, group->title());
        }
        if (!w->parentWidget()->rect().contains(w->geometry())) found.push_back(name(w) + " is cut by its parent's edge");
        for (QWidget* other : w->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (other != w && other->isVisible() && placed(other) && other->geometry().intersects(w->geometry()) &&
                name(w) < name(other))
                found.push_back(name(w) + " overlaps " + name(other));
    }
    for (Zentrel_Chart* chart : root.findChildren<Zentrel_Chart*>()) {
        if (!chart->isVisible()) continue;
        for (QGraphicsItem* item : chart->scene()->items())
            if (auto* text = dynamic_cast<QGraphicsTextItem*>(item);
                text && text->isVisible() && text->toPlainText().endsWith("..."))
                found.push_back(chart->objectName().toStdString() + " shortens \"" + text->toPlainText().toStdString() +
                                "\"");
    }
    return found;
}

struct Control_Case {
    const char* name;
    const char* text;  // caption, label or default text
};

TEST_F(NLForm, SheetsAndControls) {
    EXPECT_EQ(form.objectName(), "NL_Analysis_Form");
    EXPECT_EQ(form.windowTitle(), "NL analysis");
    const char* sheets[][2] = {
        {"Filtering_TabSheet", "Combined"},  {"Preak_Detection_TabSheet", "Peak Det."},
        {"All_sigs_TabSheet", "All display"}, {"TabSheet4", "MPC in time"},
        {"Poincare_TabSheet", "Poincare "},  {"Correlation_TabSheet", "Corr"},
        {"Histogram_TabSheet", "Histogram"}, {"FFT_TabSheet", "FFT"},
        {"Wavelet_TabSheet", "Wavelets"},    {"Synchronization_TabSheet", "Synch"},
        {"TimeShiftsTabSheet", "Time shifts"}, {"Recur_TabSheet", "Recurrence"},
        {"TabSheet2", "Mscal rcmp"},         {"TabSheet3", "Causality"},
        {"Frac_TabSheet", "LAVA"},
    };
    ASSERT_EQ(form.PageControl1->count(), 15);
    for (int i = 0; i < 15; ++i) {
        EXPECT_EQ(form.PageControl1->widget(i)->objectName(), sheets[i][0]);
        EXPECT_EQ(form.PageControl1->tabText(i), sheets[i][1]);
    }
    EXPECT_EQ(form.PageControl1->currentWidget(), form.Filtering_TabSheet);

    const Control_Case edits[] = {
        {"Derivative_Range_Edit", "3"}, {"NothLow_Edit", "15"}, {"NothHigh_Edit", "20"},
        {"BW_Filter_Order_Edit", "3"}, {"BW_Filter_Low_Edit", "3"}, {"BW_Filter_Up_Edit", "50"},
        {"Median_WL_Edit", "40"}, {"SlidingmaxminEdit", "40"}, {"SD_Window_Edit", "30"},
        {"Sum_Abs_Window_Edit", "30"}, {"Normalization_Window_Edit", "300"},
        {"Sinsoidal_Wavelet_Period_Edit", "180"}, {"VWaveCorrStepEdit", "5"}, {"C_Window_Edit", "30"},
        {"LR_Window_Edit", "30"}, {"PDT_Edit", "0.1"}, {"PD_Blanking_Edit", "80"}, {"PDTW_Edit", "500"},
        {"PercOcc_Block_Edit", "30"}, {"BottomOffset_Edit", "0.2"}, {"SLWD_Edit", "15"}, {"EST_Edit", "0.04"},
        {"SPP_Edit", "0.2"}, {"MS_Edit", "4"},
    };
    for (const Control_Case& c : edits) {
        const QLineEdit* e = child<QLineEdit>(form, c.name);
        if (e) {
            EXPECT_EQ(e->text(), c.text) << c.name;
        }
    }
    const Control_Case checks[] = {
        {"First_Derivative_CheckBox", "1st derivative"}, {"Second_Derivative_CheckBox", "2nd derivative"},
        {"Notch_Filter_CheckBox", "Notch filter"},
        {"Butt_band_40_250_3th_order_checkbox", "Butt_band_40_250_3rd_order"},
        {"Rectification_checkbox", "Rectification"}, {"Butt_low_20_3th_order_checkbox", "Butt_low_20_3rd_order"},
        {"Custom_Butt_Filter_CheckBox", "Custom Butterworth filter"}, {"MedianFilter_CheckBox", "Median filter"},
        {"SLWMM_CheckBox", "(max-min) in sliding window"}, {"Sliding_Window_SD_CheckBox", "Sliding window SD"},
        {"Sum_Abs_Window_CheckBox", "Sum of abs value in window"}, {"Normalize__CheckBox", "Normalize"},
        {"Set_av_SD_CheckBox", "Set av=0,SD=1"}, {"Sinusoidal_Recomposition_CheckBox", "Sinusoidal recomposition"},
        {"Hilb_Phase_CheckBox", "Phase from Hilbert transform"},
        {"Corr_V_Wave_Signal_CheckBox", "Correlation coefficient with V wave; step[ms]="},
        {"XCorr_Filter_CheckBox", "XCorrelation coefficient with V wave"},
        {"PSimilarity_CheckBox", "P-similairty coefficient with V wave"},
        {"MCP_CheckBox", "Mark activity periods"}, {"Black_Markers_CheckBox", "Black markers"},
        {"Disp_2nd_Signal_CheckBox", "disp 2nd"},
    };
    for (const Control_Case& c : checks) {
        const QCheckBox* b = child<QCheckBox>(form, c.name);
        if (!b) continue;
        EXPECT_EQ(b->text(), c.text) << c.name;
        EXPECT_FALSE(b->isChecked()) << c.name;
    }
    EXPECT_TRUE(form.FilterAllSigs_byDefault_CheckBox->isChecked());
    EXPECT_EQ(form.FilterAllSigs_byDefault_CheckBox->text(), "Apply filtering to all signals by default");
    const Control_Case buttons[] = {
        {"Close_Button", "Close"}, {"Filter_All_Signals_Button", "Filter all signals"},
        {"Det_Peaks_Th_Button", "Detect Peaks"}, {"CAR_Button", "Based on threshold"},
        {"Repaint_All_Signals_Button", "Repaint"}, {"PercOcc_Rec_Button", "Based on peaks"},
    };
    for (const Control_Case& c : buttons)
        if (const QPushButton* b = child<QPushButton>(form, c.name)) {
            EXPECT_EQ(b->text(), c.text) << c.name;
        }
    EXPECT_EQ(form.Data_Source_RadioGroup->item_index(), 1);
    EXPECT_EQ(form.Data_Source_RadioGroup->item_text(2), "Peaks positions ");
    EXPECT_EQ(form.PDT_SignalMode_RadioGroup->item_index(), 1);
    EXPECT_EQ(form.PDT_SignalMode_RadioGroup->item_text(4), "Max diff zero crossing");
    EXPECT_EQ(form.Electrogram_Type_RadioGroup->item_text(1), "Bipolar");
    EXPECT_EQ(form.COR_Label->text(), "Continuous Activity Ratio=");
    EXPECT_EQ(form.CLs_RichEdit->toPlainText(), "CL=");
    EXPECT_EQ(child<QLabel>(form, "PDT_Edit_Label")->text(), "Peak detection threshold [0-1]");
    EXPECT_EQ(child<QLabel>(form, "SLWD_Edit_Label")->text(), "ELECTRICAL SILENCE MAPPING:   Sliding window size [ms]");
    EXPECT_EQ(child<QLabel>(form, "PercOcc_Block_Edit_Label")->text(), "Size of activation \"block\" [ms]");

    // Menus.
    EXPECT_EQ(child<QAction>(form, "ImportcurrentdataserieYvalue1")->text(), "Import data serie (Y value)");
    EXPECT_EQ(child<QAction>(form, "Exportcurrentdataserie1")->text(), "Export current data serie (Y value)");
    EXPECT_EQ(child<QMenu>(form, "Export1")->title(), "Export");
    EXPECT_EQ(child<QAction>(form, "Close1")->text(), "Close");
    EXPECT_EQ(child<QAction>(form, "Add_marker1")->text(), "Add marker");
    EXPECT_EQ(child<QAction>(form, "Remove_marker1")->text(), "Remove marker");
    EXPECT_TRUE(form.OpenDialog1.filters.empty());
    EXPECT_TRUE(form.SaveDialog1.filters.empty());
}

TEST_F(NLForm, ChartSeriesInOrder) {
    EXPECT_EQ(form.Raw_Signals_Chart->title(), "Original signal");
    EXPECT_EQ(form.Filtered_Signal_Chart->title(), "Filtered signal");
    ASSERT_EQ(form.Raw_Signals_Chart->series_count(), 7);
    ASSERT_EQ(form.Filtered_Signal_Chart->series_count(), 3);
    const Series_Kind raw[] = {Series_Kind::Line,  Series_Kind::Point, Series_Kind::Line, Series_Kind::Point,
                               Series_Kind::Point, Series_Kind::Point, Series_Kind::Line};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(form.Raw_Signals_Chart->series_kind(i), raw[i]) << i;
    EXPECT_EQ(form.Raw_Signals_Chart->series_name(4), "CAFE peaks");
    EXPECT_EQ(form.Raw_Signals_Chart->series_name(6), "Selected Template");
    EXPECT_EQ(form.Raw_Signals_Chart->style(6), Line_Style::Dash);
    EXPECT_EQ(form.Raw_Signals_Chart->colour(0), QColor(Qt::blue));
    EXPECT_EQ(form.Raw_Signals_Chart->colour(2), QColor(Qt::red));
    EXPECT_EQ(form.Filtered_Signal_Chart->colour(1), QColor(Qt::red));
    EXPECT_EQ(form.Filtered_Signal_Chart->series_kind(2), Series_Kind::Point);
}

// The layout worked by hand for a data source box of 118 and pages that need 460 pixels:
// the charts share what the pages leave (0.15 to 0.25 of the height each), the lists end
// with "Close" at the filtered chart's bottom, the pages take the whole width under them.
TEST_F(NLForm, LayoutAtFourSizes) {
    struct Case {
        int width, height;
        int chart, grid, pages_top;
    };
    const Case cases[] = {
        {1200, 778, 134, 114, 313},   // (778 - 510) / 2
        {1600, 978, 234, 314, 513},
        {1600, 1578, 394, 634, 833},  // at most 0.25 of the height
        {1000, 600, 90, 40, 239},     // at least 0.15; the lists keep 40 and push the pages down
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        const NL_Layout l = nl_analysis_layout(c.width, c.height, {118, 460});
        EXPECT_EQ(l.rects.at("Raw_Signals_Chart"), (NL_Rect{320, 30, c.width - 330, c.chart}));
        EXPECT_EQ(l.rects.at("Filtered_Signal_Chart"), (NL_Rect{320, 35 + c.chart, c.width - 330, c.chart}));
        EXPECT_EQ(l.rects.at("Primary_Data_StringGrid"), (NL_Rect{5, 30, 200, c.grid}));
        EXPECT_EQ(l.rects.at("Secondary_Data_StringGrid"), (NL_Rect{215, 30, 100, c.grid}));
        EXPECT_EQ(l.rects.at("Data_Source_RadioGroup"), (NL_Rect{5, 38 + c.grid, 200, 118}));
        EXPECT_EQ(l.rects.at("Close_Button"), (NL_Rect{5, 164 + c.grid, 75, 25}));
        EXPECT_EQ(l.rects.at("PageControl1"), (NL_Rect{5, c.pages_top, c.width - 10, c.height - c.pages_top - 5}));
        EXPECT_EQ(l.rects.at("Signals_Display_PaintBox"), (NL_Rect{0, 0, c.width - 20, c.height - c.pages_top - 145}));
    }
    // The window places its controls so, with its own needs, at every size.
    for (const QSize size : {QSize(1200, 800), QSize(1600, 1000)}) {
        form.resize(size);
        const QSize client = form.Client->size();
        const NL_Layout l = nl_analysis_layout(client.width(), client.height(),
                                               {form.Data_Source_RadioGroup->full_height(), form.pages_needed_height()});
        for (const char* name : {"Raw_Signals_Chart", "Filtered_Signal_Chart", "PageControl1", "Primary_Data_StringGrid",
                                 "Secondary_Data_StringGrid", "Data_Source_RadioGroup", "Close_Button"}) {
            const NL_Rect r = l.rects.at(name);
            EXPECT_EQ(form.Client->findChild<QWidget*>(name)->geometry(), QRect(r.left, r.top, r.width, r.height)) << name;
        }
        EXPECT_EQ(form.Primary_Data_StringGrid->columnWidth(1), 95);
        EXPECT_EQ(form.Secondary_Data_StringGrid->columnWidth(0), 95);
        const NL_Rect box = l.rects.at("Signals_Display_PaintBox");
        EXPECT_EQ(form.All_Signals_Bitmap.size(), QSize(box.width, box.height));
        EXPECT_EQ(form.Signals_Display_PaintBox->size(), form.All_Signals_Bitmap.size());
    }
}

// At the window's start size every text of every sheet shows whole, nothing is cut or
// covered, and the signal charts' plots take most of their height.
TEST_F(NLForm, ReadableAtTheStartSize) {
    fill_and_show();
    form.Det_Peaks_Th_ButtonClick();
    ASSERT_EQ(form.size(), QSize(1200, 800));
    std::vector<std::string> found;
    for (int i = 0; i < form.PageControl1->count(); ++i) {
        form.PageControl1->setCurrentIndex(i);
        QTest::qWait(50);
        for (const std::string& f : unreadable(form)) found.push_back(form.PageControl1->tabText(i).toStdString() + ": " + f);
    }
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    EXPECT_TRUE(found.empty()) << testing::PrintToString(found);
    for (Zentrel_Chart* chart : {form.Raw_Signals_Chart, form.Filtered_Signal_Chart})
        EXPECT_GT(chart->chart()->plotArea().height(), 0.6 * chart->height()) << chart->objectName().toStdString();
}

TEST_F(NLForm, ShowDetectPeaksAndEverySheet) {
    fill_and_show();
    // The list, filtered signals, the window over the whole signal.
    EXPECT_EQ(form.Primary_Data_StringGrid->rowCount(), 3);
    EXPECT_EQ(form.Primary_Data_StringGrid->item(0, 1)->text(), "Points number");
    EXPECT_EQ(form.Primary_Data_StringGrid->item(2, 1)->text(), "20000");
    EXPECT_EQ(form.Secondary_Data_StringGrid->item(1, 0)->text(), "second");
    EXPECT_EQ(form.Model.signal(1)->Analysis.get().Filtered_Samples.size(), 20000u);
    EXPECT_EQ(form.Model.signal(0)->Analysis.get().Display_Last_Sample, 19999);
    EXPECT_NE(form.COR_Label->text().toStdString().find("Continuous_Activity_Ratio= "), std::string::npos);

    form.Det_Peaks_Th_Button->click();
    const std::vector<int>& peaks = form.Model.signal(0)->Analysis.get().Peak_Positions;
    ASSERT_GE(peaks.size(), 40u);
    EXPECT_EQ(form.Raw_Signals_Chart->count(1), static_cast<int>(peaks.size()));
    EXPECT_EQ(form.Raw_Signals_Chart->count(5), static_cast<int>(peaks.size()));
    EXPECT_EQ(form.Raw_Signals_Chart->count(0), 20000);
    EXPECT_EQ(form.Filtered_Signal_Chart->count(2), static_cast<int>(peaks.size()));
    for (int i = 0; i < form.PageControl1->count(); ++i) {
        form.PageControl1->setCurrentIndex(i);
        QApplication::processEvents();
    }
    EXPECT_EQ(form.Raw_Signals_Chart->count(1), static_cast<int>(peaks.size()));
    EXPECT_TRUE(ui.messages().empty());

    // "Peak Det." shows the primary's interval statistics; "Synch" its scatter.
    form.PageControl1->setCurrentWidget(form.Preak_Detection_TabSheet);
    const Electrogram_Analysis_State& pa = form.Model.signal(0)->Analysis.get();
    EXPECT_NEAR(pa.Mean_Interval, 200.0, 1.0);
    EXPECT_EQ(form.CLs_RichEdit->toPlainText().toStdString(),
              "CL mean= " + format_double(pa.Mean_Interval, 3) + "\nCL SD= " + format_double(pa.SD_Interval, 3));
    form.PageControl1->setCurrentWidget(form.Synchronization_TabSheet);
    EXPECT_EQ(form.Synchrogram_Chart->count(0), 19998);
    EXPECT_TRUE(form.Sych_Results_RichEdit->toPlainText().startsWith("Synchronization= "));
    EXPECT_EQ(form.Synchrogram_Chart->bottom_title(), "Signal A");

    // Hiding clears the charts.
    form.hide();
    EXPECT_EQ(form.Raw_Signals_Chart->count(0), 0);
    EXPECT_EQ(form.Synchrogram_Chart->count(0), 0);
}

// The grids always show the indices: a list that changed (a new electrogram sent, a
// series imported) keeps them inside it; a click on one grid keeps the other's index; the
// primary grid's header row takes no click; a button that needs a selection the list
// cannot give says so.
TEST_F(NLForm, GridsShowTheSelectionThroughListChanges) {
    fill_and_show();
    auto rows = [&] {
        return std::make_pair(form.Primary_Data_StringGrid->currentRow(), form.Secondary_Data_StringGrid->currentRow());
    };
    auto click = [&](QTableWidget* grid, int row) {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(row, 0)).center());
    };
    form.update_data_list();
    EXPECT_EQ(rows(), std::make_pair(1, 1));
    click(form.Primary_Data_StringGrid, 2);
    EXPECT_EQ(form.Model.Primary_Signal_Index, 1);
    EXPECT_EQ(form.Model.Secondary_Signal_Index, 1);
    click(form.Primary_Data_StringGrid, 0);
    EXPECT_EQ(rows(), std::make_pair(2, 1));
    EXPECT_EQ(form.Model.Primary_Signal_Index, 1);

    // A new list of one, longer than the signal shown: the first signal in both grids; a
    // click analyses the whole of it (the unzoomed chart still spans the old signal).
    form.Model.clear_signals();
    form.Model.add_signal(beating("sent", 30000, 0.5, 200.0), {});
    form.update_data_list();
    EXPECT_EQ(rows(), std::make_pair(1, 0));
    form.Filter_All_Signals_ButtonClick();
    click(form.Primary_Data_StringGrid, 1);
    EXPECT_EQ(form.Raw_Signals_Chart->count(0), 30000);
    EXPECT_EQ(form.Filtered_Signal_Chart->count(0), 30000);

    // An appended signal without samples chosen as secondary; then an emptied list.
    Electrogram ecg;
    ecg.Name = "ECG";
    form.Model.add_signal(ecg, {});
    form.update_data_list();
    click(form.Secondary_Data_StringGrid, 1);
    EXPECT_EQ(form.Model.Secondary_Signal_Index, 1);
    ui.expect_message("Signal \"ECG\" has no samples: choose another in the \"Secondary\" list.");
    form.Det_Peaks_Th_Button->click();
    form.Model.clear_signals();
    form.update_data_list();
    EXPECT_EQ(form.Primary_Data_StringGrid->rowCount(), 1);
    EXPECT_EQ(form.Secondary_Data_StringGrid->rowCount(), 0);
    ui.expect_message(NO_SIGNALS);
    form.Det_Peaks_Th_Button->click();
    ui.verify();
}

TEST_F(NLForm, DispSecond) {
    fill_and_show();
    EXPECT_EQ(form.Raw_Signals_Chart->count(2), 0);
    // The secondary's filtered samples follow its own analysis window, both ends drawn.
    form.Model.signal(1)->Analysis->Display_First_Sample = 100;
    form.Model.signal(1)->Analysis->Display_Last_Sample = 300;
    form.Disp_2nd_Signal_CheckBox->click();
    EXPECT_EQ(form.Raw_Signals_Chart->count(2), 20000);
    EXPECT_EQ(form.Raw_Signals_Chart->y_value(2, 123), form.Model.signal(1)->Samples[123]);
    EXPECT_EQ(form.Filtered_Signal_Chart->count(1), 201);
    EXPECT_EQ(form.Filtered_Signal_Chart->x_value(1, 0), 50.0);
    form.Disp_2nd_Signal_CheckBox->click();
    EXPECT_EQ(form.Raw_Signals_Chart->count(2), 0);
}

TEST_F(NLForm, MouseDragOfPeakTwo) {
    fill_and_show();
    form.resize(1400, 900);
    form.Det_Peaks_Th_Button->click();
    Zentrel_Chart& raw = *form.Raw_Signals_Chart;
    // Zoom so that peaks 1 .. 3 are far apart on screen.
    raw.set_bottom_range(raw.x_value(1, 1) - 20.0, raw.x_value(1, 3) + 20.0);
    raw.repaint_chart();
    const double from = raw.x_value(1, 2);
    const double to = from + 30.0;  // between its neighbours
    const QPoint a = raw.value_to_screen(from, 0.0).toPoint(), b = raw.value_to_screen(to, 0.0).toPoint();
    QWidget* view = raw.viewport();
    QTest::mousePress(view, Qt::LeftButton, {}, a);
    QTest::mouseMove(view, (a + b) / 2);
    QTest::mouseMove(view, b);
    const int expected = static_cast<int>(raw.x_value(1, 2) / 0.5);
    EXPECT_EQ(form.Model.signal(0)->Analysis.get().Peak_Positions[2], expected);
    EXPECT_NEAR(expected * 0.5, to, 2.0);
    QTest::mouseRelease(view, Qt::LeftButton, {}, b);
    EXPECT_EQ(form.Model.signal(0)->Analysis.get().Peak_Positions[2], expected);
    EXPECT_EQ(raw.x_value(1, 2), expected * 0.5);  // drawn again from the peaks
}

TEST_F(NLForm, RubberBandZoomSetsTheWindow) {
    fill_and_show();
    Zentrel_Chart& raw = *form.Raw_Signals_Chart;
    raw.repaint_chart();
    const QPoint a = raw.value_to_screen(2000.0, raw.left_min()).toPoint() + QPoint(0, -5);
    const QPoint b = raw.value_to_screen(4000.0, raw.left_min()).toPoint() + QPoint(0, -5);
    QWidget* view = raw.viewport();
    QTest::mousePress(view, Qt::LeftButton, {}, a);
    QTest::mouseMove(view, b);
    QTest::mouseRelease(view, Qt::LeftButton, {}, b);
    EXPECT_NEAR(raw.bottom_min(), 2000.0, 50.0);
    EXPECT_EQ(form.Filtered_Signal_Chart->bottom_min(), raw.bottom_min());
    EXPECT_EQ(form.Filtered_Signal_Chart->bottom_max(), raw.bottom_max());
    const Electrogram_Analysis_State& w = form.Model.signal(0)->Analysis.get();
    EXPECT_EQ(w.Display_First_Sample, static_cast<int>(raw.bottom_min() / 0.5));
    EXPECT_EQ(w.Display_Last_Sample, static_cast<int>(raw.bottom_max() / 0.5));
    EXPECT_EQ(form.Filtered_Signal_Chart->count(0), w.Display_Last_Sample - w.Display_First_Sample + 1);
}

struct Span_Case {
    int n;
    double dt;
};

// The filtered chart shows the raw chart's time span at once, whatever range it had
// before: the main window undoes the zoom of both charts before each show, when the raw
// chart is still empty. Every sample is drawn in both, at steps not exact in binary too.
TEST_F(NLForm, FilteredChartSpansTheRawChartFromTheShow) {
    const Span_Case cases[] = {{44, 0.4}, {3734, 1000.0 / 2034.5}, {2000, 0.5}};
    for (const Span_Case& c : cases) {
        const std::string what = std::to_string(c.n) + " samples at " + format_double(c.dt) + " ms";
        form.Model.clear_signals();
        form.Model.add_signal(beating("a", c.n, c.dt, 200.0), {});
        form.reset_and_clear_displays();
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        form.Butt_low_20_3th_order_checkbox->click();
        Zentrel_Chart& raw = *form.Raw_Signals_Chart;
        Zentrel_Chart& filtered = *form.Filtered_Signal_Chart;
        const std::vector<double>& f = form.Model.signal(0)->Analysis.get().Filtered_Samples;
        ASSERT_EQ(filtered.count(0), c.n) << what;
        EXPECT_EQ(raw.count(0), c.n) << what;
        EXPECT_EQ(filtered.bottom_min(), raw.bottom_min()) << what;
        EXPECT_EQ(filtered.bottom_max(), raw.bottom_max()) << what;
        EXPECT_EQ(filtered.min_x(0), raw.min_x(0)) << what;
        EXPECT_EQ(filtered.max_x(0), raw.max_x(0)) << what;
        for (int i = 0; i < c.n; i += std::max(1, c.n / 50))
            ASSERT_EQ(filtered.y_value(0, i), f[static_cast<std::size_t>(i)]) << what << ", sample " << i;
        form.Butt_low_20_3th_order_checkbox->click();
        form.hide();
    }
}

TEST_F(NLForm, AppearanceControls) {
    fill_and_show();
    form.Line_Thickness_ComboBox->setCurrentIndex(2);
    form.Line_Thickness_ComboBoxChange();
    EXPECT_EQ(form.Raw_Signals_Chart->pen_width(0), 3);
    EXPECT_EQ(form.Raw_Signals_Chart->pen_width(2), 3);
    EXPECT_EQ(form.Filtered_Signal_Chart->pen_width(1), 3);
    form.ColorSet_ComboBox->setCurrentIndex(1);
    form.ColorSet_ComboBoxChange();
    EXPECT_EQ(form.Raw_Signals_Chart->colour(0), QColor(Qt::black));
    EXPECT_EQ(form.Filtered_Signal_Chart->colour(0), QColor(Qt::black));
    EXPECT_EQ(form.Raw_Signals_Chart->colour(2), QColor(160, 160, 164));
    EXPECT_EQ(form.Filtered_Signal_Chart->colour(1), QColor(160, 160, 164));
    form.ColorSet_ComboBox->setCurrentIndex(0);
    form.ColorSet_ComboBoxChange();
    EXPECT_EQ(form.Raw_Signals_Chart->colour(2), QColor(Qt::red));
    form.Background_grid_CheckBox->click();
    EXPECT_FALSE(form.Background_grid_CheckBox->isChecked());
}

// n samples at `level` but for the first two (-1 and 2): a chart of such signals spans
// -1 to 2, and the lines lie level away from the plot's edges after their start.
Electrogram level_signal(const std::string& name, int n, double level) {
    Electrogram e;
    e.Name = name;
    e.Time_Step = 1.0;
    e.Samples.assign(static_cast<std::size_t>(n), level);
    e.Samples[0] = -1.0;
    e.Samples[1] = 2.0;
    return e;
}

// The signal lines are drawn as wide as "Line thickness" reads from the first paint of
// each opening: the filtered chart's two and the raw chart's secondary always, the raw
// primary when the box is chosen, and at 1 px again from the next drawing of the tab (a
// zoom, a new opening). Each is measured in the picture, and the chart reports the same
// width. Primary level at 0 (blue), secondary at 1 (red), "disp 2nd" ticked; long lines
// (drawn by the chart) and short ones (drawn by Qt).
TEST_F(NLForm, LineThicknessIsTheWidthDrawn) {
    struct Case {
        QSize size;
        int samples;
        bool drawn_by_chart;
    };
    const Case cases[] = {{QSize(1280, 800), 20000, true}, {QSize(1600, 1000), 400, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size.width() << " x " << c.size.height() << ", " << c.samples
                                        << " samples");
        TNL_Analysis_Form window;
        window.set_user_interaction(&ui);
        window.resize(c.size);
        window.Model.add_signal(level_signal("primary", c.samples, 0.0), {});
        window.Model.add_signal(level_signal("secondary", c.samples, 1.0), {});
        window.Model.Primary_Signal_Index = 0;
        window.Model.Secondary_Signal_Index = 1;
        // The filtered secondary is drawn over its own analysis window: the whole signal.
        window.Model.signal(1)->Analysis->Display_Last_Sample = c.samples - 1;
        window.Disp_2nd_Signal_CheckBox->setChecked(true);
        Zentrel_Chart& raw = *window.Raw_Signals_Chart;
        Zentrel_Chart& filtered = *window.Filtered_Signal_Chart;
        // Raw 0 and 2, filtered 0 and 1.
        const auto expect_widths = [&](const char* when, std::array<int, 4> widths) {
            SCOPED_TRACE(when);
            const std::pair<Zentrel_Chart*, int> lines[4] = {{&raw, 0}, {&raw, 2}, {&filtered, 0}, {&filtered, 1}};
            const QColor colours[4] = {Qt::blue, Qt::red, Qt::blue, Qt::red};
            for (std::size_t k = 0; k < 4; ++k) {
                auto [chart, series] = lines[k];
                SCOPED_TRACE(chart->objectName().toStdString() + " series " + std::to_string(series));
                ASSERT_GT(chart->count(series), 0);
                EXPECT_EQ(chart->drawn_line(series).has_value(), c.drawn_by_chart);
                EXPECT_EQ(colour_rows_at(*chart, 0.5 * (chart->bottom_min() + chart->bottom_max()), colours[k]),
                          widths[k]);
                EXPECT_EQ(chart->pen_width(series), widths[k]);
            }
        };
        window.reset_and_clear_displays();
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        ASSERT_EQ(window.size(), c.size);
        expect_widths("first opening", {1, 1, 1, 1});

        // The box stands on the "Time shifts" sheet: a person shows the sheet, then picks 3.
        window.PageControl1->setCurrentWidget(window.TimeShiftsTabSheet);
        QTest::keyClick(window.Line_Thickness_ComboBox, Qt::Key_Down);
        QTest::keyClick(window.Line_Thickness_ComboBox, Qt::Key_Down);
        ASSERT_EQ(window.Line_Thickness_ComboBox->currentText(), "3");
        expect_widths("3 chosen", {3, 3, 3, 3});

        // A rubber-band zoom over the middle fifth of the view.
        const double low = raw.bottom_min(), span = raw.bottom_max() - raw.bottom_min();
        const double y = 0.5;  // between the two lines
        const QPoint a = raw.value_to_screen(low + 0.4 * span, y).toPoint();
        const QPoint b = raw.value_to_screen(low + 0.6 * span, y).toPoint();
        QTest::mousePress(raw.viewport(), Qt::LeftButton, {}, a);
        QTest::mouseMove(raw.viewport(), b);
        QTest::mouseRelease(raw.viewport(), Qt::LeftButton, {}, b);
        ASSERT_TRUE(raw.bottom_zoomed());
        ASSERT_LT(raw.bottom_max() - raw.bottom_min(), 0.3 * span);
        expect_widths("zoomed", {1, 3, 3, 3});

        window.hide();
        window.reset_and_clear_displays();
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        ASSERT_FALSE(raw.bottom_zoomed());
        expect_widths("second opening", {1, 3, 3, 3});
        window.hide();
    }
    ui.verify();
}

TEST_F(NLForm, HandlersOnTheHiddenForm) {
    fill_and_show(false);
    ASSERT_FALSE(form.isVisible());
    // A bad edit of a ticked step ends the command with nothing filtered.
    form.Notch_Filter_CheckBox->setChecked(true);
    form.NothLow_Edit->setText("abc");
    ui.expect_message(Regex("Not a valid number: 'abc' .*"));
    form.Filter_CheckBoxClick();
    EXPECT_TRUE(form.Model.signal(0)->Analysis.get().Filtered_Samples.empty());
    ui.verify();
    // A notch whose low cut-off is not below its high one: one message for the whole list.
    form.NothLow_Edit->setText("25");
    ui.expect_message("Notch filter: low cut-off 25 Hz must lie below high cut-off 20 Hz.");
    form.Filter_CheckBoxClick();
    ui.verify();
    EXPECT_TRUE(form.Model.signal(1)->Analysis.get().Filtered_Samples.empty());
    form.NothLow_Edit->setText("15");
    form.Filter_CheckBoxClick();
    EXPECT_EQ(form.Model.signal(0)->Analysis.get().Filtered_Samples.size(), 20000u);

    form.Det_Peaks_Th_ButtonClick();
    EXPECT_FALSE(form.Model.signal(1)->Analysis.get().Peak_Positions.empty());

    // Import and export through the dialogs' requests, over the window the raw chart shows.
    form.recalculate_current_tab();
    Temp_Folder folder;
    ui.expect_save_file("Save As", (folder / "series.txt").string());
    form.Exportcurrentdataserie1Click();
    ui.expect_open_file("Open", (folder / "series.txt").string());
    form.ImportcurrentdataserieYvalue1Click();
    ASSERT_EQ(form.Model.Signals_List.size(), 3u);
    EXPECT_EQ(form.Model.signal(2)->Name, "series.txt");
    EXPECT_EQ(form.Secondary_Data_StringGrid->rowCount(), 3);
    // Filtered with the others: its filtered data are there for a click on its row.
    EXPECT_EQ(form.Model.signal(2)->Analysis.get().Filtered_Samples.size(), form.Model.signal(2)->Samples.size());
    ui.expect_open_file("Open", std::nullopt);
    form.ImportcurrentdataserieYvalue1Click();
    ui.expect_save_file("Save As", std::nullopt);
    form.Exportcurrentdataserie1Click();
    EXPECT_EQ(form.Model.Signals_List.size(), 3u);

    // The activity ratio.
    form.CAR_ButtonClick();
    EXPECT_EQ(form.COR_Label->text().toStdString(), form.Model.activity_ratio_caption());
    ui.verify();
}

// A mouse drag of one peak at dt 0.4 ms (not exact in binary) moves that peak alone;
// "Add marker" and "Remove marker" change only the peak they add or remove.
TEST_F(NLForm, PeakEditsChangeOnlyTheirPeak) {
    Electrogram e;
    e.Name = "a";
    e.Time_Step = 0.4;
    e.Samples.assign(300, 0.0);
    std::vector<int> peaks;
    for (int p = 7; p < 290; p += 7) peaks.push_back(p);
    e.Analysis->Peak_Positions = peaks;
    form.Model.add_signal(e, {});
    form.Data_Source_RadioGroup->set_item_index(static_cast<int>(NL_Data_Source::Raw_Signals));
    form.resize(1400, 900);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    const std::vector<int>& now = form.Model.signal(0)->Analysis.get().Peak_Positions;
    ASSERT_EQ(now, peaks);
    Zentrel_Chart& chart = *form.Raw_Signals_Chart;
    ASSERT_EQ(chart.count(1), static_cast<int>(peaks.size()));

    QWidget* view = chart.viewport();
    const QPoint from = chart.value_to_screen(peaks[20] * 0.4, 0.0).toPoint();
    const QPoint to = chart.value_to_screen((peaks[20] + 3) * 0.4, 0.0).toPoint();
    QTest::mousePress(view, Qt::LeftButton, {}, from);
    QTest::mouseMove(view, (from + to) / 2);
    QTest::mouseMove(view, to);
    QTest::mouseRelease(view, Qt::LeftButton, {}, to);
    ASSERT_EQ(now.size(), peaks.size());
    for (std::size_t k = 0; k < peaks.size(); ++k) {
        if (k != 20) {
            EXPECT_EQ(now[k], peaks[k]) << k;
        }
    }
    EXPECT_NEAR(now[20], peaks[20] + 3, 1);  // the pixel under the pointer
    std::vector<int> expected = now;

    // On flat data the search after peak 5 (at 42, the next at 49) takes its first sample:
    // round(43.75) + 1 = 45.
    emit chart.series_clicked(1, 5, 0, 0.0, 0.0);
    form.Add_Marker_Click();
    expected.insert(expected.begin() + 6, 45);
    EXPECT_EQ(now, expected);
    EXPECT_EQ(chart.count(1), static_cast<int>(expected.size()));
    emit chart.series_clicked(5, 30, 0, 0.0, 0.0);  // the second peak series edits the same peaks
    form.Remove_Marker_Click();
    expected.erase(expected.begin() + 30);
    EXPECT_EQ(now, expected);
    emit chart.series_clicked(3, 2, 0, 0.0, 0.0);  // the secondary's peaks: no edit of the primary
    form.Remove_Marker_Click();
    EXPECT_EQ(now, expected);
    ui.verify();
}

// An analysis window of no sample (its last before its first) is not exported: the
// message, and no file is asked for.
TEST_F(NLForm, ExportOfAnEmptyWindowAsksForNoFile) {
    fill_and_show(false);
    form.Raw_Signals_Chart->zoom_bottom(100.0, 100.2);  // samples 200 .. 200
    form.recalculate_current_tab();
    form.Model.signal(0)->Analysis->Display_Last_Sample = 199;
    ui.expect_message("The analysis window holds no sample: nothing to export.");
    form.Exportcurrentdataserie1Click();
    ui.verify();
}

TEST_F(NLForm, ApplyToAllRepaintsTwice) {
    fill_and_show(false);
    int draws = 0;
    const auto draw = form.Model.Draw_Charts;
    form.Model.Draw_Charts = [&] {
        ++draws;
        draw();
    };
    form.Rectification_checkbox->click();
    EXPECT_EQ(draws, 2);
    for (int i = 0; i < 2; ++i)
        for (double v : form.Model.signal(i)->Analysis.get().Filtered_Samples) ASSERT_GE(v, 0.0);
    form.FilterAllSigs_byDefault_CheckBox->setChecked(false);
    draws = 0;
    form.Rectification_checkbox->click();  // the primary only, one repaint
    EXPECT_EQ(draws, 1);
}

TEST_F(NLForm, CloseGivesOk) {
    for (const char* how : {"button", "menu"}) {
        form.show();
        if (std::string(how) == "button") form.Close_Button->click();
        else child<QAction>(form, "Close1")->trigger();
        EXPECT_EQ(form.result(), 1) << how;
        EXPECT_FALSE(form.isVisible()) << how;
    }
}

}  // namespace
