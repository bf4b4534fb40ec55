// The kappa overlap batches (recording windows against [0, 30] s, S1 against S2) and the
// pattern map files' export, run without a window over folders of small AcQMap studies
// and compared as bytes. (The handlers' prompts are tested in tests/mainform/test_kappa.cpp.)

#include <cmath>
#include <filesystem>

#include "io/case_batch.h"
#include "io/csv_table.h"
#include "io/patterns_file.h"
#include "numerics/no_value.h"
#include "support/file_bytes.h"
#include "support/kappa_study_builder.h"
#include "surface/pattern_cutoff.h"
#include "workflows/kappa_batches.h"
#include "workflows/workflow_fixture.h"

namespace fs = std::filesystem;

namespace {

// The scripted folder choice must carry this same caption in the Kappa and in the pattern export
// tests.
const std::string KAPPA_FOLDER_CAPTION = "Select folder with Zentrel studies";

// Four name columns and 3 patterns x 5 windows x 3 cells make 49 columns. The text ends with a
// comma, as the rows do, so the number of commas equals the number of columns.
const std::string WINDOWS_HEADER =
    "FileName,Ablation_Stage,Chamber,S1S2,"
    "LIA_5s_to_30s_kappa,CI_low,CI_high,LIA_10s_to_30s_kappa,CI_low,CI_high,LIA_15s_to_30s_kappa,CI_low,CI_high,"
    "LIA_20s_to_30s_kappa,CI_low,CI_high,LIA_25s_to_30s_kappa,CI_low,CI_high,"
    "LRA_5s_to_30s_kappa,CI_low,CI_high,LRA_10s_to_30s_kappa,CI_low,CI_high,LRA_15s_to_30s_kappa,CI_low,CI_high,"
    "LRA_20s_to_30s_kappa,CI_low,CI_high,LRA_25s_to_30s_kappa,CI_low,CI_high,"
    "Focal_5s_to_30s_kappa,CI_low,CI_high,Focal_10s_to_30s_kappa,CI_low,CI_high,Focal_15s_to_30s_kappa,CI_low,"
    "CI_high,Focal_20s_to_30s_kappa,CI_low,CI_high,Focal_25s_to_30s_kappa,CI_low,CI_high,";
// Five name columns and 3 patterns x 3 cells: 14 columns, again with a comma after the last.
const std::string EVERY_SECOND_HEADER =
    "FileName,Ablation_Stage,Chamber,S1S2,Segment_Duration,LIA_kappa,LIA_CI_low,LIA_CI_high,LRA_kappa,LRA_CI_low,"
    "LRA_CI_high,Focal_kappa,Focal_CI_low,Focal_CI_high,";
const std::string S1S2_HEADER =
    "FileName,Ablation_Stage,Chamber,LIA_S1_to_S2_kappa,CI_low,CI_high,LRA_S1_to_S2_kappa,CI_low,CI_high,"
    "Focal_S1_to_S2_kappa,CI_low,CI_high,";
const std::string PER_VERTEX_HEADER = "FileName,Chamber,Vertex_Id,LIA_S1,LIA_S2,LRA_S1,LRA_S2,Focal_S1,Focal_S2,";

// The header and the rows of a master file (rows begin with a line end).
struct Master_File {
    // The text before the first line end, or the whole text when there is none.
    std::string header;
    std::vector<std::string> rows;
};

// Cuts the text at its line ends. Since a line end opens a row, a file that finished with one
// would give an extra empty row, so the tests' row counts also catch a stray line end at the end
// of the file.
Master_File read_master(const fs::path& path) {
    const std::string text = read_file_bytes(path);
    Master_File file;
    std::size_t start = 0, end = text.find('\n');
    file.header = text.substr(0, end);
    // A file with only a header has no line end, so the loop is not entered and rows stays empty.
    while (end != std::string::npos) {
        start = end + 1;
        end = text.find('\n', start);
        // The last row has no line end behind it and runs to the end of the text; end is then
        // npos, which also ends the loop.
        file.rows.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    }
    return file;
}

// std::count returns a signed number; the cast lets the tests compare it with unsigned literals.
std::size_t comma_count(const std::string& row) { return static_cast<std::size_t>(std::count(row.begin(), row.end(), ',')); }

// Compares whole lines of the progress log, so a line that merely contains the text does not
// count.
bool logged_line(const Scripted_User_Interaction& ui, const std::string& line) {
    const std::vector<std::string> log = progress_log(ui);
    return std::find(log.begin(), log.end(), line) != log.end();
}

// Writes a study that loads but has one map too few for these batches, which then fail the case
// with "fewer than 2 maps". It talks to its own quiet interaction, so nothing from the save lands
// among the messages a test checks.
void save_one_map_study(const fs::path& path) {
    STUDY_Class study;
    fill_acq_study(study, {kappa_s1_map()});
    Scripted_User_Interaction quiet;
    quiet.allow_unexpected_messages();
    study.save_study(path.string(), quiet);
}

}  // namespace

