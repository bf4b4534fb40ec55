/*
 * Pins the exact bytes, values and failure signs of the Utils_Tools stream and file routines:
 * counted strings, comma-separated tables, named variables and one-column number files. Stream
 * routines run mostly on in-memory streams, where single bytes and the stream state can be
 * checked; routines that take a path read fixtures or files written into a Temp_Folder. The same
 * expected values are reused across different line ends, so a reader must give one result for all
 * of them. Each format reports trouble in its own way, by failbit, a false return, a truncation
 * flag or just an empty result, and callers depend on which one it is.
 */
#include "numerics/utils_tools.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <locale>
#include <sstream>

namespace {

// The list holds unsigned char because a value such as 0xFB would be a narrowing error in a list
// of signed char. Building the string from iterators keeps the zero bytes, at which a C string
// would end.
std::string bytes(std::initializer_list<unsigned char> list) { return std::string(list.begin(), list.end()); }

std::string path_of(const std::string& fixture) { return test_data("numerics/" + fixture).string(); }

}  // namespace

//---------------------------------------------------------------------------
// String field

TEST(StringField, WritersProduceCountAndBytes) {
    // A field is a four-byte count, low byte first, followed by that many characters and no
    // terminator. An empty string is the count alone.
    Utils_Tools u;
    for (int writer = 0; writer < 2; ++writer) {
        std::ostringstream out;
        auto save = [&](const std::string& s) {
            writer == 0 ? u.save_String_to_File(&out, s) : u.save_std_string_to_File(&out, s);
        };
        // Both strings go to the same stream, so padding or a terminator after the first would
        // shift the count of the second.
        save("");
        save("abc");
        EXPECT_EQ(out.str(), bytes({0, 0, 0, 0, 3, 0, 0, 0, 'a', 'b', 'c'})) << "writer " << writer;
    }
}

TEST(StringField, EitherReaderReadsEitherWriter) {
    Utils_Tools u;
    const std::string high = "Caf\xE9 \x80\xFF";  // 8-bit text passes through unchanged
    std::stringstream s;
    u.save_String_to_File(&s, high);
    u.save_std_string_to_File(&s, "second");
    u.save_String_to_File(&s, "");
    u.save_std_string_to_File(&s, high);
    // The fields were written by the two writers in turn and are read by the two readers in the
    // opposite turn, so each one crosses from one pair of routines to the other.
    EXPECT_EQ(u.load_std_string_from_File(&s), high);
    EXPECT_EQ(u.load_String_from_File(&s), "second");
    EXPECT_EQ(u.load_std_string_from_File(&s), "");
    EXPECT_EQ(u.load_String_from_File(&s), high);
    // The last read has to stop exactly at the end of the data; trying to read one byte more would
    // set eofbit and good() would be false.
    EXPECT_TRUE(s.good());
}

// The two readers differ here: load_String_from_File takes a negative count as an empty string and
// leaves the stream good, while load_std_string_from_File sets failbit, as the next test checks
// with -1.
TEST(StringField, NegativeCountInEightBitReaderConsumesOnlyTheCount) {
    Utils_Tools u;
    std::stringstream s(bytes({0xFB, 0xFF, 0xFF, 0xFF, 3, 0, 0, 0, 'a', 'b', 'c'}));  // -5, then "abc"
    EXPECT_EQ(u.load_String_from_File(&s), "");
    EXPECT_TRUE(s.good());
    EXPECT_EQ(u.load_String_from_File(&s), "abc");
}

