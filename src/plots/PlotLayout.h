#pragma once

#include "plots/Plots.h"

#include <QFontMetricsF>
#include <QRectF>
#include <QString>

#include <vector>

// Where the parts of each chart go inside its rectangle, apart from the
// painting, so that the geometry can be checked on its own.
namespace velquor::plots {

// A linear map from result values to x positions.
struct ValueScale {
    double low, high;   // values at the two ends
    double left, right; // x positions of the two ends
    double x(double value) const;
};

// A few round values (1, 2 or 5 times a power of ten) spanning low..high.
std::vector<double> TickValues(double low, double high, int wanted = 5);

// A result as a chart label: four significant digits, no exponent for
// ordinary magnitudes ("57.51", "0.6500", "1235").
QString ChartNumber(double value);
// A value the user chose or a round tick: as short as it reads ("65", "0.7").
QString SettingNumber(double value);

struct PlacedText {
    QPointF baseline; // where drawText starts
    QString text;
};

struct PlacedLine {
    double x;
    double top, bottom;
    enum class Style { Percentile, Median, Threshold } style;
    PlacedText label;
};

struct HistogramLayout {
    QRectF plot; // the bars' area, above the axis
    ValueScale scale;
    std::vector<QRectF> bars; // one per bin, low to high
    std::vector<PlacedLine> lines;
    std::vector<PlacedText> ticks; // centred under each tick mark
    std::vector<double> tickXs;    // tick marks run from the axis down to tickBottom
    double tickBottom = 0;
    PlacedText axisLabel;
};

HistogramLayout LayOutHistogram(const HistogramPlot& plot, const QRectF& area,
                                const QFontMetricsF& metrics);

struct SensitivityRowLayout {
    PlacedText symbol;
    QRectF bar;
    PlacedText lowText, highText; // beside the bar's left and right ends
};

struct SensitivityLayout {
    ValueScale scale;
    double nominalX = 0, nominalTop = 0, nominalBottom = 0;
    PlacedText nominalLabel;
    std::vector<SensitivityRowLayout> rows; // largest swing first
    std::vector<int> order;                 // index into SensitivityPlot::inputs per row
};

SensitivityLayout LayOutSensitivity(const SensitivityPlot& plot, const QRectF& area,
                                    const QFontMetricsF& metrics);

} // namespace velquor::plots
