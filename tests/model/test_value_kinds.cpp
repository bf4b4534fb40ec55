// Value kinds and the value list: lookups, current-kind accessors and the records.

#include "model/value_description.h"
#include "map_records_support.h"
#include "record_fixtures.h"
#include "support/byte_builder.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

namespace {

// A list of kinds "A", "LAT"(flag), "B"(voltage), "LAT"(flag), "V"(voltage).
Values_List_Class sample_list() {
    // The two "LAT" entries differ in the fields set below, so a test can tell whether a lookup
    // landed on index 1 or on index 3.
    Values_List_Class list;
    list.Values_Table = {kind("A"), kind("LAT", true), kind("B", false, true), kind("LAT", true), kind("V", false, true)};
    list.Values_Table[3].Unit = "ms";
    list.Values_Table[3].Inverted_Flag = true;
    list.Values_Table[3].Fixed_Palette_Flag = true;
    list.Values_Table[3].Value_Type = 4;
    list.Values_Table[3].Interpolation_Type = 0;
    // A value unlike both the default 1 and the 0 of entry 3, so that each "LAT" entry can be
    // recognised by its interpolation type alone.
    list.Values_Table[1].Interpolation_Type = 7;
    return list;
}

}  // namespace

TEST(MapRecordsValueKinds, DefaultKind) {
    Value_Description_Class k;
    EXPECT_EQ(k.Interpolation_Type, 1);
    EXPECT_EQ(k.Value_Type, 0);
    EXPECT_EQ(k.Contours_Interval, 5.0);
    EXPECT_EQ(k.Display_Min, 0.0);
    EXPECT_EQ(k.Display_Max, 1.0);
    // The size of a kind whose strings are empty; it changes when a stored field is added or
    // removed.
    EXPECT_EQ(record_bytes(k).size(), 25u);
}