TEST(StringField, CorruptCountsGiveEmptyAndFailbitWithoutThrowing) {
    Utils_Tools u;
    {
        std::stringstream s(bytes({0xFF, 0xFF, 0xFF, 0xFF, 'a', 'b', 'c'}));  // -1
        std::string text = "unchanged";
        EXPECT_NO_THROW(text = u.load_std_string_from_File(&s));
        EXPECT_EQ(text, "");
        EXPECT_TRUE(s.fail());
    }
    for (int reader = 0; reader < 2; ++reader) {
        // This count is positive, so a sign check does not catch it. Both readers must notice that
        // the data runs out, and must drop the three bytes they could have read instead of
        // returning "abc".
        std::stringstream s(bytes({0xFF, 0xFF, 0xFF, 0x7F, 'a', 'b', 'c'}));  // 0x7FFFFFFF, 3 bytes left
        std::string text = "unchanged";
        EXPECT_NO_THROW(text = reader == 0 ? u.load_String_from_File(&s) : u.load_std_string_from_File(&s));
        EXPECT_EQ(text, "") << "reader " << reader;
        EXPECT_TRUE(s.fail()) << "reader " << reader;
    }
    for (int reader = 0; reader < 2; ++reader) {
        std::stringstream s(bytes({3, 0}));  // count cut short
        EXPECT_EQ(reader == 0 ? u.load_String_from_File(&s) : u.load_std_string_from_File(&s), "");
        EXPECT_TRUE(s.fail());
    }
}

//---------------------------------------------------------------------------
// Comma-separated table

TEST(Csv, FixturesReadAlikeWhateverTheLineEnd) {
    // A blank line is a row with one empty cell, not a row without cells, and a comma at the end
    // of a line adds an empty last cell. Quotes are ordinary characters, so the comma between them
    // still splits the cell, and blanks around a value are kept.
    const std::vector<Row_vec> expected = {
        {"a", "b", "c"},    {""},          {"1", "", "2"},   {"x", "y", ""},
        {"\"p", "q\"", "r"}, {" s ", " t "}, {"last", "line"},  // the last line has no line end in two files
    };
    Utils_Tools u;
    for (const char* name : {"table_lf.csv", "table_crlf.csv", "table_lf_terminated.csv"}) {
        // Starts as true so that the check below proves the reader itself sets it to false.
        bool truncated = true;
        EXPECT_EQ(u.load_rectangular_csv_file_to_grid(path_of(name), &truncated), expected) << name;
        EXPECT_FALSE(truncated) << name;
    }
    // The LF-terminated fixture with its line ends as CR alone and as CR CR LF.
    Temp_Folder tmp;
    const std::string lf = read_file_bytes(path_of("table_lf_terminated.csv"));
    for (const std::string eol : {"\r", "\r\r\n"}) {
        write_file_bytes(tmp / "t.csv", text_with_line_ends(lf, eol));
        EXPECT_EQ(u.load_rectangular_csv_file_to_grid((tmp / "t.csv").string()), expected)
            << testing::PrintToString(eol);
    }
}

// Rows worked by hand from the rule: a run of CRs before an LF ends one row, each CR not
// before an LF ends one, and a CR is never part of a cell.
TEST(Csv, LinesEndAtARunOfCrsBeforeAnLfOrAtEachCrAlone) {
    Temp_Folder tmp;
    // In the first case CR CR LF ends "a", the lone CR ends "b", CR LF ends "c," with its empty
    // second cell, and the last CR ends an empty row, which makes four rows. In "a\r\rb" no LF
    // follows, so each CR ends a row and an empty one lies between a and b.
    const struct {
        std::string text;
        std::vector<Row_vec> rows;
    } cases[] = {
        {"a\r\r\nb\rc,\r\n\r", {{"a"}, {"b"}, {"c", ""}, {""}}},
        {"a,b\r\r\r\nc\r\r\n", {{"a", "b"}, {"c"}}},
        {"a\r\rb", {{"a"}, {""}, {"b"}}},
        {"a\n\r\n,\r", {{"a"}, {""}, {"", ""}}},
        {"\r\r\n", {{""}}},
    };
    for (const auto& c : cases) {
        write_file_bytes(tmp / "cr.csv", c.text);
        EXPECT_EQ(Utils_Tools().load_rectangular_csv_file_to_grid((tmp / "cr.csv").string()), c.rows)
            << testing::PrintToString(c.text);
    }
}

