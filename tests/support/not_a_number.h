#pragma once
// The quiet NaN the tests feed in where a value is missing or undefined.

#include <limits>

inline constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
