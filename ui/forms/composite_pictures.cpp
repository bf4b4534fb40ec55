#include "ui/forms/composite_pictures.h"

#include <QFont>
#include <QPainter>
#include <span>

namespace {

// Where one value's pair of cells and its label go.
struct Pair_Place {
    int X, Y;
    int Label_X, Label_Y;
};

// The text size in pixels of a size in points on a 96 dpi screen.
int points_to_pixels(int points) { return (points * 96 + 36) / 72; }

// Black text on white at (x, y), the top left of its box.
void write_text(QPainter& painter, int x, int y, const std::string& text, int points, bool bold) {
    QFont font = painter.font();
    font.setPixelSize(points_to_pixels(points));
    font.setBold(bold);
    painter.setFont(font);
    const QString shown = QString::fromStdString(text);
    const QRect box = painter.fontMetrics().boundingRect(QRect(x, y, 100000, 100000), Qt::AlignLeft | Qt::AlignTop, shown);
    painter.fillRect(box, Qt::white);
    painter.drawText(box, Qt::AlignLeft | Qt::AlignTop, shown);
}

// The rendering's top H - 40 of H rows stretched into the W x H cell at (x, y).
void draw_cell(QPainter& painter, const QImage& rendering, int x, int y, int W, int H) {
    if (rendering.isNull() || H <= 40) return;
    const int rows = static_cast<int>(static_cast<long long>(rendering.height()) * (H - 40) / H);
    if (rows <= 0) return;
    painter.drawImage(QRect(x, y, W, H), rendering, QRect(0, 0, rendering.width(), rows));
}

// A white picture; the band first, then the pairs (front left, back right of each) with
// their labels, then the title.
QImage compose(int width, int height, int W, int H, std::span<const Map_View_Pair> views,
               std::span<const std::string> labels, std::span<const Pair_Place> places, int label_points,
               const QImage* band, QPoint band_at, const std::string& title, QPoint title_at, int title_points) {
    if (width <= 0 || height <= 0) return {};
    QImage picture(width, height, QImage::Format_RGB888);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.setPen(Qt::black);
    if (band && !band->isNull()) painter.drawImage(band_at, *band);
    for (std::size_t v = 0; v < views.size() && v < places.size(); ++v) {
        draw_cell(painter, views[v].AP, places[v].X, places[v].Y, W, H);
        draw_cell(painter, views[v].PA, places[v].X + W, places[v].Y, W, H);
        if (v < labels.size()) write_text(painter, places[v].Label_X, places[v].Label_Y, labels[v], label_points, false);
    }
    write_text(painter, title_at.x(), title_at.y(), title, title_points, true);
    return picture;
}

}  // namespace

QImage compose_time_shift_picture(const Time_Shift_Picture_Parts& p) {
    const int W = p.W, H = p.H;
    const int label_x = static_cast<int>(0.75 * W), right_label_x = static_cast<int>(3.75 * W);
    const Pair_Place places[] = {{0, 30, label_x, 0},
                                 {0, H + 30, label_x, H + 30},
                                 {3 * W, 30, right_label_x, 0},
                                 {3 * W, H + 30, right_label_x, H + 30},
                                 {3 * W, 2 * H + 30, right_label_x, 2 * H + 30}};
    return compose(5 * W, static_cast<int>(4.8 * H), W, H, p.Views, p.Labels, places, 40, &p.Band,
                   QPoint(0, 2 * H + 30), p.Title, QPoint(2 * W, 2), 70);
}

QImage compose_lat_map_picture(const Lat_Map_Picture_Parts& p) {
    const int W = p.W, H = p.H;
    const int left_x = static_cast<int>(0.75 * W), right_x = static_cast<int>(2.75 * W);
    const Pair_Place places[] = {
        {0, 30, left_x, 30}, {2 * W, 30, right_x, 30}, {0, H + 30, left_x, H + 30}, {2 * W, H + 30, right_x, H + 30}};
    return compose(4 * W, 2 * H + 30, W, H, p.Views, p.Labels, places, 30, nullptr, {}, p.Title,
                   QPoint(static_cast<int>(1.2 * W), 2), 30);
}
