#pragma once
// The plain-text mesh files exchanged with the decimation program: one element a line,
// "v x y z " for a node and "f a b c " for a triangle of 1-based node indices (a subset
// of the OBJ format). The writer produces exactly that; the reader accepts it with
// Windows line ends and skips whatever else a file holds.

#include <array>
#include <cstddef>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

struct VF_Mesh {
    std::vector<std::array<double, 3>> nodes;
    std::vector<std::array<int, 3>> triangles;  // 0-based node indices
};

// Longest line the reader looks at, line end not counted; longer lines are skipped whole.
inline constexpr std::size_t VF_Max_Line_Length = 1000;

struct VF_Read_Result {
    bool opened = true;   // false: the file could not be opened (file reader only)
    bool read_ok = true;  // false: reading failed before the end of the input
    VF_Mesh mesh;         // every node line in order; the triangles whose indices all lie within the nodes

    std::size_t lines_too_long = 0;   // lines over VF_Max_Line_Length characters
    std::size_t lines_other = 0;      // lines that are neither a node nor a triangle
    std::size_t non_finite_nodes = 0; // node lines with a NaN or infinite coordinate (kept in mesh.nodes)
    std::size_t triangles_out_of_range = 0;  // triangle lines with an index outside 1..node count (dropped)
    std::size_t first_non_finite_line = 0;   // 1-based line numbers, 0 when there is none
    std::size_t first_out_of_range_line = 0;
};

// Reads a mesh text from the stream to its end. A node line is "v" followed by blanks and
// three numbers; a triangle line is "f" followed by blanks and three integers counted from
// 1, checked against all nodes of the text. Further fields after the three are ignored.
// A carriage return before the line feed is dropped. Nothing is allocated beyond what the
// text's own elements need.
VF_Read_Result read_vf_mesh(std::istream& in);
VF_Read_Result read_vf_mesh_file(const std::filesystem::path& file);

// How coordinates are written: Six_Digits is the file format (six significant digits);
// Six_Digits_Or_Exact keeps that text whenever it reads back as the same number and
// otherwise writes the 17 digits that do, so a coordinate survives a write unchanged.
enum class VF_Coordinates { Six_Digits, Six_Digits_Or_Exact };

// "v 1.23457 0 -2 \n" and "f 1 2 3 \n" (from 0-based indices 0, 1, 2).
std::string vf_node_line(double x, double y, double z,
                         VF_Coordinates coordinates = VF_Coordinates::Six_Digits);
std::string vf_triangle_line(int a, int b, int c);

// Writes all nodes, then all triangles. Returns the stream's state after writing.
bool write_vf_mesh(std::ostream& out, const VF_Mesh& mesh,
                   VF_Coordinates coordinates = VF_Coordinates::Six_Digits);
