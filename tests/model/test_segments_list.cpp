// Segment names list: the segment names file, lookups, adding a segment, the per-user
// copy and the shipped default file.

#include "model/segments_list.h"
#include "map_records_support.h"
#include "numerics/program_paths.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <utility>

namespace {

std::string fixture(const std::string& name) { return read_file_bytes(test_data("model/segments/" + name)); }

// A list reading a copy of the fixture in a temporary folder, its line ends rewritten as
// eol when one is given.
struct Loaded {
    Temp_Folder folder;
    Recording_UI ui;
    Segments_List_Class list;
    int result = 0;

    explicit Loaded(const std::string& name, const std::string& eol = "") {
        const auto path = folder / "Segments_Codes.txt";
        write_file_bytes(path, eol.empty() ? fixture(name) : text_with_line_ends(fixture(name), eol));
        list.File_Path = path.string();
        list.UI = &ui;
        result = list.load_object();
    }
    std::string file() const { return read_file_bytes(list.File_Path); }
};

std::vector<std::string> names(const Segments_List_Class& list) {
    std::vector<std::string> out;
    for (const auto& s : list.Segments) out.push_back(s.Name + ":" + std::to_string(s.Id));
    return out;
}

}  // namespace

// A line that is not a segment line is named (the file's path stands for <file>) and
// reading goes on past it. The fixtures read alike as they stand and with their line ends
// as CR alone and as CR CR LF.
TEST(MapRecordsSegments, FixtureFilesLoad) {
    const auto one_line = [](int line) {
        return "Segments list file <file>: line " + std::to_string(line) +
               " is not a segment line; it stays in the file as it is.";
    };
    struct Case {
        std::string file;
        int result;
        std::vector<std::string> segments;
        std::vector<std::string> messages;
    } cases[] = {
        {"v1_three.txt", 1, {"Alpha:1", "Beta:2", "Gamma:3"}, {}},
        {"v2.txt", 1, {"Alpha:1", "Beta:2", "Gamma:17"}, {}},
        {"crlf.txt", 1, {"Alpha:1", "Beta:2", "Gamma:17"}, {}},
        {"header_only.txt", 1, {}, {}},
        {"cut_last_line.txt", 1, {"Alpha:1", "Beta:2"}, {one_line(4)}},
        {"last_line_without_lf.txt", 1, {"Alpha:1", "Beta:2"}, {}},
        {"non_numeric_id.txt", 1, {"Alpha:1", "Gamma:3"}, {one_line(3)}},
        {"name_with_space.txt", 1, {"Alpha:1", "Gamma:3"}, {one_line(3)}},
        {"duplicate_names.txt", 1, {"Same:1", "Other:2", "Same:5"}, {}},
        {"bad_header.txt", -1, {}, {"Segments coding file Segments_Codes.txt corrupted. Contact support."}},
    };
    for (const std::string eol : {"", "\r", "\r\r\n"})
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file + ", line ends " + (eol.empty() ? "as they stand" : testing::PrintToString(eol)));
        Loaded l(c.file, eol);
        EXPECT_EQ(l.result, c.result);
        EXPECT_EQ(names(l.list), c.segments);
        std::vector<std::string> messages = c.messages;
        for (std::string& m : messages)
            if (const auto at = m.find("<file>"); at != std::string::npos) m.replace(at, 6, l.list.File_Path);
        EXPECT_EQ(l.ui.messages(), messages);
    }
    Loaded v2("v2.txt");
    int r = 0, g = 0, b = 0;
    v2.list.get_segment_color(17, r, g, b);
    EXPECT_EQ(std::tie(r, g, b), std::make_tuple(70, 80, 90));
    Loaded v1("v1_three.txt");
    v1.list.get_segment_color(2, r, g, b);
    EXPECT_EQ(std::tie(r, g, b), std::make_tuple(0, 0, 0));
}

TEST(MapRecordsSegments, MissingFileAndLoadingAppends) {
    Recording_UI ui;
    Segments_List_Class list;
    list.UI = &ui;
    Temp_Folder folder;
    list.File_Path = (folder / "absent.txt").string();
    list.Segments.push_back(Segment{"Kept", 9, 1, 2, 3});
    EXPECT_EQ(list.load_object(), -1);
    EXPECT_EQ(ui.messages(), (std::vector<std::string>{"\n Error : can't open segments list file:" + list.File_Path}));
    EXPECT_EQ(names(list), (std::vector<std::string>{"Kept:9"}));
    write_file_bytes(folder / "v1.txt", fixture("v1_three.txt"));
    list.File_Path = (folder / "v1.txt").string();
    EXPECT_EQ(list.load_object(), 1);
    EXPECT_EQ(names(list), (std::vector<std::string>{"Kept:9", "Alpha:1", "Beta:2", "Gamma:3"}));
}

