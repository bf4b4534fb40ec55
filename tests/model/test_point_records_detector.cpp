// Single-activation detector and the annotation parameters record.

#include "model/computational_module.h"
#include "numerics/binary_stream.h"
#include "support/byte_builder.h"
#include "support/reference_data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Runs the single-activation detector over small hand-made signals and a reference file, then
// checks the saved record of its parameters. The detect helpers turn one call into a returned
// index, which the tests compare with an expected position or with NONE, the value for nothing
// found. For the record, save() output is compared with bytes laid out independently by
// parameters_v2, and old, damaged or cut records are fed to the reader. The tests build their own
// objects, so they share no state and can run in any order.
constexpr int NONE = -10000;

// One table row. The window takes in start and stops before end, so 0 and 10 on a ten-sample ramp
// cover indices 0 to 9. ts comes last with a default, so only rows about a bad time step need to
// give it.
struct Detector_Case {
    const char* name;
    int algorithm;
    std::vector<double> x;
    int start;
    int end;
    int expected;
    double ts = 1.0;
};

// Sample i has the value i, so the largest value sits at the last index of a window. Neighbouring
// samples all differ by 1, which makes the slope rows ties that the first index wins.
std::vector<double> ramp(int n) {
    std::vector<double> x(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) x[static_cast<std::size_t>(i)] = i;
    return x;
}

// -sin: the minimum (index 5) comes before the maximum (index 15).
std::vector<double> minimum_first_sine() {
    // Two periods of 20 samples. The window 0 to 20 used in the table covers the first one, where
    // the signal climbs from -1 at index 5 to 1 at index 15 and changes sign at index 10.
    std::vector<double> x(40);
    for (int i = 0; i < 40; ++i) x[static_cast<std::size_t>(i)] = -std::sin(2.0 * M_PI * i / 20.0);
    return x;
}

int detect(const Computational_Module_Class& m, const std::vector<double>& x, int start, int end, double ts) {
    // The preset matches no expected index in the table and differs from NONE, so a detector that
    // returned without writing its output would fail the comparison.
    int position = 12345;
    m.detect_single_activation(x, start, end, &position, ts);
    return position;
}

// Narrowing the samples to float selects the single-precision form of the detector. Results equal
// those of detect() only where rounding to float does not change the outcome.
int detect_float(const Computational_Module_Class& m, const std::vector<double>& x, int start, int end, double ts) {
    const std::vector<float> xf(x.begin(), x.end());
    int position = 12345;
    m.detect_single_activation(xf, start, end, &position, ts);
    return position;
}

