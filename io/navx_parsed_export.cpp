// Parsed-data CSV folders: what the CARTO and NavX importers read, written as plain CSV
// files (electrograms, geometry, ablation sites, pace-mapping leads) for outside tools.

#include "io/data_io.h"
#include "io/import_support.h"
#include "io/text_output.h"
#include "model/data_point_set.h"
#include "model/value_description.h"
#include "numerics/file_utils.h"
#include "numerics/user_interaction.h"
#include "surface/study.h"
#include "surface/surface.h"

#include <filesystem>
#include <functional>
#include <system_error>

namespace {

// The value of kind `name` as Data_Point::get_value gives it (last kind of that name;
// 0 when the table lacks it or the point holds no entry), without padding the point.
double value_of(const Data_Point& point, const std::string& name, const std::vector<Value_Description_Class>& table) {
    // The test runs before the decrement, so the body sees size-1 down to 0 and an empty table
    // gives no pass. The first match from the end settles the answer: with two kinds of the same
    // name at 1 and 4 and a point holding three values, the result is 0, not the value at 1.
    for (std::size_t k = table.size(); k-- > 0;)
        if (table[k].Name == name) return k < point.Values.size() ? point.Values[k] : 0.0;
    return 0.0;
}

// Creates the folder with its parents; the error text, or "" when it exists now.
std::string make_folder(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // The state of the path decides, not ec: a folder that was there before counts as success. The
    // fixed text covers the case where no error was reported and the path still is no folder.
    if (std::filesystem::is_directory(folder)) return "";
    return ec ? ec.message() : "not a folder";
}

// Writes one file of the folder (progress line first); false with a message on failure.
bool write_parsed_file(User_Interaction& ui, const std::filesystem::path& folder, const std::string& name,
                       const std::string& progress, const std::function<void(Text_Output&)>& body) {
    progress_add(&ui, progress);
    // The callback has no failure of its own to report and returns true; a failure comes back as
    // the error text, which becomes the message below. The flush comes before the return so that
    // the body's text has left Text_Output by the time the callback ends.
    const std::string error = write_file_atomically(folder / name, [&](std::ostream& out) {
        Text_Output text(out);
        body(text);
        text.flush();
        return true;
    });
    if (error.empty()) return true;
    ui.message("Unable to write " + (folder / name).string() + ": " + error);
    return false;
}

// Each sample is followed by a comma, the last one too, so a signal with three samples adds three
// commas and one without samples adds nothing. Rows therefore differ in length with their sample
// counts.
void write_samples(Text_Output& out, const Electrogram& signal) {
    for (double s : signal.Samples) out.real(s).character(',');
}

// The three geometry files of both forms.
bool write_geometry_files(User_Interaction& ui, const std::filesystem::path& folder, const Surface_Class& map) {
    // The && chain writes the files in order and stops at the first that fails; files written
    // before it stay in the folder.
    return write_parsed_file(ui, folder, "Geometry_Vertices_xyz.csv", "Saving parsed geometry vertices file...",
                             [&](Text_Output& out) {
                                 // No header line is written, so the row position is the only link
                                 // to the vertex: row i here and row i of the normals file both
                                 // come from Surface_Node_Set[i]. Keep the two loops in the same
                                 // order.
                                 for (const Geometry_Vertex& v : map.Surface_Node_Set)
                                     out.real(v.Position[0]).text(",").real(v.Position[1]).text(",")
                                         .real(v.Position[2]).end_line();
                             }) &&
           write_parsed_file(ui, folder, "Geometry_Vertices_normals.csv",
                             "Saving parsed geometry vertices normals file...", [&](Text_Output& out) {
                                 for (const Geometry_Vertex& v : map.Surface_Node_Set)
                                     out.real(v.Normal[0]).text(",").real(v.Normal[1]).text(",")
                                         .real(v.Normal[2]).end_line();
                             }) &&
           write_parsed_file(ui, folder, "Geometry_Triangles_node_ptrs.csv", "Saving parsed geometry triangles file...",
                             [&](Text_Output& out) {
                                 // Node numbers go out as stored, with no offset added.
                                 for (const Geometry_Triangle& t : map.Triangles_Set)
                                     out.integer(t.Nodes[0]).text(",").integer(t.Nodes[1]).text(",")
                                         .integer(t.Nodes[2]).end_line();
                             });
}

// Both exporters call this after their last file, so these lines appear only when every file was
// written.
void closing_lines(User_Interaction& ui, const std::filesystem::path& folder) {
    progress_add(&ui, "Parsed files saved in: " + folder.string());
    progress_add(&ui, "Press CLOSE to close this window");
}

// The folder created, or false with a message.
bool prepare_folder(User_Interaction& ui, const std::filesystem::path& folder) {
    const std::string error = make_folder(folder);
    if (error.empty()) return true;
    ui.message("Unable to create folder " + folder.string() + ": " + error);
    return false;
}

}  // namespace

