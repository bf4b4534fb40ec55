#include "numerics/real_fft.h"

#include "numerics/simd_clones.h"

#include <cmath>
#include <cstring>
#include <numbers>

// The N real samples are packed into M = N/2 complex samples z[n] = x[2n] + i x[2n+1] and
// transformed by a decimation-in-time complex FFT of length M, which gives Z in natural
// order. Its first stages are small DFTs of L = 8 or 16 points (whichever leaves an even
// number of radix-2 stages above them) over the subsequences z[r + k M/L]: each reads its
// L points straight from the input, r running in order so that the reads stream, and
// writes its block where the bit-reversed r puts it, so there is no separate reordering
// pass. The remaining stages go two at a time (radix-4 passes: 3 twiddle products per 4
// points, one pass over the data); long blocks transform their quarters first, so that
// the passes of a quarter run while it is in the cache. The split into the spectrum of x
// then reads Z[k] and Z[M-k] in two sequential streams:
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

// Page offsets (bytes) of the real and imaginary halves of the scratch: apart from each
// other and from the offsets 0 and 16 at which large heap and page-aligned buffers start.
constexpr std::size_t RE_PAGE_OFFSET = 1152;
constexpr std::size_t IM_PAGE_OFFSET = 2688;


constexpr double HALF_SQRT2 = 0.70710678118654752440;
// cos and sin of pi/8.
constexpr double COS_PI_8 = 0.92387953251128675613;
constexpr double SIN_PI_8 = 0.38268343236508977173;

// The small DFTs are written once for T = double and for T = Lanes, four transforms side
// by side (one per lane, the same operations as alone).
using Lanes = double __attribute__((vector_size(32)));

// y = DFT of the 4 points a, b, c, d (real parts r, imaginary parts i).
template <typename T>
inline void dft4(const T& ar, const T& ai, const T& br, const T& bi, const T& cr, const T& ci, const T& dr,
                 const T& di, T* yr, T* yi) {
    const T t0r = ar + cr, t0i = ai + ci;
    const T t1r = ar - cr, t1i = ai - ci;
    const T t2r = br + dr, t2i = bi + di;
    const T t3r = br - dr, t3i = bi - di;
    yr[0] = t0r + t2r;
    yi[0] = t0i + t2i;
    yr[2] = t0r - t2r;
    yi[2] = t0i - t2i;
    yr[1] = t1r + t3i;  // t1 - i t3
    yi[1] = t1i - t3r;
    yr[3] = t1r - t3i;  // t1 + i t3
    yi[3] = t1i + t3r;
}

// y = DFT of the 8 points x, in natural order.
template <typename T>
inline void dft8(const T* xr, const T* xi, T* yr, T* yi) {
    T er[4], ei[4], or_[4], oi[4];
    dft4(xr[0], xi[0], xr[2], xi[2], xr[4], xi[4], xr[6], xi[6], er, ei);
    dft4(xr[1], xi[1], xr[3], xi[3], xr[5], xi[5], xr[7], xi[7], or_, oi);
    // The odd half times exp(-2 pi i k / 8).
    const T t1r = HALF_SQRT2 * (or_[1] + oi[1]), t1i = HALF_SQRT2 * (oi[1] - or_[1]);
    const T t2r = oi[2], t2i = -or_[2];
    const T t3r = HALF_SQRT2 * (oi[3] - or_[3]), t3i = -HALF_SQRT2 * (or_[3] + oi[3]);
    yr[0] = er[0] + or_[0];
    yi[0] = ei[0] + oi[0];
    yr[4] = er[0] - or_[0];
    yi[4] = ei[0] - oi[0];
    yr[1] = er[1] + t1r;
    yi[1] = ei[1] + t1i;
    yr[5] = er[1] - t1r;
    yi[5] = ei[1] - t1i;
    yr[2] = er[2] + t2r;
    yi[2] = ei[2] + t2i;
    yr[6] = er[2] - t2r;
    yi[6] = ei[2] - t2i;
    yr[3] = er[3] + t3r;
    yi[3] = ei[3] + t3i;
    yr[7] = er[3] - t3r;
    yi[7] = ei[3] - t3i;
}

