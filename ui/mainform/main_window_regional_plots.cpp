// The LA-RA regional plots of an AcQMap study of two maps (map 0 the LA, map 1 the RA) in
// the two-chart window: the instantaneous AFCL of each atrium and its regions with the
// pattern rates and marks, the per-region pattern counts per kind, and the two folder
// batches that save them as JPEG pictures. The time axis and the region counts are in
// surface/regional_plots.h; the AFCL curves come from the data point sets' series.

#include <QPushButton>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>

#include "numerics/conversions.h"
#include "numerics/user_interaction.h"
#include "surface/batch_study.h"
#include "surface/pattern_cutoff.h"
#include "surface/regional_plots.h"
#include "ui/forms/chart_windows.h"
#include "io/jpeg_writer.h"
#include "ui/forms/modal_runner.h"
#include "ui/forms/zentrel_chart.h"
#include "ui/mainform/main_window.h"
#include "ui/mainform/program_windows.h"

namespace fs = std::filesystem;

namespace {

const char* const WINDOW_CAPTION = "Window size for AFCL calculation (centered) [ms]: ";
const char* const WINDOW_DEFAULT = "1000";
const char* const CUTOFF_REMINDER = "Pamietales zrobic 30% cutoff?";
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

QString text(const std::string& s) { return QString::fromStdString(s); }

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

// Draws one atrium into its large chart and strip: series 0 the global AFCL, series
// 1.. the regions whose entry exists and whose value is above 0, all in ms.
template <std::size_t N>
void draw_atrium(Zentrel_Chart& chart, Zentrel_Chart& strip, const Atrium_Curves& c,
                 const std::array<std::vector<double>, 3>& rates, const Regional_Time_Axis& axis,
                 const std::array<Region, N>& regions, const Segments_List_Class& list) {
    std::vector<double> xs(axis.count()), ys(axis.count());
    for (std::size_t k = 0; k < axis.count(); ++k) {
        xs[k] = axis.x(k);
        ys[k] = c.global[k] * axis.Period;
    }
    chart.set_points(0, xs, ys);
    for (std::size_t r = 0; r < N; ++r) {
        const int entry = list.get_segment_ptr_from_name(regions[r].segment);
        if (entry < 0) continue;
        std::vector<double> rx, ry;
        for (std::size_t k = 0; k < axis.count(); ++k) {
            const double v = c.regional[k][static_cast<std::size_t>(entry)];
            if (v > 0.0) {
                rx.push_back(xs[k]);
                ry.push_back(v * axis.Period);
            }
        }
        chart.set_points(static_cast<int>(r) + 1, std::move(rx), std::move(ry));
    }
    // The strip's series 0, 1, 2: LIA, LRA, Focal.
    for (std::size_t kind = 0; kind < rates.size(); ++kind) strip.set_points(static_cast<int>(kind), xs, rates[kind]);
}

// Marks at the start of every occurrence not deleted: Focal in series 11, LRA in 12 and
// LIA in 13, at p x minimum + 1, 5 and 10.
void draw_marks(Zentrel_Chart& chart, Surface_Class& map, double period, double minimum) {
    const std::array<std::pair<const char*, double>, 3> marks = {{{"Focal", 1.0}, {"LRA", 5.0}, {"LIA", 10.0}}};
    for (std::size_t i = 0; i < marks.size(); ++i) {
        std::vector<double> xs, ys;
        for (const Phase_Singularity_Class& o : *map.occurrences_of_kind(marks[i].first)) {
            if (o.Deleted) continue;
            xs.push_back(o.Start_Ptr * period);
            ys.push_back(period * minimum + marks[i].second);
        }
        chart.set_points(MARK_SERIES + static_cast<int>(i), std::move(xs), std::move(ys));
    }
}

// Shows the window without waiting, writes its picture and hides it again, also when the
// picture cannot be written (File_Write_Error goes on to the caller).
void save_shown_window(TTwoPlot_Form& form, const std::string& file_name) {
    form.show();
    try {
        form.save_window_to_jpg(file_name);
    } catch (...) {
        form.hide();
        throw;
    }
    form.hide();
}

}  // namespace

