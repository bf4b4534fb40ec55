#include "surface/recurrence.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numeric>

#include "model/data_point_set.h"
#include "model/segments_list.h"
#include "numerics/conversions.h"
#include "numerics/no_value.h"
#include "numerics/pearson.h"
#include "numerics/phase_synchronization.h"
#include "numerics/simd_clones.h"
#include "surface/parallel_tasks.h"
#include "surface/pattern_cutoff.h"
#include "surface/surface.h"

namespace {

const std::vector<double>& series_of(const Data_Point& p, int type) {
    return type == RECURRENCE_MPC ? p.Roving_Signal.Phase_Samples : p.Roving_Signal.Samples;
}

bool has_series(const Data_Point& p, int type, std::size_t L) {
    const Electrogram& e = p.Roving_Signal;
    if (type == RECURRENCE_MPC && e.Phase_Samples.size() < e.Samples.size()) return false;
    return series_of(p, type).size() >= L;
}

// The moments' vectors into rows (N rows of P values, row i at rows + i * P), unwrapped
// for MPC.
void gather_moment_vectors(const Data_Point_Set_Class& set, const std::vector<std::size_t>& points, int N, int type,
                           std::size_t L, double* rows) {
    const std::size_t P = points.size();
    std::vector<std::size_t> moments(static_cast<std::size_t>(N));
    for (int i = 0; i < N; ++i)
        moments[static_cast<std::size_t>(i)] =
            static_cast<std::size_t>(static_cast<double>(i) / N * static_cast<double>(L));
    // Point by point: each point's series is read forward, N samples in order.
    for (std::size_t p = 0; p < P; ++p) {
        const std::vector<double>& series = series_of(set.Data_Points[points[p]], type);
        for (std::size_t i = 0; i < moments.size(); ++i) rows[i * P + p] = series[moments[i]];
    }
    if (type == RECURRENCE_MPC)
        for (std::size_t i = 0; i < moments.size(); ++i) unwrap_phase_in_place(rows + i * P, P);
}

// One moment's phases as their cosines and sines: exp(i u) once per phase, so that a pair
// needs only products (cos(a - b) = cos a cos b + sin a sin b, sin(a - b) = sin a cos b -
// cos a sin b). True when every phase is finite.
bool unit_phasors(const double* phases, std::size_t P, double* cosines, double* sines) {
    bool finite = true;
    for (std::size_t k = 0; k < P; ++k) {
#if defined(__GLIBC__)
        ::sincos(phases[k], &sines[k], &cosines[k]);
#else
        cosines[k] = std::cos(phases[k]);
        sines[k] = std::sin(phases[k]);
#endif
        finite = finite && std::isfinite(phases[k]);
    }
    return finite;
}

using Double_Quad = double __attribute__((vector_size(32)));

// The mean phase coherence |sum of exp(i (a_k - b_k))| / P of two moments, the sums taken
// in four lanes of two interleaved groups each and added at the end; the order is fixed,
// so the value does not depend on the thread or the pair's place in the diagram.
ZENTREL_SIMD_CLONES
double coherence_of_phasors(const double* __restrict ac, const double* __restrict as, const double* __restrict bc,
                            const double* __restrict bs, std::size_t P) {
    Double_Quad c0 = {0.0, 0.0, 0.0, 0.0}, c1 = c0, s0 = c0, s1 = c0;
    std::size_t k = 0;
    for (; k + 8 <= P; k += 8) {
        // (Loaded by memcpy: the vectors need not be aligned.)
        Double_Quad a0, a1, b0, b1, x0, x1, y0, y1;
        std::memcpy(&a0, ac + k, sizeof a0);
        std::memcpy(&a1, ac + k + 4, sizeof a1);
        std::memcpy(&b0, bc + k, sizeof b0);
        std::memcpy(&b1, bc + k + 4, sizeof b1);
        std::memcpy(&x0, as + k, sizeof x0);
        std::memcpy(&x1, as + k + 4, sizeof x1);
        std::memcpy(&y0, bs + k, sizeof y0);
        std::memcpy(&y1, bs + k + 4, sizeof y1);
        c0 += a0 * b0 + x0 * y0;
        c1 += a1 * b1 + x1 * y1;
        s0 += x0 * b0 - a0 * y0;
        s1 += x1 * b1 - a1 * y1;
    }
    const Double_Quad c = c0 + c1, s = s0 + s1;
    double sc = (c[0] + c[1]) + (c[2] + c[3]);
    double ss = (s[0] + s[1]) + (s[2] + s[3]);
    for (; k < P; ++k) {
        sc += ac[k] * bc[k] + as[k] * bs[k];
        ss += as[k] * bc[k] - ac[k] * bs[k];
    }
    return std::sqrt(sc * sc + ss * ss) / static_cast<double>(P);
}

}  // namespace

int recurrence_series_length(const Data_Point_Set_Class& set, int type) {
    if (set.Data_Points.empty()) return 0;
    return static_cast<int>(std::min<std::size_t>(series_of(set.Data_Points.front(), type).size(), INT32_MAX));
}