// Lines past the 10000th are not read as segments but named and kept: a rewrite holds
// them, and their ids stay taken.
TEST(MapRecordsSegments, AtMostTenThousandSegmentLines) {
    Temp_Folder folder;
    std::string text = "Segments_Names_File_v_2\n";
    for (int i = 1; i <= 10005; ++i) text += std::to_string(i) + " N" + std::to_string(i) + " 1 2 3 \n";
    write_file_bytes(folder / "many.txt", text);
    Recording_UI ui;
    Segments_List_Class list;
    list.UI = &ui;
    list.File_Path = (folder / "many.txt").string();
    EXPECT_EQ(list.load_object(), 1);
    EXPECT_EQ(list.Segments.size(), 10000u);
    EXPECT_EQ(ui.messages(), (std::vector<std::string>{"Segments list file " + list.File_Path +
                                                       ": lines 10002, 10003, 10004, 10005, 10006 are not segment "
                                                       "lines; they stay in the file as they are."}));
    EXPECT_EQ(list.get_segment_id("New"), 10006);
    EXPECT_EQ(read_file_bytes(list.File_Path), text + "10006 New 100 0 200 \n");
}

// A line that does not parse stays where it stood when a new name rewrites the file, and
// the id it starts with is not given to the new name.
TEST(MapRecordsSegments, RewriteKeepsLinesNotRead) {
    Loaded l("name_with_space.txt");
    EXPECT_EQ(l.list.get_segment_id("Delta"), 6);
    EXPECT_EQ(l.file(), fixture("name_with_space.txt") + "6 Delta 100 0 200 \n");
    EXPECT_EQ(l.list.get_segment_name(3), "Gamma");  // read past the line

    // Read again, the kept line is named once more and written back as it was.
    Loaded again("name_with_space.txt");
    write_file_bytes(again.list.File_Path, l.file());
    again.list.Segments.clear();
    again.list.Kept_Lines.clear();
    again.ui.clear_messages();
    ASSERT_EQ(again.list.load_object(), 1);
    EXPECT_EQ(names(again.list), (std::vector<std::string>{"Alpha:1", "Gamma:3", "Delta:6"}));
    EXPECT_EQ(again.ui.messages().size(), 1u);
    ASSERT_EQ(again.list.save_object(), 1);
    EXPECT_EQ(again.file(), l.file());
}

TEST(MapRecordsSegments, LookupsByNameAndId) {
    Loaded l("duplicate_names.txt");
    EXPECT_EQ(l.list.get_segment_id("Same"), 5);  // the later of two
    EXPECT_EQ(l.list.get_segment_ptr_from_name("Same"), 2);
    EXPECT_EQ(l.list.get_segment_ptr_from_name("None"), -1);
    EXPECT_EQ(l.list.get_segment_name(2), "Other");
    EXPECT_TRUE(l.ui.messages().empty());

    Loaded v2("v2.txt");
    EXPECT_EQ(v2.list.get_segment_name(9), "Not_Recognized");
    int r = 0, g = 0, b = 0;
    v2.list.get_segment_color(9, r, g, b);  // unknown id: the first entry's colour
    EXPECT_EQ(std::tie(r, g, b), std::make_tuple(10, 20, 30));

    Loaded empty("header_only.txt");
    EXPECT_EQ(empty.list.get_segment_name(3), "Not_Recognized");
    r = g = b = 5;
    empty.list.get_segment_color(3, r, g, b);
    EXPECT_EQ(std::tie(r, g, b), std::make_tuple(0, 0, 0));
}

