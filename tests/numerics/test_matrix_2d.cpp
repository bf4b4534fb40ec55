/*
 * Checks the double and float matrices and the square diagram built on one. Element (i, j) lies at
 * i + j * Rows in Data, and the tests rely on this by filling Data directly and reading through
 * get_value, or the reverse. Access is judged by that linear index alone, while create_matrix
 * replaces both size and contents. The statistics skip elements with i == j; they are checked on
 * small worked cases and, for the diagram, against oracle_stats, which computes them again from
 * Data.
 */
#include "numerics/matrix_2d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>

namespace {

// A 2 x 2 matrix holding 1, 2, 3, 4 at linear positions 0..3.
Matrix_2D counting_2x2() {
    // Relies on the default size of 2 x 2. By columns the elements are (0,0) = 1, (1,0) = 2, (0,1)
    // = 3 and (1,1) = 4.
    Matrix_2D m;
    for (int k = 0; k < 4; ++k) m.Data[k] = k + 1.0;
    return m;
}

struct Stats {
    double min, max, mean, sd;
};

// A template, so that the double and the float matrix go through the same call.
template <typename M>
Stats stats_of(const M& m) {
    Stats s{};
    m.calculate_max_min_mean_SD_excluding_diagonal(&s.min, &s.max, &s.mean, &s.sd);
    return s;
}

// Off-diagonal statistics computed directly from the element list.
Stats oracle_stats(const Matrix_2D& m) {
    double sum = 0.0;
    // The same start values that the matrix reports when no element counts, as the 1 x 1 case
    // below shows. They are right only for elements within -1e7 to 1e7.
    double min = 1e7, max = -1e7;
    int count = 0;
    for (int i = 0; i < m.Rows; ++i)
        for (int j = 0; j < m.Cols; ++j)
            if (i != j) {
                // The column is widened before the multiplication, so the product is not formed in
                // 32 bits.
                const double v = m.Data[i + static_cast<std::size_t>(j) * m.Rows];
                sum += v;
                min = std::min(min, v);
                max = std::max(max, v);
                ++count;
            }
    const double mean = count ? sum / count : 0.0;
    // The deviations need the final mean, hence a second pass over the elements.
    double squares = 0.0;
    for (int i = 0; i < m.Rows; ++i)
        for (int j = 0; j < m.Cols; ++j)
            if (i != j) {
                const double d = m.Data[i + static_cast<std::size_t>(j) * m.Rows] - mean;
                squares += d * d;
            }
    // Sample standard deviation with divisor count - 1; fewer than two elements give 0 instead of
    // a division by zero.
    return {min, max, mean, count > 1 ? std::sqrt(squares / (count - 1)) : 0.0};
}

}  // namespace

TEST(Matrix2D, DefaultIsTwoByTwoZeros) {
    const Matrix_2D m;
    EXPECT_EQ(m.Rows, 2);
    EXPECT_EQ(m.Cols, 2);
    ASSERT_EQ(m.Data.size(), 4u);
    for (double v : m.Data) EXPECT_EQ(v, 0.0);
}

TEST(Matrix2D, IndexRuleTestsOnlyTheLinearIndex) {
    struct Case {
        std::int64_t i, j;
        double expected;
    };
    const Case cases[] = {
        {0, 0, 1.0}, {1, 0, 2.0}, {0, 1, 3.0}, {1, 1, 4.0},
        {2, 1, 0.0},   // linear index 4: outside
        {2, 0, 3.0},   // a row index of Rows reaches the next column: element (0, 1)
        {3, 0, 4.0},   // and further on
        {-1, 1, 2.0},  // a negative row inside the data by its linear index
        {-1, 0, 0.0},  // negative linear index
        {0, -1, 0.0},
        {0, 2, 0.0},
        {INT64_MAX, 0, 0.0},  // far outside, no overflow
        {0, INT64_MAX, 0.0},
        {INT64_MIN, INT64_MIN, 0.0},
    };
    const Matrix_2D m = counting_2x2();
    for (const Case& c : cases) EXPECT_EQ(m.get_value(c.i, c.j), c.expected) << c.i << "," << c.j;

    // In a matrix of zeros, inside and outside reads both give 0.
    const Matrix_2D zeros;
    for (const Case& c : cases) EXPECT_EQ(zeros.get_value(c.i, c.j), 0.0) << c.i << "," << c.j;

    for (const Case& c : cases) {
        // A fresh matrix for each case, so that one write cannot hide the effect of the next.
        Matrix_2D w = counting_2x2();
        w.set_value(c.i, c.j, 9.0);
        // Position k holds k + 1, so the expected value also names the element: 3.0 means position
        // 2. An expected 0.0 means outside, and -1 then matches no k, so all four elements must be
        // unchanged.
        const std::int64_t index = (c.expected == 0.0) ? -1 : static_cast<std::int64_t>(c.expected) - 1;
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(w.Data[k], k == index ? 9.0 : k + 1.0) << c.i << "," << c.j << " at " << k;
    }
}

