// CARTO electrogram export files: which point a file fills, the columns of each signal,
// gain, rows, leads, the reference option, and files that are skipped or refused.

#include "test_carto_support.h"

#include <gtest/gtest.h>

#include <functional>

namespace fs = std::filesystem;
using namespace carto_fixture;

namespace {

// Raw value of the fixture data at column c, row r, times the gain.
double sample(int column, int row) { return (10000.0 * column + row) * 0.003; }

struct Imported {
    Temp_Folder tmp;
    STUDY_Class study;
    std::string status;
    std::unique_ptr<Scripted_User_Interaction> ui = std::make_unique<Scripted_User_Interaction>();
    const Surface_Class& map() const { return study.Surfaces.back(); }
};

// The base folder, changed by `edit`, imported as map 1-LA.
template <typename Edit>
void import_1la(Imported& r, Edit edit, Carto_Options o = {}) {
    build_base_folder(r.tmp.path());
    edit(r.tmp.path());
    r.status = import_carto_map(r.tmp.path(), "1-LA.mesh", r.study, *r.ui, o);
}

void no_edit(const fs::path&) {}

// A three-column electrogram file: the header of the base files with the heading
// 20A_1(110) 20A_1-2(112) V1(22), then the rows, each line ended by eol, the words of the
// heading separated by separator.
std::string three_column_file(const char* eol, const char* separator, const std::vector<std::string>& rows) {
    const std::string heading = std::string("20A_1(110)") + separator + "20A_1-2(112)" + separator + "V1(22)";
    std::string t = std::string("ECG_Export_4.0") + eol + "Raw ECG to MV (gain) = 0.003" + eol +
                    "Unipolar Mapping Channel=20A_1 Bipolar Mapping Channel=20A_1-2 Reference Channel=V1" + eol +
                    heading + eol;
    for (const std::string& row : rows) t += row + eol;
    return t;
}

// The line after "<file>: " for a three-column file, leads requested: its heading lacks the
// second electrode 20A_2 and every lead but V1.
constexpr const char* THREE_COLUMNS_MISSING = "channels not found: 20A_2, I, II, III, aVL, aVR, aVF, V2, V3, V4, V5, V6";

// The lines of the import that name the file.
std::vector<std::string> lines_naming(const Scripted_User_Interaction& ui, const std::string& file) {
    std::vector<std::string> naming;
    for (const std::string& line : ui.progress_lines())
        if (line.find(file) != std::string::npos) naming.push_back(line);
    return naming;
}

}  // namespace

TEST(CartoEcg, ColumnsNamesGainAndRows) {
    Imported r;
    import_1la(r, no_edit);
    ASSERT_EQ(r.status, "Import completed") << r.ui->transcript_text();
    const Data_Point* p = point_with_id(r.map(), 12);
    ASSERT_NE(p, nullptr);
    const struct {
        const Electrogram* signal;
        const char* name;
        int column;
    } cases[] = {{&p->Roving_Signal, "20A_1-2", 2},     {&p->Reference_Signal, "20A_1", 0},
                 {&p->Reference_Signal_2, "20A_2", 1},  {&p->ECG_Signal, "V1", 11},
                 {&p->Channel_Signals[0], "20A_2", 1},  {&p->Channel_Signals[1], "20B_1-2", 3},
                 {&p->Channel_Signals[2], "20B_3-4", 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.signal->Name, c.name);
        EXPECT_EQ(c.signal->Time_Step, 1.0);
        ASSERT_EQ(c.signal->Samples.size(), 2500u);
        for (int row : {0, 1, 1000, 2499}) EXPECT_DOUBLE_EQ(c.signal->Samples[static_cast<std::size_t>(row)], sample(c.column, row));
    }
    // Raw 1000 is 3.0 with the gain 0.003 (column 0, row 1000).
    EXPECT_DOUBLE_EQ(p->Reference_Signal.Samples[1000], 3.0);
    // Leads: I..aVF in columns 5..10, V1..V6 in 11..16; names kept.
    for (std::size_t k = 0; k < 12; ++k) {
        SCOPED_TRACE(k);
        const Electrogram& lead = p->ECG_Leads[k];
        EXPECT_EQ(lead.Name, Data_Point::LEAD_NAMES[k]);
        ASSERT_EQ(lead.Samples.size(), 2500u);
        EXPECT_DOUBLE_EQ(lead.Samples[7], sample(5 + static_cast<int>(k), 7));
    }
}

TEST(CartoEcg, EachFileFillsTheNamedPointOnly) {
    Imported r;
    import_1la(r, no_edit);
    ASSERT_EQ(r.status, "Import completed");
    // Each of the three points got one file (11-LA_P12 never reaches map 1-LA), CR LF included.
    for (int id : {1, 12, 120}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(point_with_id(r.map(), id)->Roving_Signal.Samples.size(), 2500u);
        EXPECT_EQ(point_with_id(r.map(), id)->ECG_Signal.Name, "V1");
    }
}

