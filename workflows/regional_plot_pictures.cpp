#include "workflows/regional_plot_pictures.h"

#include <array>
#include <filesystem>
#include <optional>
#include <utility>

#include "io/case_batch.h"
#include "model/segments_list.h"
#include "numerics/conversions.h"
#include "numerics/user_interaction.h"
#include "surface/batch_study.h"
#include "surface/pattern_cutoff.h"
#include "surface/regional_plots.h"
#include "surface/study.h"
#include "workflows/batch_captions.h"
#include "workflows/folder_batch.h"
#include "workflows/study_steps.h"
#include "workflows/view_pictures.h"
#include "workflows/window_refresh.h"

namespace fs = std::filesystem;

namespace {

constexpr double BATCH_WINDOW_MS = 1000.0;
constexpr double NO_MINIMUM = 100000.0;
constexpr int LARGE_SERIES = 14;
constexpr int MARK_SERIES = 11;  // 11 Focal, 12 LRA, 13 LIA

struct Region {
    const char* segment;  // name in the segment list
    const char* legend;   // AFCL legend title
    const char* word;     // first word of the patterns legend title
    double offset;        // lift of the patterns curve
};
const std::array<Region, 6> LA_REGIONS = {{{"Anterior_LA", "Anterior LA", "Anterior", 0.0},
                                           {"Septal_LA", "Septal LA", "Septal", 0.2},
                                           {"Lateral_LA", "Lateral LA", "Lateral", 0.3},
                                           {"Roof_LA", "Roof LA", "Roof", 0.4},
                                           {"Posterior_LA", "Posterior LA", "Posterior", 0.5},
                                           {"Inferior_LA", "Inferior LA", "Inferior", 0.6}}};
const std::array<Region, 4> RA_REGIONS = {{{"Anterior_RA", "Anterior RA", "Anterior", 0.0},
                                           {"Septal_RA", "Septal RA", "Septal", 0.1},
                                           {"Lateral_RA", "Lateral RA", "Lateral", 0.2},
                                           {"Posterior_RA", "Posterior RA", "Posterior", 0.3}}};

// The study file's name after its last folder separator (slash or backslash).
std::string study_file_part(const std::string& study_file) {
    return study_file.substr(study_file.find_last_of("\\/") + 1);
}

std::size_t first_signal_length(const Surface_Class& map) {
    if (map.Data_Point_Set.empty() || map.Data_Point_Set[0].Data_Points.empty()) return 0;
    return map.Data_Point_Set[0].Data_Points[0].Roving_Signal.Samples.size();
}

// One flag per segment list entry, in list order: a triangle of the map carries its id.
std::vector<bool> segment_mask(const Surface_Class& map, const Segments_List_Class& list) {
    std::vector<bool> mask(list.Segments.size());
    for (std::size_t j = 0; j < mask.size(); ++j) mask[j] = map.is_segment_present(list.Segments[j].Id);
    return mask;
}

// One atrium's AFCL curves on the axis: g[k] and r[k][entry], in samples.
struct Atrium_Curves {
    std::vector<double> global;
    std::vector<std::vector<double>> regional;
    double minimum = NO_MINIMUM;  // smallest regional value above 0, NO_MINIMUM when none
};

Atrium_Curves atrium_curves(const Surface_Class& map, const Regional_Time_Axis& axis,
                            const Segments_List_Class& list) {
    Atrium_Curves c;
    const int count = static_cast<int>(axis.count());
    if (map.Data_Point_Set.empty()) {
        c.global.assign(axis.count(), 0.0);
        c.regional.assign(axis.count(), std::vector<double>(list.Segments.size(), 0.0));
        return c;
    }
    const Data_Point_Set_Class& set = map.Data_Point_Set[0];
    c.global = set.get_global_instantaneous_AFCL_series(0, Regional_Time_Axis::Step, count, axis.Window);
    c.regional = set.get_regional_instantaneous_AFCL_series(0, Regional_Time_Axis::Step, count,
                                                            segment_mask(map, list), &list, axis.Window);
    for (const std::vector<double>& r : c.regional)
        for (double v : r)
            if (v > 0.0 && v < c.minimum) c.minimum = v;
    return c;
}

// The rates of LIA, LRA and Focal occurrences with a first or last sample strictly inside
// (lo, hi) at each time point, per second.
std::array<std::vector<double>, 3> occurrence_rates(Surface_Class& map, const Regional_Time_Axis& axis,
                                                    double window_ms) {
    std::array<std::vector<double>, 3> rates;
    for (std::size_t kind = 0; kind < PATTERN_KINDS.size(); ++kind) {
        rates[kind].resize(axis.count());
        for (std::size_t k = 0; k < axis.count(); ++k)
            rates[kind][k] = map.get_number_of_occurrences_in_time_window(PATTERN_KINDS[kind], axis.lo(k), axis.hi(k)) *
                             1000.0 / window_ms;
    }
    return rates;
}

// One atrium into its large chart and strip: series 0 the global AFCL, series 1.. the
// regions whose entry exists and whose value is above 0, all in ms; the strip's series
// 0, 1, 2 the LIA, LRA and Focal rates.
template <std::size_t N>
void atrium_series(Plot_Chart& chart, Plot_Chart& strip, const Atrium_Curves& c,
                   const std::array<std::vector<double>, 3>& rates, const Regional_Time_Axis& axis,
                   const std::array<Region, N>& regions, const Segments_List_Class& list) {
    std::vector<double> xs(axis.count()), ys(axis.count());
    for (std::size_t k = 0; k < axis.count(); ++k) {
        xs[k] = axis.x(k);
        ys[k] = c.global[k] * axis.Period;
    }
    chart.Points.push_back({0, xs, std::move(ys)});
    for (std::size_t r = 0; r < N; ++r) {
        const int entry = list.get_segment_ptr_from_name(regions[r].segment);
        if (entry < 0) continue;
        Plot_Chart::Series series{static_cast<int>(r) + 1, {}, {}};
        for (std::size_t k = 0; k < axis.count(); ++k) {
            const double v = c.regional[k][static_cast<std::size_t>(entry)];
            if (v > 0.0) {
                series.X.push_back(xs[k]);
                series.Y.push_back(v * axis.Period);
            }
        }
        chart.Points.push_back(std::move(series));
    }
    for (std::size_t kind = 0; kind < rates.size(); ++kind) strip.Points.push_back({static_cast<int>(kind), xs, rates[kind]});
}

// Marks at the start of every occurrence not deleted: Focal in series 11, LRA in 12 and
// LIA in 13, at p x minimum + 1, 5 and 10.
void mark_series(Plot_Chart& chart, Surface_Class& map, double period, double minimum) {
    const std::array<std::pair<const char*, double>, 3> marks = {{{"Focal", 1.0}, {"LRA", 5.0}, {"LIA", 10.0}}};
    for (std::size_t i = 0; i < marks.size(); ++i) {
        Plot_Chart::Series series{MARK_SERIES + static_cast<int>(i), {}, {}};
        for (const Phase_Singularity_Class& o : *map.occurrences_of_kind(marks[i].first)) {
            if (o.Deleted) continue;
            series.X.push_back(o.Start_Ptr * period);
            series.Y.push_back(period * minimum + marks[i].second);
        }
        chart.Points.push_back(std::move(series));
    }
}

// The AFCL chart of an atrium before its points: title, legend titles, active flags.
template <std::size_t N>
Plot_Chart afcl_chart(const std::string& title, const std::array<Region, N>& regions) {
    Plot_Chart chart;
    chart.Title = title;
    chart.Legends.emplace_back(0, "Global AFCL");
    for (std::size_t r = 0; r < N; ++r) chart.Legends.emplace_back(static_cast<int>(r) + 1, regions[r].legend);
    const std::array<const char*, 3> mark_titles = {"Focal", "LRA", "LIA"};
    for (int i = 0; i < 3; ++i) chart.Legends.emplace_back(MARK_SERIES + i, mark_titles[static_cast<std::size_t>(i)]);
    chart.Active.emplace_back(0, true);
    for (int i = 1 + static_cast<int>(N); i < LARGE_SERIES; ++i) chart.Active.emplace_back(i, false);
    return chart;
}

std::optional<Regional_Time_Axis> axis_of(const STUDY_Class& study, double window_ms) {
    return study.Surfaces.empty() ? std::nullopt : regional_time_axis(study.Surfaces[0], window_ms);
}

}  // namespace

