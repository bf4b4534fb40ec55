#pragma once
// Signals for the signal analysis model's tests.

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "analysis/nl_analysis_model.h"

// An electrogram named name with the given samples and time step.
inline Electrogram nl_signal(const std::string& name, std::vector<double> samples, double dt = 1.0) {
    Electrogram e;
    e.Name = name;
    e.Samples = std::move(samples);
    e.Time_Step = dt;
    return e;
}

// n samples of a sine of the given period (samples) and amplitude.
inline std::vector<double> nl_sine(int n, double period, double amplitude = 1.0) {
    std::vector<double> v(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) v[static_cast<std::size_t>(i)] = amplitude * std::sin(2.0 * std::numbers::pi * i / period);
    return v;
}

// n zeros with an impulse of height 1 at every multiple of spacing (from spacing).
inline std::vector<double> nl_impulses(int n, int spacing) {
    std::vector<double> v(static_cast<std::size_t>(n), 0.0);
    for (int i = spacing; i < n; i += spacing) v[static_cast<std::size_t>(i)] = 1.0;
    return v;
}

// A model holding the given signals, primary 0 and secondary 1 (or 0 for one signal).
inline void nl_fill(NL_Analysis_Model& model, const std::vector<Electrogram>& signals) {
    for (const Electrogram& e : signals) model.add_signal(e, {});
    model.Primary_Signal_Index = 0;
    model.Secondary_Signal_Index = signals.size() > 1 ? 1 : 0;
}
