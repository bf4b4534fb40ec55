// Writer of the rotation matrix dump.

#include "io/rotation_dump.h"

#include <ostream>

#include "numerics/conversions.h"
#include "numerics/file_utils.h"
#include "numerics/geometry_types.h"
#include "numerics/vector_maths.h"

namespace {

// Reads m[0] to m[count - 1] with no bounds check, so count must not exceed the length of the
// array behind m. The index printed is the flat storage index, not a row and column.
void add_matrix(std::string& text, const char* name, const float* m, int count) {
    for (int i = 0; i < count; ++i) {
        text += "\tOpenGL_Panel_1.";
        text += name;
        text += ".M[" + std::to_string(i) + "]\t=\t";
        text += format_double(static_cast<double>(m[i]), 6);
        text += ";\n";
    }
}

}  // namespace

// The counts must match the matrix types: 9 for each mat3, 16 for the mat4. The order of the three
// calls fixes the order of the lines.
std::string rotation_dump_text(const mat3& this_rot, const mat3& last_rot, const mat4& transform) {
    std::string text;
    add_matrix(text, "ThisRot", this_rot.m, 9);
    add_matrix(text, "LastRot", last_rot.m, 9);
    add_matrix(text, "Transform", transform.m, 16);
    return text;
}

// The text is complete in memory before the file is touched, and the writer's result is passed on
// unchanged.
std::string write_rotation_dump(const std::filesystem::path& file, const mat3& this_rot, const mat3& last_rot,
                                const mat4& transform) {
    return write_text_atomically(file, rotation_dump_text(this_rot, last_rot, transform));
}
