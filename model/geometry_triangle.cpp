/*
 * Writes and reads a mesh triangle as one fixed sequence of fields. The plain stream overloads
 * wrap their stream and hand over to the record overloads, where both directions must keep the
 * same order because no field is tagged.
 */
#include "model/geometry_triangle.h"

#include "model/record_stream.h"

int Geometry_Triangle::save_object_to_stream(std::ostream* out) const {
    Record_Output o(*out);
    return save_object_to_stream(o);
}

// version, 3 node indices, 3 float normal, Spare_Real, Removed, Segment_Id, Spare_Int, Area.
int Geometry_Triangle::save_object_to_stream(Record_Output& out) const {
    out.write(Record_Version);
    out.write(Nodes);
    out.write(Normal);
    out.write(Spare_Real);
    out.write(Removed);
    out.write(Segment_Id);
    out.write(Spare_Int);
    out.write(Area);
    return 1;
}

int Geometry_Triangle::load_object_from_stream(std::istream* in) {
    Record_Input r(*in);
    return load_object_from_stream(r);
}

int Geometry_Triangle::load_object_from_stream(Record_Input& in) {
    std::int32_t version = 0;
    in.read_version(version);
    if (version != Record_Version) {
        in.reject_version();
        return -1;
    }
    in.read(Nodes);
    in.read(Normal);
    in.read(Spare_Real);
    in.read(Removed);
    in.read(Segment_Id);
    in.read(Spare_Int);
    in.read(Area);
    // The reads above are not checked here, so 1 means only that the version was accepted.
    return 1;
}
