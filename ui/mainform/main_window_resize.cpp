// The layout of the main window applied to its controls (the rectangles come from
// compute_main_window_layout).

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLayout>
#include <QLabel>
#include <QProxyStyle>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionComboBox>
#include <QTabWidget>
#include <QTableView>
#include <QTabBar>
#include <QTableWidget>
#include <QToolBar>

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "ui/forms/ask_for_single_item_form.h"
#include "ui/forms/ask_for_start_stop_step_form.h"
#include "ui/forms/common_forms.h"
#include "ui/forms/progress_form.h"
#include "ui/forms/stringgrid_form.h"
#include "ui/mainform/data_points_table_model.h"
#include "ui/mainform/main_window.h"
#include "ui/mainform/main_window_layout.h"
#include "display/opengl_panel_base.h"
#include "ui/mainform/program_windows.h"

namespace {

// The zoom slider's design height.
constexpr int ZOOM_SLIDER_HEIGHT = 100;

Layout_Rect rect_of(const QWidget& w) { return {w.x(), w.y(), w.width(), w.height()}; }

void place(QWidget& w, const Layout_Rect& r) { w.setGeometry(r.Left, r.Top, r.Width, r.Height); }
void move_to(QWidget& w, const Layout_Rect& r) { w.move(r.Left, r.Top); }

// A bitmap as large as its box (a box without area gives an empty bitmap).
void fit_bitmap(QImage& bitmap, const QWidget& box) {
    if (bitmap.size() == box.size()) return;
    bitmap = box.width() > 0 && box.height() > 0 ? QImage(box.size(), QImage::Format_RGB32) : QImage();
}

// The widgets of the page (but those in `skip`) that `r` would cover.
std::vector<const QWidget*> covered(const QWidget& page, const QRect& r, std::initializer_list<const QWidget*> skip) {
    std::vector<const QWidget*> found;
    for (const QWidget* w : page.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (w->isHidden() || std::find(skip.begin(), skip.end(), w) != skip.end()) continue;
        if (w->geometry().intersects(r)) found.push_back(w);
    }
    return found;
}

// Moves w right past the widgets it covers, not past the page's right edge.
void move_right_of_covered(const QWidget& page, QWidget& w, std::initializer_list<const QWidget*> skip) {
    int right = -1;
    for (const QWidget* c : covered(page, w.geometry(), skip)) right = std::max(right, c->geometry().right());
    if (right < 0) return;
    w.move(std::max(w.x(), std::min(right + 5, page.width() - w.width() - 2)), w.y());
}

// The width a combo box needs to show its longest item whole.
int width_for_items(const QComboBox& combo) {
    int text = 0;
    for (int i = 0; i < combo.count(); ++i) text = std::max(text, combo.fontMetrics().horizontalAdvance(combo.itemText(i)));
    QStyleOptionComboBox option;
    option.initFrom(&combo);
    option.editable = combo.isEditable();
    return combo.style()->sizeFromContents(QStyle::CT_ComboBox, &option, QSize(text, combo.height()), &combo).width();
}

// The top rows of the "Main" page. The geometry list is as wide as its longest map name
// (its design width at least) with the "Display map" box right of it; only where the page
// is too narrow for both does the list give way. The zoom label and slider then move
// right of what they would cover (not past the page's edge); a slider that still covers a
// control moves below it, shortened to end above the next control under it (its drags
// count pixels, not its height). Labels and check boxes keep the width their texts need.
void keep_left_page_controls_apart(QWidget& page, QLabel& zoom_label, QWidget& zoom_slider, QComboBox& geometry,
                                   QCheckBox& display_map) {
    // The page takes its new size from its page control's stack, which lays it out later.
    if (QWidget* stack = page.parentWidget(); stack && stack->layout()) stack->layout()->activate();
    for (QWidget* w : page.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (qobject_cast<QLabel*>(w) || qobject_cast<QCheckBox*>(w)) w->resize(w->sizeHint().width(), w->height());
    const int wanted = std::max(Main_Window_Design{}.Geometry_Selection_ComboBox.Width, width_for_items(geometry));
    const int room = page.width() - 4 - display_map.width() - 4 - geometry.x();
    geometry.resize(std::max(60, std::min(wanted, room)), geometry.height());
    display_map.move(geometry.x() + geometry.width() + 4, display_map.y());

    zoom_slider.resize(zoom_slider.width(), ZOOM_SLIDER_HEIGHT);
    move_right_of_covered(page, zoom_label, {&zoom_label, &zoom_slider});
    move_right_of_covered(page, zoom_slider, {&zoom_label, &zoom_slider});
    if (const auto still = covered(page, zoom_slider.geometry(), {&zoom_label, &zoom_slider}); !still.empty()) {
        int top = zoom_slider.y();
        for (const QWidget* w : still) top = std::max(top, w->geometry().bottom() + 4);
        int bottom = top + ZOOM_SLIDER_HEIGHT - 1;
        for (const QWidget* w :
             covered(page, QRect(zoom_slider.x(), top, zoom_slider.width(), ZOOM_SLIDER_HEIGHT), {&zoom_label, &zoom_slider}))
            bottom = std::min(bottom, w->geometry().top() - 4);
        zoom_slider.setGeometry(zoom_slider.x(), top, zoom_slider.width(), std::max(20, bottom - top + 1));
    }
}

// The style of a tab bar with another space around the tab texts (the tab frames as the
// window's style draws them).
class Tab_Space_Style : public QProxyStyle {
public:
    explicit Tab_Space_Style(QObject* owner)
        : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {
        setParent(owner);
    }
    void set_space(int space) { space_ = space; }
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        if (metric == PM_TabBarTabHSpace && space_ >= 0) return space_;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }

private:
    int space_ = -1;  // the style's own
};

// The least space around a tab's text (the tab's own, both sides together).
constexpr int MIN_TAB_SPACE = 8;

// What a page control's width leaves its tab bar: the page's frame on both sides and a
// pixel each side more.
int tab_bar_margin(const QTabWidget& pages) {
    return 2 * pages.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &pages) + 2;
}

