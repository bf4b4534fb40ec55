#pragma once
// The time axis and the per-region occurrence counts behind the LA-RA regional plots.
//
// The plots sample an AcQMap recording every 5 samples, t = 0, 5, 10, ... while t < N,
// and look at the centred window of w = trunc(window_ms / p) samples around each t:
// lo = trunc(t - h), hi = trunc(t + h) with h = w * 0.5.
//
//   std::optional<Regional_Time_Axis> axis = regional_time_axis(study.Surfaces[0], 1000.0);
//   if (axis) counts = regional_occurrence_counts(map, "LIA", {41, 42}, axis->lows(), axis->highs());

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class Surface_Class;

struct Regional_Time_Axis {
    static constexpr int Step = 5;  // samples between time points
    double Period = 0.0;            // p, ms per sample
    long Samples = 0;               // N, samples of the recording
    std::int32_t Window = 0;        // w, samples
    double Half = 0.0;              // h = w * 0.5

    // Number of time points t < N.
    std::size_t count() const;
    double t(std::size_t k) const { return static_cast<double>(Step) * static_cast<double>(k); }
    double x(std::size_t k) const { return Period * t(k); }
    long lo(std::size_t k) const;
    long hi(std::size_t k) const;
    std::vector<long> lows() const;
    std::vector<long> highs() const;
};

// The axis of map 0's first data point of set 0 (its roving signal's Time_Step and
// sample count) for a window of window_ms; nullopt when that point is missing or its
// Time_Step is not finite and > 0. window_ms is checked by the caller.
std::optional<Regional_Time_Axis> regional_time_axis(const Surface_Class& map0, double window_ms);

// counts[j][k]: the non-deleted occurrences of the kind ("LIA", "LRA", "Focal") that
// overlap [lo[k], hi[k]] (Start_Ptr <= hi, Stop_Ptr >= lo) and whose central node's first
// triangle carries segment_ids[j]; equal to
// get_number_of_occurrences_in_time_window_in_segment(kind, lo[k], hi[k], segment_ids[j])
// (node 0 counts like any other). An unknown kind gives zeros. lo and hi have one entry
// per time point. Memory: the counts plus the sorted bounds of the occurrences.
std::vector<std::vector<int>> regional_occurrence_counts(const Surface_Class& map, const std::string& kind,
                                                         const std::vector<int>& segment_ids,
                                                         const std::vector<long>& lo, const std::vector<long>& hi);
