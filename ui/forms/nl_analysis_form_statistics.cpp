// The signal analysis window's "Histogram", "Time shifts", "Poincare " and "Corr" tabs
// (and the "Recurrence" box, which draws the return map): controls, painters, handlers.

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

#include "analysis/nl_histogram.h"
#include "analysis/nl_poincare.h"
#include "analysis/nl_time_shifts.h"
#include "numerics/conversions.h"
#include "ui/forms/nl_analysis_form.h"
#include "ui/forms/zentrel_chart.h"

namespace {

// A box that paints through a function and hands mouse presses to another.
class NL_Paint_Box : public QWidget {
public:
    // `paint` must hold a callable, since paintEvent calls it unchecked and an empty std::function
    // throws. `press` may be left out, because mousePressEvent tests it first.
    NL_Paint_Box(const char* name, QWidget* parent, std::function<void(QPainter&)> paint,
                 std::function<void(int, int, int)> press = {})
        : QWidget(parent), paint_(std::move(paint)), press_(std::move(press)) {
        setObjectName(QString::fromLatin1(name));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        paint_(p);
    }
    void mousePressEvent(QMouseEvent* e) override {
        // The position is relative to the box's own top left corner, so a handler gets pixels of
        // the picture drawn there, whatever the box's place on the sheet.
        if (press_) press_(mouse_button_code(e->button()), e->position().toPoint().x(), e->position().toPoint().y());
    }

private:
    std::function<void(QPainter&)> paint_;
    std::function<void(int, int, int)> press_;
};

// The parent widget owns the box and deletes it; callers keep a plain pointer.
QPlainTextEdit* text_box(const char* name, QWidget* parent, int x, int y, int w, int h) {
    auto* box = new QPlainTextEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setReadOnly(true);
    box->setGeometry(x, y, w, h);
    return box;
}

// Replaces the whole text, one paragraph per entry; an empty list leaves the box empty.
void show_lines(QPlainTextEdit& box, const std::vector<std::string>& lines) {
    box.clear();
    for (const std::string& line : lines) box.appendPlainText(QString::fromStdString(line));
}

// Replaces the bars of series 0, each red or `other`.
void show_bars(Zentrel_Chart& chart, const NL_Bars& bars, const QColor& other) {
    chart.clear(0);
    // The loop runs over `xs`, so `heights` and `red` must be at least as long.
    for (std::size_t i = 0; i < bars.xs.size(); ++i)
        chart.add_xy(0, bars.xs[i], bars.heights[i], {}, bars.red[i] ? QColor(Qt::red) : other);
    chart.repaint_chart();
}

}  // namespace

//---- Building -----------------------------------------------------------------------------

void TNL_Analysis_Form::build_histogram(QWidget* sheet) {
    Histogram_Chart = new Zentrel_Chart("Histogram_Chart", sheet);
    Histogram_Chart->add_series(Series_Kind::Bar, "Histogram");
    Histogram_Chart->set_colour(0, Qt::black);
    Histogram_Chart->set_bar_width_fraction(0, 0.8);
    Histogram_Chart->setGeometry(10, 10, 560, 330);
    Form_Placer p(sheet, 590, 10, 190, 60, 26);
    // The placer's rows come before the button and the text box because both take their position
    // from p.y() afterwards. A row added here moves them down with it.
    Bin_Size_Edit = p.edit("Bin_Size_Edit", "Bin size", "1");
    ShSD_CheckBox = p.check("ShSD_CheckBox", "Histogram bin = 0.125*SD", true);
    Hist_Outliers_Remove_CheckBox = p.check("Hist_Outliers_Remove_CheckBox", "Remove 5% and 95% outliers?", false);
    Histo_Recalculate_Button = make_button(sheet, "Histo_Recalculate_Button", "Recalculate", p.x(), p.y(), 100, 25);
    Hist_Tab_RichEdit = text_box("Hist_Tab_RichEdit", sheet, 590, p.y() + 35, 250, 200);
    connect(Histo_Recalculate_Button, &QPushButton::clicked, this, [this] { Histo_Recalculate_ButtonClick(); });
    // `clicked` fires on the user's action but not on setChecked(), so code that sets a box from
    // stored settings doesn't start a recalculation.
    connect(ShSD_CheckBox, &QCheckBox::clicked, this, [this] { ShSD_CheckBoxClick(); });
    connect(Hist_Outliers_Remove_CheckBox, &QCheckBox::clicked, this, [this] { Hist_Outliers_Remove_CheckBoxClick(); });
}

