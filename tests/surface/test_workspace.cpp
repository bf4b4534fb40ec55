// The workspace file: golden bytes, loads of every study version, refusals, appending,
// the damage sweep, failed saves and the single-surface file.

#include "support/file_size_limit.h"
#include "surface/file_input_buffer.h"
#include "support/test_paths.h"
#include "surface/surface_file.h"
#include "surface_test_support.h"

#include <csignal>
#include <sys/resource.h>

namespace {

// A study that differs from every fixture in each member a load may touch.
STUDY_Class prepared_study() {
    // The values are picked to clash with the test files: a file carries algorithm 5 where this
    // study has 2, so the number found after a load tells whether the parameters came from the
    // file or stayed.
    STUDY_Class s;
    s.Import_Source_Path = "old import";
    s.Study_File_Name = "old.zentrel";
    s.Computational_Module.Annotation_Algorithm = 2;
    s.Computational_Module.Window_End_ms = 77;
    Surface_Class m = map_b();
    m.Surface_Name = "prepared";
    s.Surfaces.push_back(m);
    s.Current_Surface = 0;
    s.Min_Value = 3.0;
    s.Max_Value = 4.0;
    s.ECG_Marker_Position = 12;
    s.ECG_Sampling_Rate = 1000.0;
    s.ECG_Signals[3].Name = "lead";
    return s;
}

// Everything a failed load must leave as it was.
struct Study_Snapshot {
    // The bytes cover what the writer stores. The other members are held apart so that a change to
    // one of them is caught even if it leaves the serialised form alone.
    std::string bytes, file_name, import_path;
    int current, marker;
    double min, max, rate;
    std::string lead;

    // Serialising under the fixed name "x" gives two snapshots the same name argument, whatever
    // Study_File_Name holds; that member is compared on its own.
    explicit Study_Snapshot(const STUDY_Class& s)
        : bytes(study_to_bytes(s, "x")), file_name(s.Study_File_Name), import_path(s.Import_Source_Path),
          current(s.Current_Surface), marker(s.ECG_Marker_Position), min(s.Min_Value), max(s.Max_Value),
          rate(s.ECG_Sampling_Rate), lead(s.ECG_Signals[3].Name) {}
    // The defaulted comparison goes member by member with exact floating-point equality, so a NaN
    // in min, max or rate would make a snapshot unequal even to itself.
    bool operator==(const Study_Snapshot&) const = default;
};

// Returns the loader's own code and drops the UI lines. In these tests 1 is success, -2 is
// truncated or damaged content and -3 an unsupported study version; -1, a file that cannot be
// opened, cannot arise from a string stream.
int load_bytes(STUDY_Class& s, const std::string& bytes) {
    std::istringstream in(bytes);
    Recording_UI ui;
    return s.load_study_from_stream(in, ui);
}

// Same contract as load_bytes, but through the append path, so one damaged input can be put to
// both readers and the codes compared.
int append_bytes(STUDY_Class& s, const std::string& bytes) {
    std::istringstream in(bytes);
    Recording_UI ui;
    return s.append_study_from_stream(in, ui);
}

}  // namespace

TEST(Workspace, WriterReproducesTheGoldenBytes) {
    Temp_Folder dir;
    const std::string path = (dir / "golden.zentrel").string();
    STUDY_Class s = two_map_study();
    Recording_UI ui;
    ASSERT_EQ(s.save_study(path, ui), 1);
    const std::string bytes = read_file_bytes(path);
    EXPECT_EQ(bytes, two_map_study_bytes(path).data());
    // Eight signature bytes come first, then the version as a little-endian 32-bit 3 at offset 8.
    // The explicit length 12 is needed because the literal holds zero bytes; without it the string
    // would end after two characters.
    EXPECT_EQ(bytes.substr(0, 12), std::string("\xc6\xa7\x00\x18\xc7\xb3\xb5\x40\x03\x00\x00\x00", 12));
    EXPECT_EQ(s.Study_File_Name, path);
    EXPECT_TRUE(ui.messages().empty());
    EXPECT_EQ(std::count(ui.lines.begin(), ui.lines.end(), "Surface 0 saved."), 1);
    EXPECT_EQ(std::count(ui.lines.begin(), ui.lines.end(), "Surface 1 saved."), 1);
}

