// The VuRad master files run without a window: the global file (two rows per VuRad
// study, its time-shift column measured without the signal analysis window), the
// regional file, the regional file of single LA maps and the per-data-point files, over
// small fixture folders, read back as bytes. (The window's handlers, which only call
// these, are tested in tests/mainform/test_vurad_global.cpp and test_vurad_regional.cpp.)

#include <algorithm>
#include <filesystem>
#include <variant>

#include "io/case_batch.h"
#include "io/csv_row_sink.h"
#include "io/csv_table.h"
#include "numerics/no_value.h"
#include "support/file_size_limit.h"
#include "support/today_at.h"
#include "support/vurad_study_builder.h"
#include "surface/pattern_cutoff.h"
#include "surface/recurrence.h"
#include "surface/vurad_master.h"
#include "surface/vurad_regional.h"
#include "workflows/lara_time_shifts.h"
#include "workflows/picture_descriptions.h"
#include "workflows/study_steps.h"
#include "workflows/vurad_batches.h"
#include "workflows/workflow_fixture.h"

namespace fs = std::filesystem;
using Answer = User_Interaction::Answer;

namespace {

const std::string STUDIES_FOLDER = "Select folder with Zentrel studies";
const std::string PHASE_QUESTION = "Calculate phase and save studies?";

// The cells of a line and the lines of a file.
std::vector<std::string> cells(const std::string& line) { return split_text(line, ','); }
std::vector<std::string> lines(const std::string& text) { return split_text(text, '\n'); }

// The cell text of a real as the master file writes it; empty for NO_VALUE.
std::string percent_cell(double percent) {
    if (percent == NO_VALUE || std::isnan(percent)) return "";
    char text[32];
    std::snprintf(text, sizeof text, "%g", percent);
    return text;
}

// The diagrams the window was given to show (not waited for) under the caption.
long shown_diagrams(const Recording_Window_Refresh& refresh, const std::string& caption) {
    return std::count_if(refresh.shown.begin(), refresh.shown.end(), [&](const Picture& picture) {
        const Diagram_Picture* diagram = std::get_if<Diagram_Picture>(&picture);
        return diagram && diagram->Caption == caption;
    });
}

enum class Vurad_Command { Global, Regional, Single_Map, Point_By_Point, Export };

class VuradBatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        int calls = 0;
        w.clock = [calls]() mutable { return calls++ == 0 ? today_at(10, 0, 0) : today_at(10, 0, 5); };
    }
    // The batch on the folder with messages allowed; the phase question answered when given.
    void run(Vurad_Command command, const fs::path& folder, std::optional<Answer> answer = std::nullopt) {
        ui.expect_choose_folder(STUDIES_FOLDER, folder.string());
        if (answer) ui.expect_question(PHASE_QUESTION, *answer);
        ui.allow_unexpected_messages();
        start(command);
        ui.verify();
    }
    void start(Vurad_Command command) {
        switch (command) {
        case Vurad_Command::Global: return run_vurad_global_batch(w.bench());
        case Vurad_Command::Regional: return run_vurad_regional_batch(w.bench());
        case Vurad_Command::Single_Map: return run_single_map_regional_batch(w.bench());
        case Vurad_Command::Point_By_Point: return run_per_data_point_batch(w.bench(), Per_Point_Cells::Point_By_Point);
        case Vurad_Command::Export: return run_per_data_point_batch(w.bench(), Per_Point_Cells::Export);
        }
    }
    // The global batch on the folder; the master file's text.
    std::string run_global(const fs::path& folder) {
        run(Vurad_Command::Global, folder);
        return read_file_bytes(folder / vurad_global_file_name());
    }
    const std::string closing_start = "Done. Start time: 10:00:00 stop time: 10:00:05\n";
    Workflow_Bench w;
    Scripted_User_Interaction& ui = w.ui;
    Temp_Folder tmp;
};

using VuradGlobal = VuradBatchTest;

}  // namespace

//==== VuRad global master file ===========================================================

