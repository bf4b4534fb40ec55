// The comparison batches over folders of workspace files, run without a window: the
// point-by-point table of two registered maps, the AcQMap / NavX overlap master file and
// the per-study tables of the projection of every map onto map 0, compared as bytes. (The
// window's handlers, which read the answers into the parameters, are tested in
// tests/mainform/test_comparison_batches.cpp.)

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <regex>

#include "io/case_batch.h"
#include "io/csv_table.h"
#include "numerics/conversions.h"
#include "numerics/no_value.h"
#include "support/acq_study_builder.h"
#include "support/file_bytes.h"
#include "support/sphere_mesh.h"
#include "support/vurad_study_builder.h"
#include "workflows/comparison_batches.h"
#include "workflows/workflow_fixture.h"

namespace fs = std::filesystem;
using Answer = User_Interaction::Answer;

namespace {

constexpr int LSPV_ID = 90;
constexpr int ROOF_LA_ID = 44;

// A 2 x 2 grid (10 mm, nodes 0..3, triangles {0,1,3} and {0,3,2}) at height z, with a
// node 4 at (100, 100, z) in no triangle; kinds given as name and the value at node n.
Surface_Class flat_map(const std::string& name, double z,
                       const std::vector<std::pair<std::string, std::function<double(int)>>>& kinds) {
    Surface_Class map = grid_surface(2, 2, 10.0);
    Geometry_Vertex lone;
    lone.Position = {100.0, 100.0, 0.0};
    map.Surface_Node_Set.push_back(lone);
    for (Geometry_Vertex& node : map.Surface_Node_Set) node.Position[2] = z;
    map.Surface_Name = name;
    for (const auto& [kind_name, value] : kinds) {
        Value_Description_Class kind;
        kind.Name = kind_name;
        kind.Value_Type = 1;
        map.Values_List.add_value(kind);
        const int k = map.Values_List.get_value_ptr(kind_name);
        for (std::size_t n = 0; n < map.Surface_Node_Set.size(); ++n)
            map.Surface_Node_Set[n].set_value(0, k, value(static_cast<int>(n)));
    }
    return map;
}

void save(STUDY_Class& study, const fs::path& path) {
    Scripted_User_Interaction quiet;
    study.Current_Surface = 0;
    ASSERT_EQ(study.save_study(path.string(), quiet), 1);
}

std::string repeat(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

}  // namespace

class ComparisonBatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        w.segments.Segments.push_back(Segment{"LSPV", LSPV_ID, 1, 2, 3});
        ui.allow_unexpected_messages();
        fs::create_directories(cases);
    }
    // The point-by-point batch of maps map1 and map2 over the folder (nothing when cancelled).
    void point_by_point(int map1, int map2, std::optional<std::string> folder) {
        ui.expect_choose_folder("Select folder with Zentrel studies", std::move(folder));
        run_point_by_point_batch(w.bench(), {map1, map2});
        ui.verify();
    }
    void lara_overlap(LARA_Overlap_Options options, std::optional<std::string> folder) {
        ui.expect_choose_folder("Select folder with Zentrel studies", std::move(folder));
        run_lara_overlap_batch(w.bench(), options);
        ui.verify();
    }
    void projection(const Projection_Parameters& parameters, const std::string& folder) {
        ui.expect_choose_folder("Select folder with Dravo studies", folder);
        run_projection_batch(w.bench(), parameters);
        ui.verify();
    }
    // The closing box: the start and stop times, the counts and what follows.
    void expect_closing(const std::string& done, const std::string& counts) {
        const std::vector<std::string> messages = ui.messages();
        ASSERT_FALSE(messages.empty()) << ui.transcript_text();
        const std::string stamp = clock_text(std::chrono::system_clock::time_point{});
        EXPECT_EQ(messages.back(), done + (done == "Done" ? "" : " Start time: " + stamp + " stop time: " + stamp) +
                                       "\n" + counts);
    }
    Workflow_Bench w;
    Scripted_User_Interaction& ui = w.ui;
    Temp_Folder tmp;
    fs::path cases = tmp / "cases";
};

using PointByPointBatch = ComparisonBatchTest;
using LaRaOverlapBatch = ComparisonBatchTest;
using ProjectionBatch = ComparisonBatchTest;

