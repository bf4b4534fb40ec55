/*
 * Turns the recurrence diagrams and pattern words of a loaded study into picture descriptions and
 * writes them out for whole folders. A picture function checks its map, computes into the result
 * object it shares through the bench (Recurrence_Diagram or Pattern_Words), and builds the picture
 * from that object before the next calculation reuses it. A result without a picture carries the
 * refusal text, if there is one. The batch functions wrap this in a step that loads a case,
 * requires two maps, then makes and writes the LA and RA pictures in turn, stopping the case at
 * the first non-empty error.
 */
#include "workflows/recurrence_pictures.h"

#include <cmath>
#include <filesystem>

#include "io/case_batch.h"
#include "model/segments_list.h"
#include "numerics/symbolic_dynamics.h"
#include "numerics/user_interaction.h"
#include "surface/batch_study.h"
#include "surface/study.h"
#include "workflows/batch_captions.h"
#include "workflows/folder_batch.h"
#include "workflows/study_steps.h"
#include "workflows/view_pictures.h"
#include "workflows/window_refresh.h"

namespace fs = std::filesystem;

namespace {

std::string map_caption(int geometry) { return geometry == 0 ? "LA " : "RA "; }

// Null when no current surface is selected in range; first_point_time_step accepts that null, and
// the regional labels then count 0 points.
const Surface_Class* current_map_of(const STUDY_Class& study) {
    return study.is_current_surface_in_range() ? &study.Surfaces[static_cast<std::size_t>(study.Current_Surface)]
                                               : nullptr;
}

// The file's name after its last backslash, then " LA" or " RA".
std::string picture_title(const fs::path& path, int geometry) {
    const std::string entry = path.filename().string();
    // Without a backslash find_last_of gives npos, and npos + 1 wraps to 0, so the whole name is
    // kept. The search matters where the platform does not treat a backslash as a separator:
    // "data\p7.x" with geometry 1 becomes "p7.x RA".
    return entry.substr(entry.find_last_of('\\') + 1) + (geometry == 0 ? " LA" : " RA");
}

// A batch step around work(path): the case loaded, the study checked for two maps.
Case_Step two_map_step(const Workbench& bench, std::function<std::string(const fs::path&)> work) {
    // The step holds bench by reference, so bench must outlive it, while work is moved in and
    // owned by the step. A non-empty string from any stage ends the case with that text.
    return [&bench, work = std::move(work)](const fs::path& path, std::size_t, User_Interaction& case_ui) {
        if (std::string skip = load_batch_case(bench, path, case_ui); !skip.empty()) return skip;
        Batch_Study_Needs needs;
        // The work functions go through geometries 0 and 1, so both maps must exist before they
        // run.
        needs.Min_Maps = 2;
        if (std::string problem = batch_study_problem(bench.Study, needs); !problem.empty()) return problem;
        return work(path);
    };
}

void run_dravo_batch(const Workbench& bench, const Case_Step& step) {
    Folder_Batch batch;
    batch.Caption = DRAVO_STUDIES_CAPTION;
    run_workspace_folder_batch(bench, batch, step);
}

}  // namespace

// Callers read Data_Point_Set[0] without a further check because a non-null result guarantees that
// it exists and has points. The pointer refers into study.Surfaces and holds only while that
// vector is left unchanged.
Surface_Class* recurrence_map(STUDY_Class& study, int geometry) {
    if (geometry < 0 || static_cast<std::size_t>(geometry) >= study.Surfaces.size()) return nullptr;
    Surface_Class& map = study.Surfaces[static_cast<std::size_t>(geometry)];
    if (map.Data_Point_Set.empty() || map.Data_Point_Set[0].Data_Points.empty()) return nullptr;
    return &map;
}

std::optional<double> first_point_time_step(const Surface_Class* map) {
    if (!map || map->Data_Point_Set.empty() || map->Data_Point_Set[0].Data_Points.empty()) return std::nullopt;
    const double t = map->Data_Point_Set[0].Data_Points[0].Roving_Signal.Time_Step;
    // Infinite, NaN, zero and negative steps all count as none, since the pattern words batch
    // divides by this value.
    if (!std::isfinite(t) || !(t > 0.0)) return std::nullopt;
    return t;
}

Made_Picture<Diagram_Picture> recurrence_picture(const Workbench& bench, int N, int geometry, int type) {
    // Both refusals come before the progress display and the calculation, so there is nothing to
    // hide and the bench's diagram is untouched.
    if (N > MAX_RECURRENCE_DIAGRAM_SIZE) return {std::nullopt, RECURRENCE_SIZE_REFUSAL};
    Surface_Class* map = recurrence_map(bench.Study, geometry);
    if (!map) return {std::nullopt, RECURRENCE_DATA_REFUSAL};
    User_Interaction& ui = bench.UI;
    ui.progress_replace_last("Point 0/" + std::to_string(N) + "...");
    ui.progress_show();
    ui.pump();
    // The empty braces set no segment, so the points of the whole set take part;
    // regional_recurrence_data passes one segment id here instead.
    const Recurrence_Status status =
        compute_recurrence_diagram(map->Data_Point_Set[0], {}, N, type, bench.Recurrence_Diagram);
    if (status.refused()) {
        ui.progress_hide();
        return {std::nullopt, status.Refusal};
    }
    progress_add(&ui, "Calculating recurrence diagram...");
    ui.progress_hide();
    Diagram_Picture picture;
    picture.Caption = map_caption(geometry);
    picture.Diagram = bench.Recurrence_Diagram.Diagram;
    return {std::move(picture), ""};
}

