// The AcQMap case folders and the Rhythmia conversion without a window: case folders come
// in as paths, the dipole density folder is found on disk, and the converter's output is
// taken only when it ended well and wrote something.

#include <filesystem>

#include "support/acutus_folder_builder.h"
#include "support/fake_program.h"
#include "support/rhythmia_v8_writer.h"
#include "support/grid_surface.h"
#include "workflows/case_imports.h"
#include "workflows/rhythmia_import.h"
#include "workflows/workflow_fixture.h"

namespace fs = std::filesystem;

namespace {

const std::string ROOT_REMINDER = "Remember to set root folder in 'Tools' page (has to be 2 level deep).";

}  // namespace

// The last candidate holding "__AllDDAItems" wins: the case folder's own name first, then
// its subfolders in listing order (letters of either case together: "a" before "B").
TEST(CaseImports, DipoleDensityFolderOfACaseFolder) {
    const struct Row {
        const char* label;
        const char* case_name;
        std::vector<const char*> subfolders;
        const char* expected;  // below the case folder; "" for none
    } rows[] = {
        {"one marked subfolder", "Case", {"MechID_Dipole", "x__AllDDAItems"}, "x__AllDDAItems"},
        {"the last in listing order", "Case", {"B__AllDDAItems", "a__AllDDAItems", "y"}, "B__AllDDAItems"},
        {"none", "Case", {"MechID_Dipole", "AllDDAItems"}, ""},
        {"the case's own name holds it", "Run__AllDDAItems", {}, "Run__AllDDAItems"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        Temp_Folder root;
        const fs::path case_folder = root / row.case_name;
        fs::create_directories(case_folder);
        for (const char* sub : row.subfolders) fs::create_directories(case_folder / sub);
        write_file_bytes(case_folder / "z__AllDDAItems.txt", "a file, not a folder");
        const fs::path expected = *row.expected ? case_folder / row.expected : fs::path();
        EXPECT_EQ(dipole_density_folder(case_folder), expected);
        // A trailing separator names the same folder.
        EXPECT_EQ(dipole_density_folder(case_folder.string() + "/"), expected);
    }
}

// The cases are the paths handed in (a folder that is not among them is not a case); a case
// without its dipole density export writes nothing and is named in the summary. An open
// study the person keeps stops the batch before any case.
TEST(CaseImports, AcutusCaseBatchRunsOnThePathsGiven) {
    Workflow_Bench w;
    w.ui.allow_unexpected_messages();
    const fs::path root = w.folder / "Root";
    for (const char* sub : {"Case1/MechID_Dipole", "Case1/x__AllDDAItems", "Case2/MechID_Dipole", "Other"})
        fs::create_directories(root / sub);
    acutus_fixture::write_files(root / "Case1" / "MechID_Dipole", acutus_fixture::aqtrack_files());
    acutus_fixture::write_files(root / "Case1" / "x__AllDDAItems", acutus_fixture::dipole_files());
    acutus_fixture::write_files(root / "Case2" / "MechID_Dipole", acutus_fixture::aqtrack_files());
    const std::vector<fs::path> cases = {root / "Case1", root / "Case2"};

    w.study.Surfaces = {grid_surface(2, 2, 1.0)};
    w.refresh.close_answer = false;
    run_acutus_case_batch(w.bench(), cases);
    EXPECT_EQ(w.ui.messages(), std::vector<std::string>{ROOT_REMINDER});
    EXPECT_EQ(w.study.Surfaces.size(), 1u);
    EXPECT_FALSE(fs::exists(root / "Case1.zentrel"));

    w.ui.clear_messages();
    w.refresh.close_answer = true;
    run_acutus_case_batch(w.bench(), cases);
    EXPECT_EQ(w.ui.messages(),
              (std::vector<std::string>{ROOT_REMINDER, "Done\n1 cases succeeded, 0 skipped, 1 failed\n" +
                                                           (root / "Case2").string() +
                                                           ": dipole density export not imported"}));
    EXPECT_TRUE(logged(w.ui, "Case2:  DDAItems folder not found")) << w.ui.transcript_text();
    EXPECT_FALSE(fs::exists(root / "Case2.zentrel"));
    EXPECT_FALSE(fs::exists(root / "Other.zentrel"));
    STUDY_Class written;
    ASSERT_EQ(written.load_study((root / "Case1.zentrel").string(), w.ui), 1);
    ASSERT_EQ(written.Surfaces.size(), 1u);
    EXPECT_EQ(written.Surfaces[0].Surface_Name, "Case1");
    EXPECT_EQ(written.Surfaces[0].Data_Point_Set[0].Data_Points[0].Roving_Signal.Samples,
              acutus_fixture::dipole_samples(0));
    EXPECT_TRUE(w.show_messages);
}

// The converter runs on the export file in an empty folder; only an exit of 0 with a file
// that is not empty replaces the intermediate file beside the export file (a stale one of
// an earlier run stays otherwise), and only then is the study filled.
TEST(RhythmiaImport, ConverterOutputTakenOnlyWhenItEndedWell) {
    const std::string write_payload = "cp \"$d/payload.txt\" \"./$(basename \"$1\")" +
                                      std::string(RHYTHMIA_INTERMEDIATE_SUFFIX) + "\"\n";
    const struct Row {
        const char* label;
        std::string script;
        const char* failure;  // the message's start; "" for an import
    } rows[] = {
        {"writes the file", "ls -A > \"$d/listing.txt\"\n" + write_payload, ""},
        {"fails", "echo 'cannot read' >&2\n" + write_payload + "exit 1\n", "Rhythmia conversion failed: "},
        {"writes an empty file", ": > \"./$(basename \"$1\")" + std::string(RHYTHMIA_INTERMEDIATE_SUFFIX) + "\"\n",
         "Rhythmia conversion failed: the converter wrote no "},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        Workflow_Bench w;
        w.ui.allow_unexpected_messages();
        Fake_Program converter;
        write_file_bytes(converter.file("payload.txt"), rhythmia_v8_file_text());
        converter.install_as("export_lumtra", row.script);
        const fs::path export_file = w.folder / "case 1.mat";
        const fs::path beside = w.folder / ("case 1.mat" + std::string(RHYTHMIA_INTERMEDIATE_SUFFIX));
        write_file_bytes(export_file, "not read by the stand-in");
        write_file_bytes(beside, "stale");

        Rhythmia_Export_Import import;
        import.Conversion = {converter.file("export_lumtra"), export_file, std::chrono::seconds(20)};
        const bool imported = import_rhythmia_export(w.bench(), import);
        ASSERT_TRUE(converter.ran());
        EXPECT_FALSE(fs::exists(converter.working_folder()));
        if (*row.failure) {
            EXPECT_FALSE(imported);
            ASSERT_EQ(w.ui.messages().size(), 1u);
            EXPECT_EQ(w.ui.messages()[0].rfind(row.failure, 0), 0u) << w.ui.messages()[0];
            EXPECT_EQ(read_file_bytes(beside), "stale");
            EXPECT_TRUE(w.study.Surfaces.empty());
            continue;
        }
        ASSERT_TRUE(imported) << w.ui.transcript_text();
        EXPECT_EQ(read_file_bytes(converter.file("listing.txt")), "");
        EXPECT_EQ(read_file_bytes(beside), rhythmia_v8_file_text());
        ASSERT_EQ(w.study.Surfaces.size(), 1u);
        // Point 101 stays flat over the voltage window: below 0.025 mV, removed.
        const Data_Point_Set_Class& set = w.study.Surfaces[0].Data_Point_Set.at(0);
        ASSERT_EQ(set.Removed_Data_Points.size(), 1u);
        EXPECT_EQ(set.Removed_Data_Points[0].Identifier, 101);
        EXPECT_EQ(w.refresh.shown_caption, export_file.string());
        EXPECT_TRUE(w.study.Surfaces[0].Values_List.is_value_present("Mean AF voltage")) << w.ui.transcript_text();
    }
}