//==== Point-by-point comparison ===================================================

namespace {

// Map 0 "LA, pre" (V = 1.5 n but no value at node 4, "Segmented areas" 7; triangle 0 in
// LSPV, 1 in Roof_LA),
// map 1 a stand-in, map 2 the same grid 1 mm above (LAT = 10 + n).
void point_by_point_study(STUDY_Class& study) {
    Surface_Class first = flat_map("LA, pre", 0.0, {{"V", [](int n) { return n == 4 ? NO_VALUE : 1.5 * n; }},
                                                    {"Segmented areas", [](int) { return 7.0; }}});
    first.Triangles_Set[0].Segment_Id = LSPV_ID;
    first.Triangles_Set[1].Segment_Id = ROOF_LA_ID;
    study.Surfaces = {first, flat_map("RA", 50.0, {}),
                      flat_map("NavX", 1.0, {{"LAT", [](int n) { return 10.0 + n; }}})};
}

const std::string HIGH_HEADER =
    "High_LIA_5_perc,High_LIA_10_perc,High_LIA_15_perc,High_LIA_20_perc,High_LIA_25_perc,High_LIA_30_perc,"
    "High_LRA_5_perc,High_LRA_10_perc,High_LRA_15_perc,High_LRA_20_perc,High_LRA_25_perc,High_LRA_30_perc,"
    "High_F_5_perc,High_F_10_perc,High_F_15_perc,High_F_20_perc,High_F_25_perc,High_F_30_perc\n";

}  // namespace

TEST_F(PointByPointBatch, WritesEveryPartneredNodeOfEachStudy) {
    STUDY_Class study;
    point_by_point_study(study);
    save(study, cases / "P01 prePVI S1 LA.zentrel");
    save(study, cases / "P02 LA.zentrel");
    study.Surfaces.resize(1);
    save(study, cases / "O1 single.zentrel");  // listed first: one map, no rows
    write_file_bytes(cases / "notes.txt", "not a study");

    w.show_messages = true;
    point_by_point(0, 2, cases.string());

    auto rows_of = [](const std::string& names) {
        // node: V, PV flag, LAT, flag; every node's partner 1 mm above it. Node 4 has
        // no V, and no node a pattern count: empty cells.
        const std::vector<std::string> nodes = {"0,1,10,0,", "1.5,1,11,0,", "3,0,12,0,", "4.5,1,13,0,", ",0,14,0,"};
        std::string out;
        for (const std::string& node : nodes) out += "\"LA, pre\"," + names + "1," + node + repeat(",", 18) + "\n";
        return out;
    };
    EXPECT_EQ(read_file_bytes(cases / "Point_by_point_comparison Map1=0 Map2=2.csv"),
              std::string("Map_Name,Patient_Id,Group_Tag,Map_Number,Distance_between_points,"
                          "Map1_V,Map1_LA_PVs_region_flag,Map2_LAT,Map2_LA_PVs_region_flag,") +
                  HIGH_HEADER + rows_of("P01,prePVI,S1,") + rows_of("P02,,,"));
    EXPECT_EQ(read_file_bytes(cases / "Point_by_point_comparison Map1=0 Map2=2.csv").find("-10000"), std::string::npos);
    EXPECT_TRUE(logged(ui, "No map 0 or 2: no rows")) << ui.transcript_text();
    EXPECT_TRUE(w.show_messages);
    expect_closing("Done.", "3 cases succeeded, 1 skipped, 0 failed");
}

TEST_F(PointByPointBatch, WithoutBothMapsOnlyTheHeaderStartIsWritten) {
    STUDY_Class study;
    point_by_point_study(study);
    for (const bool with_study : {false, true}) {
        SCOPED_TRACE(with_study);
        if (with_study) save(study, cases / "P03 S2.zentrel");
        point_by_point(0, 5, cases.string());
        EXPECT_EQ(read_file_bytes(cases / "Point_by_point_comparison Map1=0 Map2=5.csv"), POINT_BY_POINT_HEADER_START);
        EXPECT_EQ(logged(ui, "No map 0 or 5: no rows"), with_study);
    }
}

