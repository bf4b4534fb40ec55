/*
 * Stores and looks up a mesh node's values and saves and loads the node as a versioned record.
 * set_value grows the table as needed, so rows may differ in length, and get_value answers
 * NO_VALUE beyond them. The plain stream overloads hand over to the record overloads. A new field
 * belongs at the end of the record under a higher version, so that older records can still be
 * read.
 */
#include "model/geometry_vertex.h"

#include "model/record_stream.h"
#include "numerics/user_interaction.h"

#include <cassert>

std::vector<std::uint8_t>* Geometry_Vertex::active_pattern_flags() {
    switch (Active_Pattern_Flags) {
        case Pattern_Flags_Selector::Focal: return &Focal_Flags;
        case Pattern_Flags_Selector::LIA: return &LIA_Flags;
        case Pattern_Flags_Selector::LRA: return &LRA_Flags;
        case Pattern_Flags_Selector::Extra: return &Extra_Flags;
        case Pattern_Flags_Selector::None: break;
    }
    return nullptr;
}

const std::vector<std::uint8_t>* Geometry_Vertex::active_pattern_flags() const {
    // Casting const away is sound here: the other overload only picks a member's address and
    // changes nothing, and the result is const again.
    return const_cast<Geometry_Vertex*>(this)->active_pattern_flags();
}

//---- Value table -----------------------------------------------------------------

int Geometry_Vertex::set_value(int set, int kind, double value, User_Interaction* ui) {
    // Negative indices must be caught before the casts below, which would turn -1 into a huge
    // size.
    if (set < 0 || kind < 0) {
        if (ui) ui->message("dpset or value ptr negative " + Class_Label);
        return -1;
    }
    const auto row = static_cast<std::size_t>(set);
    const auto col = static_cast<std::size_t>(kind);
    // On an empty table, set 2 and kind 3 give rows 0 to 2: rows 0 and 1 stay empty, row 2 gets
    // four cells and only cell 3 a value.
    if (Values.size() <= row) Values.resize(row + 1);
    // Cells grown on the way hold no value: they were never given one.
    if (Values[row].size() <= col) Values[row].resize(col + 1, NO_VALUE);
    Values[row][col] = value;
    return 1;
}

double Geometry_Vertex::get_value(int set, int kind) const {
    if (set < 0 || kind < 0) return 0.0;
    const auto row = static_cast<std::size_t>(set);
    const auto col = static_cast<std::size_t>(kind);
    // A kind never computed for this node (its row short or empty) has no value; read
    // as 0 it would be measured, drawn and written as one.
    if (row >= Values.size() || col >= Values[row].size()) return NO_VALUE;
    return Values[row][col];
}

double Geometry_Vertex::get_value_no_range_checking(int set, int kind) const {
    assert(set >= 0 && static_cast<std::size_t>(set) < Values.size());
    assert(kind >= 0 && static_cast<std::size_t>(kind) < Values[static_cast<std::size_t>(set)].size());
    return Values[static_cast<std::size_t>(set)][static_cast<std::size_t>(kind)];
}

bool Geometry_Vertex::is_value_valid(int set, int kind) const { return get_value(set, kind) != NO_VALUE; }

void Geometry_Vertex::clear_all_values() {
    for (auto& row : Values)
        for (auto& cell : row) cell = 0.0;
}

//---- Node record -------------------------------------------------------------------

int Geometry_Vertex::save_object_to_stream(std::ostream* out) const {
    Record_Output o(*out);
    return save_object_to_stream(o);
}

int Geometry_Vertex::save_object_to_stream(Record_Output& out) const {
    out.write(Record_Version);
    out.write(Position);
    out.write(Original_Position);
    out.write_bool(Removed);
    out.write(Normal);
    if (!out.write_vector(Neighbour_Nodes) || !out.write_vector(Neighbour_Triangles)) return -1;
    out.write(Data_Point_Type);
    out.write(Spare_Int);
    out.write(Region_Id);
    out.write_bool(Has_Data);
    // Row count first, then each row with its own count, as rows may differ in length.
    if (!out.write_count(Values.size())) return -1;
    for (const auto& row : Values)
        if (!out.write_vector(row)) return -1;
    out.write(Closest_Data_Point);
    out.write(Nearest_Data_Point);
    for (const auto* flags : {&Focal_Flags, &LIA_Flags, &LRA_Flags, &Extra_Flags})
        if (!out.write_vector(*flags)) return -1;
    return 1;
}

int Geometry_Vertex::load_object_from_stream(std::istream* in) {
    Record_Input r(*in);
    return load_object_from_stream(r);
}

// Version 1: position to value table; version 2 adds the two data point links;
// version 3 adds the four flag lists. The value table is read into a fresh table,
// rows as counted, so trailing empty rows survive.
int Geometry_Vertex::load_object_from_stream(Record_Input& in) {
    std::int32_t version = 0;
    in.read_version(version);
    if (version < 1 || version > Record_Version) {
        in.reject_version();
        return -1;
    }
    in.read(Position);
    in.read(Original_Position);
    in.read_bool(Removed);
    in.read(Normal);
    in.read_vector(Neighbour_Nodes);
    in.read_vector(Neighbour_Triangles);
    in.read(Data_Point_Type);
    in.read(Spare_Int);
    in.read(Region_Id);
    in.read_bool(Has_Data);

    std::int32_t rows = 0;
    // 4 is the least a row can take in the record: the count field of an empty row.
    in.read_count(rows, 4);
    std::vector<Values_Vector> table(static_cast<std::size_t>(rows));
    for (auto& row : table) {
        // Rows after a failed one stay empty; the table is still taken over below.
        if (!in.read_vector(row)) break;
    }
    Values = std::move(table);
    // Damage also ends with 1, so the caller has to ask in.damaged().
    if (in.damaged()) return 1;

    // The links and flags missing from an older record are not reset: they keep what the node held
    // before, which is the default only for a fresh node.
    if (version >= 2) {
        in.read(Closest_Data_Point);
        in.read(Nearest_Data_Point);
    }
    if (version >= 3) {
        for (auto* flags : {&Focal_Flags, &LIA_Flags, &LRA_Flags, &Extra_Flags})
            if (!in.read_vector(*flags)) break;
    }
    return 1;
}
