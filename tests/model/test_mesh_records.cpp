// Mesh node and triangle: the node value table and the node and triangle records.

#include "model/geometry_triangle.h"
#include "model/geometry_vertex.h"
#include "numerics/binary_stream.h"
#include "numerics/no_value.h"
#include "map_records_support.h"
#include "record_fixtures.h"
#include "support/byte_builder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

namespace {

// Checks the value table of a mesh node, indexed by set and then by kind, and the byte layout of
// the node and triangle records. Writers are compared with golden bytes, and what was read is
// written again to show that nothing stored was lost. Records of older versions are loaded into a
// node poisoned with recognisable values: whatever such a version lacks must still show the
// poison, and whatever it has must replace it completely.
Geometry_Vertex poisoned_node() {
    Geometry_Vertex n;
    n.Closest_Data_Point = 777;
    n.Nearest_Data_Point = 778;
    n.Focal_Flags = {99};
    n.LIA_Flags = {98};
    n.LRA_Flags = {97};
    n.Extra_Flags = {96};
    n.Position = {-9, -9, -9};
    n.Values = {{-7.0, -7.0}};
    return n;
}

}  // namespace

//---- Value table -------------------------------------------------------------------------

TEST(MapRecordsNodeValues, SetValueGrowsRowsAndColumnsWithoutValues) {
    Geometry_Vertex n;
    // Row 2 makes the table three rows long, but only that row gets cells, up to column 5. Rows
    // may therefore differ in length, and code that walks the table has to ask each row for its
    // own size.
    EXPECT_EQ(n.set_value(2, 5, 1.5), 1);
    ASSERT_EQ(n.Values.size(), 3u);
    EXPECT_TRUE(n.Values[0].empty());
    EXPECT_TRUE(n.Values[1].empty());
    // The cells grown on the way were never given a value: NO_VALUE, not 0.
    constexpr double X = NO_VALUE;
    EXPECT_EQ(n.Values[2], (Values_Vector{X, X, X, X, X, 1.5}));
    // A later row and a shorter column leave the rest alone.
    EXPECT_EQ(n.set_value(2, 1, -2.0), 1);
    EXPECT_EQ(n.Values[2], (Values_Vector{X, -2.0, X, X, X, 1.5}));
}

TEST(MapRecordsNodeValues, NegativeIndexShowsMessageAndLeavesTable) {
    Recording_UI ui;
    Geometry_Vertex n;
    n.set_value(0, 0, 1.0);
    const auto before = n.Values;
    // The index is checked before the table grows, so a refused call leaves neither a new row nor
    // a new cell. The -1 is the result to test for; the message is extra and needs an interaction.
    EXPECT_EQ(n.set_value(-1, 0, 5.0, &ui), -1);
    EXPECT_EQ(n.set_value(0, -3, 5.0, &ui), -1);
    EXPECT_EQ(n.Values, before);
    EXPECT_EQ(ui.messages(), (std::vector<std::string>{"dpset or value ptr negative : Geometry_Vertex",
                                                      "dpset or value ptr negative : Geometry_Vertex"}));
    EXPECT_EQ(n.set_value(-1, 0, 5.0), -1);  // without an interaction: same result, nothing shown
}

TEST(MapRecordsNodeValues, ReadsBeyondTheTableHaveNoValue) {
    Geometry_Vertex n;
    // Stores NO_VALUE on purpose: a cell that exists but holds it has to read the same as a cell
    // that does not exist.
    n.set_value(1, 0, NO_VALUE);
    n.set_value(0, 2, 4.0);
    // After the three calls row 0 is {NO_VALUE, 0, 4}. A stored 0.0 is a real value and counts as
    // valid.
    n.set_value(0, 1, 0.0);
    // A kind never computed for the node (beyond its row, or a row it lacks) has no value,
    // never 0; a negative index reads 0.
    struct Case {
        int set, kind;
        double value;
        bool valid;
    } cases[] = {{0, 2, 4.0, true},        {0, 1, 0.0, true},         {0, 0, NO_VALUE, false},
                 {1, 0, NO_VALUE, false},  {7, 0, NO_VALUE, false},   {0, 9, NO_VALUE, false},
                 {-1, 0, 0.0, true},       {0, -1, 0.0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.set << "," << c.kind);
        EXPECT_EQ(n.get_value(c.set, c.kind), c.value);
        // Validity follows from the value returned, so a negative index, which reads 0, passes as
        // valid. A caller cannot use this check to detect a bad index.
        EXPECT_EQ(n.is_value_valid(c.set, c.kind), c.valid);
    }
    // Asking for row 7 must not create it; only set_value makes the table larger.
    EXPECT_EQ(n.Values.size(), 2u);  // no growth from reads
    EXPECT_EQ(n.get_value_no_range_checking(0, 2), 4.0);
    // Callers guarantee the indices; debug builds catch a caller that does not.
    EXPECT_DEBUG_DEATH(n.get_value_no_range_checking(5, 0), "");
}