// Exports the current surface with its current data point set. The checks on the surface and set
// indexes return false without a message, while a folder or file that fails has been reported by
// the helper that met it. Files finished before a failure are not removed.
bool Data_IO_Class::export_master_CARTO_files_Brenit_v1(STUDY_Class& study, User_Interaction& ui,
                                                       const std::string& base) const {
    try {
        if (!study.is_current_surface_in_range()) return false;
        const Surface_Class& map = study.Surfaces[static_cast<std::size_t>(study.Current_Surface)];
        // Must come before the set is picked below, where the index is cast to an unsigned type
        // and used without a further check.
        if (!map.data_points_set_ptr_in_range()) return false;
        // The folder is named after the map, so exporting two maps of the same name to one base
        // writes into the same folder.
        const std::filesystem::path folder =
            std::filesystem::path(base) / ("PARSED FILES CARTO " + sanitize_file_name(map.Surface_Name));
        progress_add(&ui, "Saving parsed files...");
        if (!prepare_folder(ui, folder)) return false;
        const auto& table = map.Values_List.get_values_table_ref();
        const Data_Point_Set_Class& set = map.Data_Point_Set[static_cast<std::size_t>(map.Current_Data_Points_Set_Ptr)];

        const bool ok =
            write_parsed_file(ui, folder, "DataPoints_With_EGMS.csv", "Saving parsed EGM file...", [&](Text_Output& out) {
                out.text("PointOrderId,PointGroupId,X,Y,Z,ECG_Site_Name,Data_Type_1ecg_2bip_3uni,Bipolar_Voltage,"
                         "Unipolar_Voltage,LAT,Impedance,EGM_Data_Start,")
                    .end_line();
                // Counts points, not rows: all rows of one point carry the same number, starting
                // at 1, which lets a reader group them again. The point's own Identifier goes in
                // the second column.
                std::int64_t order = 0;
                for (const Data_Point& p : set.Data_Points) {
                    ++order;
                    // Looked up once per point and repeated on each of its rows. A kind the map or
                    // the point lacks shows as 0, which the file does not tell apart from a
                    // measured 0.
                    const double bipolar = value_of(p, "Bipolar voltage", table);
                    const double unipolar = value_of(p, "Unipolar voltage", table);
                    const double lat = value_of(p, "Local Activation Time", table);
                    const double impedance = value_of(p, "Impedance", table);
                    auto row = [&](const Electrogram& signal) {
                        // The ECG test comes first, so an ECG channel name that contains a hyphen
                        // still gets 1. Of the other names, one such as "M1-M2" gets 2 and one
                        // such as "M1" gets 3.
                        const int type = Utils.is_string_an_ECG_channel_name(signal.Name) ? 1
                                         : contains_text(signal.Name, "-")                   ? 2
                                                                                        : 3;
                        out.integer(order).text(",").integer(p.Identifier).text(",");
                        out.real(p.Position[0]).text(",").real(p.Position[1]).text(",").real(p.Position[2]).text(",");
                        out.text(signal.Name).text(",").integer(type).text(",");
                        out.real(bipolar).text(",").real(unipolar).text(",").real(lat).text(",").real(impedance).text(",");
                        // Eleven columns precede the samples, so the first sample falls under
                        // EGM_Data_Start, the twelfth heading.
                        write_samples(out, signal);
                        out.end_line();
                    };
                    // These two rows are written for every point, even when the signal has no
                    // samples; the row then ends after the impedance. A point with 12 leads and 3
                    // channel signals gives 2 + 12 + 3 = 17 rows.
                    row(p.Roving_Signal);
                    row(p.Reference_Signal);
                    for (const Electrogram& lead : p.ECG_Leads) row(lead);
                    for (const Electrogram& channel : p.Channel_Signals) row(channel);
                }
            }) &&
            write_geometry_files(ui, folder, map) &&
            write_parsed_file(ui, folder, "Ablation_Sites.csv", "Saving parsed ablation points list file...",
                              [&](Text_Output& out) {
                                  // Unlike the geometry files this one has a heading, so a map
                                  // without ablation points gives a file of one line.
                                  out.text("X,Y,Z").end_line();
                                  for (const Ablation_Point_Class& a : map.Ablation_Points)
                                      out.real(a.Position[0]).text(",").real(a.Position[1]).text(",")
                                          .real(a.Position[2]).end_line();
                              });
        if (!ok) return false;
        // Writes one pace-mapping set with a row per lead, repeating the point's identifier and
        // position on each. Only ECG_Leads are used, so a point without leads leaves no row.
        auto paso = [&](const char* name, const char* progress, const Data_Point_Set_Class& paso_set) {
            return write_parsed_file(ui, folder, name, progress, [&](Text_Output& out) {
                out.text("Id,x,y,z,ECG_Channel_Name,EGM").end_line();
                for (const Data_Point& p : paso_set.Data_Points)
                    for (const Electrogram& lead : p.ECG_Leads) {
                        out.integer(p.Identifier).text(",").real(p.Position[0]).text(",").real(p.Position[1])
                            .text(",").real(p.Position[2]).text(",").text(lead.Name).text(",");
                        write_samples(out, lead);
                        out.end_line();
                    }
            });
        };
        // Reached only when the five files above were written; if the PM file fails, the IS file
        // is not tried.
        if (!paso("PASO PM files.csv", "Saving parsed PASO: PM files...", map.PaSo_PM_Data_Point_Set()) ||
            !paso("PASO IS files.csv", "Saving parsed PASO: IS files...", map.PaSo_IS_Data_Point_Set()))
            return false;
        closing_lines(ui, folder);
        return true;
    } catch (const std::exception& e) {
        ui.message(std::string("Saving parsed files failed: ") + e.what());
        return false;
    }
}

