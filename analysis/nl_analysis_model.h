#pragma once
// The data model of the signal analysis window: the signals it works on (owned copies),
// the primary and secondary selection, the analysed data, the analysis window, the
// settings of every tab (NL_Settings) and the results the tabs keep, the filtering chain,
// peak detection and editing, the all-signals display and the continuous activity ratio,
// and the series text files. No Qt: the window shows the settings in its controls, reads
// them back, and draws what the model gives.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "analysis/nl_fft.h"
#include "analysis/nl_pair_table.h"
#include "analysis/nl_settings.h"
#include "model/electrogram.h"
#include "numerics/numerical_library.h"

class User_Interaction;

// Where a listed signal came from. The list holds copies, so nothing here points into
// the study: a study point is named by its indices only.
struct Signal_Source {
    enum class Kind { Study_Point, Imported_File, Caller };
    Kind kind = Kind::Caller;
    int map = -1;          // study point: map, data point set and point indices
    int set = -1;
    int point = -1;
    bool removed = false;  // the point is one of the set's removed points
    int channel = 0;       // 0 roving, 1 reference, 2 ECG
    std::string file;      // imported file: the path chosen
};

// One entry of Signals_List: the window's own copy of the electrogram and its origin.
// Results (filtered samples, peaks, intervals) live in the copy's Analysis.
struct NL_Signal {
    Electrogram Signal;
    Signal_Source Source;
};

// The items of "Data source for analysis".
enum class NL_Data_Source { Raw_Signals = 0, Filtered_Signals = 1, Peaks_Positions = 2, Inter_Peak_Intervals = 3 };

// What the all-signals tab draws, in pixels of a W x H picture; the window paints it.
struct All_Signals_Drawing {
    struct Line { int x1, y1, x2, y2; };
    struct Box { int left, top, right, bottom; };
    struct Label { int x, y; std::string text; };
    int width = 0, height = 0;
    std::vector<Box> blocks;    // shaded activity blocks, full height
    std::vector<Line> lines;    // the traces, black
    std::vector<Label> names;   // bold, on grey
    std::vector<Box> squares;   // red peak squares
};

// The "Synch" scatter of A against B and its text line.
struct Synch_Scatter {
    bool too_long = false;  // the shown span exceeds 2 minutes: nothing changes
    std::vector<std::pair<double, double>> points;
    std::string text;
};

// Hooks a tab sheet gives the dispatchers.
struct NL_Tab_Hooks {
    std::function<void()> recalculate;
    std::function<void()> repaint;
    std::function<void()> clear;
};

// A time step a division may use: finite and above 0.
bool valid_time_step(double dt);
// The sample at or before a view edge at ms on a signal of time step dt (truncated). An
// edge on a sample counts as that sample: the unzoomed view ends at (n - 1) x dt, whose
// quotient by dt falls just below n - 1 where dt is not exact in binary (0.4 ms, 2034.5 Hz).
int view_edge_sample(double ms, double dt);

// The samples First .. Last (both included) of a signal that an analysis window holds.
struct Analysis_Window {
    int First = 0;
    int Last = -1;
    bool holds_samples() const { return First <= Last; }
};
// The analysis window of a signal of n samples and valid time step dt under the raw
// chart's view from view_min to view_max ms: First is the view edge's sample
// (view_edge_sample), 0 when negative; Last is the other edge's sample, n - 1 when below 1
// or at or past n. A view that starts past the signal's end, or ends before it starts,
// holds no sample: every user of the window refuses it rather than taking another part of
// the signal.
Analysis_Window analysis_window(double view_min, double view_max, double dt, std::size_t n);

// "Time step not set!"
inline constexpr const char* TIME_STEP_NOT_SET = "Time step not set!";
// The two signal lists by their captions, and the refusal of a command on an empty list.
inline constexpr const char* PRIMARY_LIST = "Primary signal";
inline constexpr const char* SECONDARY_LIST = "Secondary";
inline constexpr const char* NO_SIGNALS = "No signal to analyse: the list is empty.";
// The series export's refusal of an analysis window without a sample.
inline constexpr const char* SERIES_WINDOW_EMPTY = "The analysis window holds no sample: nothing to export.";
// The other commands' refusals of an analysis window without a sample.
inline constexpr const char* TEMPLATE_WINDOW_EMPTY = "The analysis window holds no sample: no template taken.";
inline constexpr const char* PEAKS_WINDOW_EMPTY = "The analysis window holds no sample: no peaks detected.";
inline constexpr const char* WAVELET_WINDOW_EMPTY = "The analysis window holds no sample: no spectrum computed.";
// The Synch scatter's refusal.
inline constexpr const char* SYNCH_TOO_LONG = "Visualization stopped since too long signal was taken (>2 min)";

class NL_Analysis_Model {
public:
    NL_Analysis_Model();

