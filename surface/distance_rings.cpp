/*
 * Steps that lead from a map's distance matrix to transfer entropy along rings. The order matters:
 * the memory estimate gates the building of the matrix, the matrix and the point counts decide
 * whether rings may be computed, and the rings then live in each point's Closest_Nodes, where the
 * entropy step reads them. The checks answer with a message for the user, and an empty string
 * means go on.
 */
#include "surface/distance_rings.h"

#include <unistd.h>

#include "numerics/index_checks.h"
#include "surface/surface.h"

std::uint64_t available_physical_memory_bytes() {
    const long pages = sysconf(_SC_AVPHYS_PAGES);
    const long page_size = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || page_size <= 0) return 0;
    return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(page_size);
}

std::string distance_matrix_memory_problem(std::size_t nodes, std::uint64_t available_bytes) {
    // 4 n^2 <= available / 2, in long double so that no product overflows.
    const long double needed = 4.0L * static_cast<long double>(nodes) * static_cast<long double>(nodes);
    // 10,000 nodes need 400,000,000 bytes, so at least 800,000,000 must be available. When the
    // memory could not be read it arrives as 0, and every map with nodes is refused.
    if (needed <= static_cast<long double>(available_bytes) / 2.0L) return "";
    return "Not enough memory for the distance matrix of " + std::to_string(nodes) + " nodes.";
}

std::string compute_distance_matrix(Surface_Class& map, std::uint64_t available_bytes, User_Interaction& ui) {
    if (std::string problem = distance_matrix_memory_problem(map.Surface_Node_Set.size(), available_bytes);
        !problem.empty())
        return problem;
    map.compute_connectivity_matrix(&ui);
    return "";
}

std::string rings_problem(const Surface_Class& map, int set) {
    const std::size_t nodes = map.Surface_Node_Set.size();
    auto points_per_node = [&](int s) {
        // The index check stands first because the subscript after it is unchecked.
        return valid_index(s, map.Data_Point_Set.size()) &&
               map.Data_Point_Set[static_cast<std::size_t>(s)].Data_Points.size() == nodes;
    };
    // Both sides must equal the present node count, so a matrix computed for a mesh of another
    // size is refused.
    const bool matrix_fits = map.Connectivity_Matrix.Rows >= 0 &&
                             static_cast<std::size_t>(map.Connectivity_Matrix.Rows) == nodes &&
                             static_cast<std::size_t>(map.Connectivity_Matrix.Cols) == nodes;
    if (matrix_fits && points_per_node(0) && points_per_node(set)) return "";
    return "Rings need one data point per node and this map's distance matrix (run \"1. Calculate Distance "
           "Matrix\").";
}

std::string no_rings_problem(const Surface_Class& map, int set) {
    if (valid_index(set, map.Data_Point_Set.size()))
        for (const Data_Point& point : map.Data_Point_Set[static_cast<std::size_t>(set)].Data_Points)
            if (!point.Ring_Nodes().empty()) return "";
    return "No rings on this map: run \"2. Calculate rings\" first.";
}

void compute_rings_of_set(Surface_Class& map, int set, double radius_mm, double tolerance_mm) {
    auto& points = map.Data_Point_Set[static_cast<std::size_t>(set)].Data_Points;
    for (std::size_t i = 0; i < points.size(); ++i)
        map.compute_single_ring(static_cast<int>(i), radius_mm, tolerance_mm, points[i].Closest_Nodes);
}

std::vector<int> activation_train(const Data_Point& point, Tamrel_Numerical_Library& library) {
    return library.create_01_signal_from_egm(point.Roving_Signal.Samples,
                                             point.Roving_Signal.Local_Activations.Activations, TE_TRAIN_WIDTH);
}

std::vector<double> ring_net_transfer(const std::vector<Data_Point>& points, int point, int delay,
                                      Tamrel_Numerical_Library& library) {
    std::vector<double> values;
    const Data_Point* centre = checked_at(points, point);
    if (!centre) return values;
    const std::vector<int> a = activation_train(*centre, library);
    // Ring entries are node indices used here as point indices, which agree only with one point
    // per node. Skipped entries leave no gap, so the result can be shorter than the ring.
    for (int r : centre->Closest_Nodes) {
        if (!valid_index(r, points.size())) continue;
        const std::vector<int> b = activation_train(points[static_cast<std::size_t>(r)], library);
        double out1 = 0.0, out2 = 0.0, out3 = 0.0, out4 = 0.0;
        library.get_Transfer_Entropy(a, b, &out1, &out2, &out3, &out4, delay);
        // The sign gives the direction: outputs of 0.30 and 0.10 give 0.20, swapped they give
        // -0.20.
        values.push_back(out2 - out3);
    }
    return values;
}
