// The LA-RA regional plots as pictures of the two-chart window, and the two folder batches
// that write them, without a window: the descriptions handed to the window (kept by the
// recording Window_Refresh), the files they name and the cases they fail. (The handlers'
// questions, the charts the window shows and the written JPEGs are checked in
// tests/mainform/test_regional_plots.cpp.)

#include <algorithm>
#include <filesystem>
#include <random>

#include "support/vurad_study_builder.h"
#include "workflows/regional_plot_pictures.h"
#include "workflows/workflow_fixture.h"

namespace fs = std::filesystem;

namespace {

const std::string DRAVO_CAPTION = "Select folder with Dravo studies";

// Activation trains with random gaps on every point, and random occurrences.
void randomise(Surface_Class& m, std::mt19937& random, int samples) {
    std::uniform_int_distribution<int> gap(8, 40), start(-10, samples + 10), length(0, 30), coin(0, 4);
    const int nodes = static_cast<int>(m.Surface_Node_Set.size());
    std::uniform_int_distribution<int> node(0, nodes - 1);
    for (Data_Point& p : m.Data_Point_Set[0].Data_Points)
        for (int s = gap(random) / 2; s < samples; s += gap(random)) {
            Local_Activation_Class a;
            a.Sample_Index = s;
            p.Roving_Signal.Local_Activations.Activations.push_back(a);
        }
    for (auto* list : {&m.LIA_Occurrences, &m.LRA_Occurrences, &m.Focal_Occurrences})
        for (int i = 0; i < 25; ++i) {
            const int s = start(random);
            list->push_back(acq_occurrence(s, s + length(random), node(random), coin(random) == 0));
        }
}

using Points = std::vector<std::pair<double, double>>;
// The points of a chart's series (none when the chart names no points for it).
Points points(const Plot_Chart& chart, int series) {
    Points out;
    for (const Plot_Chart::Series& s : chart.Points)
        if (s.Index == series)
            for (std::size_t i = 0; i < s.X.size(); ++i) out.emplace_back(s.X[i], s.Y[i]);
    return out;
}
// The series a chart gives points, in order.
std::vector<int> filled(const Plot_Chart& chart) {
    std::vector<int> out;
    for (const Plot_Chart::Series& s : chart.Points)
        if (!s.X.empty()) out.push_back(s.Index);
    return out;
}
std::string legend(const Plot_Chart& chart, int series) {
    for (const auto& [index, title] : chart.Legends)
        if (index == series) return title;
    return "";
}
// The active flag a chart sets, or none.
std::optional<bool> active(const Plot_Chart& chart, int series) {
    for (const auto& [index, flag] : chart.Active)
        if (index == series) return flag;
    return std::nullopt;
}

// The literal loop of the services at every time point, with the list-ordered mask.
struct Literal_Atrium {
    Points global;
    std::vector<Points> regions;
    std::array<Points, 3> rates;  // LIA, LRA, Focal
    double minimum = 100000.0;
};

Literal_Atrium literal_atrium(Surface_Class& m, const Segments_List_Class& list, const std::vector<std::string>& names,
                              double window_ms) {
    Literal_Atrium out;
    const Data_Point_Set_Class& set = m.Data_Point_Set[0];
    const double p = set.Data_Points[0].Roving_Signal.Time_Step;
    const int n = static_cast<int>(set.Data_Points[0].Roving_Signal.Samples.size());
    const int w = static_cast<int>(window_ms / p);
    const double h = w * 0.5;
    std::vector<bool> mask(list.Segments.size());
    for (std::size_t j = 0; j < mask.size(); ++j) mask[j] = m.is_segment_present(list.Segments[j].Id);
    out.regions.resize(names.size());
    for (double t = 0; t < n; t += 5.0) {
        const double x = p * t;
        const long lo = static_cast<long>(t - h), hi = static_cast<long>(t + h);
        const char* kinds[] = {"LIA", "LRA", "Focal"};
        for (int k = 0; k < 3; ++k)
            out.rates[k].emplace_back(x, m.get_number_of_occurrences_in_time_window(kinds[k], lo, hi) * 1000.0 / window_ms);
        out.global.emplace_back(x, set.get_global_instantaneous_AFCL_ptr(static_cast<int>(t), w) * p);
        std::vector<double> r(mask.size(), 0.0);
        set.get_regional_instantaneous_AFCL_ptr(static_cast<int>(t), mask, r, &list, w);
        for (double v : r)
            if (v > 0.0 && v < out.minimum) out.minimum = v;
        for (std::size_t k = 0; k < names.size(); ++k) {
            const int entry = list.get_segment_ptr_from_name(names[k]);
            if (entry >= 0 && r[static_cast<std::size_t>(entry)] > 0.0)
                out.regions[k].emplace_back(x, r[static_cast<std::size_t>(entry)] * p);
        }
    }
    return out;
}

class RegionalPlotPictures : public ::testing::Test {
protected:
    Workflow_Bench w;
};

}  // namespace

