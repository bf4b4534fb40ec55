// CARTO export folder: the list of maps, the choice of map and the per-map sequence of
// readers (mesh, point list, electrograms, VisiTag sites, pace mapping).

#include "io/carto_import.h"
#include "io/data_io.h"
#include "io/import_support.h"

#include "numerics/conversions.h"
#include "numerics/help_address.h"
#include "numerics/index_checks.h"
#include "numerics/user_interaction.h"
#include "surface/study.h"
#include "surface/surface.h"

#include <exception>

namespace fs = std::filesystem;

namespace carto {

// The counter goes up on every call, shown or not, because finish() works out the unlisted
// remainder from it.
void Damaged_Rows::tell(long row, const std::string& what) {
    if (++told_ <= LISTED_ITEMS) progress_add(&ui_, file_name_ + ": row " + std::to_string(row) + " " + what);
}

void Damaged_Rows::finish() const {
    // Exactly LISTED_ITEMS damaged rows leave nothing to add. The test also keeps the unsigned
    // subtraction below from wrapping. Nothing is reset here, so a second call would repeat the
    // line; call it once, after the last tell().
    if (told_ > LISTED_ITEMS)
        progress_add(&ui_, std::to_string(told_ - LISTED_ITEMS) + " more damaged " + rows_ + " in " + file_name_);
}

std::string quoted(std::string_view word) {
    // Appended piece by piece: GCC 12 warns (-Wrestrict) about "literal" + std::string&&.
    std::string text = "'";
    text += word;
    text += '\'';
    return text;
}

std::string map_name_of(const std::string& geometry_file) {
    // The search takes ".mesh" anywhere in the name, not only at its end; a name without it is
    // returned whole.
    const auto at = geometry_file.find(".mesh");
    return at == std::string::npos ? geometry_file : geometry_file.substr(0, at);
}

bool belongs_to_map(const std::string& file_name, const std::string& prefix) {
    // The "_" that ends the prefix keeps similar names apart: "1-LA_" does not match a file of map
    // "1-LAT". An empty prefix matches every name.
    return file_name.size() >= prefix.size() && file_name.compare(0, prefix.size(), prefix) == 0;
}

std::vector<long long> identifiers_in_name(const std::string& name, std::size_t from) {
    std::vector<long long> ids;
    // The search resumes one character after the last match, so the "_" closing one identifier can
    // open the next: "_P12_P13_" gives 12 and 13. Identifiers are returned in name order, repeats
    // included.
    for (std::size_t at = name.find("_P", from); at != std::string::npos; at = name.find("_P", at + 1)) {
        const std::size_t first = at + 2, stop = name.find('_', first);
        // With no "_" left after this marker, no later marker can be closed either.
        if (stop == std::string::npos) break;
        // Text that does not parse is passed over, as the "oint" of "_Point_Export", so such names
        // need no special case.
        if (const auto id = parse_int64(std::string_view(name).substr(first, stop - first))) ids.push_back(*id);
    }
    return ids;
}

std::string first_word(const std::string& line) {
    constexpr const char* blanks = " \t\r\n\v\f";
    const auto begin = line.find_first_not_of(blanks);
    // An empty or all-blank line gives an empty word, which matches no row marker.
    if (begin == std::string::npos) return {};
    const auto end = line.find_first_of(blanks, begin);
    return line.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

std::int64_t count_point_lines(const fs::path& file) {
    Text_Input in;
    if (!in.open(file)) return -1;
    std::string line;
    // The first line is consumed uncounted as the heading. A file that opens but holds no line
    // gives 0, which callers can tell from the -1 of a file that did not open.
    if (!in.read_line(line)) return 0;
    std::int64_t count = 0;
    // Lines are judged by their first word alone, so rows that read_point_list later skips as
    // damaged or repeated are counted here too.
    while (in.read_line(line))
        if (first_word(line) == "P") ++count;
    return count;
}

}  // namespace carto

namespace {

// The entry of the map list for one geometry file.
std::string map_list_entry(const Folder_Listing& folder, const std::string& geometry_file) {
    std::string point_list = geometry_file;
    const auto at = point_list.find(".mesh");
    // The 5 is the length of ".mesh": "1-LA.mesh" becomes "1-LA_car.txt". The import itself looks
    // for the point list by prefix and "_car.txt", not by this exact name.
    if (at != std::string::npos) point_list.replace(at, 5, "_car.txt");
    const std::int64_t count = carto::count_point_lines(folder.path_of(point_list));
    if (count < 0) return geometry_file + " car file not found!";
    return geometry_file + "   (data points number: " + std::to_string(count) + ")";
}

}  // namespace

std::string Data_IO_Class::import_CARTO_folder(const Folder_Listing& folder, STUDY_Class& study, User_Interaction& ui,
                                               bool ecg_leads, bool pace_mapping, bool cs_reference, bool all_maps,
                                               bool append, bool unused) {
    // An import that added no map (its geometry failed) leaves the study's names as well.
    const std::string old_source = study.Import_Source_Path;
    // Both names are saved before the try block overwrites them, since the single-map import needs
    // the new path while it runs.
    const std::string old_file_name = study.Study_File_Name;
    // Success is judged by the number of maps, not by the status: a map kept with only part of its
    // data still keeps the new names.
    const auto keep_names_unless_imported = [&](std::size_t maps_before) {
        if (study.Surfaces.size() > maps_before) return;
        study.Import_Source_Path = old_source;
        study.Study_File_Name = old_file_name;
    };
    try {
        study.Import_Source_Path = Data_Folder_Path;
        const std::vector<std::string>& names = folder.names();
        progress_add(&ui, std::to_string(names.size()) + " files in the folder");

        const std::vector<std::string> geometry_files = folder.names_containing(".mesh");
        // This return comes before the clearing below, so a folder without geometry costs the
        // study none of its maps.
        if (geometry_files.empty()) {
            const std::string address =
                Help_Page_Address.empty() ? help_page_address(Program_Paths{}) : Help_Page_Address;
            return "No .mesh files found. Terminating import. Go to " + address +
                   " and find the problem in FAQ section.";
        }
        if (!append) {
            study.Surfaces.clear();
            // The old index would point into a list that is now empty.
            study.Current_Surface = -1;
        }
        std::vector<std::string> map_list;
        // Entries are added in the order of geometry_files, so the index the user picks below is
        // valid for both lists.
        for (const std::string& file : geometry_files) map_list.push_back(map_list_entry(folder, file));

        if (all_maps) {
            // A map whose geometry failed is left out; one that failed later is kept with
            // what was read. Each failure is told as it happens, and the status names them.
            study.Study_File_Name = study.Import_Source_Path + " ALL maps.zentrel";
            std::vector<std::string> left_out, incomplete;
            // Taken after the optional clearing, so maps already present in an appending import
            // are not mistaken for new ones.
            const std::size_t maps_at_start = study.Surfaces.size();
            for (const std::string& file : geometry_files) {
                const std::size_t maps_before = study.Surfaces.size();
                const std::string status = import_single_CARTO_map(folder, file, names, study, ui, ecg_leads,
                                                                   pace_mapping, cs_reference, false, unused);
                if (status == IMPORT_COMPLETED) continue;
                const std::string map_name = carto::map_name_of(file);
                // import_single_CARTO_map removes its map again when the geometry is refused, so a
                // grown list means that a later step failed.
                const bool kept = study.Surfaces.size() > maps_before;
                (kept ? incomplete : left_out).push_back(map_name);
                progress_add(&ui, "Map " + map_name + (kept ? " imported incomplete: " : " not imported: ") + status);
            }
            if (left_out.empty() && incomplete.empty()) return IMPORT_COMPLETED;
            keep_names_unless_imported(maps_at_start);
            // Incomplete maps count as imported: of 5 maps with 1 left out and 1 incomplete, the
            // status begins "Imported 4 of 5 maps" and then names both.
            std::string status = "Imported " + std::to_string(geometry_files.size() - left_out.size()) + " of " +
                                 std::to_string(geometry_files.size()) + " maps";
            if (!left_out.empty()) status += "; not imported: " + short_list(left_out);
            if (!incomplete.empty()) status += "; incomplete: " + short_list(incomplete);
            return status;
        }

        const int chosen = ui.select_from_list("Select geometry to load", map_list);
        if (chosen == -1) return "No geometry to import selected";
        // The index is checked while still signed, before the cast to an unsigned type below.
        if (!valid_index(chosen, geometry_files.size()))
            return "Selected geometry pointer out of range";
        const std::string& file = geometry_files[static_cast<std::size_t>(chosen)];
        study.Study_File_Name = study.Import_Source_Path + " " + file + ".zentrel";
        const std::size_t maps_before = study.Surfaces.size();
        const std::string status = import_single_CARTO_map(folder, file, names, study, ui, ecg_leads, pace_mapping,
                                                           cs_reference, false, unused);
        if (status != IMPORT_COMPLETED) keep_names_unless_imported(maps_before);
        return status;
    } catch (const std::exception& e) {
        return std::string("Import failed: ") + e.what();
    }
}

// Runs the readers in a fixed order: geometry, point list, reference times, electrograms, then
// sites and pace mapping. The later readers fill in points that the point list created. A status
// other than IMPORT_COMPLETED does not tell whether the map was kept; callers compare the size of
// study.Surfaces before and after.
std::string Data_IO_Class::import_single_CARTO_map(const Folder_Listing& folder, const std::string& geometry_file,
                                                   std::vector<std::string> names, STUDY_Class& study,
                                                   User_Interaction& ui, bool ecg_leads, bool pace_mapping,
                                                   bool cs_reference, bool /*unused_1*/, bool /*unused_2*/) const {
    try {
        const std::string map_name = carto::map_name_of(geometry_file);
        const std::string prefix = map_name + "_";
        progress_add(&ui, "Importing map: " + map_name);
        progress_add(&ui, "Importing geometry...");

        // Saved before begin_new_map so that a refused geometry can restore the selection.
        const std::int32_t current_before = study.Current_Surface;
        Surface_Class& map = begin_new_map(study, true, map_name);
        map.Mapping_System_Source = MAPPING_SYSTEM_ORIGIN_CARTO;

        // A geometry that was refused, names a node it lacks or is cut short leaves the
        // study as it was: the new map goes again.
        std::string incomplete;
        std::string status = carto::read_mesh(folder.path_of(geometry_file), map, ui, &incomplete);
        // read_mesh returns an empty status for a geometry that is merely short and describes the
        // gap separately; here that gap becomes a failure as well.
        if (status.empty() && !incomplete.empty()) status = carto::GEOMETRY_INCOMPLETE + incomplete;
        if (!status.empty()) {
            // This ends the life of the object that map refers to, so nothing may use map between
            // here and the return.
            study.Surfaces.pop_back();
            study.Current_Surface = current_before;
            return status;
        }

        progress_add(&ui, "Importing '*car.txt' file...");
        std::string point_list;
        // The loop does not stop at a match, so the last fitting name in the list is used.
        for (const std::string& name : names)
            if (carto::belongs_to_map(name, prefix) && name.find("_car.txt") != std::string::npos) point_list = name;
        // From here on a failure returns without removing the map, so its geometry stays in the
        // study and the all-maps import reports it as incomplete.
        if (point_list.empty()) return carto::CAR_FILE_NOT_FOUND;
        status = carto::read_point_list(folder.path_of(point_list), map, ui);
        if (!status.empty()) return status;
        // Must follow read_point_list, as it looks up the points by identifier and replaces their
        // default reference sample.
        carto::read_reference_times(folder, names, prefix, map, ui);

        progress_add(&ui, "Importing files with electrograms...");
        std::vector<std::string> ecg_files;
        for (const std::string& name : names)
            if (carto::belongs_to_map(name, prefix) && name.find("_ECG_Export.txt") != std::string::npos)
                ecg_files.push_back(name);
        carto::read_ecg_files(folder, ecg_files, prefix, map, ui, ecg_leads, cs_reference);

        // The folder import sets Import_Source_Path before calling; the listing's own folder
        // serves when the path is empty.
        const fs::path export_folder =
            study.Import_Source_Path.empty() ? folder.folder() : fs::path(study.Import_Source_Path);
        carto::read_visitag_sites(export_folder, map, ui);
        if (pace_mapping) carto::read_pace_mapping(export_folder, map, ui);
        // The readers after the point list return no status, so their problems appear only in what
        // they tell the user and the map still counts as completed.
        return IMPORT_COMPLETED;
    } catch (const std::exception& e) {
        // Turning the exception into a status lets the all-maps loop go on with the next map.
        return std::string("Import failed: ") + e.what();
    }
}
