// The refresh operations of the main window's shared state: controls filled from the
// study, the combo selections copied back into it, relinking, and the signal panes'
// scroll bar.

#include "ui/mainform/main_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>

#include "numerics/index_checks.h"
#include "numerics/user_interaction.h"
#include "surface/study.h"
#include "ui/forms/text_conversion.h"
#include "display/opengl_panel_base.h"
#include "ui/mainform/data_points_table_model.h"
#include "workflows/study_steps.h"

namespace {

// The set index brought into range: past the last set (or negative while sets exist) it
// becomes the last set; -1 for a map without sets.
void clamp_current_data_point_set(Surface_Class& map) {
    const int sets = static_cast<int>(map.Data_Point_Set.size());
    int& current = map.Current_Data_Points_Set_Ptr;
    if ((current < 0 && sets > 0) || current >= sets) current = sets - 1;
}

// Empties the combo box, adds the names and selects `index` (-1 selects nothing). Runs
// no handler: those follow user activations only.
void refill_combo(QComboBox& combo, const QStringList& names, int index) {
    combo.clear();
    combo.addItems(names);
    combo.setCurrentIndex(valid_index(index, static_cast<std::size_t>(names.size())) ? index : -1);
}

}  // namespace

Surface_Class* TMain_Application_Window::current_map() {
    return STUDY->is_current_surface_in_range() ? &STUDY->Surfaces[static_cast<std::size_t>(STUDY->Current_Surface)]
                                                : nullptr;
}

void TMain_Application_Window::update_controls_state() {
    Surface_Class* map = current_map();
    if (!map) return;
    update_images_table();
    // A change runs the box's handler, which writes the flag back and recolours.
    Display_Geo_CheckBox->setChecked(map->Display_Geometry_Flag);
    clamp_current_data_point_set(*map);

    QStringList names;
    for (const Surface_Class& m : STUDY->Surfaces) names << to_qstring(m.Surface_Name);
    refill_combo(*Geometry_Selection_ComboBox, names, STUDY->Current_Surface);
    fit_left_page_controls();  // the list as wide as the names now in it
    names.clear();
    for (const Data_Point_Set_Class& s : map->Data_Point_Set) names << to_qstring(s.Name);
    refill_combo(*Data_Point_Set_Selection_ComboBox, names, map->Current_Data_Points_Set_Ptr);

    fill_data_points_table(1);
    fill_data_points_table(2);
    const std::int64_t r = std::max<std::int64_t>(std::int64_t{map->Current_Data_Point_Ptr} + 1, 1);
    if (r <= Data_Points_List_StringGrid->model()->rowCount()) select_grid_row(*Data_Points_List_StringGrid, static_cast<int>(r));

    Signals_ScrollBarChange();
    Displayed_Value_Selection_ComboBox_1->setCurrentIndex(map->Values_List.get_current_value_ptr());
    // No repaint of the 3D view here: the caller paints when it is done.
    OpenGL_Panel_1->prepare_colors_for_display();
}

bool TMain_Application_Window::current_map_differs_from_list() {
    if (!current_map()) return false;
    return Geometry_Selection_ComboBox->count() != static_cast<int>(STUDY->Surfaces.size()) ||
           Geometry_Selection_ComboBox->currentIndex() != STUDY->Current_Surface;
}

// What the geometry list's change does, for the map that is current now (the list's
// selection is not read: it still names the old map).
void TMain_Application_Window::show_changed_current_map() {
    Surface_Class* map = current_map();
    if (!map) return;
    clamp_current_data_point_set(*map);
    if (const Data_Point_Set_Class* set = checked_at(map->Data_Point_Set, map->Current_Data_Points_Set_Ptr)) {
        if (!set->Data_Points.empty() && !map->data_point_ptr_in_range()) map->Current_Data_Point_Ptr = 0;
        map->calculate_closest_nodes_and_data_points_ALL(map->Current_Data_Points_Set_Ptr);
    }
    STUDY->compute_min_max_values();
    update_controls_state();
    OpenGL_Panel_1->prepare_colors_for_display();
    repaint_all_controls();
}

void TMain_Application_Window::repaint_all_controls() {
    Annotation_Window_PaintBoxPaint();
    OpenGL_Panel_1->map_display_panels_paint();
    const QString page = Right_PageControl->currentWidget() ? Right_PageControl->currentWidget()->objectName() : QString();
    if (page == QLatin1String("GroupedEGMs")) All_EGMs_PaintBoxPaint();
    else if (page == QLatin1String("ECGChannels")) ECG_Channels_PaintBoxPaint();
    else if (page == QLatin1String("ExtraChannels")) Extra_Channels_PaintBoxPaint();
    else if (page == QLatin1String("ImagesPage")) draw_fluoro_image_2D();
}

void TMain_Application_Window::clear_controls() {
    Geometry_Selection_ComboBox->clear();
    STUDY->Current_Surface = -1;
    Data_Point_Set_Selection_ComboBox->clear();
    Displayed_Value_Selection_ComboBox_1->clear();
    Data_Points_Model->show_header_only();
    Deleted_Data_Points_Model->show_header_only();
    Grid_Fitted_Sets = {};
    Images_StringGrid->setRowCount(0);
    Annotation_Window_PaintBoxPaint();
    All_EGMs_PaintBoxPaint();
    ECG_Channels_PaintBoxPaint();
    Extra_Channels_PaintBoxPaint();
    setWindowTitle(QString());
    // Each change runs the box's handler; a box already in that state runs none.
    Limit_Image_Display_Bottom_CheckBox->setChecked(false);
    Limit_Image_Display_Top_CheckBox->setChecked(false);
    Display_Images_In_3D_Panel_CheckBox->setChecked(true);
    Display_Surface_CheckBox->setChecked(true);
    OpenGL_Panel_1->map_display_panels_paint();
}

