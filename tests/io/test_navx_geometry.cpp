// Geometry XML of a NavX export: volumes, word counts, index and coordinate checks.

#include "io/data_io.h"
#include "support/navx_fixtures.h"
#include "surface/surface.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace {

struct Loaded {
    std::string status;
    Surface_Class map;
};

Loaded load(const std::string& xml, std::size_t place) {
    pugi::xml_document document;
    EXPECT_TRUE(document.load_string(xml.c_str()));
    Loaded out;
    Data_IO_Class io;
    out.status = io.load_navx_geo_file("geo.xml", place, out.map, document);
    return out;
}

}  // namespace

// The volume is the child of Volumes at the place asked for, whatever its name: the
// second "LA" is read as itself, not as the first. A place beyond the volumes refuses
// the geometry and the map keeps what it had.
TEST(NavxGeometry, ReadsTheVolumeAtItsPlace) {
    using Xyz = std::array<double, 3>;
    using Corners = std::array<std::int32_t, 3>;
    const struct {
        std::size_t place;
        std::string status;
        std::vector<Xyz> nodes;
        std::vector<Corners> triangles;
    } cases[] = {
        {0, "Ok", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{0, 1, 2}, {0, 2, 3}}},
        {1, "Ok", {{5, 5, 5}, {6, 5, 5}, {5, 6, 5}}, {{0, 1, 2}}},
        {2, "Ok", {{9, 9, 9}, {8, 9, 9}, {9, 8, 9}}, {{2, 1, 0}}},
        {3, "Invalid volume in geometry file geo.xml: volume 4 asked for, the file holds 3", {{7, 7, 7}}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.place);
        Surface_Class map;
        map.Surface_Node_Set.resize(1);
        map.Surface_Node_Set[0].Position = {7, 7, 7};
        pugi::xml_document document;
        ASSERT_TRUE(document.load_string(navx_model_groups_xml().c_str()));
        Data_IO_Class io;
        EXPECT_EQ(io.load_navx_geo_file("geo.xml", c.place, map, document), c.status);
        ASSERT_EQ(map.Surface_Node_Set.size(), c.nodes.size());
        for (std::size_t k = 0; k < c.nodes.size(); ++k) {
            EXPECT_EQ(map.Surface_Node_Set[k].Position, c.nodes[k]) << "vertex " << k;
            if (c.status == "Ok") {
                EXPECT_EQ(map.Surface_Node_Set[k].Original_Position, c.nodes[k]) << "vertex " << k;
            }
        }
        ASSERT_EQ(map.Triangles_Set.size(), c.triangles.size());
        for (std::size_t k = 0; k < c.triangles.size(); ++k) {
            EXPECT_EQ(map.Triangles_Set[k].Nodes, c.triangles[k]) << "triangle " << k;
            EXPECT_EQ(map.Triangles_Set[k].Segment_Id, -1);
        }
    }
}

