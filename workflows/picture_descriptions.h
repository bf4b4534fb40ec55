#pragma once
// What a picture workflow asks the window to draw, without Qt: the contents of the
// picture and chart windows (a recurrence diagram, the regional diagrams of a map, a bar
// plot of pattern words, the LA-RA regional plots), the composite pictures laid out from renderings of the 3D view,
// and the renderings asked for.
// The window draws a description into its picture window, then shows it or writes it as
// a JPEG (Window_Refresh::show_picture, write_picture); a test's recording double keeps
// the descriptions instead.
//
//   Made_Picture<Diagram_Picture> la = recurrence_picture(bench, 100, 0, RECURRENCE_MPC);
//   la.Picture->Title = "a.zentrel LA";
//   std::string error = bench.Refresh.write_picture(*la.Picture, folder / "a.zentrel LA RECURRENCE DIAGRAM.jpg");
//
// A field left empty (nullopt) keeps what the window shows.

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "model/picture_decoding.h"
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

// Pixels the window drew (a rendering of the 3D view, a grab of a window) travel as a
// Decoded_Picture: Width x Height pixels of R, G, B, rows from the top; empty when none.

// The transfer-entropy arrows as the 3D view draws them.
struct View_Arrows {
    double Thickness = 0.15;           // shaft radius
    double Scaling = 0.1;              // length per unit of "Transfer entropy Amp"
    double Perpendicular_Shift = 1.0;  // start offset along the node normal
};

// A pair of renderings of the 3D view for a picture (Window_Refresh::render_view_pair).
// The view's settings named here stay on the 3D panel afterwards; the maps' current
// values and the study's range stay as set; the contours and segment names are drawn
// for this pair only and switched off after it (show_view_request / end_view_request,
// workflows/view_pictures.h, do the study's part).
struct View_Request {
    std::vector<int> Maps;          // the maps of the picture (study indices)
    std::string Value;              // made current on Maps and the range recomputed; "": kept
    bool Maps_Alone = false;        // only Maps shown, the first one current and centred with its points
    std::optional<double> Contours;  // the first map's current value shows contours at this interval
    bool Segment_Names = false;     // the segments' names drawn
    // The view:
    std::optional<int> Pan_X, Pan_Y;
    std::optional<double> Zoom;      // camera distance (negative)
    std::optional<int> Font_ID;      // the 3D view's text font
    bool Data_Points = false;        // the data points drawn
    std::optional<View_Arrows> Arrows;  // the transfer-entropy arrows on, with these sizes
};

// The front (AP) and back (PA) renderings of a View_Request, each empty without a drawing
// 3D view, and the 3D panel's size in the window when they were drawn.
struct View_Pair {
    Decoded_Picture AP;
    Decoded_Picture PA;
    int Width = 0;
    int Height = 0;
    bool drawn() const { return !AP.Rgb.empty() && !PA.Rgb.empty(); }
};

// A picture laid out from pixels and texts on white, painted part by part in order (the
// composite pictures of the batches). It is only written (write_picture): no window shows one.
struct Composite_Picture {
    // Pixels placed at (X, Y): their top Rows rows stretched, without smoothing, into the
    // Width x Height box; with Width 0, placed unscaled (clipped to the picture).
    struct Pixels_Part {
        Decoded_Picture Pixels;
        int X = 0, Y = 0;
        int Width = 0, Height = 0;
        int Rows = 0;
    };
    // Black text, Pixel_Size pixels high in the picture's default face, bold or not, its
    // top left at (X, Y): on a white box the size of the text; or, with Box_Width, drawn
    // into the Box_Width x Box_Height box (cut to it) over what lies there.
    struct Text_Part {
        std::string Text;
        int X = 0, Y = 0;
        int Pixel_Size = 0;
        bool Bold = false;
        int Box_Width = 0, Box_Height = 0;
    };
    int Width = 0;
    int Height = 0;
    std::vector<std::variant<Pixels_Part, Text_Part>> Parts;
};

// One chart of the regional plots window: every series cleared, then the title (when
// given), the legend titles, the active flags and the points of the series named; the
// other series keep their legend titles and flags.
struct Plot_Chart {
    struct Series {
        int Index = 0;
        std::vector<double> X, Y;
    };
    std::optional<std::string> Title;
    std::vector<std::pair<int, std::string>> Legends;
    std::vector<std::pair<int, bool>> Active;
    std::vector<Series> Points;
};

// The LA-RA regional plots in the two-chart window: the LA and RA charts and, under each,
// the strip of pattern rates (left as they are when not given), shown or hidden.
struct Regional_Plot_Picture {
    Plot_Chart LA;
    Plot_Chart RA;
    std::optional<Plot_Chart> LA_Rates;
    std::optional<Plot_Chart> RA_Rates;
    bool Rates_Shown = false;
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
