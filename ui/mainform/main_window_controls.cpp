// The controls of the main window at their design places; the layout sizes the panes
// from the window size (main_window_layout.cpp).

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>

#include "ui/forms/form_widgets.h"
#include "ui/mainform/main_window.h"

namespace {

// Makes a named child widget. The parent goes last, after the extra arguments, as Qt's
// constructors expect: make<QScrollBar>(name, client, Qt::Horizontal) calls
// QScrollBar(Qt::Horizontal, client). The parent owns the result, so nobody deletes it by hand.
// The object name matters beyond debugging, since the control bindings name their controls by it.
template <typename Widget, typename... Args>
Widget* make(const char* object_name, QWidget* parent, Args&&... args) {
    auto* widget = new Widget(std::forward<Args>(args)..., parent);
    widget->setObjectName(QString::fromUtf8(object_name));
    return widget;
}

// No Qt layout manages these labels, so the label is sized to its caption here and then placed in
// the parent's coordinates.
QLabel* label(const char* object_name, const char* caption, QWidget* parent, int left, int top) {
    auto* l = make<QLabel>(object_name, parent, QString::fromUtf8(caption));
    l->adjustSize();
    l->move(left, top);
    return l;
}

// The starting state is set while nothing can be connected to the new box yet, so a box that
// starts checked does not run its Toggled handler here.
QCheckBox* check_box(const char* object_name, const char* caption, bool checked, QWidget* parent, int left,
                     int top) {
    auto* box = make<QCheckBox>(object_name, parent, QString::fromUtf8(caption));
    box->setChecked(checked);
    box->adjustSize();
    box->move(left, top);
    return box;
}

// The size is fixed by place and does not follow the caption, so a longer caption needs a wider
// rectangle.
QPushButton* button(const char* object_name, const char* caption, QWidget* parent, QRect place) {
    auto* b = make<QPushButton>(object_name, parent, QString::fromUtf8(caption));
    b->setGeometry(place);
    return b;
}

// The box starts without items; its rectangle is in the parent's coordinates.
QComboBox* combo_box(const char* object_name, QWidget* parent, QRect place) {
    auto* box = make<QComboBox>(object_name, parent);
    box->setGeometry(place);
    return box;
}

// A data point table: whole rows, a range of them selectable, no row header.
QTableView* data_table(const char* object_name, QWidget* parent) {
    // No model is given here, so the table has no rows or columns until one is set.
    auto* table = make<QTableView>(object_name, parent);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::ContiguousSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->hide();
    return table;
}

// The sheet is created without a parent because addTab puts it into the tab widget, which then
// owns it. Pages appear in the order of these calls.
QWidget* page(QTabWidget* pages, const char* object_name, const char* caption) {
    auto* sheet = new QWidget;
    sheet->setObjectName(QString::fromUtf8(object_name));
    pages->addTab(sheet, QString::fromUtf8(caption));
    return sheet;
}

// The zoom slider's picture: a groove with a knob.
void paint_slider(QPainter& painter, const QWidget& box) {
    painter.fillRect(box.rect(), QColor(240, 240, 240));
    // For the 24 by 100 box made below, x is 12, the groove runs from y 4 to 96 and the knob
    // covers 12 by 8 pixels from (6, 46). The knob is drawn at the middle whatever the zoom is.
    const int x = box.width() / 2;
    painter.setPen(QColor(120, 120, 120));
    painter.drawLine(x, 4, x, box.height() - 4);
    painter.fillRect(QRect(x - 6, box.height() / 2 - 4, 12, 8), QColor(90, 90, 90));
}

}  // namespace

