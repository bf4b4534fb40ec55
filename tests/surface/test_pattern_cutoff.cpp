// The pattern cutoff procedure and its passes, the onset index, the occurrence reports
// and the recording cut.

#include "numerics/no_value.h"
#include "support/acq_study_builder.h"
#include "support/scripted_user_interaction.h"
#include "surface/pattern_cutoff.h"
#include "surface/pattern_reports.h"
#include "surface/study.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Deleted marks of the kind's occurrences, keyed by central node.
std::vector<std::pair<int, bool>> marks(Surface_Class& m, const std::string& kind) {
    // A node appears once for each of its occurrences, in list order. The list is dereferenced
    // unchecked, so the kind has to be one the map knows.
    std::vector<std::pair<int, bool>> out;
    for (const Phase_Singularity_Class& o : *m.occurrences_of_kind(kind)) out.emplace_back(o.Central_Node_Ptr, o.Deleted);
    return out;
}

// Static values of the kind on every node.
std::vector<double> node_values(Surface_Class& m, const std::string& kind) {
    std::vector<double> out;
    // The static maps are stored as node values named "AcQmap LIA" and so on, and are read here
    // from data point set 0.
    const int index = m.Values_List.get_value_ptr("AcQmap " + kind);
    for (const Geometry_Vertex& v : m.Surface_Node_Set) out.push_back(v.get_value(0, index));
    return out;
}

// A random map: every kind's flags hold random runs and a few bytes above 127.
Surface_Class random_map(std::uint32_t seed, int nx, int ny, int samples) {
    // Only the flags are filled. A test that needs the occurrence lists calls finish_acq_map
    // afterwards.
    Surface_Class m = acq_grid_map(nx, ny, samples, 1.0);
    std::mt19937 rng(seed);
    for (Geometry_Vertex& v : m.Surface_Node_Set)
        for (auto* f : {&v.LIA_Flags, &v.LRA_Flags, &v.Focal_Flags})
            for (std::size_t s = 0; s < f->size();) {
                // Runs are 1 to 12 samples long, about one in three is set, and about one in ten
                // of those holds 0x90, which a signed byte would read as negative. The inner loop
                // advances s, and the minimum length of 1 keeps the outer loop from standing
                // still.
                const std::size_t run = 1 + rng() % 12;
                const std::uint8_t value = rng() % 3 == 0 ? (rng() % 10 == 0 ? 0x90 : 1) : 0;
                for (std::size_t k = 0; k < run && s < f->size(); ++k, ++s) (*f)[s] = value;
            }
    return m;
}

}  // namespace

// The fixture has one LIA occurrence on node 1 and two on node 4. A cutoff deletes the nodes whose
// count is at or below it: 1 takes node 1 only, 2 takes node 4 as well. Nodes with a count of 0
// stay at 0 and do not become NO_VALUE, so "no pattern" and "deleted" remain distinct.
TEST(PatternCutoff, FixtureDropsBlankTheRareNodes) {
    struct Case {
        double drop;
        int cutoff;
        bool node_4_deleted;
    };
    for (const Case& c : {Case{30.0, 1, false}, Case{50.0, 2, true}}) {
        SCOPED_TRACE(c.drop);
        Surface_Class m = cutoff_fixture_map();
        EXPECT_EQ(pattern_cutoff_procedure(m, "LIA", c.drop), c.cutoff);
        EXPECT_EQ(static_value(m, "LIA", 1), std::make_pair(NO_VALUE, NO_VALUE));
        const double node_4 = c.node_4_deleted ? NO_VALUE : 2.0;
        EXPECT_EQ(static_value(m, "LIA", 4), std::make_pair(node_4, node_4));
        EXPECT_EQ(static_value(m, "LIA", 0), std::make_pair(0.0, 0.0));
        // Node 4 is listed twice, and both of its occurrences share the fate of the node.
        EXPECT_EQ(marks(m, "LIA"), (std::vector<std::pair<int, bool>>{{1, true}, {4, c.node_4_deleted},
                                                                      {4, c.node_4_deleted}}));
    }
}

