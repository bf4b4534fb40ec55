// The new-study question, the steps after an import, the import commands end to end on
// the importers' fixtures, the surface ECG plot and the empty data point set.

#include <QAbstractAxis>
#include <QComboBox>
#include <QChart>
#include <QLineSeries>
#include <QPushButton>
#include <QValueAxis>
#include <filesystem>
#include <functional>

#include "mainform/import_fixtures.h"
#include "numerics/no_value.h"
#include "support/carto_folder_builder.h"
#include "support/fake_program.h"
#include "support/navx_fixtures.h"
#include "ui/forms/app_settings_form.h"
#include "ui/forms/chart_windows.h"
#include "ui/forms/zentrel_chart.h"
#include "ui/forms/common_forms.h"
#include "workflows/study_steps.h"

namespace fs = std::filesystem;
using Answer = User_Interaction::Answer;
using Start = TMain_Application_Window::Import_Start;

namespace {

// Shared by the tests that script this question. It is expected when the study already holds maps;
// on an empty study the tests queue no such question, so its appearance there would be a surprise
// to the script.
const char* const START_NEW = "Start new study? (click No if you want to append a new map to existing study)";

// A stand-in decimation program in the window's program folder: it records its
// arguments and answers with a triangle of three nodes.
void install_decimation_stand_in(const Program_Folder& folder) {
    Fake_Program program(folder.program());
    // The mesh has three nodes and one face, a size no input mesh in these tests has. A node count
    // of 3 afterwards therefore shows that the program's answer replaced the map's mesh.
    write_file_bytes(program.file("payload.txt"), "v 0 0 0 \nv 1 0 0 \nv 0 1 0 \nf 1 2 3 \n");
    // Writes four lines to argv.txt: the argument count, then the first, second and third
    // argument. The input mesh is ignored, and the prepared payload is copied to the path in the
    // second argument, where the caller looks for the result.
    program.install("printf '%s\\n' \"$#\" \"$1\" \"$2\" \"$3\" > \"$d/argv.txt\"\ncp \"$d/payload.txt\" \"$2\"\n");
}
// The ratio the stand-in was given, or -1 when it did not run.
double decimation_ratio(const Program_Folder& folder) {
    // The file lies in the folder shared by a test's passes and outlives the program that caused
    // it. A test that runs several cases must delete it before each case, or it would read the
    // ratio of an earlier one.
    const fs::path argv = folder.program() / "argv.txt";
    if (!fs::exists(argv)) return -1.0;
    std::istringstream in(read_file_bytes(argv));
    std::string line, ratio;
    for (int i = 0; i < 4 && std::getline(in, line); ++i) ratio = line;
    return std::stod(ratio);
}

}  // namespace

//==== Before an import =======================================================================

TEST(PreImport, Answers) {
    // None means that no save dialog may come up, Cancelled that it comes up and is left without a
    // path. The two must be told apart because the first goes on with the import and the second
    // aborts it.
    enum class Save { None, Written, Cancelled };
    // An empty first or second answer means that the question must not be asked at all. For "no"
    // the second stays empty: appending loses nothing, so no save is offered.
    const struct Row {
        const char* label;
        bool maps;
        std::optional<Answer> first, second;
        Save save;
        Start result;
    } rows[] = {
        {"empty study", false, {}, {}, Save::None, Start::New_Study},
        {"no", true, Answer::No, {}, Save::None, Start::Append},
        {"yes, yes", true, Answer::Yes, Answer::Yes, Save::Written, Start::Replace},
        {"yes, no", true, Answer::Yes, Answer::No, Save::None, Start::Replace},
        {"yes, cancel", true, Answer::Yes, Answer::Cancel, Save::None, Start::Abort},
        {"yes, yes, cancelled save", true, Answer::Yes, Answer::Yes, Save::Cancelled, Start::Abort},
    };
    // The folders are shared by the rows, while the program is started afresh in each, so no row
    // sees the study or the queued answers of the one before.
    Program_Folder folder;
    Temp_Folder tmp;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        Started_Program program(folder);
        TMain_Application_Window& window = program.window();
        if (row.maps) two_map_study(*window.STUDY);
        const std::string before = study_bytes(*window.STUDY);
        // Named after the row, so that the file saved by "yes, yes" cannot be taken for one
        // written by a later row when its existence is checked.
        const fs::path file = tmp / (std::string(row.label) + ".zentrel");
        // The answers are queued in the order in which the dialogs come, and before the call,
        // because the call asks them and returns only when it has its result.
        if (row.first) program.ui.expect_question(START_NEW, *row.first);
        if (row.second) program.ui.expect_question(SAVE_QUESTION, *row.second);
        if (row.save == Save::Written) program.ui.expect_save_file("Save workspace", file.string());
        if (row.save == Save::Cancelled) program.ui.expect_save_file("Save workspace", std::nullopt);

        EXPECT_EQ(window.perform_pre_import_queries(), row.result);
        program.ui.verify();
        // Checks both directions: the file is there after a completed save and absent in the other
        // five rows, including the one where the save dialog is cancelled.
        EXPECT_EQ(fs::exists(file), row.save == Save::Written);
        // A new study over the open one empties it only once the import's dialogs are answered.
        EXPECT_EQ(study_bytes(*window.STUDY), before);
    }
}

//==== After an import ========================================================================

