/*
 * Runs two folder batches over workspaces that hold at least two maps, working on maps 0 and 1 and
 * point set 0. The save batch builds new rings for both maps, calculates their TE maps and saves
 * each workspace over itself. The images batch calculates the TE maps from the rings already
 * stored and writes one picture of both maps beside the file. A case returns an empty text for
 * success or the reason it stopped, and the first problem ends it. The TE maps are calculated from
 * the rings, so both batches check these first.
 */
#include "workflows/transfer_entropy_batches.h"

#include <filesystem>
#include <string>

#include "io/case_batch.h"
#include "numerics/conversions.h"
#include "surface/batch_study.h"
#include "surface/distance_rings.h"
#include "surface/study.h"
#include "workflows/batch_captions.h"
#include "workflows/folder_batch.h"
#include "workflows/study_steps.h"
#include "workflows/view_pictures.h"
#include "workflows/window_refresh.h"

namespace fs = std::filesystem;

namespace {

constexpr int BATCH_DELAY = 3;
// In mm, as the save batch's message prints it.
constexpr double BATCH_RING_RADIUS = 10.0;
constexpr double BATCH_RING_TOLERANCE = 1.0;
constexpr double TE_PICTURE_ZOOM = -140.0;
constexpr int TE_PICTURE_FONT_ID = 5;  // the larger labels of the pictures

// The case loaded and holding two maps: "" or why not.
std::string load_two_maps(const Workbench& bench, const fs::path& path, User_Interaction& case_ui) {
    if (std::string skip = load_batch_case(bench, path, case_ui); !skip.empty()) return skip;
    Batch_Study_Needs needs;
    // Both batches index maps 0 and 1 without a further check, so they rely on this requirement.
    // Maps beyond the second are left out of the calculation and the picture.
    needs.Min_Maps = 2;
    return batch_study_problem(bench.Study, needs);
}

void calculate_both_te_maps(STUDY_Class& study, User_Interaction& case_ui) {
    for (std::size_t m : {std::size_t{0}, std::size_t{1}})
        study.Surfaces[m].calculate_TE_map(0, &study.Computational_Module, BATCH_DELAY, &case_ui);
}

// The TE batch's rendering of map m alone.
View_Request te_view(int m) {
    View_Request request;
    request.Maps = {m};
    request.Maps_Alone = true;
    request.Zoom = TE_PICTURE_ZOOM;
    request.Font_ID = TE_PICTURE_FONT_ID;
    request.Arrows = TE_ARROWS;
    return request;
}

// One case of the TE images batch: the picture of both maps, AP and PA, beside the file.
std::string transfer_entropy_images_case(const Workbench& bench, const fs::path& path, User_Interaction& case_ui) {
    if (std::string problem = load_two_maps(bench, path, case_ui); !problem.empty()) return problem;
    STUDY_Class& study = bench.Study;
    // The TE maps come from the rings stored in the file: without them there are no arrows.
    for (std::size_t m : {std::size_t{0}, std::size_t{1}})
        if (std::string problem = no_rings_problem(study.Surfaces[m], 0); !problem.empty())
            return "map " + std::to_string(m) + ": " + problem;
    // The maps are calculated before TE_AMPLITUDE is made the shown value below, so that the range
    // and the views are taken from fresh values.
    calculate_both_te_maps(study, case_ui);
    log_points_unlike_nodes(study.Surfaces[0], path, case_ui);

    // The range over both maps while both are shown.
    for (std::size_t m : {std::size_t{0}, std::size_t{1}}) study.Surfaces[m].Values_List.Current_Value_Name = TE_AMPLITUDE;
    study.compute_min_max_values();
    bench.Refresh.values_changed();
    const View_Pair views[2] = {bench.Refresh.render_view_pair(te_view(0)), bench.Refresh.render_view_pair(te_view(1))};
    if (!views[0].drawn() || !views[1].drawn()) return NO_VIEW;
    // The title drops the extension, so "case12.zentrel" becomes "case12", and a name with another
    // ending is kept whole. The length is compared first because the unsigned subtraction would
    // wrap for a name shorter than the extension.
    std::string name = path.filename().string();
    if (const std::string extension = ".zentrel";
        name.size() >= extension.size() && name.compare(name.size() - extension.size(), extension.size(), extension) == 0)
        name.resize(name.size() - extension.size());
    return bench.Refresh.write_picture(transfer_entropy_picture(views[0], views[1], name), picture_beside(path, "", ".jpg"));
}

}  // namespace

