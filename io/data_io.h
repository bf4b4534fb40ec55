#pragma once
// The importer and exporter object: reads the exports of outside mapping systems, legacy
// VTK meshes and slice pictures into the study, and writes geometry and values back out.
// One instance lives as long as the main window; it keeps nothing between calls except
// the folder last chosen in a folder dialog.
//
// Conventions every importer follows (the shared steps below):
//   - append or replace the study's maps, then append the new map and make it current
//     before any data is read; a map that fails part-way stays in the study;
//   - report progress through User_Interaction (a new line: progress_add, show, pump; a
//     counter: progress_replace_last, show, pump);
//   - return a status text: exactly IMPORT_COMPLETED on success, otherwise what failed.
//     No exception leaves an importer or an exporter.
// Exporters write through write_file_atomically and return false when the file could not
// be written completely; the target is then untouched.
//
// The methods are split by topic over io/*.cpp: the shared steps (data_io_core.cpp), VTK
// import and export, STL export, the values CSV files and the slice picture import, and
// the importers of each mapping system in their own files.

#include "numerics/application_settings.h"
#include "numerics/numerical_library.h"
#include "numerics/utils_tools.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class Data_Point_Set_Class;
class Folder_Listing;
class Images_List_Class;
class Segments_List_Class;
class STUDY_Class;
class Surface_Class;
class User_Interaction;
class Value_Description_Class;
namespace pugi {
class xml_document;
}

// Status of every importer that succeeded.
inline constexpr const char* IMPORT_COMPLETED = "Import completed";
// The progress window's last line after an import command has finished.
inline constexpr const char* IMPORT_DONE_LINE = "Import completed. Press CLOSE to continue.";
// Status when the study has no current map to import into.
inline constexpr const char* GEO_PTR_NOT_IN_RANGE = "Geo ptr not in range";

class Data_IO_Class {
public:
    Data_IO_Class() = default;
    // One instance, never copied.
    Data_IO_Class(const Data_IO_Class&) = delete;
    Data_IO_Class& operator=(const Data_IO_Class&) = delete;

    //---- Members in declaration order ------------------------------------------------
    Utils_Tools Utils;                                 // string and path helpers
    std::string Data_Folder_Path;                      // folder last chosen for an import (UTF-8)
    Application_Settings_Class Application_Settings;  // a settings record of its own
    Tamrel_Numerical_Library Numerical_Library;        // byte packing of the STL colours

    //==== Shared import steps ===================================================

    // Steps 2 and 3 of every import: when append is false every map of the study is
    // destroyed first; then a default map named `name` is appended with empty node and
    // triangle lists and made current (Current_Surface = index of the last map).
    // Returns the new map.
    Surface_Class& begin_new_map(STUDY_Class& study, bool append, const std::string& name) const;

    // The description an importer gives a value kind of its own: name and unit,
    // Defined_Flag true, Value_Type 0 (a data point value projected onto the nodes),
    // default interpolation, and the LAT and voltage flags as given.
    static Value_Description_Class importer_value_kind(const std::string& name, const std::string& unit,
                                                       bool lat = false, bool voltage = false);
    // Adds that kind to the map's value kinds unless a kind of that name is there already.
    void add_importer_value_kind(Surface_Class& map, const std::string& name, const std::string& unit,
                                 bool lat = false, bool voltage = false) const;

    //==== VTK polydata geometry =================================================

    // Writes the map's nodes and triangles as a legacy ASCII VTK polydata file at path
    // (no extension added; CR LF line ends; reals with 6 significant digits). Every node
    // and triangle is written, removed ones too. With subtract_centering_offset each node
    // is written minus the map's Centering_Offset, i.e. where it was before centring.
    // True when the file was written completely; false (target untouched) otherwise.
    bool export_geo_as_vtk_file(const std::string& path, const Surface_Class& map,
                                bool subtract_centering_offset) const;

    // Reads a legacy ASCII VTK polydata file into a new map of the study (all maps
    // destroyed first when append is false), named after the file and made current,
    // with one empty data point set. The progress window is not written to.
    // Status: IMPORT_COMPLETED, or "Not proper vtk file format. E134" (missing, empty or
    // not a vtk file), or a "Corrupted vtk file: ..." text for a count larger than the
    // file, point or polygon data that end early or hold a non-number, a polygon that is
    // not a triangle, or a node index outside the points. On every failure the new map
    // stays current with no nodes, no triangles and its one empty set.
    std::string import_vtk_file(const std::string& path, STUDY_Class& study, User_Interaction& ui,
                                bool append) const;

