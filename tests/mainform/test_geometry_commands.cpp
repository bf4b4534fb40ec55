// The Geometry menu's commands: centring and its undoing, the transformation dialog,
// decimation with stand-in programs, refinement, normals, smoothing and restoring.

#include <QLineEdit>
#include <optional>

#include "mainform/import_fixtures.h"
#include "mainform/point_command_fixtures.h"
#include "numerics/geometry_types.h"
#include "support/fake_program.h"
#include "support/far_grid_map.h"
#include "support/sphere_mesh.h"
#include "ui/forms/geometric_transformation_form.h"

namespace fs = std::filesystem;

namespace {

using Position = std::array<double, 3>;

// Every position of a map that centring moves: nodes, points of every set, ablation points.
std::vector<Position> moved_positions(const Surface_Class& map) {
    std::vector<Position> all;
    for (const Geometry_Vertex& v : map.Surface_Node_Set) all.push_back(v.Position);
    for (const Data_Point_Set_Class& set : map.Data_Point_Set)
        for (const Data_Point& p : set.Data_Points) all.push_back(p.Position);
    for (const Ablation_Point_Class& a : map.Ablation_Points) all.push_back(a.Position);
    return all;
}

double largest_distance(const std::vector<Position>& a, const std::vector<Position>& b) {
    double d = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i)
        for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(a[i][c] - b[i][c]));
    return d;
}

// Two maps away from the origin, each with an ablation point; map 1 farther out.
void offset_study(STUDY_Class& study) {
    two_map_study(study);
    for (std::size_t m = 0; m < 2; ++m) {
        Surface_Class& map = study.Surfaces[m];
        const double shift = 10.0 + 25.0 * static_cast<double>(m);
        map.make_geometrical_transformation(shift, -shift, 3.0, 0.0, 0.0, 1.0, 1.0, 1.0, 0);
        Ablation_Point_Class a;
        a.Position = {shift, 1.0, 2.0};
        map.Ablation_Points.push_back(a);
    }
}

void trigger(Started_Program& program, const char* object_name) { program.window().action(object_name)->trigger(); }

}  // namespace

