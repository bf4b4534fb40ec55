// Geometry XML of a NavX export: volumes, capped counts, index checks.

#include "io/data_io.h"
#include "support/navx_fixtures.h"
#include "surface/surface.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

namespace {

struct Loaded {
    std::string status;
    Surface_Class map;
};

Loaded load(const std::string& xml, const std::string& name) {
    pugi::xml_document document;
    EXPECT_TRUE(document.load_string(xml.c_str()));
    Loaded out;
    Data_IO_Class io;
    out.status = io.load_navx_geo_file("geo.xml", name, out.map, document);
    return out;
}

}  // namespace

TEST(NavxGeometry, ReadsTheFirstVolumeOfTheName) {
    const Loaded la = load(navx_model_groups_xml(), "LA");
    EXPECT_EQ(la.status, "Ok");
    ASSERT_EQ(la.map.Surface_Node_Set.size(), 4u);  // the second "LA" (3 vertices) is not merged in
    ASSERT_EQ(la.map.Triangles_Set.size(), 2u);
    EXPECT_EQ(la.map.Surface_Node_Set[3].Position, (std::array<double, 3>{0, 0, 1}));
    EXPECT_EQ(la.map.Surface_Node_Set[3].Original_Position, (std::array<double, 3>{0, 0, 1}));
    EXPECT_EQ(la.map.Triangles_Set[0].Nodes, (std::array<std::int32_t, 3>{0, 1, 2}));
    EXPECT_EQ(la.map.Triangles_Set[1].Nodes, (std::array<std::int32_t, 3>{0, 2, 3}));
    EXPECT_EQ(la.map.Triangles_Set[1].Segment_Id, -1);

    const Loaded none = load(navx_model_groups_xml(), "la");  // names compare whole, case as written
    EXPECT_EQ(none.status, "Ok");
    EXPECT_TRUE(none.map.Surface_Node_Set.empty());
    EXPECT_TRUE(none.map.Triangles_Set.empty());
}

TEST(NavxGeometry, CountsAreCappedByTheNumbersPresent) {
    // 4 declared, 10 numbers: 4 vertices, the last with z = 0.0.
    const Loaded short_text =
        load(navx_geometry_xml("<Vertices number=\"4\">1 2 3 4 5 6 7 8 9 10</Vertices>"), "V");
    ASSERT_EQ(short_text.map.Surface_Node_Set.size(), 4u);
    EXPECT_EQ(short_text.map.Surface_Node_Set[3].Position, (std::array<double, 3>{10, 0, 0}));

    const Loaded huge = load(navx_geometry_xml("<Vertices number=\"2000000000\">1 2 3 4 5 6</Vertices>"
                                               "<Polygons number=\"2000000000\">1 2 2</Polygons>"),
                             "V");
    EXPECT_EQ(huge.status, "Ok");
    EXPECT_EQ(huge.map.Surface_Node_Set.size(), 2u);
    EXPECT_EQ(huge.map.Triangles_Set.size(), 1u);

    const Loaded no_vertices = load(navx_geometry_xml(""), "V");
    EXPECT_EQ(no_vertices.status, "Ok");
    EXPECT_TRUE(no_vertices.map.Surface_Node_Set.empty());
}

// An index that is not a whole number of a vertex the volume has refuses the geometry,
// naming the file, volume, polygon and word; the map keeps what it had.
TEST(NavxGeometry, TriangleIndexOutsideTheVerticesIsRefused) {
    const struct {
        const char* polygons;
        const char* reason;
    } cases[] = {{"1 2 3 1 2 9", "polygon 2: '9'"}, {"1 2 3 0 1 2", "polygon 2: '0'"},
                 {"1 2 3 1 2", "polygon 2: the list ends"}, {"1 2 3 1 x 3", "polygon 2: 'x'"},
                 {"1 2 3 1x 2 3", "polygon 2: '1x'"},       {"1 2 3 1 2 3.0", "polygon 2: '3.0'"},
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
        EXPECT_EQ(io.load_navx_geo_file("geo.xml", "V", map, document),
                  "Invalid triangle node index in geometry file geo.xml: volume V, " + std::string(c.reason));
        EXPECT_EQ(map.Surface_Node_Set.size(), 1u);  // untouched
    }
    // "+3" is the whole number 3.
    EXPECT_EQ(load(navx_geometry_xml("<Vertices number=\"3\">0 0 0 1 0 0 0 1 0</Vertices>"
                                     "<Polygons number=\"1\">1 2 +3</Polygons>"),
                   "V")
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
        EXPECT_EQ(io.load_navx_geo_file("geo.xml", "V", map, document),
                  "Invalid vertex coordinate in geometry file geo.xml: volume V, vertex 3: '" + std::string(word) + "'");
        EXPECT_EQ(map.Surface_Node_Set.size(), 1u);  // untouched
        EXPECT_TRUE(map.Triangles_Set.empty());
    }
}
