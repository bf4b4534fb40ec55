/*
 * Tests the conversions between text and numbers, and the file helpers beside them: atomic
 * replacement, mapping of Windows paths, reading of text lines and opening of regular files. Most
 * cases are tables that pair an input with its expected result, where a refused text gives an
 * empty optional and the _or_throw forms give a Conversion_Error with a fixed message. The cases
 * that touch the disk each work in a Temp_Folder of their own.
 */
#include "numerics/conversions.h"
#include "numerics/file_utils.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <utility>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

TEST(Conversions, TruncToInt32Saturates) {
    EXPECT_EQ(trunc_to_int32(2.9), 2);
    EXPECT_EQ(trunc_to_int32(-2.9), -2);
    // A plain cast of NaN or of a value outside the int range is undefined in C++, so these inputs
    // need a defined result: the nearest limit, and INT32_MIN for NaN.
    EXPECT_EQ(trunc_to_int32(std::nan("")), INT32_MIN);
    EXPECT_EQ(trunc_to_int32(1e300), INT32_MAX);
    EXPECT_EQ(trunc_to_int32(-1e300), INT32_MIN);
    EXPECT_EQ(trunc_to_int32(std::numeric_limits<double>::infinity()), INT32_MAX);
    // Close to the limit but inside it: the fraction is cut off, neither rounded up nor saturated
    // to 2147483647.
    EXPECT_EQ(trunc_to_int32(2147483646.9), 2147483646);

    // Whole on paper, just below in binary: the whole number; a real fraction still truncates.
    EXPECT_EQ(trunc_to_int32_near_whole(100.0 * (29.0 / 100.0)), 29);  // 28.999999999999996
    // On paper 1000 / 1200 * 31 = 25.8333, and 31000 / 25.8333 = 1200; the chain of divisions may
    // land just below that.
    EXPECT_EQ(trunc_to_int32_near_whole(1.0 / (1000.0 / 1200.0 * 31000.0 / 1000.0) * 31000.0), 1200);
    EXPECT_EQ(trunc_to_int32_near_whole(-2.9999999999999996), -3);
    EXPECT_EQ(trunc_to_int32_near_whole(2.9), 2);
    // A shortfall of 0.001 is a real fraction, unlike the 4e-16 in the case of -3 above.
    EXPECT_EQ(trunc_to_int32_near_whole(1199.999), 1199);
    EXPECT_EQ(trunc_to_int32_near_whole(std::nan("")), INT32_MIN);
    EXPECT_EQ(trunc_to_int32_near_whole(1e300), INT32_MAX);
}

