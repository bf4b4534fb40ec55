// The earlier product's (Dravo) study files: read only.
//
//   real64 signature 5555.7777, int32 study version (4 or 5), patient record,
//   int32 geometry version (2 or 3), int32 volume version and its block
//   (1: volume, segmentation, three real64; 2: as 1, then ten 3-D arrays, a count m and
//   m 3-D arrays; other: nothing), int32 map count, the map records (versions 8-10),
//   8 trailing bytes.
//
// Both study operations read into fresh objects (maps, patient record, volume and
// segmentation) and move them into the study only when the whole read succeeded: on
// any failure the study stays exactly as it was. A file without a volume block leaves
// the study's volume and segmentation as they were. Every count and dimension is checked
// against the bytes left before anything is allocated for it.

#include "model/legacy_records.h"
#include "model/record_stream.h"
#include "model/volume_records.h"
#include "numerics/user_interaction.h"
#include "surface/file_input_buffer.h"
#include "surface/study.h"
#include "surface/surface.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <fstream>
#include <istream>
#include <type_traits>

namespace {

// Smallest version-8 map record: version, three counts, name count, Reserved_Int, ten
// landmarks, three path nodes, three markers, three flags, three normals.
constexpr std::int64_t Legacy_Map_Min_Size = 4 + 12 + 4 + 4 + 40 + 12 + 72 + 3 + 72;  // 223
constexpr std::size_t Chunk_Bytes = std::size_t{1} << 20;

// n records of one kind into a vector of n default elements, each read by `read`.
// False at the first damage (or a refused count).
template <typename T, typename Read>
bool read_list(Record_Input& in, std::vector<T>& list, std::int64_t min_size, Read read) {
    std::int32_t n = 0;
    const bool counted = in.read_count(n, min_size);
    list.clear();
    if (!counted) return false;
    list.resize(static_cast<std::size_t>(n));
    for (T& element : list) {
        read(element);
        if (in.damaged()) return false;
    }
    return true;
}

// A matrix stored as rows, columns and rows x columns real32, row after row, into a
// column-major matrix: element (i, j) at i + j * Rows. The rows come in chunks of about
// 1 MiB and are spread into the matrix's storage directly. False on damage.
template <typename Matrix>
bool read_row_major_matrix(Record_Input& in, Matrix& m, User_Interaction* ui, const std::string& label) {
    std::int32_t rows = 0, cols = 0;
    if (!in.read(rows) || !in.read(cols)) return false;
    std::int64_t count = 0;
    std::int64_t bytes = 0;
    const std::int64_t left = in.bytes_left();
    if (rows < 0 || cols < 0 || __builtin_mul_overflow(std::int64_t{rows}, std::int64_t{cols}, &count) ||
        __builtin_mul_overflow(count, std::int64_t{4}, &bytes) || left < 0 || bytes > left) {
        in.mark_damage();
        return false;
    }
    if (ui != nullptr) {
        progress_add(ui, label + " X: " + std::to_string(rows));
        progress_add(ui, label + " Y: " + std::to_string(cols));
    }
    if (!m.create_matrix(rows, cols)) {
        in.mark_damage();
        return false;
    }
    auto& data = m.Data;
    using Element = typename std::remove_reference_t<decltype(data)>::value_type;
    const std::size_t r = static_cast<std::size_t>(rows);
    const std::size_t c = static_cast<std::size_t>(cols);
    if (r == 0 || c == 0) return true;
    const std::size_t rows_per_chunk = std::max<std::size_t>(1, Chunk_Bytes / (c * sizeof(float)));
    std::vector<float> chunk;
    for (std::size_t i0 = 0; i0 < r; i0 += rows_per_chunk) {
        const std::size_t k = std::min(rows_per_chunk, r - i0);
        chunk.resize(k * c);
        if (!in.read_array(chunk.data(), chunk.size())) return false;
        for (std::size_t j = 0; j < c; ++j) {
            auto* column = data.data() + j * r + i0;
            const float* source = chunk.data() + j;
            for (std::size_t i = 0; i < k; ++i) column[i] = static_cast<Element>(source[i * c]);
        }
    }
    return true;
}

}  // namespace

