// The NavX DxL export folder: one chosen volume of the geometry XML becomes a new map,
// filled from the folder's DxL files and AutoMark list.

#include "io/data_io.h"
#include "io/import_support.h"
#include "model/data_point_set.h"
#include "numerics/file_utils.h"
#include "numerics/index_checks.h"
#include "numerics/user_interaction.h"
#include "surface/study.h"
#include "surface/surface.h"

#include <pugixml.hpp>

#include <optional>
#include <vector>

namespace {

// The folder as text without trailing separators (the root stays "/").
std::string folder_text(const std::filesystem::path& folder) {
    std::string text = folder.string();
    while (text.size() > 1 && (text.back() == '/' || text.back() == '\\')) text.pop_back();
    return text;
}

bool is_error(const std::string& status) { return status.size() >= 4; }

// The study as it was before the new map: its maps (moved aside when the new map is to
// replace them), the current map and the two paths. Unless keep() is called, the study is
// put back as it was when this goes out of scope, so a failed import, however it ends,
// leaves nothing of the new map behind.
class Study_Before_Import {
public:
    Study_Before_Import(STUDY_Class& study, bool append)
        : study_(study), maps_(study.Surfaces.size()), current_(study.Current_Surface),
          source_(study.Import_Source_Path), file_name_(study.Study_File_Name) {
        if (!append) replaced_.emplace().swap(study.Surfaces);
    }
    Study_Before_Import(const Study_Before_Import&) = delete;
    Study_Before_Import& operator=(const Study_Before_Import&) = delete;
    ~Study_Before_Import() {
        if (kept_) return;
        if (replaced_) study_.Surfaces.swap(*replaced_);
        else if (study_.Surfaces.size() > maps_)
            study_.Surfaces.erase(study_.Surfaces.begin() + static_cast<std::ptrdiff_t>(maps_), study_.Surfaces.end());
        study_.Current_Surface = current_;
        study_.Import_Source_Path = source_;
        study_.Study_File_Name = file_name_;
    }
    void keep() { kept_ = true; }

private:
    STUDY_Class& study_;
    std::size_t maps_;
    std::int32_t current_;
    std::string source_, file_name_;
    std::optional<std::vector<Surface_Class>> replaced_;
    bool kept_ = false;
};

}  // namespace

std::string Data_IO_Class::import_NavX_DxL_folder(const Folder_Listing& files, STUDY_Class& study,
                                                  User_Interaction& ui, bool append) const {
    try {
        std::string geo_name = files.last_name_containing("ModelGroups.xml");
        if (geo_name.empty()) geo_name = files.last_name_containing("DxLandmarkGeo.xml");
        if (geo_name.empty())
            return "DxLandmarkGeo.xml nor ModelGroups.xml file not found! If not present, re-do export according "
                   "to instructions.";
        progress_add(&ui, "Geo file found: " + geo_name);

        const std::vector<std::string> dxl_names = files.names_containing("DxL_");
        if (dxl_names.empty()) return "DxL maps files not found! Re-do export according to instructions.";
        for (const std::string& name : dxl_names) progress_add(&ui, "DxL files found: " + name);

        progress_add(&ui, "Parsing geometry file...");
        const std::string geo_path = files.path_of(geo_name).string();
        pugi::xml_document document;
        const pugi::xml_parse_result parsed = document.load_file(geo_path.c_str());
        progress_add(&ui, parsed.description());
        if (!parsed) return "Corrupted xml geometry file";

        std::vector<std::string> volumes;
        for (pugi::xml_node child : document.child("DIF").child("DIFBody").child("Volumes").children())
            volumes.emplace_back(child.attribute("name").value());
        if (volumes.empty()) return "No maps found in DxLandmarkGeo.xml file";

        std::vector<std::string> items = volumes;
        const int chosen = ui.select_from_list("Select geometry to load", items);
        if (chosen == -1) return "No geometry to import selected";
        if (!valid_index(chosen, volumes.size()))
            return "Selected geometry pointer out of range";
        // The entry chosen is read by its place: an export may name two volumes alike.
        const std::size_t place = static_cast<std::size_t>(chosen);
        const std::string volume = volumes[place];
        progress_add(&ui, "Geometry selected, importing...");

        Study_Before_Import before(study, append);
        Surface_Class& map = begin_new_map(study, true, volume);  // the maps it replaces are set aside
        map.Mapping_System_Source = MAPPING_SYSTEM_ORIGIN_NAVX;
        const std::string folder = folder_text(files.folder());
        study.Import_Source_Path = folder;
        study.Study_File_Name = folder + " " + sanitize_file_name(volume) + ".zentrel";

        const std::string geo_status = load_navx_geo_file(geo_path, place, map, document);
        if (is_error(geo_status)) return geo_status;

        map.Data_Point_Set.emplace_back();
        map.Data_Point_Set.back().Name = "NavX Dataset";
        progress_add(&ui, "Importing DxL files...");
        add_importer_value_kind(map, "rov LAT", "ms", true, false);
        add_importer_value_kind(map, "peak2peak", "mV", false, true);
        add_importer_value_kind(map, "peak neg", "mV");
        add_importer_value_kind(map, "CFE mean", "");
        add_importer_value_kind(map, "CFE stdev", "");

        for (const std::string& name : dxl_names) {
            progress_add(&ui, "Importing file:" + name + "...");
            const std::string status =
                read_navx_velocity_data_file(files.path_of(name).string(), map.Data_Point_Set.back(), study);
            if (is_error(status)) return status;
        }

        const std::string automark = files.last_name_containing("AutoMarkSummaryList.csv");
        if (!automark.empty()) read_navx_AutoMarkSummaryList_File(files.path_of(automark).string(), map, &ui);

        progress_add(&ui, "DxL files imported, allocating data structures...");
        before.keep();
        return IMPORT_COMPLETED;
    } catch (const std::exception& e) {
        return std::string("DxL folder import failed: ") + e.what();
    }
}
