#pragma once
// One recorded channel of a mapping point or of the study's surface ECG: its name,
// sampling step, samples and the sample indices that annotation and analysis attach to
// it. Only part of it is stored in the workspace file; the working state of the signal
// analysis window lives in Analysis and is never stored.

#include "model/local_activation_record.h"
#include "numerics/lazy_value.h"

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

class Record_Input;
class Record_Output;

// What the signal analysis window computes on a signal. Copied with the electrogram,
// never written to a file.
struct Electrogram_Analysis_State {
    std::vector<double> Filtered_Samples;   // the filtered signal
    std::vector<double> Intervals;          // alias Peak_Intervals: (peak[i] - peak[i-1]) * Time_Step, ms
    std::vector<int> Interval_Histogram;    // alias ISI_Histogram
    double Min_Interval = 0.0;              // alias ISI_Min
    double Max_Interval = 0.0;              // alias ISI_Max
    double Mean_Interval = 0.0;             // alias ISI_Mean
    double SD_Interval = 0.0;               // alias ISI_SD
    double Mean_Rate = 0.0;                 // alias DF_From_Mean_ISI: 1000 / Mean_Interval, 0 when the mean is 0
    double Peak_Rate = 0.0;                 // alias DF_From_Most_Frequent_ISI
    double Histogram_Bin_Width = 15.0;      // alias ISI_Histogram_Bin, ms
    int Display_First_Sample = 0;           // alias Window_First_Sample
    int Display_Last_Sample = 0;            // alias Window_Last_Sample
    double CFAE_Mean_Interval = 0.0;        // ms
    double MPD_Mean = 0.0;
    double MPD_SD = 0.0;
    double MPD_Last_Offset = 0.0;
    double Annotation_Sample = 0.0;         // sample positions read by the multiple-peak commands
    double Reference_Sample = 0.0;
    std::vector<int> Peak_Positions;        // "Peaks positions"
    std::vector<bool> Peak_Flags;
    std::vector<double> Wavelet_Spectrum;   // per-sample integrated wavelet spectrum
    std::vector<double> Marker_Positions;   // alias CFAE_Positions

    bool operator==(const Electrogram_Analysis_State&) const = default;
};

class Electrogram {
public:
    Electrogram() = default;

    Local_Activations_Vector Local_Activations;  // stored from version 2
    std::string Name = "empty";
    double Time_Step = 1.0;               // ms per sample
    std::vector<double> Samples;          // stored as float32
    std::vector<double> Phase_Samples;    // alias Phase; stored from version 3 as float32
    double Extra_Real = 0.0;              // stored from version 3
    std::vector<int> Index_List_1;
    std::vector<int> Index_List_2;
    std::vector<int> Activity_Intervals;  // alias Duration_Markers: onset/offset pairs
    std::vector<int> Local_Peaks;
    std::vector<int> Index_List_3;        // alias Sample_Flags: quiet mask, stored from version 4
    // Never stored. Held apart from the electrogram until the analysis writes to it: a
    // point carries 16 electrograms, most never analysed.
    Lazy_Value<Electrogram_Analysis_State> Analysis;

    bool operator==(const Electrogram&) const = default;

    static constexpr std::int32_t Record_Version = 4;
    static constexpr std::int64_t Min_Record_Size = 36;  // a version-1 record with nothing in it

    // Version-4 record. Writer: 1, or -1 when a vector or the name is too long for its
    // count field (the stream is then marked failed). Reader: versions 1-4, result 1;
    // members an older version lacks keep their values; any other version -1 with only
    // the version consumed, the electrogram unchanged and damage marked. A negative count
    // reads as an empty vector and marks damage.
    int save_object_to_stream(std::ostream* out) const;
    int save_object_to_stream(Record_Output& out) const;
    int load_object_from_stream(std::istream* in);
    int load_object_from_stream(Record_Input& in);
    int load_dravo_object_from_stream(Record_Input& in, class User_Interaction* ui = nullptr);  // earlier product, version 4
};
