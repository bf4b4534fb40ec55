// Ablation points, labels and pattern occurrences: members and records of every version.

#include "model/ablation_point.h"
#include "model/label.h"
#include "model/phase_singularity.h"
#include "map_records_support.h"
#include "record_fixtures.h"
#include "support/byte_builder.h"
#include "numerics/binary_stream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

namespace {

// Reads the version from the first four bytes of a record, copied with memcpy because string data
// need not be aligned for an int32. The string must hold at least four bytes.
std::int32_t version_of(const std::string& bytes) {
    std::int32_t v = 0;
    std::memcpy(&v, bytes.data(), 4);
    return v;
}

// Fills the members added after version 1 with values the fixtures do not hold, mostly negative,
// so a member that an older record lacks can be told from one that was loaded. A freshly
// constructed object would not tell a kept member from one reset to its default.
Ablation_Point_Class poisoned_ablation() {
    Ablation_Point_Class a;
    a.Episode_Numbers = {77, 78};
    a.Site_Triple = {-1, -2, -3};
    a.Site_Value_9 = -5;
    a.Site_Values_B = {-6, -6, -6, -6};
    a.Site_Ints = {-7, -7, -7};
    a.Text_1 = "p";
    a.Text_2 = "q";
    a.Site_Values_C.fill(-8);
    return a;
}

}  // namespace

//---- Ablation points ----------------------------------------------------------------------

TEST(MapRecordsAblation, Defaults) {
    Ablation_Point_Class a;
    EXPECT_EQ(a.Episode_Numbers, (std::array<std::int32_t, 2>{-1, -1}));
    EXPECT_EQ(a.Site_Ints, (std::array<std::int32_t, 3>{-1, -1, -1}));
    EXPECT_EQ(a.Extra_Int, -1);
    EXPECT_FALSE(a.Hidden);
    EXPECT_EQ(a.FTI, 0.0);
    EXPECT_EQ(a.Impedance_Minimum, 0.0);
    EXPECT_EQ(a.Generator_Median_Power, 0.0);
    EXPECT_TRUE(a.Text_1.empty());
    // With both texts empty the record is 3 bytes shorter than the populated one, whose texts hold
    // 1 and 2 characters: 292 - 3 = 289.
    EXPECT_EQ(record_bytes(a).size(), 289u);
}

TEST(MapRecordsAblation, GoldenVersion5With292Bytes) {
    const std::string bytes = record_bytes(populated_ablation());
    EXPECT_EQ(bytes.size(), 292u);
    // Comparing with separately built bytes pins the layout itself. A round trip alone would still
    // pass if reader and writer changed together.
    EXPECT_EQ(bytes, ablation_fixture(5).data());
}

TEST(MapRecordsAblation, RoundTripKeepsHiddenAndStoredMembers) {
    Ablation_Point_Class written = populated_ablation();
    // Non-zero values here make the zeros after loading meaningful: they show that these two
    // members never reached the record.
    written.Extra_Real = 1.0;  // earlier product's records only
    written.AutoMark_Real_12 = 2.0;
    const std::string bytes = record_bytes(written);
    Ablation_Point_Class read;
    std::istringstream in(bytes);
    EXPECT_EQ(read.load_object_from_stream(&in), 1);
    EXPECT_FALSE(in.fail());
    EXPECT_TRUE(read.Hidden);
    EXPECT_EQ(read.Text_2, "bc");
    EXPECT_EQ(read.Site_Values_C[3], 0.0);  // the 4th and 7th are not stored
    EXPECT_EQ(read.Site_Values_C[6], 0.0);
    EXPECT_EQ(read.Site_Values_C[11], 39.0);
    EXPECT_EQ(read.Extra_Real, 0.0);
    EXPECT_EQ(read.AutoMark_Real_12, 0.0);
    // Writing the loaded object again also covers the stored members not checked by name above.
    EXPECT_EQ(record_bytes(read), bytes);
}

