#include "numerics/real_fft.h"

#include <cmath>
#include <numbers>

// The N real samples are packed into M = N/2 complex samples z[n] = x[2n] + i x[2n+1], in
// bit-reversed order, and transformed by an in-place decimation-in-time complex FFT of
// length M, two radix-2 stages at a time (3 twiddle products per 4 points, one pass over
// the data), which gives Z in natural order. Long blocks transform their quarters first,
// so that the passes of a quarter run while it is in the cache. The split into the
// spectrum of x then reads Z[k] and Z[M-k] in two sequential streams:
//   X[k] = E_k + w^k O_k,  E_k = (Z[k] + conj Z[M-k]) / 2,  O_k = (Z[k] - conj Z[M-k]) / 2i,
//   X[M-k] = conj(E_k - w^k O_k),  w = exp(-2 pi i / N).
// Real and imaginary parts are kept in two arrays so that the butterfly loops vectorise.

namespace {

// exp(-2 pi i num / den) as (cos, sin).
void unit_root(std::int64_t num, std::int64_t den, double* c, double* s) {
    const double angle = 2.0 * std::numbers::pi * static_cast<double>(num) / static_cast<double>(den);
    *c = std::cos(angle);
    *s = -std::sin(angle);
}

// Blocks up to this length stay in the first-level cache: their remaining stages run
// stage by stage; longer blocks recurse into their quarters after their own pass.
constexpr int CACHED_BLOCK = 1024;

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define ZENTREL_FFT_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define ZENTREL_FFT_CLONES
#endif

// One pass of two radix-2 stages (block lengths len/2, then len; q = len / 4) over
// `count` blocks of length len starting at re/im, with the twiddles tw of the pass (six
// runs of q: W^j, W^2j, W^3j, W = exp(-2 pi i / len)).
ZENTREL_FFT_CLONES
void radix4_pass(double* __restrict re, double* __restrict im, int len, int count, const double* __restrict tw) {
    const int q = len / 4;
    const double* __restrict c1 = tw;
    const double* __restrict s1 = tw + q;
    const double* __restrict c2 = tw + 2 * q;
    const double* __restrict s2 = tw + 3 * q;
    const double* __restrict c3 = tw + 4 * q;
    const double* __restrict s3 = tw + 5 * q;
    for (int block = 0; block < count; ++block) {
        double* __restrict r0 = re + static_cast<std::ptrdiff_t>(block) * len;
        double* __restrict r1 = r0 + q;
        double* __restrict r2 = r0 + 2 * q;
        double* __restrict r3 = r0 + 3 * q;
        double* __restrict i0 = im + static_cast<std::ptrdiff_t>(block) * len;
        double* __restrict i1 = i0 + q;
        double* __restrict i2 = i0 + 2 * q;
        double* __restrict i3 = i0 + 3 * q;
        for (int j = 0; j < q; ++j) {
            // b = x1 W^2j, c = x2 W^j, d = x3 W^3j.
            const double br = r1[j] * c2[j] - i1[j] * s2[j], bi = r1[j] * s2[j] + i1[j] * c2[j];
            const double cr = r2[j] * c1[j] - i2[j] * s1[j], ci = r2[j] * s1[j] + i2[j] * c1[j];
            const double dr = r3[j] * c3[j] - i3[j] * s3[j], di = r3[j] * s3[j] + i3[j] * c3[j];
            const double pr = r0[j] + br, pi = i0[j] + bi;  // a + b
            const double mr = r0[j] - br, mi = i0[j] - bi;  // a - b
            const double sr = cr + dr, si = ci + di;        // c + d
            // -i (c - d)
            const double tr = ci - di, ti = dr - cr;
            r0[j] = pr + sr;
            i0[j] = pi + si;
            r2[j] = pr - sr;
            i2[j] = pi - si;
            r1[j] = mr + tr;
            i1[j] = mi + ti;
            r3[j] = mr - tr;
            i3[j] = mi - ti;
        }
    }
}

// Every radix-4 pass of one block of length len (>= 4) whose inner stages (below the
// radix-4 passes) are done; tw_end points past the twiddles of the pass of length len,
// the tables being stored from the longest pass down.
void transform_block(double* re, double* im, int len, const double* tw) {
    const int q = len / 4;
    if (len > CACHED_BLOCK) {
        if (q >= 4)
            for (int b = 0; b < 4; ++b) transform_block(re + b * q, im + b * q, q, tw + 6 * q);
        radix4_pass(re, im, len, 1, tw);
        return;
    }
    // Shortest pass first: its twiddles are the last of the block's.
    int shortest = len;
    const double* t = tw;
    while (shortest / 4 >= 4) {
        t += 6 * (shortest / 4);
        shortest /= 4;
    }
    for (int l = shortest, count = len / shortest; l <= len; l *= 4, count /= 4) {
        radix4_pass(re, im, l, count, t);
        if (l < len) t -= 6 * (l * 4 / 4);
    }
}

}  // namespace

