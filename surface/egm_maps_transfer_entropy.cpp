// Transfer-entropy maps over the activation trains of the data points.
//
// The train of a point is 1 on the 20 samples from each roving activation but the last.
// The strength of the ordered pair (P, Q) is TE(P -> Q) - TE(Q -> P), both over the
// duration of P's train, with the delayed order-1 transfer entropy of the numerical
// library. TE(y -> x) counts, over the steps t = 1 .. S (S = duration - delay), the
// patterns of three indicators: x at t + delay ("next"), x at t + delay - 1 ("present")
// and y at t. Here each train is packed once into bit words indexed by t, so that the
// counts of a pair are a few AND and popcount passes; the single-train counts come from
// the event lists. The entropy is then formed from the counts exactly as the library
// forms it, so every strength is bit-identical to the library's.

#include "numerics/conversions.h"
#include "numerics/user_interaction.h"
#include "surface/egm_maps_frame.h"
#include "surface/surface.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <thread>

using namespace egm_maps;

namespace {

// The trains of a set of points, packed for pair counts.
class Train_Set {
public:
    Train_Set(const std::vector<Data_Point>& points, int delay, Tamrel_Numerical_Library& library) : delay_(delay) {
        const std::size_t n = points.size();
        events_.resize(n);
        runs_.resize(n);
        length_.resize(n);
        std::int64_t longest = 0;
        for (std::size_t p = 0; p < n; ++p) {
            const Electrogram& egm = points[p].Roving_Signal;
            const std::vector<int> train =
                library.create_01_signal_from_egm(egm.Samples, egm.Local_Activations.Activations, TE_TRAIN_WIDTH);
            events_[p] = library.binary2asdf(train);
            for (std::size_t k = 1; k < events_[p].size(); ++k)
                if (events_[p][k] == events_[p][k - 1] + 1) runs_[p].push_back(events_[p][k]);
            length_[p] = static_cast<std::int64_t>(std::min<std::size_t>(train.size(), INT32_MAX));
            longest = std::max(longest, length_[p]);
        }
        // Bits t = 0 .. longest: every sender indicator is 0 beyond its own length.
        words_ = static_cast<std::size_t>(longest / 64 + 1);
        sender_.assign(n * words_, 0);
        next_.assign(n * words_, 0);
        present_.assign(n * words_, 0);
        both_.assign(n * words_, 0);
        for (std::size_t p = 0; p < n; ++p) {
            std::uint64_t* y = &sender_[p * words_];
            std::uint64_t* nx = &next_[p * words_];
            std::uint64_t* pr = &present_[p * words_];
            for (int e : events_[p]) {
                set_bit(y, e, longest);
                set_bit(nx, static_cast<std::int64_t>(e) - delay_, longest);
                set_bit(pr, static_cast<std::int64_t>(e) - delay_ + 1, longest);
            }
            std::uint64_t* b = &both_[p * words_];
            for (std::size_t w = 0; w < words_; ++w) b[w] = nx[w] & pr[w];
        }
    }

    std::size_t size() const { return length_.size(); }
    std::int64_t length(std::size_t p) const { return length_[p]; }

    // The strength of the ordered pair (a, b): TE(a -> b) - TE(b -> a) over a's duration.
    double strength(std::size_t a, std::size_t b) const {
        const std::int64_t S = length_[a] - delay_;
        if (S <= 0) return 0.0;
        return transfer_entropy(a, b, S) - transfer_entropy(b, a, S);
    }

private:
    static void set_bit(std::uint64_t* words, std::int64_t t, std::int64_t last) {
        if (t < 1 || t > last) return;
        words[static_cast<std::size_t>(t / 64)] |= std::uint64_t{1} << (t % 64);
    }

    // Events of point p with lo <= e <= hi in a sorted list.
    static std::int64_t count_between(const std::vector<int>& list, std::int64_t lo, std::int64_t hi) {
        if (hi < lo) return 0;
        const auto first = std::lower_bound(list.begin(), list.end(), lo,
                                            [](int e, std::int64_t v) { return static_cast<std::int64_t>(e) < v; });
        const auto last = std::upper_bound(list.begin(), list.end(), hi,
                                           [](std::int64_t v, int e) { return v < static_cast<std::int64_t>(e); });
        return last > first ? last - first : 0;
    }

    struct Pair_Counts {
        std::int64_t yn = 0, yp = 0, ynp = 0;
    };

