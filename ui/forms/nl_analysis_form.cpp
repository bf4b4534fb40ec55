/*
 * Builds the window that shows a pair of signals in a raw and a filtered chart with a set of
 * analysis tabs, and turns user events into calls on Model, which holds the signals. Handlers that
 * need the Model wrap their work in command, which runs it only when interaction_ is set. Before a
 * tab is recalculated or repainted, sync_view copies the time window, the active sheet and the
 * data source into the Model. Drawing comes back through Draw_Charts and the functions registered
 * per tab. Hiding the window clears plots and data.
 */
#include "ui/forms/nl_analysis_form.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>

#include "analysis/nl_intervals.h"
#include "analysis/nl_layout.h"
#include "numerics/conversions.h"
#include "numerics/run_command.h"
#include "ui/forms/zentrel_chart.h"

// The all-signals picture: shows All_Signals_Bitmap and hands the mouse to the window
// (the gain drag).
class All_Signals_Box : public QWidget {
public:
    // The box keeps a reference to the window and, as a widget inside it, is destroyed along with
    // it.
    All_Signals_Box(TNL_Analysis_Form& form, QWidget* parent) : QWidget(parent), form_(form) {
        setObjectName("Signals_Display_PaintBox");
        // Without tracking, Qt sends move events only while a button is held, so all_signals_mouse
        // sees moves as drags.
        setMouseTracking(false);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // The bitmap is null until apply_layout creates it. The box only copies it to the screen;
        // paint_all_signals does the drawing.
        if (!form_.All_Signals_Bitmap.isNull()) p.drawImage(0, 0, form_.All_Signals_Bitmap);
    }
    void mousePressEvent(QMouseEvent* e) override { forward(0, e); }
    void mouseMoveEvent(QMouseEvent* e) override { forward(1, e); }
    void mouseReleaseEvent(QMouseEvent* e) override { forward(2, e); }

private:
    void forward(int kind, QMouseEvent* e) {
        // The bitmap is drawn at (0, 0), so a position in the widget is also a pixel of the
        // picture. For a move Qt reports no button, which becomes code -1; all_signals_mouse
        // therefore remembers the button of the press.
        const QPoint p = e->position().toPoint();
        form_.all_signals_mouse(kind, mouse_button_code(e->button()), p.x(), p.y());
    }
    TNL_Analysis_Form& form_;
};

namespace {

// Series of the raw chart, in order.
enum Raw_Series { RAW_PRIMARY, RAW_PEAKS, RAW_SECONDARY, RAW_SECONDARY_PEAKS, RAW_CAFE, RAW_PEAKS_2, RAW_TEMPLATE };
// Series of the filtered chart.
enum Filtered_Series { FILTERED_PRIMARY, FILTERED_SECONDARY, FILTERED_PEAKS };

// The second signal's colour in the "Black/gray" set.
const QColor GRAY(160, 160, 164);

// The name is a key, not decoration: sync_view passes the current sheet's objectName to the Model
// as the active sheet, and register_tab uses the same names. The tab widget owns the sheet.
QWidget* add_sheet(QTabWidget* pages, const char* name, const QString& caption) {
    auto* sheet = new QWidget(pages);
    sheet->setObjectName(QString::fromLatin1(name));
    pages->addTab(sheet, caption);
    return sheet;
}

// (p * dt, 0) for every peak p.
void add_peaks(Zentrel_Chart& chart, int series, const std::vector<int>& peaks, double dt) {
    // The ys are sized at once, one zero per peak, so both vectors have equal length. A peak at
    // sample 250 with a step of 0.5 is drawn at x 125.
    std::vector<double> xs, ys(peaks.size(), 0.0);
    xs.reserve(peaks.size());
    for (int p : peaks) xs.push_back(p * dt);
    chart.set_points(series, std::move(xs), std::move(ys));
}

// (i * dt, v[i]) for i in [first, last) inside v.
void add_samples(Zentrel_Chart& chart, int series, const std::vector<double>& v, double dt, long long first,
                 long long last) {
    // The range is cut to the vector, so callers may pass bounds that lie outside it: -5 and 200
    // on 100 samples draw samples 0 to 99.
    first = std::max(0LL, first);
    last = std::min(static_cast<long long>(v.size()), last);
    std::vector<double> xs, ys;
    // A range that is empty or reversed after the cut must not reach reserve: a negative
    // difference cast to size_t would ask for an enormous amount. The series then gets no points.
    if (last > first) {
        xs.reserve(static_cast<std::size_t>(last - first));
        ys.reserve(static_cast<std::size_t>(last - first));
    }
    for (long long i = first; i < last; ++i) {
        xs.push_back(static_cast<double>(i) * dt);
        ys.push_back(v[static_cast<std::size_t>(i)]);
    }
    chart.set_points(series, std::move(xs), std::move(ys));
}

}  // namespace

// The order of the steps matters. build_menu creates Client, the parent of what build_frame makes;
// connect_charts needs the charts and the popup menu from build_frame; the settings and the line
// width need their controls; and apply_layout measures the finished sheets, so it comes last.
TNL_Analysis_Form::TNL_Analysis_Form(QWidget* parent) : Zentrel_Dialog("NL_Analysis_Form", "NL analysis", parent) {
    OpenDialog1.title = "Open";
    SaveDialog1.title = "Save As";
    build_menu();
    build_frame();
    connect_charts();
    register_own_tabs();
    register_analysis_tabs();
    // The window holds many small charts: their plots take what margins would.
    for (Zentrel_Chart* chart : findChildren<Zentrel_Chart*>()) chart->set_compact();
    // The function captures this, so the Model must not call it once the window is gone. It also
    // expects two valid signal indices, see draw_signal_charts.
    Model.Draw_Charts = [this] { draw_signal_charts(); };
    show_all_settings();
    set_line_thickness();
    // Qt holds back the resize event of a hidden widget until it is shown, so the layout is
    // applied by hand once here.
    resize(1200, 800);
    apply_layout();
}

// The body of a destructor runs before members and child widgets are destroyed, so the movie stops
// while all it could touch still exists.
TNL_Analysis_Form::~TNL_Analysis_Form() { stop_synch_movie(); }

// Without an interaction_ the body is skipped silently. That is why bodies run through here may
// dereference interaction_ without a check; code called from elsewhere may not.
void TNL_Analysis_Form::command(const char* name, const std::function<void()>& body) {
    if (interaction_) run_command(*interaction_, name, body);
}

//---- Building -----------------------------------------------------------------------------

void TNL_Analysis_Form::build_menu() {
    // A QDialog has no menu bar area of its own, so the bar is an ordinary child that apply_layout
    // places along the top edge.
    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName("MainMenu1");
    QMenu* file = MainMenu1->addMenu("File");
    file->setObjectName("File1");
    QAction* import = file->addAction("Import data serie (Y value)");
    import->setObjectName("ImportcurrentdataserieYvalue1");
    connect(import, &QAction::triggered, this, [this] { ImportcurrentdataserieYvalue1Click(); });
    QMenu* exports = file->addMenu("Export");
    exports->setObjectName("Export1");
    QAction* export_series = exports->addAction("Export current data serie (Y value)");
    export_series->setObjectName("Exportcurrentdataserie1");
    connect(export_series, &QAction::triggered, this, [this] { Exportcurrentdataserie1Click(); });
    QAction* close = file->addAction("Close");
    close->setObjectName("Close1");
    // Closing from the menu gives OK, like Close_Button, whereas Esc and the title bar give Cancel
    // through the base class.
    connect(close, &QAction::triggered, this, [this] { finish(Modal_Result::OK); });
    // Holds everything below the menu bar. Layout rectangles are relative to it, and apply_layout
    // looks its widgets up by objectName.
    Client = new QWidget(this);
    Client->setObjectName("NL_Analysis_Form_Client");
    // The template and the peak exports
    build_template_and_export_menu();
}