//---- Regional AFCL plot ------------------------------------------------------------------

Made_Picture<Regional_Plot_Picture> fill_regional_AFCL_plot_LARA_Acutus_study_case(const Workbench& bench,
                                                                                    double window_ms,
                                                                                    User_Interaction& messages) {
    User_Interaction& ui = bench.UI;
    STUDY_Class& study = bench.Study;
    progress_add(&ui, "Processing data points...");
    const std::optional<Regional_Time_Axis> axis = axis_of(study, window_ms);
    if (!axis) {
        ui.progress_hide();
        return {};
    }
    const std::string name = study_file_part(study.Study_File_Name);
    Regional_Plot_Picture picture;
    picture.LA = afcl_chart("LA  " + name, LA_REGIONS);
    picture.RA = afcl_chart("RA  " + name, RA_REGIONS);
    picture.LA_Rates.emplace();
    picture.RA_Rates.emplace();
    picture.Rates_Shown = true;
    const bool two_maps = study.Surfaces.size() == 2;
    if (two_maps && first_signal_length(study.Surfaces[0]) != first_signal_length(study.Surfaces[1]))
        messages.message("LA vs RA egms length differs!!!");

    ui.progress_caption("Processing...");
    progress_add(&ui, "Processing time point: ");
    const Segments_List_Class& list = bench.Segments;
    const Atrium_Curves la_curves = atrium_curves(study.Surfaces[0], *axis, list);
    atrium_series(picture.LA, *picture.LA_Rates, la_curves, occurrence_rates(study.Surfaces[0], *axis, window_ms),
                  *axis, LA_REGIONS, list);
    progress_replace(&ui, "Processing time point: " + format_double(axis->t(axis->count() ? axis->count() - 1 : 0)) +
                              "/" + format_double(static_cast<double>(axis->Samples)));
    mark_series(picture.LA, study.Surfaces[0], axis->Period, la_curves.minimum);
    if (two_maps) {
        const Atrium_Curves ra_curves = atrium_curves(study.Surfaces[1], *axis, list);
        atrium_series(picture.RA, *picture.RA_Rates, ra_curves, occurrence_rates(study.Surfaces[1], *axis, window_ms),
                      *axis, RA_REGIONS, list);
        mark_series(picture.RA, study.Surfaces[1], axis->Period, ra_curves.minimum);
    }
    ui.progress_hide();
    return {std::move(picture), ""};
}

