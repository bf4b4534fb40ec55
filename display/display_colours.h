#pragma once
// Value-to-colour rules of the 3D view and the layout of its colour bar: pure functions
// of the range, the palette and the panel size, shared by the colour preparation, the
// bar's drawing and the picture commands.

#include "display/display_parameters.h"

#include <array>
#include <string>
#include <vector>

// Grey of a missing or non-numeric value.
inline constexpr float MISSING_VALUE_GREY = 0.5f;

// The study's range before any value was counted (the start values of
// STUDY_Class::compute_min_max_values): no node or point of the shown maps has a value,
// so nothing is coloured from the palette and the bar is not drawn.
bool range_is_no_value_marker(double min, double max);

// Palette entry of value v over [min, max]: x = 256 - (v - min) x 256 / (max - min) when
// |max - min| > 1e-8, else 0; clamped to 0..255; 255 - x when inverted; truncated. So the
// maximum and anything just below it take entry 0, the minimum entry 255, and a flat range
// entry 0 (255 inverted). ±inf follow the clamp. A NaN (value or range) has no entry: -1.
int palette_index_of_value(double v, double min, double max, bool inverted);

// Colour (R, G, B in 0..1) of a value: palette[index] / 255, or grey for a NaN.
std::array<double, 3> colour_of_value(double v, double min, double max, bool inverted,
                                      const Palette_Table& palette);

//---- Colour bar ------------------------------------------------------------------------

inline constexpr int COLOUR_BAR_QUADS = 80;

// One quad of the bar, in window coordinates (origin bottom left): from x 10 to 30, its
// top edge coloured by palette entry Top_Index, its bottom edge by Bottom_Index.
struct Colour_Bar_Quad {
    double X_Left = 10.0;
    double X_Right = 30.0;
    double Y_Top = 0.0;
    double Y_Bottom = 0.0;
    int Top_Index = 0;
    int Bottom_Index = 0;
    std::array<float, 4> Top_Colour{};  // RGBA, the entry / 255 with the display alpha
    std::array<float, 4> Bottom_Colour{};
};

// A text of the bar at window position (X, Y).
struct Colour_Bar_Text {
    double X = 0.0;
    double Y = 0.0;
    std::string Text;
};

struct Colour_Bar_Layout {
    double Width = 0.0;   // the panel, in logical pixels
    double Height = 0.0;
    std::array<Colour_Bar_Quad, COLOUR_BAR_QUADS> Quads{};
    // Black, nearly opaque: the text drawing turns it white or black on the two standard
    // backgrounds.
    std::array<float, 4> Text_Colour{0.0f, 0.0f, 0.0f, 0.9f};
    // Minimum label, maximum label, statistics line; empty without a current map and set.
    // Without a value range only the statistics line, without mean and SD.
    std::vector<Colour_Bar_Text> Texts;
    // The quads are drawn: there is a current map and the range holds values.
    bool Bar_Shown = true;
};

// Palette entry of bar step j (0..80): trunc(j x 255 / 80), or 255 minus that inverted.
int colour_bar_index(int j, bool inverted);

// The 80 quads of a W x H panel: with b = H / 3, quad k spans y from H - (b + k b / 80 - 1)
// down to H - (b + (k + 1) b / 80 + 1) (neighbours overlap by 2 pixels), entry 0 at the top.
// No texts.
Colour_Bar_Layout colour_bar_quads(double width, double height, bool inverted, const Palette_Table& palette,
                                   double alpha);

// The bar's three texts: the minimum at (35, b), the maximum at (35, 2b) (3 significant
// digits, a space, the unit) and at (10, 10) "Mean= m SD=s Data points#= n (valid: v)
// Vol= vol[cm3]".
std::vector<Colour_Bar_Text> colour_bar_texts(double height, double min, double max, const std::string& unit,
                                              double mean, double sd, int points, int valid_points,
                                              double volume);
// The statistics line alone, for a map whose value has no range: "Data points#= n
// (valid: v) Vol= vol[cm3]" at (10, 10) (no mean and SD: no value was counted).
Colour_Bar_Text colour_bar_counts_text(int points, int valid_points, double volume);