void TNL_Analysis_Form::build_frame() {
    Primary_Data_Label = new QLabel(PRIMARY_LIST, Client);
    Primary_Data_Label->setObjectName("Primary_Data_Label");
    Secondary_Data_Label = new QLabel(SECONDARY_LIST, Client);
    Secondary_Data_Label->setObjectName("Secondary_Data_Label");
    // The loop runs over the addresses of the two member pointers, so that it can create each grid
    // and store it in its member.
    for (QTableWidget** grid : {&Primary_Data_StringGrid, &Secondary_Data_StringGrid}) {
        *grid = new QTableWidget(Client);
        (*grid)->horizontalHeader()->hide();
        (*grid)->verticalHeader()->hide();
        (*grid)->setEditTriggers(QAbstractItemView::NoEditTriggers);
        (*grid)->setSelectionBehavior(QAbstractItemView::SelectRows);
        (*grid)->setSelectionMode(QAbstractItemView::SingleSelection);
        (*grid)->verticalHeader()->setDefaultSectionSize((*grid)->fontMetrics().height() + 8);
        // cellClicked comes from the mouse only, so when show_selection moves the current cell
        // this handler does not run.
        connect(*grid, &QTableWidget::cellClicked, this, [this] { Data_StringGridClick(); });
    }
    Primary_Data_StringGrid->setObjectName("Primary_Data_StringGrid");
    Secondary_Data_StringGrid->setObjectName("Secondary_Data_StringGrid");
    // Both grids must exist by now, since the call fills the two of them.
    update_data_list();
    Data_Source_RadioGroup = new Radio_Group_Box(
        "Data_Source_RadioGroup", "Data source for analysis",
        {"Raw signals", "Filtered signals", "Peaks positions ", "Inter peak intervals"}, 1, Client);
    // idClicked is emitted for clicks, not when code checks a button, so setting the source from
    // code starts no recalculation.
    connect(Data_Source_RadioGroup->Buttons, &QButtonGroup::idClicked, this, [this] {
        command("Data source", [this] {
            recalculate_current_tab();
            repaint_current_tab();
        });
    });
    Close_Button = make_button(Client, "Close_Button", "Close", 0, 0, 75, 25);
    connect(Close_Button, &QPushButton::clicked, this, [this] { finish(Modal_Result::OK); });
    // The tick changes only what is drawn, so the tab is repainted without being recalculated.
    Disp_2nd_Signal_CheckBox = new QCheckBox("disp 2nd", Client);
    Disp_2nd_Signal_CheckBox->setObjectName("Disp_2nd_Signal_CheckBox");
    connect(Disp_2nd_Signal_CheckBox, &QCheckBox::clicked, this,
            [this] { command("disp 2nd", [this] { repaint_current_tab(); }); });

    Raw_Signals_Chart = new Zentrel_Chart("Raw_Signals_Chart", Client);
    Raw_Signals_Chart->set_title("Original signal");
    // Names and kinds are listed in the order of Raw_Series. The enum values serve as series
    // numbers in the calls below, so a new series has to go into the enum and both arrays at the
    // same position, and the loop's count has to grow with it.
    const char* raw_names[] = {"Primary signal", "Primary peaks", "Secondary signal", "Secondary peaks",
                               "CAFE peaks", "Primary peaks 2", "Selected Template"};
    const Series_Kind raw_kinds[] = {Series_Kind::Line,  Series_Kind::Point, Series_Kind::Line, Series_Kind::Point,
                                     Series_Kind::Point, Series_Kind::Point, Series_Kind::Line};
    for (int i = 0; i < 7; ++i) Raw_Signals_Chart->add_series(raw_kinds[i], raw_names[i]);
    Raw_Signals_Chart->set_colour(RAW_PRIMARY, Qt::blue);
    Raw_Signals_Chart->set_colour(RAW_SECONDARY, Qt::red);
    Raw_Signals_Chart->set_colour(RAW_TEMPLATE, Qt::red);
    Raw_Signals_Chart->set_style(RAW_TEMPLATE, Line_Style::Dash);
    // Only the first peak series can be dragged; RAW_PEAKS_2 shows the same positions but stays
    // fixed.
    Raw_Signals_Chart->set_draggable(RAW_PEAKS, true);
    Filtered_Signal_Chart = new Zentrel_Chart("Filtered_Signal_Chart", Client);
    Filtered_Signal_Chart->set_title("Filtered signal");
    Filtered_Signal_Chart->add_series(Series_Kind::Line, "Primary filtered");
    Filtered_Signal_Chart->add_series(Series_Kind::Line, "Secondary filtered");
    Filtered_Signal_Chart->add_series(Series_Kind::Point, "Filtered peaks");
    Filtered_Signal_Chart->set_colour(FILTERED_PRIMARY, Qt::blue);
    Filtered_Signal_Chart->set_colour(FILTERED_SECONDARY, Qt::red);

    // Opened by a right click on a raw series, see connect_charts. Its two actions work on the
    // point remembered from that click.
    DWT_Chart_Add_Remove_PopupMenu = new QMenu(this);
    DWT_Chart_Add_Remove_PopupMenu->setObjectName("DWT_Chart_Add_Remove_PopupMenu");
    QAction* add = DWT_Chart_Add_Remove_PopupMenu->addAction("Add marker");
    add->setObjectName("Add_marker1");
    connect(add, &QAction::triggered, this, [this] { Add_Marker_Click(); });
    QAction* remove = DWT_Chart_Add_Remove_PopupMenu->addAction("Remove marker");
    remove->setObjectName("Remove_marker1");
    connect(remove, &QAction::triggered, this, [this] { Remove_Marker_Click(); });

    PageControl1 = new QTabWidget(Client);
    PageControl1->setObjectName("PageControl1");
    Filtering_TabSheet = add_sheet(PageControl1, "Filtering_TabSheet", "Combined");
    Preak_Detection_TabSheet = add_sheet(PageControl1, "Preak_Detection_TabSheet", "Peak Det.");
    All_sigs_TabSheet = add_sheet(PageControl1, "All_sigs_TabSheet", "All display");
    TabSheet4 = add_sheet(PageControl1, "TabSheet4", "MPC in time");
    Poincare_TabSheet = add_sheet(PageControl1, "Poincare_TabSheet", "Poincare ");
    Correlation_TabSheet = add_sheet(PageControl1, "Correlation_TabSheet", "Corr");
    Histogram_TabSheet = add_sheet(PageControl1, "Histogram_TabSheet", "Histogram");
    FFT_TabSheet = add_sheet(PageControl1, "FFT_TabSheet", "FFT");
    Wavelet_TabSheet = add_sheet(PageControl1, "Wavelet_TabSheet", "Wavelets");
    Synchronization_TabSheet = add_sheet(PageControl1, "Synchronization_TabSheet", "Synch");
    TimeShiftsTabSheet = add_sheet(PageControl1, "TimeShiftsTabSheet", "Time shifts");
    Recur_TabSheet = add_sheet(PageControl1, "Recur_TabSheet", "Recurrence");
    TabSheet2 = add_sheet(PageControl1, "TabSheet2", "Mscal rcmp");
    TabSheet3 = add_sheet(PageControl1, "TabSheet3", "Causality");
    Frac_TabSheet = add_sheet(PageControl1, "Frac_TabSheet", "LAVA");
    PageControl1->setCurrentWidget(Filtering_TabSheet);
    // Connected after the sheets are added and the first one is chosen, because QTabWidget also
    // emits currentChanged for those steps, when the tab contents are not built yet.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] {
        command("Tab sheet", [this] {
            recalculate_current_tab();
            repaint_current_tab();
        });
    });
    build_combined(Filtering_TabSheet);
    build_peak_detection(Preak_Detection_TabSheet);
    build_all_display(All_sigs_TabSheet);
    build_synch(Synchronization_TabSheet);
    build_time_shifts(TimeShiftsTabSheet);
    build_histogram(Histogram_TabSheet);
    build_time_shift_histogram(TimeShiftsTabSheet);
    build_poincare(Poincare_TabSheet);
    build_correlation(Correlation_TabSheet);
    build_fft(FFT_TabSheet);
    build_wavelets(Wavelet_TabSheet);
    build_causality(TabSheet3);
    // Self-convergence and multiscale recomposition
    build_convergence(TabSheet2);
    // MPC in time, the Synch movie, LAVA
    build_mpc_in_time(TabSheet4);
    build_synch_movie(Synchronization_TabSheet);
    build_recurrence_buttons(Recur_TabSheet);
    build_lava(Frac_TabSheet);
}

