#pragma once
// The inter-chamber coherence computed literally, one library call per pair: the
// reference the fast study operation is held to (tests and benchmark).

#include "numerics/numerical_library.h"
#include "surface/study.h"

#include <algorithm>
#include <cstdint>
#include <vector>

// Per point of set 0 of map a: the largest phase synchronisation (1:1, lag 0) with the
// points 0, 20, 40, ... of set 0 of map b, starting from 0.
inline std::vector<double> literal_inter_chamber_coherence(const STUDY_Class& study, int a, int b,
                                                           std::size_t max_points = SIZE_MAX) {
    Tamrel_Numerical_Library library;
    const auto& points = study.Surfaces[static_cast<std::size_t>(a)].Data_Point_Set[0].Data_Points;
    const auto& others = study.Surfaces[static_cast<std::size_t>(b)].Data_Point_Set[0].Data_Points;
    std::vector<double> values;
    for (std::size_t i = 0; i < std::min(points.size(), max_points); ++i) {
        double c = 0.0;
        for (std::size_t j = 0; j < others.size(); j += STUDY_Class::INTER_CHAMBER_PARTNER_STEP)
            c = std::max(c, library.get_phase_synchronization(points[i].Roving_Signal.Phase_Samples,
                                                              others[j].Roving_Signal.Phase_Samples, 1, 1, false, 0));
        values.push_back(c);
    }
    return values;
}