TEST_F(VuradGlobal, TwoRowsPerVuradFileInListingOrderUnderTheGoldenHeader) {
    const fs::path folder = tmp / "vurad";
    write_vurad_folder(folder);
    const std::string text = run_global(folder);
    const std::string header = read_file_bytes(test_data("vurad/global_header.csv"));
    ASSERT_EQ(text.substr(0, header.size()), header);
    const std::vector<std::string> file_lines = lines(text);
    ASSERT_EQ(file_lines.size(), 5u);
    EXPECT_EQ(cells(file_lines[0]).size(), 86u);
    std::vector<std::vector<std::string>> rows;
    for (std::size_t i = 1; i < file_lines.size(); ++i) rows.push_back(cells(file_lines[i]));
    for (const auto& row : rows) {
        ASSERT_EQ(row.size(), 86u);
        EXPECT_EQ(row.back(), "");
    }

    // FileName, stage, chamber, S1S2 from the entry and the index.
    const std::vector<std::vector<std::string>> names = {
        {"P01 S1 prePVI", "prePVI", "LA", "S1"}, {"P01 S1 prePVI", "prePVI", "RA", "S1"},
        {"P02", "", "LA", ""}, {"P02", "", "RA", ""}};
    for (std::size_t r = 0; r < 4; ++r)
        EXPECT_EQ(std::vector<std::string>(rows[r].begin(), rows[r].begin() + 4), names[r]) << r;
    // AFCL category, gradient, channel, coherence flag, recurrence category; the
    // statistics (no spread on uniform maps); d = -15 in both rows; the recurrence of
    // identical phases: mean 1, SD 0.
    const std::vector<std::string> la_cells = {"1", "1", "to_be_filled", "1", "2", "200", "0", "0", "-15",
                                               "0.5", "0.5", "0", "0.25", "0.25", "0", "1"};
    const std::vector<std::string> ra_cells = {"2", "1", "to_be_filled", "1", "2", "215", "0", "0", "-15",
                                               "0.75", "0.75", "0", "0.375", "0.375", "0", "1"};
    for (std::size_t r = 0; r < 4; ++r) {
        EXPECT_EQ(std::vector<std::string>(rows[r].begin() + 4, rows[r].begin() + 20), r % 2 ? ra_cells : la_cells)
            << r;
        EXPECT_LT(std::abs(std::stod(rows[r][20])), 1e-12);
    }

    // The RA's deflections come 20 ms after the LA's: the LA is earlier every time, in
    // every row, measured without any window.
    for (std::size_t r = 0; r < 4; ++r) EXPECT_EQ(rows[r][21], "100") << r;
    // LIA is richest in the first rows' regions, LRA in the last; Focal is 0 everywhere,
    // so its first triangle wins.
    EXPECT_EQ(std::vector<std::string>(rows[0].begin() + 22, rows[0].begin() + 28),
              (std::vector<std::string>{"Anterior_LA", "41", "Anterior_RA", "47", "Anterior_LA", "41"}));

    // Per cutoff: counts, %time, islands, then entropies with empty shares (no Focal).
    for (const auto& row : rows)
        for (int g = 0; g < 3; ++g) {
            const std::size_t at = 28 + 19 * static_cast<std::size_t>(g);
            SCOPED_TRACE(at);
            EXPECT_EQ(row[at + 2], "0");  // Focal occurrences
            EXPECT_EQ(row[at + 5], "0");  // Focal %time
            for (std::size_t words : {at + 9, at + 14}) {
                EXPECT_FALSE(row[words].empty());
                EXPECT_EQ((std::vector<std::string>(row.begin() + static_cast<long>(words) + 1,
                                                    row.begin() + static_cast<long>(words) + 4)),
                          (std::vector<std::string>{"", "", ""}));
                EXPECT_FALSE(row[words + 4].empty());
            }
        }
    // Before any cutoff LIA counts 2 occurrences over 82 of 2000 samples and makes one
    // island of 5 cm2; LRA 1 occurrence, no node above 1.
    EXPECT_EQ(std::vector<std::string>(rows[0].begin() + 28, rows[0].begin() + 37),
              (std::vector<std::string>{"2", "1", "0", "4.1", "1.55", "0", "1", "0", "0"}));

    // "one.zentrel" failed with its path, "notes.txt" skipped, and only the closing box.
    EXPECT_EQ(ui.messages(), (std::vector<std::string>{closing_start + "2 cases succeeded, 1 skipped, 1 failed\n" +
                                                       (folder / "one.zentrel").string() + ": fewer than 2 maps"}));
    EXPECT_TRUE(w.show_messages);
    // The window was shown both chamber diagrams of both studies; the signal analysis
    // model was neither filled nor given other settings.
    EXPECT_EQ(shown_diagrams(w.refresh, "LA "), 2);
    EXPECT_EQ(shown_diagrams(w.refresh, "RA "), 2);
    EXPECT_TRUE(w.analysis.Signals_List.empty());
    EXPECT_EQ(w.analysis.Settings.Time_Shift_Cutoff, NL_Settings{}.Time_Shift_Cutoff);
}

