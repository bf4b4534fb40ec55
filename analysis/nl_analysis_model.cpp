/*
 * Holds a list of electrogram copies and takes them through filtering, peak detection, an activity
 * measure, drawing and series files, keeping each signal's own results in its Analysis. Data goes
 * from Samples through the filter chain into Filtered_Samples; get_data_for_analysis then picks
 * what peak detection, the scatter and the traces read, according to Data_Source. The methods
 * share the two selection indices, and filter_all_signals moves the primary one while it works.
 * View_Min and View_Max become a sample window only when set_analysis_window runs, as it does in
 * recalculate_current_tab, so drawing and export use the window stored last. With the default
 * source, filtering has to come before recalculation, which is the order show_sequence follows.
 */
#include "analysis/nl_analysis_model.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <set>

#include "numerics/conversions.h"
#include "numerics/file_utils.h"
#include "numerics/index_checks.h"
#include "numerics/user_interaction.h"

// Infinity has to be refused as well as NaN and zero: it would pass the sign test, and dividing
// any time by it would land on sample 0.
bool valid_time_step(double dt) { return std::isfinite(dt) && dt > 0.0; }

int view_edge_sample(double ms, double dt) { return trunc_to_int32_near_whole(ms / dt); }

// First is not limited at the top, which is how a view past the end becomes an empty window: with
// 1000 samples at 1 ms, a view of 1500 to 2000 gives 1500 .. 999, while 200 to 5000 gives 200 ..
// 999. The initial view of 0 to 0 selects the whole signal, because a Last below 1 is replaced.
// With n = 0 the result is 0 .. -1.
Analysis_Window analysis_window(double view_min, double view_max, double dt, std::size_t n) {
    // Capped before the cast, since a size above INT32_MAX does not fit an int.
    const int count = static_cast<int>(std::min<std::size_t>(n, INT32_MAX));
    Analysis_Window w{view_edge_sample(view_min, dt), view_edge_sample(view_max, dt)};
    if (w.First < 0) w.First = 0;
    if (w.Last < 1 || w.Last >= count) w.Last = count - 1;
    return w;
}

namespace {

// The sheets whose recalculation and repaint the dispatchers run.
const std::set<std::string>& recalculating_sheets() {
    // Built on the first call and shared afterwards. The strings are matched exactly against
    // Active_Sheet, so a sheet that is not listed can register a recalculate hook but
    // recalculate_current_tab will not run it.
    static const std::set<std::string> sheets{"Filtering_TabSheet", "Histogram_TabSheet", "FFT_TabSheet",
                                              "Synchronization_TabSheet"};
    return sheets;
}
const std::set<std::string>& repainting_sheets() {
    static const std::set<std::string> sheets{"Preak_Detection_TabSheet", "Poincare_TabSheet",
                                              "Correlation_TabSheet",     "FFT_TabSheet",
                                              "Histogram_TabSheet",       "Wavelet_TabSheet",
                                              "All_sigs_TabSheet"};
    return sheets;
}

// x filtered by f forward, then the result backward (zero phase), in place; work is a
// scratch buffer reused between passes.
void zero_phase(const Butterworth_BandPass_Filter& f, std::vector<double>& x, std::vector<double>& work) {
    const int n = static_cast<int>(x.size());
    // An empty signal would otherwise hand the filter -1 as its first argument.
    if (n == 0) return;
    work.resize(x.size());
    f.filter(n - 1, x.data(), work.data());
    // Reversing between the passes makes the second one run backward in time, so its delay cancels
    // the delay of the first. The last reverse puts x back in time order; leaving out either one
    // would leave x mirrored.
    std::reverse(work.begin(), work.end());
    f.filter(n - 1, work.data(), x.data());
    std::reverse(x.begin(), x.end());
}

// Samples of a window given in ms at time step dt.
int samples_of(double ms, double dt) { return trunc_to_int32(ms / dt); }

}  // namespace

NL_Analysis_Model::NL_Analysis_Model() {
    // An empty function selects the default step, so interval_step_ is filled from the start and
    // run_interval_step can call it without a test; calling an empty std::function throws.
    set_interval_step({});
}

//---- Signals ----------------------------------------------------------------------------

int NL_Analysis_Model::add_signal(const Electrogram& e, Signal_Source source) {
    // Growing the list can move its elements in memory, so a pointer got from signal() before this
    // call must be fetched again.
    Signals_List.push_back(NL_Signal{e, std::move(source)});
    return static_cast<int>(Signals_List.size()) - 1;
}

void NL_Analysis_Model::clear_signals() {
    // Only the list and the selection are reset. Silence_Map, Histogram_Counts and the other
    // results held by the model itself stay as they were.
    Signals_List.clear();
    Primary_Signal_Index = 0;
    Secondary_Signal_Index = 0;
}

Electrogram* NL_Analysis_Model::signal(int index) {
    return valid_index(index, Signals_List.size()) ? &Signals_List[static_cast<std::size_t>(index)].Signal : nullptr;
}
const Electrogram* NL_Analysis_Model::signal(int index) const {
    return valid_index(index, Signals_List.size()) ? &Signals_List[static_cast<std::size_t>(index)].Signal : nullptr;
}

