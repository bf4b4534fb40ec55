/*
 * Keeps the last mouse press of a pane and turns a scroll fraction into sample numbers for the
 * study's maps, passing over those without a valid current set.
 */
#include "ui/mainform/signals_display_parameters.h"

#include "numerics/conversions.h"
#include "numerics/index_checks.h"
#include "surface/study.h"

void Mouse_Drag_State::press(std::uint8_t button, int x, int y) {
    Mouse_State = 1;
    Mouse_Button = button;
    Mouse_X = x;
    Mouse_Y = y;
}

void Mouse_Drag_State::release(std::uint8_t button) {
    Mouse_State = 2;
    Mouse_Button = button;
}

namespace {

// The current set of a map, or nullptr when its index is not valid.
const Data_Point_Set_Class* current_set(const Surface_Class& map) {
    return checked_at(map.Data_Point_Set, map.Current_Data_Points_Set_Ptr);
}

}  // namespace

std::optional<int> scrolled_first_sample(const STUDY_Class& study, double f) {
    if (!study.is_current_surface_in_range()) return std::nullopt;
    const Surface_Class& map = study.Surfaces[static_cast<std::size_t>(study.Current_Surface)];
    const Data_Point_Set_Class* set = current_set(map);
    if (!set) return std::nullopt;
    const Data_Point* point = checked_at(set->Data_Points, map.Current_Data_Point_Ptr);
    // A point was found, so the set is not empty and front() is valid. This test looks at the
    // first point, while n below comes from the current one.
    if (!point || set->Data_Points.front().Roving_Signal.Samples.empty()) return std::nullopt;
    const std::size_t n = point->Roving_Signal.Samples.size();
    if (n == 0) return 0;
    // With f = 0.25 and n = 2501 the product 625.25 is cut to 625.
    return trunc_to_int32(f * static_cast<double>(n));
}

int show_phase_movie_sample(STUDY_Class& study, double f, int sample) {
    for (Surface_Class& map : study.Surfaces) {
        const Data_Point_Set_Class* set = current_set(map);
        if (!set || set->Data_Points.empty()) continue;
        const std::size_t n = set->Data_Points.front().Roving_Signal.Phase_Samples.size();
        // n is taken anew for each map: f = 0.5 with 200 and then 300 phase samples sets 100 and
        // 150, and 150 is returned.
        sample = trunc_to_int32(f * static_cast<double>(n));
        map.set_phase_value_of_map_to_specific_time_point(sample);
    }
    return sample;
}
