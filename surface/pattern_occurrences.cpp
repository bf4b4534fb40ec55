// Pattern occurrences of AcQMap maps: segmentation of the per-sample flag grids into
// connected space-time regions and their central nodes.

#include "numerics/index_checks.h"
#include "numerics/no_value.h"
#include "numerics/user_interaction.h"
#include "surface/pattern_cutoff.h"
#include "surface/surface.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

constexpr int TIME_REACH = 4;  // samples a join may move in time
// A cell's flag moves 0 (no pattern), 1 (present, not yet taken), 2 (in the occurrence being
// grown), 3 (in a finished one). Only a 1 can seed or be joined, which keeps each cell in at most
// one occurrence and makes growth end.
constexpr std::uint8_t FLAG_PRESENT = 1;
constexpr std::uint8_t FLAG_GROWING = 2;
constexpr std::uint8_t FLAG_BUILT = 3;
constexpr double CENTRAL_NODE_REACH = 1000.0;  // mm, per axis and in distance
constexpr double NEAREST_START = 1e8;          // squared mm
constexpr std::int32_t SEED_BLOCK = 256;       // samples gathered per pass of the seed scan

using Selector = Geometry_Vertex::Pattern_Flags_Selector;

// The active flag vector of every node, looked up once: data and length per node
// (nullptr and 0 for a node without one). The vectors are changed in place only.
struct Flag_Grid {
    std::vector<std::uint8_t*> data;
    std::vector<std::int32_t> length;

    // Holds raw pointers into the nodes' flag vectors, so it must not outlive any resize of them
    // or a change of the active selector.
    explicit Flag_Grid(std::vector<Geometry_Vertex>& nodes) : data(nodes.size(), nullptr), length(nodes.size(), 0) {
        for (std::size_t n = 0; n < nodes.size(); ++n)
            if (std::vector<std::uint8_t>* f = nodes[n].active_pattern_flags()) {
                data[n] = f->data();
                // Clamped before the cast, so an oversized vector cannot give a negative length.
                length[n] = static_cast<std::int32_t>(
                    std::min<std::size_t>(f->size(), std::numeric_limits<std::int32_t>::max()));
            }
    }
};

// Joins to the occurrence every cell of node n in [t0 - reach, t0 + reach] (t0 itself
// only when with_t0) whose flag is 1, in ascending time, giving it the flag mark.
inline void join_window(Flag_Grid& grid, std::int32_t n, std::int32_t t0, bool with_t0, std::uint8_t mark,
                        Phase_Singularity_Class& occurrence) {
    // With reach 4, t0 = 2 and a length of 5 the window is samples 0 to 4, cut at both ends by the
    // recording.
    std::uint8_t* f = grid.data[static_cast<std::size_t>(n)];
    if (!f) return;
    const std::int32_t lo = std::max(0, t0 - TIME_REACH);
    // Added in 64 bits because t0 + 4 could overflow near the int32 limit. A length of 0 gives hi
    // = -1 and the loop does not run.
    const std::int32_t hi =
        static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{t0} + TIME_REACH,
                                                         std::int64_t{grid.length[static_cast<std::size_t>(n)]} - 1));
    for (std::int32_t t = lo; t <= hi; ++t) {
        // The sample t0 is skipped on the cell's own node because that cell is already in the
        // occurrence.
        if (f[t] != FLAG_PRESENT || (t == t0 && !with_t0)) continue;
        f[t] = mark;
        occurrence.Node_Ptrs.push_back(n);
        occurrence.Sample_Ptrs.push_back(t);
    }
}

