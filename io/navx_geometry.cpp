// The geometry XML of a NavX DxL export: chamber volumes with their vertices and
// 1-based triangles.

#include "io/data_io.h"
#include "numerics/conversions.h"
#include "surface/surface.h"

#include <pugixml.hpp>

#include <algorithm>
#include <array>
#include <cstdint>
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

// The words an element's "number" asks for: three per vertex or polygon, none when the
// attribute is missing, no whole number or negative. 64 bits hold 3 x any int.
std::uint64_t words_asked(const pugi::xml_node& element) {
    const std::optional<int> declared = parse_int(element.attribute("number").value());
    return declared && *declared > 0 ? 3 * static_cast<std::uint64_t>(*declared) : 0;
}

// The attribute as written, cut to 40 characters, for a message.
std::string number_text(const pugi::xml_node& element) {
    const std::string_view text = element.attribute("number").value();
    return "number=\"" + std::string(text.substr(0, std::min<std::size_t>(text.size(), 40))) + "\"";
}

// The 1-based number of a 0-based place, as decimal text (also for the largest place).
std::string one_based_text(std::size_t place) {
    std::string text = std::to_string(place);
    std::size_t i = text.size();
    while (i > 0 && text[i - 1] == '9') text[--i] = '0';
    if (i == 0) text.insert(text.begin(), '1');
    else ++text[i - 1];
    return text;
}

}  // namespace

std::string Data_IO_Class::load_navx_geo_file(const std::string& path, std::size_t volume_place,
                                              Surface_Class& map, const pugi::xml_document& document) const {
    // The volume is found by its place, not its name: an export may hold several volumes
    // of one name, each its own chamber, and the one chosen must be the one read.
    std::size_t count = 0;
    pugi::xml_node volume;
    for (pugi::xml_node child : document.child("DIF").child("DIFBody").child("Volumes").children()) {
        if (count == volume_place) {
            volume = child;
            break;
        }
        ++count;
    }
    if (!volume)
        return "Invalid volume in geometry file " + path + ": volume " + one_based_text(volume_place) +
               " asked for, the file holds " + std::to_string(count);
    const std::string volume_name = volume.attribute("name").value();

    // The text must hold exactly the words its "number" asks for. Reading by position
    // a text one word short or long would put every later coordinate or index in
    // another place (a vertex's y read as the next one's x), so another count
    // refuses the geometry, checked before anything is sized by the count.
    const pugi::xml_node vertices = volume.child("Vertices");
    const pugi::xml_node polygons = volume.child("Polygons");
    const std::vector<std::string_view> coords = words_of(vertices.first_child().value());
    const std::vector<std::string_view> indices = words_of(polygons.first_child().value());
    const std::uint64_t coords_asked = words_asked(vertices);
    if (coords.size() != coords_asked)
        return "Invalid vertex count in geometry file " + path + ": volume " + volume_name + ", " +
               number_text(vertices) + " needs " + std::to_string(coords_asked) + " coordinates, the text holds " +
               std::to_string(coords.size());
    const std::uint64_t indices_asked = words_asked(polygons);
    if (indices.size() != indices_asked)
        return "Invalid polygon count in geometry file " + path + ": volume " + volume_name + ", " +
               number_text(polygons) + " needs " + std::to_string(indices_asked) +
               " node indices, the text holds " + std::to_string(indices.size());

    const std::size_t nv = coords.size() / 3;
    std::vector<Geometry_Vertex> nodes(nv);
    for (std::size_t k = 0; k < nv; ++k) {
        std::array<double, 3> xyz{};
        for (std::size_t a = 0; a < 3; ++a) {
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

    const std::size_t np = indices.size() / 3;
    std::vector<Geometry_Triangle> triangles(np);
    for (std::size_t k = 0; k < np; ++k)
        for (std::size_t a = 0; a < 3; ++a) {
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
                return "Invalid triangle node index in geometry file " + path + ": volume " + volume_name +
                       ", polygon " + std::to_string(k + 1) + ": " + quoted;
            }
            triangles[k].Nodes[a] = *one_based - 1;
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