TEST(MapRecordsValueKinds, LookupsOfTheTable) {
    Values_List_Class list = sample_list();
    const Values_List_Class empty;
    // Lookups by name and by index, with their neutral results.
    EXPECT_EQ(list.get_value_ptr("LAT"), 3);  // last match by name
    EXPECT_EQ(list.get_value_ptr("lat"), -1);  // exact comparison
    EXPECT_EQ(list.get_LAT_value_ptr(), 1);    // first flagged kind
    EXPECT_EQ(list.get_Voltage_Amplitude_value_ptr(), 2);
    EXPECT_EQ(empty.get_LAT_value_ptr(), -1);
    EXPECT_EQ(empty.get_Voltage_Amplitude_value_ptr(), -1);
    EXPECT_EQ(list.get_values_number(), 5);
    // The accessor hands out the table itself and not a copy, so changes through it reach the
    // list.
    EXPECT_EQ(&list.get_values_table_ref(), &list.Values_Table);
    // Indices 5 and -1 lie just outside the table of five. Their interpolation type is 0, which
    // differs from the 1 of a default kind, so an invalid index does not look like a fresh entry.
    struct Index_Case {
        int index;
        std::string name;
        bool fixed;
        int type, interpolation;
    } cases[] = {{3, "LAT", true, 4, 0}, {1, "LAT", false, 0, 7}, {0, "A", false, 0, 1},
                 {5, "", false, 0, 0},   {-1, "", false, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(list.get_value_name_according_to_ptr(c.index), c.name);
        EXPECT_EQ(list.get_fixed_palette_flag(c.index), c.fixed);
        EXPECT_EQ(list.get_value_type_according_to_ptr(c.index), c.type);
        EXPECT_EQ(list.get_value_interpolation_type_according_to_ptr(c.index), c.interpolation);
    }
    EXPECT_TRUE(list.is_value_present("V"));
    EXPECT_FALSE(list.is_value_present("W"));
}

TEST(MapRecordsValueKinds, CurrentKindAccessorsWithAndWithoutCurrent) {
    Values_List_Class list = sample_list();
    // Without a current kind: neutral results, setters do nothing.
    double lo = -5, hi = -5;
    list.get_current_value_minmax(lo, hi);
    EXPECT_EQ(lo, 0.0);
    EXPECT_EQ(hi, 1.0);
    list.set_current_value_minmax(3, 4);
    list.set_current_value_inverted_flag(true);
    list.set_current_value_contours_interval(9.0);
    EXPECT_EQ(list.get_current_value_ptr(), -1);
    EXPECT_FALSE(list.get_current_value_inverted_flag());
    EXPECT_FALSE(list.get_current_value_contours_display_flag());
    // The neutral interval is 0, not the 5 that a default kind has.
    EXPECT_EQ(list.get_current_value_contours_interval(), 0.0);
    EXPECT_FALSE(list.get_current_value_fixed_palette_flag());
    EXPECT_EQ(list.get_current_value_unit(), "");
    EXPECT_FALSE(list.is_current_value_LAT_value());
    EXPECT_FALSE(list.is_current_value_Voltage_Amplitude_value());
    // The setters above had no target, so no entry may have picked up the 9.0.
    for (const auto& k : list.Values_Table) EXPECT_EQ(k.Contours_Interval, 5.0);

    // A refused selection leaves the current name as it was, here still empty.
    list.set_current_value_according_to_ptr(9);  // invalid: nothing
    list.set_current_value_according_to_name("W");
    EXPECT_EQ(list.Current_Value_Name, "");
    // Selecting by index stores only the name. Index 1 is chosen, but every later access looks the
    // name up again and lands on entry 3, so the accessors below read and write that entry.
    list.set_current_value_according_to_ptr(1);
    EXPECT_EQ(list.Current_Value_Name, "LAT");
    EXPECT_EQ(list.get_current_value_ptr(), 3);  // the name resolves to the last "LAT"
    EXPECT_EQ(list.get_current_value_unit(), "ms");
    EXPECT_TRUE(list.get_current_value_inverted_flag());
    EXPECT_TRUE(list.get_current_value_fixed_palette_flag());
    EXPECT_TRUE(list.is_current_value_LAT_value());
    EXPECT_FALSE(list.is_current_value_Voltage_Amplitude_value());
    EXPECT_EQ(list.get_current_value_contours_interval(), 5.0);
    list.get_current_value_minmax(lo, hi);
    EXPECT_EQ(lo, 0.0);  // a fresh kind's range
    EXPECT_EQ(hi, 1.0);
    // From here the setters have a target; the results are read from the table directly, so a
    // setter and getter that share a mistake cannot hide it.
    list.set_current_value_minmax(-2, 8);
    list.set_current_value_inverted_flag(false);
    list.set_current_value_contours_display_flag(true);
    list.set_current_value_contours_interval(2.5);
    list.set_current_value_fixed_palette_flag(false);
    // The reference stays valid because no entry is added or removed after this point.
    const auto& k = list.Values_Table[3];
    EXPECT_EQ(k.Display_Min, -2.0);
    EXPECT_EQ(k.Display_Max, 8.0);
    EXPECT_FALSE(k.Inverted_Flag);
    EXPECT_TRUE(k.Contours_Display_Flag);
    EXPECT_TRUE(list.get_current_value_contours_display_flag());
    EXPECT_EQ(k.Contours_Interval, 2.5);
    EXPECT_FALSE(k.Fixed_Palette_Flag);
    // Takes an index and works independently of the current kind, which is still "LAT" here.
    list.set_value_minmax(0, 1, 2);
    list.set_value_minmax(7, 1, 2);  // invalid: nothing
    EXPECT_EQ(list.Values_Table[0].Display_Max, 2.0);
    list.set_current_value_according_to_name("V");
    EXPECT_TRUE(list.is_current_value_Voltage_Amplitude_value());
}

TEST(MapRecordsValueKinds, AddRenameRemoveKeepCurrentName) {
    Values_List_Class list;
    list.add_value(kind("A"));
    // Differs from the first "A" in flag and unit, so the check on LAT_Flag shows that the
    // existing entry was neither replaced nor merged.
    Value_Description_Class other = kind("A", true);
    other.Unit = "x";
    list.add_value(other);  // same name: nothing
    ASSERT_EQ(list.get_values_number(), 1);
    EXPECT_FALSE(list.Values_Table[0].LAT_Flag);
    list.add_value(kind("B"));
    list.set_current_value_according_to_name("A");

    // Renaming does not carry the current name along. It stays "A", which no entry has any more,
    // so the current index becomes -1 until another kind is selected.
    list.change_value_name("A", "C");
    EXPECT_EQ(list.Current_Value_Name, "A");
    EXPECT_EQ(list.get_current_value_ptr(), -1);
    list.change_value_name("Z", "Y");  // absent: nothing
    EXPECT_EQ(list.get_value_name_according_to_ptr(0), "C");

    list.set_current_value_according_to_name("B");
    // Removing the current kind likewise leaves its name behind, and the accessors fall back to
    // their neutral results.
    list.remove_value("B");
    EXPECT_EQ(list.Current_Value_Name, "B");
    EXPECT_EQ(list.get_current_value_ptr(), -1);
    EXPECT_EQ(list.get_current_value_unit(), "");
    list.remove_value("Z");
    EXPECT_EQ(list.get_values_number(), 1);
    // With L, M, L the entry at index 2 goes, so M keeps index 1; removing the first L would have
    // moved it to 0.
    list.Values_Table = {kind("L"), kind("M"), kind("L")};
    list.remove_value("L");  // the last of that name
    EXPECT_EQ(list.get_value_name_according_to_ptr(1), "M");
    EXPECT_EQ(list.get_values_number(), 2);
}

TEST(MapRecordsValueKinds, GoldenBytesAndRoundTrip) {
    const Value_Description_Class k = populated_kind();
    EXPECT_EQ(record_bytes(k), kind_golden().data());

    Values_List_Class list;
    list.Values_Table = {k, kind("X")};
    list.Values_Table[1].Display_Min = 7;  // not stored
    list.Current_Value_Name = "X";         // not stored
    ByteBuilder golden;
    // The 2 matches the two kinds that follow. The record of "X" has no place for the display
    // range or the contours interval, so neither survives saving.
    golden.i32(1).i32(2).append(kind_golden()).i32(1).str("X").str("").boolean(false).i32s(0, 1);
    golden.boolean(false).boolean(false).boolean(false).boolean(false);
    const std::string bytes = record_bytes(list);
    EXPECT_EQ(bytes, golden.data());

    Values_List_Class read;
    // An entry present before loading must disappear: two kinds are expected, not three.
    read.Values_Table = {kind("old")};
    std::istringstream in(bytes);
    EXPECT_EQ(read.load_object_from_stream(&in), 1);
    ASSERT_EQ(read.get_values_number(), 2);
    EXPECT_EQ(read.Values_Table[0].Unit, "ms");
    EXPECT_TRUE(read.Values_Table[0].Voltage_Amplitude_Flag);
    // The 7 set before writing is lost, and the loaded kind has the default minimum.
    EXPECT_EQ(read.Values_Table[1].Display_Min, 0.0);
    EXPECT_EQ(read.Current_Value_Name, "");
    EXPECT_EQ(record_bytes(read), bytes);
}