TEST(Matrix2D, LargeColumnIndexDoesNotWrapIntoTheData) {
    // 65,536 x 65,536 = 2^32: a 32-bit linear index would wrap to element 0.
    Matrix_2D m;
    ASSERT_TRUE(m.create_matrix(65536, 1));
    m.set_value(0, 0, 7.0);
    EXPECT_EQ(m.get_value(0, 65536), 0.0);
    // A wrapped index would overwrite the 7.0 at element 0, which the next line would reveal.
    m.set_value(0, 65536, 5.0);
    EXPECT_EQ(m.get_value(0, 0), 7.0);
    EXPECT_EQ(m.get_value(65535, 0), 0.0);

    Float_Matrix_2D f;
    ASSERT_TRUE(f.create_matrix(65536, 1));
    f.set_value(0, 0, 7.0);
    EXPECT_EQ(f.get_value(0, 65536), 0.0);
}

TEST(Matrix2D, CreateMatrixRefillsWithZeros) {
    Matrix_2D m = counting_2x2();
    // The old values 1 to 4 must not survive the change of size.
    ASSERT_TRUE(m.create_matrix(3, 5));
    EXPECT_EQ(m.Rows, 3);
    EXPECT_EQ(m.Cols, 5);
    ASSERT_EQ(m.Data.size(), 15u);
    for (double v : m.Data) EXPECT_EQ(v, 0.0);
    // The last element: 2 + 4 * 3 = 14.
    m.set_value(2, 4, 1.5);
    EXPECT_EQ(m.Data[14], 1.5);
    ASSERT_TRUE(m.create_matrix(2, 2));
    for (double v : m.Data) EXPECT_EQ(v, 0.0);
}

TEST(Matrix2D, NegativeDimensionsAreTakenAsZero) {
    struct Case {
        std::int32_t rows, cols, expected_rows, expected_cols;
    };
    const Case cases[] = {{-3, 4, 0, 4}, {4, -3, 4, 0}, {-1, -1, 0, 0}, {INT32_MIN, 2, 0, 2}};
    for (const Case& c : cases) {
        Matrix_2D m = counting_2x2();
        // An empty matrix counts as success, and the dimension that was not negative is kept.
        EXPECT_TRUE(m.create_matrix(c.rows, c.cols));
        EXPECT_EQ(m.Rows, c.expected_rows);
        EXPECT_EQ(m.Cols, c.expected_cols);
        EXPECT_TRUE(m.Data.empty());
        EXPECT_EQ(m.get_value(0, 0), 0.0);
        // A write to an empty matrix is dropped and does not make Data grow.
        m.set_value(0, 0, 1.0);
        EXPECT_TRUE(m.Data.empty());
    }
}

TEST(Matrix2D, StorageThatCannotBeHadLeavesEmptyMatrixAndFalse) {
    Matrix_2D m = counting_2x2();
    // About 2^62 elements of 8 bytes need 2^65 bytes, more than a 64-bit size can express. The
    // former 2 x 2 contents are given up too, not kept.
    EXPECT_FALSE(m.create_matrix(INT32_MAX, INT32_MAX));
    EXPECT_EQ(m.Rows, 0);
    EXPECT_EQ(m.Cols, 0);
    EXPECT_TRUE(m.Data.empty());
    EXPECT_EQ(m.get_value(0, 0), 0.0);
    // The matrix stays usable.
    EXPECT_TRUE(m.create_matrix(2, 3));
    EXPECT_EQ(m.Data.size(), 6u);
}

TEST(Matrix2D, OffDiagonalStatistics) {
    {
        // The only element lies on the diagonal, so nothing is counted: minimum and maximum keep
        // their start values, mean and SD are 0.
        Matrix_2D one;
        ASSERT_TRUE(one.create_matrix(1, 1));
        one.set_value(0, 0, 5.0);
        const Stats s = stats_of(one);
        EXPECT_EQ(s.min, 10000000.0);
        EXPECT_EQ(s.max, -10000000.0);
        EXPECT_EQ(s.mean, 0.0);
        EXPECT_EQ(s.sd, 0.0);
    }
    {
        Matrix_2D empty;
        ASSERT_TRUE(empty.create_matrix(0, 0));
        const Stats s = stats_of(empty);
        EXPECT_EQ(s.min, 10000000.0);
        EXPECT_EQ(s.max, -10000000.0);
        EXPECT_EQ(s.mean, 0.0);
        EXPECT_EQ(s.sd, 0.0);
    }
    {
        // 1 and 3 off the diagonal; the diagonal is ignored whatever it holds.
        Matrix_2D m;
        m.set_value(0, 0, 100.0);
        m.set_value(1, 1, -100.0);
        m.set_value(0, 1, 1.0);
        m.set_value(1, 0, 3.0);
        const Stats s = stats_of(m);
        EXPECT_EQ(s.min, 1.0);
        EXPECT_EQ(s.max, 3.0);
        EXPECT_EQ(s.mean, 2.0);
        // The deviations are -1 and 1, so the variance is 2 / (2 - 1) = 2.
        EXPECT_DOUBLE_EQ(s.sd, std::sqrt(2.0));
    }
    {
        // 2 x 3: (0,0) and (1,1) are skipped, the third column counts in full.
        Matrix_2D m;
        ASSERT_TRUE(m.create_matrix(2, 3));
        for (int k = 0; k < 6; ++k) m.Data[k] = k + 1.0;  // (0,0)=1 (1,0)=2 (0,1)=3 (1,1)=4 (0,2)=5 (1,2)=6
        const Stats s = stats_of(m);
        EXPECT_EQ(s.min, 2.0);
        EXPECT_EQ(s.max, 6.0);
        EXPECT_EQ(s.mean, 4.0);  // (2 + 3 + 5 + 6) / 4
        // The deviations -2, -1, 1 and 2 have squares summing to 10, divided by 4 - 1.
        EXPECT_DOUBLE_EQ(s.sd, std::sqrt(10.0 / 3.0));
    }
    {
        // Equal off-diagonal values: standard deviation 0.
        Matrix_2D m;
        ASSERT_TRUE(m.create_matrix(3, 3));
        // 0.5 and its small multiples are exact in binary, so the mean is exactly 0.5 and the SD
        // can be compared with 0 without a tolerance.
        for (double& v : m.Data) v = 0.5;
        EXPECT_EQ(stats_of(m).sd, 0.0);
    }
}