// Shared by both suites below through the two aliases. A test fills `cases` with study files,
// scripts the folder choice, runs one batch on the bench and then compares the files written, the
// progress log and the closing message.
class Kappa_Test : public ::testing::Test {
protected:
    void SetUp() override {
        ui.allow_unexpected_messages();
        fs::create_directories(cases);
    }
    // Expects exactly one message since the last clear_messages(), so a test that runs several
    // batches must clear between them. A failed ASSERT leaves only this helper, not the test that
    // called it.
    void expect_closing(const std::string& text) {
        ASSERT_EQ(ui.messages().size(), 1u) << ui.transcript_text();  // no box before the closing one
        EXPECT_EQ(ui.messages().back(), text);
        EXPECT_TRUE(w.show_messages);
    }
    Workflow_Bench w;
    // A reference into the bench, so it has to be declared after w; likewise cases is built from
    // tmp and has to follow it.
    Scripted_User_Interaction& ui = w.ui;
    Temp_Folder tmp;
    fs::path cases = tmp / "cases";
};

using KappaBatches = Kappa_Test;
using PatternsExport = Kappa_Test;

//==== Kappa over recording windows =======================================================

TEST_F(KappaBatches, FiveSecondWindowsGiveTwoRowsPerFile) {
    // Stage and S1 or S2 in the expected rows come from the file name, but the chamber comes from
    // the map's position: "P2 S2 postPVI RA" still gives an LA row for its first map and an RA row
    // for its second.
    save_kappa_study(cases / "P1 S1 prePVI.zentrel", kappa_s1_map(), kappa_s1_map());
    save_kappa_study(cases / "P2 S2 postPVI RA.zentrel", kappa_s2_map(), kappa_s2_map());
    save_one_map_study(cases / "A one map.zentrel");
    ui.expect_choose_folder(KAPPA_FOLDER_CAPTION, cases.string());
    run_kappa_windows_batch(w.bench(), {12.5, false});
    ui.verify();
    const Master_File master = read_master(cases / "MASTER_KAPPA_FILE Cutoff=12.5.csv");
    EXPECT_EQ(master.header, WINDOWS_HEADER);
    // Two good files x two chambers. The one-map study leaves no row, not even an empty one.
    ASSERT_EQ(master.rows.size(), 4u);
    const char* const starts[] = {"P1 S1 prePVI,prePVI,LA,S1,", "P1 S1 prePVI,prePVI,RA,S1,",
                                  "P2 S2 postPVI RA,postPVI,LA,S2,", "P2 S2 postPVI RA,postPVI,RA,S2,"};
    for (std::size_t r = 0; r < 4; ++r) {
        EXPECT_EQ(master.rows[r].rfind(starts[r], 0), 0u) << master.rows[r];
        // One comma per column of WINDOWS_HEADER: 4 + 45 = 49. Empty bound cells keep their
        // commas, so the columns stay aligned.
        EXPECT_EQ(comma_count(master.rows[r]), 49u) << master.rows[r];
    }
    // No Focal occurrence: every Focal kappa is -1000 with two empty bound cells.
    EXPECT_NE(master.rows[0].find(",-1000,,,-1000,,,-1000,,,-1000,,,-1000,,,"), std::string::npos);
    // The same text is used twice: as a line of the progress log and below the counts of the
    // closing message.
    const std::string failure = (cases / "A one map.zentrel").string() + ": fewer than 2 maps";
    EXPECT_TRUE(logged_line(ui, failure));
    expect_closing("Done\n2 cases succeeded, 0 skipped, 1 failed\n" + failure);
}

