#pragma once
// Ablation site of a map (CARTO VisiTag sites, NavX AutoMark RF episodes, rows of an
// ablation list CSV). Members in declaration order; the file record uses another order.

#include <array>
#include <cstdint>
#include <iosfwd>
#include <string>

class Record_Input;
class Record_Output;

class Ablation_Point_Class {
public:
    std::array<double, 3> Position{0.0, 0.0, 0.0};      // VisiTag "X", "Y", "Z": where the site is drawn
    std::array<double, 3> Second_Point{0.0, 0.0, 0.0};  // earlier product's records only
    double Session = 0.0;          // VisiTag "Session"
    double Channel_Id = 0.0;       // "ChannelID"
    double Site_Index = 0.0;       // "SiteIndex"
    double Duration_Time = 0.0;    // "DurationTime" (ablation time)
    double Average_Force = 0.0;    // "AverageForce"
    double Max_Temperature = 0.0;  // "MaxTemperature"
    double Max_Power = 0.0;        // "MaxPower"
    double Base_Impedance = 0.0;   // "BaseImpedance"
    double Impedance_Drop = 0.0;   // "ImpedanceDrop"
    double FTI = 0.0;              // "FTI"
    double RF_Index = 0.0;         // "RFIndex"
    double Site_Value_9 = 0.0;     // the tag index status
    std::array<double, 4> Site_Values_B{0.0, 0.0, 0.0, 0.0};  // Extra_Values of the ablation list import
    std::array<double, 3> Third_Point{0.0, 0.0, 0.0};         // earlier product's records only
    std::string Text_1;            // AutoMark_Texts: one character coding a number of the episode row
    std::string Text_2;
    bool Hidden = false;           // the deleted flag (also called Removed): not drawn, skipped
    std::int32_t Extra_Int = -1;   // earlier product's records only
    // Session_Number and Sequence_Number of the ablation list import ("RFSessionNumber", "SequenceNumber").
    std::array<std::int32_t, 2> Episode_Numbers{-1, -1};
    // Original_Position: the second coordinate triple, not moved by centring.
    std::array<double, 3> Site_Triple{0.0, 0.0, 0.0};
    // AutoMark_Integers: id (episode number), hash id, second id.
    std::array<std::int32_t, 3> Site_Ints{-1, -1, -1};
    // AutoMark_Reals 0-11; the 4th and the 7th are not stored.
    std::array<double, 12> Site_Values_C{};
    double Extra_Real = 0.0;       // earlier product's records only

    // Not stored.
    double AutoMark_Real_12 = 0.0;        // the thirteenth real of an AutoMark episode
    double Generator_Median_Power = 0.0;  // W
    double Impedance_Minimum = 0.0;       // ohm

    // Version-5 record (289 bytes with empty texts). Writer: 1, or -1 when a text is too
    // long. Reader: versions 1-5, result 1; another version: -1 after the version field,
    // site unchanged, damage.
    int save_object_to_stream(std::ostream* out) const;
    int save_object_to_stream(Record_Output& out) const;
    int load_object_from_stream(std::istream* in);
    int load_object_from_stream(Record_Input& in);
    int load_dravo_object_from_stream(Record_Input& in);  // earlier product, versions 1-5

    static constexpr std::int32_t Record_Version = 5;
    static constexpr std::int64_t Min_Record_Size = 117;
};
