// The segment names file ("Segments_Codes.txt"): read, a new name added (which rewrites
// the file with every line the reader kept), then read back. The segments must come back
// as they were with the new one last under an id no segment had, and every kept line in
// its place, unchanged.
// A file the reader refused gets no new name and keeps every byte.

#include "fuzz/fuzz_support.h"
#include "model/segments_list.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace {

bool same_segment(const Segment& a, const Segment& b) {
    return a.Name == b.Name && a.Id == b.Id && a.R == b.R && a.G == b.G && a.B == b.B;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto path = write_fuzz_file("Segments_Codes.txt", data, size);
    Segments_List_Class list;
    list.File_Path = path.string();
    if (list.load_object() != 1) {
        if (list.get_segment_id("Fuzz_New_Segment") != -1 || !list.Segments.empty()) std::abort();
        std::ifstream in(path, std::ios::binary);
        const std::string after((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (after != std::string(reinterpret_cast<const char*>(data), size)) std::abort();
        return 0;
    }
    const std::vector<Segment> read = list.Segments;
    // The file's lines by the targets' own splitter (no line holds a CR): each line after
    // the header that holds more than blanks is a segment read or a kept line, the kept
    // ones whole and in order.
    const std::vector<std::string_view> lines = text_lines(std::string_view(reinterpret_cast<const char*>(data), size));
    std::size_t with_text = 0, kept = 0;
    for (std::size_t l = 1; l < lines.size(); ++l) {
        if (std::all_of(lines[l].begin(), lines[l].end(), [](char c) { return static_cast<unsigned char>(c) <= ' '; }))
            continue;
        ++with_text;
        if (kept < list.Kept_Lines.size() && list.Kept_Lines[kept].Text == lines[l]) ++kept;
    }
    if (kept != list.Kept_Lines.size() || with_text != read.size() + kept) std::abort();

    const std::string name = "Fuzz_New_Segment";
    const bool known = list.get_segment_ptr_from_name(name) >= 0;
    const int id = list.get_segment_id(name);
    if (!known && id != -1) {
        for (const Segment& s : read)
            if (s.Id == id) std::abort();
        if (list.Segments.size() != read.size() + 1 || list.get_segment_name(id) != name) std::abort();
    } else if (list.save_object() != 1) {
        std::abort();
    }

    Segments_List_Class back;
    back.File_Path = path.string();
    if (back.load_object() != 1) std::abort();
    if (back.Segments.size() != list.Segments.size() || back.Kept_Lines.size() != list.Kept_Lines.size()) std::abort();
    for (std::size_t i = 0; i < list.Segments.size(); ++i)
        if (!same_segment(back.Segments[i], list.Segments[i])) std::abort();
    for (std::size_t i = 0; i < list.Kept_Lines.size(); ++i)
        if (back.Kept_Lines[i].Segments_Before != list.Kept_Lines[i].Segments_Before ||
            back.Kept_Lines[i].Text != list.Kept_Lines[i].Text)
            std::abort();
    int r = 0, g = 0, b = 0;
    back.get_segment_color(id, r, g, b);
    return 0;
}
