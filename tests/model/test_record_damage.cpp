// Damaged input for every map record: unknown versions, negative and oversized counts,
// and every truncation of the newest record. Readers must flag the damage (the stream's
// failbit), never crash, hang or allocate for counts the bytes cannot hold.

#include "model/record_stream.h"
#include "map_records_support.h"
#include "record_fixtures.h"
#include "support/byte_builder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <sstream>
#include <type_traits>

// Any single allocation above 1 GiB aborts the test binary under the address sanitizer,
// so a count that slipped through unchecked cannot go unnoticed.
extern "C" const char* __asan_default_options() { return "max_allocation_size_mb=1024"; }

namespace {

struct Record_Case {
    std::string name;
    std::string golden;    // newest version, populated
    std::int32_t newest;   // newest version number
    std::vector<std::size_t> count_offsets;  // where count or string length fields sit in golden
    // Reads bytes into the populated object; gives the reader's result (0 when it has
    // none) and the object's bytes afterwards.
    std::function<int(std::istream&, std::string&)> read_over_populated;
    std::string populated_bytes;
};

template <typename Record>
Record_Case make_case(const std::string& name, const Record& populated, const ByteBuilder& golden,
                      std::vector<std::size_t> counts) {
    Record_Case c;
    c.name = name;
    c.golden = golden.data();
    c.newest = Record::Record_Version;
    c.count_offsets = std::move(counts);
    c.populated_bytes = record_bytes(populated);
    c.read_over_populated = [populated](std::istream& in, std::string& after) {
        Record r = populated;
        int result = 0;
        if constexpr (std::is_void_v<decltype(r.load_object_from_stream(&in))>)
            r.load_object_from_stream(&in);
        else
            result = r.load_object_from_stream(&in);
        after = record_bytes(r);
        return result;
    };
    return c;
}

std::vector<Record_Case> all_cases() {
    Values_List_Class kinds;
    kinds.Values_Table = {populated_kind()};
    ByteBuilder kinds_golden;
    kinds_golden.i32(1).i32(1).append(kind_golden());
    // Offsets of the count and length fields, from the record tables.
    return {
        make_case("node", populated_node(), node_v3_golden(), {65, 77, 98, 102, 114, 118, 138, 150, 157, 162, 168}),
        make_case("triangle", populated_triangle(), triangle_golden(), {}),
        make_case("value kind", populated_kind(), kind_golden(), {4, 11}),
        make_case("value list", kinds, kinds_golden, {4, 12, 19}),
        make_case("ablation", populated_ablation(), ablation_fixture(5), {201, 206}),
        make_case("label", populated_label(), label_golden(), {4}),
        make_case("occurrence", populated_occurrence(), occurrence_fixture(3), {20}),
        make_case("image", populated_image(), image_golden(), {4, 310, 328}),
        make_case("images list", populated_images_list(), images_list_golden(), {4, 12, 318, 336}),
    };
}

std::int32_t int_at(const std::string& bytes, std::size_t at) {
    std::int32_t v = 0;
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
}

std::string with_int(std::string bytes, std::size_t at, std::int32_t v) {
    put_at(bytes, at, v);
    return bytes;
}

}  // namespace

TEST(MapRecordsDamage, CountOffsetsPointAtCounts) {
    // Guards the table above: every listed offset holds a small non-negative count.
    for (const auto& c : all_cases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(int_at(c.golden, 0), c.newest);
        EXPECT_EQ(c.populated_bytes, c.golden);
        for (std::size_t at : c.count_offsets) {
            const std::int32_t n = int_at(c.golden, at);
            EXPECT_TRUE(n >= 0 && n < 10) << at << ": " << n;
        }
    }
}

TEST(MapRecordsDamage, UnknownVersionReadsFourBytesAndChangesNothing) {
    for (const auto& c : all_cases()) {
        for (std::int32_t version : {0, -1, c.newest + 1, std::numeric_limits<std::int32_t>::min()}) {
            SCOPED_TRACE(c.name + " version " + std::to_string(version));
            std::istringstream in(with_int(c.golden, 0, version));
            std::string after;
            const int result = c.read_over_populated(in, after);
            EXPECT_TRUE(in.fail());
            EXPECT_TRUE(result == -1 || result == 0);
            EXPECT_EQ(after, c.populated_bytes);
            EXPECT_EQ(consumed(in), 4);
        }
    }
}

TEST(MapRecordsDamage, NegativeAndOversizedCountsAreDamage) {
    for (const auto& c : all_cases()) {
        for (std::size_t at : c.count_offsets) {
            for (std::int32_t n : {-1, -5, std::numeric_limits<std::int32_t>::min()}) {
                SCOPED_TRACE(c.name + " negative count at " + std::to_string(at));
                std::istringstream in(with_int(c.golden, at, n));
                std::string after;
                c.read_over_populated(in, after);
                EXPECT_TRUE(in.fail());
            }
            // The largest count with 8 bytes left: refused before anything is allocated.
            SCOPED_TRACE(c.name + " huge count at " + std::to_string(at));
            std::string bytes = c.golden.substr(0, at);
            ByteBuilder tail;
            tail.i32(0x7FFFFFFF).f64(1.0);
            std::istringstream in(bytes + tail.data());
            std::string after;
            c.read_over_populated(in, after);
            EXPECT_TRUE(in.fail());
        }
    }
}