TEST(Workspace, TwoMapRoundTrip) {
    Temp_Folder dir;
    const std::string path = (dir / "two.zentrel").string();
    STUDY_Class source = two_map_study();
    source.Computational_Module.Annotation_Algorithm = 7;
    Recording_UI save_ui;
    ASSERT_EQ(source.save_study(path, save_ui), 1);

    STUDY_Class loaded;
    Recording_UI ui;
    ASSERT_EQ(loaded.load_study(path, ui), 1);
    ASSERT_EQ(loaded.Surfaces.size(), 2u);
    // Maps are compared through their serialised form, so this covers the members the writer
    // stores and says nothing about members it leaves out.
    for (std::size_t i = 0; i < 2; ++i) EXPECT_EQ(surface_to_bytes(loaded.Surfaces[i]), surface_to_bytes(source.Surfaces[i]));
    EXPECT_EQ(loaded.Study_File_Name, path);
    EXPECT_EQ(loaded.Import_Source_Path, "C:\\Import\\CARTO");
    EXPECT_EQ(loaded.Computational_Module.Annotation_Algorithm, 7);
    EXPECT_EQ(loaded.Current_Surface, -1);  // the post-load processing sets it
    // Must stay an ASSERT: the three indexed reads below would run past the end of a shorter list.
    ASSERT_GE(ui.lines.size(), 3u);
    EXPECT_EQ(ui.lines[0], "File signature verified...");
    EXPECT_EQ(ui.lines[1], "File version: 3");
    EXPECT_EQ(ui.lines[2], "Loading surface 1/2");
    EXPECT_EQ(std::count(ui.lines.begin(), ui.lines.end(), "Loading surface 2/2"), 1);
    EXPECT_TRUE(ui.messages().empty());
}

