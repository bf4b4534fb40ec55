// The recurrence and pattern word picture batches run without a window: the pictures
// they hand the window (kept by the recording Window_Refresh), the files they name and the
// cases they fail. (The handlers' questions and the pixels of the written JPEGs are
// checked in tests/mainform/test_recurrence.cpp.)

#include <algorithm>
#include <filesystem>
#include <functional>

#include "support/acq_study_builder.h"
#include "support/file_bytes.h"
#include "workflows/recurrence_pictures.h"
#include "workflows/workflow_fixture.h"

namespace fs = std::filesystem;

namespace {

constexpr double TWO_PI = 6.283185307179586;

// A map as the batches read it back from its workspace: 4 x 2 nodes 10 mm apart, every
// triangle in segment `region` (so every point lies in it), 30 samples whose phases are
// 0 in the first half and 2 pi k / 8 in the second on node k, and LIA on node 0 (samples
// 0-1), LRA on node 1 (10-11) and Focal on node 2 (20-21).
Surface_Class batch_map(int region) {
    Surface_Class m = acq_grid_map(4, 2, 30, 1.0);
    for (Geometry_Triangle& t : m.Triangles_Set) t.Segment_Id = region;
    std::vector<Data_Point>& points = m.Data_Point_Set[0].Data_Points;
    for (std::size_t k = 0; k < points.size(); ++k) {
        std::vector<double>& phases = points[k].Roving_Signal.Phase_Samples;
        phases.assign(30, 0.0);
        std::fill(phases.begin() + 15, phases.end(), TWO_PI * static_cast<double>(k) / 8.0);
    }
    flag_cells(m, "LIA", 0, 0, 1);
    flag_cells(m, "LRA", 1, 10, 11);
    flag_cells(m, "Focal", 2, 20, 21);
    finish_acq_map(m);
    return m;
}

class RecurrencePictureBatch : public ::testing::Test {
protected:
    // a and b: an LA map (Septal_LA) and an RA map (Anterior_RA); c: one map; notes.txt:
    // no study.
    void SetUp() override {
        fs::create_directories(folder);
        for (const char* name : {"a.zentrel", "b.zentrel"}) {
            fill_acq_study(w.study, {batch_map(id("Septal_LA")), batch_map(id("Anterior_RA"))});
            save(name);
        }
        fill_acq_study(w.study, {batch_map(id("Septal_LA"))});
        save("c.zentrel");
        write_file_bytes(folder / "notes.txt", "no study\n");
        w.study.Surfaces.clear();
        w.study.Current_Surface = -1;
        w.ui.allow_unexpected_messages();
    }
    int id(const std::string& name) { return *region_segment_id(w.segments, name); }
    void save(const std::string& name) {
        Scripted_User_Interaction quiet;
        ASSERT_EQ(w.study.save_study((folder / name).string(), quiet), 1);
    }
    // Runs the batch over the folder; its closing message.
    std::string run(const std::function<void(const Workbench&)>& batch) {
        w.refresh.written.clear();
        w.ui.clear_messages();
        w.ui.expect_choose_folder("Select folder with Dravo studies", folder.string());
        batch(w.bench());
        w.ui.verify();
        return w.ui.messages().empty() ? "" : w.ui.messages().back();
    }

    Workflow_Bench w;
    fs::path folder = w.folder / "studies";
    const std::string counts = "Done\n2 cases succeeded, 1 skipped, 1 failed\n";
};

}  // namespace

