// Reports on the study's maps (a text window or a message box; nothing changes) and the
// dump of the 3D view's rotation matrices.

#include <QComboBox>

#include "display/opengl_panel_base.h"
#include "io/rotation_dump.h"
#include "numerics/conversions.h"
#include "numerics/file_utils.h"
#include "numerics/user_interaction.h"
#include "ui/forms/common_forms.h"
#include "ui/forms/modal_runner.h"
#include "ui/forms/rich_edit_form.h"
#include "ui/forms/text_conversion.h"
#include "ui/mainform/main_window.h"
#include "ui/mainform/program_windows.h"

namespace {

// The origin line of a map's mapping system; "" for an unknown code.
std::string origin_line(std::int32_t source) {
    switch (source) {
        case MAPPING_SYSTEM_ORIGIN_UNDEFINED: return "\nOrigin: UNDEFINED";
        case MAPPING_SYSTEM_ORIGIN_CARTO: return "\nOrigin: CARTO";
        case MAPPING_SYSTEM_ORIGIN_NAVX: return "\nOrigin: NavX";
        case MAPPING_SYSTEM_ORIGIN_RHYTHMIA: return "\nOrigin: RHYTHMIA";
        case MAPPING_SYSTEM_ORIGIN_ACUTUS: return "\nOrigin: ACQMAP";
        default: return "";
    }
}

// Areas and volumes as the tables show numbers: 3 significant digits.
std::string table_number(double x) { return format_double(x, 3); }

}  // namespace

std::vector<std::string> TMain_Application_Window::dataset_info_lines() const {
    std::vector<std::string> lines;
    for (const Surface_Class& map : STUDY->Surfaces) {
        lines.push_back(std::string("\n").append(62, '*'));
        lines.push_back("\n\nSurface geometry: " + map.Surface_Name);
        if (std::string origin = origin_line(map.Mapping_System_Source); !origin.empty())
            lines.push_back(std::move(origin));
        lines.push_back("\nData_Points_Filling_Threshold_mm: " + format_double(map.Data_Points_Filling_Threshold_mm));
    }
    lines.emplace_back("\n\nGENERAL SETTINGS: ");
    return lines;
}

void TMain_Application_Window::Showdatasetinfo1Click() {
    if (!Windows) return;
    TRich_Edit_Form& report = Windows->Forms().Rich_Edit_Form();
    report.clear_text();
    for (const std::string& line : dataset_info_lines()) report.add_text(line);
    Modal.run(report);
}

void TMain_Application_Window::Geometrystatistics1Click() {
    Surface_Class* map = current_map();
    if (!map) return;
    UI.message("Number of nodes= " + std::to_string(map->Surface_Node_Set.size()) +
               "   Number of trinagles= " + std::to_string(map->Triangles_Set.size()) +
               "   Area[cm2]= " + table_number(map->get_total_area()) + "   Volume[cm3]= " +
               table_number(map->get_volume()));
}

// The segment chosen on the segmentation page: the id of the last entry of that name.
void TMain_Application_Window::N58Click() {
    Surface_Class* map = current_map();
    if (!map) return;
    const std::string name = to_8bit(Segment_No_ComboBox->currentText());
    const int entry = Segments_List.get_segment_ptr_from_name(name);
    const int id = entry >= 0 ? Segments_List.Segments[static_cast<std::size_t>(entry)].Id : -1;
    UI.message(name + " area= " + table_number(map->get_area_of_given_segment_cm2(id)) + " cm2");
}

void TMain_Application_Window::Getsegmentwithmaxvalue1Click() {
    Surface_Class* map = current_map();
    if (!map) return;
    int lowest = -1, highest = -1;
    map->get_segment_id_with_minmax_value(map->Current_Data_Points_Set_Ptr, map->Values_List.get_current_value_ptr(),
                                          &lowest, &highest);
    UI.message(Segments_List.get_segment_name(highest));
}

// The file is the home folder's "rot matrix.txt" (the program's fixed Windows path
// there); a failed write is reported instead of the success message.
void TMain_Application_Window::Droprotationmatrix1Click() {
    const std::filesystem::path file = windows_path_to_local(std::string("C:\\") + ROTATION_DUMP_FILE_NAME,
                                                             Paths.Home_Folder);
    const std::string error =
        write_rotation_dump(file, OpenGL_Panel_1->ThisRot, OpenGL_Panel_1->LastRot, OpenGL_Panel_1->Transform);
    if (!error.empty()) {
        UI.message("Cannot write " + file.string() + ": " + error);
        return;
    }
    UI.message("Rotation matrix dropped in " + file.parent_path().string() + " folder ");
}
