#pragma once
// Digital Butterworth band-pass filter of order N designed at run time from two cut-off
// frequencies given as fractions of the Nyquist frequency (0 < f1 < f2 < 1), applied to
// sample vectors or sample by sample.
//
// The design is the classic bilinear-transform band-pass. The expanded coefficients
// (NumCoeffs, DenCoeffs) are kept for the coefficient file, but filtering runs the same
// poles as N real second-order sections (numerator 1, 0, -1 each) with the gain set for
// unit magnitude at the centre frequency: the expanded form loses stability and its gain
// estimate loses accuracy for narrow or low bands and high orders.

#include <string>
#include <vector>

class Butterworth_BandPass_Filter {
public:
    Butterworth_BandPass_Filter() = default;

    // Designs the filter and zeroes the state. Returns false, leaving the filter as it
    // was, unless 1 <= N <= 32 and 0 < f1 < f2 < 1.
    bool Initialize_Filter(int N, double f1, double f2);
    // True once a design has been accepted.
    bool is_designed() const { return !Sections.empty(); }

    // The denominator a0 .. a2N (a0 = 1) of the expanded design.
    std::vector<double> ComputeDenCoeffs(int N, double f1, double f2) const;
    // The numerator b0 .. b2N: the band-pass binomial pattern scaled by the ratio of the
    // real parts of denominator (read from DenCoeffs) and numerator at the centre frequency.
    std::vector<double> ComputeNumCoeffs_v2(int N, double f1, double f2) const;
    // Coefficients of z^1 .. z^2N of the product over k of (1 + b_k z + c_k z^2) with
    // complex b_k = b[2k] + i b[2k+1], c_k likewise; real part first.
    static std::vector<double> TrinomialMultiply(int N, const std::vector<double>& b,
                                                 const std::vector<double>& c);
    // C(N, 0) .. C(N, N); ComputeHP negates the odd-indexed ones.
    static std::vector<double> ComputeLP(int N);
    static std::vector<double> ComputeHP(int N);

    // Filtered copy of input, starting from a zero state and leaving the state at the end
    // of the signal. reverse runs one pass from the last sample to the first and returns
    // the outputs in input order. An undesigned filter returns the input unchanged.
    std::vector<double> filter(const std::vector<double>& input, bool reverse);
    // Filters samples 0 .. last of input into output from a zero state of its own; the
    // kept state is neither read nor changed.
    void filter(int last, const double* input, double* output) const;
    // One step on the kept state; an undesigned filter returns x.
    double filter_sample(double x);

    // Writes "Nom:\n", the numerator values each followed by ", ", "\nDen:\n" and the
    // denominator values likewise (six significant digits, '.' separator). False when the
    // file cannot be written.
    bool save_filter_to_file(const std::string& path) const;

    std::vector<double> NumCoeffs;     // b0 .. b2N
    std::vector<double> DenCoeffs;     // a0 .. a2N, a0 = 1
    int FilterOrder = 0;               // N (0 before the first design)
    std::vector<double> InputHistory;  // last 2N + 1 inputs, oldest first
    std::vector<double> OutputHistory; // last 2N + 1 outputs, oldest first

private:
    // Denominator 1 + a1 z^-1 + a2 z^-2 of one section.
    struct Section {
        double a1;
        double a2;
    };
    // One step of the cascade on the given state (two values per section).
    double step(double x, double* state) const;
    void zero_state();
    void push_history(double x, double y);

    // Run-time form of the design; not stored in any file.
    std::vector<Section> Sections;
    double Gain = 0.0;
    std::vector<double> State;
};