// The time-shift column takes the signal analysis model's settings: peaks that no
// deflection of the fixture reaches leave the histogram without shifts, an empty cell.
TEST_F(VuradGlobal, TheTimeShiftColumnTakesTheAnalysisSettings) {
    const fs::path folder = tmp / "vurad";
    write_vurad_folder(folder);
    w.analysis.Settings.Peaks.Threshold = 1e6;
    const std::vector<std::string> file_lines = lines(run_global(folder));
    ASSERT_EQ(file_lines.size(), 5u);
    for (std::size_t row = 1; row < 5; ++row) EXPECT_EQ(cells(file_lines[row])[21], "") << row;
    EXPECT_EQ(w.analysis.Settings.Peaks.Threshold, 1e6);
}

TEST_F(VuradGlobal, OneTimeShiftRunServesBothRows) {
    const fs::path folder = tmp / "vurad";
    write_vurad_folder(folder);
    const std::vector<std::string> file_lines = lines(run_global(folder));
    // The LA row's cutoff passes come between the LA and the RA row: a second run after
    // them gives the same percentage the single run wrote in both rows.
    for (const auto& [file, row] : {std::pair{"P01 S1 prePVI.zentrel", 1}, std::pair{"P02.zentrel", 3}}) {
        Scripted_User_Interaction quiet;
        quiet.allow_unexpected_messages();
        ASSERT_EQ(load_batch_case(w.bench(), folder / file, quiet), "");
        const double first = lara_percent_LA_earlier(w.study.Surfaces, NL_Settings{}, quiet);
        for (double p : {0.0, 5.0, 30.0}) pattern_cutoff_pass(w.study.Surfaces[0], p, &quiet);
        const double second = lara_percent_LA_earlier(w.study.Surfaces, NL_Settings{}, quiet);
        EXPECT_TRUE(first == second || (std::isnan(first) && std::isnan(second))) << first << " " << second;
        EXPECT_EQ(cells(file_lines[static_cast<std::size_t>(row)])[21], percent_cell(first));
        EXPECT_EQ(cells(file_lines[static_cast<std::size_t>(row) + 1])[21], percent_cell(second));
    }
}

TEST_F(VuradGlobal, EmptyCancelledAndUnwritableFolders) {
    const fs::path empty = tmp / "empty";
    fs::create_directories(empty);
    EXPECT_EQ(run_global(empty), vurad_global_header());
    EXPECT_EQ(ui.messages(), std::vector<std::string>{closing_start + "0 cases succeeded, 0 skipped, 0 failed"});

    ui.clear_messages();
    ui.expect_choose_folder(STUDIES_FOLDER, std::nullopt);
    run_vurad_global_batch(w.bench());
    ui.verify();
    EXPECT_TRUE(ui.messages().empty());

    // The master file's name taken by a folder: nothing closed or loaded.
    const fs::path blocked = tmp / "blocked";
    write_vurad_folder(blocked);
    fs::create_directories(blocked / vurad_global_file_name());
    fill_vurad_study(w.study);
    ui.expect_choose_folder(STUDIES_FOLDER, blocked.string());
    run_vurad_global_batch(w.bench());
    ui.verify();
    EXPECT_EQ(ui.messages(), std::vector<std::string>{"Unable to create output file: " + vurad_global_file_name()});
    EXPECT_EQ(w.study.Surfaces.size(), 2u);
    EXPECT_EQ(w.study.Surfaces[0].Data_Point_Set[0].Data_Points[0].Roving_Signal.Name, "empty");
}

// A master file that cannot be written (a full disk) is named in the closing text, and
// the older file keeps its bytes.
TEST_F(VuradGlobal, AFailedWriteIsNamedAndKeepsTheOlderFile) {
    const fs::path folder = tmp / "vurad";
    write_vurad_folder(folder);
    write_file_bytes(folder / vurad_global_file_name(), "an older master file");
    ui.expect_choose_folder(STUDIES_FOLDER, folder.string());
    ui.allow_unexpected_messages();
    {
        File_Size_Limit full_disk(64);
        run_vurad_global_batch(w.bench());
    }
    ui.verify();
    EXPECT_EQ(read_file_bytes(folder / vurad_global_file_name()), "an older master file");
    ASSERT_FALSE(ui.messages().empty());
    const std::string closing = ui.messages().back();
    EXPECT_EQ(closing.rfind(closing_start.substr(0, closing_start.size() - 1) + "\nUnable to write " +
                                vurad_global_file_name() + ": ",
                            0),
              0u)
        << closing;
}

//==== Regional master files ================================================================

