#pragma once
// Painting of a recurrence diagram into a picture window's bitmap.

#include <array>

#include <QImage>

#include "numerics/matrix_2d.h"

inline constexpr int RECURRENCE_GREY = 128;

// Paints the N x N diagram over image: cells of width / N pixels, element (c, N-1-r) at
// column c and row r (time runs right and up), each in the palette colour of
// recurrence_palette_index (components truncated and kept to 8 bits), grey where the value
// has none. An empty diagram paints nothing.
void paint_recurrence_diagram(QImage& image, const Matrix_2D& diagram,
                              const std::array<std::array<double, 3>, 256>& palette);

// Fills the whole image with the grey of a missing diagram.
void fill_recurrence_grey(QImage& image);
