/*
 * Turns a time–distance analysis into two charts, position against time and speed against time,
 * and paints them with QPainter. Each public function fills a Chart in data units: Lines gives the
 * curves, AddShades adds the uncertainty bands, and markers are added last. PaintChart then does
 * all the layout and drawing and knows nothing of the analysis. Speeds must therefore be divided
 * by the unit scale before they enter a Chart, while positions go in unchanged.
 */
#include "timedistance/render/Diagrams.h"

#include "plots/PlotLayout.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <limits>

namespace velquor::timedistance::render {

namespace {

const QColor kInk(0, 0, 0);
const QColor kOther(90, 90, 90);
const QColor kZone(225, 225, 225);
const QColor kBand(120, 120, 120, 70); // see-through, so a zone under it shows

// A line of the chart in data units (x time, y position or speed).
struct Series {
    QString name;
    std::vector<QPointF> points;
    QColor colour = kInk;
    Qt::PenStyle style = Qt::SolidLine;
    double width = 1.5;
    bool legendOnly = false; // names the bands' shade in the legend
};

// An area between two lines of equal times: low along, high back.
struct Shade {
    std::vector<QPointF> low, high;
};

// The position is in data units like the series' points; an empty label draws no text.
struct Marker {
    QPointF at;
    bool filled = false;
    QString label;
};

struct Chart {
    QString xTitle, yTitle;
    std::vector<Series> series;
    std::vector<Marker> markers;
    // The smaller y must come first, since PaintChart takes the second value as the top edge.
    std::optional<std::pair<double, double>> band; // y from..to, shaded across
    QString bandLabel;
    std::vector<Shade> shades;
};

// Starts inverted, so the first finite value sets both ends. Infinite and NaN values are skipped,
// because one of them would spoil the scale of the whole axis.
struct Range {
    double low = std::numeric_limits<double>::infinity();
    double high = -std::numeric_limits<double>::infinity();
    void add(double v) {
        if (std::isfinite(v))
            low = std::min(low, v), high = std::max(high, v);
    }
};

// An axis range with a little room around the data (a marker at its end
// stays whole), widened to its round ticks, never empty.
std::pair<Range, std::vector<double>> Rounded(Range r) {
    // A single value 5 would give an axis of no width; it becomes 4 to 6 here, and 3.92 to 6.08
    // once the room is added.
    if (!(r.high > r.low))
        r.low -= 1, r.high += 1;
    const double room = (r.high - r.low) * 0.04;
    r.low -= room, r.high += room;
    const std::vector<double> ticks = plots::TickValues(r.low, r.high, 6);
    if (!ticks.empty())
        r.low = std::min(r.low, ticks.front()), r.high = std::max(r.high, ticks.back());
    return {r, ticks};
}

// Works in two passes: it first measures ranges, legend rows and tick labels to find the plot
// rectangle, then paints from back to front, so later items cover earlier ones.
void PaintChart(QPainter& painter, const Chart& chart, const QRectF& area) {
    const QFontMetricsF metrics(painter.font(), painter.device());
    const double line = metrics.height();

    // Lines, the zone and the shades set the axes. Markers do not widen them, so a marker outside
    // these ranges is cut off by the clip.
    Range xs, ys;
    for (const Series& s : chart.series)
        for (const QPointF& p : s.points)
            xs.add(p.x()), ys.add(p.y());
    if (chart.band)
        ys.add(chart.band->first), ys.add(chart.band->second);
    for (const Shade& shade : chart.shades)
        for (const auto* side : {&shade.low, &shade.high})
            for (const QPointF& p : *side)
                xs.add(p.x()), ys.add(p.y());
    const auto [xRange, xTicks] = Rounded(xs);
    const auto [yRange, yTicks] = Rounded(ys);

    // The legend in rows above the plot, each entry a sample of its line and its name.
    struct Entry {
        // Points into chart.series, which stays unchanged for the whole call.
        const Series* series;
        QPointF at; // the line sample's left end, on the text's middle
    };
    std::vector<Entry> legend;
    double legendX = area.left() + line * 1.5, legendRow = 0;
    for (const Series& s : chart.series) {
        // Room for the sample and its gap (1.8 line heights), the name, and one line height before
        // the next entry. With a line height of 10 and a name 50 wide that is 78.
        const double w = line * 1.8 + metrics.horizontalAdvance(s.name) + line;
        // Wraps only when the row already holds an entry, so a name wider than the area does not
        // leave an empty row before it.
        if (legendX + w > area.right() && legendX > area.left() + line * 1.5)
            legendX = area.left() + line * 1.5, legendRow += 1;
        legend.push_back({&s, QPointF(legendX, area.top() + line * (legendRow + 0.5))});
        legendX += w;
    }
    // Rows count from 0: one row takes 1.5 line heights, two take 2.5.
    const double legendHeight = line * (legendRow + 1.5);

    double labelWidth = 0;
    for (double v : yTicks)
        labelWidth = std::max(labelWidth, metrics.horizontalAdvance(plots::SettingNumber(v)));
    // Room for the legend above, the y title and tick labels to the left, and
    // the ticks and x title below.
    const QRectF plot(area.left() + line * 1.5 + labelWidth + line / 2, area.top() + legendHeight, 0, 0);
    QRectF inner(plot.topLeft(), QPointF(area.right() - line, area.bottom() - line * 2.6));
    // Too little room for a plot paints nothing. This returns before the save below, so the
    // painter's state stays balanced.
    if (inner.width() <= 0 || inner.height() <= 0)
        return;
    const plots::ValueScale x{xRange.low, xRange.high, inner.left(), inner.right()};
    // Low maps to the bottom edge because QPainter's y grows downwards.
    const plots::ValueScale y{yRange.low, yRange.high, inner.bottom(), inner.top()};
    auto map = [&](const QPointF& p) { return QPointF(x.x(p.x()), y.x(p.y())); };

    // Paired with the restore at the end, which gives the caller back its pen, brush, clip and
    // render hints.
    painter.save();
    if (chart.band) {
        const QRectF band(QPointF(inner.left(), y.x(chart.band->second)),
                          QPointF(inner.right(), y.x(chart.band->first)));
        // The clip to the plot is set only later, so the rectangle is cut to it here; painting it
        // first keeps the grid visible on top.
        painter.fillRect(band.intersected(inner), kZone);
    }
    // Grid and axes.
    painter.setPen(QPen(QColor(200, 200, 200), 0.5));
    for (double v : xTicks)
        painter.drawLine(QPointF(x.x(v), inner.top()), QPointF(x.x(v), inner.bottom()));
    for (double v : yTicks)
        painter.drawLine(QPointF(inner.left(), y.x(v)), QPointF(inner.right(), y.x(v)));
    painter.setPen(QPen(kInk, 1));
    painter.drawRect(inner);
    for (double v : xTicks) {
        const QString text = plots::SettingNumber(v);
        painter.drawText(QPointF(x.x(v) - metrics.horizontalAdvance(text) / 2, inner.bottom() + line), text);
    }
    for (double v : yTicks) {
        const QString text = plots::SettingNumber(v);
        // drawText places the baseline, so the text is lowered to centre it on its tick: an ascent
        // of 8 and a descent of 2 move it down by 3.
        painter.drawText(QPointF(inner.left() - line / 4 - metrics.horizontalAdvance(text),
                                 y.x(v) + metrics.ascent() / 2 - metrics.descent() / 2),
                         text);
    }
    painter.drawText(QPointF(inner.center().x() - metrics.horizontalAdvance(chart.xTitle) / 2,
                             area.bottom() - metrics.descent() - line * 0.2),
                     chart.xTitle);
    painter.save();
    // After the turn the text runs upwards, so it starts half its length below the middle, and its
    // baseline lies one ascent in from the left edge.
    painter.translate(area.left() + metrics.ascent(), inner.center().y() + metrics.horizontalAdvance(chart.yTitle) / 2);
    painter.rotate(-90);
    painter.drawText(QPointF(0, 0), chart.yTitle);
    painter.restore();

    // The lines and marks, kept inside the plot.
    painter.setClipRect(inner);
    painter.setRenderHint(QPainter::Antialiasing);
    for (const Shade& shade : chart.shades) {
        QPolygonF polygon;
        for (const QPointF& p : shade.low)
            polygon << map(p);
        // Going back along the high side closes the outline: times 0, 1, 2 and then 2, 1, 0. In
        // forward order the polygon would cross itself.
        for (auto p = shade.high.rbegin(); p != shade.high.rend(); ++p)
            polygon << map(*p);
        painter.setPen(Qt::NoPen);
        painter.setBrush(kBand);
        painter.drawPolygon(polygon);
    }
    for (const Series& s : chart.series) {
        if (s.legendOnly)
            continue;
        QPainterPath path;
        for (std::size_t i = 0; i < s.points.size(); ++i)
            i ? path.lineTo(map(s.points[i])) : path.moveTo(map(s.points[i]));
        painter.strokePath(path, QPen(s.colour, s.width, s.style));
    }
    const double radius = line / 5;
    for (const Marker& m : chart.markers) {
        painter.setPen(QPen(kInk, 1));
        painter.setBrush(m.filled ? QBrush(kInk) : QBrush(Qt::white));
        const QPointF at = map(m.at);
        painter.drawEllipse(at, radius, radius);
        if (!m.label.isEmpty()) {
            const double w = metrics.horizontalAdvance(m.label);
            // The label sits right of its marker but is pushed left to end inside the plot: with
            // the right edge at 400 and a width of 60 it starts at 338 at most. If it is too wide
            // for both sides, the left limit wins.
            const double left = std::min(at.x() + radius * 2, inner.right() - w - 2);
            painter.drawText(QPointF(std::max(left, inner.left() + 2), at.y() - radius * 2), m.label);
        }
    }
    if (chart.band && !chart.bandLabel.isEmpty()) {
        painter.setPen(kInk);
        // Under the band's lower edge, where the lines leave room for it.
        painter.drawText(QPointF(inner.left() + line / 3, y.x(chart.band->first) + metrics.ascent()),
                         chart.bandLabel);
    }
    // The legend lies above the plot, so the plot's clip has to go before it is drawn.
    painter.setClipping(false);

    painter.setClipRect(area);
    for (const Entry& e : legend) {
        painter.setPen(QPen(e.series->colour, e.series->width, e.series->style));
        painter.drawLine(e.at, e.at + QPointF(line * 1.5, 0));
        painter.setPen(kInk);
        painter.drawText(e.at + QPointF(line * 1.8, (metrics.ascent() - metrics.descent()) / 2), e.series->name);
    }
    painter.restore();
}

// The bands as shades, and a legend entry naming them.
void AddShades(Chart& chart, const std::vector<Band>& bands, bool speed, double speedScale) {
    for (const Band& band : bands) {
        Shade shade;
        for (std::size_t i = 0; i < band.times.size(); ++i) {
            // All the band's lists are read with the index of times, so they must be at least as
            // long as it.
            const double low = speed ? band.speedLow[i] / speedScale : band.positionLow[i];
            const double high = speed ? band.speedHigh[i] / speedScale : band.positionHigh[i];
            shade.low.emplace_back(band.times[i], low);
            shade.high.emplace_back(band.times[i], high);
        }
        chart.shades.push_back(std::move(shade));
    }
    // One entry serves every band, as they share a colour. It has no points, so it leaves the axis
    // ranges alone, and its thick line looks like a strip of the shade.
    if (!bands.empty()) {
        Series legend;
        legend.name = "2.5–97.5%";
        legend.colour = kBand;
        legend.width = 6;
        legend.legendOnly = true;
        chart.series.push_back(legend);
    }
}

// Dividing by the scale turns base units into typed ones: 20 m/s with a scale of 1/3.6 shows as
// 72. Positions ignore the scale.
std::vector<QPointF> Points(const std::vector<TrackPoint>& track, bool speed, double speedScale) {
    std::vector<QPointF> points;
    for (const TrackPoint& p : track)
        points.emplace_back(p.time, speed ? p.speed / speedScale : p.position);
    return points;
}

QString Name(const Motion& m) { return QString::fromStdString(m.name); }

// The first motion keeps the solid black default and later ones are grey and dash-dotted. The
// alternative drive takes the first motion's name and colour, so only its dashes and the added
// speed tell them apart.
std::vector<Series> Lines(const Analysis& analysis, const DiagramUnits& units, bool speed) {
    std::vector<Series> lines;
    for (std::size_t i = 0; i < analysis.motions.size(); ++i) {
        Series s;
        s.name = Name(analysis.motions[i]);
        s.points = Points(Track(analysis.motions[i]), speed, units.speedScale);
        if (i > 0)
            s.colour = kOther, s.style = Qt::DashDotLine;
        lines.push_back(s);
    }
    if (const auto& alt = analysis.answers.alternative) {
        Series s;
        // Rounding to four decimals hides conversion residue in the name: 13.8889 m/s comes to
        // 50.00004 KPH and is shown as 50.
        s.name = Name(analysis.motions[0]) + " at " +
                 plots::SettingNumber(std::round(alt->speed / units.speedScale * 1e4) / 1e4) + " " +
                 QString::fromStdString(units.speed);
        s.points = Points(alt->drive.track, speed, units.speedScale);
        s.style = Qt::DashLine;
        lines.push_back(s);
    }
    return lines;
}

} // namespace

void PaintTimeSpace(QPainter& painter, const Analysis& analysis, const DiagramUnits& units,
                    const QRectF& area, const std::vector<Band>& bands) {
    Chart chart;
    chart.xTitle = "time (s); 0: the impact, at the conflict point";
    chart.yTitle = "position (" + QString::fromStdString(units.distance) + ")";
    chart.series = Lines(analysis, units, false);
    AddShades(chart, bands, false, units.speedScale);
    const Answers& a = analysis.answers;
    // A hollow marker stands at the start of each segment, so the end of the last one gets none.
    for (const Motion& m : analysis.motions)
        for (const Segment& s : m.segments)
            chart.markers.push_back({QPointF(s.startTime, s.startPosition), false, {}});
    chart.markers.push_back({QPointF(a.perceptionTime, a.perceptionPosition), true, "perception"});
    // The zone needs exactly two road users and a finite clearing time; an infinite edge could not
    // be placed on the axis.
    if (a.clearingTime && analysis.motions.size() == 2 && std::isfinite(*a.clearingTime)) {
        // The zone reaches from the conflict point as far as the second user travels in the
        // clearing time at its impact speed: 2 s at 5 m/s shades 0 to 10.
        chart.band = {0.0, *a.clearingTime * analysis.motions[1].impactSpeed()};
        chart.bandLabel = "conflict zone";
    }
    PaintChart(painter, chart, area);
}

void PaintSpeedTime(QPainter& painter, const Analysis& analysis, const DiagramUnits& units,
                    const QRectF& area, const std::vector<Band>& bands) {
    Chart chart;
    chart.xTitle = "time (s), 0 at the impact";
    chart.yTitle = "speed (" + QString::fromStdString(units.speed) + ")";
    chart.series = Lines(analysis, units, true);
    AddShades(chart, bands, true, units.speedScale);
    // Start speeds are scaled like the lines' points, otherwise the markers would lie off their
    // curves.
    for (const Motion& m : analysis.motions)
        for (const Segment& s : m.segments)
            chart.markers.push_back({QPointF(s.startTime, s.startSpeed / units.speedScale), false, {}});
    PaintChart(painter, chart, area);
}

} // namespace velquor::timedistance::render
