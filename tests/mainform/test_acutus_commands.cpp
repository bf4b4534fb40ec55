// The AcQMap module's commands through the window: the AqTrack folder import, the batch
// over case folders, appending a second recording and the fusion of recordings. No
// command replaces an open study without the save question, none joins what does not
// match, and none reports success for a file it did not write.

#include <QTest>
#include <filesystem>

#include "mainform/acutus_fixtures.h"
#include "support/acutus_folder_builder.h"
#include "support/file_size_limit.h"
#include "ui/forms/app_settings_form.h"
#include "ui/forms/common_forms.h"

namespace fs = std::filesystem;
using Answer = User_Interaction::Answer;

namespace {

// A study with maps, its file name and import folder set.
void open_study(TMain_Application_Window& window) {
    two_map_study(*window.STUDY);
    window.STUDY->Study_File_Name = "/old/study.zentrel";
    window.STUDY->Import_Source_Path = "/old/export";
}

bool contains(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

}  // namespace

using AcutusFolder = Started_Program_Test;
using AppendRecording = Started_Program_Test;
using Fusion = Started_Program_Test;

//---- Load AqTrack folder ---------------------------------------------------------------------

TEST_F(AcutusFolder, LoadAqTrackFolder) {
    ui.allow_unexpected_messages();  // the importer's "... file not found!" for the absent LIA and LRA files
    window.Windows->Forms().App_Settings_Form().Application_Settings.Max_Geometry_Nodes_Number = 2;
    const fs::path run = tmp / "Run7";
    fs::create_directories(run);
    acutus_fixture::write_files(run, acutus_fixture::aqtrack_files());

    const auto load = [&](Answer at_save_question, std::optional<Answer> center) {
        ui.expect_message("Select folder with AqTrack files").expect_choose_folder("Select data directory", run.string());
        if (!window.STUDY->Surfaces.empty()) ui.expect_question(SAVE_QUESTION, at_save_question);
        if (at_save_question == Answer::Yes) ui.expect_save_file("Save workspace", std::nullopt);
        if (center) ui.expect_question("Center map?", *center);
        window.action("LoadAqTrackfolder1")->trigger();
        ui.verify();
    };

    // With maps open: Cancel, and Yes with a cancelled save, keep the study as it was.
    open_study(window);
    const std::string before = study_bytes(*window.STUDY);
    load(Answer::Cancel, std::nullopt);
    EXPECT_EQ(study_bytes(*window.STUDY), before);
    load(Answer::Yes, std::nullopt);
    EXPECT_EQ(study_bytes(*window.STUDY), before);

    // No: the study is emptied (its names too) and the folder becomes its one map,
    // initialised without downsampling, centred on Yes.
    load(Answer::No, Answer::Yes);
    ASSERT_EQ(window.STUDY->Surfaces.size(), 1u);
    const Surface_Class& map = window.STUDY->Surfaces[0];
    EXPECT_EQ(map.Surface_Name, "Run7");
    EXPECT_EQ(window.STUDY->Current_Surface, 0);
    EXPECT_EQ(map.Surface_Node_Set.size(), 4u);
    EXPECT_EQ(window.STUDY->Study_File_Name, "");
    EXPECT_EQ(window.STUDY->Import_Source_Path, "");
    double mean_x = 0.0;  // 2.5 before centring
    for (const Geometry_Vertex& v : map.Surface_Node_Set) mean_x += v.Position[0] / 4.0;
    EXPECT_NEAR(mean_x, 0.0, 1e-9);
    EXPECT_EQ(window.windowTitle().toStdString(), run.string());
    EXPECT_TRUE(in_order(progress_log(ui), {"Folder selected: " + run.string(), "Initialization...",
                                            "Import completed. Press CLOSE to continue."}))
        << ui.transcript_text();
    EXPECT_TRUE(cursor_restored());
}

//---- Batch -------------------------------------------------------------------------------------

TEST_F(AcutusFolder, BatchWritesOneWorkspacePerCase) {
    ui.allow_unexpected_messages();
    const std::string reminder = "Remember to set root folder in 'Tools' page (has to be 2 level deep).";

    // A root without subfolders: "Done" and the counts only.
    Temp_Folder empty_root;
    write_file_bytes(empty_root / "loose.txt", "x");
    window.DirectoryListBox->set_directory(empty_root.path());
    window.action("Dataimport2")->trigger();
    EXPECT_EQ(ui.messages(), (std::vector<std::string>{reminder, "Done\n0 cases succeeded, 0 skipped, 0 failed"}));

    // Case1 and Case3 with both exports, Case2 without its dipole folder, a loose file;
    // a folder stands where Case3's workspace would go, so its save fails.
    const fs::path root = tmp / "Root";
    for (const char* sub : {"Case1/MechID_Dipole", "Case1/x__AllDDAItems", "Case2/MechID_Dipole", "Case3/MechID_Dipole",
                            "Case3/x__AllDDAItems", "Case3.zentrel"})
        fs::create_directories(root / sub);
    for (const char* c : {"Case1", "Case3"}) {
        acutus_fixture::write_files(root / c / "MechID_Dipole", acutus_fixture::aqtrack_files());
        acutus_fixture::write_files(root / c / "x__AllDDAItems", acutus_fixture::dipole_files());
    }
    acutus_fixture::write_files(root / "Case2" / "MechID_Dipole", acutus_fixture::aqtrack_files());
    write_file_bytes(root / "notes.txt", "not a case");
    window.DirectoryListBox->set_directory(root);

    // With maps open, Cancel at the save question ends the batch before any case.
    open_study(window);
    const std::string before = study_bytes(*window.STUDY);
    ui.clear_messages();
    ui.expect_message(reminder).expect_question(SAVE_QUESTION, Answer::Cancel);
    window.action("Dataimport2")->trigger();
    ui.verify();
    EXPECT_EQ(study_bytes(*window.STUDY), before);
    EXPECT_FALSE(fs::exists(root / "Case1.zentrel"));

    // No box during the cases: the reminder, then the closing text with the counts and
    // the failed cases; their messages are in the progress log.
    ui.clear_messages();
    ui.expect_question(SAVE_QUESTION, Answer::No);
    window.action("Dataimport2")->trigger();
    ui.verify();
    // The folder in Case3's workspace place is listed as a case folder too, without exports.
    const std::string counts = "1 cases succeeded, 0 skipped, 3 failed\n" + (root / "Case2").string() +
                               ": dipole density export not imported\n" + (root / "Case3").string() +
                               ": Unable to save study file: " + (root / "Case3").string() + ".zentrel\n" +
                               (root / "Case3.zentrel").string() + ": dipole density export not imported";
    EXPECT_EQ(ui.messages(), (std::vector<std::string>{reminder, "Done\n" + counts}));
    EXPECT_TRUE(contains(progress_log(ui), "Case2:  DDAItems folder not found")) << ui.transcript_text();
    EXPECT_TRUE(window.Show_Messages_Flag);
    EXPECT_EQ(ui.progress_caption_text(), "Loading STUDY->..");
    // The last case's import failed: the caption names no case (not its "Processing 3\4").
    EXPECT_EQ(window.windowTitle().toStdString(), "Zentrel");
    EXPECT_FALSE(fs::exists(root / "Case2.zentrel"));
    EXPECT_TRUE(fs::is_directory(root / "Case3.zentrel"));
    ASSERT_TRUE(fs::is_regular_file(root / "Case1.zentrel"));
    STUDY_Class written;
    ASSERT_EQ(written.load_study((root / "Case1.zentrel").string(), ui), 1);
    ASSERT_EQ(written.Surfaces.size(), 1u);
    EXPECT_EQ(written.Surfaces[0].Surface_Name, "Case1");
    EXPECT_EQ(written.Study_File_Name, (root / "Case1.zentrel").string());
    EXPECT_EQ(written.Surfaces[0].Data_Point_Set[0].Data_Points[0].Roving_Signal.Samples,
              acutus_fixture::dipole_samples(0));

    // A save that fails (a full disk) leaves an older file byte-identical, shows no box
    // and names the case in the summary.
    write_file_bytes(root / "Case1.zentrel", "an older workspace");
    ui.clear_messages();
    ui.expect_question(SAVE_QUESTION, Answer::No);  // the study holds the last case
    {
        File_Size_Limit full_disk(64);
        window.action("Dataimport2")->trigger();
    }
    ui.verify();
    EXPECT_EQ(read_file_bytes(root / "Case1.zentrel"), "an older workspace");
    ASSERT_EQ(ui.messages().size(), 2u);
    EXPECT_EQ(ui.messages().back().rfind("Done\n0 cases succeeded, 0 skipped, 4 failed\n" + (root / "Case1").string() +
                                             ": Unable to save study file: ",
                                         0),
              0u)
        << ui.messages().back();
    EXPECT_TRUE(window.Show_Messages_Flag);
}

//---- Appending a recording ----------------------------------------------------------------------

TEST_F(AppendRecording, JoinsOrRefusesUnchanged) {
    const fs::path second = tmp / "second.zentrel";
    save_recording(second, recording_map(2000, 1000));
    const auto start = [&] {
        window.STUDY->Surfaces = {recording_map(0, 2000), small_map("other")};
        window.STUDY->Current_Surface = 1;
        window.STUDY->Surfaces[0].Surface_Node_Set[1].Values = {{7.0}};
    };

    // By the person: the dialog and "Fusing done"; 2000 + 1000 samples per series, time
    // step and values unchanged, map 0 current.
    start();
    ui.expect_open_file("Load Study", second.string()).expect_message("Fusing done");
    window.action("LoadstudyandappendtocurrentoneAcutusfusing1")->trigger();
    ui.verify();
    const Surface_Class& joined = window.STUDY->Surfaces[0];
    expect_joined(joined, 3000, 1);
    EXPECT_EQ(joined.Data_Point_Set[0].Data_Points[2].Roving_Signal.Time_Step, 0.5);
    EXPECT_EQ(joined.Surface_Node_Set[1].Values, (std::vector<Values_Vector>{{7.0}}));
    EXPECT_EQ(window.STUDY->Current_Surface, 0);
    EXPECT_EQ(window.Second_Study.Surfaces.size(), 1u);

    // Flag clear: the file in the open dialog, no dialog, no closing box.
    start();
    window.Show_Messages_Flag = false;
    window.LoadstudyandappendtocurrentoneAcutusfusing1Click();
    window.Show_Messages_Flag = true;
    expect_joined(window.STUDY->Surfaces[0], 3000, 1);
    EXPECT_TRUE(ui.messages().empty() || ui.messages().back() == "Fusing done");

    // What cannot be joined: the message, and the study exactly as it was.
    write_file_bytes(tmp / "text.zentrel", "not a workspace");
    Surface_Class more_nodes = recording_map(2000, 10);
    more_nodes.Surface_Node_Set.emplace_back();
    Surface_Class no_set = recording_map(2000, 10);
    no_set.Data_Point_Set.clear();
    Surface_Class fewer_points = recording_map(2000, 10);
    fewer_points.Data_Point_Set[0].Data_Points.pop_back();
    save_recording(tmp / "nodes.zentrel", more_nodes);
    save_recording(tmp / "noset.zentrel", no_set);
    save_recording(tmp / "fewer.zentrel", fewer_points);
    save_recording(tmp / "rate.zentrel", recording_map(2000, 10, 0.4));  // 2500 Hz after 2000 Hz
    const struct {
        const char* label;
        const char* file;
        const char* message;
        bool empty_study;
    } refusals[] = {{"not a workspace", "text.zentrel", "Corrupted or not valid study file.", false},
                    {"missing file", "missing.zentrel", "Unable to open study file.", false},
                    {"node counts differ", "nodes.zentrel", "nodes number differs!", false},
                    {"second without set 0", "noset.zentrel", "nodes number differs!", false},
                    {"second with fewer points", "fewer.zentrel", "data points number differs!", false},
                    {"another sampling rate", "rate.zentrel",
                     "time steps differ: 0.5 ms in the current study, 0.4 ms in the appended one (data point 1)!", false},
                    {"no current map", "second.zentrel", "nodes number differs!", true}};
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.label);
        start();
        if (r.empty_study) {
            window.STUDY->Surfaces.clear();
            window.STUDY->Current_Surface = -1;
        }
        const std::string before = study_bytes(*window.STUDY);
        ui.expect_open_file("Load Study", (tmp / r.file).string()).expect_message(r.message);
        window.action("LoadstudyandappendtocurrentoneAcutusfusing1")->trigger();
        ui.verify();
        EXPECT_EQ(study_bytes(*window.STUDY), before);
    }
}

