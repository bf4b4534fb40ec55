// The steps every importer shares: new map, value kinds, folder listing, sub-paths,
// text input and numbers.

#include "io/data_io.h"
#include "io/import_support.h"
#include "io/navx_comma_table.h"
#include "io_test_support.h"

#include "model/value_description.h"
#include "numerics/conversions.h"
#include "support/scripted_user_interaction.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

STUDY_Class study_of(int maps) {
    STUDY_Class s;
    for (int i = 0; i < maps; ++i) s.add_empty_surface("map " + std::to_string(i));
    s.Current_Surface = 0;
    return s;
}

void touch(const fs::path& p) { write_file_bytes(p, "x"); }

}  // namespace

TEST(IoCore, NewMapReplacesOrAppendsAndBecomesCurrent) {
    Data_IO_Class io;
    for (const bool append : {false, true}) {
        STUDY_Class s = study_of(2);
        Surface_Class& map = io.begin_new_map(s, append, "new");
        const std::size_t expected = append ? 3 : 1;
        ASSERT_EQ(s.Surfaces.size(), expected) << append;
        EXPECT_EQ(s.Current_Surface, static_cast<int>(expected - 1));
        EXPECT_EQ(&map, &s.Surfaces.back());
        EXPECT_EQ(map.Surface_Name, "new");
        EXPECT_TRUE(map.Surface_Node_Set.empty());
        EXPECT_TRUE(map.Triangles_Set.empty());
        EXPECT_EQ(map.Mapping_System_Source, MAPPING_SYSTEM_ORIGIN_UNDEFINED);
        if (append) {
            EXPECT_EQ(s.Surfaces[0].Surface_Name, "map 0");
        }
    }
}

TEST(IoCore, ImporterValueKinds) {
    Data_IO_Class io;
    Surface_Class map;
    io.add_importer_value_kind(map, "LAT", "ms", true, false);
    io.add_importer_value_kind(map, "Bipolar voltage", "mV", false, true);
    io.add_importer_value_kind(map, "Impedance", "Ohm");
    io.add_importer_value_kind(map, "LAT", "s", false, true);  // same name: skipped
    const auto& table = map.Values_List.Values_Table;
    ASSERT_EQ(table.size(), 3u);
    const Value_Description_Class defaults;
    for (const auto& kind : table) {
        EXPECT_TRUE(kind.Defined_Flag) << kind.Name;
        EXPECT_EQ(kind.Value_Type, 0) << kind.Name;
        EXPECT_EQ(kind.Interpolation_Type, defaults.Interpolation_Type) << kind.Name;
    }
    EXPECT_EQ(table[0].Unit, "ms");
    EXPECT_TRUE(table[0].LAT_Flag);
    EXPECT_FALSE(table[0].Voltage_Amplitude_Flag);
    EXPECT_TRUE(table[1].Voltage_Amplitude_Flag);
    EXPECT_FALSE(table[1].LAT_Flag);
    EXPECT_FALSE(table[2].LAT_Flag || table[2].Voltage_Amplitude_Flag);
}

TEST(IoCore, ProgressLinesAndCounters) {
    Scripted_User_Interaction ui;
    progress_add(&ui, "Reading mesh");
    progress_replace(&ui, "Importing electrogram file 1");
    progress_replace(&ui, "Importing electrogram file 2");
    EXPECT_EQ(ui.progress_lines(), (std::vector<std::string>{"Importing electrogram file 2"}));
    EXPECT_TRUE(ui.progress_visible());
    EXPECT_EQ(ui.pump_count(), 3);
}

// A counter shows every item, or with `every` only the items with i mod every == 1;
// without an interface nothing happens.
TEST(IoCore, ProgressCounterShowsOnlyTheDueItems) {
    Scripted_User_Interaction ui;
    for (int i = 0; i <= 101; ++i) progress_counter(&ui, "Node: ", i, 101, PROGRESS_EVERY);
    EXPECT_EQ(ui.pump_count(), 3);  // items 1, 51 and 101
    EXPECT_EQ(ui.progress_lines(), (std::vector<std::string>{"Node: 101/101"}));
    progress_counter(nullptr, "Node: ", 1, 2);
    progress_counter(&ui, "Importing file ", 2, 3);
    EXPECT_EQ(ui.progress_lines(), (std::vector<std::string>{"Importing file 2/3"}));
    EXPECT_EQ(ui.pump_count(), 4);
}

