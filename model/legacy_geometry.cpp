// Readers of the earlier product's mesh node and triangle records.

#include "model/geometry_triangle.h"
#include "model/geometry_vertex.h"
#include "model/legacy_records.h"
#include "model/record_stream.h"

// Versions 7 and 8 (the same layout). The node's values, the dropped int32 list and the
// int32 fields without a member are read and dropped: Values stays as it was (empty in
// a fresh node), Removed and Nearest_Data_Point keep theirs.
int Geometry_Vertex::load_dravo_object_from_stream(Record_Input& in, const Values_List_Class*) {
    std::int32_t version = 0;
    if (!in.read_version(version)) return -1;
    if (version != 7 && version != 8) {
        in.reject_version();
        return -1;
    }
    in.read(Position);
    in.read(Original_Position);
    if (!skip_bytes(in, 4)) return 1;
    in.read(Normal);
    if (!in.read_vector(Neighbour_Nodes) || !in.read_vector(Neighbour_Triangles)) return 1;
    in.read(Data_Point_Type);
    in.read(Spare_Int);
    in.read(Region_Id);

    // The value block: rows, columns, rows x columns real64, skipped without allocating.
    std::int32_t rows = 0, cols = 0;
    if (!in.read(rows) || !in.read(cols)) return 1;
    std::int64_t bytes = 0;
    if (rows < 0 || cols < 0 || __builtin_mul_overflow(std::int64_t{rows} * std::int64_t{cols}, std::int64_t{8}, &bytes)) {
        in.mark_damage();
        return 1;
    }
    if (!skip_bytes(in, bytes)) return 1;
    if (!skip_counted_list(in, 4)) return 1;

    for (auto* flags : {&Focal_Flags, &LIA_Flags, &LRA_Flags, &Extra_Flags})
        if (!in.read_vector(*flags)) return 1;
    in.read(Closest_Data_Point);
    skip_bytes(in, 4);
    in.read_bool(Has_Data);
    return 1;
}

// Version 1: nodes, normal, Spare_Real, Removed; 2 adds Segment_Id; 3 adds a dropped
// int32, Spare_Int and Area. The segment id is then translated to the program's ids.
int Geometry_Triangle::load_dravo_object_from_stream(Record_Input& in) {
    std::int32_t version = 0;
    if (!in.read_version(version)) return -1;
    if (version < 1 || version > 3) {
        in.reject_version();
        return -1;
    }
    in.read(Nodes);
    in.read(Normal);
    in.read(Spare_Real);
    in.read(Removed);
    if (version >= 2) in.read(Segment_Id);
    if (version >= 3) {
        skip_bytes(in, 4);
        in.read(Spare_Int);
        in.read(Area);
    }
    Segment_Id = translate_legacy_segment_id(Segment_Id);
    return 1;
}