namespace {

constexpr int ROOF_LA = 44;
constexpr int LATERAL_LA = 43;
constexpr std::size_t POINTS = 24;

// The VuRad maps with the LA's Roof_LA triangles given to Lateral_LA (no triangle carries
// the Roof_LA id), on the LA's node 3 (Septal_LA) Focal at 20, 40 and 60 and LRA at
// 30: the region's words Focal>LRA, LRA>Focal and Focal>Focal; and on node 0
// (Anterior_LA) Focal at 100 and 120: the one word Focal>Focal.
std::vector<Surface_Class> regional_maps() {
    std::vector<Surface_Class> maps = vurad_maps();
    Surface_Class& la = maps[0];
    for (Geometry_Triangle& t : la.Triangles_Set)
        if (t.Segment_Id == ROOF_LA) t.Segment_Id = LATERAL_LA;
    for (int start : {20, 40, 60}) flag_cells(la, "Focal", 3, start, start + 5);
    flag_cells(la, "LRA", 3, 30, 35);
    for (int start : {100, 120}) flag_cells(la, "Focal", 0, start, start + 5);
    finish_acq_map(la);
    return maps;
}

// A recurrence diagram's mean 1 and SD 0 (up to rounding): identical phases.
void expect_full_recurrence(const std::vector<std::string>& row, std::size_t at) {
    EXPECT_EQ(row[at], "1");
    EXPECT_LT(std::abs(std::stod(row[at + 1])), 1e-12) << row[at + 1];
}

// The master file's rows, each split into its cells (the empty one after the last comma
// included); the header line checked against its golden file first.
std::vector<std::vector<std::string>> rows_of(const fs::path& file, const std::string& golden_header) {
    const std::string text = read_file_bytes(file);
    EXPECT_EQ(text.substr(0, golden_header.size()), golden_header) << file;
    std::vector<std::vector<std::string>> rows;
    const std::vector<std::string> file_lines = lines(text);
    for (std::size_t i = 1; i < file_lines.size(); ++i) rows.push_back(cells(file_lines[i]));
    return rows;
}

std::vector<std::string> slice(const std::vector<std::string>& row, std::size_t from, std::size_t to) {
    return {row.begin() + static_cast<long>(from), row.begin() + static_cast<long>(to)};
}

// A real as a master file writes it.
std::string cell_text(double x) {
    Csv_Table t;
    t.cell(x);
    return t.rows()[0][0];
}

std::string golden(const std::string& name) { return read_file_bytes(test_data("vurad_regional/" + name)); }

// The study of a workspace file as stored, without the post-load step.
void load_stored(STUDY_Class& study, const fs::path& file) {
    Scripted_User_Interaction quiet;
    quiet.allow_unexpected_messages();
    ASSERT_EQ(study.load_study(file.string(), quiet), 1);
}

bool contains_line(const std::vector<std::string>& lines, const std::string& text) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

}  // namespace

using VuradRegional = VuradBatchTest;
using SingleMapRegional = VuradBatchTest;
using PerDataPoint = VuradBatchTest;