TEST(PostImport, DownsamplingAboveTheNodeLimit) {
    Program_Folder folder;
    install_decimation_stand_in(folder);
    for (const bool downsample : {true, false}) {
        SCOPED_TRACE(downsample);
        // Without this the second pass would find the arguments recorded by the first, and the
        // check for -1 would fail. Removing a file that does not exist is no error, so the first
        // pass needs no special case.
        fs::remove(folder.program() / "argv.txt");
        Started_Program program(folder);
        program.ui.allow_unexpected_messages();
        TMain_Application_Window& window = program.window();
        window.STUDY->Surfaces.push_back(grid_surface(120, 100, 1.0));  // 12,000 nodes, limit 10,000
        window.STUDY->Current_Surface = 0;
        post_import_initialization(window.workbench(), 0, downsample);
        if (downsample) {
            // The ratio is the limit over the node count, 10000 / 12000 = 0.8333. It reaches the
            // program as text and is read back from text, hence a tolerance and not an exact
            // comparison.
            EXPECT_NEAR(decimation_ratio(folder), 10000.0 / 12000.0, 1e-5);
            EXPECT_EQ(window.STUDY->Surfaces[0].Surface_Node_Set.size(), 3u);
        } else {
            EXPECT_EQ(decimation_ratio(folder), -1.0);
            EXPECT_EQ(window.STUDY->Surfaces[0].Surface_Node_Set.size(), 12000u);
        }
        // Stands outside the branches because the rest of the initialisation must run in both
        // cases, on the 3 nodes of the decimated mesh as well as on the untouched 12,000.
        EXPECT_TRUE(has_value_kind(window.STUDY->Surfaces[0], "Segmented areas"));
    }
}

// One point per node (as imported, before downsampling) gives the small linking radius.
TEST(PostImport, LinkingRadiusForOnePointPerNode) {
    // The grid has 50 x 40 = 2000 nodes. With 2000 points the counts match and the radius is 0.1;
    // with a single point fewer they do not, and it is 10.0. The pair sits on both sides of that
    // boundary.
    Program_Folder folder;
    for (const auto& [points, radius] : {std::pair{2000, 0.1}, std::pair{1999, 10.0}}) {
        SCOPED_TRACE(points);
        Started_Program program(folder);
        program.ui.allow_unexpected_messages();
        TMain_Application_Window& window = program.window();
        Surface_Class map = grid_surface(50, 40, 1.0);
        Data_Point_Set_Class set;
        for (int i = 0; i < points; ++i) {
            Data_Point p;
            // Point i is put exactly on node i. With 2000 points every node has its own, and with
            // 1999 the last node is left without one.
            p.Position = map.Surface_Node_Set[static_cast<std::size_t>(i)].Position;
            set.Data_Points.push_back(p);
        }
        map.Data_Point_Set.push_back(set);
        window.STUDY->Surfaces.push_back(std::move(map));
        // Downsampling is allowed here, but 2000 nodes lie well below the limit of 10,000, so no
        // decimation program has to be installed and the node count stays what the test needs.
        post_import_initialization(window.workbench(), 0, true);
        EXPECT_EQ(window.STUDY->Surfaces[0].Data_Points_Filling_Threshold_mm, radius);
    }
}

// The clean-up by source after the initialisation, with the links valid afterwards.
TEST(PostImport, SourceCleanUp) {
    // Types and utilized run in parallel, one entry for each point, and the length of types
    // decides how many points the map gets. Kept and removed need not add up to that length: the
    // CARTO row starts with four points, keeps two and has none in the removed list, since its
    // other points leave the set without being filed there.
    const struct Row {
        const char* label;
        int source;
        std::vector<int> types, utilized;
        std::size_t kept, removed, labels;
    } rows[] = {
        {"CARTO: types 0, 1, 2", MAPPING_SYSTEM_ORIGIN_CARTO, {0, 1, 2, 0}, {1, 1, 1, 1}, 2, 0, 1},
        {"NavX: three not used", MAPPING_SYSTEM_ORIGIN_NAVX, {0, 0, 0, 0, 0}, {0, 1, 0, 1, 0}, 2, 3, 0},
        {"Rhythmia: nothing", MAPPING_SYSTEM_ORIGIN_RHYTHMIA, {0, 1, 2}, {0, 1, 1}, 3, 0, 0},
    };
    Program_Folder folder;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        Started_Program program(folder);
        program.ui.allow_unexpected_messages();
        TMain_Application_Window& window = program.window();
        // An arbitrary value that the initialisation would not produce. If it is still there at
        // the end, the grouped pane was left alone.
        window.All_EGMS_Display_Parameters.Time_Window = 321;
        // The third argument gives the points 2,500 samples, from which the time windows checked
        // below are derived.
        Surface_Class map = small_map("M", static_cast<int>(row.types.size()), 2500);
        map.Mapping_System_Source = row.source;
        for (std::size_t i = 0; i < row.types.size(); ++i) {
            map.Data_Point_Set[0].Data_Points[i].Point_Type = row.types[i];
            map.Data_Point_Set[0].Data_Points[i].Utilized = row.utilized[i];
            // Spreads the points 2 mm apart along x, so point 3 lies at x = 6. They get distinct
            // places on the map, and the links checked after the clean-up are not all the same by
            // construction.
            map.Data_Point_Set[0].Data_Points[i].Position = {2.0 * static_cast<double>(i), 2.0, 0.0};
        }
        window.STUDY->Surfaces.push_back(std::move(map));
        post_import_initialization(window.workbench(), 0, true);

        const Surface_Class& m = window.STUDY->Surfaces[0];
        const Data_Point_Set_Class& set = m.Data_Point_Set[0];
        EXPECT_EQ(set.Data_Points.size(), row.kept);
        EXPECT_EQ(set.Removed_Data_Points.size(), row.removed);
        // Stops the test when the count is wrong, because the first label is read right after it.
        ASSERT_EQ(m.Labels.size(), row.labels);
        if (row.labels) {
            EXPECT_EQ(m.Labels[0].Text, "SC");
        }
        if (row.source == MAPPING_SYSTEM_ORIGIN_CARTO) {
            for (const Data_Point& p : set.Data_Points) EXPECT_EQ(p.Point_Type, 0);
        }
        // The clean-up takes points out of the set and so shifts the indexes of those behind them.
        // Links made before it would point past the end or at another point, so they have to be
        // renewed after it.
        expect_links_in_range(m);
        // Time windows from the first point's 2,500 samples; the grouped pane keeps its own.
        EXPECT_EQ(window.Annotation_Window_Display_Parameters.Time_Window, 2600.0);
        // 2600 is the 2,500 samples of the first point and 100 more. The annotation, ECG and extra
        // channel panes share this value.
        EXPECT_EQ(window.ECG_Channels_Display_Parameters.Time_Window, 2600.0);
        EXPECT_EQ(window.Extra_Channels_Display_Parameters.Time_Window, 2600.0);
        EXPECT_EQ(window.All_EGMS_Display_Parameters.Time_Window, 321.0);
    }

    // An empty first set: no clean-up, the panes keep their windows.
    Started_Program program(folder);
    program.ui.allow_unexpected_messages();
    TMain_Application_Window& window = program.window();
    // Again a marker value: with no point there is no sample count to derive a window from, and 55
    // has to survive.
    window.Annotation_Window_Display_Parameters.Time_Window = 55;
    Surface_Class map = small_map("E", 0);
    // NavX is the source whose clean-up fills the removed list, so an empty list at the end says
    // something about the clean-up being left out.
    map.Mapping_System_Source = MAPPING_SYSTEM_ORIGIN_NAVX;
    window.STUDY->Surfaces.push_back(std::move(map));
    post_import_initialization(window.workbench(), 0, true);
    EXPECT_EQ(window.Annotation_Window_Display_Parameters.Time_Window, 55.0);
    EXPECT_TRUE(window.STUDY->Surfaces[0].Data_Point_Set[0].Removed_Data_Points.empty());
    // The caption is set to the data folder path even though the set is empty and the steps that
    // need a first point are passed over.
    EXPECT_EQ(window.windowTitle().toStdString(), window.Data_IO.Data_Folder_Path);
}

