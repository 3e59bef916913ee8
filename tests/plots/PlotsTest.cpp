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
    static int argc = 1;
    static char name[] = "velquor_plots_tests";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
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
    return plot;
}

SensitivityPlot speedSensitivity() {
    return {"s", "KPH", 62.59, {{"f", 60.3, 64.8}, {"d", 59.68, 65.38}, {"x", std::nullopt, 63.0}}};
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
    ASSERT_GE(layout.ticks.size(), 2u);
    for (std::size_t i = 1; i < layout.ticks.size(); ++i)
        EXPECT_NE(layout.ticks[i - 1].text, layout.ticks[i].text);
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

    ASSERT_EQ(layout.lines.size(), 4u);
    const double values[] = {52.5, 59.0, 66.0, 65};
    for (std::size_t i = 0; i < 4; ++i) {
        const double fraction = (values[i] - 50) / 20;
        EXPECT_NEAR(layout.lines[i].x, layout.plot.left() + fraction * layout.plot.width(), 1e-9);
    }
    EXPECT_EQ(layout.lines[0].label.text.toStdString(), "2.5% 52.50");
    EXPECT_EQ(layout.lines[1].label.text.toStdString(), "50% 59.00");
    EXPECT_EQ(layout.lines[3].style, PlacedLine::Style::Threshold);
    EXPECT_EQ(layout.lines[3].label.text.toStdString(), "≥ 65");
    EXPECT_EQ(layout.axisLabel.text.toStdString(), "s (KPH)");
    EXPECT_GE(layout.ticks.size(), 3u);
}

TEST_F(Plots, AThresholdOutsideTheSamplesWidensTheAxis) {
    HistogramPlot plot = speedHistogram();
    plot.threshold = 80;
    const HistogramLayout layout = LayOutHistogram(plot, QRectF(0, 0, 400, 200), metrics());
    EXPECT_NEAR(layout.lines.back().x, layout.plot.right(), 1e-9);
    EXPECT_LT(layout.bars.back().right(), layout.plot.right());
}

TEST_F(Plots, SensitivityPutsTheLargestSwingFirstAroundTheNominal) {
    const QRectF area(0, 0, 500, 160);
    const SensitivityLayout layout = LayOutSensitivity(speedSensitivity(), area, metrics());
    EXPECT_EQ(layout.order, (std::vector<int>{1, 0, 2})); // d swings 5.7, f 4.5, x 0.41
    ASSERT_EQ(layout.rows.size(), 3u);
    EXPECT_EQ(layout.rows[0].symbol.text.toStdString(), "d");
    EXPECT_GT(layout.rows[0].bar.width(), layout.rows[1].bar.width());
    EXPECT_LT(layout.rows[0].bar.top(), layout.rows[1].bar.top());
    EXPECT_NEAR(layout.rows[0].bar.left(), layout.scale.x(59.68), 1e-9);
    EXPECT_NEAR(layout.rows[0].bar.right(), layout.scale.x(65.38), 1e-9);
    EXPECT_EQ(layout.rows[0].lowText.text.toStdString(), "59.68");
    EXPECT_EQ(layout.rows[0].highText.text.toStdString(), "65.38");
    EXPECT_NEAR(layout.nominalX, layout.scale.x(62.59), 1e-9);
    // An end without an answer: the bar runs from the nominal to the other end.
    EXPECT_NEAR(layout.rows[2].bar.left(), layout.nominalX, 1e-9);
    EXPECT_EQ(layout.rows[2].lowText.text.toStdString(), "no answer");
    EXPECT_EQ(layout.rows[2].highText.text.toStdString(), "63.00");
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
    const PlacedLine& median = layout.lines[1];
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