TEST(MapRecordsDamage, EveryTruncationIsFlagged) {
    for (const auto& c : all_cases()) {
        for (std::size_t n = 0; n < c.golden.size(); ++n) {
            SCOPED_TRACE(c.name + " cut at " + std::to_string(n));
            std::istringstream in(c.golden.substr(0, n));
            std::string after;
            c.read_over_populated(in, after);
            ASSERT_TRUE(in.fail());
        }
        std::istringstream whole(c.golden);
        std::string after;
        c.read_over_populated(whole, after);
        EXPECT_FALSE(whole.fail()) << c.name;
        EXPECT_EQ(after, c.golden) << c.name;
    }
}

TEST(MapRecordsDamage, PixelCountMustMatchPictureSize) {
    // Width 2, Height 1 need 6 pixel bytes; 3 bytes (with 3 more following) is damage.
    std::string bytes = image_golden().data();
    bytes = with_int(bytes, 310, 3);
    std::istringstream in(bytes);
    Image_2D_Class im;
    im.load_object_from_stream(&in);
    EXPECT_TRUE(in.fail());
    EXPECT_TRUE(im.Pixels.empty());
    // Negative sizes, and sizes whose width * height * 3 overflows 64 bits, never make a
    // matching count.
    constexpr std::int32_t MAX = std::numeric_limits<std::int32_t>::max();
    for (const auto& [w, h] : {std::pair{-1, -2}, std::pair{MAX, MAX}}) {
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        std::istringstream in2(with_int(with_int(image_golden().data(), 302, w), 306, h));
        Image_2D_Class im2;
        im2.load_object_from_stream(&in2);
        EXPECT_TRUE(in2.fail());
    }
}

TEST(MapRecordsDamage, ListReadersStopAtTheFirstDamagedElement) {
    // Two kinds announced, the first of an unknown version: the list stops there.
    ByteBuilder b;
    b.i32(1).i32(2).i32(9).repeat(0, 60);
    std::istringstream in(b.data());
    Values_List_Class list;
    EXPECT_EQ(list.load_object_from_stream(&in), 1);
    EXPECT_TRUE(in.fail());
    EXPECT_EQ(consumed(in), 12);
}

//---- The checked record input and output ----------------------------------------------------

namespace {
// A stream buffer that cannot seek, as a pipe: the input grows vectors step by step.
class Unseekable_Buffer : public std::stringbuf {
public:
    explicit Unseekable_Buffer(const std::string& s) : std::stringbuf(s) {}

protected:
    pos_type seekoff(off_type, std::ios::seekdir, std::ios::openmode) override { return pos_type(off_type(-1)); }
    pos_type seekpos(pos_type, std::ios::openmode) override { return pos_type(off_type(-1)); }
};
}  // namespace

TEST(MapRecordsStream, CountsAndStringsAreBoundedByTheBytesLeft) {
    ByteBuilder b;
    b.i32(2).f64s(1.5, 2.5).str("abc").i32(-1).i32(5);
    std::istringstream in(b.data());
    Record_Input r(in);
    EXPECT_EQ(r.bytes_left(), static_cast<std::int64_t>(b.size()));
    std::vector<double> v;
    EXPECT_TRUE(r.read_vector(v));
    EXPECT_EQ(v, (std::vector<double>{1.5, 2.5}));
    EXPECT_EQ(r.read_string(), "abc");
    std::int32_t n = 7;
    EXPECT_FALSE(r.read_count(n, 1));  // negative
    EXPECT_EQ(n, 0);
    EXPECT_TRUE(r.damaged());
    EXPECT_EQ(r.bytes_left(), 0);
    EXPECT_EQ(r.read_string(), "");  // nothing more is read once damaged

    std::istringstream in2(ByteBuilder().i32(3).f64(1).data());
    Record_Input r2(in2);
    EXPECT_FALSE(r2.read_vector(v));  // 3 reals announced, 8 bytes left
    EXPECT_TRUE(v.empty());
    EXPECT_TRUE(r2.damaged());

    std::istringstream in3(ByteBuilder().str("abcd").data().substr(0, 6));
    Record_Input r3(in3);
    EXPECT_EQ(r3.read_string(), "");
    EXPECT_TRUE(r3.damaged());

    std::istringstream in4(ByteBuilder().u8(7).u8(0).data());
    Record_Input r4(in4);
    bool flag = false;
    EXPECT_TRUE(r4.read_bool(flag));
    EXPECT_TRUE(flag);  // any non-zero byte is true
    EXPECT_TRUE(r4.read_bool(flag));
    EXPECT_FALSE(flag);
}

TEST(MapRecordsStream, UnseekableStreamsReadInSteps) {
    const std::string bytes = ByteBuilder().i32(3).i32s(4, 5, 6).str("xy").i32(1000000).i32(1).data();
    Unseekable_Buffer buffer(bytes);
    std::istream in(&buffer);
    Record_Input r(in);
    EXPECT_EQ(r.bytes_left(), -1);
    std::vector<std::int32_t> v;
    EXPECT_TRUE(r.read_vector(v));
    EXPECT_EQ(v, (std::vector<std::int32_t>{4, 5, 6}));
    EXPECT_EQ(r.read_string(), "xy");
    EXPECT_FALSE(r.read_vector(v));  // a million announced, 4 bytes there
    EXPECT_TRUE(v.empty());
    EXPECT_TRUE(r.damaged());
}

TEST(MapRecordsStream, WriterRefusesCountsAboveInt32) {
    std::ostringstream out;
    Record_Output w(out);
    EXPECT_TRUE(Record_Output::count_fits(0x7FFFFFFF));
    EXPECT_FALSE(Record_Output::count_fits(std::size_t{0x80000000}));
    EXPECT_TRUE(w.write_count(3));
    EXPECT_FALSE(w.write_count(std::size_t{0x80000000}));
    EXPECT_TRUE(w.failed());
    EXPECT_EQ(out.str().size(), 4u);
}
