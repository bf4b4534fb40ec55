/*
 * Lays out pairs of front and back renderings of the 3D view as one picture per workspace file and
 * writes it as a JPEG. Each batch hands run_workspace_folder_batch a case that loads a file into
 * bench.Study, checks that the values to be pictured are there, prepares the maps, renders the
 * pairs and passes them to a layout function. The renderings show the study as it stands at that
 * moment, so the preparation has to come first. The layout functions only turn the panel size W x
 * H into positions and share compose. A case reports through its returned string, and a non-empty
 * one from a step ends it before anything is written.
 */
#include "workflows/composite_pictures.h"

#include <filesystem>
#include <span>

#include "analysis/nl_convergence.h"
#include "io/case_batch.h"
#include "numerics/conversions.h"
#include "numerics/user_interaction.h"
#include "numerics/utils_tools.h"
#include "surface/batch_study.h"
#include "surface/pattern_cutoff.h"
#include "surface/study.h"
#include "workflows/batch_captions.h"
#include "workflows/folder_batch.h"
#include "workflows/lara_time_shifts.h"
#include "workflows/study_steps.h"
#include "workflows/view_pictures.h"
#include "workflows/window_refresh.h"

namespace fs = std::filesystem;

namespace {

constexpr int PICTURE_FONT_ID = 5;
constexpr double LAT_CONTOURS_INTERVAL = 3.0;
// Fixed here, whereas the time-shift batch takes its zoom from its parameters.
constexpr double LAT_ZOOM = -190.0;

// Where one value's pair of cells and its label go.
struct Pair_Place {
    // The top left corner of the front cell; the back cell starts W further right, so a pair
    // covers 2W x H from here.
    int X, Y;
    int Label_X, Label_Y;
};

// The band first, then the pairs (front left, back right of each) with their labels,
// then the title.
Composite_Picture compose(int width, int height, int W, int H, std::span<const View_Pair> views,
                          std::span<const std::string> labels, std::span<const Pair_Place> places, int label_points,
                          const Decoded_Picture* band, int band_y, const std::string& title, int title_x,
                          int title_points) {
    Composite_Picture picture;
    // The callers read a Width of 0 or less as no picture and return NO_VIEW, so an empty panel
    // size never reaches the writer.
    if (width <= 0 || height <= 0) return picture;
    picture.Width = width;
    picture.Height = height;
    // The band starts at x 0 in the row where the time-shift picture also puts its fifth pair, so
    // it must go in before the cells for that pair to lie over it. A null or empty band is left
    // out and the rest is still laid out.
    if (band && !band->Rgb.empty()) picture.Parts.push_back(Composite_Picture::Pixels_Part{*band, 0, band_y, 0, 0, 0});
    // Stops at the shorter of views and places; a pair beyond the last label is drawn without one.
    for (std::size_t v = 0; v < views.size() && v < places.size(); ++v) {
        add_view_cell(picture, views[v].AP, places[v].X, places[v].Y, W, H);
        add_view_cell(picture, views[v].PA, places[v].X + W, places[v].Y, W, H);
        if (v < labels.size()) add_label(picture, labels[v], places[v].Label_X, places[v].Label_Y, label_points, false);
    }
    add_label(picture, title, title_x, 2, title_points, true);
    return picture;
}

// A batch case's rendering settings of one value: the maps' value, the view without
// points or segment names at font 5.
View_Request picture_view(std::vector<int> maps, const std::string& value) {
    // Pan, zoom, contours and segment names keep the request's defaults here; the callers set
    // those they need afterwards.
    View_Request request;
    request.Maps = std::move(maps);
    request.Value = value;
    request.Font_ID = PICTURE_FONT_ID;
    return request;
}

// The pairs of the requests, in order: "" when all were drawn, else NO_VIEW (the later
// requests then not asked); the panel's size of the last one.
template <std::size_t N>
std::string render_pairs(const Workbench& bench, const std::array<View_Request, N>& requests,
                         std::array<View_Pair, N>& pairs, int& W, int& H) {
    for (std::size_t v = 0; v < N; ++v) {
        pairs[v] = bench.Refresh.render_view_pair(requests[v]);
        // W and H are usable only after an empty result: on this return they still hold the size
        // of an earlier pair, or what the caller put in.
        if (!pairs[v].drawn()) return NO_VIEW;
        W = pairs[v].Width;
        H = pairs[v].Height;
    }
    return "";
}

// The 3D panel's height refuses the batch when it is 40 pixels or less.
bool panel_tall_enough(const Workbench& bench, int view_height) {
    // A cell shows the top H - 40 rows of its rendering, so a height of 40 would leave no rows at
    // all, while 41 leaves one.
    if (view_height > 40) return true;
    bench.UI.message(PANEL_TOO_SMALL);
    return false;
}

}  // namespace

