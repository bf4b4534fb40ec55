/*
 * Finds the sample at which a signal activates, using the annotation settings, and stores those
 * settings as a versioned record. The window methods turn milliseconds around a reference index
 * into sample bounds; detect_single_activation takes such bounds, applies a voltage gate and runs
 * the search that Annotation_Algorithm selects. Onset and offset go on to detect_onset_offset,
 * which searches an envelope of a wider stretch of the signal. Bounds may reach past the signal,
 * so the scans clip them with valid_range first. Detection only reads the settings.
 */
#include "model/computational_module.h"

#include "model/record_stream.h"
#include "numerics/conversions.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <istream>
#include <ostream>

namespace {

// Negative, so it cannot be mistaken for a sample index.
constexpr int NO_POSITION = static_cast<int>(NO_VALUE);

// Entries are looked up by algorithm index, so their order must follow Annotation_Algorithm_Index.
// An entry left out would be a null pointer, from which annotation_algorithm_name cannot build a
// string.
const char* const ALGORITHM_NAMES[ANNOTATION_ALGORITHMS_NUMBER] = {
    "Maximum Value",
    "Minimum Value",
    "Maximum Down Slope",
    "Maximum Up Slope",
    "Maximum Slope (Up+Down)",
    "Maximum deviation from baseline",
    "Crossing the zero line",
    "According to local peak",
    "Onset of local deflection",
    "Offset of local deflection",
};

// The part of [start, end) that lies inside a signal of n samples; samples outside
// the signal are skipped by every scan, so scanning this range is the same.
struct Valid_Range {
    std::int64_t first;
    std::int64_t last;  // exclusive
};

// With n = 40, [-20, 50) becomes [0, 40), and [60, 80) becomes the empty [60, 60). The last bound
// is never below the first, which detect_onset_offset needs when it sizes its segment from their
// difference.
Valid_Range valid_range(std::int64_t start, std::int64_t end, std::int64_t n) {
    Valid_Range r{std::max<std::int64_t>(start, 0), std::min<std::int64_t>(end, n)};
    if (r.last < r.first) r.last = r.first;
    return r;
}

}  // namespace

std::string annotation_algorithm_name(int index) {
    if (index < 0 || index >= ANNOTATION_ALGORITHMS_NUMBER) return std::string();
    return ALGORITHM_NAMES[index];
}

Computational_Module_Class::Computational_Module_Class() = default;

// With ref 500, a step of 2 ms and a begin of -100 ms this gives 450. The result may be negative
// near the start of a signal; the detector clips it.
int Computational_Module_Class::window_start_sample(int ref, double ts) const {
    return trunc_to_int32(ref + Window_Begin_ms / ts);
}

int Computational_Module_Class::window_end_sample(int ref, double ts) const {
    return trunc_to_int32(ref + Window_End_ms / ts);
}

//---------------------------------------------------------------------------------
// Record

int Computational_Module_Class::save_object_to_stream(std::ostream* out) const {
    Record_Output rec(*out);
    return save_object_to_stream(rec);
}

int Computational_Module_Class::save_object_to_stream(Record_Output& out) const {
    // Field by field: the two bools leave the reals unaligned.
    out.write<std::int32_t>(Record_Version);
    // The order of these writes is the record layout and must match the reads in
    // load_object_from_stream. Another field needs a new version number and a branch for it there.
    out.write<std::int32_t>(Annotation_Algorithm);
    out.write_bool(Individual_Reference_Annotation);
    out.write_bool(Automatic_Annotation);
    out.write(Min_Voltage_For_LAT_mV);
    out.write(Max_Projection_Distance_mm);
    out.write<std::int32_t>(Window_Begin_ms);
    out.write<std::int32_t>(Window_End_ms);
    out.write(Onset_Offset_SD_Window_ms);
    out.write(Onset_Offset_Threshold_Percent);
    out.write<std::int32_t>(Onset_Offset_Envelope_Mode);
    // Single writes are not checked; the state asked for here covers them together.
    return out.failed() ? -1 : 1;
}

int Computational_Module_Class::load_object_from_stream(std::istream* in) {
    Record_Input rec(*in);
    return load_object_from_stream(rec);
}

int Computational_Module_Class::load_object_from_stream(Record_Input& in) {
    std::int32_t version = 0;
    if (!in.read_version(version)) return -1;
    if (version != 1 && version != 2) {
        in.reject_version();
        return -1;
    }
    // The index is kept as read, without a range check; the detector's default branch finds no
    // position for an unknown one.
    in.read(Annotation_Algorithm);
    in.read_bool(Individual_Reference_Annotation);
    in.read_bool(Automatic_Annotation);
    in.read(Min_Voltage_For_LAT_mV);
    // These eight bytes must be consumed although nothing keeps them, or
    // Max_Projection_Distance_mm would take them and the later fields would be read from the wrong
    // place.
    if (version == 1) {
        double discarded = 0.0;  // a setting the older record kept here
        in.read(discarded);
    }
    in.read(Max_Projection_Distance_mm);
    in.read(Window_Begin_ms);
    in.read(Window_End_ms);
    in.read(Onset_Offset_SD_Window_ms);
    in.read(Onset_Offset_Threshold_Percent);
    in.read(Onset_Offset_Envelope_Mode);
    return 1;
}