TEST(Conversions, ParseWholeTrimmedText) {
    struct Case { const char* text; std::optional<double> value; };
    // The whole text must be a finite decimal number, with blanks and a CR allowed around it.
    // Words, hexadecimal and a decimal comma are refused. Overflow ("1e999") is refused as well,
    // but underflow ("1e-400") is accepted as 0.
    const Case cases[] = {
        {" 1.5 ", 1.5}, {"1e3", 1000.0}, {"-0.25\r", -0.25}, {"", std::nullopt},
        {"1.5abc", std::nullopt}, {"1,5", std::nullopt}, {"   ", std::nullopt},
        {"1", 1.0}, {"1.5", 1.5}, {" 2", 2.0}, {"+3", 3.0}, {".5", 0.5}, {"5.", 5.0}, {"-1E-2", -0.01},
        {"nan", std::nullopt}, {"NaN", std::nullopt}, {"inf", std::nullopt}, {"-inf", std::nullopt},
        {"Infinity", std::nullopt}, {"1e999", std::nullopt}, {"-1e999", std::nullopt},
        {"0x10", std::nullopt}, {"0X1p3", std::nullopt}, {"nan(1)", std::nullopt}, {"1e", std::nullopt},
        {"1e-400", 0.0},
    };
    for (const auto& c : cases) EXPECT_EQ(parse_double(c.text), c.value) << c.text;
    // Beyond the range: decimal numbers only, never a word, "inf" or a finite number.
    for (const char* beyond : {"1e999", " -1e400\r", "+1.5E309"}) EXPECT_TRUE(beyond_double_range(beyond)) << beyond;
    for (const char* not_beyond : {"1e308", "1e-400", "inf", "-Infinity", "nan", "0x1p9999", "1e999x", "", "e999"})
        EXPECT_FALSE(beyond_double_range(not_beyond)) << not_beyond;
    EXPECT_EQ(parse_int(" 42 "), 42);
    EXPECT_EQ(parse_int("+7"), 7);
    EXPECT_EQ(parse_int("4.2"), std::nullopt);
    EXPECT_EQ(parse_int("99999999999"), std::nullopt);
    // 9007199254740993 is 2^53 + 1, which a double cannot hold; a route through double would give
    // ...992.
    EXPECT_EQ(parse_int64(" 9007199254740993 "), 9007199254740993LL);
    // One leading sign is allowed, so dropping the plus must not leave "-5" to be accepted.
    EXPECT_EQ(parse_int64("+-5"), std::nullopt);
    EXPECT_EQ(parse_int64("99999999999999999999"), std::nullopt);
    // Single precision: the text just above the midpoint 1 + 2^-24 of two floats rounds up
    // to 1 + 2^-23; through the double (exactly the midpoint) it would tie down to 1.
    EXPECT_EQ(parse_float("1.00000005960464477539062500001"), std::nextafter(1.0f, 2.0f));
    EXPECT_EQ(parse_float(" +0.5 "), 0.5f);
    EXPECT_EQ(parse_float("1e-50"), 0.0f);
    // 3.5e38 fits a double but exceeds the largest float, about 3.4e38, so it is refused instead
    // of becoming infinity.
    for (const char* refused : {"3.5e38", "-3.5e38", "nan", "inf", "0x10", "1e999"})
        EXPECT_EQ(parse_float(refused), std::nullopt) << refused;
    EXPECT_THROW(to_int_or_throw("x", "count"), Conversion_Error);
    // FAIL() is reached only when nothing was thrown. The message quotes the text as given and
    // ends with the label, so both are part of what callers can rely on.
    try {
        to_double_or_throw("abc", "Minimum voltage");
        FAIL();
    } catch (const Conversion_Error& e) {
        EXPECT_STREQ(e.what(), "Not a valid number: 'abc' (Minimum voltage)");
    }
    try {
        to_double_or_throw("nan", "Linking radius");
        FAIL();
    } catch (const Conversion_Error& e) {
        EXPECT_STREQ(e.what(), "Not a valid number: 'nan' (Linking radius)");
    }
    EXPECT_EQ(to_double_in_range_or_throw("0.5", "Step", 0.0, 1.0), 0.5);
    // Both bounds belong to the range. A number outside it gets a message naming the limits, not
    // the "Not a valid number" one.
    EXPECT_EQ(to_double_in_range_or_throw("1", "Step", 0.0, 1.0), 1.0);
    try {
        to_double_in_range_or_throw("1.5", "Step", 0.0, 1.0);
        FAIL();
    } catch (const Conversion_Error& e) {
        EXPECT_STREQ(e.what(), "Step must be between 0 and 1");
    }
    EXPECT_THROW(to_double_in_range_or_throw("inf", "Step", 0.0, 1e308), Conversion_Error);
    EXPECT_EQ(format_double(0.1, 6), "0.1");
    // The second argument counts significant digits: 1234567 needs more than 3, so it turns to
    // exponent form.
    EXPECT_EQ(format_double(1234567.0, 3), "1.23e+06");
}