// The two sample sources leave out the first and the last sample, so element i of the result is
// sample i + 1: five samples give three values, samples 1 to 3. Fewer than three samples leave
// nothing, and testing that first also keeps n - 1 from wrapping at n = 0. The result is a copy,
// so it outlives later changes to the signal.
std::vector<double> NL_Analysis_Model::get_data_for_analysis(int index) const {
    const Electrogram* e = signal(index);
    if (!e) return {};
    const std::size_t n = e->Samples.size();
    const Electrogram_Analysis_State& a = e->Analysis.get();
    switch (Data_Source) {
    case NL_Data_Source::Raw_Signals:
        if (n < 3) return {};
        return std::vector<double>(e->Samples.begin() + 1, e->Samples.end() - 1);
    case NL_Data_Source::Filtered_Signals:
        // Filtered_Samples must be at least as long as Samples. A signal the chain has not filled
        // yet therefore gives an empty result instead of a read past the end.
        if (n < 3 || a.Filtered_Samples.size() <= n - 1) return {};
        return std::vector<double>(a.Filtered_Samples.begin() + 1,
                                   a.Filtered_Samples.begin() + static_cast<std::ptrdiff_t>(n - 1));
    case NL_Data_Source::Peaks_Positions:
        return std::vector<double>(a.Peak_Positions.begin(), a.Peak_Positions.end());
    case NL_Data_Source::Inter_Peak_Intervals:
        // The first interval is left out, so a single interval counts as no data.
        if (a.Intervals.size() < 2) return {};
        return std::vector<double>(a.Intervals.begin() + 1, a.Intervals.end());
    }
    // Reached only if Data_Source holds a value outside the enumeration.
    return {};
}

// A true result also proves that the list is not empty. filter_current_signal and
// all_signals_drawing rely on this when they use signal(0) without testing the pointer.
bool NL_Analysis_Model::selected_data_items_in_range() const {
    const Electrogram* p = signal(Primary_Signal_Index);
    const Electrogram* s = signal(Secondary_Signal_Index);
    return p && s && !p->Samples.empty() && !s->Samples.empty();
}

void NL_Analysis_Model::keep_selection_valid() {
    if (Signals_List.empty()) return;
    if (!signal(Primary_Signal_Index)) Primary_Signal_Index = 0;
    if (!signal(Secondary_Signal_Index)) Secondary_Signal_Index = 0;
}

// Tests the same conditions as selected_data_items_in_range but names the first one that fails,
// primary before secondary, so the text is empty exactly when that method returns true.
std::string NL_Analysis_Model::selection_problem() const {
    if (Signals_List.empty()) return NO_SIGNALS;
    const struct {
        const Electrogram* e;
        const char* list;
    } chosen[] = {{signal(Primary_Signal_Index), PRIMARY_LIST}, {signal(Secondary_Signal_Index), SECONDARY_LIST}};
    for (const auto& c : chosen) {
        if (!c.e) return std::string("Choose a signal in the \"") + c.list + "\" list.";
        if (c.e->Samples.empty())
            return "Signal \"" + c.e->Name + "\" has no samples: choose another in the \"" + c.list + "\" list.";
    }
    return {};
}

void NL_Analysis_Model::set_analysis_window() {
    Electrogram* p = signal(Primary_Signal_Index);
    if (!p) return;
    // The whole signal is the fallback because view edges in ms cannot be turned into samples
    // without a usable time step. A signal without samples gets 0 .. -1, which counts as empty.
    Analysis_Window w{0, static_cast<int>(std::min<std::size_t>(p->Samples.size(), INT32_MAX)) - 1};
    if (valid_time_step(p->Time_Step)) w = analysis_window(View_Min, View_Max, p->Time_Step, p->Samples.size());
    p->Analysis->Display_First_Sample = w.First;
    p->Analysis->Display_Last_Sample = w.Last;
}

//---- Dispatch ---------------------------------------------------------------------------

void NL_Analysis_Model::register_tab(const std::string& sheet, NL_Tab_Hooks hooks) {
    tabs_[sheet] = std::move(hooks);
}

void NL_Analysis_Model::set_interval_step(std::function<void(int)> step) {
    if (step) {
        interval_step_ = std::move(step);
        return;
    }
    // The default drops the interval results, because they belonged to peaks that have since
    // changed. It captures this, so it acts on the model object that installed it.
    interval_step_ = [this](int index) {
        Electrogram* e = signal(index);
        if (!e) return;
        e->Analysis->Intervals.clear();
        e->Analysis->Interval_Histogram.clear();
        e->Analysis->Mean_Interval = 0.0;
        e->Analysis->SD_Interval = 0.0;
    };
}

void NL_Analysis_Model::run_interval_step(int index) { interval_step_(index); }

const NL_Tab_Hooks* NL_Analysis_Model::active_hooks() const {
    const auto it = tabs_.find(Active_Sheet);
    return it == tabs_.end() ? nullptr : &it->second;
}

// The window is stored before the data is tested, so it is up to date when the hook runs and is
// renewed even if the method then stops for lack of data. Under the default source a signal that
// was never filtered has no data, so the sheet is not reached. True means the checks passed, not
// that a hook ran.
bool NL_Analysis_Model::recalculate_current_tab() {
    if (!selected_data_items_in_range()) return false;
    set_analysis_window();
    if (get_data_for_analysis(Primary_Signal_Index).empty() || get_data_for_analysis(Secondary_Signal_Index).empty())
        return false;
    const NL_Tab_Hooks* hooks = active_hooks();
    if (hooks && hooks->recalculate && recalculating_sheets().count(Active_Sheet)) hooks->recalculate();
    return true;
}

bool NL_Analysis_Model::repaint_current_tab() {
    if (!selected_data_items_in_range()) return false;
    // The charts are drawn whichever sheet is active, and before the sheet's own repaint.
    if (Draw_Charts) Draw_Charts();
    const NL_Tab_Hooks* hooks = active_hooks();
    if (hooks && hooks->repaint && repainting_sheets().count(Active_Sheet)) hooks->repaint();
    return true;
}