    //==== Binary STL geometry ===================================================

    // Writes the map as a binary STL file with a colour word per facet (the segment's
    // colour for triangles of a segment, else the nodes' display colour). ".stl" is
    // appended unless the path holds it anywhere. The integer is not used. False (nothing
    // written, the target untouched) when a triangle names a node outside the node list
    // or the file cannot be written.
    bool export_geo_as_stl_file(const std::string& path, const Surface_Class& map, int unused,
                                const Segments_List_Class& segments);

    // The 16-bit facet colour word of one triangle of the map (bit 15 set, red in bits
    // 10-14, green 5-9, blue 0-4). The triangle's nodes must be valid.
    std::uint16_t stl_facet_colour(const Surface_Class& map, std::size_t triangle,
                                   const Segments_List_Class& segments);

    //==== Values CSV export =====================================================

    // One row per node of the current map: index, the node's value of every value kind
    // in the current data point set, and the geodesic distance to the earliest LAT site.
    // A missing value (-10000) and a value never stored (a cell beyond the node's table)
    // are empty fields; the distance is empty where there is no earliest site (no LAT
    // kind or no node with a stored, valid LAT) or the site cannot be reached. False, and
    // nothing written, without a current map or a valid current set, or when the file
    // cannot be written.
    bool save_values_at_geometry_nodes(const std::string& path, STUDY_Class& study, User_Interaction& ui) const;
    // One row per data point of the current set (removed points left out): identifier
    // and every value kind's value, empty where missing or never stored. False as above.
    bool save_values_at_data_points(const std::string& path, STUDY_Class& study, User_Interaction& ui) const;

    //==== Slice picture import ==================================================

    // Adds every entry of files whose name ends with ".bmp" (any case) as a slice
    // image of the current map: id = the largest id + 1, the whole picture as its view.
    // A picture that cannot be read shows "Image loading error " with the reader's code
    // and the import goes on; the entries of other names are named at the end in one
    // message "Not imported, not a bitmap (*.bmp): <names>". Status IMPORT_COMPLETED, or GEO_PTR_NOT_IN_RANGE without a
    // current map (nothing imported). The bool is not used.
    std::string import_images_files(const std::vector<std::string>& files, STUDY_Class& study,
                                    User_Interaction& ui, bool unused) const;

    //==== CARTO export folder ===================================================

    // The address of the help page named in the "No .mesh files found" text (what
    // help_page_address gives for the program folder; the main window sets it at start).
    // Empty: the address of a help page beside the working folder.
    std::string Help_Page_Address;

    // Imports maps of a CARTO export folder (listed in `folder`, in listing order) into
    // the study. study.Import_Source_Path := Data_Folder_Path. The geometry files are the
    // names holding ".mesh"; without any the study is left as it was. Unless append the
    // study's maps are destroyed; then, with all_maps, every map is imported in listing
    // order (a map that fails adds a progress line with its status; the result is
    // IMPORT_COMPLETED when none failed, else "Imported <k> of <n> maps" with the maps not
    // imported and those imported incomplete), otherwise the user picks one from the list of maps with their
    // point counts ("Select geometry to load") and the result is that map's status.
    // ecg_leads: fill the 12 surface leads; pace_mapping: read the PaSoExport folder;
    // cs_reference: "CS1-CS2" as the unipolar mapping channel. The last bool is unused.
    std::string import_CARTO_folder(const class Folder_Listing& folder, STUDY_Class& study, User_Interaction& ui,
                                    bool ecg_leads, bool pace_mapping, bool cs_reference, bool all_maps,
                                    bool append, bool unused);

    // Imports one map (geometry file name as listed) as a new current CARTO map of the
    // study: mesh, the "Base data points set" with its points, values and electrograms,
    // the VisiTag ablation sites and, with pace_mapping, the pace-mapping IS and PM sets.
    // `names` are the names of the folder the map's files are picked from (listing
    // order). Stops at the first step that fails and returns its status. A failed
    // geometry leaves the study as it was (the new map removed, Current_Surface as
    // before); after a later failure the map stays with what was read. The map is not
    // initialised. The last two bools are unused.
    std::string import_single_CARTO_map(const class Folder_Listing& folder, const std::string& geometry_file,
                                        std::vector<std::string> names, STUDY_Class& study, User_Interaction& ui,
                                        bool ecg_leads, bool pace_mapping, bool cs_reference, bool unused_1,
                                        bool unused_2) const;

