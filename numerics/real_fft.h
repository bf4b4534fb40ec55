#pragma once
// Forward real FFT of a power-of-two length, unnormalised, in double precision:
//   X[k] = sum over n of x[n] * exp(-2 pi i k n / N).
// Output layout of do_fft (N doubles):
//   out[k]       = Re X[k]  for 0 <= k <= N/2,
//   out[N/2 + k] = Im X[k]  for 1 <= k <= N/2 - 1.
// The imaginary parts of bins 0 and N/2 are always 0 and are not stored; for N = 1,
// out[0] = x[0]. do_ifft is the inverse in the same layout, unnormalised as well:
// do_ifft(do_fft(x)) = N x. All tables are built by the constructor, so a transform
// allocates nothing.

#include <cstddef>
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
    // The N real samples x[n] = sum over k < N of X[k] exp(2 pi i k n / N) of the spectrum in
    // (layout of do_fft; X[N - k] = conj X[k]). in and out hold length() doubles each and
    // must not overlap; in is not changed.
    void do_ifft(double* out, const double* in);

private:
    int N_ = 0;
    // Length of the small DFTs that start the half-length complex transform.
    int leaf_ = 1;
    // Per radix-4 stage (block lengths M, M/4, ... above the leaf length, M = N/2): the
    // twiddles W^j, W^2j and W^3j (W = exp(-2 pi i / length), j < length/4), each as a run
    // of cosines and a run of sines, so that each butterfly loop reads them in order.
    std::vector<double> stage_twiddles_;
    // w^k = exp(-2 pi i k / N) for k = 0 .. N/4, for the split into the real spectrum.
    std::vector<double> split_cos_;
    std::vector<double> split_sin_;
    // Bit reversal of the leaf indices: where each leaf DFT's block goes.
    std::vector<std::int32_t> bit_reverse_;
    // The half-length complex sequence, real and imaginary parts apart, in scratch_ from
    // re_at_ and im_at_: offsets that keep them, and the transform's input and output, off
    // the same 4 KiB page offsets (loads and stores a multiple of 4 KiB apart stall).
    std::vector<double> scratch_;
    std::size_t re_at_ = 0;
    std::size_t im_at_ = 0;
    // The complex transform of the M points in (interleaved real and imaginary parts) into
    // re_ and im_.
    void complex_transform(const double* in);
};
