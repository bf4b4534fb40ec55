/*
 * Re-annotates the activation times of data points, moves their reference annotations to the best
 * match of a template, and lists the steepest slopes of a point's signals. Re-annotating a set
 * goes point by point through the single-point function and sums its counts, which can then be put
 * into words for the user. Template alignment changes a point's reference annotation only when a
 * usable match is found. The slope report places its window around that same annotation, so its
 * windowed figures follow any earlier alignment.
 */
#include "surface/electrogram_annotation.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "model/computational_module.h"
#include "model/data_point.h"
#include "model/data_point_set.h"
#include "numerics/conversions.h"
#include "numerics/index_checks.h"
#include "numerics/user_interaction.h"
#include "surface/surface.h"

namespace {

// A time step that a division or a step in samples may use.
bool time_step_valid(double dt) { return std::isfinite(dt) && dt > 0; }

}  // namespace

Reannotation_Counts update_LAT_annotation_of_point(Data_Point& point, std::vector<Value_Description_Class>& table,
                                                   const Computational_Module_Class& parameters) {
    // The annotation has to be renewed first, since the values computed next are meant to reflect
    // it. The leading 1 counts this point whatever happens to its values.
    point.find_roving_catheter_LAT_in_data_point(parameters);
    return {1, point.calculate_values_in_data_point(table, parameters)};
}

Reannotation_Counts update_LAT_annotation_of_set(Surface_Class& map, const Computational_Module_Class& parameters) {
    Reannotation_Counts counts;
    // Only the current set is processed. If the index points to no set, the initial counts are
    // returned and nothing changes.
    Data_Point_Set_Class* set = checked_at(map.Data_Point_Set, map.Current_Data_Points_Set_Ptr);
    if (!set) return counts;
    for (Data_Point& point : set->Data_Points) {
        const Reannotation_Counts one = update_LAT_annotation_of_point(point, map.Values_List.Values_Table, parameters);
        counts.Points += one.Points;
        counts.Values += one.Values;
    }
    return counts;
}

namespace {

// The singular is used for exactly 1, so zero reads "0 points".
std::string counted(int n, const char* one, const char* many) { return std::to_string(n) + " " + (n == 1 ? one : many); }

}  // namespace

// The last two parts appear only when their counts are positive. With 12 points, 30 values
// changed, 2 kept and 1 without LAT, the text is "Re-annotated 12 points: 30 values changed, 2
// kept as they were (could not be recomputed), 1 point left without a LAT."
std::string reannotation_text(const Reannotation_Counts& counts) {
    std::string text = "Re-annotated " + counted(counts.Points, "point", "points") + ": " +
                       counted(counts.Values.Changed, "value", "values") + " changed";
    if (counts.Values.Kept > 0)
        text += ", " + std::to_string(counts.Values.Kept) + " kept as they were (could not be recomputed)";
    if (counts.Values.Without_LAT > 0)
        text += ", " + counted(counts.Values.Without_LAT, "point", "points") + " left without a LAT";
    return text + ".";
}

