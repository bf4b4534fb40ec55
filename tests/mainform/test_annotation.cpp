// Electrogram annotation in the main window: the annotation pane's mouse logic (without
// widgets, then on the real pane), re-annotation, the annotation parameters command, the
// reference bar alignment, the single-point measurements and the send commands.

#include <QCheckBox>
#include <QLineEdit>
#include <cfloat>
#include <functional>
#include <gtest/gtest.h>

#include "annotation_fixtures.h"
#include "model/computational_module.h"
#include "numerics/conversions.h"
#include "surface/electrogram_annotation.h"
#include "ui/forms/annotation_parameters_form.h"
#include "ui/forms/app_settings_form.h"
#include "ui/forms/common_forms.h"
#include "ui/forms/form_widgets.h"
#include "ui/forms/nl_analysis_form.h"
#include "ui/forms/rich_edit_form.h"
#include "ui/mainform/annotation_pane.h"

namespace {

using Answer = User_Interaction::Answer;

// A pane of 1000 pixels showing samples 0..999, one per pixel.
Signals_Display_Parameters one_sample_per_pixel() {
    Signals_Display_Parameters pane;
    pane.Time_Window = 1000;
    pane.First_Sample = 0;
    return pane;
}

}  // namespace

// The real pane: one pixel per sample from sample 0 (width taken from its bitmap).
class AnnotationMouse : public Annotation_Test {
protected:
    void SetUp() override {
        show_map(6);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        W = window.Annotation_Window_Bitmap.width();
        ASSERT_GT(W, 400);
        pane().First_Sample = 0;
        pane().Time_Window = W;
        map().Current_Data_Point_Ptr = 2;
    }
    Signals_Display_Parameters& pane() const { return window.Annotation_Window_Display_Parameters; }
    QWidget* box() const { return window.Annotation_Window_PaintBox; }
    void press(int x, Qt::MouseButton b = Qt::LeftButton) const { send_pane_mouse(box(), QEvent::MouseButtonPress, b, {x, 20}); }
    void move(int x, int y = 20, Qt::MouseButton b = Qt::LeftButton) const { send_pane_mouse(box(), QEvent::MouseMove, b, {x, y}); }
    void release(int x, Qt::MouseButton b = Qt::LeftButton) const { send_pane_mouse(box(), QEvent::MouseButtonRelease, b, {x, 20}); }
    std::vector<int> references() const {
        std::vector<int> r;
        for (const Data_Point& p : points()) r.push_back(p.Reference_Annotation);
        return r;
    }
    std::vector<int> lats() const {
        std::vector<int> r;
        for (const Data_Point& p : points()) r.push_back(p.LAT_Annotation);
        return r;
    }
    int W = 0;
};

// The pane logic alone (the fixture's windows are not used).
TEST_F(AnnotationMouse, PaneLogicWithoutWidgets) {
    // Grabs: strictly within 5 pixels; the LAT marker wins; nothing with Time_Window 0.
    struct Grab {
        int reference, lat, x;
        double time_window;
        Marker_Hit hit;
    };
    for (const Grab& g : {Grab{100, 500, 104, 1000, Marker_Hit::Reference}, Grab{100, 500, 96, 1000, Marker_Hit::Reference},
                          Grab{100, 500, 105, 1000, Marker_Hit::None}, Grab{100, 500, 95, 1000, Marker_Hit::None},
                          Grab{100, 500, 504, 1000, Marker_Hit::LAT}, Grab{100, 500, 495, 1000, Marker_Hit::None},
                          Grab{100, 103, 101, 1000, Marker_Hit::LAT}, Grab{100, 500, 100, 0, Marker_Hit::None},
                          Grab{100, 500, 202, 2000, Marker_Hit::None}, Grab{100, 500, 52, 2000, Marker_Hit::Reference}}) {
        SCOPED_TRACE(g.x);
        Signals_Display_Parameters pane = one_sample_per_pixel();
        pane.Time_Window = g.time_window;
        EXPECT_EQ(marker_under_pixel(pane, 1000, g.reference, g.lat, g.x), g.hit);
    }

    // Gain bands of a 100 pixel high pane, for the 7 sets of traces shown: the gain at
    // y = 10, 40, 55, 80 ('L' local, 'R' reference, 'E' ECG), then at the borders 30, 50,
    // 60 ('-' none).
    struct Bands {
        bool local, reference, ecg;
        const char* inside;
        const char* borders;
    };
    for (const Bands& b : {Bands{true, true, true, "LRRE", "-R-"}, Bands{true, true, false, "LLRR", "L-R"},
                           Bands{true, false, true, "LLEE", "L-E"}, Bands{false, true, true, "RREE", "R-E"},
                           Bands{true, false, false, "LLLL", "LLL"}, Bands{false, true, false, "RRRR", "RRR"},
                           Bands{false, false, true, "EEEE", "EEE"}}) {
        Signals_Display_Parameters pane;
        pane.Display_Local_Signal = b.local;
        pane.Display_Ref1_Signal = b.reference;
        pane.Display_ECG_Signal = b.ecg;
        const auto code = [&](int y) {
            const double* gain = annotation_gain(pane, y, 100);
            if (!gain) return '-';
            return gain == &pane.Amplitude_Scale[1] ? 'L' : gain == &pane.Amplitude_Scale[2] ? 'R' : 'E';
        };
        SCOPED_TRACE(b.inside);
        EXPECT_EQ(std::string({code(10), code(40), code(55), code(80)}), b.inside);
        EXPECT_EQ(std::string({code(30), code(50), code(60)}), b.borders);
    }

    // The split cursor: near a marker, or right of x = 60 in the bottom 30 pixels.
    Signals_Display_Parameters pane = one_sample_per_pixel();
    EXPECT_TRUE(split_cursor_at(pane, 1000, 100, 300, 600, 303, 10));
    EXPECT_TRUE(split_cursor_at(pane, 1000, 100, 300, 600, 61, 71));
    EXPECT_FALSE(split_cursor_at(pane, 1000, 100, 300, 600, 60, 71));
    EXPECT_FALSE(split_cursor_at(pane, 1000, 100, 300, 600, 200, 70));
    EXPECT_FALSE(split_cursor_at(pane, 1000, 100, 300, 600, 200, 100));
    pane.Time_Window = 0;
    EXPECT_FALSE(split_cursor_at(pane, 1000, 100, 300, 600, 200, 90));

    // Samples and pixels in double: a long signal far to the right does not overflow.
    pane = one_sample_per_pixel();
    pane.First_Sample = 2000000000;
    EXPECT_DOUBLE_EQ(sample_under_pixel(pane, 1000, 999), 2000000999.0);
    pane.First_Sample = 0;
    EXPECT_DOUBLE_EQ(pixel_of_sample(pane, 1000, 2000000000.0), 2e9);

    // Bounds: 1,000 doublings stop at 1e9 samples, 1,000 halvings at 1; gains at 1e6 and
    // 1e-6; inside them x2 then x0.5 restores the value exactly.
    pane.Time_Window = 1000;
    for (int k = 0; k < 1000; ++k) scale_time_window(pane, 2.0);
    EXPECT_EQ(pane.Time_Window, MAX_TIME_WINDOW);
    for (int k = 0; k < 1000; ++k) scale_time_window(pane, 0.5);
    EXPECT_EQ(pane.Time_Window, MIN_TIME_WINDOW);
    double gain = 100.0;
    pane.press(1, 0, 0);
    for (int k = 1; k <= 1000; ++k) drag_gain(pane, gain, 0, k);
    EXPECT_EQ(gain, MAX_PANE_GAIN);
    for (int k = 999; k >= -1000; --k) drag_gain(pane, gain, 0, k);
    EXPECT_EQ(gain, MIN_PANE_GAIN);
}

