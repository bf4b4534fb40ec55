// The signal analysis window's "FFT", "Wavelets" (with the interval statistics and the
// cycle-length plot) and "Causality" tabs: controls, painters, handlers, and the hooks of
// every tab of this group.

#include <QButtonGroup>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "analysis/nl_causality.h"
#include "analysis/nl_histogram.h"
#include "analysis/nl_intervals.h"
#include "numerics/conversions.h"
#include "ui/forms/nl_analysis_form.h"
#include "ui/forms/zentrel_chart.h"

namespace {

// The box belongs to its parent, so Qt deletes it along with the sheet. It is read-only for the
// person, but the painters can still replace its text.
QPlainTextEdit* result_box(const char* name, QWidget* parent, int x, int y, int w, int h, const QString& text = {}) {
    auto* box = new QPlainTextEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setReadOnly(true);
    box->setGeometry(x, y, w, h);
    box->setPlainText(text);
    return box;
}

// Replaces the points of one series and leaves the chart's other series alone. The series is taken
// by value so that its vectors can be moved into the chart. It does not repaint; the caller does
// that once all its series are filled.
void show_series(Zentrel_Chart& chart, int series, NL_XY_Series s) {
    chart.clear(series);
    chart.set_points(series, std::move(s.xs), std::move(s.ys));
}

}  // namespace

//---- Building -----------------------------------------------------------------------------

void TNL_Analysis_Form::build_fft(QWidget* sheet) {
    FFT_Spectrum_Chart = new Zentrel_Chart("FFT_Spectrum_Chart", sheet);
    FFT_Spectrum_Chart->set_title("FFT spectrum");
    FFT_Spectrum_Chart->set_bottom_title("Hz");
    FFT_Spectrum_Chart->set_left_title("Amplitude");
    // Series are numbered in the order they are added: 0 is the spectrum line and 1 the marks. The
    // colours below and paint_FFT_spectrum use these numbers, so the order must not change alone.
    FFT_Spectrum_Chart->add_series(Series_Kind::Line, "Spectrum");
    FFT_Spectrum_Chart->add_series(Series_Kind::Point, "Marks");
    FFT_Spectrum_Chart->set_colour(0, Qt::black);
    FFT_Spectrum_Chart->set_colour(1, Qt::green);
    FFT_Spectrum_Chart->setGeometry(10, 10, 450, 300);
    FullFFT_Chart = new Zentrel_Chart("FullFFT_Chart", sheet);
    FullFFT_Chart->set_title("Full spectrum (Re+Im)");
    FullFFT_Chart->add_series(Series_Kind::Line, "Full spectrum");
    FullFFT_Chart->setGeometry(470, 10, 300, 145);
    Resampled_Chart = new Zentrel_Chart("Resampled_Chart", sheet);
    Resampled_Chart->set_title("Resampled");
    Resampled_Chart->add_series(Series_Kind::Line, "Resampled");
    Resampled_Chart->setGeometry(470, 165, 300, 145);
    Form_Placer f(sheet, 790, 10, 90, 60, 26);
    Min_DF_Edit = f.edit("Min_DF_Edit", "Min DF [Hz]", "3");
    Max_DF_Edit = f.edit("Max_DF_Edit", "Max DF [Hz]", "9");
    // The box sits 10 below the last edit, using the placer's position after both rows. Its
    // starting text lasts until the first paint clears it.
    FFT_Results_RichEdit = result_box("FFT_Results_RichEdit", sheet, 790, f.y() + 10, 200, 120, "DF=");
}

