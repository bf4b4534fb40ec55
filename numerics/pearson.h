#pragma once
// Pearson correlation from deviations about the mean. The one-pass form
// (N sum xy - sum x sum y) cancels catastrophically for values far from 0 and turns a
// constant list into a small spread of rounding noise; here the mean comes from a
// compensated sum and a list whose spread is zero to rounding counts as constant.
// Tamrel_Numerical_Library::correlation_coef_vec and the recurrence diagrams share it, so
// a diagram cell equals the coefficient of its two moments bit for bit.

#include <cstddef>
#include <vector>

// The sum of a centred series' squared deviations. Constant is set when every deviation
// is within a few units in the last place of the largest magnitude: such a series has no
// correlation with anything.
struct Centred_Sums {
    double Squares = 0.0;
    bool Constant = true;
};

// A series as its deviations from its mean and their sums.
struct Centred_Series {
    std::vector<double> Deviations;
    Centred_Sums Sums;
};

// x about its mean (Neumaier-compensated sum); an empty x is constant.
Centred_Series centred_series(const std::vector<double>& x);

// Pearson r of two centred series of equal length; NO_VALUE when either is constant, the
// lengths differ or the result is not a number.
double pearson_of_centred(const Centred_Series& x, const Centred_Series& y);

// The same two steps on arrays that the caller keeps (the recurrence diagrams centre many
// series in one buffer): x[0 .. n) is replaced by its deviations, and their sums come
// back. centred_series and pearson_of_centred are these two on vectors.
Centred_Sums centre_in_place(double* x, std::size_t n);
double pearson_of_deviations(const double* x, const Centred_Sums& x_sums, const double* y, const Centred_Sums& y_sums,
                             std::size_t n);
