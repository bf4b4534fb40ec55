// The signal analysis window's "Mscal rcmp" tab: self-convergence of the sinusoidal
// recomposition (from one starting period or from a range) and the multiscale sweep with
// its phase image and peak-count bars.

#include <algorithm>

#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

#include "analysis/nl_convergence.h"
#include "analysis/nl_multiscale.h"
#include "numerics/conversions.h"
#include "ui/forms/nl_analysis_form.h"
#include "ui/forms/zentrel_chart.h"

namespace {

// The phase image's box: shows the window's MSC_Bitmap.
class Phase_Image_Box : public QWidget {
public:
    Phase_Image_Box(const QImage& image, QWidget* parent) : QWidget(parent), image_(image) {
        setObjectName("MSC_PaintBox");
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.drawImage(0, 0, image_);
    }

private:
    const QImage& image_;
};

// Curve k of the run into series k of the chart.
void show_curves(Zentrel_Chart& chart, const std::vector<NL_XY_Series>& curves) {
    for (std::size_t k = 0; k < curves.size() && static_cast<int>(k) < chart.series_count(); ++k) {
        chart.clear(static_cast<int>(k));
        chart.set_points(static_cast<int>(k), curves[k].xs, curves[k].ys);
    }
    chart.repaint_chart();
}

// Fills columns [left, right) of rows [top, bottom) of an RGB32 image, clipped to it.
void fill_pixels(QImage& image, int left, int top, int right, int bottom, std::uint32_t rgb) {
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, image.width());
    bottom = std::min(bottom, image.height());
    const QRgb colour = 0xFF000000u | rgb;
    for (int y = top; y < bottom; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        std::fill(line + left, line + std::max(left, right), colour);
    }
}

}  // namespace

//---- Building -----------------------------------------------------------------------------

void TNL_Analysis_Form::build_convergence(QWidget* sheet) {
    Form_Placer f(sheet, 10, 10, 150, 60, 26);
    F1_Edit = f.edit("F1_Edit", "Range [ms] from", "50");
    F2_Edit = f.edit("F2_Edit", "to", "300");
    F3_Edit = f.edit("F3_Edit", "step", "25");
    CnvST_Edit = f.edit("CnvST_Edit", "Conv. steps", "5");
    SPC_Edit = f.edit("SPC_Edit", "Starting point CL[ms]", "180");
    const int x = f.x(), y = f.y() + 6, w = 262;
    Self_Conv_Button = make_button(sheet, "Self_Conv_Button", "Self-conv recompute", x, y, w, 25);
    OneStarting_convergentSR_Button = make_button(sheet, "OneStarting_convergentSR_Button",
                                                  "One-starting point convergence (all)", x, y + 30, w, 25);
    SelfConvergenceCurrentButton = make_button(sheet, "SelfConvergenceCurrentButton",
                                               "One-starting point convergence (current)", x, y + 60, w, 25);
    MultiSCale_Recomp_Button = make_button(sheet, "MultiSCale_Recomp_Button", "Recompute", x, y + 90, w, 25);
    connect(Self_Conv_Button, &QPushButton::clicked, this, [this] { Self_Conv_ButtonClick(); });
    connect(OneStarting_convergentSR_Button, &QPushButton::clicked, this,
            [this] { OneStarting_convergentSR_ButtonClick(); });
    connect(SelfConvergenceCurrentButton, &QPushButton::clicked, this, [this] { SelfConvergenceCurrentButtonClick(); });
    connect(MultiSCale_Recomp_Button, &QPushButton::clicked, this, [this] { MultiSCale_Recomp_ButtonClick(); });

    Self_Convergence_Chart = new Zentrel_Chart("Self_Convergence_Chart", sheet);
    Self_Convergence_Chart->set_title("Self-convergence");
    for (int k = 0; k < SELF_CONVERGENCE_CURVES; ++k)
        Self_Convergence_Chart->add_series(Series_Kind::Line, QString("Start %1").arg(k + 1));
    Self_Convergence_Chart->set_legend(false);
    Self_Convergence_Chart->setGeometry(292, 10, 300, 240);

    MSC_Bitmap = QImage(555, 89, QImage::Format_RGB32);
    MSC_Bitmap.fill(Qt::black);
    MSC_PaintBox = new Phase_Image_Box(MSC_Bitmap, sheet);
    MSC_PaintBox->setGeometry(292, 260, MSC_Bitmap.width(), MSC_Bitmap.height());

    SCM_Chart = new Zentrel_Chart("SCM_Chart", sheet);
    SCM_Chart->set_title("Number of phase transitions");
    SCM_Chart->set_bottom_title("Scale [ms]");
    SCM_Chart->set_left_title("#");
    SCM_Chart->add_series(Series_Kind::Bar, "Phase transitions");
    SCM_Chart->set_colour(0, Qt::black);
    SCM_Chart->setGeometry(602, 10, 290, 240);
}

//---- Handlers -----------------------------------------------------------------------------