TEST(MapRecordsAblation, OlderVersionsKeepWhatTheyLack) {
    // Each version appends to the one before: version 2 adds one real (8 bytes), version 3 two
    // ints and three reals (8 + 24 = 32), version 4 four reals (32). So 117 + 8 = 125, then 157,
    // then 189.
    const std::size_t sizes[] = {117, 125, 157, 189};
    for (int version = 1; version <= 4; ++version) {
        SCOPED_TRACE(version);
        ByteBuilder b = ablation_fixture(version);
        EXPECT_EQ(b.size(), sizes[version - 1]);
        // The sentinel follows the record directly. Reading it back intact below proves that the
        // reader took exactly the bytes of that version; one field too many or too few would shift
        // it.
        b.bytes(sentinel_bytes());
        std::istringstream in(b.data());
        Ablation_Point_Class a = poisoned_ablation();
        EXPECT_EQ(a.load_object_from_stream(&in), 1);
        std::int32_t next = 0;
        ASSERT_TRUE(read_raw(in, next));
        EXPECT_EQ(next, Sentinel);
        EXPECT_EQ(a.Position, (std::array<double, 3>{9, 10, 11}));
        EXPECT_EQ(a.RF_Index, 19.0);
        EXPECT_TRUE(a.Hidden);
        // Each condition names the version that introduced the member. For version 2, Site_Value_9
        // comes from the record as 20, while Episode_Numbers still holds the poison 77 and 78.
        EXPECT_EQ(a.Site_Value_9, version >= 2 ? 20.0 : -5.0);
        EXPECT_EQ(a.Episode_Numbers, version >= 3 ? (std::array<std::int32_t, 2>{1, 2})
                                                  : (std::array<std::int32_t, 2>{77, 78}));
        EXPECT_EQ(a.Site_Triple[0], version >= 3 ? 3.0 : -1.0);
        EXPECT_EQ(a.Site_Values_B[3], version >= 4 ? 24.0 : -6.0);
        // These members arrive with version 5, which the loop does not reach, so the poison must
        // survive in all four passes.
        EXPECT_EQ(a.Site_Ints[0], -7);
        EXPECT_EQ(a.Text_1, "p");
        EXPECT_EQ(a.Site_Values_C[0], -8.0);
        // Saving upgrades to version 5 whatever was loaded, so the kept poison values are now
        // written as real data and must survive a reload into a fresh object.
        const std::string again = record_bytes(a);
        EXPECT_EQ(version_of(again), 5);
        Ablation_Point_Class reloaded;
        std::istringstream in2(again);
        EXPECT_EQ(reloaded.load_object_from_stream(&in2), 1);
        EXPECT_EQ(record_bytes(reloaded), again);
    }
}

//---- Labels ------------------------------------------------------------------------------------

TEST(MapRecordsLabel, GoldenBytesAndRoundTrip) {
    EXPECT_EQ(record_bytes(Label_Class()).size(), 56u);
    const Label_Class l = populated_label();
    const std::string bytes = record_bytes(l);
    EXPECT_EQ(bytes, label_golden().data());
    Label_Class read;
    std::istringstream in(bytes);
    EXPECT_EQ(read.load_object_from_stream(&in), 1);
    EXPECT_EQ(read.Text, "tag");
    EXPECT_EQ(read.Normal, l.Normal);
    EXPECT_EQ(record_bytes(read), bytes);
}

//---- Pattern occurrences ---------------------------------------------------------------------

TEST(MapRecordsOccurrence, DefaultsAndGolden53Bytes) {
    Phase_Singularity_Class fresh;
    EXPECT_EQ(fresh.Start_Ptr, 0);
    EXPECT_EQ(fresh.Stop_Ptr, 0);
    EXPECT_EQ(fresh.Central_Node_Ptr, 0);
    EXPECT_FALSE(fresh.Deleted);
    EXPECT_EQ(fresh.Extra_Value, (std::array<std::uint8_t, 8>{}));
    const std::string bytes = record_bytes(populated_occurrence());
    // Three cells take 3 * (4 + 4) = 24 of these bytes, a node and a sample index for each; the
    // other 29 are fixed.
    EXPECT_EQ(bytes.size(), 53u);
    EXPECT_EQ(bytes, occurrence_fixture(3).data());
}

