// The pattern cutoff procedure, its passes over the three kinds, the LIA %time
// histogram over growing cutoffs and the onset index the static-map rebuilds read.

#include "surface/pattern_cutoff.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "numerics/conversions.h"
#include "numerics/no_value.h"
#include "surface/parallel_tasks.h"

namespace {

constexpr double FOCAL_COHERENCE_PERCENT = 80.0;

// Position of the kind in the index; -1 for another text.
int kind_slot(const std::string& kind) {
    // The match is exact and case-sensitive. The numbers must agree with slot_flags, since the
    // constructor fills onsets_ by slot and onsets() reads it back through this function.
    if (kind == "LIA") return 0;
    if (kind == "LRA") return 1;
    if (kind == "Focal") return 2;
    return -1;
}

// Any slot other than 0 or 1 yields the Focal flags, so a -1 from kind_slot must be filtered out
// before calling.
const std::vector<std::uint8_t>& slot_flags(const Geometry_Vertex& node, int slot) {
    return slot == 0 ? node.LIA_Flags : slot == 1 ? node.LRA_Flags : node.Focal_Flags;
}

// Onsets of one flag vector: i >= 1 with flags[i - 1] == 0 and flags[i] in 1..127. Runs
// of zero bytes are skipped eight at a time.
void collect_onsets(const std::vector<std::uint8_t>& flags, std::vector<std::int32_t>& out) {
    // The cap keeps every stored index below INT32_MAX, so it fits int32 and a start clamped to
    // INT32_MAX in count() matches no onset.
    const std::size_t n = std::min<std::size_t>(flags.size(), static_cast<std::size_t>(INT32_MAX));
    const std::uint8_t* f = flags.data();
    std::size_t i = 1;
    while (i < n) {
        // Eight zero bytes from i on hold no onset, whatever f[i - 1] is. After the jump f[i - 1]
        // is the last of those zeros, so an onset right behind the run is still found. The last
        // few bytes, fewer than eight, are tested singly.
        if (i + 8 <= n) {
            std::uint64_t word;
            std::memcpy(&word, f + i, sizeof word);
            if (word == 0) {
                i += 8;
                continue;
            }
        }
        // The flags 0 0 1 1 0 1 give the onsets 2 and 5. A byte of 128 or more reads as negative
        // and starts nothing, yet it is not zero either, so 0 200 5 gives none. Index 0 has no
        // predecessor and never counts.
        if (f[i - 1] == 0 && static_cast<std::int8_t>(f[i]) > 0) out.push_back(static_cast<std::int32_t>(i));
        ++i;
    }
}

// onsets() returns a reference, so the empty answer for an unknown kind or node needs an object
// that outlives the call.
const std::vector<std::int32_t> NO_ONSETS;

}  // namespace

Pattern_Onset_Index::Pattern_Onset_Index(const Surface_Class& map) {
    const std::size_t nodes = map.Surface_Node_Set.size();
    // The per-node lists are created before the threads start. Each task then appends only to the
    // lists of its own nodes, so no lock is needed and no outer vector moves under a running
    // worker.
    for (auto& per_kind : onsets_) per_kind.assign(nodes, {});
    const std::size_t workers = std::min<std::size_t>(available_cores(), 8);
    constexpr std::size_t NODES_PER_TASK = 64;
    // Rounds up so a partial block gets its own task: 130 nodes make 3 tasks, the last covering
    // nodes 128 and 129.
    const std::size_t tasks = (nodes + NODES_PER_TASK - 1) / NODES_PER_TASK;
    run_tasks(tasks, workers, [&](std::size_t, std::size_t task) {
        const std::size_t end = std::min(nodes, (task + 1) * NODES_PER_TASK);
        for (std::size_t n = task * NODES_PER_TASK; n < end; ++n)
            for (int slot = 0; slot < 3; ++slot)
                collect_onsets(slot_flags(map.Surface_Node_Set[n], slot), onsets_[static_cast<std::size_t>(slot)][n]);
    });
}

