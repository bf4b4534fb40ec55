#include "ui/forms/chart_windows.h"

// Each window: its name, caption and client size.

TBarPlot_Form::TBarPlot_Form(QWidget* parent) : Zentrel_Dialog("BarPlot_Form", "", parent) {
    resize(1112, 551);
}

THistogram_Form::THistogram_Form(QWidget* parent) : Zentrel_Dialog("Histogram_Form", "Histogram", parent) {
    resize(985, 613);
}

TPaintBoxForm::TPaintBoxForm(QWidget* parent) : Zentrel_Dialog("PaintBoxForm", "PaintBoxForm", parent) {
    resize(613, 645);
}

TPaintBox_Six_Form::TPaintBox_Six_Form(QWidget* parent)
    : Zentrel_Dialog("PaintBox_Six_Form", "PaintBox_Six_Form", parent) {
    resize(1069, 681);
}

TSingle_Plot_Form::TSingle_Plot_Form(QWidget* parent) : Zentrel_Dialog("Single_Plot_Form", "Plot", parent) {
    resize(1075, 380);
}

TTwoPlot_Form::TTwoPlot_Form(QWidget* parent)
    : Zentrel_Dialog("TwoPlot_Form", "AcQMap regional AFCL plots", parent) {
    resize(1114, 1055);
}
