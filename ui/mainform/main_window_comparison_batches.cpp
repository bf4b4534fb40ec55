// The map comparison batches' handlers: the person's answers read into the parameters of
// the workflows (workflows/comparison_batches.h), which walk the folder.

#include "numerics/conversions.h"
#include "ui/mainform/dialog_reads.h"
#include "ui/mainform/main_window.h"
#include "workflows/comparison_batches.h"

using Answer = User_Interaction::Answer;
using Buttons = User_Interaction::Buttons;

namespace {

constexpr const char* DOWNSAMPLE_QUESTION = "Downsample geometries? (if unsure select No)";
constexpr const char* SMOOTH_QUESTION = "Smooth normals? (if unsure select No)";
// Each of these two captions is used twice: as the prompt, and as the second argument when the
// answer is converted.
constexpr const char* MAP1_CAPTION = "Acutus LA geometry ptr (0,1,2,...) ";
constexpr const char* MAP2_CAPTION = "NavX LA geometry ptr (0,1,2,...) ";

}  // namespace

void TMain_Application_Window::N8ExportpointbypointcomparisonvaluesMASSANALYSIS1Click() {
    Point_By_Point_Parameters parameters;
    // The text is taken whichever button closed the prompt. The prompts offer 0 and 2, and the
    // numbering starts at zero, so these are the first and the third geometry.
    parameters.Map1 = to_int_or_throw(UI.ask_text(MAP1_CAPTION, "0").text, MAP1_CAPTION);
    parameters.Map2 = to_int_or_throw(UI.ask_text(MAP2_CAPTION, "2").text, MAP2_CAPTION);
    run_point_by_point_batch(workbench(), parameters);
}

namespace {

// Both overlap commands; la_only for studies of three maps.
void lara_overlap_command(TMain_Application_Window& w, User_Interaction& ui, bool la_only) {
    // The assumed map order is shown before anything is asked: four maps, or three when la_only is
    // set.
    ui.message(la_only ? "Assumption: maps are as follows: AqTrack LA, AqTrack RA, NavX LA"
                       : "Assumption: maps are as follows: AqTrack LA, AqTrack RA, NavX LA, NavX RA");
    LARA_Overlap_Options options;
    options.LA_Only = la_only;
    options.Drop_Percent = ask_real_whatever_button(ui, CUTOFF_DROP_CAPTION, CUTOFF_DROP_DEFAULT);
    options.Tolerance =
        ask_real_whatever_button(ui, "Tolerance distance [mm] (max distance between both surfaces):", "20");
    // Any answer other than Yes leaves the step off.
    options.Downsample = ui.question(DOWNSAMPLE_QUESTION, Buttons::Yes_No) == Answer::Yes;
    options.Smooth_Normals = ui.question(SMOOTH_QUESTION, Buttons::Yes_No) == Answer::Yes;
    run_lara_overlap_batch(w.workbench(), options);
}

}  // namespace

// Both menu commands share one routine and differ in the flag alone; the window is passed for its
// workbench and UI for the prompts.
void TMain_Application_Window::AqTrackNavXLARAoverlapanalysis1Click() { lara_overlap_command(*this, UI, false); }
void TMain_Application_Window::AqTrackNavXLARAoverlapanalysisLAonlyversion1Click() {
    lara_overlap_command(*this, UI, true);
}

// Without messages (a run from another command) the defaults are taken unasked.
void TMain_Application_Window::Projectionofallgeoson1stmap1Click() {
    // A silent run uses the values Projection_Parameters holds on construction. The "20" and "15"
    // below are just the texts offered in the prompts, so changing them leaves a silent run as it
    // was.
    Projection_Parameters parameters;
    if (Show_Messages_Flag) {
        parameters.Tolerance = ask_real_whatever_button(
            UI, "Tolerance distance [mm] (max distance between Rhythmia and InHeart points):", "20");
        parameters.Ablation_Distance = ask_real_whatever_button(
            UI, "Ablation point distance theshold [mm] (max distance between ablation point and Rhythmia geo):", "15");
        parameters.Downsample = UI.question(DOWNSAMPLE_QUESTION, Buttons::Yes_No) == Answer::Yes;
        parameters.Smooth_Normals = UI.question(SMOOTH_QUESTION, Buttons::Yes_No) == Answer::Yes;
    }
    run_projection_batch(workbench(), parameters);
}
