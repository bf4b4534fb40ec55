// The registration commands of the main window: marker fitting ("4. Fuse geometries ..."
// and "ABC to ABC fitting"), the whole-cloud refinement, the fusion workflow's NavX
// imports, the centring of all maps but the first, and the projection popup. Motion is
// checked on positions and frames counted on the recording panel.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "main_window_fixture.h"
#include "numerics/vf_mesh_text.h"
#include "support/navx_fixtures.h"
#include "surface/study.h"

namespace {

using Answer = User_Interaction::Answer;
using Position = std::array<double, 3>;

constexpr const char* FUSE = "N3Fusegeometriesusing3pairsofregistrationpoints1";
constexpr const char* FUSE_NOTE = "Algorithm assumes there are 2 AcQMaps and at lest one NavX geometry present.";
constexpr const char* FIRST_0 = "First geometry ptr (0,1,2,...) ";
constexpr const char* SECOND_0 = "Second geometry ptr (0,1,2,...) ";
constexpr const char* ABC_BASE = "Base surface to which fuse (1,2,...): ";
constexpr const char* REPORT = "^[0-9]+ steps calculated\\. If more fitting is required, just repeat\\. "
                               "Mean dist between surfaces= [^ ]+ Median= [^ ]+\\. SD= [^ ]+ mm$";
constexpr const char* NO_PARTNERS_REPORT =
    "600 steps calculated. If more fitting is required, just repeat. No distance between surfaces: no node of the "
    "base map has a partner on the other map within 10 mm.";

// The 642-node icosphere of radius 25 mm (stretched by `axes` into an ellipsoid),
// initialised, moved by R_z(degrees) then shift.
Surface_Class icosphere(double degrees = 0.0, Position shift = {0.0, 0.0, 0.0}, Position axes = {1.0, 1.0, 1.0}) {
    const VF_Read_Result read = read_vf_mesh_file(test_data("meshes/icosphere3.txt"));
    EXPECT_TRUE(read.opened && read.read_ok);
    Surface_Class map;
    const double a = degrees * std::numbers::pi / 180.0;
    for (const auto& p : read.mesh.nodes) {
        const double r = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
        const Position q{p[0] * 25.0 / r * axes[0], p[1] * 25.0 / r * axes[1], p[2] * 25.0 / r * axes[2]};
        Geometry_Vertex v;
        v.Position = {q[0] * std::cos(a) - q[1] * std::sin(a) + shift[0], q[0] * std::sin(a) + q[1] * std::cos(a) + shift[1],
                      q[2] + shift[2]};
        v.Original_Position = v.Position;
        map.Surface_Node_Set.push_back(v);
    }
    for (const auto& t : read.mesh.triangles) {
        Geometry_Triangle g;
        g.Nodes = {t[0], t[1], t[2]};
        map.Triangles_Set.push_back(g);
    }
    map.initialize_surface();
    return map;
}

// Markers A, B, C on nodes 0, 3 and 4 (corners of the first icosahedron, far apart).
void mark_nodes(Surface_Class& map) {
    for (std::size_t k = 0; k < 3; ++k) {
        const Position& p = map.Surface_Node_Set[std::array<std::size_t, 3>{0, 3, 4}[k]].Position;
        map.ABC_Registration_Markers.Points[k] = {p[0], p[1], p[2]};
        map.ABC_Registration_Markers.Set_Flags[k] = true;
    }
}

std::vector<Position> node_positions(const Surface_Class& map) {
    std::vector<Position> out;
    for (const Geometry_Vertex& v : map.Surface_Node_Set) out.push_back(v.Position);
    return out;
}

// The numbers of the distance report (steps, mean, median, SD); fails when the text differs.
std::array<double, 4> report_numbers(const std::string& text) {
    const std::array<std::string, 4> after = {
        " steps calculated. If more fitting is required, just repeat. Mean dist between surfaces= ", " Median= ",
        ". SD= ", " mm"};
    std::array<double, 4> numbers{-1.0, -1.0, -1.0, -1.0};
    std::size_t from = 0;
    for (std::size_t k = 0; k < 4; ++k) {
        const std::size_t at = text.find(after[k], from);
        EXPECT_NE(at, std::string::npos) << text;
        if (at == std::string::npos) return numbers;
        numbers[k] = std::stod(text.substr(from, at - from));
        from = at + after[k].size();
    }
    EXPECT_EQ(from, text.size()) << text;
    return numbers;
}

// The started program with a recording panel and a study of the given maps, map `current` current.
class Registration_Test : public ::testing::Test {
protected:
    void start(std::vector<Surface_Class> maps, int current = 0) {
        program = std::make_unique<Started_Program>(folder, std::vector<std::string>{}, recording_panel(panel));
        window().STUDY->Surfaces = std::move(maps);
        window().STUDY->Current_Surface = current;
        panel->Painted = 0;
    }
    TMain_Application_Window& window() { return program->window(); }
    Scripted_User_Interaction& ui() { return program->ui; }
    STUDY_Class& study() { return *window().STUDY; }
    void fire(const char* object_name) {
        window().action(object_name)->trigger();
        ui().verify();
    }

