/*
 * Gives every setting a defined starting value, with all four thresholds at zero until something
 * assigns them.
 */
#include "numerics/application_settings.h"

Application_Settings_Class::Application_Settings_Class()
    : Settings_Name(),
      Program_Title("ZENTREL"),
      Scar_Threshold(0.0),
      Border_Zone_Threshold(0.0),
      Conduction_Block_Threshold(0.0),
      Slow_Conduction_Threshold(0.0),
      Max_Geometry_Nodes_Number(10000) {}
