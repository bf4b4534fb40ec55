// The application settings: defaults, CLOSE stores a positive whole number, Cancel
// discards, a bad text is reported and changes nothing; the decimal and digits-only
// edits of the parameter dialogs.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QValidator>

#include <string>

#include "forms_test_tools.h"
#include "numerics/application_settings.h"
#include "numerics/conversions.h"
#include "support/scripted_user_interaction.h"
#include "ui/forms/annotation_parameters_form.h"
#include "ui/forms/app_settings_form.h"

TEST(Forms, Settings) {
    const Application_Settings_Class defaults;
    EXPECT_EQ(defaults.Settings_Name, "");
    EXPECT_EQ(defaults.Program_Title, "ZENTREL");
    EXPECT_EQ(defaults.Scar_Threshold, 0.0);
    EXPECT_EQ(defaults.Border_Zone_Threshold, 0.0);
    EXPECT_EQ(defaults.Conduction_Block_Threshold, 0.0);
    EXPECT_EQ(defaults.Slow_Conduction_Threshold, 0.0);
    EXPECT_EQ(defaults.Max_Geometry_Nodes_Number, 10000);

    Scripted_User_Interaction ui;
    TApp_Settings_Form form;
    form.initialize();
    form.fill_from_settings();
    EXPECT_EQ(form.MaxGeoNodes_Number_Edit->text(), "10000");

    // CLOSE with "5000" stores 5000.
    form.MaxGeoNodes_Number_Edit->setText("5000");
    Modal_Result result = exec_with(form, [&] { form.Close_Button->click(); });
    EXPECT_EQ(result, Modal_Result::OK);
    EXPECT_TRUE(form.apply_result(result, ui));
    EXPECT_EQ(form.Application_Settings.Max_Geometry_Nodes_Number, 5000);

    // Cancel after an edit discards it.
    form.Application_Settings.Max_Geometry_Nodes_Number = 10000;
    form.fill_from_settings();
    result = exec_with(form, [&] {
        form.MaxGeoNodes_Number_Edit->setText("20000");
        form.Cancel_Button->click();
    });
    EXPECT_EQ(result, Modal_Result::Cancel);
    EXPECT_FALSE(form.apply_result(result, ui));
    EXPECT_EQ(form.Application_Settings.Max_Geometry_Nodes_Number, 10000);

    // Texts that are not a positive whole number are reported and keep the value.
    for (const char* text : {"", "abc", "0", "99999999999"}) {
        SCOPED_TRACE(text);
        form.MaxGeoNodes_Number_Edit->setText(text);
        ui.expect_message("Maximum number of goemetry nodes must be a positive whole number: '" +
                          std::string(text) + "'. The value 10000 is kept.");
        EXPECT_FALSE(form.apply_result(Modal_Result::OK, ui));
        EXPECT_EQ(form.Application_Settings.Max_Geometry_Nodes_Number, 10000);
        ui.verify();
    }

    // The node count takes digits only.
    form.MaxGeoNodes_Number_Edit->clear();
    type_text(form.MaxGeoNodes_Number_Edit, "12.5e3");
    EXPECT_EQ(form.MaxGeoNodes_Number_Edit->text(), "1253");

    // The decimal edits of the annotation parameters take digits and one point, so
    // their design values can be typed back in; letters are refused.
    TAnnotation_Parameters_Form annotation;
    for (QLineEdit* edit :
         {annotation.Bin_Size_Edit, annotation.Conduction_Block_Th_Edit, annotation.Slow_Conduction_Th_Edit}) {
        SCOPED_TRACE(edit->objectName().toStdString());
        edit->clear();
        type_text(edit, "0.25");
        EXPECT_EQ(edit->text(), "0.25");
        type_text(edit, "a.5");
        EXPECT_EQ(edit->text(), "0.255");
        QString letters = "abc";
        int pos = 0;
        EXPECT_EQ(edit->validator()->validate(letters, pos), QValidator::Invalid);
    }
    // Checked reads convert the shown text or name the field and the text.
    annotation.Bin_Size_Edit->setText("0.01");
    EXPECT_DOUBLE_EQ(checked_double(*annotation.Bin_Size_Edit), 0.01);
    annotation.Max_Dist_Corr_Nodes_Edit->setText("20 mm");
    try {
        checked_double(*annotation.Max_Dist_Corr_Nodes_Edit);
        ADD_FAILURE() << "no Conversion_Error";
    } catch (const Conversion_Error& e) {
        EXPECT_EQ(e.field(), "Max distance in projecting data points to surface [mm]");
        EXPECT_EQ(e.text(), "20 mm");
    }
}
