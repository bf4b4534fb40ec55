// The main window after a CARTO export is imported through the File menu, at 1280 x 800
// and larger, with the real 3D panel under the X server: everything a person reads is
// readable (window_size_checks.h). The export's maps carry five value kinds ("Segmented
// areas" with the four of the export), more than the left page holds at 1280 pixels: a
// column the panel's edge cuts shows no numbers.

#include <QTabWidget>

#include "e2e/session.h"
#include "mainform/window_size_checks.h"

TEST(MainWindow, ReadableAfterACartoImportAtCommonScreenSizes) {
    Session s("window-sizes");
    TMain_Application_Window& w = s.window();
    import_carto_folder(s, "export", {.maps = 2, .levels = 2, .points = 12, .rows = 600, .sites = 2});
    s.click_row(w.Data_Points_List_StringGrid, 3);
    for (const QSize size : {QSize(1280, 800), QSize(1600, 1000), QSize(1280, 800)}) {
        SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
        w.resize(size);
        s.settle();
        expect_controls_apart(w, false);
        // The value columns of the export (all but "Segmented areas") are inside the panel.
        const QTableView& grid = *w.Data_Points_List_StringGrid;
        for (int c = 0; c < 6; ++c)
            EXPECT_LE(grid.horizontalHeader()->sectionViewportPosition(c) + grid.columnWidth(c), grid.viewport()->width())
                << grid.model()->headerData(c, Qt::Horizontal).toString().toStdString();
        s.shot(std::to_string(size.width()) + "x" + std::to_string(size.height()));
    }
}