int NL_Analysis_Model::clear_all_plots_and_data() {
    // Goes through every registered sheet, not just the active one and without looking at the two
    // sheet sets, so a sheet listed in neither is cleared too.
    for (auto& [sheet, hooks] : tabs_)
        if (hooks.clear) hooks.clear();
    Histogram_Counts.clear();
    return 1;
}

bool NL_Analysis_Model::show_sequence(const Filter_Chain_Settings& chain, const All_Signals_Settings& all,
                                      User_Interaction& ui) {
    // Filtering comes first because recalculation reads the filtered samples under the default
    // source. The first repaint shows the filter result, or the raw signals after a refusal; the
    // second shows what the recalculation and the ratio have added.
    const bool filtered = filter_all_signals(chain, ui);
    repaint_current_tab();
    if (!filtered) return false;  // the refusal is shown; the raw signals are drawn
    recalculate_current_tab();
    // The show skips a ratio it cannot compute without a word; the button says why.
    bool ratio = false;
    // activity_window_problem also returns an empty text for an empty list, so signal(0) is tested
    // separately.
    if (signal(0) && activity_window_problem(all).empty()) ratio = calculate_continuous_activity_ratio(all, ui);
    repaint_current_tab();
    return ratio;
}

//---- Filtering chain --------------------------------------------------------------------

namespace {

// The designs of the chain's notch and custom steps at Nyquist rate fn, or why one cannot
// be made (the message names the edge or the cut-off that fails).
std::string design_chain_filters(const Filter_Chain_Settings& s, double fn, Butterworth_BandPass_Filter* notch_low,
                                 Butterworth_BandPass_Filter* notch_high, Butterworth_BandPass_Filter* custom) {
    // Each filter is designed only when its step is switched on. Otherwise the object stays as it
    // was passed in, and the chain does not use it.
    if (s.Notch) {
        // Two band-passes, 0.1 Hz to low and high to a fixed 250 Hz: both edges must lie
        // inside (0, fn), and low below high, or the two bands overlap and cut nothing.
        constexpr double NOTCH_FLOOR = 0.1, NOTCH_CEILING = 250.0;
        const auto hz = [](double f) { return format_double(f, 6) + " Hz"; };
        // At 1 ms per sample fn is 500 Hz and the edge fits; at 2 ms fn is exactly 250 Hz and the
        // notch is refused. The comparisons here are written as negated conditions so that a NaN
        // cut-off is refused as well.
        if (!(NOTCH_CEILING < fn))
            return "Notch filter: its fixed 250 Hz edge is not below the Nyquist frequency (" + hz(fn) +
                   "); the notch needs a sampling rate above 500 Hz.";
        if (!(s.Notch_Low > NOTCH_FLOOR))
            return "Notch filter: low cut-off " + hz(s.Notch_Low) + " must lie above 0.1 Hz.";
        if (!(s.Notch_High < NOTCH_CEILING))
            return "Notch filter: high cut-off " + hz(s.Notch_High) + " must lie below its fixed 250 Hz edge.";
        if (!(s.Notch_Low < s.Notch_High))
            return "Notch filter: low cut-off " + hz(s.Notch_Low) + " must lie below high cut-off " +
                   hz(s.Notch_High) + ".";
        // The edges are passed as fractions of the Nyquist frequency: with fn = 500 Hz, a low
        // cut-off of 45 Hz becomes 0.09 and the 0.1 Hz floor becomes 0.0002.
        if (!notch_low->Initialize_Filter(3, NOTCH_FLOOR / fn, s.Notch_Low / fn) ||
            !notch_high->Initialize_Filter(3, s.Notch_High / fn, NOTCH_CEILING / fn))
            return "Notch filter: cut-offs must satisfy 0.1 < low < high < 250 Hz.";
    }
    if (s.Custom_Butterworth && !custom->Initialize_Filter(s.Custom_Order, s.Custom_Low / fn, s.Custom_Up / fn))
        return "Custom Butterworth filter: order 1 to 32 and 0 < low < up < " + format_double(fn, 6) + " Hz required.";
    return {};
}

}  // namespace

// A trial run of the checks in filter_current_signal: the designs are made and thrown away. The
// two must keep using the same Nyquist frequency, taken from the first signal, or
// filter_all_signals could approve a chain that is refused halfway through the list.
std::string NL_Analysis_Model::chain_refusal(const Filter_Chain_Settings& s, int index) const {
    const Electrogram* e = signal(index);
    const Electrogram* first = signal(0);
    if (!e || !first) return {};
    if (!valid_time_step(first->Time_Step) || !valid_time_step(e->Time_Step)) return TIME_STEP_NOT_SET;
    Butterworth_BandPass_Filter notch_low, notch_high, custom;
    return design_chain_filters(s, 0.5 * 1000.0 / first->Time_Step, &notch_low, &notch_high, &custom);
}

