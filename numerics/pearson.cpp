#include "numerics/pearson.h"

#include <cmath>
#include <limits>

#include "numerics/no_value.h"

namespace {

// Deviations up to this many units of rounding of the largest magnitude are rounding.
constexpr double ROUNDING_UNITS = 16.0;

// The sum of x with Neumaier's compensation: exact to about one rounding whatever N.
double compensated_sum(const std::vector<double>& x) {
    double sum = 0.0, carry = 0.0;
    for (double a : x) {
        const double t = sum + a;
        carry += std::fabs(sum) >= std::fabs(a) ? (sum - t) + a : (a - t) + sum;
        sum = t;
    }
    return sum + carry;
}

}  // namespace

Centred_Series centred_series(const std::vector<double>& x) {
    Centred_Series c;
    if (x.empty()) return c;
    const double mean = compensated_sum(x) / static_cast<double>(x.size());
    c.Deviations.resize(x.size());
    double largest = 0.0, widest = 0.0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        const double d = x[i] - mean;
        c.Deviations[i] = d;
        c.Squares += d * d;
        largest = std::fmax(largest, std::fabs(x[i]));
        widest = std::fmax(widest, std::fabs(d));
    }
    // (fmax passes over a NaN; a series holding one gives a coefficient that is no number.)
    c.Constant = widest <= ROUNDING_UNITS * std::numeric_limits<double>::epsilon() * largest;
    return c;
}

double pearson_of_centred(const Centred_Series& x, const Centred_Series& y) {
    if (x.Constant || y.Constant || x.Deviations.size() != y.Deviations.size()) return NO_VALUE;
    double sxy = 0.0;
    for (std::size_t i = 0; i < x.Deviations.size(); ++i) sxy += x.Deviations[i] * y.Deviations[i];
    const double r = sxy / (std::sqrt(x.Squares) * std::sqrt(y.Squares));
    return std::isfinite(r) ? r : NO_VALUE;
}