TEST(CartoEcg, WithoutLeadsOptionAndWithCsReference) {
    Imported r;
    import_1la(r, no_edit, {.ecg_leads = false, .cs_reference = true});
    ASSERT_EQ(r.status, "Import completed");
    const Data_Point* p = point_with_id(r.map(), 1);
    for (const Electrogram& lead : p->ECG_Leads) {
        EXPECT_TRUE(lead.Samples.empty());
        EXPECT_EQ(lead.Time_Step, 1.0);
    }
    EXPECT_EQ(p->Reference_Signal.Name, "CS1-CS2");
    ASSERT_EQ(p->Reference_Signal.Samples.size(), 2500u);
    EXPECT_DOUBLE_EQ(p->Reference_Signal.Samples[3], sample(18, 3));
}

// A file of another version is skipped with a line naming it; the map's other files and
// its ablation sites are read.
TEST(CartoEcg, UnsupportedVersionSkipsTheFile) {
    Imported r;
    import_1la(r, [](const fs::path& f) { replace_line(f / "1-LA_P120_ECG_Export.txt", 0, "ECG_Export_3.0"); });
    EXPECT_EQ(r.status, "Import completed");
    EXPECT_TRUE(has_line(*r.ui, "Electrogram file 1-LA_P120_ECG_Export.txt: unsupported version 'ECG_Export_3.0': skipped"))
        << r.ui->transcript_text();
    EXPECT_TRUE(point_with_id(r.map(), 120)->Roving_Signal.Samples.empty());
    EXPECT_EQ(point_with_id(r.map(), 1)->Roving_Signal.Samples.size(), 2500u);
    EXPECT_EQ(point_with_id(r.map(), 12)->Roving_Signal.Samples.size(), 2500u);
    EXPECT_EQ(r.map().Ablation_Points.size(), 3u);
}

TEST(CartoEcg, ShortRowKeepsSignalsEqual) {
    Imported r;
    import_1la(r, [](const fs::path& f) { replace_line(f / "1-LA_P12_ECG_Export.txt", 4 + 100, "1 2 3"); });
    ASSERT_EQ(r.status, "Import completed");
    const Data_Point* p = point_with_id(r.map(), 12);
    for (const Electrogram* e : {&p->Roving_Signal, &p->Reference_Signal, &p->ECG_Signal, &p->ECG_Leads[11]})
        EXPECT_EQ(e->Samples.size(), 100u);
}

TEST(CartoEcg, NonNumberRowEndsTheData) {
    Imported r;
    import_1la(r, [](const fs::path& f) {
        std::string row;
        for (int c = 0; c < ECG_COLUMNS; ++c) row += c == 7 ? "x " : "1 ";
        replace_line(f / "1-LA_P12_ECG_Export.txt", 4 + 5, row);
    });
    EXPECT_EQ(point_with_id(r.map(), 12)->Channel_Signals[1].Samples.size(), 5u);
}

TEST(CartoEcg, SkippedFiles) {
    Imported r;
    import_1la(r, [](const fs::path& f) {
        replace_line(f / "1-LA_P12_ECG_Export.txt", 1, "Raw ECG to MV (gain) = abc");
        replace_line(f / "1-LA_P120_ECG_Export.txt", 1, "Raw ECG to MV (gain) 0.003");
        write_ecg_file(f / "1-LA_P77_ECG_Export.txt", ecg_header_lines(), false, 3);
    });
    ASSERT_EQ(r.status, "Import completed");
    EXPECT_TRUE(has_line(*r.ui, "Electrogram file 1-LA_P12_ECG_Export.txt has no readable gain: skipped"));
    EXPECT_TRUE(has_line(*r.ui, "Electrogram file 1-LA_P120_ECG_Export.txt has no readable gain: skipped"));
    EXPECT_TRUE(has_line(*r.ui, "Electrogram file 1-LA_P77_ECG_Export.txt names no point of the map: skipped"));
    EXPECT_EQ(point_with_id(r.map(), 1)->Roving_Signal.Samples.size(), 2500u);
    EXPECT_TRUE(point_with_id(r.map(), 12)->Roving_Signal.Samples.empty());
    EXPECT_TRUE(point_with_id(r.map(), 120)->Roving_Signal.Samples.empty());
    EXPECT_EQ(r.map().Ablation_Points.size(), 3u);

    // A gain that is no finite number would make every sample none.
    for (const char* gain : {"nan", "inf", "1e999"}) {
        SCOPED_TRACE(gain);
        Imported g;
        import_1la(g, [&](const fs::path& f) {
            replace_line(f / "1-LA_P12_ECG_Export.txt", 1, std::string("Raw ECG to MV (gain) = ") + gain);
        });
        EXPECT_TRUE(has_line(*g.ui, "Electrogram file 1-LA_P12_ECG_Export.txt has no readable gain: skipped"));
        EXPECT_TRUE(point_with_id(g.map(), 12)->Roving_Signal.Samples.empty());
    }
}

