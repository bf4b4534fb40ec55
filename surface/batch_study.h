#pragma once
// The one study check a batch step runs before it measures: a study loaded from a folder
// may lack what the step indexes (a second map, a value kind, a point per node, a
// signal), and the step must fail the case with the reason rather than index past it.
//
//   Batch_Study_Needs needs;
//   needs.Min_Maps = 2;
//   needs.Value_Kinds = {"AcQmap LIA"};
//   if (std::string problem = batch_study_problem(study, needs); !problem.empty())
//       return problem;  // the case's failure

#include <string>
#include <vector>

class STUDY_Class;

struct Batch_Study_Needs {
    int Min_Maps = 1;                      // the study holds at least this many maps
    std::vector<std::string> Value_Kinds;  // every map has each of these value kinds
    bool Point_Per_Node = false;           // data point set 0 of every map holds one point per node
    bool First_Point_Signal = false;       // set 0's first point has samples and a finite Time_Step > 0
    bool Only_Needed_Maps = false;         // the three checks above on maps 0 .. Min_Maps - 1 only
};

// "" when the study has what the needs name; otherwise the first reason, maps checked in
// order (every map, or the first Min_Maps with Only_Needed_Maps; 0-based numbers):
// "fewer than <k> maps", "no value kind '<name>' on map <i>", "map <i>: set 0 does not
// hold one point per node", "map <i>: first point without samples or time step".
std::string batch_study_problem(const STUDY_Class& study, const Batch_Study_Needs& needs);
