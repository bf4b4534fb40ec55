#pragma once
// The readers of the files of a CARTO export folder, one per file kind, called in turn by
// the folder and single-map imports of Data_IO_Class. Each fills the given map and tells
// the user through User_Interaction; none throws on bad input.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

class Folder_Listing;
class Surface_Class;
class User_Interaction;

namespace carto {

// Texts the import returns or shows.
inline constexpr const char* MESH_VERSION_UNSUPPORTED = "Unsupported version of the mesh file.";
// Followed by what the mesh file lacked: the status of a map left out for a cut geometry.
inline constexpr const char* GEOMETRY_INCOMPLETE = "Geometry incomplete: ";
inline constexpr const char* CAR_FILE_NOT_FOUND = "'*car.txt' file not found. Terminating import.";
inline constexpr const char* CAR_VERSION_UNSUPPORTED = "Unsupported '*car.txt' file version. Contact support.";
inline constexpr const char* VISITAG_UNKNOWN_FORMAT = "Unknown file format or other error occurred. E155";
inline constexpr const char* BASE_SET_NAME = "Base data points set";

// The map name of a geometry file: its name before the first ".mesh".
std::string map_name_of(const std::string& geometry_file);
// A file belongs to the map of `prefix` (map name and "_") when its name begins with it.
bool belongs_to_map(const std::string& file_name, const std::string& prefix);
// The first word of a line (blanks, tabs, CR, VT and FF separate words).
std::string first_word(const std::string& line);
// The number of point lines (first word exactly "P") after the first line of a point
// list; -1 when the file cannot be opened.
std::int64_t count_point_lines(const std::filesystem::path& file);

// Reads the geometry file into the map's nodes and triangles. "" when the import may go
// on, else the status: the version refused, or a triangle naming a node the file does not
// have ("<file>: triangle row <r> names node <n> of <count>", not shown here: the caller
// shows the status once). A section that is missing or ends before its count is told in
// a progress line and, when `incomplete` is given, there too ("" for a whole geometry);
// the map keeps the rows read.
std::string read_mesh(const std::filesystem::path& file, Surface_Class& map, User_Interaction& ui,
                      std::string* incomplete = nullptr);

// Reads the point list: the map's one data point set "Base data points set", the four
// value kinds and each point's identifier, position, values, type and annotations. A
// second row of an identifier is skipped with a progress line ("Point id 1 appears twice
// in <file>: row <n> skipped", n the line of the file). "" when the import may go on,
// else the status.
std::string read_point_list(const std::filesystem::path& file, Surface_Class& map, User_Interaction& ui);

// Reads the electrogram files (names of the folder, listing order) into the points of
// the map's first set. A file that is empty, of another version, cannot be opened or has
// no readable gain is skipped with a progress line, and the others are read. Progress
// lines tell, per file, the named channels and requested leads the heading lacks (each
// once) and the first damaged row, and once the points without a file (the first ids and
// the count); an annotation beyond the samples kept becomes NO_VALUE.
void read_ecg_files(const Folder_Listing& folder, const std::vector<std::string>& files, const std::string& prefix,
                    Surface_Class& map, User_Interaction& ui, bool ecg_leads, bool cs_reference);

// Reads "VisiTagExport/Sites.txt" below the export folder into the map's ablation points.
void read_visitag_sites(const std::filesystem::path& export_folder, Surface_Class& map, User_Interaction& ui);

// Reads the "PaSoExport" folder below the export folder into the map's IS and PM sets.
void read_pace_mapping(const std::filesystem::path& export_folder, Surface_Class& map, User_Interaction& ui);

}  // namespace carto