// y = DFT of the 16 points x, in natural order.
template <typename T>
inline void dft16(const T* xr, const T* xi, T* yr, T* yi) {
    // exp(-2 pi i k / 16) = c[k] - i s[k].
    static constexpr double c[8] = {1.0, COS_PI_8, HALF_SQRT2, SIN_PI_8, 0.0, -SIN_PI_8, -HALF_SQRT2, -COS_PI_8};
    static constexpr double s[8] = {0.0, SIN_PI_8, HALF_SQRT2, COS_PI_8, 1.0, COS_PI_8, HALF_SQRT2, SIN_PI_8};
    T hr[8], hi[8], er[8], ei[8], or_[8], oi[8];
    for (int k = 0; k < 8; ++k) {
        hr[k] = xr[2 * k];
        hi[k] = xi[2 * k];
    }
    dft8(hr, hi, er, ei);
    for (int k = 0; k < 8; ++k) {
        hr[k] = xr[2 * k + 1];
        hi[k] = xi[2 * k + 1];
    }
    dft8(hr, hi, or_, oi);
    for (int k = 0; k < 8; ++k) {
        const T tr = or_[k] * c[k] + oi[k] * s[k];
        const T ti = oi[k] * c[k] - or_[k] * s[k];
        yr[k] = er[k] + tr;
        yi[k] = ei[k] + ti;
        yr[k + 8] = er[k] - tr;
        yi[k + 8] = ei[k] - ti;
    }
}

// y = DFT of the L points x (L = 1, 2, 4, 8 or 16), in natural order.
template <int L, typename T>
inline void dft_small(const T* xr, const T* xi, T* yr, T* yi) {
    if constexpr (L == 1) {
        yr[0] = xr[0];
        yi[0] = xi[0];
    } else if constexpr (L == 2) {
        yr[0] = xr[0] + xr[1];
        yi[0] = xi[0] + xi[1];
        yr[1] = xr[0] - xr[1];
        yi[1] = xi[0] - xi[1];
    } else if constexpr (L == 4) {
        dft4(xr[0], xi[0], xr[1], xi[1], xr[2], xi[2], xr[3], xi[3], yr, yi);
    } else if constexpr (L == 8) {
        dft8(xr, xi, yr, yi);
    } else {
        static_assert(L == 16);
        dft16(xr, xi, yr, yi);
    }
}

// The first stages of the transform of the M complex points in (interleaved real and
// imaginary parts): for each r < M/L, the DFT of z[r + k M/L] (k < L) into the block of L
// at L * rev[r] of re/im.
// Four neighbouring r at a time, one per lane of the arithmetic. For long transforms this
// also spares the cache: the L points of r are count complex values apart, a multiple of
// 4 KiB from count = 256 on, so that all L streams fall in one set of the first-level
// cache; the four r share each stream's cache line, which is read once for all four.
template <int L>
ZENTREL_SIMD_CLONES void leaf_dfts(double* __restrict re, double* __restrict im, const double* __restrict in, int M,
                                  const std::int32_t* __restrict rev) {
    const int count = M / L;
    constexpr int GROUP = 4;
    if (L >= 8 && count % GROUP == 0) {
        for (int r = 0; r < count; r += GROUP) {
            Lanes xr[L], xi[L], yr[L], yi[L];
            for (int k = 0; k < L; ++k) {
                // Four complex points in a row: re im re im re im re im.
                const double* p = in + 2 * (r + static_cast<std::ptrdiff_t>(k) * count);
                Lanes a, b;
                std::memcpy(&a, p, sizeof a);
                std::memcpy(&b, p + 4, sizeof b);
                xr[k] = __builtin_shufflevector(a, b, 0, 2, 4, 6);
                xi[k] = __builtin_shufflevector(a, b, 1, 3, 5, 7);
            }
            dft_small<L>(xr, xi, yr, yi);
            for (int j = 0; j < GROUP; ++j) {
                double* out_re = re + static_cast<std::ptrdiff_t>(rev[r + j]) * L;
                double* out_im = im + static_cast<std::ptrdiff_t>(rev[r + j]) * L;
                for (int o = 0; o < L; ++o) {
                    out_re[o] = yr[o][j];
                    out_im[o] = yi[o][j];
                }
            }
        }
        return;
    }
    for (int r = 0; r < count; ++r) {
        double xr[L], xi[L];
        for (int k = 0; k < L; ++k) {
            const std::ptrdiff_t n = r + static_cast<std::ptrdiff_t>(k) * count;
            xr[k] = in[2 * n];
            xi[k] = in[2 * n + 1];
        }
        const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(rev[r]) * L;
        dft_small<L>(xr, xi, re + at, im + at);
    }
}