void TNL_Analysis_Form::build_combined(QWidget* sheet) {
    // Four columns side by side, each label + 8 + field wide. This one spans x 10 to 268, the next
    // 290 to 548, the third 570 to 888 and the last 890 to 1078, so widening a label here means
    // moving the columns to its right.
    Form_Placer a(sheet, 10, 10, 190, 60, 26);
    First_Derivative_CheckBox = a.check("First_Derivative_CheckBox", "1st derivative", false);
    Second_Derivative_CheckBox = a.check("Second_Derivative_CheckBox", "2nd derivative", false);
    Derivative_Range_Edit = a.edit("Derivative_Range_Edit", "Range for derivative", "3");
    Notch_Filter_CheckBox = a.check("Notch_Filter_CheckBox", "Notch filter", false);
    NothLow_Edit = a.edit("NothLow_Edit", "Notch low [Hz]", "15");
    NothHigh_Edit = a.edit("NothHigh_Edit", "Notch high [Hz]", "20");
    Butt_band_40_250_3th_order_checkbox =
        a.check("Butt_band_40_250_3th_order_checkbox", "Butt_band_40_250_3rd_order", false);
    Rectification_checkbox = a.check("Rectification_checkbox", "Rectification", false);
    Butt_low_20_3th_order_checkbox = a.check("Butt_low_20_3th_order_checkbox", "Butt_low_20_3rd_order", false);
    Custom_Butt_Filter_CheckBox = a.check("Custom_Butt_Filter_CheckBox", "Custom Butterworth filter", false);
    BW_Filter_Order_Edit = a.edit("BW_Filter_Order_Edit", "Filter order ", "3");
    BW_Filter_Low_Edit = a.edit("BW_Filter_Low_Edit", "Low cutoff [Hz]", "3");
    BW_Filter_Up_Edit = a.edit("BW_Filter_Up_Edit", "Up cutoff [Hz]", "50");

    Form_Placer b(sheet, 290, 10, 190, 60, 26);
    MedianFilter_CheckBox = b.check("MedianFilter_CheckBox", "Median filter", false);
    Median_WL_Edit = b.edit("Median_WL_Edit", "Window size [ms]", "40");
    SLWMM_CheckBox = b.check("SLWMM_CheckBox", "(max-min) in sliding window", false);
    SlidingmaxminEdit = b.edit("SlidingmaxminEdit", "Window size [ms]", "40");
    Sliding_Window_SD_CheckBox = b.check("Sliding_Window_SD_CheckBox", "Sliding window SD", false);
    SD_Window_Edit = b.edit("SD_Window_Edit", "Window[ms]", "30");
    Sum_Abs_Window_CheckBox = b.check("Sum_Abs_Window_CheckBox", "Sum of abs value in window", false);
    Sum_Abs_Window_Edit = b.edit("Sum_Abs_Window_Edit", "Sum window [ms]", "30");
    Normalize__CheckBox = b.check("Normalize__CheckBox", "Normalize", false);
    Normalization_Window_Edit = b.edit("Normalization_Window_Edit", "Normalization window [ms]", "300");
    Set_av_SD_CheckBox = b.check("Set_av_SD_CheckBox", "Set av=0,SD=1", false);
    Hilb_Phase_CheckBox = b.check("Hilb_Phase_CheckBox", "Phase from Hilbert transform", false);

    Form_Placer c(sheet, 570, 10, 250, 60, 26);
    Sinusoidal_Recomposition_CheckBox =
        c.check("Sinusoidal_Recomposition_CheckBox", "Sinusoidal recomposition", false);
    Sinsoidal_Wavelet_Period_Edit = c.edit("Sinsoidal_Wavelet_Period_Edit", "Period of sinusoidal wave [ms]", "180");
    Electrogram_Type_RadioGroup =
        c.radio("Electrogram_Type_RadioGroup", "Electrogram type", {"Unipolar", "Bipolar"}, 0);
    Corr_V_Wave_Signal_CheckBox =
        c.check("Corr_V_Wave_Signal_CheckBox", "Correlation coefficient with V wave; step[ms]=", false);
    VWaveCorrStepEdit = c.edit("VWaveCorrStepEdit", "step [ms]", "5");
    XCorr_Filter_CheckBox = c.check("XCorr_Filter_CheckBox", "XCorrelation coefficient with V wave", false);
    PSimilarity_CheckBox = c.check("PSimilarity_CheckBox", "P-similairty coefficient with V wave", false);
    FilterAllSigs_byDefault_CheckBox =
        c.check("FilterAllSigs_byDefault_CheckBox", "Apply filtering to all signals by default", true);
    // The button is placed at the placer's current row without advancing it, so another row added
    // to this column after it would land on top of it.
    Filter_All_Signals_Button = make_button(sheet, "Filter_All_Signals_Button", "Filter all signals", c.x(), c.y(), 150, 26);
    connect(Filter_All_Signals_Button, &QPushButton::clicked, this, [this] { Filter_All_Signals_ButtonClick(); });

    Form_Placer d(sheet, 890, 10, 120, 60, 26);
    LCR_RadioGroup = d.radio("LCR_RadioGroup", "LCR eqution", {"2*C-L-R", "C/(L+R)"}, 0);
    C_Window_Edit = d.edit("C_Window_Edit", "C Window [ms]", "30");
    LR_Window_Edit = d.edit("LR_Window_Edit", "LR Window [ms]", "30");
    Variability_Type_RadioGroup = d.radio("Variability_Type_RadioGroup", "Variability measure",
                                          {"SD", "p2p", "sum(abs(dv/dt))", "max(abs(dv/dt)"}, 0);

    // Ticking a filter box filters at once. The edits and radio groups of the sheet are not
    // connected here, so a changed number counts from the next filtering on.
    // FilterAllSigs_byDefault_CheckBox is left out because it only chooses how many signals that
    // filtering covers. clicked is not emitted when code sets a box.
    for (QCheckBox* box : {First_Derivative_CheckBox, Second_Derivative_CheckBox, Notch_Filter_CheckBox,
                           Butt_band_40_250_3th_order_checkbox, Rectification_checkbox, Butt_low_20_3th_order_checkbox,
                           Custom_Butt_Filter_CheckBox, MedianFilter_CheckBox, SLWMM_CheckBox,
                           Sliding_Window_SD_CheckBox, Sum_Abs_Window_CheckBox, Normalize__CheckBox, Set_av_SD_CheckBox,
                           Sinusoidal_Recomposition_CheckBox, Hilb_Phase_CheckBox, Corr_V_Wave_Signal_CheckBox,
                           XCorr_Filter_CheckBox, PSimilarity_CheckBox})
        connect(box, &QCheckBox::clicked, this, [this] { Filter_CheckBoxClick(); });
}

