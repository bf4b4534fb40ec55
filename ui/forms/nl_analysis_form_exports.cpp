// The signal analysis window's "Template" menu and the exports of activation times and
// intervals of every listed signal ("File" > "Export").

#include <QCheckBox>
#include <QMenu>
#include <QMenuBar>

#include "analysis/nl_template_export.h"
#include "ui/forms/nl_analysis_form.h"
#include "ui/forms/zentrel_chart.h"

namespace {

// The number is the position of this series in Raw_Signals_Chart, so it must follow any change in
// the order in which that chart's series are added.
constexpr int RAW_TEMPLATE_SERIES = 6;  // "Selected Template"

}  // namespace

// The export actions are appended to a menu found by its object name "Export1", so MainMenu1 must
// already hold that menu when this runs; findChild gives null for a name it does not find.
void TNL_Analysis_Form::build_template_and_export_menu() {
    QMenu* exports = MainMenu1->findChild<QMenu*>("Export1");
    ExportactivationstimesSinRecompHilb1 =
        exports->addAction("Export activations times (SinRecomp+Hilb) of all data points");
    ExportactivationstimesSinRecompHilb1->setObjectName("ExportactivationstimesSinRecompHilb1");
    ExportintervalsSinRecompHilbofalldatapoints1 =
        exports->addAction("Export intervals (SinRecomp+Hilb) of all data points");
    ExportintervalsSinRecompHilbofalldatapoints1->setObjectName("ExportintervalsSinRecompHilbofalldatapoints1");
    QMenu* templates = MainMenu1->addMenu("Template");
    templates->setObjectName("Template1");
    TakeVwavetemplatemorphologycurrentsegment1 = templates->addAction("Take current segment as template morphology");
    TakeVwavetemplatemorphologycurrentsegment1->setObjectName("TakeVwavetemplatemorphologycurrentsegment1");
    connect(ExportactivationstimesSinRecompHilb1, &QAction::triggered, this,
            [this] { ExportactivationstimesSinRecompHilb1Click(); });
    connect(ExportintervalsSinRecompHilbofalldatapoints1, &QAction::triggered, this,
            [this] { ExportintervalsSinRecompHilbofalldatapoints1Click(); });
    connect(TakeVwavetemplatemorphologycurrentsegment1, &QAction::triggered, this,
            [this] { TakeVwavetemplatemorphologycurrentsegment1Click(); });
}

// The marker series is in ms like the rest of the chart.
void TNL_Analysis_Form::TakeVwavetemplatemorphologycurrentsegment1Click() {
    selection_command("Take current segment as template morphology", [this] {
        sync_view();
        NL_XY_Series marker;
        // When no template is taken, the handler stops here, and the old marker and the displays
        // stay as they were.
        if (!take_V_wave_template(Model, *interaction_, &marker)) return;
        Raw_Signals_Chart->clear(RAW_TEMPLATE_SERIES);
        Raw_Signals_Chart->set_points(RAW_TEMPLATE_SERIES, std::move(marker.xs), std::move(marker.ys));
        reset_and_clear_displays();
    });
}

void TNL_Analysis_Form::ExportactivationstimesSinRecompHilb1Click() { export_peak_table(false); }

void TNL_Analysis_Form::ExportintervalsSinRecompHilbofalldatapoints1Click() { export_peak_table(true); }

// Both exports share this routine: the flag picks the command's name, the table and the closing
// message. Answering anything but Yes skips the processing and writes the peaks the model already
// holds.
void TNL_Analysis_Form::export_peak_table(bool intervals) {
    command(intervals ? "Export intervals" : "Export activation times", [this, intervals] {
        if (interaction_->question("Perform all signal processing steps?", User_Interaction::Buttons::Yes_No) ==
            User_Interaction::Answer::Yes) {
            Filter_Chain_Settings& chain = Model.Settings.Chain;
            chain.Sinusoidal_Recomposition = true;
            chain.Hilbert_Phase = true;
            // The two flags must reach their check boxes before the chain is read: read_settings
            // copies the boxes back into the model, so a box left unticked would switch its step
            // off again. Only these two are shown, which keeps the other texts as typed.
            show_settings({&chain.Sinusoidal_Recomposition, &chain.Hilbert_Phase});
            // A refusal of the chain ends the command: no stale peaks are written.
            if (!Model.filter_all_signals(read_settings({NL_Fields::Chain}).Chain, *interaction_)) return;
            repaint_current_tab();
            sync_view();
            // The peak edits are read only now, after filtering. A text there that is not a number
            // therefore ends the command with the signals already filtered but no file written.
            Model.detect_peaks_in_all_signals(read_settings({NL_Fields::Peaks}).Peaks, *interaction_);
            repaint_current_tab();
        }
        // The file is asked for after the processing, so cancelling the dialog drops the export
        // but keeps the new filtering and peaks.
        const std::optional<std::string> file = interaction_->save_file(SaveDialog1);
        if (!file) return;
        const Csv_Table table = intervals ? intervals_table(Model) : activation_times_table(Model);
        // write reports failure through its returned text; an empty text means success.
        const std::string error = table.write(*file, Csv_Layout::Rows_End_With_Line_End);
        if (!error.empty()) {
            interaction_->message("Cannot write " + *file + ": " + error + ".");
            return;
        }
        interaction_->message(intervals ? "Exporting intervals done." : "Exporting activation times done.");
    });
}
