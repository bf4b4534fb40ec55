#include "ui/forms/nl_analysis_form.h"

TNL_Analysis_Form::TNL_Analysis_Form(QWidget* parent)
    : Zentrel_Dialog("NL_Analysis_Form", "Signal analysis", parent) {
    resize(1200, 800);
}
