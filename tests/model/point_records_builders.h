/*
 * Builds the bytes of electrogram, data point and point set records from plain structs. The
 * records nest: electrogram_record makes the signals that data_point_record embeds, and set_record
 * joins finished points. Each of these starts with its own version number, which decides what
 * fields follow, and an embedded record keeps its version whatever the outer one is.
 */
#pragma once
// Hand-built point records, field by field as the record tables list them; no
// production writer is called.

#include "support/byte_builder.h"

#include <cstdint>
#include <string>
#include <vector>

// The version chosen later decides what is written: acts from 2, phase and extra from 3, l3 from
// 4. Values set for a lower version are dropped without notice.
struct Egm_Fields {
    std::string name = "empty";
    std::vector<float> samples;
    std::vector<float> phase;
    double extra = 0.0;
    double ts = 1.0;
    std::vector<std::int32_t> l1, l2, intervals, peaks;
    // Activations: sample index, field 2, field 3, value.
    struct Act {
        std::int32_t index, f2, f3;
        double value;
    };
    std::vector<Act> acts;
    std::vector<std::int32_t> l3;
};

// A 32-bit count, then the values; an empty list is just the count 0.
inline void append_ints(ByteBuilder& b, const std::vector<std::int32_t>& v) {
    b.i32(static_cast<std::int32_t>(v.size()));
    for (std::int32_t x : v) b.i32(x);
}

inline void append_floats(ByteBuilder& b, const std::vector<float>& v) {
    b.i32(static_cast<std::int32_t>(v.size()));
    for (float x : v) b.f32(x);
}

// The list and each activation in it carry a version number 1 of their own. One activation gives 8
// bytes of head and 4 + 3 * 4 + 8 = 24 bytes of data, 32 in all.
inline ByteBuilder activations_record(const std::vector<Egm_Fields::Act>& acts) {
    ByteBuilder b;
    b.i32(1).i32(static_cast<std::int32_t>(acts.size()));
    for (const auto& a : acts) b.i32(1).i32(a.index).i32(a.f2).i32(a.f3).f64(a.value);
    return b;
}

// Electrogram record of the given version (1-4).
inline ByteBuilder electrogram_record(const Egm_Fields& e, int version = 4) {
    ByteBuilder b;
    b.i32(version).str(e.name);
    append_floats(b, e.samples);
    // These go between the samples and ts, not at the end, so a reader that ignores the version
    // loses its place from here on.
    if (version >= 3) {
        append_floats(b, e.phase);
        b.f64(e.extra);
    }
    b.f64(e.ts);
    append_ints(b, e.l1);
    append_ints(b, e.l2);
    append_ints(b, e.intervals);
    append_ints(b, e.peaks);
    if (version >= 2) b.append(activations_record(e.acts));
    if (version >= 4) append_ints(b, e.l3);
    return b;
}

// An empty signals list stands for the default ones, while empty channels are written as a count
// of 0.
struct Point_Fields {
    std::int32_t id = 0, type = 0;
    double pos[3] = {0, 0, 0};
    double orig[3] = {0, 0, 0};
    std::vector<double> values;
    // Reference, roving, ECG, reference 2, then the 12 leads.
    std::vector<ByteBuilder> signals;
    std::vector<ByteBuilder> channels;
    std::int32_t ref = 0, lat = 0, s2 = 0, s3 = 0, s4 = 0, s5 = 0;
    std::uint32_t word1 = 0, word2 = 0;
    std::int32_t s1 = -1, s6 = 0;
    std::vector<double> spare_reals;
    std::int32_t closest = -1, utilized = 1, displayed = 1;
    std::vector<std::int32_t> closest_nodes;
    std::uint8_t v1_byte = 0;
};

// Gives 4 + 12 = 16 electrogram records of version 4 without samples; the first four keep the name
// "empty".
inline std::vector<ByteBuilder> default_point_signals() {
    static const char* const leads[12] = {"I", "II", "III", "avL", "avR", "avF", "V1", "V2", "V3", "V4", "V5", "V6"};
    std::vector<ByteBuilder> s;
    for (int i = 0; i < 4; ++i) s.push_back(electrogram_record(Egm_Fields{}));
    for (const char* l : leads) {
        Egm_Fields e;
        e.name = l;
        s.push_back(electrogram_record(e));
    }
    return s;
}

inline ByteBuilder data_point_record(const Point_Fields& p, int version = 5) {
    ByteBuilder b;
    b.i32(version).i32(p.id);
    // Version 1 alone has this byte, which shifts all later fields by one.
    if (version == 1) b.u8(p.v1_byte);
    b.i32(p.type).f64s(p.pos[0], p.pos[1], p.pos[2], p.orig[0], p.orig[1], p.orig[2]);
    b.i32(static_cast<std::int32_t>(p.values.size()));
    for (double v : p.values) b.f64(v);
    const std::vector<ByteBuilder> signals = p.signals.empty() ? default_point_signals() : p.signals;
    // No count is written for the signals, unlike the channels below, so a test that fills them
    // must supply all 16 in order.
    for (const ByteBuilder& s : signals) b.append(s);
    b.i32(static_cast<std::int32_t>(p.channels.size()));
    for (const ByteBuilder& c : p.channels) b.append(c);
    // s1 follows the two unsigned words, after s2 to s5; the order here is that of the record, not
    // of the names.
    b.i32s(p.ref, p.lat, p.s2, p.s3, p.s4, p.s5).u32(p.word1).u32(p.word2).i32s(p.s1, p.s6);
    b.i32(static_cast<std::int32_t>(p.spare_reals.size()));
    for (double v : p.spare_reals) b.f64(v);
    b.i32s(p.closest, p.utilized, p.displayed);
    if (version >= 5) append_ints(b, p.closest_nodes);
    return b;
}

inline ByteBuilder set_record(const std::string& name, const std::vector<ByteBuilder>& points,
                              const std::vector<ByteBuilder>& removed, std::int32_t m1, std::int32_t m2, double spare,
                              int version = 2) {
    ByteBuilder b;
    b.i32(version).str(name).i32(static_cast<std::int32_t>(points.size()));
    for (const ByteBuilder& p : points) b.append(p);
    // In version 1 the removed points are left out even when the caller passes some, and m1
    // follows the points directly.
    if (version >= 2) {
        b.i32(static_cast<std::int32_t>(removed.size()));
        for (const ByteBuilder& p : removed) b.append(p);
    }
    b.i32s(m1, m2).f64(spare);
    return b;
}
