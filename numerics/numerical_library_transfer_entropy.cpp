// Transfer entropy and causality between event trains. Event lists hold ascending 1-based
// time steps. The transfer entropies count the time steps by the pattern of a few shifted
// event indicators; only the steps at which some indicator is 1 are visited (the cost is
// the number of events, not the duration), and the all-zero pattern gets the rest.

#include "numerics/numerical_library.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace {

// One shifted event stream: the steps e + shift of the events e of a series, restricted
// to 1 .. steps.
struct Shifted_Stream {
    const int* events = nullptr;
    std::int64_t count = 0;
    std::int64_t shift = 0;
    std::int64_t next = 0;  // index of the next event to use

    std::int64_t step_of(std::int64_t i) const { return static_cast<std::int64_t>(events[i]) + shift; }

    // Moves past every event whose step is not after `step`.
    void skip_through(std::int64_t step) {
        while (next < count && step_of(next) <= step) ++next;
    }
    bool has_next() const { return next < count; }
    std::int64_t next_step() const { return step_of(next); }
};

constexpr std::int64_t NO_STEP = std::numeric_limits<std::int64_t>::max();

// Counts the steps 1 .. steps by pattern: pattern bit j is set when stream j has an event
// at that step. counts must hold 2^streams zeros; pattern 0 gets the steps left over.
void count_patterns(std::vector<Shifted_Stream>& streams, std::int64_t steps,
                    std::vector<std::int64_t>& counts) {
    for (auto& s : streams) s.skip_through(0);
    std::int64_t visited = 0;
    for (;;) {
        std::int64_t step = NO_STEP;
        for (const auto& s : streams)
            if (s.has_next() && s.next_step() < step) step = s.next_step();
        if (step == NO_STEP || step > steps) break;
        std::size_t pattern = 0;
        for (std::size_t j = 0; j < streams.size(); ++j) {
            auto& s = streams[j];
            if (s.has_next() && s.next_step() == step) {
                pattern |= std::size_t{1} << j;
                s.skip_through(step);
            }
        }
        ++counts[pattern];
        ++visited;
    }
    counts[0] += steps - visited;
}

// The events of series s that exist: counts[s] of them, no more than the list holds.
Shifted_Stream stream_of(const std::vector<std::vector<int>>& series, const std::vector<int>& counts, int s,
                         std::int64_t shift) {
    Shifted_Stream stream;
    const auto& list = series[static_cast<std::size_t>(s)];
    std::int64_t c = counts[static_cast<std::size_t>(s)];
    if (c < 0) c = 0;
    if (c > static_cast<std::int64_t>(list.size())) c = static_cast<std::int64_t>(list.size());
    stream.events = list.data();
    stream.count = c;
    stream.shift = shift;
    return stream;
}

// sum over patterns P with count != 0 of p(P) log2(p(next | history, sender) / p(next | history)).
// The low `x_bits` bits of P are the receiver's next value (bit 0) and history; the
// remaining bits are the sender's history.
double transfer_entropy_of_counts(const std::vector<std::int64_t>& counts, int x_bits, std::int64_t steps) {
    const std::size_t patterns = counts.size();
    const std::size_t x_mask = (std::size_t{1} << x_bits) - 1;
    const std::size_t y_patterns = patterns >> x_bits;
    const double total = static_cast<double>(steps);
    double te = 0.0;
    for (std::size_t P = 0; P < patterns; ++P) {
        const std::int64_t c = counts[P];
        if (c == 0) continue;
        const double p_joint = static_cast<double>(c) / total;
        const double p_with_sender = static_cast<double>(c) / static_cast<double>(c + counts[P ^ 1]);
        const std::size_t x_part = P & x_mask;
        double s1 = 0.0;
        double s_flipped = 0.0;
        for (std::size_t yp = 0; yp < y_patterns; ++yp) {
            s1 += static_cast<double>(counts[x_part + (yp << x_bits)]);
            s_flipped += static_cast<double>(counts[(x_part ^ 1) + (yp << x_bits)]);
        }
        const double p_without_sender = s1 / (s1 + s_flipped);
        te += p_joint * std::log2(p_with_sender / p_without_sender);
    }
    return te;
}

bool valid_set(const std::vector<std::vector<int>>& series, int N, const std::vector<int>& counts) {
    return N > 0 && series.size() >= static_cast<std::size_t>(N) &&
           counts.size() >= static_cast<std::size_t>(N);
}

}  // namespace

std::vector<int> Tamrel_Numerical_Library::binary2asdf(const std::vector<int>& b) {
    std::vector<int> events;
    for (std::size_t i = 0; i < b.size(); ++i)
        if (b[i] == 1) events.push_back(static_cast<int>(i + 1));
    return events;
}

void Tamrel_Numerical_Library::get_Transfer_Entropy(const std::vector<int>& a, const std::vector<int>& b,
                                                    double* te_aa, double* te_ab, double* te_ba,
                                                    double* te_bb, int delay) {
    std::vector<std::vector<int>> series{binary2asdf(a), binary2asdf(b)};
    std::vector<int> counts{static_cast<int>(series[0].size()), static_cast<int>(series[1].size())};
    double result[4] = {0.0, 0.0, 0.0, 0.0};
    const int duration =
        a.size() > static_cast<std::size_t>(INT32_MAX) ? INT32_MAX : static_cast<int>(a.size());
    transent_1(series, 2, counts, delay, duration, result);
    *te_aa = result[0];
    *te_ab = result[1];
    *te_ba = result[2];
    *te_bb = result[3];
}

