#pragma once
// Dense 2D matrices stored column after column: element (i, j) is Data[i + j * Rows].
// Basic_Matrix_2D<T> holds its elements as T and trades them as double; Matrix_2D
// holds doubles (connectivity and distance matrices, recurrence diagrams) and
// Float_Matrix_2D floats (the node-by-node distance matrix of a big map).
// Rows and Cols are 32-bit, as the files store them; every index and count is
// computed in 64 bits so that a matrix of more than 2^31 elements is addressed
// correctly.

#include "numerics/numerical_library.h"

#include <cstdint>
#include <new>
#include <stdexcept>
#include <vector>

template <typename T>
class Basic_Matrix_2D {
public:
    std::vector<T> Data;
    std::int32_t Rows = 2;
    std::int32_t Cols = 2;

    // 2 x 2 zeros.
    Basic_Matrix_2D() : Data(4, T(0)) {}

    // Resizes to rows x cols zeros (a negative dimension is taken as 0); the old
    // contents are lost. When the storage cannot be had the matrix is left 0 x 0 and
    // the result is false. Data.size() always equals Rows * Cols.
    bool create_matrix(std::int32_t rows, std::int32_t cols);

    // Element at the linear index i + j * Rows; 0.0 when that index is negative or not
    // below the element count. Only the linear index is tested, so a row index of Rows
    // or more reaches into the next column.
    double get_value(std::int64_t i, std::int64_t j) const {
        std::int64_t index = 0;
        if (!linear_index(i, j, index)) return 0.0;
        return static_cast<double>(Data[static_cast<std::size_t>(index)]);
    }

    // Stores value (converted to T) at the same linear index; nothing happens when the
    // index is outside the data.
    void set_value(std::int64_t i, std::int64_t j, double value) {
        std::int64_t index = 0;
        if (!linear_index(i, j, index)) return;
        Data[static_cast<std::size_t>(index)] = static_cast<T>(value);
    }

    // The element vector, for callers that fill or read it in bulk.
    std::vector<T>* get_data_vector_pointer() { return &Data; }
    const std::vector<T>* get_data_vector_pointer() const { return &Data; }

    // Minimum, maximum, mean and sample standard deviation (divisor n - 1) of the
    // elements (i, j), i < Rows, j < Cols, with i != j. Minimum and maximum start at
    // 1e7 and -1e7 and keep them when no element counts; mean and SD are then 0. The
    // SD is 0 when the squared deviations do not sum above 0.
    void calculate_max_min_mean_SD_excluding_diagonal(double* min, double* max, double* mean,
                                                      double* sd) const;

private:
    // i + j * Rows when it lies inside the data.
    bool linear_index(std::int64_t i, std::int64_t j, std::int64_t& index) const {
        std::int64_t column_start = 0;
        if (__builtin_mul_overflow(j, static_cast<std::int64_t>(Rows), &column_start)) return false;
        if (__builtin_add_overflow(i, column_start, &index)) return false;
        return index >= 0 && static_cast<std::uint64_t>(index) < Data.size();
    }
};

using Matrix_2D = Basic_Matrix_2D<double>;
using Float_Matrix_2D = Basic_Matrix_2D<float>;

extern template class Basic_Matrix_2D<double>;
extern template class Basic_Matrix_2D<float>;

// A recurrence diagram: an n x n matrix of similarities between moments, filled by the
// callers with set_value and read with get_value.
class Recurrence_Diagram_Class {
public:
    Tamrel_Numerical_Library Numerical_Library;
    Matrix_2D Diagram;
    // Work space of the fills (the moments' vectors), kept from one fill to the next so
    // that a fill no larger than an earlier one takes no fresh memory: fresh memory comes
    // from the system page by page on first touch, which costs more than the fill.
    std::vector<double> Fill_Work;

    // Diagram becomes n x n zeros (0 x 0 for n <= 0). False when the storage cannot
    // be had (the diagram is then 0 x 0).
    bool allocate_diagram(int n);

    // Off-diagonal statistics of the diagram: minimum, maximum, mean, standard
    // deviation, as Matrix_2D::calculate_max_min_mean_SD_excluding_diagonal.
    void get_diagram_mean_SD(double* min, double* max, double* mean, double* sd) const;
};