TEST_F(AnnotationMouse, ReferenceDragSharedAndIndividual) {
    struct Case {
        bool individual;
        int algorithm;
    };
    for (const Case& c : {Case{false, ANNOTATION_MAXIMUM_DEVIATION}, Case{false, ANNOTATION_ONSET},
                          Case{false, ANNOTATION_OFFSET}, Case{true, ANNOTATION_ONSET}}) {
        SCOPED_TRACE(c.algorithm);
        for (Data_Point& p : points()) p.Reference_Annotation = 250, p.LAT_Annotation = 0;
        STUDY_Class& study = *window.STUDY;
        study.Computational_Module.Individual_Reference_Annotation = c.individual;
        study.Computational_Module.Annotation_Algorithm = c.algorithm;
        press(252);
        EXPECT_TRUE(pane().Reference_Marker_Dragged);
        move(240);
        move(230);  // every move is applied
        const std::vector<int> refs = references();
        for (std::size_t i = 0; i < refs.size(); ++i) {
            const bool moved = !c.individual || i == 2;
            EXPECT_EQ(refs[i], moved ? 230 : 250) << i;
            // Shared drags re-detect every LAT except under onset and offset; an individual
            // drag re-detects the point it moves whatever the algorithm.
            const bool redetected = moved && (c.individual || c.algorithm == ANNOTATION_MAXIMUM_DEVIATION);
            Data_Point expected = points()[i];
            expected.LAT_Annotation = 0;
            if (redetected) expected.find_roving_catheter_LAT_in_data_point(study.Computational_Module);
            EXPECT_EQ(points()[i].LAT_Annotation, expected.LAT_Annotation) << i;
        }
        if (c.algorithm == ANNOTATION_MAXIMUM_DEVIATION) {
            EXPECT_EQ(points()[0].LAT_Annotation, 260);
        }
        // The release re-annotates the whole set when the reference is shared, only the
        // moved point otherwise (the others keep their LATs); both maps re-interpolate.
        const int interpolations = window.LAT_Bip_Interpolations;
        release(230);
        EXPECT_FALSE(pane().Reference_Marker_Dragged);
        EXPECT_EQ(window.LAT_Bip_Interpolations, interpolations + 1);
        for (std::size_t i = 0; i < points().size(); ++i) {
            Data_Point expected = points()[i];
            if (!c.individual || i == 2) expected.find_roving_catheter_LAT_in_data_point(study.Computational_Module);
            EXPECT_EQ(points()[i].LAT_Annotation, expected.LAT_Annotation) << i;
            if (c.individual && i != 2) {
                EXPECT_EQ(points()[i].LAT_Annotation, 0) << i;
            }
        }
        const std::string counts = ui.progress_lines().back();
        EXPECT_EQ(counts.substr(0, counts.find(':')), c.individual ? "Re-annotated 1 point" : "Re-annotated 6 points");
    }
}