    Program_Folder folder;
    Recording_Panel* panel = nullptr;
    std::unique_ptr<Started_Program> program;
};

class RegistrationCommands : public Registration_Test {};
class RayProjection : public Registration_Test {};
class FusionSteps : public Registration_Test {};

}  // namespace

//==== "4. Fuse geometries ..." ==================================================================

TEST_F(RegistrationCommands, FuseRefusals) {
    struct Case {
        const char* label;
        int maps;
        bool markers;
        std::string first, second;
        std::vector<std::string> after;  // messages after the two prompts 
    };
    const Case cases[] = {
        {"a map number past the maps", 2, true, "0", "5", {"Map number out of range: 5"}},
        {"a negative map number", 2, true, "-1", "1", {"Map number out of range: -1"}},
        {"one map", 1, true, "0", "0", {"At least two geometries are required"}},
        {"missing markers", 2, false, "0", "1", {"Select 3 registration points on 1st and 2nd geometry."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<Surface_Class> maps;
        for (int m = 0; m < c.maps; ++m) {
            maps.push_back(icosphere(0.0, {m * 3.0, 0.0, 0.0}));
            if (c.markers || m == 0) mark_nodes(maps.back());
        }
        start(maps);
        const std::vector<Position> before = node_positions(study().Surfaces.back());
        ui().expect_message(FUSE_NOTE).expect_text(FIRST_0, c.first).expect_text(SECOND_0, c.second, Modal_Result::Cancel);
        for (const std::string& m : c.after) ui().expect_message(m);
        fire(FUSE);
        EXPECT_EQ(node_positions(study().Surfaces.back()), before);
        EXPECT_EQ(panel->Painted, 0);
    }
    {
        SCOPED_TRACE("a text that is no number");
        start({icosphere(), icosphere()});
        ui().expect_message(FUSE_NOTE).expect_text(FIRST_0, "abc").expect_message(Regex("^Not a valid number: 'abc'.*"));
        fire(FUSE);
    }
}

TEST_F(RegistrationCommands, FuseRunsEightyFramesAndReports) {
    std::vector<Surface_Class> maps{icosphere(), icosphere(), icosphere(3.0, {2.0, 1.0, 0.0})};
    for (Surface_Class& m : maps) mark_nodes(m);
    start(maps);
    const std::vector<Position> before = node_positions(study().Surfaces[2]);
    ui().expect_message(FUSE_NOTE).expect_text(FIRST_0, "0").expect_text(SECOND_0, "2").expect_message(Regex(REPORT));
    fire(FUSE);
    EXPECT_EQ(panel->Painted, 80);
    EXPECT_GE(ui().pump_count(), 80);
    EXPECT_EQ(report_numbers(ui().messages().back())[0], 80.0);
    EXPECT_NE(node_positions(study().Surfaces[2]), before);
    EXPECT_EQ(node_positions(study().Surfaces[1]), node_positions(study().Surfaces[0]));
}

//==== "ABC to ABC fitting" =======================================================================

TEST_F(RegistrationCommands, AbcRefusals) {
    std::vector<Surface_Class> maps{icosphere(), icosphere(0.0, {1.0, 0.0, 0.0})};
    mark_nodes(maps[0]);
    mark_nodes(maps[1]);
    start(maps, 1);
    const std::vector<Position> before = node_positions(study().Surfaces[1]);
    ui().expect_text(ABC_BASE, "1", Modal_Result::Cancel);
    fire("ABCtoABCfitting1");
    ui().expect_text(ABC_BASE, "0").expect_message("Map number out of range: 0");
    fire("ABCtoABCfitting1");
    ui().expect_text(ABC_BASE, "3").expect_message("Map number out of range: 3");
    fire("ABCtoABCfitting1");
    EXPECT_EQ(node_positions(study().Surfaces[1]), before);
    EXPECT_EQ(panel->Painted, 0);

    study().Surfaces[0].ABC_Registration_Markers.Set_Flags[2] = false;
    ui().expect_text(ABC_BASE, "1").expect_message(
        "Operation requires 3 registration points (A,B,C) on two separate geometries");
    fire("ABCtoABCfitting1");
    ui().expect_text(ABC_BASE, "2");  // the current map onto itself: nothing moves
    ui().expect_message(Regex(REPORT));
    fire("ABCtoABCfitting1");
    EXPECT_EQ(node_positions(study().Surfaces[1]), before);
}

// Map B is map A turned 5 degrees about z and shifted by (3, -2, 1) mm; after the 200
// steps the surfaces lie within half a millimetre.
TEST_F(RegistrationCommands, AbcBringsATurnedAndShiftedCopyBack) {
    std::vector<Surface_Class> maps{icosphere(), icosphere(5.0, {3.0, -2.0, 1.0})};
    mark_nodes(maps[0]);
    mark_nodes(maps[1]);
    start(maps, 1);
    ui().expect_text(ABC_BASE, "1").expect_message(Regex(REPORT));
    fire("ABCtoABCfitting1");
    EXPECT_EQ(panel->Painted, 200);
    const std::array<double, 4> report = report_numbers(ui().messages().back());
    EXPECT_EQ(report[0], 200.0);
    EXPECT_LT(report[1], 0.5);
    EXPECT_GE(report[1], 0.0);
}

//==== Refinement =============================================================================

namespace {

void expect_refine_prompts(Scripted_User_Interaction& ui, const std::string& base, const std::string& moving,
                           const std::string& dt_f = "0.0001", const std::string& dt_m = "0.0001") {
    ui.expect_text("First geometry ptr (1,2,...) ", base)
        .expect_text("Second geometry ptr (1,2,...) ", moving, Modal_Result::Cancel)
        .expect_text("Spring constant", "1")
        .expect_text("dtF", dt_f)
        .expect_text("dtM", dt_m);
}

double distance_from_origin(const Position& p) { return std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]); }

}  // namespace