//---------------------------------------------------------------------------------
// Detector

template <typename T>
void Computational_Module_Class::detect_single_activation(const std::vector<T>& x, int start, int end,
                                                          int* position, double time_step_ms) const {
    *position = NO_POSITION;
    if (start >= end) return;

    // Signed, so that n - 1 is -1 for an empty signal instead of wrapping round to a huge count.
    const std::int64_t n = static_cast<std::int64_t>(x.size());
    const Valid_Range r = valid_range(start, end, n);

    // Voltage gate: some sample must stand strictly above the minimum voltage.
    bool above = false;
    // Either polarity opens the gate, and one sample is enough. Only [start, end) counts, also for
    // onset and offset, whose later search covers a wider segment.
    for (std::int64_t i = r.first; i < r.last && !above; ++i) {
        const T a = std::abs(x[i]);
        if (static_cast<double>(a) > Min_Voltage_For_LAT_mV) above = true;
    }
    if (!above) return;

    // Differences x[j+1] - x[j] for j in [start, end - 1) with both samples present.
    const Valid_Range d_range = valid_range(start, std::int64_t(end) - 1, n - 1);

    std::int64_t best_pos = -1;
    switch (Annotation_Algorithm) {
        case ANNOTATION_MAXIMUM_VALUE: {
            double best = DBL_MIN;
            for (std::int64_t i = r.first; i < r.last; ++i) {
                const double v = x[i];
                // The strict comparison keeps the first of equal values: 0.2, 0.5, 0.5 gives index
                // 1. The other extreme searches settle ties the same way.
                if (v > best) { best = v; best_pos = i; }
            }
            break;
        }
        case ANNOTATION_MINIMUM_VALUE: {
            // Unlike the maximum, this start value lets a window of only positive samples have a
            // minimum.
            double best = DBL_MAX;
            for (std::int64_t i = r.first; i < r.last; ++i) {
                const double v = x[i];
                if (v < best) { best = v; best_pos = i; }
            }
            break;
        }
        case ANNOTATION_MAXIMUM_DOWN_SLOPE:
        case ANNOTATION_MAXIMUM_UP_SLOPE:
        case ANNOTATION_MAXIMUM_SLOPE: {
            if (!(std::int64_t(end) - 1 > start)) break;
            const int alg = Annotation_Algorithm;
            double best = (alg == ANNOTATION_MAXIMUM_DOWN_SLOPE) ? DBL_MAX : DBL_MIN;
            for (std::int64_t j = d_range.first; j < d_range.last; ++j) {
                // The position is the sample before the step. For 0, 1, 5, 4 the differences are
                // 1, 4, -1, so the up slope gives 1, the down slope 2 and the combined slope 1. No
                // division by the time step is needed, as even spacing does not change which step
                // is largest.
                const T d = static_cast<T>(x[j + 1] - x[j]);
                double v = d;
                if (alg == ANNOTATION_MAXIMUM_DOWN_SLOPE) {
                    if (v < best) { best = v; best_pos = j; }
                    continue;
                }
                if (alg == ANNOTATION_MAXIMUM_SLOPE) v = static_cast<double>(std::abs(d));
                if (v > best) { best = v; best_pos = j; }
            }
            break;
        }
        case ANNOTATION_MAXIMUM_DEVIATION: {
            double best = DBL_MIN;
            for (std::int64_t i = r.first; i < r.last; ++i) {
                const double v = static_cast<double>(std::abs(x[i]));
                if (v > best) { best = v; best_pos = i; }
            }
            break;
        }
        case ANNOTATION_ZERO_CROSSING: {
            std::int64_t pmax = -1, pmin = -1;
            double vmax = DBL_MIN, vmin = DBL_MAX;
            for (std::int64_t i = r.first; i < r.last; ++i) {
                const double v = x[i];
                if (v > vmax) { vmax = v; pmax = i; }
                if (v < vmin) { vmin = v; pmin = i; }
            }
            // Ordering the two peaks lets one loop serve both falling and rising deflections.
            const std::int64_t lo = std::min(pmax, pmin);
            const std::int64_t hi = std::max(pmax, pmin);
            // Keeping k from 2 to n - 3 makes x[k - 2] and x[k + 2] valid.
            for (std::int64_t k = std::max<std::int64_t>(lo, 2); k < hi && k < n - 2; ++k) {
                const T p1 = static_cast<T>(x[k - 1] * x[k + 1]);
                const T p2 = static_cast<T>(x[k - 2] * x[k + 2]);
                // The signs must differ at one and at two samples' distance, so a lone dip does
                // not count. In 3, 2, 1, -1, -2, -3 index 2 passes (2 * -1 and 3 * -2); in 3, 2,
                // 1, -1, 2 it fails, since 3 * 2 is positive.
                if (static_cast<double>(p1) < 0.0 && static_cast<double>(p2) < 0.0) {
                    best_pos = k;
                    break;
                }
            }
            break;
        }
        case ANNOTATION_ONSET:
        case ANNOTATION_OFFSET:
            *position = detect_onset_offset(x, start, end, time_step_ms);
            return;
        default:  // 7 (the data point picks a local peak itself) and unknown indices
            break;
    }
    if (best_pos >= 0) *position = static_cast<int>(best_pos);
}

