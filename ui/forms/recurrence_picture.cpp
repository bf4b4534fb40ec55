/*
 * Draws a square matrix as filled rectangles on a QImage, looking each value up with
 * recurrence_palette_index and leaving grey where no index comes back.
 */
#include "ui/forms/recurrence_picture.h"

#include <QPainter>

#include "surface/recurrence.h"

namespace {

// Truncates, then keeps the low 8 bits: 255.9 gives 255, 256 wraps to 0 and -1 gives 255.
int component(double x) { return static_cast<int>(static_cast<long long>(x) & 0xFF); }

}  // namespace

void paint_recurrence_diagram(QImage& image, const Matrix_2D& diagram,
                              const std::array<std::array<double, 3>, 256>& palette) {
    const int n = diagram.Rows;
    if (n <= 0 || image.isNull()) return;
    QPainter painter(&image);
    const double s = static_cast<double>(image.width()) / n;
    for (int c = 0; c < n; ++c)
        for (int r = 0; r < n; ++r) {
            const std::optional<int> k = recurrence_palette_index(diagram.get_value(c, n - 1 - r));
            QColor colour(RECURRENCE_GREY, RECURRENCE_GREY, RECURRENCE_GREY);
            if (k) {
                const auto& e = palette[static_cast<std::size_t>(*k)];
                colour = QColor(component(e[0]), component(e[1]), component(e[2]));
            }
            // A cell ends where the next begins, so rounding leaves no gaps: with width 10 and n =
            // 4, s is 2.5 and the columns start at 0, 2, 5 and 7.
            const int x0 = static_cast<int>(c * s), y0 = static_cast<int>(r * s);
            const int x1 = static_cast<int>((c + 1) * s), y1 = static_cast<int>((r + 1) * s);
            painter.fillRect(x0, y0, x1 - x0, y1 - y0, colour);
        }
}

void fill_recurrence_grey(QImage& image) { image.fill(QColor(RECURRENCE_GREY, RECURRENCE_GREY, RECURRENCE_GREY)); }
