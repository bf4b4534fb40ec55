// A researcher's folder batches: three workspaces of one export saved into a folder, with
// a damaged workspace and a note beside them, then "Projection of all geos on 1st map" run
// from the menu and its tables read; the same batch run through workflows/ without a
// window writes the same bytes. Two LA-RA workspaces pictured by "Create time shifts
// pictures" from the menu: the same batch through workflows/ with the window's refresh
// writes the same JPEG bytes.

#include "e2e/session.h"
#include "model/picture_decoding.h"
#include "support/vurad_study_builder.h"
#include "workflows/comparison_batches.h"
#include "workflows/composite_pictures.h"
#include "workflows/workflow_fixture.h"

using Answer = User_Interaction::Answer;
namespace fs = std::filesystem;

namespace {

const carto_sphere::Spec EXPORT{.maps = 3, .levels = 2, .points = 12, .rows = 300, .sites = 3};
const std::string GEOMETRY_TABLE = "_geos_overlap_pointbypoint_analysis_Threshold_20.csv";
const std::string ABLATION_TABLE = "_ablation_points_pointbypoint_analysis_Threshold_20.csv";

// The lines of a table (its header first; the rows begin with a line end).
std::vector<std::string> table_lines(const fs::path& file) { return split_text(read_file_bytes(file), '\n'); }

// The files of that extension the batch wrote, by file name, moved out of the folder into `to`.
std::map<std::string, std::string> take_files(const fs::path& folder, const fs::path& to,
                                              const std::string& extension = ".csv") {
    std::map<std::string, std::string> tables;
    fs::create_directories(to);
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == extension) {
            tables[entry.path().filename().string()] = read_file_bytes(entry.path());
            fs::rename(entry.path(), to / entry.path().filename());
        }
    return tables;
}

}  // namespace

TEST(Sessions, ProjectionBatchOverSavedWorkspaces) {
    Session s("projection-batch");
    TMain_Application_Window& w = s.window();
    import_carto_folder(s, "export", EXPORT);
    const fs::path studies = s.scratch() / "studies";
    fs::create_directories(studies);

    // Three workspaces: as imported, then each with one more point of map 0 removed.
    const std::vector<std::string> names = {"P01 prePVI.zentrel", "P02 postPVI.zentrel", "P03 postPVI.zentrel"};
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) {
            s.choose(w.Geometry_Selection_ComboBox, w.STUDY->Surfaces[0].Surface_Name);
            s.click_row(w.Data_Points_List_StringGrid, 0);
            w.action("Deletedatapoint1")->trigger();
        }
        s.ui().expect_save_file("Save workspace", (studies / names[i]).string());
        s.press(QKeySequence("Ctrl+S"));
        s.ui().verify();
    }
    const std::string good = read_file_bytes(studies / names[0]);
    write_file_bytes(studies / "P00 damaged.zentrel", good.substr(0, good.size() / 2));
    write_file_bytes(studies / "notes.txt", "P02: pacing from CS\n");
    s.shot("saved");

    // The batch from the menu: the open study closed without saving it again.
    s.ui().allow_unexpected_messages();  // the closing box, read below
    s.ui()
        .expect_text("Tolerance distance [mm] (max distance between Rhythmia and InHeart points):", "20")
        .expect_text("Ablation point distance theshold [mm] (max distance between ablation point and Rhythmia geo):",
                     "15")
        .expect_question("Downsample geometries? (if unsure select No)", Answer::No)
        .expect_question("Smooth normals? (if unsure select No)", Answer::No)
        .expect_choose_folder("Select folder with Dravo studies", studies.string())
        .expect_question("Save current study workspace?", Answer::No);
    s.click_menu("Quantitative analysis > Overlap/projection analysis > "
                 "Projection of all geos on 1st map (mass analysis of folder with workspace files)");
    s.ui().verify();
    EXPECT_EQ(s.ui().messages().back(), "Done\n3 cases succeeded, 1 skipped, 1 failed\n" +
                                            (studies / "P00 damaged.zentrel").string() +
                                            ": Corrupted or not valid study file.");
    // The last study stays open and the caption names it.
    EXPECT_EQ(w.windowTitle().toStdString(), (studies / names[2]).string());
    s.shot("done");

    // Each study's tables: a row per triangle of map 0 with a flag column per other map,
    // and a row per ablation site near map 0.
    const std::size_t triangles = w.STUDY->Surfaces[0].Triangles_Set.size();
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const std::vector<std::string> geometry = table_lines(studies / (name + GEOMETRY_TABLE));
        ASSERT_EQ(geometry.size(), triangles + 1);
        EXPECT_EQ(geometry[0].rfind("FileName,Triangle_Id,Segment_Name,Triangle_Area_cm2,", 0), 0u);
        EXPECT_NE(geometry[0].find("_Flag,"), std::string::npos);
        EXPECT_EQ(geometry[1].rfind(name + ",0,", 0), 0u) << geometry[1];
        const std::vector<std::string> ablation = table_lines(studies / (name + ABLATION_TABLE));
        ASSERT_GE(ablation.size(), 1u);
        EXPECT_EQ(ablation[0].rfind("FileName,Abl_Point_Id,Abl_Point_Hash_Id,", 0), 0u);
        for (const std::string& table : {GEOMETRY_TABLE, ABLATION_TABLE})
            EXPECT_EQ(read_file_bytes(studies / (name + table)).find("-10000"), std::string::npos) << table;
    }
    EXPECT_FALSE(fs::exists(studies / ("P00 damaged.zentrel" + GEOMETRY_TABLE)));
    EXPECT_FALSE(fs::exists(studies / ("notes.txt" + GEOMETRY_TABLE)));
    const std::map<std::string, std::string> from_window = take_files(studies, s.scratch() / "from window");
    EXPECT_EQ(from_window.size(), 6u);

    // The same batch without a window.
    Workflow_Bench bench;
    bench.ui.allow_unexpected_messages();
    bench.ui.expect_choose_folder("Select folder with Dravo studies", studies.string());
    run_projection_batch(bench.bench(), {.Tolerance = 20.0, .Ablation_Distance = 15.0});
    bench.ui.verify();
    EXPECT_EQ(bench.ui.messages().back(), s.ui().messages().back());
    const std::map<std::string, std::string> from_workflow = take_files(studies, bench.folder / "from workflow");
    ASSERT_EQ(from_workflow.size(), from_window.size());
    for (const auto& [name, bytes] : from_window) {
        SCOPED_TRACE(name);
        ASSERT_EQ(from_workflow.count(name), 1u);
        EXPECT_TRUE(same_bytes(from_workflow.at(name), bytes));
    }
}

