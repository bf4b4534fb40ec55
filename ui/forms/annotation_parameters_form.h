#pragma once
// The annotation parameters dialog: the detector's algorithm and windows, the
// voltage and conduction thresholds, the VT mapping and Shannon entropy parameters.
// The annotation parameters command fills the controls, shows the dialog and reads
// them back on OK ("CLOSE"); Cancel discards. Fixed size.

#include "ui/forms/form_widgets.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

class TAnnotation_Parameters_Form : public Zentrel_Dialog {
    Q_OBJECT
public:
    explicit TAnnotation_Parameters_Form(QWidget* parent = nullptr);

    void OK_ButtonClick();
    void Cancel_ButtonClick();
    // Width: OK's right edge + 100; height: OK's bottom edge + 100.
    void FormResize();

    Radio_Group_Box* Annotation_Algorithm_RadioGroup;
    QLineEdit* ROV_Left_Edge_Edit;
    QLineEdit* ROV_Right_Edge_Edit;
    QCheckBox* Automatic_Annotation_Checkbox;
    QCheckBox* Individual_Ref_Annotation_CheckBox;
    QLineEdit* MinVolt_LAT_Annotaiton_Edit;
    QLineEdit* EOS_SD_WL_Edit;
    QLineEdit* EOS_Th_Edit;
    QLineEdit* Scar_Threshold_Edit;
    QLineEdit* BZ_Threshold_Edit;
    QLineEdit* Conduction_Block_Th_Edit;
    QLineEdit* Slow_Conduction_Th_Edit;
    QLineEdit* QRS_Duration_Edit;
    QLineEdit* PDT_For_ED_Edit;
    QLineEdit* SD_Size_forED_Edit;
    QLineEdit* LocalThreshold_Edit;
    QLineEdit* Max_Deflection_Duration_Edit;
    QLineEdit* DataPoints_space_Filling_Th_Edit;
    QLineEdit* Max_Dist_Corr_Nodes_Edit;
    Radio_Group_Box* Shannon_Source_RadioGroup;
    QLineEdit* Bin_Size_Edit;
    QCheckBox* ShannonSDCheckBox;
    QCheckBox* ShenOnDerivativeCheckBox;
    QLineEdit* WL_Seg_Detr_Edit;
    QCheckBox* Calc_Shannon_Each_Interp_CheckBox;
    QCheckBox* ShE_Just_Portion_CheckBox;
    QLineEdit* ShEn_Begin_Edit;
    QLineEdit* ShEn_End_Edit;
    QPushButton* OK_Button;
    QPushButton* Cancel_Button;
};
