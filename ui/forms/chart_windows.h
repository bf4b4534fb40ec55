#pragma once
// The chart and picture windows that analysis commands fill and show: created once at
// start, hidden, reused. Each is for now its window alone (name, caption, size); the
// commands that fill them bring their charts, labels and pictures.

#include "ui/forms/form_widgets.h"

#include <utility>
#include <vector>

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

class QChart;
class QPushButton;

// The "Plot" window: up to 12 traces (series 0-11) and a marker line (series 12). Its
// mark button stores the sample at the chart's left edge and closes with OK.
class TSingle_Plot_Form : public Zentrel_Dialog {
    Q_OBJECT
public:
    explicit TSingle_Plot_Form(QWidget* parent = nullptr);

    // Replaces the traces (points in seconds); a marker of 0 or more draws the vertical
    // line at marker / Sampling_Rate over the traces' height (0 to 24) and becomes Marked_Sample.
    void show_traces(const std::vector<std::vector<std::pair<double, double>>>& traces, int marker);
    // Marked_Sample := trunc(left edge of the time axis x Sampling_Rate), then OK.
    void mark_and_close();

    QChart* Chart1 = nullptr;
    QPushButton* Mark_Button = nullptr;   // "Mark as Tachy termination and close"
    QPushButton* Close_Button = nullptr;  // "CLOSE"
    double Sampling_Rate = 2034.0;        // Hz
    int Marked_Sample = 0;
};

class TTwoPlot_Form : public Zentrel_Dialog {
    Q_OBJECT
public:
    explicit TTwoPlot_Form(QWidget* parent = nullptr);
};
