// Data point set operations.

#include "model/data_point_set.h"
#include "numerics/no_value.h"
#include "model/segments_list.h"
#include "model/value_description.h"
#include "support/point_identifiers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

using Table = std::vector<Value_Description_Class>;

Table value_table() {
    Value_Description_Class k;
    k.Name = "V";
    return {k};
}

Data_Point point(int id, double value = 0.0) {
    Data_Point p;
    p.Identifier = id;
    p.Values = {value};
    return p;
}

TEST(PointRecordsSet, DeleteUndeleteRestore) {
    Data_Point_Set_Class s;
    for (int i = 0; i < 10; ++i) s.Data_Points.push_back(point(i));
    s.delete_data_point(3);
    EXPECT_EQ(ids_of(s.Data_Points), (std::vector<int>{0, 1, 2, 4, 5, 6, 7, 8, 9}));
    s.undelete_data_point(0);
    EXPECT_EQ(s.Data_Points[9].Identifier, 3);  // at the end, not back at 3
    EXPECT_TRUE(s.Removed_Data_Points.empty());
    // Invalid indices do nothing.
    s.delete_data_point(-1);
    s.delete_data_point(10);
    s.undelete_data_point(0);
    EXPECT_EQ(s.Data_Points.size(), 10u);
    s.delete_data_point(0);
    s.delete_data_point(0);
    EXPECT_EQ(ids_of(s.Removed_Data_Points), (std::vector<int>{0, 1}));
    EXPECT_EQ(s.restore_removed_data_points(), 2);
    EXPECT_TRUE(s.Removed_Data_Points.empty());
    EXPECT_EQ(ids_of(s.Data_Points), (std::vector<int>{2, 4, 5, 6, 7, 8, 9, 3, 0, 1}));
    EXPECT_EQ(s.restore_removed_data_points(), 0);
}

TEST(PointRecordsSet, DeletesCountAndOrder) {
    const Table table = value_table();
    struct Case {
        const char* name;
        std::function<int(Data_Point_Set_Class&)> op;
        std::vector<int> kept, removed;
    };
    const std::vector<Case> cases = {
        {"specified value", [&](Data_Point_Set_Class& s) { return s.delete_data_points_with_specified_value("V", 2.0, table); },
         {1, 3, 4, 6}, {2, 5}},
        {"greater than", [&](Data_Point_Set_Class& s) { return s.delete_data_points_with_value_greater_than("V", 2.0, table); },
         {1, 2, 5, 6}, {3, 4}},
        // Point 6 has no value: it is below no threshold, and stays.
        {"lower than", [&](Data_Point_Set_Class& s) { return s.delete_data_points_with_value_lower_than("V", 2.0, table); },
         {2, 3, 4, 5, 6}, {1}},
        // The name says "different", the operation removes the EQUAL identifiers.
        {"different id", [](Data_Point_Set_Class& s) { return s.delete_data_points_with_different_id(4); }, {1, 2, 3, 5, 6}, {4}},
        {"not utilized", [](Data_Point_Set_Class& s) { return s.delete_not_utlized_and_displayed_points(); }, {1, 2, 4, 5, 6}, {3}},
    };
    // Values 1, 2, 3, 7, 2, NO_VALUE; point 3 not utilized (but displayed 0 does not matter).
    const double values[] = {1.0, 2.0, 3.0, 7.0, 2.0, NO_VALUE};
    for (const Case& c : cases) {
        Data_Point_Set_Class s;
        for (int i = 0; i < 6; ++i) s.Data_Points.push_back(point(i + 1, values[i]));
        s.Data_Points[2].Utilized = 0;
        s.Data_Points[3].Displayed = 0;
        Data_Point earlier = point(100);
        s.Removed_Data_Points = {earlier};
        EXPECT_EQ(c.op(s), static_cast<int>(c.removed.size())) << c.name;
        EXPECT_EQ(ids_of(s.Data_Points), c.kept) << c.name;
        std::vector<int> removed = {100};
        removed.insert(removed.end(), c.removed.begin(), c.removed.end());
        EXPECT_EQ(ids_of(s.Removed_Data_Points), removed) << c.name;
    }
}

