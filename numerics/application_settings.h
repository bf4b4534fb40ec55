#pragma once
// The settings record the program keeps while it runs. There is no settings file:
// the values live in memory for the whole run and start from the defaults below.

#include <cstdint>
#include <string>

class Application_Settings_Class {
public:
    // Every member at its default.
    Application_Settings_Class();

    std::string Settings_Name;
    std::string Program_Title;
    double Scar_Threshold;
    double Border_Zone_Threshold;
    double Conduction_Block_Threshold;
    double Slow_Conduction_Threshold;
    // The largest node count an imported mesh keeps without being downsampled.
    std::int32_t Max_Geometry_Nodes_Number;
};
