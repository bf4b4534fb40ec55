#pragma once
// The "MPC in time" tab and the "Synch" movie: one coherence value over all listed
// signals per pair of consecutive activations of the most regular signal, and the
// movie's next view of the raw chart.

#include <cstddef>
#include <string>
#include <vector>

#include "analysis/nl_analysis_model.h"
#include "analysis/nl_series.h"

struct MPC_In_Time_Result {
    bool ran = false;           // false without a valid selection: nothing changes
    int reference = -1;         // the reference signal; -1 when none qualifies (nothing changes)
    std::vector<double> values;  // MPC_In_Time: one value per pair of consecutive reference peaks
    NL_XY_Series points;        // x = f x the primary's time step, y = the value
    std::vector<int> skipped;   // signals left out of some pair: their filtered samples end before f or g
    std::string note;           // how many pairs gave no value, and why; empty when none
};

// The reference: the signal whose peak intervals (samples) have the smallest sample SD
// below 10000, the earlier on ties; a signal with fewer than 3 peaks has SD 0. -1 when
// the list is empty.
int MPC_reference_signal(const NL_Analysis_Model& model);

// MPC_In_Time from the reference's consecutive peaks (f, g):
// - Mean_Phase_Coherence: the phase synchronisation (1:1, lag 0) of the filtered samples at
//   f and at g of every signal whose filtered samples reach both; a pair no signal reaches
//   gives no value.
// - Correlation: Pearson r of the offsets f - p and g - q over the signals with a peak near
//   both, p and q their peaks nearest to f and g (the earlier on ties, closer than 100000
//   samples); a pair with fewer than two such signals, or whose offsets at f or at g are all equal
//   (no spread: the most coherent case has no correlation), gives no value.
// A pair without a value is neither stored nor drawn; the note counts them by reason, and
// names a reference of fewer than two peaks.
MPC_In_Time_Result calculate_MPC_in_time(const NL_Analysis_Model& model, MPC_Algorithm algorithm);

// The movie's next view: both ends of the raw chart's bottom axis (ms) moved by w ms. The
// view that reaches the signal's last x, (samples - 1) x dt, is moved back to end there
// (its width kept) and is the last.
struct Synch_Movie_Frame {
    double min = 0.0, max = 0.0;
    bool last = false;
};
Synch_Movie_Frame next_synch_movie_frame(double min, double max, double w, double dt, std::size_t samples);

// Why the movie cannot start from a view ending at max (ms) with a window of w ms on a
// signal of `samples` at dt: a window longer than the recording (samples x dt), or a view
// that already reaches its end; empty when it can.
std::string synch_movie_refusal(double max, double w, double dt, std::size_t samples);

// "\"<field>\" (<window> ms) is longer than the recording (<recording> ms)."
std::string window_longer_than_recording(const std::string& field, double window_ms, double recording_ms);

// "Window size must be positive."
inline constexpr const char* WINDOW_SIZE_NOT_POSITIVE = "Window size must be positive.";
inline constexpr const char* SINGLE_POINT_MPC_NOT_COMPUTED =
    "Single point MPC is not computed: the \"Recalculate\" above it gives MPC in time.";
inline constexpr const char* VIEW_AT_RECORDING_END =
    "The view already reaches the recording's end: zoom in on a part of the original signal before START.";