//==== Import commands end to end ===============================================================

TEST(ImportCommands, CartoSingleMap) {
    Program_Folder folder;
    Temp_Folder export_folder;
    carto_fixture::build_base_folder(export_folder.path());
    const std::string path = export_folder.path().string();

    // Appended to a two-map study: map 0 stays current and "Center map?" moves map 0.
    {
        Started_Program program(folder);
        TMain_Application_Window& window = program.window();
        two_map_study(*window.STUDY);
        // This is a copy, not a reference. The import appends to the vector of maps and centring
        // changes the nodes in place, so a reference could dangle or would show the new position.
        const auto map_0_node = window.STUDY->Surfaces[0].Surface_Node_Set[0].Position;
        program.ui.expect_question(START_NEW, Answer::No)
            .expect_message("Select folder with *.mesh, *.car and electrogram files")
            .expect_choose_folder("Select data directory", path)
            .expect_select_item("Select geometry to load", "1-LA.mesh   (data points number: 3)")
            .expect_question("Center map?", Answer::Yes);
        // The trigger returns when the whole import has run, dialogs included. The script must
        // therefore be complete before this line, and the results can be checked right after it.
        window.action("ImportCARTOexportfolder1")->trigger();
        program.ui.verify();
        ASSERT_EQ(window.STUDY->Surfaces.size(), 3u);
        EXPECT_EQ(window.STUDY->Current_Surface, 0);
        // An appended map goes to the end, so behind the two maps of the study it has index 2,
        // although map 0 is still the current one.
        const Surface_Class& imported = window.STUDY->Surfaces[2];
        EXPECT_TRUE(has_value_kind(imported, "Segmented areas"));
        EXPECT_FALSE(imported.Surface_Node_Set[0].Neighbour_Nodes.empty());
        // The initialisation must work on the imported map and not on its neighbours: map 1 does
        // not get the value kind that map 2 has just received.
        EXPECT_FALSE(has_value_kind(window.STUDY->Surfaces[1], "Segmented areas"));
        EXPECT_NE(window.STUDY->Surfaces[0].Surface_Node_Set[0].Position, map_0_node);
        EXPECT_EQ(window.Data_IO.Data_Folder_Path, path);
        EXPECT_EQ(progress_log(program.ui).back(), IMPORT_DONE_TEXT);
        EXPECT_TRUE(program.ui.progress_visible());
        EXPECT_TRUE(cursor_restored());
    }
    // As a new study: the caption is the folder; "Center map?" No leaves the map.
    {
        // The study is empty here, so the script starts with the folder message. A question about
        // a new study would not be expected.
        Started_Program program(folder);
        TMain_Application_Window& window = program.window();
        program.ui.expect_message("Select folder with *.mesh, *.car and electrogram files")
            .expect_choose_folder("Select data directory", path)
            .expect_select_item("Select geometry to load", "1-LA.mesh   (data points number: 3)")
            .expect_question("Center map?", Answer::No);
        window.action("ImportCARTOexportfolder1")->trigger();
        program.ui.verify();
        ASSERT_EQ(window.STUDY->Surfaces.size(), 1u);
        EXPECT_EQ(window.windowTitle().toStdString(), path);
        // Only the normal points stay; the scar point is labelled.
        for (const Data_Point& p : window.STUDY->Surfaces[0].Data_Point_Set[0].Data_Points) EXPECT_EQ(p.Point_Type, 0);
        expect_links_in_range(window.STUDY->Surfaces[0]);
    }
}