TEST_F(PointByPointBatch, HighFieldsCompareTheNodeCountsWithTheCutoffs) {
    // LIA on node 1 once and on node 4 twice (30 % of the time): deleting the nodes of
    // one onset drops a third, so every drop of 5..30 % gives the cutoff 1.
    Surface_Class acq = cutoff_fixture_map();
    Surface_Class copy = acq_grid_map(3, 2, 100, 1.0);
    EXPECT_EQ(high_pattern_cutoffs(acq), (std::array<int, 18>{1, 1, 1, 1, 1, 1}));
    STUDY_Class study;
    fill_acq_study(study, {acq, copy});
    save(study, cases / "P04.zentrel");
    point_by_point(0, 1, cases.string());
    const std::string text = read_file_bytes(cases / "Point_by_point_comparison Map1=0 Map2=1.csv");
    std::vector<std::string> highs;
    for (std::size_t start = text.find('\n') + 1; start < text.size();) {
        const std::size_t end = text.find('\n', start);
        const std::string row = text.substr(start, end - start);
        highs.push_back(row.substr(row.size() - 36));
        start = end + 1;
    }
    const std::string none = repeat("0,", 18);
    EXPECT_EQ(highs, (std::vector<std::string>{none, none, none, none, repeat("1,", 6) + repeat("0,", 12), none}));
    for (const Phase_Singularity_Class& o : w.study.Surfaces[0].LIA_Occurrences) EXPECT_FALSE(o.Deleted);
}

TEST_F(PointByPointBatch, AnUnwritableTableLoadsNothing) {
    STUDY_Class study;
    point_by_point_study(study);
    save(study, cases / "P01.zentrel");
    fs::create_directories(cases / "Point_by_point_comparison Map1=0 Map2=2.csv");
    point_by_point(0, 2, cases.string());
    EXPECT_EQ(ui.messages(), std::vector<std::string>{
                                 "Unable to create output file: Point_by_point_comparison Map1=0 Map2=2.csv"});
    EXPECT_TRUE(w.study.Surfaces.empty());
}

//==== AcQMap and NavX overlap ======================================================

namespace {

// A NavX copy of the AcQMap grid: rov LAT 100 + n, peak2peak n, peak neg -1 - n.
Surface_Class navx_map(const std::string& name) {
    Surface_Class map = flat_map(name, 0.0, {{"rov LAT", [](int n) { return 100.0 + n; }},
                                             {"peak2peak", [](int n) { return 1.0 * n; }},
                                             {"peak neg", [](int n) { return -1.0 - n; }}});
    map.Surface_Node_Set.pop_back();  // the AcQMap grid has no lone node
    return map;
}

// AcQMap LA with LIA on node 1 and LRA on node 2, AcQMap RA with LIA on node 3 (each
// 10 % of the time, so a 30 % drop blanks them), and NavX copies of both grids.
void overlap_study(STUDY_Class& study, bool la_ra) {
    Surface_Class la = acq_grid_map(2, 2, 100, 1.0);
    la.Surface_Name = "P07 postPVI S2 LA";
    flag_cells(la, "LIA", 1, 10, 19);
    flag_cells(la, "LRA", 2, 30, 39);
    finish_acq_map(la);
    Surface_Class ra = acq_grid_map(2, 2, 100, 1.0);
    ra.Surface_Name = "RA";
    flag_cells(ra, "LIA", 3, 50, 59);
    finish_acq_map(ra);
    std::vector<Surface_Class> maps = {la, ra, navx_map("NavX LA")};
    if (la_ra) maps.push_back(navx_map("NavX RA"));
    fill_acq_study(study, maps);
}

// The overlap batch's options: drop, 20 mm, no downsampling, no smoothing.
LARA_Overlap_Options overlap_options(double drop, bool la_only) {
    LARA_Overlap_Options options;
    options.Drop_Percent = drop;
    options.Tolerance = 20.0;
    options.LA_Only = la_only;
    return options;
}

}  // namespace