// The shortest text reads back as exactly the same double, even where 15 significant
// digits would not ("0.3" is not 0.1 + 0.2).
TEST(Conversions, ShortestTextReadsBackExactly) {
    const std::pair<double, const char*> cases[] = {{5.0, "5"},       {0.1, "0.1"},   {0.1 + 0.2, "0.30000000000000004"},
                                                    {1e-7, "1e-07"},  {-100.0, "-100"}, {100.75, "100.75"}};
    for (const auto& [x, text] : cases) EXPECT_EQ(shortest_double_text(x), text);
    // -5e-324 is the smallest subnormal, so the parser must not take a tiny result for an
    // underflow.
    for (double x : {1.0 / 3.0, 2034.5, 0.4 * 3.0, 1e300, -5e-324, 123456789.123456789})
        EXPECT_EQ(parse_double(shortest_double_text(x)), x) << shortest_double_text(x);
    EXPECT_NE(parse_double(format_double(0.1 + 0.2, 15)), 0.1 + 0.2);
}

TEST(AtomicWrite, ReplacesOnSuccessAndKeepsTargetOnFailure) {
    Temp_Folder dir;
    const auto target = dir / "out.txt";
    write_file_bytes(target, "old contents");
    // An empty string means success; any other result is an error text.
    EXPECT_EQ(write_file_atomically(target, [](std::ostream& o) { o << "new " << 1.5; return true; }), "");
    EXPECT_EQ(read_file_bytes(target), "new 1.5");

    EXPECT_NE(write_file_atomically(target, [](std::ostream& o) { o << "partial"; return false; }), "");
    EXPECT_EQ(read_file_bytes(target), "new 1.5");
    // The lambda only throws, so its return type has to be written out. The exception reaches the
    // caller unchanged, and the target keeps its contents.
    EXPECT_THROW(write_file_atomically(target, [](std::ostream&) -> bool { throw std::runtime_error("x"); }),
                 std::runtime_error);
    EXPECT_EQ(read_file_bytes(target), "new 1.5");
    // One successful and two failed writes went before, yet only out.txt may remain.
    size_t files = 0;
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir.path())) ++files;
    EXPECT_EQ(files, 1u) << "temporary files must be removed";

    EXPECT_NE(write_file_atomically(dir / "missing" / "x.txt", [](std::ostream&) { return true; }), "");
}

TEST(WindowsPaths, MapToHomeFolder) {
    const std::filesystem::path home = "/home/u";
    struct Case { const char* in; const char* out; };
    // The drive letter is dropped, whichever it is, and backslashes become separators. Parts equal
    // to ".." are dropped too, so the fourth path ends below home instead of climbing out of it.
    const Case cases[] = {
        {"C:\\PARSED FILES NAVX\\x.csv", "/home/u/PARSED FILES NAVX/x.csv"},
        {"C:\\rot matrix.txt", "/home/u/rot matrix.txt"},
        {"D:\\A_01.csv", "/home/u/A_01.csv"},
        {"C:\\..\\..\\etc\\passwd", "/home/u/etc/passwd"},
    };
    for (const auto& c : cases) EXPECT_EQ(windows_path_to_local(c.in, home), std::filesystem::path(c.out)) << c.in;
    EXPECT_EQ(sanitize_file_name("a/b\\c"), "a_b_c");
    EXPECT_EQ(sanitize_file_name(".."), "_");
    EXPECT_EQ(sanitize_file_name(""), "_");
    // The explicit length 3 keeps the NUL inside the string; without it the text would end after
    // "a".
    EXPECT_EQ(sanitize_file_name(std::string("a\0b", 3)), "a_b");
}

