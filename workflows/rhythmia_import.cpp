/*
 * Turns a Rhythmia export into the open study in two stages: an outside program converts the
 * export inside a private folder, then the result is read, centred, initialised and stripped of
 * its low-voltage points. The converter's output is copied beside the export only after the run
 * succeeded and the file proved non-empty, and the importer reads that copy. A failure of either
 * stage travels as text, with an empty text for success, and ends in one message and a false
 * return. The second stage changes bench.Study in place and depends on its order, because the
 * voltage map, the removal and the interpolation all work on one point set index.
 */
#include "workflows/rhythmia_import.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string_view>
#include <system_error>

#include "io/data_io.h"
#include "numerics/external_program.h"
#include "numerics/file_utils.h"
#include "numerics/index_checks.h"
#include "numerics/user_interaction.h"
#include "surface/study.h"
#include "workflows/study_steps.h"
#include "workflows/window_refresh.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* CONVERTER = "export_lumtra";
constexpr const char* CONVERSION_FAILED = "Rhythmia conversion failed: ";

// path is a regular file this user may execute.
bool is_executable_file(const fs::path& path) {
    // With the error_code overload a missing or unreadable path answers false instead of throwing,
    // so a search can go on to its next candidate. The regular-file test is needed because a
    // searchable folder also passes X_OK.
    std::error_code ec;
    return fs::is_regular_file(path, ec) && ::access(path.c_str(), X_OK) == 0;
}

// Copies the file at from to target through an atomic write; "" or the error text.
std::string copy_file_atomically(const fs::path& from, const fs::path& target) {
    std::ifstream in(from, std::ios::binary);
    if (!in) return "cannot open " + from.string();
    return write_file_atomically(target, [&in](std::ostream& out) {
        // Inserting a stream buffer that yields no characters sets failbit on out, so an empty
        // source counts as a failed copy. The caller turns away an output of size 0 before it gets
        // here.
        out << in.rdbuf();
        return !in.bad() && static_cast<bool>(out);
    });
}

}  // namespace

std::optional<fs::path> find_rhythmia_converter(const fs::path& program_folder) {
    // An empty program folder is passed over: joined with the name it would give a relative path,
    // looked up in the current folder.
    if (!program_folder.empty() && is_executable_file(program_folder / CONVERTER)) return program_folder / CONVERTER;
    const char* path = std::getenv("PATH");
    if (path == nullptr) return std::nullopt;
    std::string_view rest(path);
    // Each turn cuts one entry off the front: "/a::/b" gives "/a", then an empty entry that is
    // skipped, then "/b". Without a further colon, substr(0, npos) takes the whole remainder and
    // rest becomes empty, which ends the loop.
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        const std::string_view entry = rest.substr(0, colon);
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
        if (!entry.empty() && is_executable_file(fs::path(entry) / CONVERTER)) return fs::path(entry) / CONVERTER;
    }
    return std::nullopt;
}

// The converter's folder sits inside the private one, its error output beside it, so the
// converter starts in an empty folder and a stale intermediate file of an earlier run is
// never taken for its output.
std::string convert_rhythmia_export(const Rhythmia_Conversion& conversion, User_Interaction& ui) {
    const std::string intermediate = conversion.Export_File.filename().string() + RHYTHMIA_INTERMEDIATE_SUFFIX;
    const Private_Temp_Folder work("zentrel_rhythmia_");
    const fs::path run_folder = work.path() / "run";
    std::error_code ec;
    if (!work.ok() || !fs::create_directory(run_folder, ec)) return CONVERSION_FAILED + (work.ok() ? ec.message() : work.error());
    External_Program_Request request;
    request.program = conversion.Converter;
    request.arguments = {conversion.Export_File.string()};
    request.working_folder = run_folder;
    request.stderr_file = work.path() / "stderr.txt";
    request.timeout = conversion.Timeout;
    request.pump = [&ui] { ui.pump(); };
    const External_Program_Result run = run_external_program(request);
    if (!run.succeeded()) return CONVERSION_FAILED + run.failure_text();
    const fs::path output = run_folder / intermediate;
    // A run that succeeded may still have left no usable file. On an error file_size returns the
    // largest value, not 0, so ec is tested last to catch that case.
    if (!fs::is_regular_file(output, ec) || fs::file_size(output, ec) == 0 || ec)
        return std::string(CONVERSION_FAILED) + "the converter wrote no " + intermediate;
    const std::string copy_error = copy_file_atomically(output, conversion.Export_File.parent_path() / intermediate);
    if (!copy_error.empty()) return "Could not copy " + intermediate + " beside the export file: " + copy_error;
    return "";
}

bool import_rhythmia_export(const Workbench& bench, const Rhythmia_Export_Import& import) {
    User_Interaction& ui = bench.UI;
    const fs::path& file = import.Conversion.Export_File;
    const std::string intermediate = file.filename().string() + RHYTHMIA_INTERMEDIATE_SUFFIX;
    std::string failure = convert_rhythmia_export(import.Conversion, ui);
    // The importer signals success with IMPORT_COMPLETED, not with an empty text, so its other
    // statuses are carried into failure and share the message below.
    if (failure.empty())
        if (const std::string status = bench.Data_IO.import_rhythmia_file(file.parent_path().string(), intermediate,
                                                                          bench.Study, ui, false);
            status != IMPORT_COMPLETED)
            failure = status;
    if (!failure.empty()) {
        ui.progress_hide();
        ui.message(failure);
        return false;
    }

    STUDY_Class& study = bench.Study;
    study.Current_Surface = 0;
    Surface_Class* map = checked_at(study.Surfaces, study.Current_Surface);
    if (!map) return false;
    map->Current_Data_Points_Set_Ptr = 0;
    map->center_geometry_and_data_points();
    progress_add(&ui, "Initialization...");
    post_import_initialization(bench, static_cast<int>(study.Surfaces.size()) - 1, false);
    bench.Refresh.caption(file.string());

    if (map->data_points_set_ptr_in_range()) {
        const int set = map->Current_Data_Points_Set_Ptr;
        map->calculate_voltage_amplitude_map(set, &study.Computational_Module, &ui);
        progress_add(&ui, "Removing low voltage data points...");
        const int removed =
            map->Data_Point_Set[static_cast<std::size_t>(set)].delete_data_points_with_rowing_signal_lower_than(
                import.Low_Voltage_Threshold_mV, study.Computational_Module.Voltage_Segment_ms);
        progress_add(&ui, std::to_string(removed) + " data points removed...");
        // The node links refer to points by position, so they are rebuilt once points have gone.
        // When none went, the links made by the initialisation still hold.
        if (removed > 0) relink_current_point_set(bench);
        map->interpolate_all_values(0, set, &ui);
    }
    // The range is computed after the last interpolation, and the window is told afterwards, so it
    // draws the final values.
    study.compute_min_max_values();
    bench.Refresh.values_changed();
    bench.Refresh.study_changed();
    bench.Refresh.repaint_view(false);
    return true;
}
