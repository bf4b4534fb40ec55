/*
 * Searches for the cycle length of a signal by feeding its own result back: the signal is
 * recomposed at a trial period, peaks are detected on it, and their mean interval becomes the next
 * trial period. A single step does this work for two drivers, one iterating from one start and one
 * sweeping a range of starts with a curve for each. Both work on their own copy of the filter
 * settings but change the model's analysis and data source. The wrapper for a single start writes
 * the preset and the period reached back to the caller's settings.
 */
#include "analysis/nl_convergence.h"

#include <algorithm>
#include <cmath>

#include "numerics/conversions.h"
#include "numerics/user_interaction.h"

namespace {

// Why a step finds no cycle length, and what the person can change.
std::string no_cycle_length_hint(const char* start) {
    return std::string(" Fewer than two peaks were found on the recomposed signal: change the \"Peak Det.\" settings "
                       "(threshold, blanking, window) or ") +
           start + ".";
}

}  // namespace

std::string no_cycle_length_line(int step) {
    return "Self-convergence stopped: no cycle length at step " + std::to_string(step) + "." +
           no_cycle_length_hint("the starting period");
}

std::string no_cycle_length_summary(int stopped, int starts, int first_step, int last_step) {
    const std::string steps = first_step == last_step
                                  ? "at step " + std::to_string(first_step)
                                  : "at steps " + std::to_string(first_step) + " to " + std::to_string(last_step);
    return "Self-convergence stopped without a cycle length for " + std::to_string(stopped) + " of " +
           std::to_string(starts) + " starting periods, " + steps + "." + no_cycle_length_hint("the period range");
}

// Leaves only the recomposition and the Hilbert phase switched on. The period is not touched here,
// because the steps set it.
void apply_phase_preset(Filter_Chain_Settings& chain) {
    chain.Band_40_250 = false;
    chain.Rectification = false;
    chain.Low_20 = false;
    chain.Normalize = false;
    chain.Sliding_SD = false;
    chain.Set_Av_SD = false;
    chain.Sinusoidal_Recomposition = true;
    chain.Hilbert_Phase = true;
}

bool self_convergence_ready(const NL_Analysis_Model& m, User_Interaction& ui) {
    // The selection has to be checked first, as the next test dereferences the signals it names.
    if (!m.selected_data_items_in_range()) return false;
    if (!valid_time_step(m.signal(m.Primary_Signal_Index)->Time_Step) || !valid_time_step(m.signal(0)->Time_Step)) {
        ui.message(TIME_STEP_NOT_SET);
        return false;
    }
    return true;
}

// Returns true when the chain must not run, with the message already shown. Both drivers ask
// before they change the model, so a refusal leaves its peaks and data source as they were.
bool chain_refused(const NL_Analysis_Model& m, const Filter_Chain_Settings& chain, User_Interaction& ui) {
    const std::string problem = m.chain_refusal(chain, m.Primary_Signal_Index);
    if (!problem.empty()) ui.message(problem);
    return !problem.empty();
}

std::optional<Period_Range> period_range(const NL_Analysis_Model& m, double from_ms, double to_ms, double step_ms,
                                         User_Interaction& ui) {
    if (!self_convergence_ready(m, ui)) return std::nullopt;
    Period_Range r;
    r.dt = m.signal(m.Primary_Signal_Index)->Time_Step;
    // From here on the range is in samples, possibly fractional: at dt = 0.5, 100 to 200 ms in
    // steps of 10 ms becomes 200 to 400 in steps of 20.
    r.from = from_ms / r.dt;
    r.to = to_ms / r.dt;
    r.step = step_ms / r.dt;
    // A step below one sample never advances int(s + step); 'to' = 'from' leaves no row.
    if (!(r.to > r.from) || !(r.step >= 1.0) || !std::isfinite(r.from) || !std::isfinite(r.step)) {
        // NaN in a bound or in the step also ends here, because the negated comparisons are true
        // for it.
        ui.message(RANGE_REFUSED);
        return std::nullopt;
    }
    return r;
}

std::optional<int> next_period(int s, const Period_Range& r) {
    // The fraction is dropped at each step and does not accumulate: from 10 with a step of 2.5 the
    // periods are 12, 14, 16. The upper bound is exclusive, and a result that does not advance
    // ends the sweep instead of looping.
    const int next = trunc_to_int32(s + r.step);
    if (next <= s || !(next < r.to)) return std::nullopt;
    return next;
}

