/*
 * Turns plain description structs into the byte stream of a study file. A test takes the default
 * structs or acceptance_study(), changes the fields it cares about and hands the result to
 * LegacyBuilder, whose study() descends through maps, sets, data points and electrograms. Each
 * record appender writes the record's version first and then the fields chosen by that version, so
 * the order of calls in an appender is the file layout. Sizes and versions are written as given,
 * without a consistency check, which lets the same structs describe damaged files.
 */
#pragma once
// Hand-built records of the earlier product's (Dravo) study files, appended field by
// field as the record tables list them, on top of ByteBuilder. Each record is described
// by a plain struct whose defaults give a small, well-formed record; fields the program
// drops hold recognisable garbage (0xDEADBEEF, NaN, a 2 x 3 value block) so a test can
// see that they never reach a member. Header-only, so benchmarks can use it too.

#include "byte_builder.h"

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace legacy {

// As a signed value this is -559038737, so a dropped field wrongly used as a count or an index is
// far out of range.
inline constexpr std::int32_t GARBAGE = static_cast<std::int32_t>(0xDEADBEEFu);
// NaN is unequal to every number and to itself, so a leaked value fails an equality check; look
// for it with std::isnan.
inline const double GARBAGE_REAL = std::numeric_limits<double>::quiet_NaN();
// 5555.7777 (bytes 19 e2 58 17 c7 b3 b5 40) and the workspace's 5555.77771.
inline constexpr double STUDY_SIGNATURE = 5555.7777;
// The two signatures are only 0.00001 apart: a comparison with a tolerance that wide would take
// one kind of file for the other.
inline constexpr double WORKSPACE_SIGNATURE = 5555.77771;

using P3 = std::array<double, 3>;
using Ints = std::vector<std::int32_t>;

// Versions 7 and 8 have a body and share one layout; with another version only the version number
// is written.
struct Node {
    std::int32_t version = 8;
    P3 position{1.5, 2.5, 3.5};
    P3 original{4.5, 5.5, 6.5};
    std::int32_t dropped_removed = GARBAGE;
    std::array<float, 3> normal{0.0f, 0.6f, 0.8f};
    Ints neighbour_nodes{1, 2};
    Ints neighbour_triangles{0};
    std::int32_t data_point_type = 3, spare_int = 44, region_id = 55;
    std::int32_t value_rows = 2, value_cols = 3;  // the dropped value block
    Ints dropped_list{GARBAGE, GARBAGE};
    // The lists differ in length (3, 2, 1 and 4), so a reader that swaps two of them or assumes a
    // common length shows up.
    std::array<std::vector<std::uint8_t>, 4> flags{
        {{1, 0, 1}, {0, 1}, {1}, {0, 0, 0, 1}}};  // Focal, LIA, LRA, Extra
    std::int32_t closest_data_point = 7;
    std::int32_t dropped_nearest = GARBAGE;
    std::uint8_t has_data = 1;
};

// segment_id is written from version 2 on; dropped, spare_int and area from version 3 on.
struct Triangle {
    std::int32_t version = 3;
    std::array<std::int32_t, 3> nodes{0, 1, 2};
    std::array<float, 3> normal{1.0f, 0.0f, 0.0f};
    double spare_real = 2.25;
    std::int32_t removed = 1;
    std::int32_t segment_id = 27;
    std::int32_t dropped = GARBAGE;
    std::int32_t spare_int = 66;
    double area = 0.125;
};

// acceptance_study fills this by position, as in {1, 30, 2, 3, 0.5}, so reordering the fields
// changes its data without a compile error.
struct Activation {
    std::int32_t version = 1;
    std::int32_t sample = 0, field_2 = 0, field_3 = 0;
    double value = 0.0;
};

struct Electrogram {
    std::int32_t version = 4;
    std::int32_t dropped_1 = GARBAGE;
    std::string name = "Roving";
    double dropped_real = GARBAGE_REAL;
    double divisor = 0.0;  // 0.0 stands for 32000.0
    // Divided by 32000 these come to 1, -0.5, 0 and 2; the last shows whether values beyond 1
    // survive.
    Ints samples{32000, -16000, 0, 64000};
    std::int32_t dropped_2 = GARBAGE;
    double time_step = 0.5;
    std::array<double, 2> dropped_reals{GARBAGE_REAL, GARBAGE_REAL};
    std::array<std::int32_t, 8> dropped_ints{GARBAGE, GARBAGE, GARBAGE, GARBAGE,
                                             GARBAGE, GARBAGE, GARBAGE, GARBAGE};
    std::array<Ints, 4> dropped_lists{{{GARBAGE}, {}, {GARBAGE, GARBAGE}, {GARBAGE}}};
    Ints peak_positions{10, 20};
    Ints dropped_list_2{GARBAGE};
    // Gates the activation list: with a value other than 1 the list is left out entirely, its
    // count included.
    std::int32_t activations_version = 1;
    std::vector<Activation> activations;
    std::int32_t dropped_3 = GARBAGE;
    Ints dropped_list_3{GARBAGE, GARBAGE, GARBAGE};
};

// The version decides which fields reach the file: dropped_item_5 from 2 on, neighbours from 3 on,
// dropped_lists from 5 on, and the fields marked 1-3 up to 3. Setting a field the version lacks
// has no effect.
struct Data_Point {
    std::int32_t version = 5;
    std::int32_t identifier = 12;
    std::int32_t dropped_1 = GARBAGE;
    std::int32_t point_type = 2;
    std::int32_t dropped_item_5 = GARBAGE;  // versions 2-5
    P3 position{10.0, 20.0, 30.0};
    P3 original{11.0, 21.0, 31.0};
    std::vector<double> dropped_values{GARBAGE_REAL, 1e300};
    // All four are written in this order with no count before them.
    std::array<Electrogram, 4> electrograms;  // reference, roving, ECG, reference 2
    std::int32_t reference_annotation = 100, lat_annotation = 140;
    std::array<std::int32_t, 4> dropped_ints{GARBAGE, GARBAGE, GARBAGE, GARBAGE};  // versions 1-3
    // Versions 1-3: two int32 copied into the low 32 bits of Original_Position z.
    std::array<std::uint32_t, 2> z_words{0u, 0u};
    std::array<std::int32_t, 2> dropped_ints_2{GARBAGE, GARBAGE};  // versions 1-3
    std::vector<double> spare_reals{0.5, -0.5};
    std::uint8_t dropped_byte = 0xAB;  // versions 1-3
    std::int32_t closest_node = 2, utilized = 0, displayed = 0;
    Ints neighbours{3, 4};                                // versions 3-5
    std::array<Ints, 2> dropped_lists{{{GARBAGE}, {}}};  // version 5
};

struct Path {
    std::int32_t version = 1;
    std::int32_t code = 9;
    std::array<double, 8> values{1, 2, 3, 4, 5, 6, 7, 8};
};

// A pattern occurrence record (written as version 3 unless told otherwise).
struct Occurrence {
    // nodes and samples are parallel: with the defaults node 0 goes with sample 5 and node 1 with
    // sample 9, matching start and stop. Only the length of nodes is written, so samples must be
    // at least as long.
    std::int32_t version = 3;
    std::int32_t start = 5, stop = 9;
    std::array<std::uint8_t, 8> extra{1, 2, 3, 4, 5, 6, 7, 8};
    Ints nodes{0, 1}, samples{5, 9};
    std::uint8_t deleted = 0;
    std::int32_t central = 1;
};

struct Ablation_Point {
    std::int32_t version = 5;
    std::int32_t extra_int = 77;
    // The default is non-zero but its lowest byte is 0, so the point is not hidden; a reader that
    // tests the whole integer would get this wrong.
    std::int32_t flag_int = 0x0100;  // version 5: the lowest byte is the hidden flag
    P3 position{1.0, 2.0, 3.0};
    P3 second{4.0, 5.0, 6.0};  // versions 3-5
    P3 third{7.0, 8.0, 9.0};
    double extra_real = 0.75;
    std::array<std::int32_t, 2> dropped{GARBAGE, GARBAGE};  // versions 4-5
};

struct Lesion {
    std::int32_t version = 1;
    std::vector<Ablation_Point> points{Ablation_Point{}};
};

struct Data_Point_Set {
    std::int32_t version = 3;
    std::string name = "Set A";
    std::vector<Data_Point> points{Data_Point{}};
    std::int32_t marked_1 = 0, marked_2 = 1;
    double spare_real = 3.25;
    std::vector<Path> paths{Path{}};
    std::vector<Occurrence> occurrences{Occurrence{}};  // versions 2-3
    Lesion lesion;                                      // version 3
};

// The sizes are independent of the values, and the values carry no count. For a well-formed record
// row_by_row must hold rows * cols entries, or every later field shifts.
struct Matrix {
    std::int32_t rows = 0, cols = 0;
    std::vector<float> row_by_row;  // rows x cols, row 0 first
};

// The defaults agree with one another: three nodes, one triangle on nodes 0, 1 and 2, and
// landmarks and path ends within 0..2. Removing nodes means adjusting these as well.
struct Map {
    std::int32_t version = 10;
    std::vector<Node> nodes{Node{}, Node{}, Node{}};
    std::vector<Triangle> triangles{Triangle{}};
    std::vector<Data_Point_Set> sets{Data_Point_Set{}};
    std::string name = "LA map";
    std::int32_t reserved_int = 17;
    std::array<std::int32_t, 10> landmarks{0, 1, 2, 0, 1, 2, 0, 1, 2, 0};
    // The end comes before the intermediate node, and the three values differ, so reading them in
    // path order is noticed.
    std::int32_t path_start = 0, path_end = 2, path_intermediate = 1;  // file order
    std::array<P3, 3> markers{{{1, 1, 1}, {2, 2, 2}, {3, 3, 3}}};
    std::array<std::uint8_t, 3> marker_flags{1, 0, 1};
    std::array<P3, 3> marker_normals{{{0, 0, 1}, {0, 1, 0}, {1, 0, 0}}};
    // Not square, so a transposed reading shows: row 0 is 0.5, 1.5, 2.5 and row 1 is 3.5, 4.5,
    // 5.5.
    Matrix connectivity{2, 3, {0.5f, 1.5f, 2.5f, 3.5f, 4.5f, 5.5f}};  // versions 9-10
    Matrix mpc{1, 2, {0.25f, 0.75f}};                                // versions 9-10
    // Version 10: Focal, LRA, LIA, then a fourth list that is dropped.
    std::array<std::vector<Occurrence>, 4> occurrences{
        {{Occurrence{}, Occurrence{}}, {}, {}, {Occurrence{}}}};
};

struct Patient {
    std::int32_t version = 2;
    std::array<std::string, 4> texts{"Doe", "John", "1970", "M"};
    double real_1 = 1.75, real_2 = 80.5;  // real_2: version 2
    std::int32_t patient_int = 42;
    std::array<std::string, 2> texts_2{"Ward 5", "note"};
};

struct Volume {
    std::int32_t version = 1;
    std::int32_t nx = 3, ny = 2, nz = 1;
    // The value of (x, y, z) sits at (x * ny + y) * nz + z: for (2, 0, 0) that is index 4, value
    // 5. A reader running x fastest would find 3 there. No count is written, so there must be nx *
    // ny * nz values.
    Ints values_x_major{1, 2, 3, 4, 5, 6};  // x outer, z inner
    double max_intensity = 6.0;
    std::array<std::int32_t, 6> roi{0, 2, 0, 1, 0, 0};
    P3 spacing{0.5, 0.5, 2.0};
};

struct Voxel {
    std::int32_t version = 1;
    std::int32_t value = 0;
    std::uint8_t flag = 0, second_flag = 255;
};

struct Seed {
    std::int32_t version = 1;
    std::array<std::int32_t, 4> ints{1, 2, 3, 4};
    std::array<Ints, 3> lists{{{5}, {6, 7}, {}}};
};

// The voxels have no count of their own in the file; their number has to equal nx * ny * nz, here
// 2 * 1 * 1 = 2.
struct Segmentation {
    std::int32_t version = 1;
    std::int32_t nx = 2, ny = 1, nz = 1;
    std::vector<Voxel> voxels{Voxel{1, 9, 1, 2}, Voxel{1, 11, 0, 3}};
    std::array<double, 6> reals{0.1, 0.2, 0.3, 11.0, 0.5, 0.6};
    std::vector<Seed> seeds{Seed{}};
};

// The data carries its own count: the defaults give 2 * 2 * 1 = 4 cells but 3 values, so a reader
// that skips by the dimensions loses its place.
struct Array_3D {
    std::int32_t version = 1;
    std::array<std::int32_t, 3> dims{2, 2, 1};
    std::vector<double> data{1.0, 2.0, 3.0};  // need not match the dimensions
};

// With volume_version 0 the volume, segmentation, volume_reals and both groups of arrays stay out
// of the file whatever they hold. Version 1 brings in the first three, version 2 the arrays too.
struct Study {
    double signature = STUDY_SIGNATURE;
    std::int32_t study_version = 4;
    Patient patient;
    std::int32_t geometry_version = 2;
    std::int32_t volume_version = 0;
    Volume volume;
    Segmentation segmentation;
    std::array<double, 3> volume_reals{GARBAGE_REAL, GARBAGE_REAL, GARBAGE_REAL};
    std::array<Array_3D, 10> arrays;  // volume version 2
    std::vector<Array_3D> more_arrays{Array_3D{}};
    std::vector<Map> maps{Map{}};
    // Changes only the number in the file; every entry of maps is still written. A count of 5 with
    // one map makes a reader look for four more maps in the trailing bytes.
    std::optional<std::int32_t> map_count;  // written instead of maps.size() when set
    std::uint64_t trailing = 0xDEADBEEFDEADBEEFull;
};

}  // namespace legacy

