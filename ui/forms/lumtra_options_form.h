#pragma once
// The module options dialog of the LUMTRA analyses: microfractionation and
// electrical dispersion parameters. Its controls keep their values while the
// program runs; the module's commands read and write them directly.

#include "ui/forms/form_widgets.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

class DUDOROR_Eredero_Vire : public Zentrel_Dialog {
    Q_OBJECT
public:
    explicit DUDOROR_Eredero_Vire(QWidget* parent = nullptr);

    void Ok_ButtonClick();
    void Cancel_ButtonClick();

    QLineEdit* Perc_Th_Edit;
    QLineEdit* D_WL_Edit;
    QLineEdit* D_Th_Edit;
    QLineEdit* BCLAF_Edit;
    QLineEdit* DispRangeEdit;
    QCheckBox* AutoBlankRangeCheckBox;
    Radio_Group_Box* Disp_Alg_RadioGroup;
    QLineEdit* MinDPEdit;
    QPushButton* Ok_Button;
    QPushButton* Cancel_Button;
};
