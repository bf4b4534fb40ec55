/*
 * Stores one occurrence with its cells as interleaved node and sample pairs, and splits them into
 * two parallel lists again on reading. Writing uses the newest layout, while reading accepts older
 * ones by skipping the fields they lack. The reader returns nothing, so damage is seen only
 * through the Record_Input or stream.
 */
#include "model/phase_singularity.h"

#include "model/record_stream.h"

int Phase_Singularity_Class::save_object_to_stream(std::ostream* out) const {
    Record_Output o(*out);
    return save_object_to_stream(o);
}

// version, Start_Ptr, Stop_Ptr, Extra_Value, n, n × (node, sample), Deleted, Central_Node_Ptr.
int Phase_Singularity_Class::save_object_to_stream(Record_Output& out) const {
    if (Node_Ptrs.size() != Sample_Ptrs.size() || !Record_Output::count_fits(Node_Ptrs.size())) {
        out.mark_failure();
        return -1;
    }
    out.write(Record_Version);
    out.write(Start_Ptr);
    out.write(Stop_Ptr);
    out.write(Extra_Value);
    out.write_count(Node_Ptrs.size());
    // Pairs are gathered so that one call writes them all: nodes 5, 7 with samples 1, 2 become 5,
    // 1, 7, 2.
    std::vector<std::int32_t> cells(2 * Node_Ptrs.size());
    for (std::size_t i = 0; i < Node_Ptrs.size(); ++i) {
        cells[2 * i] = Node_Ptrs[i];
        cells[2 * i + 1] = Sample_Ptrs[i];
    }
    out.write_array(cells.data(), cells.size());
    out.write_bool(Deleted);
    out.write(Central_Node_Ptr);
    return 1;
}

void Phase_Singularity_Class::load_object_from_stream(std::istream* in) {
    Record_Input r(*in);
    load_object_from_stream(r);
}

// Version 1: Start_Ptr, Stop_Ptr, cells. Version 2 adds Extra_Value after Stop_Ptr;
// version 3 adds Deleted and Central_Node_Ptr at the end.
void Phase_Singularity_Class::load_object_from_stream(Record_Input& in) {
    std::int32_t version = 0;
    in.read_version(version);
    if (version < 1 || version > Record_Version) {
        in.reject_version();
        return;
    }
    in.read(Start_Ptr);
    in.read(Stop_Ptr);
    if (version >= 2) in.read(Extra_Value);
    std::int32_t n = 0;
    // Each cell takes 8 bytes, two int32 values, hence the doubled element count below.
    in.read_count(n, 8);
    std::vector<std::int32_t> cells;
    in.read_elements(cells, 2 * static_cast<std::size_t>(n));
    // Sized from what was actually read, not from n, so both lists stay equally long.
    const std::size_t count = cells.size() / 2;  // 0 after damage
    Node_Ptrs.resize(count);
    Sample_Ptrs.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        Node_Ptrs[i] = cells[2 * i];
        Sample_Ptrs[i] = cells[2 * i + 1];
    }
    if (version >= 3) {
        in.read_bool(Deleted);
        in.read(Central_Node_Ptr);
    }
}
