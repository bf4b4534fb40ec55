// Legacy VTK polydata export and import.

#include "io/data_io.h"
#include "io_test_support.h"

#include "support/scripted_user_interaction.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Writes and reads legacy ASCII VTK polydata through Data_IO_Class, comparing exports byte for
// byte and imports by status text and resulting study. The import helper runs one import with a
// fresh scripted user interaction and checks that it stays silent unless the caller asks for the
// progress lines. An import adds its map to the study and makes it current even when the file is
// refused, so the refusal tests end in expect_empty_new_map. Small inputs are written into a
// Temp_Folder; others come from the test data folder.
const std::string HEADER =
    "# vtk DataFile Version 3.0\r\nPatientData Geo_LUMTRA\r\nASCII\r\nDATASET POLYDATA\r\n";
// The status for a file that cannot be opened or whose start is not recognised, before any point
// or polygon is looked at.
constexpr const char* E134 = "Not proper vtk file format. E134";
constexpr const char* INCOMPLETE = "Corrupted vtk file: point or polygon data incomplete.";

// The new map as every refusal leaves it: named, current, no geometry, one empty set.
void expect_empty_new_map(const STUDY_Class& s, const std::string& name) {
    // A failed ASSERT leaves only this helper, not the calling test; here it keeps back() from
    // being called on an empty vector.
    ASSERT_FALSE(s.Surfaces.empty());
    EXPECT_EQ(s.Current_Surface, static_cast<int>(s.Surfaces.size()) - 1);
    const Surface_Class& map = s.Surfaces.back();
    EXPECT_EQ(map.Surface_Name, name);
    EXPECT_TRUE(map.Surface_Node_Set.empty());
    EXPECT_TRUE(map.Triangles_Set.empty());
    ASSERT_EQ(map.Data_Point_Set.size(), 1u);
    EXPECT_TRUE(map.Data_Point_Set[0].Data_Points.empty());
}

// Imports the file; the progress lines go to `lines` when given, else there must be none
// (only entries past the counts are told).
std::string import(const fs::path& file, STUDY_Class& s, bool append = false,
                   std::vector<std::string>* lines = nullptr) {
    Data_IO_Class io;
    Scripted_User_Interaction ui;
    const std::string status = io.import_vtk_file(file.string(), s, ui, append);
    // Passing no vector is itself a check: an import that reports anything then fails the test.
    // The check does not stop the helper, so the status still reaches the caller.
    if (lines) *lines = ui.progress_lines();
    else EXPECT_TRUE(ui.transcript().empty()) << ui.transcript_text();
    return status;
}

}  // namespace

TEST(Vtk, ExportEdgeCases) {
    Surface_Class three;
    // The coordinates are picked for the number format of six significant digits: 1234567.891
    // becomes 1.23457e+06, 12.3456789 becomes 12.3457, and small values switch to an exponent.
    three.Surface_Node_Set = {node_at(1234567.891, 0.5, 100.0), node_at(12.3456789, -0.000012345, 0),
                              node_at(1e-7, 2, 3)};
    three.Triangles_Set = {triangle_of(0, 1, 2)};
    // The second number after POLYGONS counts all integers in the section: one triangle is its
    // size 3 plus three indices, hence 4. An empty map still gets both section lines.
    const struct {
        const char* name;
        Surface_Class map;
        std::string body;
    } cases[] = {
        {"empty", Surface_Class(), "POINTS 0 float\r\n\r\nPOLYGONS 0 0\r\n"},
        {"one triangle", three,
         "POINTS 3 float\r\n1.23457e+06 0.5 100\r\n12.3457 -1.2345e-05 0\r\n1e-07 2 3\r\n\r\n"
         "POLYGONS 1 4\r\n3 0 1 2\r\n"},
    };
    Temp_Folder dir;
    const Data_IO_Class io;
    for (const auto& c : cases) {
        const fs::path file = dir / "out.vtk";
        ASSERT_TRUE(io.export_geo_as_vtk_file(file.string(), c.map, false)) << c.name;
        // The whole file is compared, so the CR LF line ends and the blank line before POLYGONS
        // are part of the expected format.
        EXPECT_EQ(read_file_bytes(file), HEADER + c.body) << c.name;
    }
}

