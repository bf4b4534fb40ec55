/*
 * Checks how the signal panes follow the scroll bar, from the record that holds a pane's display
 * and drag state up to the live window. The two functions behind the scroll bar are first called
 * directly on hand-built studies: one turns a scroll fraction into a first sample, the other puts
 * each map's phase value at its own sample. The window tests then move the real scroll bar and map
 * selector and read back the records, edits and bitmaps those change. Most cases turn on stale or
 * empty indices, where the earlier state has to survive.
 */
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>

#include "numerics/no_value.h"
#include "state_fixtures.h"
#include "state_window.h"
#include "ui/mainform/signals_display_parameters.h"

TEST(SignalsDisplay, NewRecordAndDragState) {
    Signals_Display_Parameters p;
    EXPECT_EQ(p.Time_Window, 1000.0);
    EXPECT_EQ(p.Amplitude_Scale, (std::array<double, 4>{100.0, 100.0, 100.0, 100.0}));
    EXPECT_TRUE(p.Display_Local_Signal && p.Display_Ref1_Signal && p.Display_ECG_Signal);
    EXPECT_EQ(p.Trace_Position, (std::array<double, 3>{0.2, 0.5, 0.8}));
    EXPECT_EQ(p.First_Sample, 0);
    EXPECT_FALSE(p.Reference_Marker_Dragged || p.LAT_Marker_Dragged);
    EXPECT_EQ(p.Mouse_State, 0);

    // The pane's mouse fields are its drag state: a press keeps its position, a
    // release only its button.
    Mouse_Drag_State& drag = p;
    drag.press(1, 30, 40);
    EXPECT_EQ((std::array<int, 4>{p.Mouse_State, p.Mouse_Button, p.Mouse_X, p.Mouse_Y}),
              (std::array<int, 4>{1, 1, 30, 40}));
    // Releasing a button other than the one pressed shows that release overwrites Mouse_Button as
    // well as Mouse_State, while 30, 40 stay from the press.
    drag.release(2);
    EXPECT_EQ((std::array<int, 4>{p.Mouse_State, p.Mouse_Button, p.Mouse_X, p.Mouse_Y}),
              (std::array<int, 4>{2, 2, 30, 40}));
}