// One row for each chamber and each segment length from 1 to 29 s, all measured against the full
// 30 s: 2 x 29 = 58 rows.
TEST_F(KappaBatches, EverySecondGivesFiftyEightRowsPerFile) {
    save_kappa_study(cases / "P1 S1 prePVI.zentrel", kappa_s1_map(), kappa_s2_map());
    ui.expect_choose_folder(KAPPA_FOLDER_CAPTION, cases.string());
    run_kappa_windows_batch(w.bench(), {30.0, true});
    ui.verify();
    const Master_File master = read_master(cases / "MASTER_KAPPA_FILE Cutoff=30.csv");
    EXPECT_EQ(master.header, EVERY_SECOND_HEADER);
    ASSERT_EQ(master.rows.size(), 58u);
    for (std::size_t r = 0; r < 58; ++r) {
        // The chamber is the outer order and the segment the inner one: row 28 is LA with 29, row
        // 29 is RA with 1.
        const std::string start = std::string("P1 S1 prePVI,prePVI,") + (r < 29 ? "LA" : "RA") + ",S1," +
                                  std::to_string(r % 29 + 1) + ",";
        EXPECT_EQ(master.rows[r].rfind(start, 0), 0u) << master.rows[r];
        EXPECT_EQ(comma_count(master.rows[r]), 14u) << master.rows[r];
    }
    // Every kappa is the plain service's on the loaded maps, without the onset index.
    STUDY_Class plain;
    Scripted_User_Interaction quiet;
    quiet.allow_unexpected_messages();
    // An empty string means the case was loaded; otherwise the text says why not, and going on
    // would read maps that are not there.
    ASSERT_EQ(load_case_study(plain, cases / "P1 S1 prePVI.zentrel", quiet), "");
    Csv_Table expected(EVERY_SECOND_HEADER);
    for (int geometry = 0; geometry < 2; ++geometry)
        for (int n = 1; n <= 29; ++n) {
            expected.new_row().cell("P1 S1 prePVI").cell("prePVI").cell(geometry == 0 ? "LA" : "RA").cell("S1").cell(n);
            for (const std::string& kind : PATTERN_KINDS) {
                // Declared inside the loop so that bounds left unset for one kind cannot carry
                // over from the kind before.
                double low = NAN, high = NAN;
                // The window from 0 to n against the one from 0 to 30 s, with the cutoff of 30
                // that the batch was given. The bounds come back through low and high.
                const double kappa =
                    plain.Surfaces[static_cast<std::size_t>(geometry)].get_kappa_overlap(kind, 30.0, 0, n, 0, 30.0,
                                                                                         low, high);
                expected.cell(kappa).cell(low).cell(high);
            }
        }
    // Comparing bytes pins the number format, the order of the cells and the missing line end
    // after the last row, not just the values.
    EXPECT_EQ(read_file_bytes(cases / "MASTER_KAPPA_FILE Cutoff=30.csv"),
              expected.text(Csv_Layout::Rows_Begin_With_Line_End));
    EXPECT_TRUE(logged_line(ui, "File: P1 S1 prePVI.zentrel chamber= 0 segment=1"));
    EXPECT_TRUE(logged_line(ui, "File: P1 S1 prePVI.zentrel chamber= 1 segment=29"));
    expect_closing("Done\n1 cases succeeded, 0 skipped, 0 failed");
}