TEST(PointRecordsDetector, AlgorithmTable) {
    const std::vector<double> r = ramp(10);
    // The maximum search gives NONE here because no sample is above zero. Minimum and deviation
    // both pick -3.0 at index 2, and the steepest rise, from -3.0 to -0.5, is reported at its left
    // sample, also index 2.
    const std::vector<double> negative = {-1.0, -2.0, -3.0, -0.5};
    // Exact in single precision and within +-0.1 mV (the bound itself: see below).
    const std::vector<double> flat = {0.0625, -0.09375, 0.09375, 0.0, 0.0625};
    // Only 0.11 exceeds 0.1 mV in size, so this one sample lifts the window over the threshold and
    // index 2 is found.
    const std::vector<double> one_above = {0.0625, -0.09375, 0.11, 0.0, 0.0625};
    // Ties go to the earliest index: the two maxima at 1 and 3 give 1, and the two equal rises
    // starting at 0 and 2 give 0.
    const std::vector<double> equal_maxima = {0.0, 1.0, 0.0, 1.0, 0.0};
    // Sign changes only next to the ends: 0, 1, n-2 and n-1 are never returned.
    const std::vector<double> alternating_up = {1, -1, 2, -2, 3, -3};
    const std::vector<double> alternating_down = {3, -3, 2, -2, 1, -1};
    // Windows reaching past the signal are clipped: -5 to 5 acts as 0 to 5 and yields 4, and 5 to
    // 50 acts as 5 to 10 and yields a minimum at 5. A window of one sample has a maximum but no
    // slope, as a slope needs two samples. Empty windows, unknown algorithm numbers and a zero or
    // non-finite time step for onset and offset give NONE.
    const std::vector<Detector_Case> cases = {
        {"ramp max", 0, r, 0, 10, 9},
        {"ramp min", 1, r, 0, 10, 0},
        {"ramp down slope", 2, r, 0, 10, 0},
        {"ramp up slope", 3, r, 0, 10, 0},
        {"ramp abs slope", 4, r, 0, 10, 0},
        {"ramp deviation", 5, r, 0, 10, 9},
        {"ramp no crossing", 6, r, 0, 10, NONE},
        {"ramp start below 0", 0, r, -5, 5, 4},
        {"ramp end beyond size", 1, r, 5, 50, 5},
        {"sine zero crossing", 6, minimum_first_sine(), 0, 20, 10},
        {"sine down slope", 2, minimum_first_sine(), 0, 20, 0},
        {"negative max", 0, negative, 0, 4, NONE},
        {"negative deviation", 5, negative, 0, 4, 2},
        {"negative min", 1, negative, 0, 4, 2},
        {"negative up slope", 3, negative, 0, 4, 2},
        {"flat max", 0, flat, 0, 5, NONE},
        {"flat deviation", 5, flat, 0, 5, NONE},
        {"flat onset", 8, flat, 0, 5, NONE},
        {"one sample above", 5, one_above, 0, 5, 2},
        {"one-sample window slope", 2, r, 3, 4, NONE},
        {"one-sample window max", 0, r, 3, 4, 3},
        {"equal maxima", 0, equal_maxima, 0, 5, 1},
        {"equal slopes", 3, equal_maxima, 0, 5, 0},
        {"abs slope all zero", 4, {0.5, 0.5, 0.5}, 0, 3, NONE},
        {"crossing near end", 6, alternating_up, 0, 6, NONE},
        {"crossing near start", 6, alternating_down, 0, 6, NONE},
        {"start equals end", 5, r, 4, 4, NONE},
        {"start after end", 5, r, 6, 2, NONE},
        {"local peak algorithm", 7, r, 0, 10, NONE},
        {"algorithm 10", 10, r, 0, 10, NONE},
        {"algorithm -1", -1, r, 0, 10, NONE},
        {"window outside signal", 5, r, 20, 30, NONE},
        {"onset time step 0", 8, r, 0, 10, NONE, 0.0},
        {"offset time step NaN", 9, r, 0, 10, NONE, NAN},
        {"offset time step inf", 9, r, 0, 10, NONE, INFINITY},
    };
    for (const Detector_Case& c : cases) {
        // A new module for each row keeps every other setting at its default, so rows do not
        // influence each other.
        Computational_Module_Class m;
        m.Annotation_Algorithm = c.algorithm;
        EXPECT_EQ(detect(m, c.x, c.start, c.end, c.ts), c.expected) << c.name;
        // Every sample here is exact in single precision.
        EXPECT_EQ(detect_float(m, c.x, c.start, c.end, c.ts), c.expected) << c.name << " (float)";
    }
}

// The threshold comparison is strict for each algorithm number, so a largest deviation of exactly
// 0.1 gives NONE. Only the double form is run, since 0.1 has no exact float and the nearest one
// lies slightly above it.
TEST(PointRecordsDetector, EveryAlgorithmSilentOnFlatWindow) {
    // Samples of exactly +-0.1 mV stay at the threshold, not above it.
    const std::vector<double> flat = {0.05, -0.1, 0.1, 0.0, -0.05, 0.1, 0.02};
    for (int a = 0; a < ANNOTATION_ALGORITHMS_NUMBER; ++a) {
        Computational_Module_Class m;
        m.Annotation_Algorithm = a;
        EXPECT_EQ(detect(m, flat, 0, 7, 1.0), NONE) << a;
    }
}

TEST(PointRecordsDetector, EnvelopeModesOutsideRangeFindNothing) {
    std::vector<double> x(100, 0.0);
    // A burst of alternating +1 and -1 in samples 40 to 59, with silence on both sides inside the
    // window 30 to 70, gives the onset search something clear to find.
    for (int i = 40; i < 60; ++i) x[static_cast<std::size_t>(i)] = (i % 2) ? 1.0 : -1.0;
    for (int mode : {4, -1, 100}) {
        Computational_Module_Class m;
        m.Annotation_Algorithm = 8;
        m.Onset_Offset_Envelope_Mode = mode;
        EXPECT_EQ(detect(m, x, 30, 70, 1.0), NONE) << mode;
    }
    // The control run: the same signal with the default envelope mode does find an onset, so the
    // NONE results above come from the mode and not from the signal.
    Computational_Module_Class m;
    m.Annotation_Algorithm = 8;
    EXPECT_NE(detect(m, x, 30, 70, 1.0), NONE);
}