//---- Regional AFCL plot ------------------------------------------------------------------

bool TMain_Application_Window::fill_regional_AFCL_plot_LARA_Acutus_study_case(double window_ms,
                                                                            User_Interaction* messages) {
    if (!Windows) return false;
    User_Interaction& ui = messages ? *messages : UI;
    TTwoPlot_Form& form = Windows->TwoPlot_Form();
    Zentrel_Chart& la = *form.First_Chart;
    Zentrel_Chart& ra = *form.Second_Chart;
    progress_add(&UI, "Processing data points...");
    for (int i = 0; i < la.series_count(); ++i) {
        la.clear(i);
        ra.clear(i);
    }
    for (Zentrel_Chart* strip : {form.One_Line_Chart_Top, form.One_Line_Chart_Bottom}) strip->clear_all();
    const std::string name = study_file_part(STUDY->Study_File_Name);
    la.set_title(text("LA  " + name));
    ra.set_title(text("RA  " + name));
    la.set_legend_title(0, "Global AFCL");
    ra.set_legend_title(0, "Global AFCL");
    for (std::size_t r = 0; r < LA_REGIONS.size(); ++r) la.set_legend_title(static_cast<int>(r) + 1, LA_REGIONS[r].legend);
    for (std::size_t r = 0; r < RA_REGIONS.size(); ++r) ra.set_legend_title(static_cast<int>(r) + 1, RA_REGIONS[r].legend);
    la.set_active(0, true);
    ra.set_active(0, true);
    for (int i = 1 + static_cast<int>(LA_REGIONS.size()); i < LARGE_SERIES; ++i) la.set_active(i, false);
    for (int i = 1 + static_cast<int>(RA_REGIONS.size()); i < LARGE_SERIES; ++i) ra.set_active(i, false);
    form.One_Line_Chart_Top->setVisible(true);
    form.One_Line_Chart_Bottom->setVisible(true);
    const std::array<const char*, 3> mark_titles = {"Focal", "LRA", "LIA"};
    for (int i = 0; i < 3; ++i) {
        la.set_legend_title(MARK_SERIES + i, mark_titles[static_cast<std::size_t>(i)]);
        ra.set_legend_title(MARK_SERIES + i, mark_titles[static_cast<std::size_t>(i)]);
    }

    const std::optional<Regional_Time_Axis> axis =
        STUDY->Surfaces.empty() ? std::nullopt : regional_time_axis(STUDY->Surfaces[0], window_ms);
    if (!axis) {
        UI.progress_hide();
        return false;
    }
    const bool two_maps = STUDY->Surfaces.size() == 2;
    if (two_maps && first_signal_length(STUDY->Surfaces[0]) != first_signal_length(STUDY->Surfaces[1]))
        ui.message("LA vs RA egms length differs!!!");

    UI.progress_caption("Processing...");
    progress_add(&UI, "Processing time point: ");
    const Atrium_Curves la_curves = atrium_curves(STUDY->Surfaces[0], *axis, Segments_List);
    draw_atrium(la, *form.One_Line_Chart_Top, la_curves, occurrence_rates(STUDY->Surfaces[0], *axis, window_ms),
                *axis, LA_REGIONS, Segments_List);
    progress_replace(&UI, "Processing time point: " + format_double(axis->t(axis->count() ? axis->count() - 1 : 0)) +
                              "/" + format_double(static_cast<double>(axis->Samples)));
    draw_marks(la, STUDY->Surfaces[0], axis->Period, la_curves.minimum);
    if (two_maps) {
        const Atrium_Curves ra_curves = atrium_curves(STUDY->Surfaces[1], *axis, Segments_List);
        draw_atrium(ra, *form.One_Line_Chart_Bottom, ra_curves,
                    occurrence_rates(STUDY->Surfaces[1], *axis, window_ms), *axis, RA_REGIONS, Segments_List);
        draw_marks(ra, STUDY->Surfaces[1], axis->Period, ra_curves.minimum);
    }
    UI.progress_hide();
    return true;
}