namespace {

// Failed means that a message was already shown; No_Cycle_Length is silent, so the caller has to
// report it.
enum class Step_End { Cycle_Length, No_Cycle_Length, Failed };

// One convergence step: the chain at the period read back from period_text (as the
// filtering chain reads the period edit), the data source set to the filtered signals
// when asked, then the primary's peaks. Failed when the chain or the detection refused
// (their message shown); otherwise the primary's mean interval when it has intervals.
Step_End converge_step(NL_Analysis_Model& m, Filter_Chain_Settings& chain, const Peak_Settings& peaks,
                       const std::string& period_text, bool set_source, double* cycle_length, User_Interaction& ui) {
    // Text that does not parse keeps the period of the previous step, since chain is the driver's
    // copy and lives through the whole run.
    chain.Sinusoidal_Period = parse_double(period_text).value_or(chain.Sinusoidal_Period);
    if (!m.filter_current_signal(chain, ui)) return Step_End::Failed;
    // The source changes only once the chain has succeeded, and before the detection that follows.
    if (set_source) m.Data_Source = NL_Data_Source::Filtered_Signals;
    if (!m.detect_peaks_in_signal(m.Primary_Signal_Index, peaks, ui)) return Step_End::Failed;
    const Electrogram_Analysis_State& a = m.signal(m.Primary_Signal_Index)->Analysis.get();
    // Without intervals there is no mean to use, and *cycle_length keeps the caller's value.
    if (a.Intervals.empty()) return Step_End::No_Cycle_Length;
    *cycle_length = a.Mean_Interval;
    return Step_End::Cycle_Length;
}

// Reports a step's end of the one-start commands: the stop without a cycle length goes to
// the progress window.
Step_End reported(Step_End end, int step, User_Interaction& ui) {
    if (end == Step_End::No_Cycle_Length) progress_add(&ui, no_cycle_length_line(step));
    ui.pump();
    return end;
}

}  // namespace

Convergence_Run converge_from_one_start(NL_Analysis_Model& m, Filter_Chain_Settings chain, Peak_Settings peaks,
                                        double start_ms, int steps, Convergence_Variant variant,
                                        User_Interaction& ui) {
    Convergence_Run run;
    if (!self_convergence_ready(m, ui)) return run;
    apply_phase_preset(chain);
    if (chain_refused(m, chain, ui)) return run;
    run.ran = true;
    // Old peaks are dropped so that a run with zero steps does not leave results of an earlier
    // detection behind.
    m.signal(m.Primary_Signal_Index)->Analysis->Peak_Positions.clear();
    if (variant == Convergence_Variant::Current) peaks.Algorithm = Peak_Algorithm::Abs_First_Derivative;

    double cl = start_ms;
    NL_XY_Series& curve = run.curves.emplace_back();
    curve.xs.push_back(0.0);
    curve.ys.push_back(cl);
    int done = 0;
    for (int i = 1; i <= steps; ++i) {
        // A step filters at the result of the one before: starting at 200 ms, a mean interval of
        // 180 ms adds the point (1, 180), and step 2 runs at 180.
        run.period_text = format_double(cl, 15);
        double next = 0.0;
        const Step_End end = reported(converge_step(m, chain, peaks, run.period_text, true, &next, ui), i, ui);
        run.filtered_source = run.filtered_source || end != Step_End::Failed;
        // An early end leaves period_text at the period that was just tried, and skips the final
        // pass of the All variant.
        if (end != Step_End::Cycle_Length) return run;
        cl = next;
        curve.xs.push_back(i);
        curve.ys.push_back(cl);
        done = i;
    }
    // The last mean interval has not been through the chain yet; the pass below applies it so that
    // the signal matches the reported period.
    run.period_text = format_double(cl, 15);
    // Without a step the peaks stay empty: only the chain runs at the starting period.
    if (variant == Convergence_Variant::All) {
        chain.Sinusoidal_Period = parse_double(run.period_text).value_or(cl);
        if (m.filter_current_signal(chain, ui) && done > 0) m.detect_peaks_in_signal(m.Primary_Signal_Index, peaks, ui);
    }
    return run;
}