TEST_F(RecurrencePictureBatch, GlobalDiagramsOfBothMapsBesideEveryStudy) {
    const std::string closing = run([](const Workbench& b) { run_recurrence_pictures_batch(b, 2); });
    EXPECT_EQ(closing, counts + (folder / "c.zentrel").string() + ": fewer than 2 maps");
    EXPECT_EQ(w.refresh.written_names(folder), (std::vector<std::string>{"a.zentrel LA RECURRENCE DIAGRAM.jpg",
                                                         "a.zentrel RA RECURRENCE DIAGRAM.jpg",
                                                         "b.zentrel LA RECURRENCE DIAGRAM.jpg",
                                                         "b.zentrel RA RECURRENCE DIAGRAM.jpg"}));
    const auto pictures = w.refresh.written_of<Diagram_Picture>();
    ASSERT_EQ(pictures.size(), 4u);
    const char* titles[] = {"a.zentrel LA", "a.zentrel RA", "b.zentrel LA", "b.zentrel RA"};
    for (std::size_t i = 0; i < 4; ++i) {
        const Diagram_Picture& p = pictures[i];
        EXPECT_EQ(p.Caption, i % 2 == 0 ? "LA " : "RA ");
        EXPECT_EQ(p.Title, titles[i]);
        EXPECT_FALSE(p.Read_Out_Range);  // the window keeps its scale
        // Each half coheres fully with itself; the first (all phases 0) and the second
        // (phases 2 pi k / 8) not at all: |sum_k exp(2 pi i k / 8)| / 8 = 0. (The workspace
        // keeps the phases as floats.)
        ASSERT_EQ(p.Diagram.Rows, 2);
        ASSERT_EQ(p.Diagram.Cols, 2);
        EXPECT_NEAR(p.Diagram.get_value(0, 0), 1.0, 1e-6);
        EXPECT_NEAR(p.Diagram.get_value(1, 1), 1.0, 1e-6);
        EXPECT_NEAR(p.Diagram.get_value(0, 1), 0.0, 1e-6);
    }
}

// A refused diagram or a picture that cannot be written fails its case with the reason;
// the other cases go on, and nothing after the failure is written for that case.
TEST_F(RecurrencePictureBatch, RefusalsAndWriteFailuresFailTheirCaseOnly) {
    std::string closing = run([](const Workbench& b) { run_recurrence_pictures_batch(b, 1001); });
    EXPECT_EQ(closing.rfind("Done\n0 cases succeeded, 1 skipped, 3 failed\n", 0), 0u) << closing;
    EXPECT_NE(closing.find((folder / "a.zentrel").string() + ": " + RECURRENCE_SIZE_REFUSAL), std::string::npos);
    EXPECT_TRUE(w.refresh.written.empty());

    w.refresh.write_failures["a.zentrel REGIONAL LA RECURRENCE DIAGRAM.jpg"] = "disk full";
    closing = run([](const Workbench& b) { run_regional_recurrence_pictures_batch(b, 2, RECURRENCE_MPC); });
    EXPECT_EQ(closing.rfind("Done\n1 cases succeeded, 1 skipped, 2 failed\n", 0), 0u) << closing;
    EXPECT_NE(closing.find((folder / "a.zentrel").string() + ": disk full"), std::string::npos) << closing;
    EXPECT_EQ(w.refresh.written_names(folder), (std::vector<std::string>{"a.zentrel REGIONAL LA RECURRENCE DIAGRAM.jpg",
                                                         "b.zentrel REGIONAL LA RECURRENCE DIAGRAM.jpg",
                                                         "b.zentrel REGIONAL RA RECURRENCE DIAGRAM.jpg"}));
}

TEST_F(RecurrencePictureBatch, RegionalDiagramsPerRegionGreyWithoutPoints) {
    const std::string closing =
        run([](const Workbench& b) { run_regional_recurrence_pictures_batch(b, 2, RECURRENCE_CORRELATION); });
    EXPECT_EQ(closing.rfind(counts, 0), 0u) << closing;
    const auto pictures = w.refresh.written_of<Regional_Diagrams_Picture>();
    ASSERT_EQ(pictures.size(), 4u);
    using Fill = Regional_Diagrams_Picture::Box_Fill;
    const Regional_Diagrams_Picture& la = pictures[0];
    EXPECT_EQ(la.Caption, "LA ");
    EXPECT_EQ(la.File_Label, "a  (DD Correlation used)");
    // LA regions: Anterior, Septal, Lateral, Roof, Posterior, Inferior; the points in Septal.
    const Fill la_fills[] = {Fill::Grey, Fill::Diagram, Fill::Grey, Fill::Grey, Fill::Grey, Fill::Grey};
    const char* la_regions[] = {"Anterior_LA", "Septal_LA", "Lateral_LA", "Roof_LA", "Posterior_LA", "Inferior_LA"};
    for (std::size_t b = 0; b < 6; ++b) {
        EXPECT_EQ(la.Boxes[b].Fill, la_fills[b]) << b;
        EXPECT_EQ(la.Boxes[b].Label.rfind(std::string("LA: ") + la_regions[b] + " (DPs# ", 0), 0u) << la.Boxes[b].Label;
    }
    EXPECT_EQ(la.Boxes[0].Label, "LA: Anterior_LA (DPs# 0)");
    EXPECT_EQ(la.Boxes[1].Diagram.Rows, 2);

    // RA regions: Anterior, Septal, Lateral, Posterior; boxes 5 and 6 grey and unlabelled.
    const Regional_Diagrams_Picture& ra = pictures[1];
    EXPECT_EQ(ra.Caption, "RA ");
    const Fill ra_fills[] = {Fill::Diagram, Fill::Grey, Fill::Grey, Fill::Grey, Fill::Grey, Fill::Grey};
    for (std::size_t b = 0; b < 6; ++b) EXPECT_EQ(ra.Boxes[b].Fill, ra_fills[b]) << b;
    EXPECT_EQ(ra.Boxes[3].Label, "RA: Posterior_RA (DPs# 0)");
    EXPECT_TRUE(ra.Boxes[4].Label.empty());
    EXPECT_TRUE(ra.Boxes[5].Label.empty());
}