    //---- Members of the window ----------------------------------------------------------
    Tamrel_Numerical_Library Numerical_Library;
    std::vector<NL_Signal> Signals_List;
    int Primary_Signal_Index = 0;
    int Secondary_Signal_Index = 0;
    double Histogram_Bin_Size = 0.0;
    double Histogram_Min = 0.0;
    double Histogram_Max = 0.0;
    std::vector<int> Histogram_Counts;
    double Histogram_Entropy = 0.0;
    std::vector<double> V_Wave_Template;
    int Reference_Channel_Of_Signal = 0;
    std::vector<double> LA_Cycle_Lengths;
    std::vector<double> RA_Cycle_Lengths;
    double Percent_LA_Earlier = 0.0;
    double Display_Gain = 100.0;            // all-signals trace gain, kept in [MIN_GAIN, MAX_GAIN]
    std::vector<std::int32_t> Silence_Map;  // 1 where every signal is silent
    double Continuous_Activity_Ratio = 0.0;

    // The settings of every tab; the window shows them and reads its controls back into
    // them before a command uses them.
    NL_Settings Settings;

    //---- Results of the tabs ------------------------------------------------------------
    NL_FFT_Spectrum FFT;                          // "FFT": FFT_Length, FFT_Resampled, FFT_Output, ...
    NL_Pair_Table Pair_Table;                     // "Corr": Pair_Table, Pair_Table_Size
    std::vector<double> MPC_In_Time;              // "MPC in time": one value per pair of reference activations
    std::vector<double> Phase_Transition_Counts;  // "Mscal rcmp": peaks of the primary per period of the sweep
    double Phase_Transition_Slope = 0.0;          // least-squares slope of the counts against their index

    // The selection of "Data source for analysis".
    NL_Data_Source Data_Source = NL_Data_Source::Filtered_Signals;
    // The raw chart's visible bottom-axis range (ms); the window copies it in before it
    // dispatches.
    double View_Min = 0.0;
    double View_Max = 0.0;
    // The objectName of the active tab sheet.
    std::string Active_Sheet = "Filtering_TabSheet";

    static constexpr double MIN_GAIN = 1e-6;
    static constexpr double MAX_GAIN = 1e6;

    //---- Signals ------------------------------------------------------------------------
    // Appends a copy of e with its origin; returns its index.
    int add_signal(const Electrogram& e, Signal_Source source);
    // Empties the list (the copies go with it); the next signals to arrive start with the
    // first one current as primary and as secondary.
    void clear_signals();
    // The signal at index, or nullptr outside the list.
    Electrogram* signal(int index);
    const Electrogram* signal(int index) const;

    // The analysed data of signal index by Data_Source (empty outside the list).
    std::vector<double> get_data_for_analysis(int index) const;
    // Both indices inside the list and both signals with samples.
    bool selected_data_items_in_range() const;
    // An index outside a non-empty list becomes 0, the first signal (for a list that
    // changed under the selection).
    void keep_selection_valid();
    // Why a command that needs the selection cannot run: the list it should be chosen
    // from, or the signal without samples; empty when the selection is valid.
    std::string selection_problem() const;
    // The primary's Window_First/Last_Sample from View_Min/View_Max (analysis_window);
    // the whole signal when its time step is not valid. The window holds both: the
    // unzoomed view is every sample. First > Last when the view holds no sample.
    void set_analysis_window();

    //---- Dispatch -----------------------------------------------------------------------
    // Hooks of a tab sheet (by objectName); a second call replaces them.
    void register_tab(const std::string& sheet, NL_Tab_Hooks hooks);
    // The step run after every peak detection and edit, on signal index (the interval
    // statistics). The default empties Intervals and Interval_Histogram and zeroes
    // Mean_Interval and SD_Interval.
    void set_interval_step(std::function<void(int)> step);
    const std::function<void(int)>& interval_step() const { return interval_step_; }
    void run_interval_step(int index);

    // Analysis window, analysed data of both signals, then the active sheet's
    // recalculation where the sheet has one (Filtering, Histogram, FFT, Synch). False
    // when it stopped before the sheet.
    bool recalculate_current_tab();
    // The window's charts (Draw_Charts), then the active sheet's repaint where the sheet
    // has one. False when the selection is not valid.
    bool repaint_current_tab();
    // Runs every sheet's clear and empties Histogram_Counts; returns 1.
    int clear_all_plots_and_data();
    // Draws the raw and filtered charts; set by the window.
    std::function<void()> Draw_Charts;

    // The show of the window: filter every signal, repaint, recalculate, the activity
    // ratio (skipped when activity_window_problem), repaint. A refusal of the chain stops
    // it after the first repaint. True when the ratio was computed.
    bool show_sequence(const Filter_Chain_Settings& chain, const All_Signals_Settings& all, User_Interaction& ui);