TEST(PointRecordsSet, HardDeleteErases) {
    Data_Point_Set_Class s;
    for (int i = 0; i < 5; ++i) {
        s.Data_Points.push_back(point(i));
        s.Data_Points.back().Point_Type = i % 2;
    }
    EXPECT_EQ(s.hard_delete_data_points_except_specified_type(0), 2);
    EXPECT_EQ(ids_of(s.Data_Points), (std::vector<int>{0, 2, 4}));
    EXPECT_TRUE(s.Removed_Data_Points.empty());
}

TEST(PointRecordsSet, HalfThresholdDeleteMovesBuffers) {
    Data_Point_Set_Class s;
    const Table table = value_table();
    for (int i = 0; i < 40; ++i) {
        s.Data_Points.push_back(point(i, i % 2));
        s.Data_Points.back().Roving_Signal.Samples.assign(100, i);
    }
    std::vector<const double*> address;
    for (const Data_Point& p : s.Data_Points) address.push_back(p.Roving_Signal.Samples.data());
    EXPECT_EQ(s.delete_data_points_with_value_lower_than("V", 0.5, table), 20);
    for (const Data_Point& p : s.Data_Points) EXPECT_EQ(p.Roving_Signal.Samples.data(), address[p.Identifier]);
    for (const Data_Point& p : s.Removed_Data_Points) EXPECT_EQ(p.Roving_Signal.Samples.data(), address[p.Identifier]);
    EXPECT_EQ(s.Removed_Data_Points[3].Identifier, 6);
}

TEST(PointRecordsSet, FlatRovingSignal) {
    struct Case {
        const char* name;
        std::vector<double> samples;
        double ts, window_ms;
        bool removed;
    };
    const std::vector<Case> cases = {
        {"flat second window", {1, -1, 1, 0.05, -0.05, 0.01, 2}, 1.0, 3.0, true},
        {"at the threshold", {0.1, -0.1, 0.1, 0.1, 0.1, 0.1}, 1.0, 3.0, false},
        {"flat only in partial window", {1, -1, 1, 0.0, 0.0}, 1.0, 3.0, false},
        {"window shorter than a sample", {0.0, 0.0, 0.0}, 1.0, 0.5, false},
        {"time step 0", {0.0, 0.0, 0.0}, 0.0, 2.0, false},
        {"time step NaN", {0.0, 0.0, 0.0}, NAN, 2.0, false},
        {"signal shorter than the window", {0.0, 0.0}, 1.0, 3.0, false},
        {"two ms per sample", {1, 1, 0.0, 0.0, 1}, 2.0, 4.0, true},
    };
    for (const Case& c : cases) {
        Data_Point_Set_Class s;
        s.Data_Points.push_back(point(1));
        s.Data_Points[0].Roving_Signal.Samples = c.samples;
        s.Data_Points[0].Roving_Signal.Time_Step = c.ts;
        EXPECT_EQ(s.delete_data_points_with_rowing_signal_lower_than(0.1, c.window_ms), c.removed ? 1 : 0) << c.name;
    }
}

TEST(PointRecordsSet, IdentifiersAndGrouping) {
    Data_Point_Set_Class s;
    EXPECT_EQ(s.get_identifier_for_new_data_point(), 1);
    s.Data_Points = {point(-5), point(-2)};
    EXPECT_EQ(s.get_identifier_for_new_data_point(), 1);
    s.Data_Points = {point(3), point(17), point(-2)};
    EXPECT_EQ(s.get_identifier_for_new_data_point(), 18);
    s.Data_Points = {point(INT32_MAX)};
    EXPECT_EQ(s.get_identifier_for_new_data_point(), INT32_MAX);

    s.Data_Points.clear();
    for (int id : {5, 6, 7, 10, 11, 20}) s.Data_Points.push_back(point(id));
    s.group_consecutive_data_points_identifiers();
    EXPECT_EQ(ids_of(s.Data_Points), (std::vector<int>{1, 1, 1, 2, 2, 3}));
    s.Data_Points = {point(9)};
    s.group_consecutive_data_points_identifiers();
    EXPECT_EQ(s.Data_Points[0].Identifier, 9);  // fewer than two points: unchanged
    s.Data_Points = {point(INT32_MAX), point(INT32_MIN)};
    s.group_consecutive_data_points_identifiers();
    EXPECT_EQ(ids_of(s.Data_Points), (std::vector<int>{1, 2}));
}

