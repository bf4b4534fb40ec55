/*
 * Builds the view's matrices and quaternions and does their arithmetic. The transform functions
 * make an elementary matrix from the identity and multiply it onto the left of their argument, so
 * in a chain of calls the last one acts last on a point. Quaternion products and sums end in the
 * in-place normalise, while the scalar operators and slerp return their raw result. No state is
 * kept between calls, but the quaternion normalise and slerp can change their arguments.
 */
#include "numerics/vector_maths.h"

#include <cmath>
#include <cstdio>

namespace {

// Degrees to radians as the view computes it: 2 pi / 360 in double precision.
constexpr double ONE_DEG_IN_RAD = 6.283185307179586 / 360.0;
constexpr double ONE_RAD_IN_DEG = 360.0 / 6.283185307179586;

// The identity with the rotation by deg about one axis in the plane of axes a, b.
mat4 rotation(int a, int b, float deg) {
    mat4 r = identity_mat4();
    const float rad = static_cast<float>(deg * ONE_DEG_IN_RAD);
    // Column a becomes (cos, sin) and column b (-sin, cos) in the a, b plane, so a positive angle
    // turns axis a towards axis b. Swapping a and b reverses the rotation.
    r.m[4 * a + a] = std::cos(rad);
    r.m[4 * a + b] = std::sin(rad);
    r.m[4 * b + a] = -std::sin(rad);
    r.m[4 * b + b] = std::cos(rad);
    return r;
}

}  // namespace

//---- Constructors ----------------------------------------------------------------------

mat3::mat3() : m{} {}
mat3::mat3(float a, float b, float c, float d, float e, float f, float g, float h, float i)
    : m{a, b, c, d, e, f, g, h, i} {}

// All zeros is not the identity rotation, which is (1, 0, 0, 0): a product with a default versor
// is zero.
versor::versor() : q{} {}

//---- Vector functions ------------------------------------------------------------------

float length(const vec3& v) { return std::sqrt(length2(v)); }

vec3 normalise(const vec3& v) {
    const float l = length(v);
    if (l == 0.0f) return vec3();
    return v / l;
}

float get_squared_dist(vec3 from, vec3 to) { return length2(to - from); }

float direction_to_heading(vec3 d) {
    // The y component is ignored and the result lies between -180 and 180: (-1, 0, 0) gives 90 and
    // (1, 0, 0) gives -90.
    return static_cast<float>(std::atan2(-d.v[0], -d.v[2]) * ONE_RAD_IN_DEG);
}

vec3 heading_to_direction(float degrees) {
    const float rad = static_cast<float>(degrees * ONE_DEG_IN_RAD);
    return {-std::sin(rad), 0.0f, -std::cos(rad)};
}

//---- Matrices --------------------------------------------------------------------------

mat3 zero_mat3() { return mat3(); }
mat3 identity_mat3() { return mat3(1, 0, 0, 0, 1, 0, 0, 0, 1); }
mat4 zero_mat4() { return mat4(); }
mat4 identity_mat4() { return mat4(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1); }

vec4 mat4::operator*(const vec4& v) const {
    vec4 r;
    for (int row = 0; row < 4; ++row) {
        float sum = 0.0f;
        for (int c = 0; c < 4; ++c) sum += m[4 * c + row] * v.v[c];
        r.v[row] = sum;
    }
    return r;
}

mat4 mat4::operator*(const mat4& rhs) const {
    mat4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            // Column c of the product is this matrix applied to column c of rhs, so A * B applied
            // to a vector lets B act first.
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum += m[4 * k + row] * rhs.m[4 * c + k];
            r.m[4 * c + row] = sum;
        }
    return r;
}

mat4 inverse(const mat4& mm) {
    const float det = determinant(mm);
    // Only an exact zero is refused, because a small determinant can belong to a sound matrix: a
    // uniform scale by 0.001 has about 1e-9. The caller gets no failure flag besides the warning.
    if (det == 0.0f) {
        std::fputs("WARNING. matrix has no determinant. can not invert\n", stderr);
        return mm;
    }
    // Element (r, c) of the inverse is the cofactor (c, r) over the determinant; the
    // cofactor is the signed determinant of the 3x3 minor without row c and column r.
    const auto at = [&](int row, int col) { return mm.m[4 * col + row]; };
    mat4 inv;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            // Skipping c among the rows and r among the columns does the adjugate's transposition.
            // For r = 0, c = 1 the minor uses rows 0, 2, 3 and columns 1, 2, 3, and its negated
            // value over det lands in m[4].
            int rows[3], cols[3];
            for (int i = 0, n = 0; i < 4; ++i)
                if (i != c) rows[n++] = i;
            for (int i = 0, n = 0; i < 4; ++i)
                if (i != r) cols[n++] = i;
            // 2x2 determinant of minor rows 1, 2 and minor columns a, b.
            const auto det2 = [&](int a, int b) {
                return at(rows[1], cols[a]) * at(rows[2], cols[b]) - at(rows[1], cols[b]) * at(rows[2], cols[a]);
            };
            const float minor = at(rows[0], cols[0]) * det2(1, 2) - at(rows[0], cols[1]) * det2(0, 2) +
                                at(rows[0], cols[2]) * det2(0, 1);
            const float cofactor = ((r + c) % 2 == 0) ? minor : -minor;
            inv.m[4 * c + r] = cofactor / det;
        }
    return inv;
}