// Each appender returns this builder, so records and plain fields chain in one expression.
// Appenders for nested records call one another, and each nested record keeps its own version: a
// version 3 set may hold a version 1 data point.
class LegacyBuilder : public ByteBuilder {
public:
    // The plain fields, returning this builder so record appenders chain after them.
    LegacyBuilder& i32(std::int32_t v) { return self(ByteBuilder::i32(v)); }
    LegacyBuilder& u32(std::uint32_t v) { return self(ByteBuilder::u32(v)); }
    LegacyBuilder& f64(double v) { return self(ByteBuilder::f64(v)); }
    LegacyBuilder& f32(float v) { return self(ByteBuilder::f32(v)); }
    LegacyBuilder& u8(std::uint8_t v) { return self(ByteBuilder::u8(v)); }
    LegacyBuilder& str(const std::string& text) { return self(ByteBuilder::str(text)); }
    LegacyBuilder& repeat(std::uint8_t byte, std::size_t n) { return self(ByteBuilder::repeat(byte, n)); }
    template <typename... T>
    LegacyBuilder& f64s(T... v) {
        return self(ByteBuilder::f64s(v...));
    }
    template <typename... T>
    LegacyBuilder& i32s(T... v) {
        return self(ByteBuilder::i32s(v...));
    }

