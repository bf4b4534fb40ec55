// Data point behaviour: values by name, type texts, validity, LAT and voltage.

#include "model/computational_module.h"
#include "model/data_point.h"
#include "numerics/no_value.h"
#include "model/value_description.h"
#include "record_fixtures.h"
#include "support/recording_user_interaction.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Table = std::vector<Value_Description_Class>;

TEST(PointRecordsDataPoint, ValueAccessByName) {
    Table table = {kind("LAT"), kind("Voltage"), kind("LAT"), kind("CL")};
    Data_Point p;
    p.Values = {1.0};
    // Padding with NO_VALUE up to the table's length: kinds the point was never given.
    EXPECT_EQ(p.get_value("CL", table), NO_VALUE);
    EXPECT_EQ(p.Values.size(), 4u);
    // Two kinds named "LAT": both accessors use the later one.
    EXPECT_TRUE(p.set_value("LAT", 7.0, table));
    EXPECT_EQ(p.Values[2], 7.0);
    EXPECT_EQ(p.Values[0], 1.0);
    EXPECT_EQ(p.get_value("LAT", table), 7.0);
    EXPECT_EQ(p.get_value("missing", table), NO_VALUE);
    EXPECT_EQ(p.get_values_number(), 4);
    // A stored NO_VALUE is returned as stored.
    p.set_value("Voltage", NO_VALUE, table);
    EXPECT_EQ(p.get_value("Voltage", table), NO_VALUE);
    // Empty table.
    Data_Point q;
    EXPECT_EQ(q.get_value("LAT", Table{}), NO_VALUE);
}

TEST(PointRecordsDataPoint, UnknownNameAppendedWithOneMessage) {
    Table table = {kind("LAT")};
    Recording_User_Interaction ui;
    Data_Point p;
    for (int i = 0; i < 3; ++i) p.set_value("New kind", 2.0 + i, table, &ui);
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[1].Name, "New kind");
    EXPECT_EQ(p.Values, (std::vector<double>{NO_VALUE, 4.0}));
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0], "adding value to master values list, set_value : Data_Point");
    // Without a user interaction the kind is still added, silently.
    Data_Point q;
    q.set_value("Other", 1.0, table);
    EXPECT_EQ(table.size(), 3u);
}

TEST(PointRecordsDataPoint, TypeTextsAndValidity) {
    const std::pair<int, const char*> texts[] = {{0, "Normal"}, {1, "LO"}, {2, "Scar"}, {3, "Floating"},
                                                 {4, "TE"},     {5, "Unfefined"}, {-1, "Unfefined"}};
    Table table = {kind("LAT")};
    for (const auto& [type, text] : texts) {
        Data_Point p;
        p.Point_Type = type;
        EXPECT_EQ(p.data_point_type(1), text);
        EXPECT_EQ(p.data_point_type(4), text);
        p.Values = {5.0};
        EXPECT_EQ(p.is_data_point_value_valid("LAT", table), type == 0 || type == 2) << type;
        EXPECT_EQ(p.valid_for_mapping(3), type == 0) << type;
        p.Values = {NO_VALUE};
        EXPECT_FALSE(p.is_data_point_value_valid("LAT", table));
    }
}

TEST(PointRecordsDataPoint, LocalPeakFinderTakesLastQualifyingPeak) {
    Computational_Module_Class m;
    m.Annotation_Algorithm = 7;
    m.Window_Begin_ms = -10;
    m.Window_End_ms = 10;
    Data_Point p;
    p.Reference_Annotation = 50;
    p.Roving_Signal.Time_Step = 0.5;  // window 30 .. 70 samples, strict
    p.Roving_Signal.Local_Peaks = {10, 30, 45, 69, 70, 80};
    p.LAT_Annotation = 3;
    p.find_roving_catheter_LAT_in_data_point(m);
    EXPECT_EQ(p.LAT_Annotation, 69);
    // No peak inside: LAT unchanged.
    p.Roving_Signal.Local_Peaks = {10, 30, 70};
    p.LAT_Annotation = 3;
    p.find_roving_catheter_LAT_in_data_point(m);
    EXPECT_EQ(p.LAT_Annotation, 3);
    // A time step of 0 computes with 1.0 and leaves the signal's step as it is.
    p.Roving_Signal.Time_Step = 0.0;
    p.Roving_Signal.Local_Peaks = {41, 59, 60};
    p.find_roving_catheter_LAT_in_data_point(m);
    EXPECT_EQ(p.LAT_Annotation, 59);
    EXPECT_EQ(p.Roving_Signal.Time_Step, 0.0);
}

