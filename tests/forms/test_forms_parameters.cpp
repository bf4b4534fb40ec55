// The parameter dialogs' own handlers: display presets and hidden controls, the
// scale copy of the geometrical transformation, digits-only edits and checked
// number reads.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QValidator>

#include "forms_test_tools.h"
#include "numerics/conversions.h"
#include "ui/forms/display_options_form.h"
#include "ui/forms/geometric_transformation_form.h"

TEST(Forms, Display) {
    TDisplay_Options_Form_1 form;
    ASSERT_FALSE(form.Fixed_Palette_Range_CheckBox->isChecked());
    form.P2_Limits_Button->click();
    EXPECT_TRUE(form.Fixed_Palette_Range_CheckBox->isChecked());
    EXPECT_EQ(form.Fixed_Palette_Range_Min_Edit->text(), "0.5");
    EXPECT_EQ(form.Fixed_Palette_Range_Max_Edit->text(), "1.5");

    form.Fixed_Palette_Range_CheckBox->setChecked(false);
    form.P1_Limits_Button->click();
    EXPECT_TRUE(form.Fixed_Palette_Range_CheckBox->isChecked());
    EXPECT_EQ(form.Fixed_Palette_Range_Min_Edit->text(), "0.2");
    EXPECT_EQ(form.Fixed_Palette_Range_Max_Edit->text(), "1.0");

    // A click on the fixed range box changes nothing but the box.
    form.Fixed_Palette_Range_CheckBox->click();
    EXPECT_FALSE(form.Fixed_Palette_Range_CheckBox->isChecked());
    EXPECT_EQ(form.Fixed_Palette_Range_Min_Edit->text(), "0.2");

    // The hidden controls exist and stay hidden when the dialog is shown.
    form.show();
    for (QWidget* hidden : {static_cast<QWidget*>(form.Display_Propagation_Arrow_CheckBox),
                            static_cast<QWidget*>(form.Display_All_DP_Sets_CheckBox),
                            static_cast<QWidget*>(form.Extremes_Colours_RadioGroup),
                            static_cast<QWidget*>(form.Display_Patient_Doll_CheckBox),
                            static_cast<QWidget*>(form.Display_Segmentation_Paths_CheckBox),
                            static_cast<QWidget*>(form.Min_09Max_Range_CheckBox),
                            static_cast<QWidget*>(form.Transparency_ScrollBar)})
        EXPECT_FALSE(hidden->isVisible()) << hidden->objectName().toStdString();
    EXPECT_TRUE(form.Draw_Data_Points_CheckBox->isVisible());
    EXPECT_EQ(form.Transparency_ScrollBar->maximum(), 100);
    form.hide();

    // Digits only: the scaling factor refuses a point and letters.
    form.DPSize_Scaling_Factor_Edit->clear();
    type_text(form.DPSize_Scaling_Factor_Edit, "7.5x");
    EXPECT_EQ(form.DPSize_Scaling_Factor_Edit->text(), "75");
}

TEST(Forms, Geometry) {
    TGemetric_Transformation_Form form;
    // Typing into the X scale copies every change into Y and Z.
    form.aX_Edit->clear();
    type_text(form.aX_Edit, "2.5");
    EXPECT_EQ(form.aY_Edit->text(), "2.5");
    EXPECT_EQ(form.aZ_Edit->text(), "2.5");
    // A later Y edit changes only Y.
    form.aY_Edit->clear();
    type_text(form.aY_Edit, "3");
    EXPECT_EQ(form.aX_Edit->text(), "2.5");
    EXPECT_EQ(form.aY_Edit->text(), "3");
    EXPECT_EQ(form.aZ_Edit->text(), "2.5");
    // A text set by code is copied too.
    form.aX_Edit->setText("0.75");
    EXPECT_EQ(form.aY_Edit->text(), "0.75");
    EXPECT_EQ(form.aZ_Edit->text(), "0.75");

    // Checked reads name the field and the text.
    EXPECT_EQ(checked_double(*form.aX_Edit), 0.75);
    EXPECT_EQ(checked_int(*form.Seg_No_Edit), 0);
    form.Seg_No_Edit->setText("two");
    try {
        checked_int(*form.Seg_No_Edit);
        ADD_FAILURE() << "no Conversion_Error";
    } catch (const Conversion_Error& e) {
        EXPECT_EQ(e.field(), "For segment id:");
        EXPECT_EQ(e.text(), "two");
    }
    form.Teta_Edit->setText("");
    EXPECT_THROW(checked_double(*form.Teta_Edit), Conversion_Error);
}
