#pragma once
// The pattern cutoff of AcQMap maps and the passes built on it, for the pattern commands
// and for every batch that cuts the rare occurrences before it measures.
//
// A cutoff of kind K ("LIA", "LRA", "Focal") on a map: the static map "AcQmap K" is
// rebuilt from the flag vectors, the smallest whole count c is found whose deletion of
// the occurrences centred on nodes counting at most c onsets lowers K's %time by the
// requested relative drop, those occurrences are marked deleted and the static map is
// blanked (NO_VALUE) on the nodes counting 1..c.
//
//   Onset_Index_Scope fast(map);                   // optional: rebuilds read an index
//   const int c = pattern_cutoff_procedure(map, "LIA", 30.0);
//   pattern_cutoff_pass(map, 5.0);                 // the three kinds, Focal by coherence too
//
// All of it works on data point set 0's rows, as the AcQMap maps hold one point per
// node there; a map that is no Acutus map, or lacks a point per node, keeps its static
// values (the rebuild's message goes to ui).

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "numerics/user_interaction.h"
#include "surface/surface.h"

// The pattern kinds in the order the commands treat them.
inline const std::array<std::string, 3> PATTERN_KINDS = {"LIA", "LRA", "Focal"};

// The samples a cutoff counts onsets and %time over: the whole recording, or the window
// [Start, Stop] (onsets) / [Start, Stop) (%time).
struct Sample_Window {
    bool Use = false;
    long Start = 0;
    long Stop = 0;
    static Sample_Window samples(long start, long stop) { return {true, start, stop}; }
};

// The Focal occurrences' extra deletion: those centred on a node whose "Inter-chamber
// coherence" exceeds Percent / 100 are deleted too.
struct Focal_Coherence {
    bool Use = false;
    double Percent = 0.0;
};

// The sorted onset samples of each kind's flag vector per node: i, 1 <= i < length, with
// flag[i - 1] == 0 and flag[i] > 0 (read as a signed byte). Built once from the map's
// flags; it copies no flag vector and is valid while those flags do not change.
class Pattern_Onset_Index {
public:
    // Scans the three kinds of every node (on several cores; the result is the same).
    explicit Pattern_Onset_Index(const Surface_Class& map);
    // The onsets s with start <= s <= stop of the kind at the node; 0 for an unknown kind
    // or node, or when stop < start.
    long count(const std::string& kind, std::size_t node, long start, long stop) const;
    // Every onset of the kind at the node.
    long count(const std::string& kind, std::size_t node) const;
    const std::vector<std::int32_t>& onsets(const std::string& kind, std::size_t node) const;

private:
    std::array<std::vector<std::vector<std::int32_t>>, 3> onsets_;  // LIA, LRA, Focal
};

// While it lives, the map's static-map rebuilds count onsets from an index built here
// instead of scanning the flags. Nothing inside the scope may change the map's flags
// (length or content) or replace the map. Inside another scope on the same map it builds
// nothing and the outer index stays in use.
class Onset_Index_Scope {
public:
    explicit Onset_Index_Scope(Surface_Class& map);
    ~Onset_Index_Scope();
    Onset_Index_Scope(const Onset_Index_Scope&) = delete;
    Onset_Index_Scope& operator=(const Onset_Index_Scope&) = delete;

private:
    Surface_Class& map_;
    const Pattern_Onset_Index* outer_;
    std::optional<Pattern_Onset_Index> index_;
};

// The cutoff of one kind on the map: undelete the kind's occurrences, rebuild its static
// map over the window, find c (0..1000) for the drop x (percent) over the same window,
// mark deleted with c (and the coherence rule for Focal when asked), blank the static map
// with c. Returns c. ui gets the services' messages; found(c), when given, runs once c is
// known and before any occurrence is marked.
int pattern_cutoff_procedure(Surface_Class& map, const std::string& kind, double drop_percent,
                             const Sample_Window& window = {}, Focal_Coherence coherence = {},
                             User_Interaction* ui = nullptr, const std::function<void(int)>& found = {});

// The passes below run under one Onset_Index_Scope each.
//
// The batches' cutoff pass: the procedure for "LIA", "LRA" and "Focal" over the whole
// recording, Focal also deleting occurrences on nodes of coherence above 0.8. Returns
// the three cutoffs in that order.
std::array<int, 3> pattern_cutoff_pass(Surface_Class& map, double drop_percent, User_Interaction* ui = nullptr);

// The all-kinds cutoff of the pattern commands: every deleted mark of the map cleared
// once, then the procedure for "LIA", "LRA", "Focal" over the window. The three cutoffs.
std::array<int, 3> all_kinds_cutoff(Surface_Class& map, double drop_percent, const Sample_Window& window = {},
                                    User_Interaction* ui = nullptr);
// all_kinds_cutoff on every map in turn, each announced on ui (shown) by "Performing
// cutoff on geo: <index>".
void all_maps_all_kinds_cutoff(std::vector<Surface_Class>& maps, double drop_percent, const Sample_Window& window,
                               User_Interaction* ui);
// The picture batches' cutoff: on every map in turn, announced on ui (shown) by "Performing
// cutoff on geo: <index>", the procedure for "LIA", "LRA" and "Focal" over the whole
// recording at the drop, without the coherence rule. Unlike all_kinds_cutoff it clears no
// marks first: each kind's procedure clears its own.
void all_maps_pattern_cutoff(std::vector<Surface_Class>& maps, double drop_percent, User_Interaction* ui);

// The threshold-based cutoff: every mark cleared; then per kind c = trunc(max x fraction)
// (a product whole on paper, 29 % of 100, gives that whole number),
// max being the largest value of "AcQmap K" (set `set`, all segments) before its rebuild
// (0 when the map has no such kind or value), then the rebuild over the whole recording,
// the marks and the blanking with c. The three cutoffs (LIA, LRA, Focal).
std::array<int, 3> static_threshold_cutoff(Surface_Class& map, double fraction, int set,
                                           User_Interaction* ui = nullptr);

// The LIA %time after cutoffs 0, 1, 2, ...: per step every mark cleared, the LIA static
// map rebuilt over the whole recording, marked and blanked with the step; the value is
// the LIA %time of the whole map. Stops after 200 values, or after the first value not
// above 0. Leaves the LIA marks and blanking of the last step; runs under one onset
// index. ui gets the progress line "Step: <i>" per step and the services' messages.
std::vector<double> lia_cutoff_time_histogram(Surface_Class& map, User_Interaction* ui = nullptr);
inline constexpr int TIME_HISTOGRAM_STEPS = 200;
