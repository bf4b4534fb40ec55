#pragma once
// Plain value types shared by the records, the maps and the numerical library:
// 2D and 3D points, a 3-component vector, a parametric 3D line and the 4x4
// single-precision matrix. All are copied member-wise; none has virtual operations.
// The points and the line have raw binary records (little-endian doubles, no count,
// version or separator) that the bigger records embed.

#include <istream>
#include <ostream>

struct vec4;

// A point in a plane. Record: x, y (16 bytes).
struct Point_2D {
    double x = 0.0;
    double y = 0.0;

    void save_object_to_stream(std::ostream& out) const;
    // Reads the record over the point; a short read leaves the point unchanged and
    // sets the stream's failbit. Values are not validated.
    void load_object_from_stream(std::istream& in);
};

// A point in space. Record: x, y, z (24 bytes).
struct Point_3D {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    void save_object_to_stream(std::ostream& out) const;
    // As Point_2D::load_object_from_stream.
    void load_object_from_stream(std::istream& in);
};

// A 3-component vector, all components 0 after default construction.
struct Vector3d {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

// The line x = ax t + bx, y = ay t + by, z = az t + bz: each a is a component of the
// direction, each b a coordinate of the point at t = 0.
// Record: ax, bx, ay, by, az, bz (48 bytes).
struct Parametric_3D_line {
    double ax = 0.0;
    double bx = 0.0;
    double ay = 0.0;
    double by = 0.0;
    double az = 0.0;
    double bz = 0.0;

    void save_object_to_stream(std::ostream& out) const;
    // As Point_2D::load_object_from_stream.
    void load_object_from_stream(std::istream& in);
};

// 4x4 single-precision matrix stored column after column, as OpenGL expects: the
// element in row r and column c (both from 0) is m[4c + r]. The 3D view adds its
// vector and matrix operations to this same type.
struct mat4 {
    float m[16];

    // All sixteen elements 0.
    mat4();
    // The arguments in storage order: the first four are column 0.
    mat4(float a, float b, float c, float d, float e, float f, float g, float h,
         float i, float j, float k, float l, float mm, float n, float o, float p);

    // The 3D view's products (numerics/vector_maths.h): the column vector M v, and the
    // ordinary product this x rhs (rhs applied first).
    vec4 operator*(const vec4& v) const;
    mat4 operator*(const mat4& rhs) const;
};

// Determinant by full expansion: the 24 signed products of four elements, each product
// and the sum formed in single precision.
float determinant(const mat4& mm);
