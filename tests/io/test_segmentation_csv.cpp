// The geometry segmentation file: its bytes, the reader's stops and the write that
// replaces a file whole or not at all.

#include <gtest/gtest.h>

#include "io/segmentation_csv.h"
#include "io/io_test_support.h"
#include "support/test_paths.h"

namespace {

// A map of n triangles with the given ids (the nodes do not matter to the file).
Surface_Class map_with_ids(const std::vector<std::int32_t>& ids) {
    Surface_Class map;
    for (std::int32_t id : ids) {
        map.Triangles_Set.push_back(triangle_of(0, 0, 0));
        map.Triangles_Set.back().Segment_Id = id;
    }
    return map;
}

std::vector<std::int32_t> ids_of(const Surface_Class& map) {
    std::vector<std::int32_t> ids;
    for (const Geometry_Triangle& t : map.Triangles_Set) ids.push_back(t.Segment_Id);
    return ids;
}

}  // namespace

TEST(SegmentationCsv, WrittenBytes) {
    Temp_Folder tmp;
    EXPECT_EQ(segmentation_csv_text(map_with_ids({2, 2, -1})), "\r\n2\r\n2\r\n-1");
    ASSERT_EQ(write_segmentation_csv(tmp / "three.csv", map_with_ids({2, 2, -1})), "");
    EXPECT_EQ(read_file_bytes(tmp / "three.csv"), read_file_bytes(test_data("segmentation/three_triangles.csv")));
    ASSERT_EQ(write_segmentation_csv(tmp / "none.csv", map_with_ids({})), "");
    EXPECT_EQ(read_file_bytes(tmp / "none.csv"), "");
}

// Removed triangles are written and read back like the others.
TEST(SegmentationCsv, RoundTripKeepsRemovedTriangles) {
    Temp_Folder tmp;
    Surface_Class map = map_with_ids({3, -1, 7, 0, 12});
    map.Triangles_Set[1].Removed = 1;
    map.Triangles_Set[2].Removed = 1;
    ASSERT_EQ(write_segmentation_csv(tmp / "s.csv", map), "");
    Surface_Class copy = map_with_ids({9, 9, 9, 9, 9});
    const Segmentation_Read read = read_segmentation_csv(tmp / "s.csv", copy.Triangles_Set.size());
    ASSERT_EQ(read.error, "");
    apply_segmentation_ids(copy, read.ids);
    EXPECT_EQ(ids_of(copy), ids_of(map));
}

// Seven triangles, all 9 before the import: a file with an id for each is taken, one with
// fewer (or a token that is no id before the seventh) or more is another map's and changes
// nothing.
TEST(SegmentationCsv, ImportFixtures) {
    const std::vector<std::int32_t> unchanged(7, 9);
    struct Case {
        const char* file;
        std::vector<std::int32_t> ids;
        const char* error;
    };
    const Case cases[] = {
        // The map's own file from before a decimation, say: its ids belong to other triangles.
        {"nine_ids.csv", unchanged, "it holds 9 segment ids for the map's 7 triangles; nothing changed"},
        {"five_ids.csv", unchanged, "it holds 5 segment ids for the map's 7 triangles; nothing changed"},
        {"lf_only.csv", unchanged, "it holds 3 segment ids for the map's 7 triangles; nothing changed"},
        {"not_a_number.csv", unchanged,
         "it holds 1 segment id for the map's 7 triangles, then 'x', which is no segment id; nothing changed"},
        {"empty.csv", unchanged, "it holds 0 segment ids for the map's 7 triangles; nothing changed"},
        {"beyond_int32.csv", unchanged,
         "it holds 0 segment ids for the map's 7 triangles, then '2147483648', which is no segment id; nothing changed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Surface_Class map = map_with_ids(unchanged);
        const Segmentation_Read read = read_segmentation_csv(test_data(std::string("segmentation/") + c.file), 7);
        EXPECT_EQ(read.error, c.error);
        EXPECT_EQ(apply_segmentation_ids(map, read.ids), read.error.empty());
        EXPECT_EQ(ids_of(map), c.ids);
    }
    // Any white space separates ids; a map without triangles takes a file without ids.
    Temp_Folder tmp;
    write_file_bytes(tmp / "tabs.csv", "4\t5\n\n6  ");
    EXPECT_EQ(read_segmentation_csv(tmp / "tabs.csv", 3).ids, (std::vector<std::int32_t>{4, 5, 6}));
    EXPECT_EQ(read_segmentation_csv(tmp / "tabs.csv", 2).error,
              "it holds 3 segment ids for the map's 2 triangles; nothing changed");
    EXPECT_EQ(read_segmentation_csv(tmp / "tabs.csv", 0).error,
              "it holds 3 segment ids for the map's 0 triangles; nothing changed");
    EXPECT_EQ(read_segmentation_csv(test_data("segmentation/empty.csv"), 0).error, "");
    // More ids, then a token that is no id: the ids before it are counted.
    write_file_bytes(tmp / "longer.csv", "1 2 3 4 x 5");
    EXPECT_EQ(read_segmentation_csv(tmp / "longer.csv", 3).error,
              "it holds 4 segment ids for the map's 3 triangles, then 'x', which is no segment id; nothing changed");
    // As many ids as triangles, then a token that is no id: the ids are the file's.
    EXPECT_EQ(read_segmentation_csv(tmp / "longer.csv", 4).ids, (std::vector<std::int32_t>{1, 2, 3, 4}));
    EXPECT_EQ(parse_segmentation_ids(" -2147483648 +5 12x", 10), (std::vector<std::int32_t>{INT32_MIN, 5}));
    EXPECT_EQ(parse_segmentation_ids("1 2 3", 2), (std::vector<std::int32_t>{1, 2}));
}

TEST(SegmentationCsv, FailuresKeepFiles) {
    Temp_Folder tmp;
    // Not readable: a missing file and a folder give a reason.
    EXPECT_NE(read_segmentation_csv(tmp / "missing.csv", 3).error, "");
    EXPECT_NE(read_segmentation_csv(tmp.path(), 3).error, "");
    // A name so long that no temporary name fits beside it: the write fails and the
    // file that was there stays byte for byte.
    const auto target = tmp / (std::string(240, 's') + ".csv");
    write_file_bytes(target, "old bytes");
    EXPECT_NE(write_segmentation_csv(target, map_with_ids({1, 2})), "");
    EXPECT_EQ(read_file_bytes(target), "old bytes");
}