//---- Fusion ------------------------------------------------------------------------------------

namespace {

// "P 1.1 10s.zentrel", "P 1.2 10s.zentrel", "P 1.3 10s.zentrel": 5, 4 and 3 samples of
// one recording (0.5 ms per sample); `prefix` and `group` name other trios.
void write_trio(const fs::path& folder, const std::string& prefix = "P", const std::string& group = "1",
                std::size_t offset = 0) {
    save_recording(folder / (prefix + " " + group + ".1 10s.zentrel"), recording_map(offset, 5));
    save_recording(folder / (prefix + " " + group + ".2 10s.zentrel"), recording_map(offset + 5, 4));
    save_recording(folder / (prefix + " " + group + ".3 10s.zentrel"), recording_map(offset + 9, 3));
}

// The value of the kind at every node of the map's set 0.
std::vector<double> node_values(const Surface_Class& map, const std::string& kind) {
    const int column = map.Values_List.get_value_ptr(kind);
    std::vector<double> values;
    for (const Geometry_Vertex& v : map.Surface_Node_Set)
        values.push_back(column >= 0 && !v.Values.empty() && static_cast<int>(v.Values[0].size()) > column
                             ? v.Values[0][static_cast<std::size_t>(column)]
                             : -1.0);
    return values;
}

}  // namespace