    //==== NavX DxL folder and parsed-data export ================================

    // Reads an EnSite NavX DxL export folder into one new map (source NAVX): the volume
    // the user picks from the geometry XML ("ModelGroups.xml" preferred to
    // "DxLandmarkGeo.xml"), one data point set filled from every file whose name holds
    // "DxL_" (listing order), the five value kinds "rov LAT", "peak2peak", "peak neg",
    // "CFE mean", "CFE stdev", and the ablation sites of "AutoMarkSummaryList.csv".
    // Files are opened inside files.folder(). The study's Import_Source_Path becomes that
    // folder and Study_File_Name "<folder> <volume>.zentrel" (volume name sanitised).
    // Status IMPORT_COMPLETED or the first error; on any error the study stays as it was
    // (maps, current map, both paths): no partly filled map is left behind.
    std::string import_NavX_DxL_folder(const Folder_Listing& files, STUDY_Class& study, User_Interaction& ui,
                                       bool append) const;

    // Replaces the map's nodes and triangles with the volume at volume_place (from 0, in
    // document order) among the children of DIF/DIFBody/Volumes: the entry the user chose,
    // so that of several volumes of one name each is read as itself. "Ok", also for a
    // volume without vertices (empty mesh) and for one whose texts hold no words under a
    // "number" of 0 (a missing, unreadable or negative one counts as 0). Refused, the map
    // then left untouched: "Invalid volume in geometry file <path>: volume <place + 1>
    // asked for, the file holds <count>" when there is no volume at the place; "Invalid
    // vertex count in geometry file <path>: volume <name>, number=\"<as written>\" needs
    // <3 x number> coordinates, the text holds <words>" (and "Invalid polygon count ...
    // node indices") when a text holds another count of words than its "number" asks
    // for; "Invalid triangle node index in geometry file" when a 1-based index does not
    // name a vertex; and "Invalid vertex coordinate in geometry file <path>: volume
    // <name>, vertex <k>: '<word>'" when a coordinate is no finite number (parse_double).
    // The path is not read; it names the document in messages only.
    std::string load_navx_geo_file(const std::string& path, std::size_t volume_place, Surface_Class& map,
                                   const pugi::xml_document& document) const;

    // Volume names read as words without an XML parser: the word after every "<Volume"
    // word, unchanged (quotes and all). *found: true when any was found; false when the
    // file cannot be opened or holds none.
    std::vector<std::string> get_list_of_geo_names_from_NavX_geo(const std::string& file_name,
                                                                 bool* found) const;

    // Appends the data points of one DxL CSV file to the set: one point per column,
    // kept when its roving trace is not ".." and "utilized:" is 1. Values go to the value
    // kinds of the study's current map (a scratch table without one). Status "Ok",
    // "Unable to open data file <name>", "Unsupported DxL version. Please contact Customer
    // Support." (nothing changed), or "Unreadable DxL file <name>: <what>" where rows and
    // columns are counted from 1: a damaged header (a sample rate not above 0 Hz among
    // it) or a header or sample row that does not hold one cell per point after its label
    // (one empty cell more ends a row) changes nothing; a bad cell keeps the points of
    // the columns before it. Numbers are read by parse_double ("nan" and "inf" are no
    // numbers). An empty sample cell repeats the sample above it; empty cells before the
    // first number of their column in a block take that number, and a column without a
    // number in a block gives that signal no samples. Every row of the file is read.
    // LAT_Annotation truncates the LAT's sample position, but a position within rounding
    // of a whole sample is that sample (trunc_to_int32_near_whole).
    std::string read_navx_velocity_data_file(const std::string& file_name, Data_Point_Set_Class& set,
                                             STUDY_Class& study) const;

    // Older NavX data file kind: not supported, always "Not implemented".
    std::string read_old_navx_data_file(const std::string& file_name, Data_Point_Set_Class& set) const;

    // Reads the 12 leads of a NavX ECG_FILTERED CSV (columns 4, 7, ..., 37 of the n rows
    // after the "Number of samples (rows):" row and its heading row) into the study's
    // ECG_Signals and sets ECG_Sampling_Rate 2034.5. All or nothing: on any failure the
    // study is unchanged. Status IMPORT_COMPLETED, "Unable to open data file <path>", or
    // "Unreadable ECG_FILTERED file <path>: <what>".
    std::string import_NavX_ECG_FILTERED_csv_file(const std::string& path, STUDY_Class& study,
                                                  User_Interaction& ui) const;

