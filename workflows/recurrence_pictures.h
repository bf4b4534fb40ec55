#pragma once
// The recurrence diagrams and pattern words of a two-map AcQMap study (map 0 the LA, map
// 1 the RA) as pictures, without the window, and the three folder batches that write
// them beside every workspace file of a folder. The measuring is surface/recurrence.h;
// here the results become picture descriptions (workflows/picture_descriptions.h), which
// the window's commands show and the batches write through bench.Refresh.
//
//   const Made_Picture<Diagram_Picture> la = recurrence_picture(bench, 100, 0, RECURRENCE_MPC);
//   if (la.Picture) bench.Refresh.show_picture(*la.Picture, true); else bench.UI.message(la.Refusal);

#include <optional>

#include "surface/recurrence.h"
#include "workflows/picture_descriptions.h"
#include "workflows/workbench.h"

class Surface_Class;

// The map at that index when its set 0 holds points; else null.
Surface_Class* recurrence_map(STUDY_Class& study, int geometry);

// The time step of the roving signal of the first point of set 0 of the map; none
// without one, or when it is not a finite step above 0.
std::optional<double> first_point_time_step(const Surface_Class* map);

// The global diagram (N x N, measure type) of map geometry into bench.Recurrence_Diagram,
// with the progress lines on bench.UI; its picture, captioned "LA " (geometry 0) or
// "RA ", or the refusal (size above 1000, no such map or no points in its set 0, series
// too short or phases missing), which leaves the diagram as it was.
Made_Picture<Diagram_Picture> recurrence_picture(const Workbench& bench, int N, int geometry, int type);

// bench.Recurrence_Diagram over the points of set 0 of map geometry whose Segment_Id is
// segment; the progress line names the segment.
Recurrence_Status regional_recurrence_data(const Workbench& bench, int segment, int N, int geometry, int type);

// The diagrams of the map's regions (six of the LA, four of the RA), region by region
// into bench.Recurrence_Diagram (the last region's stays); their picture: the study's
// file name without ".zentrel" and the measure, per region its diagram, grey without
// points (or without an entry in the segment list), kept for N <= 0, labelled with the
// region and the number of its points carrying the current map's current value; the RA's
// boxes 5 and 6 grey and unlabelled. Refused as recurrence_picture.
Made_Picture<Regional_Diagrams_Picture> regional_recurrence_picture(const Workbench& bench, int N, int geometry,
                                                                    int type);

struct Pattern_Words_Request {
    int Word_Length = 3;
    double Max_Distance_mm = 100000.0;
    double Max_Interval_Samples = 100000.0;
    int Geometry = 0;
    std::optional<int> Segment;  // only the occurrences centred in this segment
};

// The pattern words of map Geometry counted into bench.Pattern_Words; their bar plot,
// titled by pattern_words_title with the LA's first time step. Nothing for a map that is
// not there; the refusal of a word length above 6 (the counts then untouched).
Made_Picture<Bar_Plot_Picture> pattern_words_picture(const Workbench& bench, const Pattern_Words_Request& request);

//---- Folder batches ----------------------------------------------------------------------
// Each asks for a folder of Dravo studies ("Select folder with Dravo studies") and writes
// its pictures beside every workspace of two maps or more; a picture that cannot be
// written fails its case with the reason.

// "<file> LA RECURRENCE DIAGRAM.jpg" and "<file> RA RECURRENCE DIAGRAM.jpg": the global
// diagrams of size N, titled with the file name and " LA" or " RA".
void run_recurrence_pictures_batch(const Workbench& bench, int N);

// "<file> REGIONAL LA RECURRENCE DIAGRAM.jpg" and the RA's: the regional diagrams of size
// N with the measure type.
void run_regional_recurrence_pictures_batch(const Workbench& bench, int N, int type);

struct Pattern_Word_Pictures_Parameters {
    bool Regional = false;  // the limits below apply (otherwise 100000 and 100000 samples)
    double Max_Distance_mm = 100000.0;
    double Max_Interval_ms = 100000.0;  // into samples at the current map's first time step
};

// "Word_L= <L> <file> LA SYMBOLIC DYNAMIC WORDS.jpg" and the RA's for L = 2 and 3, titled
// as the recurrence pictures; a regional run fails a study whose current map's first
// point has no time step above 0.
void run_pattern_word_pictures_batch(const Workbench& bench, const Pattern_Word_Pictures_Parameters& parameters);
