// The Acutus export folders: an AcQMap/AqTrack export (geometry, counts, static and
// dynamic pattern files, movie maps) and a dipole density export (geometry and
// "Dipoles.csv"). The files are found here and parsed by the map's Acutus loaders.

#include "io/data_io.h"
#include "io/import_support.h"
#include "model/data_point_set.h"
#include "numerics/user_interaction.h"
#include "surface/study.h"
#include "surface/surface.h"

#include <array>
#include <exception>
#include <filesystem>
#include <limits>
#include <string>

namespace {

// Roving time step of the AqTrack points: 0.32 ms per sample, every third sample kept.
constexpr double AQTRACK_TIME_STEP_MS = 0.96;
// The loaders' downsampling factor used by both imports.
constexpr double DOWNSAMPLING_FACTOR = 3.0;

const char* const ACUTUS_SET_NAME = "Acutus data point set";

// One static pattern file: progress line, file text, loader kind, and the message when
// it is not listed.
struct Static_File {
    const char* progress;
    const char* text;
    const char* kind;
    const char* missing;
};
constexpr std::array<Static_File, 3> STATIC_FILES{{
    {"Loading focal count file", "staticFocalPercents.txt", "focal", "staticFocalPercents.txt file not found!"},
    {"Loading LIA count file", "staticLIAPercents.txt", "LIA", "staticLIAPercents.txt file not found!"},
    {"Loading LRA count file", "staticRot.txt", "LRA", "staticRot.txt file not found!"},
}};

// The geometry files of an AqTrack folder (plain or "temp_heart" names): file text and
// the message when it is not listed.
struct Geometry_File {
    const char* text;
    const char* missing;
};
constexpr Geometry_File PLAIN_VERTS{"verts.txt", "verts.txt file not found!"};
constexpr Geometry_File PLAIN_FACES{"faces.txt", "faces.txt file not found!"};
constexpr Geometry_File TEMP_HEART_VERTS{"temp_heartverts.txt", "temp_heartverts.txt file not found!"};
constexpr Geometry_File TEMP_HEART_POLYS{"temp_heartpolys.txt", "temp_heartpolys.txt file not found!"};
constexpr const char* DIPOLES_FILE = "Dipoles.csv";
constexpr const char* DIPOLES_MISSING = "Dipoles.csv file not found!";

// One dynamic pattern file: progress line, the two texts its name may hold, loader
// kind, and the message when neither is listed.
struct Dynamic_File {
    const char* progress;
    const char* text_1;
    const char* text_2;
    const char* kind;
    const char* missing;
};
constexpr std::array<Dynamic_File, 3> DYNAMIC_FILES{{
    {"Loading Focal dynamic file", "movieMapFocal.txt", "dynamicFocal.txt", "focal",
     "dynamicFocal.txt or movieMapFocal.txt file not found!"},
    {"Loading LIA dynamic file", "movieMapLIA.txt", "dynamicLIA.txt", "LIA",
     "dynamicLIA.txt or movieMapLIA.txt file not found!"},
    {"Loading LRA dynamic file", "movieMapRot.txt", "dynamicRot.txt", "LRA",
     "dynamicRot.txt ot movieMapRot.txt file not found!"},
}};

// Replaces the map's sets by the AqTrack set: one default point per node, in node
// order, at the node's position (also kept as its original position), roving time step
// 0.96 ms; it becomes the current set.
void make_aqtrack_data_point_set(Surface_Class& map) {
    Data_Point_Set_Class set;
    set.Name = ACUTUS_SET_NAME;
    set.Data_Points.reserve(map.Surface_Node_Set.size());
    for (const Geometry_Vertex& node : map.Surface_Node_Set) {
        Data_Point point;
        point.Position = node.Position;
        point.Original_Position = node.Position;
        point.Roving_Signal.Time_Step = AQTRACK_TIME_STEP_MS;
        set.Data_Points.push_back(std::move(point));
    }
    map.Data_Point_Set.clear();
    map.Data_Point_Set.push_back(std::move(set));
    map.Current_Data_Points_Set_Ptr = 0;
}

}  // namespace

