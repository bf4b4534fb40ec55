#pragma once
// The readers of the files of a CARTO export folder, one per file kind, called in turn by
// the folder and single-map imports of Data_IO_Class. Each fills the given map and tells
// the user through User_Interaction; none throws on bad input.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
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
// The value kind of the point list's local activation times.
inline constexpr const char* LAT_KIND_NAME = "Local Activation Time";

// The sample of a point's electrograms that CARTO takes as the reference time, when the
// point's "<map>_P<id>_Point_Export.xml" does not give it: the middle of 2,500 samples.
inline constexpr int DEFAULT_REFERENCE_SAMPLE = 1250;

// Damaged rows of one file, told in progress lines: the first LISTED_ITEMS in a line each
// ("<file>: row <n> <what>"), the rest counted in one line at the end ("<k> more damaged
// <rows> in <file>").
class Damaged_Rows {
public:
    Damaged_Rows(User_Interaction& ui, std::string file_name, std::string rows)
        : ui_(ui), file_name_(std::move(file_name)), rows_(std::move(rows)) {}
    void tell(long row, const std::string& what);
    void finish() const;

private:
    User_Interaction& ui_;
    std::string file_name_;
    std::string rows_;
    std::size_t told_ = 0;
};

// The word between single quotes, as the readers name a word they could not read.
std::string quoted(std::string_view word);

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
// the map keeps the rows read. Rows of a section past its count (up to the next word that
// is no number) are not read, and told in a line ("<file>: 1 vertex row past NumVertex 4
// not read", "<file>: 2 triangle rows past NumTriangle 2 not read").
std::string read_mesh(const std::filesystem::path& file, Surface_Class& map, User_Interaction& ui,
                      std::string* incomplete = nullptr);

// The point identifiers written as "_P<id>_" in a file name, searched from position
// `from` (the "_" that ends the map prefix).
std::vector<long long> identifiers_in_name(const std::string& name, std::size_t from);

// The LAT annotation of a point: the sample lat ms after the reference sample, truncated
// toward zero; NO_VALUE for the LAT CARTO writes for none (-10000), and for a LAT that
// puts it before the first sample or beyond any recording (a non-finite one included).
int lat_annotation(double lat, int reference);

// Reads the point list: the map's one data point set "Base data points set", the four
// value kinds and each point's identifier, position, values, type and annotations (the
// reference at DEFAULT_REFERENCE_SAMPLE). A row with a tab between two of its fields is
// split at each tab (an empty cell is a field; a tab ending the row adds none), any other
// row at runs of blanks. A second row of an identifier is skipped with a progress line
// ("Point id 1 appears twice in <file>: row <n> skipped", n the line of the file); so is a
// row cut short, a tab-separated row of another count of fields than most such rows of
// the file, one whose fields are separated by blanks and tabs, and one whose identifier,
// position or type is empty or not a number ("<file>: row <n> cut short (9 of 15
// fields): skipped", "<file>: row <n> holds 26 fields where most tab-separated point rows
// hold 27: skipped", "<file>: row <n> separates its fields by blanks and tabs: skipped",
// "<file>: row <n> 'nan' is not a number: skipped"); a value that is empty or not a
// number is left missing (NO_VALUE) with a line. When as many tab-separated rows hold one
// count of fields as another, the export's 27 is taken if it is among them; else the rows
// of the tied counts are skipped with one line ("<file>: as many tab-separated point rows
// hold 26 fields as hold 28, and neither is the export's 27: those 4 rows skipped"). ""
// when the import may go on, else the status.
std::string read_point_list(const std::filesystem::path& file, Surface_Class& map, User_Interaction& ui);

// The reference time of a point export file: the attribute Reference_Annotation of its
// first element "Annotations", a sample index (0 or more). Nothing when the file cannot be
// read as XML, is larger than 16 MiB, or has no such element, attribute or index.
std::optional<int> read_reference_annotation(const std::filesystem::path& file);

// Gives each point of the map's first set the reference time of its
// "<map>_P<id>_Point_Export.xml" (names of the folder beginning with `prefix`; the last
// naming a point wins), and the LAT annotation that follows from it. A point without
// such a file, or whose file gives none, keeps DEFAULT_REFERENCE_SAMPLE: the files that
// give none are named in a line each (the first few), and the points without a file in
// one line.
void read_reference_times(const Folder_Listing& folder, const std::vector<std::string>& files,
                          const std::string& prefix, Surface_Class& map, User_Interaction& ui);

// Reads the electrogram files (names of the folder, listing order) into the points of
// the map's first set. A file that is empty, of another version, cannot be opened, has
// no readable gain (one that is not a finite number), whose first row holds another
// count of numbers than its heading has names ("<file>: rows hold 26 numbers for 25
// channel names: the columns cannot be matched to their names") or that is no
// blank-separated table ("<file>: the heading holds 1 name and row 1 no number: not an electrogram table:
// skipped", "<file>: ends before its first data row: skipped") is skipped with one
// progress line, keeping nothing in its point, and the others are read. Progress lines
// tell, per file, the named channels, the second electrode of the bipolar pair
// ("20A_9-10" names 20A_10) and the requested leads the heading lacks (each once) and
// the first damaged row (a word that is no finite number, a count of numbers other than
// the heading's, or a raw value whose product with the gain is none) or a file ending at
// a row end before its 2,500 rows, blank lines after it aside ("<file>: ended early: 2200
// of 2500 rows read"), and once the points without a file (the first ids and the
// count). An annotation beyond the samples a file gave its point becomes NO_VALUE, the
// points named in one line ("Annotations past the samples kept, dropped: 1 (12:
// reference 2600 and LAT 2612 past 2500 samples)"); a point that no file was read into
// keeps its annotations.
void read_ecg_files(const Folder_Listing& folder, const std::vector<std::string>& files, const std::string& prefix,
                    Surface_Class& map, User_Interaction& ui, bool ecg_leads, bool cs_reference);

// Reads "VisiTagExport/Sites.txt" below the export folder into the map's ablation points:
// columns found by their names in the heading line (all but "TagIndexStatus" needed; a
// heading without them is refused with the E155 box naming the columns it lacks), rows
// cut short, holding more fields than the heading has names ("<file>: row 3 holds 16
// fields for 15 column names: skipped") or with a word that is no finite number skipped
// with a line each.
void read_visitag_sites(const std::filesystem::path& export_folder, Surface_Class& map, User_Interaction& ui);

// Reads the "PaSoExport" folder below the export folder into the map's IS and PM sets:
// a point per beat file, its 12 leads from the rows (lines) of 12 whole numbers after the
// line of the lead names. What kept a file from being read whole is told in a line each
// (an identifier that is no whole number; a heading line going on after the 12th name:
// no samples; the first row with a word that is none or another count of numbers, "<file>:
// row 3 holds 13 numbers for 12 leads; leads kept up to row 2").
void read_pace_mapping(const std::filesystem::path& export_folder, Surface_Class& map, User_Interaction& ui);

}  // namespace carto
