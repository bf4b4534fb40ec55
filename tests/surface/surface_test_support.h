#pragma once
// Shared pieces of the surface tests: a user interaction that records what is shown,
// the records of the workspace file built byte by byte from their tables (never by the
// production writers), and the maps those bytes describe.

#include "model/record_stream.h"
#include "support/recording_user_interaction.h"
#include "support/byte_builder.h"
#include "surface/study.h"
#include "surface/surface.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using Recording_UI = Recording_User_Interaction;

// The values of kind `kind` in set `set` of every node, in node order.
inline std::vector<double> node_values(const Surface_Class& m, int set, int kind) {
    std::vector<double> out;
    for (const Geometry_Vertex& v : m.Surface_Node_Set) out.push_back(v.get_value(set, kind));
    return out;
}

// A node at (x, y, z), its original position the same.
inline Geometry_Vertex node_at(double x, double y, double z) {
    Geometry_Vertex v;
    v.Position = {x, y, z};
    v.Original_Position = v.Position;
    return v;
}

//---- Element records, from their tables ---------------------------------------------

// Value kind record v1: version, name, unit, defined, value type, interpolation type,
// fixed palette, inverted, LAT flag, voltage flag.
inline ByteBuilder kind_bytes(const std::string& name, const std::string& unit, std::int32_t type,
                              std::int32_t interpolation, bool fixed, bool lat) {
    ByteBuilder b;
    b.i32(1).str(name).str(unit).boolean(true).i32s(type, interpolation).boolean(fixed).boolean(false);
    b.boolean(lat).boolean(false);
    return b;
}

// Triangle record v1: version, nodes, normal, spare real, removed, segment, spare int, area.
inline ByteBuilder triangle_bytes(std::int32_t a, std::int32_t b_, std::int32_t c, std::int32_t segment,
                                  double area) {
    ByteBuilder b;
    b.i32(1).i32s(a, b_, c).f32(0.0f).f32(0.0f).f32(1.0f).f64(0.0).i32s(0, segment, 0).f64(area);
    return b;
}

// Node record v3 with one value row (may be empty) and one Focal flag list.
inline ByteBuilder node_bytes(double x, double y, double z, const std::vector<double>& row,
                              const std::vector<std::uint8_t>& focal) {
    ByteBuilder b;
    b.i32(3).f64s(x, y, z).f64s(x, y, z).boolean(false).f32(0.0f).f32(0.0f).f32(1.0f);
    b.i32(0).i32(0);              // neighbour nodes, neighbour triangles
    b.i32s(0, 0, 0).boolean(false);  // data point type, spare, region id, has data
    if (row.empty()) {
        b.i32(0);
    } else {
        b.i32(1).i32(static_cast<std::int32_t>(row.size()));
        for (double v : row) b.f64(v);
    }
    b.i32s(-1, -1);
    b.i32(static_cast<std::int32_t>(focal.size()));
    for (std::uint8_t f : focal) b.u8(f);
    b.i32(0).i32(0).i32(0);  // LIA, LRA, extra flags
    return b;
}

// Data point set record v2 with no points: version, name, points, removed, marks, spare.
inline ByteBuilder empty_set_bytes(const std::string& name) {
    ByteBuilder b;
    b.i32(2).str(name).i32(0).i32(0).i32s(-1, -1).f64(-1.0);
    return b;
}

// Label record v1: version, text, position, normal.
inline ByteBuilder label_bytes(const std::string& text, double x, double y, double z) {
    ByteBuilder b;
    b.i32(1).str(text).f64s(x, y, z).f64s(0, 0, 1);
    return b;
}