// Index 1 preselects "abs(First derivative)". The values are read when Detect Peaks is pressed, so
// changing a control here detects nothing by itself.
void TNL_Analysis_Form::build_peak_detection(QWidget* sheet) {
    Form_Placer p(sheet, 10, 10, 220, 60, 26);
    PDT_SignalMode_RadioGroup = p.radio("PDT_SignalMode_RadioGroup", "Algorithm",
                                        {"Just values", "abs(First derivative)", "Max down slope",
                                         "First zero crossing", "Max diff zero crossing"},
                                        1);
    PDT_Edit = p.edit("PDT_Edit", "Peak detection threshold [0-1]", "0.1");
    PD_Blanking_Edit = p.edit("PD_Blanking_Edit", "Blanking period [ms]", "80");
    PDTW_Edit = p.edit("PDTW_Edit", "Peak detection window size [ms]", "500");
    Det_Peaks_Th_Button = make_button(sheet, "Det_Peaks_Th_Button", "Detect Peaks", p.x(), p.y(), 150, 26);
    connect(Det_Peaks_Th_Button, &QPushButton::clicked, this, [this] { Det_Peaks_Th_ButtonClick(); });
    CLs_RichEdit = new QPlainTextEdit(sheet);
    CLs_RichEdit->setObjectName("CLs_RichEdit");
    CLs_RichEdit->setReadOnly(true);
    // Placeholder until the tab's repaint function, registered in register_own_tabs, writes the
    // interval statistics.
    CLs_RichEdit->setPlainText("CL=");
    CLs_RichEdit->setGeometry(320, 10, 250, 150);
}

void TNL_Analysis_Form::build_all_display(QWidget* sheet) {
    // The picture gets no geometry here; apply_layout sizes it together with its bitmap.
    Signals_Display_PaintBox = new All_Signals_Box(*this, sheet);
    Form_Placer a(sheet, 10, 0, 230, 60, 26);  // placed under the picture by apply_layout
    PercOcc_Block_Edit = a.edit("PercOcc_Block_Edit", "Size of activation \"block\" [ms]", "30");
    MCP_CheckBox = a.check("MCP_CheckBox", "Mark activity periods", false);
    BottomOffset_Edit = a.edit("BottomOffset_Edit", "Bottom offset", "0.2");
    PercOcc_Rec_Button = make_button(sheet, "PercOcc_Rec_Button", "Based on peaks", a.x(), a.y(), 150, 24);
    Form_Placer b(sheet, 330, 0, 380, 60, 26);
    SLWD_Edit = b.edit("SLWD_Edit", "ELECTRICAL SILENCE MAPPING:   Sliding window size [ms]", "15");
    EST_Edit = b.edit("EST_Edit", "Electrocal silence threshold [mV]", "0.04");
    CAR_Button = make_button(sheet, "CAR_Button", "Based on threshold", b.x(), b.y(), 150, 24);
    COR_Label = new QLabel("Continuous Activity Ratio=", sheet);
    COR_Label->setObjectName("COR_Label");
    // Starts 10 px right of the 150 px wide CAR_Button on the same row. The text is replaced by
    // the Model's caption after a calculation or a successful show.
    COR_Label->setGeometry(b.x() + 160, b.y(), 300, 24);
    Form_Placer c(sheet, 800, 0, 100, 60, 26);
    SPP_Edit = c.edit("SPP_Edit", "SmplPerPixel", "0.2");
    MS_Edit = c.edit("MS_Edit", "Marker size", "4");
    Black_Markers_CheckBox = c.check("Black_Markers_CheckBox", "Black markers", false);
    Repaint_All_Signals_Button = make_button(sheet, "Repaint_All_Signals_Button", "Repaint", c.x(), c.y(), 100, 24);
    connect(CAR_Button, &QPushButton::clicked, this, [this] { CAR_ButtonClick(); });
    connect(Repaint_All_Signals_Button, &QPushButton::clicked, this, [this] { Repaint_All_Signals_ButtonClick(); });
    // These boxes change only the look of the picture, so a click redraws it without a new
    // calculation.
    connect(Black_Markers_CheckBox, &QCheckBox::clicked, this, [this] { Repaint_All_Signals_ButtonClick(); });
    connect(MCP_CheckBox, &QCheckBox::clicked, this, [this] { Repaint_All_Signals_ButtonClick(); });
}

void TNL_Analysis_Form::build_synch(QWidget* sheet) {
    Synchrogram_Chart = new Zentrel_Chart("Synchrogram_Chart", sheet);
    // Series 0 receives the points in synch_recalculate; the tab's clearing function empties both
    // series.
    Synchrogram_Chart->add_series(Series_Kind::Point, "Scatter");
    Synchrogram_Chart->add_series(Series_Kind::Point, "Scatter 2");
    Synchrogram_Chart->setGeometry(10, 10, 500, 400);
    Sych_Results_RichEdit = new QPlainTextEdit(sheet);
    Sych_Results_RichEdit->setObjectName("Sych_Results_RichEdit");
    Sych_Results_RichEdit->setReadOnly(true);
    Sych_Results_RichEdit->setGeometry(520, 10, 250, 150);
}

void TNL_Analysis_Form::build_time_shifts(QWidget* sheet) {
    Form_Placer p(sheet, 10, 10, 120, 100, 26);
    Line_Thickness_ComboBox = p.combo("Line_Thickness_ComboBox", "Line thickness", {"1", "2", "3", "4", "5"}, 0);
    ColorSet_ComboBox = p.combo("ColorSet_ComboBox", "Colors set", {"Blue/red", "Black/gray"}, 0);
    Background_grid_CheckBox = p.check("Background_grid_CheckBox", "Background grid", true);
    // activated reports a choice by the user only, so setting the index from code changes neither
    // widths nor colours. These three controls act on the raw and filtered charts, although they
    // sit on this sheet.
    connect(Line_Thickness_ComboBox, &QComboBox::activated, this, [this] { Line_Thickness_ComboBoxChange(); });
    connect(ColorSet_ComboBox, &QComboBox::activated, this, [this] { ColorSet_ComboBoxChange(); });
    connect(Background_grid_CheckBox, &QCheckBox::clicked, this, [this] { Background_grid_CheckBoxClick(); });
}