Composite_Picture transfer_entropy_picture(const View_Pair& map_0, const View_Pair& map_1, const std::string& title) {
    // The AP view of map 0 sets the cell size for all four views, so the callers render them with
    // the same kind of request.
    const int W = map_0.AP.Width, H = map_0.AP.Height;
    Composite_Picture picture;
    picture.Width = 2 * W;
    picture.Height = 2 * H;
    const Decoded_Picture* quadrants[] = {&map_0.AP, &map_0.PA, &map_1.AP, &map_1.PA};
    // q % 2 picks the column and q / 2 the row: map 0 fills the upper row and map 1 the lower,
    // each with AP on the left and PA on the right. With W 400 and H 300 the canvas is 800 by 600,
    // and q = 3, the PA view of map 1, lands at (400, 300).
    for (int q = 0; q < 4; ++q)
        picture.Parts.push_back(
            Composite_Picture::Pixels_Part{*quadrants[q], (q % 2) * W, (q / 2) * H, W, H, quadrants[q]->Height});
    // The title is added after the four views and starts at half a cell's width, at x 200 for W
    // 400.
    picture.Parts.push_back(Composite_Picture::Text_Part{title, static_cast<int>(0.5 * W), 2, 30, true, 2 * W, 40});
    return picture;
}

void run_transfer_entropy_save_batch(const Workbench& bench, const std::function<std::uint64_t()>& available_memory) {
    Folder_Batch batch;
    batch.Caption = DRAVO_STUDIES_CAPTION;
    run_workspace_folder_batch(bench, batch, [&](const fs::path& path, std::size_t, User_Interaction& case_ui) {
        if (std::string problem = load_two_maps(bench, path, case_ui); !problem.empty()) return problem;
        STUDY_Class& study = bench.Study;
        for (std::size_t m : {std::size_t{0}, std::size_t{1}}) {
            Surface_Class& map = study.Surfaces[m];
            // The available memory is asked for anew at each map, so the second check does not
            // rest on the figure taken before the first matrix.
            if (std::string problem = compute_distance_matrix(map, available_memory(), case_ui); !problem.empty())
                return problem;
            if (std::string problem = rings_problem(map, 0); !problem.empty())
                return "map " + std::to_string(m) + ": " + problem;
            compute_rings_of_set(map, 0, BATCH_RING_RADIUS, BATCH_RING_TOLERANCE);
            // A ring wider than the map leaves every point without one: no TE map then.
            if (!no_rings_problem(map, 0).empty())
                return "map " + std::to_string(m) + ": no point has a ring at " + format_double(BATCH_RING_RADIUS) +
                       " mm";
        }
        // Calculation and saving wait until both maps have their rings. A problem in map 1
        // therefore leaves the file as it was, even though map 0 already has new rings in memory.
        calculate_both_te_maps(study, case_ui);
        if (study.save_study(path.string(), case_ui) != 1) return "Unable to save study file: " + path.string();
        // A lambda without a declared return type needs the same type from each return, so success
        // is an explicit std::string and not a literal.
        return std::string();
    });
}

void run_transfer_entropy_images_batch(const Workbench& bench) {
    Folder_Batch batch;
    batch.Caption = WORKSPACE_FILES_CAPTION;
    run_workspace_folder_batch(bench, batch, [&](const fs::path& path, std::size_t, User_Interaction& case_ui) {
        return transfer_entropy_images_case(bench, path, case_ui);
    });
}