TEST_F(VuradRegional, TenRegionRowsPerFileWithChamberCellsCategoriesAndEmptyRegions) {
    const fs::path folder = tmp / "regional";
    fs::create_directories(folder);
    const fs::path file = folder / "P01 S1 prePVI.zentrel";
    save_vurad_study(file, regional_maps());
    save_vurad_study(folder / "one.zentrel", {vurad_maps()[0]});
    write_file_bytes(folder / "notes.txt", "not a study\n");
    run(Vurad_Command::Regional, folder);

    const std::vector<std::vector<std::string>> rows = rows_of(folder / vurad_regional_file_name(), golden("regional_header.csv"));
    ASSERT_EQ(rows.size(), 10u);
    const std::vector<std::string> regions = {"Anterior_LA",  "Septal_LA",   "Lateral_LA",  "Roof_LA",     "Posterior_LA",
                                              "Inferior_LA", "Anterior_RA", "Septal_RA", "Lateral_RA", "Posterior_RA"};
    for (std::size_t r = 0; r < rows.size(); ++r) {
        SCOPED_TRACE(r);
        ASSERT_EQ(rows[r].size(), 58u);
        EXPECT_EQ(rows[r].back(), "");
        EXPECT_EQ(slice(rows[r], 0, 5),
                  (std::vector<std::string>{"P01 S1 prePVI", "prePVI", r < 6 ? "LA" : "RA", "S1", regions[r]}));
        // The chamber columns repeat the chamber's first row.
        const std::vector<std::string>& first = rows[r < 6 ? 0 : 6];
        for (std::size_t c : {5u, 7u, 9u, 10u, 11u, 12u, 16u, 17u, 18u, 22u, 23u, 24u, 28u, 29u})
            EXPECT_EQ(rows[r][c], first[c]) << c;
        // The global rule: LA 200 ms, RA 215 ms, difference -15 ms; identical phases recur.
        EXPECT_EQ(rows[r][5], afcl_category(r < 6 ? 200.0 : 215.0));
        EXPECT_EQ(rows[r][7], gradient_category(-15.0));
        EXPECT_EQ(rows[r][12], "-15");
        expect_full_recurrence(rows[r], 28);
        // No Focal but on Anterior_LA and Septal_LA: 0 occurrences and 0 % after every cutoff.
        for (std::size_t pass = 0; pass < 3 && r > 1; ++pass) {
            EXPECT_EQ(rows[r][39 + 6 * pass + 2], "0");
            EXPECT_EQ(rows[r][39 + 6 * pass + 5], "0");
        }
    }
    // Roof_LA has no triangle: no statistics and no category (not those of 0 ms), empty
    // recurrence cells, no words, no counts.
    const std::vector<std::string>& roof = rows[3];
    EXPECT_EQ(roof[6], "");
    EXPECT_EQ(roof[8], "");
    for (std::size_t c : {13u, 14u, 15u, 19u, 20u, 21u, 25u, 26u, 27u, 32u, 33u}) EXPECT_EQ(roof[c], "") << c;
    EXPECT_EQ(slice(roof, 30, 32), (std::vector<std::string>{"", ""}));
    EXPECT_EQ(slice(roof, 34, 39), (std::vector<std::string>(5, "")));
    EXPECT_EQ(slice(roof, 39, 57), (std::vector<std::string>(18, "0")));
    // A region with points recurs fully.
    EXPECT_EQ(rows[0][8], recurrence_category(1.0));
    expect_full_recurrence(rows[0], 30);

    // Every region's words are those of the file freshly loaded and measured alone.
    STUDY_Class fresh;
    Scripted_User_Interaction quiet;
    quiet.allow_unexpected_messages();
    ASSERT_EQ(load_case_study(fresh, file, quiet), "");
    Symbolic_Dynamics_Class words;
    for (std::size_t r = 0; r < 6; ++r) {
        SCOPED_TRACE(regions[r]);
        const int id = w.segments.get_segment_id(regions[r]);
        std::vector<std::string> expected;
        count_pattern_words(fresh.Surfaces[0], 2, 15.0, 200.0, id, words);
        const Word_Measures two = word_measures(words);
        if (two.Counted > 0) {
            expected.push_back(cell_text(two.Entropy));
            for (double share : two.Shares) expected.push_back(cell_text(share));
        } else {
            expected.assign(4, "");
        }
        count_pattern_words(fresh.Surfaces[0], 3, 15.0, 200.0, id, words);
        expected.push_back(counted_words(words) > 0 ? cell_text(words.get_shannon_entropy_of_words_occurrences()) : "");
        EXPECT_EQ(slice(rows[r], 34, 39), expected);
    }
    // Septal_LA's words: both entropies and shares adding to 100.
    for (std::size_t c = 34; c < 39; ++c) EXPECT_NE(rows[1][c], "") << c;
    EXPECT_NEAR(std::stod(rows[1][35]) + std::stod(rows[1][36]) + std::stod(rows[1][37]), 100.0, 1e-3);
    // Anterior_LA's words are all Focal>Focal: entropy 0 and F_F_perc 100 (by hand), not
    // the empty cells of a region without words; no word of three patterns.
    EXPECT_EQ(slice(rows[0], 34, 39), (std::vector<std::string>{"0", "0", "0", "100", ""}));

    // Saved back with both maps completed and the static maps as they were loaded.
    STUDY_Class saved;
    load_stored(saved, file);
    for (Surface_Class& map : saved.Surfaces) {
        EXPECT_EQ(map.Connectivity_Matrix.Rows, static_cast<std::int32_t>(POINTS));
        EXPECT_GE(map.Values_List.get_value_ptr("Recurrence Diagram-Mean"), 0);
        EXPECT_GE(map.Values_List.get_value_ptr("Recurrence Diagram-SD"), 0);
        for (std::size_t n = 12; n < POINTS; ++n) EXPECT_EQ(static_value(map, "LRA", static_cast<int>(n)).second, 1.0);
    }
    EXPECT_EQ(ui.messages(), (std::vector<std::string>{"Done\n1 cases succeeded, 1 skipped, 1 failed\n" +
                                                       (folder / "one.zentrel").string() + ": fewer than 2 maps"}));
    EXPECT_TRUE(w.show_messages);
    // The two chamber diagrams were shown, once each.
    EXPECT_EQ(shown_diagrams(w.refresh, "LA "), 1);
    EXPECT_EQ(shown_diagrams(w.refresh, "RA "), 1);
}