void TNL_Analysis_Form::connect_charts() {
    Zentrel_Chart* raw = Raw_Signals_Chart;
    // Decides during a drag whether a peak may go to x. It passes the peaks as they are drawn now
    // and the x range of the primary signal, and refuses every series other than RAW_PEAKS.
    raw->set_drag_rule([this](int series, int index, double x) {
        return series == RAW_PEAKS &&
               NL_Analysis_Model::peak_move_allowed(raw_peak_xs(), index, x, Raw_Signals_Chart->min_x(RAW_PRIMARY),
                                                    Raw_Signals_Chart->max_x(RAW_PRIMARY));
    });
    // Each click is remembered, whichever button made it, because the marker commands take their
    // series and point from these two fields.
    connect(raw, &Zentrel_Chart::series_clicked, this, [this](int series, int index, int button, double, double) {
        clicked_series_ = series;
        clicked_index_ = index;
        // Button code 1 is the right button. popup returns at once, so the chosen action runs
        // later and relies on the stored click.
        if (button == 1) {
            // The menu opens 10 px right of and below the cursor.
            const QPoint at = Raw_Signals_Chart->mapFromGlobal(QCursor::pos());
            DWT_Chart_Add_Remove_PopupMenu->popup(Raw_Signals_Chart->mapToGlobal(at + QPoint(10, 10)));
        }
    });
    connect(raw, &Zentrel_Chart::point_dragged, this, [this](int series, int index, double x) {
        // The wavelet CL plots depend on the peaks, so they are refilled, but only when the Model
        // has accepted the move.
        if (series == RAW_PEAKS)
            command("Move peak", [this, index, x] {
                if (Model.move_peak(index, x)) fill_wavelet_CL_plots();
            });
    });
    // A released mouse button counts as a view change as well, so the current tab is recalculated
    // after it even when the visible range is the same.
    connect(raw, &Zentrel_Chart::mouse_up, this, [this] { chart_view_changed(); });
    connect(raw, &Zentrel_Chart::zoomed, this, [this] { chart_view_changed(); });
    connect(raw, &Zentrel_Chart::zoom_undone, this, [this] { chart_view_changed(); });
    // Adds after the point that series_clicked stored last, not at the cursor's position.
    connect(raw, &Zentrel_Chart::double_clicked, this, [this] { Add_Marker_Click(); });
}

void TNL_Analysis_Form::register_own_tabs() {
    // Each entry holds three functions, any of which may be empty: the first computes, the second
    // redraws, the third empties the tab's displays. The key has to equal the sheet's objectName,
    // which sync_view hands to the Model.
    Model.register_tab("Filtering_TabSheet", {[this] { filter_current_signal(); }, {}, {}});
    Model.register_tab("Preak_Detection_TabSheet", {{}, [this] {
        // signal gives null when the index has no signal; the text then stays as it was.
        const Electrogram* p = Model.signal(Model.Primary_Signal_Index);
        if (!p) return;
        const Electrogram_Analysis_State& a = p->Analysis.get();
        CLs_RichEdit->clear();
        CLs_RichEdit->appendPlainText(QString::fromStdString("CL mean= " + interval_statistic_text(a, a.Mean_Interval)));
        CLs_RichEdit->appendPlainText(QString::fromStdString("CL SD= " + interval_statistic_text(a, a.SD_Interval)));
    }, {}});
    Model.register_tab("All_sigs_TabSheet", {{}, [this] { paint_all_signals(); }, {}});
    // The chart is filled by the computing function itself, so this tab has no separate redraw.
    Model.register_tab("Synchronization_TabSheet", {[this] { synch_recalculate(); }, {}, [this] {
        Synchrogram_Chart->clear(0);
        Synchrogram_Chart->clear(1);
    }});
}

//---- Layout and window events -------------------------------------------------------------