// Both atria's curves, rates and marks equal the literal service loop; the titles, legend
// titles and active flags are set; Segment_Present keeps its layout.
TEST_F(RegionalPlotPictures, RegionalAfclEqualsTheServiceLoop) {
    std::mt19937 random(56);
    std::vector<Surface_Class> maps = {region_map(400, 0.5), region_map(400, 0.5)};
    for (Surface_Class& m : maps) {
        randomise(m, random, 400);
        m.Segment_Present = {true, false, true};  // whatever layout its owner gave it
    }
    fill_acq_study(w.study, std::move(maps));
    w.study.Study_File_Name = "C:\\data\\case 7.zentrel";
    const Made_Picture<Regional_Plot_Picture> made =
        fill_regional_AFCL_plot_LARA_Acutus_study_case(w.bench(), 20.0, w.ui);
    ASSERT_TRUE(made.Picture);
    const Regional_Plot_Picture& plot = *made.Picture;
    EXPECT_TRUE(plot.Rates_Shown);
    ASSERT_TRUE(plot.LA_Rates && plot.RA_Rates);

    const std::vector<std::string> la_names = {"Anterior_LA", "Septal_LA", "Lateral_LA", "Roof_LA", "Posterior_LA", "Inferior_LA"};
    const std::vector<std::string> ra_names = {"Anterior_RA", "Septal_RA", "Lateral_RA", "Posterior_RA"};
    struct Side {
        const Plot_Chart* chart;
        const Plot_Chart* strip;
        std::size_t map;
        const std::vector<std::string>* names;
        std::string title;
    };
    for (const Side& side : {Side{&plot.LA, &*plot.LA_Rates, 0, &la_names, "LA  case 7.zentrel"},
                             Side{&plot.RA, &*plot.RA_Rates, 1, &ra_names, "RA  case 7.zentrel"}}) {
        SCOPED_TRACE(side.title);
        Surface_Class& m = w.study.Surfaces[side.map];
        EXPECT_EQ(m.Segment_Present, (std::vector<bool>{true, false, true}));
        const Literal_Atrium expected = literal_atrium(m, w.segments, *side.names, 20.0);
        EXPECT_EQ(side.chart->Title, side.title);
        EXPECT_EQ(points(*side.chart, 0), expected.global);
        for (std::size_t k = 0; k < side.names->size(); ++k)
            EXPECT_EQ(points(*side.chart, static_cast<int>(k) + 1), expected.regions[k]) << k;
        for (int k = 0; k < 3; ++k) EXPECT_EQ(points(*side.strip, k), expected.rates[static_cast<std::size_t>(k)]) << k;
        EXPECT_FALSE(expected.regions[0].empty());
        EXPECT_LT(expected.minimum, 100000.0);
        // Marks at the starts of the occurrences not deleted: Focal, LRA, LIA.
        const std::pair<const char*, double> marks[] = {{"Focal", 1.0}, {"LRA", 5.0}, {"LIA", 10.0}};
        for (int i = 0; i < 3; ++i) {
            Points want;
            for (const Phase_Singularity_Class& o : *m.occurrences_of_kind(marks[i].first))
                if (!o.Deleted) want.emplace_back(o.Start_Ptr * 0.5, 0.5 * expected.minimum + marks[i].second);
            EXPECT_EQ(points(*side.chart, 11 + i), want) << marks[i].first;
            EXPECT_EQ(legend(*side.chart, 11 + i), marks[i].first);
        }
        EXPECT_EQ(legend(*side.chart, 0), "Global AFCL");
        // Series 0 active, the regions' flags kept, the rest inactive.
        for (int s = 0; s < 14; ++s) {
            const bool region = s >= 1 && s <= static_cast<int>(side.names->size());
            EXPECT_EQ(active(*side.chart, s), region ? std::nullopt : std::optional<bool>(s == 0)) << s;
        }
    }
    EXPECT_EQ(legend(plot.LA, 6), "Inferior LA");
    EXPECT_EQ(legend(plot.RA, 4), "Posterior RA");
}