TEST(MapRecordsOccurrence, RoundTripAndEmptyCells) {
    Phase_Singularity_Class written = populated_occurrence();
    // Name, Secondary_Node_Ptrs and Reserved_Index have no place in the record. They are set here
    // so that the defaults found after loading show they were left out.
    written.Name = "LIA";
    written.Secondary_Node_Ptrs = {4};
    written.Reserved_Index = 3;
    const std::string bytes = record_bytes(written);
    Phase_Singularity_Class read;
    std::istringstream in(bytes);
    read.load_object_from_stream(&in);
    EXPECT_FALSE(in.fail());
    EXPECT_EQ(read.Node_Ptrs, written.Node_Ptrs);
    EXPECT_EQ(read.Sample_Ptrs, written.Sample_Ptrs);
    EXPECT_EQ(read.Extra_Value, written.Extra_Value);
    EXPECT_TRUE(read.Deleted);
    EXPECT_EQ(read.Central_Node_Ptr, 11);
    EXPECT_EQ(read.Name, "");
    EXPECT_TRUE(read.Secondary_Node_Ptrs.empty());
    EXPECT_EQ(read.Reserved_Index, 0);
    EXPECT_EQ(record_bytes(read), bytes);

    Phase_Singularity_Class none;
    none.Start_Ptr = 2;
    const std::string empty = record_bytes(none);
    // No cells leaves just the fixed part: 53 - 24 = 29 bytes.
    EXPECT_EQ(empty.size(), 29u);
    // Loading over a populated object checks that a zero count empties both lists instead of
    // leaving the old cells in place.
    Phase_Singularity_Class back = populated_occurrence();
    std::istringstream in2(empty);
    back.load_object_from_stream(&in2);
    EXPECT_TRUE(back.Node_Ptrs.empty());
    EXPECT_TRUE(back.Sample_Ptrs.empty());
    EXPECT_FALSE(in2.fail());
}

TEST(MapRecordsOccurrence, OlderVersionsKeepWhatTheyLack) {
    for (int version : {1, 2}) {
        SCOPED_TRACE(version);
        ByteBuilder b = occurrence_fixture(version);
        b.bytes(sentinel_bytes());
        std::istringstream in(b.data());
        Phase_Singularity_Class p;
        // Values unlike the defaults, so that a member the old record lacks is seen to be kept and
        // not reset. The two lists start with 4 and 1 entries, both different from the 3 stored,
        // to show that loading replaces their contents.
        p.Extra_Value.fill(0xEE);
        p.Deleted = true;
        p.Central_Node_Ptr = -99;
        p.Node_Ptrs = {1, 2, 3, 4};
        p.Sample_Ptrs = {1};
        p.load_object_from_stream(&in);
        std::int32_t next = 0;
        ASSERT_TRUE(read_raw(in, next));
        EXPECT_EQ(next, Sentinel);
        EXPECT_EQ(p.Node_Ptrs, (std::vector<std::int32_t>{10, 11, 12}));
        EXPECT_EQ(p.Sample_Ptrs, (std::vector<std::int32_t>{5, 7, 9}));
        EXPECT_EQ(p.Extra_Value[0], version >= 2 ? 1 : 0xEE);
        // Deleted and Central_Node_Ptr come with version 3, so neither pass of the loop may touch
        // them.
        EXPECT_TRUE(p.Deleted);
        EXPECT_EQ(p.Central_Node_Ptr, -99);
        const std::string again = record_bytes(p);
        EXPECT_EQ(version_of(again), 3);
        Phase_Singularity_Class reloaded;
        std::istringstream in2(again);
        reloaded.load_object_from_stream(&in2);
        EXPECT_EQ(record_bytes(reloaded), again);
    }
    // Version 1 into a fresh occurrence: the defaults stay.
    std::istringstream in(occurrence_fixture(1).data());
    Phase_Singularity_Class fresh;
    fresh.load_object_from_stream(&in);
    EXPECT_EQ(fresh.Extra_Value, (std::array<std::uint8_t, 8>{}));
    EXPECT_FALSE(fresh.Deleted);
    EXPECT_EQ(fresh.Central_Node_Ptr, 0);
}

TEST(MapRecordsOccurrence, WriterRefusesUnequalCellLists) {
    Phase_Singularity_Class p = populated_occurrence();
    // Leaves 3 nodes against 2 samples. The record holds one count for both lists, so no count
    // could describe this pair.
    p.Sample_Ptrs.pop_back();
    std::ostringstream out;
    EXPECT_EQ(p.save_object_to_stream(&out), -1);
    EXPECT_TRUE(out.fail());
    // The refusal comes before the first byte, so no partial record is left in the output; the
    // failbit tells callers that ignore the -1.
    EXPECT_TRUE(out.str().empty());
}
