/*
 * Drives the view buttons, the map check box and the zoom slider through a State_Window, then
 * reads the result back from the panel's matrix, pan, zoom and paint count and from the study's
 * flags and colour range. Expected matrices are not written out as numbers: a second panel loads
 * the preset and the two are compared. Each test builds its own window, but steps within a test
 * build on each other. Paint counts are compared with a count taken just before the action, and
 * take_commands() hands over only what was recorded since its last call.
 */
#include <QCheckBox>
#include <QToolButton>
#include <gtest/gtest.h>

#include "state_fixtures.h"
#include "state_window.h"

namespace {

using Matrix = std::vector<float>;

// A vector compares by value, and a failed expectation prints its elements.
Matrix elements(const mat4& m) { return Matrix(std::begin(m.m), std::end(m.m)); }

// The model matrix a fresh panel has after loading one preset.
Matrix transform_after(void (OpenGL_Panel_Base::*preset)()) {
    // A new panel for each call, so no earlier preset or movement can leak into the expected
    // matrix.
    OpenGL_Panel_Base reference;
    (reference.*preset)();
    return elements(reference.Transform);
}

}  // namespace

TEST(ViewControls, ViewButtonsFollowTheMappingSystem) {
    using P = void (OpenGL_Panel_Base::*)();
    struct Case {
        int source;
        P ap, pa;
    };
    // CARTO and Rhythmia have their own views; undefined, NavX and Acutus show NavX's.
    const Case cases[] = {
        {MAPPING_SYSTEM_ORIGIN_UNDEFINED, &OpenGL_Panel_Base::set_NavX_AP_view, &OpenGL_Panel_Base::set_NavX_PA_view},
        {MAPPING_SYSTEM_ORIGIN_CARTO, &OpenGL_Panel_Base::set_CARTO_AP_view, &OpenGL_Panel_Base::set_CARTO_PA_view},
        {MAPPING_SYSTEM_ORIGIN_NAVX, &OpenGL_Panel_Base::set_NavX_AP_view, &OpenGL_Panel_Base::set_NavX_PA_view},
        {MAPPING_SYSTEM_ORIGIN_RHYTHMIA, &OpenGL_Panel_Base::set_Rhythmia_AP_view,
         &OpenGL_Panel_Base::set_Rhythmia_PA_view},
        {MAPPING_SYSTEM_ORIGIN_ACUTUS, &OpenGL_Panel_Base::set_NavX_AP_view, &OpenGL_Panel_Base::set_NavX_PA_view},
    };
    // The six presets differ, so each case tells them apart.
    const P all[] = {&OpenGL_Panel_Base::set_NavX_AP_view,     &OpenGL_Panel_Base::set_NavX_PA_view,
                     &OpenGL_Panel_Base::set_CARTO_AP_view,    &OpenGL_Panel_Base::set_CARTO_PA_view,
                     &OpenGL_Panel_Base::set_Rhythmia_AP_view, &OpenGL_Panel_Base::set_Rhythmia_PA_view};
    // Compares each of the 15 pairs once and stops the test at the first equal one, since the
    // cases below would then prove less.
    for (int i = 0; i < 6; ++i)
        for (int j = i + 1; j < 6; ++j) ASSERT_NE(transform_after(all[i]), transform_after(all[j])) << i << " " << j;

    State_Window w;
    w->STUDY->Surfaces.push_back(state_map("m", {}, {}));
    w->STUDY->Current_Surface = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        w->STUDY->Surfaces[0].Mapping_System_Source = c.source;
        // From the second click on, the expected matrix differs from the one the previous click
        // left, across cases too, so a click that did nothing would fail.
        for (bool ap : {true, false}) {
            w.panel->Display_Parameters.Pan_X = 7.0;
            w.panel->Display_Parameters.Zoom_Z = -99.0;
            const int paints = w.panel->Painted;
            (ap ? w->AP_View_Button : w->PA_View_Button)->click();
            EXPECT_EQ(elements(w.panel->Transform), transform_after(ap ? c.ap : c.pa)) << (ap ? "AP" : "PA");
            EXPECT_EQ(w.panel->Painted, paints + 1);
            EXPECT_EQ(w.panel->Display_Parameters.Pan_X, 7.0);  // pan and zoom stay
            EXPECT_EQ(w.panel->Display_Parameters.Zoom_Z, -99.0);
        }
    }
}