Composite_Picture time_shift_picture(const Time_Shift_Picture_Parts& p) {
    const int W = p.W, H = p.H;
    const int label_x = static_cast<int>(0.75 * W), right_label_x = static_cast<int>(3.75 * W);
    // The first row's labels sit at y 0, above cells that start at y 30; in the other rows the
    // label starts at the top of its cell. For W = 400 and H = 303 the labels are at x 300 and
    // 1500, and the fifth pair covers x 1200 to 2000 from y 636.
    const Pair_Place places[] = {{0, 30, label_x, 0},
                                 {0, H + 30, label_x, H + 30},
                                 {3 * W, 30, right_label_x, 0},
                                 {3 * W, H + 30, right_label_x, H + 30},
                                 {3 * W, 2 * H + 30, right_label_x, 2 * H + 30}};
    // The height is truncated: H = 303 gives 4.8 * 303 = 1454.4, so 1454 rows, of which the 818
    // from y 636 down are left for the band.
    return compose(5 * W, static_cast<int>(4.8 * H), W, H, p.Views, p.Labels, places, 40, &p.Band, 2 * H + 30,
                   p.Title, 2 * W, 70);
}

Composite_Picture lat_map_picture(const Lat_Map_Picture_Parts& p) {
    const int W = p.W, H = p.H;
    const int left_x = static_cast<int>(0.75 * W), right_x = static_cast<int>(2.75 * W);
    // The four pairs fill the picture exactly below a title strip of 30 rows: for W = 400 and H =
    // 300 it is 1600 x 630, the second row runs from y 330 to 630, the labels are at x 300 and
    // 1100 and the title at x 480.
    const Pair_Place places[] = {
        {0, 30, left_x, 30}, {2 * W, 30, right_x, 30}, {0, H + 30, left_x, H + 30}, {2 * W, H + 30, right_x, H + 30}};
    return compose(4 * W, 2 * H + 30, W, H, p.Views, p.Labels, places, 30, nullptr, 0, p.Title,
                   static_cast<int>(1.2 * W), 30);
}

//---- Time-shift pictures ---------------------------------------------------------------

namespace {

// One file of the time-shift picture batch: the composite written beside it; "" or the
// case's failure.
std::string time_shift_picture_case(const Workbench& bench, const Time_Shift_Pictures_Parameters& parameters,
                                    const fs::path& path, User_Interaction& case_ui) {
    if (std::string skip = load_batch_case(bench, path, case_ui); !skip.empty()) return skip;
    STUDY_Class& study = bench.Study;
    // The two values must be on both maps: a missing one would leave the previous value
    // current and picture the wrong map.
    Batch_Study_Needs needs;
    // Two maps are needed because every request below asks for maps 0 and 1. Only the first two
    // values are demanded yet: the three pattern values come from the cutoffs further down, and
    // asking for them now would refuse files that do not hold them.
    needs.Min_Maps = 2;
    needs.Value_Kinds = {TIME_SHIFT_PICTURE_VALUES[0], TIME_SHIFT_PICTURE_VALUES[1]};
    needs.Point_Per_Node = true;
    if (std::string problem = batch_study_problem(study, needs); !problem.empty()) return problem;

    study.center_geometries(0, static_cast<int>(study.Surfaces.size()) - 1);
    bench.Refresh.repaint_view(false);
    all_maps_pattern_cutoff(study.Surfaces, parameters.Drop_Percent, &case_ui);
    // The cutoffs make the pattern maps of AcQMap maps only.
    needs.Value_Kinds = {TIME_SHIFT_PICTURE_VALUES.begin(), TIME_SHIFT_PICTURE_VALUES.end()};
    // The same needs are checked again, now with all five values, so that no pair is rendered for
    // a pattern the cutoffs did not produce.
    if (std::string problem = batch_study_problem(study, needs); !problem.empty()) return problem;

    Time_Shift_Picture_Parts parts;
    {
        // A reference, so the phase preset reaches the very settings the run is given on the next
        // lines; it has to be applied before the run. When lara_maps_ready declines the maps, the
        // run uses the settings as they stand.
        NL_Settings& settings = bench.Analysis.Settings;
        if (lara_maps_ready(study.Surfaces)) apply_phase_preset(settings.Chain);
        const LARA_Time_Shifts run = lara_time_shifts(bench.Analysis, settings, study.Surfaces, case_ui);
        parts.Band = bench.Refresh.analysis_band(run, lara_summary(study.Surfaces, run));
    }
    std::array<View_Request, 5> requests;
    // The index ties value, label and place together: reordering TIME_SHIFT_PICTURE_VALUES moves
    // the pairs in the picture and also changes which two values the first check demands.
    for (std::size_t v = 0; v < requests.size(); ++v) {
        requests[v] = picture_view({0, 1}, TIME_SHIFT_PICTURE_VALUES[v]);
        requests[v].Pan_X = -3;
        requests[v].Pan_Y = 11;
        requests[v].Zoom = parameters.Zoom;
        parts.Labels[v] = TIME_SHIFT_PICTURE_VALUES[v];
    }
    if (std::string problem = render_pairs(bench, requests, parts.Views, parts.W, parts.H); !problem.empty())
        return problem;
    // The check before the batch used the height passed in by the caller; this one uses the size
    // actually rendered.
    if (parts.H <= 40) return PANEL_TOO_SMALL;
    parts.Title = Utils_Tools().remove_substring_from_string(path.filename().string(), ".zentrel");
    const Composite_Picture picture = time_shift_picture(parts);
    if (picture.Width <= 0) return NO_VIEW;
    return bench.Refresh.write_picture(picture, picture_beside(path, "", ".jpg"));
}

}  // namespace

