// The handlers of the two composite picture batches (workflows/composite_pictures.h): the
// time-shift pictures of two-map AcQMap studies and the LAT and pattern map pictures of
// single-map CHI workspaces. The cells are the 3D panel's own renderings and the band the
// analysis window's own grab (Window_Refresh::render_view_pair, analysis_band), never
// copies of the screen, so a covering window cannot end up in a picture.

#include "numerics/conversions.h"
#include "ui/mainform/main_window.h"
#include "workflows/batch_captions.h"
#include "workflows/composite_pictures.h"

namespace {

constexpr const char* ZOOM_QUESTION = "Extra large zoom out?";

}  // namespace

// The drop P (OK or Cancel: the text is read either way), the zoom, then the batch with
// the signal analysis window's settings as its controls hold them.
void TMain_Application_Window::Createtimeshiftspictures1Click() {
    Time_Shift_Pictures_Parameters parameters;
    parameters.Drop_Percent =
        to_double_or_throw(UI.ask_text(CUTOFF_DROP_CAPTION, CUTOFF_DROP_DEFAULT).text, CUTOFF_DROP_CAPTION);
    const bool far = UI.question(ZOOM_QUESTION, User_Interaction::Buttons::Yes_No) == User_Interaction::Answer::Yes;
    parameters.Zoom = far ? -185.0 : -140.0;
    parameters.View_Height = Panel_1->height();
    read_time_shift_settings();
    run_time_shift_pictures_batch(workbench(), parameters);
}

// The folder, then the radius E (asked by the batch).
void TMain_Application_Window::MassanalysiscreateLATmapspics1Click() {
    run_lat_map_pictures_batch(workbench(), Panel_1->height());
}