TEST(ViewControls, NothingWithoutAMap) {
    State_Window w;
    // Starts from a view that neither NavX preset gives, so falling back to NavX without a map
    // would show up as a changed matrix.
    w.panel->set_CARTO_PA_view();
    const Matrix before = elements(w.panel->Transform);
    const int paints = w.panel->Painted;
    w->AP_View_Button->click();
    w->PA_View_Button->click();
    // Called directly, so the handler runs without the box being toggled first.
    w->Display_Geo_CheckBoxClick();
    EXPECT_EQ(elements(w.panel->Transform), before);
    EXPECT_EQ(w.panel->Painted, paints);
}

TEST(ViewControls, HidingAMapLeavesTheOthersRange) {
    // Two shown maps whose current kinds have fixed ranges 0..10 and 2..3: hiding the
    // first leaves the colour range of the second alone.
    State_Window w;
    STUDY_Class& study = *w->STUDY;
    for (auto [name, min, max] : {std::tuple{"wide", 0.0, 10.0}, {"narrow", 2.0, 3.0}}) {
        Surface_Class map = state_map(name, {"LAT"}, {{state_point(1)}});
        Value_Description_Class& kind = map.Values_List.Values_Table[0];
        kind.Fixed_Palette_Flag = true;
        kind.Display_Min = min;
        kind.Display_Max = max;
        map.Values_List.Current_Value_Name = "LAT";
        study.Surfaces.push_back(map);
    }
    study.Current_Surface = 0;
    // Brings the box in line with the current map, so that the click below unchecks it.
    w->update_controls_state();
    ASSERT_TRUE(w->Display_Geo_CheckBox->isChecked());
    // Drops the commands recorded during the set-up.
    w.take_commands();
    const int paints = w.panel->Painted;

    w->Display_Geo_CheckBox->click();  // the user hides the current map
    EXPECT_EQ(w.take_commands(), std::vector<std::string>{"Display_Geo_CheckBoxClick"});
    EXPECT_FALSE(study.Surfaces[0].Display_Geometry_Flag);
    // If the hidden map still counted, the range would be 0 to 10.
    EXPECT_EQ(study.Min_Value, 2.0);
    EXPECT_EQ(study.Max_Value, 3.0);
    EXPECT_EQ(w.panel->Painted, paints + 1);
    // The refresh shows the map's own flag and runs the handler only when that changes it.
    study.Current_Surface = 1;
    // The box is still unchecked from the first map, so showing the second one's flag changes it
    // and runs the handler once, now on map 1; map 0 must stay hidden.
    w->update_controls_state();
    EXPECT_TRUE(w->Display_Geo_CheckBox->isChecked());
    EXPECT_EQ(w.take_commands(), std::vector<std::string>{"Display_Geo_CheckBoxClick"});
    EXPECT_TRUE(study.Surfaces[1].Display_Geometry_Flag);
    EXPECT_FALSE(study.Surfaces[0].Display_Geometry_Flag);
    // The box already matches the flag, so no handler runs.
    w->update_controls_state();
    EXPECT_EQ(w.take_commands(), std::vector<std::string>{});
}

TEST(ViewControls, ZoomSliderDrag) {
    State_Window w;
    // A reference, so each check reads the panel's present zoom.
    double& zoom = w.panel->Display_Parameters.Zoom_Z;
    zoom = -130.0;
    for (int button : {0, 1, 2}) {  // any button drags
        SCOPED_TRACE(button);
        // The zoom carries over between buttons: the first drag goes from -130 to -100 and back to
        // -115, where the second starts.
        const double start = zoom;
        w->Zoom_Slider_ImageMouseDown(button, 5, 10);
        w->Zoom_Slider_ImageMouseMove(5, 40);  // 30 pixels down: 30 nearer
        EXPECT_EQ(zoom, start + 30.0);
        w->Zoom_Slider_ImageMouseMove(60, 40);  // sideways: nothing
        EXPECT_EQ(zoom, start + 30.0);
        w->Zoom_Slider_ImageMouseMove(60, 25);  // back up 15
        EXPECT_EQ(zoom, start + 15.0);
        w->Zoom_Slider_ImageMouseUp(button, 60, 25);
        EXPECT_EQ(w->Zoom_Slider_Dragging.Mouse_State, 2);
        EXPECT_EQ(w->Zoom_Slider_Dragging.Mouse_Button, button);
        // A drag still active would add another 65 here, from y 25 to 90.
        w->Zoom_Slider_ImageMouseMove(60, 90);  // after the release: nothing
        EXPECT_EQ(zoom, start + 15.0);
    }
}
