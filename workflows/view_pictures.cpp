/*
 * Readies a study for drawing and assembles the pieces of a composite picture. show_view_request
 * runs before the renderings and end_view_request after them with the same request; both resolve
 * its maps the same way, so the contours go on and off on the same first map. The remaining
 * functions leave the study alone: they append parts to a picture, log a mismatch or form a path.
 */
#include "workflows/view_pictures.h"

#include <algorithm>

#include "numerics/user_interaction.h"
#include "surface/study.h"

namespace {

// The request's maps that the study holds.
std::vector<Surface_Class*> maps_of(STUDY_Class& study, const View_Request& request) {
    // Keeps the request's order; the pointers hold only while study.Surfaces is not resized.
    std::vector<Surface_Class*> maps;
    for (int m : request.Maps)
        if (m >= 0 && static_cast<std::size_t>(m) < study.Surfaces.size())
            maps.push_back(&study.Surfaces[static_cast<std::size_t>(m)]);
    return maps;
}

// The text size in pixels of a size in points on a 96 dpi screen.
int points_to_pixels(int points) { return (points * 96 + 36) / 72; }

}  // namespace

void show_view_request(STUDY_Class& study, const View_Request& request) {
    const std::vector<Surface_Class*> maps = maps_of(study, request);
    if (!request.Value.empty()) {
        for (Surface_Class* map : maps) map->Values_List.set_current_value_according_to_name(request.Value);
        study.compute_min_max_values();
    }
    if (maps.empty()) return;
    // Follows the value switch, because the flag and interval go to whichever value is current.
    if (request.Contours) {
        maps[0]->Values_List.set_current_value_contours_display_flag(true);
        maps[0]->Values_List.set_current_value_contours_interval(*request.Contours);
    }
    if (request.Maps_Alone) {
        for (Surface_Class& map : study.Surfaces)
            map.Display_Geometry_Flag = std::find(maps.begin(), maps.end(), &map) != maps.end();
        // The pointer difference is the map's index, as maps[0] points into study.Surfaces.
        study.Current_Surface = static_cast<int>(maps[0] - study.Surfaces.data());
        maps[0]->center_geometry_and_data_points();
    }
}

void end_view_request(STUDY_Class& study, const View_Request& request) {
    const std::vector<Surface_Class*> maps = maps_of(study, request);
    // Reaches the value current now, so it must still be the one shown with contours.
    if (request.Contours && !maps.empty()) maps[0]->Values_List.set_current_value_contours_display_flag(false);
}

void add_view_cell(Composite_Picture& picture, const Decoded_Picture& rendering, int x, int y, int W, int H) {
    if (rendering.Rgb.empty() || rendering.Width <= 0 || rendering.Height <= 0 || H <= 40) return;
    // Scales the cut to the rendering's own height: 500 rows with H = 400 give 500 * 360 / 400 =
    // 450.
    const int rows = static_cast<int>(static_cast<long long>(rendering.Height) * (H - 40) / H);
    if (rows <= 0) return;
    picture.Parts.push_back(Composite_Picture::Pixels_Part{rendering, x, y, W, H, rows});
}

void add_label(Composite_Picture& picture, const std::string& text, int x, int y, int points, bool bold) {
    // Rounds to the nearest pixel: 11 points give (1056 + 36) / 72 = 15.
    picture.Parts.push_back(Composite_Picture::Text_Part{text, x, y, points_to_pixels(points), bold, 0, 0});
}

void log_points_unlike_nodes(const Surface_Class& map, const std::filesystem::path& path, User_Interaction& ui) {
    // The empty test comes first, so element 0 is read only when it exists.
    if (map.Data_Point_Set.empty() || map.Surface_Node_Set.size() != map.Data_Point_Set[0].Data_Points.size())
        ui.message("Nodes and dPs number differ in " + path.filename().string());
}

std::filesystem::path picture_beside(const std::filesystem::path& path, const std::string& prefix,
                                     const std::string& suffix) {
    return path.parent_path() / (prefix + path.filename().string() + suffix);
}
