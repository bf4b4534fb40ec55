#pragma once
// Where the signal analysis window's controls stand for a given client size: a pure
// function, applied by the window to the controls that exist.

#include <map>
#include <string>

struct NL_Rect {
    int left = 0, top = 0, width = 0, height = 0;
    bool operator==(const NL_Rect&) const = default;
};

struct NL_Layout {
    std::map<std::string, NL_Rect> rects;  // by the control's objectName
    int primary_column_width = 0;          // both columns of the primary grid
    int secondary_column_width = 0;
};

// The layout for a client area of width x height pixels. The page control is as wide as
// the raw chart plus 30, so it reaches 20 pixels past the client's right edge.
NL_Layout nl_analysis_layout(int width, int height);