void TNL_Analysis_Form::one_start_convergence(const char* name, bool current) {
    selection_command(name, [this, current] {
        read_settings({NL_Fields::Start, NL_Fields::Steps});
        sync_view();
        if (!self_convergence_ready(Model, *interaction_)) return;
        const Convergence_Variant variant = current ? Convergence_Variant::Current : Convergence_Variant::All;
        // The preset, the starting period and the algorithm are shown before the chain and
        // the peak settings are read back, as the run uses them.
        prepare_one_start(Model.Settings, variant);
        show_phase_preset();
        show_settings({&Model.Settings.Chain.Sinusoidal_Period, &Model.Settings.Peaks.Algorithm});
        read_settings({NL_Fields::Chain, NL_Fields::Peaks});
        show_convergence(::one_start_convergence(Model, Model.Settings, variant, *interaction_), true);
    });
}

// The run's period, data source and curves (the curves of a one-start run into series 0,
// the other series emptied).
void TNL_Analysis_Form::show_convergence(const Convergence_Run& run, bool one_start) {
    if (!run.ran) return;
    if (!run.period_text.empty()) show_settings({&Model.Settings.Chain.Sinusoidal_Period});
    if (run.filtered_source) Data_Source_RadioGroup->set_item_index(static_cast<int>(NL_Data_Source::Filtered_Signals));
    if (one_start)
        for (int k = 1; k < Self_Convergence_Chart->series_count(); ++k) Self_Convergence_Chart->clear(k);
    show_curves(*Self_Convergence_Chart, run.curves);
}

// A period the sweep reached, into the settings and the period edit.
void TNL_Analysis_Form::show_period(const std::string& text) {
    if (text.empty()) return;
    Convergence_Run at;
    at.period_text = text;
    keep_converged_period(Model.Settings, at);
    show_settings({&Model.Settings.Chain.Sinusoidal_Period});
}

void TNL_Analysis_Form::OneStarting_convergentSR_ButtonClick() {
    one_start_convergence("One-starting point convergence (all)", false);
}

void TNL_Analysis_Form::SelfConvergenceCurrentButtonClick() {
    one_start_convergence("One-starting point convergence (current)", true);
}

// Reads the groups (the period range among them), checks the range (nothing on a refusal,
// its message shown), then sets the phase preset, clears the transition counts and selects
// the filtered signals: both recompositions detect on the recomposed phase, the radio shows
// it, and the dispatchers and repaints that read the radio keep it.
std::optional<Period_Range> TNL_Analysis_Form::recomposition_range(std::initializer_list<NL_Fields> groups) {
    const Convergence_Settings& c = read_settings(groups).Convergence;
    sync_view();
    const std::optional<Period_Range> range =
        period_range(Model, c.Range_From, c.Range_To, c.Range_Step, *interaction_);
    if (!range) return range;
    apply_phase_preset(Model.Settings.Chain);
    show_phase_preset();
    Model.Phase_Transition_Counts.clear();
    Data_Source_RadioGroup->set_item_index(static_cast<int>(NL_Data_Source::Filtered_Signals));
    return range;
}

void TNL_Analysis_Form::Self_Conv_ButtonClick() {
    selection_command("Self-conv recompute", [this] {
        const std::optional<Period_Range> range = recomposition_range({NL_Fields::Range, NL_Fields::Steps});
        if (!range) return;
        const NL_Settings& s = read_settings({NL_Fields::Chain, NL_Fields::Peaks});
        const Convergence_Run run =
            converge_over_range(Model, s.Chain, s.Peaks, *range, s.Convergence.Steps, *interaction_);
        keep_converged_period(Model.Settings, run);
        show_convergence(run, false);
    });
}

void TNL_Analysis_Form::MultiSCale_Recomp_ButtonClick() {
    selection_command("Recompute", [this] {
        const std::optional<Period_Range> range = recomposition_range({NL_Fields::Range});
        if (!range) return;
        const Multiscale_Canvas canvas{MSC_Bitmap.width(), MSC_Bitmap.height(),
                                       [this](int left, int top, int right, int bottom, std::uint32_t rgb) {
                                           fill_pixels(MSC_Bitmap, left, top, right, bottom, rgb);
                                       }};
        const NL_Settings& s = read_settings({NL_Fields::Chain, NL_Fields::Peaks});
        const Multiscale_Run run = multiscale_recomposition(
            Model, s.Chain, s.Peaks, *range, canvas,
            [this](const Multiscale_Run& so_far) {
                show_period(so_far.period_text);
                repaint_current_tab();
                if (so_far.counts.size() == 1) SCM_Chart->clear(0);
                SCM_Chart->add_xy(0, so_far.bars.xs.back(), so_far.bars.ys.back());
                Model.Phase_Transition_Counts = so_far.counts;
                MSC_PaintBox->update();
            },
            *interaction_);
        if (run.refused) return;  // the chain's message is shown; nothing was swept
        show_period(run.period_text);
        Model.Phase_Transition_Counts = run.counts;
        Model.Phase_Transition_Slope = run.slope;
        SCM_Chart->set_title(QString::fromStdString(phase_transitions_title(run.slope)));
        SCM_Chart->repaint_chart();
        MSC_PaintBox->update();
    });
}
