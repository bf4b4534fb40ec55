// The loads of the earlier product's studies, of a workspace's map appended, and of a
// single-surface file, through the window.

#include <filesystem>

#include "mainform/import_fixtures.h"
#include "support/legacy_builder.h"
#include "support/point_identifiers.h"
#include "surface/surface_file.h"

namespace fs = std::filesystem;

namespace {

// An earlier-product study of two maps: "one per node" holds as many points as nodes,
// "fewer points" one point less.
std::string earlier_product_study() {
    legacy::Study s = legacy::acceptance_study();
    legacy::Map per_node = s.maps.at(0);
    per_node.name = "one per node";
    per_node.sets.at(0).points.push_back(per_node.sets.at(0).points.at(0));
    per_node.sets.at(0).points.back().identifier = 3;
    legacy::Map fewer = s.maps.at(0);
    fewer.name = "fewer points";
    fewer.sets.at(0).points.resize(2);
    s.maps = {per_node, fewer};
    return LegacyBuilder().study(s).data();
}

// The file's bytes with its first 12 bytes replaced by the earlier product's signature
// and version 4.
void write_damaged_copy(const fs::path& from, const fs::path& to) {
    std::string bytes = read_file_bytes(from);
    put_at(bytes, 0, legacy::STUDY_SIGNATURE);
    put_at(bytes, 8, std::int32_t{4});
    write_file_bytes(to, bytes);
}

}  // namespace

TEST(StudyLoads, EarlierProductStudy) {
    Program_Folder folder;
    Temp_Folder tmp;
    const fs::path file = tmp / "old.dat";
    write_file_bytes(file, earlier_product_study());

    // As the whole study: the one-point-per-node map becomes Acutus with its pattern maps;
    // the other keeps its source but gets the small linking radius all the same.
    {
        Started_Program program(folder);
        program.ui.allow_unexpected_messages();  // the reconstruction refuses the other map
        TMain_Application_Window& window = program.window();
        program.ui.expect_open_file("Load workspace", file.string());
        window.action("LegacyloadDravostudy1")->trigger();
        ASSERT_EQ(window.STUDY->Surfaces.size(), 2u) << program.ui.transcript_text();
        const Surface_Class& per_node = window.STUDY->Surfaces[0];
        const Surface_Class& fewer = window.STUDY->Surfaces[1];
        EXPECT_EQ(per_node.Mapping_System_Source, MAPPING_SYSTEM_ORIGIN_ACUTUS);
        for (const char* kind : {"AcQmap LIA", "AcQmap LRA", "AcQmap Focal"}) EXPECT_TRUE(has_value_kind(per_node, kind));
        EXPECT_NE(fewer.Mapping_System_Source, MAPPING_SYSTEM_ORIGIN_ACUTUS);
        EXPECT_EQ(per_node.Data_Points_Filling_Threshold_mm, 0.1);
        EXPECT_EQ(fewer.Data_Points_Filling_Threshold_mm, 0.1);
        EXPECT_EQ(window.windowTitle().toStdString(), file.string());
        EXPECT_EQ(program.ui.messages().back(), "Loading done");
        EXPECT_EQ(progress_log(program.ui).back(), "Load complete. Press Close to continue.");
        EXPECT_TRUE(cursor_restored());
    }
    // Appended: every map of the study, the first included, becomes Acutus.
    {
        Started_Program program(folder);
        program.ui.allow_unexpected_messages();
        TMain_Application_Window& window = program.window();
        two_map_study(*window.STUDY);
        program.ui.expect_open_file("Load workspace", file.string());
        window.action("LegacyloadDravostudyandappendas2ndmmap1")->trigger();
        ASSERT_GT(window.STUDY->Surfaces.size(), 2u) << program.ui.transcript_text();
        for (const Surface_Class& map : window.STUDY->Surfaces)
            EXPECT_EQ(map.Mapping_System_Source, MAPPING_SYSTEM_ORIGIN_ACUTUS) << map.Surface_Name;
    }
}

TEST(StudyLoads, WorkspaceAppend) {
    Program_Folder folder;
    Temp_Folder tmp;
    const fs::path file = tmp / "other.zentrel";
    {
        STUDY_Class other;
        other.Surfaces = {small_map("appended")};
        Scripted_User_Interaction quiet;
        ASSERT_EQ(other.save_study(file.string(), quiet), 1);
    }
    {
        std::string bytes = read_file_bytes(file);
        put_at(bytes, 8, std::int32_t{4});
        write_file_bytes(tmp / "newer.zentrel", bytes);
    }
    // A newer version: the message, the progress window hidden, nothing appended.
    {
        Started_Program program(folder);
        TMain_Application_Window& window = program.window();
        two_map_study(*window.STUDY);
        const std::string before = study_bytes(*window.STUDY);
        program.ui.expect_open_file("Load workspace", (tmp / "newer.zentrel").string())
            .expect_message("Unsupported version of the workspace file (mainform).");
        window.action("Loadzentrelworkspaceandappendas2ndmap1")->trigger();
        program.ui.verify();
        EXPECT_FALSE(program.ui.progress_visible());
        EXPECT_EQ(study_bytes(*window.STUDY), before);
        EXPECT_TRUE(cursor_restored());
    }
    // Appended with the flag cleared: no "Loading done"; the map gets the small radius.
    Started_Program program(folder);
    TMain_Application_Window& window = program.window();
    two_map_study(*window.STUDY);
    window.Show_Messages_Flag = false;
    program.ui.expect_open_file("Load workspace", file.string());
    window.action("Loadzentrelworkspaceandappendas2ndmap1")->trigger();
    program.ui.verify();
    ASSERT_EQ(window.STUDY->Surfaces.size(), 3u);
    EXPECT_EQ(window.STUDY->Surfaces[2].Surface_Name, "appended");
    EXPECT_TRUE(has_value_kind(window.STUDY->Surfaces[2], "Segmented areas"));
    EXPECT_EQ(window.STUDY->Surfaces[0].Data_Points_Filling_Threshold_mm, 0.1);  // current before the load
    EXPECT_EQ(window.windowTitle().toStdString(), file.string());
    EXPECT_TRUE(program.ui.messages().empty());
}