void TMain_Application_Window::calculate_closest_nodes_and_data_points_pointers() {
    relink_current_point_set(workbench());
}

void TMain_Application_Window::FULL_MAP_VALUES_UPDATE(int map_index) {
    Surface_Class* map = checked_at(STUDY->Surfaces, map_index);
    if (!map || !map->data_points_set_ptr_in_range()) return;
    // Quiet on purpose: batch commands run this for every map of a study.
    map->calculate_closest_nodes_and_data_points_ALL(map->Current_Data_Points_Set_Ptr);
    map->interpolate_all_values(0, map->Current_Data_Points_Set_Ptr);
    OpenGL_Panel_1->prepare_colors_for_display();
}

void TMain_Application_Window::save_state_of_GUI_controls() {
    if (!STUDY->is_current_surface_in_range()) return;
    // An empty or stale combo box names no map: the current one stays.
    const int selected = Geometry_Selection_ComboBox->currentIndex();
    if (valid_index(selected, STUDY->Surfaces.size())) STUDY->Current_Surface = selected;
    Surface_Class& map = *current_map();
    // After a map change the set box still shows the previous map's sets: a set index
    // past this map's sets is brought into range before anything uses it.
    map.Current_Data_Points_Set_Ptr = Data_Point_Set_Selection_ComboBox->currentIndex();
    clamp_current_data_point_set(map);
    // A grid row is copied only where it shows a point and names one of this map's set:
    // the empty row of an empty table selects nothing.
    if (const Data_Point_Set_Class* set = checked_at(map.Data_Point_Set, map.Current_Data_Points_Set_Ptr)) {
        const int row = grid_row(*Data_Points_List_StringGrid) - 1;
        if (Data_Points_Model->shows_point(row) && valid_index(row, set->Data_Points.size()))
            map.Current_Data_Point_Ptr = row;
        const int removed = grid_row(*Deleted_Data_Points_List_StringGrid) - 1;
        if (Deleted_Data_Points_Model->shows_point(removed) && valid_index(removed, set->Removed_Data_Points.size()))
            map.Current_Deleted_Data_Point_Ptr = removed;
    }
    const int image = grid_row(*Images_StringGrid) - 1;
    if (valid_index(image, map.Images.Images.size())) map.Images.Current_Image = image;
}

void TMain_Application_Window::Geometry_Selection_ComboBoxChange() {
    const int selected = Geometry_Selection_ComboBox->currentIndex();
    if (valid_index(selected, STUDY->Surfaces.size())) STUDY->Current_Surface = selected;
    Data_Point_Set_Selection_ComboBoxChange();
}

void TMain_Application_Window::Data_Point_Set_Selection_ComboBoxChange() {
    if (!STUDY->is_current_surface_in_range()) return;
    save_state_of_GUI_controls();
    Surface_Class& map = *current_map();
    // Only a set that is there is relinked, and a point index that fits no point moves to
    // the first point when the set has one.
    if (const Data_Point_Set_Class* set = checked_at(map.Data_Point_Set, map.Current_Data_Points_Set_Ptr)) {
        if (!set->Data_Points.empty() && !map.data_point_ptr_in_range()) map.Current_Data_Point_Ptr = 0;
        map.calculate_closest_nodes_and_data_points_ALL(map.Current_Data_Points_Set_Ptr);
    }
    STUDY->compute_min_max_values();
    update_controls_state();
    OpenGL_Panel_1->prepare_colors_for_display();
    OpenGL_Panel_1->map_display_panels_paint();
    UI.progress_hide();
}

void TMain_Application_Window::Displayed_Value_Selection_ComboBox_1Change() {
    Surface_Class* map = current_map();
    if (map && Displayed_Value_Selection_ComboBox_1->currentIndex() >= 0) {
        map->Values_List.Current_Value_Name = to_8bit(Displayed_Value_Selection_ComboBox_1->currentText());
        STUDY->compute_min_max_values();
    }
    OpenGL_Panel_1->prepare_colors_for_display();
    OpenGL_Panel_1->map_display_panels_paint();
}

void TMain_Application_Window::Signals_ScrollBarChange() {
    const int maximum = Signals_ScrollBar->maximum();
    const double f = maximum > 0 ? static_cast<double>(Signals_ScrollBar->value()) / maximum : 0.0;
    if (Phase_Movie_Mode_CheckBox->isChecked()) {
        Phase_Movie_Sample = show_phase_movie_sample(*STUDY, f, Phase_Movie_Sample);
        SampleValue_Edit->setText(QString::number(Phase_Movie_Sample));
        OpenGL_Panel_1->prepare_colors_for_display();
        OpenGL_Panel_1->map_display_panels_paint();
        return;
    }
    // Without a current point to scroll the panes still repaint: they show their empty
    // background, not the electrograms of the map or point shown before.
    if (const std::optional<int> first = scrolled_first_sample(*STUDY, f)) {
        for (Signals_Display_Parameters* p : {&All_EGMS_Display_Parameters, &Annotation_Window_Display_Parameters,
                                              &ECG_Channels_Display_Parameters, &Extra_Channels_Display_Parameters})
            p->First_Sample = *first;
    }
    Annotation_Window_PaintBoxPaint();
    All_EGMs_PaintBoxPaint();
    ECG_Channels_PaintBoxPaint();
    Extra_Channels_PaintBoxPaint();
}