// Version 8: nodes, triangles, sets, name, Reserved_Int, landmarks, path nodes (start,
// end, intermediate), registration markers; 9 adds the connectivity and MPC matrices;
// 10 adds four occurrence lists (Focal, LRA, LIA appended; the fourth dropped) and the
// progress lines. Everything is read into a fresh map and moved into this one only when
// the whole record was read. Returns 1 (damage is on the stream), or -1 for another
// version after the message.
int Surface_Class::load_dravo_object_from_stream(Record_Input& in, User_Interaction* ui) {
    std::int32_t version = 0;
    if (!in.read_version(version)) return 1;
    progress_add(ui, "Surface version: " + std::to_string(version));
    if (version < 8 || version > 10) {
        if (ui != nullptr) ui->message("Unsupported surface version in surface: version=" + std::to_string(version));
        in.reject_version();
        return -1;
    }
    const bool v10 = version == 10;
    User_Interaction* const v10_ui = v10 ? ui : nullptr;
    Surface_Class fresh;
    const Values_List_Class* values = &Values_List;

    if (!read_list(in, fresh.Surface_Node_Set, legacy_record_size::Node,
                   [&](Geometry_Vertex& node) { node.load_dravo_object_from_stream(in, values); }))
        return 1;
    progress_add(v10_ui, std::to_string(fresh.Surface_Node_Set.size()) + " nodes loaded");
    if (!read_list(in, fresh.Triangles_Set, legacy_record_size::Triangle,
                   [&](Geometry_Triangle& triangle) { triangle.load_dravo_object_from_stream(in); }))
        return 1;
    progress_add(v10_ui, std::to_string(fresh.Triangles_Set.size()) + " triangles loaded");
    if (!read_list(in, fresh.Data_Point_Set, legacy_record_size::Data_Point_Set,
                   [&](Data_Point_Set_Class& set) { set.load_dravo_object_from_stream(in, values, ui); }))
        return 1;
    progress_add(v10_ui, std::to_string(fresh.Data_Point_Set.size()) + " data points set loaded");

    fresh.Surface_Name = Surface_Name;
    std::string name = in.read_string();
    if (!name.empty()) fresh.Surface_Name = std::move(name);  // length 0 keeps the name
    progress_add(v10_ui, "Name=" + fresh.Surface_Name);
    in.read(fresh.Reserved_Int);
    in.read(fresh.LV_Landmark_Node_Ptrs);
    progress_add(v10_ui, "Apex node ptr=" + std::to_string(fresh.LV_Landmark_Node_Ptrs[0]));
    in.read(fresh.Path_Start_Node_Ptr);
    in.read(fresh.Path_End_Node_Ptr);
    in.read(fresh.Path_Intermediate_Node_Ptr);
    ABC_Registration_Markers_Class& markers = fresh.ABC_Registration_Markers;
    in.read(markers.Points);
    for (bool& flag : markers.Set_Flags) in.read_bool(flag);
    in.read(markers.Normals);
    if (in.damaged()) return 1;
    progress_add(v10_ui, "Dravo auxiliary data loaded");

    if (version >= 9) {
        if (!read_row_major_matrix(in, fresh.Connectivity_Matrix, v10_ui, "connectivity matrix")) return 1;
        if (!read_row_major_matrix(in, fresh.MPC_Matrix, v10_ui, "MPC matrix")) return 1;
    }
    std::vector<Phase_Singularity_Class> lists[4];
    if (v10) {
        for (auto& list : lists)
            if (!read_list(in, list, Phase_Singularity_Class::Min_Record_Size,
                           [&](Phase_Singularity_Class& occurrence) { occurrence.load_object_from_stream(in); }))
                return 1;
    }

    // The whole record was read: move it in.
    Surface_Node_Set = std::move(fresh.Surface_Node_Set);
    Triangles_Set = std::move(fresh.Triangles_Set);
    Data_Point_Set = std::move(fresh.Data_Point_Set);
    Surface_Name = std::move(fresh.Surface_Name);
    Reserved_Int = fresh.Reserved_Int;
    LV_Landmark_Node_Ptrs = fresh.LV_Landmark_Node_Ptrs;
    Path_Start_Node_Ptr = fresh.Path_Start_Node_Ptr;
    Path_End_Node_Ptr = fresh.Path_End_Node_Ptr;
    Path_Intermediate_Node_Ptr = fresh.Path_Intermediate_Node_Ptr;
    ABC_Registration_Markers = fresh.ABC_Registration_Markers;
    if (version >= 9) {
        Connectivity_Matrix = std::move(fresh.Connectivity_Matrix);
        MPC_Matrix = std::move(fresh.MPC_Matrix);
    }
    if (v10) {
        for (auto [target, source] : {std::pair{&Focal_Occurrences, &lists[0]}, std::pair{&LRA_Occurrences, &lists[1]},
                                      std::pair{&LIA_Occurrences, &lists[2]}})
            target->insert(target->end(), std::make_move_iterator(source->begin()),
                           std::make_move_iterator(source->end()));
        progress_add(ui, "Surface loading finished");
    }
    return 1;
}