// Occurrences around the window edges at p = 0.5 and w_ms = 1000 (w 2000, h 1000): the
// rates count a first or last sample strictly inside (lo, hi); deleted ones never. One
// map: the LA side only; three maps likewise; two maps of different lengths: the message,
// and the RA side at the LA length.
TEST_F(RegionalPlotPictures, RegionalAfclRateWindowsAndMapCounts) {
    Surface_Class la = region_map(12, 0.5);
    la.LIA_Occurrences = {acq_occurrence(-1000, -1000, 1), acq_occurrence(-999, -999, 1), acq_occurrence(1004, 1004, 1),
                          acq_occurrence(1005, 1005, 1), acq_occurrence(0, 0, 1, true)};
    fill_acq_study(w.study, {la});
    Made_Picture<Regional_Plot_Picture> made = fill_regional_AFCL_plot_LARA_Acutus_study_case(w.bench(), 1000.0, w.ui);
    ASSERT_TRUE(made.Picture);
    // t = 0: (-1000, 1000) holds -999; t = 5: (-995, 1005) holds 1004; t = 10: (-990, 1010) 1004, 1005.
    EXPECT_EQ(points(*made.Picture->LA_Rates, 0), (Points{{0.0, 1.0}, {2.5, 1.0}, {5.0, 2.0}}));
    EXPECT_EQ(points(made.Picture->LA, 13).size(), 4u);  // the deleted one is not marked
    EXPECT_EQ(filled(made.Picture->LA), (std::vector<int>{0, 13}));
    EXPECT_TRUE(made.Picture->RA.Points.empty());
    EXPECT_TRUE(made.Picture->RA_Rates->Points.empty());

    fill_acq_study(w.study, {la, region_map(12, 0.5), region_map(12, 0.5)});
    made = fill_regional_AFCL_plot_LARA_Acutus_study_case(w.bench(), 1000.0, w.ui);
    ASSERT_TRUE(made.Picture);
    EXPECT_EQ(filled(made.Picture->LA), (std::vector<int>{0, 13}));
    EXPECT_TRUE(made.Picture->RA.Points.empty());

    fill_acq_study(w.study, {la, region_map(30, 0.5)});
    w.ui.expect_message("LA vs RA egms length differs!!!");
    made = fill_regional_AFCL_plot_LARA_Acutus_study_case(w.bench(), 1000.0, w.ui);
    w.ui.verify();
    ASSERT_TRUE(made.Picture);
    EXPECT_EQ(points(made.Picture->RA, 0).size(), 3u);
}

// Without a first point of a usable time step there is no plot of either kind.
TEST_F(RegionalPlotPictures, NoPlotWithoutAUsableFirstPoint) {
    fill_acq_study(w.study, {region_map(12, 0.5)});
    w.study.Surfaces[0].Data_Point_Set[0].Data_Points[0].Roving_Signal.Time_Step = 0.0;
    EXPECT_FALSE(fill_regional_AFCL_plot_LARA_Acutus_study_case(w.bench(), 1000.0, w.ui).Picture);
    EXPECT_TRUE(fill_regional_patterns_plot_LARA_Acutus_study_case(w.bench(), 1000.0).empty());
    w.study.Surfaces.clear();
    EXPECT_FALSE(fill_regional_AFCL_plot_LARA_Acutus_study_case(w.bench(), 1000.0, w.ui).Picture);
    EXPECT_TRUE(fill_regional_patterns_plot_LARA_Acutus_study_case(w.bench(), 1000.0).empty());
}

