// The earlier product's ablation point, ablation lesion and path records, and the
// lesion's twins in the workspace ablation point format (no caller in the program).

#include "model/ablation_lesion.h"
#include "model/ablation_point.h"
#include "model/legacy_records.h"
#include "model/path_class.h"
#include "model/record_stream.h"

// Version 1: Position, Third_Point, Extra_Real; 2 puts Extra_Int first; 3 adds
// Second_Point after Position; 4 adds 8 dropped bytes; 5 adds, after Extra_Int, an int32
// whose lowest byte is the hidden flag.
int Ablation_Point_Class::load_dravo_object_from_stream(Record_Input& in) {
    std::int32_t version = 0;
    if (!in.read_version(version)) return -1;
    if (version < 1 || version > 5) {
        in.reject_version();
        return -1;
    }
    if (version >= 2) in.read(Extra_Int);
    if (version == 5) {
        std::uint32_t flags = 0;
        if (in.read(flags)) Hidden = (flags & 0xFFu) != 0;
    }
    in.read(Position);
    if (version >= 3) in.read(Second_Point);
    in.read(Third_Point);
    in.read(Extra_Real);
    if (version >= 4) skip_bytes(in, 8);
    return 1;
}

namespace {

// Version 1: count, then that many points, each read over a default point by `read`.
template <typename Read>
int load_lesion(Ablation_Lesion_Class& lesion, Record_Input& in, std::int64_t min_point_size, Read read) {
    std::int32_t version = 0;
    if (!in.read_version(version)) return -1;
    if (version != 1) {
        in.reject_version();
        return -1;
    }
    std::int32_t n = 0;
    const bool counted = in.read_count(n, min_point_size);
    lesion.Ablation_Points.clear();
    if (!counted) return 1;
    lesion.Ablation_Points.resize(static_cast<std::size_t>(n));
    for (Ablation_Point_Class& point : lesion.Ablation_Points) {
        read(point);
        if (in.damaged()) return 1;
    }
    return 1;
}

}  // namespace

int Ablation_Lesion_Class::load_dravo_object_from_stream(Record_Input& in) {
    return load_lesion(*this, in, legacy_record_size::Ablation_Point,
                       [&in](Ablation_Point_Class& p) { p.load_dravo_object_from_stream(in); });
}

int Ablation_Lesion_Class::load_object_from_stream(Record_Input& in) {
    return load_lesion(*this, in, Ablation_Point_Class::Min_Record_Size,
                       [&in](Ablation_Point_Class& p) { p.load_object_from_stream(in); });
}

int Ablation_Lesion_Class::save_object_to_stream(Record_Output& out) const {
    if (!Record_Output::count_fits(Ablation_Points.size())) {
        out.mark_failure();
        return -1;
    }
    out.write<std::int32_t>(1);
    out.write_count(Ablation_Points.size());
    for (const Ablation_Point_Class& point : Ablation_Points)
        if (point.save_object_to_stream(out) != 1) return -1;
    return 1;
}

int Path_Class::load_object_from_stream(Record_Input& in) {
    std::int32_t version = 0;
    if (!in.read_version(version)) return -1;
    if (version != 1) {
        in.reject_version();
        return -1;
    }
    in.read(Path_Code);
    in.read_array(Path_Values, 8);
    return 1;
}

int Path_Class::save_object_to_stream(Record_Output& out) const {
    out.write<std::int32_t>(1);
    out.write(Path_Code);
    out.write_array(Path_Values, 8);
    return 1;
}