mat4 transpose(const mat4& mm) {
    mat4 t;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) t.m[4 * c + r] = mm.m[4 * r + c];
    return t;
}

mat4 translate(const mat4& m, const vec3& v) {
    mat4 t = identity_mat4();
    // Elements 12 to 14 are the top of column 3, which is multiplied by w: points with w = 1 move,
    // directions with w = 0 do not.
    t.m[12] = v.v[0];
    t.m[13] = v.v[1];
    t.m[14] = v.v[2];
    return t * m;
}

mat4 rotate_x_deg(const mat4& m, float deg) { return rotation(1, 2, deg) * m; }
// The axes are passed as z, x to keep the rotation right-handed: 90 degrees takes +z to +x.
mat4 rotate_y_deg(const mat4& m, float deg) { return rotation(2, 0, deg) * m; }
mat4 rotate_z_deg(const mat4& m, float deg) { return rotation(0, 1, deg) * m; }

// Scaling acts after m, so it also multiplies a translation already in m: a shift of 1 along x
// scaled by 2 becomes 2.
mat4 scale(const mat4& m, const vec3& v) {
    mat4 s = identity_mat4();
    s.m[0] = v.v[0];
    s.m[5] = v.v[1];
    s.m[10] = v.v[2];
    return s * m;
}

// The target must differ from cam_pos and up must not be parallel to the viewing direction;
// otherwise a cross product vanishes, normalise leaves it zero and the matrix is singular.
mat4 look_at(const vec3& cam_pos, vec3 targ_pos, const vec3& up) {
    const mat4 p = translate(identity_mat4(), vec3(-cam_pos.v[0], -cam_pos.v[1], -cam_pos.v[2]));
    const vec3 f = normalise(targ_pos - cam_pos);
    const vec3 r = normalise(cross(f, up));
    const vec3 u = normalise(cross(r, f));
    mat4 ori = identity_mat4();
    for (int c = 0; c < 3; ++c) {
        // The camera axes go in as rows, the transpose and therefore the inverse of the rotation
        // that has them as columns.
        ori.m[4 * c + 0] = r.v[c];
        ori.m[4 * c + 1] = u.v[c];
        ori.m[4 * c + 2] = -f.v[c];
    }
    return ori * p;
}

mat4 perspective(float fovy, float aspect, float near, float far) {
    const float fov_rad = static_cast<float>(fovy * ONE_DEG_IN_RAD);
    const float t = std::tan(fov_rad * 0.5f);
    mat4 m;
    m.m[0] = 1.0f / t / aspect;
    m.m[5] = 1.0f / t;
    m.m[10] = -(far + near) / (far - near);
    // Copies -z into w, so the later division by w shrinks things with distance. With near 1 and
    // far 3, m[10] is -2 and m[14] is -3: z = -1 gives -1 / 1 = -1, and z = -3 gives 3 / 3 = 1.
    m.m[11] = -1.0f;
    m.m[14] = -(2.0f * far * near) / (far - near);
    return m;
}

//---- Quaternions -----------------------------------------------------------------------

versor versor::operator/(float rhs) const {
    versor r;
    for (int i = 0; i < 4; ++i) r.q[i] = q[i] / rhs;
    return r;
}

versor versor::operator*(float rhs) const {
    versor r;
    for (int i = 0; i < 4; ++i) r.q[i] = q[i] * rhs;
    return r;
}

versor versor::operator*(const versor& rhs) const {
    const float* r = rhs.q;
    versor p;
    // Order matters: i * j gives k, but j * i gives -k. As rotations, rhs acts first, matching the
    // matrix product.
    p.q[0] = r[0] * q[0] - r[1] * q[1] - r[2] * q[2] - r[3] * q[3];
    p.q[1] = r[0] * q[1] + r[1] * q[0] - r[2] * q[3] + r[3] * q[2];
    p.q[2] = r[0] * q[2] + r[1] * q[3] + r[2] * q[0] - r[3] * q[1];
    p.q[3] = r[0] * q[3] - r[1] * q[2] + r[2] * q[1] + r[3] * q[0];
    return normalise(p);
}

versor versor::operator+(const versor& rhs) const {
    versor s;
    for (int i = 0; i < 4; ++i) s.q[i] = q[i] + rhs.q[i];
    // Opposite quaternions cancel to zero, which normalise leaves as zero.
    return normalise(s);
}

