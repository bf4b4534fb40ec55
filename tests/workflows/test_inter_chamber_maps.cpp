// "Calculate inter-chamber maps and save" over a folder of workspace files, without a
// window: the studies saved back, the cases failed by name and the files left alone.

#include <gtest/gtest.h>

#include <map>

#include "support/af_study_fixtures.h"
#include "support/file_bytes.h"
#include "support/file_size_limit.h"
#include "workflows/inter_chamber_maps.h"
#include "workflows/workflow_fixture.h"

namespace fs = std::filesystem;

namespace {

const std::string DRAVO_FOLDER = "Select folder with Dravo studies";

class InterChamberBatch : public ::testing::Test {
protected:
    Workflow_Bench w;
    Scripted_User_Interaction& ui = w.ui;
    Temp_Folder& tmp = w.folder;

    // Two chambers with trains of 180 ms, the second map's shifted by `shift` ms.
    static std::vector<Surface_Class> chambers(int first, int shift) {
        return {chamber_map("LA", 180, first), chamber_map("RA", 180, first + shift)};
    }
    // The study of `file` as a fresh study reads it.
    STUDY_Class reload(const fs::path& file) {
        STUDY_Class study;
        EXPECT_EQ(study.load_study(file.string(), ui), WORKSPACE_LOADED) << file;
        return study;
    }
    static std::vector<double> values(STUDY_Class& study, int m, const std::string& name) {
        Surface_Class& map = study.Surfaces[static_cast<std::size_t>(m)];
        std::vector<double> v;
        for (Data_Point& p : map.Data_Point_Set[0].Data_Points) v.push_back(p.get_value(name, map.Values_List.Values_Table));
        return v;
    }
};

}  // namespace

// Two cases computed and saved back; the one-map and the truncated study fail by name, the
// junk file is skipped, the dot-file is not listed, and none of them changes.
TEST_F(InterChamberBatch, SavesBothMapsAndNamesFailures) {
    const fs::path folder = tmp / "studies";
    fs::create_directories(folder);
    ASSERT_TRUE(save_chamber_study(folder / "a.zentrel", chambers(20, 8)));
    ASSERT_TRUE(save_chamber_study(folder / "b.zentrel", chambers(26, 8)));
    ASSERT_TRUE(save_chamber_study(folder / "c.zentrel", {chamber_map("LA", 180, 20)}));
    const std::string whole = read_file_bytes(folder / "a.zentrel");
    write_file_bytes(folder / "d.zentrel", whole.substr(0, whole.size() / 2));
    write_file_bytes(folder / "junk.txt", "no workspace\n");
    write_file_bytes(folder / ".a.zentrel", whole);
    std::map<std::string, std::string> untouched;
    for (const char* name : {"c.zentrel", "d.zentrel", "junk.txt", ".a.zentrel"})
        untouched[name] = read_file_bytes(folder / name);

    ui.expect_choose_folder(DRAVO_FOLDER, folder.string());
    ui.expect_message(Regex("Done\n2 cases succeeded, 1 skipped, 2 failed\n[^\n]*c\\.zentrel: fewer than 2 maps\n"
                            "[^\n]*d\\.zentrel: [^\n]+"));
    run_inter_chamber_maps_batch(w.bench());
    ui.verify();
    EXPECT_TRUE(w.show_messages);

    for (const char* name : {"a.zentrel", "b.zentrel"}) {
        SCOPED_TRACE(name);
        STUDY_Class study = reload(folder / name);
        ASSERT_EQ(study.Surfaces.size(), 2u);
        for (int m = 0; m < 2; ++m) {
            for (double v : values(study, m, "Mean AFCL")) EXPECT_NEAR(v, 180.0, 1.0);
            for (double v : values(study, m, "Inter-chamber coherence")) EXPECT_GE(v, 0.99);
        }
    }
    for (const auto& [name, bytes] : untouched) EXPECT_EQ(read_file_bytes(folder / name), bytes) << name;
}

// A save that fails keeps the file's bytes, shows no box of its own and names the case.
TEST_F(InterChamberBatch, FailedSaveKeepsTheFile) {
    const fs::path folder = tmp / "studies";
    fs::create_directories(folder);
    ASSERT_TRUE(save_chamber_study(folder / "e.zentrel", chambers(20, 8)));
    const std::string before = read_file_bytes(folder / "e.zentrel");
    ui.expect_choose_folder(DRAVO_FOLDER, folder.string());
    ui.expect_message(Regex("Done\n0 cases succeeded, 0 skipped, 1 failed\n[^\n]*e\\.zentrel: Unable to save study "
                            "file: [^\n]*"));
    {
        // Root may write into a read-only folder: the write fails on the size limit instead.
        File_Size_Limit limit(4096);
        run_inter_chamber_maps_batch(w.bench());
    }
    ui.verify();
    EXPECT_EQ(read_file_bytes(folder / "e.zentrel"), before);
    EXPECT_TRUE(w.show_messages);
}

// With maps open the study is closed after the folder choice; when the person keeps it
// (Cancel at the save question) nothing changes.
TEST_F(InterChamberBatch, CancelAtTheCloseQuestionChangesNothing) {
    const fs::path folder = tmp / "studies";
    fs::create_directories(folder);
    ASSERT_TRUE(save_chamber_study(folder / "a.zentrel", chambers(20, 8)));
    const std::string before = read_file_bytes(folder / "a.zentrel");
    w.study.Surfaces = chambers(20, 8);
    w.study.Current_Surface = 0;
    w.refresh.close_answer = false;

    ui.expect_choose_folder(DRAVO_FOLDER, folder.string());
    run_inter_chamber_maps_batch(w.bench());
    ui.verify();
    EXPECT_EQ(w.refresh.calls, std::vector<std::string>{"close_study"});
    EXPECT_EQ(w.study.Surfaces.size(), 2u);
    EXPECT_EQ(w.study.Surfaces[0].Values_List.get_value_ptr("Mean AFCL"), -1);
    EXPECT_EQ(read_file_bytes(folder / "a.zentrel"), before);
    EXPECT_TRUE(w.show_messages);
}