TEST(MapRecordsSegments, NewNameGetsLargestIdPlusOneAndRewritesTheFile) {
    Loaded l("v2.txt");
    EXPECT_EQ(l.list.get_segment_id("NewSeg"), 18);
    EXPECT_EQ(l.ui.messages(), (std::vector<std::string>{"Segment not found get_segment_id() "}));
    const std::string file = l.file();
    EXPECT_EQ(file, "Segments_Names_File_v_2\n1 Alpha 10 20 30 \n2 Beta 40 50 60 \n17 Gamma 70 80 90 \n"
                    "18 NewSeg 100 0 200 \n");
    EXPECT_EQ(l.list.get_segment_id("NewSeg"), 18);  // found now, no second message
    EXPECT_EQ(l.ui.messages().size(), 1u);
    // No temporary file is left beside the list.
    int files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(l.folder.path())) ++files;
    EXPECT_EQ(files, 1);

    Loaded unsorted("unsorted_ids.txt");
    EXPECT_EQ(unsorted.list.get_segment_id("Delta"), 18);  // not the last id + 1

    Loaded v1("v1_three.txt");
    EXPECT_EQ(v1.list.get_segment_id("Delta"), 4);
    EXPECT_EQ(v1.file(), "Segments_Names_File_v_2\n1 Alpha 0 0 0 \n2 Beta 0 0 0 \n3 Gamma 0 0 0 \n4 Delta 100 0 200 \n");

    Loaded empty("header_only.txt");
    EXPECT_EQ(empty.list.get_segment_id("First"), 1);
    // The rewritten file reads back the same.
    Segments_List_Class again;
    again.File_Path = v1.list.File_Path;
    EXPECT_EQ(again.load_object(), 1);
    EXPECT_EQ(names(again), names(v1.list));
}

TEST(MapRecordsSegments, FailedWriteKeepsListAndFile) {
    Loaded l("v2.txt");
    const std::string before = l.file();
    l.list.File_Writer = [](const std::filesystem::path&, const std::function<bool(std::ostream&)>&) {
        return std::string("disk full");
    };
    EXPECT_EQ(l.list.save_object(), -1);
    EXPECT_EQ(l.ui.messages(), (std::vector<std::string>{"\n Error : can't open segments list file:" + l.list.File_Path}));
    EXPECT_EQ(l.file(), before);

    l.ui.clear_messages();
    EXPECT_EQ(l.list.get_segment_id("NewSeg"), -1);
    EXPECT_EQ(l.ui.messages().size(), 2u);
    EXPECT_EQ(names(l.list), (std::vector<std::string>{"Alpha:1", "Beta:2", "Gamma:17"}));
    EXPECT_EQ(l.file(), before);

    // A real failure: the folder of the file is gone.
    Segments_List_Class lost;
    lost.File_Path = (l.folder / "gone" / "Segments_Codes.txt").string();
    EXPECT_EQ(lost.save_object(), -1);
}

TEST(MapRecordsSegments, SegmentLineReadAndWrite) {
    Segment s;
    s.R = 7;
    std::istringstream v1("12 Name");
    EXPECT_TRUE(s.load_object_from_stream(v1, 1));
    EXPECT_EQ(s.Id, 12);
    EXPECT_EQ(s.R, 7);  // version 1 keeps the colour
    std::istringstream bad("x Name 1 2 3");
    EXPECT_FALSE(s.load_object_from_stream(bad, 2));
    EXPECT_EQ(s.Id, -1000);
    EXPECT_EQ(s.Name, "");
    std::ostringstream out;
    s = Segment{"Roof_LA", 44, 1, 2, 3};
    EXPECT_EQ(s.save_object_to_stream(out, 1), 1);
    EXPECT_EQ(out.str(), "44 Roof_LA 1 2 3 \n");
}

TEST(MapRecordsSegments, UserCopySeededFromTheProgramFolder) {
    Temp_Folder folder;
    Program_Paths paths;
    paths.Program_Folder = folder / "program";
    paths.User_Folder = folder / "user" / "zentrel";
    std::filesystem::create_directories(paths.Program_Folder);
    write_file_bytes(paths.Program_Folder / "Segments_Codes.txt", fixture("v2.txt"));

    Segments_List_Class list;
    EXPECT_EQ(list.open_user_list(paths), 1);
    EXPECT_EQ(list.File_Path, (paths.User_Folder / "Segments_Codes.txt").string());
    EXPECT_EQ(list.get_segment_id("Added"), 18);
    EXPECT_EQ(read_file_bytes(paths.Program_Folder / "Segments_Codes.txt"), fixture("v2.txt"));

    // The next start reads the user's copy, which keeps the added segment.
    Segments_List_Class next;
    EXPECT_EQ(next.open_user_list(paths), 1);
    EXPECT_EQ(next.get_segment_name(18), "Added");
}