TEST(CartoEcg, SamplesAreAppendedAndCountersShown) {
    Imported r;
    import_1la(r, [](const fs::path& f) {
        write_ecg_file(f / "1-LA_P12_x_ECG_Export.txt", ecg_header_lines(), false, 10);
    });
    ASSERT_EQ(r.status, "Import completed");
    EXPECT_EQ(point_with_id(r.map(), 12)->Roving_Signal.Samples.size(), 2510u);
    EXPECT_DOUBLE_EQ(point_with_id(r.map(), 12)->Roving_Signal.Samples[2503], sample(2, 3));
    EXPECT_TRUE(has_line(*r.ui, "Importing electrogram file 1/4"));
    EXPECT_TRUE(has_line(*r.ui, "Importing electrogram file 4/4"));
}

// More files than are read side by side at once: the samples, names and progress
// lines are those of reading the files one by one in list order. Each file here is short,
// so each read tells its line, after its counter.
TEST(CartoEcg, ManyFilesKeepListOrder) {
    Temp_Folder tmp;
    build_base_folder(tmp.path());
    for (const std::string& name : base_ecg_files()) fs::remove(tmp / name);
    std::string car = "VERSION_5_0\n";
    for (int id = 1; id <= 70; ++id) car += "P 0 " + std::to_string(id) + " 0 1 2 3 0 0 0 1 1 1 1 0\n";
    write_file_bytes(tmp / "1-LA_car.txt", car);
    const std::vector<std::string> header = ecg_header_lines();
    for (int id = 1; id <= 70; ++id)
        write_ecg_file(tmp / ("1-LA_P" + std::to_string(id) + "_ECG_Export.txt"), header, false, 3);
    write_ecg_file(tmp / "1-LA_Z_P1_ECG_Export.txt", header, false, 5);  // last in the list: point 1 again
    write_ecg_file(tmp / "1-LA_Y_P999_ECG_Export.txt", header, false, 5);
    Scripted_User_Interaction ui;
    STUDY_Class s;
    ASSERT_EQ(import_carto_map(tmp.path(), "1-LA.mesh", s, ui), "Import completed");
    const std::vector<double>& p1 = point_with_id(s.Surfaces[0], 1)->Roving_Signal.Samples;
    ASSERT_EQ(p1.size(), 8u);
    EXPECT_DOUBLE_EQ(p1[2], sample(2, 2));
    EXPECT_DOUBLE_EQ(p1[3], sample(2, 0));
    EXPECT_DOUBLE_EQ(p1[7], sample(2, 4));
    for (int id = 2; id <= 70; ++id) EXPECT_EQ(point_with_id(s.Surfaces[0], id)->ECG_Leads[11].Samples.size(), 3u);
    const std::vector<std::string>& lines = ui.progress_lines();
    // The files read, in list order (upper-case names: byte order), each after its counter.
    std::vector<std::string> read_files;
    for (int id = 1; id <= 70; ++id) read_files.push_back("1-LA_P" + std::to_string(id) + "_ECG_Export.txt");
    std::sort(read_files.begin(), read_files.end());
    read_files.push_back("1-LA_Z_P1_ECG_Export.txt");
    std::vector<std::string> told;
    for (std::size_t k = 1; k < lines.size(); ++k)
        if (lines[k].find(": ended early: ") != std::string::npos)
            told.push_back(lines[k - 1].rfind("Importing electrogram file ", 0) == 0 ? lines[k]
                                                                                     : "(no counter) " + lines[k]);
    std::vector<std::string> expected;
    for (const std::string& name : read_files)
        expected.push_back(name + ": ended early: " + (name == "1-LA_Z_P1_ECG_Export.txt" ? "5" : "3") +
                           " of 2500 rows read");
    EXPECT_EQ(told, expected);
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines[lines.size() - 6], "Electrogram file 1-LA_Y_P999_ECG_Export.txt names no point of the map: skipped");
    EXPECT_EQ(lines[lines.size() - 5], "Importing electrogram file 71/71");
    EXPECT_EQ(lines[lines.size() - 4], "1-LA_Z_P1_ECG_Export.txt: ended early: 5 of 2500 rows read");
    // Files of 3 (point 1: 8) samples hold no reference time.
    EXPECT_EQ(lines[lines.size() - 3].rfind("Annotations past the samples kept, dropped: 70 (1: reference 1250 and LAT "
                                            "1251 past 8 samples, 2: ",
                                            0),
              0u);
}

