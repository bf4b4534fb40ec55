// CARTO VisiTag ablation sites: both heading layouts, unknown headings, rows of another
// width than the heading, the last row without a line break and a missing site list.

#include "io/carto_import.h"
#include "model/ablation_point.h"
#include "test_carto_support.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

const std::string NAMES_14 =
    "Session ChannelID SiteIndex X Y Z DurationTime AverageForce MaxTemperature MaxPower BaseImpedance "
    "ImpedanceDrop FTI RFIndex";

struct Sites_Result {
    Surface_Class map;
    std::vector<std::string> messages;
    std::vector<std::string> progress;
};

Sites_Result read_sites(const std::string* text) {
    Temp_Folder tmp;
    if (text) {
        fs::create_directory(tmp / "VisiTagExport");
        write_file_bytes(tmp / "VisiTagExport" / "Sites.txt", *text);
    }
    Scripted_User_Interaction ui;
    ui.allow_unexpected_messages();
    Sites_Result r;
    r.map.Ablation_Points.resize(2);  // sites of an earlier read are replaced
    carto::read_visitag_sites(tmp.path(), r.map, ui);
    r.messages = ui.messages();
    r.progress = ui.progress_lines();
    return r;
}

}  // namespace

TEST(CartoVisitag, FixtureFifteenColumns) {
    Surface_Class map;
    Scripted_User_Interaction ui;
    carto::read_visitag_sites(test_data("carto/base"), map, ui);
    ASSERT_EQ(map.Ablation_Points.size(), 3u);  // the last row has no line break and is kept
    const Ablation_Point_Class& a = map.Ablation_Points[1];
    EXPECT_EQ(a.Position, (std::array<double, 3>{11.5, 21.5, 31.5}));
    EXPECT_EQ(a.Session, 1.0);
    EXPECT_EQ(a.Channel_Id, 2.0);
    EXPECT_EQ(a.Site_Index, 4.0);
    EXPECT_EQ(a.Duration_Time, 26.0);
    EXPECT_EQ(a.Average_Force, 13.0);
    EXPECT_EQ(a.Max_Temperature, 41.0);
    EXPECT_EQ(a.Max_Power, 36.0);
    EXPECT_EQ(a.Base_Impedance, 111.0);
    EXPECT_EQ(a.Impedance_Drop, 9.0);
    EXPECT_EQ(a.FTI, 301.0);
    EXPECT_EQ(a.RF_Index, -10000.0);
    EXPECT_EQ(a.Site_Value_9, 2.0);
    EXPECT_EQ(map.Ablation_Points[2].Site_Value_9, 3.0);
    EXPECT_EQ(ui.progress_lines(),
              (std::vector<std::string>{"Searching for ablation sites file 'VisiTagExport/Sites.txt'...",
                                        "3 ablation points loaded"}));
}

TEST(CartoVisitag, Layouts) {
    const std::string row14 = "1 2 3 4 5 6 7 8 9 10 11 12 13 14";
    const std::string e155 = "Unknown file format or other error occurred. E155";
    const struct {
        const char* what;
        std::string text;
        std::size_t sites;
        std::string message;
    } cases[] = {
        {"14 names", NAMES_14 + "\n7 2 3 4 5 6 7 8 9 10 11 12 13 14\n" + row14 + "\n", 2, ""},
        {"two names missing", "Session ChannelID SiteIndex X Y Z Duration AverageForce MaxTemperature MaxPower "
                              "BaseImpedance ImpedanceDrop FTI RFIdx TagIndexStatus\n" + row14 + " 1\n",
         0, e155 + " (VisiTagExport/Sites.txt lacks the columns DurationTime, RFIndex)"},
        {"empty file", "", 0, e155 + " (VisiTagExport/Sites.txt is empty)"},
        {"a non-number skips its row", NAMES_14 + " TagIndexStatus\n" + row14 + " 1\n" + row14 + " x\n" + row14 + " 3\n",
         2, ""},
        {"last row without break", NAMES_14 + " TagIndexStatus\n" + row14 + " 1\n" + row14 + " 2", 2, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Sites_Result r = read_sites(&c.text);
        EXPECT_EQ(r.map.Ablation_Points.size(), c.sites);
        EXPECT_EQ(r.messages, c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message});
        EXPECT_EQ(r.progress.back(), std::to_string(c.sites) + " ablation points loaded");
    }
    // 14 names: TagIndexStatus stays 0.
    const std::string text = NAMES_14 + "\n7 2 3 4 5 6 7 8 9 10 11 12 13 14\n";
    const Sites_Result r = read_sites(&text);
    ASSERT_EQ(r.map.Ablation_Points.size(), 1u);
    EXPECT_EQ(r.map.Ablation_Points[0].Session, 7.0);
    EXPECT_EQ(r.map.Ablation_Points[0].RF_Index, 14.0);
    EXPECT_EQ(r.map.Ablation_Points[0].Site_Value_9, 0.0);
}

