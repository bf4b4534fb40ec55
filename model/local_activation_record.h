#pragma once
// The stream record of one local activation and the activation list of an electrogram.
//
// List record, version 1: int32 version = 1, int32 n, then per activation the element
// record: int32 element version = 1, int32 Sample_Index, int32 Activation_Field_2,
// int32 Activation_Field_3, real64 Activation_Value (24 bytes).

#include "numerics/local_activation.h"

#include <cstdint>
#include <iosfwd>
#include <vector>

class Record_Input;
class Record_Output;

// Element record. Writer: 1. Reader: 1; an element of another version stays as it is
// (zero in a fresh list), nothing more is read and damage is marked, since what
// follows is out of step.
int save_local_activation_to_stream(const Local_Activation_Class& activation, Record_Output& out);
int load_local_activation_from_stream(Local_Activation_Class& activation, Record_Input& in);

// The detected activations of one electrogram, in detection order (increasing sample index).
struct Local_Activations_Vector {
    std::vector<Local_Activation_Class> Activations;

    bool operator==(const Local_Activations_Vector&) const = default;

    static constexpr std::int32_t Record_Version = 1;
    static constexpr std::int32_t Element_Version = 1;
    static constexpr std::int64_t Min_Element_Size = 4;  // an element of unknown version

    // Writer: 1, or -1 when the list is too long for its count field (nothing written).
    int save_object_to_stream(std::ostream* out) const;
    int save_object_to_stream(Record_Output& out) const;
    // Reader: 1. A list version other than 1 leaves the list unchanged, reads nothing
    // further and marks damage. A negative count or one the bytes left cannot hold
    // empties the list and marks damage.
    int load_object_from_stream(std::istream* in);
    int load_object_from_stream(Record_Input& in);
};