TEST_F(LaRaOverlapBatch, WritesOneRowPerProjectedAcqmapNode) {
    STUDY_Class study;
    overlap_study(study, true);
    save(study, cases / "study.zentrel");
    write_file_bytes(cases / "junk.txt", "not a study");
    lara_overlap(overlap_options(30.0, false), cases.string());
    // Triangle 1 overwrites the shared nodes 0 and 3: every node's partner is node 0 of
    // the NavX triangle it projects on. The NavX stand-ins hold no points, so the
    // interpolation of "rov LAT" blanks it and its velocity is blank too.
    const std::string acq = w.segments.get_segment_name(ACQ_FIRST_SEGMENT_ID);
    const std::string navx = w.segments.get_segment_name(-1);
    // The AcQMap grids have no cycle length or coherence kinds: those cells are empty.
    auto row = [&](const std::string& chamber, const std::string& distance, const std::string& acq_values) {
        return "\nP07,postPVI," + chamber + ",S2," + distance + "," + acq + "," + acq_values + ",,,," + navx + ",,0,-1,,";
    };
    EXPECT_EQ(read_file_bytes(cases / "MASTER_LARA_OVERLAP_ANALYSIS_FILE LIA_LRA_Cutoff=30.csv"),
              std::string(LARA_OVERLAP_HEADER) + row("LA", "0", "0,0,0") + row("LA", "10", "0,0,") +
                  row("LA", "10", "0,,0") + row("LA", "14.1421", "0,0,0") + row("RA", "0", "0,0,0") +
                  row("RA", "10", "0,0,0") + row("RA", "10", "0,0,0") + row("RA", "14.1421", "0,0,"));
    expect_closing("Done.", "1 cases succeeded, 1 skipped, 0 failed");
    EXPECT_TRUE(w.show_messages);
    EXPECT_EQ(ui.messages().size(), 1u) << ui.transcript_text();  // the closing box
    // The case's log says why the NavX cells are empty.
    EXPECT_TRUE(logged(ui, "NavX LA has no rov LAT values: nothing to measure.")) << ui.transcript_text();
}