// Re-annotation after each way of moving the reference or raising the detector's gate.
// Every point starts annotated at sample 262 from reference 250 with the values an export
// gave (12 ms, 0.024 mV). Points 0 and 1 are flat within the gate (0.05 mV spikes at 260
// and 263), points 2 to 5 have 1 mV spikes at 266, 269, 272 and 275 (1 ms per sample).
// A voltage the detector cannot recompute stays; a LAT is the time from the current
// reference, or none: no point keeps one from the reference or gate it had before.
TEST_F(AnnotationMouse, ReannotationFollowsTheCurrentReference) {
    const std::vector<Value_Description_Class>& table = map().Values_List.Values_Table;
    Computational_Module_Class& cm = window.STUDY->Computational_Module;
    NL_Analysis_Model& analysis = program.windows->NL_Analysis_Form().Model;
    const auto drag_reference = [this](int point) {
        map().Current_Data_Point_Ptr = point;
        press(251);
        move(240);
        move(230);
        release(230);
    };
    constexpr int N = static_cast<int>(NO_VALUE);
    constexpr double X = NO_VALUE;
    struct Case {
        const char* name;
        bool individual;
        int algorithm;
        std::function<void()> act;
        int reference[6], lat_sample[6];
        double lat_ms[6], voltage[6];
        const char* progress;
    };
    const Case cases[] = {
        {"shared drag", false, ANNOTATION_MAXIMUM_DEVIATION, [&] { drag_reference(1); },
         {230, 230, 230, 230, 230, 230}, {N, N, 266, 269, 272, 275},
         {X, X, 36, 39, 42, 45}, {0.024, 0.024, 1, 1, 1, 1},
         "Re-annotated 6 points: 8 values changed, 2 kept as they were (could not be recomputed), 2 points left "
         "without a LAT."},
        // Only the moved point is re-annotated; the others keep their reference and LAT.
        {"individual drag below the gate", true, ANNOTATION_MAXIMUM_DEVIATION, [&] { drag_reference(1); },
         {250, 230, 250, 250, 250, 250}, {262, N, 262, 262, 262, 262},
         {12, X, 12, 12, 12, 12}, {0.024, 0.024, 0.024, 0.024, 0.024, 0.024},
         "Re-annotated 1 point: 0 values changed, 1 kept as they were (could not be recomputed), 1 point left "
         "without a LAT."},
        {"individual drag above the gate", true, ANNOTATION_MAXIMUM_DEVIATION, [&] { drag_reference(3); },
         {250, 250, 250, 230, 250, 250}, {262, 262, 262, 269, 262, 262},
         {12, 12, 12, 39, 12, 12}, {0.024, 0.024, 0.024, 1, 0.024, 0.024},
         "Re-annotated 1 point: 2 values changed."},
        // Local peaks on points 2 to 5 only: points 0 and 1 keep their annotation sample,
        // and their LAT is measured from it at the new reference (0.05 mV around it).
        {"shared drag, local peak", false, ANNOTATION_LOCAL_PEAK, [&] { drag_reference(1); },
         {230, 230, 230, 230, 230, 230}, {262, 262, 266, 269, 272, 275},
         {32, 32, 36, 39, 42, 45}, {0.05, 0.05, 1, 1, 1, 1},
         "Re-annotated 6 points: 12 values changed."},
        // The references go to the reference pulses (200 + 7 i) plus half the template.
        {"template alignment", false, ANNOTATION_MAXIMUM_DEVIATION,
         [&] {
             const std::vector<double> x = pulse_signal(pulse_offset(0));
             analysis.V_Wave_Template.assign(x.begin() + pulse_offset(0), x.begin() + pulse_offset(0) + 60);
             analysis.Reference_Channel_Of_Signal = 1;
             ui.expect_message(Regex("Individual positioning.*"));
             trigger("UpdateReferenceBarpositionwithrespecttocurrentlyselectedVwaveXcorrelation1");
         },
         {230, 237, 244, 251, 258, 265}, {N, N, 266, 269, 272, 275},
         {X, X, 22, 18, 14, 10}, {0.024, 0.024, 1, 1, 1, 1},
         "Re-annotated 6 points: 8 values changed, 2 kept as they were (could not be recomputed), 2 points left "
         "without a LAT."},
        // The gate was lowered to 0.01 mV (every point annotated at 262); raising it back
        // to 0.1 mV and re-annotating leaves the flat points without a LAT.
        {"raised minimum voltage", false, ANNOTATION_MAXIMUM_DEVIATION,
         [&] {
             cm.Min_Voltage_For_LAT_mV = 0.01;
             map().Values_List.Current_Value_Name = "LAT";
             ui.expect_dialog("Annotation_Parameters_Form", [](QDialog& d) {
                 static_cast<TAnnotation_Parameters_Form&>(d).MinVolt_LAT_Annotaiton_Edit->setText("0.1");
                 return Modal_Result::OK;
             });
             ui.expect_question("Re-annotate current map?", Answer::Yes);
             trigger("Annotationsignalprocessinparameters1");
         },
         {250, 250, 250, 250, 250, 250}, {N, N, 266, 269, 272, 275},
         {X, X, 16, 19, 22, 25}, {0.024, 0.024, 1, 1, 1, 1},
         "Re-annotated 6 points: 8 values changed, 2 kept as they were (could not be recomputed), 2 points left "
         "without a LAT."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cm = Computational_Module_Class();
        cm.Individual_Reference_Annotation = c.individual;
        cm.Annotation_Algorithm = c.algorithm;
        for (std::size_t i = 0; i < points().size(); ++i) {
            Data_Point& p = points()[i];
            const int spike = 260 + 3 * static_cast<int>(i);
            p.Roving_Signal.Samples[static_cast<std::size_t>(spike)] = i < 2 ? 0.05 : 1.0;
            p.Roving_Signal.Local_Peaks.clear();
            if (i >= 2) p.Roving_Signal.Local_Peaks = {spike};
            p.Reference_Annotation = 250;
            p.LAT_Annotation = 262;
            p.set_value("LAT", 12.0, map().Values_List.Values_Table);
            p.set_value("Bipolar", 0.024, map().Values_List.Values_Table);
        }
        c.act();
        ui.verify();
        for (std::size_t i = 0; i < points().size(); ++i) {
            const Data_Point& p = points()[i];
            EXPECT_EQ(p.Reference_Annotation, c.reference[i]) << i;
            EXPECT_EQ(p.LAT_Annotation, c.lat_sample[i]) << i;
            EXPECT_EQ(points()[i].get_value("LAT", table), c.lat_ms[i]) << i;
            EXPECT_EQ(points()[i].get_value("Bipolar", table), c.voltage[i]) << i;
        }
        EXPECT_EQ(ui.progress_lines().back(), c.progress);
    }
}

// With individual reference bars the LATs set by hand on the other points survive a drag
// of one point's bar, and so do their values.
TEST_F(AnnotationMouse, IndividualDragLeavesHandSetLats) {
    window.STUDY->Computational_Module.Individual_Reference_Annotation = true;
    const std::vector<Value_Description_Class>& table = map().Values_List.Values_Table;
    for (const std::size_t i : {0u, 1u}) {
        points()[i].LAT_Annotation = 300 + static_cast<int>(i);  // not where the detector would put it
        points()[i].calculate_values_in_data_point(map().Values_List.Values_Table, window.STUDY->Computational_Module);
    }
    const std::vector<double> values0 = points()[0].Values, values1 = points()[1].Values;
    ASSERT_EQ(points()[1].get_value("LAT", table), 51.0);
    press(251);
    move(235);
    release(235);
    EXPECT_EQ(points()[0].LAT_Annotation, 300);
    EXPECT_EQ(points()[1].LAT_Annotation, 301);
    EXPECT_EQ(points()[0].Values, values0);
    EXPECT_EQ(points()[1].Values, values1);
    EXPECT_EQ(points()[2].Reference_Annotation, 235);
    EXPECT_EQ(points()[2].LAT_Annotation, 266);
    EXPECT_EQ(points()[2].get_value("LAT", table), 31.0);
}

// Every move is applied: under the local-peak algorithm a window without a peak keeps
// the LAT the previous move found.
TEST_F(AnnotationMouse, EveryMoveOfASharedDragCounts) {
    window.STUDY->Computational_Module.Individual_Reference_Annotation = false;
    window.STUDY->Computational_Module.Annotation_Algorithm = ANNOTATION_LOCAL_PEAK;
    for (std::size_t i = 0; i < points().size(); ++i) points()[i].Roving_Signal.Local_Peaks = {260 + 3 * static_cast<int>(i)};
    press(251);
    move(230);
    move(600);
    release(600);
    for (std::size_t i = 0; i < points().size(); ++i) {
        EXPECT_EQ(points()[i].Reference_Annotation, 600) << i;
        EXPECT_EQ(points()[i].LAT_Annotation, 260 + 3 * static_cast<int>(i)) << i;
    }
}

TEST_F(AnnotationMouse, OutOfSignalLatDragAndRecalculate) {
    // Targets before sample 0 or past the local signal change nothing but repaint.
    points()[2].LAT_Annotation = 300;
    press(301);
    EXPECT_TRUE(pane().LAT_Marker_Dragged);
    int repaints = window.Annotation_Pane_Repaints;
    pane().First_Sample = -500;
    move(100);
    EXPECT_EQ(points()[2].LAT_Annotation, 300);
    pane().First_Sample = 990;
    move(100);
    EXPECT_EQ(points()[2].LAT_Annotation, 300);
    EXPECT_EQ(window.Annotation_Pane_Repaints, repaints + 2);
    pane().First_Sample = 0;
    move(280);
    EXPECT_EQ(points()[2].LAT_Annotation, 280);

    // The release after a LAT drag recomputes only this point, then both maps.
    for (Data_Point& p : points()) p.Values.assign(4, 7.0);
    const int interpolations = window.LAT_Bip_Interpolations;
    release(280);
    EXPECT_EQ(window.LAT_Bip_Interpolations, interpolations + 1);
    EXPECT_DOUBLE_EQ(points()[2].get_value("LAT", map().Values_List.Values_Table), 30.0);
    for (std::size_t i : {0u, 1u, 3u}) EXPECT_EQ(points()[i].Values[2], 7.0) << i;
    EXPECT_FALSE(pane().LAT_Marker_Dragged);
    EXPECT_EQ(map().Current_Data_Point_Ptr, 2);  // read back from the refreshed table

    // Right drags change only gains; a press with Time_Window 0 grabs nothing.
    press(10, Qt::RightButton);
    move(10, 5, Qt::RightButton);
    EXPECT_FALSE(pane().Reference_Marker_Dragged || pane().LAT_Marker_Dragged);
    release(10, Qt::RightButton);
    pane().Time_Window = 0;
    press(250);
    EXPECT_FALSE(pane().Reference_Marker_Dragged);
    EXPECT_EQ(box()->cursor().shape(), Qt::ArrowCursor);
    pane().Time_Window = W;
    move(250, 20, Qt::NoButton);
    EXPECT_EQ(box()->cursor().shape(), Qt::SplitHCursor);
    release(250);

    // "Recalculate annotation" re-annotates every point with the current parameters.
    for (Data_Point& p : points()) p.LAT_Annotation = 0;
    trigger("Recalculateannotation1");
    for (std::size_t i = 0; i < points().size(); ++i) EXPECT_EQ(points()[i].LAT_Annotation, 260 + 3 * static_cast<int>(i));
    const std::vector<std::string>& recalculated = ui.progress_lines();
    ASSERT_GE(recalculated.size(), 2u);
    EXPECT_EQ(recalculated[recalculated.size() - 2], "Updating map...");
    EXPECT_EQ(recalculated.back().substr(0, 22), "Re-annotated 6 points:");
    EXPECT_FALSE(ui.progress_visible());
}

TEST_F(AnnotationMouse, RecalculateAnnotationNeedsMapAndSet) {
    const int interpolations = window.LAT_Bip_Interpolations;
    map().Current_Data_Points_Set_Ptr = 1;
    trigger("Recalculateannotation1");
    window.STUDY->Current_Surface = -1;
    trigger("Recalculateannotation1");
    EXPECT_EQ(window.LAT_Bip_Interpolations, interpolations);
    EXPECT_TRUE(ui.progress_lines().empty());
}

//---- Annotation parameters ---------------------------------------------------------------

class AnnotationParameters : public Annotation_Test {
protected:
    TAnnotation_Parameters_Form& form() const { return program.windows->Forms().Annotation_Parameters_Form(); }
    Application_Settings_Class& settings() const { return program.windows->Forms().App_Settings_Form().Application_Settings; }
    // The dialog closed with result after edit sets its controls; the texts shown are kept.
    void expect_dialog(std::function<void(TAnnotation_Parameters_Form&)> edit, Modal_Result result = Modal_Result::OK) {
        ui.expect_dialog("Annotation_Parameters_Form", [this, edit, result](QDialog& d) {
            auto& f = static_cast<TAnnotation_Parameters_Form&>(d);
            shown.clear();
            for (QLineEdit* e : edits(f)) shown.push_back(e->text().toStdString());
            radius_enabled = f.DataPoints_space_Filling_Th_Edit->isEnabled();
            automatic_shown = f.Automatic_Annotation_Checkbox->isChecked();
            edit(f);
            return result;
        });
    }
    static std::vector<QLineEdit*> edits(TAnnotation_Parameters_Form& f) {
        return {f.ROV_Left_Edge_Edit,          f.ROV_Right_Edge_Edit,     f.DataPoints_space_Filling_Th_Edit,
                f.Max_Dist_Corr_Nodes_Edit,    f.MinVolt_LAT_Annotaiton_Edit, f.EOS_SD_WL_Edit,
                f.EOS_Th_Edit,                 f.Scar_Threshold_Edit,     f.BZ_Threshold_Edit,
                f.Conduction_Block_Th_Edit,    f.Slow_Conduction_Th_Edit};
    }
    std::vector<std::string> shown;
    bool radius_enabled = false;
    bool automatic_shown = false;
};

TEST_F(AnnotationParameters, FillsStoresAndAsks) {
    show_map(4);
    map().Values_List.Current_Value_Name = "Value 1";
    Computational_Module_Class& cm = window.STUDY->Computational_Module;
    cm.Automatic_Annotation = false;
    settings().Scar_Threshold = 0.1;
    settings().Border_Zone_Threshold = 0.5;
    settings().Conduction_Block_Threshold = 0.125;
    settings().Slow_Conduction_Threshold = 1e-7;
    const int repaints = panel->Painted;

    // Filled texts; new values typed; "Automatic annotation" unticked is stored ticked.
    expect_dialog([](TAnnotation_Parameters_Form& f) {
        f.Annotation_Algorithm_RadioGroup->set_item_index(ANNOTATION_LOCAL_PEAK);
        const char* texts[] = {"-50.9", "80.2", "1.5", "7.25", "0.3", "20", "40", "0.4", "1.2", "0.2", "0.6"};
        std::vector<QLineEdit*> all = edits(f);
        for (std::size_t k = 0; k < all.size(); ++k) all[k]->setText(texts[k]);
        f.Individual_Ref_Annotation_CheckBox->setChecked(false);
    });
    trigger("Annotationsignalprocessinparameters1");
    EXPECT_EQ(shown, (std::vector<std::string>{"-100", "100", "1.5", "10", "0.1", "30", "30", "0.1", "0.5",
                                               "0.125", "1e-07"}));
    EXPECT_FALSE(automatic_shown);
    EXPECT_TRUE(radius_enabled);
    EXPECT_EQ(cm.Annotation_Algorithm, ANNOTATION_LOCAL_PEAK);
    EXPECT_EQ(cm.Window_Begin_ms, -50);
    EXPECT_EQ(cm.Window_End_ms, 80);
    EXPECT_EQ(cm.Max_Projection_Distance_mm, 7.25);
    EXPECT_EQ(cm.Min_Voltage_For_LAT_mV, 0.3);
    EXPECT_TRUE(cm.Automatic_Annotation);
    EXPECT_FALSE(cm.Individual_Reference_Annotation);
    EXPECT_EQ(cm.Onset_Offset_SD_Window_ms, 20.0);
    EXPECT_EQ(cm.Onset_Offset_Threshold_Percent, 40.0);
    EXPECT_EQ(settings().Scar_Threshold, 0.4);
    EXPECT_EQ(settings().Border_Zone_Threshold, 1.2);
    EXPECT_EQ(settings().Conduction_Block_Threshold, 0.2);
    EXPECT_EQ(settings().Slow_Conduction_Threshold, 0.6);
    EXPECT_GT(panel->Painted, repaints);  // repaint_all_controls

    // The same radius does not relink (a node value stays); another radius does.
    map().Surface_Node_Set[0].set_value(0, 0, 999.0);
    expect_dialog([](TAnnotation_Parameters_Form&) {});
    trigger("Annotationsignalprocessinparameters1");
    EXPECT_EQ(map().Surface_Node_Set[0].get_value(0, 0), 999.0);
    expect_dialog([](TAnnotation_Parameters_Form& f) { f.DataPoints_space_Filling_Th_Edit->setText("2.5"); });
    trigger("Annotationsignalprocessinparameters1");
    EXPECT_EQ(map().Data_Points_Filling_Threshold_mm, 2.5);
    EXPECT_NE(map().Surface_Node_Set[0].get_value(0, 0), 999.0);

    // The question comes only with the LAT or the voltage map shown; Yes re-annotates.
    for (const char* value : {"LAT", "Bipolar"}) {
        map().Values_List.Current_Value_Name = value;
        for (Data_Point& p : points()) p.LAT_Annotation = 0;
        expect_dialog([](TAnnotation_Parameters_Form& f) {
            f.Annotation_Algorithm_RadioGroup->set_item_index(ANNOTATION_MAXIMUM_DEVIATION);
        });
        ui.expect_question("Re-annotate current map?", Answer::No);
        trigger("Annotationsignalprocessinparameters1");
        EXPECT_EQ(points()[1].LAT_Annotation, 0);
        expect_dialog([](TAnnotation_Parameters_Form&) {});
        ui.expect_question("Re-annotate current map?", Answer::Yes);
        trigger("Annotationsignalprocessinparameters1");
        EXPECT_EQ(points()[1].LAT_Annotation, 263) << value;
        EXPECT_FALSE(window.Annotation_Window_Display_Parameters.Reference_Marker_Dragged);
    }
}

TEST_F(AnnotationParameters, BadEditCancelAndNoMap) {
    show_map(2);
    Computational_Module_Class& cm = window.STUDY->Computational_Module;
    const Computational_Module_Class before = cm;

    // A bad edit late in the order stores nothing, not even the fields before it.
    expect_dialog([](TAnnotation_Parameters_Form& f) {
        f.Annotation_Algorithm_RadioGroup->set_item_index(ANNOTATION_MINIMUM_VALUE);
        f.ROV_Left_Edge_Edit->setText("-20");
        f.Max_Dist_Corr_Nodes_Edit->setText("abc");
    });
    ui.expect_message(Regex("Not a valid number: 'abc'.*"));
    trigger("Annotationsignalprocessinparameters1");
    EXPECT_EQ(cm.Annotation_Algorithm, before.Annotation_Algorithm);
    EXPECT_EQ(cm.Window_Begin_ms, before.Window_Begin_ms);

    // Cancel stores nothing and only repaints.
    const int repaints = panel->Painted;
    expect_dialog([](TAnnotation_Parameters_Form& f) { f.ROV_Left_Edge_Edit->setText("-20"); }, Modal_Result::Cancel);
    trigger("Annotationsignalprocessinparameters1");
    EXPECT_EQ(cm.Window_Begin_ms, before.Window_Begin_ms);
    EXPECT_EQ(panel->Painted, repaints + 1);

    // No map: the radius edit is empty and disabled; the other fields are stored.
    window.STUDY->Current_Surface = -1;
    expect_dialog([](TAnnotation_Parameters_Form& f) { f.ROV_Left_Edge_Edit->setText("-20"); });
    trigger("Annotationsignalprocessinparameters1");
    EXPECT_FALSE(radius_enabled);
    EXPECT_EQ(shown[2], "");
    EXPECT_EQ(cm.Window_Begin_ms, -20);
    EXPECT_EQ(map().Data_Points_Filling_Threshold_mm, 1.5);
}

// Closing the dialog without an edit stores nothing: values no short text gives stay
// exact and the map is not relinked. Texts that are no finite number are refused with the
// field's name, and nothing is stored (a NaN radius would relink every node to nothing).
TEST_F(AnnotationParameters, UnchangedCloseAndNonFiniteTexts) {
    show_map(4);
    map().Values_List.Current_Value_Name = "Value 1";
    Computational_Module_Class& cm = window.STUDY->Computational_Module;
    const double third = 0.1 + 0.2;  // 0.30000000000000004
    cm.Min_Voltage_For_LAT_mV = third;
    settings().Scar_Threshold = third;
    map().Data_Points_Filling_Threshold_mm = third;
    map().Surface_Node_Set[0].set_value(0, 0, 999.0);  // a relink would recompute it

    expect_dialog([](TAnnotation_Parameters_Form&) {});
    trigger("Annotationsignalprocessinparameters1");
    EXPECT_EQ(shown[2], "0.30000000000000004");
    EXPECT_EQ(cm.Min_Voltage_For_LAT_mV, third);
    EXPECT_EQ(settings().Scar_Threshold, third);
    EXPECT_EQ(map().Data_Points_Filling_Threshold_mm, third);
    EXPECT_EQ(map().Surface_Node_Set[0].get_value(0, 0), 999.0);

    const std::vector<double> point_values = points()[0].Values;
    for (const char* text : {"nan", "inf", "-inf", "1e999", "0x10"}) {
        SCOPED_TRACE(text);
        expect_dialog([text](TAnnotation_Parameters_Form& f) {
            f.ROV_Left_Edge_Edit->setText("-20");
            f.DataPoints_space_Filling_Th_Edit->setText(text);
        });
        ui.expect_message("Not a valid number: '" + std::string(text) + "' (Data point space filling threshold [mm])");
        trigger("Annotationsignalprocessinparameters1");
        ui.verify();
        EXPECT_EQ(map().Data_Points_Filling_Threshold_mm, third);
        EXPECT_EQ(cm.Window_Begin_ms, -100);
        EXPECT_EQ(map().Surface_Node_Set[0].get_value(0, 0), 999.0);
        EXPECT_EQ(points()[0].Values, point_values);
    }
}

//---- Reference bar alignment ---------------------------------------------------------------

class ReferenceAlignment : public Annotation_Test {
protected:
    void SetUp() override { show_map(25); }
    NL_Analysis_Model& analysis() const { return program.windows->NL_Analysis_Form().Model; }
    // The template: point 0's pulse, taken from channel 1 (reference) or 2 (ECG).
    void take_template(int channel) const {
        const std::vector<double> x = pulse_signal(pulse_offset(0));
        analysis().V_Wave_Template.assign(x.begin() + pulse_offset(0), x.begin() + pulse_offset(0) + 60);
        analysis().Reference_Channel_Of_Signal = channel;
    }
};

// The correlation command's positions as tests/data/mainform/reference_alignment_positions.py
// computes them apart from the program (the window of steepest correlation slopes).
constexpr int CORRELATION_POSITIONS[25] = {245, 252, 259, 266, 273, 280, 287, 294, 301, 308, 315, 322, 329,
                                           336, 343, 350, 357, 364, 371, 378, 385, 392, 399, 406, 413};

TEST_F(ReferenceAlignment, EveryCommandFindsThePulses) {
    const char* commands[] = {"UpdateReferenceBarpositionwithrespecttocurrentlyselectedVwave1",
                              "UpdateReferenceBarpositionwithrespecttocurrentlyselectedVwaveXcorrelation1",
                              "UpdateReferenceBarpositionwithrespecttocurrentlyselectedVwavepsimillarity1"};
    const char* message = "Individual positioning of reference bar mode enabled. Go to Options->Annotation options to modify.";
    for (int channel : {1, 2}) {
        for (const char* command : commands) {
            SCOPED_TRACE(std::string(command) + " channel " + std::to_string(channel));
            const bool correlation = command == commands[0];
            for (Data_Point& p : points()) p.Reference_Annotation = 250;
            // On the ECG channel, the reference signals are flat: only the ECG can match.
            if (channel == 2)
                for (Data_Point& p : points()) p.Reference_Signal.Samples.assign(1000, 0.0);
            window.STUDY->Computational_Module.Individual_Reference_Annotation = false;
            take_template(channel);
            const int painted = panel->Painted;
            ui.expect_message(message);
            trigger(command);
            for (std::size_t i = 0; i < points().size(); ++i) {
                const int expected = pulse_offset(static_cast<int>(i)) + 30;
                if (!correlation) {
                    EXPECT_EQ(points()[i].Reference_Annotation, expected) << i;
                } else {
                    EXPECT_EQ(points()[i].Reference_Annotation, CORRELATION_POSITIONS[i]) << i;
                }
            }
            const std::vector<std::string>& lines = ui.progress_lines();
            ASSERT_GE(lines.size(), 2u);
            EXPECT_EQ(lines[lines.size() - 2], "Processing point:20/25");
            EXPECT_EQ(lines.back().substr(0, 23), "Re-annotated 25 points:");
            // The correlation command tells before the progress window goes and the view
            // repaints; the other two tell after.
            const std::vector<std::string>& said = ui.transcript();
            ASSERT_GE(said.size(), 2u);
            const std::vector<std::string> tail(said.end() - 2, said.end());
            const std::string told = "message: " + std::string(message);
            const std::vector<std::string> order =
                correlation ? std::vector<std::string>{told, "progress hidden"} : std::vector<std::string>{"progress hidden", told};
            EXPECT_EQ(tail, order);
            EXPECT_TRUE(window.STUDY->Computational_Module.Individual_Reference_Annotation);
            EXPECT_FALSE(window.Annotation_Window_Display_Parameters.Reference_Marker_Dragged);
            EXPECT_FALSE(ui.progress_visible());
            EXPECT_GT(panel->Painted, painted);
            // The set was re-annotated around the new references.
            Data_Point expected_point = points()[3];
            expected_point.find_roving_catheter_LAT_in_data_point(window.STUDY->Computational_Module);
            EXPECT_EQ(points()[3].LAT_Annotation, expected_point.LAT_Annotation);
        }
    }
}

TEST_F(ReferenceAlignment, RefusalsAndKeptReferences) {
    const std::string xcorr = "UpdateReferenceBarpositionwithrespecttocurrentlyselectedVwaveXcorrelation1";
    // No template; a template of no known channel: nothing changes.
    ui.expect_message("Select V wave first. See Help section 'Floating V wave' based annotation.");
    trigger(xcorr);
    take_template(0);
    ui.expect_message("Take the template from a reference or ECG electrogram first.");
    trigger(xcorr);
    for (const Data_Point& p : points()) EXPECT_EQ(p.Reference_Annotation, 250);

    // dt 2 ms still steps one sample; a signal not longer than the template and an
    // invalid time step keep their references.
    take_template(1);
    for (Data_Point& p : points()) p.Reference_Signal.Time_Step = 2.0;
    points()[4].Reference_Signal.Samples.resize(60);
    points()[5].Reference_Signal.Time_Step = 0.0;
    ui.expect_message(Regex("Individual positioning.*"));
    trigger(xcorr);
    EXPECT_EQ(points()[3].Reference_Annotation, pulse_offset(3) + 30);
    EXPECT_EQ(points()[4].Reference_Annotation, 250);
    EXPECT_EQ(points()[5].Reference_Annotation, 250);
    const std::vector<std::string>& lines = ui.progress_lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "2 points kept their reference bar."), lines.end());

    // When every point is skipped nothing is aligned, and the command says so: no
    // re-annotation, the reference mode as it was.
    for (Data_Point& p : points()) p.Reference_Signal.Samples.resize(60), p.LAT_Annotation = 0;
    window.STUDY->Computational_Module.Individual_Reference_Annotation = false;
    ui.expect_message("No point was aligned to the template: all 25 points kept their reference bar.");
    trigger(xcorr);
    ui.verify();
    EXPECT_FALSE(window.STUDY->Computational_Module.Individual_Reference_Annotation);
    for (const Data_Point& p : points()) EXPECT_EQ(p.LAT_Annotation, 0);
    EXPECT_FALSE(ui.progress_visible());
    window.STUDY->Computational_Module.Individual_Reference_Annotation = true;

    // From now on, dragging one point's reference bar moves only that point.
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    Signals_Display_Parameters& pane = window.Annotation_Window_Display_Parameters;
    pane.First_Sample = 0;
    pane.Time_Window = window.Annotation_Window_Bitmap.width();
    map().Current_Data_Point_Ptr = 3;
    const int from = points()[3].Reference_Annotation;
    send_pane_mouse(window.Annotation_Window_PaintBox, QEvent::MouseButtonPress, Qt::LeftButton, {from + 1, 20});
    send_pane_mouse(window.Annotation_Window_PaintBox, QEvent::MouseMove, Qt::LeftButton, {from + 40, 20});
    send_pane_mouse(window.Annotation_Window_PaintBox, QEvent::MouseButtonRelease, Qt::LeftButton, {from + 40, 20});
    EXPECT_EQ(points()[3].Reference_Annotation, from + 40);
    EXPECT_EQ(points()[2].Reference_Annotation, pulse_offset(2) + 30);
}