TEST_F(VuradRegional, AFailedSaveKeepsTheFileAndTheRowsAndFailsTheCase) {
    const fs::path folder = tmp / "full";
    fs::create_directories(folder);
    const fs::path file = folder / "P01 S1 prePVI.zentrel";
    save_vurad_study(file, regional_maps());
    const std::string before = read_file_bytes(file);
    {
        File_Size_Limit full_disk(64 * 1024);  // the master file fits, the study does not
        run(Vurad_Command::Regional, folder);
    }
    EXPECT_EQ(read_file_bytes(file), before);
    EXPECT_EQ(rows_of(folder / vurad_regional_file_name(), golden("regional_header.csv")).size(), 10u);
    EXPECT_TRUE(contains_line(ui.progress_lines(), "Unable to save study file: " + file.string()));
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0], "Done\n0 cases succeeded, 0 skipped, 1 failed\n" + file.string() +
                                    ": Unable to save study file: " + file.string());
}

TEST_F(VuradRegional, OnePassPerChamberGivesTheBytesOfPassesPerRegion) {
    std::string texts[2];
    std::size_t cutoff_lines[2] = {};
    for (bool per_region : {false, true}) {
        STUDY_Class study;
        std::vector<Surface_Class> maps = regional_maps();
        // Onsets that differ by node, so that the cutoffs keep some occurrences.
        for (int n : {0, 1, 2, 9, 16}) flag_cells(maps[0], "Focal", n, 1200 + 30 * n, 1210 + 30 * n);
        for (int n : {2, 9}) flag_cells(maps[0], "Focal", n, 1600, 1610);
        for (Surface_Class& m : maps) {
            finish_acq_map(m);
            set_uniform_kind(m, "Recurrence Diagram-Mean", 0.8);
            set_uniform_kind(m, "Recurrence Diagram-SD", 0.1);
        }
        fill_acq_study(study, maps);
        Scripted_User_Interaction quiet;
        quiet.allow_unexpected_messages();
        study.post_study_load_processing(&quiet);
        Csv_Table table(vurad_regional_header());
        Csv_Row_Sink sink(table);
        Recurrence_Diagram_Class diagram;
        Symbolic_Dynamics_Class words;
        Vurad_Regional_Options options;
        options.Passes_Per_Region = per_region;
        write_vurad_regional_rows(study, "P01 S1 prePVI.zentrel", w.segments, diagram, words, {}, sink, quiet,
                                  options);
        texts[per_region] = table.text(Csv_Layout::Rows_Begin_With_Line_End);
        for (const std::string& line : quiet.progress_lines())
            cutoff_lines[per_region] += line.rfind("Performing cutoff on geo: ", 0) == 0;
    }
    EXPECT_EQ(texts[0], texts[1]);
    EXPECT_EQ(cutoff_lines[0], 6u);
    EXPECT_EQ(cutoff_lines[1], 30u);
    // The cutoffs did keep and drop occurrences: the counts differ between passes.
    const std::vector<std::string> anterior = split_text(split_text(texts[0], '\n')[1], ',');
    EXPECT_NE(anterior[39 + 2], anterior[39 + 12 + 2]);
}

//---- Regional file of single maps ----------------------------------------------------------

TEST_F(SingleMapRegional, SixLaRowsPerFileAndNoChangeWithoutRecalculation) {
    const fs::path folder = tmp / "single";
    fs::create_directories(folder);
    Vurad_Chamber la;
    la.Mean_AFCL = 190.0;
    save_vurad_study(folder / "P03 S2 postPVI.zentrel", {vurad_chamber_map(la)});
    save_vurad_study(folder / "P04.zentrel", vurad_maps());
    const std::string bytes[] = {read_file_bytes(folder / "P03 S2 postPVI.zentrel"),
                                 read_file_bytes(folder / "P04.zentrel")};
    run(Vurad_Command::Single_Map, folder, Answer::No);

    EXPECT_EQ(read_file_bytes(folder / "P03 S2 postPVI.zentrel"), bytes[0]);
    EXPECT_EQ(read_file_bytes(folder / "P04.zentrel"), bytes[1]);
    const std::vector<std::vector<std::string>> rows =
        rows_of(folder / single_map_regional_file_name(), golden("single_map_header.csv"));
    ASSERT_EQ(rows.size(), 12u);
    const std::vector<std::string>& regions = recurrence_region_names(0);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        SCOPED_TRACE(r);
        ASSERT_EQ(rows[r].size(), 43u);
        const bool first = r < 6;
        EXPECT_EQ(slice(rows[r], 0, 5), (std::vector<std::string>{first ? "P03 S2 postPVI" : "P04", first ? "postPVI" : "",
                                                                   "LA", first ? "S2" : "", regions[r % 6]}));
        // A 190 ms map: category 1 on the map and in every region.
        if (first) {
            EXPECT_EQ(slice(rows[r], 5, 7), (std::vector<std::string>{"1", "1"}));
        }
        EXPECT_EQ(rows[r][8], first ? "190" : "200");
        expect_full_recurrence(rows[r], 20);
        expect_full_recurrence(rows[r], 22);
    }
    EXPECT_EQ(ui.messages(), std::vector<std::string>{"Done\n2 cases succeeded, 0 skipped, 0 failed"});
}