// Columns are found by their names: a 15-column file whose last column is named otherwise
// is not read as the 14-column layout shifted by one (the first site's X was its index),
// and columns may come in another order or among others.
TEST(CartoVisitag, ColumnsByName) {
    const std::string renamed = NAMES_14 + " TagIndex\n1 1 1 22.961 -5.5 30.25 12 10 40 35 110 8 300 450 2\n";
    const std::string moved = "Z Y X Extra " + NAMES_14.substr(NAMES_14.find("DurationTime")) +
                              " Session ChannelID SiteIndex TagIndexStatus\n"
                              "30.25 -5.5 22.961 99 12 10 40 35 110 8 300 450 1 1 1 2\n";
    for (const std::string* text : {&renamed, &moved}) {
        const Sites_Result r = read_sites(text);
        ASSERT_EQ(r.map.Ablation_Points.size(), 1u) << *text;
        const Ablation_Point_Class& a = r.map.Ablation_Points[0];
        EXPECT_EQ(a.Position, (std::array<double, 3>{22.961, -5.5, 30.25}));
        EXPECT_EQ(a.Duration_Time, 12.0);
        EXPECT_EQ(a.RF_Index, 450.0);
        EXPECT_EQ(a.Site_Value_9, text == &moved ? 2.0 : 0.0);
        EXPECT_TRUE(r.messages.empty());
    }
}

