// Voltage, duration and fractionation maps: one number per data point from its roving
// electrogram, spread over the mesh.

#include "model/computational_module.h"
#include "numerics/no_value.h"
#include "numerics/sample_count.h"
#include "numerics/user_interaction.h"
#include "surface/egm_maps_frame.h"
#include "surface/surface.h"

#include <optional>

using namespace egm_maps;

namespace {

// Mean peak-to-peak amplitude of the whole segments of segment_ms; NO_VALUE when the
// signal holds no whole segment (0 mV would map as scar) or the segment is not a positive
// sample count.
double mean_segment_amplitude(const Electrogram& egm, double segment_ms, Tamrel_Numerical_Library& library) {
    // The segment length in samples depends on the signal's own time step, so it is worked out per
    // electrogram. It must be tested before use, because an empty result cannot be dereferenced
    // and a zero would divide by zero below.
    const std::optional<std::int32_t> L = samples_from_ms(segment_ms, egm.Time_Step);
    if (!L || *L <= 0) return NO_VALUE;
    // Integer division drops an incomplete tail: 2500 samples with L = 1000 give k = 2, and the
    // last 500 samples do not count.
    const std::int64_t k = static_cast<std::int64_t>(egm.Samples.size()) / *L;
    if (k == 0) return NO_VALUE;
    double sum = 0.0;
    for (std::int64_t s = 0; s < k; ++s) {
        double min = 0.0, max = 0.0, mean = 0.0, sd = 0.0;
        // Segment s starts where segment s - 1 ended. The products are formed in 64 bits, and (s +
        // 1) * L never exceeds the sample count because k was rounded down.
        library.calculate_max_min_mean_vec_ranged(egm.Samples, static_cast<int>(s * *L),
                                                  static_cast<int>((s + 1) * *L), &min, &max, &mean, &sd);
        // Each segment adds its own peak-to-peak value, so one large deflection raises a single
        // term and not the whole result: segments of 0.4 and 0.8 average to 0.6.
        sum += max - min;
    }
    return sum / static_cast<double>(k);
}

// Onset (algorithm 8) and offset (9) of the roving deflection in the annotation window;
// the duration in ms and the onset/offset pair in Activity_Intervals, or NO_VALUE with the
// intervals empty.
double egm_duration(Data_Point& point, const Computational_Module_Class& onset_parameters,
                    const Computational_Module_Class& offset_parameters) {
    Electrogram& egm = point.Roving_Signal;
    // Clearing comes before the first return, so that a point that fails now does not keep the
    // interval of an earlier run.
    egm.Activity_Intervals.clear();
    const double ts = egm.Time_Step;
    const double ref = point.Reference_Annotation;
    // Both window bounds are divided by the time step, so zero has to be ruled out first.
    if (ts == 0.0) return NO_VALUE;
    // The window is given in ms relative to the reference annotation, which is a sample index.
    // With ref = 1000, a begin of -50 ms and a step of 0.5 ms, start is 1000 - 100 = 900.
    const std::optional<std::int32_t> start =
        checked_trunc_to_int32(ref + static_cast<double>(onset_parameters.Window_Begin_ms) / ts);
    const std::optional<std::int32_t> end =
        checked_trunc_to_int32(ref + static_cast<double>(onset_parameters.Window_End_ms) / ts);
    if (!start || !end) return NO_VALUE;
    // Both outputs start as the integer form of NO_VALUE, so a detector that leaves its output
    // untouched is read below as having found nothing. The test must use the same cast, since the
    // variables are integers.
    int onset = static_cast<int>(NO_VALUE);
    int offset = static_cast<int>(NO_VALUE);
    onset_parameters.detect_single_activation(egm.Samples, *start, *end, &onset, ts);
    offset_parameters.detect_single_activation(egm.Samples, *start, *end, &offset, ts);
    // Nothing is stored until both ends are known, so Activity_Intervals holds either a full pair
    // or nothing.
    if (onset == static_cast<int>(NO_VALUE) || offset == static_cast<int>(NO_VALUE)) return NO_VALUE;
    egm.Activity_Intervals.push_back(onset);
    egm.Activity_Intervals.push_back(offset);
    // The difference is taken in double, where it cannot overflow as int could, and then scaled to
    // ms: onset 900 and offset 1010 at 0.5 ms give 55 ms.
    return (static_cast<double>(offset) - static_cast<double>(onset)) * ts;
}

// Restores a member when the scope ends, however it ends.
class Restore_Int {
public:
    // Only a reference to the target is kept, so the target must outlive this object. Copying is
    // deleted because a second copy would write the saved value back at a moment of its own.
    explicit Restore_Int(int& target) : target_(target), saved_(target) {}
    ~Restore_Int() { target_ = saved_; }
    Restore_Int(const Restore_Int&) = delete;
    Restore_Int& operator=(const Restore_Int&) = delete;

private:
    int& target_;
    int saved_;
};

}  // namespace