TEST_F(Fusion, JoinsHalvesAndSaves) {
    write_trio(tmp.path());

    // Maps open: Cancel at the save question keeps them and writes nothing.
    open_study(window);
    const std::string before = study_bytes(*window.STUDY);
    ui.expect_message("Remember to put 1.1 1.2 1.3 in filenames.")
        .expect_choose_folder("Select data directory", tmp.path().string())
        .expect_question(SAVE_QUESTION, Answer::Cancel);
    window.action("Fuse123filesintoonedownsampledfile1")->trigger();
    ui.verify();
    EXPECT_EQ(study_bytes(*window.STUDY), before);

    // Three files: 12 joined samples keep 0, 2, ..., 10 at twice the time step; the
    // static maps are counted on the halved flags.
    ui.expect_message("Remember to put 1.1 1.2 1.3 in filenames.")
        .expect_choose_folder("Select data directory", tmp.path().string())
        .expect_question(SAVE_QUESTION, Answer::No)
        .expect_message("Fusion done");
    window.action("Fuse123filesintoonedownsampledfile1")->trigger();
    ui.verify();
    const fs::path fused = tmp / "P 1 fused 30s.zentrel 500Hz.zentrel";
    ASSERT_TRUE(fs::is_regular_file(fused));
    EXPECT_TRUE(window.Show_Messages_Flag);
    EXPECT_EQ(window.windowTitle(), "P 1.3 10s.zentrel");
    STUDY_Class saved;
    ASSERT_EQ(saved.load_study(fused.string(), ui), 1);
    const Surface_Class& map = saved.Surfaces[0];
    expect_joined(map, 6, 2);
    EXPECT_EQ(map.Data_Point_Set[0].Data_Points[0].Roving_Signal.Time_Step, 1.0);
    EXPECT_EQ(map.Mapping_System_Source, MAPPING_SYSTEM_ORIGIN_ACUTUS);
    // Halved flags of node k are 1 at t where (2t + k) % 3 == 0: onsets 1, 2, 2.
    EXPECT_EQ(node_values(map, "AcQmap Focal"), (std::vector<double>{1.0, 2.0, 2.0}));

    // Two files: 9 samples keep 5, saved as "20s".
    Temp_Folder pair;
    write_trio(pair.path());
    fs::remove(pair / "P 1.3 10s.zentrel");
    ui.expect_message("Remember to put 1.1 1.2 in filenames.")
        .expect_choose_folder("Select data directory", pair.path().string())
        .expect_question(SAVE_QUESTION, Answer::No)
        .expect_message("Fusion done");
    window.action("Fuse12filesintoonedownsampledfile1")->trigger();
    ui.verify();
    STUDY_Class two;
    ASSERT_EQ(two.load_study((pair / "P 1 fused 20s.zentrel 500Hz.zentrel").string(), ui), 1);
    expect_joined(two.Surfaces[0], 5, 2);

    // A second group: picked from the first recordings, its files joined, its group kept
    // in the output name.
    Temp_Folder groups;
    write_trio(groups.path());
    write_trio(groups.path(), "Q", "2", 0);
    ui.expect_message("Remember to put 1.1 1.2 1.3 in filenames.")
        .expect_choose_folder("Select data directory", groups.path().string())
        .expect_select_item("Select the first recording to fuse", "Q 2.1 10s.zentrel")
        .expect_question(SAVE_QUESTION, Answer::No)
        .expect_message("Fusion done");
    window.action("Fuse123filesintoonedownsampledfile1")->trigger();
    ui.verify();
    EXPECT_TRUE(fs::is_regular_file(groups / "Q 2 fused 30s.zentrel 500Hz.zentrel"));
    EXPECT_EQ(window.windowTitle(), "Q 2.3 10s.zentrel");
}