// Grows the occurrence over the flagged cells reachable from its cells. Cells added
// during the sweep are visited in the same sweep, so one sweep reaches every cell a
// repeated sweep would; the sweep that would add nothing is skipped.
void grow(Flag_Grid& grid, const std::vector<Geometry_Vertex>& nodes, std::uint8_t mark,
          Phase_Singularity_Class& occurrence) {
    const auto node_count = static_cast<std::int32_t>(nodes.size());
    // Works as a queue: join_window appends to the two lists while this loop walks them, so the
    // size must be read again on each pass.
    for (std::size_t c = 0; c < occurrence.Node_Ptrs.size(); ++c) {
        // Node and sample are copied out because the appends below may reallocate both lists.
        const std::int32_t n = occurrence.Node_Ptrs[c];
        const std::int32_t t0 = occurrence.Sample_Ptrs[c];
        if (n < 0 || n >= node_count) continue;
        // The own node is searched at other samples, the neighbours also at t0. Flags at samples
        // 10 and 14 of one node are therefore joined across the three empty samples between them,
        // while 10 and 15 need a cell in between or on a neighbour.
        join_window(grid, n, t0, false, mark, occurrence);
        for (const std::int32_t nb : nodes[static_cast<std::size_t>(n)].Neighbour_Nodes)
            if (nb >= 0 && nb < node_count) join_window(grid, nb, t0, true, mark, occurrence);
    }
}

}  // namespace

// Rebuilds all three occurrence lists from the nodes' flags. segment_acutus_pattern reads
// whichever flags are active, so the selector must be set on every node before each call. The LRA
// flags remain the active ones afterwards.
void Surface_Class::perform_acutus_patterns_segmentation() {
    const std::pair<Selector, std::vector<Phase_Singularity_Class>*> kinds[] = {
        {Selector::Focal, &Focal_Occurrences},
        {Selector::LIA, &LIA_Occurrences},
        {Selector::LRA, &LRA_Occurrences},
    };
    for (const auto& [selector, list] : kinds) {
        for (Geometry_Vertex& node : Surface_Node_Set) node.Active_Pattern_Flags = selector;
        segment_acutus_pattern(list);
    }
}

// Repeatedly takes the earliest flagged cell still free, grows it into a connected region through
// grow, and stores the region with its central node and its first and last sample. It uses the
// flag vectors themselves as working marks and restores them to 0 and 1 at the end.
void Surface_Class::segment_acutus_pattern(std::vector<Phase_Singularity_Class>* list) {
    if (!list || Data_Point_Set.empty() || Surface_Node_Set.empty() || !data_points_set_ptr_in_range())
        return;
    if (Surface_Node_Set.size() !=
        Data_Point_Set[static_cast<std::size_t>(Current_Data_Points_Set_Ptr)].Data_Points.size())
        return;
    // Cleared only once the checks have passed, so a rejected call leaves the previous occurrences
    // in the list.
    list->clear();

    Flag_Grid grid(Surface_Node_Set);
    const auto node_count = static_cast<std::int32_t>(Surface_Node_Set.size());
    // Node 0 sets the range of samples that can seed, and without flags on it the list ends up
    // empty. Growth is bounded by each node's own length instead.
    const std::int32_t length = grid.length[0];
    // Seeds in the order sample, then node. A block of samples is gathered node by node
    // (cache friendly) into per-sample lists of nodes; a gathered cell is still a seed
    // when its flag is 1 when its turn comes. Growth only turns flags 1 into 2 or 3, and
    // every cell of an earlier sample, or of a lower node at the same sample, is already
    // taken, so this visits exactly the seeds of the plain scan, in the same order.
    std::vector<std::vector<std::int32_t>> at_sample(static_cast<std::size_t>(SEED_BLOCK));
    for (std::int32_t b0 = 0; b0 < length; b0 += SEED_BLOCK) {
        // A length of 600 gives the blocks 0 to 255, 256 to 511 and 512 to 599.
        const std::int32_t b1 = std::min(length, b0 + SEED_BLOCK);
        for (auto& nodes : at_sample) nodes.clear();
        for (std::int32_t n = 0; n < node_count; ++n) {
            const std::uint8_t* f = grid.data[static_cast<std::size_t>(n)];
            // A node without flags has length 0, so the inner loop is not entered and its null
            // pointer is not used.
            const std::int32_t stop = std::min(b1, grid.length[static_cast<std::size_t>(n)]);
            for (std::int32_t t = b0; t < stop;) {
                const void* hit = std::memchr(f + t, FLAG_PRESENT, static_cast<std::size_t>(stop - t));
                if (!hit) break;
                t = static_cast<std::int32_t>(static_cast<const std::uint8_t*>(hit) - f);
                // Nodes are visited in ascending order, so each per-sample list is already sorted
                // by node.
                at_sample[static_cast<std::size_t>(t - b0)].push_back(n);
                ++t;
            }
        }
        for (std::int32_t t = b0; t < b1; ++t)
            for (const std::int32_t n : at_sample[static_cast<std::size_t>(t - b0)]) {
                std::uint8_t* f = grid.data[static_cast<std::size_t>(n)];
                if (f[t] != FLAG_PRESENT) continue;  // taken by an occurrence grown since
                Phase_Singularity_Class occurrence;
                // The seed is marked before growing; left at 1, it would be joined a second time
                // from a neighbour or a later sample.
                f[t] = FLAG_GROWING;
                occurrence.Node_Ptrs.push_back(n);
                occurrence.Sample_Ptrs.push_back(t);
                grow(grid, Surface_Node_Set, FLAG_GROWING, occurrence);
                occurrence.Central_Node_Ptr = get_central_node(&occurrence.Node_Ptrs);
                // Cells stand in the order they were joined, not in time order, so the last one
                // need not hold the latest sample.
                const auto [lo, hi] =
                    std::minmax_element(occurrence.Sample_Ptrs.begin(), occurrence.Sample_Ptrs.end());
                occurrence.Start_Ptr = *lo;
                occurrence.Stop_Ptr = *hi;
                // Finished cells get their own mark, which keeps 2 for the occurrence being grown.
                for (std::size_t c = 0; c < occurrence.Node_Ptrs.size(); ++c)
                    grid.data[static_cast<std::size_t>(occurrence.Node_Ptrs[c])][occurrence.Sample_Ptrs[c]] =
                        FLAG_BUILT;
                list->push_back(std::move(occurrence));
            }
    }
    // Any nonzero flag becomes 1 again. Without this a second segmentation, such as the one after
    // a cut of the recordings, would find no seeds.
    for (Geometry_Vertex& node : Surface_Node_Set)
        if (std::vector<std::uint8_t>* flags = node.active_pattern_flags())
            for (std::uint8_t& f : *flags) f = static_cast<std::uint8_t>(f != 0);
}

