#include "plots/PlotLayout.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace velquor::plots {

namespace {

// Gaps in parts of the font's line height.
constexpr double kLabelGap = 0.25;
constexpr double kTickLength = 0.3;
constexpr double kSensitivityRow = 1.5;
constexpr double kSensitivityBar = 0.6;

// Below this share of its magnitude a span is rounding noise: the samples of a
// result that does not depend on the varied input differ only in their last
// bits. Ticks over such a span would need more digits than a double holds (and
// a tick counter past 2^53 that never moves), so it is drawn as one value.
constexpr double kSingleValueWidth = 1e-9;

// Half the axis drawn around a single value that is not zero: never so small
// that the axis runs into subnormal numbers.
constexpr double kSmallestHalf = 1e-300;

// More bars than this are merged, neighbours into one, before they are laid out:
// a stored histogram may hold any number of bins.
constexpr std::size_t kMostBars = 500;

// A few ticks more than asked for may come out; never more than this.
constexpr int kMostTicks = 50;

bool singleValue(double low, double high) {
    const double magnitude = std::max(std::fabs(low), std::fabs(high));
    const double span = high - low; // +inf for the widest finite ends: not single
    return !(span > magnitude * kSingleValueWidth) || span < std::numeric_limits<double>::min();
}

double middleOf(double low, double high) {
    return low / 2 + high / 2; // halves first: the sum of two huge ends overflows
}

// A value range never collapses to a point: all samples equal (or equal but
// for rounding) still get an axis around them.
std::pair<double, double> widened(double low, double high) {
    if (low > high)
        std::swap(low, high);
    if (!singleValue(low, high))
        return {low, high};
    const double centre = middleOf(low, high);
    const double half = centre == 0 ? 0.5 : std::max(std::fabs(centre) * 0.01, kSmallestHalf);
    // Next to the largest doubles only the side towards zero has room.
    const double below = centre - half, above = centre + half;
    return {std::isfinite(below) ? below : centre, std::isfinite(above) ? above : centre};
}

// Tick labels as short as they read, with more digits only where six would
// give two neighbouring ticks the same text.
std::vector<QString> tickLabels(const std::vector<double>& ticks) {
    std::vector<QString> labels;
    for (int digits = 6; digits <= 17; ++digits) {
        labels.clear();
        for (double tick : ticks)
            labels.push_back(QString::number(tick, 'g', digits));
        if (std::adjacent_find(labels.begin(), labels.end()) == labels.end())
            break;
    }
    return labels;
}

double textWidth(const QFontMetricsF& metrics, const QString& text) {
    return metrics.horizontalAdvance(text);
}

// Text placed with its left end at x, kept inside left..right.
PlacedText textFrom(const QFontMetricsF& metrics, const QString& text, double x, double baseline,
                    double left, double right) {
    const double width = textWidth(metrics, text);
    return {QPointF(std::clamp(x, left, std::max(left, right - width)), baseline), text};
}

PlacedText textEndingAt(const QFontMetricsF& metrics, const QString& text, double x,
                        double baseline, double left, double right) {
    return textFrom(metrics, text, x - textWidth(metrics, text), baseline, left, right);
}

PlacedText textCentredOn(const QFontMetricsF& metrics, const QString& text, double x,
                         double baseline, double left, double right) {
    return textFrom(metrics, text, x - textWidth(metrics, text) / 2, baseline, left, right);
}

QString percentText(double percent) {
    return QString::number(percent, 'g', 4) + QStringLiteral("%");
}

QString withUnit(const std::string& text, const std::string& unit) {
    const QString q = QString::fromStdString(text);
    return unit.empty() ? q : q + QStringLiteral(" (") + QString::fromStdString(unit) + ")";
}

// ------------------------------------------------------------ histogram

// The values the axis must show; one that is not finite (a stored figure past
// the largest double) has no place on it.
std::pair<double, double> histogramDomain(const HistogramPlot& plot) {
    std::vector<double> values = {plot.low, plot.high};
    for (const PercentileLine& line : plot.percentiles)
        values.push_back(line.value);
    if (plot.threshold)
        values.push_back(*plot.threshold);
    double low = std::numeric_limits<double>::infinity(), high = -low;
    for (double value : values)
        if (std::isfinite(value)) {
            low = std::min(low, value);
            high = std::max(high, value);
        }
    if (low > high)
        low = high = 0;
    return widened(low, high);
}

// The bins merged in runs of neighbours so that no more than kMostBars are left.
std::vector<long long> barCounts(const std::vector<long long>& counts) {
    const std::size_t run = (counts.size() + kMostBars - 1) / kMostBars;
    std::vector<long long> bars;
    for (std::size_t i = 0; i < counts.size(); ++i) {
        if (i % run == 0)
            bars.push_back(0);
        const long long count = std::max<long long>(0, counts[i]);
        bars.back() = count > std::numeric_limits<long long>::max() - bars.back()
                          ? std::numeric_limits<long long>::max()
                          : bars.back() + count;
    }
    return bars;
}

std::vector<QRectF> histogramBars(const HistogramPlot& plot, const ValueScale& scale,
                                  const QRectF& area) {
    std::vector<QRectF> bars;
    if (plot.counts.empty())
        return bars;
    const std::vector<long long> counts = barCounts(plot.counts);
    const double barWidth = area.width() / static_cast<double>(counts.size());
    if (!std::isfinite(plot.low) || !std::isfinite(plot.high) ||
        singleValue(std::min(plot.low, plot.high), std::max(plot.low, plot.high))) {
        // Every sample is the one value: a single full bar on it.
        const double x = scale.x(middleOf(plot.low, plot.high));
        bars.emplace_back(x - barWidth / 2, area.top(), barWidth, area.height());
        return bars;
    }
    const long long highest =
        std::max<long long>(1, *std::max_element(counts.begin(), counts.end()));
    const double binWidth = plot.high / static_cast<double>(counts.size()) -
                            plot.low / static_cast<double>(counts.size());
    for (std::size_t i = 0; i < counts.size(); ++i) {
        const double left = scale.x(plot.low + binWidth * static_cast<double>(i));
        const double right = scale.x(plot.low + binWidth * (i + 1.0));
        const double height = area.height() * static_cast<double>(counts[i]) / highest;
        bars.emplace_back(left, area.bottom() - height, right - left, height);
    }
    return bars;
}

// The labels sit in two rows above the bars: the median (and the threshold)
// in the first, the 2.5% and 97.5% lines in the second, each text turned
// away from its neighbour so that close lines keep readable labels.
std::vector<PlacedLine> histogramLines(const HistogramPlot& plot, const ValueScale& scale,
                                       const QRectF& bars, const QRectF& area,
                                       const QFontMetricsF& metrics) {
    const double gap = metrics.height() * kLabelGap;
    const double firstRow = area.top() + metrics.ascent();
    const double secondRow = firstRow + metrics.height();
    const double left = area.left(), right = area.right();
    std::optional<double> median;
    for (const PercentileLine& p : plot.percentiles)
        if (p.percent == 50)
            median = p.value;
    const bool thresholdRight = plot.threshold && median && *plot.threshold >= *median;

    std::vector<PlacedLine> lines;
    for (const PercentileLine& p : plot.percentiles) {
        const double x = scale.x(p.value);
        const QString text = percentText(p.percent) + " " + ChartNumber(p.value);
        PlacedLine line{x, bars.top(), bars.bottom(), PlacedLine::Style::Percentile, {}};
        if (p.percent == 50) {
            line.style = PlacedLine::Style::Median;
            if (!plot.threshold)
                line.label = textCentredOn(metrics, text, x, firstRow, left, right);
            else if (thresholdRight)
                line.label = textEndingAt(metrics, text, x - gap, firstRow, left, right);
            else
                line.label = textFrom(metrics, text, x + gap, firstRow, left, right);
        } else if (p.percent < 50) {
            line.label = textEndingAt(metrics, text, x - gap, secondRow, left, right);
        } else {
            line.label = textFrom(metrics, text, x + gap, secondRow, left, right);
        }
        lines.push_back(line);
    }
    if (plot.threshold) {
        const double x = scale.x(*plot.threshold);
        const QString text = QString::fromUtf8(plot.thresholdAtOrAbove ? "≥ " : "≤ ") +
                             SettingNumber(*plot.threshold);
        PlacedLine line{x, bars.top(), bars.bottom(), PlacedLine::Style::Threshold, {}};
        line.label = thresholdRight || !median
                         ? textFrom(metrics, text, x + gap, firstRow, left, right)
                         : textEndingAt(metrics, text, x - gap, firstRow, left, right);
        lines.push_back(line);
    }
    return lines;
}

// ---------------------------------------------------------- sensitivity

double swingOf(const SensitivityBar& bar, double nominal) {
    const double low = bar.atLow.value_or(nominal), high = bar.atHigh.value_or(nominal);
    return std::fabs(high - low);
}

std::vector<int> largestSwingFirst(const SensitivityPlot& plot) {
    std::vector<int> order(plot.inputs.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&plot](int a, int b) {
        return swingOf(plot.inputs[a], plot.nominal) > swingOf(plot.inputs[b], plot.nominal);
    });
    return order;
}

