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
    // Why the file at File_Path, there when last loaded, could not be read whole ("its
    // heading is not ...", "it could not be opened"); "" when it was read or was missing.
    // Such a file is never rewritten: save_object leaves it as it was.
    std::string Unread_Reason;
    User_Interaction* UI = nullptr;  // where messages go; none are shown without it
    // How save_object replaces the file (a temporary file renamed over the target);
    // returns "" or the error. Replaceable so tests can make the write fail.
    std::function<std::string(const std::filesystem::path&, const std::function<bool(std::ostream&)>&)>
        File_Writer;

    Segments_List_Class();

    static constexpr const char* File_Name = "Segments_Codes.txt";
    static constexpr int Max_Lines = 10000;

    // Uses the per-user copy of the file (User_Folder) and loads it. When it is missing,
    // the default in the program folder is loaded and, read whole, copied byte for byte
    // to the user's copy, which File_Path names then; a default that could not be read
    // whole, or could not be copied, stays File_Path (and is never rewritten). Result of
    // load_object; -1 when there is no file to load (the first new segment creates the
    // user's copy).
    int open_user_list(const Program_Paths& paths);

    // Appends the segments of File_Path (version 1 or 2; at most 10000 segment lines;
    // lines end at LF, CR LF or CR, blank lines are skipped). A line that does not parse, and
    // every line past the 10000th, goes to Kept_Lines and reading goes on; one message
    // names those lines. 1; -1 with a message when the file cannot be opened or its header
    // is wrong (list unchanged). Sets Unread_Reason for a file that is there but could not
    // be read whole.
    int load_object();
    // Rewrites File_Path in version 2 through File_Writer, the kept lines among the
    // segments where they were read: 1; -1 with a message when the file cannot be written
    // or was not read whole (Unread_Reason); the old file then stays as it was.
    int save_object();

    // Id of the last segment of that name. An unknown name: shows
    // "Segment not found get_segment_id() ", appends the segment with the largest id + 1
    // (1 for an empty list; the id a kept line starts with counts as well) and colour
    // 100, 0, 200, rewrites the file and returns the id.
    // When the file is not rewritten (it cannot be written, or it was not read whole) the
    // segment is taken out again and the result is -1.
    int get_segment_id(const std::string& name);
    // Name of the last segment with that id; "Not_Recognized" when no segment has it.
    std::string get_segment_name(int id) const;
    // Index of the last segment of that name, -1 when none.
    int get_segment_ptr_from_name(const std::string& name) const;
    // Colour of the last segment with that id; the first segment's colour for an unknown
    // id; 0, 0, 0 for an empty list.
    void get_segment_color(int id, int& r, int& g, int& b) const;

private:
    // load_object's reading of the open file: header, segments, kept lines.
    int read_list(std::istream& in);
    int get_segment_ptr_from_id(int id) const;
    void show(const std::string& text) const;
};
