#pragma once
// Single-precision vectors, matrices and quaternions of the 3D view: 2-, 3- and
// 4-component vectors, a 3x3 matrix and the 4x4 matrix of numerics/geometry_types.h,
// both stored column by column as OpenGL expects (element of row r, column c at
// m[3c + r] or m[4c + r]), and the quaternion `versor` (w, x, y, z, scalar first).
//
// Default constructors zero every component. Angles are degrees unless a name says
// radians; degrees become radians by 2 pi / 360 computed in double precision, except in
// quat_from_axis_deg, which multiplies by 0.017453292519943295.

#include <array>

#include "numerics/geometry_types.h"

struct vec2 {
    float v[2];

    vec2() : v{} {}
    vec2(float x, float y) : v{x, y} {}
};

struct vec4;

struct vec3 {
    float v[3];

    vec3() : v{} {}
    vec3(float x, float y, float z) : v{x, y, z} {}
    vec3(const vec2& xy, float z) : v{xy.v[0], xy.v[1], z} {}
    vec3(const vec4& xyzw);  // drops w

    // Component by component; a float applies to every component.
    vec3 operator+(const vec3& rhs) const;
    vec3 operator+(float rhs) const;
    vec3 operator-(const vec3& rhs) const;
    vec3 operator-(float rhs) const;
    vec3 operator*(float rhs) const;
    vec3 operator/(float rhs) const;
    vec3& operator+=(const vec3& rhs);
    vec3& operator-=(const vec3& rhs);
    vec3& operator*=(float rhs);
};

struct vec4 {
    float v[4];

    vec4() : v{} {}
    vec4(float x, float y, float z, float w) : v{x, y, z, w} {}
    vec4(const vec2& xy, float z, float w) : v{xy.v[0], xy.v[1], z, w} {}
    vec4(const vec3& xyz, float w) : v{xyz.v[0], xyz.v[1], xyz.v[2], w} {}
};

inline vec3::vec3(const vec4& xyzw) : v{xyzw.v[0], xyzw.v[1], xyzw.v[2]} {}

// A position of the maps (double precision) rounded to single precision.
inline vec3 to_vec3(const std::array<double, 3>& p) {
    return vec3(static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2]));
}

struct mat3 {
    float m[9];

    mat3();
    // The arguments in storage order: the first three are column 0.
    mat3(float a, float b, float c, float d, float e, float f, float g, float h, float i);
};

// Quaternion q = (w, x, y, z).
struct versor {
    float q[4];

    versor();

    versor operator/(float rhs) const;  // component by component
    versor operator*(float rhs) const;  // component by component
    // Hamilton product this x rhs, normalised.
    versor operator*(const versor& rhs) const;
    // Component sum, normalised.
    versor operator+(const versor& rhs) const;
};

//---- Vectors (inline: the picking loops run them per triangle) -----------------------
inline vec3 vec3::operator+(const vec3& rhs) const { return {v[0] + rhs.v[0], v[1] + rhs.v[1], v[2] + rhs.v[2]}; }
inline vec3 vec3::operator+(float rhs) const { return {v[0] + rhs, v[1] + rhs, v[2] + rhs}; }
inline vec3 vec3::operator-(const vec3& rhs) const { return {v[0] - rhs.v[0], v[1] - rhs.v[1], v[2] - rhs.v[2]}; }
inline vec3 vec3::operator-(float rhs) const { return {v[0] - rhs, v[1] - rhs, v[2] - rhs}; }
inline vec3 vec3::operator*(float rhs) const { return {v[0] * rhs, v[1] * rhs, v[2] * rhs}; }
inline vec3 vec3::operator/(float rhs) const { return {v[0] / rhs, v[1] / rhs, v[2] / rhs}; }
inline vec3& vec3::operator+=(const vec3& rhs) {
    for (int i = 0; i < 3; ++i) v[i] += rhs.v[i];
    return *this;
}
inline vec3& vec3::operator-=(const vec3& rhs) {
    for (int i = 0; i < 3; ++i) v[i] -= rhs.v[i];
    return *this;
}
inline vec3& vec3::operator*=(float rhs) {
    for (float& c : v) c *= rhs;
    return *this;
}

inline float dot(const vec3& a, const vec3& b) { return a.v[0] * b.v[0] + a.v[1] * b.v[1] + a.v[2] * b.v[2]; }
inline vec3 cross(const vec3& a, const vec3& b) {
    return {a.v[1] * b.v[2] - a.v[2] * b.v[1], a.v[2] * b.v[0] - a.v[0] * b.v[2], a.v[0] * b.v[1] - a.v[1] * b.v[0]};
}
inline float length2(const vec3& v) { return dot(v, v); }
float length(const vec3& v);
// v / length(v); the zero vector stays zero.
vec3 normalise(const vec3& v);
float get_squared_dist(vec3 from, vec3 to);
// atan2(-d.x, -d.z) in degrees: 0 looks along -z.
float direction_to_heading(vec3 d);
// (-sin a, 0, -cos a).
vec3 heading_to_direction(float degrees);

//---- Matrices ------------------------------------------------------------------------
mat3 zero_mat3();
mat3 identity_mat3();
mat4 zero_mat4();
mat4 identity_mat4();
// Adjugate over the determinant. A matrix whose determinant is exactly 0 gives a copy of
// itself, after the warning "WARNING. matrix has no determinant. can not invert" on the
// standard error stream.
mat4 inverse(const mat4& mm);
mat4 transpose(const mat4& mm);
// T(v) x m: the translation applied after m.
mat4 translate(const mat4& m, const vec3& v);
// R x m, R the right-handed rotation by deg about x, y or z.
mat4 rotate_x_deg(const mat4& m, float deg);
mat4 rotate_y_deg(const mat4& m, float deg);
mat4 rotate_z_deg(const mat4& m, float deg);
// S(v) x m.
mat4 scale(const mat4& m, const vec3& v);
// View matrix taking eye to the origin and the target onto -z, up towards +y.
mat4 look_at(const vec3& cam_pos, vec3 targ_pos, const vec3& up);
// OpenGL perspective projection; fovy is the vertical field of view in degrees.
mat4 perspective(float fovy, float aspect, float near, float far);

//---- Quaternions ---------------------------------------------------------------------
// Left as it is when within 0.0001 of unit squared length (and a zero quaternion stays
// zero); otherwise divided by its length. Normalises q in place and returns it.
versor normalise(versor& q);
float dot(const versor& q, const versor& r);
versor quat_from_axis_rad(float radians, float x, float y, float z);
versor quat_from_axis_deg(float degrees, float x, float y, float z);
mat4 quat_to_mat4(const versor& q);
// Spherical interpolation from q (t = 0) to r (t = 1), not normalised. When the two lie
// more than 90 degrees apart, q is negated IN PLACE (the caller's quaternion changes) so
// that the shorter arc is taken.
versor slerp(versor& q, versor& r, float t);

//---- Printing to the standard output, two decimals -----------------------------------
void print(const vec2& v);
void print(const vec3& v);
void print(const vec4& v);
void print(const mat3& m);  // a line break, then one line per row
void print(const mat4& m);
void print(const versor& q);  // w, x, y, z
