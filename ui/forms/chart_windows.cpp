#include "ui/forms/chart_windows.h"

#include <QBoxLayout>
#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QPushButton>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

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
    Chart1 = new QChart();
    Chart1->legend()->hide();
    for (int i = 0; i < 13; ++i) Chart1->addSeries(new QLineSeries(Chart1));
    Chart1->createDefaultAxes();
    auto* view = new QChartView(Chart1, this);
    Mark_Button = new QPushButton(QStringLiteral("Mark as Tachy termination and close"), this);
    Mark_Button->setObjectName(QStringLiteral("Mark_Button"));
    Close_Button = new QPushButton(QStringLiteral("CLOSE"), this);
    Close_Button->setObjectName(QStringLiteral("Close_Button"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Mark_Button);
    buttons->addStretch();
    buttons->addWidget(Close_Button);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(view);
    layout->addLayout(buttons);
    connect(Mark_Button, &QPushButton::clicked, this, [this] { mark_and_close(); });
    connect(Close_Button, &QPushButton::clicked, this, [this] { finish(Modal_Result::Cancel); });
}

void TSingle_Plot_Form::show_traces(const std::vector<std::vector<std::pair<double, double>>>& traces, int marker) {
    const QList<QAbstractSeries*> series = Chart1->series();
    double first = 0.0, last = 0.0, low = 0.0, high = 24.0;
    bool any = false;
    for (int i = 0; i < series.size(); ++i) {
        auto* line = static_cast<QLineSeries*>(series[i]);
        QList<QPointF> points;
        if (i < 12 && static_cast<std::size_t>(i) < traces.size())
            for (const auto& [x, y] : traces[static_cast<std::size_t>(i)]) {
                points.append(QPointF(x, y));
                first = any ? std::min(first, x) : x;
                last = any ? std::max(last, x) : x;
                low = std::min(low, y);
                high = std::max(high, y);
                any = true;
            }
        if (i == 12 && marker >= 0) {
            Marked_Sample = marker;
            const double at = marker / Sampling_Rate;
            points = {QPointF(at, 0.0), QPointF(at, 24.0)};
        }
        line->replace(points);
    }
    Chart1->axes(Qt::Horizontal).first()->setRange(first, last > first ? last : first + 1.0);
    Chart1->axes(Qt::Vertical).first()->setRange(low, high);
}

void TSingle_Plot_Form::mark_and_close() {
    const auto* axis = static_cast<const QValueAxis*>(Chart1->axes(Qt::Horizontal).first());
    Marked_Sample = static_cast<int>(std::trunc(axis->min() * Sampling_Rate));
    finish(Modal_Result::OK);
}

TTwoPlot_Form::TTwoPlot_Form(QWidget* parent)
    : Zentrel_Dialog("TwoPlot_Form", "AcQMap regional AFCL plots", parent) {
    resize(1114, 1055);
}
