#pragma once
// The body of a legacy ASCII VTK polydata file (what follows its two header words),
// shared by the VTK import and by the files that carry a VTK geometry section.

#include <cstdint>
#include <string>

class Surface_Class;
class Text_Input;

// Entries a file holds past the counts of its POINTS and POLYGONS lines, which are not
// read: points as the numbers after the counted points up to the next word that is no
// number (the POLYGONS keyword or another section), three to a point, a last partial one
// counting; polygons as the entries (a vertex count and that many indices) after the
// counted polygons up to the next word that is no whole number (a section such as
// CELL_DATA) or the end, a last partial one counting.
struct Vtk_Entries_Past_Counts {
    std::int64_t points = 0, point_count = 0;      // entries past the count, the count
    std::int64_t polygons = 0, polygon_count = 0;
};

// Reads "any words up to POINTS, the node count and a type word, three reals per node,
// any words up to POLYGONS, the triangle count and size, per triangle 3 and three 0-based
// node indices" from in into map's nodes (original position = position) and triangles.
// A missing POINTS or POLYGONS section leaves that list empty. Counts are checked
// against the bytes left before anything is allocated. "" on success; otherwise the
// refusal status ("Corrupted vtk file: ..." or a lack of memory), with the map's nodes
// and triangles emptied. With `past` given, the entries past the counts are counted into
// it (and the input read on to the end of the polygons' entries); without, the input is
// left just after the last triangle read, for a file whose next section follows there.
std::string read_vtk_polydata(Text_Input& in, Surface_Class& map, Vtk_Entries_Past_Counts* past = nullptr);