// A text must hold exactly 3 x its "number" words: one word lost or more, inside or at
// the end, would put every later coordinate or index in another place, so it refuses the
// geometry, naming the volume, the attribute as written and both counts, and the map
// keeps what it had. A volume as written reads every coordinate and index in its place.
TEST(NavxGeometry, TextOfAnotherCountIsRefused) {
    // 4 vertices (1 2 3) (4 5 6) (7 8 9) (10 11 12); triangles (1 2 3) (1 3 4).
    const std::string vertices = "<Vertices number=\"4\">1 2 3 4 5 6 7 8 9 10 11 12</Vertices>";
    const std::string polygons = "<Polygons number=\"2\">1 2 3 1 3 4</Polygons>";
    const std::string vertex_count = "Invalid vertex count in geometry file geo.xml: volume V, ";
    const std::string polygon_count = "Invalid polygon count in geometry file geo.xml: volume V, ";
    using Xyz = std::array<double, 3>;
    using Corners = std::array<std::int32_t, 3>;
    const std::vector<Xyz> four = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}};
    const std::vector<Corners> two = {{0, 1, 2}, {0, 2, 3}};
    const struct {
        const char* what;
        std::string body;
        std::string status;  // "Ok": the nodes and triangles below
        std::vector<Xyz> nodes = {};
        std::vector<Corners> triangles = {};
    } cases[] = {
        {"as written", vertices + polygons, "Ok", four, two},
        {"as written, lines ending in CR LF",
         "<Vertices number=\"4\">\r\n1 2 3\r\n4 5 6\r\n7 8 9\r\n10 11 12\r\n</Vertices>"
         "<Polygons number=\"2\">\r\n1 2 3\r\n1 3 4\r\n</Polygons>",
         "Ok", four, two},
        {"as written, lines ending in CR", "<Vertices number=\"4\">1 2 3\r4 5 6\r7 8 9\r10 11 12\r</Vertices>" + polygons,
         "Ok", four, two},
        {"empty volume", "", "Ok", {}, {}},
        {"number 0, no words", "<Vertices number=\"0\"> </Vertices><Polygons number=\"0\"/>", "Ok", {}, {}},
        {"coordinate lost inside", "<Vertices number=\"4\">1 2 4 5 6 7 8 9 10 11 12</Vertices>" + polygons,
         vertex_count + "number=\"4\" needs 12 coordinates, the text holds 11"},
        {"coordinate lost at the end", "<Vertices number=\"4\">1 2 3 4 5 6 7 8 9 10 11</Vertices>" + polygons,
         vertex_count + "number=\"4\" needs 12 coordinates, the text holds 11"},
        {"coordinate more inside", "<Vertices number=\"4\">1 2 3 99 4 5 6 7 8 9 10 11 12</Vertices>" + polygons,
         vertex_count + "number=\"4\" needs 12 coordinates, the text holds 13"},
        {"coordinate more at the end", "<Vertices number=\"4\">1 2 3 4 5 6 7 8 9 10 11 12 99</Vertices>" + polygons,
         vertex_count + "number=\"4\" needs 12 coordinates, the text holds 13"},
        {"three coordinates lost at the end", "<Vertices number=\"4\">1 2 3 4 5 6 7 8 9</Vertices>" + polygons,
         vertex_count + "number=\"4\" needs 12 coordinates, the text holds 9"},
        {"index lost inside", vertices + "<Polygons number=\"2\">1 2 1 3 4</Polygons>",
         polygon_count + "number=\"2\" needs 6 node indices, the text holds 5"},
        {"index lost at the end", vertices + "<Polygons number=\"2\">1 2 3 1 3</Polygons>",
         polygon_count + "number=\"2\" needs 6 node indices, the text holds 5"},
        {"index more inside", vertices + "<Polygons number=\"2\">1 2 3 2 1 3 4</Polygons>",
         polygon_count + "number=\"2\" needs 6 node indices, the text holds 7"},
        {"index more at the end", vertices + "<Polygons number=\"2\">1 2 3 1 3 4 2</Polygons>",
         polygon_count + "number=\"2\" needs 6 node indices, the text holds 7"},
        {"three indices lost at the end", vertices + "<Polygons number=\"2\">1 2 3</Polygons>",
         polygon_count + "number=\"2\" needs 6 node indices, the text holds 3"},
        {"vertex number missing", "<Vertices>1 2 3 4 5 6 7 8 9 10 11 12</Vertices>" + polygons,
         vertex_count + "number=\"\" needs 0 coordinates, the text holds 12"},
        {"polygon number missing", vertices + "<Polygons>1 2 3 1 3 4</Polygons>",
         polygon_count + "number=\"\" needs 0 node indices, the text holds 6"},
        {"number no whole number", "<Vertices number=\"4x\">1 2 3 4 5 6 7 8 9 10 11 12</Vertices>" + polygons,
         vertex_count + "number=\"4x\" needs 0 coordinates, the text holds 12"},
        // Compared before anything is sized: 2e9 vertices would be some 100 GB.
        {"number of 2e9", "<Vertices number=\"2000000000\">1 2 3 4 5 6 7 8 9 10 11 12</Vertices>" + polygons,
         vertex_count + "number=\"2000000000\" needs 6000000000 coordinates, the text holds 12"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Surface_Class map;
        map.Surface_Node_Set.resize(1);
        pugi::xml_document document;
        const std::string xml = navx_geometry_xml(c.body);
        ASSERT_TRUE(document.load_string(xml.c_str()));
        Data_IO_Class io;
        EXPECT_EQ(io.load_navx_geo_file("geo.xml", 0, map, document), c.status);
        if (c.status != "Ok") {
            EXPECT_EQ(map.Surface_Node_Set.size(), 1u);  // untouched
            EXPECT_TRUE(map.Triangles_Set.empty());
            continue;
        }
        ASSERT_EQ(map.Surface_Node_Set.size(), c.nodes.size());
        for (std::size_t k = 0; k < c.nodes.size(); ++k) {
            EXPECT_EQ(map.Surface_Node_Set[k].Position, c.nodes[k]) << "vertex " << k;
            EXPECT_EQ(map.Surface_Node_Set[k].Original_Position, c.nodes[k]) << "vertex " << k;
        }
        ASSERT_EQ(map.Triangles_Set.size(), c.triangles.size());
        for (std::size_t k = 0; k < c.triangles.size(); ++k)
            EXPECT_EQ(map.Triangles_Set[k].Nodes, c.triangles[k]) << "triangle " << k;
    }
}