// With the last argument true, the export writes position minus Centering_Offset. For the first x
// that is 10.5 - 1 = 9.5 before centring, and -2 - (-11.5) = 9.5 after it, so both files must be
// equal. The coordinates are exact in binary, which keeps rounding out of the comparison.
TEST(Vtk, OffsetExportGivesThePositionsBeforeCentring) {
    Surface_Class map;
    map.Surface_Node_Set = {node_at(10.5, 20.25, -3.0), node_at(12.5, 22.25, 1.0), node_at(14.5, 18.25, 5.0)};
    map.Triangles_Set = {triangle_of(0, 1, 2)};
    map.Centering_Offset = {1.0, -2.0, 0.5};  // an earlier centring
    Temp_Folder dir;
    const Data_IO_Class io;
    ASSERT_TRUE(io.export_geo_as_vtk_file((dir / "before.vtk").string(), map, true));
    // Centre the map as every centring does: the centroid off the nodes and the offset.
    const Point_3D c{12.5, 20.25, 1.0};
    for (auto& n : map.Surface_Node_Set) {
        n.Position[0] -= c.x;
        n.Position[1] -= c.y;
        n.Position[2] -= c.z;
    }
    // The offset must drop by the same centroid as the nodes; if only one of them moved, their
    // difference would change and the second file with it.
    map.Centering_Offset = {map.Centering_Offset.x - c.x, map.Centering_Offset.y - c.y, map.Centering_Offset.z - c.z};
    ASSERT_TRUE(io.export_geo_as_vtk_file((dir / "after.vtk").string(), map, true));
    EXPECT_EQ(read_file_bytes(dir / "after.vtk"), read_file_bytes(dir / "before.vtk"));
    ASSERT_TRUE(io.export_geo_as_vtk_file((dir / "plain.vtk").string(), map, false));
    // Without the offset the centred positions go out as they are, so the first x is -2 instead of
    // 9.5.
    EXPECT_NE(read_file_bytes(dir / "plain.vtk"), read_file_bytes(dir / "before.vtk"));
}

TEST(Vtk, ExportThenImportGivesTheSameGeometryTo6Digits) {
    Surface_Class map;
    make_strip(map, 5);
    for (std::size_t i = 0; i < map.Surface_Node_Set.size(); ++i) {
        auto& p = map.Surface_Node_Set[i].Position;
        // Scaling by long decimals and adding 1000/7 gives coordinates that six digits cannot hold
        // exactly, so the round trip really loses precision.
        p = {p[0] * 3.14159265 + 1000.0 / 7.0, p[1] * 2.718281828, -0.001 * static_cast<double>(i) / 3.0};
    }
    map.Triangles_Set[2].Removed = 1;  // written like every other triangle
    Temp_Folder dir;
    const Data_IO_Class io;
    ASSERT_TRUE(io.export_geo_as_vtk_file((dir / "strip.vtk").string(), map, false));
    STUDY_Class s;
    ASSERT_EQ(import(dir / "strip.vtk", s), IMPORT_COMPLETED);
    const Surface_Class& back = s.Surfaces.at(0);
    ASSERT_EQ(back.Surface_Node_Set.size(), map.Surface_Node_Set.size());
    ASSERT_EQ(back.Triangles_Set.size(), map.Triangles_Set.size());
    for (std::size_t i = 0; i < map.Surface_Node_Set.size(); ++i) {
        for (int k = 0; k < 3; ++k) {
            const double want = map.Surface_Node_Set[i].Position[static_cast<std::size_t>(k)];
            const double got = back.Surface_Node_Set[i].Position[static_cast<std::size_t>(k)];
            // Rounding to six significant digits is off by at most half a unit in the last one,
            // which relative to the value is at most 5e-6, the worst case being a number just
            // above 1.00000. A zero coordinate must come back as exactly zero.
            EXPECT_LE(std::abs(got - want), 5e-6 * std::abs(want)) << i << " " << k;
        }
        // The import sets both positions alike, since a freshly read map has not been moved yet.
        EXPECT_EQ(back.Surface_Node_Set[i].Original_Position, back.Surface_Node_Set[i].Position);
    }
    for (std::size_t t = 0; t < map.Triangles_Set.size(); ++t) {
        EXPECT_EQ(back.Triangles_Set[t].Nodes, map.Triangles_Set[t].Nodes);
        EXPECT_EQ(back.Triangles_Set[t].Removed, 0);  // only geometry travels
        EXPECT_EQ(back.Triangles_Set[t].Segment_Id, -1);
    }
}

