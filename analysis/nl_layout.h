#pragma once
// Where the signal analysis window's controls stand for a given client size: a pure
// function, applied by the window to the controls that exist.

#include <map>
#include <string>

struct NL_Rect {
    int left = 0, top = 0, width = 0, height = 0;
    bool operator==(const NL_Rect&) const = default;
    int bottom() const { return top + height; }
};

struct NL_Layout {
    std::map<std::string, NL_Rect> rects;  // by the control's objectName
    int primary_column_width = 0;          // both columns of the primary grid
    int secondary_column_width = 0;
};

// What the controls need, in pixels: the data source box's height, and the page
// control's height that shows every tab's controls (those of "All display" follow its
// height).
struct NL_Layout_Needs {
    int source_height = 118;
    int pages_height = 460;
};

// The layout for a client area of width x height pixels. The two signal charts stand
// right of the lists, each between 0.15 and 0.25 of the height and taller where the
// pages do not need the room; the lists, the data source box and "Close" stand left of
// them, ending with the filtered chart; the page control takes the whole width under
// them and the rest of the height.
NL_Layout nl_analysis_layout(int width, int height, const NL_Layout_Needs& needs = {});
