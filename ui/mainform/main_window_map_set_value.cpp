// The popups of the three selection boxes (rename and clone the map; rename, clone and
// delete the set; rename, clone and "delete" the value kind) and the two operations
// without a menu item (an empty map, a bipolar set). The node value tables keep one row
// per set and one column per value kind, and the points one value per kind: cloning or
// deleting a set or kind reshapes them in place with it. A clone's name is worked out
// before anything is copied, so a name the rule cannot count up changes nothing.

#include <QComboBox>

#include "display/opengl_panel_base.h"
#include "model/list_reshaping.h"
#include "numerics/index_checks.h"
#include "numerics/user_interaction.h"
#include "ui/mainform/main_window.h"

namespace {

// The one-value dialog with the current name in its edit; the edit's text after OK.
std::optional<std::string> ask_for_name(User_Interaction& ui, const std::string& caption, const std::string& name) {
    const User_Interaction::Text_Answer answer = ui.ask_text(caption, name);
    if (answer.result != Modal_Result::OK) return std::nullopt;
    return answer.text;
}

}  // namespace

//---- Maps -------------------------------------------------------------------------------

void TMain_Application_Window::Changecurrentgeometryname1Click() {
    Surface_Class* map = current_map();
    if (!map) return;
    const std::optional<std::string> name = ask_for_name(UI, "Change geometry name", map->Surface_Name);
    if (!name) return;
    map->Surface_Name = *name;
    const int selected = Geometry_Selection_ComboBox->currentIndex();
    if (valid_index(selected, STUDY->Surfaces.size())) STUDY->Current_Surface = selected;
    Data_Point_Set_Selection_ComboBoxChange();
}

void TMain_Application_Window::Clonecurrentsurface1Click() {
    Surface_Class* map = current_map();
    if (!map) return;
    Surface_Class copy = *map;
    copy.Surface_Name = clone_name(map->Surface_Name);
    STUDY->Surfaces.push_back(std::move(copy));
    STUDY->Current_Surface = static_cast<int>(STUDY->Surfaces.size()) - 1;
    update_controls_state();
}

void TMain_Application_Window::Createnewmap1Click() {
    const std::optional<std::string> name = ask_for_name(UI, "Map name: ", "New Map");
    if (!name) return;
    STUDY->add_empty_surface(*name);
    STUDY->Current_Surface = static_cast<int>(STUDY->Surfaces.size()) - 1;
    update_controls_state();
    OpenGL_Panel_1->map_display_panels_paint();
}

//---- Sets -------------------------------------------------------------------------------

void TMain_Application_Window::Changenameofdatapointset1Click() {
    Surface_Class* map = current_map();
    if (!map || !map->data_points_set_ptr_in_range()) return;
    Data_Point_Set_Class& set = map->Data_Point_Set[static_cast<std::size_t>(map->Current_Data_Points_Set_Ptr)];
    const std::optional<std::string> name = ask_for_name(UI, "Change data points set name", set.Name);
    if (!name) return;
    set.Name = *name;
    Data_Point_Set_Selection_ComboBoxChange();
}

// The copy of set f goes to f + 1 with a copy of every node's row f; set f stays current.
void TMain_Application_Window::Clonecurrentdatapointset1Click() {
    Surface_Class* map = current_map();
    if (!map || !map->data_points_set_ptr_in_range()) return;
    const int f = map->Current_Data_Points_Set_Ptr;
    Data_Point_Set_Class copy = map->Data_Point_Set[static_cast<std::size_t>(f)];
    copy.Name = clone_name(copy.Name);
    const std::string name = copy.Name;
    map->Data_Point_Set.insert(map->Data_Point_Set.begin() + f + 1, std::move(copy));
    insert_copy_of_node_row(map->Surface_Node_Set, f);
    update_controls_state();
    UI.message("Name of cloned data point set: '" + name + "'");
}

