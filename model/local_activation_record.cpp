/*
 * Writes and reads activation lists as a versioned header followed by versioned elements. The
 * std::ostream and std::istream overloads only wrap the stream and forward to the record
 * overloads. The readers return 1 even after a failure, so callers have to ask the Record_Input
 * whether it is damaged.
 */
#include "model/local_activation_record.h"

#include "model/record_stream.h"

int save_local_activation_to_stream(const Local_Activation_Class& a, Record_Output& out) {
    out.write<std::int32_t>(Local_Activations_Vector::Element_Version);
    out.write<std::int32_t>(a.Sample_Index);
    out.write<std::int32_t>(a.Activation_Field_2);
    out.write<std::int32_t>(a.Activation_Field_3);
    out.write<double>(a.Activation_Value);
    return 1;
}

int load_local_activation_from_stream(Local_Activation_Class& a, Record_Input& in) {
    std::int32_t version = 0;
    if (!in.read_version(version)) return 1;
    if (version != Local_Activations_Vector::Element_Version) {
        in.reject_version();
        return 1;
    }
    in.read(a.Sample_Index);
    in.read(a.Activation_Field_2);
    in.read(a.Activation_Field_3);
    in.read(a.Activation_Value);
    return 1;
}

int Local_Activations_Vector::save_object_to_stream(std::ostream* out) const {
    Record_Output rec(*out);
    return save_object_to_stream(rec);
}

int Local_Activations_Vector::save_object_to_stream(Record_Output& out) const {
    // Tested before the first write, so a refused list leaves no partial record behind.
    if (!Record_Output::count_fits(Activations.size())) {
        out.mark_failure();
        return -1;
    }
    out.write<std::int32_t>(Record_Version);
    out.write_count(Activations.size());
    for (const Local_Activation_Class& a : Activations) save_local_activation_to_stream(a, out);
    return 1;
}

int Local_Activations_Vector::load_object_from_stream(std::istream* in) {
    Record_Input rec(*in);
    return load_object_from_stream(rec);
}

int Local_Activations_Vector::load_object_from_stream(Record_Input& in) {
    std::int32_t version = 0;
    if (!in.read_version(version)) return 1;
    if (version != Record_Version) {
        in.reject_version();
        return 1;
    }
    std::int32_t n = 0;
    // Checked against 4 bytes per element, not the full 24: with 100 bytes left a count of 25
    // passes, and the shortage shows up while reading elements.
    const bool counted = in.read_count(n, Min_Element_Size);
    Activations.clear();
    if (!counted) return 1;
    Activations.resize(static_cast<std::size_t>(n));
    for (Local_Activation_Class& a : Activations) {
        load_local_activation_from_stream(a, in);
        // The list keeps its length n after a break; elements not reached stay as resize made
        // them.
        if (in.damaged()) break;
    }
    return 1;
}