// A table longer than the 64 KiB read block under every line end, with one line end
// starting on the block's last byte or the one before, so that a refill splits a run of
// CRs: every row comes out whole, in its place.
TEST(Csv, RowsAcrossReadBlocksUnderEveryLineEnd) {
    // This has to equal the reader's block size. With another value the padded line end would no
    // longer fall on a refill, and the test would pass without trying the split.
    constexpr std::size_t BLOCK = std::size_t{1} << 16;
    Temp_Folder tmp;
    for (const std::string eol : {"\n", "\r\n", "\r", "\r\r\n", "\r\r\r\n"})
    for (const std::size_t before_the_end : {1, 2}) {
        SCOPED_TRACE(testing::PrintToString(eol) + ", a line end from byte BLOCK - " + std::to_string(before_the_end));
        std::vector<Row_vec> rows;
        std::string text;
        bool split = false;
        for (int i = 0; text.size() < 3 * BLOCK; ++i) {
            // The running number makes each row unique, so a lost, doubled or swapped row shows.
            // The third cell varies in length, from "x0" to "x12".
            Row_vec row{std::to_string(i), "", "x" + std::to_string(i % 13)};
            // The first row within 100 bytes of the block's end is padded to end there.
            if (!split && text.size() + 100 > BLOCK - before_the_end) {
                // Counts the two commas and the outer cells, the middle one being empty. Rows
                // before this one are at most 13 bytes long, so at least 87 bytes are left when
                // the branch is first taken and the unsigned subtraction below cannot wrap. With
                // before_the_end = 1 the row fills the text up to byte 65534 and its line end
                // starts at byte 65535.
                const std::size_t length = 2 + row[0].size() + row[2].size();
                row[2] += std::string(BLOCK - before_the_end - text.size() - length, 'p');
                split = true;
            }
            text += row[0] + "," + row[1] + "," + row[2] + eol;
            rows.push_back(row);
        }
        // Stops the test if the padding missed its place. For CR LF with before_the_end = 1, the
        // CR is the last byte of the first block and the LF the first byte of the second.
        ASSERT_EQ(text.substr(BLOCK - before_the_end, eol.size()), eol);
        write_file_bytes(tmp / "t.csv", text);
        bool truncated = true;
        EXPECT_EQ(Utils_Tools().load_rectangular_csv_file_to_grid((tmp / "t.csv").string(), &truncated), rows);
        EXPECT_FALSE(truncated);
    }
}

TEST(Csv, MissingOrEmptyFileGivesEmptyTable) {
    // A missing file and an empty one give the same empty table, so the result does not tell a
    // caller which it was. The flag is written even when there is no file, and the pointer to it
    // may be left out.
    Temp_Folder tmp;
    bool truncated = true;
    EXPECT_TRUE(Utils_Tools().load_rectangular_csv_file_to_grid((tmp / "none.csv").string(), &truncated).empty());
    EXPECT_FALSE(truncated);
    write_file_bytes(tmp / "empty.csv", "");
    EXPECT_TRUE(Utils_Tools().load_rectangular_csv_file_to_grid((tmp / "empty.csv").string()).empty());
}

TEST(Csv, KeepsAtMostOneHundredThousandRowsAndReportsTheCut) {
    Temp_Folder tmp;
    std::string text;
    for (int i = 0; i < 150000; ++i) text += std::to_string(i) + ",x\r\n";  // CRLF pairs straddle read blocks
    write_file_bytes(tmp / "big.csv", text);
    bool truncated = false;
    const auto table = Utils_Tools().load_rectangular_csv_file_to_grid((tmp / "big.csv").string(), &truncated);
    ASSERT_EQ(table.size(), 100000u);
    EXPECT_TRUE(truncated);
    for (std::size_t i = 0; i < table.size(); ++i) {
        // The outer parentheses keep the macro from taking the comma inside the braces as the
        // start of another argument.
        ASSERT_EQ(table[i], (Row_vec{std::to_string(i), "x"})) << "row " << i;
    }

    // Exactly the limit, with or without a final line end, is not a cut.
    std::string exact;
    for (int i = 0; i < 100000; ++i) exact += "1\n";
    // The second text lacks only the last LF, so its row 100000 ends with the file. In the first
    // text nothing follows that LF, so it does not open row 100001.
    for (const std::string& content : {exact, exact.substr(0, exact.size() - 1)}) {
        write_file_bytes(tmp / "exact.csv", content);
        EXPECT_EQ(Utils_Tools().load_rectangular_csv_file_to_grid((tmp / "exact.csv").string(), &truncated).size(),
                  100000u);
        EXPECT_FALSE(truncated);
    }
}

