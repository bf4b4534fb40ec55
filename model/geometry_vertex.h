#pragma once
// Mesh node of a map: position, normal, neighbourhood, links to data points, the
// per-sample pattern flags of the Acutus maps and the node's value table
// (row = data point set, column = value kind).

#include <array>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

class Record_Input;
class Record_Output;
class User_Interaction;

// One row of a node's value table, indexed by value kind.
using Values_Vector = std::vector<double>;

class Geometry_Vertex {
public:
    // Which flag series a pattern segmentation works on. Held as a selector (resolved
    // on use by active_pattern_flags()), so member-wise copies stay valid.
    enum class Pattern_Flags_Selector { None, Focal, LIA, LRA, Extra };

    std::string Class_Label = ": Geometry_Vertex";  // suffix of the set_value message
    std::vector<Values_Vector> Values;              // the value table; NO_VALUE = no value
    std::int32_t Data_Point_Type = 0;  // type of the data point projected onto the node; -1 after linking
    std::int32_t Spare_Int = 0;        // kept and written back
    std::int32_t Region_Id = 0;        // segment id given by a region fill of the LV segmentation
    std::array<double, 3> Position{0.0, 0.0, 0.0};           // current position, mm
    std::array<double, 3> Original_Position{0.0, 0.0, 0.0};  // position as imported
    bool Removed = false;                                     // taken out of the mesh
    std::array<float, 3> Normal{0.0f, 0.0f, 0.0f};
    std::vector<std::int32_t> Neighbour_Nodes;      // nodes sharing an edge with this one
    std::vector<std::int32_t> Neighbour_Triangles;  // triangles using this node
    std::int32_t Closest_Data_Point = -1;  // nearest linked data point within the linking radius
    std::int32_t Nearest_Data_Point = -1;  // nearest linked data point at any distance
    std::vector<std::int32_t> Linked_Data_Points;       // not stored
    std::vector<float> Linked_Data_Point_Distances;     // not stored
    bool Has_Data = false;             // a data point lies nearer than the linking radius
    std::int32_t Visit_Mark = 0;       // working mark of node searches (the "node mark")
    std::int32_t Polar_Segment_Id = -1;   // 17-segment polar layout; -1 none
    double Projection_Weight = 0.0;       // valid data points having this node as closest
    double Wave_Distance = 0.0;           // distance reached by the last distance wave
    std::array<double, 3> Saved_Position{0.0, 0.0, 0.0};  // kept by the volume rescale
    std::array<std::int32_t, 3> Polar_Work{0, 0, 0};      // working integers of the 17-segment layout
    std::vector<std::uint8_t> Focal_Flags;  // per-sample pattern flags (Focal_Pattern_Flags)
    std::vector<std::uint8_t> LIA_Flags;    // (LIA_Pattern_Flags)
    std::vector<std::uint8_t> LRA_Flags;    // (LRA_Pattern_Flags)
    std::vector<std::uint8_t> Extra_Flags;  // a fourth series, kept and written back
    std::vector<double> Movie_Map_Samples;  // the node's column of a movie map file
    Pattern_Flags_Selector Active_Pattern_Flags = Pattern_Flags_Selector::None;

    // Working members of the display and the registration commands (not stored).
    std::array<float, 3> Display_Colour{0.0f, 0.0f, 0.0f};  // R, G, B in 0..1
    std::int32_t Source_Number = 0;
    std::int32_t Group_Id = 0;
    std::int32_t Corresponding_Node = -1;  // matched node in another map
    std::int32_t Projected_Triangle = 0;   // source triangle of the last ray projection

    // The series Active_Pattern_Flags selects; nullptr for None.
    std::vector<std::uint8_t>* active_pattern_flags();
    const std::vector<std::uint8_t>* active_pattern_flags() const;

    // Stores value at (set, kind), growing the table with empty rows and NO_VALUE cells.
    // A negative index: "dpset or value ptr negative " + Class_Label is shown through ui
    // (when given), nothing is stored and the result is -1; otherwise 1.
    int set_value(int set, int kind, double value, User_Interaction* ui = nullptr);
    // The stored value; NO_VALUE for a cell beyond the table (no growth), 0.0 for a
    // negative index.
    double get_value(int set, int kind) const;
    // The stored value; the caller guarantees valid indices (asserted in debug builds).
    double get_value_no_range_checking(int set, int kind) const;
    // get_value differs from NO_VALUE: a cell beyond the table has no value.
    bool is_value_valid(int set, int kind) const;
    // Every existing cell becomes 0.0; the table keeps its shape.
    void clear_all_values();

    // Node record, version 3 (114 bytes for a default node; version 2: 98, version 1: 90).
    // Writer: 1, or -1 when a list is too long for its count field. Reader: versions 1-3,
    // result 1; another version: -1 after the version field, node unchanged, damage.
    int save_object_to_stream(std::ostream* out) const;
    int save_object_to_stream(Record_Output& out) const;
    int load_object_from_stream(std::istream* in);
    int load_object_from_stream(Record_Input& in);
    int load_dravo_object_from_stream(Record_Input& in, const class Values_List_Class* value_table = nullptr);  // earlier product

    static constexpr std::int32_t Record_Version = 3;
    static constexpr std::int64_t Min_Record_Size = 90;
};
