#pragma once
// An ablation lesion of the earlier product's data point sets: the ablation points that
// form it. Held in memory only; filled by the earlier product's set record.

#include "model/ablation_point.h"

#include <vector>

struct Ablation_Lesion_Class {
    std::vector<Ablation_Point_Class> Ablation_Points;
    int load_dravo_object_from_stream(Record_Input& in);  // version 1 with earlier ablation point records
    int load_object_from_stream(Record_Input& in);  // the same layout with workspace ablation point records
    int save_object_to_stream(Record_Output& out) const;  // version 1; -1 when a point cannot be written
};
