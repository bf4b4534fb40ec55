#pragma once
// Self-convergence of the sinusoidal recomposition on the primary signal: the mean cycle
// length detected on the Hilbert phase of the recomposed signal is fed back as the next
// recomposition period, from one starting period or from every period of a range. Also
// the checks and the range in samples shared with the multiscale sweep. No Qt.

#include <optional>
#include <string>
#include <vector>

#include "analysis/nl_analysis_model.h"
#include "analysis/nl_series.h"

// The self-convergence chart's series: one curve per starting period.
inline constexpr int SELF_CONVERGENCE_CURVES = 36;

inline constexpr const char* RANGE_REFUSED =
    "Range must have 'to' above 'from' and a step of at least one sample.";
inline constexpr const char* ONLY_FIRST_STARTS = "Only the first 36 starting periods are drawn.";

// "Self-convergence stopped: no cycle length at step <step>." and what to change.
std::string no_cycle_length_line(int step);
// The range command's one line for the starting periods that stopped without a cycle
// length (of `starts`), at steps first_step to last_step, and what to change.
std::string no_cycle_length_summary(int stopped, int starts, int first_step, int last_step);

// The chain as the "Mscal rcmp" commands set it: the 40-250 Hz band-pass, rectification,
// the 20 Hz low-pass, normalisation, sliding SD and mean 0 / SD 1 off; sinusoidal
// recomposition and the Hilbert phase on. Other steps keep their setting.
void apply_phase_preset(Filter_Chain_Settings& chain);

// Whether the commands may run: false without a valid selection (silently), or with the
// message "Time step not set!" when the primary's or the first signal's time step is not
// valid (the filtering chain divides by both).
bool self_convergence_ready(const NL_Analysis_Model& model, User_Interaction& ui);

// Whether the filtering chain refuses the primary signal with these settings: its message
// is then shown once, before anything of the command is changed or drawn.
bool chain_refused(const NL_Analysis_Model& model, const Filter_Chain_Settings& chain, User_Interaction& ui);

// A range of periods in samples of the primary signal, from edits in ms.
struct Period_Range {
    double from = 0.0, to = 0.0, step = 0.0;  // samples
    double dt = 0.0;                           // ms per sample
};
// The range of [from_ms, to_ms) by step_ms at the primary's time step. Nothing when the
// commands may not run (see self_convergence_ready), or, with RANGE_REFUSED, unless 'to'
// lies above 'from' and the step is at least one sample.
std::optional<Period_Range> period_range(const NL_Analysis_Model& model, double from_ms, double to_ms,
                                         double step_ms, User_Interaction& ui);

// The two one-starting-point commands: "(all)" filters and detects once more at the
// converged period; "(current)" detects with "abs(First derivative)" and only writes the
// converged period at the end.
enum class Convergence_Variant { All, Current };

// What a convergence leaves for the window to show.
struct Convergence_Run {
    bool ran = false;
    std::vector<NL_XY_Series> curves;  // (step, cycle length in ms); step 0 is the start
    std::string period_text;           // the period edit's text at the end
    bool filtered_source = false;      // a step set the data source to "Filtered signals"
};

// Convergence from start_ms on the primary signal over `steps` steps (the chain with the
// phase preset, the period replaced at each step). Empties the primary's peaks first. A
// step whose detection leaves no interval ends the convergence with
// no_cycle_length_line on the progress window: the curve keeps its points and the period
// stays the last cycle length. With no step run, nothing is detected. One curve. A
// refusal of the chain (chain_refused) ends it before anything changes (ran false).
Convergence_Run converge_from_one_start(NL_Analysis_Model& model, Filter_Chain_Settings chain, Peak_Settings peaks,
                                        double start_ms, int steps, Convergence_Variant variant, User_Interaction& ui);

// Convergence from each starting period s = int(from), int(s + step), ... below `to`,
// one curve each with the period edit taking the integer part of each cycle length in
// ms; a start whose step finds no cycle length ends its curve there, and the starts that
// did are told in one progress line at the end (no_cycle_length_summary). After
// SELF_CONVERGENCE_CURVES curves a further starting period shows ONLY_FIRST_STARTS and
// ends the command. Detects on the filtered signals (Data_Source becomes
// Filtered_Signals, filtered_source is set).
Convergence_Run converge_over_range(NL_Analysis_Model& model, Filter_Chain_Settings chain, const Peak_Settings& peaks,
                                    const Period_Range& range, int steps, User_Interaction& ui);

// The one-starting-point commands on settings: the phase preset, the starting period
// (as its edit shows it, 15 digits) and, for "(current)", "abs(First derivative)".
void prepare_one_start(NL_Settings& settings, Convergence_Variant variant);
// The period the run ended at (its period_text) into settings.Chain; nothing without one.
void keep_converged_period(NL_Settings& settings, const Convergence_Run& run);
// A one-starting-point command on the primary signal: without a valid selection or time
// step nothing (see self_convergence_ready); else prepare_one_start, the multiscale
// sweep's counts emptied, converge_from_one_start from settings.Convergence and the
// converged period kept in settings.
Convergence_Run one_start_convergence(NL_Analysis_Model& model, NL_Settings& settings, Convergence_Variant variant,
                                      User_Interaction& ui);

// The next starting period or scale of a range walk, int(s + step); nothing once it no
// longer advances (an int overflow) or reaches `to`.
std::optional<int> next_period(int s, const Period_Range& range);