//---- Regional patterns plot --------------------------------------------------------------

namespace {

// One atrium's chart of the kind: each region's counts lifted by its offset (none when
// there is no axis or no such map, nor for a region the list has no id for). The region
// names go into the segment list first.
template <std::size_t N>
Plot_Chart pattern_chart(const Workbench& bench, const std::string& title, const std::array<Region, N>& regions,
                         std::size_t map, const std::string& kind, const std::optional<Regional_Time_Axis>& axis) {
    Plot_Chart chart;
    chart.Title = title;
    for (std::size_t r = 0; r < N; ++r)
        chart.Legends.emplace_back(static_cast<int>(r) + 1, std::string(regions[r].word) + " " + kind);
    chart.Active.emplace_back(0, false);
    for (int i = 1 + static_cast<int>(N); i < LARGE_SERIES; ++i) chart.Active.emplace_back(i, false);
    std::vector<int> ids;
    for (const Region& r : regions) ids.push_back(bench.Segments.get_segment_id(r.segment));
    if (!axis || map >= bench.Study.Surfaces.size()) return chart;
    const std::vector<long> lows = axis->lows(), highs = axis->highs();
    std::vector<double> xs(lows.size());
    for (std::size_t k = 0; k < xs.size(); ++k) xs[k] = axis->x(k);
    const std::vector<std::vector<int>> counts =
        regional_occurrence_counts(bench.Study.Surfaces[map], kind, ids, lows, highs);
    for (std::size_t r = 0; r < N; ++r) {
        // A region the list could not name (-1) has no series: its id is that of the
        // unsegmented triangles, whose occurrences are no region's.
        if (ids[r] <= 0) continue;
        std::vector<double> ys(xs.size());
        for (std::size_t k = 0; k < ys.size(); ++k) ys[k] = counts[r][k] + regions[r].offset;
        chart.Points.push_back({static_cast<int>(r) + 1, xs, std::move(ys)});
    }
    return chart;
}

}  // namespace

