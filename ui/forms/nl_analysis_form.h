#pragma once
// The signal analysis window: created at start and hidden; its controls come with the
// signal analysis feature.

#include "ui/forms/form_widgets.h"

class TNL_Analysis_Form : public Zentrel_Dialog {
    Q_OBJECT
public:
    explicit TNL_Analysis_Form(QWidget* parent = nullptr);
};