    // The int32 count comes first, so an empty list is just a zero.
    LegacyBuilder& list(const legacy::Ints& v) {
        i32(static_cast<std::int32_t>(v.size()));
        for (std::int32_t x : v) i32(x);
        return *this;
    }
    // Same form as list(), with an int32 count, but eight-byte values.
    LegacyBuilder& reals(const std::vector<double>& v) {
        i32(static_cast<std::int32_t>(v.size()));
        for (double x : v) f64(x);
        return *this;
    }
    LegacyBuilder& point(const legacy::P3& p) {
        f64s(p[0], p[1], p[2]);
        return *this;
    }

    // An unknown version ends the record after its number, since no layout is known for it; a
    // study built so continues at once with the next record.
    LegacyBuilder& node(const legacy::Node& n) {
        i32(n.version);
        if (n.version != 7 && n.version != 8) return *this;
        point(n.position).point(n.original);
        i32(n.dropped_removed);
        f32(n.normal[0]).f32(n.normal[1]).f32(n.normal[2]);
        list(n.neighbour_nodes).list(n.neighbour_triangles);
        i32s(n.data_point_type, n.spare_int, n.region_id);
        i32s(n.value_rows, n.value_cols);
        // The values; a block of impossible size (a damage fixture) is left out.
        const std::int64_t values = std::int64_t{n.value_rows} * n.value_cols;
        // The product is taken in 64 bits, so 100000 x 100000 does not overflow. The limit is
        // tested with the total, not with k, so a block above 65536 values is dropped whole
        // instead of cut short; a negative total writes none. The two sizes are in the file either
        // way.
        for (std::int64_t k = 0; k < values && values <= 65536; ++k) f64(legacy::GARBAGE_REAL);
        list(n.dropped_list);
        for (const auto& f : n.flags) {
            i32(static_cast<std::int32_t>(f.size()));
            for (std::uint8_t b : f) u8(b);
        }
        i32s(n.closest_data_point, n.dropped_nearest);
        u8(n.has_data);
        return *this;
    }