// The width the page control needs for its tabs at the least space around their texts.
int tabs_width_at_narrowest(const QTabWidget& pages) {
    const QTabBar& bar = *pages.tabBar();
    const int space = bar.style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, &bar);
    return bar.sizeHint().width() - bar.count() * std::max(0, space - MIN_TAB_SPACE) + tab_bar_margin(pages);
}

// Every tab of a page control shown whole and framed: where the tabs do not fit at the
// style's space around their texts, the space shrinks (not below MIN_TAB_SPACE) rather
// than hiding the last tabs behind arrows.
void fit_tabs(QTabWidget& pages) {
    QTabBar& bar = *pages.tabBar();
    auto* style = bar.findChild<Tab_Space_Style*>(QString(), Qt::FindDirectChildrenOnly);
    if (!style) {
        style = new Tab_Space_Style(&bar);
        bar.setStyle(style);
    }
    const auto use = [&](int space) {
        style->set_space(space);
        QEvent changed(QEvent::StyleChange);
        QApplication::sendEvent(&bar, &changed);
    };
    use(-1);
    const int count = bar.count();
    const int over = bar.sizeHint().width() + tab_bar_margin(pages) - pages.width();
    if (count == 0 || over <= 0) return;
    const int usual = style->baseStyle()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, &bar);
    use(std::max(MIN_TAB_SPACE, usual - (over + count - 1) / count));
}

}  // namespace

Main_Window_Design TMain_Application_Window::design_now() const {
    Main_Window_Design design;
    design.ToolBar1_Top = ToolBar1->y();
    design.Label_p1 = rect_of(*Label_p1);
    design.Geometry_Selection_ComboBox = rect_of(*Geometry_Selection_ComboBox);
    design.Displayed_Value_Selection_ComboBox_1 = rect_of(*Displayed_Value_Selection_ComboBox_1);
    design.Deleted_Data_Points_Label = rect_of(*Deleted_Data_Points_Label);
    design.Zoom_Label = rect_of(*Zoom_Label);
    design.Limit_Image_Display_Top_CheckBox = rect_of(*Limit_Image_Display_Top_CheckBox);
    design.Signals_ScrollBar_Height = Signals_ScrollBar->height();
    design.Data_Points_Grid_Needed_Width = std::max(grid_width_for_columns(*Data_Points_List_StringGrid),
                                                    grid_width_for_columns(*Deleted_Data_Points_List_StringGrid));
    design.Right_Tabs_Needed_Width = tabs_width_at_narrowest(*Right_PageControl);
    design.Main_Left = frameGeometry().x();
    design.Main_Top = frameGeometry().y();
    if (Windows) design.Progress_Form_Width = Windows->Forms().Progress_Form().width();
    return design;
}

Main_Window_Layout TMain_Application_Window::layout_now() const {
    return compute_main_window_layout(frameGeometry().width(), frameGeometry().height(), ToolBar1->height(),
                                      design_now());
}

void TMain_Application_Window::fit_left_page_controls() {
    // The zoom controls start from their design places, right of the page's top rows.
    const Main_Window_Layout l = layout_now();
    move_to(*Zoom_Label, l.Zoom_Label);
    move_to(*Zoom_Slider_Image, l.Zoom_Slider_Image);
    keep_left_page_controls_apart(*TabSheet_Main, *Zoom_Label, *Zoom_Slider_Image, *Geometry_Selection_ComboBox,
                                  *Display_Geo_CheckBox);
}