bool NL_Analysis_Model::filter_current_signal(const Filter_Chain_Settings& s, User_Interaction& ui) {
    if (!selected_data_items_in_range()) return false;
    Electrogram& p = *signal(Primary_Signal_Index);
    // Two time steps are in play: the first signal's sets the Nyquist frequency for the designs,
    // and the primary's own turns the window lengths from ms into samples.
    const double first_dt = signal(0)->Time_Step;
    const double dt = p.Time_Step;
    if (!valid_time_step(first_dt) || !valid_time_step(dt)) {
        ui.message(TIME_STEP_NOT_SET);
        return false;
    }
    // Time steps are in ms, so the sampling rate is 1000 / dt Hz and the Nyquist frequency is half
    // of it: 0.5 ms gives 2000 Hz and fn = 1000 Hz.
    const double fn = 0.5 * 1000.0 / first_dt;

    // Every design first: a refused one changes nothing.
    Butterworth_BandPass_Filter notch_low, notch_high, custom;
    if (const std::string problem = design_chain_filters(s, fn, &notch_low, &notch_high, &custom); !problem.empty()) {
        ui.message(problem);
        return false;
    }

    // The chain starts from a copy of the raw samples, so running it again does not pile up on the
    // previous result, and Samples itself stays unchanged.
    std::vector<double> x = p.Samples;
    std::vector<double> work, other;
    const int k = s.Derivative_Range;
    // Differences over k samples to each side, read from the copy c so that values already
    // overwritten are not used again. The first and last k samples keep their old values. With k =
    // 1, the series 1, 4, 9, 16 becomes 1, 8, 12, 16 for the first derivative and 1, 2, 2, 16 for
    // the second. A negative k leaves x alone, and k = 0 turns finite samples into zeros.
    auto derivative = [&](bool second) {
        const int n = static_cast<int>(x.size());
        if (k < 0) return;
        const std::vector<double> c = x;
        for (int i = k; i < n - k; ++i)
            x[static_cast<std::size_t>(i)] =
                second ? c[static_cast<std::size_t>(i - k)] + c[static_cast<std::size_t>(i + k)] - 2.0 * c[static_cast<std::size_t>(i)]
                       : c[static_cast<std::size_t>(i + k)] - c[static_cast<std::size_t>(i - k)];
    };
    Tamrel_Numerical_Library& lib = Numerical_Library;
    // From here on each enabled step works on the output of the one before, so the order is part
    // of the result: rectifying after the 20 Hz low-pass, for example, would give a different
    // curve.
    if (s.First_Derivative) derivative(false);
    if (s.Second_Derivative) derivative(true);
    if (s.Notch) {
        // Both bands must be cut from the same input, and zero_phase overwrites its argument,
        // hence the copy. What lies between the two cut-offs is in neither band, so it is weakened
        // in the average.
        other = x;
        zero_phase(notch_low, other, work);
        zero_phase(notch_high, x, work);
        for (std::size_t i = 0; i < x.size(); ++i) x[i] = 0.5 * (other[i] + x[i]);
    }
    if (s.Band_40_250) {
        x = lib.Butt_band_40_250_3th_order(x, true);
        x = lib.Butt_band_40_250_3th_order(x, false);
    }
    if (s.Rectification) x = lib.rectify_signal(x);
    if (s.Low_20) {
        x = lib.Butt_low_20_3th_order(x, false);
        x = lib.Butt_low_20_3th_order(x, true);
    }
    if (s.Custom_Butterworth) {
        zero_phase(custom, x, work);
        // lib refers to the model's own Numerical_Library, so the last custom design used stays
        // available there after the chain has ended.
        lib.Butterworth_Filter = custom;
    }
    if (s.Median) lib.median_filter(x, samples_of(s.Median_Window, dt));
    if (s.Sliding_Max_Min) x = lib.get_sliding_maxmin_of_signal(x, samples_of(s.Max_Min_Window, dt));
    if (s.Sliding_SD) x = lib.get_sliding_SD_of_signal(x, samples_of(s.SD_Window, dt));
    if (s.Sum_Abs) x = lib.get_abs_sum_in_window(x, samples_of(s.Sum_Abs_Window, dt));
    if (s.Normalize) x = lib.normalize_signal(x, samples_of(s.Normalization_Window, dt));
    if (s.Set_Av_SD) x = lib.set_av_to_0_SD_to_1(x);
    if (s.Sinusoidal_Recomposition)
        x = lib.recompose_bipolar_signal(x, samples_of(s.Sinusoidal_Period, dt), s.Electrogram_Type);
    if (s.Hilbert_Phase) x = lib.get_Hilbert_phase_using_convolution_double(x, dt);
    // The three template comparisons share this step and the V_Wave_Template held by the model.
    // When more than one is enabled, the later one compares the template with the output of the
    // earlier one, not with the signal.
    const int step = samples_of(s.V_Wave_Step, dt);
    if (s.Correlation_V_Wave) x = lib.get_correlation_vector(x, V_Wave_Template, step);
    if (s.XCorrelation_V_Wave) x = lib.get_xcorrelation_vector(x, V_Wave_Template, step);
    if (s.PSimilarity_V_Wave) x = lib.get_psimilarity_vector(x, V_Wave_Template, step);
    // The stored result is replaced only here, after the last step, so the earlier one stays in
    // place while the chain runs.
    p.Analysis->Filtered_Samples = std::move(x);
    return true;
}

bool NL_Analysis_Model::filter_all_signals(const Filter_Chain_Settings& settings, User_Interaction& ui) {
    // A refusal for any signal is shown once and changes no signal.
    for (int i = 0; i < static_cast<int>(Signals_List.size()); ++i)
        if (const std::string problem = chain_refusal(settings, i); !problem.empty()) {
            ui.message(problem);
            return false;
        }
    // filter_current_signal works on the primary selection, so the index is moved along the list
    // and put back afterwards. Its return value is not used: a signal without samples is passed
    // over and keeps the Filtered_Samples it had.
    const int kept = Primary_Signal_Index;
    for (int i = 0; i < static_cast<int>(Signals_List.size()); ++i) {
        Primary_Signal_Index = i;
        filter_current_signal(settings, ui);
    }
    Primary_Signal_Index = kept;
    return true;
}

//---- Peaks ------------------------------------------------------------------------------

