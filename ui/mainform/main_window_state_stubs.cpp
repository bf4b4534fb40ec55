// Temporary empty bodies of the shared-state operations until they are built.

#include "ui/mainform/main_window.h"

// Gives the window's shared refresh, table, view and slider operations bodies that do nothing, so
// code that calls them links and runs with no effect on the study, the grids or the 3D panel.
// Arguments are ignored, and the grid model pointers keep their null start value. These are
// ordinary non-inline members, so a program can link only one body for each: a real definition has
// to replace its line here, not join it.
void TMain_Application_Window::create_shared_state_controls() {}
void TMain_Application_Window::update_controls_state() {}
void TMain_Application_Window::repaint_all_controls() {}
void TMain_Application_Window::clear_controls() {}
void TMain_Application_Window::update_images_table() {}
void TMain_Application_Window::fill_data_points_table(int) {}
void TMain_Application_Window::calculate_closest_nodes_and_data_points_pointers() {}
void TMain_Application_Window::FULL_MAP_VALUES_UPDATE(int) {}
void TMain_Application_Window::save_state_of_GUI_controls() {}
void TMain_Application_Window::Geometry_Selection_ComboBoxChange() {}
void TMain_Application_Window::Data_Point_Set_Selection_ComboBoxChange() {}
void TMain_Application_Window::Displayed_Value_Selection_ComboBox_1Change() {}
void TMain_Application_Window::Signals_ScrollBarChange() {}
void TMain_Application_Window::AP_View_ButtonClick() {}
void TMain_Application_Window::PA_View_ButtonClick() {}
void TMain_Application_Window::Display_Geo_CheckBoxClick() {}
void TMain_Application_Window::Zoom_Slider_ImageMouseDown(int, int, int) {}
void TMain_Application_Window::Zoom_Slider_ImageMouseMove(int, int) {}
void TMain_Application_Window::Zoom_Slider_ImageMouseUp(int, int, int) {}
