// The workspace file (".zentrel"): the study record that fills it from its first byte.
//
//   real64 signature 5555.77771, int32 version (3 written; 1, 2, 3 read),
//   [v3] string Import_Source_Path, string Study_File_Name, int32 map count,
//   the surface records, [v2+] the annotation parameters record.
//
// Loading reads everything into temporaries and changes the study only when the whole
// record was read: a damaged file leaves the study exactly as it was.

#include "model/record_stream.h"
#include "numerics/file_utils.h"
#include "numerics/user_interaction.h"
#include "surface/file_input_buffer.h"
#include "surface/study.h"

#include <algorithm>
#include <cstring>
#include <istream>
#include <optional>

namespace {

// Maps reserved ahead of reading; more grow the vector as they are read.
constexpr std::size_t RESERVED_MAPS = 16;

// The signature, compared bit for bit: WORKSPACE_LOADED when it matches,
// WORKSPACE_NOT_A_WORKSPACE when it differs, WORKSPACE_DAMAGED when the file is shorter.
WORKSPACE_LOAD_RESULT read_signature(Record_Input& in) {
    double signature = 0.0;
    if (!in.read(signature)) return WORKSPACE_DAMAGED;
    const double expected = WORKSPACE_SIGNATURE;
    return std::memcmp(&signature, &expected, sizeof(double)) == 0 ? WORKSPACE_LOADED : WORKSPACE_NOT_A_WORKSPACE;
}

}  // namespace

bool STUDY_Class::save_study_to_stream(std::ostream& stream, const std::string& path, User_Interaction& ui) const {
    Record_Output out(stream);
    out.write(WORKSPACE_SIGNATURE);
    out.write(Workspace_Version);
    bool ok = out.write_string(Import_Source_Path);
    ok = ok && out.write_string(path);
    ok = ok && out.write_count(Surfaces.size());
    for (std::size_t i = 0; ok && i < Surfaces.size(); ++i) {
        // Reported only once the map's whole record has reached the stream.
        ok = Surfaces[i].save_object_to_stream(out, &ui) == 1 && !out.failed();
        if (ok) progress_add(&ui, "Surface " + std::to_string(i) + " saved.");
    }
    ok = ok && Computational_Module.save_object_to_stream(out) == 1;
    return ok && !out.failed();
}

int STUDY_Class::save_study(const std::string& path, User_Interaction& ui) {
    const std::string error = write_file_atomically(
        path, [&](std::ostream& out) { return save_study_to_stream(out, path, ui); });
    if (!error.empty()) {
        ui.message("Unable to save study file: " + path + "\n" + error);
        return -1;
    }
    Study_File_Name = path;
    return 1;
}

WORKSPACE_LOAD_RESULT STUDY_Class::load_study_from_stream(std::istream& stream, User_Interaction& ui) {
    Record_Input in(stream);
    if (const WORKSPACE_LOAD_RESULT signature = read_signature(in); signature != WORKSPACE_LOADED) return signature;
    progress_add(&ui, "File signature verified...");
    std::int32_t version = 0;
    if (!in.read_version(version)) return WORKSPACE_DAMAGED;
    if (version < 1 || version > Workspace_Version) {
        ui.pump();
        return WORKSPACE_UNSUPPORTED_VERSION;
    }
    progress_add(&ui, "File version: " + std::to_string(version));

    std::string import_source_path;
    if (version >= 3) import_source_path = in.read_string();
    std::string stored_file_name = in.read_string();
    std::int32_t count = 0;
    if (!in.read_count(count, Surface_Class::Min_Record_Size)) return WORKSPACE_DAMAGED;

    std::vector<Surface_Class> maps;
    maps.reserve(std::min(static_cast<std::size_t>(count), RESERVED_MAPS));
    for (std::int32_t i = 1; i <= count; ++i) {
        progress_add(&ui, progress_count("Loading surface ", i, count));
        Surface_Class map;
        if (map.load_object_from_stream(in, &ui) != 1 || in.damaged()) return WORKSPACE_DAMAGED;
        maps.push_back(std::move(map));
    }
    std::optional<Computational_Module_Class> parameters;
    if (version >= 2) {
        parameters = Computational_Module;
        parameters->load_object_from_stream(in);
        if (in.damaged()) return WORKSPACE_DAMAGED;
    }

    Surfaces = std::move(maps);
    Study_File_Name = std::move(stored_file_name);
    if (version >= 3) Import_Source_Path = std::move(import_source_path);
    if (parameters) Computational_Module = std::move(*parameters);
    return WORKSPACE_LOADED;
}

WORKSPACE_LOAD_RESULT STUDY_Class::load_study(const std::string& path, User_Interaction& ui) {
    File_Input_Buffer buffer;
    if (!buffer.open(path)) return WORKSPACE_CANNOT_OPEN;
    std::istream file(&buffer);
    return load_study_from_stream(file, ui);
}

WORKSPACE_LOAD_RESULT STUDY_Class::append_study_from_stream(std::istream& stream, User_Interaction& ui) {
    Record_Input in(stream);
    if (const WORKSPACE_LOAD_RESULT signature = read_signature(in); signature != WORKSPACE_LOADED) return signature;
    progress_add(&ui, "File signature verified...");
    std::int32_t version = 0;
    if (!in.read_version(version)) return WORKSPACE_DAMAGED;
    if (version != 3) {
        ui.pump();
        return WORKSPACE_UNSUPPORTED_VERSION;
    }
    progress_add(&ui, "File version: 3");
    std::string import_source_path = in.read_string();
    std::string stored_file_name = in.read_string();
    progress_add(&ui, "Loading surface");
    std::int32_t count = 0;
    if (!in.read_count(count, Surface_Class::Min_Record_Size)) return WORKSPACE_DAMAGED;
    if (count == 0) return WORKSPACE_DAMAGED;  // nothing to append

    Surface_Class map;
    if (map.load_object_from_stream(in, &ui) != 1 || in.damaged()) return WORKSPACE_DAMAGED;
    // With one map the parameters follow it; with more, the next map's record does and
    // the study keeps its parameters.
    std::optional<Computational_Module_Class> parameters;
    if (count == 1) {
        parameters = Computational_Module;
        parameters->load_object_from_stream(in);
        if (in.damaged()) return WORKSPACE_DAMAGED;
    }

    Surfaces.push_back(std::move(map));
    Import_Source_Path = std::move(import_source_path);
    Study_File_Name = std::move(stored_file_name);
    if (parameters) Computational_Module = std::move(*parameters);
    return WORKSPACE_LOADED;
}

WORKSPACE_LOAD_RESULT STUDY_Class::load_study_append2nd_one(const std::string& path, User_Interaction& ui) {
    File_Input_Buffer buffer;
    if (!buffer.open(path)) return WORKSPACE_CANNOT_OPEN;
    std::istream file(&buffer);
    return append_study_from_stream(file, ui);
}