// The pictures depend on the 3D panel's size: a 1280 x 800 window and a larger one.
TEST(Sessions, TimeShiftPicturesFromTheMenuAndThroughTheWorkflow) {
    Session s("time-shift-pictures");
    TMain_Application_Window& w = s.window();
    const fs::path studies = s.scratch() / "studies";
    fs::create_directories(studies);
    save_vurad_study(studies / "P01 LA-RA.zentrel", vurad_maps());
    save_vurad_study(studies / "P02 LA-RA.zentrel", vurad_maps(0.5));
    const std::string closing = "Done\n2 cases succeeded, 0 skipped, 0 failed";
    // The folder chosen, then the open study closed without saving it.
    const auto expect_folder = [&] {
        s.ui().expect_choose_folder("Select folder with Dravo studies", studies.string());
        if (!w.STUDY->Surfaces.empty()) s.ui().expect_question("Save current study workspace?", Answer::No);
        s.ui().expect_message(closing);
    };

    for (const QSize size : {QSize(1280, 800), QSize(1600, 1000)}) {
        SCOPED_TRACE(size.width());
        w.resize(size);
        s.settle();
        s.ui()
            .expect_text("Relative percentage drop defining cutoff threhsold?", "30")
            .expect_question("Extra large zoom out?", Answer::No);
        expect_folder();
        s.click_menu("AcQMap module > LA-RA analysis > MASS ANALYSIS > Create time shifts pictures");
        s.ui().verify();
        s.shot("done-" + std::to_string(size.width()));
        const std::map<std::string, std::string> from_window =
            take_files(studies, s.scratch() / ("from window " + std::to_string(size.width())), ".jpg");
        ASSERT_EQ(from_window.size(), 2u);
        const int W = w.Panel_1->width(), H = w.Panel_1->height();
        for (const auto& [name, bytes] : from_window) {
            Decoded_Picture picture;
            ASSERT_TRUE(decode_jpeg_file((s.scratch() / ("from window " + std::to_string(size.width())) / name).string(),
                                         picture));
            EXPECT_EQ(picture.Width, 5 * W) << name;
            EXPECT_EQ(picture.Height, static_cast<int>(4.8 * H)) << name;
        }

        // The same batch through workflows/, with the window's refresh and its answers.
        expect_folder();
        Time_Shift_Pictures_Parameters parameters;
        parameters.Drop_Percent = 30.0;
        parameters.Zoom = -140.0;
        parameters.View_Height = w.Panel_1->height();
        w.read_time_shift_settings();
        run_time_shift_pictures_batch(w.workbench(), parameters);
        s.ui().verify();
        const std::map<std::string, std::string> from_workflow =
            take_files(studies, s.scratch() / ("from workflow " + std::to_string(size.width())), ".jpg");
        ASSERT_EQ(from_workflow.size(), from_window.size());
        for (const auto& [name, bytes] : from_window) {
            SCOPED_TRACE(name);
            ASSERT_EQ(from_workflow.count(name), 1u);
            EXPECT_TRUE(same_bytes(from_workflow.at(name), bytes));
        }
    }
}

