#pragma once
// Forward real FFT of a power-of-two length, unnormalised, in double precision:
//   X[k] = sum over n of x[n] * exp(-2 pi i k n / N).
// Output layout of do_fft (N doubles):
//   out[k]       = Re X[k]  for 0 <= k <= N/2,
//   out[N/2 + k] = Im X[k]  for 1 <= k <= N/2 - 1.
// The imaginary parts of bins 0 and N/2 are always 0 and are not stored; for N = 1,
// out[0] = x[0]. All tables are built by the constructor, so a transform allocates nothing.

#include <cstdint>
#include <vector>

class Real_FFT {
public:
    // N must be 2^k with 0 <= k <= 24; any other N gives a transform of length 0 whose
    // do_fft writes nothing.
    explicit Real_FFT(int N);

    int length() const { return N_; }

    // in and out hold length() doubles each and must not overlap; in is not changed.
    void do_fft(double* out, const double* in);

private:
    int N_ = 0;
    // Twiddles w^j = exp(-2 pi i j / N) for j = 0 .. N/2 - 1, each from cos/sin.
    std::vector<double> cos_table_;
    std::vector<double> sin_table_;
    // Bit reversal of the indices of the half-length complex transform.
    std::vector<std::int32_t> bit_reverse_;
    // The half-length complex sequence (interleaved re, im).
    std::vector<double> work_;
};