TEST_F(RecurrencePictureBatch, PatternWordsForBothLengthsAndTheRegionalLimits) {
    std::string closing = run([](const Workbench& b) { run_pattern_word_pictures_batch(b, {}); });
    EXPECT_EQ(closing.rfind(counts, 0), 0u) << closing;
    std::vector<std::string> expected;
    for (const char* study : {"a", "b"})
        for (int L : {2, 3})
            for (const char* map : {"LA", "RA"})
                expected.push_back("Word_L= " + std::to_string(L) + " " + study + ".zentrel " + map +
                                   " SYMBOLIC DYNAMIC WORDS.jpg");
    EXPECT_EQ(w.refresh.written_names(folder), expected);
    // LIA at 0, LRA at 10, Focal at 20 (10 mm apart): two words of length 2 (9 possible), one of length 3
    // (27 possible); two words seen once each have Shannon entropy ln 2.
    auto pictures = w.refresh.written_of<Bar_Plot_Picture>();
    ASSERT_EQ(pictures.size(), 8u);
    const std::size_t bars[] = {9, 9, 27, 27};
    const double words[] = {2, 2, 1, 1};
    for (std::size_t i = 0; i < 4; ++i) {
        const Bar_Plot_Picture& p = pictures[i];
        EXPECT_EQ(p.Title, std::string("a.zentrel ") + (i % 2 == 0 ? "LA" : "RA"));
        ASSERT_EQ(p.Bars.size(), bars[i]);
        double total = 0;
        for (const auto& bar : p.Bars) total += bar.second;
        EXPECT_EQ(total, words[i]) << i;
    }
    EXPECT_EQ(pictures[0].Chart_Title.rfind("LA  (LIA count= 1, LRA count= 1, Focal count= 1) Shannon= 0.693", 0), 0u)
        << pictures[0].Chart_Title;
    EXPECT_EQ(pictures[0].Chart_Title.find("Range"), std::string::npos);

    // Regional: the limits go into the title, the interval in samples of the current map's
    // first time step; a study without that step fails.
    fill_acq_study(w.study, {batch_map(id("Septal_LA")), batch_map(id("Anterior_RA"))});
    w.study.Surfaces[0].Data_Point_Set[0].Data_Points[0].Roving_Signal.Time_Step = 0.0;
    save("b.zentrel");
    w.study.Surfaces.clear();
    w.study.Current_Surface = -1;
    Pattern_Word_Pictures_Parameters regional;
    regional.Regional = true;
    regional.Max_Distance_mm = 15;
    regional.Max_Interval_ms = 200;
    closing = run([&](const Workbench& b) { run_pattern_word_pictures_batch(b, regional); });
    EXPECT_EQ(closing.rfind("Done\n1 cases succeeded, 1 skipped, 2 failed\n", 0), 0u) << closing;
    EXPECT_NE(closing.find((folder / "b.zentrel").string() + ": first point without a time step above 0"),
              std::string::npos)
        << closing;
    pictures = w.refresh.written_of<Bar_Plot_Picture>();
    ASSERT_EQ(pictures.size(), 4u);
    EXPECT_EQ(pictures[0].Chart_Title,
              "LA  (LIA count= 1, LRA count= 1, Focal count= 1) Shannon= 0.693 Range= 15 mm, Interval=200 ms");
}