// The page control's height that shows the controls of every sheet but "All display"
// (placed by the layout): the tab bar, the frame and the lowest control with a margin.
int TNL_Analysis_Form::pages_needed_height() const {
    // Stays 0 when no sheet has a control, which leaves only the tab bar and the margin.
    int lowest = 0;
    for (int i = 0; i < PageControl1->count(); ++i) {
        const QWidget* sheet = PageControl1->widget(i);
        // The controls of this sheet are placed below the picture, whose height comes out of the
        // layout being computed. Counting them would make the needed height depend on its own
        // result.
        if (sheet == All_sigs_TabSheet) continue;
        // Direct children only, since a control inside a group box has coordinates relative to
        // that box. QRect::bottom is top + height - 1, hence the + 1: a chart at y 10 with height
        // 400 ends at 410.
        for (const QWidget* w : sheet->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            lowest = std::max(lowest, w->geometry().bottom() + 1);
    }
    return PageControl1->tabBar()->sizeHint().height() + lowest + 12;
}

// May run any number of times, at construction and on each resize, and must give the same result
// for the same size. The menu bar takes its preferred height and Client the rest;
// nl_analysis_layout then returns a rectangle per widget name.
void TNL_Analysis_Form::apply_layout() {
    const int menu_height = MainMenu1->sizeHint().height();
    MainMenu1->setGeometry(0, 0, width(), menu_height);
    Client->setGeometry(0, menu_height, width(), height() - menu_height);
    const NL_Layout layout = nl_analysis_layout(Client->width(), Client->height(),
                                                {Data_Source_RadioGroup->full_height(), pages_needed_height()});
    for (const auto& [name, r] : layout.rects) {
        // The picture is handled further down, because its bitmap has to change size with it.
        if (name == "Signals_Display_PaintBox") continue;
        // A name without a widget under Client is passed over, so a renamed widget would silently
        // keep its old place.
        if (QWidget* w = Client->findChild<QWidget*>(QString::fromStdString(name)))
            w->setGeometry(r.left, r.top, r.width, r.height);
    }
    for (int c = 0; c < 2; ++c) Primary_Data_StringGrid->setColumnWidth(c, layout.primary_column_width);
    Secondary_Data_StringGrid->setColumnWidth(0, layout.secondary_column_width);
    const NL_Rect box = layout.rects.at("Signals_Display_PaintBox");
    // At least 1 by 1 pixel, because a QImage of zero size is null and cannot be painted on.
    const QSize picture(std::max(1, box.width), std::max(1, box.height));
    // A new bitmap starts plain grey and loses the old drawing, so it is made only when the size
    // really changes. It stays grey until paint_all_signals runs.
    if (All_Signals_Bitmap.size() != picture) {
        All_Signals_Bitmap = QImage(picture, QImage::Format_RGB32);
        All_Signals_Bitmap.fill(QColor(230, 230, 230));
    }
    Signals_Display_PaintBox->setGeometry(box.left, box.top, picture.width(), picture.height());
    // The tab's edits under the picture.
    for (QWidget* w : All_sigs_TabSheet->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (w == Signals_Display_PaintBox) continue;
        // The y a control was built with is stored on the first pass and reused later. With a
        // picture 300 px high, a control built at y 26 goes to 300 + 6 + 26 = 332 every time;
        // starting from its current y, the second pass would push it to 638.
        const int row = w->property("nl_row").isValid() ? w->property("nl_row").toInt() : w->y();
        w->setProperty("nl_row", row);
        w->move(w->x(), picture.height() + 6 + row);
    }
}

void TNL_Analysis_Form::resizeEvent(QResizeEvent* event) {
    Zentrel_Dialog::resizeEvent(event);
    apply_layout();
}

void TNL_Analysis_Form::showEvent(QShowEvent* event) {
    Zentrel_Dialog::showEvent(event);
    // Done outside the command, so the widths are set even when there is no interaction_.
    set_line_thickness();
    command("NL analysis", [this] {
        // The list comes first, because it repairs the indices that sync_view then uses to find
        // the primary signal and its time span.
        update_data_list();
        sync_view();
        const NL_Settings& s = read_settings({NL_Fields::Chain, NL_Fields::All_Signals});
        // The caption changes only when the sequence succeeds; otherwise the label keeps its text.
        if (Model.show_sequence(s.Chain, s.All_Signals, *interaction_))
            COR_Label->setText(QString::fromStdString(Model.activity_ratio_caption()));
    });
}

// Runs for every way of closing, since finish hides the window. The movie stops before the data is
// cleared, so that it cannot draw from signals that are being dropped.
void TNL_Analysis_Form::hideEvent(QHideEvent* event) {
    stop_synch_movie();
    clear_all_plots_and_data();
    Zentrel_Dialog::hideEvent(event);
}

//---- Operations ---------------------------------------------------------------------------

// The grids show the list; an index the list no longer holds goes back to the first
// signal, and both grids show the current indices. The primary grid's first row is its
// header: it takes no click.
void TNL_Analysis_Form::update_data_list() {
    const int n = static_cast<int>(Model.Signals_List.size());
    Model.keep_selection_valid();
    // One row more than there are signals, for the header: signal i is in row i + 1 here and in
    // row i of the secondary grid. Three signals give four rows and three rows.
    Primary_Data_StringGrid->setRowCount(n + 1);
    Primary_Data_StringGrid->setColumnCount(2);
    for (int c = 0; c < 2; ++c) {
        auto* header = new QTableWidgetItem(c == 0 ? "Name" : "Points number");
        // Without flags the header can be neither selected nor enabled. The grid owns its items
        // and deletes the one that setItem replaces, so refilling leaks nothing.
        header->setFlags(Qt::NoItemFlags);
        Primary_Data_StringGrid->setItem(0, c, header);
    }
    Secondary_Data_StringGrid->setRowCount(n);
    Secondary_Data_StringGrid->setColumnCount(1);
    for (int i = 0; i < n; ++i) {
        const Electrogram& e = Model.Signals_List[static_cast<std::size_t>(i)].Signal;
        const QString name = QString::fromStdString(e.Name);
        Primary_Data_StringGrid->setItem(i + 1, 0, new QTableWidgetItem(name));
        Primary_Data_StringGrid->setItem(i + 1, 1, new QTableWidgetItem(QString::number(e.Samples.size())));
        Secondary_Data_StringGrid->setItem(i, 0, new QTableWidgetItem(name));
    }
    show_selection();
}

// An index without a signal leaves its grid alone, as happens with an empty list. The + 1 skips
// the header row of the primary grid.
void TNL_Analysis_Form::show_selection() {
    if (Model.signal(Model.Primary_Signal_Index)) Primary_Data_StringGrid->setCurrentCell(Model.Primary_Signal_Index + 1, 0);
    if (Model.signal(Model.Secondary_Signal_Index)) Secondary_Data_StringGrid->setCurrentCell(Model.Secondary_Signal_Index, 0);
}

// Tells whether the selection can be used and reports the Model's reason if not. The result is the
// same without an interaction_; only the message is dropped.
bool TNL_Analysis_Form::selection_ready() {
    const std::string problem = Model.selection_problem();
    if (!problem.empty() && interaction_) interaction_->message(problem);
    return problem.empty();
}

// For commands that must tell the user about a bad selection before they start. The lambda refers
// to body, so it must not outlive this call.
void TNL_Analysis_Form::selection_command(const char* name, const std::function<void()>& body) {
    command(name, [&] {
        if (selection_ready()) body();
    });
}

// The analysis window follows the raw chart's view; an unzoomed chart shows the whole
// primary signal (its automatic range may still be that of the signal drawn before).
void TNL_Analysis_Form::sync_view() {
    const Electrogram* p = Model.signal(Model.Primary_Signal_Index);
    // An empty signal or an invalid time step has no span to compute, so those cases read the
    // chart's range, just as a zoomed chart does.
    if (!Raw_Signals_Chart->bottom_zoomed() && p && !p->Samples.empty() && valid_time_step(p->Time_Step)) {
        Model.View_Min = 0.0;
        // The time of the last sample, not the sample count times the step: 1000 samples at 0.5
        // end at 999 * 0.5 = 499.5.
        Model.View_Max = static_cast<double>(p->Samples.size() - 1) * p->Time_Step;
    } else {
        Model.View_Min = Raw_Signals_Chart->bottom_min();
        Model.View_Max = Raw_Signals_Chart->bottom_max();
    }
    Model.Active_Sheet = PageControl1->currentWidget()->objectName().toStdString();
    // The radio group gives -1 when nothing is checked; the clamp turns that into 0, the first
    // source, so the cast stays within the four items.
    Model.Data_Source = static_cast<NL_Data_Source>(std::clamp(Data_Source_RadioGroup->item_index(), 0, 3));
}

void TNL_Analysis_Form::recalculate_current_tab() {
    // The Model works from its own copies of the view, the sheet and the source, so they are
    // refreshed before each run.
    sync_view();
    Model.recalculate_current_tab();
}

void TNL_Analysis_Form::repaint_current_tab() {
    sync_view();
    Model.repaint_current_tab();
}

int TNL_Analysis_Form::clear_all_plots_and_data() {
    // Relies on the order of Raw_Series: the loop covers the values 0 to 3, the two signals and
    // their peaks.
    for (int s = RAW_PRIMARY; s <= RAW_SECONDARY_PEAKS; ++s) Raw_Signals_Chart->clear(s);
    Filtered_Signal_Chart->clear(FILTERED_PRIMARY);
    return Model.clear_all_plots_and_data();
}

// Resets the view of both charts; their series keep their points.
void TNL_Analysis_Form::reset_and_clear_displays() {
    Raw_Signals_Chart->undo_zoom();
    Filtered_Signal_Chart->undo_zoom();
}

void TNL_Analysis_Form::filter_current_signal() {
    // Reached through the functions registered for the "Combined" tab, so interaction_ has to be
    // set by then.
    Model.filter_current_signal(read_settings({NL_Fields::Chain}).Chain, *interaction_);
}

// Reads the peaks back from the chart, not from the Model, so the drag rule judges a move against
// what the user sees.
std::vector<double> TNL_Analysis_Form::raw_peak_xs() const {
    std::vector<double> xs;
    for (int i = 0; i < Raw_Signals_Chart->count(RAW_PEAKS); ++i) xs.push_back(Raw_Signals_Chart->x_value(RAW_PEAKS, i));
    return xs;
}

//---- Drawing ------------------------------------------------------------------------------

void TNL_Analysis_Form::draw_signal_charts() {
    // Both indices must be valid, for neither pointer is checked. The other callers of this window
    // make sure of it by acting only after a successful peak edit in the Model.
    const Electrogram& p = *Model.signal(Model.Primary_Signal_Index);
    const Electrogram& q = *Model.signal(Model.Secondary_Signal_Index);
    const Electrogram_Analysis_State& pa = p.Analysis.get();
    const Electrogram_Analysis_State& qa = q.Analysis.get();
    const bool second = Disp_2nd_Signal_CheckBox->isChecked();
    Zentrel_Chart& raw = *Raw_Signals_Chart;
    // Clears the values 0 to 5; RAW_TEMPLATE, the last series, is left as it is.
    for (int s = RAW_PRIMARY; s <= RAW_PEAKS_2; ++s) raw.clear(s);
    // Each drawing puts the primary back at 1 px, whatever "Line thickness" reads: only
    // the box's own change widens it, until the next drawing.
    raw.set_pen_width(RAW_PRIMARY, 1);
    add_samples(raw, RAW_PRIMARY, p.Samples, p.Time_Step, 0, static_cast<long long>(p.Samples.size()));
    add_peaks(raw, RAW_PEAKS, pa.Peak_Positions, p.Time_Step);
    if (second) {
        add_samples(raw, RAW_SECONDARY, q.Samples, q.Time_Step, 0, static_cast<long long>(q.Samples.size()));
        add_peaks(raw, RAW_SECONDARY_PEAKS, qa.Peak_Positions, q.Time_Step);
    }
    {
        // These positions are doubles and may lie between samples, so add_peaks, which takes whole
        // sample numbers, does not fit.
        std::vector<double> xs, ys(pa.Marker_Positions.size(), 0.0);
        for (double f : pa.Marker_Positions) xs.push_back(f * p.Time_Step);
        raw.set_points(RAW_CAFE, std::move(xs), std::move(ys));
    }
    // The same peaks as RAW_PEAKS in a second series. The marker commands accept a click on either
    // one.
    add_peaks(raw, RAW_PEAKS_2, pa.Peak_Positions, p.Time_Step);

    // The filtered samples of each analysis window, its last sample included.
    Zentrel_Chart& filtered = *Filtered_Signal_Chart;
    filtered.clear(FILTERED_PRIMARY);
    filtered.clear(FILTERED_SECONDARY);
    // add_samples excludes its upper bound, hence the + 1: a window from 100 to 199 passes 200 and
    // draws 100 samples. The LL makes the sum a long long, so it cannot overflow an int.
    add_samples(filtered, FILTERED_PRIMARY, pa.Filtered_Samples, p.Time_Step, pa.Display_First_Sample,
                pa.Display_Last_Sample + 1LL);
    add_peaks(filtered, FILTERED_PEAKS, pa.Peak_Positions, p.Time_Step);
    if (second)
        add_samples(filtered, FILTERED_SECONDARY, qa.Filtered_Samples, q.Time_Step, qa.Display_First_Sample,
                    qa.Display_Last_Sample + 1LL);
    // The raw chart is drawn first because the next step reads its range as drawn. sync_view at
    // the end gives the Model that same range.
    raw.repaint_chart();
    follow_raw_view();
    filtered.repaint_chart();
    sync_view();
}

// The filtered chart shows the raw chart's time span, zoomed or not. Its range is set
// from the raw chart's as drawn last: a range taken while the raw chart was empty (0 to
// 1, when the zoom is undone before a show) would otherwise stay.
void TNL_Analysis_Form::follow_raw_view() {
    Filtered_Signal_Chart->set_bottom_range(Raw_Signals_Chart->bottom_min(), Raw_Signals_Chart->bottom_max());
}

// The Model computes all shapes for the bitmap's current size; this method only paints them. Later
// shapes cover earlier ones: background, activity blocks, signal lines, names, then the red
// squares on top.
void TNL_Analysis_Form::paint_all_signals() {
    const All_Signals_Drawing d =
        Model.all_signals_drawing(All_Signals_Bitmap.width(), All_Signals_Bitmap.height(),
                                  read_settings({NL_Fields::All_Signals}).All_Signals);
    QPainter p(&All_Signals_Bitmap);
    p.fillRect(All_Signals_Bitmap.rect(), QColor(230, 230, 230));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 182, 193));
    // Both corners belong to the rectangle: left 10 and right 14 fill 5 pixels. Without a pen
    // drawRect adds no outline, so that size is exact.
    for (const auto& b : d.blocks) p.drawRect(QRect(QPoint(b.left, b.top), QPoint(b.right, b.bottom)));
    p.setPen(QPen(Qt::black, 1));
    for (const auto& l : d.lines) p.drawLine(l.x1, l.y1, l.x2, l.y2);
    QFont bold = p.font();
    bold.setBold(true);
    p.setFont(bold);
    // Gives the names a grey backing so that they stay legible over the signal lines, and is
    // switched off again right after them.
    p.setBackgroundMode(Qt::OpaqueMode);
    p.setBackground(QColor(200, 200, 200));
    for (const auto& n : d.names) p.drawText(n.x, n.y, QString::fromStdString(n.text));
    p.setBackgroundMode(Qt::TransparentMode);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::red);
    for (const auto& s : d.squares) p.drawRect(QRect(QPoint(s.left, s.top), QPoint(s.right, s.bottom)));
    // Ends the painting on the bitmap before the box is asked to show it; update only schedules
    // the box's paintEvent.
    p.end();
    Signals_Display_PaintBox->update();
}