// Equal counts lifted by the region offsets, the overlap rule, deleted ones, and the
// titles per kind.
TEST_F(RegionalPlotPictures, RegionalPatternsCountsAndOffsets) {
    fill_regional_pattern_study(w.study);
    // w 4, h 2
    const std::vector<Regional_Plot_Picture> plots =
        fill_regional_patterns_plot_LARA_Acutus_study_case(w.bench(), 2.0);
    ASSERT_EQ(plots.size(), 3u);
    const char* kinds[] = {"LIA", "LRA", "Focal"};
    for (std::size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(kinds[k]);
        const Regional_Plot_Picture& plot = plots[k];
        EXPECT_EQ(plot.LA.Title, std::string(kinds[k]) + ": LA  s.zentrel");
        EXPECT_EQ(plot.RA.Title, std::string(kinds[k]) + ": RA  s.zentrel");
        EXPECT_EQ(legend(plot.LA, 1), std::string("Anterior ") + kinds[k]);
        EXPECT_EQ(legend(plot.RA, 4), std::string("Posterior ") + kinds[k]);
        EXPECT_FALSE(plot.Rates_Shown);
        EXPECT_FALSE(plot.LA_Rates || plot.RA_Rates);
        for (int s = 0; s < 14; ++s) {
            EXPECT_EQ(active(plot.LA, s), s >= 1 && s <= 6 ? std::nullopt : std::optional<bool>(false)) << s;
            EXPECT_EQ(active(plot.RA, s), s >= 1 && s <= 4 ? std::nullopt : std::optional<bool>(false)) << s;
        }
    }
    // LIA: LA 3.0 and 3.2 at t = 5 (3 in [3, 7]); RA 3.0 and 3.1 at t = 0 only.
    EXPECT_EQ(points(plots[0].LA, 1), (Points{{0.0, 3.0}, {2.5, 3.0}, {5.0, 3.0}}));
    EXPECT_EQ(points(plots[0].LA, 2), (Points{{0.0, 0.2}, {2.5, 3 + 0.2}, {5.0, 0.2}}));
    EXPECT_EQ(points(plots[0].RA, 1), (Points{{0.0, 3.0}, {2.5, 0.0}, {5.0, 0.0}}));
    EXPECT_EQ(points(plots[0].RA, 2), (Points{{0.0, 3 + 0.1}, {2.5, 0.1}, {5.0, 0.1}}));
    // Focal: the occurrence in Inferior_LA at t = 0 and 5.
    EXPECT_EQ(points(plots[2].LA, 6), (Points{{0.0, 1 + 0.6}, {2.5, 0.6}, {5.0, 0.6}}));
}

// A segment list whose file could not be read names no region (-1, the id of the
// unsegmented triangles): the regions get no series, never the counts of the triangles
// outside every region.
TEST_F(RegionalPlotPictures, RegionsTheListCannotNameHaveNoSeries) {
    fill_regional_pattern_study(w.study);
    for (Surface_Class& map : w.study.Surfaces)
        for (Geometry_Triangle& t : map.Triangles_Set) t.Segment_Id = -1;
    write_file_bytes(w.segments.File_Path, "Segment_Names_File_v_2\n41 Anterior_LA 1 2 3 \n");
    w.segments.Segments.clear();
    w.ui.allow_unexpected_messages();
    ASSERT_EQ(w.segments.load_object(), -1);
    const std::vector<Regional_Plot_Picture> plots = fill_regional_patterns_plot_LARA_Acutus_study_case(w.bench(), 2.0);
    ASSERT_EQ(plots.size(), 3u);
    for (const Regional_Plot_Picture& plot : plots) {
        EXPECT_EQ(filled(plot.LA), std::vector<int>{});
        EXPECT_EQ(filled(plot.RA), std::vector<int>{});
    }
    EXPECT_EQ(read_file_bytes(w.segments.File_Path), "Segment_Names_File_v_2\n41 Anterior_LA 1 2 3 \n");
}

//---- Batch pictures ----------------------------------------------------------------------

