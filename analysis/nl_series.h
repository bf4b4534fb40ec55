#pragma once
// What the signal analysis window's tabs hand to their charts: plain x/y series and bar
// lists with a colour flag. No Qt.

#include <vector>

struct NL_XY_Series {
    std::vector<double> xs, ys;
};

// Bars at xs with heights; red[i] selects red over the tab's other colour.
struct NL_Bars {
    std::vector<double> xs, heights;
    std::vector<bool> red;
};