//---- Single-point measurements ----------------------------------------------------------------

class PointMeasures : public Annotation_Test {};

TEST_F(PointMeasures, SlopeLines) {
    Computational_Module_Class parameters;  // window -100 .. 100 ms
    Tamrel_Numerical_Library library;
    Data_Point point;
    point.Reference_Annotation = 50;
    point.Roving_Signal.Time_Step = 2.0;  // grey box: samples 0 .. 100
    for (int i = 0; i < 200; ++i) point.Roving_Signal.Samples.push_back(0.5 * i);        // a ramp
    point.Reference_Signal.Samples.assign(200, 0.0);
    point.Reference_Signal.Samples[150] = 4.0;                                           // a spike outside the box
    point.Reference_Signal.Time_Step = 0.5;  // divided by the local step all the same
    EXPECT_EQ(dvdt_slope_lines(point, parameters, library),
              (std::vector<std::string>{"Roving egm: ", "Within annotation gray box: ", "Max +dv/dt = 0.25",
                                        "Max -dv/dt = 0.25", "Within whole egm duration: ", "Max +dv/dt = 0.25",
                                        "Max -dv/dt = 0.25", "", "Reference egm: ", "Within annotation gray box: ",
                                        "Max +dv/dt = 0", "Max -dv/dt = 0", "Within whole egm duration: ",
                                        "Max +dv/dt = 2", "Max -dv/dt = -2"}));

    // A grey box outside the signal: "n/a" there, real values over the whole signal.
    point.Reference_Annotation = 5000;
    std::vector<std::string> lines = dvdt_slope_lines(point, parameters, library);
    EXPECT_EQ(lines[2], "Max +dv/dt = n/a");
    EXPECT_EQ(lines[3], "Max -dv/dt = n/a");
    EXPECT_EQ(lines[5], "Max +dv/dt = 0.25");
    EXPECT_EQ(lines[13], "Max +dv/dt = 2");

    // Fewer than 5 samples: "n/a" for both ranges; no valid local step: one line.
    point.Reference_Annotation = 2;
    point.Roving_Signal.Samples.resize(4);
    lines = dvdt_slope_lines(point, parameters, library);
    for (int k : {2, 3, 5, 6}) EXPECT_EQ(lines[static_cast<std::size_t>(k)].substr(13), "n/a") << k;
    point.Roving_Signal.Time_Step = 0.0;
    EXPECT_EQ(dvdt_slope_lines(point, parameters, library), std::vector<std::string>{"Time step not set!"});
}

