// Recurrence diagrams of a data point set, the pattern words of a map's occurrences and
// the follower search behind them.

#include "model/segments_list.h"
#include "numerics/no_value.h"
#include "numerics/numerical_library.h"
#include "support/acq_study_builder.h"
#include "support/grid_surface.h"
#include "surface/recurrence.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

namespace {

// Fills recurrence diagrams and counts pattern words on small made-up inputs, then compares the
// results with hand-derived numbers or with slower reference computations. The diagram tests build
// point sets through series_set or random_set, run compute_recurrence_diagram and, for random
// data, check the cells against literal_diagram. The word tests start from the three occurrences
// of word_map, alter them case by case and read the counts back by word and in total. Random
// inputs use fixed seeds, so a failing round can be repeated.
constexpr double TWO_PI = 6.283185307179586;

// A set of P points whose roving series (phase and samples alike) hold value(k, t) for
// t = 0 .. L - 1.
template <typename F>
Data_Point_Set_Class series_set(int P, int L, F value) {
    Data_Point_Set_Class set;
    for (int k = 0; k < P; ++k) {
        Data_Point p;
        for (int t = 0; t < L; ++t) {
            // value runs twice per moment, once for the sample and once for the phase. A callable
            // that draws random numbers therefore gives the two series different contents; only a
            // pure function of k and t makes them equal.
            p.Roving_Signal.Samples.push_back(value(k, t));
            p.Roving_Signal.Phase_Samples.push_back(value(k, t));
        }
        set.Data_Points.push_back(p);
    }
    return set;
}

// Random series in (-pi, pi), segment ids 3, 7 and -1 in turn.
Data_Point_Set_Class random_set(std::uint32_t seed, int P, int L) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> phase(-3.1, 3.1);
    Data_Point_Set_Class set = series_set(P, L, [&](int, int) { return phase(rng); });
    for (std::size_t k = 0; k < set.Data_Points.size(); ++k)
        set.Data_Points[k].Segment_Id = std::array<int, 3>{3, 7, -1}[k % 3];
    return set;
}

// The diagram gathered pair by pair and measured by the numerical library itself.
Matrix_2D literal_diagram(const Data_Point_Set_Class& set, std::optional<int> segment, int N, int type) {
    Tamrel_Numerical_Library library;
    Matrix_2D out;
    out.create_matrix(N, N);
    // Kept as a double so that i / N * L below is worked out in floating point; an integer i / N
    // would be 0 for every row.
    const double L = recurrence_series_length(set, type);
    for (int i = 0; i < N; ++i)
        for (int j = 0; j <= i; ++j) {
            std::vector<double> a, b;
            for (const Data_Point& p : set.Data_Points) {
                // An empty segment takes every point, while -1 is an ordinary id that selects the
                // points carrying it.
                if (segment && p.Segment_Id != *segment) continue;
                const auto& s = type == RECURRENCE_MPC ? p.Roving_Signal.Phase_Samples : p.Roving_Signal.Samples;
                // Row i reads the sample at i / N * L, cut down to a whole index. With N = 23 and
                // L = 37, row 22 reads 22 / 23 * 37 = 35.4, so sample 35; as i stays below N, the
                // index stays inside the series.
                a.push_back(s[static_cast<std::size_t>(static_cast<double>(i) / N * L)]);
                b.push_back(s[static_cast<std::size_t>(static_cast<double>(j) / N * L)]);
            }
            double v = 0.0;
            if (type == RECURRENCE_MPC) v = library.get_phase_synchronization(a, b, 1, 1, false, 0);
            else library.correlation_coef_vec(a, b, &v);
            // Only j <= i is measured, and each value is mirrored, so the reference is symmetric
            // by construction and also catches a fast diagram whose two halves differ.
            out.set_value(i, j, v);
            out.set_value(j, i, v);
        }
    return out;
}

