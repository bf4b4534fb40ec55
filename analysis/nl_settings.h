#pragma once
// The settings of the signal analysis window, one struct per tab, gathered in NL_Settings,
// which NL_Analysis_Model holds. Each field is a control of the window (its caption in the
// comment); the defaults are the window's. The window shows them and reads them back
// through one field table (ui/forms/nl_analysis_form_settings.cpp); a batch without the
// window uses them as they are. No Qt.

// The ticked steps of the "Combined" chain and the numbers each reads (ms, Hz, samples).
struct Filter_Chain_Settings {
    bool First_Derivative = false, Second_Derivative = false;
    int Derivative_Range = 3;
    bool Notch = false;
    double Notch_Low = 15.0, Notch_High = 20.0;
    bool Band_40_250 = false, Rectification = false, Low_20 = false;
    bool Custom_Butterworth = false;
    int Custom_Order = 3;
    double Custom_Low = 3.0, Custom_Up = 50.0;
    bool Median = false;
    double Median_Window = 40.0;
    bool Sliding_Max_Min = false;
    double Max_Min_Window = 40.0;
    bool Sliding_SD = false;
    double SD_Window = 30.0;
    bool Sum_Abs = false;
    double Sum_Abs_Window = 30.0;
    bool Normalize = false;
    double Normalization_Window = 300.0;
    bool Set_Av_SD = false;
    bool Sinusoidal_Recomposition = false;
    double Sinusoidal_Period = 180.0;
    int Electrogram_Type = 0;  // 0 unipolar, 1 bipolar
    bool Hilbert_Phase = false;
    bool Correlation_V_Wave = false, XCorrelation_V_Wave = false, PSimilarity_V_Wave = false;
    double V_Wave_Step = 5.0;

    bool operator==(const Filter_Chain_Settings&) const = default;
};

// "Peak Det." settings: the algorithm item and the three edits.
enum class Peak_Algorithm { Just_Values = 0, Abs_First_Derivative = 1, Max_Down_Slope = 2, First_Zero_Crossing = 3,
                            Max_Diff_Zero_Crossing = 4 };
struct Peak_Settings {
    Peak_Algorithm Algorithm = Peak_Algorithm::Abs_First_Derivative;
    double Threshold = 0.1;   // fraction, 0-1
    double Blanking = 80.0;   // ms
    double Window = 500.0;    // ms

    bool operator==(const Peak_Settings&) const = default;
};

// "All display" settings.
struct All_Signals_Settings {
    double Block = 30.0;           // ms, width of the shaded block around a peak
    bool Mark_Activity = false;
    double Bottom_Offset = 0.2;
    double Silence_Window = 15.0;  // ms
    double Silence_Threshold = 0.04;  // mV

    bool operator==(const All_Signals_Settings&) const = default;
};

// "Histogram" settings (also the bin rule of the time-shift histogram).
struct Histogram_Settings {
    double Bin_Size = 1.0;         // "Bin size"
    bool SD_Rule = true;           // "Histogram bin = 0.125*SD"
    bool Remove_Outliers = false;  // "Remove 5% and 95% outliers?"

    bool operator==(const Histogram_Settings&) const = default;
};

// "Wavelets" settings. The last three are the "Peak Det." edits the tab detects with:
// NL_Settings::wavelets() fills them from NL_Settings::Peaks.
struct Wavelet_Settings {
    double Scale_Min = 0.1;          // s
    double Scale_Max = 0.2;          // s
    double Scale_Step = 0.02;        // s
    bool Use_Range = false;          // "Use range of scaling factors"
    bool Max_Combination = false;    // "Integrated spectrum": Max, else Mean
    bool Filtered_Source = false;    // "Source": "Filtered ", else "Raw electrogram"
    double Threshold = 0.1;          // "Peak Det." edits: fraction, ms, ms
    double Blanking = 80.0;
    double Window = 500.0;

    bool operator==(const Wavelet_Settings&) const = default;
};

// "Mscal rcmp" settings: the one-start convergence, its steps and the period range of
// the range convergence and the multiscale sweep (ms).
struct Convergence_Settings {
    double Starting_Period = 180.0;  // "Starting point CL[ms]"
    int Steps = 5;                   // "Conv. steps"
    double Range_From = 50.0;        // "Range [ms] from"
    double Range_To = 300.0;         // "to"
    double Range_Step = 25.0;        // "step"

    bool operator==(const Convergence_Settings&) const = default;
};

// "Causality" settings.
struct Causality_Settings {
    int Min_Lag = 0;        // ms
    int Max_Lag = 100;      // ms
    int Lag_Step = 5;       // ms
    double AFCL = 180.0;    // ms, period of the sinusoidal recomposition
    bool Filtered = false;  // "Source": "Filtered "
    int Electrogram_Type = 0;  // 0 unipolar, 1 bipolar

    bool operator==(const Causality_Settings&) const = default;
};

// "Compute NavX CAFEs": the four edits (ms, ratio, ms, mV/ms).
struct CAFE_Settings {
    double Refractory = 50.0;
    double PP_Sensitivity = 0.1;
    double Duration = 10.0;
    double Downstroke = 0.02;

    bool operator==(const CAFE_Settings&) const = default;
};

// The multiple-peak edits: window (ms, integer part used), amplitude, change (%),
// range (ms, integer part used) and the offset box.
struct MPD_Settings {
    double Window = 200.0;
    double Amplitude = 0.1;
    double Change = 30.0;
    double Range = 3.0;
    bool Offset = true;

    bool operator==(const MPD_Settings&) const = default;
};

// The items of "Algorithm used" ("MPC in time").
enum class MPC_Algorithm { Mean_Phase_Coherence = 0, Correlation = 1 };

// Every setting of the window.
struct NL_Settings {
    Filter_Chain_Settings Chain;
    bool Filter_All_By_Default = true;  // "Apply filtering to all signals by default"
    Peak_Settings Peaks;
    All_Signals_Settings All_Signals;
    Histogram_Settings Histogram;
    double Min_DF = 3.0;                // "Min DF [Hz]", "Max DF [Hz]": the FFT's band of the
    double Max_DF = 9.0;                // dominant frequency
    Wavelet_Settings Wavelets;          // its peak edits unused: see wavelets()
    bool Cycle_Lengths_In_Time = true;  // "Index or time": "Time"
    double Time_Shift_Cutoff = 50.0;    // "Outliers cutoff threshold [ms]:"
    int Poincare_Delay = 1;             // "Delay" of the return map
    Convergence_Settings Convergence;
    Causality_Settings Causality;
    CAFE_Settings CAFE;
    MPD_Settings MPD;
    MPC_Algorithm MPC = MPC_Algorithm::Mean_Phase_Coherence;

    bool operator==(const NL_Settings&) const = default;

    // The wavelet tab's settings with the "Peak Det." edits it detects with.
    Wavelet_Settings wavelets() const {
        Wavelet_Settings w = Wavelets;
        w.Threshold = Peaks.Threshold;
        w.Blanking = Peaks.Blanking;
        w.Window = Peaks.Window;
        return w;
    }
};