// After the set and its node rows are gone, no node row is left beyond the sets (a set
// added later at that index would show them), and the nodes are linked to the set that is
// current now and take its values (unlinked when no set is left).
void TMain_Application_Window::Deletecurrentdatapointset1Click() {
    Surface_Class* map = current_map();
    if (!map || !map->data_points_set_ptr_in_range()) return;
    const auto answer =
        UI.question("Are you sure you want to delete this data point set?", User_Interaction::Buttons::Yes_No);
    if (answer == User_Interaction::Answer::Yes) {
        const int i = map->Current_Data_Points_Set_Ptr;
        map->Data_Point_Set.erase(map->Data_Point_Set.begin() + i);
        const int sets = static_cast<int>(map->Data_Point_Set.size());
        remove_node_row(map->Surface_Node_Set, i, sets);
        if (map->Current_Data_Points_Set_Ptr >= sets) map->Current_Data_Points_Set_Ptr = sets - 1;
        if (sets > 0) {
            // The set now current shows the values of its own points (none with fewer than 3).
            map->calculate_closest_nodes_and_data_points_ALL(map->Current_Data_Points_Set_Ptr);
            map->interpolate_all_values(0, map->Current_Data_Points_Set_Ptr, &UI);
            UI.progress_hide();
        } else
            for (Geometry_Vertex& node : map->Surface_Node_Set) clear_node_link(node);
    }
    update_controls_state();
}

// A bipolar set from the current set's unipolar points, then every map initialised again.
void TMain_Application_Window::Veludcalculateperpendicularegm1Click() {
    Surface_Class* map = current_map();
    if (!map || !map->data_points_set_ptr_in_range()) return;
    const std::optional<double> d = ask_number("Max disatnce between data points [mm]:", "2");
    if (!d) return;
    progress_add(&UI, "Egm calculation");
    map->create_bipolar_map_from_unipoles(map->Current_Data_Points_Set_Ptr, *d);
    STUDY->post_study_load_processing(&UI);
    OpenGL_Panel_1->prepare_colors_for_display();
    update_controls_state();
    repaint_all_controls();
    OpenGL_Panel_1->map_display_panels_paint();
    UI.progress_hide();
}

//---- Value kinds --------------------------------------------------------------------------

// The renamed kind stays the one shown: the current name follows the rename before the
// controls are refilled, and the box's handler then reads the new name. Kinds are found by
// name, so a name another kind holds is refused: the renamed kind could not be reached.
// So is an empty name: this rename and the clone need a current name, so a kind named ""
// could never be renamed back. A blank name (" ") is a name like any other.
void TMain_Application_Window::MenuItem12Click() {
    Surface_Class* map = current_map();
    if (!map || map->Values_List.Current_Value_Name.empty()) return;
    const std::string old_name = map->Values_List.Current_Value_Name;
    const std::optional<std::string> name = ask_for_name(UI, "Change value name", old_name);
    if (!name) return;
    if (name->empty()) {
        UI.message("A value kind needs a name: '" + old_name + "' keeps its name.");
        return;
    }
    if (*name != old_name && map->Values_List.is_value_present(*name)) {
        UI.message("The value kind '" + *name + "' exists already: '" + old_name + "' keeps its name.");
        return;
    }
    if (map->Values_List.is_value_present(old_name)) {
        map->Values_List.change_value_name(old_name, *name);
        map->Values_List.Current_Value_Name = *name;
        update_controls_state();
    }
    Displayed_Value_Selection_ComboBox_1Change();
}

// The copy of kind d goes to d + 1, with a copy of column d in every node row and of
// value d in every point of every set (removed points included).
void TMain_Application_Window::MenuItem17Click() {
    Surface_Class* map = current_map();
    if (!map) return;
    Values_List_Class& values = map->Values_List;
    const int d = values.get_current_value_ptr();
    if (values.Current_Value_Name.empty() || d < 0) return;
    Value_Description_Class copy = values.Values_Table[static_cast<std::size_t>(d)];
    // The kinds are found by name: a second clone of one kind is counted on past the first.
    copy.Name = free_clone_name(values.Current_Value_Name,
                                [&values](const std::string& name) { return values.is_value_present(name); });
    const std::string name = copy.Name;
    values.Values_Table.insert(values.Values_Table.begin() + d + 1, std::move(copy));
    insert_copy_of_node_column(map->Surface_Node_Set, d);
    for (Data_Point_Set_Class& set : map->Data_Point_Set) {
        insert_copy_of_point_value(set.Data_Points, d);
        insert_copy_of_point_value(set.Removed_Data_Points, d);
    }
    update_controls_state();
    UI.message("Name of cloned value: '" + name + "'");
}

void TMain_Application_Window::MenuItem19Click() { UI.message("Feature in development"); }