versor normalise(versor& q) {
    const float sum = q.q[0] * q.q[0] + q.q[1] * q.q[1] + q.q[2] * q.q[2] + q.q[3] * q.q[3];
    // A zero quaternion has no direction: dividing would give NaN, so it stays zero.
    if (std::fabs(1.0f - sum) < 0.0001f || sum == 0.0f) return q;
    const float mag = std::sqrt(sum);
    for (float& c : q.q) c /= mag;
    return q;
}

float dot(const versor& q, const versor& r) {
    return q.q[0] * r.q[0] + q.q[1] * r.q[1] + q.q[2] * r.q[2] + q.q[3] * r.q[3];
}

// The axis must have unit length for a unit result, since nothing is normalised here. 90 degrees
// about z gives about (0.707, 0, 0, 0.707).
versor quat_from_axis_rad(float radians, float x, float y, float z) {
    versor result;
    const float s = std::sin(radians / 2.0f);
    result.q[0] = std::cos(radians / 2.0f);
    result.q[1] = s * x;
    result.q[2] = s * y;
    result.q[3] = s * z;
    return result;
}

versor quat_from_axis_deg(float degrees, float x, float y, float z) {
    return quat_from_axis_rad(static_cast<float>(degrees * 0.017453292519943295), x, y, z);
}

// The diagonal terms assume a unit q; for other lengths the result is generally no pure rotation.
mat4 quat_to_mat4(const versor& q) {
    const float w = q.q[0], x = q.q[1], y = q.q[2], z = q.q[3];
    return mat4(1.0f - 2.0f * y * y - 2.0f * z * z, 2.0f * x * y + 2.0f * w * z, 2.0f * x * z - 2.0f * w * y, 0.0f,
                2.0f * x * y - 2.0f * w * z, 1.0f - 2.0f * x * x - 2.0f * z * z, 2.0f * y * z + 2.0f * w * x, 0.0f,
                2.0f * x * z + 2.0f * w * y, 2.0f * y * z - 2.0f * w * x, 1.0f - 2.0f * x * x - 2.0f * y * y, 0.0f,
                0.0f, 0.0f, 0.0f, 1.0f);
}

versor slerp(versor& q, versor& r, float t) {
    float cos_half_theta = dot(q, r);
    if (cos_half_theta < 0.0f) {
        // q and -q stand for the same rotation, so the flip changes the path but not the
        // orientation at t = 0.
        for (float& c : q.q) c = -c;
        cos_half_theta = -cos_half_theta;
    }
    // Rounding can push the cosine past 1, where the square root and acos below would give NaN.
    if (std::fabs(cos_half_theta) >= 1.0f) return q;
    const float sin_half_theta = std::sqrt(1.0f - cos_half_theta * cos_half_theta);
    float a, b;
    // For nearly equal quaternions the sine is too small to divide by reliably, and linear weights
    // are practically the same.
    if (std::fabs(sin_half_theta) < 0.001f) {
        a = 1.0f - t;
        b = t;
    } else {
        const float half_theta = std::acos(cos_half_theta);
        // With a cosine of 0.5 the angle is 60 degrees, so t = 0.5 gives both weights sin 30 / sin
        // 60, about 0.577, and unit inputs give a unit result.
        a = std::sin((1.0f - t) * half_theta) / sin_half_theta;
        b = std::sin(t * half_theta) / sin_half_theta;
    }
    versor result;
    for (int i = 0; i < 4; ++i) result.q[i] = q.q[i] * a + r.q[i] * b;
    return result;
}

//---- Printing --------------------------------------------------------------------------

void print(const vec2& v) { std::printf("[%.2f, %.2f]\n", v.v[0], v.v[1]); }
void print(const vec3& v) { std::printf("[%.2f, %.2f, %.2f]\n", v.v[0], v.v[1], v.v[2]); }
void print(const vec4& v) { std::printf("[%.2f, %.2f, %.2f, %.2f]\n", v.v[0], v.v[1], v.v[2], v.v[3]); }

void print(const mat3& m) {
    std::printf("\n");
    // Stepping the index by 3 walks along a row of the column-ordered storage.
    for (int r = 0; r < 3; ++r) std::printf("[%.2f][%.2f][%.2f]\n", m.m[r], m.m[3 + r], m.m[6 + r]);
}

void print(const mat4& m) {
    std::printf("\n");
    for (int r = 0; r < 4; ++r)
        std::printf("[%.2f][%.2f][%.2f][%.2f]\n", m.m[r], m.m[4 + r], m.m[8 + r], m.m[12 + r]);
}

void print(const versor& q) { std::printf("[%.2f ,%.2f, %.2f, %.2f]\n", q.q[0], q.q[1], q.q[2], q.q[3]); }