// The initial values stand in for keys a case leaves out. The mode starts at 0 here while the
// module's own default is 1, so a case without a mode key runs in mode 0.
struct Reference_Case {
    std::string name;
    int algorithm = 0, mode = 0, start = 0, end = 0, expected = 0;
    double ts = 1.0, window = 30.0, threshold = 30.0;
    std::vector<double> x;
};

// Each case takes two lines: a leading word, the name and key-value pairs in any order, then the
// samples. Blank lines and lines starting with # are skipped only where a header is expected. A
// file that cannot be opened yields an empty list.
std::vector<Reference_Case> read_reference() {
    std::ifstream in(reference_file("detector_reference"));
    // The classic locale keeps the dot as decimal separator whatever the global locale is. The two
    // string streams below need the same setting, as each new stream starts from the global one.
    in.imbue(std::locale::classic());
    std::vector<Reference_Case> cases;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream head(line);
        head.imbue(std::locale::classic());
        Reference_Case c;
        std::string word;
        int n = 0;
        head >> word >> c.name;
        while (head >> word) {
            if (word == "alg") head >> c.algorithm;
            else if (word == "mode") head >> c.mode;
            else if (word == "start") head >> c.start;
            else if (word == "end") head >> c.end;
            else if (word == "ts") head >> c.ts;
            else if (word == "window") head >> c.window;
            else if (word == "threshold") head >> c.threshold;
            else if (word == "expected") head >> c.expected;
            else if (word == "n") head >> n;
        }
        // The line after a header is taken as samples without looking at it, so a comment or blank
        // line must not stand between the two.
        std::getline(in, line);
        std::istringstream samples(line);
        samples.imbue(std::locale::classic());
        // The count n from the header decides how many samples are read. Numbers missing from the
        // line leave zeros, and surplus ones are ignored.
        c.x.resize(static_cast<std::size_t>(n));
        for (double& v : c.x) samples >> v;
        cases.push_back(c);
    }
    return cases;
}

TEST(PointRecordsDetector, OnsetOffsetMatchReference) {
    const std::vector<Reference_Case> cases = read_reference();
    // Without a minimum count, an absent or empty reference file would let the loop run over
    // nothing and the test pass.
    ASSERT_GE(cases.size(), 20u);
    for (const Reference_Case& c : cases) {
        Computational_Module_Class m;
        m.Annotation_Algorithm = c.algorithm;
        m.Onset_Offset_Envelope_Mode = c.mode;
        m.Onset_Offset_SD_Window_ms = c.window;
        m.Onset_Offset_Threshold_Percent = c.threshold;
        const int got = detect(m, c.x, c.start, c.end, c.ts);
        EXPECT_EQ(got, c.expected) << c.name << " alg " << c.algorithm;
        // This also rejects NONE, so a reference case must expect a real position.
        EXPECT_GE(got, 0) << c.name;
        // Single precision on samples already rounded to float gives the same index.
        std::vector<double> rounded(c.x.size());
        for (std::size_t i = 0; i < c.x.size(); ++i) rounded[i] = static_cast<float>(c.x[i]);
        // Both calls get the rounded samples, so they differ only in the precision of the
        // arithmetic. Comparing with c.expected instead would mix in the effect of rounding the
        // input.
        EXPECT_EQ(detect_float(m, rounded, c.start, c.end, c.ts), detect(m, rounded, c.start, c.end, c.ts)) << c.name;
    }
}

TEST(PointRecordsDetector, ReferenceZeroDefaultWindowNeverNegative) {
    // Reference annotation 0, default window -100..100 ms at 1 ms: start -100, end 100.
    for (const Reference_Case& c : read_reference()) {
        // Only this case's algorithm, samples and expected index are used. Its window comes from
        // the module's defaults, so the detector receives a negative start and must still return
        // an index of 0 or more.
        if (c.name != "start_negative") continue;
        Computational_Module_Class m;
        m.Annotation_Algorithm = c.algorithm;
        EXPECT_EQ(m.window_start_sample(0, 1.0), -100);
        EXPECT_EQ(m.window_end_sample(0, 1.0), 100);
        const int got = detect(m, c.x, m.window_start_sample(0, 1.0), m.window_end_sample(0, 1.0), 1.0);
        EXPECT_EQ(got, c.expected);
        EXPECT_GE(got, 0);
    }
}

TEST(PointRecordsDetector, AlgorithmNames) {
    EXPECT_EQ(annotation_algorithm_name(0), "Maximum Value");
    EXPECT_EQ(annotation_algorithm_name(4), "Maximum Slope (Up+Down)");
    EXPECT_EQ(annotation_algorithm_name(5), "Maximum deviation from baseline");
    EXPECT_EQ(annotation_algorithm_name(7), "According to local peak");
    EXPECT_EQ(annotation_algorithm_name(9), "Offset of local deflection");
    EXPECT_EQ(annotation_algorithm_name(10), "");
    EXPECT_EQ(annotation_algorithm_name(-1), "");
}