//---------------------------------------------------------------------------
// Typed variables

TEST(TypedVariables, LayoutCodesWriteTheirPieces) {
    // Code 1 writes a new line with name, value and closing text separated by tabs, and code 2
    // writes the value and a comma. Text is trimmed, and code 2 also drops its commas, so " a,b,c
    // " becomes "abc," and stays one column. Codes 0 and 4 write nothing.
    Utils_Tools u;
    // Code 3 writes a shortened name, and each writer cuts it differently: "Heart_Rate" gives
    // "Hea" as text, "Count_of_beats" gives "Count_o" as an integer and "Onset_of_AF" gives "Onse"
    // as a date. A text name without an underscore leaves only the comma.
    struct Case {
        std::function<void(std::ostream*)> write;
        std::string expected;
    };
    // Dates count days from 1899-12-30, so 2.0 is 1900-01-01. The fraction is cut towards zero:
    // -1.25 becomes day -1, 1899-12-29, where rounding down would give the 28th. NaN has no date
    // and leaves only the comma. Code 1 writes up to 17 significant digits, enough to read the
    // same double back.
    const Case cases[] = {
        {[&](std::ostream* o) { u.save_ansistrings_variable_to_file(o, " Patient ", "  John, Smith \t", " END ", 1); },
         "\nPatient\tJohn, Smith\tEND"},
        {[&](std::ostream* o) { u.save_ansistrings_variable_to_file(o, "Patient", " a,b,c ", "END", 2); }, "abc,"},
        {[&](std::ostream* o) { u.save_ansistrings_variable_to_file(o, "Heart_Rate", "x", "END", 3); }, "Hea,"},
        {[&](std::ostream* o) { u.save_ansistrings_variable_to_file(o, " ab Heart_Rate", "x", "END", 3); }, "ab Hea,"},
        {[&](std::ostream* o) { u.save_ansistrings_variable_to_file(o, "Patient", "x", "END", 3); }, ","},
        {[&](std::ostream* o) { u.save_ansistrings_variable_to_file(o, "Patient", "x", "END", 0); }, ""},
        {[&](std::ostream* o) { u.save_int_variable_to_file(o, "Count", -12, " beats ", 1); }, "\nCount\t-12\tbeats"},
        {[&](std::ostream* o) { u.save_int_variable_to_file(o, "Count", 1234567, "beats", 2); }, "1234567,"},
        {[&](std::ostream* o) { u.save_int_variable_to_file(o, "Count_of_beats", 7, "beats", 3); }, "Count_o,"},
        {[&](std::ostream* o) { u.save_int_variable_to_file(o, "Count", 7, "beats", 4); }, ""},
        {[&](std::ostream* o) { u.save_tdatetime_variable_to_file(o, "Onset", 45000.25, "days", 1); },
         "\nOnset\t45000.25\tdays"},
        {[&](std::ostream* o) { u.save_tdatetime_variable_to_file(o, "Onset", 45000.123456789, "days", 1); },
         "\nOnset\t45000.123456788999\tdays"},
        {[&](std::ostream* o) { u.save_tdatetime_variable_to_file(o, "Onset", 45000.75, "days", 2); }, "2023-03-15,"},
        {[&](std::ostream* o) { u.save_tdatetime_variable_to_file(o, "Onset", 2.0, "days", 2); }, "1900-01-01,"},
        {[&](std::ostream* o) { u.save_tdatetime_variable_to_file(o, "Onset", -1.25, "days", 2); }, "1899-12-29,"},
        {[&](std::ostream* o) { u.save_tdatetime_variable_to_file(o, "Onset", 2958465.5, "days", 2); }, "9999-12-31,"},
        {[&](std::ostream* o) { u.save_tdatetime_variable_to_file(o, "Onset", std::nan(""), "days", 2); }, ","},
        {[&](std::ostream* o) { u.save_tdatetime_variable_to_file(o, "Onset_of_AF", 1.0, "days", 3); }, "Onse,"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        std::ostringstream out;
        cases[i].write(&out);
        EXPECT_EQ(out.str(), cases[i].expected) << "case " << i;
    }
}

TEST(TypedVariables, ReadsFixtureWhateverTheLineEnd) {
    Utils_Tools u;
    for (const char* name : {"variables.txt", "variables_crlf.txt"}) {
        SCOPED_TRACE(name);
        // Binary mode keeps the platform from turning CR LF into LF, so the loaders meet the CRs
        // themselves. All loads share this one stream, and "Note" reads it to the end, so a loader
        // has to clear the end-of-file state and go back before it searches.
        std::ifstream in(path_of(name), std::ios::binary);
        std::string text;
        // Several blanks or a tab between words read back as single blanks, one after the last.
        EXPECT_TRUE(u.load_ansistrings_variable_from_file(&in, "Patient", text, "END_NAME"));
        EXPECT_EQ(text, "John Smith ");
        // A missing end marker takes every word to the end of the file.
        EXPECT_TRUE(u.load_ansistrings_variable_from_file(&in, "Note", text, "NO_SUCH_MARKER"));
        EXPECT_EQ(text, "one two ");
        // A name that is not found returns false and also resets the output, to "" here and to 0
        // for the numbers below, so no earlier value survives.
        EXPECT_FALSE(u.load_ansistrings_variable_from_file(&in, "Absent", text, "END"));
        EXPECT_EQ(text, "");

        int count = -1;
        EXPECT_TRUE(u.load_int_variable_from_file(&in, "Count", count, "ignored"));
        EXPECT_EQ(count, 13);  // given twice: the later value wins
        EXPECT_FALSE(u.load_int_variable_from_file(&in, "Absent", count, ""));
        EXPECT_EQ(count, 0);

        double onset = -1;
        EXPECT_TRUE(u.load_tdatetime_variable_from_file(&in, "Onset", onset, ""));
        EXPECT_EQ(onset, 45000.25);
        EXPECT_FALSE(u.load_tdatetime_variable_from_file(&in, "Absent", onset, ""));
        EXPECT_EQ(onset, 0.0);
    }
}

TEST(TypedVariables, RepeatedNamesAndNonNumbers) {
    Utils_Tools u;
    std::stringstream s("Name a END Name b c END A 5 A x A 7");
    std::string text;
    u.load_ansistrings_variable_from_file(&s, "Name", text, "END");
    EXPECT_EQ(text, "a b c ");  // a name met again appends its words
    int value = -1;
    // The scan takes 5 from the first A, then meets "x" after the second, and so never reaches the
    // 7.
    u.load_int_variable_from_file(&s, "A", value, "");
    EXPECT_EQ(value, 0);  // a name followed by a non-number gives 0 and ends the scan
}

TEST(TypedVariables, RoundTripIsExactAndIgnoresTheStreamLocale) {
    // A stream whose locale writes and reads ',' as the decimal separator.
    struct Comma : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
        char do_thousands_sep() const override { return '.'; }
        // The byte 3 stands for groups of three digits, so this locale by itself would write
        // 1234567 as 1.234.567 and 45000.25 as 45.000,25.
        std::string do_grouping() const override { return "\3"; }
    };
    // Comma inherits the id of std::numpunct<char> and so replaces that facet in the new locale.
    // The locale owns the facet and deletes it, so the bare new needs no delete.
    const std::locale comma(std::locale::classic(), new Comma);
    Utils_Tools u;
    std::stringstream s;
    s.imbue(comma);
    const double when = 45000.123456789;
    u.save_tdatetime_variable_to_file(&s, "Onset", when, "days", 1);
    u.save_int_variable_to_file(&s, "Count", 1234567, "beats", 1);
    u.save_ansistrings_variable_to_file(&s, "Patient", "John Smith", "END", 1);
    double onset = 0;
    int count = 0;
    std::string patient;
    EXPECT_TRUE(u.load_tdatetime_variable_from_file(&s, "Onset", onset, ""));
    EXPECT_TRUE(u.load_int_variable_from_file(&s, "Count", count, ""));
    EXPECT_TRUE(u.load_ansistrings_variable_from_file(&s, "Patient", patient, "END"));
    // An exact comparison is meant: a value written with fewer digits, such as 45000.1235, would
    // come back as a different double.
    EXPECT_EQ(onset, when);
    EXPECT_EQ(count, 1234567);
    EXPECT_EQ(patient, "John Smith ");
    EXPECT_TRUE(std::has_facet<Comma>(s.getloc()));  // the stream's own locale is restored
}