bool NL_Analysis_Model::detect_peaks_in_signal(int index, const Peak_Settings& s, User_Interaction& ui) {
    const Electrogram* primary = signal(Primary_Signal_Index);
    Electrogram* e = signal(index);
    if (!primary || !e) return false;
    if (!valid_time_step(primary->Time_Step) || !valid_time_step(e->Time_Step)) {
        ui.message(TIME_STEP_NOT_SET);
        return false;
    }
    // Fetched before the old peaks are cleared: when Data_Source is Peaks_Positions the data is
    // those very peaks, and after the clear it would be empty.
    const std::vector<double> x = get_data_for_analysis(index);
    std::vector<int>& peaks = e->Analysis->Peak_Positions;
    peaks.clear();
    const double dt = e->Time_Step;
    const int window = samples_of(s.Window, dt);
    const int blanking = samples_of(s.Blanking, dt);
    const int len = static_cast<int>(x.size());
    int single = -1;  // the single-position algorithms: -1 when no position qualifies
    switch (s.Algorithm) {
    case Peak_Algorithm::Just_Values:
        peaks = Numerical_Library.get_peak_positions(x, s.Threshold, window, blanking);
        break;
    case Peak_Algorithm::Abs_First_Derivative: {
        std::vector<double> d(x.size(), 0.0);
        // Element 0 has no predecessor and stays 0, which keeps d aligned with x, so a position
        // found in d is also a position in x.
        for (int i = 1; i < len; ++i) d[static_cast<std::size_t>(i)] = std::abs(x[static_cast<std::size_t>(i)] - x[static_cast<std::size_t>(i - 1)]);
        peaks = Numerical_Library.get_peak_positions(d, s.Threshold, window, blanking);
        break;
    }
    case Peak_Algorithm::Max_Down_Slope: {
        // Finds the smallest difference between neighbours, that is the steepest fall; the strict
        // comparison keeps the first of equal ones. For 3, 5, 1, 0 the differences are 2, -4 and
        // -1, so position 1 is taken. In a signal that only rises, the smallest rise wins. A
        // difference at or above the starting value does not qualify.
        double best = 100000.0;
        for (int i = 0; i < len - 1; ++i) {
            const double slope = x[static_cast<std::size_t>(i + 1)] - x[static_cast<std::size_t>(i)];
            if (slope < best) {
                best = slope;
                single = i;
            }
        }
        break;
    }
    // Only a fall directly from above to below zero between two neighbours counts, and the
    // position is that of the sample still above zero.
    case Peak_Algorithm::First_Zero_Crossing:
        for (int i = 0; i < len - 1; ++i)
            if (x[static_cast<std::size_t>(i)] > 0.0 && x[static_cast<std::size_t>(i + 1)] < 0.0) {
                single = i;
                break;
            }
        break;
    // Compares the samples on either side of i, so the middle one may be zero: 2, 0, -3 qualifies
    // at position 1 with a drop of 5. The largest drop wins, and the first of equal ones.
    case Peak_Algorithm::Max_Diff_Zero_Crossing: {
        double best = 0.0;
        for (int i = 1; i < len - 1; ++i) {
            const double before = x[static_cast<std::size_t>(i - 1)], after = x[static_cast<std::size_t>(i + 1)];
            if (before > 0.0 && after < 0.0 && before - after > best) {
                best = before - after;
                single = i;
            }
        }
        break;
    }
    }
    if (single >= 0) peaks.push_back(single);
    // Runs even when no peak was found, so the interval results of an earlier detection do not
    // remain beside an empty peak list.
    run_interval_step(index);
    return true;
}

void NL_Analysis_Model::detect_peaks_in_all_signals(const Peak_Settings& settings, User_Interaction& ui) {
    // Unlike filter_all_signals, nothing is checked ahead: a signal that is refused shows its own
    // message, and the others are still processed.
    for (int i = 0; i < static_cast<int>(Signals_List.size()); ++i) detect_peaks_in_signal(i, settings, ui);
}

std::vector<double> NL_Analysis_Model::primary_peak_xs() const {
    std::vector<double> xs;
    const Electrogram* p = signal(Primary_Signal_Index);
    if (!p) return xs;
    for (int peak : p->Analysis.get().Peak_Positions) xs.push_back(peak * p->Time_Step);
    return xs;
}

void NL_Analysis_Model::update_Peak_Positions_in_Data_Vector() {
    if (!selected_data_items_in_range()) return;
    run_interval_step(Primary_Signal_Index);
}

namespace {

// The sample index a chart x (ms) stands for. Rounded: x is p * dt for a peak drawn at
// p, and p * dt / dt falls just below p where dt is not exact in binary.
std::optional<int> index_of_chart_x(double x, double dt) {
    const double at = std::round(x / dt);
    // The negated test also catches NaN. It has to come before the cast, because converting a
    // double that does not fit an int is undefined.
    if (!(at >= 0.0 && at <= static_cast<double>(INT32_MAX))) return std::nullopt;
    return static_cast<int>(at);
}

}  // namespace

// With peaks 100, 200 and 300 at 1 ms per sample, moving peak 1 to x = 299.4 gives sample 299 and
// is accepted; x = 299.6 rounds to 300 and is refused. Keeping the order strict also keeps the
// distance between neighbouring peaks above zero.
bool NL_Analysis_Model::move_peak(int i, double x) {
    if (!selected_data_items_in_range()) return false;
    Electrogram& p = *signal(Primary_Signal_Index);
    std::vector<int>& peaks = p.Analysis->Peak_Positions;
    if (!valid_time_step(p.Time_Step) || !valid_index(i, peaks.size())) return false;
    const std::optional<int> at = index_of_chart_x(x, p.Time_Step);
    const auto k = static_cast<std::size_t>(i);
    // The peaks keep their order: a move onto or past a neighbour's sample is refused.
    if (!at || (k > 0 && *at <= peaks[k - 1]) || (k + 1 < peaks.size() && *at >= peaks[k + 1])) return false;
    // A move that rounds to the sample the peak already has counts as done, but the interval step
    // is not run again.
    if (*at != peaks[k]) {
        peaks[k] = *at;
        update_Peak_Positions_in_Data_Vector();
    }
    return true;
}

