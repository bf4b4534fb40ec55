// CARTO electrogram export files: which point a file fills, the columns of each signal,
// gain, rows, leads, the reference option, and files that are skipped or refused.

#include "test_carto_support.h"

#include <gtest/gtest.h>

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

}  // namespace

TEST(io_carto_ecg, ColumnsNamesGainAndRows) {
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

TEST(io_carto_ecg, EachFileFillsTheNamedPointOnly) {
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

TEST(io_carto_ecg, WithoutLeadsOptionAndWithCsReference) {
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

TEST(io_carto_ecg, UnsupportedVersionEndsTheMap) {
    Imported r;
    import_1la(r, [](const fs::path& f) {
        // The first of the map's files in listing order.
        for (const std::string& name : Folder_Listing(f).names_containing("_ECG_Export.txt"))
            if (name.rfind("1-LA_", 0) == 0) {
                EXPECT_EQ(name, "1-LA_P120_ECG_Export.txt");
                replace_line(f / name, 0, "ECG_Export_3.0");
                break;
            }
    });
    EXPECT_EQ(r.status, "Unsupported ECG file version: 'ECG_Export_3.0' Contact Support.");
    EXPECT_EQ(r.map().Surface_Node_Set.size(), 4u);
    ASSERT_EQ(r.map().Data_Point_Set.at(0).Data_Points.size(), 3u);
    for (const Data_Point& p : r.map().Data_Point_Set[0].Data_Points) EXPECT_TRUE(p.Roving_Signal.Samples.empty());
    EXPECT_TRUE(r.map().Ablation_Points.empty());
}

TEST(io_carto_ecg, ShortRowKeepsSignalsEqual) {
    Imported r;
    import_1la(r, [](const fs::path& f) { replace_line(f / "1-LA_P12_ECG_Export.txt", 4 + 100, "1 2 3"); });
    ASSERT_EQ(r.status, "Import completed");
    const Data_Point* p = point_with_id(r.map(), 12);
    for (const Electrogram* e : {&p->Roving_Signal, &p->Reference_Signal, &p->ECG_Signal, &p->ECG_Leads[11]})
        EXPECT_EQ(e->Samples.size(), 100u);
}

TEST(io_carto_ecg, NonNumberRowEndsTheData) {
    Imported r;
    import_1la(r, [](const fs::path& f) {
        std::string row;
        for (int c = 0; c < ECG_COLUMNS; ++c) row += c == 7 ? "x " : "1 ";
        replace_line(f / "1-LA_P12_ECG_Export.txt", 4 + 5, row);
    });
    EXPECT_EQ(point_with_id(r.map(), 12)->Channel_Signals[1].Samples.size(), 5u);
}

TEST(io_carto_ecg, SkippedFiles) {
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
}

TEST(io_carto_ecg, SamplesAreAppendedAndCountersShown) {
    Imported r;
    import_1la(r, [](const fs::path& f) {
        write_ecg_file(f / "1-LA_P12_x_ECG_Export.txt", ecg_header_lines(), false, 10);
    });
    ASSERT_EQ(r.status, "Import completed");
    EXPECT_EQ(point_with_id(r.map(), 12)->Roving_Signal.Samples.size(), 2510u);
    EXPECT_DOUBLE_EQ(point_with_id(r.map(), 12)->Roving_Signal.Samples[2503], sample(2, 3));
    EXPECT_TRUE(has_line(*r.ui, "Importing electrogram file 2/4"));
    EXPECT_TRUE(has_line(*r.ui, "Importing electrogram file 5/4"));
}

// More files than are read side by side at once: the samples, names and progress
// lines are those of reading the files one by one in list order.
TEST(io_carto_ecg, ManyFilesKeepListOrder) {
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
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[lines.size() - 4], "Electrogram file 1-LA_Y_P999_ECG_Export.txt names no point of the map: skipped");
    EXPECT_EQ(lines[lines.size() - 3], "Importing electrogram file 72/71");
}
