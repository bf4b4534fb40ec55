// A person re-annotates a point on the annotation pane with the real mouse: drags the
// LAT marker, then the reference bar shared by every point, then changes a trace's gain.

#include <gtest/gtest.h>

#include "e2e/session.h"
#include "mainform/annotation_fixtures.h"

TEST(Sessions, AnnotationPaneMouse) {
    Session s("annotation");
    TMain_Application_Window& w = s.window();
    w.STUDY->Surfaces.push_back(annotation_map(6));
    w.STUDY->Current_Surface = 0;
    w.update_controls_state();
    Surface_Class& map = w.STUDY->Surfaces[0];
    std::vector<Data_Point>& points = map.Data_Point_Set[0].Data_Points;
    map.Current_Data_Point_Ptr = 2;
    Signals_Display_Parameters& pane = w.Annotation_Window_Display_Parameters;
    pane.First_Sample = 0;
    pane.Time_Window = w.Annotation_Window_Bitmap.width();  // one sample per pixel
    ASSERT_GT(pane.Time_Window, 400);
    QWidget* box = w.Annotation_Window_PaintBox;
    const int y = box->height() / 2;

    // The LAT marker: grabbed 3 pixels off, dragged to sample 280, released.
    points[2].LAT_Annotation = 300;
    QTest::mouseMove(box, {303, y});
    EXPECT_EQ(box->cursor().shape(), Qt::SplitHCursor);
    QTest::mousePress(box, Qt::LeftButton, {}, {303, y});
    QTest::mouseMove(box, {290, y});
    QTest::mouseMove(box, {280, y});
    QTest::mouseRelease(box, Qt::LeftButton, {}, {280, y});
    EXPECT_EQ(points[2].LAT_Annotation, 280);
    EXPECT_DOUBLE_EQ(points[2].get_value("LAT", map.Values_List.Values_Table), 30.0);
    EXPECT_EQ(points[1].LAT_Annotation, 0);
    EXPECT_FALSE(pane.LAT_Marker_Dragged);
    EXPECT_EQ(s.ui().progress_lines().back(), "Updating map...");
    s.shot("lat-dragged");

    // The reference bar shared by every point: moved to 240, every LAT re-detected.
    w.STUDY->Computational_Module.Individual_Reference_Annotation = false;
    QTest::mousePress(box, Qt::LeftButton, {}, {251, y});
    QTest::mouseMove(box, {240, y});
    QTest::mouseRelease(box, Qt::LeftButton, {}, {240, y});
    for (std::size_t i = 0; i < points.size(); ++i) {
        EXPECT_EQ(points[i].Reference_Annotation, 240) << i;
        EXPECT_EQ(points[i].LAT_Annotation, 260 + 3 * static_cast<int>(i)) << i;
    }

    // A right drag down over the local trace (top band) enlarges only its gain.
    const double local = pane.Amplitude_Scale[1], ecg = pane.Amplitude_Scale[3];
    QTest::mousePress(box, Qt::RightButton, {}, {100, 5});
    QTest::mouseMove(box, {100, 10});
    QTest::mouseRelease(box, Qt::RightButton, {}, {100, 10});
    EXPECT_DOUBLE_EQ(pane.Amplitude_Scale[1], local * 1.5);
    EXPECT_EQ(pane.Amplitude_Scale[3], ecg);
    s.shot("gains");
}