TEST_F(PointMeasures, Commands) {
    // Without a current point neither command shows anything.
    trigger("Getdvdtslope1");
    trigger("Getmicrofractionation1");
    show_map(3);
    map().Current_Data_Point_Ptr = 1;
    std::string report;
    ui.expect_dialog("Rich_Edit_Form", [&](QDialog& d) {
        report = static_cast<TRich_Edit_Form&>(d).text();
        return Modal_Result::OK;
    });
    trigger("Getdvdtslope1");
    EXPECT_NE(report.find("Max +dv/dt = 1"), std::string::npos);
    EXPECT_NE(report.find("Reference egm: "), std::string::npos);

    Tamrel_Numerical_Library library;
    const Computational_Module_Class& cm = window.STUDY->Computational_Module;
    ui.expect_message(format_double(library.get_micro_fractionation(points()[1].Roving_Signal.Samples,
                                                                     cm.Microfractionation_Measure,
                                                                     cm.Microfractionation_Percentile, 100),
                                    15));
    trigger("Getmicrofractionation1");
}

//---- Sending electrograms to the signal analysis window -------------------------------------

class SendToAnalysis : public Annotation_Test {
protected:
    NL_Analysis_Model& analysis() const { return program.windows->NL_Analysis_Form().Model; }
    // The window's list at its next show.
    void expect_show() {
        ui.expect_dialog("NL_Analysis_Form", [this](QDialog& d) {
            seen = static_cast<TNL_Analysis_Form&>(d).Model.Signals_List;
            return Modal_Result::OK;
        });
    }
    std::vector<NL_Signal> seen;
};

