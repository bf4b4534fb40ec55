// Binary STL export: layout, colour words, file names and failed writes.

#include "io/data_io.h"
#include "io_test_support.h"

#include "model/segments_list.h"
#include "support/byte_builder.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Exports small maps as binary STL and checks the bytes on disk, or checks that a failed export
// leaves the folder as it was. segments_list and fan build the input, the export writes into the
// test's own Temp_Folder, and the file is read back and compared at fixed offsets: an 80-byte
// header, a 4-byte facet count, then 50 bytes per facet with the colour word last. The first
// segment is the fallback for unknown ids, while id 7 is the one found directly.
Segments_List_Class segments_list() {
    Segments_List_Class list;
    Segment first;
    first.Name = "Unknown";
    first.Id = 1;
    first.R = 8;
    first.G = 16;
    first.B = 248;
    Segment red;
    red.Name = "Red";
    red.Id = 7;
    red.R = 255;
    list.Segments = {first, red};
    return list;
}

// A map of `triangles` triangles over three nodes.
Surface_Class fan(std::size_t triangles) {
    Surface_Class map;
    map.Surface_Node_Set = {node_at(0, 0, 0), node_at(1, 0, 0), node_at(0, 1, 0)};
    // The same triangle is repeated, so the file size grows with the count while three nodes stay
    // enough for any count.
    map.Triangles_Set.assign(triangles, triangle_of(0, 1, 2));
    return map;
}

// Facet k starts at 84 + 50k, and its colour word follows 48 bytes of normal and vertices. For k =
// 0 that is bytes 132 and 133, low byte first. The file must hold facet k, as the index is not
// checked.
std::uint16_t colour_word_of_facet(const std::string& bytes, std::size_t k) {
    const std::size_t at = 84 + 50 * k + 48;
    // Without the unsigned casts a byte such as 0xEF could be negative where char is signed, and
    // its sign bits would spill over the high byte.
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                      (static_cast<unsigned char>(bytes[at + 1]) << 8));
}

}  // namespace

TEST(StlExport, FileSizesHeaderAndCount) {
    Temp_Folder dir;
    Data_IO_Class io;
    const Segments_List_Class segments = segments_list();
    for (const std::size_t m : {std::size_t{0}, std::size_t{1000}}) {
        const fs::path file = dir / ("m" + std::to_string(m) + ".stl");
        ASSERT_TRUE(io.export_geo_as_stl_file(file.string(), fan(m), 0, segments));
        const std::string bytes = read_file_bytes(file);
        ASSERT_EQ(bytes.size(), 84 + 50 * m);
        const std::string text = "Zentrel stl export file";
        EXPECT_EQ(bytes.substr(0, text.size()), text);
        // The text takes 23 bytes, so the other 57 bytes of the header must be zero.
        EXPECT_EQ(bytes.substr(text.size(), 80 - text.size()), std::string(80 - text.size(), '\0'));
        EXPECT_EQ(bytes.substr(80, 4), ByteBuilder().u32(static_cast<std::uint32_t>(m)).data());
    }
}

TEST(StlExport, FacetHoldsNormalVerticesAndColour) {
    Surface_Class map;
    map.Surface_Node_Set = {node_at(1.0, 2.0, 3.0), node_at(0.1, -4.5, 1e10), node_at(-7.25, 0, 0.3)};
    Geometry_Triangle t = triangle_of(2, 0, 1);  // vertices in the triangle's order
    // This normal is not of unit length, so the check fails if the export normalises or recomputes
    // it instead of writing the stored one.
    t.Normal = {0.0f, -1.0f, 0.5f};
    map.Triangles_Set = {t};
    Temp_Folder dir;
    Data_IO_Class io;
    ASSERT_TRUE(io.export_geo_as_stl_file((dir / "f.stl").string(), map, 0, segments_list()));
    const std::string expected = ByteBuilder()
                                     .f32(0.0f).f32(-1.0f).f32(0.5f)
                                     .f32(-7.25f).f32(0.0f).f32(0.3f)
                                     .f32(1.0f).f32(2.0f).f32(3.0f)
                                     .f32(0.1f).f32(-4.5f).f32(1e10f)
                                     .u8(0x00).u8(0x80)
                                     .data();
    // The comparison runs to the end of the file, so it also shows that nothing follows the single
    // facet.
    EXPECT_EQ(read_file_bytes(dir / "f.stl").substr(84), expected);
}

