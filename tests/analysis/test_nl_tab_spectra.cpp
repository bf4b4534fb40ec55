// The FFT, wavelet and causality computations of the signal analysis window's tabs.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

#include "analysis/nl_causality.h"
#include "analysis/nl_fft.h"
#include "analysis/nl_wavelet.h"
#include "nl_fixtures.h"
#include "numerics/conversions.h"
#include "numerics/no_value.h"
#include "numerics/numerical_library.h"
#include "support/reference_data.h"
#include "support/scripted_user_interaction.h"

namespace {

// Sum of sines (Hz, amplitude) sampled n times at dt ms.
std::vector<double> sines(int n, double dt, std::vector<std::pair<double, double>> parts) {
    std::vector<double> v(static_cast<std::size_t>(n), 0.0);
    for (int i = 0; i < n; ++i)
        for (const auto& [hz, amplitude] : parts)
            v[static_cast<std::size_t>(i)] += amplitude * std::sin(2 * std::numbers::pi * hz * i * dt / 1000.0);
    return v;
}

//---- FFT ------------------------------------------------------------------------------------

TEST(NLFFT, SpectrumAndIndicesAgainstReference) {
    const Reference_Case ref = load_reference_case("nl_fft");
    NL_FFT_Spectrum s;
    // The analysed data are the raw samples without the first and the last: 2002 raw.
    ASSERT_EQ(calculate_FFT_spectrum(s, ref.block("data"), 0, 2000, 2002, 1.0, 3.0, 9.0), FFT_DONE);
    ASSERT_EQ(s.FFT_Length, 8192);
    EXPECT_DOUBLE_EQ(s.FFT_Sampling_Rate, 4096.0);
    const std::vector<double>& P = ref.block("power");
    ASSERT_EQ(P.size(), 4096u);
    for (int k = 0; k < 4096; ++k) EXPECT_NEAR(s.power(k), P[k], 1e-9 * P[k]) << k;
    EXPECT_EQ(s.Dominant_Frequency, 5.0);
    EXPECT_NEAR(s.Regularity_Index, ref.block("ri")[0], 1e-9 * ref.block("ri")[0]);
    EXPECT_NEAR(s.Organization_Index, ref.block("oi")[0], 1e-9 * ref.block("oi")[0]);
    EXPECT_NEAR(s.FFT_Ratio, ref.block("fftr")[0], 1e-9 * ref.block("fftr")[0]);
    const std::vector<std::string> lines = FFT_result_lines(s);
    EXPECT_EQ(lines, (std::vector<std::string>{"DF= 5", "Regularity_Index= " + format_double(s.Regularity_Index, 3),
                                               "Organization_Index= " + format_double(s.Organization_Index, 3),
                                               "\nFFTr= " + format_double(s.FFT_Ratio, 3)}));
    // Drawn up to the recording's 500 Hz (dt 1 ms): bins 0 to 1000 of 0.5 Hz.
    const NL_XY_Series spectrum = power_spectrum_series(s);
    ASSERT_EQ(spectrum.xs.size(), 1001u);
    EXPECT_EQ(spectrum.xs[10], 5.0);
    EXPECT_EQ(spectrum.xs.back(), 500.0);
    EXPECT_EQ(full_FFT_series(s).xs.size(), 8192u);
}

// The tab resamples as the library's resample does, bit for bit: windows of odd and even
// lengths from odd starts, one ending at the data's last sample, the benchmarks' windows
// of 4,068, 5,000 and 65,536 samples, data at 0.4 ms far from 0, and data that end at
// every place near the window's end (the zeros begin where the right neighbour is missing).
TEST(NLFFT, ResamplesAsTheLibrary) {
    Tamrel_Numerical_Library lib;
    std::vector<double> data(70001);
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = 1e5 + std::sin(0.0004 * 2 * std::numbers::pi * 7 * i);
    struct Window { int first, last; };
    for (const Window w : {Window{0, 11}, Window{3, 1000}, Window{17, 2018}, Window{1, 3000}, Window{2500, 3000},
                           Window{0, 4068}, Window{1, 5001}, Window{3, 65539}, Window{70000 - 65536, 70000}}) {
        NL_FFT_Spectrum s;
        ASSERT_EQ(calculate_FFT_spectrum(s, data, w.first, w.last, 70001, 0.4, 3, 9), FFT_DONE);
        EXPECT_EQ(s.FFT_Resampled, lib.resample(data, w.first, w.last, s.FFT_Length)) << w.first << " " << w.last;
    }
    // Data shorter than the window: past their end the resampled values are 0.
    for (const int kept : {2500, 2997, 2998, 2999, 3000, 3001}) {
        const std::vector<double> part(data.begin(), data.begin() + kept);
        NL_FFT_Spectrum s;
        ASSERT_EQ(calculate_FFT_spectrum(s, part, 100, 3000, 3001, 0.4, 3, 9), FFT_DONE);
        EXPECT_EQ(s.FFT_Resampled, lib.resample(part, 100, 3000, s.FFT_Length)) << kept;
        if (kept < 3001) {
            EXPECT_EQ(s.FFT_Resampled.back(), 0.0) << kept;
        }
    }
}

// Worked by hand: data[k] = 64 k + 3 over the window [5, 16] (N = 64) give t = 11 i / 64,
// j = 5 + floor(t) and u = t - floor(t), all exact, so output i is 64 (5 + t) + 3 = 323 +
// 11 i. With 16 samples the right neighbour j + 1 = 16 is missing from t = 10 on, that
// is from i = 59: those outputs are 0.
TEST(NLFFT, ResampledRampWorkedByHand) {
    for (const int count : {17, 16}) {
        std::vector<double> ramp(static_cast<std::size_t>(count));
        for (int k = 0; k < count; ++k) ramp[static_cast<std::size_t>(k)] = 64.0 * k + 3.0;
        NL_FFT_Spectrum s;
        ASSERT_EQ(calculate_FFT_spectrum(s, ramp, 5, 16, 17, 1.0, 3, 9), FFT_DONE);
        ASSERT_EQ(s.FFT_Length, 64);
        for (int i = 0; i < 64; ++i)
            EXPECT_EQ(s.FFT_Resampled[static_cast<std::size_t>(i)], count == 16 && i >= 59 ? 0.0 : 323.0 + 11.0 * i)
                << count << " " << i;
    }
}

TEST(NLFFT, LengthsBandsAndRatio) {
    struct Length_Case { int window; int N; };
    for (const Length_Case c : {Length_Case{11, 64}, Length_Case{1000, 4096}, Length_Case{1024, 8192}}) {
        NL_FFT_Spectrum s;
        EXPECT_EQ(calculate_FFT_spectrum(s, std::vector<double>(2000, 1.0), 0, c.window, 2000, 1.0, 3, 9), FFT_DONE);
        EXPECT_EQ(s.FFT_Length, c.N) << c.window;
    }
    // 2000 samples at dt 1: two bins per Hz. A 3 Hz peak is outside (3, 9); nothing at or
    // above 12 Hz is taken even with the band up to 20 Hz; 5 Hz has harmonics 5 and 10.
    struct Band_Case { const char* what; std::vector<std::pair<double, double>> parts; double lo, hi; double df; };
    const Band_Case bands[] = {
        {"strict lower bound", {{3.0, 1.0}, {4.0, 0.5}}, 3.0, 9.0, 4.0},
        {"strict upper bound", {{9.0, 1.0}, {6.0, 0.5}}, 3.0, 9.0, 6.0},
        {"below 12 Hz", {{15.0, 1.0}, {7.0, 0.01}}, 3.0, 20.0, 7.0},
        {"inside", {{8.0, 1.0}}, 3.0, 9.0, 8.0},
    };
    for (const Band_Case& c : bands) {
        NL_FFT_Spectrum s;
        calculate_FFT_spectrum(s, sines(2002, 1.0, c.parts), 0, 2000, 2002, 1.0, c.lo, c.hi);
        EXPECT_EQ(s.Dominant_Frequency, c.df) << c.what;
    }
    NL_FFT_Spectrum five, eight;
    const std::vector<double> v = sines(2002, 1.0, {{5.0, 1.0}, {10.0, 1.0}, {13.0, 1.0}});
    calculate_FFT_spectrum(five, v, 0, 2000, 2002, 1.0, 3, 9);
    const double D = five.FFT_Length / five.FFT_Sampling_Rate;
    const double p315 = get_FFT_longegral(3, 15, D, five.FFT_Length, five.FFT_Output);
    EXPECT_DOUBLE_EQ(five.Organization_Index,
                     (get_FFT_longegral(4.5, 5.5, D, five.FFT_Length, five.FFT_Output) +
                      get_FFT_longegral(9.5, 10.5, D, five.FFT_Length, five.FFT_Output)) / p315);
    calculate_FFT_spectrum(eight, v, 0, 2000, 2002, 1.0, 7.9, 8.1);
    EXPECT_EQ(eight.Dominant_Frequency, 8.0);
    EXPECT_DOUBLE_EQ(eight.Organization_Index, eight.Regularity_Index);  // 16 Hz is past 15

    // At 160 Hz or below the high band is empty: the ratio is 0.
    NL_FFT_Spectrum slow;
    calculate_FFT_spectrum(slow, sines(1002, 100.0, {{0.2, 1.0}}), 0, 1000, 1002, 100.0, 0.1, 1);
    EXPECT_LE(slow.FFT_Sampling_Rate, 160.0);
    EXPECT_EQ(slow.FFT_Ratio, 0.0);
}

TEST(NLFFT, NoBinInTheBandShortWindowsAndRefusals) {
    NL_FFT_Spectrum s;
    const std::vector<double> v = sines(2002, 1.0, {{5.0, 1.0}});
    ASSERT_EQ(calculate_FFT_spectrum(s, v, 0, 2000, 2002, 1.0, 3, 9), FFT_DONE);
    // Bins lie every 0.5 Hz: none strictly inside (9.1, 9.4).
    ASSERT_EQ(calculate_FFT_spectrum(s, v, 0, 2000, 2002, 1.0, 9.1, 9.4), FFT_DONE);
    EXPECT_EQ(s.Dominant_Frequency, NO_VALUE);
    EXPECT_EQ(s.Regularity_Index, NO_VALUE);
    EXPECT_EQ(s.Organization_Index, NO_VALUE);
    EXPECT_GT(s.FFT_Ratio, 0.0);
    const std::vector<std::string> lines = FFT_result_lines(s);
    EXPECT_EQ(lines[0], "DF= n/a");
    EXPECT_EQ(lines[1], "Regularity_Index= n/a");
    EXPECT_EQ(lines[2], "Organization_Index= n/a");
    EXPECT_NE(lines[3], "\nFFTr= n/a");
    // A silent window has no power from 1 Hz on: no ratio, and no number shown for it.
    NL_FFT_Spectrum silent;
    ASSERT_EQ(calculate_FFT_spectrum(silent, std::vector<double>(2002, 0.0), 0, 2000, 2002, 1.0, 3, 9), FFT_DONE);
    EXPECT_EQ(silent.FFT_Ratio, NO_VALUE);
    EXPECT_EQ(FFT_result_lines(silent)[3], "\nFFTr= n/a");

    // Refusals and short windows change nothing.
    struct Case { const char* what; int first, last, count; double dt; int status; };
    const Case cases[] = {
        {"10 samples", 5, 15, 2002, 1.0, FFT_TOO_SHORT},
        {"the FFT cap", 0, MAX_FFT_WINDOW, MAX_FFT_WINDOW + 10, 1.0, FFT_TOO_LONG},
        {"time step 0", 0, 2000, 2002, 0.0, FFT_NO_TIME_STEP},
        {"negative time step", 0, 2000, 2002, -1.0, FFT_NO_TIME_STEP},
    };
    ASSERT_EQ(calculate_FFT_spectrum(s, v, 0, 2000, 2002, 1.0, 3, 9), FFT_DONE);
    const std::vector<double> output = s.FFT_Output;
    for (const Case& c : cases) {
        EXPECT_EQ(calculate_FFT_spectrum(s, v, c.first, c.last, c.count, c.dt, 3, 9), c.status) << c.what;
        EXPECT_EQ(s.FFT_Output, output) << c.what;
        EXPECT_EQ(s.Dominant_Frequency, 5.0) << c.what;
    }
    // Out-of-range window ends fall back to the whole signal.
    EXPECT_EQ(calculate_FFT_spectrum(s, v, -4, 99999, 2002, 1.0, 3, 9), FFT_DONE);
    EXPECT_EQ(s.FFT_Length, 8192);
}

//---- Wavelets -------------------------------------------------------------------------------

struct NLWavelet : ::testing::Test {
    NL_Analysis_Model m;
    Scripted_User_Interaction ui;
    void fill(std::vector<double> samples, double dt = 1.0) {
        nl_fill(m, {nl_signal("a", std::move(samples), dt), nl_signal("b", std::vector<double>(10, 0.0), dt)});
    }
    const Electrogram_Analysis_State& a() const { return m.signal(0)->Analysis.get(); }
};

TEST_F(NLWavelet, MeanAndMaxAgainstReference) {
    const Reference_Case ref = load_reference_case("nl_wavelet");
    fill(ref.block("samples"));
    m.signal(0)->Analysis->Display_First_Sample = 100;
    m.signal(0)->Analysis->Display_Last_Sample = 800;
    Wavelet_Settings s;
    s.Use_Range = true;
    s.Scale_Min = 0.01;
    s.Scale_Max = 0.02;
    s.Scale_Step = 0.0025;
    for (const char* block : {"mean", "max"}) {
        s.Max_Combination = std::string(block) == "max";
        ASSERT_TRUE(recalculate_wavelet_spectrum_page(m, 0, s, ui));
        const std::vector<double>& expected = ref.block(block);
        ASSERT_EQ(a().Wavelet_Spectrum.size(), expected.size());
        const double top = *std::max_element(expected.begin(), expected.end());
        for (std::size_t i = 0; i < expected.size(); ++i)
            EXPECT_NEAR(a().Wavelet_Spectrum[i], expected[i], 1e-12 * top) << block << " " << i;
        // The peaks index the signal's samples.
        std::vector<int> peaks = m.Numerical_Library.get_peak_positions(expected, 0.1, 500, 80);
        ASSERT_FALSE(a().Peak_Positions.empty());
        ASSERT_EQ(a().Peak_Positions.size(), peaks.size());
        for (std::size_t i = 0; i < peaks.size(); ++i) EXPECT_EQ(a().Peak_Positions[i], peaks[i] + 100);
    }
    EXPECT_TRUE(ui.messages().empty());
}

TEST_F(NLWavelet, DefaultRangeUsesFiveScales) {
    std::mt19937 rng(3);
    std::normal_distribution<double> noise;
    std::vector<double> x(1400);
    for (double& v : x) v = noise(rng);
    fill(x);
    Wavelet_Settings s;
    s.Use_Range = true;
    ASSERT_TRUE(recalculate_wavelet_spectrum_page(m, 0, s, ui));
    // 0.10, 0.12, .. 0.18: 0.2 is not used.
    std::vector<double> sum(1399, 0.0);
    for (int i = 0; i < 5; ++i) {
        const std::vector<double> c = m.Numerical_Library.make_Continious_Wavelet_Transformation(x, 0, 1399, 0.1 + i * 0.02);
        for (std::size_t p = 0; p < sum.size(); ++p) sum[p] += c[p];
    }
    for (double& v : sum) v /= 5;
    EXPECT_EQ(a().Wavelet_Spectrum, sum);
    // The chart starts at i = 1.
    const NL_XY_Series chart = wavelet_spectrum_series(m, 0, false);
    ASSERT_EQ(chart.xs.size(), sum.size() - 1);
    EXPECT_EQ(chart.xs[0], 1.0);
    EXPECT_EQ(chart.ys[0], sum[1]);
}

TEST_F(NLWavelet, RefusalsKeepTheSpectrum) {
    fill(sines(600, 1.0, {{6.0, 1.0}}));
    Wavelet_Settings s;
    s.Scale_Min = 0.02;
    ASSERT_TRUE(recalculate_wavelet_spectrum_page(m, 0, s, ui));
    const std::vector<double> kept = a().Wavelet_Spectrum;
    struct Case { const char* what; double min, max, step; bool range; };
    const Case cases[] = {
        {"max below min", 0.03, 0.02, 0.01, true},
        {"max equal to min", 0.02, 0.02, 0.01, true},
        {"step beyond the range", 0.02, 0.03, 0.05, true},
        {"step 0", 0.02, 0.03, 0.0, true},
        {"negative step", 0.02, 0.03, -0.01, true},
        {"minimum scale 0", 0.0, 0.03, 0.01, true},
        {"single negative scale", -0.02, 0.03, 0.01, false},
    };
    for (const Case& c : cases) {
        ui.clear_messages();
        s.Scale_Min = c.min;
        s.Scale_Max = c.max;
        s.Scale_Step = c.step;
        s.Use_Range = c.range;
        ui.expect_message("The scale range holds no scale.");
        EXPECT_FALSE(recalculate_wavelet_spectrum_page(m, 0, s, ui)) << c.what;
        EXPECT_EQ(ui.messages(), std::vector<std::string>{"The scale range holds no scale."}) << c.what;
        EXPECT_EQ(a().Wavelet_Spectrum, kept) << c.what;
    }
    ui.clear_messages();
    s = {};
    m.signal(0)->Time_Step = 0.0;
    ui.expect_message("Time step not set!");
    EXPECT_FALSE(recalculate_wavelet_spectrum_page(m, 0, s, ui));
    EXPECT_EQ(ui.messages(), std::vector<std::string>{"Time step not set!"});
    EXPECT_EQ(a().Wavelet_Spectrum, kept);
}

TEST_F(NLWavelet, FilteredSourceBoundsTheWindow) {
    fill(sines(1000, 1.0, {{6.0, 1.0}}));
    m.signal(0)->Analysis->Display_First_Sample = 50;
    m.signal(0)->Analysis->Display_Last_Sample = 900;
    Wavelet_Settings s;
    s.Scale_Min = 0.01;
    s.Filtered_Source = true;
    // Empty after the Hilbert step: nothing changes, no message.
    EXPECT_FALSE(recalculate_wavelet_spectrum_page(m, 0, s, ui));
    EXPECT_TRUE(a().Wavelet_Spectrum.empty());
    m.signal(0)->Analysis->Filtered_Samples = sines(300, 1.0, {{6.0, 1.0}});
    ASSERT_TRUE(recalculate_wavelet_spectrum_page(m, 0, s, ui));
    EXPECT_EQ(a().Wavelet_Spectrum.size(), 299u - 50u);  // stop = 299
    m.signal(0)->Analysis->Display_First_Sample = 400;  // beyond the filtered samples: from 0
    ASSERT_TRUE(recalculate_wavelet_spectrum_page(m, 0, s, ui));
    EXPECT_EQ(a().Wavelet_Spectrum.size(), 299u);
    EXPECT_TRUE(ui.messages().empty());
    // A window without a sample (a view past the signal's end) is refused; the spectrum
    // stays.
    m.signal(0)->Analysis->Display_First_Sample = 1100;
    m.signal(0)->Analysis->Display_Last_Sample = 999;
    ui.expect_message("The analysis window holds no sample: no spectrum computed.");
    EXPECT_FALSE(recalculate_wavelet_spectrum_page(m, 0, s, ui));
    ui.verify();
    EXPECT_EQ(a().Wavelet_Spectrum.size(), 299u);
}

//---- Causality ------------------------------------------------------------------------------

struct NLCausality : ::testing::Test {
    NL_Analysis_Model m;
    Scripted_User_Interaction ui;
};

TEST_F(NLCausality, LagsAndCachedPhasesEqualTheLibraryCalls) {
    nl_fill(m, {nl_signal("a", sines(1500, 1.0, {{5.0, 1.0}, {7.0, 0.3}})),
                nl_signal("b", sines(1500, 2.0, {{5.0, 1.0}}), 2.0)});
    Causality_Settings s;
    const std::optional<NL_XY_Series> r = calculate_causality(m, s, ui);
    ASSERT_TRUE(r);
    // Lags 0, 5, .. 95 of the primary's dt, each + then -; lag 0 twice.
    ASSERT_EQ(r->xs.size(), 40u);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(r->xs[2 * i], 5.0 * i);
        EXPECT_EQ(r->xs[2 * i + 1], -5.0 * i);
        for (int sign : {1, -1})
            EXPECT_EQ(r->ys[2 * i + (sign < 0)],
                      m.Numerical_Library.get_MPC_between_electrograms(m.signal(0)->Samples, m.signal(1)->Samples, 180, 0,
                                                                       sign * 5 * i, 1.0))
                << i;
    }
    EXPECT_EQ(r->ys[0], r->ys[1]);
    s.Min_Lag = 20;
    const std::optional<NL_XY_Series> from20 = calculate_causality(m, s, ui);
    ASSERT_TRUE(from20);
    EXPECT_EQ(from20->xs.size(), 32u);
    EXPECT_EQ(from20->xs[0], 20.0);
    EXPECT_EQ(from20->xs[1], -20.0);
    EXPECT_TRUE(ui.messages().empty());
}

