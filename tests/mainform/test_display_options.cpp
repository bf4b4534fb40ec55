// Options > "Display options": settings into the dialog and back, the traces of the
// annotation window, the colour range, and the ways a close applies nothing.

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <optional>

#include "mainform/import_fixtures.h"
#include "ui/forms/display_options_form.h"

namespace {

using Form = TDisplay_Options_Form_1;
using Params = OpenGL_Panel_Display_Parameters_class;

// Runs "Display options" with the dialog changed by edit and closed with result.
// A message expected after the close, when given.
void run_display_options(Started_Program& program, const std::function<void(Form&)>& edit,
                         Modal_Result result = Modal_Result::OK, std::optional<Text_Match> message = {}) {
    program.ui.expect_dialog("Display_Options_Form_1", [&](QDialog& dialog) {
        edit(static_cast<Form&>(dialog));
        return result;
    });
    if (message) program.ui.expect_message(*message);
    program.window().action("Displayoptions1")->trigger();
    program.ui.verify();
}

Params& params(Started_Program& program) { return program.window().OpenGL_Panel_1->Display_Parameters; }

// Every check box of the dialog with the flag it shows and sets.
struct Flag_Row {
    QCheckBox* Form::*box;
    bool Params::*flag;
};
const Flag_Row FLAG_ROWS[] = {
    {&Form::Display_Arrows_CheckBox, &Params::Display_Arrows},
    {&Form::Pointing_Cross_Display_CheckBox, &Params::Display_Pointing_Cross},
    {&Form::Display_17_LV_markersCheckBox, &Params::Display_17_LV_Markers},
    {&Form::Draw_Data_Points_CheckBox, &Params::Draw_Data_Points},
    {&Form::DP_Name_CheckBox, &Params::Display_Data_Point_Names},
    {&Form::Display_Geo_Nodes_CheckBox, &Params::Display_Geometry_Nodes},
    {&Form::Display_Edges_CheckBox, &Params::Display_Edges},
    {&Form::Display_3D_Point_Cloud_CheckBox, &Params::Display_Point_Cloud},
    {&Form::Display_Normals_CheckBox, &Params::Display_Normals},
    {&Form::DAP_CheckBox, &Params::Display_Ablation_Points},
    {&Form::Display_Paths_CheckBox, &Params::Display_Paths},
    {&Form::PaintRegPoints_CheckBox, &Params::Display_Registration_Points},
};

}  // namespace

