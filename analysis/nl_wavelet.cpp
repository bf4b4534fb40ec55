/*
 * Transforms a window of one signal into a wavelet spectrum, detects peaks on it and hands over to
 * the model's interval step; the series functions turn the stored results into chart points. The
 * spectrum is indexed from the window's start, while stored peaks are indexed from the start of
 * the signal. The start is not stored but worked out again for the chart, so the chart needs the
 * same choice of raw or filtered source as the last rebuild.
 */
#include "analysis/nl_wavelet.h"

#include <algorithm>

#include "numerics/conversions.h"
#include "numerics/user_interaction.h"

const std::vector<double>& wavelet_source(const Electrogram& e, bool filtered) {
    return filtered ? e.Analysis.get().Filtered_Samples : e.Samples;
}

int wavelet_window_start(const Electrogram& e, const std::vector<double>& source) {
    const int first = e.Analysis.get().Display_First_Sample;
    // A first sample that is negative or past the end falls back to 0, as does an empty source.
    return first >= 0 && static_cast<std::size_t>(first) < source.size() ? first : 0;
}

bool recalculate_wavelet_spectrum_page(NL_Analysis_Model& m, int k, const Wavelet_Settings& s, User_Interaction& ui) {
    if (!m.selected_data_items_in_range()) return false;
    Electrogram* e = m.signal(k);
    if (!e) return false;
    const double dt = e->Time_Step;
    if (!valid_time_step(dt)) {
        ui.message(TIME_STEP_NOT_SET);
        return false;
    }
    const std::vector<double>& source = wavelet_source(*e, s.Filtered_Source);
    if (source.empty()) return false;
    if (e->Analysis.get().Display_Last_Sample < e->Analysis.get().Display_First_Sample) {
        ui.message(WAVELET_WINDOW_EMPTY);
        return false;
    }
    const int n = static_cast<int>(std::min<std::size_t>(source.size(), INT32_MAX));
    const int start = wavelet_window_start(*e, source);
    const int last = e->Analysis.get().Display_Last_Sample;
    // With n = 2500, a last sample of 1200 is kept, while 0 or 2500 becomes 2499.
    const int stop = last >= 1 && last < n ? last : n - 1;

    int K = 1;
    if (s.Use_Range) {
        // A millionth of a step of tolerance: 0.1 to 0.3 by 0.1 holds two steps, though
        // 0.3 - 0.1 falls just below 0.2 in binary.
        constexpr double STEP_TOLERANCE = 1e-6;
        // Scale_Max itself is not reached: those two steps are the scales 0.1 and 0.2. A step that
        // is not positive gives 0 and ends in the message below.
        K = s.Scale_Step > 0.0 ? trunc_to_int32((s.Scale_Max - s.Scale_Min) / s.Scale_Step + STEP_TOLERANCE) : 0;
    }
    // Written as a negation so that a NaN scale is refused too.
    if (K <= 0 || !(s.Scale_Min > 0.0)) {
        ui.message(NO_SCALE_IN_RANGE);
        return false;
    }

    Tamrel_Numerical_Library& lib = m.Numerical_Library;
    std::vector<double> spectrum;
    if (!s.Use_Range) {
        spectrum = lib.make_Continious_Wavelet_Transformation(source, start, stop, s.Scale_Min);
    } else {
        // Curve by curve: the mean is the sum in scale order divided by K, the maximum
        // starts from 0.
        for (int i = 0; i < K; ++i) {
            const std::vector<double> curve =
                lib.make_Continious_Wavelet_Transformation(source, start, stop, s.Scale_Min + i * s.Scale_Step);
            // The first curve sets the length; count keeps later ones within it.
            if (i == 0) spectrum.assign(curve.size(), 0.0);
            const std::size_t count = std::min(curve.size(), spectrum.size());
            for (std::size_t p = 0; p < count; ++p)
                spectrum[p] = s.Max_Combination ? std::max(spectrum[p], curve[p]) : spectrum[p] + curve[p];
        }
        if (!s.Max_Combination)
            for (double& v : spectrum) v /= K;
    }
    // First write to the signal, after the last refusal, so a failed call keeps the earlier
    // spectrum and peaks.
    Electrogram_Analysis_State& a = e->Analysis.edit();
    a.Wavelet_Spectrum = std::move(spectrum);
    // Window and blanking go in as whole samples: 40 ms at a step of 0.5 is 80.
    a.Peak_Positions = lib.get_peak_positions(a.Wavelet_Spectrum, s.Threshold, trunc_to_int32(s.Window / dt),
                                              trunc_to_int32(s.Blanking / dt));
    // From spectrum index to signal index: peak 30 in a window starting at 1000 becomes 1030. This
    // comes before the interval step, which then finds final positions.
    for (int& p : a.Peak_Positions) p += start;
    m.run_interval_step(k);
    return true;
}

NL_XY_Series wavelet_spectrum_series(const NL_Analysis_Model& m, int k, bool filtered) {
    NL_XY_Series out;
    const Electrogram* e = m.signal(k);
    if (!e) return out;
    const std::vector<double>& w = e->Analysis.get().Wavelet_Spectrum;
    const int start = wavelet_window_start(*e, wavelet_source(*e, filtered));
    for (std::size_t i = 1; i < w.size(); ++i) {
        out.xs.push_back((start + static_cast<double>(i)) * e->Time_Step);
        out.ys.push_back(w[i]);
    }
    return out;
}

NL_XY_Series wavelet_peak_series(const NL_Analysis_Model& m, int k) {
    NL_XY_Series out;
    const Electrogram* e = m.signal(k);
    if (!e) return out;
    for (int p : e->Analysis.get().Peak_Positions) {
        // No start is added here, as positions already count from the signal's first sample: 1030
        // at 0.5 is drawn at 515.
        out.xs.push_back(p * e->Time_Step);
        out.ys.push_back(0.0);
    }
    return out;
}
