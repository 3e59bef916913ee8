/*
 * Saves one fixed histogram under several file names and judges the result by the bytes on disk.
 * Each case carries a name, the format it should select and the file's opening bytes; the test
 * saves into a temporary folder, reads the file back and looks further into the SVG's text or the
 * PNG's pixels. Qt needs its application object before text is painted, so ensureApplication has
 * to run first.
 */
#include "plots/ChartFile.h"
#include "plots/Plots.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velquor::plots {
namespace {

// The charts' tests in this program may have made the application already.
void ensureApplication() {
    if (QGuiApplication::instance())
        return;
    // Qt keeps references to argc and argv, so they must live as long as the application; locals
    // would dangle after the return.
    static int argc = 1;
    static char name[] = "velquor_chart_file_tests";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
}

// Ten bins over 50 to 70 are 2 wide each, so the tallest, with 20, covers 58 to 60 and holds the
// median of 59.
HistogramPlot histogram() {
    HistogramPlot plot;
    plot.low = 50;
    plot.high = 70;
    plot.counts = {1, 4, 9, 16, 20, 16, 9, 4, 1, 0};
    plot.symbol = "s";
    plot.unit = "KPH";
    plot.percentiles = {{2.5, 52.5}, {50, 59.0}, {97.5, 66.0}};
    plot.nominal = 59.4;
    return plot;
}

// A file that cannot be opened reads as empty, which then fails the check of its first bytes.
QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct FormatCase {
    const char* name;
    const char* file;
    ChartFormat format;
    const char* starts; // the file's first bytes
};

class ChartFileTest : public ::testing::TestWithParam<FormatCase> {
protected:
    void SetUp() override { ensureApplication(); }
};

// Each kind is written as its name asks, the chart's text in it.
TEST_P(ChartFileTest, WritesTheKindItsNameAsks) {
    const FormatCase& c = GetParam();
    EXPECT_EQ(ChartFormatOf(c.file), c.format);
    QTemporaryDir dir;
    const QString path = dir.filePath(c.file);
    const HistogramPlot plot = histogram();
    ASSERT_TRUE(SaveChart(
        [&plot](QPainter& painter, const QRectF& area) { PaintHistogram(painter, plot, area); },
        QSizeF(400, 250), QFont(), path.toStdString()));
    const QByteArray bytes = contentOf(path);
    EXPECT_TRUE(bytes.startsWith(c.starts)) << bytes.left(16).toStdString();
    if (c.format == ChartFormat::Svg) {
        EXPECT_TRUE(bytes.contains("KPH")); // the axis's unit, as text
    }
    if (c.format == ChartFormat::Png) {
        const QImage image(path);
        // 400 by 250 doubled in each direction.
        EXPECT_EQ(image.size(), QSize(800, 500)); // twice the pixels shown
        int dark = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                dark += qGray(image.pixel(x, y)) < 100;
        EXPECT_GT(dark, 1000); // bars, axis and text were painted
    }
}

// Mixed-case names show that the extension's case does not matter, and chart.gif that an unknown
// one falls back to PNG.
INSTANTIATE_TEST_SUITE_P(
    Formats, ChartFileTest,
    ::testing::Values(FormatCase{"Png", "chart.png", ChartFormat::Png, "\x89PNG"},
                      FormatCase{"PngAnyCase", "chart.PNG", ChartFormat::Png, "\x89PNG"},
                      FormatCase{"Svg", "chart.svg", ChartFormat::Svg, "<?xml"},
                      FormatCase{"Pdf", "chart.Pdf", ChartFormat::Pdf, "%PDF"},
                      FormatCase{"OtherExtensionIsPng", "chart.gif", ChartFormat::Png, "\x89PNG"}),
    [](const ::testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });

TEST(ChartFile, AFileThatCannotBeMadeIsRefused) {
    ensureApplication();
    QTemporaryDir dir;
    // The temporary folder exists but its subfolder does not, so SaveChart has to report the
    // failure instead of creating the folder.
    const std::string path = dir.filePath("no-such-folder/chart.svg").toStdString();
    EXPECT_FALSE(SaveChart([](QPainter&, const QRectF&) {}, QSizeF(10, 10), QFont(), path));
}

} // namespace
} // namespace velquor::plots
