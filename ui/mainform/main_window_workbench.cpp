// The window's side of the workflows (workflows/): the Workbench over what the window
// owns, and the window's answers to what a workflow asks of it (Window_Refresh).

#include <QPushButton>
#include <QTabWidget>
#include <optional>

#include "analysis/nl_analysis_model.h"
#include "display/opengl_panel_base.h"
#include "io/jpeg_writer.h"
#include "ui/forms/app_settings_form.h"
#include "ui/forms/chart_windows.h"
#include "ui/forms/common_forms.h"
#include "ui/forms/composite_pictures.h"
#include "ui/forms/jpeg_picture.h"
#include "ui/forms/modal_runner.h"
#include "ui/forms/nl_analysis_form.h"
#include "ui/mainform/main_window.h"
#include "ui/mainform/picture_windows.h"
#include "ui/mainform/program_windows.h"
#include "workflows/view_pictures.h"
#include "workflows/window_refresh.h"

namespace {

// A main window standing alone draws no picture, and writing one fails with this.
constexpr const char* NO_PICTURE_WINDOWS = "no picture windows";

// The view settings a picture's request names, set on the 3D panel's parameters.
void set_view_settings(OpenGL_Panel_Display_Parameters_class& p, const View_Request& r) {
    if (r.Pan_X) p.Pan_X = *r.Pan_X;
    if (r.Pan_Y) p.Pan_Y = *r.Pan_Y;
    if (r.Zoom) p.Zoom_Z = *r.Zoom;
    if (r.Font_ID) p.Font_ID = *r.Font_ID;
    p.Draw_Data_Points = r.Data_Points;
    p.Display_Segment_Names = r.Segment_Names;
    if (r.Arrows) {
        p.Display_Arrows = true;
        p.Arrow_Thickness = r.Arrows->Thickness;
        p.Arrow_Scaling = r.Arrows->Scaling;
        p.Perpendicular_Shift = r.Arrows->Perpendicular_Shift;
    }
}

class Main_Window_Refresh : public Window_Refresh {
public:
    Main_Window_Refresh(TMain_Application_Window& window, Modal_Runner& modal) : w_(window), modal_(modal) {}

    void study_loaded() override {
        w_.Grid_Fitted_Sets = {};  // another study's numbers: the left page is fitted again
        if (const Data_Point* point = w_.STUDY->current_data_point())
            w_.set_signal_pane_time_windows(static_cast<double>(point->Roving_Signal.Samples.size()) + 100.0);
        w_.update_controls_state();  // the images table included
        w_.OpenGL_Panel_1->autoscale_data_point_size();
        w_.OpenGL_Panel_1->set_initial_zoom_in_3D_panel();
        w_.OpenGL_Panel_1->prepare_colors_for_display();
        w_.repaint_all_controls();
    }
    // The point size follows the map only while the display options' automatic scaling
    // is on (the panel's parameter, which that dialog shows and sets).
    void map_added(int, std::optional<double> pane_samples) override {
        w_.OpenGL_Panel_1->autoscale_data_point_size();
        w_.setWindowTitle(QString::fromStdString(w_.Data_IO.Data_Folder_Path));
        if (pane_samples) w_.set_signal_pane_time_windows(*pane_samples);
    }
    void values_changed() override { w_.OpenGL_Panel_1->prepare_colors_for_display(); }
    void study_changed() override { w_.update_controls_state(); }
    void study_emptied() override { w_.clear_controls(); }
    void caption(const std::string& text) override { w_.setWindowTitle(QString::fromStdString(text)); }
    void repaint_view(bool initial_zoom) override {
        if (initial_zoom) w_.OpenGL_Panel_1->set_initial_zoom_in_3D_panel();
        w_.OpenGL_Panel_1->map_display_panels_paint();
    }
    // Nested hourglasses show one.
    void busy(bool on) override {
        busy_depth_ += on ? 1 : -1;
        if (busy_depth_ > 0 && !wait_)
            wait_.emplace();
        else if (busy_depth_ <= 0)
            wait_.reset();
    }
    void show_log_until_closed() override { w_.Showlogwindow1Click(); }
    bool close_study() override { return w_.close_workspace_command(); }

