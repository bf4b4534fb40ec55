// File records of electrograms, activation lists, data points and data point sets.

#include "model/data_point_set.h"
#include "point_records_builders.h"
#include "numerics/binary_stream.h"

#include <gtest/gtest.h>

#include <bit>
#include <sstream>
#include <utility>

namespace {

// Checks the binary records of electrograms, activation lists, data points and point sets, each of
// which nests the one before. Fixtures come in pairs, an object and the matching field
// description, and the builders turn the description into expected bytes without using the
// writers. Tests save an object and compare bytes, load it back and save again, then feed in older
// versions, damaged counts and cut records. Damage shows in two ways: an unknown version of the
// outermost electrogram, point or set returns -1 and leaves the object alone, while later damage
// returns 1 with the stream failed.
template <typename T>
std::string save(const T& object) {
    std::ostringstream out;
    EXPECT_EQ(object.save_object_to_stream(&out), 1);
    return out.str();
}

// Reads one object from the bytes and hands back the reader's result unchecked, since the damage
// tests expect different codes. The two pointers are optional. With a sentinel given, the next
// integer after the record is read too, which shows whether the reader consumed exactly its own
// bytes.
template <typename T>
int load(T& object, const std::string& bytes, std::int32_t* sentinel = nullptr, bool* failed = nullptr) {
    std::istringstream in(bytes);
    const int result = object.load_object_from_stream(&in);
    // The state is taken before the sentinel read, which could set the fail flag itself and hide
    // what the reader left behind.
    if (failed) *failed = in.fail();
    if (sentinel) {
        EXPECT_TRUE(read_raw(in, *sentinel));
    }
    return result;
}

constexpr std::int32_t SENTINEL = 0x5E471E1;

// The field-side twin of golden_egm(): a change in one needs the same change in the other. List
// lengths and values differ between neighbouring lists, so fields read in the wrong order show up.
// The samples are exact in float, so storing them loses nothing.
Egm_Fields golden_egm_fields() {
    Egm_Fields e;
    e.name = "ab";
    e.samples = {1.5f, -2.25f};
    e.phase = {0.5f};
    e.extra = 3.75;
    e.ts = 0.5;
    e.l1 = {1};
    e.l2 = {2, 3};
    e.intervals = {4, 5};
    e.peaks = {6};
    e.acts = {{7, 8, 9, 10.5}, {11, 12, 13, 14.5}};
    e.l3 = {1, 0, 1};
    return e;
}

Electrogram golden_egm() {
    Electrogram e;
    e.Name = "ab";
    e.Samples = {1.5, -2.25};
    e.Phase_Samples = {0.5};
    e.Extra_Real = 3.75;
    e.Time_Step = 0.5;
    e.Index_List_1 = {1};
    e.Index_List_2 = {2, 3};
    e.Activity_Intervals = {4, 5};
    e.Local_Peaks = {6};
    // Each activation member gets its own number, so two swapped members would change the bytes.
    // In the field list the same numbers appear in the order 7, 8, 9, 10.5.
    Local_Activation_Class a, b;
    a.Sample_Index = 7, a.Activation_Field_2 = 8, a.Activation_Field_3 = 9, a.Activation_Value = 10.5;
    b.Sample_Index = 11, b.Activation_Field_2 = 12, b.Activation_Field_3 = 13, b.Activation_Value = 14.5;
    e.Local_Activations.Activations = {a, b};
    e.Index_List_3 = {1, 0, 1};
    return e;
}

// An electrogram full of values no fixture holds.
Electrogram poisoned_egm() {
    Electrogram e;
    e.Name = "poison";
    e.Samples = {99.0};
    e.Phase_Samples = {98.0, 97.0};
    e.Extra_Real = -77.0;
    e.Time_Step = 66.0;
    e.Index_List_1 = e.Index_List_2 = e.Activity_Intervals = e.Local_Peaks = {55};
    // Four entries against the two of the golden electrogram, so the size alone tells whether the
    // list was replaced or kept.
    e.Local_Activations.Activations.resize(4);
    e.Local_Activations.Activations[0].Sample_Index = 44;
    e.Index_List_3 = {33, 33};
    return e;
}

//---------------------------------------------------------------------------------
// Electrogram and activations

TEST(PointRecordsElectrogram, DefaultsAndSizes) {
    const Electrogram e;
    EXPECT_EQ(e.Name, "empty");
    EXPECT_EQ(e.Time_Step, 1.0);
    EXPECT_EQ(e.Analysis->Histogram_Bin_Width, 15.0);
    EXPECT_EQ(e.Analysis->Mean_Rate, 0.0);
    EXPECT_EQ(e.Analysis->Display_Last_Sample, 0);
    EXPECT_TRUE(e.Samples.empty() && e.Phase_Samples.empty() && e.Local_Activations.Activations.empty());
    const std::string bytes = save(e);
    // The bytes are 4 for the version, 4 + 5 for the name "empty", 8 for the two sample counts, 16
    // for two reals, 16 for four list counts, 8 for the empty activation list and 4 for the last
    // list count.
    EXPECT_EQ(bytes.size(), 65u);
    EXPECT_EQ(bytes, electrogram_record(Egm_Fields{}).data());

    Local_Activations_Vector three;
    three.Activations.resize(3);
    // The list has an 8-byte header of version and count. Each activation adds 24 bytes: its own
    // version, three integers and a real, so 8 + 3 * 24 = 80.
    EXPECT_EQ(save(three).size(), 80u);
    EXPECT_EQ(save(three), activations_record({{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}).data());
}

TEST(PointRecordsElectrogram, GoldenBytesAndRoundTrip) {
    const std::string bytes = save(golden_egm());
    EXPECT_EQ(bytes, electrogram_record(golden_egm_fields()).data());

    Electrogram e;
    // Filled before loading to show that the analysis state is not part of the record: the reader
    // must leave it as it was, and the second save must still match the bytes.
    e.Analysis->Filtered_Samples = {1.0, 2.0};
    e.Analysis->Mean_Interval = 12.0;
    EXPECT_EQ(load(e, bytes), 1);
    EXPECT_EQ(save(e), bytes);
    EXPECT_EQ(e.Local_Activations.Activations[1].Activation_Value, 14.5);
    EXPECT_EQ(e.Index_List_3, (std::vector<int>{1, 0, 1}));
    // The working state is not touched by the reader.
    EXPECT_EQ(e.Analysis->Filtered_Samples.size(), 2u);
    EXPECT_EQ(e.Analysis->Mean_Interval, 12.0);
}

TEST(PointRecordsElectrogram, SamplesNarrowedToFloat) {
    Electrogram e;
    // Samples are stored as float but kept as double in memory. 0.1 comes back as the nearest
    // float, 1e300 exceeds the float range and becomes infinite, and -3.0 survives exactly. The
    // time step and the extra real are stored as doubles and return unchanged.
    e.Samples = {0.1, 1e300, -3.0};
    e.Time_Step = 0.1;
    e.Extra_Real = 0.3;
    Electrogram r;
    load(r, save(e));
    EXPECT_EQ(r.Samples[0], static_cast<double>(0.1f));
    EXPECT_TRUE(std::isinf(r.Samples[1]));
    EXPECT_EQ(r.Samples[2], -3.0);
    EXPECT_EQ(r.Time_Step, 0.1);
    EXPECT_EQ(r.Extra_Real, 0.3);
}

TEST(PointRecordsElectrogram, OlderVersionsKeepMissingMembers) {
    const Egm_Fields f = golden_egm_fields();
    for (int version = 1; version <= 3; ++version) {
        ByteBuilder b = electrogram_record(f, version);
        b.i32(SENTINEL);
        // Loading over odd values tells a member the record lacks from one it sets: the former
        // must keep its odd value and not fall back to a default.
        Electrogram e = poisoned_egm();
        std::int32_t sentinel = 0;
        EXPECT_EQ(load(e, b.data(), &sentinel), 1) << version;
        EXPECT_EQ(sentinel, SENTINEL) << version;
        EXPECT_EQ(e.Name, "ab");
        EXPECT_EQ(e.Samples, (std::vector<double>{1.5, -2.25}));
        EXPECT_EQ(e.Time_Step, 0.5);
        EXPECT_EQ(e.Local_Peaks, (std::vector<int>{6}));
        EXPECT_EQ(e.Activity_Intervals, (std::vector<int>{4, 5}));
        // Index_List_3 exists only from version 4 on, so it is kept for all three versions tried
        // here.
        EXPECT_EQ(e.Index_List_3, (std::vector<int>{33, 33})) << version;
        // Phase samples and the extra real came together with version 3.
        if (version >= 3) {
            EXPECT_EQ(e.Phase_Samples, (std::vector<double>{0.5}));
            EXPECT_EQ(e.Extra_Real, 3.75);
        } else {
            EXPECT_EQ(e.Phase_Samples, (std::vector<double>{98.0, 97.0})) << version;
            EXPECT_EQ(e.Extra_Real, -77.0) << version;
        }
        // The activation list came with version 2. A version 1 record leaves all four old entries
        // in place, not an empty list.
        if (version >= 2) {
            ASSERT_EQ(e.Local_Activations.Activations.size(), 2u);
            EXPECT_EQ(e.Local_Activations.Activations[0].Sample_Index, 7);
        } else {
            ASSERT_EQ(e.Local_Activations.Activations.size(), 4u);
            EXPECT_EQ(e.Local_Activations.Activations[0].Sample_Index, 44);
        }
    }
}

// An unknown version is refused with -1 before anything is stored. Bad counts further in give 1,
// so a caller must look at the stream state as well as the result to notice them.
TEST(PointRecordsElectrogram, DamageTable) {
    struct Case {
        const char* name;
        ByteBuilder bytes;
        int result;
    };
    const Egm_Fields f = golden_egm_fields();
    std::vector<Case> cases;
    for (std::int32_t v : {0, -1, 5}) cases.push_back({"version", ByteBuilder().i32(v).str("x").repeat(0, 60), -1});
    cases.push_back({"negative name", ByteBuilder().i32(4).i32(-2).repeat(0, 60), 1});
    cases.push_back({"negative samples", ByteBuilder().i32(4).str("x").i32(-1).repeat(0, 60), 1});
    // The count promises over two thousand million samples while 8 bytes remain. The reader must
    // report damage and not trust the number.
    cases.push_back({"huge samples", ByteBuilder().i32(4).str("x").i32(0x7FFFFFFF).repeat(0, 8), 1});
    // A version 1 record has no phase samples, extra real or activations, so after the name, an
    // empty sample list and the time step come four list counts. The last of them, for the peaks,
    // is the impossible one.
    cases.push_back({"huge peaks", ByteBuilder().i32(1).str("").i32(0).f64(1.0).i32s(0, 0, 0, 0x7FFFFFFF).repeat(0, 8), 1});
    for (Case& c : cases) {
        Electrogram e = poisoned_egm();
        bool failed = false;
        EXPECT_EQ(load(e, c.bytes.data(), nullptr, &failed), c.result) << c.name;
        EXPECT_TRUE(failed) << c.name;
        // Only a refused version promises an unchanged object. After a result of 1 the object may
        // be partly overwritten, so its contents are not compared.
        if (c.result == -1) {
            EXPECT_EQ(save(e), save(poisoned_egm())) << c.name;
        }
    }
    // A negative count reads as an empty vector.
    Electrogram e = poisoned_egm();
    load(e, ByteBuilder().i32(4).str("x").i32(-1).data());
    EXPECT_TRUE(e.Samples.empty());
}

TEST(PointRecordsElectrogram, ActivationVersions) {
    // A list of another version: unchanged, nothing further read, result 1, damage.
    {
        Local_Activations_Vector v;
        v.Activations.resize(2);
        std::istringstream in(ByteBuilder().i32(2).i32(5).data());
        EXPECT_EQ(v.load_object_from_stream(&in), 1);
        EXPECT_EQ(v.Activations.size(), 2u);
        EXPECT_TRUE(in.fail());
        // The position can be asked for only once the fail flag is cleared. It is 4, so the count
        // of 5 that follows the version was left unread.
        in.clear();
        EXPECT_EQ(in.tellg(), 4);
    }
    // An element of another version stays zero; the list is marked damaged.
    {
        Local_Activations_Vector v;
        ByteBuilder b;
        // The header announces two activations. The first has the known version 1 and is read
        // normally; the second has version 3, so its nines must not reach the object.
        b.i32(1).i32(2).i32(1).i32s(5, 6, 7).f64(8.0).i32(3).i32s(9, 9, 9).f64(9.0);
        std::istringstream in(b.data());
        EXPECT_EQ(v.load_object_from_stream(&in), 1);
        ASSERT_EQ(v.Activations.size(), 2u);
        EXPECT_EQ(v.Activations[0].Activation_Field_3, 7);
        EXPECT_EQ(v.Activations[1].Sample_Index, 0);
        EXPECT_EQ(v.Activations[1].Activation_Value, 0.0);
        EXPECT_TRUE(in.fail());
    }
    // Negative and impossible counts.
    for (std::int32_t n : {-1, 0x7FFFFFFF}) {
        Local_Activations_Vector v;
        // The list starts with three entries, so finding it empty afterwards shows that a bad
        // count clears the old contents.
        v.Activations.resize(3);
        std::istringstream in(ByteBuilder().i32(1).i32(n).repeat(0, 8).data());
        EXPECT_EQ(v.load_object_from_stream(&in), 1);
        EXPECT_TRUE(v.Activations.empty()) << n;
        EXPECT_TRUE(in.fail()) << n;
    }
}

// Cuts fall inside numbers, strings and nested activations as well as between fields. Each one
// must leave the stream failed, since the result code alone does not tell a short record.
TEST(PointRecordsElectrogram, TruncationSweep) {
    const std::string bytes = save(golden_egm());
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        Electrogram e;
        bool failed = false;
        load(e, bytes.substr(0, cut), nullptr, &failed);
        EXPECT_TRUE(failed) << cut;
    }
}

//---------------------------------------------------------------------------------
// Data point

Data_Point golden_point() {
    // The object behind the golden point record. Its field-side twin, golden_point_fields(), has
    // to be changed along with it, or the byte comparison fails.
    Data_Point p;
    p.Identifier = 42;
    p.Point_Type = 2;
    p.Position = {1.0, 2.0, 3.0};
    // The low half of the bits of 6.1 is not zero, unlike that of 4.0 or 5.0. A record that lost
    // these bits would therefore not restore the same number.
    p.Original_Position = {4.0, 5.0, 6.1};
    p.Values = {1.5, -10000.0};
    p.Roving_Signal = golden_egm();
    p.Reference_Signal.Name = "ref";
    p.Reference_Signal_2.Name = "ref2";
    p.ECG_Signal.Name = "ecg";
    // Only the samples are set, so this lead keeps the name it was constructed with. The field
    // version has to spell that name out.
    p.ECG_Leads[5].Samples = {0.25};
    Electrogram ch;
    ch.Name = "ch1";
    p.Channel_Signals = {ch};
    p.Reference_Annotation = 100;
    p.LAT_Annotation = 130;
    p.Spare_Int_2 = 21, p.Spare_Int_3 = 22, p.Spare_Int_4 = 23, p.Spare_Int_5 = 24;
    p.Spare_Int_1 = 31, p.Spare_Int_6 = 32;
    p.Spare_Reals = {0.125};
    p.Closest_Node = 7;
    p.Utilized = 0;
    p.Displayed = 3;
    p.Closest_Nodes = {8, 9};
    return p;
}

Point_Fields golden_point_fields() {
    Point_Fields f;
    f.id = 42, f.type = 2;
    f.pos[0] = 1, f.pos[1] = 2, f.pos[2] = 3;
    f.orig[0] = 4, f.orig[1] = 5, f.orig[2] = 6.1;
    f.values = {1.5, -10000.0};
    // Starts from the default signals, so only those that differ need replacing below.
    f.signals = default_point_signals();
    Egm_Fields ref, ref2, ecg, lead;
    ref.name = "ref", ref2.name = "ref2", ecg.name = "ecg";
    lead.name = "avF", lead.samples = {0.25f};
    // In the record the reference signal comes before the roving one, followed by the ECG signal
    // and the second reference. The twelve leads start at position 4, so lead 5 is at 4 + 5 = 9.
    f.signals[0] = electrogram_record(ref);
    f.signals[1] = electrogram_record(golden_egm_fields());
    f.signals[2] = electrogram_record(ecg);
    f.signals[3] = electrogram_record(ref2);
    f.signals[4 + 5] = electrogram_record(lead);
    Egm_Fields ch;
    ch.name = "ch1";
    f.channels = {electrogram_record(ch)};
    f.ref = 100, f.lat = 130, f.s2 = 21, f.s3 = 22, f.s4 = 23, f.s5 = 24;
    // The writer puts the low 32 bits of the third original coordinate into both words. For 6.1,
    // whose bits are 0x4018666666666666, each word is 0x66666666.
    f.word1 = f.word2 = static_cast<std::uint32_t>(std::bit_cast<std::uint64_t>(6.1));
    f.s1 = 31, f.s6 = 32;
    f.spare_reals = {0.125};
    f.closest = 7, f.utilized = 0, f.displayed = 3;
    f.closest_nodes = {8, 9};
    return f;
}

TEST(PointRecordsDataPoint, DefaultsAndSizes) {
    const Data_Point p;
    EXPECT_EQ(p.Class_Label, ": Data_Point");
    EXPECT_EQ(p.Utilized, 1);
    EXPECT_EQ(p.Displayed, 1);
    EXPECT_EQ(p.Spare_Int_1, -1);
    EXPECT_EQ(p.Closest_Node, -1);
    EXPECT_EQ(p.Segment_Id, -1);
    EXPECT_EQ(p.ECG_Leads[0].Name, "I");
    EXPECT_EQ(p.ECG_Leads[3].Name, "avL");
    EXPECT_EQ(p.ECG_Leads[11].Name, "V6");
    EXPECT_EQ(p.Roving_Signal.Name, "empty");
    EXPECT_EQ(save(p).size(), 1135u);
    EXPECT_EQ(save(p), data_point_record(Point_Fields{}).data());
    // Versions before 5 lack the list of closest nodes, whose empty form is a 4-byte count: 1135 -
    // 4 = 1131. Version 1 has one additional byte of its own, giving 1132.
    EXPECT_EQ(data_point_record(Point_Fields{}, 2).size(), 1131u);
    EXPECT_EQ(data_point_record(Point_Fields{}, 1).size(), 1132u);
}

TEST(PointRecordsDataPoint, GoldenBytesAndRoundTrip) {
    const std::string bytes = save(golden_point());
    EXPECT_EQ(bytes, data_point_record(golden_point_fields()).data());
    Data_Point p;
    // The sort key and the neighbour list are not stored. They are set before loading to show that
    // the reader leaves them alone.
    p.Sort_Key = 5.0;
    p.Neighbouring_Data_Points = {1};
    EXPECT_EQ(load(p, bytes), 1);
    EXPECT_EQ(save(p), bytes);
    EXPECT_EQ(p.Original_Position[2], 6.1);
    EXPECT_EQ(p.Closest_Nodes, (std::vector<int>{8, 9}));
    EXPECT_EQ(p.Sort_Key, 5.0);  // unstored members untouched
    EXPECT_EQ(p.Neighbouring_Data_Points, (std::vector<int>{1}));
}

// The 12 leads and every electrogram's analysis state take storage only once written,
// so points without an ECG copy quickly; the record bytes do not depend on it.
TEST(PointRecordsDataPoint, LeadsAndAnalysisHeldOnlyWhenWritten) {
    const Data_Point fresh;
    EXPECT_FALSE(fresh.ECG_Leads.held());
    EXPECT_FALSE(fresh.Roving_Signal.Analysis.held());
    const Data_Point copy = fresh;
    EXPECT_FALSE(copy.ECG_Leads.held());

    // A record whose leads are as made releases them; golden_point's lead 5 keeps them.
    Data_Point p = golden_point();
    // The write to lead 5 in golden_point() gave the leads storage, and emptying the samples
    // brings them back to their initial content. The record then matches one saved from leads
    // never written.
    p.ECG_Leads[5].Samples.clear();
    const std::string initial_leads = save(p);
    Data_Point loaded;
    ASSERT_EQ(load(loaded, initial_leads), 1);
    EXPECT_FALSE(loaded.ECG_Leads.held());
    EXPECT_EQ(save(loaded), initial_leads);
    ASSERT_EQ(load(loaded, save(golden_point())), 1);
    ASSERT_TRUE(loaded.ECG_Leads.held());
    EXPECT_EQ(loaded.ECG_Leads[5].Samples, (std::vector<double>{0.25}));
    EXPECT_EQ(std::as_const(loaded).ECG_Leads[11].Name, "V6");

    // Copies own their leads and analysis state.
    Data_Point other = loaded;
    // Writes through the copy must not reach the original, which the checks below read back.
    other.ECG_Leads[5].Samples[0] = 1.0;
    other.Roving_Signal.Analysis->Mean_Rate = 3.0;
    EXPECT_EQ(loaded.ECG_Leads[5].Samples[0], 0.25);
    // Read through as_const so that looking at the rate cannot itself create the analysis state,
    // which the next line expects to be absent.
    EXPECT_EQ(std::as_const(loaded).Roving_Signal.Analysis->Mean_Rate, 0.0);
    EXPECT_FALSE(loaded.Roving_Signal.Analysis.held());
}

TEST(PointRecordsDataPoint, WordsGoIntoLowBitsOfZ) {
    Point_Fields f = golden_point_fields();
    // The two words are made to differ, which the writer never does, to show which one counts.
    // Both go into the same low half and the second replaces the first, so z ends as
    // 0x4018666622222222.
    f.word1 = 0x11111111u;
    f.word2 = 0x22222222u;
    Data_Point p;
    load(p, data_point_record(f).data());
    const std::uint64_t high = std::bit_cast<std::uint64_t>(6.1) & 0xFFFFFFFF00000000ull;
    EXPECT_EQ(std::bit_cast<std::uint64_t>(p.Original_Position[2]), high | 0x22222222u);
}

TEST(PointRecordsDataPoint, OlderVersionsOverPoison) {
    for (int version : {1, 2, 3, 4}) {
        Point_Fields f = golden_point_fields();
        // Only version 1 holds this byte. It has to be read past without landing in a member,
        // which the sentinel and the final byte comparison confirm.
        f.v1_byte = 0xAB;
        ByteBuilder b = data_point_record(f, version);
        b.i32(SENTINEL);
        Data_Point p;
        // None of the versions tried stores the closest nodes, so these values must survive each
        // load. The identifier is stored in all of them and must be replaced.
        p.Closest_Nodes = {77, 78};
        p.Identifier = -5;
        std::int32_t sentinel = 0;
        EXPECT_EQ(load(p, b.data(), &sentinel), 1) << version;
        EXPECT_EQ(sentinel, SENTINEL) << version;
        EXPECT_EQ(p.Identifier, 42);
        EXPECT_EQ(p.Point_Type, 2);
        EXPECT_EQ(p.Roving_Signal.Name, "ab");
        EXPECT_EQ(p.Displayed, 3);
        EXPECT_EQ(p.Closest_Nodes, (std::vector<int>{77, 78})) << version;
        // Saved again it is a version-5 record of the same point.
        Data_Point expected = golden_point();
        // The expected point is the golden one with the surviving node list. Comparing saved bytes
        // covers all stored members in one step.
        expected.Closest_Nodes = {77, 78};
        EXPECT_EQ(save(p), save(expected));
    }
}

TEST(PointRecordsDataPoint, DamageTable) {
    struct Case {
        const char* name;
        std::string bytes;
        int result;
    };
    std::vector<Case> cases;
    // 1200 zero bytes follow, more than a default record needs, so the refusal is due to the
    // version and not to a lack of data.
    for (std::int32_t v : {0, -1, 6}) cases.push_back({"version", ByteBuilder().i32(v).repeat(0, 1200).data(), -1});
    {
        ByteBuilder b;
        // After version, identifier, type and six coordinates comes the count of values, here -3.
        b.i32(5).i32(1).i32(0).f64s(0, 0, 0, 0, 0, 0).i32(-3);
        cases.push_back({"negative values", b.repeat(0, 1200).data(), 1});
    }
    {
        // The channel count comes after the 16 signals.
        ByteBuilder b;
        b.i32(5).i32(1).i32(0).f64s(0, 0, 0, 0, 0, 0).i32(0);
        for (const ByteBuilder& s : default_point_signals()) b.append(s);
        b.i32(0x7FFFFFFF).repeat(0, 8);
        cases.push_back({"huge channel count", b.data(), 1});
        ByteBuilder c;
        c.i32(5).i32(1).i32(0).f64s(0, 0, 0, 0, 0, 0).i32(0);
        for (const ByteBuilder& s : default_point_signals()) c.append(s);
        // After the channel count a point needs 60 more bytes when its lists are empty. With 100
        // supplied, the data does not run out and the negative count alone has to raise the
        // failure.
        c.i32(-1).repeat(0, 100);
        cases.push_back({"negative channel count", c.data(), 1});
    }
    {
        // A nested electrogram of unknown version stops the point.
        ByteBuilder b;
        // The 9 stands where the version of the first signal belongs. The point's own version was
        // accepted, so the result is 1 and the damage shows only in the stream.
        b.i32(5).i32(1).i32(0).f64s(0, 0, 0, 0, 0, 0).i32(0).i32(9).repeat(0, 1200);
        cases.push_back({"nested version", b.data(), 1});
    }
    for (const Case& c : cases) {
        Data_Point p = golden_point();
        bool failed = false;
        EXPECT_EQ(load(p, c.bytes, nullptr, &failed), c.result) << c.name;
        EXPECT_TRUE(failed) << c.name;
        if (c.result == -1) {
            EXPECT_EQ(save(p), save(golden_point())) << c.name;
        }
    }
}

TEST(PointRecordsDataPoint, TruncationSweep) {
    const std::string bytes = save(golden_point());
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        Data_Point p;
        bool failed = false;
        load(p, bytes.substr(0, cut), nullptr, &failed);
        // ASSERT ends the sweep at the first bad length, so a general fault does not print a
        // message for each of the many remaining cuts.
        ASSERT_TRUE(failed) << cut;
    }
}

