#pragma once
// The few things a workflow needs from the window it runs under: the window follows the
// study after a workflow changed it, shows a caption, closes the open study through its
// save question, draws the 3D view and the signal analysis window's band into pixels, and
// draws the descriptions of the picture workflows (workflows/picture_descriptions.h). The
// main window implements it; tests give a recording double
// (tests/workflows/recording_window_refresh.h). A workflow never reaches a widget any
// other way.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "workflows/picture_descriptions.h"

struct LARA_Time_Shifts;  // workflows/lara_time_shifts.h

class Window_Refresh {
public:
    virtual ~Window_Refresh() = default;

    // A reader filled the study (a load): the signal panes' time windows follow the current
    // point, the controls and tables follow the maps, the 3D view's point size, zoom and
    // colours follow them too, and everything is repainted.
    virtual void study_loaded() = 0;
    // Map m was added and made displayable: the 3D view's point size follows it, the
    // caption names the imported folder, and the annotation, ECG and extra channel panes
    // get a time window of pane_samples (kept when none).
    virtual void map_added(int m, std::optional<double> pane_samples) = 0;
    // Node values changed (a relink, an interpolation): the 3D view's colours are recomputed.
    virtual void values_changed() = 0;
    // The controls and tables follow the study's maps, current map and values.
    virtual void study_changed() = 0;
    // The study holds no map any more: the map, set and value lists, the point tables
    // and the caption are emptied and the panes repainted.
    virtual void study_emptied() = 0;
    // The window's caption.
    virtual void caption(const std::string& text) = 0;
    // The 3D view repainted after maps were added or moved, from the initial zoom on the
    // current map when initial_zoom.
    virtual void repaint_view(bool initial_zoom) = 0;
    // The hourglass over the window while on (a reader or an initialisation runs); off
    // again before any question.
    virtual void busy(bool on) = 0;
    // The progress window shown modally: the workflow goes on once the person closed it.
    virtual void show_log_until_closed() = 0;
    // The open study emptied after the save question ("Save current study workspace?"):
    // false, with the study unchanged, when the person keeps it (Cancel, or a save that
    // did not happen).
    virtual bool close_study() = 0;

    // The 3D view drawn for a picture: the request's view settings set on the 3D panel (and
    // kept), its study part done (show_view_request, workflows/view_pictures.h), the
    // colours recomputed and the view repainted, then the front (AP) and the back (PA) view
    // drawn, the request's contours (end_view_request) and the segments' names switched off
    // again. Each rendering is empty without a drawing 3D view (a run without OpenGL).
    virtual View_Pair render_view_pair(const View_Request& request) = 0;
    // The signal analysis window showing the LA-RA time shifts run and its summary lines,
    // repainted, and its band as drawn then: its page control from (0, 20) to
    // (width - 70, height - 50), the window shown while it is taken. Empty without that
    // window or with a page control of 70 pixels or less either way.
    virtual Decoded_Picture analysis_band(const LARA_Time_Shifts& run, const std::vector<std::string>& summary) = 0;

    // The picture drawn into its window, which is shown; with wait, shown modally until
    // the person closes it. A composite picture has no window: nothing is shown.
    virtual void show_picture(const Picture& picture, bool wait) = 0;
    // The picture drawn and written as a JPEG file (a picture window: its client area; a
    // composite picture: itself): "" when written, else why not (the old file then
    // untouched).
    virtual std::string write_picture(const Picture& picture, const std::filesystem::path& path) = 0;
};

// The hourglass while it lives, or until done().
class Busy_Window {
public:
    explicit Busy_Window(Window_Refresh& refresh) : refresh_(&refresh) { refresh.busy(true); }
    ~Busy_Window() { done(); }
    Busy_Window(const Busy_Window&) = delete;
    Busy_Window& operator=(const Busy_Window&) = delete;
    void done() {
        if (refresh_) refresh_->busy(false);
        refresh_ = nullptr;
    }

private:
    Window_Refresh* refresh_;
};
