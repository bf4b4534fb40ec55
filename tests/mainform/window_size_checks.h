#pragma once
// What a person must be able to read in the main window at its present size: the
// controls of the "Main" page apart and whole, the right page's tabs apart, the columns
// of the data point tables inside their panel with their numbers whole (a column the
// panel's edge cuts shows no numbers), the annotation pane's texts apart and its traces
// above the time axis. For the window-size tests, on any study whose current point has
// electrograms.

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ui/mainform/main_window.h"
#include "ui/mainform/main_window_painters.h"

// The time axis's strip at the bottom of the annotation pane, which the traces leave free.
inline constexpr int PANE_AXIS_STRIP = 30;

// A column of a data point table: inside the table's visible part (its panel's width
// less the frame and scroll bar), as wide as its numbers and its header's longest word;
// or, where the panel's edge cuts it, its cells without text (a cut "0.024" would read
// "0.02"). With all_inside, every column must be inside.
inline void expect_table_columns_readable(QTableView& grid, const std::string& name, bool all_inside) {
    SCOPED_TRACE(name);
    const QHeaderView& header = *grid.horizontalHeader();
    const QAbstractItemModel& model = *grid.model();
    const int visible = grid.viewport()->width();
    const QImage cells = grid.viewport()->grab().toImage();
    for (int c = 0; c < model.columnCount(); ++c) {
        const std::string column = "column " + std::to_string(c) + " (" +
                                   model.headerData(c, Qt::Horizontal).toString().toStdString() + ")";
        const int left = header.sectionViewportPosition(c);
        const bool inside = left >= 0 && left + header.sectionSize(c) <= visible;
        if (all_inside) {
            EXPECT_TRUE(inside) << column << " is cut by the panel's edge";
        }
        if (!inside && left >= 0 && left < visible) {
            for (int r = 0; r < model.rowCount(); ++r) {
                const QRect cell = grid.visualRect(model.index(r, c)).intersected(grid.viewport()->rect()).adjusted(2, 2, -2, -2);
                if (cell.isEmpty()) continue;
                const QRgb ground = cells.pixel(cell.topLeft());
                bool blank = true;
                for (int y = cell.top(); y <= cell.bottom() && blank; ++y)
                    for (int x = cell.left(); x <= cell.right() && blank; ++x) blank = cells.pixel(x, y) == ground;
                EXPECT_TRUE(blank) << column << ", row " << r << ": text left of the panel's edge";
            }
        }
        if (!inside) continue;
        for (int r = 0; r < model.rowCount(); ++r) {
            const QString text = model.data(model.index(r, c)).toString();
            EXPECT_GE(grid.columnWidth(c), grid.fontMetrics().horizontalAdvance(text) + 4)
                << text.toStdString() << " in " << column;
        }
        for (const QString& word : model.headerData(c, Qt::Horizontal).toString().split(QLatin1Char(' ')))
            EXPECT_GE(grid.columnWidth(c), header.fontMetrics().horizontalAdvance(word)) << word.toStdString();
        EXPECT_GE(grid.columnWidth(c), header.sectionSizeHint(c)) << column;
    }
    EXPECT_GE(header.height(), header.sizeHint().height()) << "the wrapped names fit the header's height";
}

// The right page's tabs inside its bar, each text framed apart from its neighbours (at
// least 4 pixels of its own tab on either side).
inline void expect_tabs_apart(const QTabWidget& pages) {
    const QTabBar& tabs = *pages.tabBar();
    EXPECT_FALSE(tabs.usesScrollButtons() && tabs.sizeHint().width() > tabs.width()) << "tabs behind arrows";
    for (int i = 0; i < tabs.count(); ++i) {
        const QRect r = tabs.tabRect(i);
        EXPECT_TRUE(tabs.rect().contains(r)) << tabs.tabText(i).toStdString();
        EXPECT_GE(r.width() - tabs.fontMetrics().horizontalAdvance(tabs.tabText(i)), 8) << tabs.tabText(i).toStdString();
        if (i > 0) {
            EXPECT_GE(r.left(), tabs.tabRect(i - 1).right()) << tabs.tabText(i).toStdString();
        }
    }
}