//---------------------------------------------------------------------------------
// Data point set

Data_Point_Set_Class golden_set() {
    // Two active points and one removed point with identifiers 42, 43 and 44, so a point that
    // lands in the wrong list is recognisable. The two marks differ for the same reason.
    Data_Point_Set_Class s;
    s.Name = "Base";
    s.Data_Points = {golden_point(), Data_Point()};
    s.Data_Points[1].Identifier = 43;
    Data_Point removed;
    removed.Identifier = 44;
    s.Removed_Data_Points = {removed};
    s.Marked_Data_Point_1 = 1;
    s.Marked_Data_Point_2 = 0;
    s.Spare_Real = 2.5;
    return s;
}

TEST(PointRecordsSet, DefaultsSizesAndGoldenBytes) {
    const Data_Point_Set_Class empty;
    EXPECT_EQ(empty.Name, "");
    EXPECT_EQ(empty.Marked_Data_Point_1, -1);
    EXPECT_EQ(empty.Marked_Data_Point_2, -1);
    EXPECT_EQ(empty.Spare_Real, -1.0);
    // An empty set takes 4 bytes each for version, name length, point count and removed count, 8
    // for the two marks and 8 for the real. Version 1 has no removed count, hence 28.
    EXPECT_EQ(save(empty).size(), 32u);
    EXPECT_EQ(set_record("", {}, {}, -1, -1, -1.0, 1).size(), 28u);

    Point_Fields second, removed;
    second.id = 43;
    removed.id = 44;
    const ByteBuilder expected = set_record("Base", {data_point_record(golden_point_fields()), data_point_record(second)},
                                            {data_point_record(removed)}, 1, 0, 2.5);
    const std::string bytes = save(golden_set());
    EXPECT_EQ(bytes, expected.data());
    Data_Point_Set_Class s;
    s.Spare_Int = 9;
    EXPECT_EQ(load(s, bytes), 1);
    EXPECT_EQ(save(s), bytes);
    EXPECT_EQ(s.Removed_Data_Points.size(), 1u);
    EXPECT_EQ(s.Spare_Int, 9);
}

