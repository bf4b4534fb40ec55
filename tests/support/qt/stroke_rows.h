#pragma once
// The width a chart strokes a level line with, read from the chart's picture.

#include <QColor>
#include <QImage>

#include "ui/forms/zentrel_chart.h"

// How many pixels of exactly `colour` the pixel column through bottom-axis value x holds,
// as the chart paints now. Charts draw without antialiasing, so a level line stroked w
// pixels wide covers w pixels of each column it crosses.
inline int colour_rows_at(Zentrel_Chart& chart, double x, const QColor& colour) {
    const QImage picture = chart.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const int column = static_cast<int>(chart.value_to_screen(x, chart.left_min()).x());
    int rows = 0;
    for (int y = 0; y < picture.height(); ++y) rows += picture.pixel(column, y) == colour.rgb() ? 1 : 0;
    return rows;
}