// Channel names are compared whole: a reference of "I" must not take lead III's column,
// nor "aVL" the column of "aVR". Heading: the mapping channels, then I, II, III, aVR, aVL.
TEST(CartoEcg, ReferenceAndLeadsTakeTheirOwnColumn) {
    const std::string heading = "20A_1(110) 20A_2(111) 20A_1-2(112) I(1) II(2) III(3) aVR(5) aVL(4)";
    const struct {
        const char* reference;
        int column;
    } cases[] = {{"I", 3}, {"II", 4}, {"III", 5}, {"aVL", 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reference);
        Imported r;
        import_1la(r, [&](const fs::path& f) {
            std::vector<std::string> header = ecg_header_lines();
            header[2] = std::string("Unipolar Mapping Channel=20A_1 Bipolar Mapping Channel=20A_1-2 ") +
                        "Reference Channel=" + c.reference;
            header[3] = heading;
            write_ecg_file(f / "1-LA_P12_ECG_Export.txt", header, false, 3, 8);
        });
        const Data_Point* p = point_with_id(r.map(), 12);
        EXPECT_EQ(p->ECG_Signal.Name, c.reference);
        ASSERT_EQ(p->ECG_Signal.Samples.size(), 3u);
        EXPECT_DOUBLE_EQ(p->ECG_Signal.Samples[2], sample(c.column, 2));
        // Leads I, II, III, aVL, aVR in their own columns.
        const int lead_columns[] = {3, 4, 5, 7, 6};
        for (std::size_t k = 0; k < 5; ++k) {
            SCOPED_TRACE(Data_Point::LEAD_NAMES[k]);
            ASSERT_EQ(p->ECG_Leads[k].Samples.size(), 3u);
            EXPECT_DOUBLE_EQ(p->ECG_Leads[k].Samples[1], sample(lead_columns[k], 1));
        }
    }
}