TEST(MapRecordsNodeValues, ClearAllValuesKeepsShape) {
    Geometry_Vertex n;
    n.Values = {{1, 2}, {}, {NO_VALUE}};
    n.clear_all_values();
    // Cells become 0, not NO_VALUE, so after clearing even the cell that had no value counts as
    // valid.
    EXPECT_EQ(n.Values, (std::vector<Values_Vector>{{0, 0}, {}, {0}}));
}

TEST(MapRecordsNodeValues, ActivePatternFlagsFollowTheCopy) {
    Geometry_Vertex a;
    a.LIA_Flags = {1, 2};
    EXPECT_EQ(a.active_pattern_flags(), nullptr);
    a.Active_Pattern_Flags = Geometry_Vertex::Pattern_Flags_Selector::LIA;
    // The selector is copied, not a pointer to a list. Were it a pointer, the copy would go on
    // using the flags of the original, and would dangle once that was gone.
    Geometry_Vertex b = a;
    b.LIA_Flags.push_back(3);
    EXPECT_EQ(b.active_pattern_flags(), &b.LIA_Flags);
    // The flag pushed into the copy has not reached the original, which still has its two.
    EXPECT_EQ(a.active_pattern_flags()->size(), 2u);
    for (auto [sel, member] : {std::pair{Geometry_Vertex::Pattern_Flags_Selector::Focal, &b.Focal_Flags},
                               std::pair{Geometry_Vertex::Pattern_Flags_Selector::LRA, &b.LRA_Flags},
                               std::pair{Geometry_Vertex::Pattern_Flags_Selector::Extra, &b.Extra_Flags}}) {
        b.Active_Pattern_Flags = sel;
        EXPECT_EQ(b.active_pattern_flags(), member);
    }
}

TEST(MapRecordsNodeValues, DefaultsOfNodeAndTriangle) {
    Geometry_Vertex n;
    EXPECT_EQ(n.Class_Label, ": Geometry_Vertex");
    EXPECT_EQ(n.Closest_Data_Point, -1);
    EXPECT_EQ(n.Nearest_Data_Point, -1);
    EXPECT_EQ(n.Corresponding_Node, -1);
    EXPECT_EQ(n.Projected_Triangle, 0);
    EXPECT_EQ(n.Visit_Mark, 0);
    EXPECT_EQ(n.Projection_Weight, 0.0);
    EXPECT_FALSE(n.Removed);
    Geometry_Triangle t;
    EXPECT_EQ(t.Segment_Id, -1);
    EXPECT_EQ(t.Removed, 0);
    EXPECT_EQ(t.Area, 0.0);
    // Projection_Result() gives a reference to Conduction_Velocity and not a member of its own:
    // writing 3.0 through it changes the velocity, so the two uses cannot hold different values at
    // once.
    EXPECT_EQ(t.Projection_Result(), -1.0);
    t.Projection_Result() = 3.0;
    EXPECT_EQ(t.Conduction_Velocity, 3.0);
}

//---- Node record ---------------------------------------------------------------------------

TEST(MapRecordsNode, GoldenBytesOfVersion3) {
    EXPECT_EQ(record_bytes(populated_node()), node_v3_golden().data());
    // A node with empty lists fits the 90 bytes of version 1, 8 for the two data point indices and
    // 16 for four list counts of 4 bytes.
    EXPECT_EQ(record_bytes(Geometry_Vertex()).size(), 114u);
}

TEST(MapRecordsNode, RoundTripKeepsStoredMembersOnly) {
    Geometry_Vertex written = populated_node();
    // This mark, the linked points and the colour are working state outside the record. They are
    // set here so that the checks below can show them back at their defaults after a load.
    written.Visit_Mark = 5;
    written.Linked_Data_Points = {1};
    written.Display_Colour = {1, 1, 1};
    const std::string bytes = record_bytes(written);
    std::istringstream in(bytes);
    Geometry_Vertex read;
    EXPECT_EQ(read.load_object_from_stream(&in), 1);
    EXPECT_FALSE(in.fail());
    EXPECT_EQ(read.Values, written.Values);  // trailing empty row survives
    EXPECT_EQ(read.Neighbour_Nodes, written.Neighbour_Nodes);
    EXPECT_EQ(read.Extra_Flags, written.Extra_Flags);
    EXPECT_EQ(read.Normal, written.Normal);
    EXPECT_EQ(read.Visit_Mark, 0);
    EXPECT_TRUE(read.Linked_Data_Points.empty());
    EXPECT_EQ(read.Display_Colour, (std::array<float, 3>{0, 0, 0}));
    // Writing the loaded node again compares all stored members at once, including those not
    // checked one by one above.
    EXPECT_EQ(record_bytes(read), bytes);
}

