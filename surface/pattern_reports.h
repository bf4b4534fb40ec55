#pragma once
// Text reports on the pattern occurrences of one AcQMap map, and the cut of an AcQMap
// study's recordings to a shorter length. The reports are the lines a text window shows,
// in order; deleted occurrences are left out of both.

#include <optional>
#include <string>
#include <vector>

#include "surface/surface.h"

class STUDY_Class;

// The occurrence list: "Start_Time,Stop_Time,Lifespan [ms]", then per kind (LIA, LRA,
// Focal) an empty line, the heading "<kind>:\n" and one line per non-deleted occurrence
// in list order, "Lifespan[ms]: L ms  Start time[ms]: S  Stop time[ms]: E", each the
// sample count times the period p truncated toward zero.
std::vector<std::string> occurrence_list_lines(Surface_Class& map, double period_ms);

// The period of the occurrence list: the Time_Step of the roving signal of the first
// point of the map's current set; nothing when there is no such point or the step is not
// a finite number above 0.
std::optional<double> occurrence_list_period(const Surface_Class& map);

// Count and %time (whole recording) of each kind in the segment: the header, an empty
// line, then per kind "<kind> ", " <count>" (a whole number in full), " <%time>" (3
// significant digits), kinds separated by an empty line.
std::vector<std::string> segment_occurrence_lines(Surface_Class& map, int segment, User_Interaction* ui = nullptr);

// Takes `seconds` off the end of every map's recording: n = trunc(seconds x 1000 / p)
// samples of each node's flags and of each set-0 point's roving samples and phase (p the
// Time_Step of the roving signal of map 0's first set-0 point), then every map's
// occurrence lists are rebuilt (also for n <= 0). Without a finite p > 0 nothing changes
// and the result is false. Static maps are not rebuilt.
bool cut_recordings_end(STUDY_Class& study, double seconds);
