#pragma once
// One local activation of an electrogram: the sample at which it was detected and three
// further fields kept with it. All fields are 0 as created.

#include <cstdint>

struct Local_Activation_Class {
    Local_Activation_Class() = default;

    std::int32_t Sample_Index = 0;        // sample index of the activation in the samples
    std::int32_t Activation_Field_2 = 0;  // kept and stored
    std::int32_t Activation_Field_3 = 0;  // kept and stored
    double Activation_Value = 0.0;        // kept and stored

    bool operator==(const Local_Activation_Class&) const = default;
};
