#pragma once
// The dump of the 3D view's rotation matrices: 34 lines
//   "\tOpenGL_Panel_1.<matrix>.M[<i>]\t=\t<value>;\n"
// for ThisRot 0-8, LastRot 0-8 and Transform 0-15, in the matrices' storage order. The
// values are the floats in "%g" form (6 significant digits) with '.' whatever the locale.

#include <filesystem>
#include <string>

struct mat3;
struct mat4;

// The name of the file in the home folder.
inline constexpr const char* ROTATION_DUMP_FILE_NAME = "rot matrix.txt";

std::string rotation_dump_text(const mat3& this_rot, const mat3& last_rot, const mat4& transform);

// Writes the dump through a temporary file renamed over the target (a second run
// replaces the first). "" on success, else the reason.
std::string write_rotation_dump(const std::filesystem::path& file, const mat3& this_rot, const mat3& last_rot,
                                const mat4& transform);
