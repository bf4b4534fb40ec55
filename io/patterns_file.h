#pragma once
// The ".patterns" file: the three static pattern maps of one map ("AcQmap LIA",
// "AcQmap LRA", "AcQmap Focal") as text, so that pattern maps computed on one study can
// be put on another geometry with the same nodes.
//
//   3\n                  the node count N
//   0 2 -10000 \n        per node in order: LIA, LRA, Focal, each followed by one blank
//
// Values are written with 6 significant digits ('.' whatever the locale). The reader
// takes the count and then 3N numbers as whitespace-separated words (line breaks carry
// no meaning; anything after the 3N-th number is ignored) and checks the whole file
// before the caller applies any of it.
//
//   std::string problem = import_patterns_file(map, "LA.patterns");  // "" or the message

#include <array>
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

class Surface_Class;

// One node's values in the file's order: LIA, LRA, Focal.
using Pattern_Node_Values = std::array<double, 3>;

// The value kinds in the file's order.
inline const std::array<std::string, 3> PATTERN_FILE_KINDS = {"AcQmap LIA", "AcQmap LRA", "AcQmap Focal"};

// The file's text for these nodes.
std::string patterns_file_text(const std::vector<Pattern_Node_Values>& nodes);

// Writes the file so that it is completely replaced or left untouched; "" when written,
// else the error text.
std::string write_patterns_file(const std::filesystem::path& path, const std::vector<Pattern_Node_Values>& nodes);

enum class Patterns_Read_Status {
    Read,               // N equals the node count and 3N numbers follow
    Node_Size_Differs,  // the file cannot be opened, or its count is not the node count
    Ends_Early,         // fewer than 3N numbers, or a word that is not a finite number
};

struct Patterns_Read {
    Patterns_Read_Status Status = Patterns_Read_Status::Node_Size_Differs;
    std::vector<Pattern_Node_Values> Nodes;  // node_count entries when Read, else empty
};

// Reads a file meant for a map of node_count nodes. Numbers are whole words in the "C"
// conventions ('.' decimal separator, a leading '+' allowed; "nan" and "inf" are no
// numbers). Nothing is allocated beyond node_count entries.
Patterns_Read read_patterns_file(const std::filesystem::path& path, std::size_t node_count);

// The message of a failed read: "Pattern import: node size differs!" or "Pattern import:
// file ends before all node values were read!"; "" for Read.
std::string patterns_read_message(Patterns_Read_Status status);

// The three values of every node, from the rows of data point set 0 (a kind the map
// lacks reads 0).
std::vector<Pattern_Node_Values> static_pattern_values(const Surface_Class& map);

// The file into the map's current data point set: a kind the map lacks is added first
// (inverted palette, as the AcQMap imports add them), then each node's three values are
// stored on the node (row of the set) and on the set's point of the same index where it
// exists. "" when imported; otherwise the message, with the map unchanged:
// "Pattern import: the map has no data point set!" or patterns_read_message.
std::string import_patterns_file(Surface_Class& map, const std::filesystem::path& path);
