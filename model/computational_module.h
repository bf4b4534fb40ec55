#pragma once
// The study's electrogram annotation and analysis settings, with the single-activation
// detector that finds the local activation in a sample window of a signal.

#include "numerics/numerical_library.h"

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

class Record_Input;
class Record_Output;

// Annotation algorithm indices of Computational_Module_Class::Annotation_Algorithm.
enum Annotation_Algorithm_Index : int {
    ANNOTATION_MAXIMUM_VALUE = 0,
    ANNOTATION_MINIMUM_VALUE = 1,
    ANNOTATION_MAXIMUM_DOWN_SLOPE = 2,
    ANNOTATION_MAXIMUM_UP_SLOPE = 3,
    ANNOTATION_MAXIMUM_SLOPE = 4,
    ANNOTATION_MAXIMUM_DEVIATION = 5,
    ANNOTATION_ZERO_CROSSING = 6,
    ANNOTATION_LOCAL_PEAK = 7,
    ANNOTATION_ONSET = 8,
    ANNOTATION_OFFSET = 9,
};
constexpr int ANNOTATION_ALGORITHMS_NUMBER = 10;

// The dialog text of an annotation algorithm (0-9); "" for any other index.
std::string annotation_algorithm_name(int index);

class Computational_Module_Class {
public:
    Computational_Module_Class();

    Tamrel_Numerical_Library Numerical_Library;

    int Annotation_Algorithm = ANNOTATION_MAXIMUM_DEVIATION;
    bool Individual_Reference_Annotation = true;
    bool Automatic_Annotation = true;
    double Min_Voltage_For_LAT_mV = 0.1;       // alias Minimum_Voltage, Min_Voltage_For_LAT_Annotation
    double Max_Projection_Distance_mm = 10.0;  // alias Max_Projection_Distance
    int Window_Begin_ms = -100;                 // alias ROV_Window_Begin
    int Window_End_ms = 100;                    // alias ROV_Window_End
    double Onset_Offset_SD_Window_ms = 30.0;    // alias Onset_Offset_SD_Window
    double Onset_Offset_Threshold_Percent = 30.0;  // alias Onset_Offset_Threshold
    // Envelope of algorithms 8 and 9: 0 or 1 sliding SD, 2 sliding sum of absolute values,
    // 3 sliding sum of absolute values of the sliding SD; anything else finds nothing.
    int Onset_Offset_Envelope_Mode = 1;         // alias Onset_Offset_Method
    // Not stored in the record: a load keeps what the instance holds.
    int Microfractionation_Measure = 6;         // alias Microfractionation_Method
    double Microfractionation_Percentile = 90.0;
    int Voltage_Segment_ms = 500;               // alias Low_Voltage_Window
    int Dispersion_Window_ms = 15;              // alias Dispersion_Window
    double Dispersion_Voltage_Threshold_mV = 0.05;  // alias Dispersion_Voltage_Threshold

    // Record version 2 (54 bytes; version 1 has one more real, 62 bytes). Writer: 1, or
    // -1 when the stream fails. Reader: 1 for version 1 or 2; any other version -1 with
    // only the version consumed, members unchanged and damage marked. A short record
    // marks damage; the members read before it keep their new values.
    int save_object_to_stream(std::ostream* out) const;
    int save_object_to_stream(Record_Output& out) const;
    int load_object_from_stream(std::istream* in);
    int load_object_from_stream(Record_Input& in);

    static constexpr std::int32_t Record_Version = 2;

    // Sample index (of the whole signal) of the activation in [start, end) by the
    // selected algorithm, or NO_VALUE (-10000) when none. time_step_ms is used only by
    // the onset/offset algorithms 8 and 9. Instances for double and float samples.
    // The maximum searches (value, slope, deviation, envelope peak) start at DBL_MIN, the
    // smallest POSITIVE double, on purpose: a window whose values are all zero or negative
    // has no maximum and gives NO_VALUE. Starting at -DBL_MAX would annotate such windows.
    template <typename T>
    void detect_single_activation(const std::vector<T>& samples, int start, int end, int* position,
                                  double time_step_ms) const;

    // The window of interest of a signal with reference index ref and time step ts, as
    // sample indices [start, end), each trunc(ref + ms / ts) saturated to int32.
    int window_start_sample(int ref, double ts) const;
    int window_end_sample(int ref, double ts) const;

private:
    template <typename T>
    int detect_onset_offset(const std::vector<T>& samples, int start, int end, double ts) const;
};

extern template void Computational_Module_Class::detect_single_activation<double>(
    const std::vector<double>&, int, int, int*, double) const;
extern template void Computational_Module_Class::detect_single_activation<float>(
    const std::vector<float>&, int, int, int*, double) const;