// Only the LA map is measured: a second map without the values does not fail the file.
TEST_F(SingleMapRegional, ASecondMapWithoutTheValuesIsNotNeeded) {
    const fs::path folder = tmp / "single";
    fs::create_directories(folder);
    save_vurad_study(folder / "P05.zentrel",
                     {vurad_chamber_map(Vurad_Chamber{}), acq_grid_map(6, 4, VURAD_SAMPLES, 1.0)});
    run(Vurad_Command::Single_Map, folder, Answer::No);
    EXPECT_EQ(rows_of(folder / single_map_regional_file_name(), golden("single_map_header.csv")).size(), 6u);
    EXPECT_EQ(ui.messages(), std::vector<std::string>{"Done\n1 cases succeeded, 0 skipped, 0 failed"});
}

TEST_F(SingleMapRegional, YesSavesTheRecomputedCycleLengthAndCoherence) {
    const fs::path folder = tmp / "single";
    fs::create_directories(folder);
    const fs::path file = folder / "P03.zentrel";
    save_vurad_study(file, {vurad_maps()[0]});
    STUDY_Class expected;
    Scripted_User_Interaction quiet;
    quiet.allow_unexpected_messages();
    ASSERT_EQ(load_case_study(expected, file, quiet), "");
    Surface_Class& map = expected.Surfaces[0];
    ASSERT_EQ(map.calculate_AFCL_map(0, 180.0, &expected.Computational_Module, &quiet), "Mean AFCL");
    map.calculate_intra_chamber_coherence_map(0, 180.0, &expected.Computational_Module, 50, &quiet);
    run(Vurad_Command::Single_Map, folder, Answer::Yes);

    STUDY_Class saved;
    load_stored(saved, file);
    for (const char* kind : {"Mean AFCL", "Intra-chamber coherence"})
        for (std::size_t j = 0; j < POINTS; ++j) {
            Data_Point& want = map.Data_Point_Set[0].Data_Points[j];
            Data_Point& got = saved.Surfaces[0].Data_Point_Set[0].Data_Points[j];
            EXPECT_EQ(got.get_value(kind, saved.Surfaces[0].Values_List.Values_Table),
                      want.get_value(kind, map.Values_List.Values_Table))
                << kind << " " << j;
        }
    EXPECT_EQ(rows_of(folder / single_map_regional_file_name(), golden("single_map_header.csv")).size(), 6u);
}

//---- Per-data-point files ------------------------------------------------------------------