TEST(DisplayOptions, RoundTripOfEveryRow) {
    Program_Folder folder;
    Started_Program program(folder);
    TMain_Application_Window& window = program.window();
    two_map_study(*window.STUDY);
    window.STUDY->Surfaces[0].Values_List.Current_Value_Name = "LAT";
    Params& p = params(program);
    p.Auto_Data_Point_Size = false;
    p.Text_Distance = 1.25;
    p.Arrow_Thickness = 0.123456789012345;
    p.Arrow_Scaling = 7.0;
    p.Perpendicular_Shift = -2.5;
    p.Data_Point_Size = 1.1;      // shown as item 3 ("4"), back as 1.0
    p.Ablation_Point_Size = 1.1;  // item 4, back as 1.0
    p.Alpha = 0.555;              // position 44, back as 0.56
    p.Data_Point_Size_Factor = 33;
    p.Line_Thickness = 3;
    p.Background = 0.0;

    // Nothing changed in the dialog: every setting comes back, rounded to its control.
    run_display_options(program, [](Form& f) {
        EXPECT_EQ(f.DTS_Edit->text(), "1.25");
        EXPECT_EQ(f.AT_Edit->text(), "0.123456789012345");
        EXPECT_EQ(f.DP_Size_ComboBox->currentIndex(), 3);
        EXPECT_EQ(f.AblPointSizeComboBox->currentIndex(), 4);
        EXPECT_EQ(f.Transparency_ScrollBar->value(), 44);
        EXPECT_EQ(f.Background_Color_RadioGroup->item_index(), 0);
        EXPECT_EQ(f.Line_Thickness_ComboBox->currentIndex(), 2);
    });
    EXPECT_EQ(p.Text_Distance, 1.25);
    EXPECT_EQ(p.Arrow_Thickness, 0.123456789012345);
    EXPECT_EQ(p.Arrow_Scaling, 7.0);
    EXPECT_EQ(p.Perpendicular_Shift, -2.5);
    EXPECT_EQ(p.Data_Point_Size, 1.0);
    EXPECT_EQ(p.Ablation_Point_Size, 1.0);
    EXPECT_DOUBLE_EQ(p.Alpha, 0.56);
    EXPECT_EQ(p.Data_Point_Size_Factor, 33);
    EXPECT_EQ(p.Line_Thickness, 3);
    EXPECT_EQ(p.Background, 0.0);

    // Every check box carries its own flag, both ways.
    for (bool value : {true, false}) {
        for (const Flag_Row& row : FLAG_ROWS) p.*row.flag = value;
        run_display_options(program, [&](Form& f) {
            for (const Flag_Row& row : FLAG_ROWS) {
                EXPECT_EQ((f.*row.box)->isChecked(), value) << (f.*row.box)->objectName().toStdString();
                (f.*row.box)->setChecked(!value);
            }
        });
        for (const Flag_Row& row : FLAG_ROWS) EXPECT_EQ(p.*row.flag, !value);
    }

    // The font group: items 0 to 3 are 4, 7, 8, 5; another id keeps the last item.
    for (int font : {4, 7, 8, 5}) {
        p.Font_ID = font;
        run_display_options(program, [](Form&) {});
        EXPECT_EQ(p.Font_ID, font);
    }
    p.Font_ID = 6;
    run_display_options(program, [](Form& f) { EXPECT_EQ(f.Font_RadioGroup->item_index(), 3); });
    EXPECT_EQ(p.Font_ID, 5);

    // Dialog edits reach the settings and the current map's surface flag.
    run_display_options(program, [](Form& f) {
        f.DTS_Edit->setText("2.5");
        f.DP_Size_ComboBox->setCurrentIndex(7);
        f.AblPointSizeComboBox->setCurrentIndex(2);
        f.Background_Color_RadioGroup->set_item_index(1);
        f.Display_Triangles_CheckBox->setChecked(false);
        f.Palette_Type_RadioGroup->set_item_index(1);
        f.Isovalues_CheckBox->setChecked(true);
        f.Palette_Coarsening_LeveL_Edit->setText("0");
        f.Invert_Palette_CheckBox->setChecked(true);
    });
    EXPECT_EQ(p.Text_Distance, 2.5);
    EXPECT_EQ(p.Data_Point_Size, 2.0);
    EXPECT_EQ(p.Ablation_Point_Size, 0.5);
    EXPECT_EQ(p.Background, 1.0);
    EXPECT_EQ(p.Palette_Type, 1);
    EXPECT_EQ(p.Palette[255], (std::array<double, 3>{255, 0, 0}));  // the white-to-red ramp is set
    const Surface_Class& map = window.STUDY->Surfaces[0];
    EXPECT_FALSE(map.Display_Surface_Flag);
    EXPECT_TRUE(map.Values_List.get_current_value_contours_display_flag());
    EXPECT_EQ(map.Values_List.get_current_value_contours_interval(), 0.0);  // accepted: no contours, no hang
    EXPECT_TRUE(map.Values_List.get_current_value_inverted_flag());
}

TEST(DisplayOptions, AnnotationTraces) {
    struct Case {
        bool local, reference, ecg;
        std::array<double, 3> positions;  // from 0.1, 0.1, 0.1
    };
    const Case cases[] = {
        {true, true, true, {0.2, 0.5, 0.8}},   {true, true, false, {0.33, 0.66, 0.1}},
        {true, false, true, {0.33, 0.1, 0.66}}, {true, false, false, {0.5, 0.1, 0.1}},
        {false, true, true, {0.1, 0.33, 0.66}}, {false, true, false, {0.1, 0.5, 0.1}},
        {false, false, true, {0.1, 0.1, 0.5}},  {false, false, false, {0.1, 0.1, 0.1}},
    };
    Program_Folder folder;
    Started_Program program(folder);
    Signals_Display_Parameters& a = program.window().Annotation_Window_Display_Parameters;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.local << c.reference << c.ecg);
        a.Trace_Position = {0.1, 0.1, 0.1};
        run_display_options(program, [&](Form& f) {
            f.Display_Local_Signal_CheckBox->setChecked(c.local);
            f.Display_Ref1_Signal_CheckBox->setChecked(c.reference);
            f.Display_ECG_Signal_CheckBox->setChecked(c.ecg);
        });
        EXPECT_EQ(a.Display_Local_Signal, c.local);
        EXPECT_EQ(a.Display_Ref1_Signal, c.reference);
        EXPECT_EQ(a.Display_ECG_Signal, c.ecg);
        EXPECT_EQ(a.Trace_Position, c.positions);
    }
}