TEST(PatternCutoff, EdgeCases) {
    struct Case {
        const char* label;
        std::string kind;
        double drop;
        Sample_Window window;
        int cutoff;
        std::vector<double> values;  // LIA static values afterwards (kind LIA only)
    };
    // At 100 the cutoff reaches the largest count, 2. LRA has no occurrences and ends at cutoff 0;
    // its empty list of values skips the LIA comparison. In the window 0 to 30 node 1 counts one
    // onset and node 4 none, so node 4 shows 0 instead of being blanked.
    const Case cases[] = {
        {"x = 0 deletes nothing above 0", "LIA", 0.0, {}, 0, {0, 1, 0, 0, 2, 0}},
        {"x = 100 deletes every occurrence", "LIA", 100.0, {}, 2, {0, NO_VALUE, 0, 0, NO_VALUE, 0}},
        {"no occurrences", "LRA", 30.0, {}, 0, {}},
        {"a window counts its own onsets", "LIA", 30.0, Sample_Window::samples(0, 30), 1, {0, NO_VALUE, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Surface_Class m = cutoff_fixture_map();
        EXPECT_EQ(pattern_cutoff_procedure(m, c.kind, c.drop, c.window), c.cutoff);
        if (!c.values.empty()) {
            EXPECT_EQ(node_values(m, "LIA"), c.values);
        }
        // The state after the first run is the reference for the second, which starts from marked
        // occurrences and blanked nodes.
        const auto first = marks(m, c.kind);
        const auto first_values = node_values(m, c.kind);
        // A second run restores the full map first and ends the same way.
        EXPECT_EQ(pattern_cutoff_procedure(m, c.kind, c.drop, c.window), c.cutoff);
        EXPECT_EQ(marks(m, c.kind), first);
        EXPECT_EQ(node_values(m, c.kind), first_values);
    }
}

TEST(PatternCutoff, PassesOverTheThreeKinds) {
    Surface_Class base = cutoff_fixture_map();
    // Focal and LRA get one run each, on nodes of their own, so a deletion can be traced to its
    // kind. The flags go in before finish_acq_map, because the lists and static maps are read
    // after it.
    flag_cells(base, "Focal", 2, 20, 24);
    flag_cells(base, "LRA", 5, 60, 64);
    finish_acq_map(base);
    // The batches' pass: Focal also deletes on nodes of coherence above 0.8.
    {
        Surface_Class m = base;
        m.Values_List.add_value(Value_Description_Class::defined("Inter-chamber coherence"));
        m.Surface_Node_Set[2].set_value(0, m.Values_List.get_value_ptr("Inter-chamber coherence"), 0.9);
        // A drop of 0 gives cutoff 0 for each kind, so the Focal deletion on node 2 comes from its
        // coherence of 0.9 alone. The LRA occurrence on node 5, which was given no coherence,
        // stays.
        EXPECT_EQ(pattern_cutoff_pass(m, 0.0), (std::array<int, 3>{0, 0, 0}));
        EXPECT_EQ(marks(m, "Focal"), (std::vector<std::pair<int, bool>>{{2, true}}));
        EXPECT_EQ(marks(m, "LRA"), (std::vector<std::pair<int, bool>>{{5, false}}));
    }
    // All kinds: marks of every kind cleared first, then the three cutoffs.
    {
        Surface_Class m = base;
        // A mark left from earlier must not change the result: Focal still reaches cutoff 1, the
        // count of its only node.
        for (Phase_Singularity_Class& o : *m.occurrences_of_kind("Focal")) o.Deleted = true;
        EXPECT_EQ(all_kinds_cutoff(m, 30.0), (std::array<int, 3>{1, 1, 1}));
        EXPECT_EQ(marks(m, "Focal"), (std::vector<std::pair<int, bool>>{{2, true}}));
        EXPECT_EQ(node_values(m, "Focal"), (std::vector<double>{0, 0, NO_VALUE, 0, 0, 0}));
    }
    // The picture batches': every map in turn, announced; no coherence rule, and a kind's
    // marks are cleared by its own procedure only. At a drop of 0 nothing is deleted.
    {
        std::vector<Surface_Class> maps = {base, base};
        for (Surface_Class& m : maps) {
            m.Values_List.add_value(Value_Description_Class::defined("Inter-chamber coherence"));
            m.Surface_Node_Set[2].set_value(0, m.Values_List.get_value_ptr("Inter-chamber coherence"), 0.9);
            // These marks are set so that their removal shows: the LRA procedure has to clear them
            // even though a drop of 0 deletes nothing.
            for (Phase_Singularity_Class& o : *m.occurrences_of_kind("LRA")) o.Deleted = true;
        }
        Scripted_User_Interaction ui;
        all_maps_pattern_cutoff(maps, 0.0, &ui);
        EXPECT_EQ(ui.progress_lines(),
                  (std::vector<std::string>{"Performing cutoff on geo: 0", "Performing cutoff on geo: 1"}));
        for (Surface_Class& m : maps) {
            // Node 2 has the same coherence of 0.9 that deleted its occurrence in the batches'
            // pass; here it is kept.
            EXPECT_EQ(marks(m, "Focal"), (std::vector<std::pair<int, bool>>{{2, false}}));
            EXPECT_EQ(marks(m, "LRA"), (std::vector<std::pair<int, bool>>{{5, false}}));
        }
        // At 30 % each map is cut as the all-kinds cutoff cuts it.
        all_maps_pattern_cutoff(maps, 30.0, nullptr);
        // No user interaction is passed in this run, so the cutoff has to work without anyone to
        // announce to.
        for (Surface_Class& m : maps) {
            EXPECT_EQ(marks(m, "Focal"), (std::vector<std::pair<int, bool>>{{2, true}}));
            EXPECT_EQ(node_values(m, "Focal"), (std::vector<double>{0, 0, NO_VALUE, 0, 0, 0}));
        }
    }
    // Thresholds from the static maps: the largest LIA count 14 at 20 % gives 2.
    {
        Surface_Class m = acq_grid_map(3, 2, 100, 1.0);
        // Runs of two samples start every 6 samples, so the gaps keep them apart as 14 onsets; the
        // last ends at sample 81 of 100.
        for (int k = 0; k < 14; ++k) flag_cells(m, "LIA", 1, 2 + 6 * k, 3 + 6 * k);
        flag_cells(m, "LIA", 4, 10, 11);
        flag_cells(m, "LIA", 4, 20, 21);
        finish_acq_map(m);
        // 14 x 0.2 is 2.8, which is cut to 2 and not rounded to 3. Node 4 has exactly 2 onsets and
        // is blanked, since a count equal to the threshold is deleted.
        EXPECT_EQ(static_threshold_cutoff(m, 0.2, 0)[0], 2);
        EXPECT_EQ(node_values(m, "LIA"), (std::vector<double>{0, 14, 0, 0, NO_VALUE, 0}));
        // 29 % of a largest count of 100 is 29, though 100 x 0.29 falls just below it.
        Surface_Class hundred = acq_grid_map(3, 2, 700, 1.0);
        for (int k = 0; k < 100; ++k) flag_cells(hundred, "LIA", 1, 2 + 6 * k, 3 + 6 * k);
        // Node 4 gets exactly 29 onsets, so a threshold that slipped to 28 would keep it and show
        // in the node values as well as in the result.
        for (int k = 0; k < 29; ++k) flag_cells(hundred, "LIA", 4, 2 + 6 * k, 3 + 6 * k);
        finish_acq_map(hundred);
        EXPECT_EQ(static_threshold_cutoff(hundred, 29.0 / 100.0, 0)[0], 29);
        EXPECT_EQ(node_values(hundred, "LIA"), (std::vector<double>{0, 100, 0, 0, NO_VALUE, 0}));
        // A map without the static kinds thresholds with 0.
        Surface_Class bare = acq_grid_map(3, 2, 10, 1.0);
        // finish_acq_map was not called for this map, so it has no static maps to take a largest
        // count from.
        EXPECT_EQ(static_threshold_cutoff(bare, 0.2, 0), (std::array<int, 3>{0, 0, 0}));
    }
}

TEST(PatternCutoff, TimeHistogramMatchesTheLiteralLoop) {
    Surface_Class m = random_map(7, 5, 4, 400);
    finish_acq_map(m);
    Surface_Class literal = m;
    std::vector<double> expected;
    // The slow reference for the histogram: bar i is the share of time with LIA left after a
    // cutoff of i. Every round first undoes the marks and rebuilds the counts, because the round
    // before has blanked nodes. The first bar that is not above 0 is still stored and ends the
    // loop.
    for (int i = 0; i < TIME_HISTOGRAM_STEPS; ++i) {
        literal.undelete_all_occurrences();
        literal.reconstruct_static_acqmap_from_dynamic_vec("LIA", false, 0, 0);
        literal.mark_occurrences_as_deleted_based_on_absolute_cutoff("LIA", i, false, 0.0);
        literal.perform_static_map_thresholding("LIA", i);
        double lia = 0, lra = 0, focal = 0;
        literal.get_percentages_of_time_patterns_present_whole_chamber(lia, lra, focal, nullptr, false, 0, 0);
        expected.push_back(lia);
        if (!(lia > 0.0)) break;
    }
    // LRA marks are set beforehand to show that the histogram clears the marks of the other kinds
    // too, as undelete_all_occurrences does in the loop above.
    for (Phase_Singularity_Class& o : *m.occurrences_of_kind("LRA")) o.Deleted = true;
    EXPECT_EQ(lia_cutoff_time_histogram(m), expected);
    EXPECT_GT(expected.size(), 2u);
    // The histogram changes its map: it leaves the marks and static values of the last cutoff
    // tried, the same as the literal loop.
    EXPECT_EQ(marks(m, "LIA"), marks(literal, "LIA"));
    EXPECT_EQ(node_values(m, "LIA"), node_values(literal, "LIA"));
    for (const auto& [node, deleted] : marks(m, "LRA")) EXPECT_FALSE(deleted) << node;
    // The map must not keep a pointer to an index once the call has ended.
    EXPECT_EQ(m.Attached_Onset_Index.Index, nullptr);

    // One bar without LIA; 200 while a node keeps more onsets than the last cutoff.
    Surface_Class none = acq_grid_map(3, 2, 50, 1.0);
    finish_acq_map(none);
    EXPECT_EQ(lia_cutoff_time_histogram(none), std::vector<double>{0.0});
    Surface_Class busy = acq_grid_map(3, 2, 1000, 1.0);
    // Single samples at 1, 3, up to 999 make 500 onsets on node 1. That is above the last cutoff,
    // 199, so no bar falls to 0 and the histogram runs to its full 200 bars.
    for (int s = 1; s < 1000; s += 2) flag_cells(busy, "LIA", 1, s, s);
    finish_acq_map(busy);
    const std::vector<double> bars = lia_cutoff_time_histogram(busy);
    ASSERT_EQ(bars.size(), 200u);
    EXPECT_GT(bars.back(), 0.0);
}

TEST(OnsetIndex, EqualsTheScan) {
    // The windows cover the awkward bounds on 200 samples: negative, reversed, a single sample,
    // the last sample, past the end, and the limits of a 32-bit integer.
    const std::pair<long, long> windows[] = {{0, 0},   {1, 1},      {-50, 40}, {30, 10},     {0, 1000000},
                                             {-5, -1}, {199, 5000}, {17, 17},  {-2147483648L, 2147483647L}};
    for (std::uint32_t seed : {1u, 2u, 3u}) {
        Surface_Class m = random_map(seed, 4, 3, 200);
        // One node without flags at all.
        m.Surface_Node_Set[5].LIA_Flags.clear();
        // The index is built after node 5 has lost its LIA flags, so it has to cope with a series
        // that is empty while the others hold 200 samples.
        const Pattern_Onset_Index index(m);
        for (const std::string& kind : PATTERN_KINDS)
            for (const auto& [start, stop] : windows) {
                SCOPED_TRACE(kind + " seed " + std::to_string(seed) + " [" + std::to_string(start) + ", " +
                             std::to_string(stop) + "]");
                // This copy has no index attached and so counts by scanning the flags, which makes
                // it the reference.
                Surface_Class scanned = m;
                scanned.reconstruct_static_acqmap_from_dynamic_vec(kind, true, start, stop);
                Surface_Class indexed = m;
                {
                    // The scope attaches an index to the map for its lifetime, and the same call
                    // then takes its counts from there. The flags must not change while it is
                    // attached.
                    Onset_Index_Scope scope(indexed);
                    indexed.reconstruct_static_acqmap_from_dynamic_vec(kind, true, start, stop);
                }
                EXPECT_EQ(node_values(indexed, kind), node_values(scanned, kind));
                // The whole recording too, and the index's own counts.
                scanned.reconstruct_static_acqmap_from_dynamic_vec(kind, false, 0, 0);
                // Without a window, count covers the whole recording and has to agree with the
                // scan node by node.
                const std::vector<double> whole = node_values(scanned, kind);
                for (std::size_t n = 0; n < whole.size(); ++n)
                    EXPECT_EQ(static_cast<double>(index.count(kind, n)), whole[n]);
            }
    }
    // Unknown kinds and nodes count nothing; a copied map carries no index.
    Surface_Class m = random_map(9, 3, 2, 50);
    const Pattern_Onset_Index index(m);
    // The map has nodes 0 to 5 and "Extra" is no pattern kind; both lookups give 0 and do not
    // fail.
    EXPECT_EQ(index.count("Extra", 0, 0, 100), 0);
    EXPECT_EQ(index.count("LIA", 99, 0, 100), 0);
    {
        Onset_Index_Scope scope(m);
        // Kept for comparing addresses below: a nested pass must neither replace the outer index
        // nor detach it when it ends.
        const Pattern_Onset_Index* outer = m.Attached_Onset_Index.Index;
        ASSERT_NE(outer, nullptr);
        const Surface_Class copy = m;
        EXPECT_EQ(copy.Attached_Onset_Index.Index, nullptr);
        // A pass inside the scope keeps using the outer index.
        all_kinds_cutoff(m, 30.0);
        EXPECT_EQ(m.Attached_Onset_Index.Index, outer);
    }
    // The end of the scope detaches the index.
    EXPECT_EQ(m.Attached_Onset_Index.Index, nullptr);
}

TEST(OccurrenceReport, OccurrenceList) {
    Surface_Class m = acq_grid_map(3, 2, 200, 0.5);
    flag_cells(m, "LIA", 1, 101, 140);
    flag_cells(m, "LIA", 4, 10, 12);
    flag_cells(m, "Focal", 0, 0, 3);
    finish_acq_map(m);
    (*m.occurrences_of_kind("LIA"))[0].Deleted = true;  // node 4's, which starts first
    ASSERT_EQ(occurrence_list_period(m), 0.5);
    // Samples 101 to 140 at 0.5 ms start at 50.5 and stop at 70. The lifespan is 39 steps or 19.5
    // ms. Each figure is cut to whole milliseconds separately, so the line shows 19 although 70 -
    // 50 is 20. The deleted occurrence of node 4 is left out, and a kind without occurrences keeps
    // its heading.
    EXPECT_EQ(occurrence_list_lines(m, 0.5),
              (std::vector<std::string>{"Start_Time,Stop_Time,Lifespan [ms]", "", "LIA:\n",
                                        "Lifespan[ms]: 19ms  Start time[ms]: 50  Stop time[ms]: 70", "", "LRA:\n", "",
                                        "Focal:\n", "Lifespan[ms]: 1ms  Start time[ms]: 0  Stop time[ms]: 1"}));
    // No period without a first point or with a step that is not above 0.
    Surface_Class zero = m;
    // The period is taken from the first point of the first set, so changing that one point is
    // enough.
    zero.Data_Point_Set[0].Data_Points[0].Roving_Signal.Time_Step = 0.0;
    EXPECT_EQ(occurrence_list_period(zero), std::nullopt);
    Surface_Class empty = m;
    empty.Data_Point_Set[0].Data_Points.clear();
    EXPECT_EQ(occurrence_list_period(empty), std::nullopt);
}

TEST(OccurrenceReport, SegmentCountsAndTime) {
    Surface_Class m = acq_grid_map(3, 2, 100, 1.0);
    flag_cells(m, "LIA", 0, 10, 19);  // node 0 counts like any other
    flag_cells(m, "LIA", 0, 50, 54);
    flag_cells(m, "Focal", 0, 30, 34);
    finish_acq_map(m);
    (*m.occurrences_of_kind("LIA"))[1].Deleted = true;
    const int segment = m.first_triangle_segment(0);
    // The run from 10 to 19 covers 10 of the 100 samples, hence 10 %. The deleted run from 50 to
    // 54 adds neither to the count nor to the time, and the Focal run of 5 samples gives 5 %.
    EXPECT_EQ(segment_occurrence_lines(m, segment),
              (std::vector<std::string>{"Pattern,Number of occurrences,%of time pattern present", "", "LIA ", " 1",
                                        " 10", "", "LRA ", " 0", " 0", "", "Focal ", " 1", " 5"}));
    // A segment that no triangle has still gets the full report, filled with zeros.
    EXPECT_EQ(segment_occurrence_lines(m, 999),
              (std::vector<std::string>{"Pattern,Number of occurrences,%of time pattern present", "", "LIA ", " 0",
                                        " 0", "", "LRA ", " 0", " 0", "", "Focal ", " 0", " 0"}));

    // A count is written in full: 1,234 LRA occurrences on node 0, not " 1.23e+03".
    Surface_Class many = acq_grid_map(3, 2, 10 * 1234 + 10, 1.0);
    // Runs of 3 samples start every 10 samples, so the last ends at 12332, inside the 12350
    // samples.
    for (int k = 0; k < 1234; ++k) flag_cells(many, "LRA", 0, 10 * k, 10 * k + 2);
    finish_acq_map(many);
    // Each kind takes four lines after the two of the header, so entry 7 is the LRA count.
    EXPECT_EQ(segment_occurrence_lines(many, many.first_triangle_segment(0))[7], " 1234");
}

// Series of different lengths, as a short dynamic LIA file leaves them: each loses its own
// tail. 1.2 ms at 0.4 ms per sample is 3 samples, though 1.2 / 0.4 falls just below 3.
TEST(RecordingCut, EverySeriesLosesItsOwnTail) {
    // All series start with six samples; the two nodes changed below then have shorter LIA flags
    // than the rest.
    Surface_Class m = acq_grid_map(2, 2, 6, 0.4);
    for (Data_Point& p : m.Data_Point_Set[0].Data_Points) p.Roving_Signal.Samples = {0, 1, 2, 3, 4, 5};
    m.Surface_Node_Set[0].LIA_Flags = {1, 1, 0, 0};  // four flags for six samples
    m.Surface_Node_Set[1].LIA_Flags.clear();          // no flags at all
    STUDY_Class study;
    fill_acq_study(study, {m});
    ASSERT_TRUE(cut_recordings_end(study, 0.0012));
    const Surface_Class& cut = study.Surfaces[0];
    // The cut removes three entries from the end of each series: four flags leave one. Cutting
    // every series to a common length of three would have left three flags here.
    EXPECT_EQ(cut.Surface_Node_Set[0].LIA_Flags, (std::vector<std::uint8_t>{1}));
    for (std::size_t n = 0; n < cut.Surface_Node_Set.size(); ++n) {
        SCOPED_TRACE(n);
        const Geometry_Vertex& v = cut.Surface_Node_Set[n];
        EXPECT_EQ(v.LRA_Flags.size(), 3u);
        EXPECT_EQ(v.Focal_Flags.size(), 3u);
        const Electrogram& e = cut.Data_Point_Set[0].Data_Points[n].Roving_Signal;
        EXPECT_EQ(e.Samples, (std::vector<double>{0, 1, 2}));
        EXPECT_EQ(e.Phase_Samples.size(), 3u);
    }
    // An empty series stays empty; taking three from its length must not wrap around.
    EXPECT_TRUE(cut.Surface_Node_Set[1].LIA_Flags.empty());
}

TEST(RecordingCut, CutsEveryMapFromTheEnd) {
    const auto two_maps = [] {
        std::vector<Surface_Class> maps;
        for (int k = 0; k < 2; ++k) {
            // 25000 samples at 0.5 ms are 12.5 s. Cutting 10 s removes 20000 samples, so the run
            // at 100 survives and the one at 24000 goes.
            Surface_Class m = acq_grid_map(2, 2, 25000, 0.5);
            flag_cells(m, "LIA", k, 100, 120);
            flag_cells(m, "LIA", k + 1, 24000, 24010);
            finish_acq_map(m);
            // All occurrences are marked so that the rebuilt lists, which start unmarked, can be
            // told from the old ones.
            for (Phase_Singularity_Class& o : *m.occurrences_of_kind("LIA")) o.Deleted = true;
            maps.push_back(std::move(m));
        }
        return maps;
    };
    struct Case {
        const char* label;
        double seconds;
        std::size_t left;
        std::size_t lia_occurrences;
    };
    // Zero and negative times remove nothing but still succeed and rebuild the lists. 100 s is
    // 200000 samples, more than there are, so the series end up empty.
    const Case cases[] = {{"10 s at 0.5 ms", 10.0, 5000, 1},
                          {"0 s", 0.0, 25000, 2},
                          {"negative", -3.0, 25000, 2},
                          {"past the end", 100.0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        STUDY_Class study;
        fill_acq_study(study, two_maps());
        // Read before the cut, because the static map is not recounted afterwards: it still
        // includes the onset at 24000 that the shortened flags have lost.
        const std::vector<double> statics = node_values(study.Surfaces[1], "LIA");
        EXPECT_TRUE(cut_recordings_end(study, c.seconds));
        for (Surface_Class& m : study.Surfaces) {
            for (std::size_t n = 0; n < m.Surface_Node_Set.size(); ++n) {
                const Geometry_Vertex& v = m.Surface_Node_Set[n];
                const Electrogram& e = m.Data_Point_Set[0].Data_Points[n].Roving_Signal;
                for (std::size_t size : {v.LIA_Flags.size(), v.LRA_Flags.size(), v.Focal_Flags.size(),
                                         e.Samples.size(), e.Phase_Samples.size()})
                    EXPECT_EQ(size, c.left);
            }
            // Rebuilt lists carry no marks; the static maps keep their counts.
            EXPECT_EQ(m.occurrences_of_kind("LIA")->size(), c.lia_occurrences);
            for (const auto& [node, deleted] : marks(m, "LIA")) EXPECT_FALSE(deleted) << node;
        }
        EXPECT_EQ(node_values(study.Surfaces[1], "LIA"), statics);
    }
    // Without a period nothing changes.
    STUDY_Class study;
    fill_acq_study(study, two_maps());
    // Only the first map loses its period, yet the second must keep its samples and its marks as
    // well, so a failed cut leaves no map half done.
    study.Surfaces[0].Data_Point_Set[0].Data_Points[0].Roving_Signal.Time_Step = 0.0;
    EXPECT_FALSE(cut_recordings_end(study, 10.0));
    EXPECT_EQ(study.Surfaces[1].Surface_Node_Set[0].LIA_Flags.size(), 25000u);
    EXPECT_TRUE((*study.Surfaces[1].occurrences_of_kind("LIA"))[0].Deleted);
    // A study without maps has no period to read either, and the cut reports failure.
    STUDY_Class no_maps;
    EXPECT_FALSE(cut_recordings_end(no_maps, 10.0));
}