TEST(PointRecordsDataPoint, DetectorFinderUsesWindow) {
    Computational_Module_Class m;  // algorithm 5, window -100 .. 100 ms
    Data_Point p;
    p.Roving_Signal.Samples.assign(400, 0.0);
    p.Roving_Signal.Samples[150] = -2.0;  // inside the window of reference 200 at 1 ms
    p.Roving_Signal.Samples[50] = 5.0;    // outside
    p.Reference_Annotation = 200;
    p.find_roving_catheter_LAT_in_data_point(m);
    EXPECT_EQ(p.LAT_Annotation, 150);
    // Below the minimum voltage: not annotated.
    p.Roving_Signal.Samples[150] = 0.05;
    p.find_roving_catheter_LAT_in_data_point(m);
    EXPECT_EQ(p.LAT_Annotation, -10000);
    // Time step 0 works as 1.0.
    p.Roving_Signal.Samples[150] = -2.0;
    p.Roving_Signal.Time_Step = 0.0;
    p.find_roving_catheter_LAT_in_data_point(m);
    EXPECT_EQ(p.LAT_Annotation, 150);
}

struct Values_Case {
    const char* name;
    int reference, lat;
    double ts;
    double expected_lat, expected_voltage;
    int changed, kept, without_lat;
};

TEST(PointRecordsDataPoint, CalculateValues) {
    // Samples i * 0.01 (a ramp), so the amplitude of [start, stop) is (stop - 1 - start) * 0.01.
    // Every point starts with LAT 12 ms and 0.024 mV (as imported). A voltage that cannot
    // be recomputed keeps its value; a LAT without an annotation at the current reference
    // is removed (12 ms from another reference means nothing here).
    std::vector<double> ramp(300);
    for (int i = 0; i < 300; ++i) ramp[static_cast<std::size_t>(i)] = i * 0.01;
    const Values_Case cases[] = {
        // LAT 130, ref 100: window 0..200, LAT +-40 -> [90, 170).
        {"inside window", 100, 130, 1.0, 30.0, 0.79, 2, 0, 0},
        // LAT 190: window end 200 is nearer than LAT + 40 -> [150, 200).
        {"cut by window end", 100, 190, 1.0, 90.0, 0.49, 2, 0, 0},
        // ts 2: window 50..150, LAT +-20 samples -> [100, 140).
        {"two ms per sample", 100, 120, 2.0, 40.0, 0.39, 2, 0, 0},
        // LAT 280 near the signal's end: [240, 320) holds samples up to 299.
        {"cut by signal end", 250, 280, 1.0, 30.0, 0.59, 2, 0, 0},
        // LAT 10, ref 0: window begins at -100, LAT - 40 = -30 -> [-30, 50): samples 0..49.
        {"cut by signal start", 0, 10, 1.0, 10.0, 0.49, 2, 0, 0},
        // Recomputed to the values it has: nothing changes.
        {"same LAT", 100, 112, 1.0, 12.0, 0.79, 0, 0, 0},
        // No LAT (the detector's voltage gate found nothing): no LAT, the voltage stays.
        {"not annotated", 100, -10000, 1.0, NO_VALUE, 0.024, 0, 1, 1},
        // An annotation without a reference (dropped past the samples) measures nothing.
        {"no reference", -10000, 130, 1.0, NO_VALUE, 0.024, 0, 1, 1},
        // Far outside the signal: a LAT, but no sample for the voltage, which stays.
        {"empty range", 5000, 5000, 1.0, 0.0, 0.024, 1, 1, 0},
    };
    Computational_Module_Class m;
    for (const Values_Case& c : cases) {
        Table table = {kind("LAT", true), kind("Bipolar voltage", false, true), kind("Other")};
        Data_Point p;
        p.Values = {12.0, 0.024, 5.0};
        p.Roving_Signal.Samples = ramp;
        p.Roving_Signal.Time_Step = c.ts;
        p.Reference_Annotation = c.reference;
        p.LAT_Annotation = c.lat;
        if (std::string(c.name) == "same LAT") p.Values[1] = ramp[151] - ramp[72];  // [72, 152) as stored before
        const Values_Update update = p.calculate_values_in_data_point(table, m);
        EXPECT_DOUBLE_EQ(p.get_value("LAT", table), c.expected_lat) << c.name;
        EXPECT_NEAR(p.get_value("Bipolar voltage", table), c.expected_voltage, 1e-12) << c.name;
        EXPECT_EQ(p.get_value("Other", table), 5.0) << c.name;
        EXPECT_EQ(update.Changed, c.changed) << c.name;
        EXPECT_EQ(update.Kept, c.kept) << c.name;
        EXPECT_EQ(update.Without_LAT, c.without_lat) << c.name;
        EXPECT_EQ(table.size(), 3u);
    }
    // A point that never had the values gets no value, not the 0.0 of a padded list.
    Table table = {kind("LAT", true), kind("Bipolar voltage", false, true)};
    Data_Point fresh;
    fresh.Roving_Signal.Samples = ramp;
    fresh.LAT_Annotation = static_cast<int>(NO_VALUE);
    const Values_Update update = fresh.calculate_values_in_data_point(table, m);
    EXPECT_EQ(fresh.Values, (std::vector<double>{NO_VALUE, NO_VALUE}));
    EXPECT_EQ(update.Kept, 1);
    EXPECT_EQ(update.Without_LAT, 1);
    EXPECT_EQ(update.Changed, 0);
}

