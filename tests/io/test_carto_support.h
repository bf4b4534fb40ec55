#pragma once
// Running the CARTO folder import on a synthetic export folder.

#include "io/data_io.h"
#include "io/import_support.h"

#include "support/carto_folder_builder.h"
#include "support/scripted_user_interaction.h"
#include "support/test_paths.h"

#include "surface/study.h"
#include "surface/surface.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

inline constexpr const char* TEST_HELP_ADDRESS = "file:///zentrel/help.html";

struct Carto_Options {
    bool ecg_leads = true;
    bool pace_mapping = false;
    bool cs_reference = false;
    bool all_maps = false;
    bool append = false;
};

inline std::string import_carto_folder(const std::filesystem::path& folder, STUDY_Class& study,
                                       User_Interaction& ui, Carto_Options o = {}) {
    Data_IO_Class io;
    io.Data_Folder_Path = folder.string();
    io.Help_Page_Address = TEST_HELP_ADDRESS;
    return io.import_CARTO_folder(Folder_Listing(folder), study, ui, o.ecg_leads, o.pace_mapping, o.cs_reference,
                                  o.all_maps, o.append, false);
}

// Imports one map of the folder directly, as the folder import does after the choice.
inline std::string import_carto_map(const std::filesystem::path& folder, const std::string& geometry_file,
                                    STUDY_Class& study, User_Interaction& ui, Carto_Options o = {}) {
    Data_IO_Class io;
    study.Import_Source_Path = folder.string();
    const Folder_Listing listing(folder);
    return io.import_single_CARTO_map(listing, geometry_file, listing.names(), study, ui, o.ecg_leads,
                                      o.pace_mapping, o.cs_reference, false, false);
}

inline bool has_line(const Scripted_User_Interaction& ui, const std::string& line) {
    const auto& t = ui.transcript();
    return std::any_of(t.begin(), t.end(), [&](const std::string& s) {
        return s == "progress: " + line || s == "progress (replace last): " + line;
    });
}

// The point of the first set with that identifier (the last one in set order).
inline const Data_Point* point_with_id(const Surface_Class& map, int id) {
    const Data_Point* found = nullptr;
    if (!map.Data_Point_Set.empty())
        for (const Data_Point& p : map.Data_Point_Set[0].Data_Points)
            if (p.Identifier == id) found = &p;
    return found;
}

namespace carto_fixture {

// The fields of a point row in the mapping system's layout: 27 cells, of which the point
// list reader takes the identifier (3rd), X, Y, Z (5th to 7th), the unipolar, bipolar, LAT
// and impedance values (11th to 14th) and the type (15th). The 16th holds -1, so that a
// type read one field along shows.
inline std::vector<std::string> export_point_cells(int id) {
    return {"P",   "0",   std::to_string(id), "0",     "10.5", "11.5", "12.5", "0.1", "0.2",
            "0.3", "1.5", "0.8",              "-35.7", "120",  "0",    "-1",   "17",  "18",
            "19",  "20",  "21",               "22",    "23",   "24",   "25",   "26",  "27"};
}

// The cells joined by tabs, as the export writes a row (no line end).
inline std::string tab_row(const std::vector<std::string>& cells) {
    std::string row;
    for (std::size_t k = 0; k < cells.size(); ++k) {
        if (k) row += '\t';
        row += cells[k];
    }
    return row;
}

}  // namespace carto_fixture