    template <bool Hardware>
    [[gnu::always_inline]] static inline Pair_Counts and_counts_body(const std::uint64_t* y, const std::uint64_t* nx,
                                                                     const std::uint64_t* pr,
                                                                     const std::uint64_t* b, std::int64_t limit) {
        Pair_Counts c;
        const std::size_t last_word = static_cast<std::size_t>(limit / 64);
        for (std::size_t w = 0; w <= last_word; ++w) {
            std::uint64_t yw = y[w];
            if (w == last_word) {
                const int bits = static_cast<int>(limit % 64) + 1;  // bits 0 .. limit % 64
                if (bits < 64) yw &= (std::uint64_t{1} << bits) - 1;
            }
            c.yn += __builtin_popcountll(yw & nx[w]);
            c.yp += __builtin_popcountll(yw & pr[w]);
            c.ynp += __builtin_popcountll(yw & b[w]);
        }
        return c;
    }
    [[gnu::target("popcnt")]] static Pair_Counts and_counts_popcnt(const std::uint64_t* y, const std::uint64_t* nx,
                                                                   const std::uint64_t* pr, const std::uint64_t* b,
                                                                   std::int64_t limit) {
        return and_counts_body<true>(y, nx, pr, b, limit);
    }
    static Pair_Counts and_counts_generic(const std::uint64_t* y, const std::uint64_t* nx, const std::uint64_t* pr,
                                          const std::uint64_t* b, std::int64_t limit) {
        return and_counts_body<false>(y, nx, pr, b, limit);
    }

    // TE(y -> x) in bits over the steps 1 .. S (S > 0).
    double transfer_entropy(std::size_t y, std::size_t x, std::int64_t S) const {
        static const bool hardware = __builtin_cpu_supports("popcnt");
        const std::int64_t d = delay_;
        // Single-train counts over the steps: y at t, x at t + d, x at t + d - 1, both.
        const std::int64_t cY = count_between(events_[y], 1, S);
        const std::int64_t cN = count_between(events_[x], 1 + d, S + d);
        const std::int64_t cP = count_between(events_[x], d, S + d - 1);
        const std::int64_t cNP = count_between(runs_[x], 1 + d, S + d);
        // Pair counts: y is 0 beyond its own length.
        const std::int64_t limit = std::min(S, length_[y]);
        Pair_Counts pc;
        if (limit >= 1) {
            const std::uint64_t* yw = &sender_[y * words_];
            const std::uint64_t* nw = &next_[x * words_];
            const std::uint64_t* pw = &present_[x * words_];
            const std::uint64_t* bw = &both_[x * words_];
            pc = hardware ? and_counts_popcnt(yw, nw, pw, bw, limit) : and_counts_generic(yw, nw, pw, bw, limit);
        }
        // Pattern bits: 0 next, 1 present, 2 sender.
        std::int64_t counts[8];
        counts[7] = pc.ynp;
        counts[3] = cNP - pc.ynp;
        counts[5] = pc.yn - pc.ynp;
        counts[6] = pc.yp - pc.ynp;
        counts[1] = cN - cNP - pc.yn + pc.ynp;
        counts[2] = cP - cNP - pc.yp + pc.ynp;
        counts[4] = cY - pc.yn - pc.yp + pc.ynp;
        counts[0] = S - (counts[1] + counts[2] + counts[3] + counts[4] + counts[5] + counts[6] + counts[7]);
        return entropy_of_counts(counts, S);
    }

    // The library's sum over patterns of p(P) log2(p(next | present, sender) /
    // p(next | present)), term by term in the same order.
    static double entropy_of_counts(const std::int64_t (&counts)[8], std::int64_t steps) {
        const double total = static_cast<double>(steps);
        double te = 0.0;
        for (std::size_t P = 0; P < 8; ++P) {
            const std::int64_t c = counts[P];
            if (c == 0) continue;
            const double p_joint = static_cast<double>(c) / total;
            const double p_with_sender = static_cast<double>(c) / static_cast<double>(c + counts[P ^ 1]);
            const std::size_t x_part = P & 3;
            double s1 = 0.0;
            double s_flipped = 0.0;
            for (std::size_t yp = 0; yp < 2; ++yp) {
                s1 += static_cast<double>(counts[x_part + (yp << 2)]);
                s_flipped += static_cast<double>(counts[(x_part ^ 1) + (yp << 2)]);
            }
            const double p_without_sender = s1 / (s1 + s_flipped);
            te += p_joint * std::log2(p_with_sender / p_without_sender);
        }
        return te;
    }