// Works on the drawn x values alone and touches no model state, so it can be asked at each step of
// a drag. The negated comparisons refuse a NaN target. The first and last peaks have one neighbour
// and are held by the signal bounds on the other side.
bool NL_Analysis_Model::peak_move_allowed(const std::vector<double>& xs, int i, double v, double signal_min,
                                          double signal_max) {
    if (!valid_index(i, xs.size())) return false;
    if (!(v > signal_min && v < signal_max)) return false;
    const auto at = static_cast<std::size_t>(i);
    if (at + 1 < xs.size() && !(v < xs[at + 1])) return false;
    if (at > 0 && !(v > xs[at - 1])) return false;
    return true;
}

std::optional<int> NL_Analysis_Model::peak_to_insert(int v) const {
    const Electrogram* p = signal(Primary_Signal_Index);
    if (!p) return std::nullopt;
    const std::vector<int>& peaks = p->Analysis.get().Peak_Positions;
    if (v < 0 || static_cast<std::size_t>(v) + 1 >= peaks.size()) return std::nullopt;
    // The search range, a quarter to three quarters of the way to the next peak, in samples.
    const double at = peaks[static_cast<std::size_t>(v)], next = peaks[static_cast<std::size_t>(v) + 1];
    // Peaks at 100 and 200 give 125 and 175, both excluded, so samples 126 to 174 are searched.
    // Close peaks leave no room: 10 and 13 give 11 and 12, hence nothing, while 10 and 14 give 11
    // and 13, which leaves only sample 12.
    const long long i0 = std::llround(at + 0.25 * (next - at)), i1 = std::llround(at + 0.75 * (next - at));
    const std::vector<double> x = get_data_for_analysis(Primary_Signal_Index);
    // Starting at 1 or later keeps x[k - 1] inside the data, and the upper limit keeps x[k] inside
    // when a peak lies near or past its end.
    const long long first = std::max(1LL, i0 + 1);
    const long long last = std::min(static_cast<long long>(x.size()), i1);
    int best = -1;
    double largest = 0.0;
    for (long long kk = first; kk < last; ++kk) {
        const auto k = static_cast<std::size_t>(kk);
        const double d = std::abs(x[k] - x[k - 1]);
        // The first candidate is taken whatever its difference, so a completely flat range still
        // yields its first sample.
        if (best < 0 || d > largest) {
            largest = d;
            best = static_cast<int>(k);
        }
    }
    if (best < 0) return std::nullopt;
    return best;
}

bool NL_Analysis_Model::add_peak_after(int v) {
    if (!selected_data_items_in_range()) return false;
    const std::optional<int> at = peak_to_insert(v);
    if (!at) return false;
    std::vector<int>& peaks = signal(Primary_Signal_Index)->Analysis->Peak_Positions;
    // The new sample lies strictly between peaks v and v + 1, so inserting it at v + 1 keeps the
    // list in ascending order.
    peaks.insert(peaks.begin() + v + 1, *at);
    update_Peak_Positions_in_Data_Vector();
    return true;
}

bool NL_Analysis_Model::remove_peak(int i) {
    if (!selected_data_items_in_range()) return false;
    std::vector<int>& peaks = signal(Primary_Signal_Index)->Analysis->Peak_Positions;
    if (!marker_removal_allowed(static_cast<int>(peaks.size())) || !valid_index(i, peaks.size())) return false;
    peaks.erase(peaks.begin() + i);
    update_Peak_Positions_in_Data_Vector();
    return true;
}

//---- All display ------------------------------------------------------------------------

std::string NL_Analysis_Model::activity_window_problem(const All_Signals_Settings& s) const {
    const Electrogram* first = signal(0);
    if (!first) return {};
    if (!valid_time_step(first->Time_Step)) return TIME_STEP_NOT_SET;
    // The window length is measured with the first signal's time step, which then applies to the
    // whole list: 100 ms at 0.5 ms is 200 samples.
    const int w = samples_of(s.Silence_Window, first->Time_Step);
    // A window under one sample examines nothing and would call every sample silent.
    if (w < 1)
        return "Sliding window size must be at least one sample (" + format_double(first->Time_Step, 6) + " ms).";
    // Together with the lower limit this guarantees that the first signal has at least one sample,
    // so the ratio is not divided by zero.
    if (static_cast<std::size_t>(w) > first->Samples.size())
        return "Sliding window size (" + std::to_string(w) + " samples) is longer than the first signal (" +
               std::to_string(first->Samples.size()) + " samples).";
    return {};
}