// The ends of a run without a result: no cases still gives a master with its header, a cancelled
// choice gives a bare "Done" without counts, and a master that cannot be written is named in the
// closing message.
TEST_F(KappaBatches, EmptyFolderCancelAndAnUnwritableMaster) {
    for (const bool every_second : {false, true}) {
        SCOPED_TRACE(every_second);
        const auto run = [&] { run_kappa_windows_batch(w.bench(), {30.0, every_second}); };
        // Both passes write a master of the same name, so each gets its own folder; otherwise the
        // second would not start empty.
        const fs::path empty = tmp / (every_second ? "empty 1" : "empty 2");
        fs::create_directories(empty);
        ui.expect_choose_folder(KAPPA_FOLDER_CAPTION, empty.string());
        run();
        // The header alone, without a line end, because line ends belong to the rows.
        EXPECT_EQ(read_file_bytes(empty / "MASTER_KAPPA_FILE Cutoff=30.csv"),
                  every_second ? EVERY_SECOND_HEADER : WINDOWS_HEADER);
        expect_closing("Done\n0 cases succeeded, 0 skipped, 0 failed");
        ui.clear_messages();
        ui.expect_choose_folder(KAPPA_FOLDER_CAPTION, std::nullopt);
        run();
        expect_closing("Done");
        ui.clear_messages();
    }
    // The master's name taken by a folder: the write fails, is named, and the folder stays.
    const fs::path blocked = tmp / "blocked";
    // A folder holding the master's name makes the write fail without depending on file
    // permissions, which root may bypass.
    fs::create_directories(blocked / "MASTER_KAPPA_FILE Cutoff=30.csv");
    ui.expect_choose_folder(KAPPA_FOLDER_CAPTION, blocked.string());
    run_kappa_windows_batch(w.bench(), {30.0, false});
    ui.verify();
    // The failed write shares the box with the closing text and does not open a second one.
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_NE(ui.messages()[0].find("MASTER_KAPPA_FILE Cutoff=30.csv"), std::string::npos) << ui.messages()[0];
    EXPECT_EQ(ui.messages()[0].rfind("Done\n", 0), 0u);
    EXPECT_TRUE(fs::is_directory(blocked / "MASTER_KAPPA_FILE Cutoff=30.csv"));
}

//==== Kappa between S1 and S2 ============================================================

TEST_F(KappaBatches, OnePairWithTheLastListedPartner) {
    // S1 and S2 files are paired by the rest of the name, here P1 and prePVI.
    save_kappa_study(cases / "P1 S1 prePVI.zentrel", kappa_s1_map(), kappa_s1_map());
    // Two partners of P1 prePVI whatever their chamber; the one listed last is used.
    save_kappa_study(cases / "P1 S2 prePVI LA.zentrel", kappa_s1_map(), kappa_s1_map());
    // A space sorts before a dot, so this file is listed after "P1 S2 prePVI LA". The other
    // partner holds the same maps as the S1 file and would give an LIA kappa of 1, so the 0.4
    // below shows which one was used.
    save_kappa_study(cases / "P1 S2 prePVI.zentrel", kappa_s2_map(), kappa_s2_map());
    save_kappa_study(cases / "P9 S2 prePVI.zentrel", kappa_s2_map(), kappa_s2_map());  // S2 alone
    ui.expect_choose_folder(KAPPA_FOLDER_CAPTION, cases.string());
    run_s1s2_kappa_batch(w.bench(), 30.0);
    ui.verify();
    // The LIA cells fit Cohen's kappa for 50 nodes with an observed agreement of 0.7 and a chance
    // agreement of 0.5: (0.7 - 0.5) / 0.5 = 0.4, and 1.96 x sqrt(0.7 x 0.3 / 50) / 0.5 = 0.254045
    // to either side. LRA agrees fully; Focal occurs in neither study and gets -1000 with empty
    // bounds.
    const std::string cells = "0.4,0.145955,0.654045,1,1,1,-1000,,,";
    EXPECT_EQ(read_file_bytes(cases / "MASTER_KAPPA_FILE S1 vs. S2 Cutoff=30.csv"),
              S1S2_HEADER + "\nP1 S1 prePVI,prePVI,LA," + cells + "\nP1 S1 prePVI,prePVI,RA," + cells);
    const Master_File vertices = read_master(cases / "P1 prePVI Cutoff=30 PER VERTEX OCCURRENCES.csv");
    EXPECT_EQ(vertices.header, PER_VERTEX_HEADER);
    ASSERT_EQ(vertices.rows.size(), 100u);
    for (const char* chamber : {"LA", "RA"}) {
        // The 100 rows are 50 nodes of LA followed by 50 of RA, so RA's node 22 is row 72.
        const std::size_t first = std::string(chamber) == "LA" ? 0 : 50;
        const std::string name = std::string("P1 prePVI,") + chamber + ",";
        EXPECT_EQ(vertices.rows[first], name + "0,2,2,2,2,0,0,");                      // both
        EXPECT_EQ(vertices.rows[first + 22], name + "22,2,0,0,0,0,0,");                // S1 only
        EXPECT_EQ(vertices.rows[first + 30], name + "30,0,2,0,0,0,0,");                // S2 only
        // The empty cells are the LIA and LRA ones of both studies. Focal has no occurrences to
        // cut and keeps its 0.
        EXPECT_EQ(vertices.rows[first + 38], name + "38,,,,,0,0,");  // cut: no values, empty cells
        EXPECT_EQ(vertices.rows[first + 49], name + "49,0,0,0,0,0,0,");
    }
    // The name is built from patient and stage only; the chamber word of a partner's name does not
    // enter it.
    EXPECT_FALSE(fs::exists(cases / "P1 prePVI LA Cutoff=30 PER VERTEX OCCURRENCES.csv"));
    EXPECT_EQ(w.second_study.Surfaces.size(), 2u);  // the partner stays loaded
    // The S2 files count as succeeded too, P9 without an S1 included, although no row begins with
    // their names: 1 S1 file + 3 S2 files = 4.
    expect_closing("Done\n4 cases succeeded, 0 skipped, 0 failed");
}