// A saved map is appended with its points as the person left them: the clean-up of a
// fresh CARTO or NavX export (labels at scar points, points of other types erased, points
// not utilised removed) is not run again on it.
TEST(StudyLoads, WorkspaceAppendKeepsSavedPoints) {
    Program_Folder folder;
    Temp_Folder tmp;
    // CARTO: types changed to normal, other and scar. NavX: the middle point not utilised
    // (restored by the person), one point in the removed list.
    Surface_Class carto = small_map("carto");
    carto.Mapping_System_Source = MAPPING_SYSTEM_ORIGIN_CARTO;
    const int types[] = {DATA_POINT_NORMAL, DATA_POINT_LOCATION_ONLY, DATA_POINT_SCAR};
    for (std::size_t i = 0; i < 3; ++i) carto.Data_Point_Set[0].Data_Points[i].Point_Type = types[i];
    Surface_Class navx = small_map("navx");
    navx.Mapping_System_Source = MAPPING_SYSTEM_ORIGIN_NAVX;
    navx.Data_Point_Set[0].Data_Points[1].Utilized = 0;
    navx.Data_Point_Set[0].Removed_Data_Points = {state_point(9, 500)};
    for (const Surface_Class* saved : {&carto, &navx}) {
        SCOPED_TRACE(saved->Surface_Name);
        const fs::path file = tmp / (saved->Surface_Name + ".zentrel");
        {
            STUDY_Class other;
            other.Surfaces = {*saved};
            Scripted_User_Interaction quiet;
            ASSERT_EQ(other.save_study(file.string(), quiet), 1);
        }
        Started_Program program(folder);
        TMain_Application_Window& window = program.window();
        two_map_study(*window.STUDY);
        program.ui.expect_open_file("Load workspace", file.string()).expect_message("Loading done");
        window.action("Loadzentrelworkspaceandappendas2ndmap1")->trigger();
        program.ui.verify();
        ASSERT_EQ(window.STUDY->Surfaces.size(), 3u);
        const Surface_Class& appended = window.STUDY->Surfaces[2];
        EXPECT_EQ(ids_of(appended.Data_Point_Set[0].Data_Points), (std::vector<int>{1, 2, 3}));
        EXPECT_EQ(ids_of(appended.Data_Point_Set[0].Removed_Data_Points),
                  ids_of(saved->Data_Point_Set[0].Removed_Data_Points));
        EXPECT_TRUE(appended.Labels.empty());
    }
}

// A surface file appends one map; a damaged or missing one says why in one message with
// the file's name and adds none.
TEST(StudyLoads, SingleSurface) {
    Program_Folder folder;
    Temp_Folder tmp;
    const fs::path file = tmp / "map.surface.zentrel";
    {
        Scripted_User_Interaction quiet;
        ASSERT_EQ(save_surface_file(small_map("surface"), file.string(), quiet), 1);
    }
    // Not a surface record at its start (the record reader has its own message for that),
    // and a record cut short.
    write_damaged_copy(file, tmp / "damaged.surface.zentrel");
    const std::string bytes = read_file_bytes(file);
    write_file_bytes(tmp / "cut.surface.zentrel", bytes.substr(0, bytes.size() / 2));
    const struct {
        fs::path path;
        const char* text;
    } failures[] = {{tmp / "damaged.surface.zentrel", "Corrupted file - loading surface segment"},
                    {tmp / "cut.surface.zentrel", "Corrupted or not valid surface file: "},
                    {tmp / "missing.surface.zentrel", "Unable to open surface file: "}};
    for (const auto& f : failures) {
        SCOPED_TRACE(f.path);
        Started_Program program(folder);
        TMain_Application_Window& window = program.window();
        two_map_study(*window.STUDY);
        window.STUDY->Current_Surface = 1;
        const std::string before = study_bytes(*window.STUDY);
        program.ui.expect_open_file("Load surface file", f.path.string());
        const std::string text = f.text;
        program.ui.expect_message(text.back() == ' ' ? text + f.path.string() : text);
        window.action("Importkavrelsurfacefile1")->trigger();
        program.ui.verify();
        EXPECT_EQ(study_bytes(*window.STUDY), before);
        EXPECT_FALSE(program.ui.progress_visible());
        EXPECT_TRUE(cursor_restored());
    }
    Started_Program program(folder);
    TMain_Application_Window& window = program.window();
    two_map_study(*window.STUDY);
    program.ui.expect_open_file("Load surface file", file.string()).expect_message("Loading done");
    window.action("Importkavrelsurfacefile1")->trigger();
    program.ui.verify();
    ASSERT_EQ(window.STUDY->Surfaces.size(), 3u);
    EXPECT_EQ(window.STUDY->Current_Surface, 2);
    EXPECT_EQ(window.STUDY->Surfaces[2].Surface_Name, "surface");
    EXPECT_FALSE(window.STUDY->Surfaces[2].Surface_Node_Set[0].Neighbour_Nodes.empty());  // initialised
    EXPECT_EQ(window.windowTitle().toStdString(), file.string());
    EXPECT_EQ(window.OpenDialog.Filter_Index, 4);
}