void TNL_Analysis_Form::synch_recalculate() {
    const Synch_Scatter s = Model.synch_scatter();
    // When the data is too long, the user gets a message and the chart and text of the previous
    // run stay in place.
    if (s.too_long) {
        interaction_->message(SYNCH_TOO_LONG);
        return;
    }
    std::vector<double> xs, ys;
    // Each pair is one point, its first value along the bottom axis and its second along the left
    // one.
    for (const auto& [a, b] : s.points) {
        xs.push_back(a);
        ys.push_back(b);
    }
    Synchrogram_Chart->clear(0);
    Synchrogram_Chart->set_points(0, std::move(xs), std::move(ys));
    Sych_Results_RichEdit->clear();
    Synchrogram_Chart->set_bottom_title("Signal A");
    Synchrogram_Chart->set_left_title("Signal B");
    Sych_Results_RichEdit->appendPlainText(QString::fromStdString(s.text));
}

//---- Handlers -----------------------------------------------------------------------------

void TNL_Analysis_Form::chart_view_changed() {
    command("Chart view", [this] {
        // The filtered chart is matched to the raw one first, then the tab is computed for the new
        // window, and only then redrawn from the results.
        follow_raw_view();
        recalculate_current_tab();
        repaint_current_tab();
    });
}

// Both indices from the grids' current rows; a grid without one keeps its index.
void TNL_Analysis_Form::Data_StringGridClick() {
    command("Select signals", [this] {
        // Row 0 is the header, so row 3 means signal 2. currentRow is -1 when a grid has no
        // current cell, which fails both tests.
        if (const int row = Primary_Data_StringGrid->currentRow(); row >= 1) Model.Primary_Signal_Index = row - 1;
        if (const int row = Secondary_Data_StringGrid->currentRow(); row >= 0) Model.Secondary_Signal_Index = row;
        // Repairs the indices before they are shown and used, and show_selection moves the grids
        // to whatever came out.
        Model.keep_selection_valid();
        show_selection();
        recalculate_current_tab();
        repaint_current_tab();
    });
}

// Filters all signals or only the current one, as the default box says. If the filtering reports
// failure, the tab is not redrawn and keeps showing the earlier result.
void TNL_Analysis_Form::Filter_CheckBoxClick() {
    command("Filter", [this] {
        const NL_Settings& s = read_settings({NL_Fields::Chain});
        if (s.Filter_All_By_Default) {
            if (!Model.filter_all_signals(s.Chain, *interaction_)) return;
            repaint_current_tab();
        } else if (!Model.filter_current_signal(s.Chain, *interaction_)) {
            return;
        }
        repaint_current_tab();
    });
}

