#pragma once

#include "plots/LabelPlacement.h"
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
    QRectF box; // what the text covers: its advance across, ascent and descent up and down
};

struct PlacedLine {
    double x;
    double top, bottom;
    enum class Style { Percentile, Median, Threshold, Nominal } style;
    PlacedText label;
    // A value too far beyond the samples to widen the axis for: marked by an
    // arrow at that end of the axis (x), its label saying the value.
    enum class Beyond { No, Below, Above } beyond = Beyond::No;
};

// An x axis: tick marks from the axis line at y down to tickBottom, each with
// its value centred under it (a value left out, its text empty, where it
// would touch its neighbour's), and the axis's title under them.
struct AxisLayout {
    double y = 0;
    double tickBottom = 0;
    std::vector<double> tickXs;
    std::vector<PlacedText> ticks;
    PlacedText title;
};

struct HistogramLayout {
    QRectF plot; // the bars' area, above the axis
    ValueScale scale;
    std::vector<QRectF> bars; // one per bin, low to high
    std::vector<PlacedLine> lines;
    int labelRows = 0; // rows of line labels above the bars
    AxisLayout axis;
};

HistogramLayout LayOutHistogram(const HistogramPlot& plot, const QRectF& area,
                                const QFontMetricsF& metrics);

struct SensitivityRowLayout {
    PlacedText symbol;
    QRectF bar;
    // Beside the bar's left and right ends: the input's value there and the
    // result it gives ("20 m → 59.68").
    PlacedText lowText, highText;
};

struct SensitivityLayout {
    ValueScale scale;
    double nominalX = 0, nominalTop = 0, nominalBottom = 0;
    PlacedText nominalLabel;
    std::vector<SensitivityRowLayout> rows; // largest swing first
    std::vector<int> order;                 // index into SensitivityPlot::inputs per row
    AxisLayout axis;                        // the result's, under the rows
};

SensitivityLayout LayOutSensitivity(const SensitivityPlot& plot, const QRectF& area,
                                    const QFontMetricsF& metrics);

} // namespace velquor::plots