// Imports both maps of the folder in one go, without a choice of geometry, and checks that each is
// initialised and that they are centred as a group, which keeps their placement to each other.
TEST(ImportCommands, CartoAllMaps) {
    Program_Folder folder;
    Temp_Folder export_folder;
    carto_fixture::build_base_folder(export_folder.path());
    Started_Program program(folder);
    TMain_Application_Window& window = program.window();
    const double zoom_before = window.OpenGL_Panel_1->Display_Parameters.Zoom_Z;
    double zoom_while_shown = 0.0;
    program.ui.expect_choose_folder("Select data directory", export_folder.path().string())
        .expect_question("Center maps?", Answer::Yes)
        .expect_dialog("Progress_Form", [&](QDialog&) {
            // Runs while the modal progress window is open and takes down the zoom at that moment.
            // Compared with the values before and after, it fixes the order: first the window
            // closes, then the zoom changes.
            zoom_while_shown = window.OpenGL_Panel_1->Display_Parameters.Zoom_Z;
            return Modal_Result::OK;
        });
    window.action("ImportALLmapsfromCARTOexportfolder1")->trigger();
    program.ui.verify();
    ASSERT_EQ(window.STUDY->Surfaces.size(), 2u);
    for (const Surface_Class& map : window.STUDY->Surfaces) {
        SCOPED_TRACE(map.Surface_Name);
        EXPECT_TRUE(has_value_kind(map, "Segmented areas"));
        EXPECT_FALSE(map.Surface_Node_Set[0].Neighbour_Nodes.empty());
        expect_links_in_range(map);
    }
    // Both maps moved by the same vector, which is not zero.
    const Point_3D& a = window.STUDY->Surfaces[0].Centering_Offset;
    // The offsets are compared exactly. One vector is computed for the group and applied to both
    // maps, so there is no rounding to allow for, whereas centring each map by itself would give
    // two different vectors.
    const Point_3D& b = window.STUDY->Surfaces[1].Centering_Offset;
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.y, b.y);
    EXPECT_EQ(a.z, b.z);
    // The sum of squares is zero only when all three components are. Without this check two maps
    // that were never centred would also pass the comparisons above.
    EXPECT_NE(a.x * a.x + a.y * a.y + a.z * a.z, 0.0);
    // The zoom is set after the modal progress window closes.
    EXPECT_EQ(zoom_while_shown, zoom_before);
    EXPECT_NE(window.OpenGL_Panel_1->Display_Parameters.Zoom_Z, zoom_before);
    EXPECT_EQ(window.STUDY->Current_Surface, 0);
}

// Takes the DxL import from folder to initialised map. The geometry is chosen by its index, 0, not
// by its text, so the wording of the list entries is not part of this test.
TEST(ImportCommands, NavxDxlFolder) {
    Program_Folder folder;
    Temp_Folder export_folder;
    write_navx_folder(export_folder.path());
    Started_Program program(folder);
    TMain_Application_Window& window = program.window();
    program.ui.expect_message("Select folder with DxL_1.csv, DxL_2.csv,... and DxLandmarkGeo.xml files")
        .expect_choose_folder("Select data directory", export_folder.path().string())
        .expect_select("Select geometry to load", 0)
        .expect_question("Center map?", Answer::No);
    window.action("ImportDxLmap1")->trigger();
    program.ui.verify();
    ASSERT_EQ(window.STUDY->Surfaces.size(), 1u);
    EXPECT_EQ(window.STUDY->Surfaces[0].Mapping_System_Source, MAPPING_SYSTEM_ORIGIN_NAVX);
    EXPECT_TRUE(has_value_kind(window.STUDY->Surfaces[0], "Segmented areas"));
    // The first line of the log names the folder, so the log must be started before the import
    // reports its other steps.
    EXPECT_EQ(progress_log(program.ui).front(), "Folder selected: " + export_folder.path().string());
    expect_links_in_range(window.STUDY->Surfaces[0]);
}

// The vtk mesh is appended; "Downsample mesh?" decides the decimation above the limit.
TEST(ImportCommands, VtkMesh) {
    Program_Folder folder;
    install_decimation_stand_in(folder);
    const std::string file = test_data("io/tri4.vtk").string();
    for (const Answer answer : {Answer::No, Answer::Yes}) {
        SCOPED_TRACE(answer == Answer::Yes ? "yes" : "no");
        fs::remove(folder.program() / "argv.txt");
        Started_Program program(folder);
        TMain_Application_Window& window = program.window();
        // The mesh has four nodes. Lowering the limit to 3 puts it above the limit without a large
        // file, so the answer to the question alone decides whether the mesh is decimated.
        program.windows->Forms().App_Settings_Form().Application_Settings.Max_Geometry_Nodes_Number = 3;
        two_map_study(*window.STUDY);
        // The study already holds two maps, yet no question about a new study is scripted: this
        // command appends in any case.
        program.ui.expect_open_file("Select vtk file", file)
            .expect_question("Downsample mesh?", answer)
            .expect_question("Center map?", Answer::No);
        window.action("Importvtkmeshfile1")->trigger();
        program.ui.verify();
        ASSERT_EQ(window.STUDY->Surfaces.size(), 3u);
        EXPECT_EQ(window.STUDY->Surfaces[2].Surface_Node_Set.size(), answer == Answer::Yes ? 3u : 4u);
        EXPECT_EQ(window.windowTitle().toStdString(), file);
        EXPECT_EQ(window.OpenDialog.Filter_Index, 2);
        EXPECT_EQ(progress_log(program.ui).back(), IMPORT_DONE_TEXT);
        EXPECT_TRUE(cursor_restored());
    }
}

