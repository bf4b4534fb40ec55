#pragma once
// The phase terms shared by the coherence maps (intra- and inter-chamber).
//
// The phase synchronisation of two series is |mean of exp(i (u1 - u2))| over the samples
// both have, u the unwrapped phases. Each series is unwrapped once and carries the
// cosine and sine of its unwrapped phase, so that a pair costs four multiply-adds per
// sample: cos(u1 - u2) = c1 c2 + s1 s2, sin(u1 - u2) = s1 c2 - c1 s2. This differs from
// evaluating the cosine and sine of every difference only by rounding. Used only by
// surface/egm_maps_*.cpp and surface/study_*.cpp.

#include "numerics/numerical_library.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace egm_maps {

// Synchronisation of an empty series (the numerical library's value).
inline constexpr double NO_PHASE = -1e6;
// Bytes of partner terms a coherence map holds at once.
inline constexpr std::size_t PARTNER_TERMS_BUDGET = std::size_t{512} << 20;

// cos and sin of the unwrapped phase, interleaved: cs[2k] = cos u[k], cs[2k + 1] = sin u[k].
struct Phase_Terms {
    std::vector<double> cs;
    std::size_t size() const { return cs.size() / 2; }
};

inline void make_terms(const std::vector<double>& phase, Tamrel_Numerical_Library& library, Phase_Terms& out) {
    const std::vector<double> u = library.unwrap_phase(phase);
    out.cs.resize(2 * u.size());
    for (std::size_t k = 0; k < u.size(); ++k) {
        out.cs[2 * k] = std::cos(u[k]);
        out.cs[2 * k + 1] = std::sin(u[k]);
    }
}

// Adds the samples [from, to) of the pair (a, b) to the running sums of cos and sin of
// the phase difference. Summing a pair's samples in order, in one call or in several,
// gives the same bits.
inline void accumulate_pair(const Phase_Terms& a, const Phase_Terms& b, std::size_t from, std::size_t to,
                            double& sc, double& ss) {
    const double* x = a.cs.data();
    const double* y = b.cs.data();
    for (std::size_t k = 2 * from; k < 2 * to; k += 2) {
        sc += x[k] * y[k] + x[k + 1] * y[k + 1];
        ss += x[k + 1] * y[k] - x[k] * y[k + 1];
    }
}

// The synchronisation from the sums over the L samples the pair has; NO_PHASE for L = 0.
inline double synchronization_of_sums(double sc, double ss, std::size_t L) {
    return L == 0 ? NO_PHASE : std::sqrt(sc * sc + ss * ss) / static_cast<double>(L);
}

// The 1:1 phase synchronisation at lag 0 of the two series the terms come from.
inline double synchronization(const Phase_Terms& a, const Phase_Terms& b) {
    const std::size_t L = std::min(a.size(), b.size());
    double sc = 0.0;
    double ss = 0.0;
    accumulate_pair(a, b, 0, L, sc, ss);
    return synchronization_of_sums(sc, ss, L);
}

// How many partners of `longest` samples fit the partner terms budget (at least 1).
inline std::size_t partners_per_block(std::size_t longest) {
    return std::max<std::size_t>(1, PARTNER_TERMS_BUDGET / (std::max<std::size_t>(longest, 1) * 2 * sizeof(double)));
}

}  // namespace egm_maps
