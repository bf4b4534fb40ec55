#pragma once
// Plain value types shared by the records, the maps and the numerical library:
// 2D and 3D points, a 3-component vector, a parametric 3D line and the 4x4
// single-precision matrix. All are copied member-wise; none has virtual operations.
// The points and the line have raw binary records (little-endian doubles, no count,
// version or separator) that the bigger records embed.

#include <array>
#include <cmath>
#include <istream>
#include <ostream>

struct vec4;

// True when the three coordinates of a position are finite.
inline bool all_finite(const std::array<double, 3>& p) {
    return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]);
}

// Euclidean distance of two positions: sqrt(dx dx + dy dy + dz dz), summed in that order.
inline double point_distance(const std::array<double, 3>& a, const std::array<double, 3>& b) {
    const double dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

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

// a x b.
inline Point_3D cross(const Point_3D& a, const Point_3D& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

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
