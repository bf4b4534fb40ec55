/*
 * Checks the geometry value types: the bytes they write to and read from a stream, their default
 * values, the argument order of the 4 x 4 float matrix, and its determinant. The stream tests save
 * objects through record_of and compare the result with bytes copied straight from doubles by
 * bytes_of, so the expected record does not depend on the code under test. The determinant is held
 * against hand-worked matrices, then against cases that must be exactly zero, then against an
 * elimination done in double.
 */
#include "numerics/geometry_types.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <sstream>
#include <string>

namespace {

// Copies the double in the byte order of the machine, so a match with a little-endian record needs
// a little-endian host.
std::string bytes_of(double v) {
    std::string s(sizeof v, '\0');
    std::memcpy(s.data(), &v, sizeof v);
    return s;
}

// Comparing bits tells -0.0 from 0.0 and lets a NaN equal itself; == on doubles does neither.
std::uint64_t bits(double v) { return std::bit_cast<std::uint64_t>(v); }

template <typename T>
std::string record_of(const T& object) {
    std::ostringstream out(std::ios::binary);
    object.save_object_to_stream(out);
    return out.str();
}

}  // namespace

TEST(GeometryTypes, RecordsAreRawLittleEndianFieldsInOrder) {
    const Point_2D p2{1.5, -2.0};
    EXPECT_EQ(record_of(p2), bytes_of(1.5) + bytes_of(-2.0));

    const Point_3D p3{1.0, 2.0, 3.0};
    const std::string r3 = record_of(p3);
    ASSERT_EQ(r3.size(), 24u);
    EXPECT_EQ(r3, bytes_of(1.0) + bytes_of(2.0) + bytes_of(3.0));
    // 1.0 is 0x3FF0000000000000: the low bytes come first.
    EXPECT_EQ(static_cast<unsigned char>(r3[7]), 0x3F);
    EXPECT_EQ(static_cast<unsigned char>(r3[6]), 0xF0);
    EXPECT_EQ(r3.substr(0, 6), std::string(6, '\0'));

    // Six doubles of 8 bytes give 48, so the record has no header or padding. Only the size is
    // tested here.
    const Parametric_3D_line line{1.0, 2.0, 3.0, 4.0, 5.0, 6.0};
    EXPECT_EQ(record_of(line).size(), 48u);
}

TEST(GeometryTypes, HandWrittenLineRecordReadsFieldsInOrder) {
    std::string record;
    // Six different values, so two exchanged fields cannot go unnoticed. The order pairs a and b
    // for each axis.
    for (int k = 1; k <= 6; ++k) record += bytes_of(k);
    std::istringstream in(record, std::ios::binary);
    Parametric_3D_line line;
    line.load_object_from_stream(in);
    EXPECT_FALSE(in.fail());
    EXPECT_EQ(line.ax, 1.0);
    EXPECT_EQ(line.bx, 2.0);
    EXPECT_EQ(line.ay, 3.0);
    EXPECT_EQ(line.by, 4.0);
    EXPECT_EQ(line.az, 5.0);
    EXPECT_EQ(line.bz, 6.0);
    EXPECT_EQ(record_of(line), record);
}

TEST(GeometryTypes, SpecialValuesRoundTripBitIdentical) {
    // The low bits 0xABCD are a NaN payload, which a load that merely produced some NaN would
    // lose.
    const double nan_payload = std::bit_cast<double>(std::uint64_t{0x7FF800000000ABCDull});
    const double inf = std::numeric_limits<double>::infinity();
    // Three times the smallest denormal is exact, and it becomes 0 if denormals are flushed.
    const double denormal = std::numeric_limits<double>::denorm_min() * 3.0;
    const double values[] = {-0.0, nan_payload, inf, -inf, denormal, 1.0 / 3.0};

    std::ostringstream out(std::ios::binary);
    Point_2D{values[0], values[1]}.save_object_to_stream(out);
    Point_3D{values[2], values[3], values[4]}.save_object_to_stream(out);
    Parametric_3D_line{values[0], values[1], values[2], values[3], values[4], values[5]}
        .save_object_to_stream(out);
    ASSERT_EQ(out.str().size(), 16u + 24u + 48u);

    // The three records follow each other without separators, so each load must consume exactly
    // its own 16, 24 or 48 bytes or the next one starts at the wrong place.
    std::istringstream in(out.str(), std::ios::binary);
    Point_2D p2;
    Point_3D p3;
    Parametric_3D_line line;
    p2.load_object_from_stream(in);
    p3.load_object_from_stream(in);
    line.load_object_from_stream(in);
    ASSERT_FALSE(in.fail());

    EXPECT_EQ(bits(p2.x), bits(values[0]));
    EXPECT_EQ(bits(p2.y), bits(values[1]));
    EXPECT_EQ(bits(p3.x), bits(values[2]));
    EXPECT_EQ(bits(p3.y), bits(values[3]));
    EXPECT_EQ(bits(p3.z), bits(values[4]));
    const double read_line[] = {line.ax, line.bx, line.ay, line.by, line.az, line.bz};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(bits(read_line[k]), bits(values[k])) << k;
}