// Correlation cells bitwise, MPC cells to 1e-12 (their sums come from the phasors).
void expect_pair_by_pair(const Matrix_2D& fast, const Data_Point_Set_Class& set, std::optional<int> segment, int N,
                         int type) {
    const Matrix_2D literal = literal_diagram(set, segment, N, type);
    // A diagram of the wrong size stops the helper here, before get_value is asked for cells that
    // may not exist. It ends only this helper; the calling test goes on.
    ASSERT_EQ(fast.Rows, N);
    for (int i = 0; i < N; ++i)
        for (int j = 0; j < N; ++j) {
            // The tolerance covers only MPC cells off the diagonal. Diagonal cells must match
            // exactly for both measures.
            if (type == RECURRENCE_MPC && i != j)
                EXPECT_NEAR(fast.get_value(i, j), literal.get_value(i, j), 1e-12) << i << "," << j;
            else
                EXPECT_EQ(fast.get_value(i, j), literal.get_value(i, j)) << i << "," << j;
        }
}

}  // namespace

TEST(Recurrence, IdenticalPhasesGiveOnesAndSpreadPhasesGiveZeroOffTheDiagonal) {
    Recurrence_Diagram_Class rd;
    // The phases run from -2.0 to 2.9, inside (-pi, pi), and do not depend on k. Between two
    // moments all points therefore advance by the same angle, which is full synchronization: every
    // cell is 1.
    const Data_Point_Set_Class same = series_set(8, 50, [](int, int t) { return 0.1 * t - 2.0; });
    const Recurrence_Status all = compute_recurrence_diagram(same, {}, 5, RECURRENCE_MPC, rd.Diagram);
    EXPECT_FALSE(all.refused());
    EXPECT_EQ(all.Points_Used, 8);
    double mn = 0, mx = 0, mean = 0, sd = 0;
    rd.get_diagram_mean_SD(&mn, &mx, &mean, &sd);
    EXPECT_EQ(mean, 1.0);
    EXPECT_NEAR(sd, 0.0, 1e-12);
    EXPECT_EQ(rd.Diagram.get_value(0, 0), 1.0);

    // Moment 0 at 0 everywhere, moment 1 at 2 pi k / P.
    const int P = 40;
    // The differences between moments 0 and 1 are 40 angles spread evenly round the circle, so
    // their unit vectors add up to zero. On the diagonal each difference is 0, which still gives
    // 1.
    const Data_Point_Set_Class spread = series_set(P, 2, [&](int k, int t) { return t * TWO_PI * k / P; });
    ASSERT_FALSE(compute_recurrence_diagram(spread, {}, 2, RECURRENCE_MPC, rd.Diagram).refused());
    EXPECT_LT(rd.Diagram.get_value(0, 1), 1e-12);
    EXPECT_LT(rd.Diagram.get_value(1, 0), 1e-12);
    EXPECT_NEAR(rd.Diagram.get_value(1, 1), 1.0, 1e-12);
}

TEST(Recurrence, MomentsRepeatWhenTheDiagramOutgrowsTheSeriesAndConstantMomentsHaveNoCorrelation) {
    Matrix_2D d;
    const Data_Point_Set_Class set = random_set(5, 12, 3);
    ASSERT_FALSE(compute_recurrence_diagram(set, {}, 6, RECURRENCE_MPC, d).refused());
    // t = 0, 0, 1, 1, 2, 2: rows 0 and 1 are equal, as are 2 and 3.
    for (int j = 0; j < 6; ++j) {
        EXPECT_EQ(d.get_value(0, j), d.get_value(1, j));
        EXPECT_EQ(d.get_value(2, j), d.get_value(3, j));
    }
    // Sample 0 is the same everywhere (also a value not exact in binary); sample 1 rises
    // and sample 2 falls with k.
    for (const double same : {4.0, 0.3, 98.3}) {
        SCOPED_TRACE(same);
        // A constant sample has no variance, so its correlation is undefined, even with itself.
        // For 0.3 or 98.3 the rounded mean of ten equal values may differ from the value, leaving
        // a tiny false variance; the cells must be NO_VALUE all the same.
        const Data_Point_Set_Class samples =
            series_set(10, 3, [same](int k, int t) { return t == 0 ? same : t == 1 ? k : -k; });
        ASSERT_FALSE(compute_recurrence_diagram(samples, {}, 3, RECURRENCE_CORRELATION, d).refused());
        EXPECT_EQ(d.get_value(0, 0), NO_VALUE);
        EXPECT_EQ(d.get_value(0, 1), NO_VALUE);
        EXPECT_NEAR(d.get_value(1, 1), 1.0, 1e-12);
        // Sample 1 is k and sample 2 is -k, an exact falling line, hence -1.
        EXPECT_NEAR(d.get_value(1, 2), -1.0, 1e-12);
    }
}

