#pragma once
// Paced-map export folders for the folder import: the 4-node tetrahedron AqTrack export
// of acutus_folder_builder.h (its geometry under the plain or the "temp_heart" names)
// with the segment file "<chamber> segs" and the pattern file "<chamber>.patterns".
//
//   chi_fixture::write_paced_folder(root / "A", "LA", true);
//
// Paced-map workspaces for the CHI batch, made with the AcQMap builder: a flat grid of
// nodes 10 mm apart (node y * nx + x), one point per node, "'movie map' LAT" = the
// node's x in mm (a linear gradient), the three pattern maps, and triangles in the
// regions of the shipped segment list (whose ids differ from their list positions).
//
//   Surface_Class m = chi_fixture::test_map();

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "numerics/conversions.h"
#include "numerics/no_value.h"

#include "acq_study_builder.h"
#include "acutus_folder_builder.h"

namespace chi_fixture {

inline constexpr const char* LAT = "'movie map' LAT";
// Ids of the shipped segment list: "Lateral_LA" (4th entry) and "Roof_LA" (5th).
inline constexpr int LATERAL_LA_ID = 43;
inline constexpr int ROOF_LA_ID = 44;

inline constexpr int NX = 13;
inline constexpr int NY = 4;
inline int node(int x, int y) { return y * NX + x; }

// Sets the named value of node n and of its point in set 0 (the kind added when absent).
inline void set_value(Surface_Class& m, const std::string& name, int n, double value) {
    m.Values_List.add_value(Value_Description_Class::defined(name));
    const int kind = m.Values_List.get_value_ptr(name);
    m.Surface_Node_Set[static_cast<std::size_t>(n)].set_value(0, kind, value);
    m.Data_Point_Set[0].Data_Points[static_cast<std::size_t>(n)].set_value(name, value,
                                                                          m.Values_List.Values_Table);
}

// An nx x ny grid: LAT = x in mm, the three pattern maps 0, every triangle in segment 0.
inline Surface_Class grid_map(int nx, int ny) {
    Surface_Class m = acq_grid_map(nx, ny, 1, 1.0);
    m.Surface_Name = "paced";
    for (Geometry_Triangle& t : m.Triangles_Set) t.Segment_Id = 0;
    for (int n = 0; n < nx * ny; ++n) {
        set_value(m, LAT, n, m.Surface_Node_Set[static_cast<std::size_t>(n)].Position[0]);
        for (const std::string& kind : PATTERN_KINDS) set_value(m, "AcQmap " + kind, n, 0.0);
    }
    m.Values_List.set_current_value_according_to_name(LAT);
    return m;
}

// The triangles of the grid cells in columns first..last (cell x spans nodes x, x + 1).
inline void set_region(Surface_Class& m, int nx, int first, int last, int id) {
    for (std::size_t t = 0; t < m.Triangles_Set.size(); ++t) {
        const int column = static_cast<int>(t / 2) % (nx - 1);
        if (column >= first && column <= last) m.Triangles_Set[t].Segment_Id = id;
    }
}

// The 13 x 4 test map: LIA 3 on node columns 0..2 (LAT 0..20); LRA 2 on the square of
// columns 8..9, rows 0..1, whose node (9, 1) has no LAT; no Focal; "Lateral_LA" on cell
// columns 0..1 (LAT 0..20), "Roof_LA" on cell columns 6..9 (LAT 60..100).
inline Surface_Class test_map() {
    Surface_Class m = grid_map(NX, NY);
    for (int y = 0; y < NY; ++y)
        for (int x = 0; x <= 2; ++x) set_value(m, "AcQmap LIA", node(x, y), 3.0);
    for (int y = 0; y <= 1; ++y)
        for (int x = 8; x <= 9; ++x) set_value(m, "AcQmap LRA", node(x, y), 2.0);
    set_value(m, LAT, node(9, 1), NO_VALUE);
    set_region(m, NX, 0, 1, LATERAL_LA_ID);
    set_region(m, NX, 6, 9, ROOF_LA_ID);
    return m;
}

// The segment ids of the tetrahedron's 4 triangles, and the file giving them.
inline const std::vector<std::int32_t> SEGMENT_IDS = {41, 42, 43, 44};
inline std::string segs_text() { return "41 42\n43 44\n"; }

// The LIA, LRA and Focal values of the 4 nodes, and the file giving them (count n).
inline const std::vector<std::array<double, 3>> PATTERN_VALUES = {{1, 0, 0}, {2, 0.5, 0}, {3, 0, 9}, {4, 7, 0}};
inline std::string patterns_text(std::size_t count = 4) {
    std::string text = std::to_string(count) + "\n";
    for (const auto& node : PATTERN_VALUES) text += format_double(node[0], 6) + " " + format_double(node[1], 6) + " " +
                                                    format_double(node[2], 6) + " \n";
    return text;
}

// A paced export folder: temp_heart_names puts the geometry in "temp_heartverts.txt" and
// "temp_heartpolys.txt" (the custom version), else in "verts.txt" and "faces.txt".
inline void write_paced_folder(const std::filesystem::path& folder, const std::string& chamber,
                               bool temp_heart_names) {
    using namespace acutus_fixture;
    std::filesystem::create_directories(folder);
    std::vector<File> files = aqtrack_files();
    if (temp_heart_names) {
        files = without(files, {"verts.txt", "faces.txt"});
        files.push_back({"temp_heartverts.txt", temp_heart_verts_text()});
        files.push_back({"temp_heartpolys.txt", temp_heart_polys_text()});
    }
    files.push_back({chamber + " segs", segs_text()});
    files.push_back({chamber + ".patterns", patterns_text()});
    write_files(folder, files);
}

// The rows of a master file after its header line: each row's cells (each ends in ",").
inline std::vector<std::vector<std::string>> csv_rows(const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(text);
    std::string line;
    std::getline(lines, line);  // the header
    while (std::getline(lines, line)) {
        std::vector<std::string> cells;
        std::size_t start = 0;
        for (std::size_t comma; (comma = line.find(',', start)) != std::string::npos; start = comma + 1)
            cells.push_back(line.substr(start, comma - start));
        EXPECT_EQ(start, line.size()) << "a row ends in ','";
        rows.push_back(cells);
    }
    return rows;
}

}  // namespace chi_fixture