std::string Surface_Class::calculate_voltage_amplitude_map(int set, Computational_Module_Class* parameters,
                                                           User_Interaction* ui) {
    const std::string name = "Mean AF voltage";
    // The kind is registered before the point count is looked at, because complete_value needs it
    // for an empty set too.
    const int kind = add_value_kind(*this, name, "mV", false);
    const int n = points_in(*this, set);
    // Every slot starts as NO_VALUE, and with n = 0 the vector is simply empty.
    std::vector<double> values(static_cast<std::size_t>(n), NO_VALUE);
    if (n > 0) {
        auto& points = Data_Point_Set[static_cast<std::size_t>(set)].Data_Points;
        const double segment_ms = parameters->Voltage_Segment_ms;
        for_each_point(
            n, worker_threads(*this),
            [&](int i, Tamrel_Numerical_Library& library) {
                // A worker writes only slot i for the point it was given, so the shared vector
                // needs no lock.
                values[static_cast<std::size_t>(i)] =
                    mean_segment_amplitude(points[static_cast<std::size_t>(i)].Roving_Signal, segment_ms, library);
            },
            [&](int i) { progress_counter(ui, "Processing dp: ", i, n, 30); },
            ui);
        store_values(*this, set, name, values);
    }
    complete_value(*this, set, kind, ui);
    return name;
}

std::string Surface_Class::calculate_egm_duration_map(int set, Computational_Module_Class* parameters,
                                                      User_Interaction* ui) {
    const std::string name = "EGM duration";
    const int kind = add_value_kind(*this, name, "ms", true);
    // The parameters belong to the caller and their algorithm is overwritten twice below. The
    // guard has to exist before the first overwrite to save the caller's choice.
    Restore_Int restore(parameters->Annotation_Algorithm);
    const int n = points_in(*this, set);
    if (n > 0) {
        // The detector reads the algorithm from the parameters: one copy per algorithm,
        // shared read-only by the workers.
        parameters->Annotation_Algorithm = ANNOTATION_ONSET;
        const Computational_Module_Class onset_parameters = *parameters;
        // The onset copy has already been taken, so this change reaches only the offset copy.
        // Apart from the algorithm the two copies are equal, which is why egm_duration can read
        // the window from either.
        parameters->Annotation_Algorithm = ANNOTATION_OFFSET;
        const Computational_Module_Class offset_parameters = *parameters;
        std::vector<double> values(static_cast<std::size_t>(n), NO_VALUE);
        auto& points = Data_Point_Set[static_cast<std::size_t>(set)].Data_Points;
        for_each_point(
            n, worker_threads(*this),
            [&](int i, Tamrel_Numerical_Library&) {
                // Besides returning the duration, this call rewrites the activity interval of
                // point i. That is safe between workers only while each index is handled once.
                values[static_cast<std::size_t>(i)] =
                    egm_duration(points[static_cast<std::size_t>(i)], onset_parameters, offset_parameters);
            },
            [&](int i) { progress_counter(ui, "Processing dp: ", i, n, 30); },
            ui);
        store_values(*this, set, name, values);
    }
    complete_value(*this, set, kind, ui);
    return name;
}

std::string Surface_Class::calculate_microfractionation_map(int set, Computational_Module_Class* parameters,
                                                            User_Interaction* ui) {
    const std::string name = "Microfractionation";
    const int kind = add_value_kind(*this, name, "", true);
    progress_add(ui, "Calculating microfractionation map...");
    const int n = points_in(*this, set);
    if (n > 0) {
        // The settings are read once, so all points are measured with the same measure and
        // percentile.
        const int measure = parameters->Microfractionation_Measure;
        const double percentile = parameters->Microfractionation_Percentile;
        std::vector<double> values(static_cast<std::size_t>(n), NO_VALUE);
        auto& points = Data_Point_Set[static_cast<std::size_t>(set)].Data_Points;
        for_each_point(
            n, worker_threads(*this),
            [&](int i, Tamrel_Numerical_Library& library) {
                const Electrogram& egm = points[static_cast<std::size_t>(i)].Roving_Signal;
                // The 50 ms window is converted for each point, as time steps may differ between
                // electrograms: at 0.5 ms it is 100 samples.
                const std::optional<std::int32_t> window = samples_from_ms(50.0, egm.Time_Step);
                // Without a positive window the library is not called and the point gets NO_VALUE,
                // the same marker the other maps here use for a point that cannot be measured.
                values[static_cast<std::size_t>(i)] =
                    (window && *window > 0)
                        ? library.get_micro_fractionation(egm.Samples, measure, percentile, *window)
                        : NO_VALUE;
            },
            [&](int i) { progress_counter(ui, "Calculating microfractionation, processing dp: ", i, n, 10); },
            ui);
        store_values(*this, set, name, values);
    }
    progress_add(ui, "Interpolating map...");
    complete_value(*this, set, kind, ui);
    return name;
}
