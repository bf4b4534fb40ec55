// The geometry XML of a NavX DxL export: chamber volumes with their vertices and
// 1-based triangles.

#include "io/data_io.h"
#include "numerics/conversions.h"
#include "surface/surface.h"

#include <pugixml.hpp>

#include <algorithm>
#include <array>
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
                const auto refusal = [&](const std::string& what) {
                    return "Invalid triangle node index in geometry file " + path + ": volume " + volume_name +
                           ", polygon " + std::to_string(k + 1) + ": " + what;
                };
                if (3 * k + a >= indices.size()) return refusal("the list ends");
                // An index is a whole word ("1x" is no vertex 1), and a vertex the volume
                // lacks would be read past its nodes later.
                const std::string_view word = indices[3 * k + a];
                const std::optional<int> one_based = parse_int(word);
                if (!one_based || *one_based < 1 || static_cast<std::size_t>(*one_based) > nv) {
                    // (Appended to the quote rather than "'" + word: GCC 12's release build
                    // warns of an overlap there that cannot happen.)
                    std::string quoted = "'";
                    quoted.append(word.substr(0, std::min<std::size_t>(word.size(), 40)));
                    quoted += "'";
                    return refusal(quoted);
                }
                triangles[k].Nodes[a] = *one_based - 1;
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