const std::vector<std::int32_t>& Pattern_Onset_Index::onsets(const std::string& kind, std::size_t node) const {
    const int slot = kind_slot(kind);
    if (slot < 0) return NO_ONSETS;
    const auto& per_node = onsets_[static_cast<std::size_t>(slot)];
    return node < per_node.size() ? per_node[node] : NO_ONSETS;
}

long Pattern_Onset_Index::count(const std::string& kind, std::size_t node) const {
    return static_cast<long>(onsets(kind, node).size());
}

long Pattern_Onset_Index::count(const std::string& kind, std::size_t node, long start, long stop) const {
    if (stop < start) return 0;
    const std::vector<std::int32_t>& s = onsets(kind, node);
    // Onsets are int32 values: bounds beyond that range clamp without changing the count.
    const auto clamp = [](long v) {
        return static_cast<std::int32_t>(std::clamp<long>(v, INT32_MIN, INT32_MAX));
    };
    // The list is ascending, so two binary searches bound the inclusive window. With onsets 2, 5,
    // 9 and the window 2 to 5, first points at 2, last at 9, and the count is 2.
    const auto first = std::lower_bound(s.begin(), s.end(), clamp(start));
    const auto last = std::upper_bound(first, s.end(), clamp(stop));
    return static_cast<long>(last - first);
}

// The index is attached only after it is fully built, so an exception while scanning leaves the
// map as it was. The map then points into this object, which therefore must not be copied.
Onset_Index_Scope::Onset_Index_Scope(Surface_Class& map) : map_(map), outer_(map.Attached_Onset_Index.Index) {
    if (outer_) return;
    index_.emplace(map);
    map_.Attached_Onset_Index.Index = &*index_;
}

// For the outermost scope outer_ is null, which detaches the index before index_ is destroyed. A
// nested scope just writes back the pointer that was already there, so scopes must end in reverse
// order of their creation.
Onset_Index_Scope::~Onset_Index_Scope() { map_.Attached_Onset_Index.Index = outer_; }

int pattern_cutoff_procedure(Surface_Class& map, const std::string& kind, double drop_percent,
                             const Sample_Window& window, Focal_Coherence coherence, User_Interaction* ui,
                             const std::function<void(int)>& found) {
    // The order matters: this kind's old marks go first, the cutoff is then searched on the
    // rebuilt map, and marking and blanking come last because both need the cutoff. Marks of the
    // other kinds are left alone.
    map.undelete_occurrences(kind);
    map.reconstruct_static_acqmap_from_dynamic_vec(kind, window.Use, window.Start, window.Stop, ui);
    const int cutoff = map.get_cutoff_value_based_on_target_timepresent_percentage(kind, drop_percent, window.Use,
                                                                                   window.Start, window.Stop, ui);
    if (found) found(cutoff);
    map.mark_occurrences_as_deleted_based_on_absolute_cutoff(kind, cutoff, coherence.Use, coherence.Percent, ui);
    map.perform_static_map_thresholding(kind, cutoff, ui);
    return cutoff;
}

namespace {

// The procedure for "LIA", "LRA" and "Focal" in turn over the window under one onset
// index, Focal with the coherence rule `focal`. The three cutoffs.
std::array<int, 3> each_kind_cutoff(Surface_Class& map, double drop_percent, const Sample_Window& window,
                                    Focal_Coherence focal, User_Interaction* ui) {
    // One scope spans all three kinds, so the flags are scanned once instead of per rebuild. The
    // destructor also detaches the index when a step throws.
    Onset_Index_Scope fast(map);
    std::array<int, 3> cutoffs{};
    for (std::size_t k = 0; k < PATTERN_KINDS.size(); ++k)
        cutoffs[k] = pattern_cutoff_procedure(map, PATTERN_KINDS[k], drop_percent, window,
                                              PATTERN_KINDS[k] == "Focal" ? focal : Focal_Coherence{}, ui);
    return cutoffs;
}

// cut(map) on every map in turn, each announced on ui (shown).
template <class Cut>
void each_map_cutoff(std::vector<Surface_Class>& maps, User_Interaction* ui, const Cut& cut) {
    for (std::size_t i = 0; i < maps.size(); ++i) {
        progress_add(ui, "Performing cutoff on geo: " + std::to_string(i));
        cut(maps[i]);
    }
}

}  // namespace