    //---- Filtering chain ----------------------------------------------------------------
    // Runs the chain on the primary signal into its Filtered_Samples. Designs and time
    // steps are checked first; on a refusal the message is shown and nothing changes.
    // False when it stopped.
    bool filter_current_signal(const Filter_Chain_Settings& settings, User_Interaction& ui);
    // Why the chain refuses to run on signal index (a time step that is not valid, a
    // notch or custom design that cannot be made); empty when it runs or nothing is there.
    std::string chain_refusal(const Filter_Chain_Settings& settings, int index) const;
    // The chain on every signal in turn (the primary index restored). When it refuses any
    // signal, its message is shown once, no signal changes and the result is false.
    bool filter_all_signals(const Filter_Chain_Settings& settings, User_Interaction& ui);

    //---- Peaks --------------------------------------------------------------------------
    // Detects the peaks of signal index into its Peak_Positions, then the interval step.
    // False with the message when the primary's or this signal's time step is not valid.
    bool detect_peaks_in_signal(int index, const Peak_Settings& settings, User_Interaction& ui);
    // Every signal in order.
    void detect_peaks_in_all_signals(const Peak_Settings& settings, User_Interaction& ui);
    // The primary's peak x values as the raw chart draws them (position x time step).
    std::vector<double> primary_peak_xs() const;
    // Editing the primary's peaks by hand. Each edit changes the one peak it names (the
    // positions stay sample indices; a chart x becomes round(x / dt)), then runs
    // update_Peak_Positions_in_Data_Vector. False, with nothing changed, without a valid
    // selection or when the edit is not allowed.
    // A drag: peak i to the sample of chart x, strictly between its neighbours' samples.
    bool move_peak(int i, double x);
    // "Add marker" and double click after peak v: the new peak from peak_to_insert.
    bool add_peak_after(int v);
    // "Remove marker": peak i, while more than 2 remain.
    bool remove_peak(int i);
    // The step after every edit: the interval step of the primary.
    void update_Peak_Positions_in_Data_Vector();
    // Whether peak i of xs may move to v: strictly inside (signal_min, signal_max) and
    // strictly between its neighbours.
    static bool peak_move_allowed(const std::vector<double>& xs, int i, double v, double signal_min,
                                  double signal_max);
    // The sample of a new peak after peak v of the primary: in the analysed data, the k of
    // (i0, i1) with the largest |x[k] - x[k - 1]| (the first wins), i0 and i1 the samples a
    // quarter and three quarters of the way to peak v + 1 (rounded). Nothing when v has no
    // following peak or the range holds no sample.
    std::optional<int> peak_to_insert(int v) const;
    // "Remove marker": whether a series of count points may lose one.
    static bool marker_removal_allowed(int count) { return count > 2; }

    //---- All display --------------------------------------------------------------------
    // Why the activity ratio cannot be computed with these settings: the first signal's
    // time step is not valid, or the sliding window is under one sample or longer than
    // the first signal. Empty when it can (or the list is empty).
    std::string activity_window_problem(const All_Signals_Settings& settings) const;
    // The continuous activity ratio into Silence_Map and Continuous_Activity_Ratio: a
    // sample is silent when some window of w samples (the sliding window of the first
    // signal) holding it is quiet in every signal; the ratio is the share of samples that
    // are not. Nothing with an empty list; activity_window_problem as a message and false.
    bool calculate_continuous_activity_ratio(const All_Signals_Settings& settings, User_Interaction& ui);
    // "Continuous_Activity_Ratio= <ratio>"
    std::string activity_ratio_caption() const;
    // The drawing of the all-signals tab at width x height; background only without a
    // valid selection or when the analysis window is empty.
    All_Signals_Drawing all_signals_drawing(int width, int height, const All_Signals_Settings& settings) const;
    // A right-drag step of the gain: up multiplies by 1.5, down divides, within the bounds.
    void change_gain(bool up);

    //---- Synch --------------------------------------------------------------------------
    // The scatter of the analysed data of primary and secondary.
    Synch_Scatter synch_scatter() const;

    //---- Series files -------------------------------------------------------------------
    // Appends the series of the file (named after it, time step 1.0); on a refusal the
    // message names the file and nothing changes. True when it was added.
    bool import_series(const std::string& path, User_Interaction& ui);
    // SERIES_WINDOW_EMPTY when the primary's analysis window holds no sample to export;
    // empty otherwise (also without a valid selection).
    std::string series_export_problem() const;
    // Writes the primary's raw samples first .. last of its analysis window; a failure
    // shows "Cannot write <file>: <reason>.", an empty window series_export_problem, and
    // no file is written. True when written.
    bool export_series(const std::string& path, User_Interaction& ui) const;

private:
    std::map<std::string, NL_Tab_Hooks> tabs_;
    std::function<void(int)> interval_step_;
    const NL_Tab_Hooks* active_hooks() const;
};

// Reads a series file: N, then N reals (any white space; '.' decimal point). Empty
// string and the samples in *out, or the reason it was refused.
std::string read_series_file(const std::string& path, std::vector<double>* out);
// The series text: N = last - first, then each sample of [first, last) as "%g \n".
std::string series_file_text(const std::vector<double>& samples, int first, int last);
