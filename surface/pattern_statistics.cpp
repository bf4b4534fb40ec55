// Statistics of the AcQMap pattern occurrences: counts, share of time present, the
// cutoff for a target share and the kappa agreement of two windows.

#include "numerics/conversions.h"
#include "numerics/index_checks.h"
#include "numerics/user_interaction.h"
#include "surface/surface.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr int CUTOFF_MAX = 1000;
const char* const SEGMENT_KIND_MISSING = "Pattern type missing surface E2471";
const char* const KIND_MISSING = "Pattern type missing surface E247";

// The occurrence's central node is a node with a triangle of that segment id.
bool in_segment(const Surface_Class& m, const Phase_Singularity_Class& o, int segment) {
    const std::int32_t n = o.Central_Node_Ptr;
    if (!valid_index(n, m.Surface_Node_Set.size())) return false;
    if (m.Surface_Node_Set[static_cast<std::size_t>(n)].Neighbour_Triangles.empty()) return false;
    return m.first_triangle_segment(n) == segment;
}

std::size_t recording_length(const Surface_Class& m) {
    return m.Surface_Node_Set.empty() ? 0 : m.Surface_Node_Set[0].Focal_Flags.size();
}

// 100 x covered / the window or recording length, with the messages of the %time.
double share_of_time(long covered, std::size_t length, bool windowed, long start, long stop, User_Interaction* ui) {
    const double p = 100.0 * static_cast<double>(covered);
    if (windowed) {
        if (stop == start) {
            if (ui) ui->message("StopPtr - StartPtr = 0 in Surface. E12");
            return p;
        }
        return p / static_cast<double>(stop - start);
    }
    if (length == 0) {
        if (ui) ui->message("PresenceFlags size 0 in Surface. E12");
        return 0.0;
    }
    return p / static_cast<double>(length);
}

// The samples outside the recording met during one top-level call: the first is shown
// in a message, the count of the others goes to the progress window.
struct Outside_Report {
    long count = 0;
    long first = 0;
    void note(long s) {
        if (count++ == 0) first = s;
    }
    void show(User_Interaction* ui, std::size_t length) {
        if (ui && count > 0) {
            ui->message("time points ptr outside of range. surface E452 " + format_double(static_cast<double>(first)) +
                        " max: " + format_double(static_cast<double>(length)));
            if (count > 1)
                ui->progress_add("E452: " + std::to_string(count - 1) + " more samples outside the recording");
        }
        count = 0;
    }
};

// The %time of the kind's non-deleted occurrences. Unknown kind: "Pattern type missing
// surface E247" and 0. Samples outside the recording go to `shared` when given, else
// they are reported before the result's own messages.
double percentage_present(Surface_Class& m, const std::string& kind, bool windowed, long start, long stop,
                          User_Interaction* ui, Outside_Report* shared) {
    const auto* list = m.occurrences_of_kind(kind);
    if (!list) {
        if (ui) ui->message(KIND_MISSING);
        return 0.0;
    }
    const std::size_t length = recording_length(m);
    std::vector<char> presence(length, 0);
    Outside_Report own;
    Outside_Report& outside = shared ? *shared : own;
    long covered = 0;
    for (const auto& o : *list) {
        if (o.Deleted) continue;
        for (std::int32_t s : o.Sample_Ptrs) {
            if (!valid_index(s, length)) {
                outside.note(s);
                continue;
            }
            if (windowed && !(start <= s && s < stop)) continue;
            if (!presence[static_cast<std::size_t>(s)]) {
                presence[static_cast<std::size_t>(s)] = 1;
                ++covered;
            }
        }
    }
    own.show(ui, length);
    return share_of_time(covered, length, windowed, start, stop, ui);
}

// %time of "LIA", "LRA" and "Focal", in this order.
void percentages_whole_chamber(Surface_Class& m, double& lia, double& lra, double& focal, bool windowed, long start,
                               long stop, User_Interaction* ui, Outside_Report& outside) {
    lia = percentage_present(m, "LIA", windowed, start, stop, ui, &outside);
    lra = percentage_present(m, "LRA", windowed, start, stop, ui, &outside);
    focal = percentage_present(m, "Focal", windowed, start, stop, ui, &outside);
}

