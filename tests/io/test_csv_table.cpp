// The results table: cells, quoting, both layouts, appended rows and the write that
// replaces a file whole or not at all.

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <filesystem>
#include <limits>
#include <locale>

#include "io/csv_table.h"
#include "support/file_bytes.h"
#include "support/test_paths.h"

namespace {

// The C and C++ locales of a German desktop (',' decimals) for the life of the object.
class German_Locale {
public:
    German_Locale() : old_(std::locale()) {
        try {
            std::locale::global(std::locale("de_DE.UTF-8"));
            std::setlocale(LC_ALL, "de_DE.UTF-8");
            installed_ = true;
        } catch (const std::runtime_error&) {
        }
    }
    ~German_Locale() {
        std::locale::global(old_);
        std::setlocale(LC_ALL, "C");
    }
    German_Locale(const German_Locale&) = delete;
    German_Locale& operator=(const German_Locale&) = delete;
    bool installed() const { return installed_; }

private:
    std::locale old_;
    bool installed_ = false;
};

// Two rows covering every kind of cell.
Csv_Table mixed_table(std::string header) {
    Csv_Table t(std::move(header));
    t.new_row().cell("a,b").cell("say \"hi\"").cell("two\nlines").cell("").cell(std::nan(""));
    t.new_row().cell(12.3456789).cell(1234567.891).cell(-0.0001).cell(std::numeric_limits<double>::infinity())
        .cell(std::int64_t{-42}).cell(7).cell(std::size_t{9000000000}).cell("plain");
    return t;
}

}  // namespace

TEST(CsvTable, BothLayoutsUnderACommaDecimalLocale) {
    German_Locale german;
    if (!german.installed()) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    const std::string row0 = "\"a,b\",\"say \"\"hi\"\"\",\"two\nlines\",,,";
    const std::string row1 = "12.3457,1.23457e+06,-0.0001,,-42,7,9000000000,plain,";
    struct Case {
        std::string header;
        Csv_Layout layout;
        std::string expected;
    };
    const Case cases[] = {
        {"", Csv_Layout::Rows_Begin_With_Line_End, "\n" + row0 + "\n" + row1},
        {"File,Value,", Csv_Layout::Rows_Begin_With_Line_End, "File,Value,\n" + row0 + "\n" + row1},
        {"", Csv_Layout::Rows_End_With_Line_End, row0 + "\n" + row1 + "\n"},
        {"Name,\n", Csv_Layout::Rows_End_With_Line_End, "Name,\n" + row0 + "\n" + row1 + "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        EXPECT_EQ(mixed_table(c.header).text(c.layout), c.expected);
    }
    // A header alone, and a row without cells.
    EXPECT_EQ(Csv_Table("H,").text(Csv_Layout::Rows_Begin_With_Line_End), "H,");
    Csv_Table empty_row;
    empty_row.new_row();
    EXPECT_EQ(empty_row.text(Csv_Layout::Rows_Begin_With_Line_End), "\n");
    EXPECT_EQ(empty_row.text(Csv_Layout::Rows_End_With_Line_End), "\n");
    // The cells keep their texts unquoted for a window's grid.
    EXPECT_EQ(mixed_table("").rows()[0][1], "say \"hi\"");
}

// A case's rows are added whole; the other table's header is not.
TEST(CsvTable, AppendRowsAddsOnlyTheRows) {
    Csv_Table master("File,");
    Csv_Table first("ignored");
    first.new_row().cell("a").new_row().cell("b");
    master.append_rows(first);
    master.append_rows(Csv_Table("no rows"));
    Csv_Table second;
    second.cell("c");  // a cell before any row starts one
    master.append_rows(second);
    master.append_rows(master);
    EXPECT_EQ(master.text(Csv_Layout::Rows_Begin_With_Line_End), "File,\na,\nb,\nc,\na,\nb,\nc,");
    EXPECT_EQ(master.row_count(), 6u);
}

TEST(CsvTable, WriteReplacesTheFileOrLeavesItUntouched) {
    Temp_Folder tmp;
    Csv_Table t("H,");
    t.new_row().cell(1.5);
    write_file_bytes(tmp / "out.csv", "old bytes\r\n");
    ASSERT_EQ(t.write(tmp / "out.csv", Csv_Layout::Rows_Begin_With_Line_End), "");
    EXPECT_EQ(read_file_bytes(tmp / "out.csv"), "H,\n1.5,");

    // A folder in the target's place: the reason comes back and the folder stays.
    std::filesystem::create_directory(tmp / "taken.csv");
    write_file_bytes(tmp / "taken.csv" / "inside.txt", "keep");
    EXPECT_NE(t.write(tmp / "taken.csv", Csv_Layout::Rows_Begin_With_Line_End), "");
    EXPECT_TRUE(std::filesystem::is_directory(tmp / "taken.csv"));
    EXPECT_EQ(read_file_bytes(tmp / "taken.csv" / "inside.txt"), "keep");

    // A folder that does not exist: the reason, and nothing else changes.
    EXPECT_NE(t.write(tmp / "missing" / "out.csv", Csv_Layout::Rows_End_With_Line_End), "");
    EXPECT_EQ(read_file_bytes(tmp / "out.csv"), "H,\n1.5,");
}