bool NL_Analysis_Model::calculate_continuous_activity_ratio(const All_Signals_Settings& s, User_Interaction& ui) {
    const Electrogram* first = signal(0);
    if (!first) return false;
    if (const std::string problem = activity_window_problem(s); !problem.empty()) {
        ui.message(problem);
        return false;
    }
    const std::size_t w = static_cast<std::size_t>(samples_of(s.Silence_Window, first->Time_Step));
    const double T = s.Silence_Threshold;
    const std::size_t m = first->Samples.size();
    // A sample is silent when some window of w samples holding it is quiet in every
    // signal (no sample below -T or above T; a shorter signal counts where it has
    // samples). Every window [a, a + w) inside the first signal is examined, and exactly
    // the samples it examined are marked: a sample above the threshold is never silent.
    std::vector<int> loud_before(m + 1, 0);  // loud samples of [0, i), over all signals
    // Running totals make the test of a window one subtraction, whatever its length. A sample
    // counts once however many signals are loud there, since only a difference of zero matters.
    for (std::size_t i = 0; i < m; ++i) {
        bool loud = false;
        for (const NL_Signal& sig : Signals_List) {
            const std::vector<double>& x = sig.Signal.Samples;
            if (i < x.size() && (x[i] < -T || x[i] > T)) {
                loud = true;
                break;
            }
        }
        loud_before[i + 1] = loud_before[i] + (loud ? 1 : 0);
    }
    // Worked example with 6 samples, w = 2 and only sample 2 loud: the quiet windows start at 0, 3
    // and 4. The running sum of the marks is 1, 1, 0, 1, 2, 1, so the map is 1, 1, 0, 1, 1, 1 and
    // the ratio is 1/6. The extra element takes the closing mark of a window that ends at the last
    // sample.
    std::vector<int> marks(m + 1, 0);  // +1 where a quiet window starts, -1 past its end
    for (std::size_t a = 0; a + w <= m; ++a)
        if (loud_before[a + w] == loud_before[a]) {
            ++marks[a];
            --marks[a + w];
        }
    Silence_Map.assign(m, 0);
    long long ones = 0;
    int open = 0;
    for (std::size_t i = 0; i < m; ++i) {
        // Overlapping windows raise the sum above 1, so the map tests for more than zero instead
        // of copying it. A quiet gap shorter than w opens no window and counts as activity.
        open += marks[i];
        Silence_Map[i] = open > 0 ? 1 : 0;
        ones += Silence_Map[i];
    }
    // (m - ones) / m rather than 1 - ones / m: the same ratio, without a rounding step.
    const long long count = static_cast<long long>(m);
    Continuous_Activity_Ratio = static_cast<double>(count - ones) / static_cast<double>(count);
    return true;
}

std::string NL_Analysis_Model::activity_ratio_caption() const {
    return "Continuous_Activity_Ratio= " + format_double(Continuous_Activity_Ratio, 15);
}

All_Signals_Drawing NL_Analysis_Model::all_signals_drawing(int width, int height,
                                                           const All_Signals_Settings& s) const {
    All_Signals_Drawing out;
    out.width = width;
    out.height = height;
    if (!selected_data_items_in_range() || width <= 0 || height <= 0) return out;
    const Electrogram_Analysis_State& pa = signal(Primary_Signal_Index)->Analysis.get();
    const double a = pa.Display_First_Sample, b = pa.Display_Last_Sample;
    // column divides by b - a, so a window of a single sample is left out along with an empty one.
    if (!(b > a)) return out;  // no window to draw
    const double W = width, H = height;
    // Maps the window to the picture width: with a = 100, b = 300 and W = 400, sample 150 falls at
    // x = 100.
    auto column = [&](double sample) { return (sample - a) / (b - a) * W; };
    const double n = static_cast<double>(Signals_List.size());

    const double first_dt = signal(0)->Time_Step;
    if (s.Mark_Activity && valid_time_step(first_dt)) {
        // Half a block in samples. Block is in ms, so 50 at 1 ms per sample shades 25 samples on
        // each side of a peak. The first signal's time step is used for the peaks of every signal.
        const double h = s.Block * 0.5 / first_dt;
        for (const NL_Signal& sig : Signals_List)
            for (int p : sig.Signal.Analysis.get().Peak_Positions)
                out.blocks.push_back({trunc_to_int32(column(p - h)), 0, trunc_to_int32(column(p + h)), height});
    }
    const auto limit = [](double v) { return trunc_to_int32(v); };
    for (std::size_t k = 0; k < Signals_List.size(); ++k) {
        const std::vector<double> d = get_data_for_analysis(static_cast<int>(k));
        // Spreads the signals evenly with a margin at both ends: three signals sit at 1/4, 1/2 and
        // 3/4 of the height.
        const double level = static_cast<double>(k + 1) / (n + 1.0);
        const double y = (H - s.Bottom_Offset) * level;
        for (int i = 0; i < width; ++i) {
            // W is a double, so i / W is not an integer division. The right end of one column is
            // computed like the left end of the next, which makes the segments join into one
            // trace.
            const long long s1 = limit(i / W * (b - a) + a);
            const long long s2 = limit((i + 1) / W * (b - a) + a);
            // The window comes from the primary, but each signal has data of its own length, so
            // columns outside it are skipped and the trace simply ends there.
            if (s1 < 0 || s2 < 0 || s1 >= static_cast<long long>(d.size()) || s2 >= static_cast<long long>(d.size()))
                continue;
            // Pixel rows count downward, so the value is subtracted to make positive samples point
            // up.
            out.lines.push_back({i, limit(y - d[static_cast<std::size_t>(s1)] * Display_Gain), i + 1,
                                 limit(y - d[static_cast<std::size_t>(s2)] * Display_Gain)});
        }
        out.names.push_back({5, limit(H * level - 5.0), Signals_List[k].Signal.Name});
        const double Y = H * level;
        for (int p : Signals_List[k].Signal.Analysis.get().Peak_Positions) {
            if (!(p > 0 && static_cast<std::size_t>(p) < d.size())) continue;
            const double x = column(p);
            out.squares.push_back({limit(x - 3.0), limit(Y - 3.0), limit(x + 3.0), limit(Y + 3.0)});
        }
    }
    return out;
}

void NL_Analysis_Model::change_gain(bool up) {
    // One step up from 100 gives 150 and one step down about 66.7. The bounds keep repeated steps
    // from running to zero or infinity.
    Display_Gain = std::clamp(up ? Display_Gain * 1.5 : Display_Gain / 1.5, MIN_GAIN, MAX_GAIN);
}

//---- Synch ------------------------------------------------------------------------------