void TNL_Analysis_Form::build_time_shift_histogram(QWidget* sheet) {
    Form_Placer p(sheet, 250, 10, 260, 60, 26);
    OutThEdit = p.edit("OutThEdit", "Outliers cutoff threshold [ms]:", "50");
    Label38 = p.note("Label38", "Histogram parameters can be set in Histogram tab");
    Label62 = p.note("Label62", "RED: LA, LA earlier, BLUE: RA, RA earlier");
    CalculateTimeShiftHist_Button =
        make_button(sheet, "CalculateTimeShiftHist_Button", "Calculate histogram", p.x(), p.y(), 150, 25);
    connect(CalculateTimeShiftHist_Button, &QPushButton::clicked, this, [this] { CalculateTimeShiftHist_ButtonClick(); });
    TimeShiftsRichEdit = text_box("TimeShiftsRichEdit", sheet, 600, 10, 300, 60);
    LARAAFCLRichEdit = text_box("LARAAFCLRichEdit", sheet, 910, 10, 250, 100);

    TimeShifts_Chart = new Zentrel_Chart("TimeShifts_Chart", sheet);
    TimeShifts_Chart->set_title("Time shifts between corresponding activation times [ms]");
    TimeShifts_Chart->add_series(Series_Kind::Bar, "Time shifts");
    TimeShifts_Chart->set_bar_width_fraction(0, 1.0);
    TimeShifts_Chart->set_bottom_title("Time shift [ms]");
    TimeShifts_Chart->set_left_title("# of occurrences");
    // Both charts show shifts on the same fixed scale of -90 to 90 ms, across here and upwards in
    // TimeShiftsDynamicChart.
    TimeShifts_Chart->set_bottom_range(-90, 90);
    TimeShifts_Chart->setGeometry(10, 130, 400, 250);
    TimeShiftsDynamicChart = new Zentrel_Chart("TimeShiftsDynamicChart", sheet);
    TimeShiftsDynamicChart->add_series(Series_Kind::Bar, "Time shift per activation");
    TimeShiftsDynamicChart->set_left_title("Time shift [ms]");
    TimeShiftsDynamicChart->set_left_range(-90, 90);
    TimeShiftsDynamicChart->setGeometry(420, 130, 400, 250);
    AFCLs_Global_Chart = new Zentrel_Chart("AFCLs_Global_Chart", sheet);
    // The order matters: show_lara_time_shifts addresses LA as series 0 and RA as series 1.
    AFCLs_Global_Chart->add_series(Series_Kind::Line, "LA");
    AFCLs_Global_Chart->add_series(Series_Kind::Line, "RA");
    AFCLs_Global_Chart->setGeometry(830, 130, 300, 250);
}

