#include "numerics/matrix_2d.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace {

// Asks the kernel to back the 2 MB-aligned interior of a freshly reserved, not yet
// touched buffer with huge pages. A map-sized matrix is hundreds of megabytes; filled
// page by page in 4 KB steps its zeroing costs far more in page faults than in
// writing. Only advice: nothing changes when the kernel declines.
void advise_huge_pages(void* data, std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t huge_page = std::uintptr_t{1} << 21;
    if (bytes < 4 * huge_page) return;
    const std::uintptr_t begin = (reinterpret_cast<std::uintptr_t>(data) + huge_page - 1) & ~(huge_page - 1);
    const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(data) + bytes) & ~(huge_page - 1);
    if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
    (void)data;
    (void)bytes;
#endif
}

}  // namespace

template <typename T>
bool Basic_Matrix_2D<T>::create_matrix(std::int32_t rows, std::int32_t cols) {
    if (rows < 0) rows = 0;
    if (cols < 0) cols = 0;
    const std::int64_t count = static_cast<std::int64_t>(rows) * static_cast<std::int64_t>(cols);
    // Release the old storage first when it is too small, so that the peak is one
    // copy of the data rather than old plus new.
    Rows = 0;
    Cols = 0;
    if (static_cast<std::uint64_t>(count) > Data.capacity()) std::vector<T>().swap(Data);
    try {
        if (static_cast<std::uint64_t>(count) > Data.capacity()) {
            Data.reserve(static_cast<std::size_t>(count));
            advise_huge_pages(Data.data(), static_cast<std::size_t>(count) * sizeof(T));
        }
        Data.assign(static_cast<std::size_t>(count), T(0));
    } catch (const std::bad_alloc&) {
        std::vector<T>().swap(Data);
        return false;
    } catch (const std::length_error&) {
        std::vector<T>().swap(Data);
        return false;
    }
    Rows = rows;
    Cols = cols;
    return true;
}

template <typename T>
void Basic_Matrix_2D<T>::calculate_max_min_mean_SD_excluding_diagonal(double* min, double* max,
                                                                      double* mean,
                                                                      double* sd) const {
    *min = 10000000.0;
    *max = -10000000.0;
    *mean = 0.0;
    if (Rows < 1) {
        *sd = 0.0;
        return;
    }
    // Row by row, as the elements are counted in that order; the sums depend on it.
    double sum = 0.0;
    std::int64_t count = 0;
    for (std::int64_t i = 0; i < Rows; ++i)
        for (std::int64_t j = 0; j < Cols; ++j) {
            if (i == j) continue;
            const double value = get_value(i, j);
            sum += value;
            if (value > *max) *max = value;
            if (value < *min) *min = value;
            ++count;
        }
    *mean = count > 0 ? sum / static_cast<double>(count) : 0.0;

    double squares = 0.0;
    for (std::int64_t i = 0; i < Rows; ++i)
        for (std::int64_t j = 0; j < Cols; ++j) {
            if (i == j) continue;
            const double deviation = get_value(i, j) - *mean;
            squares += deviation * deviation;
        }
    *sd = (count > 0 && squares > 0.0) ? std::sqrt(squares / static_cast<double>(count - 1)) : 0.0;
}

template class Basic_Matrix_2D<double>;
template class Basic_Matrix_2D<float>;

bool Recurrence_Diagram_Class::allocate_diagram(int n) { return Diagram.create_matrix(n, n); }

void Recurrence_Diagram_Class::get_diagram_mean_SD(double* min, double* max, double* mean,
                                                   double* sd) const {
    Diagram.calculate_max_min_mean_SD_excluding_diagonal(min, max, mean, sd);
}
