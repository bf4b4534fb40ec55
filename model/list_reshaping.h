#pragma once
// Reshaping of the lists a map keeps in step: the points of a set and its removed points,
// the node value tables (one row per data point set, one column per value kind) and the
// points' value lists. Each operation works in place: no point or row is rebuilt, and a
// point's signals move with it (their buffers are never copied).

#include <functional>
#include <string>
#include <vector>

#include "model/data_point.h"
#include "model/geometry_vertex.h"

//---- Points ----------------------------------------------------------------------------

// Moves `count` points from index `first` of `from` to the end of `to`, in index order;
// the others keep their order. Points past the end of `from` are skipped, as a point
// deleted one at a time at index `first` would be. Returns how many moved.
int move_data_points_to_end(std::vector<Data_Point>& from, std::vector<Data_Point>& to, int first, int count);

// Each point whose Values holds index `kind` gets a copy of that value inserted after it,
// so every value stays with its kind once a copy of the kind is inserted at kind + 1.
void insert_copy_of_point_value(std::vector<Data_Point>& points, int kind);

//---- Names -----------------------------------------------------------------------------

// The name of a copy: "LAT" -> "LAT.1", "LAT.1" -> "LAT.2", "LAT.9" -> "LAT.10",
// "LAT.10" -> "LAT.11", "LAT.100" -> "LAT.100.1". A one- or two-character tail after a
// '.' is read as a whole decimal integer and counted up; a tail that is not one throws
// Conversion_Error. A name too short to hold a tail gets ".1" ("" -> ".1").
std::string clone_name(const std::string& name);
// clone_name counted on while `taken` says the name is in use, so that a copy never
// shares the name of another entry ("LAT" with "LAT.1" taken -> "LAT.2"). Throws as
// clone_name does on the first step.
std::string free_clone_name(const std::string& name, const std::function<bool(const std::string&)>& taken);

//---- Node value tables -----------------------------------------------------------------

// Every node's row `source` is copied to a new row source + 1; the later rows move down
// by one. A node whose table does not reach `source` reads 0.0 there and in the copy,
// so it is left as it is.
void insert_copy_of_node_row(std::vector<Geometry_Vertex>& nodes, int source);

// Every node's row `row` is taken out (the later rows move up), then rows at or beyond
// `rows_left` are dropped, so no node keeps values of a set that is gone.
void remove_node_row(std::vector<Geometry_Vertex>& nodes, int row, int rows_left);

// In every row of every node that holds column `source`, a copy of it is inserted at
// source + 1; the later columns move right.
void insert_copy_of_node_column(std::vector<Geometry_Vertex>& nodes, int source);

// A node unlinked from the data points (no linked point, no data, type -1), keeping the
// lists' memory for the next link.
void clear_node_link(Geometry_Vertex& node);