    // Replaces the map's Ablation_Points with the episodes after the last "RF Episode"
    // heading row (rows 1 on); rows of fewer than 23 cells are skipped. A cell is the
    // number it begins with (0.0 when none); a row whose number is no finite number
    // ("nan", "inf", hex, beyond the double range) is skipped with a progress line
    // naming the file, row and column.
    void read_navx_AutoMarkSummaryList_File(const std::string& file_name, Surface_Class& map,
                                            User_Interaction* ui = nullptr) const;

    // Catheter position of sample `sample` (1-based) of a NavX locations CSV: 1 with x, y,
    // z from the "cNx" column of the ABL D electrode in sample row label row + 1 + sample;
    // -3 no ABL D electrode (or fewer than 2 rows), -1 sample out of range (or no
    // sample count), -2 no such column (or the row is missing, or does not hold as many
    // cells as the heading row, one empty last cell of either aside), -4 a
    // coordinate that is no finite number.
    int get_ABL_xyz_from_Locations_file(const std::string& file_name, int sample, double* x, double* y,
                                        double* z) const;

    // Parsed-data folders for outside tools (CR LF, reals with 6 significant digits).
    // CARTO: base/"PARSED FILES CARTO <map name, sanitised>" with DataPoints_With_EGMS.csv
    // (current set; roving, reference, 12 leads and every channel per point), the three
    // geometry files, Ablation_Sites.csv and the PaSo PM and IS files. NavX:
    // base/"PARSED FILES NAVX" (shared by every map) with the NavX form of
    // DataPoints_With_EGMS.csv (first set; points of exactly 3 channels, "empty" signals
    // left out) and the geometry files. The folder is created with its parents; every file
    // is written atomically. False without a current map (CARTO: or a valid current set),
    // and false with a message when the NavX map has no set, the folder cannot be created
    // or a file cannot be written (the closing lines are then not added).
    bool export_master_CARTO_files_Brenit_v1(STUDY_Class& study, User_Interaction& ui, const std::string& base) const;
    bool export_master_NavX_files_Brenit_v1(STUDY_Class& study, User_Interaction& ui, const std::string& base) const;

    //==== Rhythmia intermediate files ===========================================
    //
    // Plain-text files of the Matlab/Octave export script, read as whitespace-separated
    // words. A point record is x y z, the identifier, the value words, three signal blocks
    // (roving, reference, third: "label flag", and with flag 1 "name count samples...")
    // and the reference sample index. Value words are 32-bit reals, and the script's
    // words for a missing value, "NaN", "Inf" and "-Inf" exactly, give NO_VALUE (the
    // point has no such value; a LAT_bipolar_voltage without one leaves LAT_Annotation
    // at NO_VALUE). Every number is read by parse_double ("nan" is no number). Points are
    // appended as their records complete; a count read from the file never sizes an
    // allocation beyond the bytes left. A data section that stops inside a record gives
    // "Data point section ended early: k of n points read", a word that is not the number
    // it must be "Invalid number in data point section: '<word>' (<path>, line <l>)";
    // the complete points stay in their set in both cases. Both
    // imports add the value kinds "bipolar_voltage" mV (voltage), "unipolar_voltage" mV,
    // "LAT_bipolar_voltage" ms (LAT), "LAT_unipolar_voltage" ms, in this order, and set
    // the map's source to MAPPING_SYSTEM_ORIGIN_RHYTHMIA.