// Exports the current surface in the NavX form: the data points and the geometry, without ablation
// or pace-mapping files. The folder name is fixed, so a second map exported to the same base
// writes to the same files.
bool Data_IO_Class::export_master_NavX_files_Brenit_v1(STUDY_Class& study, User_Interaction& ui,
                                                      const std::string& base) const {
    try {
        if (!study.is_current_surface_in_range()) return false;
        const Surface_Class& map = study.Surfaces[static_cast<std::size_t>(study.Current_Surface)];
        if (map.Data_Point_Set.empty()) {
            ui.message("The map has no data point set: nothing to save.");
            return false;
        }
        const std::filesystem::path folder = std::filesystem::path(base) / "PARSED FILES NAVX";
        progress_add(&ui, "Saving parsed files...");
        if (!prepare_folder(ui, folder)) return false;
        const auto& table = map.Values_List.get_values_table_ref();
        // The first set is taken whatever the map's current set is, which is why the check above
        // asks only that there is one.
        const Data_Point_Set_Class& set = map.Data_Point_Set[0];

        const bool ok =
            write_parsed_file(ui, folder, "DataPoints_With_EGMS.csv", "Saving parsed EGM file...", [&](Text_Output& out) {
                out.text("PointOrderId,PointGroupId,X,Y,Z,ECG_Site_Name,Data_Type_1ecg_2bip_3uni_4unknown,peak2peak,"
                         "rov LAT,,EGM_Data_Start,")
                    .end_line();
                std::int64_t order = 0;
                for (const Data_Point& p : set.Data_Points) {
                    // Counted before the filter below, so the number is the point's place in the
                    // set and skipped points leave gaps: points with 3, 2 and 3 channel signals
                    // give rows numbered 1 and 3.
                    ++order;
                    if (p.Channel_Signals.size() != 3) continue;
                    const double p2p = value_of(p, "peak2peak", table);
                    const double lat = value_of(p, "rov LAT", table);
                    auto row = [&](const Electrogram& signal) {
                        // A signal named "empty" gets no row, whatever samples it holds, so a
                        // point can give fewer than its five possible rows.
                        if (signal.Name == "empty") return;
                        const bool ecg = Utils.is_string_an_ECG_channel_name(signal.Name) ||
                                         contains_text(signal.Name, "ECG") || contains_text(signal.Name, "ecg");
                        out.integer(order).text(",").integer(p.Identifier).text(",");
                        out.real(p.Position[0]).text(",").real(p.Position[1]).text(",").real(p.Position[2]).text(",");
                        // Only 1 and 4 are written in this form: a name that fails all the ECG
                        // tests is marked unknown, with no attempt to tell bipolar from unipolar.
                        out.text(signal.Name).text(",").integer(ecg ? 1 : 4).text(",");
                        out.real(p2p).text(",").real(lat).text(",");
                        write_samples(out, signal);
                        out.end_line();
                    };
                    row(p.Roving_Signal);
                    row(p.Reference_Signal);
                    for (const Electrogram& channel : p.Channel_Signals) row(channel);
                }
            }) &&
            write_geometry_files(ui, folder, map);
        if (!ok) return false;
        closing_lines(ui, folder);
        return true;
    } catch (const std::exception& e) {
        // Turns an exception into a message and a false result, so the caller handles it like any
        // other failed export.
        ui.message(std::string("Saving parsed files failed: ") + e.what());
        return false;
    }
}
