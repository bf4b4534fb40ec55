#include "numerics/butterworth_filter.h"

#include "numerics/file_utils.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <numbers>
#include <ostream>

namespace {

constexpr int max_order = 32;

// The pole trinomials 1 + t_k z + r_k z^2 (z standing for z^-1) of the design, as
// complex numbers stored real part first.
struct Trinomials {
    std::vector<double> t;
    std::vector<double> r;
};

Trinomials design_trinomials(int N, double f1, double f2) {
    const double pi = std::numbers::pi;
    const double cp = std::cos(pi * (f1 + f2) / 2.0);
    const double theta = pi * (f2 - f1) / 2.0;
    const double st = std::sin(theta);
    const double ct = std::cos(theta);
    const double s2t = 2.0 * st * ct;
    const double c2t = 2.0 * ct * ct - 1.0;

    Trinomials tr{std::vector<double>(2 * static_cast<size_t>(N)),
                  std::vector<double>(2 * static_cast<size_t>(N))};
    for (int k = 0; k < N; ++k) {
        const double phi = pi * (2.0 * k + 1.0) / (2.0 * N);
        const double sp = std::sin(phi);
        const double cph = std::cos(phi);
        const double a = 1.0 + s2t * sp;
        tr.r[2 * k] = c2t / a;
        tr.r[2 * k + 1] = s2t * cph / a;
        tr.t[2 * k] = -2.0 * cp * (ct + st * sp) / a;
        tr.t[2 * k + 1] = -2.0 * cp * st * cph / a;
    }
    return tr;
}

// Centre frequency (radians per sample) of the band, where the gain is 1.
double centre_frequency(double f1, double f2) {
    const double pi = std::numbers::pi;
    return 2.0 * std::atan2(std::sqrt(4.0 * std::tan(pi * f1 / 2.0) * 4.0 * std::tan(pi * f2 / 2.0)),
                            4.0);
}

} // namespace

bool Butterworth_BandPass_Filter::Initialize_Filter(int N, double f1, double f2) {
    if (!(N >= 1 && N <= max_order)) return false;
    if (!(f1 > 0.0 && f1 < f2 && f2 < 1.0)) return false;

    // Expanded coefficients, as written to the coefficient file.
    DenCoeffs = ComputeDenCoeffs(N, f1, f2);
    NumCoeffs = ComputeNumCoeffs_v2(N, f1, f2);
    FilterOrder = N;

    // The same poles as real second-order sections. Trinomial N-1-k is the conjugate of
    // trinomial k, so each root p of z^2 + t_k z + r_k (k < N/2) and its conjugate form the
    // real section 1 - 2 Re(p) z^-1 + |p|^2 z^-2; for odd N the middle trinomial is real.
    const Trinomials tr = design_trinomials(N, f1, f2);
    Sections.clear();
    Sections.reserve(static_cast<size_t>(N));
    for (int k = 0; k < N / 2; ++k) {
        const std::complex<double> t(tr.t[2 * k], tr.t[2 * k + 1]);
        const std::complex<double> r(tr.r[2 * k], tr.r[2 * k + 1]);
        // Roots without cancellation: q = -(t + s) / 2 with s the square root of the
        // discriminant on the side of t, then the other root is r / q.
        std::complex<double> s = std::sqrt(t * t - 4.0 * r);
        if (std::real(std::conj(t) * s) < 0.0) s = -s;
        const std::complex<double> q = -(t + s) / 2.0;
        const std::complex<double> roots[2] = {q, r / q};
        for (const auto& p : roots) Sections.push_back({-2.0 * p.real(), std::norm(p)});
    }
    if (N % 2 == 1) {
        const int k = N / 2;
        Sections.push_back({tr.t[2 * k], tr.r[2 * k]});
    }

    // Gain for |H| = 1 at the centre frequency, on the factored form.
    const std::complex<double> zi = std::polar(1.0, -centre_frequency(f1, f2));
    const std::complex<double> zi2 = zi * zi;
    std::complex<double> h(1.0, 0.0);
    for (const Section& sec : Sections) h *= (1.0 - zi2) / (1.0 + sec.a1 * zi + sec.a2 * zi2);
    Gain = 1.0 / std::abs(h);

    State.assign(2 * Sections.size(), 0.0);
    InputHistory.assign(2 * static_cast<size_t>(N) + 1, 0.0);
    OutputHistory.assign(2 * static_cast<size_t>(N) + 1, 0.0);
    return true;
}

std::vector<double> Butterworth_BandPass_Filter::ComputeDenCoeffs(int N, double f1,
                                                                   double f2) const {
    if (N < 1 || N > max_order) return {};
    const Trinomials tr = design_trinomials(N, f1, f2);
    const std::vector<double> d = TrinomialMultiply(N, tr.t, tr.r);
    std::vector<double> a(2 * static_cast<size_t>(N) + 1);
    a[0] = 1.0;
    a[1] = d[0];
    for (int k = 2; k <= 2 * N; ++k) a[k] = d[2 * k - 2];
    return a;
}

std::vector<double> Butterworth_BandPass_Filter::ComputeNumCoeffs_v2(int N, double f1,
                                                                      double f2) const {
    if (N < 1 || N > max_order) return {};
    const std::vector<double> hp = ComputeHP(N);
    std::vector<double> b(2 * static_cast<size_t>(N) + 1, 0.0);
    for (int k = 0; k < N; ++k) b[2 * k] = hp[k];
    b[2 * N] = hp[N];

    const double w0 = centre_frequency(f1, f2);
    double snum = 0.0;
    double sden = 0.0;
    for (int k = 0; k <= 2 * N; ++k) {
        snum += b[k] * std::cos(k * w0);
        if (static_cast<size_t>(k) < DenCoeffs.size()) sden += DenCoeffs[k] * std::cos(k * w0);
    }
    const double scale = sden / snum;
    for (double& v : b) v *= scale;
    return b;
}