const QString& noAnswerText() {
    static const QString text = QStringLiteral("no answer");
    return text;
}

QString endText(const std::optional<double>& value) {
    return value ? ChartNumber(*value) : noAnswerText();
}

std::pair<double, double> sensitivityDomain(const SensitivityPlot& plot) {
    double low = plot.nominal, high = plot.nominal;
    for (const SensitivityBar& bar : plot.inputs)
        for (const std::optional<double>& end : {bar.atLow, bar.atHigh})
            if (end) {
                low = std::min(low, *end);
                high = std::max(high, *end);
            }
    return widened(low, high);
}

// The row's two end texts, the smaller result on the left; an end without
// an answer is named on the side away from the end that has one.
std::pair<QString, QString> leftAndRightTexts(const SensitivityBar& bar, double nominal) {
    const std::optional<double>& a = bar.atLow;
    const std::optional<double>& b = bar.atHigh;
    if (a && b)
        return *a <= *b ? std::make_pair(endText(a), endText(b))
                        : std::make_pair(endText(b), endText(a));
    const std::optional<double>& present = a ? a : b;
    if (!present)
        return {noAnswerText(), noAnswerText()};
    return *present >= nominal ? std::make_pair(noAnswerText(), endText(present))
                               : std::make_pair(endText(present), noAnswerText());
}

} // namespace