TEST_F(NLCausality, DelayedCopyPeaksAtTheNegativeLag) {
    // An irregular train (cycles 150 .. 250 ms) and its copy 20 ms later, both silent
    // for 300 ms at either end so that the copy is exact.
    std::mt19937 rng(17);
    std::uniform_int_distribution<int> cycle(150, 250);
    std::vector<double> a(4000, 0.0), b(4000, 0.0);
    for (int t = 300; t < 3700; t += cycle(rng))
        for (int k = 0; k < 6; ++k) {
            a[static_cast<std::size_t>(t + k)] = k < 3 ? 1.0 : -1.0;
            b[static_cast<std::size_t>(t + 20 + k)] = k < 3 ? 1.0 : -1.0;
        }
    nl_fill(m, {nl_signal("a", a), nl_signal("b", b)});
    const std::optional<NL_XY_Series> r = calculate_causality(m, {}, ui);
    ASSERT_TRUE(r);
    const std::size_t best = static_cast<std::size_t>(std::max_element(r->ys.begin(), r->ys.end()) - r->ys.begin());
    EXPECT_EQ(r->xs[best], -20.0);
    EXPECT_NEAR(r->ys[best], 1.0, 1e-9);
}

TEST_F(NLCausality, RefusalsAndEmptySources) {
    nl_fill(m, {nl_signal("a", sines(800, 1.0, {{5.0, 1.0}})), nl_signal("b", sines(800, 1.0, {{5.0, 1.0}}))});
    struct Case { const char* what; int step; double afcl; double dt2; bool filtered; const char* message; };
    const Case cases[] = {
        {"lag step under a sample", 0, 180, 1.0, false, "Lag step must be at least one sample."},
        {"period under a sample", 5, 0.5, 1.0, false, "AFCL must be at least one sample."},
        {"secondary time step 0", 5, 180, 0.0, false, "Time step not set!"},
        {"empty filtered source", 5, 180, 1.0, true, nullptr},
    };
    for (const Case& c : cases) {
        ui.clear_messages();
        m.signal(1)->Time_Step = c.dt2;
        Causality_Settings s;
        s.Lag_Step = c.step;
        s.AFCL = c.afcl;
        s.Filtered = c.filtered;
        if (c.message) ui.expect_message(c.message);
        EXPECT_FALSE(calculate_causality(m, s, ui).has_value()) << c.what;
        EXPECT_EQ(ui.messages(), c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{}) << c.what;
    }
}

}  // namespace
