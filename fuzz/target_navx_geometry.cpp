// The geometry XML of a NavX DxL export: the first byte chooses a volume among the
// children of DIF/DIFBody/Volumes (modulo their count), as the user does in the import,
// and the rest is the XML, parsed as the import parses its file.
//
// Aborts when the reader reports "Ok" and a vertex coordinate or triangle index stands in
// another place than the text gives it: the mesh must hold exactly the vertices and
// triangles its "number"s give (0 for a missing or unreadable one), each word of the
// texts read in its own place (x y z of vertex k at words 3k, 3k+1, 3k+2; the 1-based
// indices of triangle k likewise), from the volume at the chosen place, also where an
// earlier volume carries the same name. A refusal must leave the map as it was, and a
// file without volumes is refused. The volume is found and its texts are split into
// words here by the target's own code, not the reader's.

#include "fuzz/fuzz_support.h"
#include "io/data_io.h"
#include "numerics/conversions.h"
#include "surface/surface.h"

#include <pugixml.hpp>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

bool is_blank(char c) { return static_cast<unsigned char>(c) <= 32; }

// The words of a text: the runs of characters above the blank (32), controls counting as blanks.
std::vector<std::string_view> words(std::string_view text) {
    std::vector<std::string_view> out;
    auto at = text.begin();
    for (;;) {
        const auto first = std::find_if_not(at, text.end(), is_blank);
        if (first == text.end()) return out;
        at = std::find_if(first, text.end(), is_blank);
        out.emplace_back(&*first, static_cast<std::size_t>(at - first));
    }
}

// The items an element's "number" gives; 0 when missing, no whole number or negative.
std::size_t declared(const pugi::xml_node& element) {
    const std::optional<int> n = parse_int(element.attribute("number").value());
    return n && *n > 0 ? static_cast<std::size_t>(*n) : 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Selected_Input input = select_input(data, size);
    pugi::xml_document document;
    if (!document.load_buffer(input.data, input.size)) return 0;

    std::vector<pugi::xml_node> volumes;
    for (pugi::xml_node child : document.child("DIF").child("DIFBody").child("Volumes").children())
        volumes.push_back(child);
    const std::size_t place = volumes.empty() ? input.selector : input.selector % volumes.size();

    // A map with a mesh already, to see a refusal leave it alone.
    Surface_Class map;
    map.Surface_Node_Set.resize(1);
    map.Surface_Node_Set[0].Position = {1.5, -2.5, 3.5};
    map.Triangles_Set.resize(1);
    Data_IO_Class io;
    const std::string status = io.load_navx_geo_file("geo.xml", place, map, document);
    if (status != "Ok") {
        if (status.size() < 4 || map.Surface_Node_Set.size() != 1 || map.Triangles_Set.size() != 1 ||
            map.Surface_Node_Set[0].Position != std::array<double, 3>{1.5, -2.5, 3.5})
            std::abort();
        return 0;
    }

    if (volumes.empty()) std::abort();  // no volume at any place
    const pugi::xml_node volume = volumes[place];
    const pugi::xml_node vertices = volume.child("Vertices");
    const pugi::xml_node polygons = volume.child("Polygons");
    const std::vector<std::string_view> coords = words(vertices.first_child().value());
    const std::vector<std::string_view> indices = words(polygons.first_child().value());
    const std::size_t nv = map.Surface_Node_Set.size();
    const std::size_t np = map.Triangles_Set.size();
    if (nv != declared(vertices) || coords.size() != 3 * nv || np != declared(polygons) || indices.size() != 3 * np)
        std::abort();
    for (std::size_t k = 0; k < nv; ++k)
        for (std::size_t a = 0; a < 3; ++a) {
            const std::optional<double> x = parse_double(coords[3 * k + a]);
            const Geometry_Vertex& node = map.Surface_Node_Set[k];
            if (!x || node.Position[a] != *x || node.Original_Position[a] != *x) std::abort();
        }
    for (std::size_t k = 0; k < np; ++k)
        for (std::size_t a = 0; a < 3; ++a) {
            const std::optional<int> one_based = parse_int(indices[3 * k + a]);
            if (!one_based || map.Triangles_Set[k].Nodes[a] != std::int64_t{*one_based} - 1) std::abort();
        }
    return 0;
}