    View_Pair render_view_pair(const View_Request& request) override {
        OpenGL_Panel_Base& panel = *w_.OpenGL_Panel_1;
        set_view_settings(panel.Display_Parameters, request);
        show_view_request(*w_.STUDY, request);
        panel.prepare_colors_for_display();
        panel.map_display_panels_paint();
        View_Pair pair;
        w_.AP_View_ButtonClick();
        pair.AP = rgb_pixels(w_.current_view_picture());
        w_.PA_View_ButtonClick();
        pair.PA = rgb_pixels(w_.current_view_picture());
        end_view_request(*w_.STUDY, request);
        panel.Display_Parameters.Display_Segment_Names = false;
        pair.Width = w_.Panel_1->width();
        pair.Height = w_.Panel_1->height();
        return pair;
    }
    // The band is a grab of the window's own drawing, never a copy of the screen.
    Decoded_Picture analysis_band(const LARA_Time_Shifts& run, const std::vector<std::string>& summary) override {
        Program_Windows* windows = picture_windows();
        if (!windows) return {};
        TNL_Analysis_Form& form = windows->NL_Analysis_Form();
        const bool shown = form.isVisible();
        // The run goes into the controls first: showing the window reads its filter chain
        // from them, which must then be the run's (the phase preset).
        form.show_lara_time_shifts(run, summary);
        form.show();
        form.repaint();
        QImage band;
        QTabWidget& pages = *form.PageControl1;
        if (pages.width() > 70 && pages.height() > 70)  // else no band (an empty rectangle grabs it all)
            band = pages.grab(QRect(0, 20, pages.width() - 70, pages.height() - 70)).toImage();
        if (!shown) form.hide();
        return rgb_pixels(band);
    }

    void show_picture(const Picture& picture, bool wait) override {
        Program_Windows* windows = picture_windows();
        Result_Window* form = windows ? draw_picture_window(w_, *windows, picture) : nullptr;
        if (!form || !wait) return;
        form->hide();
        modal_.run(*form);
        form->hide();
    }
    // A picture window is shown while its client area is taken, and hidden again; a
    // composite picture is painted and written itself.
    std::string write_picture(const Picture& picture, const std::filesystem::path& path) override {
        if (const Composite_Picture* composite = std::get_if<Composite_Picture>(&picture))
            return write_jpeg_picture(path, paint_composite_picture(*composite));
        Program_Windows* windows = picture_windows();
        Result_Window* drawn = windows ? draw_picture_window(w_, *windows, picture) : nullptr;
        if (!drawn) return NO_PICTURE_WINDOWS;
        Result_Window& form = *drawn;
        // The regional plots window is written without its Close button.
        QWidget* close = std::holds_alternative<Regional_Plot_Picture>(picture) ? windows->TwoPlot_Form().Close_Button
                                                                                : nullptr;
        const bool close_shown = close && !close->isHidden();
        if (close) close->hide();
        form.show();
        std::string problem;
        try {
            form.save_window_to_jpg(path.string());
        } catch (const File_Write_Error& e) {
            problem = e.what();
        }
        form.hide();
        if (close_shown) close->show();
        return problem;
    }

private:
    // The chart, picture and signal analysis windows; none for a main window standing
    // alone (as in tests and benchmarks), which draws no picture.
    Program_Windows* picture_windows() const { return w_.Windows; }

    TMain_Application_Window& w_;
    Modal_Runner& modal_;
    int busy_depth_ = 0;
    std::optional<Wait_Cursor> wait_;
};

}  // namespace

// The settings are the application settings window's when the program's windows exist,
// else the importer's own record; the signal analysis model likewise.
Workbench TMain_Application_Window::workbench() {
    if (!refresh_) refresh_ = std::make_unique<Main_Window_Refresh>(*this, Modal);
    Application_Settings_Class* settings = &Data_IO.Application_Settings;
    NL_Analysis_Model* analysis = nullptr;
    if (Windows) {
        settings = &Windows->Forms().App_Settings_Form().Application_Settings;
        analysis = &Windows->NL_Analysis_Form().Model;
    } else {
        if (!standalone_analysis_) standalone_analysis_ = std::make_unique<NL_Analysis_Model>();
        analysis = standalone_analysis_.get();
    }
    return {*STUDY,   Second_Study,       Data_IO,           Data_FileListBox, Segments_List,      Paths,
            *settings, Recurrence_Diagram, Symbolic_Dynamics, *analysis,        UI,                 *refresh_,
            Show_Messages_Flag, Batch_Open_Case, Clock};
}