// Damaged data rows: the whole rows stay, one line names the file and the row, and an
// annotation past the samples kept becomes NO_VALUE (point 12: reference 1250, LAT 1262).
TEST(CartoEcg, ShortRowsKeepWhatCanBeReadAndSaySo) {
    const std::string file = "1-LA_P12_ECG_Export.txt";
    std::string twelve_numbers;
    for (int c = 0; c < 12; ++c) twelve_numbers += std::to_string(10000 * c) + " ";
    const struct {
        const char* what;
        std::function<void(const fs::path&)> edit;
        std::string line;
        std::size_t roving, lead_v2;  // samples kept
        bool annotations_kept;
    } cases[] = {
        {"short row in the middle", [&](const fs::path& f) { replace_line(f / file, 4 + 100, "1 2 3"); },
         file + ": row 101 has 3 of 20 numbers; signals kept up to row 100", 100, 100, false},
        {"non-number in a row", [&](const fs::path& f) { replace_line(f / file, 4 + 1300, twelve_numbers + "x 1"); },
         file + ": row 1301 has 12 of 20 numbers; signals kept up to row 1300", 1300, 1300, true},
        // A row of one number per name but one more (or a word after them) is damage.
        {"row with a number more",
         [&](const fs::path& f) { replace_line(f / file, 4 + 100, twelve_numbers + twelve_numbers); },
         file + ": row 101 has more than 20 fields; signals kept up to row 100", 100, 100, false},
        {"first row with a word after its numbers",
         [&](const fs::path& f) { replace_line(f / file, 4, twelve_numbers + "1 2 3 4 5 6 7 8 x"); },
         file + ": row 1 has more than 20 fields; signals kept up to row 0", 0, 0, false},
        // A number that is not finite is no number: "inf" in the roving column.
        {"infinite sample", [&](const fs::path& f) { replace_line(f / file, 4 + 10, "1 1 inf " + twelve_numbers); },
         file + ": row 11 has 2 of 20 numbers; signals kept up to row 10", 10, 10, false},
        {"sample times the gain beyond the range of numbers",
         [&](const fs::path& f) {
             replace_line(f / file, 1, "Raw ECG to MV (gain) = 1e300");
             replace_line(f / file, 4 + 7, "1 1 1e20 " + twelve_numbers + "1 1 1 1 1");
         },
         file + ": row 8, column 3: 1e+20 times the gain 1e+300 is no number; signals kept up to row 7", 7, 7, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Imported r;
        import_1la(r, c.edit);
        ASSERT_EQ(r.status, "Import completed");
        EXPECT_TRUE(has_line(*r.ui, c.line)) << r.ui->transcript_text();
        const Data_Point* p = point_with_id(r.map(), 12);
        EXPECT_EQ(p->Roving_Signal.Samples.size(), c.roving);
        EXPECT_EQ(p->ECG_Signal.Samples.size(), c.roving);  // V1, column 11
        EXPECT_EQ(p->ECG_Leads[7].Samples.size(), c.lead_v2);
        EXPECT_EQ(p->Reference_Annotation, c.annotations_kept ? 1250 : -10000);
        EXPECT_EQ(p->LAT_Annotation, c.annotations_kept ? 1262 : -10000);
        // The other points' files are whole.
        EXPECT_EQ(point_with_id(r.map(), 1)->Roving_Signal.Samples.size(), 2500u);
        EXPECT_EQ(point_with_id(r.map(), 1)->Reference_Annotation, 1250);
    }
}

// Channels the file names, and requested leads, that the heading lacks are told in one
// line per file; the signals that were found are read.
TEST(CartoEcg, MissingChannelsAreNamed) {
    Imported r;
    import_1la(r, [](const fs::path& f) {
        std::vector<std::string> header = ecg_header_lines();
        for (auto [from, to] : {std::pair<std::string, std::string>{"20A_1-2(112)", "20A_9-9(112)"},
                                {"aVF(6)", "aXF(6)"},
                                {"V1(22)", "V11(22)"}})
            header[3].replace(header[3].find(from), from.size(), to);
        write_ecg_file(f / "1-LA_P12_ECG_Export.txt", header, false, 5);
    });
    ASSERT_EQ(r.status, "Import completed");
    EXPECT_TRUE(has_line(*r.ui, "1-LA_P12_ECG_Export.txt: channels not found: 20A_1-2, V1, aVF"))
        << r.ui->transcript_text();
    const Data_Point* p = point_with_id(r.map(), 12);
    EXPECT_TRUE(p->Roving_Signal.Samples.empty());
    EXPECT_TRUE(p->ECG_Signal.Samples.empty());
    EXPECT_EQ(p->Reference_Signal.Samples.size(), 5u);
    EXPECT_EQ(p->ECG_Leads[4].Samples.size(), 5u);
    // Files with every channel say nothing.
    for (const std::string& line : r.ui->progress_lines())
        EXPECT_EQ(line.find("1-LA_P1_ECG_Export.txt:"), std::string::npos) << line;
}

// A point of the list without an electrogram file is named, and the counter counts the
// files read, ending at n/n.
TEST(CartoEcg, PointsWithoutAFileAreNamed) {
    Imported r;
    import_1la(r, [](const fs::path& f) { fs::remove(f / "1-LA_P120_ECG_Export.txt"); });
    ASSERT_EQ(r.status, "Import completed");
    EXPECT_TRUE(has_line(*r.ui, "Importing electrogram file 1/2"));
    EXPECT_TRUE(has_line(*r.ui, "Importing electrogram file 2/2"));
    EXPECT_TRUE(has_line(*r.ui, "Points without an electrogram file: 1 (120)")) << r.ui->transcript_text();
    EXPECT_TRUE(point_with_id(r.map(), 120)->Roving_Signal.Samples.empty());
}

// The second electrode of a bipolar pair is the pair's second number: for 9-10 and 19-20
// the channel 20A_10 or 20A_20, not "20A_0" (found nowhere) nor electrode 10 for 19-20. A
// second electrode the heading lacks is named like the other missing channels.
TEST(CartoEcg, SecondElectrodeOfTwoDigitPairs) {
    const std::string heading = "20A_9(1) 20A_10(2) 20A_9-10(3) 20A_19(4) 20A_20(5) 20A_19-20(6) 20A_0(7) V1(8)";
    const struct {
        const char* unipolar;
        const char* bipolar;
        const char* second;
        int second_column;  // -1: not in the heading
        int roving_column;
    } cases[] = {{"20A_9", "20A_9-10", "20A_10", 1, 2},
                 {"20A_19", "20A_19-20", "20A_20", 4, 5},
                 {"20A_1", "20A_1-2", "20A_2", -1, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bipolar);
        Imported r;
        import_1la(r, [&](const fs::path& f) {
            std::vector<std::string> header = ecg_header_lines();
            header[2] = std::string("Unipolar Mapping Channel=") + c.unipolar + " Bipolar Mapping Channel=" + c.bipolar +
                        " Reference Channel=V1";
            header[3] = heading;
            write_ecg_file(f / "1-LA_P12_ECG_Export.txt", header, false, 3, 8);
        }, {.ecg_leads = false});
        ASSERT_EQ(r.status, "Import completed");
        const Data_Point* p = point_with_id(r.map(), 12);
        EXPECT_EQ(p->Reference_Signal_2.Name, c.second);
        EXPECT_EQ(p->Channel_Signals[0].Name, c.second);
        if (c.second_column < 0) {
            EXPECT_TRUE(p->Reference_Signal_2.Samples.empty());
            EXPECT_TRUE(has_line(*r.ui, "1-LA_P12_ECG_Export.txt: channels not found: 20A_1-2, 20A_1, 20A_2"))
                << r.ui->transcript_text();
            continue;
        }
        ASSERT_EQ(p->Reference_Signal_2.Samples.size(), 3u);
        EXPECT_DOUBLE_EQ(p->Reference_Signal_2.Samples[2], sample(c.second_column, 2));
        EXPECT_DOUBLE_EQ(p->Channel_Signals[0].Samples[1], sample(c.second_column, 1));
        EXPECT_DOUBLE_EQ(p->Roving_Signal.Samples[1], sample(c.roving_column, 1));
    }
}

// The heading and the rows of different widths: the columns cannot be matched to their
// names, whichever name the heading lost (or whichever number the rows lost), since every
// channel after it would be read from its neighbour's column. The file is refused in one
// line naming it, and its point keeps no samples from it; the other files are read.
// Fixture: 20 names over rows of 20 numbers, column c holding 10000 c + row.
TEST(CartoEcg, HeadingAndRowsOfDifferentWidthsAreRefused) {
    const std::string file = "1-LA_P12_ECG_Export.txt";
    const auto without = [](const std::string& word) {
        return [word](std::vector<std::string>& header) { header[3].erase(header[3].find(word), word.size() + 1); };
    };
    const auto with_before_lead_i = [](const std::string& word) {
        return [word](std::vector<std::string>& header) { header[3].insert(header[3].find("I(1)"), word + " "); };
    };
    const struct {
        const char* what;
        std::function<void(std::vector<std::string>&)> edit_header;
        int columns;  // numbers per row
        Carto_Options options;
        std::string line;
    } cases[] = {
        // Read by position, 20A_1-2 would hold 20A_2's column, 20B_1-2 20A_1-2's, ...
        {"heading lost 20A_2, a channel looked for", without("20A_2(111)"), ECG_COLUMNS, {},
         file + ": rows hold 20 numbers for 19 channel names: the columns cannot be matched to their names"},
        // ... and V1, the reference, aVF's column.
        {"heading lost III, not looked for without the leads", without("III(3)"), ECG_COLUMNS, {.ecg_leads = false},
         file + ": rows hold 20 numbers for 19 channel names: the columns cannot be matched to their names"},
        // The rows lack the reference LL: LL would hold lead I's column, I lead II's.
        {"rows lack LL, the reference",
         [&](std::vector<std::string>& header) {
             header[2] = "Unipolar Mapping Channel=20A_1 Bipolar Mapping Channel=20A_1-2 Reference Channel=LL";
             with_before_lead_i("LL(9)")(header);
         },
         ECG_COLUMNS, {},
         file + ": rows hold 20 numbers for 21 channel names: the columns cannot be matched to their names"},
        // The rows lack M1-M2: M1-M2 would hold lead I's column, I lead II's.
        {"rows lack M1-M2, not looked for", with_before_lead_i("M1-M2(9)"), ECG_COLUMNS, {},
         file + ": rows hold 20 numbers for 21 channel names: the columns cannot be matched to their names"},
        {"rows of 12 numbers", [](std::vector<std::string>&) {}, 12, {},
         file + ": rows hold 12 numbers for 20 channel names: the columns cannot be matched to their names"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Imported r;
        import_1la(r, [&](const fs::path& f) {
            std::vector<std::string> header = ecg_header_lines();
            c.edit_header(header);
            write_ecg_file(f / file, header, false, 5, c.columns);
        }, c.options);
        ASSERT_EQ(r.status, "Import completed");
        // One line names the file: the refusal, no missing channels.
        std::vector<std::string> naming;
        for (const std::string& line : r.ui->progress_lines())
            if (line.find(file) != std::string::npos) naming.push_back(line);
        EXPECT_EQ(naming, std::vector<std::string>{c.line}) << r.ui->transcript_text();
        // No channel of the point holds a column: none holds another's.
        const Data_Point* p = point_with_id(r.map(), 12);
        for (const Electrogram* e : {&p->Roving_Signal, &p->Reference_Signal, &p->Reference_Signal_2, &p->ECG_Signal,
                                     &p->Channel_Signals[0], &p->Channel_Signals[1], &p->Channel_Signals[2]})
            EXPECT_TRUE(e->Samples.empty()) << e->Name;
        for (const Electrogram& lead : p->ECG_Leads) EXPECT_TRUE(lead.Samples.empty()) << lead.Name;
        // The other points' files are read, each channel from its own column.
        const Data_Point* p1 = point_with_id(r.map(), 1);
        ASSERT_EQ(p1->Roving_Signal.Samples.size(), 2500u);
        EXPECT_DOUBLE_EQ(p1->Roving_Signal.Samples[4], sample(2, 4));
        EXPECT_DOUBLE_EQ(p1->ECG_Signal.Samples[4], sample(11, 4));
    }
}

// A file that is no blank-separated table is skipped in one line naming what is wrong,
// not blamed on its channels, its first row and the point's annotations in turn; its
// point keeps nothing from it (as if the file were not there) and the other files are
// read. Fixture: a three-column file (three_column_file), changed as each case says.
TEST(CartoEcg, FilesThatAreNoBlankSeparatedTableAreSkipped) {
    const std::string file = "1-LA_P12_ECG_Export.txt";
    const auto text = three_column_file;
    const std::vector<std::string> rows = {"1 2 3", "4 5 6"};
    const auto signals_of = [](const Data_Point& p) {
        std::vector<const Electrogram*> all = {&p.Roving_Signal, &p.Reference_Signal, &p.Reference_Signal_2,
                                               &p.ECG_Signal};
        for (const Electrogram& e : p.Channel_Signals) all.push_back(&e);
        for (const Electrogram& e : p.ECG_Leads) all.push_back(&e);
        return all;
    };
    const struct {
        const char* what;
        std::string content;
        std::string line;  // after "<file>: "
    } cases[] = {
        {"';' between the words", text("\n", ";", {"1;2;3", "4;5;6"}),
         "the heading holds 1 name and row 1 no number: not an electrogram table: skipped"},
        {"',' between the words, CR LF", text("\r\n", ",", {"1,2,3", "4,5,6"}),
         "the heading holds 1 name and row 1 no number: not an electrogram table: skipped"},
        {"a second heading line", text("\n", " ", {"mV mV mV", "1 2 3"}),
         "the heading holds 3 names and row 1 no number: not an electrogram table: skipped"},
        {"no row", text("\n", " ", {}), "ends before its first data row: skipped"},
        {"cut after the gain", "ECG_Export_4.0\nRaw ECG to MV (gain) = 0.003\n",
         "ends before its first data row: skipped"},
    };
    // Point 12 as the import leaves it when its file is not there.
    Imported without;
    import_1la(without, [&](const fs::path& f) { fs::remove(f / file); });
    const Data_Point* untouched = point_with_id(without.map(), 12);
    ASSERT_NE(untouched, nullptr);
    ASSERT_EQ(untouched->LAT_Annotation, 1262);  // LAT 12.9 after the reference 1250

    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Imported r;
        import_1la(r, [&](const fs::path& f) { write_file_bytes(f / file, c.content); });
        ASSERT_EQ(r.status, "Import completed");
        std::vector<std::string> naming;
        for (const std::string& line : r.ui->progress_lines()) {
            if (line.find(file) != std::string::npos) naming.push_back(line);
            EXPECT_EQ(line.rfind("Annotations past the samples kept", 0), std::string::npos) << line;
        }
        EXPECT_EQ(naming, std::vector<std::string>{file + ": " + c.line}) << r.ui->transcript_text();
        const Data_Point* p = point_with_id(r.map(), 12);
        const std::vector<const Electrogram*> read = signals_of(*p), as_built = signals_of(*untouched);
        ASSERT_EQ(read.size(), as_built.size());
        for (std::size_t k = 0; k < read.size(); ++k)
            EXPECT_TRUE(*read[k] == *as_built[k])
                << "signal " << k << " '" << read[k]->Name << "', " << read[k]->Samples.size() << " samples";
        EXPECT_EQ(p->Reference_Annotation, 1250);
        EXPECT_EQ(p->LAT_Annotation, 1262);
        EXPECT_EQ(point_with_id(r.map(), 1)->Roving_Signal.Samples.size(), 2500u);
        EXPECT_EQ(point_with_id(r.map(), 120)->Roving_Signal.Samples.size(), 2500u);
    }

    // The same table with blanks between the words is read, its lines ending in LF, CR LF
    // or CR alone, or its header in LF and its rows in CR alone: the roving signal
    // 20A_1-2 from column 2 (raw 2 and 5 times 0.003), and its 2 rows told.
    for (const std::string& content : {text("\n", " ", rows), text("\r\n", " ", rows), text("\r", " ", rows),
                                       text("\n", " ", {}) + "1 2 3\r4 5 6\r"}) {
        SCOPED_TRACE(testing::PrintToString(content));
        Imported r;
        import_1la(r, [&](const fs::path& f) { write_file_bytes(f / file, content); });
        EXPECT_EQ(lines_naming(*r.ui, file), (std::vector<std::string>{file + ": " + THREE_COLUMNS_MISSING,
                                                                       file + ": ended early: 2 of 2500 rows read"}))
            << r.ui->transcript_text();
        const Data_Point* p = point_with_id(r.map(), 12);
        EXPECT_EQ(p->Roving_Signal.Name, "20A_1-2");
        EXPECT_EQ(p->Roving_Signal.Samples, (std::vector<double>{2 * 0.003, 5 * 0.003}));
        EXPECT_EQ(p->ECG_Signal.Samples, (std::vector<double>{3 * 0.003, 6 * 0.003}));
    }
}

// A file that ends at a row end before the export's 2,500 rows is told in one line naming
// it and the rows read, all of which are kept (blank lines after the last row are no
// rows); a cut inside a row is told as damage instead. Rows past the 2,500 are not read,
// and told too. Fixture: the base files' 20
// columns, raw 10000 column + row; point 12 has reference 1250 and LAT 1262.
TEST(CartoEcg, FileEndingBeforeOrAfterItsRowsIsTold) {
    const std::string file = "1-LA_P12_ECG_Export.txt";
    // The file of `rows` rows with line ends `eol`, its last end left out when !last_end,
    // then `after`.
    const auto text = [](int rows, const std::string& eol, bool last_end, const std::string& after) {
        Temp_Folder tmp;
        write_ecg_file(tmp / "e.txt", ecg_header_lines(), false, rows);
        std::string lf = read_file_bytes(tmp / "e.txt"), out;
        if (!last_end) lf.pop_back();
        for (char c : lf) out += c == '\n' ? eol : std::string(1, c);
        return out + after;
    };
    const struct {
        const char* what;
        std::string content;
        std::size_t rows;  // samples kept
        std::vector<std::string> lines;
    } cases[] = {
        {"2,200 rows", text(2200, "\n", true, ""), 2200, {file + ": ended early: 2200 of 2500 rows read"}},
        {"2,200 rows and blank lines, CR LF", text(2200, "\r\n", true, "\r\n \t\r\n\r\n"), 2200,
         {file + ": ended early: 2200 of 2500 rows read"}},
        {"2,200 rows, CR alone, the last without an end", text(2200, "\r", false, ""), 2200,
         {file + ": ended early: 2200 of 2500 rows read"}},
        {"2,499 rows", text(2499, "\n", true, "\n"), 2499, {file + ": ended early: 2499 of 2500 rows read"}},
        {"2,500 rows and blank lines", text(2500, "\n", true, "\n\n"), 2500, {}},
        {"a row past 2,500", text(2500, "\n", true, "1 2 3\n\n"), 2500,
         {file + ": only the first 2500 rows are read; row 2501 and the rows after it are not"}},
        // A CR LF file converted to CR LF once more reads as its CR LF form.
        {"2,500 rows, CR CR LF", text(2500, "\r\r\n", true, ""), 2500, {}},
        {"2,200 rows and blank lines, CR CR LF", text(2200, "\r\r\n", true, "\r\r\n\r\r\n"), 2200,
         {file + ": ended early: 2200 of 2500 rows read"}},
        {"cut inside row 2,201", text(2200, "\n", true, "0 10001 20002"), 2200,
         {file + ": row 2201 has 3 of 20 numbers; signals kept up to row 2200"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Imported r;
        import_1la(r, [&](const fs::path& f) { write_file_bytes(f / file, c.content); });
        ASSERT_EQ(r.status, "Import completed");
        EXPECT_EQ(lines_naming(*r.ui, file), c.lines) << r.ui->transcript_text();
        const Data_Point* p = point_with_id(r.map(), 12);
        for (const Electrogram* e : {&p->Roving_Signal, &p->Reference_Signal, &p->ECG_Signal, &p->ECG_Leads[11]})
            ASSERT_EQ(e->Samples.size(), c.rows) << e->Name;
        const int last = static_cast<int>(c.rows) - 1;
        int first_wrong = -1;  // every sample of the roving signal in its place
        for (int row = last; row >= 0; --row)
            if (p->Roving_Signal.Samples[static_cast<std::size_t>(row)] != sample(2, row)) first_wrong = row;
        EXPECT_EQ(first_wrong, -1);
        EXPECT_DOUBLE_EQ(p->Roving_Signal.Samples.back(), sample(2, last));  // 20A_1-2, column 2
        EXPECT_DOUBLE_EQ(p->ECG_Leads[11].Samples.back(), sample(16, last));  // V6, column 16
        EXPECT_DOUBLE_EQ(p->Roving_Signal.Samples[1234], sample(2, 1234));
        EXPECT_EQ(p->Reference_Annotation, 1250);
        EXPECT_EQ(p->LAT_Annotation, 1262);
    }
}

// Blank lines (none, or blanks and tabs only) after the last row are no rows: a short
// file ending in them reads with every sample, and is told as short, not damaged. A blank
// line with a row after it is a row lost, and ends the data with its line (beside the
// line of the channels the fixture lacks). Fixture: three_column_file
// with rows 1 2 3 / 4 5 6 / 7 8 9; the roving signal is column 2, the ECG signal column 3,
// gain 0.003.
TEST(CartoEcg, BlankLinesAfterTheLastRowAreNoRows) {
    const std::string file = "1-LA_P12_ECG_Export.txt";
    const std::string short_file = file + ": ended early: 3 of 2500 rows read";
    const struct {
        const char* what;
        std::vector<std::string> rows;  // lines after the heading
        const char* after;              // bytes after the last line's end
        std::vector<double> roving, ecg;  // raw values
        std::string line;                 // naming the file
    } cases[] = {
        {"one blank line", {"1 2 3", "4 5 6", "7 8 9", ""}, "", {2, 5, 8}, {3, 6, 9}, short_file},
        {"three blank lines, one of blanks", {"1 2 3", "4 5 6", "7 8 9", "", " \t ", ""}, "", {2, 5, 8}, {3, 6, 9},
         short_file},
        {"a last line of blanks without an end", {"1 2 3", "4 5 6", "7 8 9"}, "\t ", {2, 5, 8}, {3, 6, 9},
         short_file},
        {"a blank line between rows", {"1 2 3", "", "4 5 6", "7 8 9", ""}, "", {2}, {3},
         file + ": row 2 has 0 of 3 numbers; signals kept up to row 1"},
        {"a line of blanks between rows", {"1 2 3", "4 5 6", "\t", "7 8 9"}, "", {2, 5}, {3, 6},
         file + ": row 3 has 0 of 3 numbers; signals kept up to row 2"},
    };
    for (const char* eol : {"\n", "\r\n", "\r", "\r\r\n"}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", line ends " + testing::PrintToString(std::string(eol)));
            Imported r;
            import_1la(r, [&](const fs::path& f) {
                write_file_bytes(f / file, three_column_file(eol, " ", c.rows) + c.after);
            });
            ASSERT_EQ(r.status, "Import completed");
            const std::vector<std::string> expected = {file + ": " + THREE_COLUMNS_MISSING, c.line};
            EXPECT_EQ(lines_naming(*r.ui, file), expected) << r.ui->transcript_text();
            std::vector<double> roving, ecg;
            for (double raw : c.roving) roving.push_back(raw * 0.003);
            for (double raw : c.ecg) ecg.push_back(raw * 0.003);
            const Data_Point* p = point_with_id(r.map(), 12);
            EXPECT_EQ(p->Roving_Signal.Samples, roving);
            EXPECT_EQ(p->ECG_Signal.Samples, ecg);
            EXPECT_EQ(p->Reference_Signal.Samples.size(), c.roving.size());  // column 1
        }
    }
}