TEST(PointRecordsDataPoint, CalculateValuesKindsAndTimeStep) {
    Computational_Module_Class m;
    // The last flagged kinds take the values.
    Table table = {kind("LAT a", true), kind("V a", false, true), kind("LAT b", true), kind("V b", false, true)};
    Data_Point p;
    p.Roving_Signal.Samples = {0.0, 1.0, 3.0};
    p.Roving_Signal.Time_Step = 0.0;
    p.Reference_Annotation = 0;
    p.LAT_Annotation = 2;
    p.calculate_values_in_data_point(table, m);
    EXPECT_EQ(p.Roving_Signal.Time_Step, 1.0);
    EXPECT_EQ(p.get_value("LAT b", table), 2.0);
    EXPECT_EQ(p.get_value("V b", table), 3.0);
    EXPECT_EQ(p.get_value("LAT a", table), NO_VALUE);
    // Without a voltage kind nothing happens (not even the time step fix).
    Table lat_only = {kind("LAT", true)};
    Data_Point q;
    q.Roving_Signal.Time_Step = 0.0;
    q.calculate_values_in_data_point(lat_only, m);
    EXPECT_EQ(q.Roving_Signal.Time_Step, 0.0);
    EXPECT_TRUE(q.Values.empty());
}

TEST(PointRecordsDataPoint, VoltageWindowKeepsTruncatedDistance) {
    Computational_Module_Class m;
    m.Window_Begin_ms = -45;
    m.Window_End_ms = 45;
    int start = 0, stop = 0;
    // ts 1: candidates 55, 60, 145, 140 around LAT 100 -> 60 and 140.
    Data_Point::voltage_window(m, 100, 100, 1.0, &start, &stop);
    EXPECT_EQ(start, 60);
    EXPECT_EQ(stop, 140);
    // ts 0.8, reference 102, begin -42: the window begin 49.5 (distance 50.5, kept as 50)
    // is not replaced by LAT - 40 ms = 50 (distance 50, not below 50).
    m.Window_Begin_ms = -42;
    Data_Point::voltage_window(m, 102, 100, 0.8, &start, &stop);
    EXPECT_EQ(start, 49);
    EXPECT_EQ(stop, 150);
}

}  // namespace