// Filters every signal whatever the default box says, and unlike a click on a filter box it first
// reports an unusable selection.
void TNL_Analysis_Form::Filter_All_Signals_ButtonClick() {
    selection_command("Filter all signals", [this] {
        if (!Model.filter_all_signals(read_settings({NL_Fields::Chain}).Chain, *interaction_)) return;
        repaint_current_tab();
    });
}

void TNL_Analysis_Form::Det_Peaks_Th_ButtonClick() {
    selection_command("Detect Peaks", [this] {
        // Gives the Model the current time window and sheet before it starts detecting.
        sync_view();
        Model.detect_peaks_in_all_signals(read_settings({NL_Fields::Peaks}).Peaks, *interaction_);
        repaint_current_tab();
    });
}

void TNL_Analysis_Form::CAR_ButtonClick() {
    command("Continuous activity ratio", [this] {
        if (!Model.calculate_continuous_activity_ratio(read_settings({NL_Fields::All_Signals}).All_Signals,
                                                       *interaction_))
            return;
        // The caption is updated even if the picture cannot be: painting also needs a selection in
        // range, which is tested separately.
        COR_Label->setText(QString::fromStdString(Model.activity_ratio_caption()));
        if (Model.selected_data_items_in_range()) paint_all_signals();
    });
}

void TNL_Analysis_Form::Repaint_All_Signals_ButtonClick() {
    command("Repaint", [this] {
        // A selection out of range is ignored without a message, since this also runs on a simple
        // click on a display box.
        if (Model.selected_data_items_in_range()) paint_all_signals();
    });
}

// Follows a drag through three kinds of call: 0 press, 1 move, 2 release. The press stores the
// button and the start point, and the moves change the gain until the release.
void TNL_Analysis_Form::all_signals_mouse(int kind, int button, int x, int y) {
    if (kind == 0) {
        gain_button_ = button;
        gain_released_ = false;
        gain_last_x_ = x;
        gain_last_y_ = y;
        return;
    }
    if (kind == 2) {
        gain_button_ = button;
        gain_released_ = true;
        return;
    }
    // Only a drag with the right button, code 1, changes the gain, and only vertical movement
    // counts.
    if (gain_released_ || gain_button_ != 1 || y == gain_last_y_) return;
    command("Gain", [&] {
        // y grows downwards, so going from 120 to 125 passes true and from 120 to 115 passes
        // false. Each move event makes one call, however far the mouse went.
        Model.change_gain(y > gain_last_y_);
        if (Model.selected_data_items_in_range()) paint_all_signals();
    });
    // The next move is compared with this point, not with the start of the drag, so turning back
    // reverses the gain at once.
    gain_last_x_ = x;
    gain_last_y_ = y;
}

void TNL_Analysis_Form::ImportcurrentdataserieYvalue1Click() {
    command("Import data serie", [this] {
        const std::optional<std::string> file = interaction_->open_file(OpenDialog1);
        // No file means the user cancelled, which ends the command quietly.
        if (!file) return;
        if (!Model.import_series(*file, *interaction_)) return;
        // The list has changed, so the grids are refilled before anything is filtered or drawn.
        update_data_list();
        // Filtered like the signals of the show, so that every data source has its data.
        Model.filter_all_signals(read_settings({NL_Fields::Chain}).Chain, *interaction_);
        repaint_current_tab();
    });
}

void TNL_Analysis_Form::Exportcurrentdataserie1Click() {
    selection_command("Export current data serie", [this] {
        // selection_command has already reported selection problems, so this last check just
        // stops.
        if (!Model.selected_data_items_in_range()) return;
        if (const std::string problem = Model.series_export_problem(); !problem.empty()) {
            interaction_->message(problem);  // before the dialog: no file is asked for
            return;
        }
        const std::optional<std::string> file = interaction_->save_file(SaveDialog1);
        if (!file) return;
        Model.export_series(*file, *interaction_);
    });
}

// The marker edits change the primary's peaks, which the raw chart's two peak series
// show; a click on another series edits nothing.
void TNL_Analysis_Form::Add_Marker_Click() {
    command("Add marker", [this] {
        if (clicked_series_ != RAW_PEAKS && clicked_series_ != RAW_PEAKS_2) return;
        // A refused insertion changes nothing, so the charts need no redraw.
        if (!Model.add_peak_after(clicked_index_)) return;
        draw_signal_charts();
        fill_wavelet_CL_plots();
        // An insertion shifts the peaks behind it, so the stored index would point at another one.
        // It is forgotten until the next click on a series sets it.
        clicked_index_ = -1;
    });
}

void TNL_Analysis_Form::Remove_Marker_Click() {
    command("Remove marker", [this] {
        if (clicked_series_ != RAW_PEAKS && clicked_series_ != RAW_PEAKS_2) return;
        // The peaks change only when this succeeds; the charts and the wavelet CL plots are then
        // rebuilt from the new list.
        if (!Model.remove_peak(clicked_index_)) return;
        draw_signal_charts();
        fill_wavelet_CL_plots();
    });
}

// The four signal lines at the width "Line thickness" reads. A new line's pen is 2 px,
// wider than the box's first item: the window sets them when built, and at each show so
// that every opening draws them as the box reads. The raw primary goes back to 1 px at
// its next drawing (draw_signal_charts).
void TNL_Analysis_Form::set_line_thickness() {
    // The items read "1" to "5" at indices 0 to 4, so index + 1 is the width in pixels.
    const int width = Line_Thickness_ComboBox->currentIndex() + 1;
    for (int s : {RAW_PRIMARY, RAW_SECONDARY}) Raw_Signals_Chart->set_pen_width(s, width);
    for (int s : {FILTERED_PRIMARY, FILTERED_SECONDARY}) Filtered_Signal_Chart->set_pen_width(s, width);
}

void TNL_Analysis_Form::Line_Thickness_ComboBoxChange() {
    // The shared method only sets pens, so the charts are repainted here to show the new width.
    set_line_thickness();
    Raw_Signals_Chart->repaint_chart();
    Filtered_Signal_Chart->repaint_chart();
}

void TNL_Analysis_Form::ColorSet_ComboBoxChange() {
    // Index 1 is "Black/gray"; any other index gives blue and red. Only the four signal lines
    // change, while the peaks and the template keep their colours.
    const bool black = ColorSet_ComboBox->currentIndex() == 1;
    Raw_Signals_Chart->set_colour(RAW_PRIMARY, black ? QColor(Qt::black) : QColor(Qt::blue));
    Filtered_Signal_Chart->set_colour(FILTERED_PRIMARY, black ? QColor(Qt::black) : QColor(Qt::blue));
    Raw_Signals_Chart->set_colour(RAW_SECONDARY, black ? GRAY : QColor(Qt::red));
    Filtered_Signal_Chart->set_colour(FILTERED_SECONDARY, black ? GRAY : QColor(Qt::red));
    Raw_Signals_Chart->repaint_chart();
    Filtered_Signal_Chart->repaint_chart();
}

void TNL_Analysis_Form::Background_grid_CheckBoxClick() {
    // Both charts always get the same state, so their grids appear and vanish together.
    const bool shown = Background_grid_CheckBox->isChecked();
    Raw_Signals_Chart->set_grid_visible(shown);
    Filtered_Signal_Chart->set_grid_visible(shown);
    Raw_Signals_Chart->repaint_chart();
    Filtered_Signal_Chart->repaint_chart();
}