TEST_F(RegistrationCommands, RefinementRestoresTheBaseNormalsAndReports) {
    start({icosphere(), icosphere(2.0, {1.0, 0.5, -0.5})});
    const std::vector<Position> before = node_positions(study().Surfaces[1]);
    expect_refine_prompts(ui(), "1", "2");
    ui().expect_message(Regex(REPORT));
    fire("ABCtoABCfitting2");
    EXPECT_EQ(panel->Painted, 600);
    EXPECT_EQ(report_numbers(ui().messages().back())[0], 600.0);
    EXPECT_NE(node_positions(study().Surfaces[1]), before);
    Surface_Class fresh = study().Surfaces[0];
    fresh.calculate_normals();
    for (std::size_t n = 0; n < fresh.Surface_Node_Set.size(); ++n)
        EXPECT_EQ(study().Surfaces[0].Surface_Node_Set[n].Normal, fresh.Surface_Node_Set[n].Normal) << n;
    const std::vector<std::string>& lines = ui().progress_lines();
    const auto first = std::find(lines.begin(), lines.end(), "Fitting step: 0/60");
    ASSERT_GE(lines.end() - first, 120);
    EXPECT_EQ(first[1], "Fidning corresponding nodes...");
    EXPECT_EQ(first[2], "Fitting step: 1/60");
    EXPECT_EQ(first[118], "Fitting step: 59/60");
    EXPECT_EQ(first[119], "Fidning corresponding nodes...");
}