TEST_F(Fusion, StopsAtAFileThatCannotBeJoined) {
    const struct {
        const char* label;
        std::function<void(const fs::path&)> spoil;
        const char* message;
    } cases[] = {
        {"damaged second file", [](const fs::path& f) { write_file_bytes(f / "P 1.2 10s.zentrel", "damaged"); },
         "Corrupted or not valid study file."},
        {"third file of another map",
         [](const fs::path& f) {
             Surface_Class other = recording_map(9, 3);
             other.Surface_Node_Set.emplace_back();
             save_recording(f / "P 1.3 10s.zentrel", other);
         },
         "nodes number differs!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
            write_trio(tmp.path());
        c.spoil(tmp.path());
        ui.expect_message("Remember to put 1.1 1.2 1.3 in filenames.")
            .expect_choose_folder("Select data directory", tmp.path().string());
        if (!window.STUDY->Surfaces.empty()) ui.expect_question(SAVE_QUESTION, Answer::No);
        ui.expect_message(c.message);
        window.action("Fuse123filesintoonedownsampledfile1")->trigger();
        ui.verify();
        EXPECT_FALSE(fs::exists(tmp / "P 1 fused 30s.zentrel 500Hz.zentrel"));
        EXPECT_TRUE(window.Show_Messages_Flag);
        EXPECT_EQ(progress_log(ui).back().rfind(tmp.path().string(), 0), 0u) << "the stopping file's path last";
    }
}

// Recordings of two groups are never joined: the first recording picks the group, a group
// that lacks a file ends with its name before anything changes, and a group's output name
// keeps the group, so that fusing group 2 leaves group 1's fused file alone; an existing
// output is replaced only after the question.
TEST_F(Fusion, GroupsAreKeptApart) {
    const std::string reminder = "Remember to put 1.1 1.2 1.3 in filenames.";
    const std::string pick = "Select the first recording to fuse";
    {
        // P 1.1, 1.2, 1.3, P 2.1, 2.2: group 1 is joined, group 2 lacks its third file.
        Temp_Folder f;
        write_trio(f.path());
        save_recording(f / "P 2.1 10s.zentrel", recording_map(50, 5));
        save_recording(f / "P 2.2 10s.zentrel", recording_map(55, 4));
        ui.expect_message(reminder)
            .expect_choose_folder("Select data directory", f.path().string())
            .expect_select_item(pick, "P 1.1 10s.zentrel")
            .expect_message("Fusion done");
        window.action("Fuse123filesintoonedownsampledfile1")->trigger();
        ui.verify();
        STUDY_Class fused;
        ASSERT_EQ(fused.load_study((f / "P 1 fused 30s.zentrel 500Hz.zentrel").string(), ui), 1);
        expect_joined(fused.Surfaces[0], 6, 2);

        // Group 2: the missing name is told; nothing is written and the study stays.
        const std::string before = study_bytes(*window.STUDY);
        ui.expect_message(reminder)
            .expect_choose_folder("Select data directory", f.path().string())
            .expect_select_item(pick, "P 2.1 10s.zentrel")
            .expect_message("P 2.3 10s.zentrel is not in the folder: nothing fused.");
        window.action("Fuse123filesintoonedownsampledfile1")->trigger();
        ui.verify();
        EXPECT_EQ(study_bytes(*window.STUDY), before);
        EXPECT_FALSE(fs::exists(f / "P 2 fused 30s.zentrel 500Hz.zentrel"));
    }
    {
        // Two whole groups: group 2 after group 1 keeps group 1's file; fusing group 1
        // again asks, and No leaves its file as it was.
        Temp_Folder f;
        write_trio(f.path());
        write_trio(f.path(), "P", "2", 0);
        ui.expect_message(reminder)
            .expect_choose_folder("Select data directory", f.path().string())
            .expect_select_item(pick, "P 1.1 10s.zentrel")
            .expect_question(SAVE_QUESTION, Answer::No)
            .expect_message("Fusion done");
        window.action("Fuse123filesintoonedownsampledfile1")->trigger();
        ui.verify();
        const fs::path group_1 = f / "P 1 fused 30s.zentrel 500Hz.zentrel";
        const std::string group_1_bytes = read_file_bytes(group_1);
        ui.expect_message(reminder)
            .expect_choose_folder("Select data directory", f.path().string())
            .expect_select_item(pick, "P 2.1 10s.zentrel")
            .expect_question(SAVE_QUESTION, Answer::No)
            .expect_message("Fusion done");
        window.action("Fuse123filesintoonedownsampledfile1")->trigger();
        ui.verify();
        EXPECT_TRUE(fs::is_regular_file(f / "P 2 fused 30s.zentrel 500Hz.zentrel"));
        EXPECT_EQ(read_file_bytes(group_1), group_1_bytes);

        const std::string before = study_bytes(*window.STUDY);
        ui.expect_message(reminder)
            .expect_choose_folder("Select data directory", f.path().string())
            .expect_select_item(pick, "P 1.1 10s.zentrel")
            .expect_question("P 1 fused 30s.zentrel 500Hz.zentrel exists. Replace it?", Answer::No);
        window.action("Fuse123filesintoonedownsampledfile1")->trigger();
        ui.verify();
        EXPECT_EQ(read_file_bytes(group_1), group_1_bytes);
        EXPECT_EQ(study_bytes(*window.STUDY), before);
    }
    {
        // No first recording at all.
        Temp_Folder f;
        write_trio(f.path());
        fs::remove(f / "P 1.1 10s.zentrel");
        ui.expect_message(reminder)
            .expect_choose_folder("Select data directory", f.path().string())
            .expect_message("No file name in the folder holds \".1\": nothing fused.");
        window.action("Fuse123filesintoonedownsampledfile1")->trigger();
        ui.verify();
    }
}