// The smallest cutoff c in 1..1000 whose deletion (c >= the static value at the central
// node) brings the %time to at most (100 - drop) % of the starting %time; 0 when the
// starting %time is not above that target. The kind's Deleted marks are cleared.
//
// Each step of the plain search re-marks every occurrence with a valid central node
// and recomputes the %time. The static values do not change during the search, so an
// occurrence is deleted exactly from the first integer c >= its value on, and the
// others keep their marks. Coverage counts per sample follow those deletions, which
// gives the same cutoff in O(cells + 1000).
int cutoff_search(Surface_Class& m, const std::string& kind, double drop_percent, bool windowed, long start,
                  long stop, User_Interaction* ui, Outside_Report& outside) {
    double lia = 0.0, lra = 0.0, focal = 0.0;
    percentages_whole_chamber(m, lia, lra, focal, windowed, start, stop, ui, outside);
    const double p0 = kind == "LIA" ? lia : kind == "LRA" ? lra : focal;
    const double target = (100.0 - drop_percent) * p0 / 100.0;
    if (!(p0 > target)) {
        m.undelete_occurrences(kind);
        return 0;
    }
    std::vector<Phase_Singularity_Class>* list = m.occurrences_of_kind(kind);
    if (!list) {  // nothing to delete and a %time of 0 at every step
        if (ui) ui->message(KIND_MISSING);
        return 0.0 <= target ? 1 : CUTOFF_MAX;
    }
    const std::size_t length = recording_length(m);
    const auto node_count = static_cast<std::int32_t>(m.Surface_Node_Set.size());
    const int value = m.Values_List.get_value_ptr("AcQmap " + kind);
    std::vector<std::int32_t> coverage(length, 0);
    std::vector<std::vector<std::size_t>> leaving(CUTOFF_MAX + 1);
    long covered = 0;
    const auto counts = [&](std::int32_t s) {
        return valid_index(s, length) && (!windowed || (start <= s && s < stop));
    };
    for (std::size_t i = 0; i < list->size(); ++i) {
        const Phase_Singularity_Class& o = (*list)[i];
        const bool valid = o.Central_Node_Ptr >= 0 && o.Central_Node_Ptr < node_count;
        if (!valid && o.Deleted) continue;  // keeps its mark through the search
        if (valid) {
            const double v = m.Surface_Node_Set[static_cast<std::size_t>(o.Central_Node_Ptr)].get_value(0, value);
            if (v <= CUTOFF_MAX) {  // NaN and values above 1000 never leave
                const int first = v <= 1.0 ? 1 : static_cast<int>(std::ceil(v));
                leaving[static_cast<std::size_t>(first)].push_back(i);
            }
        }
        for (std::int32_t s : o.Sample_Ptrs)
            if (counts(s) && coverage[static_cast<std::size_t>(s)]++ == 0) ++covered;
    }
    int cutoff = 0;
    for (int c = 1; c <= CUTOFF_MAX; ++c) {
        for (std::size_t i : leaving[static_cast<std::size_t>(c)])
            for (std::int32_t s : (*list)[i].Sample_Ptrs)
                if (counts(s) && --coverage[static_cast<std::size_t>(s)] == 0) --covered;
        cutoff = c;
        if (share_of_time(covered, length, windowed, start, stop, nullptr) <= target) break;
    }
    m.undelete_occurrences(kind);
    return cutoff;
}

}  // namespace

int Surface_Class::get_number_of_occurrences(const std::string& kind) {
    const auto* list = occurrences_of_kind(kind);
    int n = 0;
    if (list)
        for (const auto& o : *list) n += o.Deleted ? 0 : 1;
    return n;
}

int Surface_Class::get_number_of_occurrences_in_segment(int segment, const std::string& kind, User_Interaction* ui) {
    const auto* list = occurrences_of_kind(kind);
    if (!list) {
        if (ui) ui->message(SEGMENT_KIND_MISSING);
        return 0;
    }
    int n = 0;
    for (const auto& o : *list)
        if (!o.Deleted && in_segment(*this, o, segment)) ++n;
    return n;
}

int Surface_Class::get_number_of_occurrences_in_time_window(const std::string& kind, long a, long b) {
    const auto* list = occurrences_of_kind(kind);
    int n = 0;
    if (list)
        for (const auto& o : *list)
            if (!o.Deleted && ((a < o.Start_Ptr && o.Start_Ptr < b) || (a < o.Stop_Ptr && o.Stop_Ptr < b))) ++n;
    return n;
}

int Surface_Class::get_number_of_occurrences_in_time_window_in_segment(const std::string& kind, long a, long b,
                                                                       int segment, User_Interaction* ui) {
    const auto* list = occurrences_of_kind(kind);
    if (!list) {
        if (ui) ui->message(SEGMENT_KIND_MISSING);
        return 0;
    }
    int n = 0;
    for (const auto& o : *list)
        if (!o.Deleted && o.Start_Ptr <= b && o.Stop_Ptr >= a && in_segment(*this, o, segment)) ++n;
    return n;
}

bool Surface_Class::is_pattern_present_at_given_timeptr(const std::string& kind, long a, long b) {
    return get_number_of_occurrences_in_time_window(kind, a, b) > 0;
}

double Surface_Class::get_percentage_time_pattern_present(const std::string& kind, bool windowed, long start,
                                                          long stop, User_Interaction* ui) {
    return percentage_present(*this, kind, windowed, start, stop, ui, nullptr);
}