void TMain_Application_Window::FormResize() {
    if (Application_Closing) return;
    place_controls();
    // The data point grids measure their columns at their new width: where the left page
    // must widen for them (or may narrow again), the controls are placed once more.
    if (layout_now().Left_PageControl.Width != Left_PageControl->width()) place_controls();

    fit_bitmap(All_EGMS_Bitmap, *All_EGMs_PaintBox);
    fit_bitmap(ECG_Channels_Bitmap, *ECG_Channels_PaintBox);
    fit_bitmap(Extra_Channels_Bitmap, *Extra_Channels_PaintBox);
    fit_bitmap(Fluoro_Image_Bitmap, *Fluoro_Image_Paint_Box);
    fit_bitmap(Annotation_Window_Bitmap, *Annotation_Window_PaintBox);
    Annotation_Window_PaintBoxPaint();
    All_EGMs_PaintBoxPaint();
    ECG_Channels_PaintBoxPaint();
    Extra_Channels_PaintBoxPaint();
    draw_fluoro_image_2D();
    OpenGL_Panel_1->opengl_panel_resized();

    if (!Windows) return;
    const Main_Window_Layout l = layout_now();
    Common_Forms& forms = Windows->Forms();
    forms.Progress_Form().move(l.Progress_Form_Left, l.Progress_Form_Top);
    forms.StringGrid_Form().setGeometry(l.StringGrid_Form.Left, l.StringGrid_Form.Top, l.StringGrid_Form.Width,
                                        l.StringGrid_Form.Height);
    forms.Ask_For_Single_Item_Form1().move(l.Progress_Form_Left, l.Progress_Form_Top);
    forms.AskFor_StartStopStep_Form().move(l.Progress_Form_Left, l.Progress_Form_Top);
}

void TMain_Application_Window::fit_left_page_to_grids() {
    if (Application_Closing || !isVisible()) return;
    if (layout_now().Left_PageControl.Width != Left_PageControl->width()) FormResize();
}

void TMain_Application_Window::place_controls() {
    // The geometry list's design width, which a wider name may have given it before.
    Geometry_Selection_ComboBox->resize(Main_Window_Design{}.Geometry_Selection_ComboBox.Width,
                                        Geometry_Selection_ComboBox->height());
    const Main_Window_Layout l = layout_now();
    ToolBar1->resize(std::max(0, centralWidget()->width()), ToolBar1->height());
    place(*Left_PageControl, l.Left_PageControl);
    move_to(*Geometry_Selection_ComboBox, l.Geometry_Selection_ComboBox);
    move_to(*Display_Geo_CheckBox, l.Display_Geo_CheckBox);
    place(*Data_Points_List_StringGrid, l.Data_Points_List_StringGrid);
    move_to(*Deleted_Data_Points_Label, l.Deleted_Data_Points_Label);
    place(*Deleted_Data_Points_List_StringGrid, l.Deleted_Data_Points_List_StringGrid);
    place(*Panel_1, l.Panel_1);
    // The 3D view's widget fills its window before the panel reads its size.
    for (QWidget* view : Panel_1->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) view->setGeometry(Panel_1->rect());
    move_to(*Zoom_Label, l.Zoom_Label);
    move_to(*Zoom_Slider_Image, l.Zoom_Slider_Image);
    place(*Right_PageControl, l.Right_PageControl);
    // The right page ends 5 pixels inside the window (its formula, on the frame's width,
    // would carry it past the window's edge and cut its last tab).
    if (const int room = centralWidget()->width() - 5 - Right_PageControl->x(); Right_PageControl->width() > room)
        Right_PageControl->resize(std::max(0, room), Right_PageControl->height());
    for (QWidget* box : {static_cast<QWidget*>(All_EGMs_PaintBox), static_cast<QWidget*>(ECG_Channels_PaintBox),
                         static_cast<QWidget*>(Extra_Channels_PaintBox)})
        place(*box, l.Signal_Boxes);
    place(*Images_StringGrid, l.Images_StringGrid);
    place(*Fluoro_Image_Paint_Box, l.Fluoro_Image_Paint_Box);
    place(*Annotation_Window_PaintBox, l.Annotation_Window_PaintBox);
    move_to(*Annotation_Popup_Button, l.Annotation_Popup_Button);
    Annotation_Popup_Button->raise();
    place(*Signals_ScrollBar, l.Signals_ScrollBar);
    fit_left_page_controls();
    fit_tabs(*Right_PageControl);

    // The grids' columns follow their new width; none gets narrower than its numbers.
    for (QTableView* grid : {Data_Points_List_StringGrid, Deleted_Data_Points_List_StringGrid})
        refit_grid_column_widths(*grid, 9);
}