TEST(Vtk, ImportsAFileWithCrLfDoublesAndAFieldSection) {
    STUDY_Class s;
    ASSERT_EQ(import(test_data("io/tri4.vtk"), s), IMPORT_COMPLETED);
    ASSERT_EQ(s.Surfaces.size(), 1u);
    EXPECT_EQ(s.Current_Surface, 0);
    const Surface_Class& map = s.Surfaces[0];
    EXPECT_EQ(map.Surface_Name, "tri4.vtk");
    EXPECT_EQ(map.Mapping_System_Source, MAPPING_SYSTEM_ORIGIN_UNDEFINED);
    ASSERT_EQ(map.Surface_Node_Set.size(), 4u);
    // These coordinates are exact in binary, so they can be compared for equality without a
    // tolerance.
    EXPECT_EQ(map.Surface_Node_Set[1].Position, (std::array<double, 3>{10.5, 0.0, 0.0}));
    EXPECT_EQ(map.Surface_Node_Set[3].Position, (std::array<double, 3>{10.5, 10.25, -3.125}));
    EXPECT_EQ(map.Surface_Node_Set[3].Original_Position, map.Surface_Node_Set[3].Position);
    ASSERT_EQ(map.Triangles_Set.size(), 2u);
    EXPECT_EQ(map.Triangles_Set[0].Nodes, (std::array<std::int32_t, 3>{0, 1, 2}));
    // The order of the corners is compared too, because swapping two of them would turn the
    // triangle to face the other way.
    EXPECT_EQ(map.Triangles_Set[1].Nodes, (std::array<std::int32_t, 3>{1, 3, 2}));
    ASSERT_EQ(map.Data_Point_Set.size(), 1u);
    EXPECT_TRUE(map.Data_Point_Set[0].Data_Points.empty());
}

TEST(Vtk, NotAVtkFileLeavesTheEmptyNewMapCurrent) {
    Temp_Folder dir;
    write_file_bytes(dir / "empty.vtk", "");
    write_file_bytes(dir / "one_word.vtk", "#");
    // The list also holds a path with no file and the folder itself, which must give the same
    // status as wrong content.
    const fs::path files[] = {test_data("io/nohash.vtk"), dir / "missing.vtk", dir / "empty.vtk",
                              dir / "one_word.vtk", dir.path()};
    for (const auto& file : files) {
        STUDY_Class s;
        // With append true the older map has to survive, so a refused file still leaves two maps
        // in the study, the new one last.
        s.add_empty_surface("older");
        EXPECT_EQ(import(file, s, true), E134) << file;
        ASSERT_EQ(s.Surfaces.size(), 2u);
        expect_empty_new_map(s, file.filename().string());
    }
}

TEST(Vtk, RefusedDataLeaveTheMapAsAfterE134) {
    Temp_Folder dir;
    // The bad word is in the second line of coordinates, and the message counts points from one:
    // point 2 of 2.
    write_file_bytes(dir / "letters.vtk", "# vtk x\nPOINTS 2 float\n0 0 0\n1 y 0\n");
    // The polygon has its full four numbers, so only the index -1 can be the reason for the
    // refusal.
    write_file_bytes(dir / "negative.vtk", "# vtk x\nPOINTS 3 float\n0 0 0 1 0 0 0 1 0\nPOLYGONS 1 4\n3 0 -1 2\n");
    write_file_bytes(dir / "no_count.vtk", "# vtk x\nPOINTS");
    write_file_bytes(dir / "nan.vtk", "# vtk x\nPOINTS 3 float\n0 0 0 1 0 0 0 nan 0\nPOLYGONS 1 4\n3 0 1 2\n");
    // 1e999 is beyond the range of a double, so it is refused with the same message as nan
    // although it is written as a number.
    write_file_bytes(dir / "huge.vtk", "# vtk x\nPOINTS 3 float\n0 0 0 1 0 0 0 1e999 0\nPOLYGONS 1 4\n3 0 1 2\n");
    // The points are complete here; the file is far too short to hold 3600 polygon numbers, so the
    // polygon count is held against the file size as well.
    write_file_bytes(dir / "huge_polygons.vtk", "# vtk x\nPOINTS 3 float\n0 0 0 1 0 0 0 1 0\nPOLYGONS 900 3600\n");
    const struct {
        fs::path file;
        const char* status;
    } cases[] = {
        {test_data("io/quad.vtk"), INCOMPLETE},
        {test_data("io/truncated.vtk"), INCOMPLETE},
        {dir / "letters.vtk", "Corrupted vtk file: point 2 of 2: 'y' is not a number."},
        // A node that is not finite is refused like a cut geometry.
        {dir / "nan.vtk", "Corrupted vtk file: point 3 of 3: 'nan' is not a number."},
        {dir / "huge.vtk", "Corrupted vtk file: point 3 of 3: '1e999' is not a number."},
        {dir / "no_count.vtk", INCOMPLETE},
        {test_data("io/badindex.vtk"), "Corrupted vtk file: triangle node index out of range."},
        {dir / "negative.vtk", "Corrupted vtk file: triangle node index out of range."},
        // Refused before anything is allocated: 2e9 nodes would not fit in memory.
        {test_data("io/hugecount.vtk"), "Corrupted vtk file: point or polygon count larger than the file."},
        {dir / "huge_polygons.vtk", "Corrupted vtk file: point or polygon count larger than the file."},
    };
    for (const auto& c : cases) {
        STUDY_Class s;
        EXPECT_EQ(import(c.file, s), c.status) << c.file;
        // The import does not append here, so the refused map is the only one in the study.
        EXPECT_EQ(s.Surfaces.size(), 1u);
        expect_empty_new_map(s, c.file.filename().string());
    }
}