    // Later versions only append: 2 adds the segment id after the removed flag, 3 adds two
    // integers and the area.
    LegacyBuilder& triangle(const legacy::Triangle& t) {
        i32(t.version);
        if (t.version < 1 || t.version > 3) return *this;
        i32s(t.nodes[0], t.nodes[1], t.nodes[2]);
        f32(t.normal[0]).f32(t.normal[1]).f32(t.normal[2]);
        f64(t.spare_real).i32(t.removed);
        if (t.version >= 2) i32(t.segment_id);
        if (t.version >= 3) i32s(t.dropped, t.spare_int).f64(t.area);
        return *this;
    }

    // Only version 4 has a body. The sample list, the peak list and the dropped lists each carry a
    // count, while dropped_reals, dropped_ints and the number of dropped lists are fixed, so
    // changing an array size changes the layout.
    LegacyBuilder& electrogram(const legacy::Electrogram& e) {
        i32(e.version);
        if (e.version != 4) return *this;
        i32(e.dropped_1).str(e.name).f64(e.dropped_real).f64(e.divisor);
        list(e.samples).i32(e.dropped_2).f64(e.time_step);
        f64s(e.dropped_reals[0], e.dropped_reals[1]);
        for (std::int32_t x : e.dropped_ints) i32(x);
        for (const auto& l : e.dropped_lists) list(l);
        list(e.peak_positions).list(e.dropped_list_2);
        i32(e.activations_version);
        if (e.activations_version == 1) {
            i32(static_cast<std::int32_t>(e.activations.size()));
            // The activation's own version is written but does not alter its fields.
            for (const auto& a : e.activations) i32s(a.version, a.sample, a.field_2, a.field_3).f64(a.value);
        }
        i32(e.dropped_3).list(e.dropped_list_3);
        return *this;
    }