    std::int64_t delay_;
    std::vector<std::vector<int>> events_;  // 1-based positions of the ones
    std::vector<std::vector<int>> runs_;    // events whose previous sample is an event too
    std::vector<std::int64_t> length_;
    std::size_t words_ = 0;
    std::vector<std::uint64_t> sender_;   // bit t: train[t - 1]
    std::vector<std::uint64_t> next_;     // bit t: train[t + delay - 1]
    std::vector<std::uint64_t> present_;  // bit t: train[t + delay - 2]
    std::vector<std::uint64_t> both_;     // next & present
};

// Index of the unordered pair (a, b), a < b, among n points, row after row.
std::size_t pair_index(std::size_t a, std::size_t b, std::size_t n) { return a * n - a * (a + 1) / 2 + (b - a - 1); }

// Seconds the pair loop of the sourcing map takes on `threads` workers, from a timed
// sample of pairs.
double estimate_seconds(const Train_Set& trains, int threads) {
    const std::size_t n = trains.size();
    if (n < 2) return 0.0;
    const std::size_t sample_points = std::min<std::size_t>(n, 24);
    const auto start = std::chrono::steady_clock::now();
    std::size_t timed = 0;
    volatile double sink = 0.0;
    for (std::size_t a = 0; a < sample_points; ++a)
        for (std::size_t b = a + 1; b < sample_points; ++b) {
            sink = sink + trains.strength(a, b);
            ++timed;
        }
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double pairs = static_cast<double>(n) * static_cast<double>(n - 1) / 2.0;
    return elapsed / static_cast<double>(timed) * pairs / static_cast<double>(std::max(threads, 1));
}

std::string fixed_one_decimal(double x) {
    char buffer[64];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::fixed, 1);
    return std::string(buffer, r.ptr);
}

}  // namespace

std::string Surface_Class::calculate_TE_map(int set, Computational_Module_Class*, int delay, User_Interaction* ui) {
    const int n = points_in(*this, set);
    if (static_cast<std::size_t>(n) != Surface_Node_Set.size() && ui) ui->message(NODE_COUNT_MESSAGE);
    const char* names[4] = {"Transfer entropy x", "Transfer entropy y", "Transfer entropy z", "Transfer entropy Amp"};
    int kinds[4];
    for (int k = 0; k < 4; ++k) kinds[k] = add_value_kind(*this, names[k], "", true);
    if (n > 0) {
        auto& points = Data_Point_Set[static_cast<std::size_t>(set)].Data_Points;
        const Train_Set trains(points, delay, Numerical_Library);
        // Per point: x, y, z, amplitude; written only where a ring node gives a positive strength.
        std::vector<std::array<double, 4>> results(static_cast<std::size_t>(n));
        std::vector<unsigned char> found(static_cast<std::size_t>(n), 0);
        for_each_point(
            n, worker_threads(*this),
            [&](int o, Tamrel_Numerical_Library& library) {
                const Data_Point& point = points[static_cast<std::size_t>(o)];
                int best = -1;
                double B = 0.0;
                for (int c : point.Closest_Nodes) {
                    if (c < 0 || c >= n) continue;
                    const double G = trains.strength(static_cast<std::size_t>(c), static_cast<std::size_t>(o));
                    if (G > B) {
                        B = G;
                        best = c;
                    }
                }
                if (best < 0) return;
                const auto& pb = points[static_cast<std::size_t>(best)].Position;
                const auto& po = point.Position;
                const double dx = pb[0] - po[0], dy = pb[1] - po[1], dz = pb[2] - po[2];
                const double D = std::sqrt(dx * dx + dy * dy + dz * dz);
                const double q = D == 0.0 ? 1.0 : D;
                const double sgn = library.sign(B);
                results[static_cast<std::size_t>(o)] = {sgn * dx / q, sgn * dy / q, sgn * dz / q, B * 1000.0};
                found[static_cast<std::size_t>(o)] = 1;
            },
            [&](int i) { progress_counter(ui, "Processing dp: ", i, n); }, ui);
        auto& table = Values_List.get_values_table_ref();
        for (int o = 0; o < n; ++o) {
            if (!found[static_cast<std::size_t>(o)]) continue;
            for (int k = 0; k < 4; ++k)
                points[static_cast<std::size_t>(o)].set_value(names[k], results[static_cast<std::size_t>(o)][k], table);
        }
    }
    complete_value(*this, set, kinds[3], ui);
    for (int k = 0; k < 3; ++k) complete_value(*this, set, kinds[k], ui);
    return names[3];
}

