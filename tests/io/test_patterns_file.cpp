// The ".patterns" file of the three static pattern maps: its text, the reader that checks
// the whole file before anything is applied, and the import into a map.

#include <gtest/gtest.h>

#include <clocale>
#include <locale>
#include <sstream>

#include "io/patterns_file.h"
#include "model/record_stream.h"
#include "numerics/no_value.h"
#include "support/acq_study_builder.h"
#include "support/file_bytes.h"
#include "support/test_paths.h"

namespace {

// The map as its file record: every node and point value included.
std::string map_bytes(const Surface_Class& map) {
    std::ostringstream out;
    Record_Output record(out);
    EXPECT_EQ(map.save_object_to_stream(record, nullptr), 1);
    return out.str();
}

// The cutoff fixture (LIA onsets: node 1 once, node 4 twice) after a 30 % cut of every
// kind: node 1 blanked, node 4 counting 2.
Surface_Class cut_fixture_map() {
    Surface_Class m = cutoff_fixture_map();
    all_kinds_cutoff(m, 30.0);
    return m;
}

}  // namespace

TEST(PatternsFile, TextOfMapsWithAndWithoutOccurrences) {
    Surface_Class empty = acq_grid_map(3, 1, 20, 1.0);
    finish_acq_map(empty);
    EXPECT_EQ(patterns_file_text(static_pattern_values(empty)), "3\n0 0 0 \n0 0 0 \n0 0 0 \n");
    EXPECT_EQ(patterns_file_text(static_pattern_values(cut_fixture_map())),
              "6\n0 0 0 \n-10000 0 0 \n0 0 0 \n0 0 0 \n2 0 0 \n0 0 0 \n");
    EXPECT_EQ(patterns_file_text({{12.3456789, -0.0001, 1234567.891}}), "1\n12.3457 -0.0001 1.23457e+06 \n");
}

TEST(PatternsFile, ExportThenImportIntoACopyRestoresNodesAndPoints) {
    Temp_Folder tmp;
    const Surface_Class source = cut_fixture_map();
    ASSERT_EQ(write_patterns_file(tmp / "a.patterns", static_pattern_values(source)), "");
    // The copy has no pattern kinds: they are added with the AcQMap imports' settings.
    Surface_Class copy = acq_grid_map(3, 2, 100, 1.0);
    ASSERT_EQ(import_patterns_file(copy, tmp / "a.patterns"), "");
    for (const std::string& kind : PATTERN_KINDS) {
        const int k = copy.Values_List.get_value_ptr("AcQmap " + kind);
        ASSERT_GE(k, 0) << kind;
        const Value_Description_Class& added = copy.Values_List.Values_Table[static_cast<std::size_t>(k)];
        EXPECT_TRUE(added.Inverted_Flag && added.Defined_Flag);
        EXPECT_EQ(added.Value_Type, 0);
        EXPECT_EQ(added.Interpolation_Type, 1);
        EXPECT_EQ(added.Unit, "");
    }
    Surface_Class expected = source;
    for (int n = 0; n < 6; ++n)
        for (const std::string& kind : PATTERN_KINDS)
            EXPECT_EQ(static_value(copy, kind, n), static_value(expected, kind, n)) << kind << " node " << n;
    EXPECT_EQ(static_value(copy, "LIA", 1), std::make_pair(NO_VALUE, NO_VALUE));
}

TEST(PatternsFile, RefusedFilesChangeNothing) {
    Temp_Folder tmp;
    const std::string differs = "Pattern import: node size differs!";
    const std::string early = "Pattern import: file ends before all node values were read!";
    const std::string six_nodes = "1 2 3\n4 5 6\n7 8 9\n1 2 3\n4 5 6\n7 8 9\n";
    struct Case {
        const char* label;
        std::optional<std::string> bytes;  // none: no such file
        std::string message;
    };
    const Case cases[] = {
        {"no file", std::nullopt, differs},
        {"N + 1", "7\n" + six_nodes + "1 2 3\n", differs},
        {"no count", "six\n" + six_nodes, differs},
        {"short", "6\n" + six_nodes.substr(0, six_nodes.size() - 2), early},
        {"a letter", "6\n1 2 3\n4 x 6\n7 8 9\n1 2 3\n4 5 6\n7 8 9\n", early},
        {"a number and a letter", "6\n1 2 3\n4 5a 6\n7 8 9\n1 2 3\n4 5 6\n7 8 9\n", early},
        {"not finite", "6\n1 2 3\n4 nan 6\n7 8 9\n1 2 3\n4 inf 6\n7 8 9\n", early},
        {"out of range", "6\n1 2 3\n4 1e999 6\n7 8 9\n1 2 3\n4 5 6\n7 8 9\n", early},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const auto path = tmp / (std::string(c.label) + ".patterns");
        if (c.bytes) write_file_bytes(path, *c.bytes);
        Surface_Class map = cut_fixture_map();
        const std::string before = map_bytes(map);
        EXPECT_EQ(import_patterns_file(map, path), c.message);
        EXPECT_EQ(map_bytes(map), before);
    }
    Surface_Class without_set = grid_surface(3, 2, 10.0);
    write_file_bytes(tmp / "ok.patterns", "6\n" + six_nodes);
    EXPECT_EQ(import_patterns_file(without_set, tmp / "ok.patterns"), "Pattern import: the map has no data point set!");
    EXPECT_EQ(without_set.Values_List.get_values_number(), 0);
}

TEST(PatternsFile, LayoutsReadAlikeUnderAnyLocale) {
    Temp_Folder tmp;
    const std::vector<Pattern_Node_Values> expected = {{1.5, -10000, 0}, {2, 0.25, 3e-5}};
    const std::pair<const char*, std::string> layouts[] = {
        {"exact", "2\n1.5 -10000 0 \n2 0.25 3e-05 \n"},
        {"CRLF", "2\r\n1.5 -10000 0 \r\n2 0.25 3e-05 \r\n"},
        {"trailing data", "2\n1.5 -10000 0 \n2 0.25 3e-05 \nextra words 1 2 3\n"},
        {"one line, '+' signs and tabs", "+2\t+1.5 -1e4 0 2 .25 0.00003"},
    };
    const auto read_all = [&] {
        for (const auto& [label, bytes] : layouts) {
            SCOPED_TRACE(label);
            write_file_bytes(tmp / "f.patterns", bytes);
            const Patterns_Read read = read_patterns_file(tmp / "f.patterns", 2);
            EXPECT_EQ(read.Status, Patterns_Read_Status::Read);
            EXPECT_EQ(read.Nodes, expected);
        }
    };
    read_all();
    const std::locale old = std::locale();
    try {
        std::locale::global(std::locale("de_DE.UTF-8"));
    } catch (const std::runtime_error&) {
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    }
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    read_all();
    std::locale::global(old);
    std::setlocale(LC_ALL, "C");
}
