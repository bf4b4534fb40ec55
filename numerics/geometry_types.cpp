/*
 * Writes and reads the points and the line as raw doubles in a fixed field order, and computes a
 * 4x4 determinant. Each load must read in the same order as its save; it fills a copy and assigns
 * it only after the last read succeeds. The determinant walks a table of signed column
 * permutations built at compile time.
 */
#include "numerics/geometry_types.h"

#include "numerics/binary_stream.h"

#include <array>

void Point_2D::save_object_to_stream(std::ostream& out) const {
    write_raw(out, x);
    write_raw(out, y);
}

void Point_2D::load_object_from_stream(std::istream& in) {
    Point_2D read = *this;
    if (read_raw(in, read.x) && read_raw(in, read.y)) *this = read;
}

void Point_3D::save_object_to_stream(std::ostream& out) const {
    write_raw(out, x);
    write_raw(out, y);
    write_raw(out, z);
}

void Point_3D::load_object_from_stream(std::istream& in) {
    Point_3D read = *this;
    if (read_raw(in, read.x) && read_raw(in, read.y) && read_raw(in, read.z)) *this = read;
}

void Parametric_3D_line::save_object_to_stream(std::ostream& out) const {
    write_raw(out, ax);
    write_raw(out, bx);
    write_raw(out, ay);
    write_raw(out, by);
    write_raw(out, az);
    write_raw(out, bz);
}

void Parametric_3D_line::load_object_from_stream(std::istream& in) {
    Parametric_3D_line read = *this;
    if (read_raw(in, read.ax) && read_raw(in, read.bx) && read_raw(in, read.ay) &&
        read_raw(in, read.by) && read_raw(in, read.az) && read_raw(in, read.bz))
        *this = read;
}

mat4::mat4() : m{} {}

mat4::mat4(float a, float b, float c, float d, float e, float f, float g, float h,
           float i, float j, float k, float l, float mm, float n, float o, float p)
    : m{a, b, c, d, e, f, g, h, i, j, k, l, mm, n, o, p} {}

namespace {

// The 24 permutations of the four columns with their signs, in lexicographic order.
struct Permutation {
    int column[4];
    int sign;
};

constexpr std::array<Permutation, 24> make_permutations() {
    std::array<Permutation, 24> result{};
    int count = 0;
    for (int a = 0; a < 4; ++a)
        for (int b = 0; b < 4; ++b)
            for (int c = 0; c < 4; ++c)
                for (int d = 0; d < 4; ++d) {
                    // Just 24 of the 256 tuples have four distinct columns, so count stays within
                    // the array.
                    if (a == b || a == c || a == d || b == c || b == d || c == d) continue;
                    const int p[4] = {a, b, c, d};
                    // Counts the pairs standing out of order; an even count gives sign +1. {1, 0,
                    // 2, 3} has one such pair, so -1; {1, 2, 0, 3} has two, so +1.
                    int inversions = 0;
                    for (int x = 0; x < 4; ++x)
                        for (int y = x + 1; y < 4; ++y)
                            if (p[x] > p[y]) ++inversions;
                    result[count] = Permutation{{a, b, c, d}, inversions % 2 == 0 ? 1 : -1};
                    ++count;
                }
    return result;
}

constexpr std::array<Permutation, 24> permutations = make_permutations();

}  // namespace

float determinant(const mat4& mm) {
    // Row r takes its element from column column[r]: m[4 * column[r] + r].
    float sum = 0.0f;
    // The table's order is also the order of the float additions, so reordering it can change the
    // rounding of the result.
    for (const Permutation& p : permutations) {
        // The first entry {0, 1, 2, 3} gives the main diagonal, m[0] * m[5] * m[10] * m[15].
        float product = mm.m[4 * p.column[0] + 0] * mm.m[4 * p.column[1] + 1] *
                        mm.m[4 * p.column[2] + 2] * mm.m[4 * p.column[3] + 3];
        if (p.sign > 0)
            sum += product;
        else
            sum -= product;
    }
    return sum;
}