// Two parts. The intermediate file becomes a complete, initialised map. The geometry file gives a
// bare map, which the electrodes import then fills and initialises, so in the second part the
// order of the two commands matters.
TEST(ImportCommands, RhythmiaGeoAndElectrodes) {
    Program_Folder folder;
    // Rhythmia intermediate file (no menu item): the imported map is current.
    {
        Started_Program program(folder);
        TMain_Application_Window& window = program.window();
        program.ui.expect_open_file("Select 'intermediate' file", test_data("rhythmia/v8_two_points.txt").string())
            .expect_question("Downsample mesh?", Answer::No)
            .expect_question("Center map?", Answer::No);
        // Called directly because there is no action in the menu to trigger.
        window.ImportintermediatefilefromOctave1Click();
        program.ui.verify();
        ASSERT_EQ(window.STUDY->Surfaces.size(), 1u);
        Surface_Class& map = window.STUDY->Surfaces[0];
        EXPECT_EQ(map.Surface_Name, "v8_two_points.txt");
        EXPECT_TRUE(has_value_kind(map, "Segmented areas"));
        EXPECT_TRUE(cursor_restored());
        // The export's "NaN", "Inf" and "-Inf" stay without a value through the
        // initialisation, beside the measured values.
        auto& points = map.Data_Point_Set.at(0).Data_Points;
        ASSERT_EQ(points.size(), 2u);
        const auto& table = map.Values_List.Values_Table;
        EXPECT_EQ(points[0].get_value("unipolar_voltage", table), 0.75);
        EXPECT_EQ(points[1].get_value("unipolar_voltage", table), NO_VALUE);
        EXPECT_EQ(points[1].get_value("bipolar_voltage", table), NO_VALUE);
        EXPECT_EQ(points[1].get_value("LAT_unipolar_voltage", table), NO_VALUE);
        // The same point that lacks three values keeps its fourth, 3.5. A value that cannot be
        // used is blanked by itself and does not take the rest of the point with it.
        EXPECT_EQ(points[1].get_value("LAT_bipolar_voltage", table), 3.5);
    }
    // Geo file: a further map without initialisation; then the electrodes into it.
    Started_Program program(folder);
    TMain_Application_Window& window = program.window();
    two_map_study(*window.STUDY);
    // A marker caption: the geometry import must not put the file name there, unlike the vtk
    // import, which does.
    window.setWindowTitle("kept");
    program.ui.expect_open_file("Select vtk file", test_data("io/tri4.vtk").string());
    window.action("Importgeofile1")->trigger();
    program.ui.verify();
    ASSERT_EQ(window.STUDY->Surfaces.size(), 3u);
    EXPECT_EQ(window.STUDY->Current_Surface, 2);
    // The bare map must not have the value kind yet. Only then does finding it after the
    // electrodes import prove that the second command did the initialisation.
    EXPECT_FALSE(has_value_kind(window.STUDY->Surfaces[2], "Segmented areas"));
    EXPECT_EQ(window.windowTitle(), "kept");

    const auto map_0_node = window.STUDY->Surfaces[0].Surface_Node_Set[0].Position;
    program.ui.expect_open_file("Select 'electrodes' file", test_data("rhythmia/v7_electrodes.txt").string());
    // Works on the current map, which is map 2 after the geometry import. Afterwards map 0 is
    // current and is the one that gets centred, while the initialisation went to map 2.
    window.action("Importgeofile2")->trigger();
    program.ui.verify();
    EXPECT_EQ(window.STUDY->Current_Surface, 0);
    EXPECT_NE(window.STUDY->Surfaces[0].Surface_Node_Set[0].Position, map_0_node);  // centred unasked
    EXPECT_TRUE(has_value_kind(window.STUDY->Surfaces[2], "Segmented areas"));
    EXPECT_EQ(progress_log(program.ui).back(), IMPORT_DONE_TEXT);
    EXPECT_TRUE(cursor_restored());
}