// A version 1 set has no list of removed points, so the list already in the object stays,
// including identifier 555. Stored members are replaced: the mark of 99 becomes 0.
TEST(PointRecordsSet, Version1KeepsRemovedPoints) {
    ByteBuilder b = set_record("Old", {data_point_record(Point_Fields{})}, {}, 0, -1, 4.5, 1);
    b.i32(SENTINEL);
    Data_Point_Set_Class s;
    Data_Point kept;
    kept.Identifier = 555;
    s.Removed_Data_Points = {kept};
    s.Marked_Data_Point_1 = 99;
    std::int32_t sentinel = 0;
    EXPECT_EQ(load(s, b.data(), &sentinel), 1);
    EXPECT_EQ(sentinel, SENTINEL);
    EXPECT_EQ(s.Name, "Old");
    EXPECT_EQ(s.Data_Points.size(), 1u);
    ASSERT_EQ(s.Removed_Data_Points.size(), 1u);
    EXPECT_EQ(s.Removed_Data_Points[0].Identifier, 555);
    EXPECT_EQ(s.Marked_Data_Point_1, 0);
    EXPECT_EQ(s.Spare_Real, 4.5);
}

TEST(PointRecordsSet, NestedOlderRecords) {
    // A version-1 set: a version-1 point, then a version-5 point whose signals are
    // electrograms of versions 1 to 4, one of them with two activations.
    Point_Fields old_point;
    // The version 1 point comes first on purpose of position: if its additional byte were not
    // consumed, the second point would start one byte off and fail to load.
    old_point.id = 11;
    old_point.v1_byte = 0x7F;
    Point_Fields new_point;
    new_point.id = 12;
    new_point.signals = default_point_signals();
    Egm_Fields e1, e2, e3, e4;
    e1.name = "v1", e1.samples = {1.0f};
    e2.name = "v2", e2.acts = {{10, 1, 2, 0.5}, {30, 3, 4, 0.75}};
    e3.name = "v3", e3.phase = {0.25f, 0.5f}, e3.extra = 9.0;
    e4.name = "v4", e4.l3 = {1, 1, 0};
    // Versions 1 to 4 fill the first four signal positions: reference, roving, ECG and second
    // reference. Each electrogram carries a feature its version can store, which the checks below
    // look for in the matching member.
    new_point.signals[0] = electrogram_record(e1, 1);
    new_point.signals[1] = electrogram_record(e2, 2);
    new_point.signals[2] = electrogram_record(e3, 3);
    new_point.signals[3] = electrogram_record(e4, 4);
    new_point.closest_nodes = {3};
    ByteBuilder b = set_record("Nested", {data_point_record(old_point, 1), data_point_record(new_point, 5)}, {}, 1, -1,
                               0.5, 1);
    b.i32(SENTINEL);

    Data_Point_Set_Class s;
    std::int32_t sentinel = 0;
    bool failed = true;
    std::istringstream in(b.data());
    EXPECT_EQ(s.load_object_from_stream(&in), 1);
    // Older versions are not damage, so the stream must still be good after the whole nested load.
    failed = in.fail();
    EXPECT_FALSE(failed);
    ASSERT_TRUE(read_raw(in, sentinel));
    EXPECT_EQ(sentinel, SENTINEL);
    ASSERT_EQ(s.Data_Points.size(), 2u);
    EXPECT_EQ(s.Data_Points[0].Identifier, 11);
    const Data_Point& p = s.Data_Points[1];
    EXPECT_EQ(p.Reference_Signal.Name, "v1");
    EXPECT_EQ(p.Reference_Signal.Samples, (std::vector<double>{1.0}));
    ASSERT_EQ(p.Roving_Signal.Local_Activations.Activations.size(), 2u);
    EXPECT_EQ(p.Roving_Signal.Local_Activations.Activations[1].Sample_Index, 30);
    EXPECT_EQ(p.ECG_Signal.Extra_Real, 9.0);
    EXPECT_EQ(p.Reference_Signal_2.Index_List_3, (std::vector<int>{1, 1, 0}));
    EXPECT_EQ(p.Closest_Nodes, (std::vector<int>{3}));

    // Saved as version 2 and reloaded, it compares equal.
    const std::string v2 = save(s);
    Data_Point_Set_Class again;
    EXPECT_EQ(load(again, v2), 1);
    EXPECT_EQ(save(again), v2);
    EXPECT_EQ(again.Name, "Nested");
    EXPECT_EQ(again.Data_Points[1].Roving_Signal.Local_Activations.Activations[0].Activation_Value, 0.5);
}