TEST_F(LaRaOverlapBatch, ThreeMapStudiesNeedTheLaOnlyVersion) {
    STUDY_Class study;
    overlap_study(study, false);
    save(study, cases / "study.zentrel");
    struct Case {
        bool la_only;
        std::string counts;
        std::size_t rows;
    };
    for (const Case& c : {Case{false, "0 cases succeeded, 0 skipped, 1 failed", 0}, Case{true, "1 cases succeeded, 1 skipped, 0 failed", 4}}) {
        SCOPED_TRACE(c.la_only);  // the second run also lists the first run's table (skipped)
        w.study.Surfaces.clear();
        ui.clear_messages();
        lara_overlap(overlap_options(12.5, c.la_only), cases.string());
        const std::string text = read_file_bytes(cases / "MASTER_LARA_OVERLAP_ANALYSIS_FILE LIA_LRA_Cutoff=12.5.csv");
        EXPECT_EQ(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')), c.rows);
        EXPECT_EQ(text.find(",RA,"), std::string::npos);
        EXPECT_EQ(ui.messages().back().substr(ui.messages().back().find('\n') + 1, c.counts.size()), c.counts);
    }
}

TEST_F(LaRaOverlapBatch, CancelAtTheFolderWritesNothing) {
    w.show_messages = true;
    lara_overlap(overlap_options(30.0, false), std::nullopt);
    EXPECT_TRUE(fs::is_empty(cases));
    EXPECT_TRUE(w.show_messages);
}

//==== Projection of every map onto map 0 ===========================================

namespace {

Ablation_Point_Class ablation_at(std::array<double, 3> position, std::array<std::int32_t, 3> ids) {
    Ablation_Point_Class point;
    point.Position = position;
    point.Site_Ints = ids;
    point.FTI = 1.5;
    point.Duration_Time = 12.0;
    point.Average_Force = 8.0;
    point.Base_Impedance = 100.0;
    point.Impedance_Drop = 9.0;
    return point;
}

// Map 0 (V = n, NO_VALUE at node 2; triangle 0 in Roof_LA) with six ablation points,
// map "M1" on it, map "M2" 100 mm above it.
void projection_study(STUDY_Class& study, int maps) {
    Surface_Class first = flat_map("Base", 0.0, {{"Segmented areas", [](int) { return 3.0; }},
                                                 {"V", [](int n) { return n == 2 ? NO_VALUE : 1.0 * n; }}});
    first.Triangles_Set[0].Segment_Id = ROOF_LA_ID;
    first.Ablation_Points = {ablation_at({0.0, 0.0, 0.0}, {5, 6, 7}), ablation_at({0.0, 0.0, 0.0}, {8, 8, 8}),
                             ablation_at({50.0, 50.0, 50.0}, {9, 9, 9}), ablation_at({10.0, 0.0, 0.5}, {1, 2, 3}),
                             ablation_at({100.0, 100.0, 1.0}, {4, 4, 4}), ablation_at({0.0, 10.0, 0.0}, {2, 2, 2})};
    first.Ablation_Points[1].Hidden = true;
    first.Ablation_Points[3].Site_Triple = {3.0, 4.0, 5.0};
    study.Surfaces = {first, flat_map("M1", 0.0, {}), flat_map("M2", 100.0, {}), flat_map("M3", 0.0, {})};
    study.Surfaces.resize(static_cast<std::size_t>(maps));
}

}  // namespace

TEST_F(ProjectionBatch, WritesTheTrianglesAndAblationPointsOfMapZero) {
    STUDY_Class study;
    projection_study(study, 3);
    save(study, cases / "S1.zentrel");
    // A truncated study listed before it: logged with its path, and S1 still written.
    write_file_bytes(cases / "R0.zentrel", read_file_bytes(cases / "S1.zentrel").substr(0, 60));
    w.show_messages = false;
    projection({}, cases.string());  // tolerance 10 mm, ablation distance 15 mm
    Csv_Table areas;
    for (const Geometry_Triangle& t : w.study.Surfaces[0].Triangles_Set) areas.new_row().cell(t.Area);
    const std::string roof = "Roof_LA", none = w.segments.get_segment_name(-1);
    EXPECT_EQ(read_file_bytes(cases / "S1.zentrel_geos_overlap_pointbypoint_analysis_Threshold_10.csv"),
              "FileName,Triangle_Id,Segment_Name,Triangle_Area_cm2,V,M1_Flag,M2_Flag,"
              "\nS1.zentrel,0," + roof + "," + areas.rows()[0][0] + ",1.33333,0,-1,"
              "\nS1.zentrel,1," + none + "," + areas.rows()[1][0] + ",,1,-1,");
    EXPECT_EQ(read_file_bytes(cases / "S1.zentrel_ablation_points_pointbypoint_analysis_Threshold_10.csv"),
              std::string(PROJECTION_ABLATION_HEADER_START) + "V,M1_Flag,M2_Flag," +
                  "\nS1.zentrel,5,6,7,1.5,0,0,0," + roof + ",12,0,8,100,0,9,0,0,-1," +
                  "\nS1.zentrel,1,2,3,1.5,3,4,5," + roof + ",12,0,8,100,0,9,1,0,-1," +
                  "\nS1.zentrel,4,4,4,1.5,100,100,1," + none + ",12,0,8,100,0,9,4,,," +
                  // Node 2 has no V: an empty cell, never -10000.
                  "\nS1.zentrel,2,2,2,1.5,0,10,0," + none + ",12,0,8,100,0,9,,1,-1,");
    for (const char* file : {"S1.zentrel_geos_overlap_pointbypoint_analysis_Threshold_10.csv",
                             "S1.zentrel_ablation_points_pointbypoint_analysis_Threshold_10.csv"}) {
        const std::string text = read_file_bytes(cases / file);
        EXPECT_EQ(text.find("-10000"), std::string::npos) << file;
        EXPECT_EQ(text.find("-1e+04"), std::string::npos) << file;
    }
    EXPECT_TRUE(logged(ui, (cases / "R0.zentrel").string())) << ui.transcript_text();
    expect_closing("Done", "1 cases succeeded, 0 skipped, 1 failed\n" + (cases / "R0.zentrel").string() +
                               ": Corrupted or not valid study file.");
    EXPECT_FALSE(w.show_messages);
}

TEST_F(ProjectionBatch, FlagColumnsFollowTheMapCount) {
    struct Case {
        int maps;
        std::string flags;
    };
    for (const Case& c : {Case{1, ""}, Case{4, "M1_Flag,M2_Flag,M3_Flag,"}}) {
        SCOPED_TRACE(c.maps);
        w.study.Surfaces.clear();
        STUDY_Class study;
        projection_study(study, c.maps);
        fs::remove_all(cases);
        fs::create_directories(cases);
        save(study, cases / "S.zentrel");
        projection({.Tolerance = 20.0, .Ablation_Distance = 15.0}, cases.string());
        const std::string text = read_file_bytes(cases / "S.zentrel_geos_overlap_pointbypoint_analysis_Threshold_20.csv");
        EXPECT_EQ(text.substr(0, text.find('\n')), "FileName,Triangle_Id,Segment_Name,Triangle_Area_cm2,V," + c.flags);
        if (c.maps == 4) {
            EXPECT_NE(text.find(",0,-1,0,\n"), std::string::npos) << text;
        }
    }
}

//==== Downsampling in both batches ==================================================

namespace {

// A study whose LA maps have 20,480 triangles: a sphere of radius 25 mm around CENTRE,
// far from the origin (map 0, AcQMap: one data point per node, four segments by the
// quadrant of x and z, a removed cap, LIA on the nodes beyond x = 10 mm) and a NavX
// sphere 1 mm outside it (map 2, a point at every other node). Values tell where they
// were taken: AcQMap "Mean AFCL", "Inter-chamber coherence", "Intra-chamber coherence" are
// 150 + x, 100 + y, 100 + z, NavX "rov LAT", "peak2peak", "peak neg" 200 + x, 100 + y,
// 100 + z (x, y, z relative to CENTRE), so each row shows where its nodes lie.
const std::array<double, 3> CENTRE{60.0, -40.0, 130.0};
constexpr double LA_RADIUS = 25.0;
constexpr double REMOVED_ABOVE = 18.0;  // z of the removed cap
constexpr double LIA_BEYOND = 10.0;     // x of the nodes with an LIA onset

int quadrant_segment(double x, double z) { return z >= 0 ? (x >= 0 ? 41 : 42) : (x >= 0 ? 43 : 44); }

Surface_Class sphere_map(const std::string& name, double radius, const std::vector<std::string>& kinds,
                         const std::array<double, 3>& offsets, int point_every) {
    Surface_Class map;
    map.Surface_Name = name;
    make_sphere(map, radius, 5);
    for (Geometry_Vertex& v : map.Surface_Node_Set)
        for (std::size_t k = 0; k < 3; ++k) v.Original_Position[k] = v.Position[k] += CENTRE[k];
    for (const std::string& kind : kinds) map.Values_List.add_value(Value_Description_Class::defined(kind));
    Data_Point_Set_Class set;
    set.Name = "set";
    for (std::size_t n = 0; n < map.Surface_Node_Set.size(); n += static_cast<std::size_t>(point_every)) {
        Data_Point p;
        p.Identifier = static_cast<std::int32_t>(n);
        p.Position = p.Original_Position = map.Surface_Node_Set[n].Position;
        p.Roving_Signal.Time_Step = 1.0;
        for (std::size_t k = 0; k < 3; ++k) p.Values.push_back(offsets[k] + p.Position[k] - CENTRE[k]);
        set.Data_Points.push_back(p);
    }
    map.Data_Point_Set.push_back(set);
    map.Data_Points_Filling_Threshold_mm = 3.0;
    return map;
}

void downsampling_study(STUDY_Class& study) {
    Surface_Class la = sphere_map("P08 prePVI S1 LA", LA_RADIUS,
                                  {"Mean AFCL", "Inter-chamber coherence", "Intra-chamber coherence"},
                                  {150.0, 100.0, 100.0}, 1);
    la.Mapping_System_Source = MAPPING_SYSTEM_ORIGIN_ACUTUS;
    la.Data_Points_Filling_Threshold_mm = 0.1;  // one point per node
    for (Geometry_Vertex& v : la.Surface_Node_Set) {
        v.Removed = v.Position[2] - CENTRE[2] > REMOVED_ABOVE;
        for (auto* f : {&v.LIA_Flags, &v.LRA_Flags, &v.Focal_Flags}) f->assign(100, 0);
        if (v.Position[0] - CENTRE[0] > LIA_BEYOND)
            for (int t = 10; t < 20; ++t) v.LIA_Flags[static_cast<std::size_t>(t)] = 1;
    }
    for (Geometry_Triangle& t : la.Triangles_Set) {
        std::array<double, 3> c{};
        bool removed = false;
        for (std::int32_t n : t.Nodes) {
            const Geometry_Vertex& v = la.Surface_Node_Set[static_cast<std::size_t>(n)];
            removed = removed || v.Removed;
            for (std::size_t k = 0; k < 3; ++k) c[k] += (v.Position[k] - CENTRE[k]) / 3.0;
        }
        t.Segment_Id = quadrant_segment(c[0], c[2]);
        t.Removed = removed ? 1 : 0;
    }
    for (Data_Point& p : la.Data_Point_Set[0].Data_Points) p.Roving_Signal.Samples.assign(100, 0.0);
    Surface_Class navx = sphere_map("NavX LA", LA_RADIUS + 1.0, {"rov LAT", "peak2peak", "peak neg"},
                                    {200.0, 100.0, 100.0}, 2);
    Surface_Class ra = acq_grid_map(2, 2, 100, 1.0);
    ra.Surface_Name = "RA";
    study.Surfaces = {la, ra, navx, navx_map("NavX RA")};
}

// Every non-empty line of a table, split into its cells.
std::vector<std::vector<std::string>> file_rows(const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    for (const std::string& line : split_text(text, '\n'))
        if (!line.empty()) rows.push_back(split_text(line, ','));
    return rows;
}

double number(const std::string& cell) { return parse_double(cell).value_or(std::nan("")); }

// Where the value cells say a node lies (relative to CENTRE).
std::array<double, 3> encoded(const std::vector<std::string>& row, std::size_t first, std::array<double, 3> offsets) {
    return {number(row[first]) - offsets[0], number(row[first + 1]) - offsets[1], number(row[first + 2]) - offsets[2]};
}

double norm3(const std::array<double, 3>& d) { return std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]); }