    // Reads a version-8 file (folder/file_name): a VTK polydata geometry section, the word
    // "Rhythmia_Electrograms_Matlab_Export_file_v_8", the header "set-name rate unused n"
    // and n records "x y z id uni bip lat_uni lat_bip" + blocks + reference index, into a
    // new current map named after the file (all maps destroyed first unless append) with
    // one set of the header's name. Roving and reference signals get the time step
    // 1.0485763478924663 ms, the third 1000/rate; an absent block keeps the previous
    // point's name and time step of that signal ("empty" and 1000/rate for the first).
    // Reference_Annotation = trunc(index), LAT_Annotation = trunc(index + rate/1000 x
    // LAT_bipolar_voltage) (NO_VALUE without that value). The study's Import_Source_Path (folder) and Study_File_Name
    // (folder/file_name + ".zentrel") are set first and stay on failure.
    // Status IMPORT_COMPLETED; "Not proper vtk file format or intermediary file not found.
    // E136" (no file or not a vtk section: the map left without nodes, triangles or set);
    // the VTK reader's refusal (the map left as after E136); "Invalid data point export
    // section version. E135" (geometry kept, no set); a refused header (rate not a positive
    // number, count not a count: geometry kept, no set) or the data section statuses above.
    std::string import_rhythmia_file(const std::string& folder, const std::string& file_name, STUDY_Class& study,
                                     User_Interaction& ui, bool append) const;

    // Reads a version-7 electrodes file: "Rhythmia_Electrograms_Matlab_Export_file_v_7",
    // "unused n", and n records "x y z id uni bip" + blocks + reference index. The current
    // map gets the value kinds and an empty set "DPset" appended; then the points of its
    // set 0 (that is "DPset" itself when the map had no set before) are replaced by the
    // records read. Samples are divided by 32000.0, every signal read gets the time step
    // 1.0485763478924663 ms, an absent block leaves the default signal ("empty", 1.0 ms);
    // LAT_Annotation is not set. Import_Source_Path := path, Study_File_Name := path +
    // ".zentrel", set first. Status IMPORT_COMPLETED; GEO_PTR_NOT_IN_RANGE without a
    // current map; "Unsupported version or not proper file format. E234" (no file or a
    // wrong first word: nothing added); or the data section statuses above.
    std::string import_octave_electrode_file(const std::string& path, STUDY_Class& study,
                                             User_Interaction& ui) const;

    //==== Acutus export folders =================================================

    // Reads an Acutus AcQMap/AqTrack export folder into the study's current map (no map
    // is created). `listing` is pointed at `folder` (listed anew) and every file is
    // picked from it: the last listed name holding the file's text (of two texts,
    // either). Unless skip_geometry, the nodes and then the triangles are read
    // ("verts.txt" and "faces.txt", or with temp_heart_names the comma-separated,
    // 1-based "temp_heartverts.txt" and "temp_heartpolys.txt"). Then every data point
    // set is replaced by "Acutus data point set", the current set, with one point per
    // node at the node's position (roving time step 0.96 ms). Then "counts.txt", the
    // three static pattern files, the three dynamic pattern files (only when counts.txt
    // gave their sample count; otherwise a progress line says they need it), every
    // "DynamicIsoChronDipole.csv" and then every "movie_map.txt" in listing order, and
    // last the triangle areas. Each step adds its progress line; an absent file skips
    // its step and, with report_missing, shows its "... file not found!" message.
    // Status IMPORT_COMPLETED; GEO_PTR_NOT_IN_RANGE without a current map (nothing
    // changed); the loader's refusal when it refuses a geometry file (a number that is
    // none, a file ending inside an entry, a triangle naming a missing node: the import
    // stops there); "Acutus folder import failed: ..." when the system fails under it.
    std::string import_aqtrack_export_folder(STUDY_Class& study, const std::string& folder, bool skip_geometry,
                                             User_Interaction& ui, Folder_Listing& listing,
                                             bool temp_heart_names, bool report_missing) const;

    // Reads an Acutus dipole density export folder into the study's current map.
    // `listing` is pointed at `folder`. With load_geometry: "temp_heartverts.txt", then
    // "temp_heartpolys.txt" (comma-separated, 1-based), then the triangle areas. Then
    // "Dipoles.csv": its samples, scaled by 1e8 and every third row kept (0.96 ms), go
    // to a new "Acutus data point set" with new_set, else to the points of the current
    // set. A missing file shows "<name> file not found!", and a geometry file the loader
    // refuses its reason, and either ends the import with false; what was read before
    // stays. False also without a current map (the message
    // GEO_PTR_NOT_IN_RANGE, nothing changed), when Dipoles.csv cannot be opened, when a
    // row of it holds another count of values than the map has nodes, and without
    // new_set when the current set is missing or holds fewer points than the map has
    // nodes (the reader's message; nothing read). True when Dipoles.csv was read.
    bool import_DD_export_folder(STUDY_Class& study, const std::string& folder, bool load_geometry, bool new_set,
                                 Folder_Listing& listing, User_Interaction& ui) const;
};