// Steps t = 1 .. T - delay; pattern bits: 0 receiver at t + delay (next), 1 receiver at
// t + delay - 1 (present), 2 sender at t (past).
void Tamrel_Numerical_Library::transent_1(const std::vector<std::vector<int>>& series, int N,
                                          const std::vector<int>& counts, int delay, int T, double* result) {
    if (!valid_set(series, N, counts)) return;
    const std::int64_t steps = static_cast<std::int64_t>(T) - delay;
    for (int y = 0; y < N; ++y) {
        for (int x = 0; x < N; ++x) {
            double te = 0.0;
            if (steps > 0) {
                std::vector<Shifted_Stream> streams{
                    stream_of(series, counts, x, -static_cast<std::int64_t>(delay)),
                    stream_of(series, counts, x, 1 - static_cast<std::int64_t>(delay)),
                    stream_of(series, counts, y, 0)};
                std::vector<std::int64_t> pattern_counts(8, 0);
                count_patterns(streams, steps, pattern_counts);
                te = transfer_entropy_of_counts(pattern_counts, 2, steps);
            }
            result[static_cast<std::size_t>(y) * static_cast<std::size_t>(N) + static_cast<std::size_t>(x)] =
                te;
        }
    }
}

// m = max(k + 1, l + delay); steps t = 1 .. T - m + 1. Receiver streams j = 0 .. k mark the
// steps at which x has an event at t + m - 1 - j (bit j); sender streams j = 0 .. l - 1
// mark the steps at which y has an event at t - j (bit k + 1 + j).
void Tamrel_Numerical_Library::transent_ho(const std::vector<std::vector<int>>& series, int N,
                                           const std::vector<int>& counts, int x_order, int y_order,
                                           int delay, int T, double* result) {
    if (!valid_set(series, N, counts)) return;
    const std::int64_t k = x_order;
    const std::int64_t l = y_order;
    const bool orders_ok = k >= 0 && l >= 0 && k + l + 1 <= 20;
    const std::int64_t m = orders_ok ? std::max<std::int64_t>(k + 1, l + delay) : 0;
    const std::int64_t steps = static_cast<std::int64_t>(T) - m + 1;
    for (int y = 0; y < N; ++y) {
        for (int x = 0; x < N; ++x) {
            double te = 0.0;
            if (orders_ok && steps > 0) {
                std::vector<Shifted_Stream> streams;
                for (std::int64_t j = 0; j <= k; ++j)
                    streams.push_back(stream_of(series, counts, x, -(m - 1 - j)));
                for (std::int64_t j = 0; j < l; ++j) streams.push_back(stream_of(series, counts, y, j));
                std::vector<std::int64_t> pattern_counts(std::size_t{1} << (k + l + 1), 0);
                count_patterns(streams, steps, pattern_counts);
                te = transfer_entropy_of_counts(pattern_counts, static_cast<int>(k + 1), steps);
            }
            result[static_cast<std::size_t>(y) * static_cast<std::size_t>(N) + static_cast<std::size_t>(x)] =
                te;
        }
    }
}

int Tamrel_Numerical_Library::get_number_of_words_causality_alphabet_method(const std::vector<int>& X,
                                                                            const std::vector<int>& Y,
                                                                            int L) {
    const std::int64_t nx = static_cast<std::int64_t>(X.size());
    const std::int64_t ny = static_cast<std::int64_t>(Y.size());
    if (L < 0 || nx <= L) return 0;
    const std::int64_t word = static_cast<std::int64_t>(L) + 2;
    int matching = 0;
    for (std::int64_t i = 0; i <= nx - L - 1; ++i) {
        if (i + word > nx) continue;
        // The Y event closest after X[i] (the first on ties), less than 100000 later.
        std::int64_t c = -1;
        std::int64_t best = 100000;
        for (std::int64_t j = 0; j < ny; ++j) {
            const std::int64_t d =
                static_cast<std::int64_t>(Y[static_cast<std::size_t>(j)]) - X[static_cast<std::size_t>(i)];
            if (d > 0 && d < best) {
                best = d;
                c = j;
            }
        }
        if (c < 0 || c + word > ny) continue;
        const int* xw = X.data() + i;
        const int* yw = Y.data() + c;
        bool agree = true;
        for (std::int64_t q = 1; q <= L && agree; ++q) {
            const std::int64_t px = static_cast<std::int64_t>(xw[q]) - xw[q - 1];
            const std::int64_t nx_ = static_cast<std::int64_t>(xw[q + 1]) - xw[q];
            const std::int64_t py = static_cast<std::int64_t>(yw[q]) - yw[q - 1];
            const std::int64_t ny_ = static_cast<std::int64_t>(yw[q + 1]) - yw[q];
            agree = (px >= nx_ && py >= ny_) || (px <= nx_ && py <= ny_);
        }
        if (agree) ++matching;
    }
    return matching;
}
