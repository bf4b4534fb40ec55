#pragma once
// The CHI index of a histogram of local LAT ranges: how heterogeneous the activation of
// a region is, (p95 - p5) / p50 of the bins kept inside a value window.
//
//   double p5, p50, p95;
//   const double chi = chi_index(counts, start, width, 1.0, 100.0, &p5, &p50, &p95, library);
//   if (!chi_defined(p5, p50, p95)) ...  // too few kept bins: no index

#include <vector>

class Tamrel_Numerical_Library;

// The counts of the bins whose left edge start + i x step lies strictly between lo and
// hi, in bin order (bins on either bound are dropped).
std::vector<int> bins_strictly_inside(const std::vector<int>& counts, double start, double step, double lo,
                                      double hi);

// counts: a histogram whose bin i begins at start + i x step. The kept bins
// (bins_strictly_inside) give p5, p50 and p95, each taken with lo as the kept histogram's
// left edge and step as its bin width; the result is (p95 - p5) / p50, -1 when p50 is 0.
// Fewer than 3 kept bins, or kept bins that hold no count, give no index: NO_VALUE for
// the three percentiles and the result (see chi_defined).
double chi_index(const std::vector<int>& counts, double start, double step, double lo, double hi, double* p5,
                 double* p50, double* p95, Tamrel_Numerical_Library& library);

// False when any of the percentiles is NO_VALUE: the histogram had too few kept bins, or
// none with a count, and the index means nothing.
bool chi_defined(double p5, double p50, double p95);