TEST(PointRecordsSet, DamageTable) {
    struct Case {
        const char* name;
        std::string bytes;
        int result;
    };
    std::vector<Case> cases;
    for (std::int32_t v : {0, -1, 3}) cases.push_back({"version", ByteBuilder().i32(v).repeat(0, 40).data(), -1});
    cases.push_back({"negative points", ByteBuilder().i32(2).str("x").i32(-1).repeat(0, 40).data(), 1});
    cases.push_back({"huge points", ByteBuilder().i32(2).str("x").i32(0x7FFFFFFF).repeat(0, 8).data(), 1});
    cases.push_back({"points beyond bytes", ByteBuilder().i32(2).str("x").i32(2).repeat(0, 1399).data(), 1});
    // The point list is empty and the 40 zero bytes exceed the 16 needed for marks and real, so
    // only the count of -7 can cause the failure.
    cases.push_back({"negative removed", ByteBuilder().i32(2).str("x").i32(0).i32(-7).repeat(0, 40).data(), 1});
    // The set's version 2 is valid, but its single point claims version 6. An unknown version
    // below the top level gives 1 with a failed stream, not -1.
    cases.push_back({"point of unknown version",
                     ByteBuilder().i32(2).str("x").i32(1).i32(6).repeat(0, 800).data(), 1});
    for (const Case& c : cases) {
        Data_Point_Set_Class s = golden_set();
        bool failed = false;
        EXPECT_EQ(load(s, c.bytes, nullptr, &failed), c.result) << c.name;
        EXPECT_TRUE(failed) << c.name;
        if (c.result == -1) {
            EXPECT_EQ(save(s), save(golden_set())) << c.name;
        }
    }
}

TEST(PointRecordsSet, TruncationSweep) {
    const std::string bytes = save(golden_set());
    // Every third length is tried. As 3 shares no factor with 4 or 8, the cuts still fall at
    // varying places inside the integer and real fields.
    for (std::size_t cut = 0; cut < bytes.size(); cut += 3) {
        Data_Point_Set_Class s;
        bool failed = false;
        load(s, bytes.substr(0, cut), nullptr, &failed);
        ASSERT_TRUE(failed) << cut;
    }
}

}  // namespace
