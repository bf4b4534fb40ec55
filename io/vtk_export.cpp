// Legacy ASCII VTK polydata export of a map's geometry.

#include "io/data_io.h"
#include "io/text_output.h"

#include "numerics/file_utils.h"
#include "surface/surface.h"

#include <exception>

// Writes a map's nodes and triangles as text through one lambda, which is handed to
// try_write_file_atomically together with the path and reports whether its stream is still good
// after the flush. Nodes go out in list order, because the triangles refer to them by their index
// in that list.
bool Data_IO_Class::export_geo_as_vtk_file(const std::string& path, const Surface_Class& map,
                                           bool subtract_centering_offset) const {
    const Point_3D offset = subtract_centering_offset ? map.Centering_Offset : Point_3D{};
    const auto writer = [&](std::ostream& stream) {
        Text_Output out(stream);
        out.text("# vtk DataFile Version 3.0").end_line();
        out.text("PatientData Geo_LUMTRA").end_line();
        out.text("ASCII").end_line();
        out.text("DATASET POLYDATA").end_line();
        out.text("POINTS ").unsigned_integer(map.Surface_Node_Set.size()).text(" float").end_line();
        for (const auto& node : map.Surface_Node_Set) {
            out.real(node.Position[0] - offset.x).text(" ");
            out.real(node.Position[1] - offset.y).text(" ");
            out.real(node.Position[2] - offset.z).end_line();
        }
        out.end_line();
        const std::uint64_t m = map.Triangles_Set.size();
        // The second number counts the integers that follow: a triangle takes four, its vertex
        // count 3 and three node indices, so 2 triangles give "POLYGONS 2 8".
        out.text("POLYGONS ").unsigned_integer(m).text(" ").unsigned_integer(4 * m).end_line();
        for (const auto& triangle : map.Triangles_Set) {
            out.text("3 ").integer(triangle.Nodes[0]).text(" ");
            out.integer(triangle.Nodes[1]).text(" ").integer(triangle.Nodes[2]).end_line();
        }
        out.flush();
        return static_cast<bool>(stream);
    };
    return try_write_file_atomically(path, writer);
}
