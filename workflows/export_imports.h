#pragma once
// The folder imports of the File menu without the window: a CARTO export folder (its
// current map or all its maps) or a NavX DxL folder read into the study, the new maps
// made displayable, the centring question and the closing line. The window asks whether
// a new study starts, asks for the folder and sets the open study aside first; it puts
// the study back when the import shows nothing.
//
//   if (!import_export_folder(workbench(), {Export_Folder_Kind::DxL, folder, append})) put_study_back(*this, kept);

#include <string>

#include "workflows/workbench.h"

class Busy_Window;

enum class Export_Folder_Kind { CARTO_Single, CARTO_All, DxL };

struct Export_Folder_Import {
    Export_Folder_Kind Kind = Export_Folder_Kind::CARTO_Single;
    std::string Folder;   // the folder chosen ("" is refused with "Invalid folder selected")
    bool Append = false;  // the maps join the open study's
};

// The folder listed and read, every new map initialised with downsampling (all maps of a
// CARTO folder each, so that none lacks its topology and links), then "Center map?" on
// the current map, or for all CARTO maps the importer's status naming the maps left out,
// "Center maps?" moving them together and the closing line shown until the person closes
// it, before the zoom and repaint. False, after the message, when nothing was imported.
bool import_export_folder(const Workbench& bench, const Export_Folder_Import& import);

// The file imports of the File menu; the window asks for the file and the answers first.
// Each importer's failure status is shown, after the progress window was hidden, and the
// import returns false.

// A vtk mesh file read under the hourglass as a further map, the first map current, the
// new map initialised (downsampled above the node limit when asked), the controls
// following, its normals calculated and the caption naming the file; then "Center map?",
// the closing line and a repaint.
bool import_vtk_mesh_file(const Workbench& bench, const std::string& file, bool downsample);

struct Rhythmia_File_Import {
    std::string File;         // the 'intermediate' file chosen
    bool Append = false;      // the map joins the open study's
    bool Downsample = false;  // decimated above the node limit
};
// The Rhythmia intermediate file read; the new map becomes current with its first set,
// is initialised and its values interpolated, the controls follow, then the hourglass
// the caller turned on before its questions goes (it stays over a failure's message),
// "Center map?", the closing line and a repaint.
bool import_rhythmia_intermediate_file(const Workbench& bench, const Rhythmia_File_Import& import, Busy_Window& busy);

// An 'electrodes' file read under the hourglass as a data point set; the current map is
// centred without a question and initialised without downsampling, its values
// interpolated and its voltage amplitude map calculated; the controls follow, then the
// closing line and a repaint from the initial zoom.
bool import_electrodes_file(const Workbench& bench, const std::string& file);