// Cancelled dialogs and questions change nothing; an empty folder and a failing importer
// are reported; the two commands without work do nothing.
TEST(ImportCommands, CancelsAndFailures) {
    Program_Folder folder;
    Temp_Folder tmp;
    // Passes the file dialog like a real mesh and fails only in the importer, after the
    // downsampling question has been answered.
    write_file_bytes(tmp / "bad.vtk", "not a mesh");
    // A DxL folder whose geometry names a vertex it lacks: the importer had begun its map.
    write_navx_folder(tmp / "dxl");
    // Replaces the geometry file of the fixture. It has three vertices and a polygon 1 2 9, so
    // index 9 has no vertex to refer to.
    write_file_bytes(tmp / "dxl" / "ModelGroups.xml",
                     navx_geometry_xml("<Vertices number=\"3\">0 0 0 1 0 0 0 1 0</Vertices>"
                                       "<Polygons number=\"1\">1 2 9</Polygons>"));
    // The flag tells the two kinds of failure apart: false means the study must stay byte for byte
    // the same, true that the map the importer had begun remains in it. Of these rows only the
    // failing vtk import is of the second kind.
    const struct Row {
        const char* label;
        const char* command;
        std::function<void(Scripted_User_Interaction&)> script;
        bool changes;
    } rows[] = {
        {"CARTO, folder cancelled", "ImportCARTOexportfolder1",
         [](Scripted_User_Interaction& ui) {
             ui.expect_question(START_NEW, Answer::No)
                 .expect_message("Select folder with *.mesh, *.car and electrogram files")
                 .expect_choose_folder("Select data directory", std::nullopt);
         },
         false},
        {"CARTO all, cancel at the save question", "ImportALLmapsfromCARTOexportfolder1",
         [](Scripted_User_Interaction& ui) {
             ui.expect_question(START_NEW, Answer::Yes).expect_question(SAVE_QUESTION, Answer::Cancel);
         },
         false},
        {"DxL, empty folder text", "ImportDxLmap1",
         [](Scripted_User_Interaction& ui) {
             ui.expect_question(START_NEW, Answer::No)
                 .expect_message("Select folder with DxL_1.csv, DxL_2.csv,... and DxLandmarkGeo.xml files")
                 .expect_choose_folder("Select data directory", "")
                 .expect_message("Invalid folder selected");
         },
         false},
        {"DxL importer failure, appended", "ImportDxLmap1",
         [&tmp](Scripted_User_Interaction& ui) {
             // The last message is matched by a pattern because it contains the path of the
             // temporary folder, which differs from run to run. The volume, the polygon and the
             // offending index are still checked literally.
             ui.expect_question(START_NEW, Answer::No)
                 .expect_message("Select folder with DxL_1.csv, DxL_2.csv,... and DxLandmarkGeo.xml files")
                 .expect_choose_folder("Select data directory", (tmp / "dxl").string())
                 .expect_select("Select geometry to load", 0)
                 .expect_message(Regex("Invalid triangle node index in geometry file .*ModelGroups\\.xml: volume V, "
                                       "polygon 1: '9'"));
         },
         false},
        {"vtk cancelled", "Importvtkmeshfile1",
         [](Scripted_User_Interaction& ui) { ui.expect_open_file("Select vtk file", std::nullopt); }, false},
        {"electrodes cancelled", "Importgeofile2",
         [](Scripted_User_Interaction& ui) { ui.expect_open_file("Select 'electrodes' file", std::nullopt); }, false},
        {"ECG cancelled", "ImortandviewECGFILTEREDcsvfile1",
         [](Scripted_User_Interaction& ui) { ui.expect_open_file("Select 'ECG_FILTERED.csv' file", std::nullopt); },
         false},
        {"Import 'Segment'", "ImportSegment1", [](Scripted_User_Interaction&) {}, false},
        {"vtk importer failure", "Importvtkmeshfile1",
         [&tmp](Scripted_User_Interaction& ui) {
             ui.expect_open_file("Select vtk file", (tmp / "bad.vtk").string())
                 .expect_question("Downsample mesh?", Answer::No)
                 .expect_message("Not proper vtk file format. E134");
         },
         true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        Started_Program program(folder);
        TMain_Application_Window& window = program.window();
        two_map_study(*window.STUDY);
        // A marker caption, so that a command which sets the title before it fails or is cancelled
        // is noticed.
        window.setWindowTitle("kept");
        const std::string before = study_bytes(*window.STUDY);
        row.script(program.ui);
        window.action(row.command)->trigger();
        program.ui.verify();
        EXPECT_EQ(window.windowTitle(), "kept");
        // Checked for the failures too: a wait cursor set at the start has to be taken back on the
        // way out through an error.
        EXPECT_TRUE(cursor_restored());
        if (!row.changes) {
            // The DxL failure belongs here although its importer had already begun a map: that map
            // has to be taken out again.
            EXPECT_EQ(study_bytes(*window.STUDY), before);
        } else {
            // The importer's map stays, named and current, as the importer left it.
            ASSERT_EQ(window.STUDY->Surfaces.size(), 3u);
            EXPECT_EQ(window.STUDY->Current_Surface, 2);
            EXPECT_EQ(window.STUDY->Surfaces[2].Surface_Name, "bad.vtk");
            EXPECT_FALSE(program.ui.progress_visible());
        }
    }
    // The command without a menu item does nothing either.
    Started_Program program(folder);
    program.window().Importmatlabadvancedfile1Click();
    // An empty transcript means that the command showed no message and asked nothing.
    EXPECT_TRUE(program.ui.transcript().empty());
}

// The 12 leads drawn 2 units apart; the marker line only for a positive marker; CLOSE
// keeps the marker; the mark stores the sample at the chart's left edge at the ECG rate.
TEST(ImportCommands, EcgFilteredPlot) {
    Program_Folder folder;
    Temp_Folder tmp;
    const fs::path file = tmp / "ECG_FILTERED.csv";
    write_navx_lines(file, navx_ecg_filtered_lines(5));
    // The last column is the number of points in the marker series: two make a line, none means no
    // marker is drawn. Position 0 counts as no marker, like -1.
    const struct Row {
        int marker;
        bool mark;
        int marker_after;
        std::size_t marker_points;
    } rows[] = {{-1, false, -1, 0}, {0, false, 0, 0}, {300, false, 300, 2}, {300, true, 20345, 2}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.marker);
        SCOPED_TRACE(row.mark);
        Started_Program program(folder);
        TMain_Application_Window& window = program.window();
        window.STUDY->ECG_Marker_Position = row.marker;
        // The callback copies the points into this list while the plot is open, so the checks
        // after the command do not depend on the dialog or its chart.
        std::vector<QList<QPointF>> series;
        program.ui.expect_open_file("Select 'ECG_FILTERED.csv' file", file.string())
            .expect_dialog("Single_Plot_Form", [&](QDialog& dialog) {
                auto& plot = static_cast<TSingle_Plot_Form&>(dialog);
                const Zentrel_Chart& chart = *plot.Chart1;
                for (int s = 0; s < chart.series_count(); ++s) {
                    QList<QPointF> points;
                    for (int k = 0; k < chart.count(s); ++k) points.append(QPointF(chart.x_value(s, k), chart.y_value(s, k)));
                    series.push_back(points);
                }
                if (!row.mark) return Modal_Result::Cancel;
                // Sets the left edge to 10 s, which the mark turns into a sample: 10.0 x 2034.5 =
                // 20345, the value expected in the last row. The right edge, 20, plays no part in
                // it.
                plot.Chart1->set_bottom_range(10.0, 20.0);
                plot.Mark_and_close_Button->click();
                return Modal_Result::OK;
            });
        window.action("ImortandviewECGFILTEREDcsvfile1")->trigger();
        program.ui.verify();
        // Twelve leads and the marker series, which exists even when it has no points. That is why
        // index 12 can be read in each row.
        ASSERT_EQ(series.size(), 13u);
        const STUDY_Class& study = *window.STUDY;
        for (int i = 0; i < 12; ++i) {
            const auto& samples = study.ECG_Signals[static_cast<std::size_t>(i)].Samples;
            ASSERT_EQ(static_cast<std::size_t>(series[static_cast<std::size_t>(i)].size()), samples.size());
            // Lead i is raised by 2 x i, so lead 3 is drawn 6 units above its samples. The stored
            // samples themselves stay unshifted, which is why they serve as the reference here.
            EXPECT_DOUBLE_EQ(series[static_cast<std::size_t>(i)][1].y(), samples[1] + 2.0 * i);
            // The x axis is in seconds: sample 1 lies at 1 / 2034.5, about 0.0005 s.
            EXPECT_DOUBLE_EQ(series[static_cast<std::size_t>(i)][1].x(), 1.0 / 2034.5);
        }
        ASSERT_EQ(static_cast<std::size_t>(series[12].size()), row.marker_points);
        if (row.marker_points) {
            // Sample 300 lies at about 0.147 s. This holds for the marked row too, because the
            // series was copied before the button moved the marker.
            EXPECT_DOUBLE_EQ(series[12][0].x(), 300 / 2034.5);
        }
        EXPECT_EQ(study.ECG_Marker_Position, row.marker_after);
        EXPECT_FALSE(program.ui.progress_visible());
    }
}

