/*
 * Writes the time–space and speed–time diagrams of a finished analysis, each to its own file and
 * only when a path for it is given. Both go through one helper that saves the chart and reports it
 * on the output stream. The application's font is used, so a GUI application object must exist
 * before the call.
 */
#include "cli/TimelineDiagrams.h"

#include "cli/Args.h"
#include "cli/TimelineScenario.h"
#include "plots/ChartFile.h"
#include "timedistance/render/Diagrams.h"

#include <QFont>
#include <QGuiApplication>

#include <ostream>

namespace velquor::cli {

namespace render = velquor::timedistance::render;

namespace {

// The size a diagram is drawn at, in device-independent pixels: a page's
// width, a little under two thirds of it high.
const QSizeF kDiagramSize(640, 400);

// Throws when the chart cannot be saved, so the line on `out` appears only for a diagram that was
// written.
void Write(const plots::ChartPainter& paint, const std::string& path, const char* what, std::ostream& out) {
    if (!plots::SaveChart(paint, kDiagramSize, QGuiApplication::font(), path))
        throw Failure("cannot write " + path);
    out << "The " << what << " diagram written to " << path << "\n";
}

} // namespace

void WriteTimelineDiagrams(const timedistance::Analysis& analysis, Units units,
                           const std::optional<std::string>& timeSpace,
                           const std::optional<std::string>& speedTime,
                           const std::vector<timedistance::Band>& bands, std::ostream& out) {
    // The unit names and the speed scale are fixed once here, so both diagrams show the same
    // units.
    const render::DiagramUnits shown{SpeedUnit(units), SpeedScale(units), DistanceUnit(units)};
    if (timeSpace)
        Write([&](QPainter& p, const QRectF& area) { render::PaintTimeSpace(p, analysis, shown, area, bands); },
              *timeSpace, "time–space", out);
    // Comes second, so if it fails the time–space file is already written and stays.
    if (speedTime)
        Write([&](QPainter& p, const QRectF& area) { render::PaintSpeedTime(p, analysis, shown, area, bands); },
              *speedTime, "speed–time", out);
}

} // namespace velquor::cli