TEST_F(RegistrationCommands, RefinementMotion) {
    {
        SCOPED_TRACE("no partner within the distance: nothing moves, and no distance is claimed");
        start({icosphere(), icosphere(0.0, {80.0, 0.0, 0.0})});
        const std::vector<Position> before = node_positions(study().Surfaces[1]);
        expect_refine_prompts(ui(), "1", "2");
        ui().expect_message(NO_PARTNERS_REPORT);
        fire("N5Refinefusiontryingtominimizedistancebetweengeometries1");
        EXPECT_EQ(node_positions(study().Surfaces[1]), before);
    }
    {
        SCOPED_TRACE("dtM 0: a pure translation");
        start({icosphere(), icosphere(4.0, {1.0, 0.5, -0.5})});
        const std::vector<Position> before = node_positions(study().Surfaces[1]);
        expect_refine_prompts(ui(), "1", "2", "0.001", "0");
        ui().expect_message(Regex(REPORT));
        fire("N5Refinefusiontryingtominimizedistancebetweengeometries1");
        const std::vector<Position> after = node_positions(study().Surfaces[1]);
        const Position d0{after[0][0] - before[0][0], after[0][1] - before[0][1], after[0][2] - before[0][2]};
        EXPECT_GT(distance_from_origin(d0), 1e-3);
        for (std::size_t n = 0; n < after.size(); ++n)
            for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(after[n][k] - before[n][k], d0[k], 1e-9);
    }
    {
        SCOPED_TRACE("dtF 0: a pure turn about the moving map's centre");
        const Position centre{31.0, 20.5, -10.5};
        start({icosphere(0.0, {30.0, 20.0, -10.0}, {1.6, 1.0, 0.6}), icosphere(4.0, centre, {1.6, 1.0, 0.6})});
        const std::vector<Position> before = node_positions(study().Surfaces[1]);
        expect_refine_prompts(ui(), "1", "2", "0", "0.0001");
        ui().expect_message(Regex(REPORT));
        fire("N5Refinefusiontryingtominimizedistancebetweengeometries1");
        const std::vector<Position> after = node_positions(study().Surfaces[1]);
        EXPECT_NE(after, before);
        const auto from_centre = [&](const Position& p) {
            return distance_from_origin({p[0] - centre[0], p[1] - centre[1], p[2] - centre[2]});
        };
        for (std::size_t n = 0; n < after.size(); ++n) EXPECT_NEAR(from_centre(after[n]), from_centre(before[n]), 1e-9);
    }
    {
        SCOPED_TRACE("an empty base map: no NaN");
        start({Surface_Class{}, icosphere()});
        const std::vector<Position> before = node_positions(study().Surfaces[1]);
        expect_refine_prompts(ui(), "1", "2");
        ui().expect_message(NO_PARTNERS_REPORT);
        fire("N5Refinefusiontryingtominimizedistancebetweengeometries1");
        EXPECT_EQ(node_positions(study().Surfaces[1]), before);
    }
    {
        SCOPED_TRACE("map numbers are checked; fewer than two maps");
        start({icosphere(), icosphere()});
        expect_refine_prompts(ui(), "1", "3");
        ui().expect_message("Map number out of range: 3");
        fire("N5Refinefusiontryingtominimizedistancebetweengeometries1");
        start({icosphere()});
        expect_refine_prompts(ui(), "1", "1");
        ui().expect_message("At least two geometries are required");
        fire("N5Refinefusiontryingtominimizedistancebetweengeometries1");
        EXPECT_EQ(panel->Painted, 0);
    }
}

