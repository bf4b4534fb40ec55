// The geometry XML of a NavX DxL export: chamber volumes with their vertices and
// 1-based triangles.

#include "io/data_io.h"
#include "numerics/conversions.h"
#include "surface/surface.h"

#include <pugixml.hpp>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string_view>

namespace {

// The blank-separated words of a text.
std::vector<std::string_view> words_of(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && static_cast<unsigned char>(text[i]) <= 32) ++i;
        const std::size_t b = i;
        while (i < text.size() && static_cast<unsigned char>(text[i]) > 32) ++i;
        if (i > b) words.push_back(text.substr(b, i - b));
    }
    return words;
}

// The leading decimal integer of a word, as the C conversion reads it (0 when none;
// saturated to the int range).
long leading_long(std::string_view word) {
    const std::string text(word);
    return std::strtol(text.c_str(), nullptr, 10);
}

// The count a "number" attribute gives, capped by the whole triples the text holds
// (rounded up), so that a count never sizes more than the text.
std::size_t capped_count(const pugi::xml_node& element, std::size_t words) {
    const int declared = element.attribute("number").as_int(0);
    if (declared <= 0) return 0;
    return std::min<std::size_t>(static_cast<std::size_t>(declared), (words + 2) / 3);
}

}  // namespace

std::string Data_IO_Class::load_navx_geo_file(const std::string& path, const std::string& volume_name,
                                              Surface_Class& map, const pugi::xml_document& document) const {
    const pugi::xml_node volumes = document.child("DIF").child("DIFBody").child("Volumes");
    pugi::xml_node volume;
    for (pugi::xml_node child : volumes.children())
        if (volume_name == child.attribute("name").value()) {
            volume = child;
            break;
        }

    std::vector<Geometry_Vertex> nodes;
    std::vector<Geometry_Triangle> triangles;
    if (volume) {
        const pugi::xml_node vertices = volume.child("Vertices");
        const std::vector<std::string_view> coords = words_of(vertices.first_child().value());
        const std::size_t nv = capped_count(vertices, coords.size());
        nodes.resize(nv);
        for (std::size_t k = 0; k < nv; ++k) {
            std::array<double, 3> xyz{0.0, 0.0, 0.0};
            for (std::size_t a = 0; a < 3 && 3 * k + a < coords.size(); ++a) {
                // A coordinate that is no finite number refuses the geometry: a NaN node
                // would spread through every computation that touches it.
                const std::string_view word = coords[3 * k + a];
                const std::optional<double> v = parse_double(word);
                if (!v)
                    return "Invalid vertex coordinate in geometry file " + path + ": volume " + volume_name +
                           ", vertex " + std::to_string(k + 1) + ": '" +
                           std::string(word.substr(0, std::min<std::size_t>(word.size(), 40))) + "'";
                xyz[a] = *v;
            }
            nodes[k].Position = xyz;
            nodes[k].Original_Position = xyz;
        }

        const pugi::xml_node polygons = volume.child("Polygons");
        const std::vector<std::string_view> indices = words_of(polygons.first_child().value());
        const std::size_t np = capped_count(polygons, indices.size());
        triangles.resize(np);
        for (std::size_t k = 0; k < np; ++k)
            for (std::size_t a = 0; a < 3; ++a) {
                const long one_based = 3 * k + a < indices.size() ? leading_long(indices[3 * k + a]) : 0;
                if (one_based < 1 || static_cast<unsigned long>(one_based) > nv)
                    return "Invalid triangle node index in geometry file";
                triangles[k].Nodes[a] = static_cast<std::int32_t>(one_based - 1);
            }
    }
    map.Surface_Node_Set = std::move(nodes);
    map.Triangles_Set = std::move(triangles);
    return "Ok";
}

std::vector<std::string> Data_IO_Class::get_list_of_geo_names_from_NavX_geo(const std::string& file_name,
                                                                            bool* found) const {
    std::vector<std::string> names;
    std::ifstream in(file_name, std::ios::binary);
    if (!in) {
        if (found) *found = false;
        return names;
    }
    std::string word;
    bool take_next = false;
    while (in >> word) {
        if (take_next) names.push_back(word);
        take_next = word == "<Volume";
    }
    if (found) *found = !names.empty();
    return names;
}