class Downsampling_Batches : public ComparisonBatchTest {
protected:
    void SetUp() override {
        ComparisonBatchTest::SetUp();
        fs::copy_file(SIMPLIFY_MESH_PROGRAM, w.paths.Program_Folder / "simplify_mesh");
        STUDY_Class study;
        downsampling_study(study);
        save(study, cases / "P08.zentrel");
    }
    // The rows of the LA chamber of the overlap master file.
    std::vector<std::vector<std::string>> overlap_rows(Answer downsample) {
        w.study.Surfaces.clear();
        LARA_Overlap_Options options = overlap_options(30.0, false);
        options.Downsample = downsample == Answer::Yes;
        lara_overlap(options, cases.string());
        std::vector<std::vector<std::string>> la;
        for (const auto& row : file_rows(read_file_bytes(cases / "MASTER_LARA_OVERLAP_ANALYSIS_FILE LIA_LRA_Cutoff=30.csv")))
            if (row.size() > 2 && row[2] == "LA") la.push_back(row);
        return la;
    }
    // The geometry table of the projection onto map 0, header first.
    std::vector<std::vector<std::string>> projection_rows(Answer downsample) {
        w.study.Surfaces.clear();
        projection({.Tolerance = 20.0, .Ablation_Distance = 15.0, .Downsample = downsample == Answer::Yes},
                   cases.string());
        return file_rows(read_file_bytes(cases / "P08.zentrel_geos_overlap_pointbypoint_analysis_Threshold_20.csv"));
    }
};

