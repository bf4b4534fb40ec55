#include "numerics/pearson.h"

#include <cmath>
#include <limits>

#include "numerics/no_value.h"

namespace {

// Deviations up to this many units of rounding of the largest magnitude are rounding.
constexpr double ROUNDING_UNITS = 16.0;

// The sum of x[0 .. n) with Neumaier's compensation: exact to about one rounding whatever n.
double compensated_sum(const double* x, std::size_t n) {
    double sum = 0.0, carry = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double a = x[i];
        const double t = sum + a;
        carry += std::fabs(sum) >= std::fabs(a) ? (sum - t) + a : (a - t) + sum;
        sum = t;
    }
    return sum + carry;
}

}  // namespace

Centred_Sums centre_in_place(double* x, std::size_t n) {
    Centred_Sums c;
    if (n == 0) return c;
    const double mean = compensated_sum(x, n) / static_cast<double>(n);
    double largest = 0.0, widest = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double value = x[i];
        const double d = value - mean;
        x[i] = d;
        c.Squares += d * d;
        largest = std::fmax(largest, std::fabs(value));
        widest = std::fmax(widest, std::fabs(d));
    }
    // (fmax passes over a NaN; a series holding one gives a coefficient that is no number.)
    c.Constant = widest <= ROUNDING_UNITS * std::numeric_limits<double>::epsilon() * largest;
    return c;
}

double pearson_of_deviations(const double* x, const Centred_Sums& x_sums, const double* y, const Centred_Sums& y_sums,
                             std::size_t n) {
    if (x_sums.Constant || y_sums.Constant) return NO_VALUE;
    double sxy = 0.0;
    for (std::size_t i = 0; i < n; ++i) sxy += x[i] * y[i];
    const double r = sxy / (std::sqrt(x_sums.Squares) * std::sqrt(y_sums.Squares));
    return std::isfinite(r) ? r : NO_VALUE;
}

Centred_Series centred_series(const std::vector<double>& x) {
    Centred_Series c;
    c.Deviations = x;
    c.Sums = centre_in_place(c.Deviations.data(), c.Deviations.size());
    return c;
}

double pearson_of_centred(const Centred_Series& x, const Centred_Series& y) {
    if (x.Deviations.size() != y.Deviations.size()) return NO_VALUE;
    return pearson_of_deviations(x.Deviations.data(), x.Sums, y.Deviations.data(), y.Sums, x.Deviations.size());
}