//==== Empty data point set =====================================================================

TEST(CreateNewDpset, FiveKindsOnce) {
    Program_Folder folder;
    Started_Program program(folder);
    TMain_Application_Window& window = program.window();
    window.create_new_dpset("nothing");  // no map: nothing happens
    EXPECT_TRUE(window.STUDY->Surfaces.empty());

    two_map_study(*window.STUDY);
    // Makes the second map current, so that the checks can show that the sets go to the current
    // map and not simply to the first.
    window.STUDY->Current_Surface = 1;
    window.create_new_dpset("new set");
    // The second call adds another set but must find the five value kinds already in the table and
    // not add them again.
    window.create_new_dpset("second");
    const Surface_Class& map = window.STUDY->Surfaces[1];
    // The set the map came with and the two new ones. The newest becomes the current one, hence
    // the index 2 below.
    ASSERT_EQ(map.Data_Point_Set.size(), 3u);
    EXPECT_EQ(map.Data_Point_Set[1].Name, "new set");
    EXPECT_TRUE(map.Data_Point_Set[1].Data_Points.empty());
    EXPECT_EQ(map.Current_Data_Points_Set_Ptr, 2);
    const struct {
        const char* name;
        const char* unit;
        bool voltage, lat, inverted;
    } kinds[] = {{"Bipolar amplitude", "mV", true, false, false},
                 {"rov LAT", "ms", false, true, false},
                 {"mean AT", "ms", false, false, false},
                 {"AT dispersion", "ms", false, false, true},
                 {"Shannon entropy", "", false, false, true}};
    ASSERT_EQ(map.Values_List.Values_Table.size(), 6u);  // "LAT", then the five, once
    for (std::size_t i = 0; i < 5; ++i) {
        // Entry 0 is the "LAT" kind the map already had, so the new kinds start one place later
        // and keep the order of the table above.
        const Value_Description_Class& k = map.Values_List.Values_Table[i + 1];
        SCOPED_TRACE(kinds[i].name);
        EXPECT_EQ(k.Name, kinds[i].name);
        EXPECT_EQ(k.Unit, kinds[i].unit);
        EXPECT_EQ(k.Voltage_Amplitude_Flag, kinds[i].voltage);
        EXPECT_EQ(k.LAT_Flag, kinds[i].lat);
        EXPECT_EQ(k.Inverted_Flag, kinds[i].inverted);
        EXPECT_TRUE(k.Defined_Flag);
        EXPECT_FALSE(k.Fixed_Palette_Flag);
        EXPECT_EQ(k.Value_Type, 0);
    }
    EXPECT_EQ(window.STUDY->Surfaces[0].Data_Point_Set.size(), 1u);
}

// A geometry whose triangle names a node the mesh lacks: the single-map import shows the
// fault once and leaves the study as it was; the all-maps import goes on with the other
// map, initialised, and its status names the one left out.
TEST(ImportCommands, CartoGeometryFailures) {
    Program_Folder folder;
    Temp_Folder export_folder;
    carto_fixture::build_base_folder(export_folder.path());
    // The row names nodes 0, 1 and 3. Nodes are counted from 0 and the mesh has three, so 2 is the
    // last valid index and 3 is the first one outside.
    carto_fixture::replace_line(export_folder / "11-LA.mesh", 13, "0 =        0        1        3   0.0  0.0  1.0  0");
    const std::string path = export_folder.path().string();
    {
        Started_Program program(folder);
        TMain_Application_Window& window = program.window();
        two_map_study(*window.STUDY);
        const std::string before = study_bytes(*window.STUDY);
        program.ui.expect_question(START_NEW, Answer::No)
            .expect_message("Select folder with *.mesh, *.car and electrogram files")
            .expect_choose_folder("Select data directory", path)
            .expect_select_item("Select geometry to load", "11-LA.mesh   (data points number: 2)")
            .expect_message("11-LA.mesh: triangle row 1 names node 3 of 3");
        window.action("ImportCARTOexportfolder1")->trigger();
        program.ui.verify();
        // The fault is found after the folder and the map have been chosen, yet nothing of the
        // failed map may stay behind in the study.
        EXPECT_EQ(study_bytes(*window.STUDY), before);
        EXPECT_TRUE(cursor_restored());
    }
    {
        Started_Program program(folder);
        TMain_Application_Window& window = program.window();
        program.ui.expect_choose_folder("Select data directory", path)
            .expect_message("Imported 1 of 2 maps; not imported: 11-LA")
            .expect_question("Center maps?", Answer::No)
            .expect_dialog("Progress_Form", [](QDialog&) { return Modal_Result::OK; });
        window.action("ImportALLmapsfromCARTOexportfolder1")->trigger();
        program.ui.verify();
        // The bad map leaves no empty place: the good one is the single entry, and the test stops
        // here if that is not so, since entry 0 is read next.
        ASSERT_EQ(window.STUDY->Surfaces.size(), 1u);
        const Surface_Class& map = window.STUDY->Surfaces[0];
        EXPECT_EQ(map.Surface_Name, "1-LA");
        EXPECT_TRUE(has_value_kind(map, "Segmented areas"));
        EXPECT_FALSE(map.Surface_Node_Set[0].Neighbour_Nodes.empty());
        // The status message names just the map left out; the reason, with the row and the node,
        // has to be in the progress log.
        EXPECT_TRUE(in_order(progress_log(program.ui),
                             {"Map 11-LA not imported: 11-LA.mesh: triangle row 1 names node 3 of 3"}));
    }
}

