// The study check of batch steps: each reason on a small study, "" on a good one.

#include <cmath>
#include <functional>
#include <limits>

#include "surface/batch_study.h"
#include "surface_test_support.h"

namespace {

// A map of `nodes` nodes with the value kind "AFCL" and set 0 holding one point per node;
// the first point carries 3 samples at 0.5 ms.
Surface_Class good_map(int nodes) {
    Surface_Class map;
    map.Surface_Node_Set.resize(static_cast<std::size_t>(nodes));
    map.Values_List.add_value(Value_Description_Class::defined("AFCL"));
    Data_Point_Set_Class set;
    set.Data_Points.resize(static_cast<std::size_t>(nodes));
    set.Data_Points[0].Roving_Signal.Samples = {1.0, 2.0, 3.0};
    set.Data_Points[0].Roving_Signal.Time_Step = 0.5;
    map.Data_Point_Set.push_back(set);
    return map;
}

}  // namespace

TEST(BatchStudyProblem, EachReasonAndAGoodStudy) {
    const Batch_Study_Needs all{2, {"AFCL"}, true, true};
    struct Case {
        const char* label;
        std::function<void(STUDY_Class&)> spoil;  // applied to a good two-map study
        std::string reason;
    };
    const Case cases[] = {
        {"good", [](STUDY_Class&) {}, ""},
        {"one map", [](STUDY_Class& s) { s.Surfaces.pop_back(); }, "fewer than 2 maps"},
        {"no maps", [](STUDY_Class& s) { s.Surfaces.clear(); }, "fewer than 2 maps"},
        {"kind missing on map 1", [](STUDY_Class& s) { s.Surfaces[1].Values_List.remove_value("AFCL"); },
         "no value kind 'AFCL' on map 1"},
        {"a point short", [](STUDY_Class& s) { s.Surfaces[1].Data_Point_Set[0].Data_Points.pop_back(); },
         "map 1: set 0 does not hold one point per node"},
        {"no set", [](STUDY_Class& s) { s.Surfaces[0].Data_Point_Set.clear(); },
         "map 0: set 0 does not hold one point per node"},
        {"no samples", [](STUDY_Class& s) { s.Surfaces[0].Data_Point_Set[0].Data_Points[0].Roving_Signal.Samples.clear(); },
         "map 0: first point without samples or time step"},
        {"zero time step", [](STUDY_Class& s) { s.Surfaces[1].Data_Point_Set[0].Data_Points[0].Roving_Signal.Time_Step = 0.0; },
         "map 1: first point without samples or time step"},
        {"NaN time step",
         [](STUDY_Class& s) { s.Surfaces[0].Data_Point_Set[0].Data_Points[0].Roving_Signal.Time_Step = std::nan(""); },
         "map 0: first point without samples or time step"},
        {"infinite time step",
         [](STUDY_Class& s) {
             s.Surfaces[0].Data_Point_Set[0].Data_Points[0].Roving_Signal.Time_Step = std::numeric_limits<double>::infinity();
         },
         "map 0: first point without samples or time step"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        STUDY_Class study;
        study.Surfaces = {good_map(3), good_map(4)};
        c.spoil(study);
        EXPECT_EQ(batch_study_problem(study, all), c.reason);
    }
}

// Only what the needs name is checked: an empty study passes no needs but the map count,
// and a map without points passes when no point is needed.
TEST(BatchStudyProblem, ChecksOnlyWhatIsNeeded) {
    STUDY_Class study;
    EXPECT_EQ(batch_study_problem(study, {0, {}, false, false}), "");
    EXPECT_EQ(batch_study_problem(study, {}), "fewer than 1 maps");
    Surface_Class bare;
    bare.Surface_Node_Set.resize(2);
    study.Surfaces = {bare};
    EXPECT_EQ(batch_study_problem(study, {}), "");
    EXPECT_EQ(batch_study_problem(study, {1, {}, false, true}), "map 0: first point without samples or time step");
    study.Surfaces = {good_map(2), good_map(5)};
    study.Surfaces[1].Data_Point_Set[0].Data_Points.resize(1);
    EXPECT_EQ(batch_study_problem(study, {2, {}, false, true}), "");
    // With Only_Needed_Maps a map past Min_Maps is not looked at.
    study.Surfaces = {good_map(2), bare};
    Batch_Study_Needs first_map;
    first_map.Value_Kinds = {"AFCL"};
    first_map.Point_Per_Node = true;
    first_map.First_Point_Signal = true;
    EXPECT_EQ(batch_study_problem(study, first_map), "no value kind 'AFCL' on map 1");
    first_map.Only_Needed_Maps = true;
    EXPECT_EQ(batch_study_problem(study, first_map), "");
}
