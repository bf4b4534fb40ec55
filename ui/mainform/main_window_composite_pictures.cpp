// Two picture batches over folders of workspace files, one composite JPEG per file beside
// it: the time-shift pictures of two-map AcQMap studies (five values from the front and
// the back on both maps, with the signal analysis window's time-shift results below),
// and the LAT and pattern map pictures of single-map CHI workspaces. The cells are the
// 3D panel's own renderings and the band the analysis window's own grab, never copies
// of the screen, so a covering window cannot end up in a picture.

#include <QPushButton>
#include <QScreen>
#include <QTabWidget>

#include "display/opengl_panel_base.h"
#include "numerics/conversions.h"
#include "surface/batch_study.h"
#include "surface/pattern_cutoff.h"
#include "ui/forms/analysis_interaction_scope.h"
#include "ui/forms/chart_windows.h"
#include "ui/forms/common_forms.h"
#include "ui/forms/composite_pictures.h"
#include "ui/forms/form_widgets.h"
#include "ui/forms/jpeg_picture.h"
#include "ui/forms/nl_analysis_form.h"
#include "ui/mainform/main_window.h"
#include "ui/mainform/program_windows.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* ZOOM_QUESTION = "Extra large zoom out?";
constexpr const char* RADIUS_CAPTION = "Radius around 30% cutoff zone to include in disc? [mm]";
constexpr const char* PANEL_TOO_SMALL = "The 3D panel is too small for pictures.";
constexpr const char* NO_VIEW = "no 3D view to draw";
constexpr int PICTURE_FONT_ID = 5;
constexpr double LAT_CONTOURS_INTERVAL = 3.0;

// The picture as a JPEG: "" or the write's reason (the target then untouched).
std::string write_picture(const fs::path& path, const QImage& composite) {
    if (composite.isNull()) return NO_VIEW;
    return write_jpeg_picture(path, composite);
}

fs::path picture_path(const fs::path& workspace) {
    fs::path target = workspace;
    target += ".jpg";
    return target;
}

// The current value's AP then PA rendering of the 3D view; "" or "no 3D view to draw".
std::string render_view_pair(TMain_Application_Window& w, Map_View_Pair& views) {
    w.AP_View_ButtonClick();
    views.AP = w.current_view_picture();
    w.PA_View_ButtonClick();
    views.PA = w.current_view_picture();
    for (const QImage* view : {&views.AP, &views.PA})
        if (view->isNull() || view->width() <= 0 || view->height() <= 0) return NO_VIEW;
    return "";
}

}  // namespace

//---- Time-shift pictures ---------------------------------------------------------------