    // Version 3 is the overlap: it has the older integers, z words and byte and also the neighbour
    // list. Version 1 lacks dropped_item_5, and versions 4 and 5 lack the older fields. Versions
    // outside 1 to 5 write the number alone.
    LegacyBuilder& data_point(const legacy::Data_Point& p) {
        i32(p.version);
        if (p.version < 1 || p.version > 5) return *this;
        i32s(p.identifier, p.dropped_1, p.point_type);
        if (p.version >= 2) i32(p.dropped_item_5);
        point(p.position).point(p.original).reals(p.dropped_values);
        for (const auto& e : p.electrograms) electrogram(e);
        i32s(p.reference_annotation, p.lat_annotation);
        if (p.version <= 3) {
            for (std::int32_t x : p.dropped_ints) i32(x);
            u32(p.z_words[0]).u32(p.z_words[1]);
            i32s(p.dropped_ints_2[0], p.dropped_ints_2[1]);
        }
        reals(p.spare_reals);
        if (p.version <= 3) u8(p.dropped_byte);
        i32s(p.closest_node, p.utilized, p.displayed);
        if (p.version >= 3) list(p.neighbours);
        if (p.version >= 5) list(p.dropped_lists[0]).list(p.dropped_lists[1]);
        return *this;
    }

    LegacyBuilder& path(const legacy::Path& p) {
        i32(p.version);
        if (p.version != 1) return *this;
        i32(p.code);
        for (double v : p.values) f64(v);
        return *this;
    }

    // Unlike most records this one has no version check: a version above 3 is written like 3, and
    // one below 2 like the shortest form.
    LegacyBuilder& occurrence(const legacy::Occurrence& o) {
        i32(o.version);
        i32s(o.start, o.stop);
        if (o.version >= 2)
            for (std::uint8_t b : o.extra) u8(b);
        i32(static_cast<std::int32_t>(o.nodes.size()));
        // Node and sample alternate under one count: the defaults give 2, then 0, 5, 1, 9.
        for (std::size_t k = 0; k < o.nodes.size(); ++k) i32s(o.nodes[k], o.samples[k]);
        if (o.version >= 3) u8(o.deleted).i32(o.central);
        return *this;
    }