// An index that is not a whole number of a vertex the volume has refuses the geometry,
// naming the file, volume, polygon and word; the map keeps what it had.
TEST(NavxGeometry, TriangleIndexOutsideTheVerticesIsRefused) {
    const struct {
        const char* polygons;
        const char* reason;
    } cases[] = {{"1 2 3 1 2 9", "polygon 2: '9'"}, {"1 2 3 0 1 2", "polygon 2: '0'"},
                 {"1 2 3 1 x 3", "polygon 2: 'x'"},         {"1 2 3 1x 2 3", "polygon 2: '1x'"},
                 {"1 2 3 1 2 3.0", "polygon 2: '3.0'"},
                 {"1 2 3 1 2 -1", "polygon 2: '-1'"},       {"1 2 3 4294967297 2 3", "polygon 2: '4294967297'"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.polygons);
        Surface_Class map;
        map.Surface_Node_Set.resize(1);
        pugi::xml_document document;
        const std::string xml = navx_geometry_xml(
            "<Vertices number=\"3\">0 0 0 1 0 0 0 1 0</Vertices><Polygons number=\"2\">" + std::string(c.polygons) +
            "</Polygons>");
        ASSERT_TRUE(document.load_string(xml.c_str()));
        Data_IO_Class io;
        EXPECT_EQ(io.load_navx_geo_file("geo.xml", 0, map, document),
                  "Invalid triangle node index in geometry file geo.xml: volume V, " + std::string(c.reason));
        EXPECT_EQ(map.Surface_Node_Set.size(), 1u);  // untouched
    }
    // "+3" is the whole number 3.
    EXPECT_EQ(load(navx_geometry_xml("<Vertices number=\"3\">0 0 0 1 0 0 0 1 0</Vertices>"
                                     "<Polygons number=\"1\">1 2 +3</Polygons>"),
                   0)
                  .map.Triangles_Set.at(0)
                  .Nodes,
              (std::array<std::int32_t, 3>{0, 1, 2}));
}

// A coordinate that is no finite number refuses the geometry like a bad index: the map
// keeps what it had, and the status names the file, volume, vertex and word.
TEST(NavxGeometry, NonFiniteOrNonNumericCoordinateIsRefused) {
    for (const char* word : {"nan", "-inf", "1e999", "0x10", "abc", "1.5x"}) {
        SCOPED_TRACE(word);
        Surface_Class map;
        map.Surface_Node_Set.resize(1);
        pugi::xml_document document;
        const std::string xml = navx_geometry_xml("<Vertices number=\"3\">0 0 0 1 0 0 0 " + std::string(word) +
                                                  " 0</Vertices><Polygons number=\"1\">1 2 3</Polygons>");
        ASSERT_TRUE(document.load_string(xml.c_str()));
        Data_IO_Class io;
        EXPECT_EQ(io.load_navx_geo_file("geo.xml", 0, map, document),
                  "Invalid vertex coordinate in geometry file geo.xml: volume V, vertex 3: '" + std::string(word) + "'");
        EXPECT_EQ(map.Surface_Node_Set.size(), 1u);  // untouched
        EXPECT_TRUE(map.Triangles_Set.empty());
    }
}
