// The "Histology" page's slice list: importing slices into the current map, the slices
// table and its thickness commands, and the check boxes that say how slices and the map
// are drawn in the 3D panel.

#include <QCheckBox>
#include <QTableWidget>

#include "display/opengl_panel_base.h"
#include "io/data_io.h"
#include "numerics/user_interaction.h"
#include "ui/mainform/data_points_table_model.h"
#include "ui/mainform/main_window.h"

namespace {

// A slice (or the spacing of a stack) thicker than this is a typing slip.
constexpr double MAX_SLICE_THICKNESS_MM = 1000.0;

}  // namespace

//---- Import --------------------------------------------------------------------------

// The spacing is read as soon as it is entered: a bad number ends the command before
// anything is imported. Every slice of the map, earlier ones too, takes the new spacing.
void TMain_Application_Window::Importimagesofslicedhearttissue1Click() {
    Surface_Class* map = current_map();
    if (!map) {
        UI.message("Current map is empty. First load EA map, then import images.");
        return;
    }
    const std::optional<double> spacing =
        ask_number_in_range("Inter-images spacing [mm] (can be modified later)", "4", 0.0, MAX_SLICE_THICKNESS_MM);
    if (!spacing) return;
    OpenDialogMultiSelect.Title = "Select slices files (bitmap *.bmp format)";
    const std::optional<std::vector<std::string>> files = UI.open_files(OpenDialogMultiSelect.request());
    if (!files) return;

    const std::string status = Data_IO.import_images_files(*files, *STUDY, UI, true);
    if (status != IMPORT_COMPLETED) {
        UI.progress_hide();
        UI.message(status);
        return;
    }
    for (Image_2D_Class& slice : map->Images.Images) slice.Thickness = *spacing;
    map->Images.update_data_set();
    progress_add(&UI, IMPORT_DONE_LINE);
    UI.progress_show();
    UI.pump();
    update_images_table();
    draw_fluoro_image_2D();
    OpenGL_Panel_1->map_display_panels_paint();
}

//---- Slices table --------------------------------------------------------------------

namespace {

// The limit level of the 3D panel at the stack position of slice k (unchanged when
// there is no slice k).
void set_image_limit_level(TMain_Application_Window& w, int k) {
    const Surface_Class* map = w.current_map();
    if (!map) return;
    double x = 0.0, z = 0.0;
    map->Images.ijk_to_xyz(1, 1, k, x, w.OpenGL_Panel_1->Display_Parameters.Image_Limit_Level, z);
}

// What a click in the slices table does once the table's selection shows the slice.
// Reads every selection back from the controls; the slice is the table's selected row
// (-1 when no row is selected; a table without rows leaves it), then the limit levels
// follow the slice.
void images_table_selection_changed(TMain_Application_Window& w) {
    Surface_Class* map = w.current_map();
    if (!map) return;
    w.save_state_of_GUI_controls();
    map = w.current_map();
    if (w.Images_StringGrid->rowCount() > 0) map->Images.Current_Image = grid_row(*w.Images_StringGrid) - 1;
    OpenGL_Panel_Display_Parameters_class& display = w.OpenGL_Panel_1->Display_Parameters;
    if (w.Limit_Image_Display_Bottom_CheckBox->isChecked()) {
        display.Limit_Image_Display_Bottom = true;
        set_image_limit_level(w, map->Images.Current_Image - 1);
    }
    if (w.Limit_Image_Display_Top_CheckBox->isChecked()) {
        display.Limit_Image_Display_Top = true;
        set_image_limit_level(w, map->Images.Current_Image + 1);
    }
    w.draw_fluoro_image_2D();
    w.OpenGL_Panel_1->map_display_panels_paint();
}

}  // namespace

void TMain_Application_Window::Images_StringGridClick() { images_table_selection_changed(*this); }
void TMain_Application_Window::Images_StringGridDblClick() { images_table_selection_changed(*this); }

// The press reaches the window before the table moves its selection, so the row under
// the press is selected first (a press below the rows leaves the selection).
void TMain_Application_Window::Images_StringGridMouseDown(int, int x, int y) {
    const QModelIndex pressed = Images_StringGrid->indexAt(QPoint(x, y));
    if (pressed.isValid()) select_grid_row(*Images_StringGrid, pressed.row() + 1);
    images_table_selection_changed(*this);
}

void TMain_Application_Window::Setslicethickness1Click() {
    Surface_Class* map = current_map();
    if (!map) return;
    const std::optional<double> thickness = ask_number_in_range("Slice thickness [mm]: ", "4", 0.0, MAX_SLICE_THICKNESS_MM);
    if (!thickness) return;
    if (Image_2D_Class* slice = current_slice()) slice->Thickness = *thickness;
    map->Images.update_data_set();
    update_images_table();
    OpenGL_Panel_1->map_display_panels_paint();
}

void TMain_Application_Window::Setthicknessofallslices1Click() {
    Surface_Class* map = current_map();
    if (!map) return;
    const std::optional<double> thickness = ask_number_in_range("Slice thickness [mm]: ", "2", 0.0, MAX_SLICE_THICKNESS_MM);
    if (!thickness) return;
    for (Image_2D_Class& slice : map->Images.Images) slice.Thickness = *thickness;
    map->Images.update_data_set();
    update_images_table();
    OpenGL_Panel_1->map_display_panels_paint();
}

//---- Check boxes ---------------------------------------------------------------------

void TMain_Application_Window::Display_Images_In_3D_Panel_CheckBoxClick() {
    OpenGL_Panel_1->Display_Parameters.Display_Images = Display_Images_In_3D_Panel_CheckBox->isChecked();
    OpenGL_Panel_1->map_display_panels_paint();
}

void TMain_Application_Window::Limit_Image_Display_Bottom_CheckBoxClick() {
    const bool checked = Limit_Image_Display_Bottom_CheckBox->isChecked();
    OpenGL_Panel_1->Display_Parameters.Limit_Image_Display_Bottom = checked;
    if (const Surface_Class* map = current_map(); checked && map)
        set_image_limit_level(*this, map->Images.Current_Image - 1);
    OpenGL_Panel_1->map_display_panels_paint();
}

void TMain_Application_Window::Limit_Image_Display_Top_CheckBoxClick() {
    const bool checked = Limit_Image_Display_Top_CheckBox->isChecked();
    OpenGL_Panel_1->Display_Parameters.Limit_Image_Display_Top = checked;
    if (const Surface_Class* map = current_map(); checked && map)
        set_image_limit_level(*this, map->Images.Current_Image + 1);
    OpenGL_Panel_1->map_display_panels_paint();
}

void TMain_Application_Window::Remove_blue_background_CheckBoxClick() {
    OpenGL_Panel_1->Display_Parameters.Remove_Blue_Background = Remove_blue_background_CheckBox->isChecked();
    OpenGL_Panel_1->map_display_panels_paint();
}

void TMain_Application_Window::Remove_green_background_CheckBoxClick() {
    OpenGL_Panel_1->Display_Parameters.Remove_Green_Background = Remove_green_background_CheckBox->isChecked();
    OpenGL_Panel_1->map_display_panels_paint();
}

// The box shows or hides the map's surface and, with it, the data points of every map.
void TMain_Application_Window::Display_Surface_CheckBoxClick() {
    Surface_Class* map = current_map();
    if (!map) return;
    const bool checked = Display_Surface_CheckBox->isChecked();
    map->Display_Surface_Flag = checked;
    OpenGL_Panel_1->Display_Parameters.Draw_Data_Points = checked;
    OpenGL_Panel_1->map_display_panels_paint();
}