    // Version 1 holds position, third and extra_real. Version 2 puts extra_int before them, 3
    // inserts second between the two points, 4 appends two integers, and 5 inserts flag_int after
    // extra_int. The additions are not all at the end, so the order of these lines matters.
    LegacyBuilder& ablation_point(const legacy::Ablation_Point& a) {
        i32(a.version);
        if (a.version < 1 || a.version > 5) return *this;
        if (a.version >= 2) i32(a.extra_int);
        if (a.version == 5) i32(a.flag_int);
        point(a.position);
        if (a.version >= 3) point(a.second);
        point(a.third).f64(a.extra_real);
        if (a.version >= 4) i32s(a.dropped[0], a.dropped[1]);
        return *this;
    }

    // A lesion of another version stops before the count, so its points are not written.
    LegacyBuilder& lesion(const legacy::Lesion& l) {
        i32(l.version);
        if (l.version != 1) return *this;
        i32(static_cast<std::int32_t>(l.points.size()));
        for (const auto& a : l.points) ablation_point(a);
        return *this;
    }

    // Version 1 ends after the paths, 2 adds the occurrences, and 3 adds the lesion after those.
    LegacyBuilder& data_point_set(const legacy::Data_Point_Set& s) {
        i32(s.version);
        if (s.version < 1 || s.version > 3) return *this;
        str(s.name);
        i32(static_cast<std::int32_t>(s.points.size()));
        for (const auto& p : s.points) data_point(p);
        i32s(s.marked_1, s.marked_2).f64(s.spare_real);
        i32(static_cast<std::int32_t>(s.paths.size()));
        for (const auto& p : s.paths) path(p);
        if (s.version >= 2) {
            i32(static_cast<std::int32_t>(s.occurrences.size()));
            for (const auto& o : s.occurrences) occurrence(o);
        }
        if (s.version == 3) lesion(s.lesion);
        return *this;
    }

    // Writes the values as they stand; a test can give sizes that disagree with them.
    LegacyBuilder& matrix(const legacy::Matrix& m) {
        i32s(m.rows, m.cols);
        for (float v : m.row_by_row) f32(v);
        return *this;
    }

    LegacyBuilder& map(const legacy::Map& m) {
        // Another version is written with the fields of the nearest known one, as such a
        // file might hold them.
        i32(m.version);
        i32(static_cast<std::int32_t>(m.nodes.size()));
        for (const auto& n : m.nodes) node(n);
        i32(static_cast<std::int32_t>(m.triangles.size()));
        for (const auto& t : m.triangles) triangle(t);
        i32(static_cast<std::int32_t>(m.sets.size()));
        for (const auto& s : m.sets) data_point_set(s);
        str(m.name).i32(m.reserved_int);
        for (std::int32_t x : m.landmarks) i32(x);
        i32s(m.path_start, m.path_end, m.path_intermediate);
        for (const auto& p : m.markers) point(p);
        for (std::uint8_t f : m.marker_flags) u8(f);
        for (const auto& p : m.marker_normals) point(p);
        // Versions up to 8 end with the marker normals, 9 adds the two matrices, and 10 and above
        // add the occurrence lists as well.
        if (m.version >= 9) matrix(m.connectivity).matrix(m.mpc);
        // The order here is Focal, LRA, LIA, while a node's flag lists run Focal, LIA, LRA;
        // copying one order to the other swaps two kinds.
        if (m.version >= 10)
            for (const auto& l : m.occurrences) {
                i32(static_cast<std::int32_t>(l.size()));
                for (const auto& o : l) occurrence(o);
            }
        return *this;
    }

    // Version 2 differs from 1 only by real_2, which sits between real_1 and patient_int and not
    // at the end.
    LegacyBuilder& patient(const legacy::Patient& p) {
        i32(p.version);
        if (p.version != 1 && p.version != 2) return *this;
        for (const auto& t : p.texts) str(t);
        f64(p.real_1);
        if (p.version == 2) f64(p.real_2);
        i32(p.patient_int).str(p.texts_2[0]).str(p.texts_2[1]);
        return *this;
    }

    LegacyBuilder& volume(const legacy::Volume& v) {
        i32(v.version);
        if (v.version != 1) return *this;
        i32s(v.nx, v.ny, v.nz);
        for (std::int32_t x : v.values_x_major) i32(x);
        f64(v.max_intensity);
        for (std::int32_t x : v.roi) i32(x);
        point(v.spacing);
        return *this;
    }