TEST(PointRecordsSet, SortWithNaNLast) {
    const Table table = value_table();
    const auto sorted = [&](std::vector<double> values, bool descending) {
        Data_Point_Set_Class s;
        for (std::size_t i = 0; i < values.size(); ++i) s.Data_Points.push_back(point(static_cast<int>(i), values[i]));
        s.sort_data_points("V", table, descending);
        std::vector<double> r;
        for (Data_Point& p : s.Data_Points) r.push_back(p.get_value("V", table));
        return r;
    };
    EXPECT_EQ(sorted({3, 1, 2}, false), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(sorted({3, 1, 2}, true), (std::vector<double>{3, 2, 1}));
    const std::vector<double> with_nan = sorted({NAN, 3, NAN, -10000, 1}, false);
    EXPECT_EQ(with_nan[0], -10000);
    EXPECT_EQ(with_nan[2], 3);
    EXPECT_TRUE(std::isnan(with_nan[3]) && std::isnan(with_nan[4]));
    const std::vector<double> desc = sorted({NAN, 3, 1, NAN, 2}, true);
    EXPECT_EQ(desc[0], 3);
    EXPECT_EQ(desc[2], 1);
    EXPECT_TRUE(std::isnan(desc[3]) && std::isnan(desc[4]));
    // A point without the value sorts as one without a value (never as 0.0).
    Data_Point_Set_Class s;
    s.Data_Points = {point(1, 5.0), point(2, -1.0)};
    s.Data_Points.push_back(Data_Point());
    s.sort_data_points("V", table, true);
    EXPECT_EQ(s.Data_Points[1].Sort_Key, -1.0);
    EXPECT_EQ(s.Data_Points[2].Sort_Key, NO_VALUE);
}

TEST(PointRecordsSet, NearestPoint) {
    Data_Point_Set_Class s;
    EXPECT_EQ(s.get_ptr_of_closest_data_point(0, 0, 0, false, 0), -1);
    for (int i = 0; i < 3; ++i) s.Data_Points.push_back(point(i));
    s.Data_Points[0].Position = {1, 0, 0};
    s.Data_Points[1].Position = {-1, 0, 0};  // tie with point 0
    s.Data_Points[2].Position = {0, 3, 0};
    EXPECT_EQ(s.get_ptr_of_closest_data_point(0, 0, 0, false, 0), 0);
    // The limit is compared with the SQUARED distance (1 here).
    EXPECT_EQ(s.get_ptr_of_closest_data_point(0, 0, 0, true, 1.5), 0);
    EXPECT_EQ(s.get_ptr_of_closest_data_point(0, 0, 0, true, 1.0), -1);
    EXPECT_EQ(s.get_ptr_of_closest_data_point(0, 2.9, 0, true, 0.5), 2);
    // Only points within 10000 mm.
    EXPECT_EQ(s.get_ptr_of_closest_data_point(20000, 0, 0, false, 0), -1);
}

// The rules as stated, pair by pair.
std::vector<std::vector<int>> brute_neighbours(const Data_Point_Set_Class& s, double r) {
    std::vector<std::vector<int>> result(s.Data_Points.size());
    for (std::size_t i = 0; i < s.Data_Points.size(); ++i)
        for (std::size_t j = 0; j < s.Data_Points.size(); ++j) {
            if (i == j) continue;
            const auto& a = s.Data_Points[i].Position;
            const auto& b = s.Data_Points[j].Position;
            const double dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
            if (std::abs(dx) < r && std::abs(dy) < r && std::abs(dz) < r && dx * dx + dy * dy + dz * dz < r * r)
                result[i].push_back(static_cast<int>(j));
        }
    return result;
}

Data_Point_Set_Class random_set(std::mt19937& rng, int n, double extent) {
    std::uniform_real_distribution<double> coord(-extent, extent);
    std::uniform_int_distribution<int> type(0, 4);
    Data_Point_Set_Class s;
    for (int i = 0; i < n; ++i) {
        Data_Point p = point(i, coord(rng));
        p.Position = {std::round(coord(rng)), std::round(coord(rng)), std::round(coord(rng) * 0.25)};
        p.Point_Type = type(rng) == 4 ? 1 : 0;
        if (i % 7 == 0) p.Values[0] = NO_VALUE;
        s.Data_Points.push_back(p);
    }
    return s;
}

TEST(PointRecordsSet, NeighboursAgainstOracle) {
    std::mt19937 rng(7);
    for (double r : {1.0, 2.0, 3.0, 5.5, 1e-3, 0.0, -1.0, std::nan("")}) {
        // Integer grid coordinates: many points at exactly the radius.
        Data_Point_Set_Class s = random_set(rng, 300, 8.0);
        s.Data_Points[5].Position = {NAN, 0, 0};
        s.Data_Points[6].Position = {INFINITY, 0, 0};
        s.calculate_neighboring_data_points(r);
        const auto expected = brute_neighbours(s, r);
        for (std::size_t i = 0; i < s.Data_Points.size(); ++i) {
            ASSERT_EQ(s.Data_Points[i].Neighbouring_Data_Points, expected[i]) << r << " point " << i;
            if (!std::isnan(r)) {
                EXPECT_EQ(s.Data_Points[i].Neighbourhood_Radius, r);
            }
        }
    }
    // Coordinates far beyond the radius's scale fall back to the plain test.
    Data_Point_Set_Class s = random_set(rng, 50, 8.0);
    s.Data_Points[0].Position = {1e200, 0, 0};
    s.calculate_neighboring_data_points(1.5);
    const auto expected = brute_neighbours(s, 1.5);
    for (std::size_t i = 0; i < s.Data_Points.size(); ++i) EXPECT_EQ(s.Data_Points[i].Neighbouring_Data_Points, expected[i]);
}

TEST(PointRecordsSet, SpatialFilter) {
    Table table = value_table();
    // Point 0 with two valid neighbours is filtered; point 3 with one keeps its value.
    Data_Point_Set_Class s;
    const double values[] = {3.0, 6.0, 9.0, 100.0, 200.0, 50.0};
    const double xs[] = {0.0, 0.5, -0.5, 10.0, 10.5, 20.0};
    for (int i = 0; i < 6; ++i) {
        s.Data_Points.push_back(point(i, values[i]));
        s.Data_Points.back().Position = {xs[i], 0, 0};
    }
    s.Data_Points[5].Point_Type = 1;  // LO: not valid, keeps its value
    s.apply_average_spatial_filter(1.0, "V", table);
    EXPECT_EQ(s.Data_Points[0].get_value("V", table), 6.0);
    EXPECT_EQ(s.Data_Points[1].get_value("V", table), 6.0);  // 3, 6 (9 is 1.0 away: not a neighbour)
    EXPECT_EQ(s.Data_Points[3].get_value("V", table), 100.0);
    EXPECT_EQ(s.Data_Points[5].get_value("V", table), 50.0);

    // Random sets against the rules applied directly.
    std::mt19937 rng(11);
    for (int trial = 0; trial < 5; ++trial) {
        Data_Point_Set_Class a = random_set(rng, 200, 6.0);
        Data_Point_Set_Class b = a;
        a.apply_average_spatial_filter(2.0, "V", table);
        const auto nb = brute_neighbours(b, 2.0);
        std::vector<double> expected;
        for (std::size_t i = 0; i < b.Data_Points.size(); ++i) {
            Data_Point& p = b.Data_Points[i];
            double v = p.get_value("V", table);
            if (p.is_data_point_value_valid("V", table) && !nb[i].empty()) {
                double sum = v;
                int count = 1;
                for (int j : nb[i])
                    if (b.Data_Points[j].is_data_point_value_valid("V", table)) {
                        sum += b.Data_Points[j].get_value("V", table);
                        ++count;
                    }
                if (count >= 3) v = sum / count;
            }
            expected.push_back(v);
        }
        for (std::size_t i = 0; i < a.Data_Points.size(); ++i)
            EXPECT_EQ(a.Data_Points[i].get_value("V", table), expected[i]) << i;
    }
}

void set_activations(Data_Point& p, const std::vector<int>& samples) {
    auto& a = p.Roving_Signal.Local_Activations.Activations;
    a.assign(samples.size(), Local_Activation_Class());
    for (std::size_t k = 0; k < samples.size(); ++k) a[k].Sample_Index = samples[k];
}

double brute_global(const Data_Point_Set_Class& s, int t, int window) {
    const int half = static_cast<int>(std::trunc(window * 0.5));
    double sum = 0;
    int count = 0;
    for (std::size_t i = 0; i < s.Data_Points.size(); i += 2) {
        const auto& a = s.Data_Points[i].Roving_Signal.Local_Activations.Activations;
        for (std::size_t k = 1; k < a.size(); ++k)
            if (a[k - 1].Sample_Index > t - half && a[k].Sample_Index < t + half) {
                sum += a[k].Sample_Index - a[k - 1].Sample_Index;
                ++count;
            }
    }
    return count ? sum / count : 0.0;
}

TEST(PointRecordsSet, GlobalCycleLength) {
    Data_Point_Set_Class s;
    EXPECT_EQ(s.get_global_instantaneous_AFCL_ptr(100, 50), 0.0);
    s.Data_Points = {point(0), point(1), point(2)};
    set_activations(s.Data_Points[0], {10, 30, 60, 100});
    set_activations(s.Data_Points[1], {0, 1000});  // odd index: never counted
    set_activations(s.Data_Points[2], {20, 45});
    // t 40, window 61: half 30 -> pairs with p > 10 and q < 70: (30, 60) and (20, 45).
    EXPECT_DOUBLE_EQ(s.get_global_instantaneous_AFCL_ptr(40, 61), 27.5);
    // No pair inside the window.
    EXPECT_EQ(s.get_global_instantaneous_AFCL_ptr(500, 10), 0.0);

    std::mt19937 rng(3);
    std::uniform_int_distribution<int> gap(1, 60), coin(0, 5);
    for (int trial = 0; trial < 4; ++trial) {
        Data_Point_Set_Class r;
        for (int i = 0; i < 30; ++i) {
            r.Data_Points.push_back(point(i));
            std::vector<int> acts;
            int at = gap(rng);
            for (int k = 0; k < 20; ++k) acts.push_back(at += gap(rng));
            if (coin(rng) == 0) std::swap(acts[3], acts[9]);  // not increasing
            if (coin(rng) == 1) acts[5] = acts[4];           // repeated sample
            set_activations(r.Data_Points.back(), acts);
        }
        const std::vector<double> series = r.get_global_instantaneous_AFCL_series(-50, 7, 200, 101);
        ASSERT_EQ(series.size(), 200u);
        for (int k = 0; k < 200; ++k) {
            const int t = -50 + 7 * k;
            EXPECT_DOUBLE_EQ(r.get_global_instantaneous_AFCL_ptr(t, 101), brute_global(r, t, 101)) << t;
            EXPECT_EQ(series[static_cast<std::size_t>(k)], r.get_global_instantaneous_AFCL_ptr(t, 101)) << t;
        }
        // Small and odd windows, one sample apart.
        for (int window : {0, 1, 2, 3, 37}) {
            const std::vector<double> fine = r.get_global_instantaneous_AFCL_series(-3, 1, 1400, window);
            for (int k = 0; k < 1400; ++k)
                ASSERT_EQ(fine[static_cast<std::size_t>(k)], r.get_global_instantaneous_AFCL_ptr(k - 3, window)) << window;
        }
        // Backwards in time gives the same values.
        const std::vector<double> back = r.get_global_instantaneous_AFCL_series(1343, -7, 200, 101);
        for (int k = 0; k < 200; ++k) EXPECT_EQ(back[static_cast<std::size_t>(k)], series[199 - static_cast<std::size_t>(k)]);
    }
}

TEST(PointRecordsSet, RegionalCycleLength) {
    Segments_List_Class list;
    list.Segments.clear();
    for (int id : {4, 9, 4, 12}) {  // id 4 twice: the last entry (2) counts
        Segment seg;
        seg.Id = id;
        list.Segments.push_back(seg);
    }
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> gap(5, 40), segment(-1, 13);
    Data_Point_Set_Class s;
    for (int i = 0; i < 40; ++i) {
        s.Data_Points.push_back(point(i));
        s.Data_Points.back().Segment_Id = segment(rng);
        std::vector<int> acts;
        int at = 0;
        for (int k = 0; k < 15; ++k) acts.push_back(at += gap(rng));
        if (i % 6 == 0) std::reverse(acts.begin(), acts.end());
        set_activations(s.Data_Points.back(), acts);
    }
    const std::vector<bool> mask = {true, true, true, false};
    const std::vector<std::vector<double>> series = s.get_regional_instantaneous_AFCL_series(0, 9, 60, mask, &list, 80);
    for (int k = 0; k < 60; ++k) {
        const int t = 9 * k;
        // Oracle: per entry, the global rule over the even points of that entry.
        const int half = static_cast<int>(std::trunc(80 * 0.5));
        std::vector<double> sum(4, 0.0), count(4, 0.0), expected(4, 0.0);
        for (std::size_t i = 0; i < s.Data_Points.size(); i += 2) {
            const int id = s.Data_Points[i].Segment_Id;
            int entry = -1;
            for (int e = 0; e < 4; ++e)
                if (list.Segments[static_cast<std::size_t>(e)].Id == id) entry = e;
            if (id <= 0 || entry < 0 || !mask[static_cast<std::size_t>(entry)]) continue;
            const auto& a = s.Data_Points[i].Roving_Signal.Local_Activations.Activations;
            for (std::size_t q = 1; q < a.size(); ++q)
                if (a[q - 1].Sample_Index > t - half && a[q].Sample_Index < t + half) {
                    sum[static_cast<std::size_t>(entry)] += a[q].Sample_Index - a[q - 1].Sample_Index;
                    count[static_cast<std::size_t>(entry)] += 1;
                }
        }
        for (int g = 0; g < 4; ++g)
            if (count[static_cast<std::size_t>(g)] > 0) expected[static_cast<std::size_t>(g)] = sum[static_cast<std::size_t>(g)] / count[static_cast<std::size_t>(g)];
        std::vector<double> out = {-1.0};  // shorter than the mask: grown
        s.get_regional_instantaneous_AFCL_ptr(t, mask, out, &list, 80);
        ASSERT_EQ(out.size(), 4u);
        for (int g = 0; g < 4; ++g) {
            EXPECT_DOUBLE_EQ(out[static_cast<std::size_t>(g)], expected[static_cast<std::size_t>(g)]) << t << " " << g;
            EXPECT_EQ(series[static_cast<std::size_t>(k)][static_cast<std::size_t>(g)], out[static_cast<std::size_t>(g)]);
        }
    }
    EXPECT_EQ(list.Segments[1].Id, 9);
}

TEST(PointRecordsSet, ValidCountAndPercentile) {
    const Table table = value_table();
    Data_Point_Set_Class s;
    EXPECT_EQ(s.get_percentile_of_value("V", table, 50.0), NO_VALUE);
    for (int i = 0; i < 101; ++i) s.Data_Points.push_back(point(i, i));
    for (int i = 0; i < 20; ++i) s.Data_Points.push_back(point(200 + i, NO_VALUE));
    s.Data_Points.push_back(Data_Point());  // no value at all: not counted, not read as 0
    EXPECT_EQ(s.get_valid_data_points_number("V", table), 101);
    // The percentile of the values that exist, as the histogram routines give it.
    std::vector<double> present;
    for (int i = 0; i < 101; ++i) present.push_back(i);
    Tamrel_Numerical_Library lib;
    double min = 0, max = 0, mean = 0, sd = 0, width = 0;
    lib.calculate_max_min_mean_SD_vec_double(present, &min, &max, &mean, &sd);
    const std::vector<int> histogram = lib.get_histogram(present, 0.0, true, &width);
    EXPECT_EQ(width, sd * 0.125);
    for (double percent : {10.0, 50.0, 90.0})
        EXPECT_EQ(s.get_percentile_of_value("V", table, percent),
                  lib.get_percentile_from_histogram(histogram, percent, min, width)) << percent;
    EXPECT_NEAR(s.get_percentile_of_value("V", table, 50.0), 50.0, 5.0);  // not dragged to -10000
    Data_Point_Set_Class missing;
    missing.Data_Points = {point(1, NO_VALUE)};
    EXPECT_EQ(missing.get_percentile_of_value("V", table, 50.0), NO_VALUE);
}

}  // namespace
