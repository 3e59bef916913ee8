/*
 * Feeds a synthetic braking record through the analysis and checks where the two precrash charts
 * put their ink and what numbers they carry. Braking builds CSV text and reads it into a table,
 * Analyse derives the answers, and SpeedTimeOf and DistanceTimeOf turn these into the data the
 * Paint functions draw. Extents are checked on a recorded QPicture, the brake track on the pixels
 * of a QImage. Every test uses the fixture, so a Qt application exists before any painting.
 */
#include "plots/PrecrashPlots.h"
#include "base/LocaleFreeNumber.h"
#include "precrash/Answers.h"
#include "precrash/TableReader.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPicture>

#include <gtest/gtest.h>

namespace velquor::plots {
namespace {

void EnsureApplication() {
    // Qt refers to argc and argv for as long as the application object lives, so they are static.
    // A process may hold only one such object, so later calls reuse it.
    static int argc = 1;
    static char name[] = "velquor_plots_tests";
    static char* argv[] = {name, nullptr};
    if (!QGuiApplication::instance())
        new QGuiApplication(argc, argv);
}

// Braking from 72 km/h at -2 s, brake on from -1.5 s, accelerator released.
precrash::PrecrashTable Braking(const char* brakeColumn) {
    // brakeColumn is indexed from 0 to 10, one character per sample, so it needs at least eleven.
    // Index 7 is the sample at -5 + 0.5 * 7 = -1.5 s.
    std::string text = "Time (sec),Speed (KPH),Service brake,Accelerator (%)\n";
    const char* speeds[] = {"72", "72", "72", "72", "72", "72", "72", "60", "47", "35", "23"};
    for (int i = 0; i <= 10; ++i)
        text += ShortestText(-5.0 + 0.5 * i) + "," + speeds[i] + "," + brakeColumn[i] + "," +
                (i < 4 ? "20" : "0") + "\n";
    auto result = precrash::ReadPrecrashTable(text, {});
    EXPECT_TRUE(result.table);
    return *result.table;
}

class PrecrashPlots : public ::testing::Test {
protected:
    void SetUp() override { EnsureApplication(); }
};

TEST_F(PrecrashPlots, NothingIsDrawnOutsideTheRectangle) {
    const precrash::PrecrashTable table = Braking("00000001111");
    const precrash::Answers answers = precrash::Analyse(table, {}, {});
    for (const QRectF& area :
         {QRectF(10, 20, 600, 400), QRectF(0, 0, 120, 90), QRectF(-50, 300, 2000, 160)}) {
        for (int chart = 0; chart < 2; ++chart) {
            QPicture picture;
            QPainter painter(&picture);
            if (chart == 0)
                PaintSpeedTime(painter, SpeedTimeOf(table, answers), area);
            else
                PaintDistanceTime(painter, DistanceTimeOf(answers), area);
            painter.end();
            // The recorded bounds are in whole units, so one unit of slack on each side allows for
            // rounding.
            EXPECT_TRUE(area.adjusted(-1, -1, 1, 1).contains(QRectF(picture.boundingRect())))
                << "chart " << chart << " in " << area.width() << " x " << area.height();
        }
    }
}

// The pixels the brake track fills (its mid grey) in a painted image.
std::vector<int> BrakeFillColumns(const precrash::PrecrashTable& table, QImage& image) {
    // A caller may paint the same image twice, so earlier ink must go first.
    image.fill(Qt::white);
    QPainter painter(&image);
    PaintSpeedTime(painter, SpeedTimeOf(table, precrash::Analyse(table, {}, {})),
                   QRectF(20, 20, image.width() - 40, image.height() - 40));
    painter.end();
    // Inside a filled bar, not the grey edge of a smoothed letter: a pixel
    // whose whole 3 x 3 neighbourhood has the fill's colour.
    auto filled = [&image](int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (image.pixelColor(x + dx, y + dy) != QColor(120, 120, 120))
                    return false;
        return true;
    };
    std::vector<int> columns;
    // Stopping one pixel short of each edge keeps the 3 x 3 neighbourhood inside the image. A
    // column is added once per filled pixel, row by row, so the result has repeats and is not
    // sorted.
    for (int y = 1; y + 1 < image.height(); ++y)
        for (int x = 1; x + 1 < image.width(); ++x)
            if (filled(x, y))
                columns.push_back(x);
    return columns;
}

TEST_F(PrecrashPlots, TheBrakeTrackIsFilledOnlyWhereTheBrakeWasOn) {
    QImage image(800, 500, QImage::Format_RGB32);
    EXPECT_TRUE(BrakeFillColumns(Braking("00000000000"), image).empty());
    // On over the last four samples: the fill starts past the middle of the
    // time axis (-1.75 s of -5 .. 0) and every pixel round the chart stays white.
    const std::vector<int> columns = BrakeFillColumns(Braking("00000001111"), image);
    ASSERT_FALSE(columns.empty());
    EXPECT_GT(*std::min_element(columns.begin(), columns.end()), image.width() / 2);
    // The chart spans y = 20 to 480 of 500, so the rows read are 0, 19, 481 and 499.
    for (int x = 0; x < image.width(); ++x)
        for (int y : {0, 19, image.height() - 19, image.height() - 1})
            ASSERT_EQ(image.pixelColor(x, y), QColor(Qt::white)) << x << ", " << y;
}

TEST_F(PrecrashPlots, TheDataCarryTheBandsInTheTablesUnit) {
    const precrash::PrecrashTable table = Braking("00000001111");
    const precrash::Answers answers = precrash::Analyse(table, {}, {});
    const SpeedTimePlot speed = SpeedTimeOf(table, answers);
    EXPECT_EQ(speed.speed.title, "speed (km/h)");
    // The last sample is 23 km/h and the default tolerance is 1 km/h either way, hence 22 and 24.
    EXPECT_NEAR(speed.speed.value.back(), 23, 1e-12);
    EXPECT_NEAR(speed.speed.low.back(), 22, 1e-12);
    EXPECT_NEAR(speed.speed.high.back(), 24, 1e-12);
    EXPECT_EQ(speed.brake, table.serviceBrake);
    const BandedSeries distance = DistanceTimeOf(answers);
    ASSERT_EQ(distance.time.size(), answers.positions.size());
    EXPECT_DOUBLE_EQ(distance.low.front(), answers.positions.front().position.low);
}

} // namespace
} // namespace velquor::plots