// Leaves the progress display open on success and on a refused calculation, so that a caller
// looping over regions hides it once at the end.
Recurrence_Status regional_recurrence_data(const Workbench& bench, int segment, int N, int geometry, int type) {
    if (N > MAX_RECURRENCE_DIAGRAM_SIZE) return {0, RECURRENCE_SIZE_REFUSAL};
    Surface_Class* map = recurrence_map(bench.Study, geometry);
    if (!map) return {0, RECURRENCE_DATA_REFUSAL};
    bench.UI.progress_replace_last("Seg: " + std::to_string(segment + 1) + "  Point: 0/" + std::to_string(N) + "...");
    bench.UI.progress_show();
    bench.UI.pump();
    return compute_recurrence_diagram(map->Data_Point_Set[0], {segment}, N, type, bench.Recurrence_Diagram);
}

Made_Picture<Regional_Diagrams_Picture> regional_recurrence_picture(const Workbench& bench, int N, int geometry,
                                                                    int type) {
    using Fill = Regional_Diagrams_Picture::Box_Fill;
    if (N > MAX_RECURRENCE_DIAGRAM_SIZE) return {std::nullopt, RECURRENCE_SIZE_REFUSAL};
    Surface_Class* map = recurrence_map(bench.Study, geometry);
    if (!map) return {std::nullopt, RECURRENCE_DATA_REFUSAL};
    Recurrence_Diagram_Class& recurrence = bench.Recurrence_Diagram;
    recurrence.allocate_diagram(N);
    Regional_Diagrams_Picture picture;
    picture.Caption = map_caption(geometry);
    const std::string& file = bench.Study.Study_File_Name;
    std::string name = file.substr(file.find_last_of("\\/") + 1);
    // Cuts the first ".zentrel", all 8 characters, wherever it stands: "p7.zentrel" becomes "p7",
    // and "p7.zentrel.bak" becomes "p7.bak".
    if (const std::size_t at = name.find(".zentrel"); at != std::string::npos) name.erase(at, 8);
    picture.File_Label = name + (type == RECURRENCE_MPC ? "  (MPC of phase used)" : "  (DD Correlation used)");
    const std::vector<std::string>& regions = recurrence_region_names(geometry);
    const Surface_Class* current = current_map_of(bench.Study);
    // Bounded by the boxes as well as the names, so a longer region list cannot write past the
    // picture.
    for (std::size_t p = 0; p < regions.size() && p < picture.Boxes.size(); ++p) {
        const std::optional<int> id = region_segment_id(bench.Segments, regions[p]);
        Recurrence_Status status;
        // A region missing from the segment list is not computed; the shared diagram is only
        // allocated anew at size N, so it does not keep the previous region's result.
        if (id) status = regional_recurrence_data(bench, *id, N, geometry, type);
        else recurrence.allocate_diagram(N);
        // One refused region drops the whole picture, including the boxes already filled.
        if (status.refused()) {
            bench.UI.progress_hide();
            return {std::nullopt, status.Refusal};
        }
        Regional_Diagrams_Picture::Box& box = picture.Boxes[p];
        if (status.Points_Used > 0) {
            box.Fill = Fill::Diagram;
            // Taken inside the loop because the next region computes into the same shared object.
            box.Diagram = recurrence.Diagram;
        } else if (N > 0) {
            box.Fill = Fill::Grey;
        }
        int counted = 0;
        // The points are counted on the map being drawn, but the value name and table come from
        // the current map, which may be the other one.
        if (id && current)
            counted = map->get_number_of_data_points_in_segment(0, *id, current->Values_List.Current_Value_Name,
                                                                current->Values_List.Values_Table);
        box.Label = (geometry == 0 ? "LA: " : "RA: ") + regions[p] + " (DPs# " + std::to_string(counted) + ")";
    }
    // The RA's regions fill boxes 0 to 3, so the loop above never reaches indexes 4 and 5. They
    // turn grey for any N, unlike the region boxes, which need N above 0.
    if (geometry == 1)
        for (std::size_t p : {std::size_t{4}, std::size_t{5}}) picture.Boxes[p].Fill = Fill::Grey;
    bench.UI.progress_hide();
    return {std::move(picture), ""};
}