// Ablation point record v5 at (x, y, z), every other field at its default.
inline ByteBuilder ablation_bytes(double x, double y, double z) {
    ByteBuilder b;
    b.i32(5).i32s(-1, -1).f64s(0, 0, 0).f64s(0, 0, 0).f64s(x, y, z);
    b.f64s(0, 0, 0, 0, 0, 0, 0, 0, 0).boolean(false).f64s(0, 0, 0, 0).i32s(-1, -1, -1).str("").str("");
    b.f64s(0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    return b;
}

// Images list record v1 with no image and the default list fields (60 bytes).
inline ByteBuilder empty_images_bytes() {
    ByteBuilder b;
    b.i32(1).i32(0).i32(0).f64(0.1).f64s(0, 200, 0, 200).i32s(-1, 0);
    return b;
}

// Annotation parameters record holding the defaults: version 2 (54 bytes) or 1 (62).
inline ByteBuilder parameters_bytes(int version, std::int32_t algorithm = 5) {
    ByteBuilder b;
    b.i32(version).i32(algorithm).u8(1).u8(1).f64(0.1);
    if (version == 1) b.f64(99.0);  // the real version 2 dropped
    b.f64(10.0).i32s(-100, 100).f64s(30.0, 30.0).i32(1);
    return b;
}

//---- The surface record ---------------------------------------------------------------

// A surface record assembled by version from its parts; count_offsets collects the
// position (from the record's first byte) of every count field, for damage tests.
struct Surface_Bytes {
    ByteBuilder values;
    std::vector<ByteBuilder> nodes;
    std::vector<ByteBuilder> triangles;
    std::vector<ByteBuilder> sets;
    ByteBuilder reserved_1 = empty_set_bytes("");
    ByteBuilder reserved_2 = empty_set_bytes("");
    std::string name;
    std::int32_t reserved_int = 0;
    std::vector<std::int32_t> landmarks = std::vector<std::int32_t>(10, -1);
    std::vector<ByteBuilder> ablations;
    std::vector<ByteBuilder> labels;
    std::int32_t path[3] = {-1, -1, -1};
    ByteBuilder images = empty_images_bytes();
    ByteBuilder markers;  // 3 points, 3 flags, 3 normals
    std::int32_t mapping_system = 0;
    double offset[3] = {0, 0, 0};
    std::int32_t rows = 2, cols = 2;
    std::vector<float> elements = std::vector<float>(4, 0.0f);  // row index outer
    double radius = 10.0;

    Surface_Bytes() {
        values.i32(1).i32(0);
        markers.f64s(0, 0, 0, 0, 0, 0, 0, 0, 0).boolean(false).boolean(false).boolean(false);
        markers.f64s(0, 0, 0, 0, 0, 0, 0, 0, 0);
    }

    ByteBuilder record(int version, std::vector<std::size_t>* count_offsets = nullptr) const {
        ByteBuilder b;
        auto count = [&](std::size_t n) {
            if (count_offsets) count_offsets->push_back(b.size());
            b.i32(static_cast<std::int32_t>(n));
        };
        auto list = [&](const std::vector<ByteBuilder>& items) {
            count(items.size());
            for (const ByteBuilder& item : items) b.append(item);
        };
        b.str("Surface").i32(version).append(values);
        list(nodes);
        list(triangles);
        list(sets);
        if (version >= 3) b.append(reserved_1).append(reserved_2);
        b.str(name).i32(reserved_int);
        for (std::int32_t l : landmarks) b.i32(l);
        list(ablations);
        if (version >= 6) list(labels);
        if (version >= 2) b.i32s(path[0], path[1], path[2]);
        if (version >= 4) b.append(images);
        if (version >= 5) b.append(markers);
        if (version >= 7) b.i32(mapping_system);
        if (version >= 8) b.f64s(offset[0], offset[1], offset[2]);
        if (version >= 9) {
            b.i32(rows).i32(cols);
            for (float f : elements) b.f32(f);
        }
        if (version >= 10) b.f64(radius);
        return b;
    }
};

// Map "Map A" with a field of every kind away from its default.
inline Surface_Bytes map_a_bytes() {
    Surface_Bytes s;
    s.values = ByteBuilder();
    s.values.i32(1).i32(2).append(kind_bytes("LAT", "ms", 0, 1, false, true));
    s.values.append(kind_bytes("Voltage", "mV", 1, 0, true, false));
    s.nodes = {node_bytes(0, 0, 0, {1.5, 2.5}, {}), node_bytes(10, 0, 0, {}, {}), node_bytes(0, 20, 0, {}, {1, 0})};
    s.triangles = {triangle_bytes(0, 1, 2, 3, 1.0)};
    s.sets = {empty_set_bytes("Base data points set")};
    s.reserved_1 = empty_set_bytes("PaSo IS");
    s.name = "Map A";
    s.reserved_int = 7;
    s.landmarks = {0, 1, 2, -1, -1, -1, -1, -1, -1, 2};
    s.ablations = {ablation_bytes(1, 2, 3)};
    s.labels = {label_bytes("SC", 1, 1, 1)};
    s.path[0] = 0;
    s.path[2] = 2;
    s.markers = ByteBuilder();
    s.markers.f64s(1, 2, 3, 0, 0, 0, 4, 5, 6).boolean(true).boolean(false).boolean(true);
    s.markers.f64s(0, 0, 1, 0, 0, 0, 0, 1, 0);
    s.mapping_system = 1;
    s.offset[0] = 0.5;
    s.offset[1] = -0.5;
    s.offset[2] = 2.0;
    s.rows = 2;
    s.cols = 3;
    s.elements = {1.f, 2.f, 3.f, 4.f, 5.f, 6.f};  // (0,0) (0,1) (0,2) (1,0) (1,1) (1,2)
    s.radius = 7.5;
    return s;
}

// The map map_a_bytes describes, built member by member.
inline Surface_Class map_a() {
    Surface_Class m;
    Value_Description_Class lat;
    lat.Name = "LAT";
    lat.Unit = "ms";
    lat.Defined_Flag = true;
    lat.Value_Type = 0;
    lat.Interpolation_Type = 1;
    lat.LAT_Flag = true;
    Value_Description_Class volt;
    volt.Name = "Voltage";
    volt.Unit = "mV";
    volt.Defined_Flag = true;
    volt.Value_Type = 1;
    volt.Interpolation_Type = 0;
    volt.Fixed_Palette_Flag = true;
    m.Values_List.Values_Table = {lat, volt};
    const double positions[3][3] = {{0, 0, 0}, {10, 0, 0}, {0, 20, 0}};
    for (const auto& p : positions) {
        Geometry_Vertex v;
        v.Position = {p[0], p[1], p[2]};
        v.Original_Position = v.Position;
        v.Normal = {0.0f, 0.0f, 1.0f};
        m.Surface_Node_Set.push_back(v);
    }
    m.Surface_Node_Set[0].Values = {{1.5, 2.5}};
    m.Surface_Node_Set[2].Focal_Flags = {1, 0};
    Geometry_Triangle t;
    t.Nodes = {0, 1, 2};
    t.Normal = {0.0f, 0.0f, 1.0f};
    t.Segment_Id = 3;
    t.Area = 1.0;
    m.Triangles_Set = {t};
    Data_Point_Set_Class set;
    set.Name = "Base data points set";
    m.Data_Point_Set = {set};
    m.Reserved_Data_Point_Set_1.Name = "PaSo IS";
    m.Surface_Name = "Map A";
    m.Reserved_Int = 7;
    m.LV_Landmark_Node_Ptrs = {0, 1, 2, -1, -1, -1, -1, -1, -1, 2};
    Ablation_Point_Class a;
    a.Position = {1, 2, 3};
    m.Ablation_Points = {a};
    Label_Class l;
    l.Text = "SC";
    l.Position = {1, 1, 1};
    l.Normal = {0, 0, 1};
    m.Labels = {l};
    m.Path_Start_Node_Ptr = 0;
    m.Path_End_Node_Ptr = 2;
    m.ABC_Registration_Markers.Points[0] = {1, 2, 3};
    m.ABC_Registration_Markers.Points[2] = {4, 5, 6};
    m.ABC_Registration_Markers.Set_Flags = {true, false, true};
    m.ABC_Registration_Markers.Normals[0] = {0, 0, 1};
    m.ABC_Registration_Markers.Normals[2] = {0, 1, 0};
    m.Mapping_System_Source = 1;
    m.Centering_Offset = {0.5, -0.5, 2.0};
    m.Connectivity_Matrix.create_matrix(2, 3);
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 3; ++j) m.Connectivity_Matrix.set_value(i, j, 1 + 3 * i + j);
    m.Data_Points_Filling_Threshold_mm = 7.5;
    return m;
}