Convergence_Run converge_over_range(NL_Analysis_Model& m, Filter_Chain_Settings chain, const Peak_Settings& peaks,
                                    const Period_Range& r, int steps, User_Interaction& ui) {
    Convergence_Run run;
    if (!self_convergence_ready(m, ui)) return run;
    apply_phase_preset(chain);
    if (chain_refused(m, chain, ui)) return run;
    run.ran = true;
    // Every start detects on the recomposed phase, whatever source was selected.
    m.Data_Source = NL_Data_Source::Filtered_Signals;
    run.filtered_source = true;
    const double dt = r.dt;
    std::optional<int> s = trunc_to_int32(r.from);
    // No start lies inside the range when the truncated lower bound is not below the upper one;
    // the loop is then skipped.
    if (!(*s < r.to)) s.reset();
    int stopped = 0, first_stop = 0, last_stop = 0;  // starts without a cycle length, and their steps
    // Each start adds its curve before its first step, so the number of curves is the number of
    // starts.
    const auto summary = [&] {
        if (stopped > 0)
            progress_add(&ui, no_cycle_length_summary(stopped, static_cast<int>(run.curves.size()), first_stop,
                                                      last_stop));
    };
    for (; s; s = next_period(*s, r)) {
        // Tested before a curve is added, so the message appears only if a further start exists; a
        // range with exactly the maximum number of starts ends normally.
        if (static_cast<int>(run.curves.size()) == SELF_CONVERGENCE_CURVES) {
            summary();
            ui.message(ONLY_FIRST_STARTS);
            return run;
        }
        NL_XY_Series& curve = run.curves.emplace_back();
        curve.xs.push_back(0.0);
        curve.ys.push_back(*s * dt);
        double h = *s;
        for (int i = 1; i <= steps; ++i) {
            // The chain gets whole milliseconds while the curve keeps the fraction: 333 samples at
            // 0.5 ms are drawn as 166.5 but filtered at 166.
            run.period_text = format_double(std::trunc(h * dt), 15);
            double cl = 0.0;
            const Step_End end = converge_step(m, chain, peaks, run.period_text, false, &cl, ui);
            ui.pump();
            if (end == Step_End::Failed) return run;  // the chain's message is shown once
            if (end == Step_End::No_Cycle_Length) {
                // The first stop is taken as it is, because a minimum with the initial 0 would
                // stay 0. Stops at steps 4, 2 and 5 are reported as steps 2 to 5.
                first_stop = stopped == 0 ? i : std::min(first_stop, i);
                last_stop = std::max(last_stop, i);
                ++stopped;
                // Only this start ends; its curve keeps the points found so far and the sweep goes
                // on with the next period.
                break;
            }
            h = cl / dt;
            curve.xs.push_back(i);
            curve.ys.push_back(h * dt);
        }
    }
    summary();
    return run;
}

void prepare_one_start(NL_Settings& s, Convergence_Variant variant) {
    apply_phase_preset(s.Chain);
    if (variant == Convergence_Variant::Current) s.Peaks.Algorithm = Peak_Algorithm::Abs_First_Derivative;
    // The same trip through 15-digit text as in converge_from_one_start makes the stored period
    // equal to the one its first step reads.
    s.Chain.Sinusoidal_Period =
        parse_double(format_double(s.Convergence.Starting_Period, 15)).value_or(s.Convergence.Starting_Period);
}

void keep_converged_period(NL_Settings& s, const Convergence_Run& run) {
    // The text is empty when the run was refused before its first period, and the stored setting
    // then stays.
    if (run.period_text.empty()) return;
    s.Chain.Sinusoidal_Period = parse_double(run.period_text).value_or(s.Chain.Sinusoidal_Period);
}

Convergence_Run one_start_convergence(NL_Analysis_Model& m, NL_Settings& s, Convergence_Variant variant,
                                      User_Interaction& ui) {
    // Checked before the settings and the transition counts are changed, so an invalid selection
    // or time step alters neither.
    if (!self_convergence_ready(m, ui)) return {};
    prepare_one_start(s, variant);
    m.Phase_Transition_Counts.clear();
    Convergence_Run run = converge_from_one_start(m, s.Chain, s.Peaks, s.Convergence.Starting_Period,
                                                  s.Convergence.Steps, variant, ui);
    // The run worked on a copy of s.Chain, so the period it reached comes back only through
    // run.period_text.
    keep_converged_period(s, run);
    return run;
}
