#pragma once
// A CARTO export folder of spherical maps, for runs through the whole program and the
// import benchmark. Each map "<k>-LA" is an icosphere (radius 25 mm) with `points`
// points on its surface: the activation time grows from the bottom (-80 ms) to the top
// (+80 ms), the bipolar voltage is low (0.1 mV) on one side and high (5 mV) on the other,
// and every point has an electrogram file of `rows` rows (1 ms each) whose bipolar channel
// deflects at its activation time, and a point export file whose reference time is the
// middle sample of those rows (the import assumes the middle of 2,500 samples without
// one, which lies past shorter electrograms). VisiTagExport/Sites.txt holds `sites`
// ablation sites.

#include "tests/support/file_bytes.h"
#include "tests/support/sphere_mesh.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

namespace carto_sphere {

struct Spec {
    int maps = 3;
    int levels = 3;  // 642 nodes; level 5 gives 10,242
    int points = 40;
    int rows = 600;
    int sites = 5;
    double radius = 25.0;
};

inline const char* const ECG_HEADINGS =
    "20A_1(110) 20A_2(111) 20A_1-2(112) 20A_3(113) 20A_4(114) 20A_3-4(115) 20B_1-2(116) 20B_3-4(117) "
    "I(1) II(2) III(3) aVL(4) aVR(5) aVF(6) V1(22) V2(23) V3(24) V4(25) V5(26) V6(27) CS1(11) CS2(12) "
    "CS1-CS2(13) M1(14)";
inline constexpr int ECG_COLUMNS = 24;

inline std::string number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", v);
    return text;
}

// The name of map k (from 1).
inline std::string map_name(int k) { return std::to_string(k) + "-LA"; }

// Node i of the sphere carries point p when points are spread evenly over the nodes.
inline std::size_t node_of_point(int p, int points, std::size_t nodes) {
    return static_cast<std::size_t>(p) * nodes / static_cast<std::size_t>(points);
}

using Xyz = std::array<double, 3>;

inline double activation_ms(const Xyz& at, double radius) { return 80.0 * at[2] / radius; }
inline double bipolar_mv(const Xyz& at, double radius) { return 0.1 + 4.9 * (at[0] + radius) / (2.0 * radius); }

inline std::string mesh_text(const Surface_Class& sphere) {
    std::string t = "#TriangulatedMeshVersion2.0\n; Synthetic spherical map\n\n[GeneralAttributes]\n"
                    "MeshID                   = 1\nMeshName                 =\n";
    t += "NumVertex                = " + std::to_string(sphere.Surface_Node_Set.size()) + "\n";
    t += "NumTriangle              = " + std::to_string(sphere.Triangles_Set.size()) + "\n";
    t += "TopologyStatus           = 0\nMeshColor                = 0.000000 1.000000 0.000000 1.000000\n"
         "Matrix                   = 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1\nNumVertexColors          = 0\n"
         "ColorsIDs                =\nColorsNames              =\n\n[VerticesSection]\n"
         ";                   X             Y             Z        NormalX   NormalY   NormalZ  GroupID\n\n";
    const Xyz& first = sphere.Surface_Node_Set[0].Position;
    const double r = std::sqrt(first[0] * first[0] + first[1] * first[1] + first[2] * first[2]);
    for (std::size_t i = 0; i < sphere.Surface_Node_Set.size(); ++i) {
        const Xyz& p = sphere.Surface_Node_Set[i].Position;
        t += std::to_string(i) + " = " + number(p[0]) + " " + number(p[1]) + " " + number(p[2]) + " " +
             number(p[0] / r) + " " + number(p[1] / r) + " " + number(p[2] / r) + " 0\n";
    }
    t += "\n[TrianglesSection]\n;       Vertex0  Vertex1  Vertex2     NormalX   NormalY   NormalZ  GroupID\n\n";
    for (std::size_t i = 0; i < sphere.Triangles_Set.size(); ++i) {
        const auto& n = sphere.Triangles_Set[i].Nodes;
        t += std::to_string(i) + " = " + std::to_string(n[0]) + " " + std::to_string(n[1]) + " " +
             std::to_string(n[2]) + " 0 0 1 0\n";
    }
    return t;
}

// The reference time of electrograms of `rows` samples: their middle sample.
inline int reference_sample(int rows) { return rows / 2; }