// The spring constant and the two time steps lie in [0, 1e6]: a number outside, or no
// number, ends the command naming the field, before anything moves. The largest constant
// is taken: with dtF 1e-6 (and no turn) each step closes the offset between the maps at
// once (k dtF = 1) and the refinement reports; with the default steps each step moves the
// map 100 times its offset, ten steps would leave it 1e20 mm away, beyond every partner,
// and the refinement is undone.
TEST_F(RegistrationCommands, RefinementEntriesHaveARange) {
    struct Case {
        const char* spring;
        const char* dt_f;
        const char* dt_m;
        const char* message;  // null: accepted, the command runs
        bool undone = false;  // accepted, but the refinement overshoots
    };
    const Case cases[] = {
        {"1e39", nullptr, nullptr, "Spring constant must be between 0 and 1000000"},
        {"-1", nullptr, nullptr, "Spring constant must be between 0 and 1000000"},
        {"nan", nullptr, nullptr, "Not a valid number: 'nan' (Spring constant)"},
        {"1", "1e7", nullptr, "dtF must be between 0 and 1000000"},
        {"1", "-0.0001", nullptr, "dtF must be between 0 and 1000000"},
        {"1", "0.0001", "1e300", "dtM must be between 0 and 1000000"},
        {"1", "0.0001", "inf", "Not a valid number: 'inf' (dtM)"},
        {"1000000", "0.000001", "0", nullptr},
        {"1000000", "0.0001", "0.0001", nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spring + std::string(" ") + (c.dt_f ? c.dt_f : "") + " " + (c.dt_m ? c.dt_m : ""));
        start({icosphere(), icosphere(2.0, {1.0, 0.5, -0.5})});
        const std::vector<Position> before = node_positions(study().Surfaces[1]);
        ui().expect_text("First geometry ptr (1,2,...) ", "1")
            .expect_text("Second geometry ptr (1,2,...) ", "2")
            .expect_text("Spring constant", c.spring);
        if (c.dt_f) ui().expect_text("dtF", c.dt_f);
        if (c.dt_m) ui().expect_text("dtM", c.dt_m);
        if (c.message) {
            ui().expect_message(c.message);
            fire("N5Refinefusiontryingtominimizedistancebetweengeometries1");
            EXPECT_EQ(node_positions(study().Surfaces[1]), before);
            EXPECT_EQ(panel->Painted, 0);
            continue;
        }
        ui().expect_message(
            Regex(c.undone ? "^Refinement stopped after step 10 of 600: .*" : "^600 steps calculated\\. .*"));
        fire("N5Refinefusiontryingtominimizedistancebetweengeometries1");
        EXPECT_EQ(node_positions(study().Surfaces[1]) == before, c.undone);
        for (const Position& p : node_positions(study().Surfaces[1]))
            for (double x : p) ASSERT_TRUE(std::isfinite(x));
    }
}

namespace {

// Data points in two sets (one removed from its set), an ablation site, a label and the
// three markers, all beside the map's nodes.
void add_points_and_markers(Surface_Class& map) {
    const auto near_node = [&](std::size_t n, double out) {
        const Position& p = map.Surface_Node_Set[n].Position;
        return Position{p[0] * out, p[1] * out, p[2] * out};
    };
    map.Data_Point_Set.resize(2);
    for (std::size_t s = 0; s < 2; ++s) {
        Data_Point kept;
        kept.Position = near_node(10 + s, 1.02);
        map.Data_Point_Set[s].Data_Points.push_back(kept);
    }
    Data_Point removed;
    removed.Position = near_node(40, 0.98);
    map.Data_Point_Set[1].Removed_Data_Points.push_back(removed);
    Ablation_Point_Class site;
    site.Position = near_node(100, 1.01);
    map.Ablation_Points.push_back(site);
    Label_Class label;
    label.Position = near_node(200, 1.0);
    map.Labels.push_back(label);
    mark_nodes(map);
}

// Everything the refinement moves on a map: nodes, data points (kept and removed),
// ablation sites, labels, markers.
std::vector<Position> refined_positions(const Surface_Class& map) {
    std::vector<Position> out = node_positions(map);
    for (const Data_Point_Set_Class& set : map.Data_Point_Set) {
        for (const Data_Point& p : set.Data_Points) out.push_back(p.Position);
        for (const Data_Point& p : set.Removed_Data_Points) out.push_back(p.Position);
    }
    for (const Ablation_Point_Class& a : map.Ablation_Points) out.push_back(a.Position);
    for (const Label_Class& l : map.Labels) out.push_back(l.Position);
    for (const Point_3D& m : map.ABC_Registration_Markers.Points) out.push_back({m.x, m.y, m.z});
    return out;
}

}  // namespace

