// The surface record: the file form of one map, version 10 written, 1 to 10 read.
//
// Fields in file order (the version that added each): tag "Surface" (1), version (1),
// value kinds (1), nodes (1), triangles (1), data point sets (1), the two reserved sets
// (3), name, reserved int, ten LV landmarks, ablation points (1), labels (6), path
// start, intermediate and end (2), images (4), registration markers, their flags and
// normals (5), mapping system (7), centring offset (8), connectivity matrix rows, cols
// and elements as real32, row index outer (9), linking radius (10).

#include "model/record_stream.h"
#include "numerics/index_checks.h"
#include "numerics/user_interaction.h"
#include "surface/surface.h"

#include <algorithm>
#include <istream>
#include <new>
#include <ostream>
#include <string>

namespace {


// Floats moved per block of the matrix conversion (4 MiB).
constexpr std::int64_t MATRIX_BLOCK_FLOATS = std::int64_t{1} << 20;
// Elements reserved ahead of reading; larger vectors grow as they are read.
constexpr std::size_t RESERVE_BYTES = std::size_t{16} << 20;

// Stops at the first record that fails, so a false return can leave a count followed by fewer
// records than it announces.
template <typename T>
bool write_records(Record_Output& out, const std::vector<T>& items) {
    if (!out.write_count(items.size())) return false;
    for (const T& item : items)
        if (item.save_object_to_stream(out) != 1) return false;
    return true;
}

// A counted vector of records, each read over a default element and appended. The count
// is checked against the bytes left (each record takes at least min_size bytes).
template <typename T>
bool read_records(Record_Input& in, std::vector<T>& out, std::int64_t min_size) {
    // Emptied first; on failure the records read so far stay in out, so callers pass a temporary
    // and drop it.
    out.clear();
    std::int32_t n = 0;
    if (!in.read_count(n, min_size)) return false;
    // The count comes from the file, and an element in memory may be larger than its minimum on
    // file, so the reservation is capped. With 200-byte elements and a count of 1,000,000,
    // 16777216 / 200 gives room for 83,886; push_back grows the rest.
    out.reserve(std::min(static_cast<std::size_t>(n), RESERVE_BYTES / sizeof(T)));
    for (std::int32_t i = 0; i < n; ++i) {
        T item;
        item.load_object_from_stream(in);
        // The element's return value is not used; the stream's damage flag decides, and it is
        // tested before the append so a half-read element is not kept.
        if (in.damaged()) return false;
        out.push_back(std::move(item));
    }
    return true;
}

void write_point(Record_Output& out, const Point_3D& p) {
    out.write(p.x);
    out.write(p.y);
    out.write(p.z);
}

// Reads into q first, so p keeps its old value unless all three coordinates arrive.
bool read_point(Record_Input& in, Point_3D& p) {
    Point_3D q;
    if (!in.read(q.x) || !in.read(q.y) || !in.read(q.z)) return false;
    p = q;
    return true;
}

// Rows, columns, then the elements row by row as real32. The matrix keeps its elements
// column after column, so blocks of rows are gathered into a row-major buffer first.
void write_matrix(Record_Output& out, const Float_Matrix_2D& m) {
    // Negative dimensions are written as 0, because read_matrix treats a negative one as damage.
    const std::int32_t rows = std::max(0, m.Rows);
    const std::int32_t cols = std::max(0, m.Cols);
    out.write(rows);
    out.write(cols);
    const std::int64_t r = rows, c = cols;
    // The dimensions are already written, so a 0 by 5 matrix keeps its shape; returning here also
    // keeps c = 0 away from the division below.
    if (r == 0 || c == 0) return;
    const std::vector<float>& data = m.Data;
    if (static_cast<std::int64_t>(data.size()) != r * c) {
        // Storage not matching its dimensions: element by element through the accessor.
        for (std::int64_t i = 0; i < r; ++i)
            for (std::int64_t j = 0; j < c; ++j) out.write(static_cast<float>(m.get_value(i, j)));
        return;
    }
    if (c <= MATRIX_BLOCK_FLOATS) {
        // As many whole rows as fit in a block: with 1,000 columns, 1048576 / 1000 gives 1,048
        // rows, so 2,500 rows go out as 1,048, 1,048 and 404.
        const std::int64_t block_rows = std::max<std::int64_t>(1, MATRIX_BLOCK_FLOATS / c);
        std::vector<float> buffer(static_cast<std::size_t>(std::min(block_rows, r) * c));
        for (std::int64_t i0 = 0; i0 < r; i0 += block_rows) {
            const std::int64_t b = std::min(block_rows, r - i0);
            for (std::int64_t j = 0; j < c; ++j) {
                // Element (row, col) lies at col * r + row in memory and at k * c + j in the
                // buffer. With r = 3, c = 2 and i0 = 0, row 1 of column 1 moves from index 4 to
                // index 3.
                const float* column = data.data() + j * r + i0;
                for (std::int64_t k = 0; k < b; ++k) buffer[static_cast<std::size_t>(k * c + j)] = column[k];
            }
            out.write_array(buffer.data(), static_cast<std::size_t>(b * c));
        }
    } else {
        // A single row exceeds a block, so each row goes out in pieces: 2,500,000 columns become
        // 1,048,576, 1,048,576 and 402,848 floats. Neighbouring elements of a row lie r places
        // apart in memory, hence the gathering into the buffer.
        std::vector<float> buffer(static_cast<std::size_t>(MATRIX_BLOCK_FLOATS));
        for (std::int64_t i = 0; i < r; ++i)
            for (std::int64_t j0 = 0; j0 < c; j0 += MATRIX_BLOCK_FLOATS) {
                const std::int64_t b = std::min(MATRIX_BLOCK_FLOATS, c - j0);
                for (std::int64_t k = 0; k < b; ++k) buffer[static_cast<std::size_t>(k)] = data[static_cast<std::size_t>(i + (j0 + k) * r)];
                out.write_array(buffer.data(), static_cast<std::size_t>(b));
            }
    }
}

// Reads rows, columns and the elements into m. The element count is checked against the
// bytes left before the matrix is allocated.
bool read_matrix(Record_Input& in, Float_Matrix_2D& m) {
    std::int32_t rows = 0, cols = 0;
    if (!in.read(rows) || !in.read(cols)) return false;
    if (rows < 0 || cols < 0) {
        in.mark_damage();
        return false;
    }
    const std::int64_t r = rows, c = cols;
    // Two non-negative 32-bit factors cannot overflow a 64-bit product.
    const std::int64_t elements = r * c;
    const std::int64_t left = in.bytes_left();
    // The bytes left are divided rather than the elements multiplied by the float size, since a
    // product near 2^62 times 4 would overflow. With 100 bytes left, 25 elements pass and 26 are
    // damage.
    if (left >= 0 && elements > left / static_cast<std::int64_t>(sizeof(float))) {
        in.mark_damage();
        return false;
    }
    if (left < 0) {
        // The end is unknown: collect the elements in bounded steps, then place them.
        std::vector<float> flat;
        if (!in.read_elements(flat, static_cast<std::size_t>(elements))) return false;
        // A matrix that cannot be created throws, so the failure is not taken for a damaged
        // record.
        if (!m.create_matrix(rows, cols)) throw std::bad_alloc();
        for (std::int64_t i = 0; i < r; ++i)
            for (std::int64_t j = 0; j < c; ++j) m.Data[static_cast<std::size_t>(i + j * r)] = flat[static_cast<std::size_t>(i * c + j)];
        return true;
    }
    if (!m.create_matrix(rows, cols)) throw std::bad_alloc();
    if (elements == 0) return true;
    std::vector<float>& data = m.Data;
    if (c <= MATRIX_BLOCK_FLOATS) {
        // Undoes write_matrix: rows arrive in blocks and are scattered into columns. The blocks
        // leave no trace in the file, so the block size can change without changing the format.
        const std::int64_t block_rows = std::max<std::int64_t>(1, MATRIX_BLOCK_FLOATS / c);
        std::vector<float> buffer(static_cast<std::size_t>(std::min(block_rows, r) * c));
        for (std::int64_t i0 = 0; i0 < r; i0 += block_rows) {
            const std::int64_t b = std::min(block_rows, r - i0);
            if (!in.read_array(buffer.data(), static_cast<std::size_t>(b * c))) return false;
            for (std::int64_t j = 0; j < c; ++j) {
                float* column = data.data() + j * r + i0;
                for (std::int64_t k = 0; k < b; ++k) column[k] = buffer[static_cast<std::size_t>(k * c + j)];
            }
        }
    } else {
        std::vector<float> buffer(static_cast<std::size_t>(MATRIX_BLOCK_FLOATS));
        for (std::int64_t i = 0; i < r; ++i)
            for (std::int64_t j0 = 0; j0 < c; j0 += MATRIX_BLOCK_FLOATS) {
                const std::int64_t b = std::min(MATRIX_BLOCK_FLOATS, c - j0);
                if (!in.read_array(buffer.data(), static_cast<std::size_t>(b))) return false;
                for (std::int64_t k = 0; k < b; ++k) data[static_cast<std::size_t>(i + (j0 + k) * r)] = buffer[static_cast<std::size_t>(k)];
            }
    }
    return true;
}

}  // namespace

