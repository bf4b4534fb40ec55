// Readers of the earlier product's electrogram, data point and data point set records.

#include "model/data_point.h"
#include "model/data_point_set.h"
#include "model/electrogram.h"
#include "model/legacy_records.h"
#include "model/record_stream.h"
#include "numerics/user_interaction.h"

#include <bit>
#include <cstring>

namespace {

// The stored integer samples divided by d, read in one go: the int32 values land in the
// first half of the sample buffer and are widened in place from the last one down, so no
// second buffer is needed.
bool read_int_samples(Record_Input& in, std::vector<double>& samples, double d) {
    std::int32_t n = 0;
    if (!in.read_count(n, 4)) {
        samples.clear();
        return false;
    }
    std::vector<double> out;
    const std::size_t count = static_cast<std::size_t>(n);
    const std::size_t step = in.bytes_left() >= 0 ? count : std::size_t{1} << 18;  // unknown end: grow
    for (std::size_t at = 0; at < count;) {
        const std::size_t k = std::min(step, count - at);
        out.resize(at + k);
        char* raw = reinterpret_cast<char*>(out.data() + at);
        if (!in.read_array(raw, k * sizeof(std::int32_t))) {
            samples.clear();
            return false;
        }
        for (std::size_t i = k; i-- > 0;) {
            std::int32_t v;
            std::memcpy(&v, raw + i * sizeof(std::int32_t), sizeof v);
            const double value = static_cast<double>(v) / d;
            std::memcpy(raw + i * sizeof(double), &value, sizeof value);
        }
        at += k;
    }
    samples = std::move(out);
    return true;
}

// A non-empty stored name replaces the member; length 0 keeps it.
void read_name(Record_Input& in, std::string& member) {
    std::string text = in.read_string();
    if (!text.empty()) member = std::move(text);
}

}  // namespace

// Version 4 only. Samples are stored as integers with an amplitude divisor (0.0 stands
// for 32000.0); most other fields have no member and are dropped.
int Electrogram::load_dravo_object_from_stream(Record_Input& in, User_Interaction* ui) {
    std::int32_t version = 0;
    if (!in.read_version(version)) return -1;
    if (version != 4) {
        if (ui != nullptr) ui->message("Unsupported dravo import electrogram");
        in.reject_version();
        return -1;
    }
    if (!skip_bytes(in, 4)) return 1;
    read_name(in, Name);
    if (!skip_bytes(in, 8)) return 1;
    double divisor = 0.0;
    if (!in.read(divisor)) return 1;
    if (divisor == 0.0) divisor = 32000.0;
    if (!read_int_samples(in, Samples, divisor)) return 1;
    if (!skip_bytes(in, 4)) return 1;
    in.read(Time_Step);
    if (!skip_bytes(in, 2 * 8 + 8 * 4)) return 1;
    for (int k = 0; k < 4; ++k)
        if (!skip_counted_list(in, 4)) return 1;
    if (!in.read_vector(Analysis->Peak_Positions)) return 1;
    if (!skip_counted_list(in, 4)) return 1;
    Local_Activations.load_object_from_stream(in);
    if (in.damaged()) return 1;
    if (!skip_bytes(in, 4)) return 1;
    skip_counted_list(in, 4);
    return 1;
}

// Versions 1 to 5: see the field table of the earlier data point record. The point's
// values and the fields without a member are dropped; the ECG leads and channel signals
// have no earlier fields.
int Data_Point::load_dravo_object_from_stream(Record_Input& in, const Values_List_Class*, User_Interaction* ui) {
    std::int32_t version = 0;
    if (!in.read_version(version)) return -1;
    if (version < 1 || version > 5) {
        in.reject_version();
        return -1;
    }
    in.read(Identifier);
    skip_bytes(in, 4);
    in.read(Point_Type);
    if (version >= 2) skip_bytes(in, 4);
    in.read(Position);
    in.read(Original_Position);
    if (!skip_counted_list(in, 8)) return 1;
    for (Electrogram* e : {&Reference_Signal, &Roving_Signal, &ECG_Signal, &Reference_Signal_2}) {
        e->load_dravo_object_from_stream(in, ui);
        if (in.damaged()) return 1;
    }
    in.read(Reference_Annotation);
    in.read(LAT_Annotation);
    if (version <= 3) {
        skip_bytes(in, 4 * 4);
        // Two copies of the low 32 bits of Original_Position's z, the second one last.
        for (int k = 0; k < 2; ++k) {
            std::uint32_t word = 0;
            if (in.read(word)) Original_Position[2] = with_low_word(Original_Position[2], word);
        }
        skip_bytes(in, 2 * 4);
    }
    if (!in.read_vector(Spare_Reals)) return 1;
    if (version <= 3) skip_bytes(in, 1);
    in.read(Closest_Node);
    in.read(Utilized);
    in.read(Displayed);
    if (version >= 3 && !in.read_vector(Neighbouring_Data_Points)) return 1;
    if (version >= 5) {
        if (skip_counted_list(in, 4)) skip_counted_list(in, 4);
    }
    return 1;
}

// Versions 1 to 3: name, points, the two marked points and Spare_Real, paths; version 2
// adds the pattern occurrences, version 3 the ablation lesion and more progress lines.
// Removed_Data_Points is not touched. Stops at the first damage.
int Data_Point_Set_Class::load_dravo_object_from_stream(Record_Input& in, const Values_List_Class* value_table,
                                                        User_Interaction* ui) {
    std::int32_t version = 0;
    if (!in.read_version(version)) return -1;
    progress_add(ui, "data point set ver= " + std::to_string(version));
    if (version < 1 || version > 3) {
        in.reject_version();
        return -1;
    }
    read_name(in, Name);
    if (in.damaged()) return 1;
    if (version == 3) progress_add(ui, "data point set name= " + Name);

    std::int32_t n = 0;
    const bool counted = in.read_count(n, legacy_record_size::Data_Point);
    Data_Points.clear();
    if (!counted) return 1;
    if (version == 3) progress_add(ui, "data points number= " + std::to_string(n));
    Data_Points.resize(static_cast<std::size_t>(n));
    for (Data_Point& p : Data_Points) {
        p.load_dravo_object_from_stream(in, value_table, ui);
        if (in.damaged()) return 1;
    }
    in.read(Marked_Data_Point_1);
    in.read(Marked_Data_Point_2);
    in.read(Spare_Real);

    if (!in.read_count(n, legacy_record_size::Path)) return 1;
    if (version == 3) progress_add(ui, "paths number= " + std::to_string(n));
    for (std::int32_t k = 0; k < n; ++k) {
        Paths.emplace_back();
        Paths.back().load_object_from_stream(in);
        if (in.damaged()) return 1;
    }
    if (version >= 2) {
        const bool occurrences = in.read_count(n, Phase_Singularity_Class::Min_Record_Size);
        Phase_Singularities.clear();
        if (!occurrences) return 1;
        if (version == 3) progress_add(ui, "PS number= " + std::to_string(n));
        Phase_Singularities.resize(static_cast<std::size_t>(n));
        for (Phase_Singularity_Class& occurrence : Phase_Singularities) {
            occurrence.load_object_from_stream(in);
            if (in.damaged()) return 1;
        }
    }
    if (version == 3) {
        progress_add(ui, "loading ablation lesion...");
        Ablation_Lesion.load_dravo_object_from_stream(in);
    }
    return 1;
}