Synch_Scatter NL_Analysis_Model::synch_scatter() const {
    Synch_Scatter out;
    // The shown span in ms against two minutes.
    if (!(View_Max - View_Min < 120000.0)) {
        out.too_long = true;
        return out;
    }
    const std::vector<double> A = get_data_for_analysis(Primary_Signal_Index);
    const std::vector<double> B = get_data_for_analysis(Secondary_Signal_Index);
    // Points are paired by index and end with the shorter series. They cover all the analysed
    // data: the view decides only whether the scatter is made.
    const std::size_t n = std::min(A.size(), B.size());
    out.points.reserve(n);
    for (std::size_t i = 0; i < n; ++i) out.points.emplace_back(A[i], B[i]);
    // A separate object leaves the model's Numerical_Library, and the custom filter kept in it,
    // untouched.
    Tamrel_Numerical_Library lib;
    out.text = "Synchronization= " + format_double(lib.get_phase_synchronization(A, B, 1, 1, true, 0), 3);
    return out;
}

//---- Series files -----------------------------------------------------------------------

namespace {

// The next white-space separated token of in (CR counts as white space), at most
// max_chars long; false at the end of the file. A longer token comes back cut, so it
// reads as no number.
bool next_token(std::istream& in, std::string& token) {
    constexpr std::size_t max_chars = 64;
    token.clear();
    // An int, not a char, so that the end of the file stays distinct from every byte value.
    int c;
    while ((c = in.get()) != EOF && std::isspace(static_cast<unsigned char>(c))) {}
    if (c == EOF) return false;
    // Reads to the end of the token even when its stored part is full, so the next call starts at
    // the following token while a file without white space takes little memory.
    do {
        if (token.size() <= max_chars) token.push_back(static_cast<char>(c));
    } while ((c = in.get()) != EOF && !std::isspace(static_cast<unsigned char>(c)));
    return true;
}

}  // namespace

std::string read_series_file(const std::string& path, std::vector<double>* out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "the file cannot be opened";
    std::string token;
    // A missing, unreadable or out-of-range count ends the import before any value is read.
    const std::optional<int> count = next_token(in, token) ? parse_int(token) : std::nullopt;
    constexpr int max_count = 100000000;
    if (!count || *count < 1 || *count > max_count)
        return "the first number must be a count from 1 to " + std::to_string(max_count);
    std::vector<double> values;  // grows with what is read, never from the count
    // Stops once the announced count is reached, so text after the last value is not examined. "3
    // 1 x 5" is refused at value 2, and "3 1 2" for holding 2 numbers of 3. *out is written only
    // on success.
    while (static_cast<int>(values.size()) < *count && next_token(in, token)) {
        const std::optional<double> v = parse_double(token);
        if (!v) return "value " + std::to_string(values.size() + 1) + " ('" + token + "') is not a finite number";
        values.push_back(*v);
    }
    if (static_cast<int>(values.size()) < *count)
        return "it holds " + std::to_string(values.size()) + " numbers of the " + std::to_string(*count) + " announced";
    *out = std::move(values);
    return {};
}

std::string series_file_text(const std::vector<double>& samples, int first, int last) {
    // The count is written before the samples and does not shrink when an index is skipped below,
    // so a caller has to keep first and last inside the signal for the text to read back.
    std::string text = std::to_string(last - first) + "\n";
    for (int i = first; i < last; ++i) {
        if (!valid_index(i, samples.size())) continue;
        text += format_double(samples[static_cast<std::size_t>(i)], 6) + " \n";
    }
    return text;
}

bool NL_Analysis_Model::import_series(const std::string& path, User_Interaction& ui) {
    std::vector<double> values;
    const std::string error = read_series_file(path, &values);
    if (!error.empty()) {
        ui.message("Cannot import " + path + ": " + error + ".");
        return false;
    }
    Electrogram e;
    // Both kinds of slash end a folder name, so a path in either style leaves just the file name;
    // a path without one is used whole.
    const std::size_t cut = path.find_last_of("/\\");
    e.Name = cut == std::string::npos ? path : path.substr(cut + 1);
    // The file format carries no time step. A value above 0 is needed, because filtering and peak
    // detection refuse a signal without one.
    e.Time_Step = 1.0;
    e.Samples = std::move(values);
    Signal_Source source;
    source.kind = Signal_Source::Kind::Imported_File;
    source.file = path;
    add_signal(e, std::move(source));
    return true;
}

std::string NL_Analysis_Model::series_export_problem() const {
    // No reason is given for an invalid selection, so an empty text alone does not mean that there
    // is something to export; export_series tests the selection itself.
    if (!selected_data_items_in_range()) return {};
    const Electrogram_Analysis_State& a = signal(Primary_Signal_Index)->Analysis.get();
    // The window holds first .. last, both included; a file of 0 values would be
    // refused by the import.
    if (a.Display_Last_Sample < a.Display_First_Sample) return SERIES_WINDOW_EMPTY;
    return {};
}

bool NL_Analysis_Model::export_series(const std::string& path, User_Interaction& ui) const {
    if (!selected_data_items_in_range()) return false;
    if (const std::string problem = series_export_problem(); !problem.empty()) {
        ui.message(problem);
        return false;
    }
    const Electrogram& p = *signal(Primary_Signal_Index);
    // The window is the one last stored by set_analysis_window; it is not worked out again from
    // the current view. It includes its last sample while series_file_text stops before its end,
    // hence the + 1 below: 200 .. 999 writes 800 values.
    const Electrogram_Analysis_State& a = p.Analysis.get();
    const std::string error =
        write_text_atomically(path, series_file_text(p.Samples, a.Display_First_Sample, a.Display_Last_Sample + 1));
    if (!error.empty()) {
        ui.message("Cannot write " + path + ": " + error + ".");
        return false;
    }
    return true;
}