std::vector<Regional_Plot_Picture> fill_regional_patterns_plot_LARA_Acutus_study_case(const Workbench& bench,
                                                                                      double window_ms) {
    User_Interaction& ui = bench.UI;
    ui.progress_caption("Processing...");
    progress_add(&ui, "Processing data points...");
    const std::optional<Regional_Time_Axis> axis = axis_of(bench.Study, window_ms);
    const std::string name = study_file_part(bench.Study.Study_File_Name);
    std::vector<Regional_Plot_Picture> pictures;
    for (const std::string& kind : PATTERN_KINDS) {
        Regional_Plot_Picture picture;
        picture.LA = pattern_chart(bench, kind + ": LA  " + name, LA_REGIONS, 0, kind, axis);
        picture.RA = pattern_chart(bench, kind + ": RA  " + name, RA_REGIONS, 1, kind, axis);
        if (axis) pictures.push_back(std::move(picture));
    }
    ui.progress_hide();
    return pictures;
}

//---- Batch regional pictures -------------------------------------------------------------

namespace {

// Every workspace file of a chosen folder: each map cut at one relative drop for the three
// kinds, then write(file path, case_ui) writes the case's pictures ("" or why not). A study
// whose map 0 has no usable first point fails its case.
void run_regional_pictures_batch(const Workbench& bench, double drop_percent,
                                 const std::function<std::string(const fs::path&, User_Interaction&)>& write) {
    Folder_Batch batch;
    batch.Caption = DRAVO_STUDIES_CAPTION;
    batch.Not_Run = Not_Run_Message::Done;
    run_workspace_folder_batch(bench, batch, [&](const fs::path& path, std::size_t, User_Interaction& case_ui) {
        if (std::string skip = load_batch_case(bench, path, case_ui); !skip.empty()) return skip;
        Batch_Study_Needs needs;
        needs.First_Point_Signal = true;
        if (std::string problem = batch_study_problem(bench.Study, needs); !problem.empty()) return problem;
        all_maps_pattern_cutoff(bench.Study.Surfaces, drop_percent, &case_ui);
        return write(path, case_ui);
    });
}

}  // namespace

void run_regional_afcl_pictures_batch(const Workbench& bench, double drop_percent) {
    run_regional_pictures_batch(bench, drop_percent, [&](const fs::path& path, User_Interaction& case_ui) {
        const Made_Picture<Regional_Plot_Picture> made =
            fill_regional_AFCL_plot_LARA_Acutus_study_case(bench, BATCH_WINDOW_MS, case_ui);
        if (!made.Picture) return std::string();
        return bench.Refresh.write_picture(*made.Picture, picture_beside(path, "", " REGIONAL AFCL.jpg"));
    });
}

void run_regional_pattern_pictures_batch(const Workbench& bench, double drop_percent) {
    run_regional_pictures_batch(bench, drop_percent, [&](const fs::path& path, User_Interaction&) {
        const std::vector<Regional_Plot_Picture> pictures =
            fill_regional_patterns_plot_LARA_Acutus_study_case(bench, BATCH_WINDOW_MS);
        for (std::size_t k = 0; k < pictures.size() && k < PATTERN_KINDS.size(); ++k)
            if (std::string error =
                    bench.Refresh.write_picture(pictures[k], picture_beside(path, "", " REGIONAL " + PATTERN_KINDS[k] + ".jpg"));
                !error.empty())
                return error;
        return std::string();
    });
}