TEST(MapRecordsSegments, ShippedDefaultFile) {
    Segments_List_Class list;
    Recording_UI ui;
    list.UI = &ui;
    list.File_Path = test_data("../../data/Segments_Codes.txt").string();
    ASSERT_EQ(list.load_object(), 1);
    EXPECT_TRUE(ui.messages().empty());
    EXPECT_EQ(read_file_bytes(list.File_Path).rfind("Segments_Names_File_v_2\n", 0), 0u);

    std::set<int> ids;
    std::set<std::string> seen;
    std::set<std::tuple<int, int, int>> colours;
    for (const auto& s : list.Segments) {
        EXPECT_TRUE(ids.insert(s.Id).second) << "duplicate id " << s.Id;
        EXPECT_TRUE(seen.insert(s.Name).second) << "duplicate name " << s.Name;
        EXPECT_TRUE(colours.insert({s.R, s.G, s.B}).second) << "duplicate colour of " << s.Name;
        EXPECT_NE(std::make_tuple(s.R, s.G, s.B), std::make_tuple(100, 0, 200));
        for (int c : {s.R, s.G, s.B}) EXPECT_TRUE(c >= 0 && c <= 255);
    }
    std::vector<std::string> required = {"LV_Anterior", "LV_Lateral", "LV_Septal", "Anterior_LA", "Septal_LA",
                                         "Lateral_LA", "Roof_LA", "Posterior_LA", "Inferior_LA", "Anterior_RA",
                                         "Septal_RA", "Lateral_RA", "Posterior_RA"};
    for (int i = 1; i <= 17; ++i) required.push_back("S" + std::to_string(i));
    for (const auto& name : required) EXPECT_EQ(seen.count(name), 1u) << name;
    // The earlier product's segments translate to these ids.
    for (int id : {2, 3, 4, 5, 6, 7, 8, 15, 16, 17, 18, 20, 21, 31, 32, 33, 34, 35}) {
        EXPECT_EQ(ids.count(id), 1u) << id;
        EXPECT_NE(list.get_segment_name(id), "Not_Recognized");
    }
    // Layout: "no segment" first, a real atrial region second.
    ASSERT_GE(list.Segments.size(), 2u);
    EXPECT_EQ(list.Segments[0].Id, 0);
    EXPECT_EQ(list.Segments[1].Name, "Anterior_LA");
    int r = 0, g = 0, b = 0;
    list.get_segment_color(12345, r, g, b);
    EXPECT_EQ(std::make_tuple(r, g, b), std::make_tuple(list.Segments[0].R, list.Segments[0].G, list.Segments[0].B));
}

namespace {

// The shipped list under a misspelt heading: 49 segments the reader refuses.
std::string shipped_with_damaged_heading() {
    std::string text = read_file_bytes(test_data("../../data/Segments_Codes.txt"));
    return "Segment_Names_File_v_2" + text.substr(text.find('\n'));
}

std::string unread_message(const std::filesystem::path& file, const std::string& reason) {
    return "Segments list file " + file.string() + " could not be read (" + reason +
           "), so it is left as it was and the new segment is not added.";
}

const char* const DAMAGED_HEADING = "its heading is not Segments_Names_File_v_1 or Segments_Names_File_v_2";
const char* const CORRUPTED = "Segments coding file Segments_Codes.txt corrupted. Contact support.";

}  // namespace

