#include "plots/Plots.h"
#include "plots/PlotLayout.h"
#include "support/SkidPanel.h"
#include "uncertainty/Analysis.h"
#include "uncertainty/Render.h"

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPicture>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace velquor::plots {
namespace {

void ensureApplication() {
    if (QGuiApplication::instance())
        return; // made by the chart files' tests
    static int argc = 1;
    static char name[] = "velquor_plots_tests";
    static char* argv[] = {name, nullptr};
    // One application object for the executable, whichever test file runs first.
    if (!QGuiApplication::instance())
        new QGuiApplication(argc, argv);
}

class Plots : public ::testing::Test {
protected:
    void SetUp() override { ensureApplication(); }
    QFontMetricsF metrics() const { return QFontMetricsF(QFont()); }
};

// A bell-shaped histogram of a speed between 50 and 70 with a limit of 65.
HistogramPlot speedHistogram() {
    HistogramPlot plot;
    plot.low = 50;
    plot.high = 70;
    plot.counts = {1, 4, 9, 16, 20, 16, 9, 4, 1, 0};
    plot.symbol = "s";
    plot.unit = "KPH";
    plot.percentiles = {{2.5, 52.5}, {50, 59.0}, {97.5, 66.0}};
    plot.threshold = 65;
    plot.nominal = 59.4;
    return plot;
}

// f and d as a fresh analysis gives them; t lowers the result as it grows;
// x as a record that kept neither the input's ends nor its unit.
SensitivityPlot speedSensitivity() {
    return {"s",
            "KPH",
            62.59,
            {{"f", 60.3, 64.8, 0.65, 0.75, ""},
             {"d", 59.68, 65.38, 20, 24, "m"},
             {"x", std::nullopt, 63.0, std::nullopt, std::nullopt, ""},
             {"t", 64.0, 61.0, 1, 3, "s"}}};
}

// Every text a layout prints, each with the box the layout says it covers.
std::vector<PlacedText> printedTexts(const AxisLayout& axis) {
    std::vector<PlacedText> texts = axis.ticks;
    texts.push_back(axis.title);
    return texts;
}

std::vector<PlacedText> printedTexts(const HistogramLayout& layout) {
    std::vector<PlacedText> texts = printedTexts(layout.axis);
    for (const PlacedLine& line : layout.lines)
        texts.push_back(line.label);
    return texts;
}

std::vector<PlacedText> printedTexts(const SensitivityLayout& layout) {
    std::vector<PlacedText> texts = printedTexts(layout.axis);
    texts.push_back(layout.nominalLabel);
    for (const SensitivityRowLayout& row : layout.rows)
        texts.insert(texts.end(), {row.symbol, row.lowText, row.highText});
    return texts;
}

// Each box is the one its text covers as drawn from its baseline, and no
// two boxes of printed texts intersect.
void expectNoOverprint(const std::vector<PlacedText>& texts, const QFontMetricsF& metrics) {
    std::vector<const PlacedText*> printed;
    for (const PlacedText& text : texts) {
        if (text.text.isEmpty())
            continue; // a tick value left out
        EXPECT_NEAR(text.box.left(), text.baseline.x(), 1e-9) << text.text.toStdString();
        EXPECT_NEAR(text.box.top(), text.baseline.y() - metrics.ascent(), 1e-9);
        EXPECT_NEAR(text.box.width(), metrics.horizontalAdvance(text.text), 1e-9);
        EXPECT_NEAR(text.box.height(), metrics.ascent() + metrics.descent(), 1e-9);
        printed.push_back(&text);
    }
    for (std::size_t i = 0; i < printed.size(); ++i)
        for (std::size_t j = i + 1; j < printed.size(); ++j)
            EXPECT_FALSE(printed[i]->box.intersects(printed[j]->box))
                << '"' << printed[i]->text.toStdString() << "\" over \""
                << printed[j]->text.toStdString() << '"';
}

TEST(ChartNumbers, RoundTicksAndShortLabels) {
    EXPECT_EQ(TickValues(50, 70), (std::vector<double>{50, 55, 60, 65, 70}));
    EXPECT_EQ(TickValues(57.58, 67.63), (std::vector<double>{58, 60, 62, 64, 66}));
    EXPECT_EQ(TickValues(0.61, 0.79), (std::vector<double>{0.65, 0.7, 0.75}));
    EXPECT_EQ(TickValues(-3, 12), (std::vector<double>{0, 5, 10}));
    EXPECT_FALSE(TickValues(42, 42).empty()); // all samples equal still get an axis
    const std::pair<double, const char*> labels[] = {
        {57.5085, "57.51"}, {0.65, "0.650"}, {1234.5, "1235"}, {0, "0.000"}, {2.5e-5, "2.5e-05"}};
    for (const auto& [value, text] : labels)
        EXPECT_EQ(ChartNumber(value).toStdString(), text) << value;
}

// Ticks end, increase and lie on or about the range for any pair of finite
// ends: a counter that stops moving past 2^53 once drew a range a few units in
// the last place wide for ever.
TEST(ChartNumbers, TicksEndForAnyFiniteEnds) {
    const double max = std::numeric_limits<double>::max();
    const double denormal = std::numeric_limits<double>::denorm_min();
    const auto ulpsAbove = [](double value, int ulps) {
        for (int i = 0; i < ulps; ++i)
            value = std::nextafter(value, std::numeric_limits<double>::infinity());
        return value;
    };
    struct Case {
        const char* name;
        double low, high;
        bool single; // drawn as one value
    };
    const Case cases[] = {
        {"a few ulps at 60", 60, ulpsAbove(60, 3), true},
        {"a few ulps at 6e15", 6e15, ulpsAbove(6e15, 4), true},
        {"a few ulps, negative", -1500, ulpsAbove(-1500, 2), true},
        {"equal ends", 42, 42, true},
        {"equal ends at zero", 0, 0, true},
        {"negative", -70, -50, false},
        {"huge", 1e300, 3e300, false},
        {"huge across zero", -1e300, 1e300, false},
        {"widest", -max, max, false},
        {"largest, equal", max, max, true},
        {"tiny", 1e-300, 3e-300, false},
        {"tiny, equal", 1e-300, 1e-300, true},
        {"subnormal", 0, denormal * 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<double> ticks = TickValues(c.low, c.high);
        ASSERT_FALSE(ticks.empty());
        EXPECT_LE(ticks.size(), 12u);
        for (std::size_t i = 0; i < ticks.size(); ++i) {
            EXPECT_TRUE(std::isfinite(ticks[i]));
            if (i > 0) {
                EXPECT_LT(ticks[i - 1], ticks[i]);
            }
        }
        if (c.single) {
            // The axis is widened around the value, so that the value sits
            // between ticks that differ in their first digits.
            // (Past the largest double there is no room: that axis ends on it.)
            EXPECT_LE(ticks.front(), c.low);
            if (c.high != max) {
                EXPECT_GE(ticks.back(), c.high);
            }
        } else {
            EXPECT_GE(ticks.size(), 2u);
            EXPECT_GE(ticks.front(), c.low);
            EXPECT_LE(ticks.back(), c.high);
        }
    }
    EXPECT_EQ(TickValues(-70, -50), (std::vector<double>{-70, -65, -60, -55, -50}));
    EXPECT_EQ(TickValues(1e300, 3e300),
              (std::vector<double>{1e300, 1.5e300, 2e300, 2.5e300, 3e300}));
    EXPECT_TRUE(TickValues(0, std::numeric_limits<double>::infinity()).empty());
}

// A histogram a few ulps wide (all samples of a result that does not depend
// on the varied input) is one bar on the value, its ticks labelled apart.
TEST_F(Plots, AHistogramAFewUlpsWideIsOneBarOnTheValue) {
    HistogramPlot plot;
    plot.low = 60;
    plot.high = std::nextafter(std::nextafter(60.0, 61.0), 61.0);
    plot.counts.assign(50, 0);
    plot.counts[0] = 6000;
    plot.counts[49] = 4000;
    plot.symbol = "Sa";
    plot.percentiles = {{2.5, 60}, {50, 60}, {97.5, plot.high}};
    const QRectF area(0, 0, 500, 200);
    const HistogramLayout layout = LayOutHistogram(plot, area, metrics());
    ASSERT_EQ(layout.bars.size(), 1u);
    EXPECT_NEAR(layout.bars[0].center().x(), layout.scale.x(60), 1e-9);
    EXPECT_NEAR(layout.bars[0].center().x(), layout.plot.center().x(), 1e-6);
    ASSERT_GE(layout.axis.ticks.size(), 2u);
    for (std::size_t i = 1; i < layout.axis.ticks.size(); ++i)
        EXPECT_NE(layout.axis.ticks[i - 1].text, layout.axis.ticks[i].text);
    for (const PlacedLine& line : layout.lines)
        EXPECT_TRUE(area.contains(QPointF(line.x, line.top)));

    // A stored histogram of any number of bins is laid out as a bounded number of bars.
    plot.high = 80;
    plot.counts.assign(1000000, 1);
    EXPECT_LE(LayOutHistogram(plot, area, metrics()).bars.size(), 500u);
}

TEST_F(Plots, HistogramBarsRunLowToHighAndLinesSitAtTheirValues) {
    const QRectF area(10, 20, 600, 240);
    const HistogramPlot plot = speedHistogram();
    const HistogramLayout layout = LayOutHistogram(plot, area, metrics());
    ASSERT_EQ(layout.bars.size(), plot.counts.size());
    for (std::size_t i = 1; i < layout.bars.size(); ++i)
        EXPECT_NEAR(layout.bars[i].left(), layout.bars[i - 1].right(), 1e-9);
    // The tallest bin fills the plot's height; an empty bin has none.
    EXPECT_NEAR(layout.bars[4].top(), layout.plot.top(), 1e-9);
    EXPECT_NEAR(layout.bars[9].height(), 0, 1e-9);
    EXPECT_NEAR(layout.bars[0].left(), layout.scale.x(50), 1e-9);
    EXPECT_NEAR(layout.bars[9].right(), layout.scale.x(70), 1e-9);

    // The median's label chooses its place first, the nominal's last.
    struct Expected {
        double value;
        PlacedLine::Style style;
        const char* label;
    };
    const Expected expected[] = {{59.0, PlacedLine::Style::Median, "50% 59.00"},
                                 {52.5, PlacedLine::Style::Percentile, "2.5% 52.50"},
                                 {66.0, PlacedLine::Style::Percentile, "97.5% 66.00"},
                                 {65, PlacedLine::Style::Threshold, "≥ 65"},
                                 {59.4, PlacedLine::Style::Nominal, "nominal 59.40"}};
    ASSERT_EQ(layout.lines.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const PlacedLine& line = layout.lines[i];
        const double fraction = (expected[i].value - 50) / 20;
        EXPECT_NEAR(line.x, layout.plot.left() + fraction * layout.plot.width(), 1e-9);
        EXPECT_EQ(line.style, expected[i].style);
        EXPECT_EQ(line.label.text.toStdString(), expected[i].label);
        EXPECT_EQ(line.beyond, PlacedLine::Beyond::No);
        EXPECT_LE(line.label.box.bottom(), layout.plot.top()) << "labels sit above the bars";
    }
    // The 2.5% label ends before its line, the 97.5% starts after it.
    EXPECT_LT(layout.lines[1].label.box.right(), layout.lines[1].x);
    EXPECT_GT(layout.lines[2].label.box.left(), layout.lines[2].x);
    EXPECT_EQ(layout.axis.title.text.toStdString(), "s (KPH)");
    EXPECT_GE(layout.axis.ticks.size(), 3u);
}

// A threshold a little beyond the samples widens the axis to show it; one far
// beyond leaves the axis to the samples and is marked at its end with its value.
TEST_F(Plots, AThresholdFarBeyondTheSamplesIsMarkedAtTheAxisEnd) {
    const QRectF area(0, 0, 400, 200);
    HistogramPlot plot = speedHistogram();
    plot.nominal.reset();
    plot.threshold = 76;
    HistogramLayout layout = LayOutHistogram(plot, area, metrics());
    EXPECT_EQ(layout.lines.back().beyond, PlacedLine::Beyond::No);
    EXPECT_NEAR(layout.lines.back().x, layout.plot.right(), 1e-9);
    EXPECT_LT(layout.bars.back().right(), layout.plot.right());

    struct Case {
        double threshold;
        PlacedLine::Beyond beyond;
        const char* label;
    };
    const Case cases[] = {{250, PlacedLine::Beyond::Above, "≥ 250 →"},
                          {-1000, PlacedLine::Beyond::Below, "← ≥ -1000"},
                          {1e300, PlacedLine::Beyond::Above, "≥ 1e+300 →"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        plot.threshold = c.threshold;
        layout = LayOutHistogram(plot, area, metrics());
        // The bars keep the whole width, as without a threshold.
        EXPECT_NEAR(layout.bars.front().left(), layout.plot.left(), 1e-9);
        EXPECT_NEAR(layout.bars.back().right(), layout.plot.right(), 1e-9);
        const PlacedLine& threshold = layout.lines.back();
        EXPECT_EQ(threshold.style, PlacedLine::Style::Threshold);
        EXPECT_EQ(threshold.beyond, c.beyond);
        EXPECT_NEAR(
            threshold.x,
            c.beyond == PlacedLine::Beyond::Above ? layout.plot.right() : layout.plot.left(), 1e-9);
        EXPECT_EQ(threshold.label.text.toStdString(), c.label);
        EXPECT_TRUE(area.contains(threshold.label.box));
    }
}

// The labels of the lines never print over one another, nor over the tick
// values and the axis title, however the samples lie and however narrow the
// chart: close labels move aside or go into a row of their own.
TEST_F(Plots, NoTwoLabelsOfAHistogramIntersect) {
    const auto with = [](double p2, double p50, double p97, std::optional<double> threshold,
                         std::optional<double> nominal) {
        HistogramPlot plot = speedHistogram();
        plot.percentiles = {{2.5, p2}, {50, p50}, {97.5, p97}};
        plot.threshold = threshold;
        plot.nominal = nominal;
        return plot;
    };
    HistogramPlot ulps = with(60, 60, std::nextafter(60.0, 61.0), 60, 60);
    ulps.low = 60;
    ulps.high = std::nextafter(60.0, 61.0);
    HistogramPlot huge = with(1.234561e12, 1.234565e12, 1.234569e12, 1.2345655e12, 1.234566e12);
    huge.low = 1.23456e12;
    huge.high = 1.23457e12;
    struct Case {
        const char* name;
        HistogramPlot plot;
        double width;
    };
    const Case cases[] = {
        {"bell, a window's width", speedHistogram(), 600},
        {"bell, narrow", speedHistogram(), 180},
        {"skewed: the median by the 97.5%", with(50.4, 68.8, 69.5, 69, 69.2), 300},
        {"skewed: the median by the 2.5%", with(50.3, 50.6, 69, 50.5, 50.4), 300},
        {"skewed and narrow", with(50.4, 68.8, 69.5, 69, 69.2), 150},
        {"every line on one value", with(60, 60, 60, 60, 60), 400},
        {"the threshold on the median", with(52.5, 59, 66, 59, std::nullopt), 300},
        {"the nominal on the 97.5%", with(52.5, 59, 66, std::nullopt, 66), 260},
        {"threshold and nominal far above", with(52.5, 59, 66, 250, 900), 260},
        {"threshold far below, nominal at the 2.5%", with(52.5, 59, 66, -100, 52.5), 260},
        {"a few ulps wide", ulps, 300},
        {"long numbers", huge, 220},
        {"long numbers, very narrow", huge, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QRectF area(10, 5, c.width, 240);
        const HistogramLayout layout = LayOutHistogram(c.plot, area, metrics());
        expectNoOverprint(printedTexts(layout), metrics());
        EXPECT_LE(layout.labelRows, static_cast<int>(layout.lines.size()));
        EXPECT_GT(layout.plot.height(), 0) << "the labels leave the bars room";
        for (const PlacedLine& line : layout.lines)
            EXPECT_LE(line.label.box.bottom(), layout.plot.top());
    }
}

// The placement itself: labels that are apart share a row where they want to
// be; one in the way moves aside a little, or takes the next row; none leaves
// the band where it fits.
TEST(LabelPlacement, ShiftsOrStacksAndNeverOverlaps) {
    const QSizeF label(60, 10);
    const LabelBand band{0, 500, 100, 12, 4, 8};
    struct Case {
        const char* name;
        std::vector<LabelWish> wishes;
        int rows;
        std::vector<double> lefts; // where each box starts
    };
    const Case cases[] = {
        {"apart",
         {{50, label, LabelSide::Centred},
          {250, label, LabelSide::Before},
          {400, label, LabelSide::After}},
         1,
         {20, 186, 404}},
        {"on one line",
         {{200, label, LabelSide::Centred}, {200, label, LabelSide::Centred}},
         2,
         {170, 170}},
        {"a little in the way: moved aside",
         {{100, label, LabelSide::Before}, {110, label, LabelSide::Centred}},
         1,
         {36, 104}},
        {"much in the way: the next row",
         {{100, label, LabelSide::Centred}, {110, label, LabelSide::Centred}},
         2,
         {70, 80}},
        {"at the band's ends",
         {{5, label, LabelSide::Centred}, {498, label, LabelSide::After}},
         1,
         {0, 440}},
        {"wider than the band", {{50, QSizeF(600, 10), LabelSide::Centred}}, 1, {0}},
        {"none", {}, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PlacedLabels placed = PlaceLabels(c.wishes, band);
        EXPECT_EQ(placed.rows, c.rows);
        ASSERT_EQ(placed.boxes.size(), c.wishes.size());
        for (std::size_t i = 0; i < placed.boxes.size(); ++i) {
            const QRectF& box = placed.boxes[i];
            EXPECT_NEAR(box.left(), c.lefts[i], 1e-9) << i;
            EXPECT_EQ(box.size(), c.wishes[i].size);
            EXPECT_GE(box.top(), band.top);
            EXPECT_LE(box.bottom(), band.top + band.rowHeight * placed.rows);
            if (box.width() <= band.right - band.left) {
                EXPECT_GE(box.left(), band.left);
                EXPECT_LE(box.right(), band.right);
            }
            for (std::size_t j = 0; j < i; ++j) {
                EXPECT_FALSE(box.intersects(placed.boxes[j])) << i << " over " << j;
                // Side by side in one row: never closer than the spacing.
                if (box.top() == placed.boxes[j].top()) {
                    EXPECT_GE(std::max(box.left() - placed.boxes[j].right(),
                                       placed.boxes[j].left() - box.right()),
                              band.spacing - 1e-9)
                        << i << " beside " << j;
                }
            }
        }
    }
}

// The height a chart of n rows is given, in the font's lines.
double sensitivityHeight(const SensitivityPlot& plot, const QFontMetricsF& metrics) {
    return metrics.height() *
           static_cast<double>(SensitivityQuarterLines(static_cast<int>(plot.inputs.size()))) / 4;
}

TEST_F(Plots, SensitivityPutsTheLargestSwingFirstAroundTheNominal) {
    const SensitivityPlot plot = speedSensitivity();
    const QRectF area(0, 0, 500, sensitivityHeight(plot, metrics()));
    const SensitivityLayout layout = LayOutSensitivity(plot, area, metrics());
    // d swings 5.7, f 4.5, t 3, x 0.41
    EXPECT_EQ(layout.order, (std::vector<int>{1, 0, 3, 2}));
    ASSERT_EQ(layout.rows.size(), 4u);
    EXPECT_EQ(layout.rows[0].symbol.text.toStdString(), "d");
    EXPECT_GT(layout.rows[0].bar.width(), layout.rows[1].bar.width());
    EXPECT_LT(layout.rows[0].bar.top(), layout.rows[1].bar.top());
    EXPECT_NEAR(layout.rows[0].bar.left(), layout.scale.x(59.68), 1e-9);
    EXPECT_NEAR(layout.rows[0].bar.right(), layout.scale.x(65.38), 1e-9);
    EXPECT_NEAR(layout.nominalX, layout.scale.x(62.59), 1e-9);
    // Each end says the input's value with its unit and the result it gives;
    // the smaller result on the left, whichever end of the input gives it.
    const std::pair<const char*, const char*> ends[] = {{"20 m → 59.68", "24 m → 65.38"},
                                                        {"0.65 → 60.30", "0.75 → 64.80"},
                                                        {"3 s → 61.00", "1 s → 64.00"},
                                                        {"no answer", "63.00"}};
    for (std::size_t r = 0; r < layout.rows.size(); ++r) {
        EXPECT_EQ(layout.rows[r].lowText.text.toStdString(), ends[r].first) << r;
        EXPECT_EQ(layout.rows[r].highText.text.toStdString(), ends[r].second) << r;
    }
    // An end without an answer: the bar runs from the nominal to the other end.
    EXPECT_NEAR(layout.rows[3].bar.left(), layout.nominalX, 1e-9);
    // An axis of the result under the rows, its title naming the unit.
    EXPECT_GE(layout.axis.y, layout.rows.back().bar.bottom());
    EXPECT_GE(layout.axis.ticks.size(), 2u);
    expectNoOverprint(printedTexts(layout), metrics());
    // The title says how the bars came about where there is room, and names
    // the result's unit in any width.
    const QRectF wide(0, 0, 2000, area.height());
    EXPECT_EQ(LayOutSensitivity(plot, wide, metrics()).axis.title.text.toStdString(),
              "s (KPH) with one input at its low or high value, the others nominal");
    for (const double width : {500.0, 280.0}) {
        const SensitivityLayout narrower =
            LayOutSensitivity(plot, QRectF(0, 0, width, area.height()), metrics());
        EXPECT_EQ(narrower.axis.title.text.left(7).toStdString(), "s (KPH)");
        EXPECT_LE(narrower.axis.title.box.width(), width);
        expectNoOverprint(printedTexts(narrower), metrics());
    }
}

// Painted into a picture, at a window's size and at a small one, neither
// chart leaves its rectangle (the picture's bounds hold every mark and text).
TEST_F(Plots, NothingIsDrawnOutsideTheRectangle) {
    const QRectF areas[] = {QRectF(30, 40, 640, 260), QRectF(5, 5, 260, 110)};
    for (const QRectF& area : areas) {
        QPicture histogram, sensitivity;
        {
            QPainter painter(&histogram);
            PaintHistogram(painter, speedHistogram(), area);
        }
        {
            QPainter painter(&sensitivity);
            PaintSensitivity(painter, speedSensitivity(), area);
        }
        for (const QPicture* picture : {&histogram, &sensitivity}) {
            ASSERT_FALSE(picture->boundingRect().isEmpty());
            EXPECT_TRUE(area.adjusted(-1, -1, 1, 1).contains(QRectF(picture->boundingRect())))
                << area.width() << ": " << picture->boundingRect().x() << ","
                << picture->boundingRect().y() << " " << picture->boundingRect().width() << "x"
                << picture->boundingRect().height();
        }
    }
}

// On an image, the bars are mid-grey where the layout puts them and the
// median line is dark at its value.
TEST_F(Plots, TheImageShowsGreyBarsAndADarkMedianLine) {
    QImage image(700, 320, QImage::Format_RGB32);
    image.fill(Qt::white);
    const QRectF area(20, 20, 660, 280);
    HistogramLayout layout;
    {
        QPainter painter(&image);
        PaintHistogram(painter, speedHistogram(), area);
        layout = LayOutHistogram(speedHistogram(), area, QFontMetricsF(painter.font(), &image));
    }
    // (bin 3, 56..58, has no line across it)
    EXPECT_EQ(image.pixelColor(layout.bars[3].center().toPoint()), QColor(160, 160, 160));
    const PlacedLine& median = layout.lines[0];
    const QPoint onMedian(static_cast<int>(median.x), static_cast<int>(layout.plot.top() + 5));
    EXPECT_LT(qGray(image.pixel(onMedian)), 80);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (!area.adjusted(-1, -1, 1, 1).contains(QPointF(x, y))) {
                ASSERT_EQ(image.pixel(x, y), qRgb(255, 255, 255)) << x << "," << y;
            }
        }
    }
}

// The charts of a fresh analysis and of the JSON it stores are the same.
TEST_F(Plots, AFreshAnalysisAndItsStoredJsonGiveTheSameCharts) {
    using namespace uncertainty;
    const FormulaState panel = testing::SkidPanel();
    const UncertaintyRequest request{panel,
                                     {{1, ParseDistribution("20..24", std::nullopt)},
                                      {2, ParseDistribution("0.65..0.75", std::nullopt)}},
                                     MonteCarloSettings{2000, 7, Threshold{true, 65}}};
    const UncertaintyResult result = Analyse(request);
    ASSERT_FALSE(result.outputs.empty());
    const auto fresh = HistogramOf(result.outputs.front());
    const auto stored = HistogramFromJson(RenderJsonObject(result));
    ASSERT_TRUE(fresh && stored);
    EXPECT_EQ(stored->counts, fresh->counts);
    EXPECT_EQ(stored->low, fresh->low);
    EXPECT_EQ(stored->high, fresh->high);
    ASSERT_EQ(stored->percentiles.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(stored->percentiles[i].percent, (std::vector<double>{2.5, 50, 97.5})[i]);
        EXPECT_EQ(stored->percentiles[i].value, fresh->percentiles[i].value);
    }
    EXPECT_EQ(stored->threshold, std::optional<double>(65));
    EXPECT_EQ(stored->nominal, fresh->nominal);
    EXPECT_TRUE(stored->nominal);
    EXPECT_TRUE(stored->thresholdAtOrAbove);
    EXPECT_EQ(stored->symbol, "s");
    EXPECT_EQ(stored->unit, "KPH");

    const auto freshBars = SensitivityOf(result, result.outputs.front());
    const auto storedBars = SensitivityFromJson(RenderJsonObject(result));
    ASSERT_TRUE(freshBars && storedBars);
    EXPECT_EQ(storedBars->nominal, freshBars->nominal);
    ASSERT_EQ(storedBars->inputs.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(storedBars->inputs[i].symbol, freshBars->inputs[i].symbol);
        EXPECT_EQ(storedBars->inputs[i].atLow, freshBars->inputs[i].atLow);
        EXPECT_EQ(storedBars->inputs[i].atHigh, freshBars->inputs[i].atHigh);
        EXPECT_EQ(storedBars->inputs[i].low, freshBars->inputs[i].low);
        EXPECT_EQ(storedBars->inputs[i].high, freshBars->inputs[i].high);
        EXPECT_EQ(storedBars->inputs[i].unit, freshBars->inputs[i].unit);
    }
    EXPECT_EQ(freshBars->inputs[0].low, std::optional<double>(20));
    EXPECT_EQ(freshBars->inputs[0].unit, "m");
    EXPECT_EQ(freshBars->inputs[1].unit, "");
}

// A record stored before the inputs' units (or their ends) were kept still
// draws its chart, without them; a unit label of blanks is no unit.
TEST(ChartsFromJson, OlderRecordsDrawWithoutWhatTheyDidNotKeep) {
    const std::string range = R"("range":{"symbol":"s","unit":"KPH","nominal":62.5},)";
    const std::string row = R"({"slot":1,"symbol":"d","result_at_low":59.6,"result_at_high":65.3)";
    struct Case {
        const char* name;
        std::string json;
        std::optional<double> low;
        std::string unit;
    };
    const Case cases[] = {
        {"units and ends kept",
         "{" + range + R"("varied":[{"slot":1,"unit":"m"}],"sensitivity":{"inputs":[)" + row +
             R"(,"low":20,"high":24}]}})",
         20, "m"},
        {"no unit kept",
         "{" + range + R"("varied":[{"slot":1}],"sensitivity":{"inputs":[)" + row +
             R"(,"low":20,"high":24}]}})",
         20, ""},
        {"a blank unit",
         "{" + range + R"("varied":[{"slot":1,"unit":" "}],"sensitivity":{"inputs":[)" + row +
             R"(,"low":20,"high":24}]}})",
         20, ""},
        {"no varied list, no ends", "{" + range + R"("sensitivity":{"inputs":[)" + row + "}]}}",
         std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto plot = SensitivityFromJson(c.json);
        ASSERT_TRUE(plot);
        ASSERT_EQ(plot->inputs.size(), 1u);
        EXPECT_EQ(plot->inputs[0].low, c.low);
        EXPECT_EQ(plot->inputs[0].unit, c.unit);
        EXPECT_EQ(plot->unit, "KPH");
    }
}

TEST(ChartsFromJson, TextsWithoutFiguresGiveNoChart) {
    for (const char* json :
         {"", "{not json", "[]", "{}", R"({"range":null,"monte_carlo":null,"sensitivity":null})",
          R"({"monte_carlo":{"histogram":{"low":null,"high":null,"counts":[]}}})"}) {
        EXPECT_FALSE(HistogramFromJson(json)) << json;
        EXPECT_FALSE(SensitivityFromJson(json)) << json;
    }
}

// A stored text draws a bounded chart whatever it holds: rows for twelve
// boxes at most, labels cut with an ellipsis.
TEST(ChartsFromJson, StoredListsAndLabelsAreBounded) {
    std::string rows;
    for (int i = 0; i < 10000; ++i)
        rows +=
            std::string(i ? "," : "") + R"({"symbol":"d","result_at_low":59,"result_at_high":65})";
    const std::string json = R"({"range":{"symbol":")" + std::string(50000, 's') +
                             R"(","unit":"KPH","nominal":62},"sensitivity":{"inputs":[)" + rows +
                             "]}}";
    const auto plot = SensitivityFromJson(json);
    ASSERT_TRUE(plot);
    EXPECT_EQ(plot->inputs.size(), 12u);
    EXPECT_LE(plot->symbol.size(), 1100u);
    EXPECT_EQ(plot->symbol.substr(plot->symbol.size() - 3), "\xE2\x80\xA6");
}

} // namespace
} // namespace velquor::plots
