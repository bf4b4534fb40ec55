/*
 * Writes an electrogram to a binary record and reads it back. Both directions handle the fields in
 * one fixed order with the version number first, so a change to the writer's order needs the same
 * change in the reader. The istream and ostream overloads only wrap the stream and pass on to the
 * record overloads.
 */
#include "model/electrogram.h"

#include "model/record_stream.h"

#include <algorithm>

namespace {

// Samples are stored as 32-bit floats: narrowed on writing, widened on reading.
bool write_float32_vector(Record_Output& out, const std::vector<double>& values) {
    if (!out.write_count(values.size())) return false;
    constexpr std::size_t chunk = 4096;
    float buffer[chunk];
    // The fixed buffer avoids a second full-size copy of the signal: 10000 values go out as blocks
    // of 4096, 4096 and 1808.
    for (std::size_t i = 0; i < values.size(); i += chunk) {
        const std::size_t n = std::min(chunk, values.size() - i);
        for (std::size_t k = 0; k < n; ++k) buffer[k] = static_cast<float>(values[i + k]);
        out.write_array(buffer, n);
    }
    return true;
}

bool read_float32_vector(Record_Input& in, std::vector<double>& values) {
    return in.read_vector_as<float>(values);
}

}  // namespace

int Electrogram::save_object_to_stream(std::ostream* out) const {
    Record_Output rec(*out);
    return save_object_to_stream(rec);
}

int Electrogram::save_object_to_stream(Record_Output& out) const {
    // Refuse before writing anything when a count does not fit its field.
    for (std::size_t n : {Name.size(), Samples.size(), Phase_Samples.size(), Index_List_1.size(),
                          Index_List_2.size(), Activity_Intervals.size(), Local_Peaks.size(),
                          Index_List_3.size(), Local_Activations.Activations.size()}) {
        if (!Record_Output::count_fits(n)) {
            out.mark_failure();
            return -1;
        }
    }
    out.write<std::int32_t>(Record_Version);
    out.write_string(Name);
    // The result can be ignored here because the sample counts were checked above and failed() is
    // read at the end.
    write_float32_vector(out, Samples);
    write_float32_vector(out, Phase_Samples);
    out.write(Extra_Real);
    out.write(Time_Step);
    out.write_vector(Index_List_1);
    out.write_vector(Index_List_2);
    out.write_vector(Activity_Intervals);
    out.write_vector(Local_Peaks);
    Local_Activations.save_object_to_stream(out);
    out.write_vector(Index_List_3);
    return out.failed() ? -1 : 1;
}

int Electrogram::load_object_from_stream(std::istream* in) {
    Record_Input rec(*in);
    return load_object_from_stream(rec);
}

int Electrogram::load_object_from_stream(Record_Input& in) {
    std::int32_t version = 0;
    if (!in.read_version(version)) return -1;
    if (version < 1 || version > Record_Version) {
        in.reject_version();
        return -1;
    }
    Name = in.read_string();
    read_float32_vector(in, Samples);
    // These two fields sit in the middle of the record, so the test must stay here: a version 2
    // record goes from Samples straight to Time_Step.
    if (version >= 3) {
        read_float32_vector(in, Phase_Samples);
        in.read(Extra_Real);
    }
    in.read(Time_Step);
    in.read_vector(Index_List_1);
    in.read_vector(Index_List_2);
    in.read_vector(Activity_Intervals);
    in.read_vector(Local_Peaks);
    if (version >= 2) Local_Activations.load_object_from_stream(in);
    if (version >= 4) in.read_vector(Index_List_3);
    // Reached for each accepted version; the results of the field reads do not change it.
    return 1;
}