namespace {

Recurrence_Status fill_recurrence_diagram(const Data_Point_Set_Class& set, const Recurrence_Point_Selection& selection,
                                          int N, int type, Matrix_2D& diagram, std::vector<double>& work,
                                          std::size_t workers) {
    if (N > MAX_RECURRENCE_DIAGRAM_SIZE) return {0, RECURRENCE_SIZE_REFUSAL};
    diagram.create_matrix(N, N);
    const std::size_t L = static_cast<std::size_t>(recurrence_series_length(set, type));
    if (set.Data_Points.empty() || L == 0) return {0, RECURRENCE_DATA_REFUSAL};
    std::vector<std::size_t> points;
    for (std::size_t k = 0; k < set.Data_Points.size(); ++k) {
        const Data_Point& p = set.Data_Points[k];
        if (selection.Segment_Id && p.Segment_Id != *selection.Segment_Id) continue;
        if (!has_series(p, type, L)) return {0, RECURRENCE_DATA_REFUSAL};
        points.push_back(k);
    }
    if (N <= 0 || points.empty()) return {};
    // The work space: the moments' vectors (N x P), then for MPC their cosines and sines
    // (N x P each). Its old contents are never read: every value is written first.
    const std::size_t n = static_cast<std::size_t>(N);
    const std::size_t P = points.size();
    const std::size_t block = n * P;
    const std::size_t needed = type == RECURRENCE_MPC ? 3 * block : block;
    if (work.size() < needed) {
        std::vector<double>().swap(work);  // the old buffer goes before the new one comes
        work.resize(needed);
    }
    double* const rows = work.data();
    gather_moment_vectors(set, points, N, type, L, rows);
    const auto row = [&](std::size_t i) { return rows + i * P; };
    // MPC: each moment's phasors and whether its phases are finite. Correlation: each
    // moment centred once, in place of its values; a pair's coefficient is then that of
    // correlation_coef_vec.
    double* const cosines = type == RECURRENCE_MPC ? rows + block : nullptr;
    double* const sines = type == RECURRENCE_MPC ? rows + 2 * block : nullptr;
    std::vector<char> finite(n, 1);
    std::vector<Centred_Sums> centred(type == RECURRENCE_MPC ? 0 : n);
    for (std::size_t i = 0; i < n; ++i) {
        if (type == RECURRENCE_MPC) finite[i] = unit_phasors(row(i), P, cosines + i * P, sines + i * P);
        else centred[i] = centre_in_place(row(i), P);
    }
    // Row i holds the pairs (i, 0..i); rows are handed out from both ends so that the
    // tasks carry similar work. Two equal moments (the diagonal, and moments that share a
    // sample) have phase differences of exactly 0: a coherence of exactly 1, as the phase
    // synchronisation gives it (no number when a phase is not finite).
    const auto value = [&](std::size_t i, std::size_t j) {
        if (type != RECURRENCE_MPC) return pearson_of_deviations(row(i), centred[i], row(j), centred[j], P);
        if (i == j || std::equal(row(i), row(i) + P, row(j)))
            return finite[i] ? 1.0 : std::numeric_limits<double>::quiet_NaN();
        return coherence_of_phasors(cosines + i * P, sines + i * P, cosines + j * P, sines + j * P, P);
    };
    const std::size_t threads = std::min(workers == 0 ? available_cores() : workers, n);
    run_tasks(n, threads, [&](std::size_t, std::size_t task) {
        const std::size_t i = task % 2 == 0 ? task / 2 : n - 1 - task / 2;
        for (std::size_t j = 0; j <= i; ++j) {
            const double v = value(i, j);
            diagram.set_value(static_cast<std::int64_t>(i), static_cast<std::int64_t>(j), v);
            diagram.set_value(static_cast<std::int64_t>(j), static_cast<std::int64_t>(i), v);
        }
    });
    return {static_cast<int>(P), ""};
}

}  // namespace

Recurrence_Status compute_recurrence_diagram(const Data_Point_Set_Class& set, const Recurrence_Point_Selection& selection,
                                             int N, int type, Recurrence_Diagram_Class& diagram, std::size_t workers) {
    return fill_recurrence_diagram(set, selection, N, type, diagram.Diagram, diagram.Fill_Work, workers);
}

Recurrence_Status compute_recurrence_diagram(const Data_Point_Set_Class& set, const Recurrence_Point_Selection& selection,
                                             int N, int type, Matrix_2D& diagram, std::size_t workers) {
    std::vector<double> work;
    return fill_recurrence_diagram(set, selection, N, type, diagram, work, workers);
}

std::optional<int> region_segment_id(const Segments_List_Class& list, const std::string& name) {
    const int index = list.get_segment_ptr_from_name(name);
    if (index < 0) return std::nullopt;
    return list.Segments[static_cast<std::size_t>(index)].Id;
}