// Grows from the cells already in the occurrence, so an empty one stays empty. The mark must not
// be 1, since a joined cell is recognised only by no longer holding 1, and growth would not end.
// The marks stay in the flags afterwards.
void Surface_Class::expand_seed_in_dynamic_vectors(long, long, char mark, Phase_Singularity_Class* occurrence) {
    if (!occurrence) return;
    Flag_Grid grid(Surface_Node_Set);
    grow(grid, Surface_Node_Set, static_cast<std::uint8_t>(mark), *occurrence);
}

namespace {

// Non-removed node nearest to c (box test first, strict comparisons from 1e8), -1 when
// none lies within the reach.
int nearest_node_to(const std::vector<Geometry_Vertex>& nodes, const std::array<double, 3>& c) {
    // Any node that passes the box test has a squared distance below 3 x 1000 x 1000 = 3e6, so the
    // first one always beats this start value.
    double best = NEAREST_START;
    int best_node = -1;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const Geometry_Vertex& v = nodes[i];
        if (v.Removed) continue;
        const double dx = v.Position[0] - c[0], dy = v.Position[1] - c[1], dz = v.Position[2] - c[2];
        // Written as a negated "inside" test so that a NaN coordinate also skips the node.
        if (!(std::abs(dx) < CENTRAL_NODE_REACH && std::abs(dy) < CENTRAL_NODE_REACH &&
              std::abs(dz) < CENTRAL_NODE_REACH))
            continue;
        const double d = dx * dx + dy * dy + dz * dz;
        // On equal distances the node with the lower index stays.
        if (d < best) {
            best = d;
            best_node = static_cast<int>(i);
        }
    }
    // The box is wider than the sphere at its corners: an offset of (900, 900, 0) passes the box,
    // but its distance of about 1273 mm is rejected here.
    if (best_node >= 0 && std::sqrt(best) < CENTRAL_NODE_REACH) return best_node;
    return -1;
}

}  // namespace