std::vector<double> Butterworth_BandPass_Filter::TrinomialMultiply(int N,
                                                                    const std::vector<double>& b,
                                                                    const std::vector<double>& c) {
    if (N < 1 || b.size() < 2 * static_cast<size_t>(N) || c.size() < 2 * static_cast<size_t>(N))
        return {};
    // p[j] is the coefficient of z^(j+1); the constant term 1 is implicit.
    std::vector<std::complex<double>> p(2 * static_cast<size_t>(N));
    p[0] = {b[0], b[1]};
    p[1] = {c[0], c[1]};
    for (int i = 1; i < N; ++i) {
        const std::complex<double> bi(b[2 * i], b[2 * i + 1]);
        const std::complex<double> ci(c[2 * i], c[2 * i + 1]);
        // Highest power first so that each update reads the previous product.
        // New coefficient of z^j = old z^j + bi * old z^(j-1) + ci * old z^(j-2).
        const int top = 2 * i + 2; // highest power after this step
        for (int j = top; j >= 1; --j) {
            std::complex<double> v = (j <= 2 * i) ? p[j - 1] : std::complex<double>(0.0, 0.0);
            const std::complex<double> prev1 =
                (j - 1 >= 1) ? p[j - 2] : std::complex<double>(1.0, 0.0);
            v += bi * prev1;
            if (j - 2 >= 1) v += ci * p[j - 3];
            else if (j - 2 == 0) v += ci;
            p[j - 1] = v;
        }
    }
    std::vector<double> out(4 * static_cast<size_t>(N));
    for (size_t j = 0; j < p.size(); ++j) {
        out[2 * j] = p[j].real();
        out[2 * j + 1] = p[j].imag();
    }
    return out;
}

std::vector<double> Butterworth_BandPass_Filter::ComputeLP(int N) {
    if (N < 0) return {};
    std::vector<double> c(static_cast<size_t>(N) + 1);
    c[0] = 1.0;
    for (int k = 1; k <= N; ++k) c[k] = c[k - 1] * (N - k + 1) / k;
    return c;
}

std::vector<double> Butterworth_BandPass_Filter::ComputeHP(int N) {
    std::vector<double> c = ComputeLP(N);
    for (size_t k = 1; k < c.size(); k += 2) c[k] = -c[k];
    return c;
}

double Butterworth_BandPass_Filter::step(double x, double* state) const {
    // Transposed direct form II per section; the gain enters with the first numerator.
    double v = x;
    double b0 = Gain;
    for (size_t s = 0; s < Sections.size(); ++s) {
        double* z = state + 2 * s;
        const double y = b0 * v + z[0];
        z[0] = -Sections[s].a1 * y + z[1];
        z[1] = -b0 * v - Sections[s].a2 * y;
        v = y;
        b0 = 1.0;
    }
    return v;
}

void Butterworth_BandPass_Filter::zero_state() {
    std::fill(State.begin(), State.end(), 0.0);
    std::fill(InputHistory.begin(), InputHistory.end(), 0.0);
    std::fill(OutputHistory.begin(), OutputHistory.end(), 0.0);
}

void Butterworth_BandPass_Filter::push_history(double x, double y) {
    if (InputHistory.empty() || OutputHistory.empty()) return;
    std::copy(InputHistory.begin() + 1, InputHistory.end(), InputHistory.begin());
    InputHistory.back() = x;
    std::copy(OutputHistory.begin() + 1, OutputHistory.end(), OutputHistory.begin());
    OutputHistory.back() = y;
}

std::vector<double> Butterworth_BandPass_Filter::filter(const std::vector<double>& input,
                                                        bool reverse) {
    if (!is_designed()) return input;
    zero_state();
    const size_t n = input.size();
    std::vector<double> out(n);
    for (size_t k = 0; k < n; ++k) {
        const size_t i = reverse ? n - 1 - k : k;
        out[i] = step(input[i], State.data());
    }
    // The histories hold the last 2N + 1 samples in processing order, oldest first.
    const size_t h = InputHistory.size();
    const size_t used = std::min(h, n);
    for (size_t m = 0; m < used; ++m) {
        const size_t k = n - used + m; // processing step
        const size_t i = reverse ? n - 1 - k : k;
        InputHistory[h - used + m] = input[i];
        OutputHistory[h - used + m] = out[i];
    }
    return out;
}

void Butterworth_BandPass_Filter::filter(int last, const double* input, double* output) const {
    if (last < 0 || input == nullptr || output == nullptr) return;
    if (!is_designed()) {
        std::copy(input, input + static_cast<size_t>(last) + 1, output);
        return;
    }
    std::array<double, 2 * max_order> state{};
    for (int i = 0; i <= last; ++i) output[i] = step(input[i], state.data());
}

double Butterworth_BandPass_Filter::filter_sample(double x) {
    if (!is_designed()) return x;
    const double y = step(x, State.data());
    push_history(x, y);
    return y;
}

bool Butterworth_BandPass_Filter::save_filter_to_file(const std::string& path) const {
    const std::string error = write_file_atomically(path, [this](std::ostream& out) {
        out << "Nom:\n";
        for (double v : NumCoeffs) out << v << ", ";
        out << "\nDen:\n";
        for (double v : DenCoeffs) out << v << ", ";
        return static_cast<bool>(out);
    });
    return error.empty();
}
