#include "ui/mainform/picture_windows.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>

#include "display/opengl_panel_base.h"
#include "ui/forms/chart_windows.h"
#include "ui/forms/common_forms.h"
#include "ui/forms/composite_pictures.h"
#include "ui/forms/display_options_form.h"
#include "ui/forms/nl_analysis_form.h"
#include "ui/forms/recurrence_picture.h"
#include "ui/forms/zentrel_chart.h"
#include "ui/mainform/main_window.h"
#include "ui/mainform/pane_widgets.h"
#include "ui/mainform/program_windows.h"

namespace {

constexpr const char* PANEL_TOO_SMALL = "The 3D panel is too small for pictures.";
constexpr const char* NO_VIEW = "no 3D view to draw";

QString qt_text(const std::string& s) { return QString::fromStdString(s); }

const Palette_Table& view_palette(TMain_Application_Window& w) { return w.OpenGL_Panel_1->Display_Parameters.Palette; }

Result_Window& draw(TMain_Application_Window& w, Program_Windows& windows, const Diagram_Picture& p) {
    TPaintBoxForm& form = windows.PaintBoxForm();
    if (p.Read_Out_Range) form.XY_Range = *p.Read_Out_Range;
    form.show();
    form.Bitmap.fill(Qt::black);
    form.setWindowTitle(qt_text(p.Caption));
    if (p.Title) form.Top_Label->setText(qt_text(*p.Title));
    paint_recurrence_diagram(form.Bitmap, p.Diagram, view_palette(w));
    form.PaintBox1Paint();
    return form;
}

Result_Window& draw(TMain_Application_Window& w, Program_Windows& windows, const Regional_Diagrams_Picture& p) {
    TPaintBox_Six_Form& form = windows.PaintBox_Six_Form();
    form.show();
    form.setWindowTitle(qt_text(p.Caption));
    form.Filename_Label->setText(qt_text(p.File_Label));
    for (std::size_t b = 0; b < p.Boxes.size(); ++b) {
        const Regional_Diagrams_Picture::Box& box = p.Boxes[b];
        if (box.Fill == Regional_Diagrams_Picture::Box_Fill::Diagram)
            paint_recurrence_diagram(form.Bitmaps[b], box.Diagram, view_palette(w));
        else if (box.Fill == Regional_Diagrams_Picture::Box_Fill::Grey)
            fill_recurrence_grey(form.Bitmaps[b]);
        form.Labels[b]->setText(qt_text(box.Label));
    }
    form.FormPaint();
    return form;
}

Result_Window& draw(TMain_Application_Window&, Program_Windows& windows, const Bar_Plot_Picture& p) {
    TBarPlot_Form& form = windows.BarPlot_Form();
    if (p.Title) form.Top_Label->setText(qt_text(*p.Title));
    form.Chart1->set_title(qt_text(p.Chart_Title));
    form.Chart1->clear(form.Series1);
    for (std::size_t w = 0; w < p.Bars.size(); ++w)
        form.Chart1->add_xy(form.Series1, static_cast<double>(w), p.Bars[w].second, qt_text(p.Bars[w].first),
                            QColor(Qt::red));
    return form;
}

// Every series of the chart cleared, then the description's set.
void draw_chart(Zentrel_Chart& chart, const Plot_Chart& description) {
    for (int i = 0; i < chart.series_count(); ++i) chart.clear(i);
    chart.set_title(qt_text(description.Title));
    for (std::size_t i = 0; i < description.Series.size(); ++i) {
        const Plot_Series& s = description.Series[i];
        const int series = static_cast<int>(i);
        if (series >= chart.series_count()) break;
        if (s.Legend) chart.set_legend_title(series, qt_text(*s.Legend));
        if (s.Active) chart.set_active(series, *s.Active);
        if (!s.X.empty()) chart.set_points(series, s.X, s.Y);
    }
}

void draw_strip(Zentrel_Chart& strip, const std::optional<Plot_Chart>& description) {
    strip.setVisible(description.has_value());
    if (!description) return;
    strip.clear_all();
    for (std::size_t i = 0; i < description->Series.size() && static_cast<int>(i) < strip.series_count(); ++i)
        strip.set_points(static_cast<int>(i), description->Series[i].X, description->Series[i].Y);
}

Result_Window& draw(TMain_Application_Window&, Program_Windows& windows, const Regional_Plot_Picture& p) {
    TTwoPlot_Form& form = windows.TwoPlot_Form();
    draw_chart(*form.First_Chart, p.LA);
    draw_chart(*form.Second_Chart, p.RA);
    draw_strip(*form.One_Line_Chart_Top, p.LA_Strip);
    draw_strip(*form.One_Line_Chart_Bottom, p.RA_Strip);
    return form;
}

// A composite is never shown in a window: the main window stands for it.
Result_Window& draw(TMain_Application_Window&, Program_Windows& windows, const Composite_Picture&) {
    return windows.TwoPlot_Form();
}

// The current value's front then back rendering of the 3D view; "" or NO_VIEW.
std::string render_view_pair(TMain_Application_Window& w, Map_View_Pair& views) {
    w.AP_View_ButtonClick();
    views.AP = w.current_view_picture();
    w.PA_View_ButtonClick();
    views.PA = w.current_view_picture();
    for (const QImage* view : {&views.AP, &views.PA})
        if (view->isNull() || view->width() <= 0 || view->height() <= 0) return NO_VIEW;
    return "";
}

// The signal analysis window showing the run, then its page control from (0, 20) to
// (width - 70, height - 50), or the test's grab; empty when the pages are too small
// (an empty rectangle would grab them whole).
QImage time_shift_band(TMain_Application_Window& w, Program_Windows& windows, const Time_Shift_Band& band) {
    TNL_Analysis_Form& analysis = windows.NL_Analysis_Form();
    analysis.show_lara_time_shifts(band.Run);
    if (band.Run.Ran) analysis.LARAAFCLRichEdit->setPlainText(qt_text(band.Summary));
    analysis.repaint();
    if (w.Grab_Analysis_Band) return w.Grab_Analysis_Band();
    QTabWidget& pages = *analysis.PageControl1;
    if (pages.width() > 70 && pages.height() > 70)
        return pages.grab(QRect(0, 20, pages.width() - 70, pages.height() - 70)).toImage();
    return {};
}

template <std::size_t N>
std::array<Map_View_Pair, N> first_views(const std::vector<Map_View_Pair>& views) {
    std::array<Map_View_Pair, N> out;
    for (std::size_t i = 0; i < N && i < views.size(); ++i) out[i] = views[i];
    return out;
}

template <std::size_t N>
std::array<std::string, N> first_labels(const std::vector<Composite_Panel>& panels) {
    std::array<std::string, N> out;
    for (std::size_t i = 0; i < N && i < panels.size(); ++i) out[i] = panels[i].Label;
    return out;
}

}  // namespace