TEST(MapRecordsNode, OlderVersionsKeepWhatTheyLack) {
    for (int version : {1, 2}) {
        SCOPED_TRACE(version);
        ByteBuilder b;
        b.i32(version).append(node_v1_body());
        // Version 2 adds just these two indices, the closest and the nearest data point; the flag
        // lists come with version 3.
        if (version == 2) b.i32s(13, 14);
        b.bytes(sentinel_bytes());
        std::istringstream in(b.data());
        Geometry_Vertex n = poisoned_node();
        EXPECT_EQ(n.load_object_from_stream(&in), 1);
        std::int32_t next = 0;
        // The next number has to be the sentinel. A reader that looked for members of a later
        // version would already have consumed it.
        ASSERT_TRUE(read_raw(in, next));
        EXPECT_EQ(next, Sentinel);
        EXPECT_EQ(n.Position, (std::array<double, 3>{1, 2, 3}));
        EXPECT_EQ(n.Values, (std::vector<Values_Vector>{{1.5}, {}, {2.5, 3.5}, {}}));  // not merged into the poison row
        EXPECT_EQ(n.Closest_Data_Point, version == 1 ? 777 : 13);
        EXPECT_EQ(n.Nearest_Data_Point, version == 1 ? 778 : 14);
        // Neither old version stores flag lists, so the poison stays, also when the node had been
        // in use before the load.
        EXPECT_EQ(n.Focal_Flags, (std::vector<std::uint8_t>{99}));
        EXPECT_EQ(n.Extra_Flags, (std::vector<std::uint8_t>{96}));
        // Saved again it becomes version 3 and reads back whole.
        const std::string again = record_bytes(n);
        std::int32_t v = 0;
        // The version is the first 4 bytes of a record, so it can be looked at without loading the
        // node.
        std::memcpy(&v, again.data(), 4);
        EXPECT_EQ(v, 3);
        Geometry_Vertex reloaded;
        std::istringstream in2(again);
        EXPECT_EQ(reloaded.load_object_from_stream(&in2), 1);
        EXPECT_EQ(record_bytes(reloaded), again);
    }
    // The minimum sizes of the three versions.
    Geometry_Vertex empty;
    ByteBuilder v1;
    // Every list is empty, which leaves 4 bytes of version, 48 of doubles, 12 of floats, 20 of
    // integers, two booleans and a last count of 4: 90 in all. A minimum size set any higher would
    // refuse this valid record.
    v1.i32(1).f64s(0, 0, 0, 0, 0, 0).boolean(false).f32(0).f32(0).f32(0).i32s(0, 0, 0, 0, 0).boolean(false).i32(0);
    EXPECT_EQ(v1.size(), 90u);
    std::istringstream in(v1.data());
    EXPECT_EQ(empty.load_object_from_stream(&in), 1);
    EXPECT_FALSE(in.fail());
}

//---- Triangle record -----------------------------------------------------------------------

TEST(MapRecordsTriangle, GoldenBytesAndRoundTrip) {
    const Geometry_Triangle t = populated_triangle();
    const std::string bytes = record_bytes(t);
    EXPECT_EQ(bytes, triangle_golden().data());
    EXPECT_EQ(bytes.size(), 56u);
    Geometry_Triangle read;
    // Filled before the load because the record has no history: it must neither be cleared nor
    // replaced, so a caller reusing a triangle has to reset it.
    read.Segment_History = {1};
    std::istringstream in(bytes);
    EXPECT_EQ(read.load_object_from_stream(&in), 1);
    EXPECT_EQ(read.Nodes, t.Nodes);
    EXPECT_EQ(read.Segment_Id, 7);
    EXPECT_EQ(read.Area, 9.25);
    EXPECT_EQ(read.Segment_History, (std::vector<std::int32_t>{1}));  // not part of the record
    EXPECT_EQ(record_bytes(read), bytes);
}