TEST(Vtk, MissingSectionsGiveEmptyListsAndAnyTypeWord) {
    Temp_Folder dir;
    // Neither keyword occurs, and that counts as a completed import of an empty map, unlike a
    // POINTS keyword without its count, which is refused.
    write_file_bytes(dir / "none.vtk", "# vtk DataFile Version 3.0\nnothing here\n");
    // The first line need not begin with a # sign, and the word after the count is not checked
    // against known types.
    write_file_bytes(dir / "points.vtk", "x vtk\nPOINTS 1 anytype\n1 2 3\n");
    STUDY_Class s;
    EXPECT_EQ(import(dir / "none.vtk", s), IMPORT_COMPLETED);
    expect_empty_new_map(s, "none.vtk");
    // The second import replaces the map of the first, so index 0 below is the map with the single
    // point.
    EXPECT_EQ(import(dir / "points.vtk", s), IMPORT_COMPLETED);
    ASSERT_EQ(s.Surfaces[0].Surface_Node_Set.size(), 1u);
    EXPECT_EQ(s.Surfaces[0].Surface_Node_Set[0].Position, (std::array<double, 3>{1, 2, 3}));
    EXPECT_TRUE(s.Surfaces[0].Triangles_Set.empty());
}

TEST(Vtk, AppendFalseReplacesEveryMap) {
    STUDY_Class s;
    for (int i = 0; i < 3; ++i) s.add_empty_surface("map");
    // The current index 2 would point past the end once a single map is left, so the import has to
    // set it to 0.
    s.Current_Surface = 2;
    EXPECT_EQ(import(test_data("io/tri4.vtk"), s, false), IMPORT_COMPLETED);
    ASSERT_EQ(s.Surfaces.size(), 1u);
    EXPECT_EQ(s.Current_Surface, 0);
    EXPECT_EQ(s.Surfaces[0].Surface_Node_Set.size(), 4u);
    EXPECT_EQ(import(test_data("io/tri4.vtk"), s, true), IMPORT_COMPLETED);
    EXPECT_EQ(s.Surfaces.size(), 2u);
    EXPECT_EQ(s.Current_Surface, 1);
}

TEST(Vtk, MapIsNamedAfterTheFile) {
    Temp_Folder dir;
    const fs::path copy = dir / "copy of tri4.vtk";
    fs::copy_file(test_data("io/tri4.vtk"), copy);
    STUDY_Class s;
    EXPECT_EQ(import(copy, s), IMPORT_COMPLETED);
    EXPECT_EQ(s.Surfaces[0].Surface_Name, "copy of tri4.vtk");
    // Windows paths name the map after their last component too; a bare name after itself.
    EXPECT_EQ(import("C:\\cases\\patient 1\\mesh.vtk", s), E134);
    EXPECT_EQ(s.Surfaces[0].Surface_Name, "mesh.vtk");
    EXPECT_EQ(import("plain name.vtk", s), E134);
    EXPECT_EQ(s.Surfaces[0].Surface_Name, "plain name.vtk");
}

TEST(Vtk, FailedExportLeavesNoFileAndReportsFalse) {
    Temp_Folder dir;
    Surface_Class map;
    make_strip(map, 3);
    const Data_IO_Class io;
    EXPECT_FALSE(io.export_geo_as_vtk_file((dir / "missing" / "a.vtk").string(), map, false));
    // The export does not create the missing parent folder.
    EXPECT_FALSE(fs::exists(dir / "missing"));
    fs::create_directory(dir / "folder.vtk");
    EXPECT_FALSE(io.export_geo_as_vtk_file((dir / "folder.vtk").string(), map, false));
    EXPECT_TRUE(fs::is_directory(dir / "folder.vtk"));
    // The folder that blocked the second export is the only entry, so neither attempt left a
    // partial or temporary file behind.
    EXPECT_EQ(folder_entries(dir.path()), (std::vector<std::string>{"folder.vtk"}));
}