namespace {

// One file of the time-shift picture batch: the composite written beside it as the file's
// name + ".jpg"; "" or the case's failure.
// Both maps centred together, the pictures' view and display options, the cutoffs of
// every map, the time shifts in the analysis window, then five values, each current on
// maps 0 and 1, from the front and the back.
std::string time_shift_picture_case(TMain_Application_Window& w, User_Interaction& ui, const fs::path& path,
                                    User_Interaction& case_ui, double drop_percent, double zoom) {
    if (std::string skip = w.load_batch_case(path, case_ui); !skip.empty()) return skip;
    // The two values must be on both maps: a missing one would leave the previous value
    // current and picture the wrong map.
    Batch_Study_Needs needs;
    needs.Min_Maps = 2;
    needs.Value_Kinds = {TIME_SHIFT_PICTURE_VALUES[0], TIME_SHIFT_PICTURE_VALUES[1]};
    needs.Point_Per_Node = true;
    if (std::string problem = batch_study_problem(*w.STUDY, needs); !problem.empty()) return problem;
    const int W = w.Panel_1->width(), H = w.Panel_1->height();
    if (H <= 40) return PANEL_TOO_SMALL;

    w.STUDY->center_geometries(0, static_cast<int>(w.STUDY->Surfaces.size()) - 1);
    w.OpenGL_Panel_1->map_display_panels_paint();
    OpenGL_Panel_Display_Parameters_class& view = w.OpenGL_Panel_1->Display_Parameters;
    view.Pan_X = -3;
    view.Pan_Y = 11;
    view.Zoom_Z = zoom;
    view.Draw_Data_Points = false;
    view.Font_ID = PICTURE_FONT_ID;
    view.Display_Segment_Names = false;
    for (std::size_t g = 0; g < w.STUDY->Surfaces.size(); ++g) {
        case_ui.progress_add("Performing cutoff on geo: " + std::to_string(g));
        case_ui.progress_show();
        case_ui.pump();
        Onset_Index_Scope onsets(w.STUDY->Surfaces[g]);
        for (const std::string& kind : PATTERN_KINDS)
            pattern_cutoff_procedure(w.STUDY->Surfaces[g], kind, drop_percent, {}, {}, &case_ui);
    }
    // The cutoffs make the pattern maps of AcQMap maps only.
    needs.Value_Kinds = {TIME_SHIFT_PICTURE_VALUES.begin(), TIME_SHIFT_PICTURE_VALUES.end()};
    if (std::string problem = batch_study_problem(*w.STUDY, needs); !problem.empty()) return problem;
    view.Font_ID = PICTURE_FONT_ID;

    Time_Shift_Picture_Parts parts;
    parts.W = W;
    parts.H = H;
    if (w.Windows) {
        TNL_Analysis_Form& analysis = w.Windows->NL_Analysis_Form();
        {
            Analysis_Interaction_Scope scope(analysis, case_ui, ui);
            w.calculate_LARA_time_shifts(case_ui);
        }
        analysis.repaint();
        if (w.Grab_Analysis_Band) {
            parts.Band = w.Grab_Analysis_Band();
        } else {
            QTabWidget& pages = *analysis.PageControl1;
            if (pages.width() > 70 && pages.height() > 70)  // else no band (an empty rectangle grabs it all)
                parts.Band = pages.grab(QRect(0, 20, pages.width() - 70, pages.height() - 70)).toImage();
        }
    }
    for (std::size_t v = 0; v < TIME_SHIFT_PICTURE_VALUES.size(); ++v) {
        const std::string& value = TIME_SHIFT_PICTURE_VALUES[v];
        for (std::size_t m : {std::size_t{0}, std::size_t{1}})
            w.STUDY->Surfaces[m].Values_List.set_current_value_according_to_name(value);
        w.STUDY->compute_min_max_values();
        w.OpenGL_Panel_1->prepare_colors_for_display();
        w.OpenGL_Panel_1->map_display_panels_paint();
        if (std::string problem = render_view_pair(w, parts.Views[v]); !problem.empty()) return problem;
        parts.Labels[v] = value;
    }
    parts.Title = w.Utils_Tools.remove_substring_from_string(path.filename().string(), ".zentrel");
    return write_picture(picture_path(path), compose_time_shift_picture(parts));
}

}  // namespace

// The drop P (OK or Cancel: the text is read either way), the regional plots window made
// to fill its parent without its Close button, the zoom, then the folder. The signal
// analysis window is shown while the files run and hidden after them.
void TMain_Application_Window::Createtimeshiftspictures1Click() {
    const User_Interaction::Text_Answer drop_text = UI.ask_text(CUTOFF_DROP_CAPTION, CUTOFF_DROP_DEFAULT);
    const double drop = to_double_or_throw(drop_text.text, CUTOFF_DROP_CAPTION);
    if (Windows) {
        TTwoPlot_Form& plots = Windows->TwoPlot_Form();
        plots.Close_Button->hide();
        // The window's parent is a window too (or the screen): its client area in screen places.
        if (const QWidget* parent = plots.parentWidget())
            plots.setGeometry(QRect(parent->mapToGlobal(QPoint(0, 0)), parent->size()));
        else if (const QScreen* screen = plots.screen())
            plots.setGeometry(screen->availableGeometry());
    }
    const double zoom = UI.question(ZOOM_QUESTION, User_Interaction::Buttons::Yes_No) == User_Interaction::Answer::Yes
                            ? -185.0
                            : -140.0;
    bool analysis_shown = false;
    bool too_small = false;
    const auto hide_analysis = [&] {
        if (analysis_shown && Windows) Windows->NL_Analysis_Form().hide();
    };
    std::optional<Case_Batch_Summary> summary;
    try {
        summary = run_workspace_folder_batch(
            DRAVO_STUDIES_CAPTION,
            [&](const fs::path& path, std::size_t, User_Interaction& case_ui) {
                return time_shift_picture_case(*this, UI, path, case_ui, drop, zoom);
            },
            [] { return std::string("Done"); },
            [&](const std::string&) {
                if (Panel_1->height() <= 40) {
                    UI.message(PANEL_TOO_SMALL);
                    too_small = true;
                    return false;
                }
                if (Windows) Windows->NL_Analysis_Form().show();
                analysis_shown = true;
                return true;
            });
    } catch (...) {
        hide_analysis();
        throw;
    }
    hide_analysis();
    if (!summary && !too_small) {
        UI.progress_hide();
        UI.message("Done");
    }
}