namespace {

// What a study file holds besides its maps; read into fresh objects.
struct Legacy_Study_Parts {
    Patient_Data_Class Patient_Data;
    bool Has_Volume = false;  // the file carries a volume block (volume version 1 or 2)
    Image_Matrix_Class Image_Volume;
    Segmented_Image_Class Volume_Segmentation;
};

// The signature, compared bit for bit.
bool read_legacy_signature(Record_Input& in) {
    double signature = 0.0;
    if (!in.read(signature)) return false;
    const double expected = EARLIER_PRODUCT_SIGNATURE;
    return std::memcmp(&signature, &expected, sizeof(double)) == 0;
}

// A 3-D array record read and dropped without storing its elements.
bool skip_array_3d(Record_Input& in) {
    std::int32_t version = 0;
    if (!in.read_version(version)) return false;
    if (version != Matrix_3D_double::Record_Version) {
        in.reject_version();
        return false;
    }
    return skip_bytes(in, 12) && skip_counted_list(in, 8);
}

// Signature to the volume block included. progress: the progress lines of the full
// load (the append writes none of its own). 1 when read, else the failure code.
WORKSPACE_LOAD_RESULT read_study_head(Record_Input& in, Legacy_Study_Parts& parts, User_Interaction& ui,
                                      bool progress) {
    auto line = [&](const std::string& text) {
        if (progress) progress_add(&ui, text);
    };
    if (!read_legacy_signature(in)) return WORKSPACE_DAMAGED;
    std::int32_t study_version = 0;
    if (!in.read_version(study_version)) return WORKSPACE_DAMAGED;
    line("Study version " + std::to_string(study_version));
    if (study_version != 4 && study_version != 5) return WORKSPACE_UNSUPPORTED_VERSION;

    parts.Patient_Data.load_object_from_stream(in);
    if (in.damaged()) return WORKSPACE_DAMAGED;
    line("Patient data loaded");

    std::int32_t geometry_version = 0;
    if (!in.read_version(geometry_version)) return WORKSPACE_DAMAGED;
    if (geometry_version != 2 && geometry_version != 3) return WORKSPACE_UNSUPPORTED_VERSION;
    line("Geometry version " + std::to_string(geometry_version));
    std::int32_t volume_version = 0;
    if (!in.read_version(volume_version)) return WORKSPACE_DAMAGED;
    line("Volume version " + std::to_string(volume_version));

    parts.Has_Volume = volume_version == 1 || volume_version == 2;
    if (parts.Has_Volume) {
        parts.Image_Volume.load_object_from_stream(in);
        if (in.damaged()) return WORKSPACE_DAMAGED;
        parts.Volume_Segmentation.load_object_from_stream(in);
        if (in.damaged()) return WORKSPACE_DAMAGED;
        line("Images loaded");
        if (!skip_bytes(in, 3 * 8)) return WORKSPACE_DAMAGED;
    }
    if (volume_version == 2) {
        line("Ensight loading pass 1");
        for (int k = 0; k < 10; ++k)
            if (!skip_array_3d(in)) return WORKSPACE_DAMAGED;
        line("Ensight loading pass 2");
        std::int32_t m = 0;
        if (!in.read_count(m, Matrix_3D_double::Min_Record_Size)) return WORKSPACE_DAMAGED;
        for (std::int32_t k = 0; k < m; ++k)
            if (!skip_array_3d(in)) return WORKSPACE_DAMAGED;
        line("Ensight loading pass 3");
    }
    return WORKSPACE_LOADED;
}

// One map record into map: 1, -3 for a map record version other than 8-10, -2 on damage.
WORKSPACE_LOAD_RESULT read_map(Record_Input& in, Surface_Class& map, User_Interaction& ui) {
    if (map.load_dravo_object_from_stream(in, &ui) == -1) return WORKSPACE_UNSUPPORTED_VERSION;
    return in.damaged() ? WORKSPACE_DAMAGED : WORKSPACE_LOADED;
}

// The patient record always; the volume and its segmentation when the file has them
// (otherwise the study keeps its own, as a file without a volume block says nothing
// about them).
void move_parts_into(STUDY_Class& study, Legacy_Study_Parts& parts) {
    study.Patient_Data = std::move(parts.Patient_Data);
    if (!parts.Has_Volume) return;
    study.Image_Volume = std::move(parts.Image_Volume);
    study.Volume_Segmentation = std::move(parts.Volume_Segmentation);
}

}  // namespace

