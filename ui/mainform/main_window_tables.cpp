// The data point tables and the slice images table of the main window.

#include "ui/mainform/main_window.h"

#include <QComboBox>
#include <QTableView>
#include <QTableWidget>

#include "numerics/conversions.h"
#include "ui/forms/text_conversion.h"
#include "ui/mainform/data_points_table_model.h"

// Fills the two data point grids and the slice images grid from the current map. The setup here
// makes one live model per point grid and must run before any fill, because the fills dereference
// those models. A point fill only tells its model which map and set to show, then sizes the
// columns, while the images grid holds copied text and has to be filled again when the slices
// change. Grid_Fitted_Sets carries over from one fill to the next what each point grid last
// showed, so the page layout is redone only for a different table.
void TMain_Application_Window::create_shared_state_controls() {
    Data_Points_Model = new Data_Points_Table_Model(*STUDY, Segments_List, 1, this);
    Deleted_Data_Points_Model = new Data_Points_Table_Model(*STUDY, Segments_List, 2, this);
    attach_grid_model(*Data_Points_List_StringGrid, *Data_Points_Model, true);
    attach_grid_model(*Deleted_Data_Points_List_StringGrid, *Deleted_Data_Points_Model, true);
    Images_StringGrid->setColumnCount(5);
    Images_StringGrid->setHorizontalHeaderLabels(
        {QStringLiteral("Id"), QStringLiteral("Filename"), QStringLiteral("Width[mm]"), QStringLiteral("Height[mm]"),
         QStringLiteral("Thickness[mm]")});
    Images_StringGrid->setRowCount(0);
}

void TMain_Application_Window::fill_data_points_table(int which) {
    if (which != 1 && which != 2) return;
    QTableView& grid = which == 1 ? *Data_Points_List_StringGrid : *Deleted_Data_Points_List_StringGrid;
    Data_Points_Table_Model& model = which == 1 ? *Data_Points_Model : *Deleted_Data_Points_Model;
    const Surface_Class* map = current_map();
    if (!map || !map->data_points_set_ptr_in_range()) {
        // With no map or no valid set the model gets -1 for both indices, and the fitted record
        // goes back to zeros. A later table on map 0, set 0 with 12 rows starts {0, 0, 12, ...},
        // which differs from the zeros, so the page is fitted again.
        model.show_set(-1, -1);
        set_grid_column_widths(grid, 9);
        Grid_Fitted_Sets[static_cast<std::size_t>(which - 1)] = {};
        Data_Point_Set_Selection_ComboBox->setEnabled(false);
        return;
    }
    Data_Point_Set_Selection_ComboBox->setEnabled(true);
    const int n = map->Values_List.get_values_number();
    QStringList names;
    for (int k = 0; k < n; ++k) names << to_qstring(map->Values_List.get_value_name_according_to_ptr(k));
    Displayed_Value_Selection_ComboBox_1->clear();
    Displayed_Value_Selection_ComboBox_1->addItems(names);
    Displayed_Value_Selection_ComboBox_1->setMaxVisibleItems(std::max(n, 1));
    model.show_set(STUDY->Current_Surface, map->Current_Data_Points_Set_Ptr);
    // Columns as wide as their numbers need, whatever the window's size.
    set_grid_column_widths(grid, 9, [&grid, &model](int first, int last) {
        return model.column_widths(grid.fontMetrics(), grid_cell_padding(grid), first, last);
    });
    std::array<int, 4>& fitted = Grid_Fitted_Sets[static_cast<std::size_t>(which - 1)];
    // Read after show_set, since the row and column counts must be those of the set now shown.
    const std::array<int, 4> shown{STUDY->Current_Surface, map->Current_Data_Points_Set_Ptr, model.rowCount(),
                                   model.columnCount()};
    if (fitted != shown) {
        fitted = shown;
        fit_left_page_to_grids();
    }
}

// Without a current map this returns before touching the grid.
void TMain_Application_Window::update_images_table() {
    const Surface_Class* map = current_map();
    if (!map) return;
    // A map without slices shows the header only: rows left from another map would
    // select slices this one does not have.
    const Images_List_Class& list = map->Images;
    Images_StringGrid->clearSelection();
    Images_StringGrid->setRowCount(static_cast<int>(list.Images.size()));
    const auto cell = [&](int row, int column, const std::string& text) {
        // The table widget owns the new item and deletes the one it replaces in that cell.
        Images_StringGrid->setItem(row, column, new QTableWidgetItem(to_qstring(text)));
    };
    for (int k = 0; k < Images_StringGrid->rowCount(); ++k) {
        const Image_2D_Class& image = list.Images[static_cast<std::size_t>(k)];
        cell(k, 0, std::to_string(image.Image_Id));
        // Paths here may use either separator.
        cell(k, 1, Utils_Tools.get_file_name_from_full_path(image.File_Name));
        // Width and height are pixel counts scaled by the list's pixel size: 512 pixels at 0.5
        // give 256 mm. Thickness is shown unscaled.
        cell(k, 2, format_double(image.Width * list.Pixel_Size, 3));
        cell(k, 3, format_double(image.Height * list.Pixel_Size, 3));
        cell(k, 4, format_double(image.Thickness, 3));
    }
    set_grid_column_widths(*Images_StringGrid, 5);
}
