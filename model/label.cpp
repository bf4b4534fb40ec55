/*
 * Saves and loads a text label as one versioned record; the plain stream overloads pass on to the
 * record overloads, which must keep the same field order.
 */
#include "model/label.h"

#include "model/record_stream.h"

int Label_Class::save_object_to_stream(std::ostream* out) const {
    Record_Output o(*out);
    return save_object_to_stream(o);
}

int Label_Class::save_object_to_stream(Record_Output& out) const {
    out.write(Record_Version);
    // When this fails, the version field is already in the stream.
    if (!out.write_string(Text)) return -1;
    out.write(Position);
    out.write(Normal);
    return 1;
}

int Label_Class::load_object_from_stream(std::istream* in) {
    Record_Input r(*in);
    return load_object_from_stream(r);
}

int Label_Class::load_object_from_stream(Record_Input& in) {
    std::int32_t version = 0;
    in.read_version(version);
    if (version != Record_Version) {
        in.reject_version();
        return -1;
    }
    Text = in.read_string();
    in.read(Position);
    in.read(Normal);
    return 1;
}