TEST_F(PerDataPoint, PointByPointRowsSaveFirstAndTheExportReplacesTheFiles) {
    const fs::path folder = tmp / "points";
    fs::create_directories(folder);
    std::vector<Surface_Class> maps = vurad_maps();  // neither holds "Recurrence Diagram-Mean"
    Surface_Class& la = maps[0];
    la.Data_Point_Set[0].Data_Points[2].set_value("Mean AFCL", NO_VALUE, la.Values_List.Values_Table);
    la.Data_Point_Set[0].Data_Points[5].Position = {0.0, 0.0, 1000.0};  // linked to no node
    const fs::path file = folder / "P05 S1 postPWI.zentrel";
    save_vurad_study(file, maps);
    run(Vurad_Command::Point_By_Point, folder);

    const std::vector<std::string> headers = split_text(golden("point_by_point_headers.csv"), '\n');
    for (std::size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        const std::vector<std::vector<std::string>> rows = rows_of(folder / per_data_point_file_names()[k], headers[k]);
        ASSERT_EQ(rows.size(), POINTS);
        for (std::size_t j = 0; j < POINTS; ++j) {
            ASSERT_EQ(rows[j].size(), 12u);
            EXPECT_EQ(slice(rows[j], 0, 4), (std::vector<std::string>{"P05 S1 postPWI", "postPWI", "LA", "S1"}));
            EXPECT_EQ(rows[j][5], std::to_string(j + 1));
            EXPECT_EQ(rows[j][6], j == 2 ? "" : "200");
        }
        EXPECT_EQ(rows[5][4], "Not_Recognized");
        EXPECT_EQ(rows[0][4], "Anterior_LA");
        // LRA counts one onset per node: kept at 0 %, blanked by the 5 and 30 % cutoffs
        // (no value: an empty cell, never -10000).
        EXPECT_EQ(rows[12][9], k == 0 ? "1" : "");
    }
    // Saved before the cutoffs: the coherence recomputed, the static maps untouched.
    STUDY_Class saved;
    load_stored(saved, file);
    Surface_Class& stored = saved.Surfaces[0];
    EXPECT_NE(stored.Data_Point_Set[0].Data_Points[1].get_value("Intra-chamber coherence", stored.Values_List.Values_Table),
              Vurad_Chamber{}.Intra_Coherence);
    for (int n = 12; n < static_cast<int>(POINTS); ++n) EXPECT_EQ(static_value(stored, "LRA", n).second, 1.0);

    // The export reads both maps, changes no file and replaces the three files.
    const std::string before = read_file_bytes(file);
    ui.clear_messages();
    ui.expect_choose_folder(STUDIES_FOLDER, folder.string());
    start(Vurad_Command::Export);
    ui.verify();
    EXPECT_EQ(read_file_bytes(file), before);
    for (std::size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        const std::vector<std::vector<std::string>> rows =
            rows_of(folder / per_data_point_file_names()[k], golden("export_header.csv"));
        ASSERT_EQ(rows.size(), 2 * POINTS);
        for (std::size_t j = 0; j < rows.size(); ++j) {
            ASSERT_EQ(rows[j].size(), 15u);
            EXPECT_EQ(rows[j][2], j < POINTS ? "LA" : "RA");
            EXPECT_EQ(rows[j][5], std::to_string(j % POINTS + 1));
            EXPECT_EQ(slice(rows[j], 12, 15), (std::vector<std::string>{"", "", ""}));  // no recurrence kinds
        }
        EXPECT_EQ(rows[2][9], "");
        EXPECT_EQ(rows[POINTS + 2][9], "215");
        EXPECT_EQ(rows[5][4], "Not_Recognized");
        EXPECT_EQ(rows[12][7], k == 0 ? "1" : "");  // a blanked LRA count is a NO_VALUE here
    }
    // The first run's three files are listed too, and skipped.
    EXPECT_EQ(ui.messages(), std::vector<std::string>{"Done\n1 cases succeeded, 3 skipped, 0 failed"});
}

//---- All four regional and per-point batches ----------------------------------------------

TEST_F(PerDataPoint, UnwritableCancelledAndJunkFoldersForEveryBatch) {
    const struct {
        Vurad_Command command;
        std::string name;
        std::string output;
        std::string unwritable;
        bool asks;
    } commands[] = {
        {Vurad_Command::Regional, "regional", vurad_regional_file_name(),
         "Unable to create output file: " + vurad_regional_file_name(), false},
        {Vurad_Command::Single_Map, "single", single_map_regional_file_name(),
         "Unable to create output file: " + single_map_regional_file_name(), true},
        {Vurad_Command::Point_By_Point, "point", per_data_point_file_names()[1], "Unable to create output files!", false},
        {Vurad_Command::Export, "export", per_data_point_file_names()[2], "Unable to create output files!", false},
    };
    ui.allow_unexpected_messages();
    for (const auto& c : commands) {
        SCOPED_TRACE(c.name);
        const fs::path folder = tmp / c.name;
        fs::create_directories(folder / c.output);  // the output's name taken by a folder
        fill_vurad_study(w.study);
        ui.clear_messages();
        ui.expect_choose_folder(STUDIES_FOLDER, folder.string());
        start(c.command);
        ui.verify();
        EXPECT_EQ(ui.messages(), std::vector<std::string>{c.unwritable});
        EXPECT_EQ(w.study.Surfaces.size(), 2u);
        EXPECT_EQ(w.study.Surfaces[0].Data_Point_Set[0].Data_Points[0].Roving_Signal.Name, "empty");

        ui.clear_messages();
        ui.expect_choose_folder(STUDIES_FOLDER, std::nullopt);
        start(c.command);
        ui.verify();
        EXPECT_EQ(ui.messages(), std::vector<std::string>{"Done"});

        const fs::path junk = tmp / (c.name + " junk");
        write_file_bytes(junk / "notes.txt", "not a study\n");
        ui.clear_messages();
        ui.expect_choose_folder(STUDIES_FOLDER, junk.string());
        if (c.asks) ui.expect_question(PHASE_QUESTION, Answer::No);
        start(c.command);
        ui.verify();
        EXPECT_TRUE(w.study.Surfaces.empty());  // the open study closed
        EXPECT_EQ(ui.messages(), std::vector<std::string>{"Done\n0 cases succeeded, 1 skipped, 0 failed"});
        EXPECT_TRUE(contains_line(ui.progress_lines(), (junk / "notes.txt").string() + ": " + CASE_SKIPPED));
        EXPECT_TRUE(w.show_messages);
    }
}
