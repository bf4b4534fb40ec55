#pragma once
// The chart and picture windows that analysis commands fill and show: created once at
// start, hidden, reused. Each is for now its window alone (name, caption, size); the
// commands that fill them bring their charts, labels and pictures.

#include "ui/forms/form_widgets.h"

class TBarPlot_Form : public Zentrel_Dialog {
    Q_OBJECT
public:
    explicit TBarPlot_Form(QWidget* parent = nullptr);
};

class THistogram_Form : public Zentrel_Dialog {
    Q_OBJECT
public:
    explicit THistogram_Form(QWidget* parent = nullptr);
};

class TPaintBoxForm : public Zentrel_Dialog {
    Q_OBJECT
public:
    explicit TPaintBoxForm(QWidget* parent = nullptr);
};

class TPaintBox_Six_Form : public Zentrel_Dialog {
    Q_OBJECT
public:
    explicit TPaintBox_Six_Form(QWidget* parent = nullptr);
};

class TSingle_Plot_Form : public Zentrel_Dialog {
    Q_OBJECT
public:
    explicit TSingle_Plot_Form(QWidget* parent = nullptr);
};

class TTwoPlot_Form : public Zentrel_Dialog {
    Q_OBJECT
public:
    explicit TTwoPlot_Form(QWidget* parent = nullptr);
};
