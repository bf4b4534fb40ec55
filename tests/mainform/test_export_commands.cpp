// The export commands and the ablation list imports through the window: names, file
// contents, progress lines, and no success shown for a file that was not written.

#include <QTest>
#include <filesystem>
#include <locale>
#include <sstream>

#include "mainform/import_fixtures.h"
#include "support/file_size_limit.h"
#include "surface/surface_file.h"

namespace fs = std::filesystem;

namespace {

// The current point's signal: n samples (i / 7 - 50, so that the 6-digit form matters)
// and activations at the given samples.
void set_current_signal(TMain_Application_Window& window, int n, const std::vector<int>& activations) {
    Electrogram& signal = window.STUDY->Surfaces[0].Data_Point_Set[0].Data_Points[0].Roving_Signal;
    signal.Samples.clear();
    for (int i = 0; i < n; ++i) signal.Samples.push_back(i / 7.0 - 50.0);
    signal.Local_Activations.Activations.clear();
    for (int a : activations) {
        Local_Activation_Class activation;
        activation.Sample_Index = a;
        signal.Local_Activations.Activations.push_back(activation);
    }
}

// One line per value as the text streams write it (6 significant digits, '.'), CR LF.
template <typename T>
std::string column_text(const std::vector<T>& values) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    for (const T& v : values) out << v << "\r\n";
    return out.str();
}

// n zeros with ones on the given half-open ranges.
std::vector<int> marks(int n, const std::vector<std::pair<int, int>>& ranges) {
    std::vector<int> m(static_cast<std::size_t>(n), 0);
    for (const auto& [from, to] : ranges)
        for (int i = from; i < to; ++i) m[static_cast<std::size_t>(i)] = 1;
    return m;
}

}  // namespace

using ExportCommands = Started_Program_Test;
using AblationCsv = Started_Program_Test;