Made_Picture<Bar_Plot_Picture> pattern_words_picture(const Workbench& bench, const Pattern_Words_Request& request) {
    STUDY_Class& study = bench.Study;
    const int geometry = request.Geometry;
    // Neither picture nor refusal text, unlike the refusal below, which says why.
    if (geometry < 0 || static_cast<std::size_t>(geometry) >= study.Surfaces.size()) return {};
    Surface_Class& map = study.Surfaces[static_cast<std::size_t>(geometry)];
    Symbolic_Dynamics_Class& words = bench.Pattern_Words;
    if (std::string refusal = count_pattern_words(map, request.Word_Length, request.Max_Distance_mm,
                                                  request.Max_Interval_Samples, request.Segment, words);
        !refusal.empty())
        return {std::nullopt, refusal};
    // Taken from map 0 even when the RA is plotted, and 0 when that map has no usable step; here
    // it only goes into the title.
    const double step = first_point_time_step(recurrence_map(study, 0)).value_or(0.0);
    Bar_Plot_Picture picture;
    picture.Chart_Title =
        pattern_words_title(map, geometry, request.Max_Distance_mm, request.Max_Interval_Samples, step, words);
    for (const Word_class& word : words.Words) picture.Bars.emplace_back(word.get_word(), word.Count);
    bench.UI.progress_hide();
    return {std::move(picture), ""};
}

//---- Folder batches ----------------------------------------------------------------------

void run_recurrence_pictures_batch(const Workbench& bench, int N) {
    run_dravo_batch(bench, two_map_step(bench, [&bench, N](const fs::path& path) {
        for (int g : {0, 1}) {
            Made_Picture<Diagram_Picture> made = recurrence_picture(bench, N, g, RECURRENCE_MPC);
            if (!made.Picture) return made.Refusal;
            // recurrence_picture sets only the caption and the diagram, so the title is added
            // here, where the file path is known.
            made.Picture->Title = picture_title(path, g);
            const fs::path target =
                picture_beside(path, "", g == 0 ? " LA RECURRENCE DIAGRAM.jpg" : " RA RECURRENCE DIAGRAM.jpg");
            if (std::string error = bench.Refresh.write_picture(*made.Picture, target); !error.empty()) return error;
        }
        return std::string();
    }));
}

void run_regional_recurrence_pictures_batch(const Workbench& bench, int N, int type) {
    run_dravo_batch(bench, two_map_step(bench, [&bench, N, type](const fs::path& path) {
        for (int g : {0, 1}) {
            // No title is set, as the picture already carries the study name and measure in its
            // File_Label.
            const Made_Picture<Regional_Diagrams_Picture> made = regional_recurrence_picture(bench, N, g, type);
            if (!made.Picture) return made.Refusal;
            const fs::path target = picture_beside(
                path, "", g == 0 ? " REGIONAL LA RECURRENCE DIAGRAM.jpg" : " REGIONAL RA RECURRENCE DIAGRAM.jpg");
            if (std::string error = bench.Refresh.write_picture(*made.Picture, target); !error.empty()) return error;
        }
        return std::string();
    }));
}

void run_pattern_word_pictures_batch(const Workbench& bench, const Pattern_Word_Pictures_Parameters& parameters) {
    run_dravo_batch(bench, two_map_step(bench, [&bench, parameters](const fs::path& path) {
        Pattern_Words_Request request;
        if (parameters.Regional) {
            // Read anew for each study, after loading, because the step belongs to the study's own
            // signals.
            const std::optional<double> step = first_point_time_step(current_map_of(bench.Study));
            // Spelled as std::string because the lambda's return type is deduced and its returns
            // must all agree; a bare literal would not compile.
            if (!step) return std::string("first point without a time step above 0");
            request.Max_Distance_mm = parameters.Max_Distance_mm;
            // Milliseconds divided by the step give samples: 50 ms at a step of 0.5 is 100
            // samples. Without Regional, the request keeps its default limits.
            request.Max_Interval_Samples = parameters.Max_Interval_ms / *step;
        }
        // Four pictures per study, LA then RA for length 2, then the same for length 3. Each count
        // overwrites bench.Pattern_Words, so the RA's words of length 3 remain at the end.
        for (int L : {2, 3})
            for (int g : {0, 1}) {
                request.Word_Length = L;
                request.Geometry = g;
                Made_Picture<Bar_Plot_Picture> made = pattern_words_picture(bench, request);
                if (!made.Picture) return made.Refusal;
                made.Picture->Title = picture_title(path, g);
                const fs::path target =
                    picture_beside(path, "Word_L= " + std::to_string(L) + " ",
                                   g == 0 ? " LA SYMBOLIC DYNAMIC WORDS.jpg" : " RA SYMBOLIC DYNAMIC WORDS.jpg");
                if (std::string error = bench.Refresh.write_picture(*made.Picture, target); !error.empty())
                    return error;
            }
        return std::string();
    }));
}