namespace {

class RegionalPictureBatch : public RegionalPlotPictures {
protected:
    void SetUp() override { w.ui.allow_unexpected_messages(); }
    fs::path fixture_folder() {
        const fs::path folder = w.folder / "studies";
        write_regional_folder(folder);
        return folder;
    }
    // The batch over the folder (none: cancelled); its closing message.
    std::string run(const std::function<void(const Workbench&, double)>& batch, std::optional<std::string> folder) {
        w.refresh.written.clear();
        w.ui.clear_messages();
        w.ui.expect_choose_folder(DRAVO_CAPTION, std::move(folder));
        batch(w.bench(), 30.0);
        w.ui.verify();
        EXPECT_EQ(w.ui.messages().size(), 1u);
        return w.ui.messages().empty() ? "" : w.ui.messages().back();
    }
};

}  // namespace

TEST_F(RegionalPictureBatch, EmptyAndCancelledFolders) {
    const fs::path empty = w.folder / "empty";
    fs::create_directories(empty);
    for (const auto& batch : {run_regional_afcl_pictures_batch, run_regional_pattern_pictures_batch}) {
        EXPECT_EQ(run(batch, empty.string()), "Done\n0 cases succeeded, 0 skipped, 0 failed");
        EXPECT_EQ(run(batch, std::nullopt), "Done");
        EXPECT_TRUE(w.refresh.written.empty());
        EXPECT_TRUE(w.show_messages);
    }
}

// Every workspace whose map 0 has a usable first point: its pictures beside it (a study of
// one map too); the text file skipped, named in the log only.
TEST_F(RegionalPictureBatch, PicturesOfTheFolder) {
    const fs::path folder = fixture_folder();
    EXPECT_EQ(run(run_regional_afcl_pictures_batch, folder.string()), "Done\n2 cases succeeded, 1 skipped, 0 failed");
    EXPECT_EQ(w.refresh.written_names(folder), (std::vector<std::string>{"one.zentrel REGIONAL AFCL.jpg", "two.zentrel REGIONAL AFCL.jpg"}));
    EXPECT_TRUE(w.show_messages);
    EXPECT_TRUE(logged(w.ui, (folder / "x.txt").string()));
    // The one-map study: the LA chart only; the two-map one both.
    const std::vector<Regional_Plot_Picture> afcl = w.refresh.written_of<Regional_Plot_Picture>();
    ASSERT_EQ(afcl.size(), 2u);
    EXPECT_TRUE(afcl[0].RA.Points.empty());
    EXPECT_FALSE(afcl[1].RA.Points.empty());
    EXPECT_EQ(afcl[1].LA.Title, "LA  two.zentrel");

    EXPECT_EQ(run(run_regional_pattern_pictures_batch, folder.string()), "Done\n2 cases succeeded, 1 skipped, 0 failed");
    EXPECT_EQ(w.refresh.written_names(folder), (std::vector<std::string>{
                                   "one.zentrel REGIONAL LIA.jpg", "one.zentrel REGIONAL LRA.jpg",
                                   "one.zentrel REGIONAL Focal.jpg", "two.zentrel REGIONAL LIA.jpg",
                                   "two.zentrel REGIONAL LRA.jpg", "two.zentrel REGIONAL Focal.jpg"}));
    const std::vector<Regional_Plot_Picture> patterns = w.refresh.written_of<Regional_Plot_Picture>();
    EXPECT_EQ(patterns[4].LA.Title, "LRA: LA  two.zentrel");
}

// Pictures that cannot be written fail their cases with the reason, and the later
// pictures of that case are not written; the batch goes on to the counts.
TEST_F(RegionalPictureBatch, UnwritablePicturesFailTheirCases) {
    const fs::path folder = fixture_folder();
    for (const char* study : {"one.zentrel", "two.zentrel"})
        for (const char* kind : {"AFCL", "LIA"})
            w.refresh.write_failures[std::string(study) + " REGIONAL " + kind + ".jpg"] = "unable to write";
    for (const auto& batch : {run_regional_afcl_pictures_batch, run_regional_pattern_pictures_batch}) {
        EXPECT_EQ(run(batch, folder.string()), "Done\n0 cases succeeded, 1 skipped, 2 failed\n" +
                                                   (folder / "one.zentrel").string() + ": unable to write\n" +
                                                   (folder / "two.zentrel").string() + ": unable to write");
        EXPECT_TRUE(w.show_messages);
    }
    EXPECT_EQ(w.refresh.written_names(folder), (std::vector<std::string>{"one.zentrel REGIONAL LIA.jpg", "two.zentrel REGIONAL LIA.jpg"}));
}
