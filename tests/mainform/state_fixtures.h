#pragma once
// Small studies for the tests of the main window's shared state: maps with named value
// kinds and one or more sets of points whose signals have given lengths.

#include <string>
#include <vector>

#include "surface/study.h"

// A point with an identifier, `roving` roving samples and `phase` phase samples
// (phase sample k holds k / 1000).
inline Data_Point state_point(int id, std::size_t roving = 0, std::size_t phase = 0) {
    Data_Point p;
    p.Identifier = id;
    p.Roving_Signal.Samples.assign(roving, 0.0);
    for (std::size_t k = 0; k < phase; ++k) p.Roving_Signal.Phase_Samples.push_back(static_cast<double>(k) / 1000.0);
    return p;
}

// A map with the given value kinds and sets (each a list of points); the first set and
// its first point current when they exist.
inline Surface_Class state_map(const std::string& name, const std::vector<std::string>& kinds,
                               const std::vector<std::vector<Data_Point>>& sets) {
    Surface_Class map;
    map.Surface_Name = name;
    for (const std::string& k : kinds) {
        Value_Description_Class kind;
        kind.Name = k;
        map.Values_List.Values_Table.push_back(kind);  // names may repeat, as in a file
    }
    for (std::size_t s = 0; s < sets.size(); ++s) {
        Data_Point_Set_Class set;
        set.Name = name + " set " + std::to_string(s);
        set.Data_Points = sets[s];
        map.Data_Point_Set.push_back(set);
    }
    map.Current_Data_Points_Set_Ptr = sets.empty() ? -1 : 0;
    map.Current_Data_Point_Ptr = (sets.empty() || sets[0].empty()) ? -1 : 0;
    return map;
}