void TNL_Analysis_Form::build_wavelets(QWidget* sheet) {
    Wavelet_Spectrum_Chart = new Zentrel_Chart("Wavelet_Spectrum_Chart", sheet);
    Wavelet_Spectrum_Chart->set_title("Wavelet Spectrum");
    // The numbering matters here as well: paint_wavelet_spectrum fills 0 with the power and 1 with
    // the peaks, and the tab's clearing hook empties both.
    Wavelet_Spectrum_Chart->add_series(Series_Kind::Line, "Wavelet power");
    Wavelet_Spectrum_Chart->add_series(Series_Kind::Point, "Wavelet peaks");
    Wavelet_Spectrum_Chart->set_colour(0, Qt::red);
    Wavelet_Spectrum_Chart->set_rectangle_marks(0, true);
    Wavelet_Spectrum_Chart->setGeometry(10, 10, 450, 200);
    Form_Placer f(sheet, 470, 10, 200, 60, 26);
    Wavelet_Scaling_Min_Edit = f.edit("Wavelet_Scaling_Min_Edit", "Scaling factor range [Min,Max]", "0.1");
    Wavelet_Scaling_Max_Edit = f.edit("Wavelet_Scaling_Max_Edit", "Scaling factor range [Min,Max]", "0.2");
    // The step is read only while the range box below is ticked, whereas the two limits are read
    // at each calculation.
    Wavelet_Step_Edit = f.edit("Wavelet_Step_Edit", "Scaling factor step", "0.02");
    Range_Wavelet_Scaling_CheckBox =
        f.check("Range_Wavelet_Scaling_CheckBox", "Use range of scaling factors", false);
    Wavelet_integrated_spect_RadioGroup =
        f.radio("Wavelet_integrated_spect_RadioGroup", "Integrated spectrum", {"Mean", "Max"}, 0);
    WS_RadioGroup = f.radio("WS_RadioGroup", "Source", {"Raw electrogram", "Filtered "}, 0);
    Calculate_Wavelet_Spectrum_Button =
        make_button(sheet, "Calculate_Wavelet_Spectrum_Button", "Calculate", f.x(), f.y(), 110, 25);
    // Placed by hand on the same line: the first button is 110 wide, so an offset of 120 leaves a
    // gap of 10.
    Calculate_Wavelet_For_All_Sigs_Button = make_button(sheet, "Calculate_Wavelet_For_All_Sigs_Button",
                                                        "Calculate for ALL", f.x() + 120, f.y(), 110, 25);
    connect(Calculate_Wavelet_Spectrum_Button, &QPushButton::clicked, this,
            [this] { Calculate_Wavelet_Spectrum_ButtonClick(); });
    connect(Calculate_Wavelet_For_All_Sigs_Button, &QPushButton::clicked, this,
            [this] { Calculate_Wavelet_For_All_Sigs_ButtonClick(); });

    Cycle_Lengths_Chart = new Zentrel_Chart("Cycle_Lengths_Chart", sheet);
    Cycle_Lengths_Chart->set_title("Cycle lengths");
    Cycle_Lengths_Chart->add_series(Series_Kind::Line, "Cycle lengths");
    Cycle_Lengths_Chart->set_colour(0, Qt::green);
    Cycle_Lengths_Chart->set_rectangle_marks(0, true);
    Cycle_Lengths_Chart->setGeometry(10, 220, 450, 200);
    Form_Placer g(sheet, 760, 10, 120, 60, 26);
    // The last argument is the index of the item chosen at the start, here "Time".
    IndexORTime_RadioGroup = g.radio("IndexORTime_RadioGroup", "Index or time", {"Index", "Time"}, 1);
    CLs_Labels_Display_CheckBox = g.check("CLs_Labels_Display_CheckBox", "Display labels", false);
    ISI_RichEdit = result_box("ISI_RichEdit", sheet, 760, g.y() + 10, 250, 130);
    // Both groups share one handler, which refills the cycle-length plot and its statistics and
    // does not recalculate the spectrum. idClicked comes from clicks only, so set_item_index
    // called by show_settings does not start it.
    for (Radio_Group_Box* group : {IndexORTime_RadioGroup, WS_RadioGroup})
        connect(group->Buttons, &QButtonGroup::idClicked, this, [this] { IndexORTime_RadioGroupClick(); });
    connect(CLs_Labels_Display_CheckBox, &QCheckBox::clicked, this, [this] { IndexORTime_RadioGroupClick(); });
}

void TNL_Analysis_Form::build_causality(QWidget* sheet) {
    Form_Placer f(sheet, 10, 10, 130, 60, 26);
    CMin_Edit = f.edit("CMin_Edit", "Range of delays [ms]", "0");
    CMax_Edit = f.edit("CMax_Edit", "Range of delays [ms]", "100");
    CStep_Edit = f.edit("CStep_Edit", "step [ms]", "5");
    AFCL_Caus_Edit = f.edit("AFCL_Caus_Edit", "AFCL [ms]", "180");
    CSource_RadioGroup = f.radio("CSource_RadioGroup", "Source", {"Raw electrogram", "Filtered "}, 0);
    ECTC_RadioGroup = f.radio("ECTC_RadioGroup", "Electrogram type", {"Unipolar", "Bipolar"}, 0);
    Causality_Button = make_button(sheet, "Causality_Button", "Calculate", f.x(), f.y(), 100, 25);
    connect(Causality_Button, &QPushButton::clicked, this, [this] { Causality_ButtonClick(); });
    for (Radio_Group_Box* group : {CSource_RadioGroup, ECTC_RadioGroup})
        connect(group->Buttons, &QButtonGroup::idClicked, this, [this] { IndexORTime_RadioGroupClick(); });
    // The chart gets no title here, because Causality_ButtonClick sets it from the note of each
    // calculation.
    Two_point_Causality_Chart = new Zentrel_Chart("Two_point_Causality_Chart", sheet);
    Two_point_Causality_Chart->add_series(Series_Kind::Point, "Coherence");
    Two_point_Causality_Chart->set_pen_width(0, 2);
    Two_point_Causality_Chart->setGeometry(220, 10, 500, 300);
}