std::string Data_IO_Class::import_aqtrack_export_folder(STUDY_Class& study, const std::string& folder,
                                                        bool skip_geometry, User_Interaction& ui,
                                                        Folder_Listing& listing, bool temp_heart_names,
                                                        bool report_missing) const {
    try {
        if (!study.is_current_surface_in_range()) return GEO_PTR_NOT_IN_RANGE;
        Surface_Class& map = study.Surfaces[static_cast<std::size_t>(study.Current_Surface)];
        listing = Folder_Listing(folder);

        const auto report = [&](const std::string& text) {
            if (report_missing) ui.message(text);
        };
        // Progress line, then the file's loader when the file is listed, else its message.
        const auto step = [&](const char* progress, const std::string& name, const std::string& missing,
                              const auto& load) {
            progress_add(&ui, progress);
            if (name.empty()) {
                report(missing);
                return;
            }
            load(listing.path_of(name));
            ui.pump();
        };

        if (!skip_geometry) {
            const Geometry_File& verts = temp_heart_names ? TEMP_HEART_VERTS : PLAIN_VERTS;
            const Geometry_File& faces = temp_heart_names ? TEMP_HEART_POLYS : PLAIN_FACES;
            // A geometry file the loader refuses fails the import with its reason: the
            // pattern files that follow are read per node of that geometry.
            std::string refusal;
            const auto load = [&](int type) {
                return [&, type](const std::filesystem::path& path) {
                    map.load_acutus_geometry(path, type, temp_heart_names, &ui, &refusal);
                };
            };
            step("Loading verts file", listing.last_name_containing(verts.text), verts.missing, load(1));
            if (!refusal.empty()) return refusal;
            step("Loading triangles file", listing.last_name_containing(faces.text), faces.missing, load(2));
            if (!refusal.empty()) return refusal;
        }

        make_aqtrack_data_point_set(map);

        // The dynamic files hold trunc(3 x samples) flags per node, samples being what
        // the counts reader gives; without counts.txt there is no such number.
        bool have_samples = false;
        // NaN until the counts reader gives a count: a counts.txt that cannot be opened makes
        // the dynamic readers refuse rather than read with a count of 0.
        double samples = std::numeric_limits<double>::quiet_NaN();
        step("Loading counts file", listing.last_name_containing("counts.txt"), "counts.txt file not found!",
             [&](const std::filesystem::path& path) {
                 map.load_acutus_counts_file_and_allocate_structures(path, "1", true, DOWNSAMPLING_FACTOR, false,
                                                                     samples, &ui);
                 have_samples = true;
             });

        // A pattern file its loader refuses (its message says why: a word that is no
        // number, or another count of values than the nodes hold) leaves the map's values
        // and flags as they were; each pattern file stands on its own, so the import goes
        // on with the next one, as past a missing file.
        for (const Static_File& file : STATIC_FILES)
            step(file.progress, listing.last_name_containing(file.text), file.missing,
                 [&](const std::filesystem::path& path) {
                     map.load_acutus_aqtrack_static_file(path, file.kind, false, &ui);
                 });

        for (const Dynamic_File& file : DYNAMIC_FILES) {
            const std::string name = listing.last_name_containing(file.text_1, file.text_2);
            step(file.progress, name, file.missing, [&](const std::filesystem::path& path) {
                if (!have_samples) {
                    progress_add(&ui, name + " not loaded: it needs counts.txt");
                    return;
                }
                map.load_acutus_aqtrack_dynamic_file(path, file.kind, true, DOWNSAMPLING_FACTOR, samples, false, &ui);
            });
        }

        // A movie map the loader refuses (its message says why) leaves the map's movie map
        // as it was; the import goes on, as for any file it cannot parse.
        progress_add(&ui, "Loading movie map file");
        for (const std::string& name : listing.names_containing("DynamicIsoChronDipole.csv")) {
            map.load_acutus_aqtrack_movie_map_file(listing.path_of(name), true, DOWNSAMPLING_FACTOR, false, 1, &ui);
            ui.pump();
        }
        for (const std::string& name : listing.names_containing("movie_map.txt")) {
            map.load_acutus_aqtrack_movie_map_file(listing.path_of(name), true, DOWNSAMPLING_FACTOR, false, 3, &ui);
            ui.pump();
        }

        map.calculate_areas_of_triangles();
        return IMPORT_COMPLETED;
    } catch (const std::exception& e) {
        return std::string("Acutus folder import failed: ") + e.what();
    }
}

bool Data_IO_Class::import_DD_export_folder(STUDY_Class& study, const std::string& folder, bool load_geometry,
                                            bool new_set, Folder_Listing& listing, User_Interaction& ui) const {
    try {
        if (!study.is_current_surface_in_range()) {
            ui.message(GEO_PTR_NOT_IN_RANGE);
            return false;
        }
        Surface_Class& map = study.Surfaces[static_cast<std::size_t>(study.Current_Surface)];
        listing = Folder_Listing(folder);

        // The listed file holding text, or "" after the message missing.
        const auto find = [&](const std::string& text, const std::string& missing) {
            std::string name = listing.last_name_containing(text);
            if (name.empty()) ui.message(missing);
            return name;
        };

        if (load_geometry) {
            // A refused geometry file shows its reason and ends the import.
            const std::string verts = find(TEMP_HEART_VERTS.text, TEMP_HEART_VERTS.missing);
            if (verts.empty()) return false;
            if (map.load_acutus_geometry(listing.path_of(verts), 1, true, &ui) < -1) return false;
            ui.pump();
            const std::string polys = find(TEMP_HEART_POLYS.text, TEMP_HEART_POLYS.missing);
            if (polys.empty()) return false;
            if (map.load_acutus_geometry(listing.path_of(polys), 2, true, &ui) < -1) return false;
            map.calculate_areas_of_triangles();
            ui.pump();
        }

        const std::string dipoles = find(DIPOLES_FILE, DIPOLES_MISSING);
        if (dipoles.empty()) return false;
        // The reader refuses, leaving the map as it was, a file it cannot open, a current
        // set that cannot hold one sample series per node (without a new set), rows
        // whose values cannot be matched to the nodes and a word that is no number; all
        // but the first show their message. Values held in place of missing ones are
        // told in a progress line, and the file counts as read.
        const bool read =
            map.load_acutus_data_file(listing.path_of(dipoles), true, DOWNSAMPLING_FACTOR, new_set, &ui) == 1;
        ui.pump();
        return read;
    } catch (const std::exception& e) {
        ui.message(std::string("Dipole density import failed: ") + e.what());
        return false;
    }
}
