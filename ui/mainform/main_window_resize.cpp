// The layout of the main window applied to its controls (the rectangles come from
// compute_main_window_layout).

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QToolBar>

#include "ui/forms/ask_for_single_item_form.h"
#include "ui/forms/ask_for_start_stop_step_form.h"
#include "ui/forms/common_forms.h"
#include "ui/forms/progress_form.h"
#include "ui/forms/stringgrid_form.h"
#include "ui/mainform/main_window.h"
#include "ui/mainform/main_window_layout.h"
#include "display/opengl_panel_base.h"
#include "ui/mainform/program_windows.h"

namespace {

Layout_Rect rect_of(const QWidget& w) { return {w.x(), w.y(), w.width(), w.height()}; }

void place(QWidget& w, const Layout_Rect& r) { w.setGeometry(r.Left, r.Top, r.Width, r.Height); }
void move_to(QWidget& w, const Layout_Rect& r) { w.move(r.Left, r.Top); }

// A bitmap as large as its box (a box without area gives an empty bitmap).
void fit_bitmap(QImage& bitmap, const QWidget& box) {
    if (bitmap.size() == box.size()) return;
    bitmap = box.width() > 0 && box.height() > 0 ? QImage(box.size(), QImage::Format_RGB32) : QImage();
}

}  // namespace

void TMain_Application_Window::FormResize() {
    if (Application_Closing) return;
    Main_Window_Design design;
    design.ToolBar1_Top = ToolBar1->y();
    design.Label_p1 = rect_of(*Label_p1);
    design.Geometry_Selection_ComboBox = rect_of(*Geometry_Selection_ComboBox);
    design.Displayed_Value_Selection_ComboBox_1 = rect_of(*Displayed_Value_Selection_ComboBox_1);
    design.Deleted_Data_Points_Label = rect_of(*Deleted_Data_Points_Label);
    design.Zoom_Label = rect_of(*Zoom_Label);
    design.Limit_Image_Display_Top_CheckBox = rect_of(*Limit_Image_Display_Top_CheckBox);
    design.Signals_ScrollBar_Height = Signals_ScrollBar->height();
    design.Main_Left = frameGeometry().x();
    design.Main_Top = frameGeometry().y();
    if (Windows) design.Progress_Form_Width = Windows->Forms().Progress_Form().width();

    const Main_Window_Layout l =
        compute_main_window_layout(frameGeometry().width(), frameGeometry().height(), ToolBar1->height(), design);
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
    for (QWidget* box : {static_cast<QWidget*>(All_EGMs_PaintBox), static_cast<QWidget*>(ECG_Channels_PaintBox),
                         static_cast<QWidget*>(Extra_Channels_PaintBox)})
        place(*box, l.Signal_Boxes);
    place(*Images_StringGrid, l.Images_StringGrid);
    place(*Fluoro_Image_Paint_Box, l.Fluoro_Image_Paint_Box);
    place(*Annotation_Window_PaintBox, l.Annotation_Window_PaintBox);
    move_to(*Annotation_Popup_Button, l.Annotation_Popup_Button);
    Annotation_Popup_Button->raise();
    place(*Signals_ScrollBar, l.Signals_ScrollBar);

    for (QTableView* grid : {Data_Points_List_StringGrid, Deleted_Data_Points_List_StringGrid})
        grid->horizontalHeader()->setDefaultSectionSize(std::max(1, l.Data_Grid_Column_Width));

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
    Common_Forms& forms = Windows->Forms();
    forms.Progress_Form().move(l.Progress_Form_Left, l.Progress_Form_Top);
    forms.StringGrid_Form().setGeometry(l.StringGrid_Form.Left, l.StringGrid_Form.Top, l.StringGrid_Form.Width,
                                        l.StringGrid_Form.Height);
    forms.Ask_For_Single_Item_Form1().move(l.Progress_Form_Left, l.Progress_Form_Top);
    forms.AskFor_StartStopStep_Form().move(l.Progress_Form_Left, l.Progress_Form_Top);
}