TEST(Recurrence, SizesAndSeriesAreCheckedBeforeAnythingIsComputed) {
    const Data_Point_Set_Class good = series_set(4, 10, [](int k, int t) { return 0.01 * k * t; });
    Data_Point_Set_Class short_phase = good;
    // Only the phases of one point are cut, so the same set must be refused for MPC and accepted
    // for correlation.
    short_phase.Data_Points[2].Roving_Signal.Phase_Samples.resize(5);
    Data_Point_Set_Class short_series = good;
    short_series.Data_Points[3].Roving_Signal.Samples.resize(5);
    short_series.Data_Points[3].Roving_Signal.Phase_Samples.resize(5);
    struct Case {
        const char* name;
        const Data_Point_Set_Class* set;
        int N, type;
        std::string refusal;
        // Expected size of the matrix afterwards. A size refusal leaves the caller's 7 x 7 matrix
        // as it was, while a data refusal still leaves it N x N.
        int rows;
    };
    const Data_Point_Set_Class empty;
    const Case cases[] = {
        {"too big", &good, 1001, RECURRENCE_MPC, RECURRENCE_SIZE_REFUSAL, 7},
        {"largest", &good, 1000, RECURRENCE_CORRELATION, "", 1000},
        {"zero", &good, 0, RECURRENCE_MPC, "", 0},
        {"empty set", &empty, 5, RECURRENCE_MPC, RECURRENCE_DATA_REFUSAL, 5},
        {"phase shorter than samples", &short_phase, 5, RECURRENCE_MPC, RECURRENCE_DATA_REFUSAL, 5},
        {"phase not needed", &short_phase, 5, RECURRENCE_CORRELATION, "", 5},
        {"short series", &short_series, 5, RECURRENCE_CORRELATION, RECURRENCE_DATA_REFUSAL, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Matrix_2D d;
        // 7 differs from every N in the table, so an untouched matrix cannot be mistaken for a
        // resized one.
        d.create_matrix(7, 7);
        const Recurrence_Status s = compute_recurrence_diagram(*c.set, {}, c.N, c.type, d);
        EXPECT_EQ(s.Refusal, c.refusal);
        EXPECT_EQ(d.Rows, c.rows);
        // N = 0 is accepted but fills nothing, so the number of points is checked only for
        // diagrams that have cells.
        if (!s.refused() && c.N > 0) {
            EXPECT_EQ(s.Points_Used, 4);
        }
    }
}

TEST(Recurrence, FastDiagramEqualsThePairByPairOne) {
    const Data_Point_Set_Class set = random_set(17, 61, 37);
    for (int type : {RECURRENCE_MPC, RECURRENCE_CORRELATION})
        for (std::optional<int> segment : {std::optional<int>{}, std::optional<int>{7}, std::optional<int>{-1}})
            for (std::size_t workers : {std::size_t{1}, std::size_t{3}}) {
                SCOPED_TRACE(type * 100 + segment.value_or(50) * 10 + static_cast<int>(workers));
                Matrix_2D fast;
                const Recurrence_Status s = compute_recurrence_diagram(set, {segment}, 23, type, fast, workers);
                EXPECT_EQ(s.Points_Used, segment ? 20 : 61);
                expect_pair_by_pair(fast, set, segment, 23, type);
            }
}

// A diagram class keeps the fills' work space: fills that grow, shrink and change measure
// in turn give, bit for bit, what a fill with a work space of its own gives (nothing of
// the fill before shows through), and the pair-by-pair values. Moments share a
// sample when N is above L, and sample 20 is the same at every point (no correlation).
TEST(Recurrence, FillsThatKeepTheirWorkSpaceEqualFreshOnes) {
    Data_Point_Set_Class set = random_set(29, 61, 37);
    for (Data_Point& p : set.Data_Points) {
        // Row 13 reads sample 20 when N = 23 (13 / 23 * 37 = 20.9), and so does row 22 when N = 40
        // (22 / 40 * 37 = 20.35). The correlation fills of those sizes therefore contain rows
        // without a value; the one with N = 5 misses the sample.
        p.Roving_Signal.Samples[20] = 0.3;
        p.Roving_Signal.Phase_Samples[20] = 0.3;
    }
    struct Fill { int N, type; std::optional<int> segment; };
    // The order matters: each fill follows one of another size, measure or number of points (61,
    // 20 or 21), so leftovers of the fill before would show.
    const Fill fills[] = {{23, RECURRENCE_MPC, {}}, {5, RECURRENCE_CORRELATION, 7}, {40, RECURRENCE_CORRELATION, {}},
                          {23, RECURRENCE_MPC, 3},  {40, RECURRENCE_MPC, {}},       {1, RECURRENCE_MPC, -1},
                          {23, RECURRENCE_CORRELATION, {}}};
    // Declared outside the loop so that its work space lives through all the fills; fresh below
    // starts anew each time.
    Recurrence_Diagram_Class kept;
    for (const Fill& f : fills) {
        SCOPED_TRACE(f.N * 100 + f.type * 10 + f.segment.value_or(9));
        const Recurrence_Status s = compute_recurrence_diagram(set, {f.segment}, f.N, f.type, kept);
        Matrix_2D fresh;
        const Recurrence_Status t = compute_recurrence_diagram(set, {f.segment}, f.N, f.type, fresh);
        EXPECT_EQ(s.Points_Used, t.Points_Used);
        // Equal sizes must be certain before memcmp, which reads as many bytes as fresh holds from
        // both buffers.
        ASSERT_EQ(kept.Diagram.Data.size(), fresh.Data.size());
        // Comparing bytes is stricter than ==, which would let 0.0 pass for -0.0.
        EXPECT_EQ(std::memcmp(kept.Diagram.Data.data(), fresh.Data.data(), fresh.Data.size() * sizeof(double)), 0);
        expect_pair_by_pair(kept.Diagram, set, f.segment, f.N, f.type);
    }
}

TEST(Recurrence, RegionsAreFoundByTheIdOfTheLastEntryOfTheirName) {
    Segments_List_Class list;
    list.Segments = {{"Roof_LA", 40}, {"Septal_LA", 12}, {"Roof_LA", 41}};
    EXPECT_EQ(region_segment_id(list, "Roof_LA"), 41);
    EXPECT_EQ(region_segment_id(list, "Septal_LA"), 12);
    EXPECT_EQ(region_segment_id(list, "Inferior_LA"), std::nullopt);
    EXPECT_EQ(recurrence_region_names(0).size(), 6u);
    EXPECT_EQ(recurrence_region_names(1).back(), "Posterior_RA");
    EXPECT_TRUE(recurrence_region_names(2).empty());
    // A region without points gives no diagram and no points.
    Matrix_2D d;
    // The points of random_set carry only 3, 7 and -1, so id 41 matches none. Unlike an empty set,
    // which is refused, this is an accepted call that used 0 points.
    const Recurrence_Status s = compute_recurrence_diagram(random_set(2, 9, 4), {41}, 4, RECURRENCE_MPC, d);
    EXPECT_FALSE(s.refused());
    EXPECT_EQ(s.Points_Used, 0);
}

//---- Pattern words -----------------------------------------------------------------------

namespace {

Phase_Singularity_Class singularity_at(int start, int node) {
    Phase_Singularity_Class o;
    o.Start_Ptr = start;
    o.Central_Node_Ptr = node;
    return o;
}

// Nodes 0, 1, 2 on a line 5 mm apart; LIA at 0 on node 0, LRA at 10 on node 1, Focal at
// 20 on node 2. Triangles of the first cell carry segment 21, the others 22.
Surface_Class word_map() {
    Surface_Class m = grid_surface(3, 2, 5.0);
    // Node 1 is a corner of both cells, so it touches both segments; the region case for 22
    // further down still counts the occurrence there.
    for (std::size_t t = 0; t < m.Triangles_Set.size(); ++t) m.Triangles_Set[t].Segment_Id = t < 2 ? 21 : 22;
    m.LIA_Occurrences = {singularity_at(0, 0)};
    m.LRA_Occurrences = {singularity_at(10, 1)};
    m.Focal_Occurrences = {singularity_at(20, 2)};
    return m;
}

int count_of(const Symbolic_Dynamics_Class& w, const std::string& word) {
    for (const Word_class& x : w.Words)
        if (x.get_word() == word) return x.Count;
    // A missing word fails the test and returns -1, so it cannot pass for a word that is listed
    // with count 0.
    ADD_FAILURE() << "no word " << word;
    return -1;
}

// Comparing the sum with the expected total reveals counts on words that a test does not name.
int total(const Symbolic_Dynamics_Class& w) {
    int n = 0;
    for (const Word_class& x : w.Words) n += x.Count;
    return n;
}

}  // namespace

TEST(PatternWords, ChainedFollowersFormWordsAndTheTitleCarriesCountsEntropyAndLimits) {
    Surface_Class m = word_map();
    Symbolic_Dynamics_Class w;
    // Three patterns give 3 * 3 = 9 possible words, listed even when their count is 0. Focal also
    // lies within both limits of LIA (10 mm, 20 later), yet LIA>Focal is not counted: each
    // occurrence has one follower, here the next in time.
    ASSERT_EQ(count_pattern_words(m, 2, 15.0, 200.0, std::nullopt, w), "");
    EXPECT_EQ(w.Words.size(), 9u);
    EXPECT_EQ(count_of(w, "LIA>LRA"), 1);
    EXPECT_EQ(count_of(w, "LRA>Focal"), 1);
    EXPECT_EQ(total(w), 2);
    // Two words counted once each have probability 1/2, so the entropy is ln 2 = 0.693.
    EXPECT_EQ(pattern_words_title(m, 0, 15.0, 200.0, 1.0, w),
              "LA  (LIA count= 1, LRA count= 1, Focal count= 1) Shannon= 0.693 Range= 15 mm, Interval=200 ms");
    // word_map sets no names, so these were written into the map's own occurrences by the calls
    // above.
    EXPECT_EQ(m.LRA_Occurrences[0].Name, "LRA");
    EXPECT_EQ(m.Focal_Occurrences[0].Name, "Focal");

    ASSERT_EQ(count_pattern_words(m, 3, 15.0, 200.0, std::nullopt, w), "");
    EXPECT_EQ(w.Words.size(), 27u);
    EXPECT_EQ(count_of(w, "LIA>LRA>Focal"), 1);
    EXPECT_EQ(total(w), 1);
    // The title takes its limits from the arguments, not from the count, which used 15 and 200. At
    // 100000 it leaves the range and interval out. A single word gives entropy 0.
    EXPECT_EQ(pattern_words_title(m, 1, 100000.0, 100000.0, 1.0, w),
              "RA  (LIA count= 1, LRA count= 1, Focal count= 1) Shannon= 0");
}

TEST(PatternWords, LimitsDeletionsRegionsAndWordLengths) {
    struct Case {
        const char* name;
        int L;
        double D, I;
        std::optional<int> segment;
        // Applied to a fresh word_map for each case, so changes do not add up from case to case.
        void (*change)(Surface_Class&);
        std::vector<std::pair<std::string, int>> counts;
        std::size_t words;
        int total;
    };
    // Starts 10 apart do not follow at an interval of 10.9: the limit counts as the whole number
    // 10, and a gap equal to it is out. Likewise nodes 5 mm apart fail a distance limit of 5.0.
    // The table holds 3 to the power L words: 1 for the empty word, 729 for L = 6, none for a
    // negative L.
    const Case cases[] = {
        {"equal starts follow each other", 2, 15.0, 200.0, std::nullopt,
         [](Surface_Class& m) { m.LRA_Occurrences[0].Start_Ptr = 0; },
         {{"LIA>LRA", 1}, {"LRA>LIA", 1}, {"Focal>LIA", 0}}, 9, 2},
        {"deleted occurrences take no part", 2, 15.0, 200.0, std::nullopt,
         [](Surface_Class& m) { m.LRA_Occurrences[0].Deleted = true; }, {{"LIA>Focal", 1}}, 9, 1},
        {"interval is exclusive", 2, 15.0, 10.9, std::nullopt, [](Surface_Class&) {}, {}, 9, 0},
        {"distance is exclusive", 2, 5.0, 200.0, std::nullopt, [](Surface_Class&) {}, {}, 9, 0},
        {"region keeps its own occurrences", 2, 15.0, 200.0, 22,
         [](Surface_Class& m) { m.LIA_Occurrences[0].Central_Node_Ptr = -1; }, {{"LRA>Focal", 1}}, 9, 1},
        {"no valid central node", 2, 15.0, 200.0, std::nullopt,
         [](Surface_Class& m) { m.LRA_Occurrences[0].Central_Node_Ptr = 99; }, {{"LIA>Focal", 1}}, 9, 1},
        {"empty word", 0, 15.0, 200.0, std::nullopt, [](Surface_Class&) {}, {{"", 0}}, 1, 0},
        {"no words", -1, 15.0, 200.0, std::nullopt, [](Surface_Class&) {}, {}, 0, 0},
        {"longest", 6, 15.0, 200.0, std::nullopt, [](Surface_Class&) {}, {}, 729, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Surface_Class m = word_map();
        c.change(m);
        Symbolic_Dynamics_Class w;
        ASSERT_EQ(count_pattern_words(m, c.L, c.D, c.I, c.segment, w), "");
        EXPECT_EQ(w.Words.size(), c.words);
        EXPECT_EQ(total(w), c.total);
        for (const auto& [word, n] : c.counts) EXPECT_EQ(count_of(w, word), n) << word;
    }
    Surface_Class m = word_map();
    m.Focal_Occurrences[0].Deleted = true;
    Symbolic_Dynamics_Class w;
    count_pattern_words(m, 2, 15.0, 200.0, std::nullopt, w);
    EXPECT_EQ(pattern_words_title(m, 0, 100000.0, 100000.0, 1.0, w),
              "LA  (LIA count= 1, LRA count= 1, Focal count= 0) Shannon= 0");
    // One letter above the longest length is refused, and w keeps the length and the 9 words of
    // the count before.
    EXPECT_EQ(count_pattern_words(m, 7, 15.0, 200.0, std::nullopt, w), WORD_LENGTH_REFUSAL);
    EXPECT_EQ(w.Word_Length, 2);
    EXPECT_EQ(w.Words.size(), 9u);
}

TEST(FollowerSearch, SortedScanFindsTheSameFollowerAsTheWholeListSearch) {
    Surface_Class m = grid_surface(6, 6, 5.0);
    std::mt19937 rng(12345);
    for (int round = 0; round < 20; ++round) {
        std::vector<Phase_Singularity_Class> list;
        const int n = 1 + static_cast<int>(rng() % 120);
        for (int k = 0; k < n; ++k) {
            // About one occurrence in ten gets a node outside the grid: -1, or 36, one past the
            // last of the 36 nodes.
            const int node = rng() % 10 == 0 ? (rng() % 2 ? -1 : 36) : static_cast<int>(rng() % 36);
            // Only 40 different starts for up to 120 occurrences make ties frequent, so both
            // searches must also settle equal starts in the same way.
            list.push_back(singularity_at(static_cast<int>(rng() % 40), node));
        }
        // The limits of 100000 exclude nothing here, as starts differ by at most 39 and the grid
        // is 25 mm wide. 6.0 reaches little beyond direct neighbours at 5 mm, and gaps of 1 and 0
        // test the lower end of the interval.
        for (auto [D, gap] : {std::pair{15.0, 10L}, std::pair{100000.0, 100000L}, std::pair{6.0, 1L},
                              std::pair{30.0, 0L}}) {
            // One call answers for the whole list, with entry k holding the follower of occurrence
            // k; the reference searches anew for each k.
            const std::vector<int> fast = following_occurrences(m, list, D, gap);
            for (int k = 0; k < n; ++k) EXPECT_EQ(fast[static_cast<std::size_t>(k)], m.get_following_occurrence(k, &list, D, gap));
        }
    }
}