Result_Window& draw_picture_window(TMain_Application_Window& window, Program_Windows& windows,
                                   const Picture& picture) {
    return std::visit([&](const auto& p) -> Result_Window& { return draw(window, windows, p); }, picture);
}

std::string composite_view_problem(const TMain_Application_Window& window) {
    return window.Panel_1->height() <= 40 ? PANEL_TOO_SMALL : "";
}

void set_view_settings(TMain_Application_Window& w, Program_Windows& windows, const View_Settings& s) {
    if (!s.Zoom && !s.Pan_X && !s.Pan_Y && !s.Font_ID && !s.Draw_Data_Points && !s.Segment_Names && !s.Show_Arrows)
        return;
    OpenGL_Panel_Display_Parameters_class& view = w.OpenGL_Panel_1->Display_Parameters;
    if (s.Zoom) view.Zoom_Z = *s.Zoom;
    if (s.Pan_X) view.Pan_X = *s.Pan_X;
    if (s.Pan_Y) view.Pan_Y = *s.Pan_Y;
    if (s.Font_ID) view.Font_ID = *s.Font_ID;
    if (s.Draw_Data_Points) view.Draw_Data_Points = *s.Draw_Data_Points;
    if (s.Show_Arrows) {
        view.Display_Arrows = true;
        view.Arrow_Thickness = s.Show_Arrows->Thickness;
        view.Arrow_Scaling = s.Show_Arrows->Scaling;
        view.Perpendicular_Shift = s.Show_Arrows->Perpendicular_Shift;
    }
    TDisplay_Options_Form_1& options = windows.Forms().Display_Options_Form_1();
    if (s.Segment_Names) options.Display_Segments_CheckBox->setChecked(*s.Segment_Names);
    w.show_display_options(options);
}

std::string compose_view_picture(TMain_Application_Window& w, Program_Windows& windows,
                                 const Composite_Picture& picture, QImage& out) {
    const bool cells = picture.Layout != Composite_Layout::Transfer_Entropy;
    if (cells)
        if (std::string problem = composite_view_problem(w); !problem.empty()) return problem;
    const int W = w.Panel_1->width(), H = w.Panel_1->height();
    QImage band;
    if (picture.Band) band = time_shift_band(w, windows, *picture.Band);
    std::vector<Map_View_Pair> views(picture.Panels.size());
    for (std::size_t i = 0; i < picture.Panels.size(); ++i) {
        const Composite_Panel& panel = picture.Panels[i];
        set_view_settings(w, windows, panel.View);
        if (panel.Prepare) panel.Prepare();
        w.OpenGL_Panel_1->prepare_colors_for_display();
        w.OpenGL_Panel_1->map_display_panels_paint();
        if (std::string problem = render_view_pair(w, views[i]); !problem.empty()) return problem;
    }
    switch (picture.Layout) {
        case Composite_Layout::Time_Shifts:
            out = compose_time_shift_picture(
                {W, H, first_views<5>(views), first_labels<5>(picture.Panels), band, picture.Title});
            break;
        case Composite_Layout::Lat_Maps:
            out = compose_lat_map_picture({W, H, first_views<4>(views), first_labels<4>(picture.Panels), picture.Title});
            break;
        case Composite_Layout::Transfer_Entropy:
            out = compose_transfer_entropy_picture({first_views<2>(views), picture.Title});
            break;
    }
    return out.isNull() ? NO_VIEW : "";
}
