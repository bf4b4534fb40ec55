#pragma once
// The body of a legacy ASCII VTK polydata file (what follows its two header words),
// shared by the VTK import and by the files that carry a VTK geometry section.

#include <string>

class Surface_Class;
class Text_Input;

// Reads "any words up to POINTS, the node count and a type word, three reals per node,
// any words up to POLYGONS, the triangle count and size, per triangle 3 and three 0-based
// node indices" from in into map's nodes (original position = position) and triangles.
// A missing POINTS or POLYGONS section leaves that list empty. Counts are checked
// against the bytes left before anything is allocated. "" on success; otherwise the
// refusal status ("Corrupted vtk file: ..." or a lack of memory), with the map's nodes
// and triangles emptied. The input is left just after the last triangle read.
std::string read_vtk_polydata(Text_Input& in, Surface_Class& map);
