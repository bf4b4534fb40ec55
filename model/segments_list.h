#pragma once
// Anatomical segment names and colours, read from the segment names file
// "Segments_Codes.txt". Triangles and data points carry the segment ids.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

class User_Interaction;
struct Program_Paths;

class Segment {
public:
    std::string Name;  // one word
    std::int32_t Id = 0;
    std::int32_t R = 0, G = 0, B = 0;  // display colour, 0..255

    // Writes the version-2 line "Id Name R G B " and a line feed whatever the version; 1.
    int save_object_to_stream(std::ostream& out, int version) const;
    // Sets Id -1000 and Name "", then reads Id and Name (version 1) or Id, Name, R, G, B
    // (version 2) as whitespace-delimited words; R, G, B keep their values for version 1.
    // True when every field of the version was read.
    bool load_object_from_stream(std::istream& in, int version);
};

class Segments_List_Class {
public:
    std::string File_Path;          // the segment names file, set by the owner before loading
    std::vector<Segment> Segments;  // in file order
    // The lines of the file that were not read as segments (a name with a space, a line cut
    // short, lines past Max_Lines), each with the number of segments read before it, so
    // that a rewrite puts every one back where it stood, unchanged.
    struct Kept_Line {
        std::size_t Segments_Before = 0;
        std::string Text;
    };
    std::vector<Kept_Line> Kept_Lines;
    User_Interaction* UI = nullptr;  // where messages go; none are shown without it
    // How save_object replaces the file (a temporary file renamed over the target);
    // returns "" or the error. Replaceable so tests can make the write fail.
    std::function<std::string(const std::filesystem::path&, const std::function<bool(std::ostream&)>&)>
        File_Writer;

    Segments_List_Class();

    static constexpr const char* File_Name = "Segments_Codes.txt";
    static constexpr int Max_Lines = 10000;

    // Uses the per-user copy of the file (User_Folder), seeded from the default in the
    // program folder when it is missing, and loads it. Result of load_object, or -1 when
    // there is no file to load.
    int open_user_list(const Program_Paths& paths);

    // Appends the segments of File_Path (version 1 or 2; at most 10000 segment lines;
    // lines end at LF, CR LF or CR, blank lines are skipped). A line that does not parse, and
    // every line past the 10000th, goes to Kept_Lines and reading goes on; one message
    // names those lines. 1; -1 with a message when the file cannot be opened or its header
    // is wrong (list unchanged).
    int load_object();
    // Rewrites File_Path in version 2 through File_Writer, the kept lines among the
    // segments where they were read: 1; -1 with a message when the file cannot be written
    // (the old file stays as it was).
    int save_object();

    // Id of the last segment of that name. An unknown name: shows
    // "Segment not found get_segment_id() ", appends the segment with the largest id + 1
    // (1 for an empty list; the id a kept line starts with counts as well) and colour
    // 100, 0, 200, rewrites the file and returns the id.
    // When the file cannot be rewritten the segment is taken out again and the result is -1.
    int get_segment_id(const std::string& name);
    // Name of the last segment with that id; "Not_Recognized" when no segment has it.
    std::string get_segment_name(int id) const;
    // Index of the last segment of that name, -1 when none.
    int get_segment_ptr_from_name(const std::string& name) const;
    // Colour of the last segment with that id; the first segment's colour for an unknown
    // id; 0, 0, 0 for an empty list.
    void get_segment_color(int id, int& r, int& g, int& b) const;

private:
    int get_segment_ptr_from_id(int id) const;
    void show(const std::string& text) const;
};