double ValueScale::x(double value) const {
    if (!(high > low))
        return (left + right) / 2;
    const double span = high - low;
    // Halves where the span of two huge ends overflows.
    const double fraction =
        std::isfinite(span) ? (value - low) / span : (value / 2 - low / 2) / (high / 2 - low / 2);
    return left + fraction * (right - left);
}

std::vector<double> TickValues(double low, double high, int wanted) {
    if (!std::isfinite(low) || !std::isfinite(high))
        return {};
    std::tie(low, high) = widened(low, high);
    wanted = std::clamp(wanted, 1, kMostTicks);
    // Each end divided first: high - low overflows for the widest finite ends.
    const double rough = high / wanted - low / wanted;
    if (!(rough >= std::numeric_limits<double>::min()))
        return {middleOf(low, high)};
    const int exponent = static_cast<int>(std::floor(std::log10(rough)));
    const double power = std::pow(10.0, exponent);
    double factor = 10;
    // A step a little under the rough one is taken: a few more ticks read
    // better than two.
    for (double f : {1.0, 2.0, 5.0})
        if (f * power >= rough * 0.75) {
            factor = f;
            break;
        }
    if (!std::isfinite(factor * power))
        factor = 1; // 10^308 is the largest round step there is
    // A multiple of a step below one is worked out as a division by a whole
    // power of ten, so that 13 × 0.05 comes out as 0.65 and not 0.6500000001.
    const double divisor = exponent < 0 ? std::pow(10.0, -exponent) : 1;
    const double multiplier = exponent < 0 ? 1 : power;
    const double step = factor * power;
    // The ends are at least a billionth of their magnitude apart, so the first
    // multiple is far below 2^53 and counting on from it is exact; the count
    // is bounded all the same.
    const double first = std::ceil(low / step);
    std::vector<double> ticks;
    for (int i = 0; i < kMostTicks; ++i) {
        const double k = first + i;
        if (!(k * step - high <= step * 1e-9))
            break;
        const double tick = k * factor * multiplier / divisor + 0.0; // + 0.0: no "-0"
        if (std::isfinite(tick))
            ticks.push_back(tick);
    }
    return ticks;
}

QString SettingNumber(double value) {
    return QString::number(value, 'g', 6);
}

QString ChartNumber(double value) {
    const double magnitude = std::fabs(value);
    if (magnitude != 0 && (magnitude >= 1e6 || magnitude < 1e-3))
        return QString::number(value, 'g', 4);
    const int digitsBeforePoint =
        magnitude < 1 ? 1 : static_cast<int>(std::floor(std::log10(magnitude))) + 1;
    return QString::number(value, 'f', std::max(0, 4 - digitsBeforePoint));
}