// The entries at the ends of their ranges and between, on the 642-node sphere and a copy
// turned 2 degrees and shifted by (1, 0.5, -0.5) mm: every base node has a partner within
// 10 mm. A step shifts the copy by Spring constant x dtF times the mean spring, the 1.22 mm
// between the centres, so the offset becomes (1 - k dtF) times itself per step and grows
// from k dtF = 2 on; the turn about the copy's centre keeps its size. By hand, the force
// of step s is k x 1.22 x (k dtF - 1)^(s - 1) mm, past the float's 3.4e38 at:
//   1e6/1e6/1e6:   1e6 x 1.22 x 1e36 at step 4 (1e30 at step 3);
//   1/1e6/0.0001:  1.22 x 1e42 at step 8;
//   1/1e5/0.0001:  1.22 x 1e40 at step 9.
// 1e6/0.0001/1e6 and 1/1000/0.0001 stay finite through the first ten steps but carry the
// copy 1.22 x 99^10 = 1e20 and 1.22 x 999^10 = 1.2e30 mm away, beyond every partner, where
// its 25 mm shape is lost to rounding. The turn's gain (dtM x k x at most the 625 mm2 of
// the sphere) is 2 or more only where dtM is 1e6: that row names dtM too. With
// 1/1.5/0.0001 the offset halves and flips each step: the refinement settles and reports.
// With 1/0.0001/1e6 only the turn overshoots: it spins the copy about its own centre, which
// keeps the copy whole and in place, so the refinement reports (and fits no better).
TEST_F(RegistrationCommands, RefinementThatWouldRunAwayLeavesTheMapAsItWas) {
    struct Case {
        const char* spring;
        const char* dt_f;
        const char* dt_m;
        const char* stop;     // "at step N" or "after step 10"; null: the refinement runs to its report
        const char* entries;  // the entries the message names
        bool closer = false;  // the refinement at least halves the mean distance
    };
    const Case cases[] = {
        {"1000000", "1000000", "1000000", "at step 4", "Spring constant (1000000), dtF (1000000) or dtM (1000000)"},
        {"1", "1000000", "0.0001", "at step 8", "Spring constant (1) or dtF (1000000)"},
        {"1", "100000", "0.0001", "at step 9", "Spring constant (1) or dtF (100000)"},
        {"1000000", "0.0001", "1000000", "after step 10", "Spring constant (1000000), dtF (0.0001) or dtM (1000000)"},
        {"1", "1000", "0.0001", "after step 10", "Spring constant (1) or dtF (1000)"},
        {"1", "1.5", "0.0001", nullptr, nullptr, true},
        {"1", "0.0001", "1000000", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.spring) + "/" + c.dt_f + "/" + c.dt_m);
        std::vector<Surface_Class> maps{icosphere(), icosphere(2.0, {1.0, 0.5, -0.5})};
        add_points_and_markers(maps[1]);
        start(maps);
        const std::vector<Position> before = refined_positions(study().Surfaces[1]);
        double start_mean = 0.0, sd = 0.0, median = 0.0;
        study().get_mean_distance_between_geometries(0, 1, start_mean, sd, median, 10.0);
        ui().expect_text("First geometry ptr (1,2,...) ", "1")
            .expect_text("Second geometry ptr (1,2,...) ", "2")
            .expect_text("Spring constant", c.spring)
            .expect_text("dtF", c.dt_f)
            .expect_text("dtM", c.dt_m);
        if (c.stop) {
            const bool overflow = std::string(c.stop).starts_with("at");
            ui().expect_message(
                "Refinement stopped " + std::string(c.stop) + " of 600: " +
                (overflow ? std::string("the moving map would leave finite numbers.")
                          : std::string("the steps carried the moving map away from every partner within 10 mm.")) +
                " The moving map is as it was before the command. Lower " + c.entries + ": the steps overshoot.");
        } else {
            ui().expect_message(Regex(REPORT));
        }
        fire("N5Refinefusiontryingtominimizedistancebetweengeometries1");
        const std::vector<Position> after = refined_positions(study().Surfaces[1]);
        for (const Position& p : after)
            for (double x : p) ASSERT_TRUE(std::isfinite(x));
        if (c.stop) {
            EXPECT_EQ(after, before);  // bit for bit
        } else {
            EXPECT_NE(after, before);
            const auto apart = [](const Position& p, const Position& q) {
                return distance_from_origin({p[0] - q[0], p[1] - q[1], p[2] - q[2]});
            };
            for (std::size_t n = 1; n < after.size(); ++n)
                EXPECT_NEAR(apart(after[n], after[0]), apart(before[n], before[0]), 1e-9) << n;
            if (c.closer) {
                EXPECT_LT(report_numbers(ui().messages().back())[1], 0.5 * start_mean) << "from " << start_mean;
            }
        }
        Surface_Class fresh = study().Surfaces[0];
        fresh.calculate_normals();
        for (std::size_t n = 0; n < fresh.Surface_Node_Set.size(); ++n)
            ASSERT_EQ(study().Surfaces[0].Surface_Node_Set[n].Normal, fresh.Surface_Node_Set[n].Normal) << n;
    }
}

