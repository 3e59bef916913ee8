#pragma once

#include "timedistance/Avoidance.h"
#include "timedistance/Uncertain.h"

#include <string>

class QPainter;
class QRectF;

// The time–space and speed–time diagrams of a time–distance analysis, painted
// as vectors into any QPainter (a PDF page, an SVG, a picture), everything
// inside the rectangle they are given.
namespace velquor::timedistance::render {

// The units the figures are shown in: speeds typed (KPH, MPH) and distances.
struct DiagramUnits {
    std::string speed = "KPH";
    double speedScale = 1 / 3.6; // typed unit → base unit
    std::string distance = "m";
};

// Position against time for each road user (0 at the conflict point and the
// impact), the conflict zone shaded, the perception point and each phase
// boundary marked, the vehicle at the alternative speed dashed; with bands
// (one per road user), the 2.5–97.5% band of each shaded around its line.
void PaintTimeSpace(QPainter& painter, const Analysis& analysis, const DiagramUnits& units,
                    const QRectF& area, const std::vector<Band>& bands = {});

// Speed against time for each road user, the alternative speed dashed.
void PaintSpeedTime(QPainter& painter, const Analysis& analysis, const DiagramUnits& units,
                    const QRectF& area, const std::vector<Band>& bands = {});

} // namespace velquor::timedistance::render
