#pragma once

#include <optional>
#include <string>
#include <vector>

class QPainter;
class QRectF;

namespace velquor::uncertainty {
struct OutputResult;
struct UncertaintyResult;
} // namespace velquor::uncertainty

// The two charts of an uncertainty analysis, as plain data and as vectors
// painted into any QPainter (a window, a PDF page, a picture). They use the
// painter's current font and colours that print: dark lines, mid-grey bars.
namespace velquor::plots {

// A line drawn across the histogram at a result value.
struct PercentileLine {
    double percent; // 2.5, 50, 97.5
    double value;
};

struct HistogramPlot {
    double low = 0, high = 0;      // the range the bins cover, low to high
    std::vector<long long> counts; // samples per bin, from low to high
    std::string symbol, unit;
    std::vector<PercentileLine> percentiles; // the 2.5, 50 and 97.5 percentiles found
    std::optional<double> threshold;
    bool thresholdAtOrAbove = true; // P(result ≥ threshold); else P(result ≤ threshold)
    std::optional<double> nominal;  // the result of the values as typed
};

struct SensitivityBar {
    std::string symbol;
    std::optional<double> atLow, atHigh; // the result at the input's ends; none: no answer
    std::optional<double> low, high;     // the input's ends; none in a record that kept none
    std::string unit;                    // the input's
};

struct SensitivityPlot {
    std::string symbol, unit; // of the result
    double nominal = 0;
    std::vector<SensitivityBar> inputs; // in any order; the chart puts the largest swing first
};

// Bars over the bin range, the percentile and nominal lines labelled with
// their values, the threshold as a dashed line (or, far beyond the samples,
// an arrow at the axis's end), labels that never cover one another, an x
// axis with a few rounded tick values and the result's symbol and unit.
void PaintHistogram(QPainter& painter, const HistogramPlot& plot, const QRectF& area);

// One horizontal bar per input from the result at its low end to the result
// at its high end, around a line at the nominal result, largest swing first;
// each row labelled with the input's symbol, and each end with the input's
// value and unit and the result there; an x axis of the result under them.
void PaintSensitivity(QPainter& painter, const SensitivityPlot& plot, const QRectF& area);

// The height a sensitivity chart of `rows` bars is given, in quarters of
// the font's line height: a line and a gap for the nominal label, a line and
// a half per bar, and the axis with its ticks and title.
constexpr long long SensitivityQuarterLines(int rows) {
    return 15 + 6LL * (rows > 1 ? rows : 1);
}

// The charts of one result of a fresh analysis; none when it has no Monte
// Carlo answer (histogram) or no nominal answer or no varied input (sensitivity).
std::optional<HistogramPlot> HistogramOf(const uncertainty::OutputResult& output);
std::optional<SensitivityPlot> SensitivityOf(const uncertainty::UncertaintyResult& result,
                                             const uncertainty::OutputResult& output);

// The same charts of the first result stored in a calculation row's
// uncertainty JSON; none when the text holds no such figures or cannot be read.
std::optional<HistogramPlot> HistogramFromJson(const std::string& json);
std::optional<SensitivityPlot> SensitivityFromJson(const std::string& json);

} // namespace velquor::plots
