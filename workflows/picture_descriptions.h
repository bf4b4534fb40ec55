#pragma once
// What a picture workflow asks the window to draw, without Qt: the contents of the
// picture and chart windows (a recurrence diagram, the regional diagrams of a map, a bar
// plot of pattern words).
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

using Picture = std::variant<Diagram_Picture, Regional_Diagrams_Picture, Bar_Plot_Picture>;

// A picture a workflow made, or why it made none (Refusal, for the person); neither when
// there was nothing to draw.
template <class P>
struct Made_Picture {
    std::optional<P> Picture;
    std::string Refusal;
};
