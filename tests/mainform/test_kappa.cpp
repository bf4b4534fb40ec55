// The handlers of the kappa overlap batches and of the pattern map files: the cutoff
// percentage read whatever button closed its box, then the folder, and the import of a
// pattern map file into the current map. The batches themselves run without a window in
// tests/workflows/test_kappa_batches.cpp.

#include <filesystem>

#include "io/patterns_file.h"
#include "mainform/import_fixtures.h"
#include "numerics/no_value.h"
#include "support/acq_study_builder.h"
#include "support/file_bytes.h"
#include "surface/pattern_cutoff.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* CUTOFF_CAPTION = "Relative percentage drop defining cutoff threhsold?";

}  // namespace

class Kappa_Test : public Started_Program_Test {
protected:
    void SetUp() override { ui.allow_unexpected_messages(); }
};

using KappaBatches = Kappa_Test;
using PatternsExport = Kappa_Test;

// The percentage given with Cancel still names the master file; a cancelled folder
// dialog says "Done".
TEST_F(KappaBatches, EachHandlerReadsThePercentageThenTheFolder) {
    const struct {
        const char* action;
        std::string caption;
        std::string master;  // "" when the batch writes none
    } handlers[] = {
        {"Kappaanalysis1", CUTOFF_CAPTION, "MASTER_KAPPA_FILE Cutoff=12.5.csv"},
        {"Kappaoverlapanalysisevery1s1", CUTOFF_CAPTION, "MASTER_KAPPA_FILE Cutoff=12.5.csv"},
        {"KappaoverlapanalysisS1vsS21", CUTOFF_CAPTION, "MASTER_KAPPA_FILE S1 vs. S2 Cutoff=12.5.csv"},
        {"ProcessallBiMapfilesandexportLIALRAF5mmmaps1",
         "Relative percentage drop defining cutoff threhsold? (Focal excluded)", ""},
    };
    for (const auto& h : handlers) {
        SCOPED_TRACE(h.action);
        const fs::path folder = tmp / h.action;
        fs::create_directories(folder);
        ui.clear_messages();
        ui.expect_text(h.caption, "12.5", Modal_Result::Cancel).expect_choose_folder(ZENTREL_STUDIES_FOLDER, folder.string());
        window.action(h.action)->trigger();
        ui.verify();
        EXPECT_EQ(ui.messages(), std::vector<std::string>{"Done\n0 cases succeeded, 0 skipped, 0 failed"});
        if (!h.master.empty()) {
            EXPECT_TRUE(fs::is_regular_file(folder / h.master));
        }

        ui.clear_messages();
        ui.expect_text(h.caption, "30").expect_choose_folder(ZENTREL_STUDIES_FOLDER, std::nullopt);
        window.action(h.action)->trigger();
        ui.verify();
        EXPECT_EQ(ui.messages(), std::vector<std::string>{"Done"});
        EXPECT_TRUE(window.Show_Messages_Flag);
    }
}

TEST_F(PatternsExport, ImportIntoTheCurrentMap) {
    Surface_Class source = cutoff_fixture_map();
    all_kinds_cutoff(source, 30.0);
    ASSERT_EQ(write_patterns_file(tmp / "m.patterns", static_pattern_values(source)), "");
    write_file_bytes(tmp / "big.patterns", "7\n");

    window.Importpatternsfile1Click();  // no map: nothing asked
    fill_acq_study(*window.STUDY, {acq_grid_map(3, 2, 100, 1.0)});
    ui.expect_open_file("Import .patterns file", (tmp / "big.patterns").string())
        .expect_message("Pattern import: node size differs!")
        .expect_open_file("Import .patterns file", (tmp / "m.patterns").string())
        .expect_open_file("Import .patterns file", std::nullopt);
    window.Importpatternsfile1Click();
    EXPECT_FALSE(window.STUDY->Surfaces[0].Values_List.is_value_present("AcQmap LIA"));
    window.Importpatternsfile1Click();
    window.Importpatternsfile1Click();
    ui.verify();
    Surface_Class& map = window.STUDY->Surfaces[0];
    EXPECT_EQ(static_value(map, "LIA", 1), std::make_pair(NO_VALUE, NO_VALUE));
    EXPECT_EQ(static_value(map, "LIA", 4), std::make_pair(2.0, 2.0));
}
