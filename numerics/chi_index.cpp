// The CHI index of a histogram cut to a value window (numerics/chi_index.h).

#include "numerics/chi_index.h"

#include <cstddef>

#include "numerics/no_value.h"
#include "numerics/numerical_library.h"

std::vector<int> bins_strictly_inside(const std::vector<int>& counts, double start, double step, double lo,
                                      double hi) {
    std::vector<int> kept;
    for (std::size_t i = 0; i < counts.size(); ++i) {
        const double edge = start + static_cast<double>(i) * step;
        if (lo < edge && edge < hi) kept.push_back(counts[i]);
    }
    return kept;
}

double chi_index(const std::vector<int>& counts, double start, double step, double lo, double hi, double* p5,
                 double* p50, double* p95, Tamrel_Numerical_Library& library) {
    const std::vector<int> kept = bins_strictly_inside(counts, start, step, lo, hi);
    long long inside = 0;
    for (int c : kept) inside += c;
    // An empty window has no percentiles: the library would walk past its bins and read
    // positions far below lo as values.
    if (inside <= 0) {
        *p5 = *p50 = *p95 = NO_VALUE;
        return NO_VALUE;
    }
    *p5 = library.get_percentile_from_histogram(kept, 5.0, lo, step);
    *p50 = library.get_percentile_from_histogram(kept, 50.0, lo, step);
    *p95 = library.get_percentile_from_histogram(kept, 95.0, lo, step);
    if (!chi_defined(*p5, *p50, *p95)) return NO_VALUE;
    if (*p50 == 0.0) return -1.0;
    const double chi = (*p95 - *p5) / *p50;
    // Equal percentiles over a negative p50 give -0, which would be written "-0".
    return chi == 0.0 ? 0.0 : chi;
}

bool chi_defined(double p5, double p50, double p95) {
    return p5 != NO_VALUE && p50 != NO_VALUE && p95 != NO_VALUE;
}