// Takes the mean position of the listed nodes and returns the surface node nearest to it, which
// need not be in the list. A node listed for several samples counts each time: x = 0 three times
// and x = 10 once give 2.5, so the centre leans towards nodes that stay active longer.
int Surface_Class::get_central_node(const std::vector<std::int32_t>* nodes) const {
    std::array<double, 3> centre{0.0, 0.0, 0.0};
    std::size_t counted = 0;
    if (nodes) {
        for (std::int32_t n : *nodes) {
            if (!valid_index(n, Surface_Node_Set.size())) continue;
            for (int a = 0; a < 3; ++a) centre[a] += Surface_Node_Set[static_cast<std::size_t>(n)].Position[a];
            ++counted;
        }
    }
    // With no valid node the centre stays at the origin, and the node nearest to the origin is
    // returned if one is in reach.
    if (counted > 0)
        for (double& c : centre) c /= static_cast<double>(counted);
    return nearest_node_to(Surface_Node_Set, centre);
}

// Same weighting as get_central_node, but the cells are found by scanning the active flags for the
// given value, so each matching sample adds its node's position once.
int Surface_Class::get_central_node_from_flag(char flag, long) const {
    std::array<double, 3> centre{0.0, 0.0, 0.0};
    std::size_t counted = 0;
    if (!Surface_Node_Set.empty()) {
        const std::vector<std::uint8_t>* first = Surface_Node_Set[0].active_pattern_flags();
        // Samples at or beyond node 0's length are not counted, and without flags on node 0 no
        // cell is.
        const std::size_t length = first ? first->size() : 0;
        for (const Geometry_Vertex& v : Surface_Node_Set) {
            const std::vector<std::uint8_t>* flags = v.active_pattern_flags();
            if (!flags) continue;
            const std::size_t stop = std::min(length, flags->size());
            for (std::size_t t = 0; t < stop; ++t)
                if ((*flags)[t] == static_cast<std::uint8_t>(flag)) {
                    for (int a = 0; a < 3; ++a) centre[a] += v.Position[a];
                    ++counted;
                }
        }
    }
    if (counted > 0)
        for (double& c : centre) c /= static_cast<double>(counted);
    return nearest_node_to(Surface_Node_Set, centre);
}

namespace {

const char* const COHERENCE_KIND = "Inter-chamber coherence";

std::vector<std::uint8_t>* kind_flags(Geometry_Vertex& v, const std::string& kind) {
    if (kind == "Focal") return &v.Focal_Flags;
    if (kind == "LIA") return &v.LIA_Flags;
    if (kind == "LRA") return &v.LRA_Flags;
    return nullptr;
}

void add_static_kind(Values_List_Class& list, const std::string& name) {
    if (list.is_value_present(name)) return;
    list.add_value(Value_Description_Class::defined(name));
}

}  // namespace

std::vector<Phase_Singularity_Class>* Surface_Class::occurrences_of_kind(const std::string& kind) {
    if (kind == "LIA") return &LIA_Occurrences;
    if (kind == "LRA") return &LRA_Occurrences;
    if (kind == "Focal") return &Focal_Occurrences;
    return nullptr;
}