//==== Cancelled imports ===========================================================================

// An import that was to start a new study over the open one ("Start new study?" Yes, no
// save) and is cancelled at any of its dialogs leaves the study, its file name and the
// caption as they were.
TEST(ImportCommands, CancelAtAnyDialogKeepsTheOpenStudy) {
    Program_Folder folder;
    Temp_Folder export_folder;
    carto_fixture::build_base_folder(export_folder.path());
    const std::string path = export_folder.path().string();
    // Each row gives the command, the dialogs up to the one that is cancelled, and whether the two
    // opening questions are asked. AqTrack asks neither, so it scripts no answers for them.
    const struct Row {
        const char* label;
        std::function<void(TMain_Application_Window&)> run;
        std::function<void(Scripted_User_Interaction&)> answers;  // after the two questions
        bool questions;
    } rows[] = {
        {"CARTO map, folder", [](TMain_Application_Window& w) { w.action("ImportCARTOexportfolder1")->trigger(); },
         [](Scripted_User_Interaction& ui) {
             ui.expect_message("Select folder with *.mesh, *.car and electrogram files")
                 .expect_choose_folder("Select data directory", std::nullopt);
         },
         true},
        {"CARTO map, map choice", [](TMain_Application_Window& w) { w.action("ImportCARTOexportfolder1")->trigger(); },
         [&path](Scripted_User_Interaction& ui) {
             // Here the folder is accepted and the choice of map is refused, -1 standing for no
             // selection. This is the latest point of cancelling among the rows, after the folder
             // has already been read.
             ui.expect_message("Select folder with *.mesh, *.car and electrogram files")
                 .expect_choose_folder("Select data directory", path)
                 .expect_select("Select geometry to load", -1)
                 .expect_message("No geometry to import selected");
         },
         true},
        {"CARTO all maps, folder",
         [](TMain_Application_Window& w) { w.action("ImportALLmapsfromCARTOexportfolder1")->trigger(); },
         [](Scripted_User_Interaction& ui) { ui.expect_choose_folder("Select data directory", std::nullopt); }, true},
        {"DxL, folder", [](TMain_Application_Window& w) { w.action("ImportDxLmap1")->trigger(); },
         [](Scripted_User_Interaction& ui) {
             ui.expect_message("Select folder with DxL_1.csv, DxL_2.csv,... and DxLandmarkGeo.xml files")
                 .expect_choose_folder("Select data directory", std::nullopt);
         },
         true},
        {"Rhythmia, file", [](TMain_Application_Window& w) { w.ImportintermediatefilefromOctave1Click(); },
         [](Scripted_User_Interaction& ui) { ui.expect_open_file("Select 'intermediate' file", std::nullopt); },
         true},
        {"AqTrack, folder", [](TMain_Application_Window& w) { w.action("LoadAqTrackfolder1")->trigger(); },
         [](Scripted_User_Interaction& ui) {
             ui.expect_message("Select folder with AqTrack files")
                 .expect_choose_folder("Select data directory", std::nullopt);
         },
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        Started_Program program(folder);
        TMain_Application_Window& window = program.window();
        two_map_study(*window.STUDY);
        window.STUDY->Study_File_Name = "/home/study.zentrel";
        // Fills the selection box from the two maps put in by hand. The count at the end then
        // shows whether a cancelled import has cleared or refilled it.
        window.update_controls_state();
        window.setWindowTitle("/home/study.zentrel");
        const std::string before = study_bytes(*window.STUDY);
        if (row.questions) {
            // "Yes" to a new study and "No" to saving is the dangerous pair: the open study could
            // be lost if it were emptied before the import's own dialogs are answered.
            program.ui.expect_question(START_NEW, Answer::Yes).expect_question(SAVE_QUESTION, Answer::No);
        }
        // Queued after the two questions, because the script expects the dialogs in the order in
        // which they are added.
        row.answers(program.ui);
        row.run(window);
        program.ui.verify();
        EXPECT_EQ(study_bytes(*window.STUDY), before);
        // The file name and the caption are checked by themselves, beside the comparison of the
        // study's bytes, because a reset for a new study could clear them while the maps are still
        // there.
        EXPECT_EQ(window.STUDY->Study_File_Name, "/home/study.zentrel");
        EXPECT_EQ(window.windowTitle(), "/home/study.zentrel");
        EXPECT_EQ(window.Geometry_Selection_ComboBox->count(), 2);
    }
}