TEST(Workspace, EachStudyVersionCommitsOnlyWhatItCarries) {
    const ByteBuilder map = map_a_bytes().record(10);
    struct Case {
        int version;
        std::string import_path;
        int algorithm;
    };
    // Version 1 brings neither parameters nor import path, so both prepared values stay. Version 2
    // adds the parameters (2 becomes 5), and version 3 also the import path.
    const Case cases[] = {{1, "old import", 2}, {2, "old import", 5}, {3, "new import", 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE("study version " + std::to_string(c.version));
        STUDY_Class s = prepared_study();
        ASSERT_EQ(load_bytes(s, study_bytes(c.version, "new import", "stored.zentrel", {map}).data()), 1);
        // One map, not two: a load replaces the prepared map instead of adding to it.
        ASSERT_EQ(s.Surfaces.size(), 1u);
        EXPECT_EQ(s.Surfaces[0].Surface_Name, "Map A");
        EXPECT_EQ(s.Study_File_Name, "stored.zentrel");
        EXPECT_EQ(s.Import_Source_Path, c.import_path);
        EXPECT_EQ(s.Computational_Module.Annotation_Algorithm, c.algorithm);
        // Never read by a load.
        EXPECT_EQ(s.Computational_Module.Window_End_ms, c.version == 1 ? 77 : 100);
        // From here on the members keep their prepared values for each version, which means a
        // caller has to refresh the current map and display range itself after a load.
        EXPECT_EQ(s.Current_Surface, 0);
        EXPECT_EQ(s.Min_Value, 3.0);
        EXPECT_EQ(s.Max_Value, 4.0);
        EXPECT_EQ(s.ECG_Marker_Position, 12);
        EXPECT_EQ(s.ECG_Sampling_Rate, 1000.0);
        EXPECT_EQ(s.ECG_Signals[3].Name, "lead");
    }
}

TEST(Workspace, MovedFileKeepsTheStoredPathAndZeroMapsLoad) {
    Temp_Folder dir;
    const std::string path = (dir / "moved.zentrel").string();
    // The path stored inside differs from the one the file is opened by, so the name found after
    // the load shows which of the two wins.
    write_file_bytes(path, study_bytes(3, "imp", "C:\\Studies\\old.zentrel", {}).data());
    STUDY_Class s = prepared_study();
    Recording_UI ui;
    ASSERT_EQ(s.load_study(path, ui), 1);
    EXPECT_EQ(s.Study_File_Name, "C:\\Studies\\old.zentrel");
    // A study without maps is a valid load with result 1, and it still removes the map that was
    // there before.
    EXPECT_TRUE(s.Surfaces.empty());
}

TEST(Workspace, RefusalsLeaveTheStudyUnchanged) {
    std::string earlier = two_map_study_bytes("p").data();
    // Overwrites just the eight signature bytes; the rest stays a valid study, so the refusal can
    // rest on nothing else.
    put_at(earlier, 0, 5555.7777);  // the earlier product's signature
    std::string version4 = two_map_study_bytes("p").data();
    // Offset 8 is the low byte of the little-endian version whose other three bytes are zero, so
    // storing 4 here makes the whole number 4.
    version4[8] = 4;
    std::string version0 = two_map_study_bytes("p").data();
    version0[8] = 0;
    struct Case {
        const char* what;
        std::string bytes;
        int result;
    };
    const Case cases[] = {{"earlier product's signature", earlier, WORKSPACE_NOT_A_WORKSPACE},
                          {"study version 4", version4, -3},
                          {"study version 0", version0, -3},
                          {"empty file", "", -2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        STUDY_Class s = prepared_study();
        const Study_Snapshot before(s);
        EXPECT_EQ(load_bytes(s, c.bytes), c.result);
        EXPECT_TRUE(Study_Snapshot(s) == before);
        // A second study keeps the append check independent of the load before it. Comparing it
        // with the same snapshot works because prepared_study builds equal contents on each call.
        STUDY_Class a = prepared_study();
        EXPECT_EQ(append_bytes(a, c.bytes), c.result);
        EXPECT_TRUE(Study_Snapshot(a) == before);
    }
    Temp_Folder dir;
    STUDY_Class s = prepared_study();
    Recording_UI ui;
    EXPECT_EQ(s.load_study((dir / "missing.zentrel").string(), ui), -1);
    EXPECT_EQ(s.load_study_append2nd_one((dir / "missing.zentrel").string(), ui), -1);
    EXPECT_TRUE(Study_Snapshot(s) == Study_Snapshot(prepared_study()));
}

TEST(Workspace, AppendReadsTheFirstMap) {
    // Map A is placed first in both files, so finding "Map A" at the back of the list proves which
    // map of the two-map file was appended.
    const ByteBuilder a = map_a_bytes().record(10);
    const ByteBuilder b = map_b_bytes().record(10);
    const std::string one_map = study_bytes(3, "imp A", "a.zentrel", {a}).data();
    const std::string two_maps = study_bytes(3, "imp AB", "ab.zentrel", {a, b}).data();
    struct Case {
        const char* what;
        int maps_before;
        std::string bytes;
        int result;
        int algorithm;  // parameters after the call
    };
    const Case cases[] = {
        {"one-map study", 1, one_map, 1, 5},
        {"empty study", 0, one_map, 1, 5},
        {"two-map study", 2, one_map, 1, 5},
        {"file of two maps keeps the parameters", 1, two_maps, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        STUDY_Class s = prepared_study();
        // Starting from one prepared map, 0 removes it, 1 changes nothing and 2 adds a
        // default-constructed map behind it.
        s.Surfaces.resize(static_cast<std::size_t>(c.maps_before));
        ASSERT_EQ(append_bytes(s, c.bytes), c.result);
        ASSERT_EQ(s.Surfaces.size(), static_cast<std::size_t>(c.maps_before + 1));
        EXPECT_EQ(s.Surfaces.back().Surface_Name, "Map A");
        EXPECT_EQ(s.Computational_Module.Annotation_Algorithm, c.algorithm);
        // The import path is taken over in all four cases, unlike the parameters, which stay at 2
        // when the file holds two maps.
        EXPECT_EQ(s.Import_Source_Path, c.bytes == two_maps ? "imp AB" : "imp A");
        // With no map beforehand, index 0 is the appended map itself, so the check for the
        // prepared one applies just to the other cases.
        if (c.maps_before > 0) {
            EXPECT_EQ(s.Surfaces[0].Surface_Name, "prepared");
        }
    }
    // A version-2 file and a version-3 file without maps append nothing.
    const std::pair<std::string, int> refused[] = {{study_bytes(2, "", "v2.zentrel", {a}).data(), -3},
                                                   {study_bytes(3, "", "none.zentrel", {}).data(), -2}};
    // Append is stricter than load here: a load accepts version 2 and also a study with zero maps,
    // whereas append answers -3 and -2 and leaves the study alone.
    for (const auto& [bytes, result] : refused) {
        STUDY_Class s = prepared_study();
        const Study_Snapshot before(s);
        EXPECT_EQ(append_bytes(s, bytes), result);
        EXPECT_TRUE(Study_Snapshot(s) == before);
    }
}

// Every truncation and every count patched to a negative or an impossible value: -2,
// and the study still saves to the bytes it saved to before.
TEST(Workspace, DamageSweepLeavesTheStudyUnchanged) {
    // Filled by the byte builder with the position of each count it writes, so the patches below
    // follow the fixture when its layout changes.
    std::vector<std::size_t> count_offsets;
    const std::string golden = two_map_study_bytes("p", &count_offsets).data();
    // A file whose maps hold data points with electrograms, written by the production
    // writer, so the nested readers meet the damage too.
    STUDY_Class rich = two_map_study();
    Data_Point p;
    p.Values = {1.0, 2.0};
    p.Roving_Signal.Samples = {1.0, 2.0, 3.0};
    rich.Surfaces[0].Data_Point_Set[0].Data_Points = {p};
    const std::string written = study_to_bytes(rich, "p");

    // One study serves the whole sweep. A partial commit by some cut would normally still be
    // visible at the comparison after the loop, without a snapshot for each cut.
    STUDY_Class s = prepared_study();
    const Study_Snapshot before(s);
    std::size_t checked = 0;
    for (const std::string* file : {&golden, &written}) {
        // Runs from the empty file to the file less its last byte. The full length is left out
        // because that one has to load.
        for (std::size_t cut = 0; cut < file->size(); ++cut) {
            ASSERT_EQ(load_bytes(s, file->substr(0, cut)), -2) << "cut at " << cut;
            ++checked;
        }
        ASSERT_TRUE(Study_Snapshot(s) == before);
    }
    // An empty offset list would let the patch loop pass without testing anything.
    ASSERT_GT(count_offsets.size(), 10u);
    for (std::size_t offset : count_offsets) {
        // A negative count, the largest 32-bit value, and 268435456, which times a 16-byte element
        // is 2^32 and so wraps to 0 in 32-bit arithmetic.
        for (std::int32_t patch : {-1, 0x7fffffff, 0x10000000}) {
            // Each patch starts from a fresh copy, so exactly one count is wrong at a time.
            std::string damaged = golden;
            put_at(damaged, offset, patch);
            ASSERT_EQ(load_bytes(s, damaged), -2) << "count at " << offset << " set to " << patch;
            ++checked;
        }
    }
    EXPECT_TRUE(Study_Snapshot(s) == before);
    // The cuts of the golden file alone add golden.size() checks, so a larger total shows that the
    // sweep went on beyond them.
    EXPECT_GT(checked, golden.size());
    // The undamaged file still loads.
    EXPECT_EQ(load_bytes(s, golden), 1);
    EXPECT_EQ(load_bytes(s, written), 1);
}


TEST(Workspace, FailedSaveKeepsTheOldFile) {
    Temp_Folder dir;
    const std::string path = (dir / "study.zentrel").string();
    const std::string old_bytes = "an older study";
    write_file_bytes(path, old_bytes);
    STUDY_Class s = two_map_study();
    Data_Point p;
    // Even at one byte a sample, 200000 samples exceed the 65536 bytes allowed below, so the write
    // must fail part way.
    p.Roving_Signal.Samples.assign(200000, 1.0);  // far beyond the limit below
    s.Surfaces[0].Data_Point_Set[0].Data_Points = {p};
    // A name other than the target path, so a save that set the name before it had succeeded would
    // be noticed.
    s.Study_File_Name = "before.zentrel";
    Recording_UI ui;
    int result = 0;
    {
        // Confined to this block so that the checks afterwards run without the limit; result is
        // declared outside to outlive it.
        File_Size_Limit limit(64 * 1024);
        result = s.save_study(path, ui);
    }
    EXPECT_EQ(result, -1);
    ASSERT_EQ(ui.messages().size(), 1u);
    // Searching backwards from position 0 can match just at the start, which makes this a prefix
    // test; the system's reason may follow the path.
    EXPECT_EQ(ui.messages()[0].rfind("Unable to save study file: " + path, 0), 0u) << ui.messages()[0];
    EXPECT_NE(ui.messages()[0].find("File too large"), std::string::npos) << ui.messages()[0];
    EXPECT_EQ(read_file_bytes(path), old_bytes);
    EXPECT_EQ(s.Study_File_Name, "before.zentrel");
    // Counts the folder's entries; the single one is the old study.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);  // no temporary left

    // A folder that does not exist.
    Recording_UI ui2;
    EXPECT_EQ(s.save_study((dir / "no" / "x.zentrel").string(), ui2), -1);
    EXPECT_EQ(ui2.messages().size(), 1u);
    EXPECT_EQ(s.Study_File_Name, "before.zentrel");
}

// A stream that takes `capacity` bytes and fails on the next one, as a full disk would.
class Capped_Buffer : public std::streambuf {
public:
    // No put area is ever set up, so each character or block written reaches overflow or xsputn
    // and is counted there. The bytes themselves are discarded.
    explicit Capped_Buffer(std::size_t capacity) : left_(capacity) {}

protected:
    // Returning eof makes the owning ostream set its badbit, which is how the writer learns of the
    // failure.
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof()) || left_ == 0) return traits_type::eof();
        --left_;
        return c;
    }
    // Accepts a part of the block when it does not fit: with 10 bytes left and n = 16 it returns
    // 10 and leaves 0. The short count makes ostream::write set badbit.
    std::streamsize xsputn(const char*, std::streamsize n) override {
        const auto taken = std::min<std::streamsize>(n, static_cast<std::streamsize>(left_));
        left_ -= static_cast<std::size_t>(taken);
        return taken;
    }

private:
    // Bytes still accepted. Both writers check or clamp before subtracting, so this unsigned value
    // cannot wrap below zero.
    std::size_t left_;
};