//---------------------------------------------------------------------------
// One-column numbers file

TEST(OneColumn, ReadsScalesAndPadsWhateverTheLineEnd) {
    Utils_Tools u;
    for (const char* name : {"one_column.txt", "one_column_crlf.txt"}) {
        // The old 99 must be gone afterwards, because the vector is replaced and not appended to.
        // Its new length comes from the count on the file's first line, not from how many values
        // follow, and the last argument multiplies each value.
        std::vector<double> v = {99};
        EXPECT_TRUE(u.read_one_column_file_into_vector(path_of(name), v, 1.0));
        EXPECT_EQ(v, (std::vector<double>{1.5, -2, 0, 300, 0})) << name;  // "abc" is 0, the missing 5th is 0
        EXPECT_TRUE(u.read_one_column_file_into_vector(path_of(name), v, 2.0));
        EXPECT_EQ(v, (std::vector<double>{3, -4, 0, 600, 0})) << name;
    }
}

TEST(OneColumn, ValuesConvertAsStrtod) {
    Temp_Folder tmp;
    // As strtod reads them, "12abc" gives 12, "0x10" gives 16, "1,5" stops at the comma and gives
    // 1, "." gives 0 and "1e400" overflows to infinity.
    const char* tokens[] = {"12abc", "0x10", "1e400", "-.5e-3", "+7", "inf", "nan", ".", "1,5"};
    std::string text = std::to_string(std::size(tokens));
    for (const char* t : tokens) text += std::string("\n") + t;
    write_file_bytes(tmp / "values.txt", text);
    std::vector<double> v;
    ASSERT_TRUE(Utils_Tools().read_one_column_file_into_vector((tmp / "values.txt").string(), v, 1.0));
    ASSERT_EQ(v.size(), std::size(tokens));
    for (std::size_t i = 0; i < v.size(); ++i) {
        const double expected = std::strtod(tokens[i], nullptr);  // the tests run in the "C" locale
        // NaN is not equal even to itself, so EXPECT_EQ would fail on a correct result.
        if (std::isnan(expected))
            EXPECT_TRUE(std::isnan(v[i])) << tokens[i];
        else
            EXPECT_EQ(v[i], expected) << tokens[i];
    }
}

