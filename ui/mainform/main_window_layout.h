#pragma once
// Where every pane of the main window goes for a window size: one pure function of
// the frame's width W and height H, the tool bar's height T and the design sizes of
// the controls whose size the layout keeps. Run on every resize and on a change of
// screen or resolution. No Qt.

struct Layout_Rect {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
};

// Design values the layout reads but does not set.
struct Main_Window_Design {
    int ToolBar1_Top = 0;
    Layout_Rect Label_p1{5, 8, 150, 16};
    Layout_Rect Geometry_Selection_ComboBox{5, 29, 150, 24};
    Layout_Rect Displayed_Value_Selection_ComboBox_1{5, 145, 170, 24};
    Layout_Rect Deleted_Data_Points_Label{5, 0, 120, 16};
    Layout_Rect Zoom_Label{0, 10, 30, 16};
    Layout_Rect Limit_Image_Display_Top_CheckBox{4, 52, 160, 20};
    int Signals_ScrollBar_Height = 17;
    // The width the data point grids need to show every column whole (0: not known), and
    // the width the right page's tabs need at their narrowest spacing.
    int Data_Points_Grid_Needed_Width = 0;
    int Right_Tabs_Needed_Width = 0;
    // The windows placed with the main window.
    int Main_Left = 0;
    int Main_Top = 0;
    int Progress_Form_Width = 600;
};

struct Main_Window_Layout {
    int Available_Height = 0;  // A = H - T - 4
    Layout_Rect Left_PageControl;
    Layout_Rect Geometry_Selection_ComboBox;  // left and top set
    Layout_Rect Display_Geo_CheckBox;         // left and top set
    Layout_Rect Data_Points_List_StringGrid;
    Layout_Rect Deleted_Data_Points_Label;    // top set
    Layout_Rect Deleted_Data_Points_List_StringGrid;
    Layout_Rect Panel_1;
    Layout_Rect Zoom_Label;                   // left and top set
    Layout_Rect Zoom_Slider_Image;            // left and top set
    Layout_Rect Right_PageControl;
    Layout_Rect Signal_Boxes;                 // the grouped, ECG and extra channel boxes
    Layout_Rect Images_StringGrid;
    Layout_Rect Fluoro_Image_Paint_Box;
    Layout_Rect Annotation_Window_PaintBox;
    Layout_Rect Annotation_Popup_Button;      // left and top set
    Layout_Rect Signals_ScrollBar;            // left, top and width set
    int Progress_Form_Left = 0;
    int Progress_Form_Top = 100;
    Layout_Rect StringGrid_Form;
};

// The rectangles for a frame of W by H with a tool bar T high. Every formula uses
// the values set above it; a negative width or height becomes 0 (a tiny window).
// Where the data point grids need more than the left page's 0.2 W - 15 gives them, the
// page widens to what they need (at most 0.35 W), and the 3D panel and the right page
// share what it leaves as they share the rest at its usual width, but the right page
// keeps what its tabs need: the 3D panel gives up the difference.
inline constexpr int MAX_LEFT_PAGE_PERCENT = 35;
Main_Window_Layout compute_main_window_layout(int W, int H, int T, const Main_Window_Design& design);