// Three pairings in one run: P2 has two S1 files for one S2 file, P3 has 50 nodes against 40, and
// P4 has a partner that is no study. None of them may stop the others.
TEST_F(KappaBatches, SharedPartnerDifferentNodeCountsAndAPartnerThatFailsToLoad) {
    save_kappa_study(cases / "P2 S1 postPVI LA.zentrel", kappa_s1_map(), kappa_s1_map());
    save_kappa_study(cases / "P2 S1 postPVI RA.zentrel", kappa_s2_map(), kappa_s2_map());
    save_kappa_study(cases / "P2 S2 postPVI.zentrel", kappa_s2_map(), kappa_s2_map());
    const Surface_Class forty = kappa_map(4, {{"LIA", nodes_from(0, 30)}});
    save_kappa_study(cases / "P3 S1 prePVI.zentrel", kappa_s1_map(), kappa_s1_map());
    save_kappa_study(cases / "P3 S2 prePVI.zentrel", forty, forty);
    save_kappa_study(cases / "P4 S1 prePVI.zentrel", kappa_s1_map(), kappa_s1_map());
    write_file_bytes(cases / "P4 S2 prePVI.zentrel", "not a study");
    ui.expect_choose_folder(KAPPA_FOLDER_CAPTION, cases.string());
    run_s1s2_kappa_batch(w.bench(), 30.0);
    ui.verify();

    // Both S1 files of P2 lead to this one name. The LA file is listed first and takes it; the RA
    // file must not overwrite it and gets the "(2)" name.
    const std::string plain = "P2 postPVI Cutoff=30 PER VERTEX OCCURRENCES.csv";
    const std::string second = "P2 postPVI Cutoff=30 PER VERTEX OCCURRENCES (2).csv";
    EXPECT_TRUE(logged_line(ui, plain + " already written in this run: writing " + second));
    // The LA file's S1 differs from S2 at node 22; the RA file's S1 equals S2.
    EXPECT_EQ(read_master(cases / plain).rows.at(22), "P2 postPVI,LA,22,2,0,0,0,0,0,");
    EXPECT_EQ(read_master(cases / second).rows.at(22), "P2 postPVI,LA,22,0,0,0,0,0,0,");

    const Master_File master = read_master(cases / "MASTER_KAPPA_FILE S1 vs. S2 Cutoff=30.csv");
    // Nine commas for the nine kappa and bound cells, so rows without a kappa still fill the 12
    // columns of S1S2_HEADER.
    const std::string empty_cells = ",,,,,,,,,";
    EXPECT_EQ(master.rows, (std::vector<std::string>{
                               "P2 S1 postPVI LA,postPVI,LA,0.4,0.145955,0.654045,1,1,1,-1000,,,",
                               "P2 S1 postPVI LA,postPVI,RA,0.4,0.145955,0.654045,1,1,1,-1000,,,",
                               "P2 S1 postPVI RA,postPVI,LA,1,1,1,1,1,1,-1000,,,",
                               "P2 S1 postPVI RA,postPVI,RA,1,1,1,1,1,1,-1000,,,",
                               "P3 S1 prePVI,prePVI,LA," + empty_cells,
                               "P3 S1 prePVI,prePVI,RA," + empty_cells,
                           }));
    // The message follows each row of the pair whose node counts differ.
    const std::vector<std::string> log = progress_log(ui);
    EXPECT_EQ(std::count(log.begin(), log.end(), "vertices numbers differ between S1 and S2"), 2);
    const Master_File p3 = read_master(cases / "P3 prePVI Cutoff=30 PER VERTEX OCCURRENCES.csv");
    ASSERT_EQ(p3.rows.size(), 100u);
    // Node 39 exists in both studies; its empty cells are values that were cut, and the LRA_S2 and
    // Focal cells keep 0.
    EXPECT_EQ(p3.rows[39], "P3 prePVI,LA,39,,,,0,0,0,");
    // From node 40 on the S2 map has no nodes, so each S2 cell is empty while the S1 cells keep
    // their numbers. The rows still run to the larger count, 50 per chamber.
    EXPECT_EQ(p3.rows[40], "P3 prePVI,LA,40,0,,0,,0,,");
    EXPECT_EQ(p3.rows[99], "P3 prePVI,RA,49,0,,0,,0,,");

    EXPECT_FALSE(fs::exists(cases / "P4 prePVI Cutoff=30 PER VERTEX OCCURRENCES.csv"));
    // The failure is booked on the S1 file and names the partner and the partner's own reason.
    const std::string failure = (cases / "P4 S1 prePVI.zentrel").string() + ": partner " +
                                (cases / "P4 S2 prePVI.zentrel").string() + ": not a workspace file";
    EXPECT_TRUE(logged_line(ui, failure));
    // Seven files: the three of P2 and the two of P3 succeed, differing node counts included. P4's
    // S1 file fails, and its S2 file, being no study, is skipped when its own turn comes.
    expect_closing("Done\n5 cases succeeded, 1 skipped, 1 failed\n" + failure);
}