// The radix-4 butterflies of one block: quarters x0..x3 (real parts r, imaginary parts
// i) of q points each, W^j, W^2j and W^3j from the table w (six runs of q: cos W^j, sin
// W^j, cos W^2j, ...).
inline void radix4_run(double* __restrict r0, double* __restrict r1, double* __restrict r2, double* __restrict r3,
                       double* __restrict i0, double* __restrict i1, double* __restrict i2, double* __restrict i3,
                       const double* __restrict w, int q) {
    const double* __restrict c1 = w;
    const double* __restrict s1 = w + q;
    const double* __restrict c2 = w + 2 * q;
    const double* __restrict s2 = w + 3 * q;
    const double* __restrict c3 = w + 4 * q;
    const double* __restrict s3 = w + 5 * q;
    for (int j = 0; j < q; ++j) {
        const double w1r = c1[j], w1i = s1[j];
        const double w2r = c2[j], w2i = s2[j];
        const double w3r = c3[j], w3i = s3[j];
        // b = x1 W^2j, c = x2 W^j, d = x3 W^3j.
        const double br = r1[j] * w2r - i1[j] * w2i, bi = r1[j] * w2i + i1[j] * w2r;
        const double cr = r2[j] * w1r - i2[j] * w1i, ci = r2[j] * w1i + i2[j] * w1r;
        const double dr = r3[j] * w3r - i3[j] * w3i, di = r3[j] * w3i + i3[j] * w3r;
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

// One pass of two radix-2 stages (block lengths len/2, then len; q = len / 4) over
// `count` blocks of length len starting at re/im, with the twiddles of the pass:
// W^j, W^2j, W^3j (W = exp(-2 pi i / len), j < q), each as q cosines, then q sines.
ZENTREL_SIMD_CLONES
void radix4_pass(double* re, double* im, int len, int count, const double* tw) {
    const int q = len / 4;
    for (int block = 0; block < count; ++block) {
        double* r = re + static_cast<std::ptrdiff_t>(block) * len;
        double* i = im + static_cast<std::ptrdiff_t>(block) * len;
        radix4_run(r, r + q, r + 2 * q, r + 3 * q, i, i + q, i + 2 * q, i + 3 * q, tw, q);
    }
}

// Every radix-4 pass of one block of length len whose leaf DFTs (of length leaf) are
// done; tw points at the twiddles of the pass of length len, the tables being stored
// from the longest pass down, 6 len/4 values each.
void transform_block(double* re, double* im, int len, int leaf, const double* tw) {
    const int q = len / 4;
    if (len > CACHED_BLOCK) {
        if (q > leaf)
            for (int b = 0; b < 4; ++b) transform_block(re + b * q, im + b * q, q, leaf, tw + 6 * q);
        radix4_pass(re, im, len, 1, tw);
        return;
    }
    // Shortest pass first: its twiddles are the last of the block's.
    int shortest = len;
    const double* t = tw;
    while (shortest / 4 > leaf) {
        t += 6 * (shortest / 4);
        shortest /= 4;
    }
    for (int l = shortest, count = len / shortest; l <= len; l *= 4, count /= 4) {
        radix4_pass(re, im, l, count, t);
        if (l < len) t -= 6 * l;
    }
}

// The spectrum of the N = 2M real samples (layout of do_fft) from the transform Z of
// their M complex pairs (re/im), with w^k = c[k] + i s[k], k <= M/2.
ZENTREL_SIMD_CLONES
void split_spectrum(double* out, const double* __restrict re, const double* __restrict im, const double* __restrict c,
                    const double* __restrict s, int M) {
    // Bins 0 and N/2 come from Z[0] alone; bin N/4 (k = M/2) is its own mirror image.
    out[0] = re[0] + im[0];
    out[M] = re[0] - im[0];
    const int half = M / 2;
    if (half < 1) return;
    double* __restrict low_re = out;
    double* __restrict low_im = out + M;
    double* __restrict high_re = out + M;   // high_re[-k] = Re X[M - k]
    double* __restrict high_im = out + 2 * static_cast<std::ptrdiff_t>(M);  // high_im[-k] = Im X[M - k]
    for (int k = 1; k < half; ++k) {
        const double zr = re[k], zi = im[k];
        const double cr = re[M - k], ci = -im[M - k];  // conj Z[M - k]
        const double er = 0.5 * (zr + cr), ei = 0.5 * (zi + ci);
        const double or_ = 0.5 * (zi - ci), oi = -0.5 * (zr - cr);
        const double pr = or_ * c[k] - oi * s[k];
        const double pi = or_ * s[k] + oi * c[k];
        low_re[k] = er + pr;
        low_im[k] = ei + pi;
        high_re[-k] = er - pr;
        high_im[-k] = pi - ei;
    }
    out[half] = re[half] + im[half] * c[half];
    out[M + half] = im[half] * s[half];
}

// The inverse of split_spectrum, swapped for the forward transform: from the spectrum in
// (layout of do_fft) the interleaved points t[2k] = Im 2Z[k], t[2k+1] = Re 2Z[k] with
//   2Z[k] = S + i P,  S = X[k] + conj X[M-k],  P = (X[k] - conj X[M-k]) conj w^k,
// and 2Z[M-k] = conj S + i conj P (w^(M-k) = -conj w^k).
ZENTREL_SIMD_CLONES
void fold_spectrum(double* __restrict t, const double* __restrict in, const double* __restrict c,
                   const double* __restrict s, int M) {
    // Bins 0 and M are real.
    t[0] = in[0] - in[M];
    t[1] = in[0] + in[M];
    for (int k = 1; k <= M / 2; ++k) {
        const double ar = in[k], ai = in[M + k];
        const double br = in[M - k], bi = in[2 * static_cast<std::ptrdiff_t>(M) - k];
        const double sr = ar + br, si = ai - bi;  // A + conj B
        const double dr = ar - br, di = ai + bi;  // A - conj B
        const double pr = dr * c[k] + di * s[k], pi = di * c[k] - dr * s[k];
        t[2 * k] = si + pr;
        t[2 * k + 1] = sr - pi;
        const std::ptrdiff_t m = 2 * static_cast<std::ptrdiff_t>(M - k);
        t[m] = pr - si;
        t[m + 1] = sr + pi;
    }
}

// x[2n] = Re z[n] and x[2n+1] = Im z[n] from the forward transform of swap(2Z), whose
// real parts are Im z and imaginary parts Re z.
ZENTREL_SIMD_CLONES
void unswap_halves(double* __restrict x, const double* __restrict re, const double* __restrict im, int M) {
    for (int n = 0; n < M; ++n) {
        x[2 * n] = im[n];
        x[2 * n + 1] = re[n];
    }
}

}  // namespace

Real_FFT::Real_FFT(int N) {
    if (N < 1 || N > (1 << 24) || (N & (N - 1)) != 0) return;
    N_ = N;
    if (N < 2) return;
    const int M = N / 2;

    int bits = 0;
    while ((1 << bits) < M) ++bits;
    // The leaf length: all of M up to 16, else 8 or 16 so that the radix-4 passes above
    // it cover the rest.
    const int leaf_bits = bits <= 4 ? bits : (bits % 2 == 1 ? 3 : 4);
    leaf_ = 1 << leaf_bits;

    for (int len = M; len > leaf_; len /= 4) {
        const int q = len / 4;
        const std::size_t base = stage_twiddles_.size();
        stage_twiddles_.resize(base + 6 * static_cast<std::size_t>(q));
        double* t = stage_twiddles_.data() + base;
        for (int j = 0; j < q; ++j)
            for (int p = 1; p <= 3; ++p) unit_root(p * j, len, &t[(2 * p - 2) * q + j], &t[(2 * p - 1) * q + j]);
    }

    split_cos_.resize(static_cast<std::size_t>(M / 2 + 1));
    split_sin_.resize(static_cast<std::size_t>(M / 2 + 1));
    for (int k = 0; k <= M / 2; ++k)
        unit_root(k, N, &split_cos_[static_cast<std::size_t>(k)], &split_sin_[static_cast<std::size_t>(k)]);

    const int rev_bits = bits - leaf_bits;
    bit_reverse_.resize(static_cast<std::size_t>(1) << rev_bits);
    for (int n = 0; n < (1 << rev_bits); ++n) {
        int r = 0;
        for (int b = 0; b < rev_bits; ++b)
            if (n & (1 << b)) r |= 1 << (rev_bits - 1 - b);
        bit_reverse_[static_cast<std::size_t>(n)] = r;
    }
    // Room for both halves plus a page of slack each, to place them at chosen page offsets.
    constexpr std::size_t PAGE = 4096 / sizeof(double);
    scratch_.resize(2 * static_cast<std::size_t>(M) + 2 * PAGE);
    const auto at_page_offset = [&](std::size_t from, std::size_t offset_bytes) {
        const auto address = reinterpret_cast<std::uintptr_t>(scratch_.data() + from);
        const std::size_t now = address % 4096;
        return from + ((offset_bytes + 4096 - now) % 4096) / sizeof(double);
    };
    re_at_ = at_page_offset(0, RE_PAGE_OFFSET);
    im_at_ = at_page_offset(re_at_ + static_cast<std::size_t>(M), IM_PAGE_OFFSET);
}

void Real_FFT::complex_transform(const double* in) {
    const int M = N_ / 2;
    double* __restrict re = scratch_.data() + re_at_;
    double* __restrict im = scratch_.data() + im_at_;
    const std::int32_t* rev = bit_reverse_.data();
    switch (leaf_) {
    case 1: leaf_dfts<1>(re, im, in, M, rev); break;
    case 2: leaf_dfts<2>(re, im, in, M, rev); break;
    case 4: leaf_dfts<4>(re, im, in, M, rev); break;
    case 8: leaf_dfts<8>(re, im, in, M, rev); break;
    default: leaf_dfts<16>(re, im, in, M, rev); break;
    }
    if (M > leaf_) transform_block(re, im, M, leaf_, stage_twiddles_.data());
}

void Real_FFT::do_fft(double* out, const double* in) {
    if (N_ == 0) return;
    if (N_ == 1) {
        out[0] = in[0];
        return;
    }
    complex_transform(in);
    split_spectrum(out, scratch_.data() + re_at_, scratch_.data() + im_at_, split_cos_.data(), split_sin_.data(),
                   N_ / 2);
}

// The inverse runs the forward complex transform: with swap(a + ib) = b + ia,
// IDFT(Z) = swap(DFT(swap(Z))). The spectrum is first folded into the M complex points
// whose inverse transform is z[n] = x[2n] + i x[2n+1] (times 2, the rest of the scale N).
void Real_FFT::do_ifft(double* out, const double* in) {
    if (N_ == 0) return;
    if (N_ == 1) {
        out[0] = in[0];
        return;
    }
    const int M = N_ / 2;
    // out holds swap(2Z) interleaved until the transform has read it.
    fold_spectrum(out, in, split_cos_.data(), split_sin_.data(), M);
    complex_transform(out);
    unswap_halves(out, scratch_.data() + re_at_, scratch_.data() + im_at_, M);
}
