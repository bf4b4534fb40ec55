#pragma once
// The sum behind Tamrel_Numerical_Library::get_phase_synchronization, for callers that
// unwrap each series once and compare it with many others.

#include <cstddef>
#include <vector>

// n:m synchronisation index of two already unwrapped phase series, u1[i] against
// u2[i - lag]; -1e6 for an empty series or no pair.
double phase_synchronization_of_unwrapped(const std::vector<double>& u1, const std::vector<double>& u2, int n,
                                          int m, int lag);

// phase[0 .. n) unwrapped where it stands: the numbers of
// Tamrel_Numerical_Library::unwrap_phase, for callers that keep their own buffers.
void unwrap_phase_in_place(double* phase, std::size_t n);
