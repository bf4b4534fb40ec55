#pragma once
// Pearson correlation from deviations about the mean. The one-pass form
// (N sum xy - sum x sum y) cancels catastrophically for values far from 0 and turns a
// constant list into a small spread of rounding noise; here the mean comes from a
// compensated sum and a list whose spread is zero to rounding counts as constant.
// Tamrel_Numerical_Library::correlation_coef_vec and the recurrence diagrams share it, so
// a diagram cell equals the coefficient of its two moments bit for bit.

#include <vector>

// A series as its deviations from its mean and the sum of their squares. Constant is set
// when every deviation is within a few units in the last place of the largest magnitude:
// such a series has no correlation with anything.
struct Centred_Series {
    std::vector<double> Deviations;
    double Squares = 0.0;
    bool Constant = true;
};

// x about its mean (Neumaier-compensated sum); an empty x is constant.
Centred_Series centred_series(const std::vector<double>& x);

// Pearson r of two centred series of equal length; NO_VALUE when either is constant, the
// lengths differ or the result is not a number.
double pearson_of_centred(const Centred_Series& x, const Centred_Series& y);
