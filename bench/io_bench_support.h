#pragma once
// A user interaction that shows nothing, for the importer and exporter benchmarks.

#include "bench/silent_user_interaction.h"
#include "numerics/user_interaction.h"

#include <cstdio>

using Silent_IO_UI = Silent_User_Interaction;