TEST(IoCore, FolderListingOrderAndFilter) {
    Temp_Folder dir;
    for (const char* name : {"b_car.txt", "B_car.txt", "a.mesh", "A.mesh", "c_CAR.TXT", "10.txt", "9.txt", ".hidden_car.txt"})
        touch(dir / name);
    fs::create_directory(dir / "folder_car.txt");
    const Folder_Listing listing(dir.path());
    EXPECT_EQ(listing.names(), (std::vector<std::string>{"10.txt", "9.txt", "A.mesh", "a.mesh", "B_car.txt",
                                                         "b_car.txt", "c_CAR.TXT"}));
    EXPECT_EQ(listing.names_containing("_car.txt"), (std::vector<std::string>{"B_car.txt", "b_car.txt"}));
    EXPECT_EQ(listing.last_name_containing("_car.txt"), "b_car.txt");
    EXPECT_EQ(listing.last_name_containing(".mesh"), "a.mesh");
    EXPECT_EQ(listing.last_name_containing(".xml"), "");
    EXPECT_EQ(listing.path_of("a.mesh"), dir.path() / "a.mesh");
    EXPECT_TRUE(Folder_Listing(dir / "missing").names().empty());
}

TEST(IoCore, FileNameIsTheLastPathComponent) {
    const Utils_Tools utils;
    const struct {
        const char* path;
        const char* name;
    } cases[] = {
        {"C:\\data\\case 1\\mesh.vtk", "mesh.vtk"},
        {"/home/user/case 1/mesh.vtk", "mesh.vtk"},
        {"mesh.vtk", "mesh.vtk"},
        {"C:\\data/mixed\\mesh.vtk", "mesh.vtk"},
    };
    for (const auto& c : cases) EXPECT_EQ(utils.get_file_name_from_full_path(c.path), c.name) << c.path;
}

TEST(IoCore, ExportSubPathsResolveExactlyElseIgnoringCase) {
    Temp_Folder dir;
    fs::create_directories(dir / "visitagexport");
    touch(dir / "visitagexport" / "SITES.TXT");
    fs::create_directories(dir / "PaSoExport");
    fs::create_directories(dir / "pasoexport");

    const auto sites = resolve_export_sub_path(dir.path(), "VisiTagExport/Sites.txt");
    ASSERT_TRUE(sites.has_value());
    EXPECT_EQ(*sites, dir.path() / "visitagexport" / "SITES.TXT");
    EXPECT_EQ(resolve_export_sub_path(dir.path(), "PaSoExport"), dir.path() / "PaSoExport");  // exact wins
    EXPECT_EQ(resolve_export_sub_path(dir.path(), "PASOEXPORT"), dir.path() / "PaSoExport");  // first in order
    EXPECT_FALSE(resolve_export_sub_path(dir.path(), "VisiTagExport/Other.txt").has_value());
    EXPECT_FALSE(resolve_export_sub_path(dir / "missing", "PaSoExport").has_value());
}

TEST(IoCore, TextLinesEndAtCrLfLfOrCrKeepTheLastLineAndHaveNoLengthLimit) {
    Temp_Folder dir;
    const std::string long_line(300000, 'x');  // several read buffers long
    write_file_bytes(dir / "t.txt", "one\r\ntwo\n\r\n" + long_line +
                                        "\ncr cr\r\r\nlf cr\n\rcrs\r\r\r\r\nalone\r\rlast without an end");
    Text_Input in;
    ASSERT_TRUE(in.open(dir / "t.txt"));
    std::vector<std::string> lines;
    std::string line;
    while (in.read_line(line)) lines.push_back(line);
    // "\r\r\n" and "\r\r\r\r\n": one line end each (a CR LF text converted once more);
    // "\n\r": an LF, then a CR alone; "\r\r" before a letter: two CRs alone.
    EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "", long_line, "cr cr", "lf cr", "", "crs", "alone", "",
                                               "last without an end"}));
    EXPECT_EQ(in.line(), 11);  // one past the 10 line ends

    // Word by word, each word with the line it stands on.
    Text_Input by_words;
    ASSERT_TRUE(by_words.open(dir / "t.txt"));
    std::vector<std::pair<std::string, std::int64_t>> words;
    for (std::string_view word; by_words.read_word(word);)
        if (word != long_line) words.emplace_back(std::string(word), by_words.line());
    EXPECT_EQ(words, (std::vector<std::pair<std::string, std::int64_t>>{
                         {"one", 1}, {"two", 2}, {"cr", 5}, {"cr", 5}, {"lf", 6}, {"cr", 6}, {"crs", 8},
                         {"alone", 9}, {"last", 11}, {"without", 11}, {"an", 11}, {"end", 11}}));
    EXPECT_EQ(in.bytes_left(), 0);

    write_file_bytes(dir / "empty.txt", "");
    Text_Input empty;
    ASSERT_TRUE(empty.open(dir / "empty.txt"));
    EXPECT_FALSE(empty.read_line(line));
    Text_Input missing;
    EXPECT_FALSE(missing.open(dir / "missing.txt"));
    EXPECT_FALSE(missing.open(dir.path()));  // a folder is not a text file
}

