#pragma once
// Pieces the window benchmarks share: the program's windows on the offscreen platform with
// a 3D panel that draws nothing, and the segment list of the VuRad regions.

#include <memory>
#include <string>

#include "bench/offscreen_application.h"
#include "display/opengl_panel_base.h"
#include "model/segments_list.h"
#include "surface/recurrence.h"
#include "ui/mainform/program_windows.h"

// The program's windows talking through ui and modal (the offscreen application started
// first).
inline std::unique_ptr<Program_Windows> bench_program_windows(User_Interaction& ui, Modal_Runner& modal) {
    offscreen_application();
    return std::make_unique<Program_Windows>(ui, modal, Program_Paths{},
                                             [] { return std::make_unique<OpenGL_Panel_Base>(); });
}

// The LA's six regions and, with the RA, its four after them (recurrence_region_names),
// with the ids first_id, first_id + 1, ... in that order.
inline Segments_List_Class vurad_region_segments(int first_id, bool with_ra) {
    Segments_List_Class list;
    for (int geometry = 0; geometry <= (with_ra ? 1 : 0); ++geometry)
        for (const std::string& name : recurrence_region_names(geometry)) {
            Segment s;
            s.Name = name;
            s.Id = first_id + static_cast<int>(list.Segments.size());
            list.Segments.push_back(s);
        }
    return list;
}
