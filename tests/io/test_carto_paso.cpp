// CARTO pace-mapping export: IS and PM files into the map's own IS and PM sets, and beats
// whose rows are not 12 numbers each.

#include "io/carto_import.h"
#include "test_carto_support.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

TEST(CartoPaso, IsAndPmFilesCorrIgnored) {
    Temp_Folder tmp;
    carto_fixture::build_base_folder(tmp.path());
    Scripted_User_Interaction ui;
    STUDY_Class s;
    ASSERT_EQ(import_carto_map(tmp.path(), "1-LA.mesh", s, ui, {.pace_mapping = true}), "Import completed");
    const Surface_Class& map = s.Surfaces[0];
    ASSERT_EQ(map.PaSo_IS_Data_Point_Set().Data_Points.size(), 1u);
    ASSERT_EQ(map.PaSo_PM_Data_Point_Set().Data_Points.size(), 1u);
    const Data_Point& is = map.PaSo_IS_Data_Point_Set().Data_Points[0];
    EXPECT_EQ(is.Identifier, 7);
    EXPECT_EQ(is.Roving_Signal.Name, "IS_pace1");
    for (std::size_t k = 0; k < 12; ++k) {
        SCOPED_TRACE(k);
        // 3 rows, no extra sample from the line break after the last.
        const double c = 10.0 * static_cast<double>(k + 1);
        EXPECT_EQ(is.ECG_Leads[k].Samples, (std::vector<double>{c, c + 1, c + 2}));
    }
    EXPECT_EQ(map.PaSo_PM_Data_Point_Set().Data_Points[0].Identifier, 8);
    for (const char* line : {"Searching for PASO folder...", "1 PM files in the folder", "1 IS files in the folder",
                             "Importing IS file 1/1", "Importing PM file 1/1"})
        EXPECT_TRUE(has_line(ui, line)) << line;

    // A second import fills the new map's sets; the first map's stay as they were.
    fs::remove(tmp / "PaSoExport" / "PM_1.txt");
    ASSERT_EQ(import_carto_map(tmp.path(), "1-LA.mesh", s, ui, {.pace_mapping = true}), "Import completed");
    EXPECT_EQ(s.Surfaces[0].PaSo_PM_Data_Point_Set().Data_Points.size(), 1u);
    EXPECT_EQ(s.Surfaces[1].PaSo_IS_Data_Point_Set().Data_Points.size(), 1u);
    EXPECT_TRUE(s.Surfaces[1].PaSo_PM_Data_Point_Set().Data_Points.empty());
}

TEST(CartoPaso, MissingFolderAndFilesWithoutEcg) {
    Temp_Folder tmp;
    {
        Surface_Class map;
        map.PaSo_IS_Data_Point_Set().Data_Points.resize(2);
        Scripted_User_Interaction ui;
        carto::read_pace_mapping(tmp.path(), map, ui);
        EXPECT_EQ(ui.progress_lines(), (std::vector<std::string>{"Searching for PASO folder...", "PASO folder not found."}));
        EXPECT_EQ(map.PaSo_IS_Data_Point_Set().Data_Points.size(), 2u);
    }
    fs::create_directory(tmp / "PaSoExport");
    write_file_bytes(tmp / "PaSoExport" / "IS_PM_2.txt", "Beat 9 x both y no leads here\n1 2 3\n");
    write_file_bytes(tmp / "PaSoExport" / "IS_3.txt",
                     "Beat 10 x short y ECG: I II III aVL aVR aVF V1 V2 V3 V4 V5 V6\n"
                     "1 2 3 4 5 6 7 8 9 10 11 12\n1 2 3 4 5 6 7 x 9 10 11 12\n1 2 3\n");
    Surface_Class map;
    Scripted_User_Interaction ui;
    carto::read_pace_mapping(tmp.path(), map, ui);
    const auto& is = map.PaSo_IS_Data_Point_Set().Data_Points;
    ASSERT_EQ(is.size(), 2u);
    EXPECT_EQ(is[0].Identifier, 10);  // IS_3 before IS_PM_2 in the listing
    for (const Electrogram& lead : is[0].ECG_Leads) EXPECT_EQ(lead.Samples.size(), 1u);  // a non-number ends the rows
    EXPECT_EQ(is[1].Identifier, 9);  // no "ECG:": identifier and name, no samples
    EXPECT_EQ(is[1].Roving_Signal.Name, "both");
    for (const Electrogram& lead : is[1].ECG_Leads) EXPECT_TRUE(lead.Samples.empty());
    EXPECT_EQ(map.PaSo_PM_Data_Point_Set().Data_Points.size(), 1u);
    EXPECT_TRUE(has_line(ui, "IS_3.txt: row 2 'x' is not a whole number; leads kept up to row 1")) << ui.transcript_text();

    // An identifier that is no whole number is named, and a row cut by the end of the file.
    write_file_bytes(tmp / "PaSoExport" / "IS_3.txt",
                     "Beat nan x short y ECG: I II III aVL aVR aVF V1 V2 V3 V4 V5 V6\n"
                     "1 2 3 4 5 6 7 8 9 10 11 12\n1 2 3\n");
    Scripted_User_Interaction ui_2;
    carto::read_pace_mapping(tmp.path(), map, ui_2);
    EXPECT_EQ(map.PaSo_IS_Data_Point_Set().Data_Points.at(0).Identifier, 0);
    EXPECT_EQ(map.PaSo_IS_Data_Point_Set().Data_Points.at(0).ECG_Leads[0].Samples.size(), 1u);
    EXPECT_TRUE(has_line(ui_2, "IS_3.txt: identifier 'nan' is not a whole number")) << ui_2.transcript_text();
    EXPECT_TRUE(has_line(ui_2, "IS_3.txt: row 2 holds 3 numbers for 12 leads; leads kept up to row 1"))
        << ui_2.transcript_text();
}