TEST(IoCore, TextWordsAcrossBuffersAndBytesLeft) {
    Temp_Folder dir;
    const std::string long_word(200000, 'w');
    write_file_bytes(dir / "w.txt", "  alpha\tbeta\r\n" + long_word + "\v\fgamma\n");
    Text_Input in;
    ASSERT_TRUE(in.open(dir / "w.txt"));
    const std::int64_t total = in.bytes_left();
    std::string_view word;
    ASSERT_TRUE(in.read_word(word));
    EXPECT_EQ(word, "alpha");
    EXPECT_EQ(in.bytes_left(), total - 7);
    EXPECT_EQ(in.line(), 1);
    ASSERT_TRUE(in.read_word(word));
    EXPECT_EQ(word, "beta");
    ASSERT_TRUE(in.read_word(word));
    EXPECT_EQ(word, long_word);
    EXPECT_EQ(in.line(), 2);  // the line a message about the word names
    ASSERT_TRUE(in.read_word(word));
    EXPECT_EQ(word, "gamma");
    EXPECT_EQ(in.line(), 2);  // VT and FF are blanks, not line breaks
    EXPECT_EQ(in.bytes_left(), 1);
    EXPECT_FALSE(in.read_word(word));
    EXPECT_EQ(in.bytes_left(), 0);
}

// A file longer than the read buffer (64 KiB, refilled as it is read), its lines "w<i> <i>"
// and one long line whose end starts on the buffer's last byte or the one before: with
// CR LF or CR CR LF the refill splits the end, which stays one line end. Read by lines and
// by words, every line and word comes with its own line number, whatever the line end.
TEST(IoCore, LineEndsSplitByARefillAreOneLineEnd) {
    constexpr std::size_t BUFFER = std::size_t{1} << 16;
    for (const std::string eol : {"\r\n", "\r", "\n", "\r\r\n", "\r\r\r\n"})
    for (const std::size_t before_the_end : {1, 2}) {
        SCOPED_TRACE(testing::PrintToString(eol) + ", the end from byte BUFFER - " + std::to_string(before_the_end));
        std::vector<std::string> lines;
        std::string text;
        const auto add = [&](const std::string& line) {
            lines.push_back(line);
            text += line + eol;
        };
        while (text.size() < BUFFER - 100) add("w" + std::to_string(lines.size()) + " " + std::to_string(lines.size()));
        add("long " + std::string(BUFFER - before_the_end - text.size() - 5, 'y'));
        ASSERT_EQ(text.size(), BUFFER - before_the_end + eol.size());
        for (int i = 0; i < 10; ++i) add("w" + std::to_string(lines.size()) + " " + std::to_string(lines.size()));
        text.resize(text.size() - eol.size());  // the last line without an end
        Temp_Folder dir;
        write_file_bytes(dir / "t.txt", text);

        // By lines: line() names the next line (the last, without an end, its own).
        Text_Input by_lines;
        ASSERT_TRUE(by_lines.open(dir / "t.txt"));
        std::vector<std::string> read;
        std::vector<std::int64_t> next, expected_next;
        for (std::string line; by_lines.read_line(line);) {
            read.push_back(line);
            next.push_back(by_lines.line());
            expected_next.push_back(static_cast<std::int64_t>(read.size()) + 1);
        }
        expected_next.back() -= 1;
        EXPECT_EQ(read, lines);
        EXPECT_EQ(next, expected_next);

        // By words: line() names the line of the word.
        std::vector<std::pair<std::string, std::int64_t>> words, expected_words;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const std::size_t blank = lines[i].find(' ');
            expected_words.emplace_back(lines[i].substr(0, blank), static_cast<std::int64_t>(i) + 1);
            expected_words.emplace_back(lines[i].substr(blank + 1), static_cast<std::int64_t>(i) + 1);
        }
        Text_Input by_words;
        ASSERT_TRUE(by_words.open(dir / "t.txt"));
        for (std::string_view word; by_words.read_word(word);) words.emplace_back(std::string(word), by_words.line());
        EXPECT_EQ(words, expected_words);
    }
}