// Returns how many points kept their old reference annotation. Channel 1 searches the reference
// signal, any other number the ECG.
int align_reference_bars(Data_Point_Set_Class& set, const std::vector<double>& templ, int channel,
                         Template_Similarity similarity, Tamrel_Numerical_Library& library, User_Interaction& ui) {
    const std::size_t n = set.Data_Points.size();
    int kept = 0;
    std::vector<double> curve;
    for (std::size_t i = 0; i < n; ++i) {
        if (i % 10 == 0) progress_replace(&ui, "Processing point:" + std::to_string(i) + "/" + std::to_string(n));
        Data_Point& point = set.Data_Points[i];
        const Electrogram& signal = channel == 1 ? point.Reference_Signal : point.ECG_Signal;
        const double dt = signal.Time_Step;
        // The template has to be shorter than the signal to be slid along it. A point that fails
        // either test counts as kept.
        if (!time_step_valid(dt) || signal.Samples.size() <= templ.size()) {
            ++kept;
            continue;
        }
        // One comparison per millisecond, at least every sample.
        const int step = std::max(1, trunc_to_int32(1.0 / dt));
        switch (similarity) {
            case Template_Similarity::Correlation: curve = library.get_correlation_vector(signal.Samples, templ, step); break;
            case Template_Similarity::XCorrelation: curve = library.get_xcorrelation_vector(signal.Samples, templ, step); break;
            case Template_Similarity::PSimilarity: curve = library.get_psimilarity_vector(signal.Samples, templ, step); break;
        }
        // Starting at -1 makes a search that sets no position fail the index check below.
        int position = -1;
        if (similarity == Template_Similarity::Correlation) {
            const double L = static_cast<double>(curve.size());
            const double ecg_dt = time_step_valid(point.ECG_Signal.Time_Step) ? point.ECG_Signal.Time_Step : dt;
            double best = 0.0;
            // The peak is sought only in the middle 80 % of the curve, from 100 to 900 for 1000
            // entries. The last argument is 10 ms in samples, 20 at 0.5 ms.
            library.find_max_peak_with_max_slopes(curve, trunc_to_int32(0.1 * L), trunc_to_int32(0.9 * L), &best,
                                                  &position, trunc_to_int32(10.0 / ecg_dt));
        } else {
            double min = 0.0, max = 0.0;
            int min_pos = -1;
            // The other two measures take the maximum over the whole curve; the minimum is not
            // used.
            library.find_min_max(curve, &min, &max, &min_pos, &position);
        }
        if (!valid_index(position, signal.Samples.size())) {
            ++kept;
            continue;
        }
        point.Reference_Annotation = position;
    }
    return kept;
}

namespace {

// "Max +dv/dt = " and "Max -dv/dt = " over [from, to) of v, each divided by dt.
void add_slope_lines(std::vector<std::string>& lines, const std::vector<double>& v, int from, int to, double dt,
                     Tamrel_Numerical_Library& library) {
    double max = 0.0, min = 0.0;
    library.calculate_max_min_mean_slope_vec_ranged(v, from, to, &max, &min);
    // A maximum still at -DBL_MAX means no slope was measured, so both lines read "n/a". Otherwise
    // a slope of 0.3 per sample at dt = 0.5 is shown as 0.6.
    const bool none = max == -DBL_MAX;
    lines.push_back("Max +dv/dt = " + (none ? std::string("n/a") : format_double(max / dt, 3)));
    lines.push_back("Max -dv/dt = " + (none ? std::string("n/a") : format_double(min / dt, 3)));
}

}  // namespace

std::vector<std::string> dvdt_slope_lines(const Data_Point& point, const Computational_Module_Class& parameters,
                                          Tamrel_Numerical_Library& library) {
    const double dt = point.Roving_Signal.Time_Step;
    if (!time_step_valid(dt)) return {"Time step not set!"};
    // The window and dt are taken from the roving signal and used for both signals.
    const int from = parameters.window_start_sample(point.Reference_Annotation, dt);
    const int to = parameters.window_end_sample(point.Reference_Annotation, dt);
    std::vector<std::string> lines;
    const auto signal_lines = [&](const char* title, const std::vector<double>& samples) {
        lines.push_back(title);
        lines.emplace_back("Within annotation gray box: ");
        add_slope_lines(lines, samples, from, to, dt, library);
        lines.emplace_back("Within whole egm duration: ");
        // INT32_MAX stands for "to the end" and relies on the library call to stop at the last
        // sample.
        add_slope_lines(lines, samples, 0, INT32_MAX, dt, library);
    };
    signal_lines("Roving egm: ", point.Roving_Signal.Samples);
    lines.push_back("");
    signal_lines("Reference egm: ", point.Reference_Signal.Samples);
    return lines;
}