TEST(StlExport, ColourWords) {
    // A word is bit 15 set, then five bits each of red, green and blue. Node colours are summed
    // over the three corners: grey gives trunc(1.5 x 10.56) = 15 per channel, hence 0xBDEF.
    // Segment colours go from 0-255 to 0-31, so 255 becomes 31 and red alone gives 0xFC00.
    const struct {
        const char* name;
        std::array<float, 3> node_colour;
        // Ids 0 and -1 leave the node colours in use; 7 and 99 take the colour from the segment
        // list even though the nodes are white.
        std::int32_t segment;
        std::uint16_t word;
    } cases[] = {
        {"white, segment 0", {1, 1, 1}, 0, 0xFFFF},
        {"grey 0.5 (no value)", {0.5f, 0.5f, 0.5f}, -1, 0xBDEF},
        {"never coloured", {0, 0, 0}, -1, 0x8000},
        {"segment 255, 0, 0", {1, 1, 1}, 7, 0xFC00},
        // Unknown id: the first entry's colour 8, 16, 248 -> 1, 2, 31.
        {"unknown segment", {1, 1, 1}, 99, static_cast<std::uint16_t>(0x8000 | (1 << 10) | (2 << 5) | 31)},
        // Per channel: trunc(sum x 10.56), so red 0.2+0.3+0.4 -> 9, green 3 x 0.9 -> 28.
        {"mixed", {0.3f, 0.9f, 0.0f}, 0, static_cast<std::uint16_t>(0x8000 | (9 << 10) | (28 << 5))},
    };
    Temp_Folder dir;
    Data_IO_Class io;
    const Segments_List_Class segments = segments_list();
    for (const auto& c : cases) {
        Surface_Class map = fan(1);
        for (auto& n : map.Surface_Node_Set) n.Display_Colour = c.node_colour;
        // The reds become 0.2, 0.3 and 0.4, so a colour taken from one corner shows up: three
        // times the first gives 6 and three times the last gives 12, not 9.
        if (std::string(c.name) == "mixed") {
            map.Surface_Node_Set[0].Display_Colour[0] = 0.2f;
            map.Surface_Node_Set[2].Display_Colour[0] = 0.4f;
        }
        map.Triangles_Set[0].Segment_Id = c.segment;
        EXPECT_EQ(io.stl_facet_colour(map, 0, segments), c.word) << c.name;
        // Each case writes to the same name, so a successful export must also replace the file of
        // the case before.
        ASSERT_TRUE(io.export_geo_as_stl_file((dir / "c.stl").string(), map, 0, segments));
        EXPECT_EQ(colour_word_of_facet(read_file_bytes(dir / "c.stl"), 0), c.word) << c.name;
    }
    // Bytes of the grey word, low byte first.
    const std::string bytes = read_file_bytes(dir / "c.stl");
    Surface_Class grey = fan(1);
    for (auto& n : grey.Surface_Node_Set) n.Display_Colour = {0.5f, 0.5f, 0.5f};
    ASSERT_TRUE(io.export_geo_as_stl_file((dir / "g.stl").string(), grey, 0, segments));
    EXPECT_EQ(read_file_bytes(dir / "g.stl").substr(132, 2), std::string("\xEF\xBD"));
    // An empty segment list gives black for a segmented facet.
    Surface_Class segmented = fan(1);
    segmented.Triangles_Set[0].Segment_Id = 3;
    EXPECT_EQ(io.stl_facet_colour(segmented, 0, Segments_List_Class()), 0x8000);
}

TEST(StlExport, ExtensionAddedUnlessThePathHoldsIt) {
    Temp_Folder dir;
    // The folder name holds the extension, which is enough for the export to leave map3 without
    // one: the whole path is searched, not just its end.
    fs::create_directory(dir / "prints.stl");
    Data_IO_Class io;
    const Segments_List_Class segments = segments_list();
    const struct {
        fs::path given;
        fs::path written;
    } cases[] = {
        {dir / "map", dir / "map.stl"},
        {dir / "map2.stl", dir / "map2.stl"},
        {dir / "prints.stl" / "map3", dir / "prints.stl" / "map3"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(io.export_geo_as_stl_file(c.given.string(), fan(2), 0, segments)) << c.given;
        // Two facets make 84 + 2 x 50 = 184 bytes.
        EXPECT_EQ(fs::file_size(c.written), 184u) << c.given;
    }
    EXPECT_FALSE(fs::exists(dir / "map3.stl"));
}

TEST(StlExport, FailuresWriteNothingAndKeepAnExistingTarget) {
    Temp_Folder dir;
    Data_IO_Class io;
    const Segments_List_Class segments = segments_list();
    // A folder that does not exist; a path naming a folder.
    EXPECT_FALSE(io.export_geo_as_stl_file((dir / "missing" / "a.stl").string(), fan(1), 0, segments));
    fs::create_directory(dir / "folder.stl");
    EXPECT_FALSE(io.export_geo_as_stl_file((dir / "folder.stl").string(), fan(1), 0, segments));
    EXPECT_TRUE(fs::is_directory(dir / "folder.stl"));

    // A triangle naming a node outside the node list.
    const fs::path target = dir / "old.stl";
    write_file_bytes(target, "older file");
    Surface_Class bad = fan(3);
    // Valid indices are 0 to 2, so 3 is the first one past the end. The bad triangle is the second
    // of three: a check made only while writing would already have put out a good facet.
    bad.Triangles_Set[1].Nodes[2] = 3;
    EXPECT_FALSE(io.export_geo_as_stl_file(target.string(), bad, 0, segments));
    bad.Triangles_Set[1].Nodes[2] = -1;
    EXPECT_FALSE(io.export_geo_as_stl_file(target.string(), bad, 0, segments));
    EXPECT_EQ(read_file_bytes(target), "older file");

    // A write that fails part-way (the disk full at 4 KB).
    bool written = true;
    {
        // The limit lasts until the end of this block, so the checks below run without it. A
        // thousand facets need 50084 bytes, far beyond 4096, so the write starts and then breaks
        // off.
        File_Size_Limit limit(4096);
        written = io.export_geo_as_stl_file(target.string(), fan(1000), 0, segments);
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(read_file_bytes(target), "older file");
    EXPECT_EQ(folder_entries(dir.path()).size(), 2u);  // folder.stl and old.stl: no temporary left
}