TEST(DisplayOptions, ColourRange) {
    Program_Folder folder;
    Started_Program program(folder);
    TMain_Application_Window& window = program.window();
    Params& p = params(program);

    // No current map: the range controls keep their contents; the palette type applies.
    run_display_options(program, [](Form& f) {
        f.Fixed_Palette_Range_Min_Edit->setText("keep");
        f.Palette_Type_RadioGroup->set_item_index(1);
    });
    run_display_options(program, [](Form& f) {
        EXPECT_EQ(f.Fixed_Palette_Range_Min_Edit->text(), "keep");
        f.Fixed_Palette_Range_Min_Edit->setText("0");
    });
    EXPECT_EQ(p.Palette_Type, 1);

    two_map_study(*window.STUDY);
    Surface_Class& map = window.STUDY->Surfaces[0];
    map.Values_List.Current_Value_Name = "LAT";
    for (Geometry_Vertex& v : map.Surface_Node_Set) v.set_value(0, 0, v.Position[0] / 3.0);  // 0 .. 2
    window.STUDY->compute_min_max_values();
    const double min = window.STUDY->Min_Value, max = window.STUDY->Max_Value;
    ASSERT_NE(max, 1.0);

    // P1: 0.2 to 1.0, fixed; values at or above 1.0 take the top of the palette.
    run_display_options(program, [](Form& f) { f.P1_Limits_Button->click(); });
    EXPECT_TRUE(map.Values_List.get_current_value_fixed_palette_flag());
    EXPECT_EQ(window.STUDY->Min_Value, 0.2);
    EXPECT_EQ(window.STUDY->Max_Value, 1.0);
    int at_or_above = 0;
    for (const Geometry_Vertex& v : map.Surface_Node_Set) {
        if (v.get_value(0, 0) < 1.0) continue;
        ++at_or_above;
        for (int c = 0; c < 3; ++c) EXPECT_FLOAT_EQ(v.Display_Colour[c], static_cast<float>(p.Palette[0][c] / 255.0));
    }
    EXPECT_GT(at_or_above, 0);
    // Shown with 3 digits; unchecked, the range is recomputed.
    window.STUDY->Min_Value = 0.123456;
    run_display_options(program, [](Form& f) {
        EXPECT_EQ(f.Fixed_Palette_Range_Min_Edit->text(), "0.123");
        f.Fixed_Palette_Range_CheckBox->setChecked(false);
    });
    EXPECT_FALSE(map.Values_List.get_current_value_fixed_palette_flag());
    EXPECT_EQ(window.STUDY->Min_Value, min);
    EXPECT_EQ(window.STUDY->Max_Value, max);
}