TEST(GeometryCommands, CentringAndItsUndoing) {
    Program_Folder folder;
    Started_Program program(folder);
    STUDY_Class& study = *program.window().STUDY;
    offset_study(study);
    const std::vector<Position> original[2] = {moved_positions(study.Surfaces[0]), moved_positions(study.Surfaces[1])};

    // Individually: each map gets its own offset; undoing returns each by its own.
    trigger(program, "Centerallgeometries1");
    EXPECT_GT(largest_distance(moved_positions(study.Surfaces[0]), original[0]), 1.0);
    EXPECT_NE(study.Surfaces[0].Centering_Offset.x, study.Surfaces[1].Centering_Offset.x);
    trigger(program, "Centergeometry1");  // a second centring of map 0 adds to its offset
    trigger(program, "Undocentering1");
    std::vector<Position> restored[2];
    for (std::size_t m = 0; m < 2; ++m) {
        restored[m] = moved_positions(study.Surfaces[m]);
        EXPECT_LT(largest_distance(restored[m], original[m]), 1e-9) << m;
        EXPECT_EQ(study.Surfaces[m].Centering_Offset.x, 0.0);
    }
    // A second undoing moves nothing at all.
    trigger(program, "Undocentering1");
    for (std::size_t m = 0; m < 2; ++m) EXPECT_EQ(moved_positions(study.Surfaces[m]), restored[m]);

    // All together: the maps keep their placement to each other.
    const auto gap = [&] {
        const Position a = study.Surfaces[0].Surface_Node_Set[0].Position, b = study.Surfaces[1].Surface_Node_Set[0].Position;
        return Position{b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    };
    const Position before = gap();
    trigger(program, "CenterALLgeometriessimultaneously1");
    const Position after = gap();
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(after[c], before[c], 1e-9);
    EXPECT_GT(largest_distance(moved_positions(study.Surfaces[0]), original[0]), 1.0);

    // "Restore original geometry" puts the nodes back, and the points and the ablation
    // point come back from the centring with them: the offset is zero.
    study.Current_Surface = 1;
    trigger(program, "Restoreoriginalgeometry1");
    const Surface_Class& map = study.Surfaces[1];
    for (std::size_t i = 0; i < map.Surface_Node_Set.size(); ++i)
        EXPECT_EQ(map.Surface_Node_Set[i].Position, map.Surface_Node_Set[i].Original_Position);
    const auto nodes = static_cast<std::ptrdiff_t>(map.Surface_Node_Set.size());
    const std::vector<Position> now = moved_positions(map);
    const std::vector<Position> others(now.begin() + nodes, now.end());
    const std::vector<Position> imported_others(original[1].begin() + nodes, original[1].end());
    EXPECT_LT(largest_distance(others, imported_others), 1e-9);
    EXPECT_EQ(map.Centering_Offset.x, 0.0);
}

// A map far from the origin, centred (by the command, or all maps together as the
// import's "Center maps?" does), decimated by "Downsample mesh" with the project's own
// program, perhaps saved and loaded again, then restored: its nodes, points (kept and
// removed), label, ablation site, markers and segment centre all lie in the import frame.
TEST(GeometryCommands, RestoringACentredDecimatedMapBringsEverythingToTheImportFrame) {
    Program_Folder folder;
    Started_Program program(folder);
    fs::copy_file(SIMPLIFY_MESH_PROGRAM, folder.program() / "simplify_mesh");
    TMain_Application_Window& window = program.window();
    Temp_Folder tmp;
    const std::string workspace = (tmp / "far.zentrel").string();
    constexpr const char* SAVE_AND_LOAD = "save and load the workspace";
    const struct {
        const char* name;
        std::vector<std::string> steps;
    } rows[] = {
        {"Restore original geometry", {"Centergeometry1", "Downsamplemesh1", "Restoreoriginalgeometry1"}},
        {"all maps centred, then the restore without elevations",
         {"CenterALLgeometriessimultaneously1", "Downsamplemesh1", "Restoreoriginalgeometry2"}},
        {"centring undone, then restored",
         {"Centergeometry1", "Downsamplemesh1", "Undocentering1", "Restoreoriginalgeometry1"}},
        {"saved and loaded before the restore",
         {"Centergeometry1", "Downsamplemesh1", SAVE_AND_LOAD, "Restoreoriginalgeometry1"}},
        {"saved and loaded before the restore without elevations",
         {"Centergeometry1", "Downsamplemesh1", SAVE_AND_LOAD, "Restoreoriginalgeometry2"}},
        {"centred, not decimated", {"Centergeometry1", "Restoreoriginalgeometry1"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        window.STUDY->Surfaces = {far_grid_map()};
        window.STUDY->Current_Surface = 0;
        for (const std::string& step : row.steps) {
            if (step == SAVE_AND_LOAD) {
                program.ui.expect_save_file("Save workspace", workspace);
                trigger(program, "Saveworkspace1");
                program.ui.expect_question(SAVE_QUESTION, User_Interaction::Answer::No)
                    .expect_open_file("Load workspace", workspace)
                    .expect_message("Loading done");
                trigger(program, "Loadstudy1");
            } else {
                if (step == "Downsamplemesh1")
                    program.ui
                        .expect_message("Current surface is composed of 32 triangles. In next window, put desired "
                                        "number of triangles.")
                        .expect_text("Target number of surface triangles: ", "16")
                        .expect_message(Regex("Number of triangles dropped from: 32 to [0-9]+\\."));
                trigger(program, step.c_str());
            }
            program.ui.verify();
        }
        ASSERT_EQ(window.STUDY->Surfaces.size(), 1u);
        const Surface_Class& map = window.STUDY->Surfaces[0];
        if (row.steps[1] == "Downsamplemesh1") {
            EXPECT_LT(map.Surface_Node_Set.size(), 25u);
        }
        expect_far_grid_in_frame(map, FAR_GRID_IMPORT_FRAME, true);
        ASSERT_GT(map.Segment_Present.size(), 1u);
        EXPECT_TRUE(map.Segment_Present[1]);
        EXPECT_TRUE(on_far_grid({map.Segment_Centers[0][1], map.Segment_Centers[1][1], map.Segment_Centers[2][1]},
                                FAR_GRID_IMPORT_FRAME));
    }
}

TEST(GeometryCommands, Translate) {
    Program_Folder folder;
    Started_Program program(folder);
    STUDY_Class& study = *program.window().STUDY;
    two_map_study(study);
    const std::vector<Position> original = moved_positions(study.Surfaces[0]);
    using Form = TGemetric_Transformation_Form;
    const auto run = [&](const std::function<void(Form&)>& edit, Modal_Result result) {
        program.ui.expect_dialog("Gemetric_Transformation_Form", [&](QDialog& dialog) {
            Form& f = static_cast<Form&>(dialog);
            for (QLineEdit* e : {f.X_Edit, f.Y_Edit, f.Z_Edit, f.Teta_Edit, f.Fi_Edit}) EXPECT_EQ(e->text(), "0.0");
            for (QLineEdit* e : {f.aX_Edit, f.aY_Edit, f.aZ_Edit}) EXPECT_EQ(e->text(), "1.0");
            edit(f);
            return result;
        });
        trigger(program, "ranslatecurrentgeometry1");
    };
    run([](Form& f) { f.X_Edit->setText("5"); }, Modal_Result::Cancel);
    EXPECT_EQ(moved_positions(study.Surfaces[0]), original);
    // A text that is not a number, even in the angle that has no effect: nothing moves.
    program.ui.allow_unexpected_messages();
    run([](Form& f) {
        f.X_Edit->setText("5");
        f.Fi_Edit->setText("abc");
    }, Modal_Result::OK);
    EXPECT_EQ(program.ui.messages().back().rfind("Not a valid number: 'abc'", 0), 0u);
    EXPECT_EQ(moved_positions(study.Surfaces[0]), original);
    run([](Form& f) {
        f.X_Edit->setText("5");
        f.Fi_Edit->setText("1.0");
        f.Seg_No_Edit->setText("0");
    }, Modal_Result::OK);
    const std::vector<Position> moved = moved_positions(study.Surfaces[0]);
    for (std::size_t i = 0; i < moved.size(); ++i) EXPECT_DOUBLE_EQ(moved[i][0], original[i][0] + 5.0);
    // The segment field keeps its last text.
    program.ui.expect_dialog("Gemetric_Transformation_Form", [](QDialog& dialog) {
        EXPECT_EQ(static_cast<Form&>(dialog).Seg_No_Edit->text(), "0");
        return Modal_Result::Cancel;
    });
    trigger(program, "ranslatecurrentgeometry1");
}

// The typed fields go through the one number reader: what it refuses moves nothing and
// names the field and the text; a shift beyond a million millimetres is refused too.
TEST(GeometryCommands, TranslateFieldsAreReadByTheOneReader) {
    Program_Folder folder;
    Started_Program program(folder);
    STUDY_Class& study = *program.window().STUDY;
    two_map_study(study);
    const std::string field = "Translation X Y Z (X)";
    const struct {
        std::string text;
        std::optional<double> shift;
    } cases[] = {{"1", 1.0},           {"1.5", 1.5},          {" 2", 2.0},            {"1e3", 1000.0},
                 {"nan", std::nullopt}, {"inf", std::nullopt}, {"-inf", std::nullopt}, {"1e999", std::nullopt},
                 {"0x10", std::nullopt}, {"", std::nullopt},   {"1,5", std::nullopt},  {"2e6", std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE("'" + c.text + "'");
        const std::vector<Position> before = moved_positions(study.Surfaces[0]);
        program.ui.expect_dialog("Gemetric_Transformation_Form", [&](QDialog& dialog) {
            static_cast<TGemetric_Transformation_Form&>(dialog).X_Edit->setText(QString::fromStdString(c.text));
            return Modal_Result::OK;
        });
        if (!c.shift)
            program.ui.expect_message(c.text == "2e6" ? field + " must be between -1000000 and 1000000"
                                                      : "Not a valid number: '" + c.text + "' (" + field + ")");
        trigger(program, "ranslatecurrentgeometry1");
        program.ui.verify();
        const std::vector<Position> after = moved_positions(study.Surfaces[0]);
        for (std::size_t i = 0; i < after.size(); ++i) {
            EXPECT_DOUBLE_EQ(after[i][0], before[i][0] + c.shift.value_or(0.0));
            EXPECT_EQ(after[i][1], before[i][1]);
        }
    }
}

TEST(GeometryCommands, Downsampling) {
    Program_Folder folder;
    Started_Program program(folder);
    STUDY_Class& study = *program.window().STUDY;
    study.Surfaces = {grid_surface(51, 101, 1.0)};  // 10,000 triangles
    study.Current_Surface = 0;
    ASSERT_EQ(study.Surfaces[0].Triangles_Set.size(), 10000u);
    Fake_Program fake(folder.program());
    const std::string proposal = "Current surface is composed of 10000 triangles. In next window, put desired number of triangles.";

    // The copying stand-in gets ratio 0.5 and gives back the same mesh, whose removed
    // triangles stay removed and whose segments stay.
    for (std::size_t t = 0; t < 10000; ++t) {
        study.Surfaces[0].Triangles_Set[t].Removed = t < 400 ? 1 : 0;
        study.Surfaces[0].Triangles_Set[t].Segment_Id = t % 3 == 0 ? 44 : 45;
    }
    fake.install("printf '%s\\n' \"$3\" > \"$d/ratio.txt\"\ncp \"$1\" \"$2\"\n");
    program.ui.expect_message(proposal)
        .expect_text("Target number of surface triangles: ", "5000")
        .expect_message("Number of triangles dropped from: 10000 to 10000.");
    trigger(program, "Downsamplemesh1");
    program.ui.verify();
    EXPECT_NE(program.ui.transcript_text().find("Target number of surface triangles:  [5000]"), std::string::npos);
    EXPECT_EQ(read_file_bytes(fake.file("ratio.txt")), "0.5\n");
    for (std::size_t t = 0; t < 10000; ++t) {
        const Geometry_Triangle& triangle = study.Surfaces[0].Triangles_Set[t];
        ASSERT_EQ(triangle.Removed, t < 400 ? 1 : 0) << t;
        ASSERT_EQ(triangle.Segment_Id, t % 3 == 0 ? 44 : 45) << t;
    }
    // The areas are those of the new (smoothed) mesh: 50 x 100 mm, less a strip of its
    // smoothed border.
    double area = 0.0;
    for (const Geometry_Triangle& triangle : study.Surfaces[0].Triangles_Set) area += triangle.Area;
    EXPECT_NEAR(area, 49.0, 1.0);

    // A failing stand-in: its own message, no drop message, the map unchanged.
    fake.install("exit 3\n");
    const std::string before = study_bytes(study);
    program.ui.expect_message(proposal)
        .expect_text("Target number of surface triangles: ", "5000")
        .expect_message(Regex("Mesh decimation failed.*"));
    trigger(program, "Downsamplemesh1");
    program.ui.verify();
    EXPECT_EQ(study_bytes(study), before);
}

// Every data point set of the map, not only the current one, is linked to the new nodes:
// each point names the nearest node of the decimated mesh.
TEST(GeometryCommands, DownsamplingRelinksEverySet) {
    Program_Folder folder;
    Started_Program program(folder);
    fs::copy_file(SIMPLIFY_MESH_PROGRAM, folder.program() / "simplify_mesh");
    STUDY_Class& study = *program.window().STUDY;
    study.Surfaces.emplace_back();
    Surface_Class& map = study.Surfaces[0];
    make_sphere(map, 20.0, 3);  // 642 nodes, 1280 triangles
    // Set 0 on every 40th node, set 1 (not current) on every 40th from node 20.
    for (std::size_t first : {std::size_t{0}, std::size_t{20}}) {
        Data_Point_Set_Class set;
        for (std::size_t n = first; n < map.Surface_Node_Set.size(); n += 40) {
            Data_Point p;
            p.Position = map.Surface_Node_Set[n].Position;
            set.Data_Points.push_back(p);
        }
        map.Data_Point_Set.push_back(set);
    }
    ASSERT_EQ(map.initialize_surface(nullptr), 1);
    study.Current_Surface = 0;
    map.Current_Data_Points_Set_Ptr = 0;

    program.ui.expect_message("Current surface is composed of 1280 triangles. In next window, put desired number of triangles.")
        .expect_text("Target number of surface triangles: ", "640")
        .expect_message(Regex("Number of triangles dropped from: 1280 to [0-9]+\\."));
    program.window().action("Downsamplemesh1")->trigger();
    program.ui.verify();
    const std::vector<Geometry_Vertex>& nodes = map.Surface_Node_Set;
    ASSERT_LT(nodes.size(), 400u);
    for (std::size_t s = 0; s < 2; ++s)
        for (const Data_Point& p : map.Data_Point_Set[s].Data_Points) {
            std::size_t nearest = 0;
            for (std::size_t n = 1; n < nodes.size(); ++n)
                if (point_distance(p.Position, nodes[n].Position) < point_distance(p.Position, nodes[nearest].Position))
                    nearest = n;
            EXPECT_EQ(p.Closest_Node, static_cast<int>(nearest)) << "set " << s;
        }
}

TEST(GeometryCommands, Smoothing) {
    Program_Folder folder;
    Started_Program program(folder);
    STUDY_Class& study = *program.window().STUDY;
    study.Surfaces.emplace_back();
    make_sphere(study.Surfaces[0], 20.0, 3);
    study.Surfaces[0].find_neig_nodes_and_neig_triangles();
    study.Current_Surface = 0;
    const double volume = study.Surfaces[0].get_volume();
    const std::string question = "Force data points position onto the map surface?";

    // Zero steps: still the message and the question; nothing moves.
    const std::string before = study_bytes(study);
    program.ui.expect_text("How many steps of smoothing? ", "0").expect_message("Smoothing done.").expect_question(
        question, User_Interaction::Answer::No);
    trigger(program, "Smoothmapgeometrymultiplestepswithvolumecorrection1");
    program.ui.verify();
    EXPECT_EQ(study_bytes(study), before);

    // Twenty steps keep the volume within 2 %.
    program.ui.expect_text("How many steps of smoothing? ", "20").expect_message("Smoothing done.").expect_question(
        question, User_Interaction::Answer::No);
    trigger(program, "Smoothmapgeometrymultiplestepswithvolumecorrection1");
    program.ui.verify();
    EXPECT_NEAR(study.Surfaces[0].get_volume(), volume, 0.02 * volume);
    EXPECT_NE(study_bytes(study), before);

    // The one-step smoothing moves the nodes without keeping the volume.
    trigger(program, "Smoothmapgeometry1stepofaveragereplacement1");
    EXPECT_LT(study.Surfaces[0].get_volume(), 0.99 * volume);

    // Smooth normals: the range is asked, or 15 is used silently.
    program.ui.expect_text("Range [mm]: ", "15");
    trigger(program, "Smoothnormalswithinspecifiedrange1");
    program.ui.verify();
    program.window().Show_Messages_Flag = false;
    trigger(program, "Smoothnormalswithinspecifiedrange1");  // no dialog
    program.ui.verify();
}

// "Yes" at the closing question puts the points lifted off the flat map back onto it, linked
// as a fresh relink links them.
TEST(GeometryCommands, SmoothingThenForcingPoints) {
    Surface_Class map = point_map(spread_points(6));
    for (Data_Point& p : map.Data_Point_Set[0].Data_Points) {
        p.Position[2] = 0.4;
        p.Original_Position = p.Position;
    }
    map.calculate_closest_nodes_and_data_points_ALL(0);
    Point_Window w(std::move(map));
    w.ui.expect_text("How many steps of smoothing? ", "2").expect_message("Smoothing done.").expect_question(
        "Force data points position onto the map surface?", User_Interaction::Answer::Yes);
    w.trigger("Smoothmapgeometrymultiplestepswithvolumecorrection1");
    w.ui.verify();
    for (const Data_Point& p : w.set().Data_Points) EXPECT_EQ(p.Position[2], 0.0);
    expect_fresh_links(w.map());
}

TEST(GeometryCommands, MeshAndVisibility) {
    Program_Folder folder;
    Recording_Panel* panel = nullptr;
    Started_Program program(folder, {}, recording_panel(panel));
    STUDY_Class& study = *program.window().STUDY;
    study.Surfaces = {small_map("A"), small_map("B"), small_map("C")};
    study.Current_Surface = 0;
    Surface_Class& map = study.Surfaces[0];

    // Both normals commands recompute the normals.
    for (const char* command : {"Reclaculatenormals1", "Recalculatenormals1"}) {
        for (Geometry_Vertex& v : map.Surface_Node_Set) v.Normal = {0, 0, 0};
        trigger(program, command);
        EXPECT_NE(map.Surface_Node_Set[0].Normal, (decltype(map.Surface_Node_Set[0].Normal){0, 0, 0})) << command;
    }

    // Upsampling adds triangles, relinks the points and recolours.
    const std::size_t triangles = map.Triangles_Set.size();
    const int painted = panel->Painted;
    trigger(program, "Upsamplemesh1");
    EXPECT_GT(map.Triangles_Set.size(), triangles);
    expect_links_in_range(map);
    EXPECT_GT(panel->Painted, painted);

    // Removed triangles come back; the first map alone stays visible.
    map.Triangles_Set[1].Removed = 1;
    trigger(program, "Restoreremovedsurface1");
    EXPECT_EQ(map.Triangles_Set[1].Removed, 0);
    map.Display_Geometry_Flag = false;
    trigger(program, "Leaveonly1stmapvisible1");
    EXPECT_TRUE(study.Surfaces[0].Display_Geometry_Flag);
    EXPECT_FALSE(study.Surfaces[1].Display_Geometry_Flag);
    EXPECT_FALSE(study.Surfaces[2].Display_Geometry_Flag);
}
