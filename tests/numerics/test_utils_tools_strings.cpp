/*
 * Checks the string helpers of Utils_Tools: cutting paths, cutting around a separator or marker,
 * removing and replacing text, trimming, and reading a number. Most checks are rows of one table
 * whose helper calls run while the table is being built; a loop then compares the stored results.
 * Helpers that return a bool, a pointer or a double, or that fill in a flag, have tests of their
 * own. What comes back when nothing is found differs by helper and is pinned here: the whole text
 * after an absent last separator, X for a missing occurrence, Unknown for a missing given text,
 * null from ExtractAfterKey.
 */
#include "numerics/utils_tools.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

// Owns a copy of the helper's result, so a row stays valid after the call that made it; what is a
// string literal that names the row in a failure message.
struct Text_Case {
    std::string got;
    std::string expected;
    const char* what;
};

}  // namespace

TEST(StringTools, TextOperations) {
    const Utils_Tools u;
    // The given-occurrence rows count pieces: P01_LA_S1.csv falls into P01, LA, S1 and csv. The
    // after helper returns piece n counted from 0, so n=2 gives S1, but n=3 gives X; the before
    // helper returns piece n-1, so n=4 gives csv and n=5 gives X. Removing and replacing make one
    // pass from the left: aabb without ab leaves a and b, which join to ab and are not searched
    // again, and aaa with aa replaced by b gives ba.
    const Text_Case cases[] = {
        // paths: backslash or slash; the last character is not examined
        {u.get_file_name_from_full_path("C:\\data\\map.csv"), "map.csv", "file name"},
        {u.get_file_name_from_full_path("map.csv"), "map.csv", "file name, no folder"},
        {u.get_file_name_from_full_path("C:\\data\\"), "data\\", "file name of a folder"},
        {u.get_file_name_from_full_path("/home/x/map.csv"), "map.csv", "file name, slash"},
        {u.get_file_name_from_full_path("C:\\a/b\\c.txt"), "c.txt", "file name, mixed"},
        {u.get_file_name_from_full_path(""), "", "file name of empty"},
        {u.get_only_path_from_full_path("C:\\data\\map.csv"), "C:\\data\\", "path"},
        {u.get_only_path_from_full_path("map.csv"), "", "path, no folder"},
        {u.get_only_path_from_full_path("/home/x/"), "/home/", "path of a folder"},
        // last occurrence
        {u.get_string_after_last_occurence_of_specified_string("a_b_c", "_"), "c", "after last"},
        {u.get_string_after_last_occurence_of_specified_string("abc", "_"), "abc", "after last, absent"},
        {u.get_string_after_last_occurence_of_specified_string("abc_", "_"), "", "after last, at end"},
        {u.get_string_after_last_occurence_of_specified_string("a::b::c", "::"), "c", "after last, long"},
        {u.get_string_before_last_occurence_of_specified_string("a_b_c", "_"), "a_b", "before last"},
        {u.get_string_before_last_occurence_of_specified_string("abc", "_"), "", "before last, absent"},
        {u.get_string_before_last_occurence_of_specified_string("a::b::c", "::"), "a::b", "before last, long"},
        // given occurrence: pieces cut at separators and dots
        {u.get_string_after_given_occurence_of_specified_string("P01_LA_S1.csv", "_", 2), "S1", "after n=2"},
        {u.get_string_after_given_occurence_of_specified_string("P01_LA_S1.csv", "_", 3), "X", "after n=3"},
        {u.get_string_after_given_occurence_of_specified_string("P01_LA_S1.csv", "_", 0), "P01", "after n=0"},
        {u.get_string_after_given_occurence_of_specified_string("P01_LA_S1.csv", "_", -1), "X", "after n<0"},
        {u.get_string_after_given_occurence_of_specified_string("a.b_c", "_", 1), "b", "after, dot shifts"},
        {u.get_string_after_given_occurence_of_specified_string("a::b::c.d", "::", 2), "c", "after, long"},
        {u.get_string_before_given_occurence_of_specified_string("P01_LA_S1.csv", "_", 1), "P01", "before n=1"},
        {u.get_string_before_given_occurence_of_specified_string("P01_LA_S1.csv", "_", 0), "X", "before n=0"},
        {u.get_string_before_given_occurence_of_specified_string("P01_LA_S1.csv", "_", 4), "csv", "before n=4"},
        {u.get_string_before_given_occurence_of_specified_string("P01_LA_S1.csv", "_", 5), "X", "before n=5"},
        {u.get_string_before_given_occurence_of_specified_string("a::b", "::", 2), "b", "before, long"},
        // remove / replace
        {u.remove_substring_from_string("1,,2", ","), "12", "remove commas"},
        {u.remove_substring_from_string("aaaa", "aa"), "", "remove aa"},
        {u.remove_substring_from_string("abbc", "bc"), "ab", "remove, no rejoin search"},
        {u.remove_substring_from_string("aabb", "ab"), "ab", "joined pieces stay"},
        {u.remove_substring_from_string("abc", ""), "abc", "remove empty"},
        {u.replace_substring_from_string("-5-", "-", ".."), "..5..", "replace minus"},
        {u.replace_substring_from_string("a", "a", "aa"), "aa", "replace a by aa"},
        {u.replace_substring_from_string("aaa", "aa", "b"), "ba", "replace, no overlap"},
        {u.replace_substring_from_string("abc", "", "x"), "abc", "replace empty"},
        // markers
        {u.get_string_from_the_middle("_ab_cd_", "_"), "ab_cd", "middle"},
        {u.get_string_from_the_middle("_ab", "_"), "", "middle, one marker"},
        {u.get_string_from_the_middle("<<a<<b<<", "<<"), "a<<b", "middle, long"},
        {u.get_string_before_given_text("abc.mesh", ".mesh"), "abc", "before text"},
        {u.get_string_before_given_text("abc.mesh", ".vtk"), "Unknown", "before text, absent"},
        {u.get_string_before_given_text("a=b=c", "="), "a", "before text, first"},
        {u.get_string_after_given_text("a=b=c", "="), "c", "after text, last"},
        {u.get_string_after_given_text("key: value", "key: "), "value", "after text, long"},
        {u.get_string_after_given_text("abc", "="), "Unknown", "after text, absent"},
        {u.add_file_extension("study", ".csv"), "study.csv", "add extension"},
        {u.add_file_extension("study.csv.bak", ".csv"), "study.csv.bak", "extension present"},
        {Utils_Tools::trim_text(" \t\xA0x y\x80\r\n "), "\xA0x y\x80", "trim keeps bytes >= 0x80"},
        {Utils_Tools::trim_text("\x01\x1F "), "", "trim control characters"},
    };
    // EXPECT keeps the loop going after a mismatch, so one run reports every failing row by its
    // label.
    for (const Text_Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;
}

TEST(StringTools, TextBetweenTwoMarkers) {
    const Utils_Tools u;
    struct Case {
        const char* text;
        const char* open;
        const char* close;
        const char* expected;
        // Tells whether both markers occur, not whether text lies between them: ]x[ has both in
        // the wrong order and still counts as found.
        bool found;
    };
    const Case cases[] = {
        {"[abc]", "[", "]", "abc", true}, {"abc]", "[", "]", "", false}, {"[abc", "[", "]", "", false},
        {"]x[", "[", "]", "", true},      {"[]", "[", "]", "", true},    {"x<b>y</b>", "<b>", "</b>", "y", true},
    };
    for (const Case& c : cases) {
        // Starts as the opposite of the expected flag, so a helper that leaves it untouched fails
        // the check below.
        bool found = !c.found;
        EXPECT_EQ(u.get_string_between_two_texts(c.text, c.open, c.close, found), c.expected) << c.text;
        EXPECT_EQ(found, c.found) << c.text;
    }
}

TEST(StringTools, SubstringPresence) {
    const Utils_Tools u;
    EXPECT_TRUE(u.is_substring_present("", ""));
    EXPECT_FALSE(u.is_substring_present("", "a"));
    EXPECT_TRUE(u.is_substring_present("abc", "a"));
    EXPECT_TRUE(u.is_substring_present("abc", "c"));
    EXPECT_FALSE(u.is_substring_present("abc", "C"));
    // The searched text is longer than the text it is searched in, which must give false rather
    // than a match on the shared start.
    EXPECT_FALSE(u.is_substring_present("ab", "abc"));
}

TEST(StringTools, ExtractAfterKey) {
    const Utils_Tools u;
    const char* text = "Rate:   72 bpm";
    // EXPECT_STREQ compares characters; EXPECT_EQ on two char pointers would compare addresses.
    // The three blanks after the colon are skipped.
    EXPECT_STREQ(u.ExtractAfterKey(text, "Rate:"), "72 bpm");
    // A key that ends the text still gives a usable pointer; null is kept for an absent key or a
    // null text.
    EXPECT_STREQ(u.ExtractAfterKey(text, "bpm"), "");
    EXPECT_STREQ(u.ExtractAfterKey("a:\t1", "a:"), "\t1");  // only blanks are skipped
    EXPECT_EQ(u.ExtractAfterKey(text, "Volt"), nullptr);
    EXPECT_EQ(u.ExtractAfterKey(nullptr, "a"), nullptr);
}

TEST(StringTools, NumberFromStringIsStrtod) {
    const Utils_Tools u;
    // By the rules of strtod, 1.5abc gives 1.5, 0x1A gives 26, 1e400 overflows to infinity, 1,5
    // stops at the comma and gives 1, and text without a number gives 0. A nan text cannot join
    // this list, because two NaNs do not compare equal.
    for (const char* text : {"1.5abc", "  -2e3x", "abc", "", "0x1A", "1e400", "-inf", ".5", "1,5", "+", "12 13"}) {
        const double expected = std::strtod(text, nullptr);  // the tests run in the "C" locale
        // Exact equality, with no tolerance: the helper must return the same double as strtod,
        // infinities included.
        EXPECT_EQ(u.get_number_from_string(text), expected) << text;
    }
}
