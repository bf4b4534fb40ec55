/*
 * Turns a picture description into the contents of one of the program's windows.
 * draw_picture_window hands the description to the draw overload for its type, which fetches the
 * window from Program_Windows, fills it and returns a pointer that the caller does not own. The
 * windows are reused from picture to picture, so an optional part that a description leaves out
 * keeps its earlier value.
 */
#include "ui/mainform/picture_windows.h"

#include <QLabel>

#include "display/opengl_panel_base.h"
#include "ui/forms/chart_windows.h"
#include "ui/forms/recurrence_picture.h"
#include "ui/forms/zentrel_chart.h"
#include "ui/mainform/main_window.h"
#include "ui/mainform/program_windows.h"

namespace {

QString qt_text(const std::string& s) { return QString::fromStdString(s); }

const Palette_Table& view_palette(TMain_Application_Window& w) { return w.OpenGL_Panel_1->Display_Parameters.Palette; }

Result_Window* draw(TMain_Application_Window& w, Program_Windows& windows, const Diagram_Picture& p) {
    TPaintBoxForm& form = windows.PaintBoxForm();
    if (p.Read_Out_Range) form.XY_Range = *p.Read_Out_Range;
    form.show();
    form.Bitmap.fill(Qt::black);
    form.setWindowTitle(qt_text(p.Caption));
    if (p.Title) form.Top_Label->setText(qt_text(*p.Title));
    paint_recurrence_diagram(form.Bitmap, p.Diagram, view_palette(w));
    form.PaintBox1Paint();
    return &form;
}

Result_Window* draw(TMain_Application_Window& w, Program_Windows& windows, const Regional_Diagrams_Picture& p) {
    TPaintBox_Six_Form& form = windows.PaintBox_Six_Form();
    form.show();
    form.setWindowTitle(qt_text(p.Caption));
    form.Filename_Label->setText(qt_text(p.File_Label));
    // The box number indexes the form's bitmaps and labels alike, so a picture must not hold more
    // boxes than the form has of either.
    for (std::size_t b = 0; b < p.Boxes.size(); ++b) {
        const Regional_Diagrams_Picture::Box& box = p.Boxes[b];
        // A fill that is neither Diagram nor Grey leaves the bitmap as it was; the label is still
        // set.
        if (box.Fill == Regional_Diagrams_Picture::Box_Fill::Diagram)
            paint_recurrence_diagram(form.Bitmaps[b], box.Diagram, view_palette(w));
        else if (box.Fill == Regional_Diagrams_Picture::Box_Fill::Grey)
            fill_recurrence_grey(form.Bitmaps[b]);
        form.Labels[b]->setText(qt_text(box.Label));
    }
    form.FormPaint();
    return &form;
}

Result_Window* draw(TMain_Application_Window&, Program_Windows& windows, const Bar_Plot_Picture& p) {
    TBarPlot_Form& form = windows.BarPlot_Form();
    if (p.Title) form.Top_Label->setText(qt_text(*p.Title));
    form.Chart1->set_title(qt_text(p.Chart_Title));
    form.Chart1->clear(form.Series1);
    // A bar's place in the list is its x value: three bars stand at 0, 1 and 2.
    for (std::size_t w = 0; w < p.Bars.size(); ++w)
        form.Chart1->add_xy(form.Series1, static_cast<double>(w), p.Bars[w].second, qt_text(p.Bars[w].first),
                            QColor(Qt::red));
    return &form;
}

// Every series is emptied first, so one without new points stays blank instead of showing the last
// plot's data. Legends and active flags change only for the series that the description names.
void draw_chart(Zentrel_Chart& chart, const Plot_Chart& c) {
    for (int i = 0; i < chart.series_count(); ++i) chart.clear(i);
    if (c.Title) chart.set_title(qt_text(*c.Title));
    for (const auto& [series, title] : c.Legends) chart.set_legend_title(series, qt_text(title));
    for (const auto& [series, active] : c.Active) chart.set_active(series, active);
    for (const Plot_Chart::Series& s : c.Points) chart.set_points(s.Index, s.X, s.Y);
}

Result_Window* draw(TMain_Application_Window&, Program_Windows& windows, const Regional_Plot_Picture& p) {
    TTwoPlot_Form& form = windows.TwoPlot_Form();
    draw_chart(*form.First_Chart, p.LA);
    draw_chart(*form.Second_Chart, p.RA);
    if (p.LA_Rates) draw_chart(*form.One_Line_Chart_Top, *p.LA_Rates);
    if (p.RA_Rates) draw_chart(*form.One_Line_Chart_Bottom, *p.RA_Rates);
    // Visibility is set on each draw, both on and off, because the same form serves pictures with
    // and without rates.
    form.One_Line_Chart_Top->setVisible(p.Rates_Shown);
    form.One_Line_Chart_Bottom->setVisible(p.Rates_Shown);
    return &form;
}

// std::visit needs an overload for every alternative of Picture, so this one must exist although
// it draws nothing. Callers must expect its null pointer.
Result_Window* draw(TMain_Application_Window&, Program_Windows&, const Composite_Picture&) { return nullptr; }

}  // namespace

Result_Window* draw_picture_window(TMain_Application_Window& window, Program_Windows& windows,
                                   const Picture& picture) {
    return std::visit([&](const auto& p) -> Result_Window* { return draw(window, windows, p); }, picture);
}
