#include "plots/Plots.h"

#include "plots/PlotLayout.h"

#include <QPainter>
#include <QPen>

#include <algorithm>

namespace velquor::plots {

namespace {

// Colours that print on any printer and read on any window background.
const QColor kInk(0, 0, 0);
const QColor kBarFill(160, 160, 160);
const QColor kBarEdge(64, 64, 64);

// Strokes are measured in the font's line height, so that a chart has the
// same weight of line in a window and on a page of any resolution (a
// hairline would vanish at a printer's dots per inch).
class Pens {
public:
    explicit Pens(const QFontMetricsF& metrics) : unit_(metrics.height() / 14) {}

    QPen pen(const QColor& colour, double units, Qt::PenStyle style = Qt::SolidLine) const {
        // Never under one device pixel: a thinner stroke turns pale on a
        // screen and drops out of a one-bit image.
        QPen pen(colour, std::max(1.0, units * unit_), style);
        pen.setCapStyle(Qt::FlatCap);
        return pen;
    }
    QPen barEdge() const { return pen(kBarEdge, 0.5); }
    QPen axis() const { return pen(kInk, 1); }
    QPen line(PlacedLine::Style style) const {
        switch (style) {
        case PlacedLine::Style::Median:
            return pen(kInk, 1.5);
        case PlacedLine::Style::Percentile:
            return pen(kInk, 1, Qt::DashLine);
        case PlacedLine::Style::Threshold:
            return pen(kInk, 2, Qt::DashDotLine);
        case PlacedLine::Style::Nominal:
            return pen(kInk, 1, Qt::DotLine);
        }
        return axis();
    }

private:
    double unit_;
};

void drawText(QPainter& painter, const PlacedText& text) {
    if (!text.text.isEmpty())
        painter.drawText(text.baseline, text.text);
}

QFontMetricsF metricsOf(const QPainter& painter) {
    return QFontMetricsF(painter.font(), painter.device());
}

// A value beyond the axis: an arrowhead at the axis's end, pointing on, at
// the top of the bars under its label.
void drawBeyondArrow(QPainter& painter, const PlacedLine& line, const QFontMetricsF& metrics) {
    const double size = metrics.height() / 2;
    const double direction = line.beyond == PlacedLine::Beyond::Above ? 1 : -1;
    const double y = line.top + size;
    const QPointF head[] = {QPointF(line.x, y), QPointF(line.x - direction * size, y - size / 2),
                            QPointF(line.x - direction * size, y + size / 2)};
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(kInk);
    painter.drawPolygon(head, 3);
    painter.restore();
}

void drawAxis(QPainter& painter, const AxisLayout& axis, double left, double right,
              const Pens& pens) {
    painter.setPen(pens.axis());
    painter.drawLine(QPointF(left, axis.y), QPointF(right, axis.y));
    for (double x : axis.tickXs)
        painter.drawLine(QPointF(x, axis.y), QPointF(x, axis.tickBottom));
    for (const PlacedText& tick : axis.ticks)
        drawText(painter, tick);
    drawText(painter, axis.title);
}

} // namespace

void PaintHistogram(QPainter& painter, const HistogramPlot& plot, const QRectF& area) {
    const HistogramLayout layout = LayOutHistogram(plot, area, metricsOf(painter));
    const Pens pens(metricsOf(painter));
    painter.save();
    painter.setPen(pens.barEdge());
    painter.setBrush(kBarFill);
    for (const QRectF& bar : layout.bars)
        painter.drawRect(bar);
    painter.setBrush(Qt::NoBrush);
    for (const PlacedLine& line : layout.lines) {
        if (line.beyond != PlacedLine::Beyond::No) {
            drawBeyondArrow(painter, line, metricsOf(painter));
            continue;
        }
        painter.setPen(pens.line(line.style));
        painter.drawLine(QPointF(line.x, line.top), QPointF(line.x, line.bottom));
    }
    drawAxis(painter, layout.axis, layout.plot.left(), layout.plot.right(), pens);
    for (const PlacedLine& line : layout.lines)
        drawText(painter, line.label);
    painter.restore();
}

void PaintSensitivity(QPainter& painter, const SensitivityPlot& plot, const QRectF& area) {
    const SensitivityLayout layout = LayOutSensitivity(plot, area, metricsOf(painter));
    const Pens pens(metricsOf(painter));
    painter.save();
    painter.setPen(pens.barEdge());
    painter.setBrush(kBarFill);
    for (const SensitivityRowLayout& row : layout.rows)
        painter.drawRect(row.bar);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(pens.line(PlacedLine::Style::Median));
    painter.drawLine(QPointF(layout.nominalX, layout.nominalTop),
                     QPointF(layout.nominalX, layout.nominalBottom));
    painter.setPen(pens.axis());
    drawText(painter, layout.nominalLabel);
    for (const SensitivityRowLayout& row : layout.rows) {
        drawText(painter, row.symbol);
        drawText(painter, row.lowText);
        drawText(painter, row.highText);
    }
    drawAxis(painter, layout.axis, layout.scale.left, layout.scale.right, pens);
    painter.restore();
}

} // namespace velquor::plots
