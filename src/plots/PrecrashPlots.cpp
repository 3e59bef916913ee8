/*
 * Turns a pre-crash analysis into plot data and paints that data as a speed or position chart.
 * SpeedTimeOf and DistanceTimeOf copy the answers into plain series, so the painting half needs
 * neither the table nor the answers. Both paint functions measure the font, let LayOut fix a Frame
 * of rectangles and scales, then draw the series, the axes and, for speed, the tracks from that
 * one Frame, which keeps samples and ticks aligned. The helpers share the painter's pen and brush,
 * so the order of the drawing calls matters.
 */
#include "plots/PrecrashPlots.h"

#include "plots/PlotLayout.h"
#include "precrash/Answers.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

namespace velquor::plots {

namespace {

const QColor kInk(0, 0, 0);
const QColor kBand(200, 200, 200);
const QColor kTrackFill(120, 120, 120);

// A linear map of values onto a vertical stretch, the lowest at the bottom.
struct VerticalScale {
    double low, high, bottom, top;
    double y(double value) const {
        // Painter y grows downward, so a higher value gives a smaller y: with 0 to 100 over bottom
        // 200 and top 100, the value 25 lands at 175. An empty span goes to the middle instead of
        // dividing by zero.
        return high == low ? (top + bottom) / 2
                           : bottom - (value - low) / (high - low) * (bottom - top);
    }
};

// The span every value lies in, widened a little so that no line runs on
// the frame; a flat series gets a span of its own around it.
std::pair<double, double> SpanOf(const std::vector<const std::vector<double>*>& series) {
    // The bounds start inverted, so the first finite value sets both; if there is none they stay
    // inverted and the test below returns 0 to 1.
    double low = INFINITY, high = -INFINITY;
    for (const auto* values : series)
        for (double v : *values)
            if (std::isfinite(v)) {
                low = std::min(low, v);
                high = std::max(high, v);
            }
    if (!(low <= high))
        return {0, 1};
    // The flatness test scales with the values, so rounding noise on a large constant is not
    // stretched over the whole height. A constant 50 gets 45 to 55, and a constant 0 gets -1 to 1.
    if (high - low < 1e-9 * std::max(1.0, std::fabs(high))) {
        const double around = std::max(1.0, std::fabs(high) * 0.1);
        return {low - around, high + around};
    }
    // Five percent at each end: values from 0 to 100 are shown on -5 to 105.
    const double margin = (high - low) * 0.05;
    return {low - margin, high + margin};
}

// Where the parts go: the value axis's labels at the left, the time axis
// with its title at the bottom, the tracks between them and the plot.
struct Frame {
    QRectF plot;                // the series' area
    std::vector<QRectF> tracks; // one row each, under the plot
    double axisY = 0;           // the time axis's line
    ValueScale time;
    VerticalScale value;
    std::vector<double> valueTicks, timeTicks;
};

// Every size is a multiple of the font's line height, so the chart keeps its proportions on a
// screen or a printed page. The series' low and high enter the span too, so the band fits as well
// as the line.
Frame LayOut(const QRectF& area, const QFontMetricsF& metrics, const BandedSeries& series,
             int trackCount) {
    Frame frame;
    const double line = metrics.height();
    const auto [low, high] = SpanOf({&series.value, &series.low, &series.high});
    frame.valueTicks = TickValues(low, high, 5);
    // The accelerator track's label shares the left margin with the tick values, so its width is
    // the least the margin may have.
    double labelWidth = metrics.horizontalAdvance(QStringLiteral("accel. %"));
    for (double tick : frame.valueTicks)
        labelWidth = std::max(labelWidth, metrics.horizontalAdvance(SettingNumber(tick)));
    const double left = area.left() + labelWidth + line / 2;
    const double right = area.right() - line;        // room for the last tick's text
    const double top = area.top() + line * 1.5;      // the value axis's title above the plot
    const double axisY = area.bottom() - line * 2.6; // ticks, their values and the title
    const double trackHeight = line * 1.2;
    // The tracks are stacked upward from the time axis: with a line height of 10, an area ending
    // at 200 and two tracks, the axis is at 174 and the plot ends at 150.
    const double plotBottom = axisY - trackCount * trackHeight;
    // In a very short area the plot still keeps one line of height, so its rectangle and value
    // scale do not turn upside down.
    frame.plot = QRectF(QPointF(left, top), QPointF(right, std::max(top + line, plotBottom)));
    for (int k = 0; k < trackCount; ++k)
        frame.tracks.emplace_back(left, plotBottom + k * trackHeight, right - left, trackHeight);
    frame.axisY = axisY;
    const double t0 = series.time.empty() ? 0 : series.time.front();
    const double t1 = series.time.empty() ? 1 : series.time.back();
    // With one sample or none the time span would be zero, so it is made one second wide: a single
    // sample at -2 gives -2 to -1.
    frame.time = {t0, t1 > t0 ? t1 : t0 + 1, left, right};
    frame.timeTicks = TickValues(frame.time.low, frame.time.high, 6);
    frame.value = {low, high, frame.plot.bottom(), frame.plot.top()};
    return frame;
}

// Widths are in fourteenths of the font height, so 1.5 units at a height of 28 are 3 wide; thin
// lines never go below 1. Text drawn with this pen takes its ink colour as well.
QPen Pen(const QFontMetricsF& metrics, double units, Qt::PenStyle style = Qt::SolidLine) {
    QPen pen(kInk, std::max(1.0, units * metrics.height() / 14), style);
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

void DrawAxes(QPainter& painter, const Frame& frame, const QFontMetricsF& metrics,
              const std::string& valueTitle) {
    painter.setPen(Pen(metrics, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(frame.plot);
    const double tick = metrics.height() * 0.3;
    for (double v : frame.valueTicks) {
        const double y = frame.value.y(v);
        // Ticks outside the plot are skipped; the half unit of slack keeps one that rounding puts
        // just past the edge.
        if (y < frame.plot.top() - 0.5 || y > frame.plot.bottom() + 0.5)
            continue;
        painter.drawLine(QPointF(frame.plot.left() - tick, y), QPointF(frame.plot.left(), y));
        const QString text = SettingNumber(v);
        // The text is placed by its baseline, so half of ascent minus descent is added to centre
        // it on the tick.
        painter.drawText(QPointF(frame.plot.left() - tick - metrics.horizontalAdvance(text) - 2,
                                 y + metrics.ascent() / 2 - metrics.descent() / 2),
                         text);
    }
    painter.drawLine(QPointF(frame.plot.left(), frame.axisY),
                     QPointF(frame.plot.right(), frame.axisY));
    double lastRight = -INFINITY;
    for (double t : frame.timeTicks) {
        const double x = frame.time.x(t);
        if (x < frame.plot.left() - 0.5 || x > frame.plot.right() + 0.5)
            continue;
        painter.drawLine(QPointF(x, frame.axisY), QPointF(x, frame.axisY + tick));
        const QString text = SettingNumber(t);
        const double width = metrics.horizontalAdvance(text);
        // The tick mark stays even where its value is left out. Half a line height is kept between
        // values, and lastRight starts at minus infinity so that the first one is always written.
        if (x - width / 2 < lastRight + metrics.height() / 2)
            continue; // never one value over another
        painter.drawText(QPointF(x - width / 2, frame.axisY + tick + metrics.ascent()), text);
        lastRight = x + width / 2;
    }
    const QString timeTitle = QStringLiteral("time (s), 0 at the trigger");
    painter.drawText(QPointF((frame.plot.left() + frame.plot.right()) / 2 -
                                 metrics.horizontalAdvance(timeTitle) / 2,
                             frame.axisY + tick + metrics.height() + metrics.ascent()),
                     timeTitle);
    painter.drawText(QPointF(frame.plot.left(), frame.plot.top() - metrics.descent() - 2),
                     QString::fromStdString(valueTitle));
}

// Reads v at each index of time, so v must have at least as many entries.
QPolygonF Line(const Frame& frame, const std::vector<double>& time, const std::vector<double>& v) {
    QPolygonF points;
    for (std::size_t i = 0; i < time.size(); ++i)
        points << QPointF(frame.time.x(time[i]), frame.value.y(v[i]));
    return points;
}

void DrawBandedSeries(QPainter& painter, const Frame& frame, const QFontMetricsF& metrics,
                      const BandedSeries& series) {
    QPolygonF band = Line(frame, series.time, series.high);
    const QPolygonF low = Line(frame, series.time, series.low);
    // The outline runs along the high edge and back along the low one: for three samples high 0,
    // 1, 2, then low 2, 1, 0. Without the reversal the sides would cross and the fill would be
    // wrong.
    for (auto point = low.rbegin(); point != low.rend(); ++point)
        band << *point;
    painter.setPen(Qt::NoPen);
    painter.setBrush(kBand);
    painter.drawPolygon(band);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(Pen(metrics, 0.75, Qt::DashLine));
    painter.drawPolyline(Line(frame, series.time, series.high));
    painter.drawPolyline(low);
    painter.setPen(Pen(metrics, 1.5));
    const QPolygonF value = Line(frame, series.time, series.value);
    painter.drawPolyline(value);
    const double mark = metrics.height() * 0.12;
    painter.setBrush(kInk);
    for (const QPointF& point : value)
        painter.drawEllipse(point, mark, mark);
    // The brush is cleared so that later rectangles are outlined, not filled with ink.
    painter.setBrush(Qt::NoBrush);
}

void DrawTrackLabel(QPainter& painter, const QRectF& track, const QFontMetricsF& metrics,
                    const QString& label) {
    // Ends half a line left of the track, the same gap LayOut added to the label width.
    painter.drawText(QPointF(track.left() - metrics.horizontalAdvance(label) - metrics.height() / 2,
                             track.center().y() + metrics.ascent() / 2 - metrics.descent() / 2),
                     label);
}

// Where the brake was on: a bar over each sample's half-intervals, so that a
// single sample on shows as wide as its share of the time.
void DrawBrakeTrack(QPainter& painter, const Frame& frame, const QRectF& track,
                    const QFontMetricsF& metrics, const std::vector<double>& time,
                    const std::vector<double>& brake) {
    painter.setPen(Pen(metrics, 0.5));
    // Relies on the brush being empty, as DrawAxes leaves it; a filled frame would hide the bars.
    painter.drawRect(track);
    painter.setBrush(kTrackFill);
    for (std::size_t i = 0; i < time.size(); ++i) {
        if (brake[i] == 0)
            continue;
        // With samples at 0, 1 and 2 s and only the middle one on, the bar runs from 0.5 to 1.5 s.
        // Neighbouring samples that are on meet without a gap, and the first and last have only
        // their inner half.
        const double from = i > 0 ? (time[i - 1] + time[i]) / 2 : time[i];
        const double to = i + 1 < time.size() ? (time[i] + time[i + 1]) / 2 : time[i];
        const QRectF bar(QPointF(frame.time.x(from), track.top() + track.height() * 0.2),
                         QPointF(frame.time.x(to), track.bottom() - track.height() * 0.2));
        // A record of one sample gives a bar of no width, which is widened to one unit so that it
        // can be seen.
        painter.drawRect(bar.width() > 0 ? bar : bar.adjusted(-0.5, 0, 0.5, 0));
    }
    painter.setBrush(Qt::NoBrush);
    DrawTrackLabel(painter, track, metrics, QStringLiteral("brake"));
}

void DrawAcceleratorTrack(QPainter& painter, const Frame& frame, const QRectF& track,
                          const QFontMetricsF& metrics, const std::vector<double>& time,
                          const std::vector<double>& percent) {
    painter.setPen(Pen(metrics, 0.5));
    painter.drawRect(track);
    // A tenth of the height stays free above and below, so the lines at 0 and 100 % do not run on
    // the track's frame: in a track from 100 to 120 they lie at 118 and 102.
    const VerticalScale scale{0, 100, track.bottom() - track.height() * 0.1,
                              track.top() + track.height() * 0.1};
    QPolygonF points;
    for (std::size_t i = 0; i < time.size(); ++i)
        points << QPointF(frame.time.x(time[i]), scale.y(percent[i]));
    painter.setPen(Pen(metrics, 1.25));
    painter.drawPolyline(points);
    painter.setPen(Pen(metrics, 0.5));
    DrawTrackLabel(painter, track, metrics, QStringLiteral("accel. %"));
}

// Measured for the painter's own device, since the same font can have other sizes in a PDF than on
// a screen.
QFontMetricsF MetricsOf(const QPainter& painter) {
    return QFontMetricsF(painter.font(), painter.device());
}

} // namespace

SpeedTimePlot SpeedTimeOf(const precrash::PrecrashTable& table, const precrash::Answers& answers) {
    SpeedTimePlot plot;
    // The band is in metres per second, so it is multiplied by the inverse of the unit's size: for
    // km/h, 10 m/s becomes 36.
    const double perUnit = 1 / precrash::MetresPerSecondPer(table.speedUnit);
    const precrash::SpeedBand& band = answers.band;
    plot.speed.time = band.time;
    for (std::size_t i = 0; i < band.time.size(); ++i) {
        plot.speed.value.push_back(band.value[i] * perUnit);
        plot.speed.low.push_back(band.low[i] * perUnit);
        plot.speed.high.push_back(band.high[i] * perUnit);
    }
    plot.speed.title = std::string("speed (") + precrash::SpeedUnitName(table.speedUnit) + ")";
    // The tracks have no times of their own and are read by the speed series' index, so a filled
    // track needs an entry for each of its samples.
    plot.brake = table.serviceBrake;
    plot.accelerator = table.accelerator;
    return plot;
}

BandedSeries DistanceTimeOf(const precrash::Answers& answers) {
    BandedSeries series;
    // Each point's low and high are already in order on both sides of the trigger, so they are
    // copied without swapping.
    for (const precrash::PositionPoint& point : answers.positions) {
        series.time.push_back(point.time);
        series.value.push_back(point.position.value);
        series.low.push_back(point.position.low);
        series.high.push_back(point.position.high);
    }
    series.title = "position (m), 0 at the trigger";
    return series;
}

void PaintSpeedTime(QPainter& painter, const SpeedTimePlot& plot, const QRectF& area) {
    // Saved and restored around the drawing, so the clip, pen and brush set here do not reach the
    // caller.
    painter.save();
    painter.setClipRect(area); // the layout keeps inside; the clip makes it certain
    const QFontMetricsF metrics = MetricsOf(painter);
    // Must count the same tracks as are drawn below, because they index the rows LayOut makes from
    // this number.
    const int tracks = int(!plot.brake.empty()) + int(!plot.accelerator.empty());
    const Frame frame = LayOut(area, metrics, plot.speed, tracks);
    // The series goes first so that the shaded band does not cover the frame and ticks.
    DrawBandedSeries(painter, frame, metrics, plot.speed);
    DrawAxes(painter, frame, metrics, plot.speed.title);
    // The brake takes the upper row when there is one; an accelerator on its own moves up to row
    // 0.
    int track = 0;
    if (!plot.brake.empty())
        DrawBrakeTrack(painter, frame, frame.tracks[track++], metrics, plot.speed.time, plot.brake);
    if (!plot.accelerator.empty())
        DrawAcceleratorTrack(painter, frame, frame.tracks[track], metrics, plot.speed.time,
                             plot.accelerator);
    painter.restore();
}

void PaintDistanceTime(QPainter& painter, const BandedSeries& plot, const QRectF& area) {
    painter.save();
    painter.setClipRect(area);
    const QFontMetricsF metrics = MetricsOf(painter);
    // With no tracks the bottom of the plot rests directly on the time axis.
    const Frame frame = LayOut(area, metrics, plot, 0);
    DrawBandedSeries(painter, frame, metrics, plot);
    DrawAxes(painter, frame, metrics, plot.title);
    painter.restore();
}

} // namespace velquor::plots