//---- LAT and pattern map pictures of CHI workspaces ------------------------------------

namespace {

// One file of the LAT map picture batch: the composite written beside it as the file's
// name + ".jpg"; "" or the case's failure.
// Map 0 centred with the others, its three pattern regions grown by the radius, then its
// LAT (contours every 3.0, segment names shown) and pattern maps from the front and back.
std::string lat_map_picture_case(TMain_Application_Window& w, const fs::path& path, User_Interaction& case_ui,
                                 double radius) {
    if (std::string skip = w.load_batch_case(path, case_ui); !skip.empty()) return skip;
    Batch_Study_Needs needs;
    needs.Value_Kinds = {LAT_MAP_PICTURE_VALUES.begin(), LAT_MAP_PICTURE_VALUES.end()};
    if (std::string problem = batch_study_problem(*w.STUDY, needs); !problem.empty()) return problem;
    const std::string entry = path.filename().string();
    Surface_Class& map = w.STUDY->Surfaces[0];
    if (map.Data_Point_Set.empty() || map.Surface_Node_Set.size() != map.Data_Point_Set[0].Data_Points.size())
        case_ui.message("Nodes and dPs number differ in " + entry);
    const int W = w.Panel_1->width(), H = w.Panel_1->height();
    if (H <= 40) return PANEL_TOO_SMALL;

    w.STUDY->center_geometries(0, static_cast<int>(w.STUDY->Surfaces.size()) - 1);
    w.OpenGL_Panel_1->map_display_panels_paint();
    for (const std::string& kind : PATTERN_KINDS)
        map.expand_non_zero_regions(map.Values_List.get_value_ptr("AcQmap " + kind), 0, radius, 1.0);
    OpenGL_Panel_Display_Parameters_class& view = w.OpenGL_Panel_1->Display_Parameters;
    view.Zoom_Z = -190.0;
    view.Font_ID = PICTURE_FONT_ID;
    view.Draw_Data_Points = false;

    Lat_Map_Picture_Parts parts;
    parts.W = W;
    parts.H = H;
    for (std::size_t v = 0; v < LAT_MAP_PICTURE_VALUES.size(); ++v) {
        const bool lat = v == 0;
        if (lat) view.Display_Segment_Names = true;
        map.Values_List.set_current_value_according_to_name(LAT_MAP_PICTURE_VALUES[v]);
        w.STUDY->compute_min_max_values();
        if (lat) {
            map.Values_List.set_current_value_contours_display_flag(true);
            map.Values_List.set_current_value_contours_interval(LAT_CONTOURS_INTERVAL);
        }
        w.OpenGL_Panel_1->prepare_colors_for_display();
        w.OpenGL_Panel_1->map_display_panels_paint();
        const std::string problem = render_view_pair(w, parts.Views[v]);
        if (lat) {
            map.Values_List.set_current_value_contours_display_flag(false);
            view.Display_Segment_Names = false;
        }
        if (!problem.empty()) return problem;
        parts.Labels[v] = LAT_MAP_PICTURE_VALUES[v];
    }
    parts.Title = w.Utils_Tools.remove_substring_from_string(
        w.Utils_Tools.remove_substring_from_string(entry, "__AllDDAItems"), ".zentrel");
    return write_picture(picture_path(path), compose_lat_map_picture(parts));
}

}  // namespace

// The folder, then the radius E (the text is read whichever button closed the dialog).
void TMain_Application_Window::MassanalysiscreateLATmapspics1Click() {
    double radius = 0.0;
    bool too_small = false;
    const std::optional<Case_Batch_Summary> summary = run_workspace_folder_batch(
        WORKSPACE_FILES_CAPTION,
        [&](const fs::path& path, std::size_t, User_Interaction& case_ui) {
            return lat_map_picture_case(*this, path, case_ui, radius);
        },
        [this] {
            if (Windows) Windows->NL_Analysis_Form().hide();
            return std::string("Done");
        },
        [&](const std::string&) {
            radius = to_double_or_throw(UI.ask_text(RADIUS_CAPTION, "5").text, RADIUS_CAPTION);
            too_small = Panel_1->height() <= 40;
            if (too_small) UI.message(PANEL_TOO_SMALL);
            return !too_small;
        });
    if (!summary && !too_small) {
        UI.progress_hide();
        UI.message("Done");
    }
}