// A file that is there but was not read (a wrong heading, a folder in its place) is never
// rewritten: a new name gets no id, the list keeps what it has and the message names the
// file and why; a missing file is created by the first new name.
TEST(MapRecordsSegments, FileNotReadIsLeftAsItWas) {
    struct Case {
        const char* label;
        std::optional<std::string> user, program;  // the bytes; none: missing; "/": a folder
        const char* open_message;
        const char* listed;  // "user" or "program": where File_Path points
        const char* reason;  // nullptr: the file is written
    };
    const std::string damaged = shipped_with_damaged_heading();
    const std::string fine = fixture("v2.txt");
    const Case cases[] = {
        {"damaged user copy", damaged, fine, CORRUPTED, "user", DAMAGED_HEADING},
        {"damaged default, no user copy", std::nullopt, damaged, CORRUPTED, "program", DAMAGED_HEADING},
        {"default a folder, no user copy", std::nullopt, "/", "open", "program", "it could not be opened"},
        {"user copy a folder", "/", fine, "open", "user", "it could not be opened"},
        {"both missing", std::nullopt, std::nullopt, "open", "user", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Temp_Folder folder;
        Program_Paths paths;
        paths.Program_Folder = folder / "program";
        paths.User_Folder = folder / "user";
        const auto place = [](const std::filesystem::path& dir, const std::optional<std::string>& bytes) {
            std::filesystem::create_directories(dir);
            if (bytes == "/") std::filesystem::create_directories(dir / "Segments_Codes.txt");
            else if (bytes) write_file_bytes(dir / "Segments_Codes.txt", *bytes);
        };
        place(paths.Program_Folder, c.program);
        place(paths.User_Folder, c.user);
        const auto listed = (std::string(c.listed) == "user" ? paths.User_Folder : paths.Program_Folder) /
                            "Segments_Codes.txt";

        Recording_UI ui;
        Segments_List_Class list;
        list.UI = &ui;
        EXPECT_EQ(list.open_user_list(paths), -1);
        EXPECT_EQ(list.File_Path, listed.string());
        EXPECT_EQ(ui.messages(), std::vector<std::string>{std::string(c.open_message) == "open"
                                                              ? "\n Error : can't open segments list file:" +
                                                                    listed.string()
                                                              : c.open_message});
        EXPECT_TRUE(list.Segments.empty());
        ui.clear_messages();
        if (c.reason) {
            EXPECT_EQ(list.get_segment_id("Added"), -1);
            EXPECT_EQ(ui.messages(), (std::vector<std::string>{"Segment not found get_segment_id() ",
                                                               unread_message(listed, c.reason)}));
            EXPECT_TRUE(list.Segments.empty());
            EXPECT_EQ(list.save_object(), -1);
            // Every file as it was, and no user's copy standing in for the default.
            for (const auto& [dir, bytes] : {std::pair{paths.User_Folder, c.user}, {paths.Program_Folder, c.program}}) {
                const auto file = dir / "Segments_Codes.txt";
                if (!bytes) EXPECT_FALSE(std::filesystem::exists(file)) << file;
                else if (*bytes == "/") EXPECT_TRUE(std::filesystem::is_directory(file)) << file;
                else EXPECT_EQ(read_file_bytes(file), *bytes) << file;
            }
        } else {
            EXPECT_EQ(list.get_segment_id("Added"), 1);
            EXPECT_EQ(read_file_bytes(listed), "Segments_Names_File_v_2\n1 Added 100 0 200 \n");
            EXPECT_FALSE(std::filesystem::exists(paths.Program_Folder / "Segments_Codes.txt"));
        }
    }
}

// A default read whole is copied byte for byte, a line the reader keeps included: the
// user's copy is written and the default never.
TEST(MapRecordsSegments, DefaultWithKeptLinesIsCopiedWhole) {
    Temp_Folder folder;
    Program_Paths paths;
    paths.Program_Folder = folder / "program";
    paths.User_Folder = folder / "user";
    std::filesystem::create_directories(paths.Program_Folder);
    const std::string text = "Segments_Names_File_v_2\r1 Alpha 1 2 3 \r2 two words 4 5 6 \r";
    write_file_bytes(paths.Program_Folder / "Segments_Codes.txt", text);
    Recording_UI ui;
    Segments_List_Class list;
    list.UI = &ui;
    EXPECT_EQ(list.open_user_list(paths), 1);
    EXPECT_EQ(names(list), std::vector<std::string>{"Alpha:1"});
    EXPECT_EQ(list.File_Path, (paths.User_Folder / "Segments_Codes.txt").string());
    EXPECT_EQ(read_file_bytes(paths.User_Folder / "Segments_Codes.txt"), text);
    EXPECT_EQ(list.get_segment_id("Added"), 3);
    EXPECT_EQ(read_file_bytes(paths.User_Folder / "Segments_Codes.txt"),
              "Segments_Names_File_v_2\n1 Alpha 1 2 3 \n2 two words 4 5 6 \n3 Added 100 0 200 \n");
    EXPECT_EQ(read_file_bytes(paths.Program_Folder / "Segments_Codes.txt"), text);
}