void run_time_shift_pictures_batch(const Workbench& bench, const Time_Shift_Pictures_Parameters& parameters) {
    Folder_Batch batch;
    batch.Caption = DRAVO_STUDIES_CAPTION;
    batch.Not_Run = Not_Run_Message::Done;
    // The lambdas refer to this call's arguments, so the batch has to finish before the function
    // returns.
    batch.Ready = [&](const std::string&) { return panel_tall_enough(bench, parameters.View_Height); };
    run_workspace_folder_batch(bench, batch, [&](const fs::path& path, std::size_t, User_Interaction& case_ui) {
        return time_shift_picture_case(bench, parameters, path, case_ui);
    });
}

//---- LAT and pattern map pictures of CHI workspaces ------------------------------------

namespace {

// One file of the LAT map picture batch: the composite written beside it; "" or the
// case's failure.
std::string lat_map_picture_case(const Workbench& bench, const fs::path& path, User_Interaction& case_ui,
                                 double radius) {
    if (std::string skip = load_batch_case(bench, path, case_ui); !skip.empty()) return skip;
    STUDY_Class& study = bench.Study;
    Batch_Study_Needs needs;
    // All four values must already be in the file, since this batch runs no cutoffs and only
    // widens pattern regions that exist.
    needs.Value_Kinds = {LAT_MAP_PICTURE_VALUES.begin(), LAT_MAP_PICTURE_VALUES.end()};
    if (std::string problem = batch_study_problem(study, needs); !problem.empty()) return problem;
    const std::string entry = path.filename().string();
    Surface_Class& map = study.Surfaces[0];
    log_points_unlike_nodes(map, path, case_ui);

    study.center_geometries(0, static_cast<int>(study.Surfaces.size()) - 1);
    bench.Refresh.repaint_view(false);
    // Done before the first rendering so that the pictures show the widened regions. The lookup by
    // name relies on the check above having found the pattern values.
    for (const std::string& kind : PATTERN_KINDS)
        map.expand_non_zero_regions(map.Values_List.get_value_ptr("AcQmap " + kind), 0, radius, 1.0);

    Lat_Map_Picture_Parts parts;
    std::array<View_Request, 4> requests;
    for (std::size_t v = 0; v < requests.size(); ++v) {
        requests[v] = picture_view({0}, LAT_MAP_PICTURE_VALUES[v]);
        requests[v].Zoom = LAT_ZOOM;
        parts.Labels[v] = LAT_MAP_PICTURE_VALUES[v];
    }
    // These two settings go by position: index 0 of LAT_MAP_PICTURE_VALUES must stay the LAT
    // value, or the contours and segment names land on a pattern map.
    requests[0].Contours = LAT_CONTOURS_INTERVAL;
    requests[0].Segment_Names = true;
    if (std::string problem = render_pairs(bench, requests, parts.Views, parts.W, parts.H); !problem.empty())
        return problem;
    if (parts.H <= 40) return PANEL_TOO_SMALL;
    const Utils_Tools tools;
    // Only the title is shortened: "study7__AllDDAItems.zentrel" is titled "study7", while the
    // picture's file name is built from the full path.
    parts.Title = tools.remove_substring_from_string(tools.remove_substring_from_string(entry, "__AllDDAItems"),
                                                     ".zentrel");
    const Composite_Picture picture = lat_map_picture(parts);
    if (picture.Width <= 0) return NO_VIEW;
    return bench.Refresh.write_picture(picture, picture_beside(path, "", ".jpg"));
}

}  // namespace

void run_lat_map_pictures_batch(const Workbench& bench, int view_height) {
    // Filled in once by Ready and read by each case, so it has to outlive both lambdas.
    double radius = 0.0;
    Folder_Batch batch;
    batch.Caption = WORKSPACE_FILES_CAPTION;
    batch.Not_Run = Not_Run_Message::Done;
    batch.Ready = [&](const std::string&) {
        // The radius is asked for before the panel's height is tested, and only the text of the
        // answer is used, not the button.
        radius = to_double_or_throw(bench.UI.ask_text(RADIUS_CAPTION, "5").text, RADIUS_CAPTION);
        return panel_tall_enough(bench, view_height);
    };
    run_workspace_folder_batch(bench, batch, [&](const fs::path& path, std::size_t, User_Interaction& case_ui) {
        return lat_map_picture_case(bench, path, case_ui, radius);
    });
}
