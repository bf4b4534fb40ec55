#pragma once
// The study's steps after a reader or an importer filled it, without the window: what
// makes a loaded study or an added map displayable, and the load of one batch case. The
// settings come in as arguments (from the settings models, never from another window's
// widgets); what the window must show afterwards goes through the Workbench's Refresh.

#include <filesystem>
#include <optional>
#include <string>

#include "workflows/workbench.h"

class STUDY_Class;
class Surface_Class;
class User_Interaction;

struct Added_Map_Options {
    bool Downsample = false;     // a mesh above the node limit is decimated to it
    int Max_Geometry_Nodes = 0;  // the node limit (0 or less: none)
    bool Fresh_Import = true;    // an export as its mapping system wrote it: cleaned up (below)
};

// What the study half did to the added map.
struct Added_Map {
    bool Found = false;                 // map m exists (nothing was done otherwise)
    std::optional<double> Pane_Samples;  // first point's roving samples + 100, when the map has a current point
    bool Points_Removed = false;        // the clean-up removed points (the first set was relinked)
};

// The study half of making map m displayable after an import or an append: set 0 and
// point 0 current, the "Segmented areas" kind, the 0.1 mm linking radius for one point
// per node, decimation above the node limit when allowed (through the program folder's
// decimation program), the map's initialisation, then for a fresh import the clean-up
// (clean_up_imported_points). Progress and the decimation's messages go to ui.
Added_Map initialize_added_map(STUDY_Class& study, int m, const Added_Map_Options& options,
                               const std::filesystem::path& program_folder, User_Interaction& ui);

// A fresh export's clean-up of map's first set: a NavX map's points not utilised move to
// the removed points; a CARTO map gets an "SC" label at its scar points (type 2) and keeps
// only its normal points (type 0). When points went, the set is relinked and its values
// interpolated again, so that no node link points past the shortened set. The number of
// points removed.
int clean_up_imported_points(Surface_Class& map);

// Map m made displayable after an import (initialize_added_map with the Workbench's node
// limit and Fresh_Import), then the window follows it (map_added, and values_changed when
// points were removed).
void post_import_initialization(const Workbench& bench, int m, bool downsample);
// Yes at the question centres the current map (when there is one); true for Yes.
bool offer_map_centering(const Workbench& bench, const std::string& question);

// The same for a map read from a saved file: no decimation and no clean-up (its point
// types and utilised flags are the person's own edits).
void post_load_initialization(const Workbench& bench, int m);

// The current map's current set relinked to the nodes after points went (closest nodes,
// links, the points' neighbourhoods) with its progress lines, its values interpolated
// again, the colours following and the progress window hidden. Nothing without a current set.
void relink_current_point_set(const Workbench& bench);

// After a reader filled the study: the study's own post-load step (first map current,
// every map initialised, the value range), with its progress lines on bench.UI, then the
// window follows (study_loaded). The progress window stays shown; callers add their
// closing line.
void post_study_load_processing(const Workbench& bench);

// A batch step's load: the workspace file into the study through case_ui, then
// post_study_load_processing; the file becomes the batch's open case. "" when loaded,
// CASE_SKIPPED for a file that is no workspace, else the reason (the study then unchanged).
std::string load_batch_case(const Workbench& bench, const std::filesystem::path& path, User_Interaction& case_ui);

// The workspace file chosen at the save dialog written: the progress window cleared,
// "File name used: <chosen>", the name given ".zentrel" unless it holds it, the study
// written under the hourglass, then "File saved. Press CLOSE to continue." and the caption
// naming the file. A failed write (the writer reported why) hides the progress window and
// keeps the caption.
struct Saved_Workspace {
    std::string File;      // the name written to (with its extension)
    bool Written = false;  // the writer succeeded
};
Saved_Workspace save_workspace_file(const Workbench& bench, const std::string& chosen);

// An empty data point set named name added to the current map and made current, with the
// standard value kinds ("Bipolar amplitude", "rov LAT", "mean AT", "AT dispersion",
// "Shannon entropy"; a kind the map has already is kept once); the controls follow.
// Nothing without a current map.
void add_empty_data_point_set(const Workbench& bench, const std::string& name);

// A single-surface file read under the hourglass and appended as a further map, which
// becomes current and is initialised; the caption names the file, then "Load complete.
// Press Close to continue." and, while messages show, "Loading done". A failed read
// appends nothing, keeps the current map and says why in one message naming the file
// (none for a file that is no surface record: the reader said so), and gives false.
bool append_surface_file(const Workbench& bench, const std::string& file);