// Sizes beyond the items, a bad number in any edit, and Cancel.
TEST(DisplayOptions, ClosesThatApplyNothingOrTheNearest) {
    Program_Folder folder;
    Started_Program program(folder);
    TMain_Application_Window& window = program.window();
    two_map_study(*window.STUDY);
    Params& p = params(program);
    p.Auto_Data_Point_Size = false;

    // An automatic size of 20 selects the last item.
    p.Data_Point_Size = 20.0;
    p.Ablation_Point_Size = 20.0;
    p.Line_Thickness = 40;
    run_display_options(program, [](Form&) {});
    EXPECT_EQ(p.Data_Point_Size, 3.75);
    EXPECT_EQ(p.Ablation_Point_Size, 3.5);
    EXPECT_EQ(p.Line_Thickness, 10);

    using Edit = QLineEdit* Form::*;
    const Edit edits[] = {&Form::DTS_Edit, &Form::AT_Edit, &Form::AS_Edit, &Form::PS_Edit,
                          &Form::DPSize_Scaling_Factor_Edit, &Form::Palette_Coarsening_LeveL_Edit,
                          &Form::Fixed_Palette_Range_Min_Edit, &Form::Fixed_Palette_Range_Max_Edit};
    const Params before = p;
    const std::string study_before = study_bytes(*window.STUDY);
    const auto unchanged = [&] {
        EXPECT_EQ(p.Text_Distance, before.Text_Distance);
        EXPECT_EQ(p.Display_Arrows, before.Display_Arrows);
        EXPECT_EQ(p.Data_Point_Size, before.Data_Point_Size);
        EXPECT_EQ(p.Alpha, before.Alpha);
        EXPECT_EQ(p.Display_Paths, before.Display_Paths);
        EXPECT_EQ(p.Palette_Type, before.Palette_Type);
        EXPECT_EQ(window.STUDY->Surfaces[0].Display_Surface_Flag, true);
        EXPECT_EQ(study_bytes(*window.STUDY), study_before);
    };
    // Every other control changed as well, so a half-done write would show.
    const auto change_all = [](Form& f) {
        f.DTS_Edit->setText("9");
        f.Display_Arrows_CheckBox->setChecked(!f.Display_Arrows_CheckBox->isChecked());
        f.DP_Size_ComboBox->setCurrentIndex(0);
        f.Transparency_ScrollBar->setValue(70);
        f.Display_Paths_CheckBox->setChecked(!f.Display_Paths_CheckBox->isChecked());
        f.Display_Triangles_CheckBox->setChecked(false);
        f.Palette_Type_RadioGroup->set_item_index(1);
        f.Fixed_Palette_Range_CheckBox->setChecked(true);
    };
    for (Edit edit : edits) {
        const auto bad_edit = [&](Form& f) {
            change_all(f);
            (f.*edit)->setText("abc");
        };
        run_display_options(program, bad_edit, Modal_Result::OK, Regex("Not a valid number: 'abc'.*"));
        unchanged();
    }
    run_display_options(program, change_all, Modal_Result::Cancel);
    unchanged();
}

// A row is written back only where it was shown from this map: closing unchanged on a map
// without a data point set keeps its surface flag, whatever the box held from another map.
TEST(DisplayOptions, UnchangedCloseKeepsEachMapsSurfaceFlag) {
    Program_Folder folder;
    Started_Program program(folder);
    TMain_Application_Window& window = program.window();
    two_map_study(*window.STUDY);
    Surface_Class& hidden = window.STUDY->Surfaces[0];
    Surface_Class& without_set = window.STUDY->Surfaces[1];
    hidden.Display_Surface_Flag = false;
    without_set.Data_Point_Set.clear();
    without_set.Current_Data_Points_Set_Ptr = -1;
    const Values_List_Class values_before = hidden.Values_List;
    for (int current : {0, 1, 0}) {
        SCOPED_TRACE(current);
        window.STUDY->Current_Surface = current;
        run_display_options(program, [&](Form& f) {
            EXPECT_EQ(f.Display_Triangles_CheckBox->isChecked(), current == 1);
        });
        EXPECT_FALSE(hidden.Display_Surface_Flag);
        EXPECT_TRUE(without_set.Display_Surface_Flag);
    }
}

// No node holds a value: the range is the no-value pair (minimum above maximum). The
// fields show it empty, and a close with a fixed range leaves it as it was.
TEST(DisplayOptions, RangeWithoutValuesIsShownEmpty) {
    Program_Folder folder;
    Started_Program program(folder);
    TMain_Application_Window& window = program.window();
    two_map_study(*window.STUDY);
    window.STUDY->Surfaces[0].Values_List.Current_Value_Name = "LAT";
    for (bool fixed : {false, true}) {
        SCOPED_TRACE(fixed);
        window.STUDY->Surfaces[0].Values_List.set_current_value_fixed_palette_flag(fixed);
        window.STUDY->Min_Value = 1000000.0;
        window.STUDY->Max_Value = -1000000.0;
        run_display_options(program, [](Form& f) {
            EXPECT_EQ(f.Fixed_Palette_Range_Min_Edit->text(), "");
            EXPECT_EQ(f.Fixed_Palette_Range_Max_Edit->text(), "");
        });
        if (!fixed) continue;  // recomputed from the values
        EXPECT_EQ(window.STUDY->Min_Value, 1000000.0);
        EXPECT_EQ(window.STUDY->Max_Value, -1000000.0);
    }
}
