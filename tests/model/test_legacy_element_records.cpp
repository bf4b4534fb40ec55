// The earlier product's element records: node, triangle with the segment id map,
// electrogram, data point, data point set, ablation point, lesion and path. Fixtures are
// hand-built from the record tables; each is read over poison values and must stop
// exactly at a sentinel int32.

#include "support/legacy_test_support.h"
#include "model/ablation_lesion.h"
#include "model/ablation_point.h"
#include "model/data_point.h"
#include "model/data_point_set.h"
#include "model/electrogram.h"
#include "model/geometry_triangle.h"
#include "model/geometry_vertex.h"
#include "model/legacy_records.h"
#include "model/path_class.h"
#include "support/scripted_user_interaction.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>

namespace {

//---- Node ------------------------------------------------------------------------------

Geometry_Vertex poisoned_legacy_node() {
    Geometry_Vertex n;  // Values, Removed and Nearest_Data_Point stay at their defaults
    // The poison numbers are all negative, while the test expects the loaded ints to be 3, 44, 55
    // and 7. A field the loader skips therefore shows up as its own poison value and names the
    // culprit.
    n.Position = {-1, -1, -1};
    n.Original_Position = {-2, -2, -2};
    n.Normal = {-3.0f, -3.0f, -3.0f};
    // The lists start non-empty so that a loader which appended to them instead of replacing them
    // would fail the equality checks against the fixture.
    n.Neighbour_Nodes = {99, 98, 97};
    n.Neighbour_Triangles = {96};
    n.Data_Point_Type = -4;
    n.Spare_Int = -5;
    n.Region_Id = -6;
    n.Focal_Flags = {9, 9};
    n.Closest_Data_Point = -7;
    return n;
}

TEST(LegacyStudyRecords, NodeVersions7And8CarryTheirFieldsAndDropTheRest) {
    // Both versions must yield the same members, so one set of expectations serves them and the
    // version is only printed on failure.
    for (std::int32_t version : {7, 8}) {
        legacy::Node fixture;
        fixture.version = version;
        Legacy_Input input(LegacyBuilder().node(fixture).data());
        Geometry_Vertex node = poisoned_legacy_node();
        EXPECT_EQ(node.load_dravo_object_from_stream(input.in), 1);
        // This is an ASSERT because a reader that stops too early or too late has misread the
        // layout, and the field checks below would then only add noise. The same order, position
        // first and fields after, is used throughout the tests below.
        ASSERT_TRUE(input.at_sentinel()) << "version " << version;

        EXPECT_EQ(node.Position, fixture.position);
        EXPECT_EQ(node.Original_Position, fixture.original);
        EXPECT_EQ(node.Normal, fixture.normal);
        EXPECT_EQ(node.Neighbour_Nodes, fixture.neighbour_nodes);
        EXPECT_EQ(node.Neighbour_Triangles, fixture.neighbour_triangles);
        EXPECT_EQ(node.Data_Point_Type, 3);
        EXPECT_EQ(node.Spare_Int, 44);
        EXPECT_EQ(node.Region_Id, 55);
        EXPECT_EQ(node.Focal_Flags, fixture.flags[0]);
        EXPECT_EQ(node.LIA_Flags, fixture.flags[1]);
        EXPECT_EQ(node.LRA_Flags, fixture.flags[2]);
        EXPECT_EQ(node.Extra_Flags, fixture.flags[3]);
        EXPECT_EQ(node.Closest_Data_Point, 7);
        EXPECT_TRUE(node.Has_Data);
        // Dropped: the 2 x 3 value block, the removed int, the nearest point.
        EXPECT_TRUE(node.Values.empty());
        EXPECT_FALSE(node.Removed);
        EXPECT_EQ(node.Nearest_Data_Point, -1);
    }
}

TEST(LegacyStudyRecords, NodeValueBlockIsSkippedWithoutBeingKept) {
    legacy::Node fixture;
    const std::size_t with_block = LegacyBuilder().node(fixture).size();
    // Only the row count goes to zero. The difference of 48 bytes is 2 x 3 x 8, so the two
    // dimension ints are still written for an empty block and just the values disappear.
    fixture.value_rows = 0;
    EXPECT_EQ(with_block - LegacyBuilder().node(fixture).size(), 48u);  // 2 x 3 real64

    // Negative or impossible dimensions are damage, and nothing is allocated for them.
    for (auto [rows, cols] : {std::pair{-1, 3}, std::pair{2, -3}, std::pair{0x7FFFFFFF, 0x7FFFFFFF},
                              std::pair{1000, 1000}}) {
        // Each pair breaks a different check: a negative row count, a negative column count, a
        // product too large to compute plainly, and a plausible size that the data cannot hold.
        // 0x7FFFFFFF squared is about 2^62, and times 8 bytes it overflows 64 bits, so a bare
        // multiplication could wrap round to a value that passes.
        legacy::Node bad;
        bad.value_rows = rows;
        bad.value_cols = cols;
        std::string bytes = LegacyBuilder().node(bad).data();
        // Cutting the record to at most 400 bytes makes 1000 x 1000 impossible, since that block
        // would need 8,000,000 bytes. The min keeps resize from padding a shorter record with
        // zeros.
        bytes.resize(std::min<std::size_t>(bytes.size(), 400));
        Legacy_Input input(bytes);
        Geometry_Vertex node;
        node.load_dravo_object_from_stream(input.in);
        EXPECT_TRUE(input.in.damaged()) << rows << " x " << cols;
        EXPECT_TRUE(node.Values.empty());
    }
}

//---- Triangle and segment map -------------------------------------------------------------

TEST(LegacyStudyRecords, SegmentMapTranslatesEveryEarlierId) {
    // The translation must be applied exactly once, because many results are themselves earlier
    // ids. 27 becomes 8, but a second pass would turn that 8 into 5. It cannot be undone either: 4
    // and 27 both give 8.
    const std::map<int, int> table = {{4, 8},   {5, 2},   {6, 3},   {7, 4},   {8, 5},   {9, 6},   {10, 7},
                                      {13, 31}, {14, 32}, {15, 33}, {16, 34}, {17, 35}, {23, 15}, {24, 16},
                                      {25, 17}, {26, 18}, {27, 8},  {28, 20}, {29, 21}};
    // The range runs past both ends of the table and through its gaps, so it also proves that ids
    // without an entry, such as 0, 12, 20 or 40, come back unchanged.
    for (int id = -2; id <= 40; ++id) {
        const auto it = table.find(id);
        EXPECT_EQ(translate_legacy_segment_id(id), it == table.end() ? id : it->second) << "id " << id;
    }
    EXPECT_EQ(translate_legacy_segment_id(1000), 1000);
}

TEST(LegacyStudyRecords, TriangleVersions) {
    struct Case {
        std::int32_t version;
        std::int32_t stored_id;
        std::int32_t expected_id;
        std::int32_t expected_spare;
        double expected_area;
    };
    // The columns are version, stored id, expected id, expected Spare_Int and expected Area. The
    // -9 entries mean that the field is absent in that version and the value set before loading
    // must survive.
    const Case cases[] = {
        {1, 27, -1, -9, -9.0},   // no segment id: keeps -1 (not translated into anything)
        {2, 27, 8, -9, -9.0},    // 27 becomes 8
        {2, 4, 8, -9, -9.0},     // so does 4
        {3, 27, 8, 66, 0.125},   // version 3 adds a dropped int, Spare_Int and Area
        {3, 12, 12, 66, 0.125},  // 12 is not in the map
        {3, 29, 21, 66, 0.125},
    };
    for (const Case& c : cases) {
        legacy::Triangle fixture;
        fixture.version = c.version;
        fixture.segment_id = c.stored_id;
        Legacy_Input input(LegacyBuilder().triangle(fixture).data());
        Geometry_Triangle t;
        // Versions 1 and 2 do not store these two fields, so -9 has to remain after the load.
        // Segment_Id is left at its default instead, because version 1 is expected to keep -1.
        t.Spare_Int = -9;
        t.Area = -9.0;
        EXPECT_EQ(t.load_dravo_object_from_stream(input.in), 1);
        ASSERT_TRUE(input.at_sentinel()) << "version " << c.version;
        EXPECT_EQ(t.Nodes, fixture.nodes);
        EXPECT_EQ(t.Normal, fixture.normal);
        EXPECT_EQ(t.Spare_Real, 2.25);
        EXPECT_EQ(t.Removed, 1);
        EXPECT_EQ(t.Segment_Id, c.expected_id) << "version " << c.version << " id " << c.stored_id;
        EXPECT_EQ(t.Spare_Int, c.expected_spare);
        EXPECT_EQ(t.Area, c.expected_area);
    }
}

//---- Electrogram ------------------------------------------------------------------------------

TEST(LegacyStudyRecords, ElectrogramVersion4) {
    legacy::Electrogram fixture;
    // The two activations differ in every column except the first, so reading columns in the wrong
    // order or repeating the first entry is caught by the checks on entry 1.
    fixture.activations = {{1, 30, 2, 3, 0.5}, {1, 90, 4, 5, 1.5}};
    Legacy_Input input(LegacyBuilder().electrogram(fixture).data());
    Electrogram e;
    // The record has nothing for Local_Peaks, and the value 5 is checked again at the end: the
    // loader must leave the member alone, neither filling nor clearing it.
    e.Local_Peaks = {5};
    EXPECT_EQ(e.load_dravo_object_from_stream(input.in), 1);
    ASSERT_TRUE(input.at_sentinel());
    EXPECT_EQ(e.Name, "Roving");
    // Divisor 0.0 stands for 32000.0.
    EXPECT_EQ(e.Samples, (std::vector<double>{1.0, -0.5, 0.0, 2.0}));
    EXPECT_EQ(e.Time_Step, 0.5);
    // Analysis is dereferenced without a check, so the test depends on it being set once an
    // electrogram has been loaded.
    EXPECT_EQ(e.Analysis->Peak_Positions, (std::vector<int>{10, 20}));
    ASSERT_EQ(e.Local_Activations.Activations.size(), 2u);
    EXPECT_EQ(e.Local_Activations.Activations[1].Sample_Index, 90);
    EXPECT_EQ(e.Local_Activations.Activations[1].Activation_Field_3, 5);
    EXPECT_EQ(e.Local_Activations.Activations[1].Activation_Value, 1.5);
    // Nothing of the dropped fields reaches a member.
    EXPECT_TRUE(e.Phase_Samples.empty());
    EXPECT_EQ(e.Extra_Real, 0.0);
    EXPECT_TRUE(e.Index_List_1.empty());
    EXPECT_TRUE(e.Index_List_2.empty());
    EXPECT_TRUE(e.Activity_Intervals.empty());
    EXPECT_EQ(e.Local_Peaks, std::vector<int>{5});
    EXPECT_TRUE(e.Index_List_3.empty());
}

TEST(LegacyStudyRecords, ElectrogramDivisorAndEmptyName) {
    struct Case {
        double divisor;
        double expected;
    };
    // Only a divisor of exactly 0.0 is replaced. 32000 / 32000.0 gives 1.0, 32000 / 2.0 gives
    // 16000.0, and a negative divisor is used as it stands: 32000 / -4.0 gives -8000.0.
    for (const Case& c : {Case{0.0, 1.0}, Case{2.0, 16000.0}, Case{-4.0, -8000.0}}) {
        legacy::Electrogram fixture;
        fixture.divisor = c.divisor;
        fixture.samples = {32000};
        fixture.name = "";
        Legacy_Input input(LegacyBuilder().electrogram(fixture).data());
        Electrogram e;
        e.load_dravo_object_from_stream(input.in);
        ASSERT_TRUE(input.at_sentinel());
        EXPECT_EQ(e.Samples, std::vector<double>{c.expected}) << "divisor " << c.divisor;
        EXPECT_EQ(e.Name, "empty");  // length 0 keeps the default name
    }
}

TEST(LegacyStudyRecords, ElectrogramOfAnotherVersionShowsTheMessage) {
    // 3 and 5 lie on either side of version 4, the one version accepted, so a check written as "at
    // least" or "at most" would let one of them through.
    for (std::int32_t version : {3, 5}) {
        legacy::Electrogram fixture;
        fixture.version = version;
        Legacy_Input input(LegacyBuilder().electrogram(fixture).i32(0).data());
        Scripted_User_Interaction ui;
        ui.expect_message("Unsupported dravo import electrogram");
        Electrogram e;
        EXPECT_EQ(e.load_dravo_object_from_stream(input.in, &ui), -1);
        // The loader must give up before it touches the rest. The four bytes are the int32
        // version, and the name below still has its default because it was never reached.
        EXPECT_EQ(input.position(), 4);  // only the version
        EXPECT_TRUE(input.in.damaged());
        EXPECT_EQ(e.Name, "empty");
    }
}

//---- Data point ----------------------------------------------------------------------------------

Data_Point poisoned_point() {
    Data_Point p;
    p.Identifier = -1;
    p.Point_Type = -1;
    p.Position = {-1, -1, -1};
    p.Original_Position = {-1, -1, -1};
    p.Reference_Annotation = -1;
    p.LAT_Annotation = -1;
    p.Spare_Reals = {-1.0};
    p.Closest_Node = -9;
    // This pair is recognisable on purpose: versions 1 and 2 carry no neighbour list, and the test
    // then expects exactly {-1, -2} to be left in place.
    p.Neighbouring_Data_Points = {-1, -2};
    return p;
}

TEST(LegacyStudyRecords, DataPointVersions1To5) {
    for (std::int32_t version = 1; version <= 5; ++version) {
        legacy::Data_Point fixture;
        fixture.version = version;
        // Each signal gets its own name because the four nested records have the same layout.
        // Swapping two of them would still end at the sentinel, and only the names would reveal
        // it.
        fixture.electrograms[0].name = "Ref";
        fixture.electrograms[1].name = "Rov";
        fixture.electrograms[2].name = "ECG";
        fixture.electrograms[3].name = "Ref2";
        // The activation goes into the roving signal alone, which makes that nested record longer
        // than its default and shows that the fields after it are still found at the right place.
        fixture.electrograms[1].activations = {{1, 7, 0, 0, 0.0}};
        Legacy_Input input(LegacyBuilder().data_point(fixture).data());
        Data_Point p = poisoned_point();
        EXPECT_EQ(p.load_dravo_object_from_stream(input.in), 1);
        ASSERT_TRUE(input.at_sentinel()) << "version " << version;

        EXPECT_EQ(p.Identifier, 12);
        EXPECT_EQ(p.Point_Type, 2);
        EXPECT_EQ(p.Position, fixture.position);
        EXPECT_EQ(p.Original_Position, fixture.original);  // the z words are 0, as z's low half
        EXPECT_EQ(p.Reference_Signal.Name, "Ref");
        EXPECT_EQ(p.Roving_Signal.Name, "Rov");
        EXPECT_EQ(p.ECG_Signal.Name, "ECG");
        EXPECT_EQ(p.Reference_Signal_2.Name, "Ref2");
        EXPECT_EQ(p.Roving_Signal.Local_Activations.Activations.size(), 1u);
        EXPECT_EQ(p.Reference_Annotation, 100);
        EXPECT_EQ(p.LAT_Annotation, 140);
        EXPECT_EQ(p.Spare_Reals, fixture.spare_reals);
        EXPECT_EQ(p.Closest_Node, 2);
        EXPECT_EQ(p.Utilized, 0);
        EXPECT_EQ(p.Displayed, 0);
        // The neighbour list is stored from version 3 on. For earlier versions the poison list
        // must survive, so the loader may not clear it as a precaution.
        EXPECT_EQ(p.Neighbouring_Data_Points, version >= 3 ? fixture.neighbours : (std::vector<int>{-1, -2}));
        // Dropped: the values, and nothing lands in the workspace-only members.
        EXPECT_TRUE(p.Values.empty());
        EXPECT_TRUE(p.Closest_Nodes.empty());
        EXPECT_TRUE(p.Channel_Signals.empty());
        // These members were not poisoned, so -1 and 0 are the defaults of a new Data_Point that
        // the load must not disturb.
        EXPECT_EQ(p.Spare_Int_1, -1);
        EXPECT_EQ(p.Spare_Int_2, 0);
        for (const Electrogram& lead : p.ECG_Leads) EXPECT_TRUE(lead.Samples.empty());
    }
}

TEST(LegacyStudyRecords, DataPointVersion1HasNoIntAfterItsType) {
    legacy::Data_Point v1;
    v1.version = 1;
    legacy::Data_Point v2 = v1;
    v2.version = 2;
    // Version 2 differs by the int32 after the type only (and the position follows it).
    EXPECT_EQ(LegacyBuilder().data_point(v2).size() - LegacyBuilder().data_point(v1).size(), 4u);
    const std::string bytes = LegacyBuilder().data_point(v1).data();
    double x = 0.0;
    // Four int32 fields precede the position in version 1, so x starts at byte 4 x 4 = 16. In
    // version 2 it would start at 20. The copy goes through memcpy because a char buffer gives no
    // alignment guarantee for a double.
    std::memcpy(&x, bytes.data() + 16, 8);  // version, identifier, dropped, type
    EXPECT_EQ(x, 10.0);
}

TEST(LegacyStudyRecords, DataPointZWordsGoToTheLowHalfOfOriginalZ) {
    const double z = 31.123456789;
    // The bit pattern of z is taken as a 64-bit integer, and the narrowing cast keeps its lower 32
    // bits, the less significant part of the mantissa.
    const std::uint32_t low = static_cast<std::uint32_t>(std::bit_cast<std::uint64_t>(z));
    struct Case {
        std::int32_t version;
        std::array<std::uint32_t, 2> words;
        std::uint32_t expected_low;
    };
    // Versions 1 to 3 store two extra words, each of which overwrites the low half of z in turn,
    // so the second one decides. In the version 1 case the low half ends as 0x22222222 and nothing
    // of 0x11111111 is left. Using different words is what makes the order visible.
    const Case cases[] = {
        {3, {low, low}, low},                // well-formed: z exactly as stored
        {1, {0x11111111u, 0x22222222u}, 0x22222222u},  // the second one is last
        {2, {0x33333333u, 0x0u}, 0x0u},
        {4, {0x11111111u, 0x22222222u}, low},  // version 4 has no such fields
    };
    for (const Case& c : cases) {
        legacy::Data_Point fixture;
        fixture.version = c.version;
        fixture.original[2] = z;
        fixture.z_words = c.words;
        Legacy_Input input(LegacyBuilder().data_point(fixture).data());
        Data_Point p;
        p.load_dravo_object_from_stream(input.in);
        ASSERT_TRUE(input.at_sentinel());
        // The halves are compared as bits because the effect is tiny as a number. For a z between
        // 16 and 32, the whole low half is worth less than 2^-16, about 0.000015, which a tolerant
        // comparison of doubles would miss.
        const std::uint64_t bits = std::bit_cast<std::uint64_t>(p.Original_Position[2]);
        EXPECT_EQ(static_cast<std::uint32_t>(bits), c.expected_low) << "version " << c.version;
        // The sign, the exponent and the upper mantissa bits live in the high half. They must come
        // from the stored z whatever the words were.
        EXPECT_EQ(bits >> 32, std::bit_cast<std::uint64_t>(z) >> 32);
    }
}

TEST(LegacyStudyRecords, DataPointStopsAtANestedElectrogramOfAnotherVersion) {
    legacy::Data_Point fixture;
    // The bad record is the second of four, so the failure happens in the middle of the data
    // point, with valid-looking bytes still following it.
    fixture.electrograms[1].version = 3;
    Legacy_Input input(LegacyBuilder().data_point(fixture).data());
    Scripted_User_Interaction ui;
    ui.expect_message("Unsupported dravo import electrogram");
    Data_Point p;
    p.load_dravo_object_from_stream(input.in, nullptr, &ui);
    EXPECT_TRUE(input.in.damaged());
    // The annotation comes after the signals and the fixture stores 100 for it, as the versions
    // test shows. A loader that carried on after the nested failure would leave something other
    // than the default 0 here.
    EXPECT_EQ(p.Reference_Annotation, 0);  // nothing after the bad electrogram was read
}

//---- Ablation point, lesion, path ----------------------------------------------------------------

TEST(LegacyStudyRecords, AblationPointVersions1To5) {
    const legacy::P3 poison{-1, -1, -1};
    for (std::int32_t version = 1; version <= 5; ++version) {
        legacy::Ablation_Point fixture;
        fixture.version = version;
        // Both low bytes are set, so Hidden is expected to be true as soon as the flag is
        // honoured. In versions 1 to 4 it must stay false.
        fixture.flag_int = 0x0101;
        Legacy_Input input(LegacyBuilder().ablation_point(fixture).data());
        Ablation_Point_Class a;
        a.Position = a.Second_Point = a.Third_Point = poison;
        a.Extra_Real = -1.0;
        a.Extra_Int = -5;
        EXPECT_EQ(a.load_dravo_object_from_stream(input.in), 1);
        ASSERT_TRUE(input.at_sentinel()) << "version " << version;
        EXPECT_EQ(a.Position, fixture.position);
        EXPECT_EQ(a.Third_Point, fixture.third);
        EXPECT_EQ(a.Extra_Real, 0.75);
        // The record grows by version: Extra_Int is taken from version 2 on, Second_Point from
        // version 3 on, and Hidden only in version 5. Below those versions the value set before
        // the load has to remain.
        EXPECT_EQ(a.Extra_Int, version >= 2 ? 77 : -5);
        EXPECT_EQ(a.Second_Point, version >= 3 ? fixture.second : poison);
        EXPECT_EQ(a.Hidden, version == 5);  // lowest byte 0x01
        EXPECT_EQ(a.Site_Triple, (std::array<double, 3>{0, 0, 0}));
        EXPECT_EQ(a.Episode_Numbers, (std::array<std::int32_t, 2>{-1, -1}));
    }
}

TEST(LegacyStudyRecords, AblationFlagIntGivesHiddenFromItsLowestByteOnly) {
    // 0x0100 and 0xFFFFFF00 are non-zero ints whose lowest byte is 0, so they must give false.
    // Testing the whole int against zero would get both wrong. 0x00FF shows that any non-zero byte
    // counts, not just 1.
    for (auto [flag, hidden] : {std::pair{0x0100, false}, std::pair{0x0001, true}, std::pair{0x00FF, true},
                                std::pair{static_cast<std::int32_t>(0xFFFFFF00u), false}, std::pair{0, false}}) {
        legacy::Ablation_Point fixture;
        fixture.flag_int = flag;
        Legacy_Input input(LegacyBuilder().ablation_point(fixture).data());
        Ablation_Point_Class a;
        // Starting from the opposite value makes the check fail if the loader never assigns Hidden
        // at all.
        a.Hidden = !hidden;
        a.load_dravo_object_from_stream(input.in);
        ASSERT_TRUE(input.at_sentinel());
        EXPECT_EQ(a.Hidden, hidden) << std::hex << flag;
    }
}

TEST(LegacyStudyRecords, LesionReplacesItsPoints) {
    legacy::Lesion fixture;
    legacy::Ablation_Point v1;
    v1.version = 1;
    // The second point is a version 1 record inside the same lesion, so each point has to be read
    // by its own version, not by that of the lesion or of the point before it.
    fixture.points = {legacy::Ablation_Point{}, v1};
    Legacy_Input input(LegacyBuilder().lesion(fixture).data());
    Ablation_Lesion_Class lesion;
    // Five stale points are shrunk to two. Resizing alone would keep the old object at index 1,
    // and since a version 1 record does not set Extra_Int, its 1234 would survive the load. The
    // expected -1 shows that the points are made anew.
    lesion.Ablation_Points.resize(5);
    lesion.Ablation_Points[1].Extra_Int = 1234;
    EXPECT_EQ(lesion.load_dravo_object_from_stream(input.in), 1);
    ASSERT_TRUE(input.at_sentinel());
    ASSERT_EQ(lesion.Ablation_Points.size(), 2u);
    EXPECT_EQ(lesion.Ablation_Points[0].Extra_Int, 77);
    EXPECT_EQ(lesion.Ablation_Points[1].Extra_Int, -1);  // a default point, read as version 1
    EXPECT_EQ(lesion.Ablation_Points[1].Position, v1.position);
}

// The version-5 workspace record of a default ablation point (289 bytes), from its table.
ByteBuilder default_workspace_ablation_point() {
    ByteBuilder b;
    // The sum is 4 + 8 + 72 for this line, then 72 + 1 + 32 + 12 + 8 for the next, and 80 for the
    // ten reals, which is 289. Each empty string still takes 4 bytes for its length.
    b.i32(5).i32s(-1, -1).f64s(0, 0, 0).f64s(0, 0, 0).f64s(0, 0, 0);
    b.f64s(0, 0, 0, 0, 0, 0, 0, 0, 0).u8(0).f64s(0, 0, 0, 0).i32s(-1, -1, -1).str("").str("");
    for (int k = 0; k < 10; ++k) b.f64(0.0);
    return b;
}

TEST(LegacyStudyRecords, LesionWorkspaceTwinsWriteAndReadTheSameLayout) {
    Ablation_Lesion_Class lesion;
    lesion.Ablation_Points.resize(2);
    std::ostringstream out;
    Record_Output rec(out);
    EXPECT_EQ(lesion.save_object_to_stream(rec), 1);
    ByteBuilder golden;
    // The lesion record is its version 1, the point count and then the points back to back: 4 + 4
    // + 2 x 289 = 586 bytes. The expected bytes are built by hand, so a mistake shared by the
    // writer and the reader cannot hide here.
    golden.i32(1).i32(2).append(default_workspace_ablation_point()).append(default_workspace_ablation_point());
    EXPECT_EQ(default_workspace_ablation_point().size(), 289u);
    EXPECT_EQ(out.str(), golden.data());

    Ablation_Lesion_Class source;
    source.Ablation_Points.resize(1);
    // Default points would read back correctly even if nothing were loaded, so the round trip uses
    // a changed position, text and flag.
    source.Ablation_Points[0].Position = {1, 2, 3};
    source.Ablation_Points[0].Text_1 = "a";
    source.Ablation_Points[0].Hidden = true;
    std::ostringstream out2;
    Record_Output rec2(out2);
    source.save_object_to_stream(rec2);
    Legacy_Input input(out2.str());
    Ablation_Lesion_Class read;
    // The stale points must be replaced here too: three before the load, one after it.
    read.Ablation_Points.resize(3);
    EXPECT_EQ(read.load_object_from_stream(input.in), 1);
    ASSERT_TRUE(input.at_sentinel());
    ASSERT_EQ(read.Ablation_Points.size(), 1u);
    EXPECT_EQ(read.Ablation_Points[0].Position, (std::array<double, 3>{1, 2, 3}));
    EXPECT_EQ(read.Ablation_Points[0].Text_1, "a");
    EXPECT_TRUE(read.Ablation_Points[0].Hidden);
}

TEST(LegacyStudyRecords, PathRecordGoldenBytesAndRoundTrip) {
    Path_Class path;
    path.Path_Code = 9;
    // The codes and values match the defaults of the path fixture, 9 and 1.0 to 8.0, so the saved
    // bytes can be compared with the fixture directly.
    for (int k = 0; k < 8; ++k) path.Path_Values[k] = k + 1.0;
    std::ostringstream out;
    Record_Output rec(out);
    EXPECT_EQ(path.save_object_to_stream(rec), 1);
    const std::string golden = LegacyBuilder().path(legacy::Path{}).data();
    // 4 bytes of version, 4 of Path_Code and 8 x 8 of reals make 72.
    EXPECT_EQ(golden.size(), 72u);
    EXPECT_EQ(out.str(), golden);

    Legacy_Input input(golden);
    Path_Class read;
    EXPECT_EQ(read.load_object_from_stream(input.in), 1);
    ASSERT_TRUE(input.at_sentinel());
    EXPECT_EQ(read.Path_Code, 9);
    for (int k = 0; k < 8; ++k) EXPECT_EQ(read.Path_Values[k], k + 1.0);
}

//---- Data point set --------------------------------------------------------------------------------

TEST(LegacyStudyRecords, SetVersions1To3) {
    for (std::int32_t version = 1; version <= 3; ++version) {
        legacy::Data_Point_Set fixture;
        fixture.version = version;
        Legacy_Input input(LegacyBuilder().data_point_set(fixture).data());
        Data_Point_Set_Class set;  // a fresh set, as the map reader gives it
        // Paths and removed points are filled beforehand to pin down how each is treated: loaded
        // paths are added behind the existing one, while the list of removed points is left as it
        // was. Loading twice into one set would therefore double its paths.
        set.Paths.resize(1);
        set.Paths[0].Path_Code = -3;  // paths are appended
        set.Removed_Data_Points.resize(1);
        Scripted_User_Interaction ui;
        EXPECT_EQ(set.load_dravo_object_from_stream(input.in, nullptr, &ui), 1);
        ASSERT_TRUE(input.at_sentinel()) << "version " << version;
        EXPECT_EQ(set.Name, "Set A");
        ASSERT_EQ(set.Data_Points.size(), 1u);
        EXPECT_EQ(set.Data_Points[0].Identifier, 12);
        EXPECT_EQ(set.Marked_Data_Point_1, 0);
        EXPECT_EQ(set.Marked_Data_Point_2, 1);
        EXPECT_EQ(set.Spare_Real, 3.25);
        ASSERT_EQ(set.Paths.size(), 2u);
        EXPECT_EQ(set.Paths[0].Path_Code, -3);
        EXPECT_EQ(set.Paths[1].Path_Code, 9);
        EXPECT_EQ(set.Removed_Data_Points.size(), 1u);
        // Phase singularities are stored from version 2 on and the ablation lesion only in version
        // 3. For earlier versions both stay empty.
        EXPECT_EQ(set.Phase_Singularities.size(), version >= 2 ? 1u : 0u);
        if (version >= 2) {
            EXPECT_EQ(set.Phase_Singularities[0].Node_Ptrs, (std::vector<std::int32_t>{0, 1}));
        }
        EXPECT_EQ(set.Ablation_Lesion.Ablation_Points.size(), version == 3 ? 1u : 0u);

        // Versions 1 and 2 report just their version. Version 3 adds five more lines, one for each
        // stage, so the exact wording and order expected here are six lines long.
        std::vector<std::string> expected{"data point set ver= " + std::to_string(version)};
        if (version == 3)
            expected.insert(expected.end(), {"data point set name= Set A", "data points number= 1", "paths number= 1",
                                             "PS number= 1", "loading ablation lesion..."});
        EXPECT_EQ(ui.progress_lines(), expected);
        EXPECT_EQ(ui.pump_count(), static_cast<int>(expected.size()));  // shown and pumped after each line
    }
}

TEST(LegacyStudyRecords, SetKeepsItsNameForAnEmptyOneAndRefusesOtherVersions) {
    legacy::Data_Point_Set fixture;
    fixture.name = "";
    Legacy_Input input(LegacyBuilder().data_point_set(fixture).data());
    Data_Point_Set_Class set;
    // A stored name of length 0 means "no name given" and must not wipe out the one already there.
    set.Name = "kept";
    set.load_dravo_object_from_stream(input.in);
    ASSERT_TRUE(input.at_sentinel());
    EXPECT_EQ(set.Name, "kept");

    Legacy_Input other(ByteBuilder().i32(4).i32(0).data());
    Scripted_User_Interaction ui;
    EXPECT_EQ(set.load_dravo_object_from_stream(other.in, nullptr, &ui), -1);
    EXPECT_TRUE(other.in.damaged());
    // The version is reported before it is judged, so the progress list names the refused version
    // 4 and nothing else.
    EXPECT_EQ(ui.progress_lines(), std::vector<std::string>{"data point set ver= 4"});
}

//---- Damage -------------------------------------------------------------------------------------------

// Counts are refused when count x smallest record exceeds the bytes left: the smallest
// sizes must be those of the smallest well-formed records, or valid files are refused.
TEST(LegacyStudyRecords, SmallestRecordSizesAreThoseOfTheSmallestRecords) {
    // If one of the constants were too large, a last record of minimum size would be refused: with
    // 80 instead of 72 for a path, a count of 1 followed by exactly 72 bytes would count as
    // damage. Every list is therefore emptied and the version with the fewest fields is chosen
    // before measuring.
    legacy::Node node;
    node.neighbour_nodes.clear();
    node.neighbour_triangles.clear();
    node.value_rows = node.value_cols = 0;
    node.dropped_list.clear();
    for (auto& f : node.flags) f.clear();
    EXPECT_EQ(static_cast<std::int64_t>(LegacyBuilder().node(node).size()), legacy_record_size::Node);

    legacy::Triangle triangle;
    triangle.version = 1;
    EXPECT_EQ(static_cast<std::int64_t>(LegacyBuilder().triangle(triangle).size()), legacy_record_size::Triangle);

    legacy::Electrogram e;
    e.name.clear();
    e.samples.clear();
    for (auto& l : e.dropped_lists) l.clear();
    e.peak_positions.clear();
    e.dropped_list_2.clear();
    e.dropped_list_3.clear();
    EXPECT_EQ(static_cast<std::int64_t>(LegacyBuilder().electrogram(e).size()), legacy_record_size::Electrogram);

    // The smallest data point has to be searched for, because size does not simply grow with the
    // version: version 1 lacks the int after the type, versions 1 and 2 lack neighbours, and
    // version 4 no longer has the z words.
    std::int64_t smallest_point = INT64_MAX;
    for (std::int32_t version = 1; version <= 5; ++version) {
        legacy::Data_Point p;
        p.version = version;
        p.dropped_values.clear();
        // The electrogram stripped above is reused for all four signals, so this must come after
        // it has been emptied.
        p.electrograms.fill(e);
        p.spare_reals.clear();
        p.neighbours.clear();
        for (auto& l : p.dropped_lists) l.clear();
        smallest_point = std::min(smallest_point, static_cast<std::int64_t>(LegacyBuilder().data_point(p).size()));
    }
    EXPECT_EQ(smallest_point, legacy_record_size::Data_Point);

    legacy::Data_Point_Set set;
    // Version 1 has neither the singularity count nor the lesion, which makes it the shortest set.
    set.version = 1;
    set.name.clear();
    set.points.clear();
    set.paths.clear();
    EXPECT_EQ(static_cast<std::int64_t>(LegacyBuilder().data_point_set(set).size()), legacy_record_size::Data_Point_Set);

    legacy::Ablation_Point a;
    a.version = 1;
    EXPECT_EQ(static_cast<std::int64_t>(LegacyBuilder().ablation_point(a).size()), legacy_record_size::Ablation_Point);
    legacy::Lesion lesion;
    lesion.points.clear();
    EXPECT_EQ(static_cast<std::int64_t>(LegacyBuilder().lesion(lesion).size()), legacy_record_size::Ablation_Lesion);
    EXPECT_EQ(static_cast<std::int64_t>(LegacyBuilder().path(legacy::Path{}).size()), legacy_record_size::Path);
}

TEST(LegacyStudyRecords, UnknownVersionsReadOnlyTheVersionAndMarkDamage) {
    // Each case wraps its loader in a function that builds a new object per call, so no state
    // passes from one bad version to the next. The listed versions sit just outside the accepted
    // range, with 0 in every row. Electrograms have their own test above because they also show a
    // message.
    struct Case {
        const char* record;
        std::function<int(Record_Input&)> read;
        std::vector<std::int32_t> bad_versions;
    };
    const Case cases[] = {
        {"node", [](Record_Input& in) { Geometry_Vertex n; return n.load_dravo_object_from_stream(in); }, {6, 9, 0}},
        {"triangle", [](Record_Input& in) { Geometry_Triangle t; return t.load_dravo_object_from_stream(in); }, {0, 4}},
        {"data point", [](Record_Input& in) { Data_Point p; return p.load_dravo_object_from_stream(in); }, {0, 6}},
        {"set", [](Record_Input& in) { Data_Point_Set_Class s; return s.load_dravo_object_from_stream(in); }, {0, 4}},
        {"ablation", [](Record_Input& in) { Ablation_Point_Class a; return a.load_dravo_object_from_stream(in); },
         {0, 6}},
        {"lesion", [](Record_Input& in) { Ablation_Lesion_Class l; return l.load_dravo_object_from_stream(in); },
         {0, 2}},
        {"path", [](Record_Input& in) { Path_Class p; return p.load_object_from_stream(in); }, {0, 2}},
    };
    for (const Case& c : cases)
        for (std::int32_t version : c.bad_versions) {
            // Plenty of zeros follow the version, so a loader cannot report damage merely for
            // running out of data. The refusal has to come from the version itself.
            Legacy_Input input(ByteBuilder().i32(version).repeat(0, 200).data());
            EXPECT_EQ(c.read(input.in), -1) << c.record << " version " << version;
            EXPECT_TRUE(input.in.damaged()) << c.record;
        }
}

TEST(LegacyStudyRecords, NegativeAndHugeCountsAreDamage) {
    // A set whose point count, path count or occurrence count is negative or beyond the
    // bytes left; and a node whose neighbour count is. Nothing large is allocated.
    for (std::int32_t count : {-1, 0x7FFFFFFF, 100}) {
        LegacyBuilder points;
        // Each builder is a valid set up to the count under test, with zero for the counts before
        // it, so the loader reaches that count without failing earlier. The paths case uses
        // version 1 and the occurrences case version 2, the first one that has that count.
        points.i32(3).str("S").i32(count).repeat(0, 64);
        LegacyBuilder paths;
        paths.i32(1).str("S").i32(0).i32s(0, 0).f64(0).i32(count).repeat(0, 64);
        LegacyBuilder occurrences;
        occurrences.i32(2).str("S").i32(0).i32s(0, 0).f64(0).i32(0).i32(count).repeat(0, 8);
        for (const LegacyBuilder* b : {&points, &paths, &occurrences}) {
            Legacy_Input input(b->data(), false);
            Data_Point_Set_Class set;
            set.load_dravo_object_from_stream(input.in);
            EXPECT_TRUE(input.in.damaged()) << "count " << count;
            // At most one point may exist afterwards, which shows that the set was not resized to
            // the claimed count before the check.
            EXPECT_LE(set.Data_Points.size(), 1u);
        }
        LegacyBuilder samples;
        // This is an electrogram of the accepted version with an empty name and two reals, so the
        // sample count is the first thing wrong with it.
        samples.i32(4).i32(0).str("").f64(0).f64(1).i32(count).repeat(0, 16);
        Legacy_Input input(samples.data(), false);
        Electrogram g;
        g.load_dravo_object_from_stream(input.in);
        EXPECT_TRUE(input.in.damaged());
        EXPECT_TRUE(g.Samples.empty());
    }
}

TEST(LegacyStudyRecords, EveryTruncationIsDamage) {
    legacy::Data_Point_Set set;
    // One activation is added so that cuts inside a nested activation entry are tried as well. The
    // default set needs at least one point for front() to be valid.
    set.points.front().electrograms[1].activations = {{1, 3, 0, 0, 1.0}};
    // Each shorter prefix of a valid record has to end in damage, so no loader may treat missing
    // trailing fields as optional. The callbacks create a new object on every call, which keeps
    // one prefix from influencing the next.
    expect_every_prefix_damaged(LegacyBuilder().data_point_set(set).data(), [](Record_Input& in) {
        Data_Point_Set_Class s;
        s.load_dravo_object_from_stream(in);
    });
    expect_every_prefix_damaged(LegacyBuilder().node(legacy::Node{}).data(), [](Record_Input& in) {
        Geometry_Vertex n;
        n.load_dravo_object_from_stream(in);
    });
    expect_every_prefix_damaged(LegacyBuilder().triangle(legacy::Triangle{}).data(), [](Record_Input& in) {
        Geometry_Triangle t;
        t.load_dravo_object_from_stream(in);
    });
    expect_every_prefix_damaged(LegacyBuilder().path(legacy::Path{}).data(), [](Record_Input& in) {
        Path_Class p;
        p.load_object_from_stream(in);
    });
}

}  // namespace