// Writes the fields in the exact order load_object_from_stream reads them; nothing in the stream
// names a field, so the two must change together. Once ok is false the later record writes are
// skipped, while plain writes and progress messages still run, so a result of -1 means the output
// is incomplete and not to be kept.
int Surface_Class::save_object_to_stream(Record_Output& out, User_Interaction* ui) const {
    bool ok = out.write_string(Surface_Class::Record_Tag);
    out.write(Record_Version);

    progress_add(ui, "Saving values table...");
    ok = ok && Values_List.save_object_to_stream(out) == 1;

    progress_add(ui, "Saving surface nodes...");
    ok = ok && write_records(out, Surface_Node_Set);

    progress_add(ui, "Saving surface triangles...");
    ok = ok && write_records(out, Triangles_Set);

    progress_add(ui, "Saving data point sets...");
    ok = ok && write_records(out, Data_Point_Set);
    ok = ok && Reserved_Data_Point_Set_1.save_object_to_stream(out) == 1;
    ok = ok && Reserved_Data_Point_Set_2.save_object_to_stream(out) == 1;

    progress_add(ui, "Saving auxiliary data...");
    ok = ok && out.write_string(Surface_Name);
    out.write(Reserved_Int);
    // No count is written, so LV_LANDMARKS_NUMBER is part of the format: changing it would shift
    // every later field. The same holds for the marker arrays below.
    for (std::int32_t landmark : LV_Landmark_Node_Ptrs) out.write(landmark);
    ok = ok && write_records(out, Ablation_Points);
    ok = ok && write_records(out, Labels);
    out.write(Path_Start_Node_Ptr);
    out.write(Path_Intermediate_Node_Ptr);
    out.write(Path_End_Node_Ptr);

    progress_add(ui, "Saving images...");
    ok = ok && Images.save_object_to_stream(out) == 1;
    for (const Point_3D& p : ABC_Registration_Markers.Points) write_point(out, p);
    for (bool flag : ABC_Registration_Markers.Set_Flags) out.write_bool(flag);
    for (const Point_3D& p : ABC_Registration_Markers.Normals) write_point(out, p);
    out.write(Mapping_System_Source);
    write_point(out, Centering_Offset);
    write_matrix(out, Connectivity_Matrix);
    out.write(Data_Points_Filling_Threshold_mm);

    // The results of the plain writes are not gathered in ok; out.failed() covers them here.
    return ok && !out.failed() ? 1 : -1;
}