TEST(PointRecordsDetector, WindowIndicesSaturate) {
    Computational_Module_Class m;
    // With a step of 0.5 ms, 100 ms are 200 samples, so annotation 10 gives 10 - 200 = -190 and 10
    // + 200 = 210. A step of 0 makes the quotient infinite, which is held at the limits of a
    // 32-bit integer.
    EXPECT_EQ(m.window_start_sample(10, 0.5), -190);
    EXPECT_EQ(m.window_end_sample(10, 0.5), 210);
    EXPECT_EQ(m.window_end_sample(0, 0.0), INT32_MAX);
    EXPECT_EQ(m.window_start_sample(0, 0.0), INT32_MIN);
    // A saturated window stays well defined.
    EXPECT_EQ(detect(m, ramp(10), INT32_MIN, INT32_MAX, 1.0), 9);
}

//---------------------------------------------------------------------------------
// Annotation parameters record

ByteBuilder parameters_v2(int alg, bool individual, bool automatic, double min_v, double proj, int begin, int end,
                          double sd, double thr, int mode) {
    // The layout is spelled out here apart from the writer, so an error made alike in reader and
    // writer still shows. The order of the calls is the byte order of the record.
    ByteBuilder b;
    b.i32(2).i32(alg).boolean(individual).boolean(automatic).f64(min_v).f64(proj).i32(begin).i32(end).f64(sd).f64(thr).i32(mode);
    return b;
}

// Values differ from the defaults except Automatic_Annotation, which stays true so that the two
// neighbouring flags differ and a swap between them is noticed.
Computational_Module_Class populated_parameters() {
    Computational_Module_Class m;
    m.Annotation_Algorithm = 3;
    m.Individual_Reference_Annotation = false;
    m.Automatic_Annotation = true;
    m.Min_Voltage_For_LAT_mV = 0.25;
    m.Max_Projection_Distance_mm = 7.5;
    m.Window_Begin_ms = -80;
    m.Window_End_ms = 120;
    m.Onset_Offset_SD_Window_ms = 22.0;
    m.Onset_Offset_Threshold_Percent = 45.0;
    m.Onset_Offset_Envelope_Mode = 2;
    return m;
}

// Covers just the ten members held in the record. Exact comparison of the reals is right because
// they are stored in full double precision.
void expect_stored_equal(const Computational_Module_Class& a, const Computational_Module_Class& b) {
    EXPECT_EQ(a.Annotation_Algorithm, b.Annotation_Algorithm);
    EXPECT_EQ(a.Individual_Reference_Annotation, b.Individual_Reference_Annotation);
    EXPECT_EQ(a.Automatic_Annotation, b.Automatic_Annotation);
    EXPECT_EQ(a.Min_Voltage_For_LAT_mV, b.Min_Voltage_For_LAT_mV);
    EXPECT_EQ(a.Max_Projection_Distance_mm, b.Max_Projection_Distance_mm);
    EXPECT_EQ(a.Window_Begin_ms, b.Window_Begin_ms);
    EXPECT_EQ(a.Window_End_ms, b.Window_End_ms);
    EXPECT_EQ(a.Onset_Offset_SD_Window_ms, b.Onset_Offset_SD_Window_ms);
    EXPECT_EQ(a.Onset_Offset_Threshold_Percent, b.Onset_Offset_Threshold_Percent);
    EXPECT_EQ(a.Onset_Offset_Envelope_Mode, b.Onset_Offset_Envelope_Mode);
}

std::string save(const Computational_Module_Class& m) {
    std::ostringstream out;
    EXPECT_EQ(m.save_object_to_stream(&out), 1);
    return out.str();
}