// Each tab is registered with three hooks in a fixed order: recalculate, paint and clear. An empty
// one means the tab has nothing to do at that step. The names have to equal the object names of
// the tab sheets.
void TNL_Analysis_Form::register_analysis_tabs() {
    Model.register_tab("Histogram_TabSheet", {[this] { recalculate_histogram(); }, [this] { paint_histogram(); },
                                              [this] { Histogram_Chart->clear(0); }});
    Model.register_tab("FFT_TabSheet", {[this] {
                                            // Both ends of the display window are inclusive. First
                                            // 100 and last 99 therefore mean no sample and end the
                                            // hook, while 100 and 100 is one sample and goes on to
                                            // the calculation.
                                            const Electrogram_Analysis_State& a =
                                                Model.signal(Model.Primary_Signal_Index)->Analysis.get();
                                            // A window without a sample has no spectrum; the
                                            // last one stays, as for a window too short.
                                            if (a.Display_Last_Sample < a.Display_First_Sample) return;
                                            calculate_FFT_spectrum(Model.get_data_for_analysis(Model.Primary_Signal_Index),
                                                                   a.Display_First_Sample, a.Display_Last_Sample);
                                        },
                                        [this] { paint_FFT_spectrum(); }, {}});
    // There is no recalculation hook, so painting draws the spectrum as last calculated. The
    // clearing hook covers the cycle-length chart too, since painting this tab fills it.
    Model.register_tab("Wavelet_TabSheet", {{}, [this] { paint_wavelet_spectrum(); }, [this] {
                                                Wavelet_Spectrum_Chart->clear(0);
                                                Wavelet_Spectrum_Chart->clear(1);
                                                Cycle_Lengths_Chart->clear(0);
                                            }});
    Model.register_tab("Poincare_TabSheet", {{}, [this] { P_Map_PaintBoxPaint(); }, {}});
    // The pair table in the model is emptied together with both scatter series, so the chart and
    // the table do not disagree after a clear.
    Model.register_tab("Correlation_TabSheet", {{}, [this] { paint_R_matrix(); }, [this] {
                                                    Model.Pair_Table.clear();
                                                    Scatter_Chart->clear(0);
                                                    Scatter_Chart->clear(1);
                                                }});
    // Hands the model a callback for the interval step of signal k, so that the model can run it
    // without knowing the form.
    Model.set_interval_step([this](int k) { calculate_ISIs_from_wavelet_peaks(k); });
}

//---- FFT ----------------------------------------------------------------------------------

int TNL_Analysis_Form::calculate_FFT_spectrum(const std::vector<double>& data, int first, int last) {
    // The band is read first, so a bad text changes nothing.
    const NL_Settings& band = read_settings({NL_Fields::FFT_Band});
    const Electrogram* p = Model.signal(Model.Primary_Signal_Index);
    // The time step comes from the first listed signal, while the length comes from the primary
    // one. If either is missing, the method ends without touching the spectrum.
    const Electrogram* first_signal = Model.signal(0);
    if (!p || !first_signal) return 1;
    // The leading :: selects the free function of the same name; without it the lookup would stop
    // at this method, which takes three arguments.
    const int status = ::calculate_FFT_spectrum(Model.FFT, data, first, last, static_cast<int>(p->Samples.size()),
                                                first_signal->Time_Step, band.Min_DF, band.Max_DF);
    // A refusal is reported only if there is someone to report it to: interaction_ may be null
    // here.
    if (status == FFT_TOO_LONG && interaction_) interaction_->message(FFT_WINDOW_TOO_LONG);
    if (status == FFT_NO_TIME_STEP && interaction_) interaction_->message(TIME_STEP_NOT_SET);
    // The result is 1 on both paths, so it tells the caller nothing about success; the status is
    // used only for the messages above.
    return 1;
}

void TNL_Analysis_Form::paint_FFT_spectrum() {
    show_series(*FullFFT_Chart, 0, full_FFT_series(Model.FFT));
    show_series(*Resampled_Chart, 0, resampled_series(Model.FFT));
    // The marks are emptied and not refilled here, so marks from an earlier spectrum do not stay
    // over the new line.
    FFT_Spectrum_Chart->clear(1);
    show_series(*FFT_Spectrum_Chart, 0, power_spectrum_series(Model.FFT));
    // Lines are appended below, so the old text has to go first or the results would pile up with
    // each paint.
    FFT_Results_RichEdit->clear();
    for (const std::string& line : FFT_result_lines(Model.FFT)) FFT_Results_RichEdit->appendPlainText(QString::fromStdString(line));
    for (Zentrel_Chart* chart : {FullFFT_Chart, Resampled_Chart, FFT_Spectrum_Chart}) chart->repaint_chart();
}