TEST(Workspace, MapWhoseRecordFailsIsNotReportedSaved) {
    const STUDY_Class s = two_map_study();
    std::ostringstream module;
    ASSERT_EQ(s.Computational_Module.save_object_to_stream(&module), 1);
    // The stream fails in the middle of the second map's record.
    const std::size_t whole = study_to_bytes(s, "x").size();
    // Assumes the parameters follow the last map. With a whole of 1000 bytes, a module of 100 and
    // a second map of 400, that map spans 500 to 900 and the capacity of 700 falls in its middle,
    // while the first map fits completely.
    Capped_Buffer buffer(whole - module.str().size() - surface_to_bytes(s.Surfaces[1]).size() / 2);
    std::ostream out(&buffer);
    Recording_UI ui;
    EXPECT_FALSE(s.save_study_to_stream(out, "x", ui));
    EXPECT_EQ(std::count(ui.lines.begin(), ui.lines.end(), "Surface 0 saved."), 1);
    EXPECT_EQ(std::count(ui.lines.begin(), ui.lines.end(), "Surface 1 saved."), 0);
}

TEST(Workspace, SaveKeepsThePermissionsOfTheReplacedFile) {
    Temp_Folder dir;
    const std::string path = (dir / "study.zentrel").string();
    write_file_bytes(path, "old");
    namespace fs = std::filesystem;
    // Mode 0640 differs from the 0644 a new file gets under the common umask 022, so a save that
    // puts a new file in place without copying the mode would show.
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    STUDY_Class s = two_map_study();
    Recording_UI ui;
    ASSERT_EQ(s.save_study(path, ui), 1);
    EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST(Workspace, SingleSurfaceFile) {
    Temp_Folder dir;
    const std::string path = (dir / "map.surface.zentrel").string();
    Recording_UI ui;
    ASSERT_EQ(save_surface_file(map_a(), path, ui), 1);
    EXPECT_EQ(read_file_bytes(path), map_a_bytes().record(10).data());  // one record, nothing else

    Surface_Class loaded = map_b();
    loaded.Labels.resize(3);  // a fresh map is read, so nothing of this survives
    ASSERT_EQ(load_surface_file(path, loaded, ui), 1);
    EXPECT_EQ(surface_to_bytes(loaded), surface_to_bytes(map_a()));

    const std::string bytes = read_file_bytes(path);
    write_file_bytes(path, bytes.substr(0, bytes.size() / 2));
    // Kept through all three failing loads below; a reader that filled the caller's map directly
    // would alter it.
    Surface_Class kept = map_b();
    EXPECT_EQ(load_surface_file(path, kept, ui), -2);
    EXPECT_EQ(surface_to_bytes(kept), surface_to_bytes(map_b()));
    EXPECT_EQ(load_surface_file((dir / "missing").string(), kept, ui), -1);
    EXPECT_TRUE(ui.messages().empty());  // those two are the caller's to report
    write_file_bytes(path, "no surface record");
    EXPECT_EQ(load_surface_file(path, kept, ui), -3);
    EXPECT_EQ(surface_to_bytes(kept), surface_to_bytes(map_b()));
    EXPECT_EQ(save_surface_file(map_a(), (dir / "no" / "x").string(), ui), -1);
    // The messages come in call order: the foreign content first, then the failed save. The size
    // check guards both indexes.
    ASSERT_EQ(ui.messages().size(), 2u);
    EXPECT_EQ(ui.messages()[0], "Corrupted file - loading surface segment");
    EXPECT_EQ(ui.messages()[1].rfind("Unable to save surface file: ", 0), 0u);
}

// The file buffer behind the workspace readers, opened on a small file and then on one
// larger than its largest buffer: every byte read in order, by small and large reads and
// after seeks, is the file's.
TEST(Workspace, FileBufferReadsEachFileItOpens) {
    Temp_Folder dir;
    std::string big(3 * 1024 * 1024 + 17, '\0');
    // A varying pattern, so shifted or repeated blocks do not go unnoticed as they would with a
    // constant fill. For example, byte 1 is 7919 >> 3 = 989, whose low eight bits are 221.
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>((i * 7919) >> 3);
    write_file_bytes(dir / "small", "0123456789");
    write_file_bytes(dir / "big", big);

    // The same buffer is opened three times with no close between, so nothing buffered from one
    // file may leak into the next.
    File_Input_Buffer buffer;
    std::istream in(&buffer);
    ASSERT_TRUE(buffer.open((dir / "small").string()));
    std::string small(10, '\0');
    in.read(small.data(), 10);
    EXPECT_EQ(small, "0123456789");

    ASSERT_TRUE(buffer.open((dir / "big").string()));
    // The state flags belong to the istream, and opening the buffer does not reset them.
    in.clear();
    std::string read(big.size(), '\0');
    in.read(read.data(), 5);                                    // through the buffer
    in.read(read.data() + 5, 2 * 1024 * 1024);                  // straight from the file
    // The remainder: 3145745 - 5 - 2097152 = 1048588 bytes.
    in.read(read.data() + 5 + 2 * 1024 * 1024, static_cast<std::streamsize>(big.size() - 5 - 2 * 1024 * 1024));
    // A short read would have set eofbit and failbit, so this also proves that the full counts
    // arrived.
    ASSERT_TRUE(in.good());
    EXPECT_TRUE(read == big);
    // Jumps back after the file was read to its end; bytes still buffered from there must not be
    // served for the new position.
    in.seekg(12345);
    char c = 0;
    in.get(c);
    EXPECT_EQ(c, big[12345]);
    in.seekg(-1, std::ios::end);
    in.get(c);
    EXPECT_EQ(c, big.back());
    EXPECT_FALSE(buffer.open((dir / "missing").string()));
}