// Each text read to its end, whole and with a bound of 3 bytes, through the stream line
// reader: the lines that come out and the number of the last. Worked by hand from the
// rule: LF, CR LF and CR alone end a line, a run of CRs before an LF ends one.
TEST(TextLines, EndAtLfCrLfCrAloneOrARunOfCrsBeforeAnLf) {
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    };
    // In "ab\r\n\r\r\n\rcd" the CR LF ends "ab", the run CR CR LF ends one empty line and the lone
    // CR ends another, then "cd" follows. Without an LF after the run, as in "ab\r\rcd", each CR
    // counts by itself. A line end at the very end of the text adds no empty line.
    const Case cases[] = {
        {"", {}},
        {"ab\ncd\n", {"ab", "cd"}},
        {"ab\r\ncd\r\n", {"ab", "cd"}},
        {"ab\rcd\r", {"ab", "cd"}},
        {"ab\r\r\ncd\r\r\n", {"ab", "cd"}},
        {"ab\r\r\r\r\ncd", {"ab", "cd"}},
        {"ab\r\rcd", {"ab", "", "cd"}},
        {"ab\r\r\r", {"ab", "", ""}},
        {"ab\n\r\ncd\n\n", {"ab", "", "cd", ""}},
        {"ab\r\n\r\r\n\rcd", {"ab", "", "", "cd"}},
        {"ab\n\rcd", {"ab", "", "cd"}},
        {"abcdef\r\r\nxy", {"abcdef", "xy"}},
        {"\r\r\n", {""}},
    };
    for (const Case& c : cases) {
        for (const bool bounded : {false, true}) {
            std::istringstream in(c.text);
            Text_Line_Reader reader(in);
            std::vector<std::string> lines;
            // The bound cuts the line that is returned, not the reading: "abcdef" comes out as
            // "abc" and the next line is still "xy", with the same line numbers as in the
            // unbounded pass.
            for (std::string line; bounded ? reader.read_bounded_line(line, 3) : reader.read_text_line(line);) {
                lines.push_back(line);
                EXPECT_EQ(reader.line_number(), static_cast<std::int64_t>(lines.size()));
            }
            std::vector<std::string> expected = c.lines;
            if (bounded)
                for (std::string& line : expected) line.resize(std::min<std::size_t>(line.size(), 3));
            EXPECT_EQ(lines, expected) << testing::PrintToString(c.text) << (bounded ? " bounded" : "");
            EXPECT_TRUE(in.eof());
        }
    }

    // From a file, with a line end starting at every byte from 8180 to 8200 in turn, so
    // that a refill of the file stream's buffer (8 KiB) splits a run of CRs.
    Temp_Folder dir;
    // A run of four bytes starting at 8189, 8190 or 8191 straddles byte 8192. The reader must then
    // remember the CRs it has seen across the refill, or one line end would count as several.
    for (const std::string eol : {"\r\n", "\r\r\n", "\r\r\r\n", "\r"})
        for (std::size_t end_at = 8180; end_at <= 8200; ++end_at) {
            const std::string long_line(end_at, 'x');
            write_file_bytes(dir / "t.txt", long_line + eol + "next" + eol + "last");
            // Binary mode, so that the CRs reach the reader untouched on every platform.
            std::ifstream in(dir / "t.txt", std::ios::binary);
            Text_Line_Reader reader(in);
            std::vector<std::string> lines;
            for (std::string line; reader.read_text_line(line);) lines.push_back(line);
            EXPECT_EQ(lines, (std::vector<std::string>{long_line, "next", "last"}))
                << testing::PrintToString(eol) << " at " << end_at;
            EXPECT_EQ(reader.line_number(), 3);
        }
}

// The empty name in the last loop stands for the folder case, since dir / "" is the folder itself.
TEST(RegularFileOpen, RefusesFoldersPipesAndMissingFiles) {
    Temp_Folder dir;
    write_file_bytes(dir / "a.txt", "1 2 3\n");
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    const int fd = open_regular_file_for_reading(dir / "a.txt");
    ASSERT_GE(fd, 0);
    // Six zeroed bytes for a read of five, so the text always ends in a NUL when the string is
    // built from it.
    char text[6] = {};
    EXPECT_EQ(::read(fd, text, 5), 5);  // blocking reads work as usual
    EXPECT_EQ(std::string(text), "1 2 3");
    ::close(fd);
    // A pipe without a writer would block a plain open; it is refused at once.
    for (const char* name : {"pipe", "missing.txt", ""})
        EXPECT_EQ(open_regular_file_for_reading(dir / name), -1) << name;
}
