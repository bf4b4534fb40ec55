/*
 * Gathers pointers to the main window's widgets and menus in one plain struct, together with the
 * folder listing and dialog states it holds by value. Nothing is created here: each pointer starts
 * null and is usable only once its widget has been built. The struct has no methods and so keeps
 * no control in step with the study; the commands that change a map do that themselves.
 */
#pragma once
// The controls of the main window, page by page, and the shared file dialogs. The window
// builds them in main_window_controls.cpp and lays them out in main_window_layout.cpp;
// Qt's parent chain owns the widgets.

#include "ui/mainform/pane_widgets.h"

// Forward declarations suffice for members that are pointers. Members held by value, such as the
// dialog states, need their full types from the include above.
class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QScrollBar;
class QTabWidget;
class QTableView;
class QTableWidget;
class QToolBar;
class QToolButton;
class QWidget;
class Radio_Group_Box;

// Destroying or copying this struct leaves the widgets alone: a copy points at the same ones, and
// a pointer is not reset when its widget is deleted.
struct Main_Window_Controls {
    QMenuBar* MainMenuResearch = nullptr;
    QMenu* Help1 = nullptr;
    QAction* About1 = nullptr;

    QToolBar* ToolBar1 = nullptr;
    QToolButton* AP_View_Button = nullptr;
    QToolButton* PA_View_Button = nullptr;

    QTabWidget* Left_PageControl = nullptr;
    QWidget* TabSheet_Main = nullptr;
    QLabel* Label_p1 = nullptr;
    QComboBox* Geometry_Selection_ComboBox = nullptr;
    QCheckBox* Display_Geo_CheckBox = nullptr;
    QLabel* DPSet_Label = nullptr;
    QComboBox* Data_Point_Set_Selection_ComboBox = nullptr;
    QLabel* Label2 = nullptr;
    // Row numbers must follow the positions in the current map's Values_List: after numbering
    // disjoint parts, the command selects row get_value_ptr("Segmented areas"), so position 3
    // there means row 3 here. It then sets the list's current value separately.
    QComboBox* Displayed_Value_Selection_ComboBox_1 = nullptr;
    QLabel* Zoom_Label = nullptr;
    Paint_Box* Zoom_Slider_Image = nullptr;
    // A QTableView shows a model and stores no cells, unlike the QTableWidget used for the images,
    // which holds its own items.
    QTableView* Data_Points_List_StringGrid = nullptr;
    QLabel* Deleted_Data_Points_Label = nullptr;
    QTableView* Deleted_Data_Points_List_StringGrid = nullptr;

    // The window of the 3D panel.
    Paint_Box* Panel_1 = nullptr;

    // A tab's index shifts when pages are inserted or removed before it, whereas the page pointers
    // below stay valid for comparing with currentWidget().
    QTabWidget* Right_PageControl = nullptr;
    QWidget* TabSheet2 = nullptr;  // "Segmentation"
    QWidget* GroupedEGMs = nullptr;
    QWidget* ECGChannels = nullptr;
    QWidget* ExtraChannels = nullptr;
    QWidget* ImagesPage = nullptr;
    QWidget* TabSheet1 = nullptr;  // "Tools"

    // Segmentation page.
    QCheckBox* Paint_Segments_CheckBox = nullptr;
    QLabel* Segment_To_Paint_Label = nullptr;
    // A combo box index starts at 0 and is -1 with no selection, while the cut-out command accepts
    // only a Segment_Id above 0, so index and id are not interchangeable by themselves.
    QComboBox* Segment_No_ComboBox = nullptr;
    Radio_Group_Box* Segmentation_Brush_Size_RadioGroup = nullptr;
    QPushButton* Clear_Segments_Button = nullptr;
    QPushButton* ClearAll_segs_Button = nullptr;
    QPushButton* Undo_Segmentation_Step_Button = nullptr;
    QPushButton* Grow_Current_Segment_Button = nullptr;
    QPushButton* Shrink_Current_Segment_Button = nullptr;
    QCheckBox* Block_Existing_Segments_CheckBox = nullptr;
    QLabel* Remove_Surface_Segment_Label = nullptr;
    QPushButton* Remove_Surface_Segment_Button = nullptr;

    // Signal pages.
    Paint_Box* All_EGMs_PaintBox = nullptr;
    QPushButton* All_Signals_Display_Control_Button = nullptr;
    Paint_Box* ECG_Channels_PaintBox = nullptr;
    QPushButton* ECG_Signals_Display_Control_Button = nullptr;
    Paint_Box* Extra_Channels_PaintBox = nullptr;
    QPushButton* Extra_Channels_Button = nullptr;

    // Histology page.
    QCheckBox* Display_Images_In_3D_Panel_CheckBox = nullptr;
    QCheckBox* Display_Surface_CheckBox = nullptr;
    QCheckBox* Limit_Image_Display_Bottom_CheckBox = nullptr;
    QCheckBox* Limit_Image_Display_Top_CheckBox = nullptr;
    QCheckBox* Remove_blue_background_CheckBox = nullptr;
    QCheckBox* Remove_green_background_CheckBox = nullptr;
    QTableWidget* Images_StringGrid = nullptr;
    Paint_Box* Fluoro_Image_Paint_Box = nullptr;

    // Tools page.
    QCheckBox* Phase_Movie_Mode_CheckBox = nullptr;
    QLabel* Set_Sample_Label = nullptr;
    // Holds free text, so it has to be converted, and a non-number handled, before use.
    QLineEdit* SampleValue_Edit = nullptr;
    QPushButton* Set_Sample_Button = nullptr;
    QLabel* Speed_Label = nullptr;
    QLineEdit* Movie_Speed_Edit = nullptr;
    QPushButton* Movie_Start_Button = nullptr;
    QPushButton* Movie_Stop_Button = nullptr;
    Directory_List* DirectoryListBox = nullptr;
    Directory_List* DirectoryListBox2 = nullptr;  // hidden

    // Below the 3D panel.
    Paint_Box* Annotation_Window_PaintBox = nullptr;
    QPushButton* Annotation_Popup_Button = nullptr;
    // Scroll bar positions are whole numbers.
    QScrollBar* Signals_ScrollBar = nullptr;

    // The files of a folder walked by the batch and folder commands.
    Folder_Listing Data_FileListBox;
    // The shared file dialogs; what a command sets stays for the next one.
    File_Dialog_State OpenDialog;
    File_Dialog_State SaveDialog;
    File_Dialog_State OpenDialogMultiSelect;

    // Popup menus.
    QMenu* OpenGL_Panel_PopupMenu = nullptr;
    QMenu* Data_Poins_List_PopupMenu = nullptr;
    QMenu* Deleted_Data_Poins_List_PopupMenu = nullptr;
    QMenu* Geometry_PopupMenu = nullptr;
    QMenu* DataPointsSet_PopupMenu = nullptr;
    QMenu* Values_List_PopupMenu = nullptr;
    QMenu* Fluoro_Image_2D_PopupMenu = nullptr;
    QMenu* Images_List_PopupMenu = nullptr;
    QMenu* All_Signal_Tracings_PopupMenu = nullptr;
    QMenu* ECG_Signal_Tracings_PopupMenu = nullptr;
    QMenu* Extra_Signal_Tracings_PopupMenu = nullptr;
    QMenu* Annotation_Window_PopupMenu = nullptr;
};