TEST(OneColumn, BadCountsEmptyAndMissingFilesGiveEmptyVector) {
    Temp_Folder tmp;
    Utils_Tools u;
    // Zero, a negative count, a word, a count just above 100 million and one too big for 64 bits
    // all give an empty vector, so a damaged first line cannot ask for a huge allocation. The call
    // still returns true, since the file itself could be read.
    for (const char* text : {"0\n1\n", "-3\n1\n", "abc\n1\n", "100000001\n1\n", "99999999999999999999\n1\n"}) {
        write_file_bytes(tmp / "c.txt", text);
        std::vector<double> v = {1};
        EXPECT_TRUE(u.read_one_column_file_into_vector((tmp / "c.txt").string(), v, 1.0));
        EXPECT_TRUE(v.empty()) << text;
    }
    std::vector<double> v = {1};
    EXPECT_TRUE(u.read_one_column_file_into_vector(path_of("one_column_empty.txt"), v, 1.0));
    EXPECT_TRUE(v.empty());
    v = {1};
    // Of the cases here only a file that is not there returns false, and even then the caller's
    // old values are cleared.
    EXPECT_FALSE(u.read_one_column_file_into_vector((tmp / "missing.txt").string(), v, 1.0));
    EXPECT_TRUE(v.empty());
}