// One electrogram file: 24 channels, a slow wave on the ECG leads, a sharp biphasic
// deflection on the bipolar channel (column 2) at the activation time (1 sample = 1 ms
// after the reference sample): it falls fastest there, from its peak 4 samples before to
// its trough 4 samples after.
inline std::string ecg_text(double activation, int rows) {
    std::string t = "ECG_Export_4.0\nRaw ECG to MV (gain) = 0.003\n"
                    "Unipolar Mapping Channel=20A_1 Bipolar Mapping Channel=20A_1-2 Reference Channel=V1\n";
    t += ECG_HEADINGS;
    t += '\n';
    t.reserve(t.size() + static_cast<std::size_t>(rows) * ECG_COLUMNS * 6);
    const double at = reference_sample(rows) + activation;
    for (int r = 0; r < rows; ++r) {
        const double d = (r - at) / 4.0;
        const double spike = -d * std::exp(-d * d / 2.0);
        for (int c = 0; c < ECG_COLUMNS; ++c) {
            double v = 60.0 * std::sin(0.02 * r + c);
            if (c == 2) v += 1500.0 * spike;
            if (c == 0 || c == 1) v += 700.0 * spike;
            if (c) t += ' ';
            t += std::to_string(static_cast<int>(v));
        }
        t += '\n';
    }
    return t;
}

// The point export file of point `id`: the reference sample and the sample of the
// activation (the import reads the reference only; the LAT comes from the point list).
inline std::string point_export_text(int id, int reference, long activation) {
    return "<?xml version=\"1.0\"?>\n<Point_Export ID=\"" + std::to_string(id) +
           "\">\n  <Annotations Reference_Annotation=\"" + std::to_string(reference) + "\" Map_Annotation=\"" +
           std::to_string(reference + activation) + "\" />\n</Point_Export>\n";
}

// Writes the folder (created when missing).
inline void write_folder(const std::filesystem::path& folder, const Spec& spec = {}) {
    std::filesystem::create_directories(folder / "VisiTagExport");
    Surface_Class sphere;
    make_sphere(sphere, spec.radius, spec.levels);
    const std::string mesh = mesh_text(sphere);
    const std::size_t nodes = sphere.Surface_Node_Set.size();
    std::map<long, std::string> ecgs;
    for (int k = 1; k <= spec.maps; ++k) {
        const std::string name = map_name(k);
        write_file_bytes(folder / (name + ".mesh"), mesh);
        std::string car = "VERSION_5_0 " + name + "\n";
        for (int p = 0; p < spec.points; ++p) {
            const Xyz& at = sphere.Surface_Node_Set[node_of_point(p, spec.points, nodes)].Position;
            const double lat = activation_ms(at, spec.radius);
            car += "P 0 " + std::to_string(p + 1) + " 0 " + number(at[0]) + " " + number(at[1]) + " " + number(at[2]) +
                   " 0 0 0 " + number(2.0 * bipolar_mv(at, spec.radius)) + " " + number(bipolar_mv(at, spec.radius)) +
                   " " + number(lat) + " " + number(100.0 + p % 30) + " 0\n";
            // Electrograms differ by their whole-millisecond activation time only.
            const long ms = std::lround(lat);
            auto ecg = ecgs.find(ms);
            if (ecg == ecgs.end()) ecg = ecgs.emplace(ms, ecg_text(static_cast<double>(ms), spec.rows)).first;
            const std::string stem = name + "_P" + std::to_string(p + 1);
            write_file_bytes(folder / (stem + "_ECG_Export.txt"), ecg->second);
            write_file_bytes(folder / (stem + "_Point_Export.xml"),
                             point_export_text(p + 1, reference_sample(spec.rows), ms));
        }
        write_file_bytes(folder / (name + "_car.txt"), car);
    }
    std::string sites =
        "Session ChannelID SiteIndex X Y Z DurationTime AverageForce MaxTemperature MaxPower BaseImpedance "
        "ImpedanceDrop FTI RFIndex TagIndexStatus\n";
    for (int s = 0; s < spec.sites; ++s) {
        const Xyz& at = sphere.Surface_Node_Set[node_of_point(s, spec.sites, nodes)].Position;
        sites += "1 2 " + std::to_string(s + 1) + " " + number(at[0]) + " " + number(at[1]) + " " + number(at[2]) +
                 " 25.0 12.0 40.0 35.0 110.0 8.0 300.0 450.0 1\n";
    }
    write_file_bytes(folder / "VisiTagExport" / "Sites.txt", sites);
}

}  // namespace carto_sphere