std::string Surface_Class::calculate_TE_map_vs_DP(int set, int reference_point, Computational_Module_Class*, int delay,
                                                  User_Interaction* ui) {
    const std::string name = "Transfer entropy Amp";
    const int current = Current_Data_Points_Set_Ptr;
    const int n_current = points_in(*this, current);
    if (set_index_valid(*this, current) && (reference_point < 0 || reference_point >= n_current)) {
        if (ui) ui->message("Reference data point not in the current set.");
        return "";
    }
    if (static_cast<std::size_t>(n_current) != Surface_Node_Set.size() && ui) ui->message(NODE_COUNT_MESSAGE);
    const int kind = add_value_kind(*this, name, "", true);
    if (n_current > 0) {
        auto& points = Data_Point_Set[static_cast<std::size_t>(current)].Data_Points;
        const Train_Set trains(points, delay, Numerical_Library);
        const int n_progress = set_index_valid(*this, set) ? points_in(*this, set) : n_current;
        std::vector<double> values(static_cast<std::size_t>(n_current), 0.0);
        for_each_point(
            n_current, worker_threads(*this),
            [&](int i, Tamrel_Numerical_Library&) {
                if (i == reference_point) return;
                values[static_cast<std::size_t>(i)] =
                    trains.strength(static_cast<std::size_t>(reference_point), static_cast<std::size_t>(i)) * 1000.0;
            },
            [&](int i) {
                if (i != reference_point) progress_counter(ui, "Processing dp: ", i, n_progress);
            },
            ui);
        auto& table = Values_List.get_values_table_ref();
        for (int i = 0; i < n_current; ++i)
            if (i != reference_point)
                points[static_cast<std::size_t>(i)].set_value(name, values[static_cast<std::size_t>(i)], table);
    }
    complete_value(*this, set, kind, ui);
    return name;
}

double Surface_Class::estimate_sourcing_TE_map_seconds(int set, int delay) const {
    const Data_Point_Set_Class* s = set_at(*this, set);
    if (!s || s->Data_Points.size() < 2) return 0.0;
    Tamrel_Numerical_Library library;
    const Train_Set trains(s->Data_Points, delay, library);
    return estimate_seconds(trains, worker_threads(*this));
}

std::string Surface_Class::calculate_sourcing_TE_map(int set, Computational_Module_Class*, int delay,
                                                     User_Interaction* ui, bool only_log_estimate) {
    const std::string name = "TE Sourcing";
    const int n = points_in(*this, set);
    if (static_cast<std::size_t>(n) != Surface_Node_Set.size() && ui) ui->message(NODE_COUNT_MESSAGE);
    if (n < 1) {
        const int kind = add_value_kind(*this, name, "", true);
        complete_value(*this, set, kind, ui);
        return name;
    }
    auto& points = Data_Point_Set[static_cast<std::size_t>(set)].Data_Points;
    const Train_Set trains(points, delay, Numerical_Library);
    const int threads = worker_threads(*this);

    const double seconds = estimate_seconds(trains, threads);
    const std::string minutes = fixed_one_decimal(seconds / 60.0);
    const double ordered_pairs = static_cast<double>(n) * static_cast<double>(n - 1);
    progress_add(ui, "TE sourcing: " + format_double(ordered_pairs) + " pairs, about " + minutes + " min");
    if (ui && !only_log_estimate && seconds > TE_Sourcing_Ask_Above_Seconds &&
        ui->question("Transfer entropy sourcing will take about " + minutes + " minutes. Continue?",
                     User_Interaction::Buttons::Yes_No) != User_Interaction::Answer::Yes)
        return "";

    // The estimate stays in the log: the point lines replace a line of their own.
    progress_add(ui, progress_count("Processing dp: ", 0, n));
    const int kind = add_value_kind(*this, name, "", true);
    const std::size_t N = static_cast<std::size_t>(n);
    // s(a, b) for a < b; s(b, a) is its negative when both trains have one length.
    std::vector<double> upper(N * (N - 1) / 2);
    for_each_point(
        n, threads,
        [&](int a, Tamrel_Numerical_Library&) {
            const std::size_t A = static_cast<std::size_t>(a);
            for (std::size_t b = A + 1; b < N; ++b) upper[pair_index(A, b, N)] = trains.strength(A, b);
        },
        [](int) {}, ui);
    std::vector<double> values(N, 0.0);
    for_each_point(
        n, threads,
        [&](int i, Tamrel_Numerical_Library&) {
            const std::size_t I = static_cast<std::size_t>(i);
            double sum = 0.0;
            int count = 0;
            for (std::size_t j = 0; j < N; ++j) {
                if (j == I) continue;
                double s = 0.0;
                if (j < I) s = upper[pair_index(j, I, N)];
                else if (trains.length(j) == trains.length(I)) s = -upper[pair_index(I, j, N)];
                else s = trains.strength(j, I);
                sum += s;
                ++count;
            }
            values[I] = count > 0 ? sum / static_cast<double>(count) : 0.0;
        },
        [&](int i) { progress_counter(ui, "Processing dp: ", i, n); }, ui);
    store_values(*this, set, name, values);
    complete_value(*this, set, kind, ui);
    return name;
}