TEST_F(SendToAnalysis, CopiesWithSourceAndSamples) {
    // Nothing selected: no command opens the window.
    for (const char* command : {"DisplaylocalsignalinSignalAnalysiswindow1", "MenuItem8", "Displayrovingsignal1"})
        trigger(command);
    show_map(4);
    map().Current_Data_Point_Ptr = 2;
    points()[2].LAT_Annotation = 266;
    points()[2].Reference_Annotation = 240;
    points()[2].ECG_Signal.Samples[0] = 9.0;
    points()[2].Reference_Signal.Samples[0] = 8.0;

    struct Send {
        const char* command;
        int channel;
        double first;  // the copy's first sample
        int channel_after;
    };
    for (const Send& s : {Send{"DisplayECGegminSignalAnalysiswindow1", 2, 9.0, 2},
                          Send{"DisplaylocalsignalinSignalAnalysiswindow1", 0, 0.0, 2},
                          Send{"DisplayrefegminSignalAnalysiswindow1", 1, 8.0, 1},
                          Send{"Displayrovingsignal1", 0, 0.0, 1}}) {
        SCOPED_TRACE(s.command);
        expect_show();
        trigger(s.command);
        ASSERT_EQ(seen.size(), 1u);
        const NL_Signal& sent = seen[0];
        EXPECT_EQ(sent.Signal.Samples[0], s.first);
        EXPECT_EQ(sent.Source.kind, Signal_Source::Kind::Study_Point);
        EXPECT_EQ(sent.Source.map, 0);
        EXPECT_EQ(sent.Source.set, 0);
        EXPECT_EQ(sent.Source.point, 2);
        EXPECT_FALSE(sent.Source.removed);
        EXPECT_EQ(sent.Source.channel, s.channel);
        EXPECT_EQ(sent.Signal.Analysis->Annotation_Sample, 266.0);
        EXPECT_EQ(sent.Signal.Analysis->Reference_Sample, 240.0);
        EXPECT_EQ(analysis().Reference_Channel_Of_Signal, s.channel_after);
    }

    // The removed points: a not annotated LAT gives sample 0; the channel stays.
    Data_Point removed = points()[1];
    removed.LAT_Annotation = static_cast<int>(NO_VALUE);
    removed.ECG_Signal.Samples[0] = 5.0;
    map().Data_Point_Set[0].Removed_Data_Points.push_back(removed);
    map().Current_Deleted_Data_Point_Ptr = 0;
    for (const char* command : {"MenuItem8", "MenuItem9", "MenuItem10"}) {
        expect_show();
        trigger(command);
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_TRUE(seen[0].Source.removed);
        EXPECT_EQ(seen[0].Source.point, 0);
        EXPECT_EQ(seen[0].Signal.Analysis->Annotation_Sample, 0.0);
    }
    EXPECT_EQ(seen[0].Signal.Samples[0], 5.0);
    EXPECT_EQ(seen[0].Source.channel, 2);
    EXPECT_EQ(analysis().Reference_Channel_Of_Signal, 1);

    // The copies outlive the study: empty it, then show the window again.
    window.STUDY->Surfaces.clear();
    window.STUDY->Current_Surface = -1;
    expect_show();
    trigger("Sh1");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].Signal.Samples[0], 5.0);
}