// The file readers' fast paths take a number exactly when the one reader does, with the
// same value: whole words and trimmed cells alike.
TEST(IoCore, FileNumberReadersFollowTheOneNumberReader) {
    const char* const texts[] = {"1", "1.5", " 2", "1e3", "nan", "inf", "-inf", "1e999", "0x10", "", "1,5",
                                 "+2.5", "++1", "-0", ".5", "5.", "1e-400", "-1.25e+02", "NaN", "Infinity",
                                 "1.5x", "0.1", "123456789012345678", "4.9e-324", "1e308", "-1e309"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        const std::optional<double> one = parse_double(text);
        const std::string word = Utils_Tools::trim_text(text);
        EXPECT_EQ(word_to_double(word), one);
        double cell = 0.0;
        EXPECT_EQ(navx_real(word, cell), one.has_value());
        if (one) {
            EXPECT_EQ(cell, *one);
        }
    }
}

// Numbers read from files keep '.' whatever the user's locale: the lenient conversion
// takes the leading number, the strict ones the whole text or nothing.
// The words of the file readers are read by the one number reader's rules, also on the
// fast path: what parse_double refuses, word_to_double refuses.
TEST(IoCore, WordNumbersFollowTheOneReader) {
    const struct {
        const char* word;
        std::optional<double> value;
    } cases[] = {{"1", 1.0},           {"1.5", 1.5},           {"1e3", 1000.0},        {"-0.25", -0.25},
                 {"+3", 3.0},          {".5", 0.5},            {"5.", 5.0},            {"1e-400", 0.0},
                 {"nan", std::nullopt}, {"NaN", std::nullopt},  {"inf", std::nullopt},  {"-inf", std::nullopt},
                 {"infinity", std::nullopt}, {"1e999", std::nullopt}, {"-1e999", std::nullopt},
                 {"0x10", std::nullopt}, {"1,5", std::nullopt}, {"", std::nullopt},     {"+-1", std::nullopt},
                 {"1e", std::nullopt}};
    for (const auto& c : cases) {
        EXPECT_EQ(word_to_double(c.word), c.value) << c.word;
        EXPECT_EQ(word_to_double(c.word), parse_double(c.word)) << c.word;
    }
}

TEST(IoCore, NumbersIgnoreACommaDecimalLocale) {
    const std::string old = std::setlocale(LC_NUMERIC, nullptr);
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr) GTEST_SKIP() << "de_DE.UTF-8 locale not installed";
    const Utils_Tools utils;
    EXPECT_EQ(utils.get_number_from_string("  1.5abc"), 1.5);
    EXPECT_EQ(utils.get_number_from_string("1,5"), 1.0);
    EXPECT_EQ(utils.get_number_from_string("abc"), 0.0);
    EXPECT_EQ(parse_double(" 1.5 "), 1.5);
    EXPECT_FALSE(parse_double("1.5abc").has_value());
    EXPECT_FALSE(parse_double("1,5").has_value());
    EXPECT_EQ(parse_int("-42"), -42);
    EXPECT_EQ(word_to_double("-1.25e+02"), -125.0);
    EXPECT_EQ(word_to_double("+2.5"), 2.5);
    EXPECT_FALSE(word_to_double("1,5").has_value());
    EXPECT_FALSE(word_to_double("1.5x").has_value());
    EXPECT_FALSE(word_to_double("++1").has_value());
    EXPECT_EQ(word_to_int("+7"), 7);
    EXPECT_FALSE(word_to_int("7.0").has_value());
    std::setlocale(LC_NUMERIC, old.c_str());
}