TEST(SignalsDisplay, FirstSampleFollowsTheScrollFraction) {
    struct Case {
        const char* label;
        std::vector<std::vector<Data_Point>> sets;
        int current_set, current_point;
        double f;
        // nullopt means there is nothing to scroll, which differs from 0, a real first sample.
        std::optional<int> expected;
    };
    // The result is the fraction times the current point's sample count, cut to a whole number:
    // 1000 / 300 = 3.33 gives 3. The two cases with a point of no samples differ by position: an
    // empty first point gives nullopt even though the current point has 500, while an empty
    // current point after a filled first one gives 0.
    const Case cases[] = {
        {"half of 2,000 samples", {{state_point(1, 2000)}}, 0, 0, 0.5, 1000},
        {"right end: n", {{state_point(1, 2000)}}, 0, 0, 1.0, 2000},
        {"n/300 steps truncate", {{state_point(1, 1000)}}, 0, 0, 1.0 / 300.0, 3},
        {"current point without samples", {{state_point(1, 500), state_point(2, 0)}}, 0, 1, 0.5, 0},
        {"first point without samples", {{state_point(1, 0), state_point(2, 500)}}, 0, 1, 0.5, std::nullopt},
        {"no current point", {{state_point(1, 500)}}, 0, -1, 0.5, std::nullopt},
        {"point index past the set", {{state_point(1, 500)}}, 0, 1, 0.5, std::nullopt},
        {"empty set", {{}}, 0, 0, 0.5, std::nullopt},
        {"set index past the sets", {{state_point(1, 500)}}, 1, 0, 0.5, std::nullopt},
        {"no sets", {}, -1, -1, 0.5, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        STUDY_Class study;
        study.Surfaces.push_back(state_map("m", {}, c.sets));
        study.Current_Surface = 0;
        // Set after the map is built so that a case can carry indices that point past its data.
        study.Surfaces[0].Current_Data_Points_Set_Ptr = c.current_set;
        study.Surfaces[0].Current_Data_Point_Ptr = c.current_point;
        EXPECT_EQ(scrolled_first_sample(study, c.f), c.expected);
    }
    STUDY_Class empty;
    EXPECT_EQ(scrolled_first_sample(empty, 0.5), std::nullopt);
}

TEST(SignalsDisplay, PhaseMovieSampleOnEveryMap) {
    // Two maps of 500 and 800 phase samples at position 150 of 300: samples 250 and 400,
    // each map's phase value taken at its own sample; a map whose set is empty, one
    // without sets and one whose set index is stale are skipped.
    STUDY_Class study;
    // 10 signal samples against 500 phase samples: a position taken from the signal would be 5,
    // not 250.
    study.Surfaces.push_back(state_map("a", {"Instantaneous phase"}, {{state_point(1, 10, 500)}}));
    study.Surfaces.push_back(state_map("empty set", {"Instantaneous phase"}, {{}}));
    study.Surfaces.push_back(state_map("b", {"Instantaneous phase"}, {{state_point(2, 10, 800)}}));
    study.Surfaces.push_back(state_map("no sets", {"Instantaneous phase"}, {}));
    study.Surfaces.push_back(state_map("stale set", {"Instantaneous phase"}, {{state_point(3, 10, 900)}}));
    // This map comes last and has 900 phase samples, so if it were not skipped the call below
    // would return 450 instead of 400.
    study.Surfaces[4].Current_Data_Points_Set_Ptr = 3;
    study.Current_Surface = 0;

    // The return value is the sample of the last map that had one, here "b" with 0.5 * 800.
    EXPECT_EQ(show_phase_movie_sample(study, 150.0 / 300.0, 7), 400);
    auto phase_of = [&](int map) {
        auto& m = study.Surfaces[static_cast<std::size_t>(map)];
        return m.Data_Point_Set[0].Data_Points[0].get_value("Instantaneous phase", m.Values_List.get_values_table_ref());
    };
    EXPECT_DOUBLE_EQ(phase_of(0), 0.250);
    EXPECT_DOUBLE_EQ(phase_of(2), 0.400);
    EXPECT_EQ(phase_of(4), NO_VALUE);  // untouched: still no phase

    STUDY_Class nothing_to_show;
    nothing_to_show.Surfaces.push_back(state_map("empty set", {}, {{}}));
    // With no map to show, the third argument comes back unchanged.
    EXPECT_EQ(show_phase_movie_sample(nothing_to_show, 0.5, 7), 7);
}

TEST(SignalsDisplay, ScrollBarMovesTheFourSignalPanes) {
    State_Window w;
    STUDY_Class& study = *w->STUDY;
    study.Surfaces.push_back(state_map("a", {"Instantaneous phase"}, {{state_point(1, 2000, 500)}}));
    study.Surfaces.push_back(state_map("b", {"Instantaneous phase"}, {{state_point(2, 10, 800)}}));
    study.Current_Surface = 0;
    auto first_samples = [&] {
        return std::vector<int>{w->All_EGMS_Display_Parameters.First_Sample,
                                w->Annotation_Window_Display_Parameters.First_Sample,
                                w->ECG_Channels_Display_Parameters.First_Sample,
                                w->Extra_Channels_Display_Parameters.First_Sample,
                                w->Fluoro_Image_Display_Parameters.First_Sample};
    };
    // Drops the commands recorded during setup, so the next take holds what the scroll alone
    // caused.
    w.take_commands();
    // 150 of 300 on the current point's 2000 samples gives 1000; map "b" plays no part outside
    // phase movie mode.
    w->Signals_ScrollBar->setValue(150);  // a change runs the handler once
    EXPECT_EQ(w.take_commands(), std::vector<std::string>{"Signals_ScrollBarChange"});
    EXPECT_EQ(first_samples(), (std::vector<int>{1000, 1000, 1000, 1000, 0}));  // the slice record stays

    // Without a current point nothing moves.
    study.Surfaces[0].Current_Data_Point_Ptr = -1;
    w->Signals_ScrollBar->setValue(300);
    EXPECT_EQ(first_samples(), (std::vector<int>{1000, 1000, 1000, 1000, 0}));
    study.Surfaces[0].Current_Data_Point_Ptr = 0;
    // The bar already stands at 300 and Qt signals a value only when it changes, so it has to
    // leave 300 before the handler can run there again.
    w->Signals_ScrollBar->setValue(299);
    w->Signals_ScrollBar->setValue(300);  // the right end: n
    EXPECT_EQ(first_samples(), (std::vector<int>{2000, 2000, 2000, 2000, 0}));

    // Phase movie mode: every map at its own sample, the edit shows the last, the panes stay.
    w->Phase_Movie_Mode_CheckBox->setChecked(true);
    // Counted after the box is checked, so a repaint caused by the toggle is not taken for one
    // from the scroll.
    const int paints = w.panel->Painted;
    w->Signals_ScrollBar->setValue(150);
    EXPECT_EQ(w->Phase_Movie_Sample, 400);
    EXPECT_EQ(w->SampleValue_Edit->text(), "400");
    EXPECT_EQ(first_samples(), (std::vector<int>{2000, 2000, 2000, 2000, 0}));
    EXPECT_EQ(w.panel->Painted, paints + 1);
    auto& b = study.Surfaces[1];
    EXPECT_DOUBLE_EQ(b.Data_Point_Set[0].Data_Points[0].get_value("Instantaneous phase", b.Values_List.get_values_table_ref()),
                     0.4);
}

// Choosing a map whose set has no point empties the four panes: none keeps the
// electrograms of the map shown before.
TEST(SignalsDisplay, MapWithoutPointsEmptiesThePanes) {
    State_Window w;
    w->resize(1280, 800);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&*w));
    STUDY_Class& study = *w->STUDY;
    Data_Point p = state_point(1, 1000);
    // Filled before the copies below, which take the samples as they are at that moment; the sine
    // gives the panes a trace that differs from the background.
    for (std::size_t i = 0; i < 1000; ++i) p.Roving_Signal.Samples[i] = std::sin(static_cast<double>(i) / 9.0);
    p.ECG_Leads[0].Samples = p.Roving_Signal.Samples;
    p.Channel_Signals.push_back(p.Roving_Signal);
    study.Surfaces.push_back(state_map("with a point", {}, {{p}}));
    study.Surfaces.push_back(state_map("without points", {}, {{}}));
    study.Current_Surface = 0;
    w->update_controls_state();
    // One pixel of another colour is enough for false. An image without pixels counts as
    // background.
    const auto background_only = [](const QImage& image) {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y) != QColor(230, 230, 230)) return false;
        return true;
    };
    // Pointers to the window's own bitmaps, so the same list reads the new drawing after the map
    // changes.
    const std::vector<const QImage*> panes = {&w->Annotation_Window_Bitmap, &w->All_EGMS_Bitmap,
                                              &w->ECG_Channels_Bitmap, &w->Extra_Channels_Bitmap};
    // Without this check the final one could pass on panes that had never been drawn.
    for (const QImage* pane : panes) EXPECT_FALSE(background_only(*pane));
    w->Geometry_Selection_ComboBox->setCurrentIndex(1);
    // setCurrentIndex does not emit activated, which Qt keeps for a choice by the user, so the
    // test emits it itself.
    emit w->Geometry_Selection_ComboBox->activated(1);
    ASSERT_EQ(study.Current_Surface, 1);
    for (std::size_t k = 0; k < panes.size(); ++k) EXPECT_TRUE(background_only(*panes[k])) << k;
}