// A row of another count of numbers than the 12 leads ends the rows of its beat with a
// line naming the file, the row and both counts; the rows before it are kept. Read as one
// stream, a number too many would move every later sample one lead along (and one too
// few after it would move them back without a word). Blanks at the end of a row add no
// number. Each case is read with its lines ending in LF, CR LF and CR alone, with the
// same samples and the same row in its line. Fixture: lead k (from 0) holds
// 100 (k + 1) + r in row r (from 0); 999 is the number a row gained.
TEST(CartoPaso, RowsOfAnotherWidthEndTheBeat) {
    const std::string heading = "Beat 7 x IS_pace1 y ECG: I II III aVL aVR aVF V1 V2 V3 V4 V5 V6";
    // Row r of the leads, with 999 after lead `gained` and without lead `lost` (-1: none).
    const auto row = [](int r, int gained = -1, int lost = -1) {
        std::string text;
        for (int k = 0; k < 12; ++k) {
            if (k != lost) text += (text.empty() ? "" : " ") + std::to_string(100 * (k + 1) + r);
            if (k == gained) text += " 999";
        }
        return text;
    };
    // Lines as written below end in "\n", replaced by each line end in turn.
    const struct {
        const char* what;
        std::string text;
        std::size_t rows;  // samples kept per lead
        std::string line;  // the line naming the file
    } cases[] = {
        {"row 2 a number wider", heading + "\n" + row(0) + "\n" + row(1, 3) + "\n" + row(2) + "\n", 1,
         "IS_1.txt: row 2 holds 13 numbers for 12 leads; leads kept up to row 1"},
        {"row 2 a number narrower", heading + "\n" + row(0) + "\n" + row(1, -1, 3) + "\n" + row(2) + "\n", 1,
         "IS_1.txt: row 2 holds 11 numbers for 12 leads; leads kept up to row 1"},
        // As one stream the two rows hold 24 numbers: row 4 would read whole again.
        {"a wider row, then a narrower", heading + "\n" + row(0) + "\n" + row(1) + "\n" + row(2, 5) + "\n" +
                                             row(3, -1, 8) + "\n" + row(4) + "\n",
         2, "IS_1.txt: row 3 holds 13 numbers for 12 leads; leads kept up to row 2"},
        {"every row a number wider", heading + "\n" + row(0, 0) + "\n" + row(1, 0) + "\n", 0,
         "IS_1.txt: row 1 holds 13 numbers for 12 leads; leads kept up to row 0"},
        {"a 13th name in the heading", heading + " V7\n" + row(0) + "\n", 0,
         "IS_1.txt: the heading holds 13 words after 'ECG:' for 12 leads: no samples read"},
        {"lines end in a tab, blank lines between and after",
         heading + "\t\n" + row(0) + "\t\n\n" + row(1) + " \t\n" + row(2) + "\t\n\n", 3, ""},
        {"names over three lines, the last row without a line end",
         "Beat 7 x IS_pace1 y ECG:\nI II III aVL aVR aVF\nV1 V2 V3 V4 V5 V6\n" + row(0) + "\n" + row(1), 2, ""},
    };
    for (const char* eol : {"\n", "\r\n", "\r"}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (eol[0] == '\n' ? ", LF" : eol[1] ? ", CR LF" : ", CR"));
            std::string text;
            for (char ch : c.text) text += ch == '\n' ? std::string(eol) : std::string(1, ch);
            Temp_Folder tmp;
            fs::create_directory(tmp / "PaSoExport");
            write_file_bytes(tmp / "PaSoExport" / "IS_1.txt", text);
            Surface_Class map;
            Scripted_User_Interaction ui;
            carto::read_pace_mapping(tmp.path(), map, ui);
            const auto& beats = map.PaSo_IS_Data_Point_Set().Data_Points;
            ASSERT_EQ(beats.size(), 1u);
            EXPECT_EQ(beats[0].Identifier, 7);
            EXPECT_EQ(beats[0].Roving_Signal.Name, "IS_pace1");
            for (std::size_t k = 0; k < 12; ++k) {
                std::vector<double> expected;
                for (std::size_t r = 0; r < c.rows; ++r) expected.push_back(static_cast<double>(100 * (k + 1) + r));
                EXPECT_EQ(beats[0].ECG_Leads[k].Samples, expected) << "lead " << k;
            }
            std::vector<std::string> naming;
            for (const std::string& line : ui.progress_lines())
                if (line.find("IS_1.txt") != std::string::npos) naming.push_back(line);
            EXPECT_EQ(naming, c.line.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.line});
        }
    }
}