TEST(GeometryTypes, TruncatedReadLeavesObjectAndSetsFailbit) {
    // A Point_3D record cut off after 10 of its 24 bytes.
    const std::string cut = record_of(Point_3D{7.0, 8.0, 9.0}).substr(0, 10);
    {
        // The 10 bytes hold all of x and 2 bytes of y. That x stays 1.0 shows that fields are not
        // assigned as they arrive.
        std::istringstream in(cut, std::ios::binary);
        Point_3D p{1.0, 2.0, 3.0};
        p.load_object_from_stream(in);
        EXPECT_TRUE(in.fail());
        EXPECT_EQ(p.x, 1.0);
        EXPECT_EQ(p.y, 2.0);
        EXPECT_EQ(p.z, 3.0);
    }
    {
        std::istringstream in(cut, std::ios::binary);
        Point_2D p{1.0, 2.0};
        p.load_object_from_stream(in);
        EXPECT_TRUE(in.fail());
        EXPECT_EQ(p.x, 1.0);
        EXPECT_EQ(p.y, 2.0);
    }
    {
        // 40 of 48 bytes: five whole fields, still nothing kept.
        std::istringstream in(record_of(Parametric_3D_line{1, 2, 3, 4, 5, 6}).substr(0, 40),
                              std::ios::binary);
        // A default line saves as 48 zero bytes, so an untouched object is recognised by its
        // record.
        Parametric_3D_line line;
        line.load_object_from_stream(in);
        EXPECT_TRUE(in.fail());
        EXPECT_EQ(record_of(line), std::string(48, '\0'));
    }
}

TEST(GeometryTypes, DefaultsAreZero) {
    const Vector3d v;
    EXPECT_EQ(v.x, 0.0);
    EXPECT_EQ(v.y, 0.0);
    EXPECT_EQ(v.z, 0.0);
    const mat4 m;
    for (float e : m.m) EXPECT_EQ(e, 0.0f);
}

TEST(GeometryTypes, Mat4StoresArgumentsColumnAfterColumn) {
    const mat4 m(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    for (int k = 0; k < 16; ++k) EXPECT_EQ(m.m[k], static_cast<float>(k));
    // Column 1 is the arguments 4..7: element (row 2, column 1) is m[4*1 + 2].
    EXPECT_EQ(m.m[4 * 1 + 2], 6.0f);
}

TEST(GeometryTypes, DeterminantOfIdentityIsOne) {
    const mat4 identity(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    EXPECT_EQ(determinant(identity), 1.0f);
    // A permutation of two columns flips the sign; a diagonal scales it.
    EXPECT_EQ(determinant(mat4(0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1)), -1.0f);
    // The product 2 * 3 * -1 * 4 is exact in float, so no tolerance is needed.
    EXPECT_EQ(determinant(mat4(2, 0, 0, 0, 0, 3, 0, 0, 0, 0, -1, 0, 0, 0, 0, 4)), -24.0f);
}

// Integer entries keep float exact: a product of four is at most 9^4 = 6561, and 24 such terms
// reach 157,464, far below 2^24. Equal columns therefore cancel to 0 without rounding, provided
// the determinant is formed by products and sums alone.
TEST(GeometryTypes, DeterminantWithTwoEqualColumnsIsExactlyZero) {
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> small(-9, 9);
    for (int first = 0; first < 4; ++first)
        for (int second = first + 1; second < 4; ++second)
            for (int trial = 0; trial < 5; ++trial) {
                mat4 m;
                for (float& e : m.m) e = static_cast<float>(small(random));
                // Overwrites the second column after the random fill; the columns lie at 4 *
                // column in m.
                for (int r = 0; r < 4; ++r) m.m[4 * second + r] = m.m[4 * first + r];
                EXPECT_EQ(determinant(m), 0.0f) << first << "," << second;
            }
}

TEST(GeometryTypes, DeterminantAgreesWithDoubleExpansion) {
    std::mt19937 random(777);
    std::uniform_real_distribution<float> entry(-1.0f, 1.0f);
    for (int trial = 0; trial < 200; ++trial) {
        mat4 m;
        for (float& e : m.m) e = entry(random);
        // Gaussian elimination with partial pivoting in double on a[r][c] = m[4c + r].
        double a[4][4];
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) a[r][c] = m.m[4 * c + r];
        double det = 1.0;
        for (int k = 0; k < 4; ++k) {
            // Taking the largest remaining entry of column k as pivot keeps the factors f at most
            // 1 in size, which limits rounding growth.
            int pivot = k;
            for (int r = k + 1; r < 4; ++r)
                if (std::fabs(a[r][k]) > std::fabs(a[pivot][k])) pivot = r;
            if (pivot != k) {
                for (int c = 0; c < 4; ++c) std::swap(a[k][c], a[pivot][c]);
                // Each row exchange flips the sign of the determinant.
                det = -det;
            }
            det *= a[k][k];
            // A zero pivot means the whole rest of the column is zero. det is already 0 here, and
            // going on would divide by zero.
            if (a[k][k] == 0.0) break;
            for (int r = k + 1; r < 4; ++r) {
                const double f = a[r][k] / a[k][k];
                for (int c = k; c < 4; ++c) a[r][c] -= f * a[k][c];
            }
        }
        // The tolerance is absolute and covers float rounding; with entries of size at most 1 the
        // determinant itself cannot exceed 16.
        EXPECT_NEAR(determinant(m), det, 1e-4) << trial;
    }
}
