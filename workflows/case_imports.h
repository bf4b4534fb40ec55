#pragma once
// The AcQMap module's imports, without the window: an AqTrack export folder as a study of
// one map, the batch that turns case folders into workspace files, the paced-map folders
// into workspace files with their segments and pattern maps, and successive recordings
// of one map joined in time (the append and the fusion). The case folders come in as
// paths (the window lists them from its "Tools" page); every question and progress line
// goes through bench.UI and the window follows through bench.Refresh.
//
//   run_paced_map_import(workbench(), {"LA", true, DirectoryListBox->subfolder_paths()});

#include <filesystem>
#include <string>
#include <vector>

#include "workflows/workbench.h"

class STUDY_Class;
class Surface_Class;

// The study emptied of its maps and given one default map, current (index 0); that map.
Surface_Class& start_single_map_study(STUDY_Class& study);

// "Load AqTrack folder": the folder asked for ("Select folder with AqTrack files"), the
// open study closed through its save question (kept, and nothing more done, when the
// person keeps it), then the export read as the study's one map named after the folder,
// initialised without downsampling, centred on "Center map?" Yes and shown. A failed
// import leaves the study without maps and shows the importer's status.
void load_aqtrack_folder(const Workbench& bench);

// The dipole density export of an Acutus case folder: the last of <case>/<name of case>,
// then <case>/<subfolder> in listing order, whose path holds "__AllDDAItems"; "" when
// none does.
std::filesystem::path dipole_density_folder(const std::filesystem::path& case_folder);

// "Process all folders and generate study files" over the case folders: per case C its
// AqTrack export (C/MechID_Dipole) and its dipole density export read into a fresh
// one-map study saved as C + ".zentrel" (an existing file replaced only by a complete
// one), on the batch frame: no box while the cases run, a case that writes nothing named
// in the closing summary, the study left holding the last case. With cases to run, an
// open study is closed first through its save question; kept, the batch does nothing.
void run_acutus_case_batch(const Workbench& bench, const std::vector<std::filesystem::path>& case_folders);

struct Paced_Map_Import {
    std::string Chamber;  // "LA" or "RA": the side files' names, and the MechID map name's start
    // The MechID version: the export in <subfolder>/MechID_Dipole ("verts.txt" and
    // "faces.txt", missing files not reported), the map named chamber + " " + subfolder;
    // else the export in the subfolder ("temp_heart" names), the map named as the subfolder.
    bool MechID = false;
    std::vector<std::filesystem::path> Subfolders;
};

// The paced-map folder import: every subfolder's export read into a one-map study,
// initialised, given its segment ids ("<chamber> segs") and its LIA, LRA and Focal values
// ("<chamber>.patterns"), centred and saved as subfolder + ".zentrel" beside it, on the
// batch frame like the AcQMap batch. Faulty side files are logged and the workspace still
// saved; an import that gives the map no node writes no workspace.
void run_paced_map_import(const Workbench& bench, const Paced_Map_Import& import);

// The recording of the workspace `file` appended in time to map 0 of the study, which
// becomes current: the file is read into bench.Second_Study (emptied first). A load
// failure or a refusal (maps, sets, nodes, points or time steps that do not match) shows
// its message and gives false with the study unchanged. `more`: the recordings still to
// be appended after this one (room is made for them at once).
bool append_second_study_recording(const Workbench& bench, const std::string& file, int more = 0);

// The fusion of 2 or 3 successive recordings of one Acutus map in a folder asked for: the
// first recording (the folder's one name holding ".1", or the one the person picks), its
// ".2" (and ".3") partners of the same group, joined, halved in time, the static pattern
// maps rebuilt and saved beside them as the first name with its ".1" replaced by
// " fused", "10s" by "30s" (or "20s"), then " 500Hz.zentrel". Everything is checked
// before the open study is closed (through its save question); a file that cannot be
// joined ends the fusion after its message with nothing saved; "Fusion done" only for a
// written file. The last file handed to the append ("" when none), which the window's
// open dialog keeps.
std::string fuse_recordings(const Workbench& bench, int files);
