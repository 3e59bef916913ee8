/*
 * Checks the two diagram painters on analysed crossings, each test running once per painter. One
 * test records the painting in a QPicture and compares its bounds with the rectangle given; the
 * other saves PDF and SVG files and searches their bytes for embedded images.
 */
#include "plots/ChartFile.h"
#include "timedistance/Builders.h"
#include "timedistance/render/Diagrams.h"

#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPicture>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velquor::timedistance::render {
namespace {

using namespace test;

void EnsureApplication() {
    if (QGuiApplication::instance())
        return;
    // Static because QGuiApplication keeps a reference to `argc` and uses `argv` for its whole
    // life. Later calls return early, as Qt allows one application object.
    static int argc = 1;
    static char name[] = "velquor_timedistance_diagram_tests";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
}

using Painter = void (*)(QPainter&, const Analysis&, const DiagramUnits&, const QRectF&,
                         const std::vector<Band>&);

struct DiagramCase {
    const char* name;
    Painter paint;
};

class DiagramTest : public ::testing::TestWithParam<DiagramCase> {
protected:
    void SetUp() override { EnsureApplication(); }
    // The worked example, and one that does not stop at the limit (the
    // alternative line runs past the conflict point).
    std::vector<Analysis> analyses() const {
        // At 50 KPH the second car needs 13.89 m of reaction and 14.05 m of braking, 27.93 m in
        // all, but has 23.28 m.
        return {Analyse(Crossing(30, 1.5, 0.7, 15, 50)), Analyse(Crossing(40, 1.0, 0.7, 8, 50, 6, 4, 0.3))};
    }
};

// Whatever the scenario and however small the rectangle, nothing is painted
// outside it (one too small for the axes stays empty).
TEST_P(DiagramTest, PaintsNothingOutsideItsRectangle) {
    // With a range, the bands too.
    Scenario varied = Crossing(30, 1.5, 0.7, 15, 50);
    // Only the car's reaction time varies. The bands come from this first scenario and are also
    // painted over the second analysis.
    varied.users[0].phases[0].time->spread = uncertainty::ParseDistribution("1.0..2.5", std::nullopt);
    const std::vector<Band> bands = RunMonteCarlo(varied, 500, 1).bands;
    for (const Analysis& analysis : analyses())
        for (const QRectF area : {QRectF(10, 20, 640, 400), QRectF(0, 0, 320, 200), QRectF(5, 5, 90, 60)}) {
            QPicture picture;
            QPainter painter(&picture);
            GetParam().paint(painter, analysis, DiagramUnits{}, area, bands);
            // Ends the recording before its bounds are read.
            painter.end();
            const QRectF drawn = picture.boundingRect();
            // Only the 90 by 60 area may stay empty; an empty drawing in the wider ones fails
            // below.
            if (drawn.isEmpty() && area.width() < 100)
                continue;
            // Half a unit of slack on each side: for the first area, x may run from 9.5 to 650.5.
            EXPECT_TRUE(area.adjusted(-0.5, -0.5, 0.5, 0.5).contains(drawn))
                << GetParam().name << ": " << drawn.x() << "," << drawn.y() << " " << drawn.width() << "x"
                << drawn.height() << " outside " << area.width() << "x" << area.height();
            EXPECT_GT(drawn.width() * drawn.height(), 0) << GetParam().name;
        }
}

// A PDF and an SVG of the diagram hold vectors and text, never a bitmap.
TEST_P(DiagramTest, IsWrittenAsVectors) {
    const Analysis analysis = analyses().front();
    QTemporaryDir dir;
    for (const char* file : {"diagram.pdf", "diagram.svg"}) {
        const QString path = dir.filePath(file);
        ASSERT_TRUE(plots::SaveChart(
            [&](QPainter& p, const QRectF& area) { GetParam().paint(p, analysis, DiagramUnits{}, area, {}); },
            QSizeF(640, 400), QGuiApplication::font(), path.toStdString()));
        QFile written(path);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        const QByteArray content = written.readAll();
        // Keeps the image search from passing on a nearly empty file.
        EXPECT_GT(content.size(), 1000) << file;
        EXPECT_FALSE(content.contains("/Subtype /Image") || content.contains("<image")) << file;
    }
}

// GoogleTest takes no hyphen in a test name, hence the mapping. A third case would also be named
// "SpeedTime" and clash, so it needs its own branch.
INSTANTIATE_TEST_SUITE_P(TimeDistance, DiagramTest,
                         ::testing::Values(DiagramCase{"time-space", PaintTimeSpace},
                                           DiagramCase{"speed-time", PaintSpeedTime}),
                         [](const auto& info) { return std::string(info.param.name == std::string("time-space") ? "TimeSpace" : "SpeedTime"); });

} // namespace
} // namespace velquor::timedistance::render