// The envelope procedure of algorithms 8 (first index reaching the cutoff) and 9 (last).
template <typename T>
int Computational_Module_Class::detect_onset_offset(const std::vector<T>& x, int start, int end,
                                                    double ts) const {
    // The step is a divisor below, so zero, infinite and NaN steps end here.
    if (ts == 0.0 || !std::isfinite(ts)) return NO_POSITION;
    const std::int64_t n = static_cast<std::int64_t>(x.size());

    // The segment is widened by half an SD window on each side. With 30 ms, a 1 ms step and the
    // window [100, 200), es is 85 and ee 215.
    const double half = Onset_Offset_SD_Window_ms * 0.5 / ts;
    const double es_real = start - half;
    // If widening would pass the beginning of the signal, the window's own start is used, not 0: a
    // start of 10 stays 10. The end falls back likewise when ee_real reaches n.
    const std::int64_t es = (es_real < 0) ? start : trunc_to_int32(es_real);
    const double ee_real = end + half;
    const std::int64_t ee = (ee_real < static_cast<double>(n)) ? trunc_to_int32(ee_real) : end;

    // The valid samples x[es] .. x[ee - 2]; envelope index i stands for signal index base + i.
    const Valid_Range seg = valid_range(es, ee - 1, n);
    const std::int64_t base = seg.first;
    std::vector<double> segment(static_cast<std::size_t>(seg.last - seg.first));
    for (std::int64_t i = seg.first; i < seg.last; ++i)
        segment[static_cast<std::size_t>(i - seg.first)] = static_cast<double>(x[i]);

    const int window = trunc_to_int32(Onset_Offset_SD_Window_ms / ts);
    // The envelope routines keep no state, so a local instance serves this const call.
    Tamrel_Numerical_Library lib;
    std::vector<double> envelope;
    // An unknown mode leaves the envelope empty, so p stays -1 and no position is returned.
    switch (Onset_Offset_Envelope_Mode) {
        case 0:
        case 1: envelope = lib.get_sliding_SD_of_signal(segment, window); break;
        case 2: envelope = lib.get_abs_sum_in_window(segment, window); break;
        case 3: envelope = lib.get_abs_sum_in_window(lib.get_sliding_SD_of_signal(segment, window), window); break;
        default: break;
    }

    const std::int64_t m = static_cast<std::int64_t>(envelope.size());
    double peak = DBL_MIN;
    std::int64_t p = -1;
    for (std::int64_t i = 0; i < m; ++i) {
        if (envelope[i] > peak) { peak = envelope[i]; p = i; }
    }
    if (p < 0) return NO_POSITION;
    // With a peak of 0.8 and 30 percent the cutoff is 0.24. The envelope 0.1, 0.3, 0.8, 0.5, 0.2
    // then gives index 1 as onset and 3 as offset, to which base is added.
    const double cutoff = Onset_Offset_Threshold_Percent / 100.0 * peak;
    if (Annotation_Algorithm == ANNOTATION_ONSET) {
        // The scan runs from the segment's beginning towards the peak, so an earlier bump that
        // reaches the cutoff is taken as the onset.
        for (std::int64_t i = 0; i <= p; ++i)
            if (envelope[i] >= cutoff) return static_cast<int>(base + i);
    } else {
        // This mirrors the onset scan from the far end, so the last value at or above the cutoff
        // wins.
        for (std::int64_t k = m - 1; k >= p; --k)
            if (envelope[k] >= cutoff) return static_cast<int>(base + k);
    }
    // Reached when the threshold is above 100 percent, because then not even the peak meets the
    // cutoff.
    return NO_POSITION;
}

// The template bodies are visible only here, and the header declares these instances extern.
// Another sample type needs a line in both places, or its callers will not link.
template void Computational_Module_Class::detect_single_activation<double>(const std::vector<double>&, int, int,
                                                                          int*, double) const;
template void Computational_Module_Class::detect_single_activation<float>(const std::vector<float>&, int, int,
                                                                         int*, double) const;
