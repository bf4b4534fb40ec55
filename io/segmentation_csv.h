#pragma once
// The geometry segmentation file: one segment id per triangle of a map, in triangle
// order (removed triangles included), after an empty first line. Each id is preceded by
// CR LF and the last one is followed by nothing, so n triangles give n + 1 lines and no
// triangles an empty file. The reader only needs white space between the ids.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

class Surface_Class;

// The file's bytes for the map's triangles.
std::string segmentation_csv_text(const Surface_Class& map);

// Writes the map's segmentation through a temporary file renamed over the target, so a
// failure leaves an existing file as it was. "" on success, else the reason.
std::string write_segmentation_csv(const std::filesystem::path& file, const Surface_Class& map);

// The leading ids of text, at most max_count: white-space separated tokens, each a whole
// signed 32-bit decimal integer. The first token that is not one ends the list, as the
// end of the text does.
std::vector<std::int32_t> parse_segmentation_ids(const std::string& text, std::size_t max_count);

// What a read gave: the ids, or the reason the file could not be opened or does not fit.
struct Segmentation_Read {
    std::string error;  // "" when the file was read and holds an id for every triangle
    std::vector<std::int32_t> ids;  // one per triangle; empty when error is not ""
    std::size_t found = 0;          // the ids the file holds (see parse_segmentation_ids)
};

// Reads the ids of a map of `triangles` triangles from the file, keeping no more than
// those and counting the rest. A file that holds fewer ids (it ends, or holds a token that
// is no id, before every triangle has its id) or more is refused, naming both counts: the
// file belongs to another map.
Segmentation_Read read_segmentation_csv(const std::filesystem::path& file, std::size_t triangles);

// Triangle i takes ids[i]. A list that is not one id per triangle changes nothing, and
// the result is false.
bool apply_segmentation_ids(Surface_Class& map, const std::vector<std::int32_t>& ids);