WORKSPACE_LOAD_RESULT STUDY_Class::load_dravo_study_from_stream(std::istream& stream, User_Interaction& ui) {
    try {
        Record_Input in(stream);
        Legacy_Study_Parts parts;
        const WORKSPACE_LOAD_RESULT head = read_study_head(in, parts, ui, true);
        if (head != WORKSPACE_LOADED) return head;

        std::int32_t count = 0;
        if (!in.read_count(count, Legacy_Map_Min_Size)) return WORKSPACE_DAMAGED;
        progress_add(&ui, "Surfaces to load number: " + std::to_string(count));
        std::vector<Surface_Class> maps;
        maps.reserve(std::min<std::size_t>(static_cast<std::size_t>(count), 16));
        for (std::int32_t i = 0; i < count; ++i) {
            progress_add(&ui, "Loding surface: " + std::to_string(i));
            Surface_Class map;
            const WORKSPACE_LOAD_RESULT result = read_map(in, map, ui);
            if (result != WORKSPACE_LOADED) return result;
            maps.push_back(std::move(map));
        }
        if (!skip_bytes(in, 8)) return WORKSPACE_DAMAGED;

        Surfaces = std::move(maps);
        move_parts_into(*this, parts);
        return WORKSPACE_LOADED;
    } catch (const std::exception&) {  // storage for a valid but huge file: the study stays as it was
        return WORKSPACE_DAMAGED;
    }
}

WORKSPACE_LOAD_RESULT STUDY_Class::append_dravo_study_from_stream(std::istream& stream, User_Interaction& ui) {
    try {
        Record_Input in(stream);
        Legacy_Study_Parts parts;
        const WORKSPACE_LOAD_RESULT head = read_study_head(in, parts, ui, false);
        if (head != WORKSPACE_LOADED) return head;

        std::int32_t count = 0;
        if (!in.read_count(count, Legacy_Map_Min_Size) || count == 0) return WORKSPACE_DAMAGED;
        Surface_Class map;
        const WORKSPACE_LOAD_RESULT result = read_map(in, map, ui);
        if (result != WORKSPACE_LOADED) return result;

        Surfaces.push_back(std::move(map));
        move_parts_into(*this, parts);
        return WORKSPACE_LOADED;
    } catch (const std::exception&) {
        return WORKSPACE_DAMAGED;
    }
}

WORKSPACE_LOAD_RESULT STUDY_Class::load_dravo_study(const std::string& path, User_Interaction& ui) {
    File_Input_Buffer buffer;
    if (!buffer.open(path)) return WORKSPACE_CANNOT_OPEN;
    std::istream file(&buffer);
    return load_dravo_study_from_stream(file, ui);
}

WORKSPACE_LOAD_RESULT STUDY_Class::load_dravo_study_append2nd_one(const std::string& path, User_Interaction& ui) {
    File_Input_Buffer buffer;
    if (!buffer.open(path)) return WORKSPACE_CANNOT_OPEN;
    std::istream file(&buffer);
    return append_dravo_study_from_stream(file, ui);
}

bool starts_with_earlier_product_signature(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    double signature = 0.0;
    if (!file.read(reinterpret_cast<char*>(&signature), sizeof signature)) return false;
    const double expected = EARLIER_PRODUCT_SIGNATURE;
    return std::memcmp(&signature, &expected, sizeof(double)) == 0;
}