namespace {

// The reminder of the cutoff, then the window length: nullopt unless Yes and OK. A text
// that is no number throws the conversion error; a length not finite and > 0 is refused.
std::optional<double> ask_regional_window(TMain_Application_Window& w, User_Interaction& ui) {
    if (ui.question(CUTOFF_REMINDER, User_Interaction::Buttons::Yes_No) != User_Interaction::Answer::Yes)
        return std::nullopt;
    const std::optional<double> window_ms = w.ask_number(WINDOW_CAPTION, WINDOW_DEFAULT);
    if (window_ms && (!std::isfinite(*window_ms) || !(*window_ms > 0.0))) {
        ui.message("Window size must be positive.");
        return std::nullopt;
    }
    return window_ms;
}

}  // namespace

void TMain_Application_Window::CalculateregionalglobalAFCLfor2geosAcQMapanalysis1Click() {
    const std::optional<double> window_ms = ask_regional_window(*this, UI);
    if (!window_ms || !Windows) return;
    if (fill_regional_AFCL_plot_LARA_Acutus_study_case(*window_ms)) Modal.run(Windows->TwoPlot_Form());
}

//---- Regional patterns plot --------------------------------------------------------------

bool TMain_Application_Window::fill_regional_patterns_plot_LARA_Acutus_study_case(const std::string& base,
                                                                                double window_ms, bool save) {
    if (!Windows) return false;
    TTwoPlot_Form& form = Windows->TwoPlot_Form();
    Zentrel_Chart& la = *form.First_Chart;
    Zentrel_Chart& ra = *form.Second_Chart;
    UI.progress_caption("Processing...");
    progress_add(&UI, "Processing data points...");
    const std::optional<Regional_Time_Axis> axis =
        STUDY->Surfaces.empty() ? std::nullopt : regional_time_axis(STUDY->Surfaces[0], window_ms);
    la.set_active(0, false);
    ra.set_active(0, false);
    for (int i = 1 + static_cast<int>(LA_REGIONS.size()); i < LARGE_SERIES; ++i) la.set_active(i, false);
    for (int i = 1 + static_cast<int>(RA_REGIONS.size()); i < LARGE_SERIES; ++i) ra.set_active(i, false);
    form.One_Line_Chart_Top->setVisible(false);
    form.One_Line_Chart_Bottom->setVisible(false);
    const std::string name = study_file_part(STUDY->Study_File_Name);
    const std::vector<long> lows = axis ? axis->lows() : std::vector<long>();
    const std::vector<long> highs = axis ? axis->highs() : std::vector<long>();
    std::vector<double> xs(lows.size());
    for (std::size_t k = 0; k < xs.size(); ++k) xs[k] = axis->x(k);

    // Draws one atrium's regions for the kind, each lifted by its offset.
    const auto draw = [&]<std::size_t N>(Zentrel_Chart& chart, const std::array<Region, N>& regions,
                                         std::size_t map, const std::string& kind) {
        std::vector<int> ids;
        for (const Region& r : regions) ids.push_back(Segments_List.get_segment_id(r.segment));
        if (!axis || map >= STUDY->Surfaces.size()) return;
        const std::vector<std::vector<int>> counts =
            regional_occurrence_counts(STUDY->Surfaces[map], kind, ids, lows, highs);
        for (std::size_t r = 0; r < N; ++r) {
            std::vector<double> ys(xs.size());
            for (std::size_t k = 0; k < ys.size(); ++k) ys[k] = counts[r][k] + regions[r].offset;
            chart.set_points(static_cast<int>(r) + 1, xs, std::move(ys));
        }
    };
    for (const std::string& kind : PATTERN_KINDS) {
        la.set_title(text(kind + ": LA  " + name));
        ra.set_title(text(kind + ": RA  " + name));
        for (int i = 0; i < la.series_count(); ++i) {
            la.clear(i);
            ra.clear(i);
        }
        for (std::size_t r = 0; r < LA_REGIONS.size(); ++r)
            la.set_legend_title(static_cast<int>(r) + 1, text(std::string(LA_REGIONS[r].word) + " " + kind));
        for (std::size_t r = 0; r < RA_REGIONS.size(); ++r)
            ra.set_legend_title(static_cast<int>(r) + 1, text(std::string(RA_REGIONS[r].word) + " " + kind));
        draw(la, LA_REGIONS, 0, kind);
        draw(ra, RA_REGIONS, 1, kind);
        if (!axis) continue;
        if (save) {
            save_shown_window(form, base + " REGIONAL " + kind + ".jpg");
        } else {
            Modal.run(form);
        }
    }
    UI.progress_hide();
    return axis.has_value();
}

