#pragma once
// Mesh triangle of a map: three node indices in winding order, unit normal, anatomical
// segment id, area and working members.

#include "numerics/index_checks.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <vector>

class Record_Input;
class Record_Output;

class Geometry_Triangle {
public:
    std::array<std::int32_t, 3> Nodes{0, 0, 0};  // indices into the map's node vector

    // True when the three node indices lie in [0, node_count).
    bool nodes_in_range(std::size_t node_count) const {
        for (std::int32_t n : Nodes)
            if (!valid_index(n, node_count)) return false;
        return true;
    }
    std::array<float, 3> Normal{0.0f, 0.0f, 0.0f};
    double Spare_Real = 0.0;        // kept and written back
    std::int32_t Removed = 0;       // 1 = removed from the mesh
    std::int32_t Segment_Id = -1;   // anatomical segment; 0 or below = none
    // Conduction velocity in m/s (-1000.0 = none); the ray projection keeps the matched
    // source triangle here too (its Projection_Result). Not stored.
    double Conduction_Velocity = -1.0;
    std::array<float, 3> Half_Cross_Product{0.0f, 0.0f, 0.0f};  // for the volume; not stored
    std::int32_t Spare_Int = 0;     // kept and written back
    double Area = 0.0;              // cm2
    std::vector<std::int32_t> Segment_History;  // saved segment ids, oldest first; not stored

    // Working members (not stored).
    std::int32_t Group_Id = 0;
    std::vector<std::int32_t> Map_Projection_Flags;  // matched source triangle per map, -1 none

    double& Projection_Result() { return Conduction_Velocity; }
    double Projection_Result() const { return Conduction_Velocity; }

    // Version-1 record, 56 bytes. Writer: 1. Reader: 1; another version: -1 after the
    // version field, triangle unchanged, damage.
    int save_object_to_stream(std::ostream* out) const;
    int save_object_to_stream(Record_Output& out) const;
    int load_object_from_stream(std::istream* in);
    int load_object_from_stream(Record_Input& in);
    int load_dravo_object_from_stream(Record_Input& in);  // earlier product; segment id translated

    static constexpr std::int32_t Record_Version = 1;
    static constexpr std::int64_t Min_Record_Size = 56;
};