HistogramLayout LayOutHistogram(const HistogramPlot& plot, const QRectF& area,
                                const QFontMetricsF& metrics) {
    const double line = metrics.height();
    const auto [low, high] = histogramDomain(plot);
    const std::vector<double> ticks = TickValues(low, high);
    const std::vector<QString> tickTexts = tickLabels(ticks);
    double widestTick = 0;
    for (const QString& text : tickTexts)
        widestTick = std::max(widestTick, textWidth(metrics, text));

    HistogramLayout layout;
    const double labelRows = plot.percentiles.empty() && !plot.threshold ? 0 : 2;
    const double top = area.top() + line * (labelRows + kLabelGap);
    const double bottom = area.bottom() - line * (kTickLength + 2);
    const double side = std::min(widestTick / 2, area.width() / 4);
    layout.plot = QRectF(QPointF(area.left() + side, top),
                         QPointF(area.right() - side, std::max(top, bottom)));
    layout.scale = {low, high, layout.plot.left(), layout.plot.right()};
    layout.bars = histogramBars(plot, layout.scale, layout.plot);
    layout.lines = histogramLines(plot, layout.scale, layout.plot, area, metrics);

    layout.tickBottom = layout.plot.bottom() + line * kTickLength;
    const double tickBaseline = layout.tickBottom + metrics.ascent();
    for (std::size_t i = 0; i < ticks.size(); ++i) {
        const double x = layout.scale.x(ticks[i]);
        layout.tickXs.push_back(x);
        layout.ticks.push_back(
            textCentredOn(metrics, tickTexts[i], x, tickBaseline, area.left(), area.right()));
    }
    layout.axisLabel =
        textCentredOn(metrics, withUnit(plot.symbol, plot.unit), layout.plot.center().x(),
                      tickBaseline + line, area.left(), area.right());
    return layout;
}

SensitivityLayout LayOutSensitivity(const SensitivityPlot& plot, const QRectF& area,
                                    const QFontMetricsF& metrics) {
    const double line = metrics.height();
    const double gap = line * kLabelGap;
    SensitivityLayout layout;
    layout.order = largestSwingFirst(plot);

    double symbolWidth = 0, valueWidth = textWidth(metrics, noAnswerText());
    for (const SensitivityBar& bar : plot.inputs) {
        symbolWidth = std::max(symbolWidth, textWidth(metrics, QString::fromStdString(bar.symbol)));
        for (const std::optional<double>& end : {bar.atLow, bar.atHigh})
            valueWidth = std::max(valueWidth, textWidth(metrics, endText(end)));
    }
    const auto [low, high] = sensitivityDomain(plot);
    const double barsLeft = area.left() + symbolWidth + 2 * gap + valueWidth + gap;
    const double barsRight = std::max(barsLeft, area.right() - valueWidth - gap);
    layout.scale = {low, high, barsLeft, barsRight};

    const double rowsTop = area.top() + line + gap;
    const double rows = static_cast<double>(std::max<std::size_t>(1, plot.inputs.size()));
    const double rowHeight = std::min(line * kSensitivityRow, (area.bottom() - rowsTop) / rows);
    layout.nominalX = layout.scale.x(plot.nominal);
    layout.nominalTop = rowsTop;
    layout.nominalBottom = rowsTop + rowHeight * rows;
    layout.nominalLabel =
        textCentredOn(metrics,
                      QStringLiteral("nominal ") + QString::fromStdString(plot.symbol) + " " +
                          ChartNumber(plot.nominal) + (plot.unit.empty() ? "" : " ") +
                          QString::fromStdString(plot.unit),
                      layout.nominalX, area.top() + metrics.ascent(), area.left(), area.right());

    for (std::size_t r = 0; r < layout.order.size(); ++r) {
        const SensitivityBar& bar = plot.inputs[static_cast<std::size_t>(layout.order[r])];
        const double middle = rowsTop + rowHeight * (r + 0.5);
        const double baseline = middle + (metrics.ascent() - metrics.descent()) / 2;
        const double a = layout.scale.x(bar.atLow.value_or(plot.nominal));
        const double b = layout.scale.x(bar.atHigh.value_or(plot.nominal));
        const double barHeight = rowHeight * kSensitivityBar;
        SensitivityRowLayout row;
        row.symbol = {QPointF(area.left(), baseline), QString::fromStdString(bar.symbol)};
        row.bar = QRectF(std::min(a, b), middle - barHeight / 2, std::fabs(b - a), barHeight);
        const auto [leftText, rightText] = leftAndRightTexts(bar, plot.nominal);
        row.lowText = textEndingAt(metrics, leftText, row.bar.left() - gap, baseline, area.left(),
                                   area.right());
        row.highText = textFrom(metrics, rightText, row.bar.right() + gap, baseline, area.left(),
                                area.right());
        layout.rows.push_back(row);
    }
    return layout;
}

} // namespace velquor::plots