// Entries past the POINTS or POLYGONS count are not read and are told in one line naming
// the file and the counts. Points past the count are the numbers up to the next word, three
// to a point; polygons past the count are the entries up to the next section or the end.
// A data section after the polygons (numbers after its keyword) is no polygon.
TEST(Vtk, EntriesPastTheCountsAreTold) {
    // Three points and one triangle are the declared geometry in every case; the cases differ only
    // in what is put after each section.
    const std::string points = "# vtk DataFile Version 3.0\nt\nASCII\nDATASET POLYDATA\nPOINTS 3 float\n"
                               "0 0 0\n1 0 0\n0 1.5 0\n";
    const std::string polygons = "\nPOLYGONS 1 4\n3 0 1 2\n";
    const std::string cell_data = "CELL_DATA 2\nSCALARS s float 1\nLOOKUP_TABLE default\n1 2\n";
    // Extra numbers are rounded up to whole points: 5 5 5 6 6 is five numbers, so two points.
    // Extra polygons are stepped through by their own leading size, so a triangle followed by a
    // quad counts as two, and one cut short by the end of the file still counts.
    const struct {
        const char* what;
        std::string text;
        std::vector<std::string> lines;
    } cases[] = {
        {"a point more", points + "5 5 5\n" + polygons, {"p.vtk: 1 point past POINTS 3 not read"}},
        {"two points more, the last partial", points + "5 5 5\n6 6\n" + polygons,
         {"p.vtk: 2 points past POINTS 3 not read"}},
        {"a point more, then a field section", points + "5 5 5\nMETADATA\nINFORMATION 0\n" + polygons,
         {"p.vtk: 1 point past POINTS 3 not read"}},
        {"a polygon more", points + polygons + "3 2 1 0\n", {"p.vtk: 1 polygon past POLYGONS 1 not read"}},
        {"two polygons more, then cell data", points + polygons + "3 2 1 0\n4 0 1 2 0\n" + cell_data,
         {"p.vtk: 2 polygons past POLYGONS 1 not read"}},
        {"a polygon more cut short", points + polygons + "3 2 1", {"p.vtk: 1 polygon past POLYGONS 1 not read"}},
        {"both", points + "5 5 5\n" + polygons + "3 2 1 0\n",
         {"p.vtk: 1 point past POINTS 3 not read", "p.vtk: 1 polygon past POLYGONS 1 not read"}},
        {"as the counts say, then cell data", points + polygons + cell_data, {}},
        {"as the counts say, then point data", points + polygons + "POINT_DATA 3\nSCALARS v float\n"
                                                                   "LOOKUP_TABLE default\n0.5 1 2\n", {}},
    };
    Temp_Folder dir;
    // A lone CR must end a line just as LF and CR LF do, so every case runs with all three.
    for (const char* eol : {"\n", "\r\n", "\r"}) {
        for (const auto& c : cases) {
            // For a lone CR, eol[1] is the terminating zero of the string, which tells it apart
            // from CR LF.
            SCOPED_TRACE(std::string(c.what) + (eol[0] == '\n' ? ", LF" : eol[1] ? ", CR LF" : ", CR"));
            std::string text;
            for (char ch : c.text) text += ch == '\n' ? std::string(eol) : std::string(1, ch);
            write_file_bytes(dir / "p.vtk", text);
            STUDY_Class s;
            std::vector<std::string> lines;
            ASSERT_EQ(import(dir / "p.vtk", s, false, &lines), IMPORT_COMPLETED);
            EXPECT_EQ(lines, c.lines);
            const Surface_Class& map = s.Surfaces.at(0);
            // Whatever follows the counts, the map must hold the declared geometry and nothing
            // more.
            ASSERT_EQ(map.Surface_Node_Set.size(), 3u);
            EXPECT_EQ(map.Surface_Node_Set[2].Position, (std::array<double, 3>{0, 1.5, 0}));
            ASSERT_EQ(map.Triangles_Set.size(), 1u);
            EXPECT_EQ(map.Triangles_Set[0].Nodes, (std::array<std::int32_t, 3>{0, 1, 2}));
        }
    }
}