// A row of another count of fields than the heading has names is skipped with a line
// naming the file, the row and both counts; read by position, each value after the
// place of the lost name (or number) would sit under its neighbour's name. The lost
// name may be one the reader looks for or not; blanks at the end of a row add no field.
// Heading of 16 names, TagIndexStatus among them, over a row whose every value is told
// apart; a row at the heading's width is read around the skipped one.
TEST(CartoVisitag, RowsOfAnotherWidthAreSkipped) {
    const std::string heading = "Z Y X Extra TagIndexStatus DurationTime AverageForce MaxTemperature MaxPower "
                                "BaseImpedance ImpedanceDrop FTI RFIndex Session ChannelID SiteIndex";
    const std::string row = "30.25 -5.5 22.961 99 2 12 10 40 35 110 8 300 450 1 3 4";
    // The text without the first occurrence of `word` and the blank after it.
    const auto without = [](std::string text, const std::string& word) {
        return text.erase(text.find(word + " "), word.size() + 1);
    };
    const std::string sites = (fs::path("VisiTagExport") / "Sites.txt").string();
    const std::string e155 = "Unknown file format or other error occurred. E155";
    const struct {
        const char* what;
        std::string text;
        double tag;  // TagIndexStatus of the site read (0 without the column)
        std::string line;  // the line naming the skipped row
    } cases[] = {
        // Read by position, TagIndexStatus would take 99, DurationTime 2, ..., Session 3.
        {"heading lost Extra, not looked for",
         without(heading, "Extra") + "\n" + row + "\n" + without(row, "99") + "\n", 2.0,
         sites + ": row 2 holds 16 fields for 15 column names: skipped"},
        // ... DurationTime would take 2, AverageForce 12, ..., Session 3.
        {"heading lost TagIndexStatus, looked for",
         without(heading, "TagIndexStatus") + "\n" + row + "\n" + without(row, "2") + "\n", 0.0,
         sites + ": row 2 holds 16 fields for 15 column names: skipped"},
        {"row lost a number", heading + "\n" + without(row, "99") + "\n" + row + "\n", 2.0,
         sites + ": row 2 cut short (15 of 16 fields): skipped"},
        {"lines end in a tab",
         [&] {
             std::string text;
             for (const std::string& line : {heading, row}) {
                 for (const char c : line) text += c == ' ' ? '\t' : c;
                 text += "\t\r\n";
             }
             return text;
         }(),
         2.0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Sites_Result r = read_sites(&c.text);
        EXPECT_EQ(r.map.Ablation_Points.size(), 1u);
        for (const Ablation_Point_Class& a : r.map.Ablation_Points) {
            EXPECT_EQ(a.Position, (std::array<double, 3>{22.961, -5.5, 30.25}));
            EXPECT_EQ(a.Site_Value_9, c.tag);
            EXPECT_EQ(a.Duration_Time, 12.0);
            EXPECT_EQ(a.Average_Force, 10.0);
            EXPECT_EQ(a.Max_Temperature, 40.0);
            EXPECT_EQ(a.Max_Power, 35.0);
            EXPECT_EQ(a.Base_Impedance, 110.0);
            EXPECT_EQ(a.Impedance_Drop, 8.0);
            EXPECT_EQ(a.FTI, 300.0);
            EXPECT_EQ(a.RF_Index, 450.0);
            EXPECT_EQ(a.Session, 1.0);
            EXPECT_EQ(a.Channel_Id, 3.0);
            EXPECT_EQ(a.Site_Index, 4.0);
        }
        std::vector<std::string> expected = {"Searching for ablation sites file '" + sites + "'..."};
        if (!c.line.empty()) expected.push_back(c.line);
        expected.push_back("1 ablation points loaded");
        EXPECT_EQ(r.progress, expected);
        EXPECT_TRUE(r.messages.empty());
    }
    // A lost name the reader needs refuses the heading: no row is read.
    const std::string lost_needed = without(heading, "DurationTime") + "\n" + row + "\n";
    const Sites_Result r = read_sites(&lost_needed);
    EXPECT_TRUE(r.map.Ablation_Points.empty());
    EXPECT_EQ(r.messages, std::vector<std::string>{e155 + " (" + sites + " lacks the columns DurationTime)"});
}

// Damaged rows are named with the file and the line; the others are read.
TEST(CartoVisitag, DamagedRowsAreNamed) {
    const std::string row = "1 2 3 4 5 6 7 8 9 10 11 12 13 14 1\n";
    const std::string text = NAMES_14 + " TagIndexStatus\n" + row + "1 2 3 nan 5 6 7 8 9 10 11 12 13 14 1\n" +
                             "1 2 3 4 5\n" + row;
    const Sites_Result r = read_sites(&text);
    EXPECT_EQ(r.map.Ablation_Points.size(), 2u);
    const std::string sites = (fs::path("VisiTagExport") / "Sites.txt").string();
    EXPECT_EQ(r.progress, (std::vector<std::string>{"Searching for ablation sites file '" + sites + "'...",
                                                    sites + ": row 3 'nan' is not a number: skipped",
                                                    sites + ": row 4 cut short (5 of 15 fields): skipped",
                                                    "2 ablation points loaded"}));
}

TEST(CartoVisitag, MissingSiteList) {
    const Sites_Result r = read_sites(nullptr);
    EXPECT_EQ(r.map.Ablation_Points.size(), 2u);  // untouched
    EXPECT_EQ(r.progress.back(), "'VisiTagExport/Sites.txt' file not found.");
    EXPECT_TRUE(r.messages.empty());
}
