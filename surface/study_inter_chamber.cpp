// The inter-chamber coherence map of a study of two chambers: each point of one map
// against every 20th point of the other.
//
// The partners' phase terms are made once per run (in blocks that fit the partner terms
// budget), each point's own terms once, in the scratch of the worker that owns its block
// of points. A block runs through one chunk of samples of every partner before the next
// chunk, so that the chunks stay in cache. Each pair's samples are still summed in order,
// so every value has the bits of the pair taken alone, for any number of threads.

#include "numerics/index_checks.h"
#include "numerics/user_interaction.h"
#include "surface/egm_maps_frame.h"
#include "surface/egm_maps_phase_terms.h"
#include "surface/study.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace egm_maps;

namespace {

constexpr const char* INTER_CHAMBER_VALUE = "Inter-chamber coherence";
// Points of map a per work item.
constexpr std::size_t OWN_BLOCK = 16;
// Samples per chunk: 32 KB of terms per series.
constexpr std::size_t CHUNK_SAMPLES = 2048;

// Raises best[q] (q over the block's own terms) to the synchronisation with each partner.
void raise_to_partners(const std::vector<Phase_Terms>& own, const std::vector<Phase_Terms>& partners,
                       double* best) {
    const std::size_t P = partners.size();
    std::vector<double> sc(own.size() * P, 0.0);
    std::vector<double> ss(own.size() * P, 0.0);
    auto pair_length = [&](std::size_t q, std::size_t p) { return std::min(own[q].size(), partners[p].size()); };
    std::size_t longest = 0;
    for (const Phase_Terms& t : own) longest = std::max(longest, t.size());
    for (std::size_t from = 0; from < longest; from += CHUNK_SAMPLES)
        for (std::size_t p = 0; p < P; ++p)
            for (std::size_t q = 0; q < own.size(); ++q) {
                const std::size_t to = std::min(from + CHUNK_SAMPLES, pair_length(q, p));
                if (from < to) accumulate_pair(own[q], partners[p], from, to, sc[q * P + p], ss[q * P + p]);
            }
    for (std::size_t q = 0; q < own.size(); ++q)
        for (std::size_t p = 0; p < P; ++p)
            best[q] = std::max(best[q], synchronization_of_sums(sc[q * P + p], ss[q * P + p], pair_length(q, p)));
}

}  // namespace

void STUDY_Class::calculate_inter_chamber_coherence_map(int a, int b, int set_a, int set_b, double,
                                                        User_Interaction* ui) {
    if (!valid_index(a, Surfaces.size()) || !valid_index(b, Surfaces.size())) return;
    Surface_Class& map = Surfaces[static_cast<std::size_t>(a)];
    const std::size_t sets = map.Data_Point_Set.size();
    if (!valid_index(set_a, sets) || !valid_index(set_b, sets)) return;
    if (Surfaces[static_cast<std::size_t>(b)].Data_Point_Set.empty()) return;

    progress_add(ui, "Calculating Inter Chamber Coherence");
    progress_add(ui, "Calculating Inter Chamber Coherence");
    add_value_kind(map, INTER_CHAMBER_VALUE, "", false);

    const std::vector<Data_Point>& points = map.Data_Point_Set[0].Data_Points;
    const std::vector<Data_Point>& others = Surfaces[static_cast<std::size_t>(b)].Data_Point_Set[0].Data_Points;
    const std::size_t n = points.size();
    std::vector<std::size_t> partners;
    for (std::size_t j = 0; j < others.size(); j += INTER_CHAMBER_PARTNER_STEP) partners.push_back(j);
    std::size_t longest = 1;
    for (std::size_t j : partners) longest = std::max(longest, others[j].Roving_Signal.Phase_Samples.size());
    const std::size_t per_block = partners_per_block(longest);
    const int threads = worker_threads(map);
    const int own_blocks = static_cast<int>((n + OWN_BLOCK - 1) / OWN_BLOCK);
    const std::string prefix = "Calculating interchamber coherence of geo:" + std::to_string(a) + " Data point: ";

    std::vector<double> values(n, 0.0);
    std::vector<Phase_Terms> partner_terms;
    std::size_t first = 0;
    do {
        const std::size_t last = std::min(partners.size(), first + per_block);
        const bool final_block = last == partners.size();
        partner_terms.assign(last - first, Phase_Terms{});
        for_each_point(
            static_cast<int>(last - first), threads,
            [&](int p, Tamrel_Numerical_Library& library) {
                make_terms(others[partners[first + static_cast<std::size_t>(p)]].Roving_Signal.Phase_Samples, library,
                           partner_terms[static_cast<std::size_t>(p)]);
            },
            [](int) {}, ui);
        for_each_point(
            own_blocks, threads,
            [&](int block, Tamrel_Numerical_Library& library) {
                if (partner_terms.empty()) return;
                const std::size_t i0 = static_cast<std::size_t>(block) * OWN_BLOCK;
                std::vector<Phase_Terms> own(std::min(OWN_BLOCK, n - i0));
                for (std::size_t q = 0; q < own.size(); ++q)
                    make_terms(points[i0 + q].Roving_Signal.Phase_Samples, library, own[q]);
                raise_to_partners(own, partner_terms, values.data() + i0);
            },
            [&](int block) {
                if (!final_block) return;
                const std::size_t i0 = static_cast<std::size_t>(block) * OWN_BLOCK;
                for (std::size_t i = i0; i < std::min(n, i0 + OWN_BLOCK); ++i)
                    progress_replace(ui, progress_count(prefix, static_cast<long long>(i), static_cast<long long>(n)));
            },
            ui);
        first = last;
    } while (first < partners.size());
    partner_terms.clear();
    partner_terms.shrink_to_fit();
    store_values(map, 0, INTER_CHAMBER_VALUE, values);
}