TEST_F(ExportCommands, DataPointSignalFiles) {

    // No current point: nothing asked, nothing written.
    window.action("Exportcurrentdatapointegms1")->trigger();
    two_map_study(*window.STUDY);

    const int n = 1000;
    const struct {
        const char* label;
        std::vector<int> activations;
        std::vector<std::pair<int, int>> ones;
    } cases[] = {
        {"the last activation gives no block", {10, 100, 500}, {{10, 30}, {100, 120}}},
        {"a single activation", {10}, {}},
        {"no activation", {}, {}},
        {"a block must end before the last sample", {n - 20, n - 1}, {}},
        {"the last block that fits", {n - 21, n - 1}, {{n - 21, n - 1}}},
        {"overlapping blocks", {10, 15, 900}, {{10, 35}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        set_current_signal(window, n, c.activations);
        // Every ".csv" of the chosen name goes.
        ui.expect_save_file(Regex(".*"), (tmp / "egm.csv.csv").string()).expect_message("Done");
        window.action("Exportcurrentdatapointegms1")->trigger();
        ui.verify();
        const auto& samples = window.STUDY->Surfaces[0].Data_Point_Set[0].Data_Points[0].Roving_Signal.Samples;
        EXPECT_EQ(read_file_bytes(tmp / "egm_raw_egm.csv"), column_text(samples));
        EXPECT_EQ(read_file_bytes(tmp / "egm_01.csv"), column_text(marks(n, c.ones)));
    }
    // An empty signal gives empty files.
    set_current_signal(window, 0, {});
    ui.expect_save_file(Regex(".*"), (tmp / "egm").string()).expect_message("Done");
    window.action("Exportcurrentdatapointegms1")->trigger();
    EXPECT_EQ(read_file_bytes(tmp / "egm_raw_egm.csv"), "");
    EXPECT_EQ(read_file_bytes(tmp / "egm_01.csv"), "");
}

TEST_F(ExportCommands, GeometryAndValues) {

    // Without a current map nothing is asked, except "Map empty" of Save current surface.
    for (const char* command : {"ExportcurrentmapasSTLfileegfor3Dprinting1", "Exportgeometryasvtkfile1",
                                "Exportvaluesatdatapoints1", "Exportvaluesatgeometrynodes1"})
        window.action(command)->trigger();
    ui.expect_message("Map empty");
    window.action("Savecurrentsurface1")->trigger();
    ui.verify();

    two_map_study(*window.STUDY);
    window.STUDY->Surfaces[0].Centering_Offset = {100.0, 0.0, 0.0};
    ui.expect_save_file("Select file name", (tmp / "map").string());
    window.action("ExportcurrentmapasSTLfileegfor3Dprinting1")->trigger();
    ui.verify();
    EXPECT_EQ(window.SaveDialog.Filter_Index, 5);
    EXPECT_TRUE(fs::is_regular_file(tmp / "map.stl"));
    EXPECT_EQ(progress_log(ui), (std::vector<std::string>{"File selected for 'stl' export: " + (tmp / "map").string(),
                                                          "'stl' file saved."}));
    EXPECT_FALSE(ui.progress_visible());

    ui.expect_save_file("vtk file location and name:", (tmp / "map.vtk").string());
    window.action("Exportgeometryasvtkfile1")->trigger();
    ui.verify();
    EXPECT_EQ(window.SaveDialog.Filter_Index, 2);
    EXPECT_TRUE(in_order(progress_log(ui), {"Exporting vtk file...", "'vtk' file saved."}));
    // Node 0 at the origin as stored, not moved back by the centring offset.
    EXPECT_NE(read_file_bytes(tmp / "map.vtk").find("\r\n0 0 0"), std::string::npos);

    // The values exports keep the dialog as the previous command left it; every ".csv" goes.
    const struct {
        const char* chosen;
        const char* written;
    } names[] = {{"a.csv.csv", "a.csv"}, {"b", "b.csv"}, {"c.csv", "c.csv"}};
    for (const char* command : {"Exportvaluesatdatapoints1", "Exportvaluesatgeometrynodes1"}) {
        for (const auto& name : names) {
            SCOPED_TRACE(std::string(command) + " " + name.chosen);
            ui.expect_save_file("vtk file location and name:", (tmp / name.chosen).string()).expect_message("Done");
            window.action(command)->trigger();
            ui.verify();
            EXPECT_TRUE(fs::is_regular_file(tmp / name.written));
            fs::remove(tmp / name.written);
        }
    }

    // Save current surface: the name rule, the caption, and a round trip.
    window.STUDY->Study_File_Name = "C:\\Studies\\a.zentrel";
    const struct {
        const char* chosen;
        const char* written;
    } surfaces[] = {{"map.surface.zentrel", "map.surface.zentrel"},
                    {"map", "map.surface.zentrel"},
                    {"map.surface.zentrel.bak", "map.surface.zentrel.bak"}};
    for (const auto& s : surfaces) {
        SCOPED_TRACE(s.chosen);
        fs::remove(tmp / s.written);
        ui.expect_save_file("Save workspace", (tmp / s.chosen).string());
        window.action("Savecurrentsurface1")->trigger();
        ui.verify();
        EXPECT_EQ(window.windowTitle().toStdString(), (tmp / s.written).string());
        const std::vector<std::string>& lines = ui.progress_lines();  // since the window was cleared
        EXPECT_EQ(lines.front(), "File name used: " + (tmp / s.chosen).string());
        EXPECT_TRUE(in_order(lines, {"Surface saved.", "Map saved. Press CLOSE to continue."}));
        Surface_Class read;
        Scripted_User_Interaction quiet;
        ASSERT_EQ(load_surface_file((tmp / s.written).string(), read, quiet), 1);
        const Surface_Class& map = window.STUDY->Surfaces[0];
        EXPECT_EQ(read.Surface_Node_Set.size(), map.Surface_Node_Set.size());
        EXPECT_EQ(read.Triangles_Set.size(), map.Triangles_Set.size());
        EXPECT_EQ(read.Data_Point_Set.size(), map.Data_Point_Set.size());
        EXPECT_EQ(read.Surface_Name, "A");
    }
    // The dialog proposed the study's Windows name as the same names under the home folder.
    EXPECT_EQ(window.SaveDialog.File_Name, (tmp / "map.surface.zentrel.bak").string());
    ui.expect_save_file("Save workspace", std::nullopt);
    window.action("Savecurrentsurface1")->trigger();
    ui.verify();
    EXPECT_EQ(window.SaveDialog.File_Name, (folder.paths().Home_Folder / "Studies" / "a.zentrel").string());
}

// A file that cannot be written is reported as such, with no success line, and an
// existing file of that name stays as it was.
TEST_F(ExportCommands, FailuresAreReported) {
    two_map_study(*window.STUDY);
    const QString caption = window.windowTitle();
    const struct {
        const char* command;
        const char* chosen;
        const char* target;
        const char* success;
    } exports[] = {
        {"ExportcurrentmapasSTLfileegfor3Dprinting1", "x", "x.stl", "'stl' file saved."},
        {"Exportgeometryasvtkfile1", "x.vtk", "x.vtk", "'vtk' file saved."},
        {"Exportvaluesatdatapoints1", "x", "x.csv", "Done"},
        {"Exportvaluesatgeometrynodes1", "x", "x.csv", "Done"},
        {"Exportcurrentdatapointegms1", "x", "x_raw_egm.csv", "Done"},
        {"Savecurrentsurface1", "x", "x.surface.zentrel", "Surface saved."},
    };
    for (const auto& e : exports) {
        SCOPED_TRACE(e.command);
        const bool surface = std::string(e.command) == "Savecurrentsurface1";
        // A missing folder.
        const fs::path missing = tmp / "missing" / e.chosen;
        ui.expect_save_file(Regex(".*"), missing.string());
        ui.expect_message(surface ? Regex("Unable to save surface file: .*")
                                  : Text_Match("Export failed: " + (tmp / "missing" / e.target).string()));
        window.action(e.command)->trigger();
        ui.verify();
        EXPECT_FALSE(in_order(progress_log(ui), {e.success}));
        // A full disk: the older file stays.
        write_file_bytes(tmp / e.target, "older");
        ui.expect_save_file(Regex(".*"), (tmp / e.chosen).string());
        ui.expect_message(surface ? Regex("Unable to save surface file: .*")
                                  : Text_Match("Export failed: " + (tmp / e.target).string()));
        {
            File_Size_Limit full_disk(16);
            window.action(e.command)->trigger();
        }
        ui.verify();
        EXPECT_EQ(read_file_bytes(tmp / e.target), "older");
    }
    EXPECT_EQ(window.windowTitle(), caption);
}

TEST_F(ExportCommands, MasterFoldersUnderTheHomeFolder) {
    const fs::path home = folder.paths().Home_Folder;
    two_map_study(*window.STUDY);
    window.action("SaveMasterCARTOfile1")->trigger();
    EXPECT_TRUE(fs::is_directory(home / "PARSED FILES CARTO A"));
    EXPECT_EQ(progress_log(ui).back(), "File saved in folder just in " + home.string());
    window.action("SaveMasterNavXfolder1")->trigger();
    EXPECT_TRUE(fs::is_directory(home / "PARSED FILES NAVX"));
    EXPECT_EQ(progress_log(ui).back(), "File saved in folder just in " + home.string());
}

//---- Ablation lists --------------------------------------------------------------------------------

TEST_F(AblationCsv, ListsReplaceTheCurrentMapsPoints) {
    const std::string assumptions =
        "Assumptions: 'RFSessionNumber' columm B, 'SequenceNumber' column D, 'FTI' column M, xyz columns N,O,P";
    const auto file = [](const char* name) { return test_data(std::string("mainform/") + name).string(); };

    // Without a current map nothing is asked.
    window.Import1Click();
    window.ImportablationpointslistMirsacsvformatv21Click();
    two_map_study(*window.STUDY);
    std::vector<Ablation_Point_Class>& points = window.STUDY->Surfaces[0].Ablation_Points;

    // First layout: 10 points, positions as they are (the map's centring not applied).
    window.STUDY->Surfaces[0].Centering_Offset = {5.0, 5.0, 5.0};
    ui.expect_open_file("Load file", file("ablation_v1.csv")).expect_message("10 points loaded.");
    window.Import1Click();
    ui.verify();
    ASSERT_EQ(points.size(), 10u);
    EXPECT_EQ(points[3].Episode_Numbers, (std::array<std::int32_t, 2>{2, 40}));
    EXPECT_EQ(points[3].Position, (std::array<double, 3>{4.5, -4.25, 8.0}));
    EXPECT_EQ(points[3].Site_Triple, points[3].Position);
    EXPECT_EQ(window.OpenDialog.Filter_Index, 0);

    // Second layout (CR LF, no final line end): empty conditional cells keep the values
    // of the row before.
    ui.expect_message(assumptions).expect_open_file("Load file", file("ablation_v2.csv"));
    ui.expect_message("2 points loaded.");
    window.ImportablationpointslistMirsacsvformatv21Click();
    ui.verify();
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0].Episode_Numbers, (std::array<std::int32_t, 2>{3, 7}));
    EXPECT_EQ(points[0].Duration_Time, 12.5);
    EXPECT_EQ(points[0].FTI, 950.0);
    EXPECT_EQ(points[0].Site_Values_B, (std::array<double, 4>{410.0, 1.0, 2.0, 3.0}));
    EXPECT_EQ(points[1].Average_Force, 18.5);
    EXPECT_EQ(points[1].Site_Values_B, (std::array<double, 4>{410.0, 4.0, 2.0, 6.0}));
    EXPECT_EQ(points[1].Position, (std::array<double, 3>{-1.0, -2.0, -3.0}));

    // Lists that cannot be read or do not convert: the message names the file and why,
    // and the points are kept.
    write_file_bytes(tmp / "ablation_nan.csv", read_file_bytes(file("ablation_v1.csv")) + "1,1,c,1,e,f,g,h,i,j,k,l,nan,2,3\n");
    fs::create_directory(tmp / "folder.csv");
    const struct {
        std::string file;
        std::string message;
    } refused[] = {
        {file("ablation_short.csv"), "ablation_short.csv: Ablation list row 2 has too few columns."},
        {file("ablation_text.csv"), "ablation_text.csv: Ablation list row 2, column N: 'abc' is not a number."},
        {(tmp / "ablation_nan.csv").string(), "ablation_nan.csv: Ablation list row 12, column M: 'nan' is not a number."},
        {(tmp / "missing.csv").string(), "missing.csv: the ablation list cannot be read (no such file)."},
        {(tmp / "folder.csv").string(), "folder.csv: the ablation list cannot be read (not a file)."},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.file);
        ui.expect_open_file("Load file", r.file).expect_message(r.message);
        window.Import1Click();
        ui.verify();
        EXPECT_EQ(points.size(), 2u);
        EXPECT_EQ(points[1].Position, (std::array<double, 3>{-1.0, -2.0, -3.0}));
    }
    // A cancel keeps the points; with the flag clear there is no count box.
    ui.expect_open_file("Load file", std::nullopt);
    window.Import1Click();
    ui.verify();
    EXPECT_EQ(points.size(), 2u);
    window.Show_Messages_Flag = false;
    ui.expect_open_file("Load file", file("ablation_v1.csv"));
    window.Import1Click();
    ui.verify();
    EXPECT_EQ(points.size(), 10u);
    window.Show_Messages_Flag = true;

    // A header only clears the list.
    ui.expect_open_file("Load file", file("ablation_header.csv")).expect_message("0 points loaded.");
    window.Import1Click();
    ui.verify();
    EXPECT_TRUE(points.empty());
}