using LaRaOverlapDownsampling = Downsampling_Batches;
using ProjectionDownsampling = Downsampling_Batches;

}  // namespace

// Every AcQMap row, with and without downsampling: the node lies on the sphere outside
// the removed cap, its segment is the quadrant it lies in, LIA is blank (cut) beyond
// x = 10 mm, and its NavX partner lies next to it. Away from borders (3 mm) all must
// hold; the downsampled table has about half the rows, in the same shares per segment.
TEST_F(LaRaOverlapDownsampling, RowsAgreeWithAndWithoutDownsampling) {
    std::map<std::string, double> shares[2];
    std::size_t counts[2] = {0, 0};
    for (const Answer downsample : {Answer::No, Answer::Yes}) {
        SCOPED_TRACE(downsample == Answer::Yes ? "downsampled" : "full");
        const std::vector<std::vector<std::string>> rows = overlap_rows(downsample);
        ASSERT_GT(rows.size(), 1000u);
        int wrong = 0;
        for (const auto& row : rows) {
            ASSERT_GE(row.size(), 16u);
            const std::array<double, 3> d = encoded(row, 9, {150.0, 100.0, 100.0});
            const std::array<double, 3> partner = encoded(row, 13, {200.0, 100.0, 100.0});
            const bool clear_of_segment_borders = std::fabs(d[0]) > 3.0 && std::fabs(d[2]) > 3.0;
            // (Written so that a blank cell, read as NaN, fails.)
            const bool bad = !(std::fabs(norm3(d) - LA_RADIUS) <= 1.0) || d[2] > REMOVED_ABOVE + 3.0 ||
                             (clear_of_segment_borders &&
                              row[5] != w.segments.get_segment_name(quadrant_segment(d[0], d[2]))) ||
                             (std::fabs(d[0] - LIA_BEYOND) > 3.0 && row[8].empty() != (d[0] > LIA_BEYOND)) ||
                             !(norm3({partner[0] - d[0], partner[1] - d[1], partner[2] - d[2]}) <= 5.0);
            if (bad && ++wrong <= 5) ADD_FAILURE() << testing::PrintToString(row);
            shares[downsample == Answer::Yes][row[5]] += 1.0 / static_cast<double>(rows.size());
        }
        counts[downsample == Answer::Yes] = rows.size();
        EXPECT_EQ(wrong, 0);
    }
    EXPECT_NEAR(static_cast<double>(counts[1]) / static_cast<double>(counts[0]), 0.5, 0.1);
    ASSERT_EQ(shares[1].size(), shares[0].size());
    for (const auto& [segment, share] : shares[0]) EXPECT_NEAR(shares[1][segment], share, 0.03) << segment;
}