inline Surface_Bytes map_b_bytes() {
    Surface_Bytes s;
    s.name = "Empty";
    return s;
}

inline Surface_Class map_b() {
    Surface_Class m;
    m.Surface_Name = "Empty";
    return m;
}

// A study record: signature, version, [v3] import path, file path, maps, [v2+] parameters.
inline ByteBuilder study_bytes(int version, const std::string& import_path, const std::string& file_path,
                               const std::vector<ByteBuilder>& maps, std::vector<std::size_t>* count_offsets = nullptr) {
    ByteBuilder b;
    b.f64(5555.77771).i32(version);
    if (version >= 3) b.str(import_path);
    b.str(file_path);
    if (count_offsets) count_offsets->push_back(b.size());
    b.i32(static_cast<std::int32_t>(maps.size()));
    for (const ByteBuilder& m : maps) b.append(m);
    if (version >= 2) b.append(parameters_bytes(2));
    return b;
}

// The two-map study file: maps A and B, version 3. Count offsets are absolute.
inline ByteBuilder two_map_study_bytes(const std::string& file_path, std::vector<std::size_t>* count_offsets = nullptr) {
    std::vector<std::size_t> a_counts, b_counts;
    const ByteBuilder a = map_a_bytes().record(10, &a_counts);
    const ByteBuilder b = map_b_bytes().record(10, &b_counts);
    ByteBuilder head;
    head.f64(5555.77771).i32(3).str("C:\\Import\\CARTO").str(file_path);
    if (count_offsets) {
        count_offsets->push_back(head.size());
        for (std::size_t o : a_counts) count_offsets->push_back(head.size() + 4 + o);
        for (std::size_t o : b_counts) count_offsets->push_back(head.size() + 4 + a.size() + o);
    }
    return study_bytes(3, "C:\\Import\\CARTO", file_path, {a, b});
}

inline STUDY_Class two_map_study() {
    STUDY_Class s;
    s.Import_Source_Path = "C:\\Import\\CARTO";
    s.Surfaces.push_back(map_a());
    s.Surfaces.push_back(map_b());
    return s;
}

//---- Helpers --------------------------------------------------------------------------

// The bytes the production writer gives for a map.
inline std::string surface_to_bytes(const Surface_Class& map) {
    std::ostringstream out;
    Record_Output rec(out);
    EXPECT_EQ(map.save_object_to_stream(rec, nullptr), 1);
    return out.str();
}

// The bytes of a study saved under `path`, through the stream form.
inline std::string study_to_bytes(const STUDY_Class& study, const std::string& path) {
    std::ostringstream out;
    Recording_UI ui;
    EXPECT_TRUE(study.save_study_to_stream(out, path, ui));
    return out.str();
}

inline int load_surface_bytes(Surface_Class& map, const std::string& bytes, Recording_UI* ui = nullptr) {
    std::istringstream in(bytes);
    Record_Input rec(in);
    return map.load_object_from_stream(rec, ui);
}