const std::vector<std::string>& recurrence_region_names(int geometry) {
    static const std::vector<std::string> la = {"Anterior_LA", "Septal_LA", "Lateral_LA",
                                                "Roof_LA",     "Posterior_LA", "Inferior_LA"};
    static const std::vector<std::string> ra = {"Anterior_RA", "Septal_RA", "Lateral_RA", "Posterior_RA"};
    static const std::vector<std::string> none;
    return geometry == 0 ? la : geometry == 1 ? ra : none;
}

//---- Pattern words -----------------------------------------------------------------------

std::vector<int> following_occurrences(const Surface_Class& map, const std::vector<Phase_Singularity_Class>& list,
                                       double max_distance, long max_gap) {
    const std::size_t n = list.size();
    std::vector<int> followers(n, -1);
    const std::size_t node_count = map.Surface_Node_Set.size();
    const auto valid = [&](const Phase_Singularity_Class& o) {
        return o.Central_Node_Ptr >= 0 && static_cast<std::size_t>(o.Central_Node_Ptr) < node_count;
    };
    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return list[a].Start_Ptr < list[b].Start_Ptr; });
    for (std::size_t k = 0; k < n; ++k) {
        const Phase_Singularity_Class& base = list[k];
        if (!valid(base)) continue;
        const auto& p = map.Surface_Node_Set[static_cast<std::size_t>(base.Central_Node_Ptr)].Position;
        auto s = std::lower_bound(order.begin(), order.end(), base.Start_Ptr,
                                  [&](std::size_t a, std::int32_t start) { return list[a].Start_Ptr < start; });
        for (; s != order.end(); ++s) {
            if (*s == k) continue;
            const Phase_Singularity_Class& o = list[*s];
            const long gap = static_cast<long>(o.Start_Ptr) - base.Start_Ptr;
            if (gap >= max_gap) break;
            if (!valid(o)) continue;
            const auto& q = map.Surface_Node_Set[static_cast<std::size_t>(o.Central_Node_Ptr)].Position;
            const double d = std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) +
                                       (p[2] - q[2]) * (p[2] - q[2]));
            if (!(d < max_distance)) continue;
            followers[k] = static_cast<int>(*s);
            break;
        }
    }
    return followers;
}

namespace {

// trunc(x) as a sample count, saturating; NaN gives no interval at all.
long interval_samples(double x) {
    if (std::isnan(x)) return 0;
    if (x >= 9.0e18) return INT64_MAX;
    if (x <= -9.0e18) return INT64_MIN;
    return static_cast<long>(std::trunc(x));
}

}  // namespace

std::string count_pattern_words(Surface_Class& map, int L, double max_distance, double max_interval,
                                std::optional<int> segment, Symbolic_Dynamics_Class& words) {
    if (L > MAX_PATTERN_WORD_LENGTH) return WORD_LENGTH_REFUSAL;
    words.Alphabet.clear();
    for (const std::string& kind : PATTERN_KINDS) words.Alphabet.push_back(Letter_class{kind});
    words.Word_Length = L;
    words.generate_words_list();
    std::vector<Phase_Singularity_Class> combined;
    std::vector<int> letter;  // alphabet number of each entry of combined
    for (std::size_t kind = 0; kind < PATTERN_KINDS.size(); ++kind)
        for (Phase_Singularity_Class& o : *map.occurrences_of_kind(PATTERN_KINDS[kind])) {
            if (o.Deleted || (segment && !map.is_node_part_of_segment(o.Central_Node_Ptr, *segment))) continue;
            o.Name = PATTERN_KINDS[kind];
            combined.push_back(o);
            letter.push_back(static_cast<int>(kind));
        }
    if (L != 2 && L != 3) return "";
    const std::vector<int> next = following_occurrences(map, combined, max_distance, interval_samples(max_interval));
    for (std::size_t k = 0; k < combined.size(); ++k) {
        const int first = next[k];
        if (first < 0) continue;
        // Word number: letter p times 3^p, the first letter varying fastest.
        int w = letter[k] + 3 * letter[static_cast<std::size_t>(first)];
        if (L == 3) {
            const int second = next[static_cast<std::size_t>(first)];
            if (second < 0) continue;
            w += 9 * letter[static_cast<std::size_t>(second)];
        }
        ++words.Words[static_cast<std::size_t>(w)].Count;
    }
    return "";
}

std::string pattern_words_title(Surface_Class& map, int geometry, double max_distance, double max_interval,
                                double time_step, Symbolic_Dynamics_Class& words) {
    std::string title = geometry == 0 ? "LA " : "RA ";
    title += " (LIA count= " + std::to_string(map.get_number_of_occurrences("LIA")) +
             ", LRA count= " + std::to_string(map.get_number_of_occurrences("LRA")) +
             ", Focal count= " + std::to_string(map.get_number_of_occurrences("Focal")) + ")";
    title += " Shannon= " + format_double(words.get_shannon_entropy_of_words_occurrences(), 3);
    if (max_distance < 1000.0)
        title += " Range= " + format_double(max_distance, 3) + " mm, Interval=" +
                 format_double(max_interval * time_step, 3) + " ms";
    return title;
}
