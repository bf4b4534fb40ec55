#pragma once
// Annotation work on the current map's data points that the main window's annotation
// commands run: re-annotating a set, moving every point's reference bar to where its
// reference or ECG electrogram best matches a template, and the text of the dv/dt
// slopes of one point.

#include <string>
#include <vector>

#include "numerics/numerical_library.h"

#include "model/data_point.h"

class Computational_Module_Class;
class Data_Point_Set_Class;
class Surface_Class;
class User_Interaction;
class Value_Description_Class;

// What a re-annotation did: the points it re-annotated, how many of their LAT and
// voltage values changed, how many voltages could not be recomputed and were kept, and
// how many points were left without a LAT.
struct Reannotation_Counts {
    int Points = 0;
    Values_Update Values;
};

// One point: LAT detection, then its values (the map's value table).
Reannotation_Counts update_LAT_annotation_of_point(Data_Point& point, std::vector<Value_Description_Class>& table,
                                                   const Computational_Module_Class& parameters);
// Every point of the map's current set, in index order, as above. Nothing without a
// current set.
Reannotation_Counts update_LAT_annotation_of_set(Surface_Class& map, const Computational_Module_Class& parameters);
// "Re-annotated <n> points: <c> values changed, <k> kept as they were (could not be
// recomputed), <l> points left without a LAT." (the kept and the without-LAT parts only
// when there are some).
std::string reannotation_text(const Reannotation_Counts& counts);

// How the template is compared with a point's electrogram, and where the reference goes:
// correlation takes the window of largest slopes over the curve's central 80%; cross
// correlation and p-similarity the curve's first maximum.
enum class Template_Similarity { Correlation, XCorrelation, PSimilarity };

// Signals of channel 1 (reference) or 2 (ECG) of every point of the set compared with
// the template; each point's Reference_Annotation becomes the position found. A point
// keeps its reference when its channel's time step is not valid, its signal is not
// longer than the template, or no position is found. Progress lines
// "Processing point:<i>/<n>" every 10 points. Returns the points that kept their
// reference. The caller checks the channel (1 or 2) and the template (not empty).
int align_reference_bars(Data_Point_Set_Class& set, const std::vector<double>& templ, int channel,
                         Template_Similarity similarity, Tamrel_Numerical_Library& library, User_Interaction& ui);

// The lines of "Get dv/dt slope" for a point: the steepest rising and falling first
// differences of the local and the reference electrogram, in the grey box of the
// annotation window and over the whole signal, divided by the local time step. A range
// without a difference prints "n/a"; an invalid local time step gives the one line
// "Time step not set!".
std::vector<std::string> dvdt_slope_lines(const Data_Point& point, const Computational_Module_Class& parameters,
                                          Tamrel_Numerical_Library& library);