TEST(PointRecordsParameters, DefaultsAndGoldenBytes) {
    const Computational_Module_Class d;
    EXPECT_EQ(d.Annotation_Algorithm, 5);
    EXPECT_TRUE(d.Individual_Reference_Annotation);
    EXPECT_TRUE(d.Automatic_Annotation);
    EXPECT_EQ(d.Min_Voltage_For_LAT_mV, 0.1);
    EXPECT_EQ(d.Max_Projection_Distance_mm, 10.0);
    EXPECT_EQ(d.Window_Begin_ms, -100);
    EXPECT_EQ(d.Window_End_ms, 100);
    EXPECT_EQ(d.Onset_Offset_SD_Window_ms, 30.0);
    EXPECT_EQ(d.Onset_Offset_Threshold_Percent, 30.0);
    EXPECT_EQ(d.Onset_Offset_Envelope_Mode, 1);
    EXPECT_EQ(d.Microfractionation_Measure, 6);
    EXPECT_EQ(d.Microfractionation_Percentile, 90.0);
    EXPECT_EQ(d.Voltage_Segment_ms, 500);
    EXPECT_EQ(d.Dispersion_Window_ms, 15);
    EXPECT_EQ(d.Dispersion_Voltage_Threshold_mV, 0.05);

    const std::string bytes = save(populated_parameters());
    // The sum is 4 + 4 for version and algorithm, 2 flags, 16 for two reals, 8 for the window, 16
    // for two more reals and 4 for the mode.
    EXPECT_EQ(bytes.size(), 54u);
    EXPECT_EQ(bytes, parameters_v2(3, false, true, 0.25, 7.5, -80, 120, 22.0, 45.0, 2).data());
    EXPECT_EQ(bytes[8], 0);  // Individual_Reference_Annotation at offset 8
    EXPECT_EQ(bytes[9], 1);  // Automatic_Annotation at offset 9
}

TEST(PointRecordsParameters, RoundTripKeepsUnstoredMembers) {
    const std::string bytes = save(populated_parameters());
    Computational_Module_Class m;
    // These five members are not in the record. They are moved off their defaults first, so a
    // reader that reset the whole object would be caught.
    m.Microfractionation_Measure = 2;
    m.Microfractionation_Percentile = 75.0;
    m.Voltage_Segment_ms = 300;
    m.Dispersion_Window_ms = 9;
    m.Dispersion_Voltage_Threshold_mV = 0.2;
    std::istringstream in(bytes);
    EXPECT_EQ(m.load_object_from_stream(&in), 1);
    expect_stored_equal(m, populated_parameters());
    EXPECT_EQ(m.Microfractionation_Measure, 2);
    EXPECT_EQ(m.Microfractionation_Percentile, 75.0);
    EXPECT_EQ(m.Voltage_Segment_ms, 300);
    EXPECT_EQ(m.Dispersion_Window_ms, 9);
    EXPECT_EQ(m.Dispersion_Voltage_Threshold_mV, 0.2);
    EXPECT_EQ(save(m), bytes);
}

TEST(PointRecordsParameters, Version1DiscardsExtraReal) {
    ByteBuilder b;
    // Version 1 has one more real, 999.5, before the projection distance. A reader that failed to
    // skip it would take it as the distance and shift the later members by 8 bytes.
    b.i32(1).i32(3).boolean(false).boolean(true).f64(0.25).f64(999.5).f64(7.5).i32(-80).i32(120).f64(22.0).f64(45.0).i32(2);
    b.i32(0x5E57);  // sentinel
    EXPECT_EQ(b.size(), 62u + 4u);
    Computational_Module_Class m;
    m.Annotation_Algorithm = 9;
    std::istringstream in(b.data());
    EXPECT_EQ(m.load_object_from_stream(&in), 1);
    expect_stored_equal(m, populated_parameters());
    std::int32_t sentinel = 0;
    // Reading the sentinel proves the reader stopped after exactly 62 bytes, the 54 of version 2
    // plus the extra real.
    ASSERT_TRUE(read_raw(in, sentinel));
    EXPECT_EQ(sentinel, 0x5E57);
}

TEST(PointRecordsParameters, DamageAndTruncation) {
    for (std::int32_t version : {0, -1, 3}) {
        ByteBuilder b;
        b.i32(version).i32(3).repeat(0, 50);
        Computational_Module_Class m = populated_parameters();
        std::istringstream in(b.data());
        EXPECT_EQ(m.load_object_from_stream(&in), -1) << version;
        EXPECT_TRUE(in.fail());
        // tellg() returns -1 while the fail flag is set, so the flag is cleared first. Position 4
        // shows that nothing after the version was read.
        in.clear();
        EXPECT_EQ(in.tellg(), 4) << version;
        expect_stored_equal(m, populated_parameters());
    }
    const std::string bytes = save(populated_parameters());
    // Every proper prefix is tried, from no bytes to one short of the full record. Only the
    // stream's fail state is checked, as it is what reports a short record.
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        Computational_Module_Class m;
        std::istringstream in(bytes.substr(0, cut));
        m.load_object_from_stream(&in);
        EXPECT_TRUE(in.fail()) << cut;
    }
}

}  // namespace