    // Ten bytes for version 1 (two int32 and two single bytes), four for any other version.
    LegacyBuilder& voxel(const legacy::Voxel& v) {
        i32(v.version);
        if (v.version == 1) i32(v.value).u8(v.flag).u8(v.second_flag);
        return *this;
    }

    // The number of lists is fixed at three and not written; each list has its own count, so the
    // empty third one still takes four bytes.
    LegacyBuilder& seed(const legacy::Seed& s) {
        i32(s.version);
        if (s.version != 1) return *this;
        for (std::int32_t x : s.ints) i32(x);
        for (const auto& l : s.lists) list(l);
        return *this;
    }

    // The seeds have a count, the voxels do not: a reader finds the end of the voxels from the
    // three sizes alone.
    LegacyBuilder& segmentation(const legacy::Segmentation& s) {
        i32(s.version);
        if (s.version != 1) return *this;
        i32s(s.nx, s.ny, s.nz);
        for (const auto& v : s.voxels) voxel(v);
        for (double r : s.reals) f64(r);
        i32(static_cast<std::int32_t>(s.seeds.size()));
        for (const auto& x : s.seeds) seed(x);
        return *this;
    }

    LegacyBuilder& array_3d(const legacy::Array_3D& a) {
        i32(a.version);
        if (a.version != 1) return *this;
        i32s(a.dims[0], a.dims[1], a.dims[2]);
        reals(a.data);
        return *this;
    }

    // Signature and study version are written without a check and nothing depends on them here, so
    // a test can change either and keep the rest of the file intact.
    LegacyBuilder& study(const legacy::Study& s) {
        f64(s.signature).i32(s.study_version);
        patient(s.patient);
        i32s(s.geometry_version, s.volume_version);
        if (s.volume_version == 1 || s.volume_version == 2) {
            volume(s.volume).segmentation(s.segmentation);
            for (double r : s.volume_reals) f64(r);
        }
        // The ten arrays of the fixed group come without a count, the further ones with one.
        if (s.volume_version == 2) {
            for (const auto& a : s.arrays) array_3d(a);
            i32(static_cast<std::int32_t>(s.more_arrays.size()));
            for (const auto& a : s.more_arrays) array_3d(a);
        }
        i32(s.map_count.value_or(static_cast<std::int32_t>(s.maps.size())));
        for (const auto& m : s.maps) map(m);
        // The 64-bit value goes out as two halves, the low one first.
        u32(static_cast<std::uint32_t>(s.trailing)).u32(static_cast<std::uint32_t>(s.trailing >> 32));
        return *this;
    }

private:
    // The argument is evaluated before the call, so the bytes are already appended to this same
    // object; only the base reference is dropped, in favour of the derived type that chaining
    // needs.
    LegacyBuilder& self(ByteBuilder&) { return *this; }
};

namespace legacy {

// The acceptance study: signature, study version 4, patient version 2, geometry 2,
// volume version 0, one version-10 map of 3 nodes and 1 triangle of earlier segment id
// 27, a version-3 set holding a data point of version 1 and one of version 5 (four
// electrograms each, one with 2 activations), 1 path, 1 occurrence and a lesion with
// one version-5 ablation point whose flag int is 0x0100, 2 Focal occurrences, then the
// 8 trailing bytes.
inline Study acceptance_study() {
    Study s;
    // Relies on the default Study holding one map and the default Map one set; at() throws should
    // a default become empty.
    Map& m = s.maps.at(0);
    // The default map also has a record in the fourth, dropped list; here that list is empty and
    // only the two Focal occurrences remain.
    m.occurrences = {{{Occurrence{}, Occurrence{}}, {}, {}, {}}};
    Data_Point_Set& set = m.sets.at(0);
    Data_Point v1;
    v1.version = 1;
    v1.identifier = 1;
    Data_Point v5;
    v5.identifier = 2;
    // Index 1 is the roving electrogram. Its activations lie at samples 30 and 90 with unlike
    // values in the other fields, so mixed-up fields or entries can be told apart; the other
    // electrograms have none.
    v5.electrograms[1].activations = {Activation{1, 30, 2, 3, 0.5}, Activation{1, 90, 4, 5, 1.5}};
    set.points = {v1, v5};
    return s;
}

}  // namespace legacy
