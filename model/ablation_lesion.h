#pragma once
// An ablation lesion of the earlier product's data point sets: the ablation points that
// form it. Held in memory only; filled by the earlier product's set record.

#include "model/ablation_point.h"

#include <vector>

struct Ablation_Lesion_Class {
    std::vector<Ablation_Point_Class> Ablation_Points;
};