std::array<int, 3> pattern_cutoff_pass(Surface_Class& map, double drop_percent, User_Interaction* ui) {
    // The empty window has Use false and so means the whole recording.
    return each_kind_cutoff(map, drop_percent, {}, {true, FOCAL_COHERENCE_PERCENT}, ui);
}

std::array<int, 3> all_kinds_cutoff(Surface_Class& map, double drop_percent, const Sample_Window& window,
                                    User_Interaction* ui) {
    map.undelete_all_occurrences();
    return each_kind_cutoff(map, drop_percent, window, {}, ui);
}

void all_maps_all_kinds_cutoff(std::vector<Surface_Class>& maps, double drop_percent, const Sample_Window& window,
                               User_Interaction* ui) {
    each_map_cutoff(maps, ui, [&](Surface_Class& map) { all_kinds_cutoff(map, drop_percent, window, ui); });
}

void all_maps_pattern_cutoff(std::vector<Surface_Class>& maps, double drop_percent, User_Interaction* ui) {
    each_map_cutoff(maps, ui, [&](Surface_Class& map) { each_kind_cutoff(map, drop_percent, {}, {}, ui); });
}

// Unlike the percentage procedure, this takes each cutoff from the static values already on the
// map, so the result depends on what earlier calls left there.
std::array<int, 3> static_threshold_cutoff(Surface_Class& map, double fraction, int set, User_Interaction* ui) {
    Onset_Index_Scope fast(map);
    std::array<int, 3> indices{};
    for (std::size_t k = 0; k < PATTERN_KINDS.size(); ++k)
        indices[k] = map.Values_List.get_value_ptr("AcQmap " + PATTERN_KINDS[k]);
    map.undelete_all_occurrences();
    std::array<int, 3> cutoffs{};
    for (std::size_t k = 0; k < PATTERN_KINDS.size(); ++k) {
        const std::string& kind = PATTERN_KINDS[k];
        double largest = 0.0;
        if (indices[k] >= 0) {
            double mean = 0.0, median = 0.0, low = 0.0, high = 0.0, sd = 0.0, cov = 0.0;
            // This must run before the kind's rebuild below, which replaces the values being
            // measured. A missing kind or a maximum that is not finite leaves largest at 0, and so
            // a cutoff of 0.
            map.calculate_statistics_for_Values(0, indices[k], &mean, &median, &low, &high, &sd, &cov, set, false);
            if (std::isfinite(high)) largest = high;
        }
        // A maximum of 45 with a fraction of 0.25 gives 11.25 and so the cutoff 11.
        cutoffs[k] = trunc_to_int32_near_whole(largest * fraction);
        map.reconstruct_static_acqmap_from_dynamic_vec(kind, false, 0, 0, ui);
        map.mark_occurrences_as_deleted_based_on_absolute_cutoff(kind, cutoffs[k], false, 0.0, ui);
        map.perform_static_map_thresholding(kind, cutoffs[k], ui);
    }
    return cutoffs;
}

std::vector<double> lia_cutoff_time_histogram(Surface_Class& map, User_Interaction* ui) {
    Onset_Index_Scope fast(map);
    std::vector<double> values;
    for (int step = 0; step < TIME_HISTOGRAM_STEPS; ++step) {
        progress_add(ui, "Step: " + std::to_string(step));
        // Marks are cleared at every step, so each value reflects its own cutoff alone and not the
        // deletions of the steps before.
        map.undelete_all_occurrences();
        map.reconstruct_static_acqmap_from_dynamic_vec("LIA", false, 0, 0, ui);
        map.mark_occurrences_as_deleted_based_on_absolute_cutoff("LIA", step, false, 0.0, ui);
        map.perform_static_map_thresholding("LIA", step, ui);
        // The whole map's LIA %time (the first of the whole-chamber values).
        const double v = map.get_percentage_time_pattern_present("LIA", false, 0, 0, ui);
        values.push_back(v);
        // The value is stored before this test, so the list may end with the 0 that stopped it:
        // 12, 5, 0 returns three entries. Written as a negation, the test also stops on NaN.
        if (!(v > 0.0)) break;
    }
    return values;
}
