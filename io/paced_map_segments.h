#pragma once
// The segment file of a paced-map folder ("<chamber> segs"): one segment id per triangle
// of the imported map, in triangle order, as white-space separated whole numbers (read
// by read_segmentation_csv). Its ids name entries of the program's segment list.

#include <cstdint>
#include <vector>

class Segments_List_Class;
class Surface_Class;

// Triangle i takes ids[i]; triangles beyond the ids keep theirs, extra ids are ignored.
// An id the list does not hold takes the id of the list's first entry ("no segment")
// when the list has entries. Returns the number of ids so replaced.
int apply_listed_segment_ids(Surface_Class& map, const std::vector<std::int32_t>& ids,
                             const Segments_List_Class& list);