double Surface_Class::get_percentage_time_pattern_present_in_segment(int segment, const std::string& kind,
                                                                     bool windowed, long start, long stop,
                                                                     User_Interaction* ui) {
    const auto* list = occurrences_of_kind(kind);
    if (!list) {
        if (ui) ui->message("Pattern type missing surface E2475");
        return 0.0;
    }
    const std::size_t length = recording_length(*this);
    std::vector<char> presence(length, 0);
    long covered = 0;
    for (const auto& o : *list) {
        if (o.Deleted || !in_segment(*this, o, segment)) continue;
        for (std::int32_t s : o.Sample_Ptrs) {
            if (!valid_index(s, length)) continue;
            if (windowed && !(start <= s && s < stop)) continue;
            if (!presence[static_cast<std::size_t>(s)]) {
                presence[static_cast<std::size_t>(s)] = 1;
                ++covered;
            }
        }
    }
    return share_of_time(covered, length, windowed, start, stop, ui);
}

void Surface_Class::get_percentages_of_time_patterns_present_whole_chamber(double& lia, double& lra, double& focal,
                                                                           double*, bool windowed, long start,
                                                                           long stop, User_Interaction* ui) {
    Outside_Report outside;
    percentages_whole_chamber(*this, lia, lra, focal, windowed, start, stop, ui, outside);
    outside.show(ui, recording_length(*this));
}

int Surface_Class::get_cutoff_value_based_on_target_timepresent_percentage(const std::string& kind,
                                                                           double drop_percent, bool windowed,
                                                                           long start, long stop,
                                                                           User_Interaction* ui) {
    Outside_Report outside;
    const int cutoff = cutoff_search(*this, kind, drop_percent, windowed, start, stop, ui, outside);
    outside.show(ui, recording_length(*this));
    return cutoff;
}

double Surface_Class::kappa_of_table(int a, int b, int c, int d, int node_count, double& ci_low, double& ci_high) {
    const double n = static_cast<double>(a) + b + c + d;
    if (n == 0.0) return -1000.0;
    const double pe = ((a + b) / n) * (a + c) / n + ((c + d) / n) * (b + d) / n;
    if (pe == 1.0) return -1000.0;
    const double po = (a + d) / n;
    const double kappa = (po - pe) / (1.0 - pe);
    const double se = std::sqrt(po * (1.0 - po) / (node_count * (1.0 - pe) * (1.0 - pe)));
    ci_low = kappa - 1.96 * se;
    ci_high = kappa + 1.96 * se;
    return kappa;
}

double Surface_Class::get_kappa_overlap(const std::string& kind, double drop_percent, double start_1, double stop_1,
                                        double start_2, double stop_2, double& ci_low, double& ci_high,
                                        User_Interaction* ui) {
    // Seconds become samples through the roving signal of data point 0 of set 0; without
    // samples or a positive step the conversion is undefined and nothing is done.
    if (Data_Point_Set.empty() || Data_Point_Set[0].Data_Points.empty()) return -1000.0;
    const Electrogram& e = Data_Point_Set[0].Data_Points[0].Roving_Signal;
    const double n = static_cast<double>(e.Samples.size());
    const double duration = e.Time_Step * n / 1000.0;
    if (n == 0.0 || !(e.Time_Step > 0.0) || !std::isfinite(duration)) return -1000.0;
    // n t / duration, whole on paper for a whole-millisecond time, may fall just below it.
    const auto to_sample = [&](double t) { return static_cast<long>(trunc_to_int32_near_whole(n * t / duration)); };
    Outside_Report outside;
    const auto binary_map = [&](double t0, double t1) {
        const long a = to_sample(t0), b = to_sample(t1);
        undelete_occurrences(kind);
        reconstruct_static_acqmap_from_dynamic_vec(kind, true, a, b, ui);
        const int cut = cutoff_search(*this, kind, drop_percent, true, a, b, ui, outside);
        mark_occurrences_as_deleted_based_on_absolute_cutoff(kind, cut, false, 0.0, ui);
        reconstruct_static_acqmap_from_dynamic_vec(kind, true, a, b, ui);
        perform_static_map_thresholding(kind, cut, ui);
        const int value = Values_List.get_value_ptr("AcQmap " + kind);
        std::vector<char> map;
        map.reserve(Surface_Node_Set.size());
        for (const Geometry_Vertex& v : Surface_Node_Set) map.push_back(v.get_value(0, value) > 0.0 ? 1 : 0);
        return map;
    };
    const std::vector<char> first = binary_map(start_1, stop_1);
    const std::vector<char> second = binary_map(start_2, stop_2);
    outside.show(ui, recording_length(*this));
    int a = 0, b = 0, c = 0, d = 0;
    for (std::size_t i = 0; i < first.size(); ++i) {
        if (first[i] && second[i]) ++a;
        else if (first[i]) ++b;
        else if (second[i]) ++c;
        else ++d;
    }
    return kappa_of_table(a, b, c, d, static_cast<int>(Surface_Node_Set.size()), ci_low, ci_high);
}
