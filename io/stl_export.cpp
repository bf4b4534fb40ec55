// Binary STL export of a map with a colour word per facet.

#include "io/data_io.h"

#include "model/segments_list.h"
#include "numerics/conversions.h"
#include "numerics/file_utils.h"
#include "numerics/index_checks.h"
#include "surface/surface.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <exception>
#include <ostream>

namespace {

// At 23 characters this fits the 80-byte header. A longer text must stay within that size or the
// triangle count written behind it would overwrite its end. It should not begin with "solid",
// which many readers take as the mark of a text STL.
constexpr const char* STL_HEADER_TEXT = "Zentrel stl export file";
constexpr std::size_t STL_HEADER_BYTES = 80;
// Twelve 4-byte floats (the normal and three corners) and the 2-byte colour word: 12 * 4 + 2 = 50,
// with no padding.
constexpr std::size_t STL_FACET_BYTES = 50;

// Little-endian bytes of the fields, whatever the host.
void put_u16(char* to, std::uint16_t v) {
    to[0] = static_cast<char>(v & 0xFFu);
    to[1] = static_cast<char>((v >> 8) & 0xFFu);
}
// The lowest byte goes first: 0x01020304 is stored as 04 03 02 01.
void put_u32(char* to, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) to[i] = static_cast<char>((v >> (8 * i)) & 0xFFu);
}
void put_f32(char* to, float v) { put_u32(to, std::bit_cast<std::uint32_t>(v)); }

// One channel of an unsegmented facet: the sum of the three nodes' display colour times
// 10.56, truncated, low five bits (three full-intensity nodes give 31).
int display_intensity(float a, float b, float c) {
    // Three nodes at 0.5 sum to 1.5, and 1.5 * 10.56 = 15.84 is truncated to 15.
    const double sum = static_cast<double>(a) + static_cast<double>(b) + static_cast<double>(c);
    return trunc_to_int32(sum * 10.56) & 0x1F;
}

// One channel of a segment colour 0..255 as a 5-bit intensity: the three low bits dropped.
int segment_intensity(int component) { return std::clamp(component, 0, 255) >> 3; }

}  // namespace

// Does not check the triangle index or its node indices; export_geo_as_stl_file validates the
// nodes before it calls this. A Segment_Id above 0 selects the segment's colour, while zero or a
// negative id falls back to the display colours of the three corners.
std::uint16_t Data_IO_Class::stl_facet_colour(const Surface_Class& map, std::size_t triangle,
                                              const Segments_List_Class& segments) {
    const Geometry_Triangle& t = map.Triangles_Set[triangle];
    int red = 0, green = 0, blue = 0;
    if (t.Segment_Id > 0) {
        int r = 0, g = 0, b = 0;
        segments.get_segment_color(t.Segment_Id, r, g, b);
        // For example, 200 becomes 25 and 255 becomes 31, so each channel fits the five bits it
        // gets below.
        red = segment_intensity(r);
        green = segment_intensity(g);
        blue = segment_intensity(b);
    } else {
        const auto& n0 = map.Surface_Node_Set[static_cast<std::size_t>(t.Nodes[0])].Display_Colour;
        const auto& n1 = map.Surface_Node_Set[static_cast<std::size_t>(t.Nodes[1])].Display_Colour;
        const auto& n2 = map.Surface_Node_Set[static_cast<std::size_t>(t.Nodes[2])].Display_Colour;
        red = display_intensity(n0[0], n1[0], n2[0]);
        green = display_intensity(n0[1], n1[1], n2[1]);
        blue = display_intensity(n0[2], n1[2], n2[2]);
    }
    // Bits of the word: blue 0-4, green 5-9, red 10-14, 15 set. Laid out bit by bit with
    // the library's byte helpers, as the two bytes of the word.
    bool blue_bits[8], green_bits[8], red_bits[8];
    Numerical_Library.FromByte(blue, blue_bits);
    Numerical_Library.FromByte(green, green_bits);
    Numerical_Library.FromByte(red, red_bits);
    // Index 0 is the lowest bit of each byte. Green straddles the two bytes: its three low bits
    // end this one and its two high bits start the next. Pure red (31, 0, 0) gives low 0x00 and
    // high 0xFC, so the word is 0xFC00.
    bool low[8] = {blue_bits[0], blue_bits[1], blue_bits[2], blue_bits[3], blue_bits[4],
                   green_bits[0], green_bits[1], green_bits[2]};
    bool high[8] = {green_bits[3], green_bits[4], red_bits[0], red_bits[1], red_bits[2], red_bits[3], red_bits[4],
                    true};
    return static_cast<std::uint16_t>(Numerical_Library.ToByte(low) | (Numerical_Library.ToByte(high) << 8));
}

bool Data_IO_Class::export_geo_as_stl_file(const std::string& path, const Surface_Class& map, int /*unused*/,
                                           const Segments_List_Class& segments) {
    // Every node index is checked before any output starts, because the writer and
    // stl_facet_colour index the node list directly. One bad index refuses the whole export.
    const std::size_t node_count = map.Surface_Node_Set.size();
    for (const auto& t : map.Triangles_Set)
        for (const std::int32_t node : t.Nodes)
            if (!valid_index(node, node_count)) return false;
    // The format stores the triangle count in 32 bits, so a larger count would be cut by the cast
    // in the writer.
    if (map.Triangles_Set.size() > UINT32_MAX) return false;

    const std::string file = Utils.add_file_extension(path, ".stl");
    const auto writer = [&](std::ostream& out) {
        // Zero-filled, so the bytes after the text are zero. The 4 extra bytes hold the triangle
        // count, which lets header and count go out in one write.
        char header[STL_HEADER_BYTES + 4] = {};
        std::memcpy(header, STL_HEADER_TEXT, std::strlen(STL_HEADER_TEXT));
        put_u32(header + STL_HEADER_BYTES, static_cast<std::uint32_t>(map.Triangles_Set.size()));
        out.write(header, sizeof header);

        // One buffer serves all facets; each pass overwrites all 50 bytes, so nothing carries over
        // from the previous triangle.
        std::array<char, STL_FACET_BYTES> facet{};
        // Testing the stream here ends the loop soon after a failed write instead of formatting
        // the remaining triangles.
        for (std::size_t k = 0; k < map.Triangles_Set.size() && out; ++k) {
            const Geometry_Triangle& t = map.Triangles_Set[k];
            char* at = facet.data();
            for (const float c : t.Normal) {
                put_f32(at, c);
                at += 4;
            }
            for (const std::int32_t node : t.Nodes) {
                // Positions are held as doubles and narrowed to float, the only real type the
                // format has.
                for (const double c : map.Surface_Node_Set[static_cast<std::size_t>(node)].Position) {
                    put_f32(at, static_cast<float>(c));
                    at += 4;
                }
            }
            // The normal and corners have moved the pointer 48 bytes on, leaving exactly the last
            // two for the colour.
            put_u16(at, stl_facet_colour(map, k, segments));
            out.write(facet.data(), static_cast<std::streamsize>(facet.size()));
        }
        return static_cast<bool>(out);
    };
    return try_write_file_atomically(file, writer);
}