TEST(Matrix2D, FloatMatrixReadsBackFloatRoundedValues) {
    Float_Matrix_2D f;
    EXPECT_EQ(f.Rows, 2);
    EXPECT_EQ(f.Data.size(), 4u);
    f.set_value(1, 0, 0.1);
    f.set_value(0, 1, 1e40);  // beyond float: infinity
    EXPECT_EQ(f.get_value(1, 0), static_cast<double>(0.1f));
    EXPECT_NE(f.get_value(1, 0), 0.1);
    EXPECT_TRUE(std::isinf(f.get_value(0, 1)));
    // Replaces the infinity before the statistics, since one infinite element would make the mean
    // infinite.
    f.set_value(0, 1, 3.0);
    const Stats s = stats_of(f);
    EXPECT_EQ(s.min, static_cast<double>(0.1f));
    EXPECT_EQ(s.max, 3.0);
    // The stored floats are widened and then averaged in double; an average rounded to float could
    // differ.
    EXPECT_EQ(s.mean, (static_cast<double>(0.1f) + 3.0) / 2.0);
}

TEST(RecurrenceDiagram, AllocateGivesSquareZeros) {
    Recurrence_Diagram_Class r;
    EXPECT_EQ(r.Diagram.Rows, 2);  // the default matrix until a diagram is allocated
    EXPECT_TRUE(r.allocate_diagram(50));
    EXPECT_EQ(r.Diagram.Rows, 50);
    EXPECT_EQ(r.Diagram.Cols, 50);
    ASSERT_EQ(r.Diagram.Data.size(), 2500u);
    for (double v : r.Diagram.Data) EXPECT_EQ(v, 0.0);

    r.Diagram.set_value(3, 4, 1.0);
    // Size 0 is accepted and yields an empty diagram, not a return to the default 2 x 2.
    EXPECT_TRUE(r.allocate_diagram(0));
    EXPECT_EQ(r.Diagram.Rows, 0);
    EXPECT_EQ(r.Diagram.Cols, 0);
    EXPECT_TRUE(r.Diagram.Data.empty());
}

TEST(RecurrenceDiagram, MeanSDAreTheOffDiagonalStatistics) {
    Recurrence_Diagram_Class r;
    ASSERT_TRUE(r.allocate_diagram(20));
    std::mt19937 random(5);
    std::uniform_real_distribution<double> value(0.0, 1.0);
    for (int i = 0; i < 20; ++i)
        for (int j = i; j < 20; ++j) {
            const double v = (i == j) ? 1.0 : value(random);
            r.Diagram.set_value(i, j, v);
            r.Diagram.set_value(j, i, v);
        }
    Stats got{};
    r.get_diagram_mean_SD(&got.min, &got.max, &got.mean, &got.sd);
    // Exact equality is asked for, because the diagram must report the very figures its matrix
    // gives.
    const Stats direct = stats_of(r.Diagram);
    EXPECT_EQ(got.min, direct.min);
    EXPECT_EQ(got.max, direct.max);
    EXPECT_EQ(got.mean, direct.mean);
    EXPECT_EQ(got.sd, direct.sd);
    const Stats oracle = oracle_stats(r.Diagram);
    EXPECT_EQ(got.min, oracle.min);
    EXPECT_EQ(got.max, oracle.max);
    // The oracle may add the elements in another order, so mean and SD agree only up to rounding;
    // minimum and maximum do not depend on order.
    EXPECT_NEAR(got.mean, oracle.mean, 1e-12);
    EXPECT_NEAR(got.sd, oracle.sd, 1e-12);
    EXPECT_LT(got.max, 1.0);  // the diagonal of ones is left out
}
