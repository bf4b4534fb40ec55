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