// An ellipsoid and a copy turned 3 degrees about its own centre and shifted 1.5 mm, both
// some 140 mm from the origin: the refinement brings the copy closer (the turn is taken
// about the copy's centre, not the origin), and shifting both maps by 1,000 mm changes
// nothing but the shift.
TEST_F(RegistrationCommands, RefinementFarFromTheOriginBringsACopyCloser) {
    const Position axes{1.6, 1.0, 0.6};
    const auto run = [&](double offset) {
        const Position c{100.0 + offset, 80.0 + offset, 50.0 + offset};
        start({icosphere(0.0, c, axes), icosphere(3.0, {c[0] + 1.5, c[1], c[2]}, axes)});
        double start_mean = 0.0, sd = 0.0, median = 0.0;
        EXPECT_GT(study().get_mean_distance_between_geometries(0, 1, start_mean, sd, median, 10.0), 0u);
        expect_refine_prompts(ui(), "1", "2", "0.01", "0.0001");
        ui().expect_message(Regex(REPORT));
        fire("N5Refinefusiontryingtominimizedistancebetweengeometries1");
        const std::array<double, 4> report = report_numbers(ui().messages().back());
        EXPECT_LT(report[1], 0.5 * start_mean) << "from " << start_mean;
        std::vector<Position> moved = node_positions(study().Surfaces[1]);
        for (Position& p : moved)
            for (double& x : p) x -= offset;
        return moved;
    };
    const std::vector<Position> near = run(0.0);
    const std::vector<Position> far = run(1000.0);
    ASSERT_EQ(near.size(), far.size());
    for (std::size_t n = 0; n < near.size(); ++n)
        for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(far[n][k], near[n][k], 1e-6) << n;
}

//==== Projection popup ============================================================================

namespace {

// Map 0: one triangle in z = 0 with normal +z; map 1: one triangle 15 mm above it.
std::vector<Surface_Class> projection_maps() {
    std::vector<Surface_Class> maps(2);
    for (std::size_t m = 0; m < 2; ++m) {
        const double z = m == 0 ? 0.0 : 15.0;
        for (const Position& p : {Position{-1, -1, z}, Position{2, -1, z}, Position{-1, 2, z}}) {
            Geometry_Vertex v;
            v.Position = p;
            maps[m].Surface_Node_Set.push_back(v);
        }
        Geometry_Triangle t;
        t.Nodes = {0, 1, 2};
        t.Normal = {0.0f, 0.0f, 1.0f};
        maps[m].Triangles_Set.push_back(t);
        Data_Point_Set_Class set;
        set.Name = "Base data points set";
        maps[m].Data_Point_Set.push_back(set);
        maps[m].Current_Data_Points_Set_Ptr = 0;
    }
    return maps;
}

double projected_value(const STUDY_Class& study) {
    const Surface_Class& map = study.Surfaces[0];
    return map.Surface_Node_Set[0].get_value(0, map.Values_List.get_value_ptr("Geometric_Projection"));
}

}  // namespace

TEST_F(RayProjection, Popup) {
    start(projection_maps(), 0);
    ui().expect_message("Select geometry other than 1st one to do projection");
    fire("N67");
    EXPECT_EQ(study().Surfaces[0].Values_List.get_value_ptr("Geometric_Projection"), -1);

    // The flag clear: 10 mm, no prompt and no closing message; the source lies beyond.
    start(projection_maps(), 1);
    window().Show_Messages_Flag = false;
    fire("N67");
    EXPECT_EQ(projected_value(study()), 0.0);
    EXPECT_EQ(study().Surfaces[0].Values_List.Current_Value_Name, "Geometric_Projection");
    EXPECT_EQ(study().Surfaces[0].Triangles_Set[0].Projection_Result(), -1.0);

    // The flag set: the tolerance asked ("20" reaches the source), then "Done".
    window().Show_Messages_Flag = true;
    ui().expect_text("Tolerance distance [mm]:", "20", Modal_Result::Cancel).expect_message("Done");
    fire("N67");
    EXPECT_EQ(projected_value(study()), 1.0);
    EXPECT_EQ(study().Surfaces[0].Triangles_Set[0].Projection_Result(), 0.0);
    EXPECT_EQ(study().Surfaces[0].Values_List.Current_Value_Name, "Geometric_Projection");
    EXPECT_EQ(study().Surfaces[0].Values_List.Values_Table.size(), 1u);
    EXPECT_GT(panel->Painted, 0);
}

