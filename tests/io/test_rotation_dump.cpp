// The rotation matrix dump: its lines and number form.

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>

#include "io/rotation_dump.h"
#include "numerics/geometry_types.h"
#include "numerics/vector_maths.h"
#include "support/test_paths.h"

// Fills three matrices with chosen values, checks the dump text built from them line by line, then
// checks that the file writer stores exactly that text.
TEST(RotationDump, LinesAndNumbers) {
    mat3 this_rot, last_rot;
    mat4 transform;
    for (int i = 0; i < 9; ++i) {
        this_rot.m[i] = static_cast<float>(i);
        last_rot.m[i] = 0.0f;
    }
    for (float& x : transform.m) x = 0.0f;
    this_rot.m[0] = 1.0f;
    // Six significant digits are expected: 0.70710678 becomes 0.707107, and -1234567 switches to
    // exponent form as -1.23457e+06.
    this_rot.m[1] = 0.70710678f;
    this_rot.m[2] = 2.98e-08f;
    this_rot.m[3] = -1234567.0f;
    transform.m[15] = 1.0f;
    const std::string text = rotation_dump_text(this_rot, last_rot, transform);
    // One line per element: 9 + 9 + 16 = 34, the last one also ended by a newline.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 34);
    EXPECT_EQ(text.find('\r'), std::string::npos);
    EXPECT_TRUE(text.starts_with(
              "\tOpenGL_Panel_1.ThisRot.M[0]\t=\t1;\n"
              "\tOpenGL_Panel_1.ThisRot.M[1]\t=\t0.707107;\n"
              "\tOpenGL_Panel_1.ThisRot.M[2]\t=\t2.98e-08;\n"))
        << text;
    EXPECT_NE(text.find("\tOpenGL_Panel_1.ThisRot.M[3]\t=\t-1.23457e+06;\n"), std::string::npos);
    EXPECT_NE(text.find("\tOpenGL_Panel_1.LastRot.M[0]\t=\t0;\n"), std::string::npos);
    EXPECT_TRUE(text.ends_with("\tOpenGL_Panel_1.Transform.M[15]\t=\t1;\n"));

    // A decimal comma locale changes nothing.
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) {
        EXPECT_EQ(rotation_dump_text(this_rot, last_rot, transform), text);
        // The locale is process-wide, so it is put back before the file checks and later tests.
        std::setlocale(LC_NUMERIC, "C");
    }

    Temp_Folder tmp;
    ASSERT_EQ(write_rotation_dump(tmp / ROTATION_DUMP_FILE_NAME, this_rot, last_rot, transform), "");
    // The second write meets an existing file and must replace it; appending would double the
    // bytes compared below.
    ASSERT_EQ(write_rotation_dump(tmp / ROTATION_DUMP_FILE_NAME, this_rot, last_rot, transform), "");
    EXPECT_EQ(read_file_bytes(tmp / ROTATION_DUMP_FILE_NAME), text);
}
