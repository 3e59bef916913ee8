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
// Between two labels side by side, in average characters.
constexpr double kLabelSpacing = 2;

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
constexpr int kWantedTicks = 5;

// A threshold or nominal value beyond the samples widens the axis only as far
// as this share of the samples' span on either side: further, and the bars
// would shrink into a corner, so the value is marked at the axis's end instead.
constexpr double kMostStretch = 0.5;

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

// The text written from (x, baseline), with the box it covers.
PlacedText textAt(const QFontMetricsF& metrics, const QString& text, double x, double baseline) {
    return {QPointF(x, baseline), text,
            QRectF(x, baseline - metrics.ascent(), textWidth(metrics, text),
                   metrics.ascent() + metrics.descent())};
}

// The text whose box is `box` (as the label placement gave it).
PlacedText textIn(const QFontMetricsF& metrics, const QString& text, const QRectF& box) {
    return {QPointF(box.left(), box.top() + metrics.ascent()), text, box};
}

// Text placed with its left end at x, kept inside left..right.
PlacedText textFrom(const QFontMetricsF& metrics, const QString& text, double x, double baseline,
                    double left, double right) {
    const double width = textWidth(metrics, text);
    return textAt(metrics, text, std::clamp(x, left, std::max(left, right - width)), baseline);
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

// ----------------------------------------------------------------- axis

// The tick values' texts centred under their marks, kept inside left..right.
std::vector<PlacedText> tickTexts(const std::vector<double>& ticks, const ValueScale& scale,
                                  double baseline, double left, double right,
                                  const QFontMetricsF& metrics) {
    const std::vector<QString> labels = tickLabels(ticks);
    std::vector<PlacedText> texts;
    for (std::size_t i = 0; i < ticks.size(); ++i)
        texts.push_back(
            textCentredOn(metrics, labels[i], scale.x(ticks[i]), baseline, left, right));
    return texts;
}

bool anyTouch(const std::vector<PlacedText>& texts, double gap) {
    for (std::size_t i = 1; i < texts.size(); ++i)
        if (texts[i].box.left() < texts[i - 1].box.right() + gap)
            return true;
    return false;
}

// Fewer ticks where their values would run into each other on a narrow axis;
// at the fewest, every value that would touch the one before is left out.
std::pair<std::vector<double>, std::vector<PlacedText>>
readableTicks(double low, double high, const ValueScale& scale, double baseline, double left,
              double right, const QFontMetricsF& metrics) {
    const double gap = metrics.averageCharWidth();
    std::vector<double> ticks;
    std::vector<PlacedText> texts;
    for (int wanted = kWantedTicks; wanted >= 1; --wanted) {
        ticks = TickValues(low, high, wanted);
        texts = tickTexts(ticks, scale, baseline, left, right, metrics);
        if (!anyTouch(texts, gap))
            return {ticks, texts};
    }
    double lastRight = -std::numeric_limits<double>::infinity();
    for (PlacedText& text : texts) {
        if (text.box.left() < lastRight + gap)
            text = textAt(metrics, QString(), text.box.left(), text.baseline.y());
        else
            lastRight = text.box.right();
    }
    return {ticks, texts};
}

// The axis line at y over the scale, its ticks under it and the first of the
// titles that fits the width (all of them say the unit; the longer explain more).
AxisLayout layOutAxis(double low, double high, const ValueScale& scale, double y,
                      const QRectF& area, const std::vector<QString>& titles,
                      const QFontMetricsF& metrics) {
    AxisLayout axis;
    axis.y = y;
    axis.tickBottom = y + metrics.height() * kTickLength;
    const double baseline = axis.tickBottom + metrics.ascent();
    auto [ticks, texts] =
        readableTicks(low, high, scale, baseline, area.left(), area.right(), metrics);
    for (double tick : ticks)
        axis.tickXs.push_back(scale.x(tick));
    axis.ticks = std::move(texts);
    QString title = titles.empty() ? QString() : titles.back();
    for (const QString& candidate : titles)
        if (textWidth(metrics, candidate) <= area.width()) {
            title = candidate;
            break;
        }
    axis.title = textCentredOn(metrics, title, (scale.left + scale.right) / 2,
                               baseline + metrics.height(), area.left(), area.right());
    return axis;
}

// The height the axis takes under its line: the ticks, their values and the title.
double axisHeight(const QFontMetricsF& metrics) {
    return metrics.height() * (kTickLength + 2);
}

// ------------------------------------------------------------ histogram

// The ends of the finite values among these; 0..0 when none is finite (a
// stored figure past the largest double has no place on an axis).
std::pair<double, double> finiteSpan(const std::vector<double>& values) {
    double low = std::numeric_limits<double>::infinity(), high = -low;
    for (double value : values)
        if (std::isfinite(value)) {
            low = std::min(low, value);
            high = std::max(high, value);
        }
    if (low > high)
        low = high = 0;
    return {low, high};
}

// The values the axis must show: the samples and their percentiles, and the
// threshold and the nominal where they lie within reach of the samples.
std::pair<double, double> histogramDomain(const HistogramPlot& plot) {
    std::vector<double> data = {plot.low, plot.high};
    for (const PercentileLine& line : plot.percentiles)
        data.push_back(line.value);
    const auto [dataLow, dataHigh] = finiteSpan(data);
    auto [low, high] = widened(dataLow, dataHigh);
    // Halves first: the span of two huge ends overflows (and then reaches all).
    const double reach = (high / 2 - low / 2) * (2 * kMostStretch);
    for (const std::optional<double>& mark : {plot.threshold, plot.nominal})
        if (mark && std::isfinite(*mark) && *mark >= low - reach && *mark <= high + reach) {
            low = std::min(low, *mark);
            high = std::max(high, *mark);
        }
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

// A line across the histogram and what its label says.
struct Mark {
    double value;
    PlacedLine::Style style;
    QString text;
    LabelSide side;
    PlacedLine::Beyond beyond = PlacedLine::Beyond::No;
};

std::optional<double> medianOf(const HistogramPlot& plot) {
    for (const PercentileLine& p : plot.percentiles)
        if (p.percent == 50)
            return p.value;
    return std::nullopt;
}

// The threshold or the nominal: its label turned away from the median, or,
// beyond the axis, at the end it lies past with an arrow pointing on.
Mark markBesideTheSamples(double value, PlacedLine::Style style, const QString& text,
                          std::optional<double> median, const ValueScale& scale) {
    if (value > scale.high)
        return {value, style, text + QString::fromUtf8(" →"), LabelSide::Before,
                PlacedLine::Beyond::Above};
    if (value < scale.low)
        return {value, style, QString::fromUtf8("← ") + text, LabelSide::After,
                PlacedLine::Beyond::Below};
    return {value, style, text, median && value < *median ? LabelSide::Before : LabelSide::After};
}

// The lines in the order their labels choose their places: the median
// first, centred on its line, the 2.5% label before its line and the 97.5%
// after it, then the threshold and the nominal.
std::vector<Mark> histogramMarks(const HistogramPlot& plot, const ValueScale& scale) {
    std::vector<Mark> marks;
    const std::optional<double> median = medianOf(plot);
    if (median)
        marks.push_back({*median, PlacedLine::Style::Median,
                         percentText(50) + " " + ChartNumber(*median), LabelSide::Centred});
    for (const PercentileLine& p : plot.percentiles)
        if (p.percent != 50)
            marks.push_back({p.value, PlacedLine::Style::Percentile,
                             percentText(p.percent) + " " + ChartNumber(p.value),
                             p.percent < 50 ? LabelSide::Before : LabelSide::After});
    if (plot.threshold && std::isfinite(*plot.threshold))
        marks.push_back(
            markBesideTheSamples(*plot.threshold, PlacedLine::Style::Threshold,
                                 QString::fromUtf8(plot.thresholdAtOrAbove ? "≥ " : "≤ ") +
                                     SettingNumber(*plot.threshold),
                                 median, scale));
    if (plot.nominal && std::isfinite(*plot.nominal))
        marks.push_back(markBesideTheSamples(
            *plot.nominal, PlacedLine::Style::Nominal,
            QStringLiteral("nominal ") + ChartNumber(*plot.nominal), median, scale));
    return marks;
}

double markX(const Mark& mark, const ValueScale& scale) {
    switch (mark.beyond) {
    case PlacedLine::Beyond::Above:
        return scale.right;
    case PlacedLine::Beyond::Below:
        return scale.left;
    case PlacedLine::Beyond::No:
        break;
    }
    return scale.x(mark.value);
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

// One end of a row: the input's value there, when the record kept it, and
// the result it gives.
struct RowEnd {
    std::optional<double> input;
    std::optional<double> result;
};

QString endText(const RowEnd& end, const std::string& unit) {
    const QString result = end.result ? ChartNumber(*end.result) : noAnswerText();
    if (!end.input)
        return result;
    return SettingNumber(*end.input) +
           (unit.empty() ? QString() : QStringLiteral(" ") + QString::fromStdString(unit)) +
           QString::fromUtf8(" → ") + result;
}

// The row's two ends, the smaller result on the left; an end without an
// answer goes on the side away from the end that has one.
std::pair<RowEnd, RowEnd> leftAndRightEnds(const SensitivityBar& bar, double nominal) {
    const RowEnd a{bar.low, bar.atLow}, b{bar.high, bar.atHigh};
    if (a.result && b.result)
        return *a.result <= *b.result ? std::make_pair(a, b) : std::make_pair(b, a);
    if (!a.result && !b.result)
        return {a, b};
    const RowEnd& present = a.result ? a : b;
    const RowEnd& absent = a.result ? b : a;
    return *present.result >= nominal ? std::make_pair(absent, present)
                                      : std::make_pair(present, absent);
}

// The sensitivity axis's title, the longest that fits first.
std::vector<QString> sensitivityTitles(const SensitivityPlot& plot) {
    const QString result = withUnit(plot.symbol, plot.unit);
    return {result + QStringLiteral(" with one input at its low or high value, the others nominal"),
            result + QStringLiteral(" at each input's low and high value"),
            result + QStringLiteral(" at each input's ends"), result};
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
    double widestTick = 0;
    for (const QString& text : tickLabels(TickValues(low, high, kWantedTicks)))
        widestTick = std::max(widestTick, textWidth(metrics, text));
    // Room at the sides for the values of the ticks at the axis's ends.
    const double side = std::min(widestTick / 2, area.width() / 4);

    HistogramLayout layout;
    layout.scale = {low, high, area.left() + side, area.right() - side};
    const std::vector<Mark> marks = histogramMarks(plot, layout.scale);
    std::vector<LabelWish> wishes;
    for (const Mark& mark : marks)
        wishes.push_back(
            {markX(mark, layout.scale),
             QSizeF(textWidth(metrics, mark.text), metrics.ascent() + metrics.descent()),
             mark.side});
    const PlacedLabels labels =
        PlaceLabels(wishes, {area.left(), area.right(), area.top(), line, line * kLabelGap,
                             metrics.averageCharWidth() * kLabelSpacing});
    layout.labelRows = labels.rows;

    const double top = area.top() + (labels.rows == 0 ? 0 : line * (labels.rows + kLabelGap));
    const double bottom = area.bottom() - axisHeight(metrics);
    layout.plot =
        QRectF(QPointF(layout.scale.left, top), QPointF(layout.scale.right, std::max(top, bottom)));
    layout.bars = histogramBars(plot, layout.scale, layout.plot);
    for (std::size_t i = 0; i < marks.size(); ++i)
        layout.lines.push_back({markX(marks[i], layout.scale), layout.plot.top(),
                                layout.plot.bottom(), marks[i].style,
                                textIn(metrics, marks[i].text, labels.boxes[i]), marks[i].beyond});
    layout.axis = layOutAxis(low, high, layout.scale, layout.plot.bottom(), area,
                             {withUnit(plot.symbol, plot.unit)}, metrics);
    return layout;
}

SensitivityLayout LayOutSensitivity(const SensitivityPlot& plot, const QRectF& area,
                                    const QFontMetricsF& metrics) {
    const double line = metrics.height();
    const double gap = line * kLabelGap;
    SensitivityLayout layout;
    layout.order = largestSwingFirst(plot);

    double symbolWidth = 0, valueWidth = 0;
    std::vector<std::pair<QString, QString>> endTexts;
    for (const SensitivityBar& bar : plot.inputs) {
        symbolWidth = std::max(symbolWidth, textWidth(metrics, QString::fromStdString(bar.symbol)));
        const auto [left, right] = leftAndRightEnds(bar, plot.nominal);
        endTexts.emplace_back(endText(left, bar.unit), endText(right, bar.unit));
        for (const QString& text : {endTexts.back().first, endTexts.back().second})
            valueWidth = std::max(valueWidth, textWidth(metrics, text));
    }
    const auto [low, high] = sensitivityDomain(plot);
    const double barsLeft = area.left() + symbolWidth + 2 * gap + valueWidth + gap;
    const double barsRight = std::max(barsLeft, area.right() - valueWidth - gap);
    layout.scale = {low, high, barsLeft, barsRight};

    const double rowsTop = area.top() + line + gap;
    const double rowsBottom = std::max(rowsTop, area.bottom() - axisHeight(metrics));
    const double rows = static_cast<double>(std::max<std::size_t>(1, plot.inputs.size()));
    const double rowHeight = std::min(line * kSensitivityRow, (rowsBottom - rowsTop) / rows);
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
        const auto input = static_cast<std::size_t>(layout.order[r]);
        const SensitivityBar& bar = plot.inputs[input];
        const double middle = rowsTop + rowHeight * (r + 0.5);
        const double baseline = middle + (metrics.ascent() - metrics.descent()) / 2;
        const double a = layout.scale.x(bar.atLow.value_or(plot.nominal));
        const double b = layout.scale.x(bar.atHigh.value_or(plot.nominal));
        const double barHeight = rowHeight * kSensitivityBar;
        SensitivityRowLayout row;
        row.symbol = textAt(metrics, QString::fromStdString(bar.symbol), area.left(), baseline);
        row.bar = QRectF(std::min(a, b), middle - barHeight / 2, std::fabs(b - a), barHeight);
        row.lowText = textEndingAt(metrics, endTexts[input].first, row.bar.left() - gap, baseline,
                                   area.left(), area.right());
        row.highText = textFrom(metrics, endTexts[input].second, row.bar.right() + gap, baseline,
                                area.left(), area.right());
        layout.rows.push_back(row);
    }
    layout.axis = layOutAxis(low, high, layout.scale, layout.nominalBottom, area,
                             sensitivityTitles(plot), metrics);
    return layout;
}

} // namespace velquor::plots
