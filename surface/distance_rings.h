#pragma once
// The checks and steps shared by the ring-based maps: the memory a distance matrix
// needs, whether a map's points and matrix allow rings, the rings of a whole set and the
// net transfer entropy of a point towards its ring.

#include <cstdint>
#include <string>
#include <vector>

class Surface_Class;
class Tamrel_Numerical_Library;
class Data_Point;
class User_Interaction;

// Bytes of physical memory available now (sysconf); 0 when it cannot be had.
std::uint64_t available_physical_memory_bytes();

// "" when an n x n float matrix (4 n^2 bytes) takes at most half of available_bytes;
// otherwise "Not enough memory for the distance matrix of <n> nodes.".
std::string distance_matrix_memory_problem(std::size_t nodes, std::uint64_t available_bytes);

// The map's distance matrix through ui after that memory check: "" when computed, else
// the memory message (the old matrix then kept).
std::string compute_distance_matrix(Surface_Class& map, std::uint64_t available_bytes, User_Interaction& ui);

// "" when the map's distance matrix has a row per node and set 0 and `set` hold one point
// per node; otherwise the refusal of the ring commands.
std::string rings_problem(const Surface_Class& map, int set);

// "" when at least one point of `set` holds a ring; otherwise the refusal of the maps read
// from rings ("No rings on this map: run \"2. Calculate rings\" first."): without rings a
// sourcing map would be all zero and a TE map empty.
std::string no_rings_problem(const Surface_Class& map, int set);

// Every point i of `set` gets as Closest_Nodes its ring of the given radius
// (compute_single_ring). The caller has checked rings_problem.
void compute_rings_of_set(Surface_Class& map, int set, double radius_mm, double tolerance_mm);

// The 0/1 activation train of a point: 1 on the 20 samples from each roving activation
// but the last.
std::vector<int> activation_train(const Data_Point& point, Tamrel_Numerical_Library& library);

// For each ring node r of points[point] (Closest_Nodes, in order) that indexes points:
// the net transfer out2 - out3 of get_Transfer_Entropy(train of the point, train of r,
// delay). Empty for a point outside the list.
std::vector<double> ring_net_transfer(const std::vector<Data_Point>& points, int point, int delay,
                                      Tamrel_Numerical_Library& library);