void TMain_Application_Window::ShowregionalglobalPATTERNSfor2geosAcQMapanalysis1Click() {
    const std::optional<double> window_ms = ask_regional_window(*this, UI);
    if (!window_ms || !Windows) return;
    if (fill_regional_patterns_plot_LARA_Acutus_study_case("empty", *window_ms, false)) {
        UI.progress_hide();
        Modal.run(Windows->TwoPlot_Form());
    }
}

//---- Batch regional pictures -------------------------------------------------------------

namespace {

// Every workspace file of a chosen folder: each map cut at one relative drop for the three
// kinds, then draw(file path, case_ui) writes the case's pictures. Close_Button is hidden
// for the run; a study whose map 0 has no usable first point fails its case.
void run_regional_pictures_batch(TMain_Application_Window& w, User_Interaction& ui,
                                 const std::function<void(const fs::path&, User_Interaction&)>& draw) {
    const User_Interaction::Text_Answer drop_text = ui.ask_text(CUTOFF_DROP_CAPTION, CUTOFF_DROP_DEFAULT);
    const double drop = to_double_or_throw(drop_text.text, CUTOFF_DROP_CAPTION);
    QPushButton* close = w.Windows ? w.Windows->TwoPlot_Form().Close_Button : nullptr;
    if (close) close->hide();
    std::optional<Case_Batch_Summary> summary;
    try {
        summary = w.run_workspace_folder_batch(
        DRAVO_STUDIES_CAPTION, [&](const fs::path& path, std::size_t, User_Interaction& case_ui) -> std::string {
            if (std::string skip = w.load_batch_case(path, case_ui); !skip.empty()) return skip;
            Batch_Study_Needs needs;
            needs.First_Point_Signal = true;
            if (std::string problem = batch_study_problem(*w.STUDY, needs); !problem.empty()) return problem;
            for (std::size_t j = 0; j < w.STUDY->Surfaces.size(); ++j) {
                progress_add(&ui, "Performing cutoff on geo: " + std::to_string(j));
                for (const std::string& kind : PATTERN_KINDS)
                    pattern_cutoff_procedure(w.STUDY->Surfaces[j], kind, drop, {}, {}, &case_ui);
            }
            draw(path, case_ui);
            return std::string();
        });
    } catch (...) {
        if (close) close->show();
        throw;
    }
    if (close) close->show();
    if (!summary) ui.message("Done");
}

}  // namespace

void TMain_Application_Window::Computeregionalpicsanddroptobmps1Click() {
    run_regional_pictures_batch(*this, UI, [this](const fs::path& path, User_Interaction& case_ui) {
        if (fill_regional_AFCL_plot_LARA_Acutus_study_case(BATCH_WINDOW_MS, &case_ui))
            save_shown_window(Windows->TwoPlot_Form(), path.string() + " REGIONAL AFCL.jpg");
    });
}

void TMain_Application_Window::Createregionalpicsofregionalpatternoccurrenceanddropto1Click() {
    run_regional_pictures_batch(*this, UI, [this](const fs::path& path, User_Interaction&) {
        fill_regional_patterns_plot_LARA_Acutus_study_case(path.string(), BATCH_WINDOW_MS, true);
    });
}