Real_FFT::Real_FFT(int N) {
    if (N < 1 || N > (1 << 24) || (N & (N - 1)) != 0) return;
    N_ = N;
    if (N < 2) return;
    const int M = N / 2;

    for (int len = M; len >= 4; len /= 4) {
        const int q = len / 4;
        const std::size_t base = stage_twiddles_.size();
        stage_twiddles_.resize(base + 6 * static_cast<std::size_t>(q));
        double* t = stage_twiddles_.data() + base;
        for (int j = 0; j < q; ++j)
            for (int m = 1; m <= 3; ++m)
                unit_root(static_cast<std::int64_t>(m) * j, len, &t[(2 * m - 2) * q + j], &t[(2 * m - 1) * q + j]);
    }

    split_cos_.resize(static_cast<std::size_t>(M / 2 + 1));
    split_sin_.resize(static_cast<std::size_t>(M / 2 + 1));
    for (int k = 0; k <= M / 2; ++k)
        unit_root(k, N, &split_cos_[static_cast<std::size_t>(k)], &split_sin_[static_cast<std::size_t>(k)]);

    int bits = 0;
    while ((1 << bits) < M) ++bits;
    bit_reverse_.resize(static_cast<std::size_t>(M));
    for (int n = 0; n < M; ++n) {
        int r = 0;
        for (int b = 0; b < bits; ++b)
            if (n & (1 << b)) r |= 1 << (bits - 1 - b);
        bit_reverse_[static_cast<std::size_t>(n)] = r;
    }
    re_.resize(static_cast<std::size_t>(M));
    im_.resize(static_cast<std::size_t>(M));
}

void Real_FFT::do_fft(double* out, const double* in) {
    if (N_ == 0) return;
    if (N_ == 1) {
        out[0] = in[0];
        return;
    }
    const int M = N_ / 2;
    double* __restrict re = re_.data();
    double* __restrict im = im_.data();
    const std::int32_t* rev = bit_reverse_.data();
    for (int n = 0; n < M; ++n) {
        const int r = rev[n];
        re[n] = in[2 * r];
        im[n] = in[2 * r + 1];
    }
    // A lone first stage of length 2 when log2(M) is odd, then the radix-4 passes.
    int len = M;
    while (len >= 4) len /= 4;
    if (len == 2)
        for (int s = 0; s < M; s += 2) {
            const double ar = re[s], ai = im[s];
            re[s] = ar + re[s + 1];
            im[s] = ai + im[s + 1];
            re[s + 1] = ar - re[s + 1];
            im[s + 1] = ai - im[s + 1];
        }
    if (M >= 4) transform_block(re, im, M, stage_twiddles_.data());

    // Bins 0 and N/2 come from Z[0] alone.
    out[0] = re[0] + im[0];
    out[M] = re[0] - im[0];
    for (int k = 1; k <= M / 2; ++k) {
        const double zr = re[k], zi = im[k];
        const double cr = re[M - k], ci = -im[M - k];  // conj Z[M - k]
        const double er = 0.5 * (zr + cr), ei = 0.5 * (zi + ci);
        const double or_ = 0.5 * (zi - ci), oi = -0.5 * (zr - cr);
        const double c = split_cos_[static_cast<std::size_t>(k)];
        const double s = split_sin_[static_cast<std::size_t>(k)];
        const double pr = or_ * c - oi * s;
        const double pi = or_ * s + oi * c;
        out[k] = er + pr;
        out[M + k] = ei + pi;
        if (k != M - k) {
            out[M - k] = er - pr;
            out[N_ - k] = pi - ei;
        }
    }
}
