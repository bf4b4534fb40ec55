// The ".patterns" file of the three static pattern maps: text, reader and the map side.

#include "io/patterns_file.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>

#include "io/import_support.h"
#include "io/text_output.h"
#include "numerics/file_utils.h"
#include "surface/surface.h"

namespace {

const char* const NO_DATA_POINT_SET = "Pattern import: the map has no data point set!";

// A whole word as a finite number in the "C" conventions.
std::optional<double> finite_number(std::string_view word) {
    const std::optional<double> value = word_to_double(word);
    // The finite test is separate from the conversion, so a NaN or infinity is refused even if the
    // conversion yields one.
    if (!value || !std::isfinite(*value)) return std::nullopt;
    return value;
}

}  // namespace

std::string patterns_file_text(const std::vector<Pattern_Node_Values>& nodes) {
    std::string text = std::to_string(nodes.size()) + "\n";
    // A starting capacity only, about 12 characters for each of a node's three values: 1000 nodes
    // reserve some 36000. Longer text still fits, as the string grows.
    text.reserve(text.size() + nodes.size() * 3 * 12);
    char number[32];
    for (const Pattern_Node_Values& node : nodes) {
        for (double v : node) {
            // The formatter's result is the number of characters to append, so the buffer needs no
            // terminator.
            text.append(number, format_real_general6(number, v));
            text += ' ';
        }
        text += '\n';
    }
    return text;
}

std::string write_patterns_file(const std::filesystem::path& path, const std::vector<Pattern_Node_Values>& nodes) {
    return write_text_atomically(path, patterns_file_text(nodes));
}

Patterns_Read read_patterns_file(const std::filesystem::path& path, std::size_t node_count) {
    // Starts as Node_Size_Differs, so the two early returns below need not set a status.
    Patterns_Read result;
    Text_Input in;
    if (!in.open(path)) return result;
    std::string_view word;
    // A count that cannot be read is 0.
    std::int64_t count = 0;
    if (in.read_word(word))
        if (const std::optional<std::int64_t> n = word_to_int(word)) count = *n;
    // The sign is tested first because the cast would turn a negative count into a huge one. The
    // vector is sized only after the counts agree, so a wrong count in the file cannot cause a
    // large allocation.
    if (count < 0 || static_cast<std::uint64_t>(count) != node_count) return result;
    std::vector<Pattern_Node_Values> nodes(node_count);
    for (Pattern_Node_Values& node : nodes)
        for (double& v : node) {
            std::optional<double> value;
            if (in.read_word(word)) value = finite_number(word);
            if (!value) {
                // The values read so far stay in the local vector and are dropped, so a failed
                // read hands back no partial nodes.
                result.Status = Patterns_Read_Status::Ends_Early;
                return result;
            }
            v = *value;
        }
    result.Status = Patterns_Read_Status::Read;
    result.Nodes = std::move(nodes);
    return result;
}

std::string patterns_read_message(Patterns_Read_Status status) {
    switch (status) {
        case Patterns_Read_Status::Read: return "";
        case Patterns_Read_Status::Node_Size_Differs: return "Pattern import: node size differs!";
        case Patterns_Read_Status::Ends_Early: return "Pattern import: file ends before all node values were read!";
    }
    return "";
}

std::vector<Pattern_Node_Values> static_pattern_values(const Surface_Class& map) {
    // The kinds are looked up once, before the loop, and their indexes serve all nodes.
    std::array<int, 3> kinds{};
    for (std::size_t k = 0; k < kinds.size(); ++k) kinds[k] = map.Values_List.get_value_ptr(PATTERN_FILE_KINDS[k]);
    std::vector<Pattern_Node_Values> nodes;
    nodes.reserve(map.Surface_Node_Set.size());
    for (const Geometry_Vertex& node : map.Surface_Node_Set)
        nodes.push_back({node.get_value(0, kinds[0]), node.get_value(0, kinds[1]), node.get_value(0, kinds[2])});
    return nodes;
}

std::string import_patterns_file(Surface_Class& map, const std::filesystem::path& path) {
    const int set = map.Current_Data_Points_Set_Ptr;
    if (!map.data_points_set_ptr_in_range()) return NO_DATA_POINT_SET;
    const Patterns_Read read = read_patterns_file(path, map.Surface_Node_Set.size());
    // The last exit before the map changes: the set index and the whole file have been checked by
    // now, so the steps below need no undoing.
    if (read.Status != Patterns_Read_Status::Read) return patterns_read_message(read.Status);
    Value_Kind_Settings inverted;
    inverted.inverted = true;
    std::array<int, 3> kinds{};
    for (std::size_t k = 0; k < kinds.size(); ++k) {
        // A missing kind is added before its index is asked for; one the map already has keeps its
        // settings.
        if (!map.Values_List.is_value_present(PATTERN_FILE_KINDS[k]))
            map.Values_List.add_value(Value_Description_Class::defined(PATTERN_FILE_KINDS[k], inverted));
        kinds[k] = map.Values_List.get_value_ptr(PATTERN_FILE_KINDS[k]);
    }
    std::vector<Data_Point>& points = map.Data_Point_Set[static_cast<std::size_t>(set)].Data_Points;
    for (std::size_t n = 0; n < read.Nodes.size(); ++n)
        for (std::size_t k = 0; k < kinds.size(); ++k) {
            map.Surface_Node_Set[n].set_value(set, kinds[k], read.Nodes[n][k]);
            // The set may hold fewer points than the map has nodes: with 5 nodes and 3 points,
            // nodes 3 and 4 get their values on the node alone. Points beyond the last node are
            // left as they are.
            if (n < points.size()) points[n].set_value(PATTERN_FILE_KINDS[k], read.Nodes[n][k], map.Values_List.Values_Table);
        }
    return "";
}