//---- Wavelets and intervals ---------------------------------------------------------------

void TNL_Analysis_Form::recalculate_wavelet_spectrum_page(int signal_index) {
    // The peak settings are read along with the wavelet ones, in a single call, so a bad text in
    // either group stores nothing. s.wavelets() is a method, not the Wavelets field, and is called
    // after both groups have been stored, so it sees the new values.
    const NL_Settings& s = read_settings({NL_Fields::Wavelets, NL_Fields::Peaks});
    ::recalculate_wavelet_spectrum_page(Model, signal_index, s.wavelets(), *interaction_);
}

void TNL_Analysis_Form::calculate_ISIs_from_wavelet_peaks(int signal_index) {
    ::calculate_ISIs_from_wavelet_peaks(Model, signal_index, interaction_);
}

void TNL_Analysis_Form::paint_wavelet_spectrum() {
    // Only the source is read, not the whole wavelet group. A half-typed scaling factor therefore
    // cannot stop a repaint, because this group contains just a radio choice, which has no text to
    // parse.
    const bool filtered = read_settings({NL_Fields::Wavelet_Source}).Wavelets.Filtered_Source;
    show_series(*Wavelet_Spectrum_Chart, 0, wavelet_spectrum_series(Model, Model.Primary_Signal_Index, filtered));
    show_series(*Wavelet_Spectrum_Chart, 1, wavelet_peak_series(Model, Model.Primary_Signal_Index));
    Wavelet_Spectrum_Chart->repaint_chart();
    // The cycle-length plot lives on the same tab, so painting the spectrum refreshes it as well.
    fill_wavelet_CL_plots();
}

void TNL_Analysis_Form::fill_wavelet_CL_plots() {
    Cycle_Length_Plot plot =
        ::fill_wavelet_CL_plots(Model, read_settings({NL_Fields::Cycle_Lengths}).Cycle_Lengths_In_Time);
    // When there is nothing to draw, the chart and the statistics keep their previous contents.
    if (!plot.drawn) return;
    // Only the points are moved out; plot.lines is still intact for the loop below.
    show_series(*Cycle_Lengths_Chart, 0, std::move(plot.points));
    Cycle_Lengths_Chart->repaint_chart();
    ISI_RichEdit->clear();
    for (const std::string& line : plot.lines) ISI_RichEdit->appendPlainText(QString::fromStdString(line));
}

void TNL_Analysis_Form::Calculate_Wavelet_Spectrum_ButtonClick() {
    selection_command("Calculate wavelet spectrum", [this] {
        // The window goes into the model and then into its edit, in that order, before the
        // calculation. recalculate_wavelet_spectrum_page reads the peak edits again, so without
        // the show the old text would overwrite 2000. The value stays after the command and also
        // applies to later peak detection.
        Model.Settings.Peaks.Window = 2000.0;
        show_settings({&Model.Settings.Peaks.Window});
        recalculate_wavelet_spectrum_page(Model.Primary_Signal_Index);
        repaint_current_tab();
    });
}

void TNL_Analysis_Form::Calculate_Wavelet_For_All_Sigs_ButtonClick() {
    selection_command("Calculate wavelet spectrum for all", [this] {
        // Unlike the single calculation, this keeps the peak window as typed. The settings are
        // read again for each signal, so a bad text already stops the first pass, before any
        // signal is calculated. The repaint inside the loop comes after each signal, not once at
        // the end.
        for (int k = 0; k < static_cast<int>(Model.Signals_List.size()); ++k) {
            recalculate_wavelet_spectrum_page(k);
            repaint_current_tab();
        }
    });
}

void TNL_Analysis_Form::IndexORTime_RadioGroupClick() {
    command("Cycle lengths", [this] { fill_wavelet_CL_plots(); });
}

//---- Causality ----------------------------------------------------------------------------

void TNL_Analysis_Form::Causality_ButtonClick() {
    selection_command("Causality", [this] {
        // A reference into the model's settings, stored by this read, so the calculation works on
        // the values now on screen.
        const Causality_Settings& s = read_settings({NL_Fields::Causality}).Causality;
        std::string note;
        std::optional<NL_XY_Series> points = calculate_causality(Model, s, *interaction_, &note);
        // Without a result, the previous points and title remain on the chart.
        if (!points) return;
        show_series(*Two_point_Causality_Chart, 0, std::move(*points));
        // The note says which lags gave no value (none is drawn for them).
        Two_point_Causality_Chart->set_title(QString::fromStdString(note));
        Two_point_Causality_Chart->repaint_chart();
    });
}
