#pragma once
// What a picture workflow asks the window to draw, without Qt: the contents of the chart
// and picture windows (a recurrence diagram, the regional diagrams of a map, a bar plot
// of pattern words, the two regional plots) and the composite pictures of the 3D view.
// The window draws a description into its picture window, then shows it or writes it as
// a JPEG (Window_Refresh::show_picture, write_picture); a test's recording double keeps
// the descriptions instead.
//
//   Diagram_Picture picture;
//   recurrence_picture(bench, 100, 0, RECURRENCE_MPC, picture);   // the LA diagram
//   picture.Title = "a.zentrel LA";
//   std::string error = bench.Refresh.write_picture(picture, folder / "a.zentrel LA RECURRENCE DIAGRAM.jpg");
//
// A field left empty (nullopt) keeps what the window shows.

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "analysis/nl_lara_time_shifts.h"
#include "numerics/matrix_2d.h"

// A recurrence diagram in the single picture window: N x N similarities, cell (c, r)
// showing element (c, N-1-r) (time runs right and up) in the 3D view's palette entry
// recurrence_palette_index(v), grey where v has none, over a black picture.
struct Diagram_Picture {
    std::string Caption;               // the window's caption: "LA " or "RA "
    std::optional<std::string> Title;  // the label above the picture
    std::optional<double> Read_Out_Range;  // the data range across the picture (mouse read-out)
    Matrix_2D Diagram;
};

// The regional diagrams of one map in the six-picture window.
struct Regional_Diagrams_Picture {
    enum class Box_Fill {
        Kept,     // the box keeps its picture (no diagram was asked for)
        Diagram,  // painted as a Diagram_Picture's
        Grey,     // no diagram: a region without points, or no region
    };
    struct Box {
        Box_Fill Fill = Box_Fill::Kept;
        Matrix_2D Diagram;  // when Fill is Diagram
        std::string Label;
    };
    std::string Caption;     // "LA " or "RA "
    std::string File_Label;  // the study's file name and the measure
    std::array<Box, 6> Boxes;
};

// Pattern words in the bar plot window: one bar per word at x = 0, 1, ..., labelled with
// the word, in red.
struct Bar_Plot_Picture {
    std::string Chart_Title;
    std::optional<std::string> Title;  // the label above the chart
    std::vector<std::pair<std::string, double>> Bars;  // word and count
};

// One series of a chart: its points replace the series' (none: the series is cleared).
struct Plot_Series {
    std::vector<double> X, Y;
    std::optional<std::string> Legend;
    std::optional<bool> Active;  // drawn (and listed in the legend) or hidden
};

// A chart: its title and series 0, 1, ...; series beyond these are cleared.
struct Plot_Chart {
    std::string Title;
    std::vector<Plot_Series> Series;
};

// The two regional plots window: the LA and RA charts and, when given, the strip under
// each, shown and filled (cleared first); without them the strips are hidden as they are.
struct Regional_Plot_Picture {
    Plot_Chart LA, RA;
    std::optional<Plot_Chart> LA_Strip, RA_Strip;
};

// The 3D view's display settings a picture asks for.
struct View_Settings {
    std::optional<double> Zoom;  // the camera distance (Zoom_Z)
    std::optional<int> Pan_X, Pan_Y;
    std::optional<int> Font_ID;  // the labels' font
    std::optional<bool> Draw_Data_Points;
    std::optional<bool> Segment_Names;  // the display options' "Display segments names"
    struct Arrows {
        double Thickness = 0.15;
        double Scaling = 0.1;
        double Perpendicular_Shift = 1.0;
    };
    std::optional<Arrows> Show_Arrows;  // the value's arrows drawn with these
};

// A composite picture of the 3D view: per panel the front (AP) and back (PA) views of what
// the panel shows, laid out with its label, the title and, for the time-shift picture, a
// band of the signal analysis window.
enum class Composite_Layout {
    Time_Shifts,       // 5 panels over the band (ui/forms/composite_pictures.h)
    Lat_Maps,          // 4 panels
    Transfer_Entropy,  // 2 panels: map 0 above map 1, the views whole
};

struct Composite_Panel {
    std::string Label;  // written beside the pair ("" none)
    // Brings the study to what the panel shows (current values and their range, the maps
    // shown); the window then recomputes its colours and draws the two views.
    std::function<void()> Prepare;
    View_Settings View;  // set before the panel's views
};

// The signal analysis window showing an LA-RA time-shift run and its summary lines.
struct Time_Shift_Band {
    LARA_Time_Shifts Run;
    std::string Summary;
};

struct Composite_Picture {
    Composite_Layout Layout = Composite_Layout::Lat_Maps;
    std::vector<Composite_Panel> Panels;
    std::string Title;
    std::optional<Time_Shift_Band> Band;
};

using Picture = std::variant<Diagram_Picture, Regional_Diagrams_Picture, Bar_Plot_Picture, Regional_Plot_Picture,
                             Composite_Picture>;

// A picture a workflow made, or why it made none (Refusal, for the person); neither when
// there was nothing to draw.
template <class P>
struct Made_Picture {
    std::optional<P> Picture;
    std::string Refusal;
};
