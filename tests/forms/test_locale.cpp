// The GUI tests run under LC_ALL=de_DE.UTF-8 (decimal comma) and their main starts the
// application as the program does. Numbers must still use '.' everywhere.

#include <QLocale>
#include <QString>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sstream>

#include "numerics/conversions.h"
#include "numerics/utils_tools.h"
#include "support/test_paths.h"
#include "ui/forms/application_start.h"

TEST(Locale, NumbersUseDotAfterStartUp) {
    // The person's locale is in force for text (so the test really runs under it)...
    const char* ctype = std::setlocale(LC_CTYPE, nullptr);
    ASSERT_NE(ctype, nullptr);
    ASSERT_STREQ(ctype, "de_DE.UTF-8") << "run under LC_ALL=de_DE.UTF-8 (scripts/setup generates it)";
    // ... but not for numbers.
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    EXPECT_STREQ(std::localeconv()->decimal_point, ".");

    EXPECT_EQ(parse_double("1.5"), 1.5);
    EXPECT_EQ(parse_double("1,5"), std::nullopt);
    EXPECT_EQ(format_double(1.5), "1.5");
    EXPECT_EQ(format_double(-0.25, 6), "-0.25");

    const Utils_Tools tools;
    EXPECT_EQ(tools.get_number_from_string("1.5abc"), 1.5);
    Temp_Folder folder;
    write_file_bytes(folder / "column.txt", "3\n1.5\n-2.25e1\n0,5\n");
    std::vector<double> column;
    ASSERT_TRUE(tools.read_one_column_file_into_vector((folder / "column.txt").string(), column, 2.0));
    EXPECT_EQ(column, (std::vector<double>{3.0, -45.0, 0.0}));  // "0,5": the leading 0 only

    char* end = nullptr;
    const char* text = "1.5abc";
    EXPECT_EQ(std::strtod(text, &end), 1.5);
    EXPECT_EQ(end, text + 3);
    EXPECT_EQ(std::atof("2.75"), 2.75);

    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", 1.5);
    EXPECT_STREQ(buffer, "1.5");
    std::snprintf(buffer, sizeof buffer, "%.3f", 2.0);
    EXPECT_STREQ(buffer, "2.000");

    std::ostringstream stream;
    stream << 1.5;
    EXPECT_EQ(stream.str(), "1.5");

    EXPECT_EQ(QLocale().decimalPoint(), QString("."));
    EXPECT_EQ(QLocale().toString(1.5), QString("1.5"));
    bool ok = false;
    EXPECT_EQ(QLocale().toDouble(QString("1.5"), &ok), 1.5);
    EXPECT_TRUE(ok);
}

TEST(Locale, RuleRestoresDotAfterSetlocaleAll) {
    // Whatever reset the categories (as QApplication's construction does), the rule
    // brings numbers back to '.' and leaves the other categories alone.
    ASSERT_NE(std::setlocale(LC_ALL, ""), nullptr);
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    apply_number_locale();
    EXPECT_STREQ(std::localeconv()->decimal_point, ".");
    EXPECT_STREQ(std::setlocale(LC_CTYPE, nullptr), "de_DE.UTF-8");
    EXPECT_EQ(QLocale().decimalPoint(), QString("."));
}