// Stores in each node, and in its data point, how often the pattern starts there. An onset is a
// step from 0 to a positive flag: 0 1 1 0 1 has two, at samples 1 and 4. A pattern already present
// at sample 0 has no step and is not counted. The window includes both its start and its stop.
void Surface_Class::reconstruct_static_acqmap_from_dynamic_vec(const std::string& kind, bool windowed, long start,
                                                               long stop, User_Interaction* ui) {
    if (Mapping_System_Source != MAPPING_SYSTEM_ORIGIN_ACUTUS) {
        if (ui) ui->message(" Mapping_System_Source != MAPPING_SYSTEM_ORIGIN_ACUTUS ");
        return;
    }
    // Equal counts are required because node i and data point i are written as a pair below.
    if (Surface_Node_Set.empty() || !data_points_set_ptr_in_range() ||
        Surface_Node_Set.size() != Data_Point_Set[static_cast<std::size_t>(Current_Data_Points_Set_Ptr)].Data_Points.size()) {
        if (ui) ui->message("Number od data points and nodes differs! (surafce)");
        return;
    }
    // All three values are registered whatever the kind, and names already in the list are
    // skipped, so repeated calls add no duplicates.
    add_static_kind(Values_List, "AcQmap Focal");
    add_static_kind(Values_List, "AcQmap LRA");
    add_static_kind(Values_List, "AcQmap LIA");
    const std::string name = "AcQmap " + kind;
    const int index = Values_List.get_value_ptr(name);
    if (index < 0) return;
    const int set = Current_Data_Points_Set_Ptr;
    std::vector<Data_Point>& points = Data_Point_Set[static_cast<std::size_t>(set)].Data_Points;
    for (std::size_t i = 0; i < Surface_Node_Set.size(); ++i) {
        Geometry_Vertex& node = Surface_Node_Set[i];
        double onsets = 0.0;
        // An attached index replaces the scan of the flags altogether.
        if (const Pattern_Onset_Index* index_of_onsets = Attached_Onset_Index.Index)
            onsets = static_cast<double>(windowed ? index_of_onsets->count(kind, i, start, stop)
                                                  : index_of_onsets->count(kind, i));
        else if (const std::vector<std::uint8_t>* flags = kind_flags(node, kind))
            for (std::size_t t = 1; t < flags->size(); ++t)
                if ((*flags)[t - 1] == 0 && static_cast<std::int8_t>((*flags)[t]) > 0 &&
                    (!windowed || (static_cast<long>(t) >= start && static_cast<long>(t) <= stop)))
                    onsets += 1.0;
        node.set_value(set, index, onsets);
        points[i].set_value(name, onsets, Values_List.Values_Table);
    }
}

// Compares each occurrence's static value at its central node, read from set 0, with the cutoff.
// The static map must therefore be up to date before this call.
void Surface_Class::mark_occurrences_as_deleted_based_on_absolute_cutoff(const std::string& kind, int cutoff,
                                                                         bool use_coherence,
                                                                         double coherence_percent,
                                                                         User_Interaction* ui) {
    // The threshold is in percent, so 0.4 is probably a fraction given by mistake. The message
    // does not stop the marking.
    if (coherence_percent > 0.0 && coherence_percent < 1.0 && ui)
        ui->message("Possibly wrong channel threshold in surface, mark_occ...");
    std::vector<Phase_Singularity_Class>* list = occurrences_of_kind(kind);
    if (!list) return;
    const int value = Values_List.get_value_ptr("AcQmap " + kind);
    const int coherence = Values_List.get_value_ptr(COHERENCE_KIND);
    const std::int32_t node_count = static_cast<std::int32_t>(Surface_Node_Set.size());
    for (Phase_Singularity_Class& o : *list) {
        // Without a valid central node there is no value to compare, and the occurrence keeps its
        // mark.
        if (o.Central_Node_Ptr < 0 || o.Central_Node_Ptr >= node_count) continue;
        const Geometry_Vertex& node = Surface_Node_Set[static_cast<std::size_t>(o.Central_Node_Ptr)];
        // Assigned, not accumulated, so a lower cutoff brings occurrences back. Cutoff 3 deletes a
        // value of 3 and keeps 4.
        o.Deleted = cutoff >= node.get_value(0, value);
        if (kind == "Focal" && use_coherence && node.get_value(0, coherence) > coherence_percent / 100.0)
            o.Deleted = true;
    }
}

// Blanks the positive values up to and including the threshold, the same bound the cutoff marking
// uses. With threshold 3, the values 2 and 3 become NO_VALUE while 0 and 4 stay.
void Surface_Class::perform_static_map_thresholding(const std::string& kind, int threshold, User_Interaction* ui) {
    if (kind != "Focal" && kind != "LIA" && kind != "LRA") {
        if (ui) ui->message("Pattern type missing surface E246");
        return;
    }
    const bool counts_equal = !Data_Point_Set.empty() && Data_Point_Set[0].Data_Points.size() == Surface_Node_Set.size();
    // Unequal counts are only reported; the index check in the loop keeps the data point access in
    // range.
    if (!counts_equal && ui) ui->message("E1023 - main_app_w nodes and dps number is different");
    if (threshold <= 0) return;
    const std::string name = "AcQmap " + kind;
    const int index = Values_List.get_value_ptr(name);
    for (std::size_t i = 0; i < Surface_Node_Set.size(); ++i) {
        Geometry_Vertex& node = Surface_Node_Set[i];
        const double v = node.get_value(0, index);
        if (!(v > 0.0 && v <= threshold)) continue;
        if (index >= 0) node.set_value(0, index, NO_VALUE);
        if (!Data_Point_Set.empty() && i < Data_Point_Set[0].Data_Points.size())
            Data_Point_Set[0].Data_Points[i].set_value(name, NO_VALUE, Values_List.Values_Table);
    }
}