// The annotation pane painted with its gains four times as high as they are: the bottom
// strip is the same as with the traces flat (gain 0), so no trace runs through the time
// axis; above it the traces are drawn.
inline void expect_traces_above_time_axis(const TMain_Application_Window& window) {
    const QSize size = window.Annotation_Window_Bitmap.size();
    ASSERT_GT(size.height(), 2 * PANE_AXIS_STRIP);
    const auto painted = [&](double factor) {
        Signals_Display_Parameters pane = window.Annotation_Window_Display_Parameters;
        for (double& gain : pane.Amplitude_Scale) gain *= factor;
        QImage bitmap(size, QImage::Format_RGB32);
        Pane_Paint_Buffer buffer;
        paint_annotation_pane(bitmap, *window.STUDY, pane, buffer);
        return bitmap;
    };
    const QImage high = painted(4.0), flat = painted(0.0);
    const int strip = size.height() - PANE_AXIS_STRIP;
    EXPECT_TRUE(high.copy(0, strip, size.width(), PANE_AXIS_STRIP) == flat.copy(0, strip, size.width(), PANE_AXIS_STRIP))
        << "a trace runs through the time axis";
    EXPECT_FALSE(high.copy(0, 0, size.width(), strip) == flat.copy(0, 0, size.width(), strip)) << "no trace drawn";
}

// The checks above, and those of the "Main" page and the annotation pane's texts. With
// all_columns_inside, every column of the data point tables is inside its panel.
inline void expect_controls_apart(TMain_Application_Window& window, bool all_columns_inside) {
    const QWidget& page = *window.TabSheet_Main;
    std::vector<const QWidget*> shown;
    for (const QWidget* w : page.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!w->isHidden()) shown.push_back(w);
    for (std::size_t i = 0; i < shown.size(); ++i)
        for (std::size_t j = i + 1; j < shown.size(); ++j)
            EXPECT_FALSE(shown[i]->geometry().intersects(shown[j]->geometry()))
                << shown[i]->objectName().toStdString() << " and " << shown[j]->objectName().toStdString();
    for (const QWidget* w : shown) {
        EXPECT_LE(w->geometry().right(), page.width() - 1) << w->objectName().toStdString();
        if (!qobject_cast<const QLabel*>(w) && !qobject_cast<const QCheckBox*>(w)) continue;
        EXPECT_GE(w->width(), w->sizeHint().width()) << w->objectName().toStdString();
    }
    expect_tabs_apart(*window.Right_PageControl);

    // The geometry list's text field holds its longest name.
    const QComboBox& list = *window.Geometry_Selection_ComboBox;
    QStyleOptionComboBox option;
    option.initFrom(&list);
    const int field = list.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &list).width();
    for (int i = 0; i < list.count(); ++i)
        EXPECT_GE(field, list.fontMetrics().horizontalAdvance(list.itemText(i))) << list.itemText(i).toStdString();

    expect_table_columns_readable(*window.Data_Points_List_StringGrid, "data points", all_columns_inside);
    expect_table_columns_readable(*window.Deleted_Data_Points_List_StringGrid, "removed data points",
                                  all_columns_inside);

    // The annotation pane's texts, at its time window and at a quarter of it.
    for (int quarter = 0; quarter < 2; ++quarter) {
        window.Annotation_Window_PaintBoxPaint();
        const std::vector<QRect> labels = window.Pane_Buffer.Label_Rects;
        const int h = window.Annotation_Window_Bitmap.height();
        int time_labels = 0;
        for (std::size_t i = 0; i < labels.size(); ++i) {
            for (std::size_t j = i + 1; j < labels.size(); ++j)
                EXPECT_FALSE(labels[i].intersects(labels[j])) << quarter << ": " << i << " and " << j;
            if (labels[i].top() == h - 30) ++time_labels;
        }
        EXPECT_GE(time_labels, 3) << quarter;
        expect_traces_above_time_axis(window);
        window.action("MenuItem2")->trigger();  // "Decrease time scale by factor 2"
        window.action("MenuItem2")->trigger();
    }
    for (int i = 0; i < 4; ++i) window.action("MenuItem1")->trigger();
}