// Every triangle row of map 0, with and without downsampling: the segment is the quadrant
// its node values place it in, each segment's area (removed cap included) agrees, and
// only the triangles at the removed nodes (the same share of the area) have no values.
TEST_F(ProjectionDownsampling, RowsAgreeWithAndWithoutDownsampling) {
    std::map<std::string, double> areas[2];
    double blank_area[2] = {0.0, 0.0};
    for (const Answer downsample : {Answer::No, Answer::Yes}) {
        SCOPED_TRACE(downsample == Answer::Yes ? "downsampled" : "full");
        const std::vector<std::vector<std::string>> rows = projection_rows(downsample);
        ASSERT_GT(rows.size(), 5000u);
        const std::vector<std::string>& header = rows[0];
        const std::size_t afcl =
            static_cast<std::size_t>(std::find(header.begin(), header.end(), "Mean AFCL") - header.begin());
        ASSERT_LT(afcl + 2, header.size());
        ASSERT_EQ(header[afcl + 1], "Inter-chamber coherence");
        int wrong = 0;
        for (std::size_t r = 1; r < rows.size(); ++r) {
            const auto& row = rows[r];
            const double area = number(row[3]);
            areas[downsample == Answer::Yes][row[2]] += area;
            if (row[afcl].empty()) {  // a node without a value: a removed one
                blank_area[downsample == Answer::Yes] += area;
                continue;
            }
            const std::array<double, 3> d = encoded(row, afcl, {150.0, 100.0, 100.0});
            const bool bad = !(area > 0.0) || !(std::fabs(norm3(d) - LA_RADIUS) <= 1.0) ||
                             (std::fabs(d[0]) > 3.0 && std::fabs(d[2]) > 3.0 &&
                              row[2] != w.segments.get_segment_name(quadrant_segment(d[0], d[2])));
            if (bad && ++wrong <= 5) ADD_FAILURE() << testing::PrintToString(row);
        }
        EXPECT_EQ(wrong, 0);
    }
    ASSERT_EQ(areas[1].size(), areas[0].size());
    for (const auto& [segment, area] : areas[0]) EXPECT_NEAR(areas[1][segment], area, 0.02 * area) << segment;
    EXPECT_GT(blank_area[0], 0.0);
    EXPECT_NEAR(blank_area[1], blank_area[0], 0.15 * blank_area[0]);
}