// Clears the marks only; static values already blanked by thresholding are not restored.
void Surface_Class::undelete_occurrences(const std::string& kind) {
    if (std::vector<Phase_Singularity_Class>* list = occurrences_of_kind(kind))
        for (Phase_Singularity_Class& o : *list) o.Deleted = false;
}

void Surface_Class::undelete_all_occurrences() {
    undelete_occurrences("LIA");
    undelete_occurrences("LRA");
    undelete_occurrences("Focal");
}

// Among the occurrences close enough in space, picks the one that starts soonest at or after the
// start of occurrence k, or returns -1. With a start of 100 and max_gap 50, starts from 100 to 149
// qualify.
int Surface_Class::get_following_occurrence(long k, const std::vector<Phase_Singularity_Class>* list,
                                            double max_distance, long max_gap) const {
    if (!list || k < 0 || k >= static_cast<long>(list->size())) return -1;
    const std::int32_t node_count = static_cast<std::int32_t>(Surface_Node_Set.size());
    const Phase_Singularity_Class& base = (*list)[static_cast<std::size_t>(k)];
    if (base.Central_Node_Ptr < 0 || base.Central_Node_Ptr >= node_count) return -1;
    const auto& p = Surface_Node_Set[static_cast<std::size_t>(base.Central_Node_Ptr)].Position;
    long best_gap = 0;
    int best = -1;
    for (std::size_t i = 0; i < list->size(); ++i) {
        if (static_cast<long>(i) == k) continue;
        const Phase_Singularity_Class& o = (*list)[i];
        const long gap = static_cast<long>(o.Start_Ptr) - base.Start_Ptr;
        // A gap of 0 is accepted, so two occurrences with the same start can each be the other's
        // follower.
        if (gap < 0 || gap >= max_gap) continue;
        if (o.Central_Node_Ptr < 0 || o.Central_Node_Ptr >= node_count) continue;
        const auto& q = Surface_Node_Set[static_cast<std::size_t>(o.Central_Node_Ptr)].Position;
        const double d = std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) +
                                   (p[2] - q[2]) * (p[2] - q[2]));
        if (!(d < max_distance)) continue;
        // The strict comparison keeps the earlier list entry when gaps are equal.
        if (best < 0 || gap < best_gap) {
            best = static_cast<int>(i);
            best_gap = gap;
        }
    }
    return best;
}

// Stored occurrences still refer to the old samples afterwards, so the segmentation has to be run
// again.
void Surface_Class::shorten_all_signals_acqstudy(long n) {
    if (n <= 0) return;
    // Every series loses its own last n entries: a series shorter than another (a short
    // dynamic file, a node without flags) is cut from its own end, never at another's index.
    const auto cut = [n](auto& series) {
        // The minimum keeps the unsigned subtraction from wrapping: 3 entries with n = 5 shrink to
        // 0.
        series.resize(series.size() - std::min(series.size(), static_cast<std::size_t>(n)));
    };
    // All three flag vectors are cut, not just the active one, so they stay aligned in time.
    for (Geometry_Vertex& node : Surface_Node_Set)
        for (std::vector<std::uint8_t>* f : {&node.LIA_Flags, &node.LRA_Flags, &node.Focal_Flags}) cut(*f);
    if (Data_Point_Set.empty()) return;
    for (Data_Point& point : Data_Point_Set[0].Data_Points) {
        cut(point.Roving_Signal.Samples);
        cut(point.Roving_Signal.Phase_Samples);
    }
}