//==== Fusion workflow steps ==========================================================================

TEST_F(FusionSteps, ImportNavxMaps) {
    Temp_Folder export_folder;
    write_navx_folder(export_folder.path());
    start({}, -1);
    window().OpenGL_Panel_1->Display_Parameters.Data_Point_Size = 3.25;
    for (const char* step : {"N1LoadLARAAcQMapworkspacefile2", "N3ImportNavXfolderRAmap1"}) {
        ui().expect_message("Select folder with DxL_1.csv, DxL_2.csv,... and DxLandmarkGeo.xml files")
            .expect_choose_folder("Select data directory", export_folder.path().string())
            .expect_select("Select geometry to load", 0)
            .expect_question("Center map?", Answer::No);
        fire(step);
        EXPECT_EQ(window().OpenGL_Panel_1->Display_Parameters.Data_Point_Size, 3.25);
    }
    ASSERT_EQ(study().Surfaces.size(), 2u);
    EXPECT_EQ(study().Current_Surface, 1);
    EXPECT_TRUE(study().Surfaces[1].Display_Surface_Flag);
    // Two imports of one folder without centring: the same coordinates.
    EXPECT_EQ(node_positions(study().Surfaces[1]), node_positions(study().Surfaces[0]));
    EXPECT_EQ(ui().progress_lines().back(), "Import completed. Press CLOSE to continue.");
}

TEST_F(FusionSteps, Refusals) {
    Temp_Folder empty;
    Temp_Folder wrong;
    write_file_bytes(wrong.path() / "note.txt", "nothing here\n");
    start({icosphere()});
    const std::vector<Position> before = node_positions(study().Surfaces[0]);
    ui().expect_message("Select folder with DxL_1.csv, DxL_2.csv,... and DxLandmarkGeo.xml files")
        .expect_choose_folder("Select data directory", empty.path().string())
        .expect_message("Invalid folder selected");
    fire("N1LoadLARAAcQMapworkspacefile2");
    ui().expect_message("Select folder with DxL_1.csv, DxL_2.csv,... and DxLandmarkGeo.xml files")
        .expect_choose_folder("Select data directory", wrong.path().string())
        .expect_message(Regex("^DxLandmarkGeo\\.xml nor ModelGroups\\.xml file not found!.*"));
    fire("N3ImportNavXfolderRAmap1");
    ui().expect_message("Select folder with DxL_1.csv, DxL_2.csv,... and DxLandmarkGeo.xml files")
        .expect_choose_folder("Select data directory", std::nullopt);
    fire("N3ImportNavXfolderRAmap1");
    ASSERT_EQ(study().Surfaces.size(), 1u);
    EXPECT_EQ(node_positions(study().Surfaces[0]), before);
}

TEST_F(FusionSteps, CentringAllButTheFirstMap) {
    start({icosphere(0.0, {5.0, 6.0, 7.0}), icosphere(0.0, {-3.0, 2.0, 40.0})});
    const std::vector<Position> first = node_positions(study().Surfaces[0]);
    fire("CenterALLEXCPEPTFIRSTgeometriessimultaneously1");
    EXPECT_EQ(node_positions(study().Surfaces[0]), first);
    Position c{0.0, 0.0, 0.0};
    for (const Position& p : node_positions(study().Surfaces[1]))
        for (std::size_t k = 0; k < 3; ++k) c[k] += p[k] / static_cast<double>(study().Surfaces[1].Surface_Node_Set.size());
    for (double x : c) EXPECT_NEAR(x, 0.0, 1e-9);
    EXPECT_GE(panel->Painted, 1);

    start({icosphere(0.0, {5.0, 6.0, 7.0})});
    fire("CenterALLEXCPEPTFIRSTgeometriessimultaneously1");
    EXPECT_EQ(node_positions(study().Surfaces[0]), first);
}