// Creates the controls from the outside in, because each parent must exist before its children.
// The positions inside the pages are fixed here; several panes and tables get no geometry in this
// function and rely on the layout for it.
void TMain_Application_Window::build_controls() {
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("Client"));
    setCentralWidget(client);

    // The tool bar is a plain child of the client widget and is not docked with addToolBar, so it
    // is placed by hand like the other controls.
    ToolBar1 = make<QToolBar>("ToolBar1", client);
    ToolBar1->setGeometry(0, 0, 1918, 29);
    AP_View_Button = make<QToolButton>("AP_View_Button", ToolBar1);
    AP_View_Button->setText(QStringLiteral("AP view"));
    ToolBar1->addWidget(AP_View_Button);
    PA_View_Button = make<QToolButton>("PA_View_Button", ToolBar1);
    PA_View_Button->setText(QStringLiteral("PA view"));
    ToolBar1->addWidget(PA_View_Button);

    // Left: the "Main" page.
    Left_PageControl = make<QTabWidget>("Left_PageControl", client);
    TabSheet_Main = page(Left_PageControl, "TabSheet_Main", "Main");
    Label_p1 = label("Label_p1", "Currently selected geometry:", TabSheet_Main, 5, 8);
    Geometry_Selection_ComboBox = combo_box("Geometry_Selection_ComboBox", TabSheet_Main, {5, 29, 150, 24});
    // The combo box before it ends at x = 5 + 150 = 155, so the check box starts 4 pixels to its
    // right.
    Display_Geo_CheckBox = check_box("Display_Geo_CheckBox", "Display map", false, TabSheet_Main, 159, 29);
    DPSet_Label = label("DPSet_Label", "Currently selected data points set:", TabSheet_Main, 5, 62);
    Data_Point_Set_Selection_ComboBox =
        combo_box("Data_Point_Set_Selection_ComboBox", TabSheet_Main, {5, 83, 170, 24});
    Label2 = label("Label2", "Displayed value:", TabSheet_Main, 5, 124);
    Displayed_Value_Selection_ComboBox_1 =
        combo_box("Displayed_Value_Selection_ComboBox_1", TabSheet_Main, {5, 145, 170, 24});
    Zoom_Label = label("Zoom_Label", "Zoom", TabSheet_Main, 300, 10);
    // Paint_Box takes its object name as the first constructor argument, so it is created directly
    // and not through make, which puts the name on afterwards.
    Zoom_Slider_Image = new Paint_Box(QStringLiteral("Zoom_Slider_Image"), TabSheet_Main);
    Zoom_Slider_Image->setGeometry(300, 36, 24, 100);
    // The hook captures the window and reads the member at paint time, so the window has to
    // outlive the box's painting.
    Zoom_Slider_Image->On_Paint = [this](QPainter& p) { paint_slider(p, *Zoom_Slider_Image); };
    Data_Points_List_StringGrid = data_table("Data_Points_List_StringGrid", TabSheet_Main);
    Deleted_Data_Points_Label = label("Deleted_Data_Points_Label", "Deleted data points:", TabSheet_Main, 5, 400);
    Deleted_Data_Points_List_StringGrid = data_table("Deleted_Data_Points_List_StringGrid", TabSheet_Main);

    // Middle: the window of the 3D panel.
    Panel_1 = new Paint_Box(QStringLiteral("Panel_1"), client);
    // With tracking on, Qt reports mouse moves while no button is held; without it moves would
    // arrive during a drag alone.
    Panel_1->setMouseTracking(true);

    // Right: segmentation, signal pages, histology and tools.
    Right_PageControl = make<QTabWidget>("Right_PageControl", client);
    // The member names do not tell the pages apart: TabSheet2 is the segmentation page and
    // TabSheet1 the tools page.
    TabSheet2 = page(Right_PageControl, "TabSheet2", "Segmentation");
    GroupedEGMs = page(Right_PageControl, "GroupedEGMs", "Grouped id egms");
    ECGChannels = page(Right_PageControl, "ECGChannels", "ECG");
    ExtraChannels = page(Right_PageControl, "ExtraChannels", "Extra channels");
    ImagesPage = page(Right_PageControl, "ImagesPage", "Histology");
    TabSheet1 = page(Right_PageControl, "TabSheet1", "Tools");
    Right_PageControl->setCurrentWidget(TabSheet2);

    Paint_Segments_CheckBox = check_box("Paint_Segments_CheckBox", "Segment painting mode (right mouse button)",
                                        false, TabSheet2, 10, 10);
    Segment_To_Paint_Label = label("Segment_To_Paint_Label", "Segment to paint:", TabSheet2, 10, 40);
    Segment_No_ComboBox = combo_box("Segment_No_ComboBox", TabSheet2, {10, 60, 220, 24});
    // The open list shows up to 30 entries before it scrolls, where Qt's default is 10.
    Segment_No_ComboBox->setMaxVisibleItems(30);
    Segmentation_Brush_Size_RadioGroup = new Radio_Group_Box(
        QStringLiteral("Segmentation_Brush_Size_RadioGroup"), QStringLiteral("Brush size"),
        {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5")}, 3,
        TabSheet2);
    Segmentation_Brush_Size_RadioGroup->setGeometry(10, 95, 220, 150);
    // The radio buttons are made by the group box, so their width is changed afterwards; each
    // keeps its height.
    for (QAbstractButton* item : Segmentation_Brush_Size_RadioGroup->Buttons->buttons())
        item->resize(60, item->height());
    // The pair fills the column width: the first ends at 10 + 105 = 115, the second runs from 125
    // to 230, the same right edge as the 220 wide combo box and group above.
    Clear_Segments_Button = button("Clear_Segments_Button", "Clear current", TabSheet2, {10, 255, 105, 25});
    ClearAll_segs_Button = button("ClearAll_segs_Button", "Clear all", TabSheet2, {125, 255, 105, 25});
    Undo_Segmentation_Step_Button = button("Undo_Segmentation_Step_Button", "Undo", TabSheet2, {10, 285, 105, 25});
    Grow_Current_Segment_Button =
        button("Grow_Current_Segment_Button", "Grow current segment", TabSheet2, {10, 315, 160, 25});
    Shrink_Current_Segment_Button =
        button("Shrink_Current_Segment_Button", "Shrink current segment", TabSheet2, {10, 345, 160, 25});
    // Placed beside the grow and shrink buttons, which end at x = 170, at a height between the
    // two.
    Block_Existing_Segments_CheckBox =
        check_box("Block_Existing_Segments_CheckBox", "Lock existing segments", false, TabSheet2, 180, 320);
    Remove_Surface_Segment_Label = label("Remove_Surface_Segment_Label",
                                         "Remove surface marked with current segment", TabSheet2, 10, 385);
    Remove_Surface_Segment_Button = button("Remove_Surface_Segment_Button", "Remove", TabSheet2, {10, 405, 105, 25});

    // Builds the picture box and "T" button of one signal page and stores them in the members
    // passed by reference. The button is made after the box because later siblings are stacked on
    // top in Qt; made first, it would be covered wherever the box overlaps it.
    const auto signal_page = [](QWidget* sheet, const char* box_name, const char* button_name, Paint_Box*& box,
                                QPushButton*& t_button) {
        box = new Paint_Box(QString::fromUtf8(box_name), sheet);
        t_button = button(button_name, "T", sheet, {4, 4, 20, 20});
    };
    signal_page(GroupedEGMs, "All_EGMs_PaintBox", "All_Signals_Display_Control_Button", All_EGMs_PaintBox,
                All_Signals_Display_Control_Button);
    signal_page(ECGChannels, "ECG_Channels_PaintBox", "ECG_Signals_Display_Control_Button", ECG_Channels_PaintBox,
                ECG_Signals_Display_Control_Button);
    signal_page(ExtraChannels, "Extra_Channels_PaintBox", "Extra_Channels_Button", Extra_Channels_PaintBox,
                Extra_Channels_Button);

    // The two display boxes start checked; the limits and the background removal start off.
    Display_Images_In_3D_Panel_CheckBox =
        check_box("Display_Images_In_3D_Panel_CheckBox", "Display images", true, ImagesPage, 4, 4);
    Display_Surface_CheckBox = check_box("Display_Surface_CheckBox", "Display surface", true, ImagesPage, 180, 4);
    Limit_Image_Display_Bottom_CheckBox =
        check_box("Limit_Image_Display_Bottom_CheckBox", "Limit display (bottom)", false, ImagesPage, 4, 28);
    Limit_Image_Display_Top_CheckBox =
        check_box("Limit_Image_Display_Top_CheckBox", "Limit display (top)", false, ImagesPage, 4, 52);
    Remove_blue_background_CheckBox =
        check_box("Remove_blue_background_CheckBox", "Remove blue background", false, ImagesPage, 180, 28);
    Remove_green_background_CheckBox =
        check_box("Remove_green_background_CheckBox", "Remove green background", false, ImagesPage, 180, 52);
    // Set up like the data point tables, but this is an item-based QTableWidget and one row can be
    // selected at a time, not a range.
    Images_StringGrid = make<QTableWidget>("Images_StringGrid", ImagesPage);
    Images_StringGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Images_StringGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    Images_StringGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Images_StringGrid->verticalHeader()->hide();
    Fluoro_Image_Paint_Box = new Paint_Box(QStringLiteral("Fluoro_Image_Paint_Box"), ImagesPage);

    Phase_Movie_Mode_CheckBox = check_box("Phase_Movie_Mode_CheckBox", "Phase movie mode", false, TabSheet1, 10, 10);
    Set_Sample_Label = label("Set_Sample_Label", "Set sample", TabSheet1, 10, 42);
    // The starting text goes through make ahead of the parent, giving QLineEdit("100", TabSheet1).
    SampleValue_Edit = make<QLineEdit>("SampleValue_Edit", TabSheet1, QStringLiteral("100"));
    SampleValue_Edit->setGeometry(80, 38, 70, 22);
    Set_Sample_Button = button("Set_Sample_Button", "Set", TabSheet1, {160, 37, 60, 24});
    Speed_Label = label("Speed_Label", "Speed", TabSheet1, 10, 72);
    Movie_Speed_Edit = make<QLineEdit>("Movie_Speed_Edit", TabSheet1, QStringLiteral("10"));
    Movie_Speed_Edit->setGeometry(80, 68, 70, 22);
    Movie_Start_Button = button("Movie_Start_Button", "Start", TabSheet1, {10, 100, 80, 25});
    Movie_Stop_Button = button("Movie_Stop_Button", "Stop", TabSheet1, {100, 100, 80, 25});
    DirectoryListBox = new Directory_List(QStringLiteral("DirectoryListBox"), TabSheet1);
    DirectoryListBox->setGeometry(10, 140, 300, 200);
    // The list starts in the home folder, so Paths.Home_Folder must be filled in before
    // build_controls runs.
    DirectoryListBox->set_directory(Paths.Home_Folder);
    DirectoryListBox2 = new Directory_List(QStringLiteral("DirectoryListBox2"), TabSheet1);
    // The second list exists but stays out of sight, and it is given neither a place nor a folder
    // here.
    DirectoryListBox2->hide();

    // Below the 3D panel: the annotation window with its "T" button, and the scroll bar.
    Annotation_Window_PaintBox = new Paint_Box(QStringLiteral("Annotation_Window_PaintBox"), client);
    // As with the 3D panel, moves are reported without a button held down.
    Annotation_Window_PaintBox->setMouseTracking(true);
    // Created after the annotation box so that it lies on top of it. The (0, 0) position is
    // relative to the client widget, not to the box.
    Annotation_Popup_Button = button("Annotation_Popup_Button", "T", client, {0, 0, 20, 20});
    Signals_ScrollBar = make<QScrollBar>("Signals_ScrollBar", client, Qt::Horizontal);
    // Both ends are included, so the bar has 301 positions. With a page step of 0, a page move
    // leaves the value unchanged.
    Signals_ScrollBar->setRange(0, 300);
    Signals_ScrollBar->setPageStep(0);
    // Just the height is fixed here; the current width is kept.
    Signals_ScrollBar->resize(Signals_ScrollBar->width(), 17);

    // Each pane shows its bitmap.
    const std::pair<Paint_Box*, QImage*> panes[] = {{All_EGMs_PaintBox, &All_EGMS_Bitmap},
                                                    {ECG_Channels_PaintBox, &ECG_Channels_Bitmap},
                                                    {Extra_Channels_PaintBox, &Extra_Channels_Bitmap},
                                                    {Annotation_Window_PaintBox, &Annotation_Window_Bitmap},
                                                    {Fluoro_Image_Paint_Box, &Fluoro_Image_Bitmap}};
    // The hook copies the pointer to the bitmap, not the picture, so each repaint draws what the
    // bitmap holds at that moment, unscaled from the top left corner. Replacing a bitmap's
    // contents needs no new hook, but the box must be repainted to show it, and the QImage object
    // must outlive the hook.
    for (const auto& [box, image] : panes)
        box->On_Paint = [bitmap = image](QPainter& p) { p.drawImage(0, 0, *bitmap); };

    // The file dialogs' filters, entries by 1-based index.
    OpenDialog.Filter = "All files (*.*);;VTK (*.vtk);;Rhythmia intermediate file (*Zentrel.txt);;"
                        "Workspace (*.zentrel);;STL (*.stl);;Bitmap (*.bmp)";
    // Entries are separated by ";;" and counted from 1, so the workspace is number 4 in both the
    // open and the save dialog. The first five entries keep the same order in both; the open
    // dialog adds bitmaps as number 6. Inserting an entry anywhere but at the end shifts the
    // numbers after it.
    SaveDialog.Filter = "All files (*.*);;VTK (*.vtk);;Rhythmia intermediate file "
                        "(*.intermediate_file_for_Zentrel.txt);;Workspace (*.zentrel);;STL (*.stl)";
    OpenDialogMultiSelect.Filter = "bmp (*.bmp)";

    // Called last, when the controls above, their paint hooks and the dialog filters are in place.
    create_shared_state_controls();
}