//==== Pattern map files ==================================================================

TEST_F(PatternsExport, TwoFilesPerStudyNamedAfterTheEntry) {
    // Three nodes here against six in the other map of a.zentrel, so the two files cannot be mixed
    // up unnoticed.
    Surface_Class three = acq_grid_map(3, 1, 20, 1.0);
    finish_acq_map(three);
    save_kappa_study(cases / "a.zentrel", three, cutoff_fixture_map());
    save_kappa_study(cases / "b.zentrel", three, three);
    // Takes the name of b's RA file, so that study fails while a.zentrel, handled in the same run,
    // still succeeds.
    fs::create_directories(cases / "b.zentrel cutoff=30.RA.patterns");  // cannot be written
    save_one_map_study(cases / "c.zentrel");
    ui.expect_choose_folder(KAPPA_FOLDER_CAPTION, cases.string());
    run_pattern_maps_export_batch(w.bench(), 30.0);
    ui.verify();
    // The first line is the number of nodes, then one line per node with a number for each of the
    // three patterns and a space after each number.
    EXPECT_EQ(read_file_bytes(cases / "a.zentrel cutoff=30.LA.patterns"), "3\n0 0 0 \n0 0 0 \n0 0 0 \n");
    // LIA onsets: node 1 once (cut: -10000), node 4 twice.
    EXPECT_EQ(read_file_bytes(cases / "a.zentrel cutoff=30.RA.patterns"),
              "6\n0 0 0 \n-10000 0 0 \n0 0 0 \n0 0 0 \n2 0 0 \n0 0 0 \n");
    EXPECT_TRUE(logged_line(ui, "File: a.zentrel chamber= 0"));
    EXPECT_TRUE(logged_line(ui, "File: a.zentrel chamber= 1"));
    const std::vector<std::string> messages = ui.messages();
    ASSERT_EQ(messages.size(), 1u) << ui.transcript_text();
    // Only the start is compared in full, as the wording after "Cannot replace" is left open. The
    // counts cover a, b and c; the folder named like an output is not taken for a case.
    EXPECT_EQ(messages[0].rfind("Done\n1 cases succeeded, 0 skipped, 2 failed\n", 0), 0u) << messages[0];
    EXPECT_NE(messages[0].find((cases / "b.zentrel").string() + ": Cannot replace"), std::string::npos);
    EXPECT_NE(messages[0].find((cases / "c.zentrel").string() + ": fewer than 2 maps"), std::string::npos);
}
