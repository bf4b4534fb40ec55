#pragma once
// The LUMTRA module's import of a Rhythmia export, without the window: the outside
// converter export_lumtra turns the export file into the intermediate file that the
// Rhythmia importer reads; the map is then initialised, its voltage map computed and its
// low-voltage points removed. The window finds the converter first, closes the open
// study, asks for the threshold and the file, and afterwards recalculates the
// microfractionation and dispersion maps from its options form.

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "workflows/workbench.h"

class User_Interaction;

// The intermediate file's name for an export file: its name followed by this.
inline constexpr const char* RHYTHMIA_INTERMEDIATE_SUFFIX = "A.intermediate_file_for_Zentrel.txt";

// export_lumtra beside the program, else in the first PATH entry that holds one (an empty
// entry, the current folder, is not looked in); nothing when neither has it.
std::optional<std::filesystem::path> find_rhythmia_converter(const std::filesystem::path& program_folder);

struct Rhythmia_Conversion {
    std::filesystem::path Converter;    // export_lumtra (find_rhythmia_converter)
    std::filesystem::path Export_File;  // the file the person chose
    std::chrono::milliseconds Timeout = std::chrono::minutes(15);  // a converter still running then is stopped
};

// The converter run on the export file in an empty private folder (removed afterwards),
// the events pumped through ui while it runs. Its intermediate file, when it ended with
// 0 and wrote one that is not empty, is copied beside the export file through an atomic
// write. "" then, else the message to show (nothing beside the export file changed).
std::string convert_rhythmia_export(const Rhythmia_Conversion& conversion, User_Interaction& ui);

struct Rhythmia_Export_Import {
    Rhythmia_Conversion Conversion;
    double Low_Voltage_Threshold_mV = 0.025;  // (+- deviation from baseline)
};

// The conversion, then the intermediate file read as the study's one map, centred,
// initialised without downsampling, the caption naming the export file, the voltage
// map, the removal of the points whose roving signal stays within the threshold over
// the study's voltage window (relinked when any went), the values interpolated and the
// window following. False, after the message, when the conversion or the import failed.
bool import_rhythmia_export(const Workbench& bench, const Rhythmia_Export_Import& import);