int Surface_Class::save_object_to_stream(std::ostream* out, User_Interaction* ui) const {
    Record_Output record(*out);
    return save_object_to_stream(record, ui);
}

// Checks tag and version, reads the field groups into locals, then moves them into the map.
// Returns 1, or -1 before any member has been assigned. Groups are tested by version in file
// order, so an older record simply skips the groups it lacks.
int Surface_Class::load_object_from_stream(Record_Input& in, User_Interaction* ui) {
    const std::string tag = in.read_string();
    if (tag != Surface_Class::Record_Tag) {
        if (ui) ui->message("Corrupted file - loading surface segment");
        in.mark_damage();
        return -1;
    }
    std::int32_t version = 0;
    if (!in.read_version(version)) return -1;
    if (version < 1 || version > Record_Version) {
        in.reject_version();
        return -1;
    }

    // Everything is read into temporaries; the map changes only once the record is whole.
    Values_List_Class values = Values_List;
    std::vector<Geometry_Vertex> nodes;
    std::vector<Geometry_Triangle> triangles;
    std::vector<Data_Point_Set_Class> sets;
    Data_Point_Set_Class reserved_1, reserved_2;
    std::string name;
    std::int32_t reserved_int = 0;
    std::array<std::int32_t, LV_LANDMARKS_NUMBER> landmarks{};
    std::vector<Ablation_Point_Class> ablation_points;
    std::vector<Label_Class> labels;
    // For a version without these fields the zeros are not committed, so they do not overwrite
    // what the map holds.
    std::int32_t path_start = 0, path_intermediate = 0, path_end = 0;
    Images_List_Class images;
    ABC_Registration_Markers_Class markers;
    std::int32_t mapping_system = 0;
    Point_3D centering_offset;
    Float_Matrix_2D matrix;
    double linking_radius = 0.0;

    progress_add(ui, "Loading values table...");
    values.load_object_from_stream(in);
    if (in.damaged()) return -1;

    progress_add(ui, "Loading surface nodes...");
    if (!read_records(in, nodes, Geometry_Vertex::Min_Record_Size)) return -1;
    progress_add(ui, std::to_string(nodes.size()) + " surface nodes loaded.");

    progress_add(ui, "Loading triangles set...");
    if (!read_records(in, triangles, Geometry_Triangle::Min_Record_Size)) return -1;
    // A triangle must name nodes of this map; the topology could never use it otherwise.
    for (const Geometry_Triangle& t : triangles)
        for (std::int32_t n : t.Nodes)
            if (!valid_index(n, nodes.size())) {
                // The nodes are already read, so their number bounds the index: with 100 nodes, 0
                // to 99 pass and 100 or -1 is damage.
                in.mark_damage();
                return -1;
            }
    progress_add(ui, std::to_string(triangles.size()) + " surface triangles loaded.");

    progress_add(ui, "Loading data points sets...");
    if (!read_records(in, sets, Data_Point_Set_Class::Min_Record_Size)) return -1;
    progress_add(ui, std::to_string(sets.size()) + " data point sets loaded.");

    if (version >= 3) {
        reserved_1.load_object_from_stream(in);
        if (in.damaged()) return -1;
        reserved_2.load_object_from_stream(in);
        if (in.damaged()) return -1;
        progress_add(ui, "Loading auxiliary data...");
    }

    name = in.read_string();
    in.read(reserved_int);
    // Reads are not tested one by one; the damage check after the run covers them.
    for (std::int32_t& landmark : landmarks) in.read(landmark);
    if (in.damaged()) return -1;
    if (!read_records(in, ablation_points, Ablation_Point_Class::Min_Record_Size)) return -1;
    // Labels came in version 6 but stand before the version 2 path fields: a version 5 record goes
    // straight from ablation points to the path.
    if (version >= 6 && !read_records(in, labels, Label_Class::Min_Record_Size)) return -1;
    if (version >= 2) {
        in.read(path_start);
        in.read(path_intermediate);
        in.read(path_end);
        if (in.damaged()) return -1;
    }
    progress_add(ui, "Auxiliary data loaded.");

    if (version >= 4) {
        progress_add(ui, "Loading images...");
        images.load_object_from_stream(in);
        if (in.damaged()) return -1;
    }
    if (version >= 5) {
        for (Point_3D& p : markers.Points) read_point(in, p);
        for (bool& flag : markers.Set_Flags) in.read_bool(flag);
        for (Point_3D& p : markers.Normals) read_point(in, p);
        if (in.damaged()) return -1;
    }
    if (version >= 7 && !in.read(mapping_system)) return -1;
    if (version >= 8 && !read_point(in, centering_offset)) return -1;
    if (version >= 9 && !read_matrix(in, matrix)) return -1;
    if (version >= 10 && !in.read(linking_radius)) return -1;
    if (in.damaged()) return -1;

    // Commit what this version carries.
    Values_List = std::move(values);
    Surface_Node_Set = std::move(nodes);
    Triangles_Set = std::move(triangles);
    Data_Point_Set = std::move(sets);
    // Fields the version lacks keep what the map held. A version 2 record, for example, replaces
    // nodes, triangles, name and path but leaves labels, images, markers and the connectivity
    // matrix in place.
    if (version >= 3) {
        Reserved_Data_Point_Set_1 = std::move(reserved_1);
        Reserved_Data_Point_Set_2 = std::move(reserved_2);
    }
    Surface_Name = std::move(name);
    Reserved_Int = reserved_int;
    LV_Landmark_Node_Ptrs = landmarks;
    Ablation_Points = std::move(ablation_points);
    if (version >= 6) Labels = std::move(labels);
    if (version >= 2) {
        Path_Start_Node_Ptr = path_start;
        Path_Intermediate_Node_Ptr = path_intermediate;
        Path_End_Node_Ptr = path_end;
    }
    if (version >= 4) Images = std::move(images);
    if (version >= 5) ABC_Registration_Markers = markers;
    if (version >= 7) Mapping_System_Source = mapping_system;
    if (version >= 8) Centering_Offset = centering_offset;
    if (version >= 9) Connectivity_Matrix = std::move(matrix);
    if (version >= 10) Data_Points_Filling_Threshold_mm = linking_radius;
    // No neighbours, areas or normals are computed here; that remains for the caller.
    return 1;
}

// The damage flag goes away with the local record, so the return value has to carry the failure.
int Surface_Class::load_object_from_stream(std::istream* in, User_Interaction* ui) {
    Record_Input record(*in);
    return load_object_from_stream(record, ui);
}
