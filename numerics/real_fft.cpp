#include "numerics/real_fft.h"

#include <cmath>
#include <numbers>

// The N real samples are packed into M = N/2 complex samples z[n] = x[2n] + i x[2n+1],
// transformed by an iterative radix-2 complex FFT of length M and split into the
// spectrum of x:
//   X[k] = (Z[k] + conj Z[M-k]) / 2 - i w^k (Z[k] - conj Z[M-k]) / 2,  w = exp(-2 pi i / N).

Real_FFT::Real_FFT(int N) {
    if (N < 1 || N > (1 << 24) || (N & (N - 1)) != 0) return;
    N_ = N;
    if (N < 2) return;
    const int half = N / 2;
    cos_table_.resize(static_cast<std::size_t>(half));
    sin_table_.resize(static_cast<std::size_t>(half));
    for (int j = 0; j < half; ++j) {
        const double angle = 2.0 * std::numbers::pi * static_cast<double>(j) / static_cast<double>(N);
        cos_table_[static_cast<std::size_t>(j)] = std::cos(angle);
        sin_table_[static_cast<std::size_t>(j)] = -std::sin(angle);
    }
    int bits = 0;
    while ((1 << bits) < half) ++bits;
    bit_reverse_.resize(static_cast<std::size_t>(half));
    for (int n = 0; n < half; ++n) {
        int r = 0;
        for (int b = 0; b < bits; ++b)
            if (n & (1 << b)) r |= 1 << (bits - 1 - b);
        bit_reverse_[static_cast<std::size_t>(n)] = r;
    }
    work_.resize(static_cast<std::size_t>(N));
}

void Real_FFT::do_fft(double* out, const double* in) {
    if (N_ == 0) return;
    if (N_ == 1) {
        out[0] = in[0];
        return;
    }
    const int M = N_ / 2;
    double* z = work_.data();
    const double* wr = cos_table_.data();
    const double* wi = sin_table_.data();

    // Packing in bit-reversed order.
    for (int n = 0; n < M; ++n) {
        const int r = bit_reverse_[static_cast<std::size_t>(n)];
        z[2 * r] = in[2 * n];
        z[2 * r + 1] = in[2 * n + 1];
    }

    // Butterflies. The twiddle of length-len stage j is w_N^(j * N / len).
    for (int len = 2; len <= M; len <<= 1) {
        const int half_len = len / 2;
        const int stride = N_ / len;
        for (int start = 0; start < M; start += len) {
            double* a = z + 2 * start;
            double* b = a + 2 * half_len;
            for (int j = 0; j < half_len; ++j) {
                const double c = wr[j * stride];
                const double s = wi[j * stride];
                const double br = b[2 * j];
                const double bi = b[2 * j + 1];
                const double tr = br * c - bi * s;
                const double ti = br * s + bi * c;
                const double ar = a[2 * j];
                const double ai = a[2 * j + 1];
                a[2 * j] = ar + tr;
                a[2 * j + 1] = ai + ti;
                b[2 * j] = ar - tr;
                b[2 * j + 1] = ai - ti;
            }
        }
    }

    // Bins 0 and N/2 come from Z[0] alone.
    out[0] = z[0] + z[1];
    out[M] = z[0] - z[1];
    // Bins k and M - k from Z[k] and Z[M - k].
    for (int k = 1; k < M; ++k) {
        const double zr = z[2 * k];
        const double zi = z[2 * k + 1];
        const double cr = z[2 * (M - k)];
        const double ci = -z[2 * (M - k) + 1];
        // Even part E = (Z[k] + conj Z[M-k]) / 2, odd part O = (Z[k] - conj Z[M-k]) / (2i).
        const double er = 0.5 * (zr + cr);
        const double ei = 0.5 * (zi + ci);
        const double or_ = 0.5 * (zi - ci);
        const double oi = -0.5 * (zr - cr);
        const double c = wr[k];
        const double s = wi[k];
        out[k] = er + (or_ * c - oi * s);
        out[M + k] = ei + (or_ * s + oi * c);
    }
}