void TNL_Analysis_Form::build_poincare(QWidget* sheet) {
    // The size must match the box's rectangle below, because the image is copied at 0,0 without
    // scaling.
    P_Map_Bitmap = QImage(249, 224, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so it is filled before the box can be painted for the
    // first time.
    P_Map_Bitmap.fill(Qt::white);
    P_Map_PaintBox = new NL_Paint_Box("P_Map_PaintBox", sheet, [this](QPainter& p) { p.drawImage(0, 0, P_Map_Bitmap); });
    const QRect box(90, 10, 249, 224);
    P_Map_PaintBox->setGeometry(box);
    // The axes' numbers and names around the box (y grows downwards: min at the top).
    auto axis_label = [sheet](const char* name, const QRect& at, Qt::Alignment align, const QString& text = {}) {
        auto* label = new QLabel(text, sheet);
        label->setObjectName(QString::fromLatin1(name));
        label->setGeometry(at);
        label->setAlignment(align);
        return label;
    };
    // The labels left of the box span x 10 to 85, which leaves four free pixels before the box
    // starts at 90.
    P_Map_Y_Min_Label = axis_label("P_Map_Y_Min_Label", {10, box.top(), 76, 20}, Qt::AlignRight | Qt::AlignTop);
    // QRect::bottom() is the last row inside the box: 10 + 224 - 1 = 233. A label 20 high that
    // starts at 233 - 19 = 214 therefore ends level with the box.
    P_Map_Y_Max_Label = axis_label("P_Map_Y_Max_Label", {10, box.bottom() - 19, 76, 20}, Qt::AlignRight | Qt::AlignBottom);
    axis_label("P_Map_Y_Title", {10, box.center().y() - 10, 76, 20}, Qt::AlignRight | Qt::AlignVCenter, "x(i)");
    P_Map_X_Min_Label = axis_label("P_Map_X_Min_Label", {box.left(), box.bottom() + 4, 100, 20}, Qt::AlignLeft);
    // Worked the same way: right() is 90 + 249 - 1 = 338, so the label covers 239 to 338 and ends
    // at the box's right edge.
    P_Map_X_Max_Label = axis_label("P_Map_X_Max_Label", {box.right() - 99, box.bottom() + 4, 100, 20}, Qt::AlignRight);
    // Kept in a member, unlike the y title, because its text changes with the delay at each
    // drawing.
    P_Map_X_Title = axis_label("P_Map_X_Title", {box.center().x() - 30, box.bottom() + 24, 60, 20}, Qt::AlignHCenter);
    Form_Placer f(sheet, 360, 10, 60, 60, 26);
    PM_Delay_Edit = f.edit("PM_Delay_Edit", "Delay", "1");
    PM_recalculate_Button = make_button(sheet, "PM_recalculate_Button", "RECALCULATE", f.x(), f.y(), 120, 25);
    connect(PM_recalculate_Button, &QPushButton::clicked, this, [this] { PM_recalculate_ButtonClick(); });
    // The "Recurrence" page computes nothing: its box repaints the return map.
    Recurrence_Plot_PaintBox =
        new NL_Paint_Box("Recurrence_Plot_PaintBox", Recur_TabSheet, [this](QPainter&) { P_Map_PaintBoxPaint(); });
    // The parent is Recur_TabSheet, not `sheet`, so that page must exist before this method runs.
    // The painter handed to the function is ignored: P_Map_PaintBoxPaint draws into P_Map_Bitmap
    // and asks the Poincare box to update.
    Recurrence_Plot_PaintBox->setGeometry(10, 10, 249, 224);
}

void TNL_Analysis_Form::build_correlation(QWidget* sheet) {
    CorrTable_Bitmap = QImage(137, 136, QImage::Format_RGB32);
    CorrTable_Bitmap.fill(Qt::black);
    CorrTable_PaintBox = new NL_Paint_Box(
        "CorrTable_PaintBox", sheet, [this](QPainter& p) { p.drawImage(0, 0, CorrTable_Bitmap); },
        [this](int button, int x, int y) { CorrTable_PaintBoxMouseDown(button, x, y); });
    // The width must stay equal to the bitmap's. paint_R_matrix lays out the cells from the
    // bitmap's width, while the mouse handler finds them again from the box's width.
    CorrTable_PaintBox->setGeometry(10, 10, 137, 136);
    Calculate_CORR_Table_Button =
        make_button(sheet, "Calculate_CORR_Table_Button", "Calculate CORR table", 10, 155, 150, 25);
    connect(Calculate_CORR_Table_Button, &QPushButton::clicked, this, [this] { Update_CORR_Table_ButtonClick(); });
    Form_Placer f(sheet, 170, 10, 150, 60, 26);
    Range_Label = f.note("Range_Label", "Values spread=");
    Range_Label->resize(245, Range_Label->height());  // the spread and its two ends
    Phase_Space_Resolution_Edit = f.edit("Phase_Space_Resolution_Edit", "Phase Space Resolution:", "0.1");
    Volume_Label = f.note("Volume_Label", "Volume of phase space=");
    Scatter_Chart = new Zentrel_Chart("Scatter_Chart", sheet);
    Scatter_Chart->add_series(Series_Kind::Point, "Scatter");
    Scatter_Chart->add_series(Series_Kind::Point, "Scatter 2");
    Scatter_Chart->set_bottom_title("L");
    Scatter_Chart->set_left_title("L");
    Scatter_Chart->setGeometry(420, 10, 350, 300);
}

//---- Operations ---------------------------------------------------------------------------

void TNL_Analysis_Form::recalculate_histogram() {
    const Histogram_Settings s = read_settings({NL_Fields::Histogram}).Histogram;
    // Back to the plain title first, so that the early return below can't leave the entropy of an
    // earlier run on show.
    Histogram_Chart->set_title("Histogram");
    // The `::` in the call below picks the free function; without it the name would resolve to
    // this method, which takes no arguments.
    std::vector<double> percentiles;
    const Histogram_Status status =
        ::recalculate_histogram(Model, Model.get_data_for_analysis(Model.Primary_Signal_Index), s, &percentiles);
    if (status == Histogram_Status::Too_Few_Values) return;
    // Unlike too few values, too many bins doesn't end the method: after the message, the title
    // and percentiles are still written.
    if (status == Histogram_Status::Too_Many_Bins && interaction_) interaction_->message(BIN_SIZE_TOO_SMALL);
    Histogram_Chart->set_title(QString::fromStdString("Histogram\n" + entropy_title_line(Model.Histogram_Entropy)));
    show_lines(*Hist_Tab_RichEdit, percentile_lines(percentiles));
}

// Draws what the model already holds, so recalculate_histogram has to run first for new settings
// to show. No colours are passed per bar; the series' black applies.
void TNL_Analysis_Form::paint_histogram() {
    const NL_Bars bars = histogram_bars(Model);
    Histogram_Chart->clear(0);
    Histogram_Chart->set_points(0, bars.xs, bars.heights);
    Histogram_Chart->repaint_chart();
}

void TNL_Analysis_Form::P_Map_PaintBoxPaint() {
    QPainter p(&P_Map_Bitmap);
    // Without a valid selection the bitmap and labels keep their last contents, and the box is
    // still asked to repaint.
    if (Model.selected_data_items_in_range()) {
        p.fillRect(P_Map_Bitmap.rect(), Qt::white);
        const Poincare_Drawing d = poincare_drawing(Model.get_data_for_analysis(Model.Primary_Signal_Index),
                                                    Model.Settings.Poincare_Delay,
                                                    P_Map_Bitmap.width(), P_Map_Bitmap.height());
        // With no points there is no range to report, so the four numbers are blanked instead of
        // showing a minimum and maximum without meaning.
        const bool drawn = !d.points.empty();
        auto number = [drawn](double v) { return drawn ? QString::fromStdString(format_double(v, 4)) : QString(); };
        P_Map_Y_Min_Label->setText(number(d.min));
        P_Map_Y_Max_Label->setText(number(d.max));
        // Both axes carry the same minimum and maximum, because they plot one signal against
        // itself shifted by the delay.
        P_Map_X_Min_Label->setText(number(d.min));
        P_Map_X_Max_Label->setText(number(d.max));
        P_Map_X_Title->setText(QString("x(i+%1)").arg(Model.Settings.Poincare_Delay));
        p.setPen(QPen(Qt::black, 1));
        for (std::size_t i = 0; i < d.points.size(); ++i) {
            // The first point is joined to itself, which avoids index -1 in an unsigned type.
            // Points A, B, C give the lines A-A, A-B and B-C.
            const auto from = d.points[i == 0 ? 0 : i - 1];
            const auto to = d.points[i];
            // A dot of 2 by 2 pixels: for a point at (50, 40) it covers x 49 to 50 and y 39 to 40.
            p.fillRect(QRect(to.x - 1, to.y - 1, 2, 2), Qt::black);
            p.drawLine(from.x, from.y, to.x, to.y);
        }
        // A larger square marks where the path ends: for (50, 40) it covers x 47 to 52 and y 37 to
        // 42.
        if (!d.points.empty()) p.fillRect(QRect(d.points.back().x - 3, d.points.back().y - 3, 6, 6), Qt::black);
    }
    p.end();
    // update() queues a repaint that copies the finished bitmap. It targets the Poincare box, so a
    // call from the Recurrence box's paint event doesn't make that box repaint itself endlessly.
    P_Map_PaintBox->update();
}

void TNL_Analysis_Form::paint_R_matrix() {
    const int n = static_cast<int>(Model.Signals_List.size());
    const Pair_Table_Drawing d = pair_table_drawing(Model.Pair_Table, n, CorrTable_Bitmap.width(), Model.Primary_Signal_Index,
                                                    Model.Secondary_Signal_Index);
    // Leaves before a painter is opened, so the previous picture stays untouched.
    if (!d.drawn) return;
    QPainter p(&CorrTable_Bitmap);
    p.fillRect(CorrTable_Bitmap.rect(), Qt::black);
    const QFontMetrics fm(font());
    for (const auto& c : d.cells) {
        // `right` and `bottom` lie just outside the cell, but a QRect built from two points
        // includes both. A cell from 0 to 45 thus fills pixels 0 to 44, and its neighbour can
        // start at 45 without overlap.
        const QRect cell(QPoint(c.left, c.top), QPoint(c.right - 1, c.bottom - 1));
        p.fillRect(cell, QColor(c.grey, c.grey, c.grey));
        if (!c.has_value) {  // a pair without a value: crossed out
            p.setPen(Qt::gray);
            p.drawLine(cell.topLeft(), cell.bottomRight());
            p.drawLine(cell.topRight(), cell.bottomLeft());
            continue;
        }
        // The value itself where the cell has room for it above the selection's square.
        const QString text = QString::fromStdString(format_double(c.value, 2));
        // The height must allow two text lines plus 8 pixels: with a font 14 high, a cell of 36
        // gets its number and one of 35 doesn't. The grey fill stays either way.
        if (fm.horizontalAdvance(text) + 4 > cell.width() || 2 * fm.height() + 8 > cell.height()) continue;
        // Keeps the number readable: white on greys up to 127, black from 128.
        p.setPen(c.grey < 128 ? Qt::white : Qt::black);
        p.drawText(cell.adjusted(0, 2, 0, 0), Qt::AlignHCenter | Qt::AlignTop, text);
    }
    const auto& s = d.selected;
    // Painted after the loop, since the cells' fills would otherwise cover the mark of the
    // selected pair.
    p.fillRect(QRect(QPoint(s.left, s.top), QPoint(s.right - 1, s.bottom - 1)), Qt::red);
    p.end();
    CorrTable_PaintBox->update();
}

//---- Handlers -----------------------------------------------------------------------------

void TNL_Analysis_Form::Histo_Recalculate_ButtonClick() {
    selection_command("Recalculate", [this] {
        // The model is recalculated before the repaint because paint_histogram takes its bars from
        // there.
        recalculate_histogram();
        repaint_current_tab();
    });
}
// Both check boxes go through the button's handler, which reads the histogram settings again and
// so picks up the new state.
void TNL_Analysis_Form::ShSD_CheckBoxClick() { Histo_Recalculate_ButtonClick(); }
void TNL_Analysis_Form::Hist_Outliers_Remove_CheckBoxClick() { Histo_Recalculate_ButtonClick(); }

void TNL_Analysis_Form::CalculateTimeShiftHist_ButtonClick() {
    selection_command("Calculate histogram", [this] {
        const NL_Settings& s = read_settings({NL_Fields::Time_Shifts});
        // The SD rule comes from the histogram settings, which is why this tab carries a note
        // pointing to the Histogram tab.
        show_time_shifts(CalculateTimeShiftHist(Model, s.Time_Shift_Cutoff, s.Histogram.SD_Rule, *interaction_));
    });
}

void TNL_Analysis_Form::show_time_shifts(const Time_Shift_Result& r) {
    // A run that didn't take place leaves the charts, the text and the data source choice as they
    // were.
    if (!r.ran) return;
    // The enumerator is used as the item index, so the enum and the radio items must keep the same
    // order.
    Data_Source_RadioGroup->set_item_index(static_cast<int>(NL_Data_Source::Peaks_Positions));
    show_bars(*TimeShifts_Chart, r.histogram, Qt::blue);
    show_bars(*TimeShiftsDynamicChart, r.dynamic, Qt::blue);
    show_lines(*TimeShiftsRichEdit, {r.line});
}

void TNL_Analysis_Form::show_lara_time_shifts(const LARA_Time_Shifts& run, const std::vector<std::string>& summary) {
    // Comes before the check, so the cutoff field is refreshed even when the run didn't take
    // place.
    show_settings({&Model.Settings.Time_Shift_Cutoff});
    if (!run.Ran) return;
    update_data_list();
    show_phase_preset();
    show_convergence(run.Convergence, true);
    // Both series are emptied before points are added; otherwise the cycle lengths of successive
    // runs would pile up.
    for (int series : {0, 1}) AFCLs_Global_Chart->clear(series);
    for (const LARA_Cycle_Lengths::Point& p : run.Cycle_Lengths.LA_Points)
        AFCLs_Global_Chart->add_xy(0, p.x_ms, p.cl_ms, {}, QColor(Qt::red));
    for (const LARA_Cycle_Lengths::Point& p : run.Cycle_Lengths.RA_Points)
        AFCLs_Global_Chart->add_xy(1, p.x_ms, p.cl_ms, {}, QColor(Qt::blue));
    // This part has its own `ran` flag, so the cycle lengths and the summary can appear while the
    // time shift charts stay unchanged.
    show_time_shifts(run.Time_Shifts);
    show_lines(*LARAAFCLRichEdit, summary);
}

void TNL_Analysis_Form::PM_recalculate_ButtonClick() {
    selection_command("RECALCULATE", [this] {
        // Reading the delay is enough: the map isn't stored as numbers but worked out in
        // P_Map_PaintBoxPaint, from the delay in Model.Settings.
        read_settings({NL_Fields::Poincare});
        repaint_current_tab();
    });
}

void TNL_Analysis_Form::Update_CORR_Table_ButtonClick() {
    command("Calculate CORR table", [this] {
        // Called for its check alone, ahead of the table's reset; the number isn't used here.
        checked_double(*Phase_Space_Resolution_Edit);
        sync_view();
        // The table asks for each value through the function it is given, and reset() returns the
        // text for the spread label. The repaint must follow, since it draws from the refilled
        // table.
        Range_Label->setText(QString::fromStdString(Model.Pair_Table.reset(
            static_cast<int>(Model.Signals_List.size()), [this](int i, int j) { return pair_correlation(Model, i, j); })));
        repaint_current_tab();
    });
}

void TNL_Analysis_Form::CorrTable_PaintBoxMouseDown(int, int x, int y) {
    // x and y are captured by reference, so the function has to run before this handler returns.
    // The button isn't looked at: a press of any of them selects.
    command("Select pair", [&] {
        const auto cell = pair_at(Model.Pair_Table, static_cast<int>(Model.Signals_List.size()), CorrTable_PaintBox->width(), x, y);
        // A press that hits no pair changes nothing.
        if (!cell) return;
        Secondary_Data_StringGrid->setCurrentCell(cell->second, 0);
        // The primary grid's rows are one ahead of the signal index and the secondary grid's are
        // not: pair (2, 5) selects row 3 here and row 5 there.
        Primary_Data_StringGrid->setCurrentCell(cell->first + 1, 0);
        // Set after the grids, whose change signals run at once inside setCurrentCell, so the pair
        // pressed is what the recalculation below sees.
        Model.Primary_Signal_Index = cell->first;
        Model.Secondary_Signal_Index = cell->second;
        recalculate_current_tab();
        repaint_current_tab();
    });
}
