#include "plots/Plots.h"

#include "plots/PlotLayout.h"

#include <QPainter>
#include <QPen>

namespace velquor::plots {

namespace {

// Colours that print on any printer and read on any window background.
const QColor kInk(0, 0, 0);
const QColor kBarFill(160, 160, 160);
const QColor kBarEdge(64, 64, 64);

QPen cosmeticPen(const QColor& colour, double width, Qt::PenStyle style = Qt::SolidLine) {
    QPen pen(colour, width, style);
    pen.setCosmetic(true); // the same stroke in a window and on a page at any scale
    return pen;
}

QPen linePen(PlacedLine::Style style) {
    switch (style) {
    case PlacedLine::Style::Median:
        return cosmeticPen(kInk, 1.5);
    case PlacedLine::Style::Percentile:
        return cosmeticPen(kInk, 1, Qt::DashLine);
    case PlacedLine::Style::Threshold:
        return cosmeticPen(kInk, 2, Qt::DashDotLine);
    }
    return cosmeticPen(kInk, 1);
}

void drawText(QPainter& painter, const PlacedText& text) {
    if (!text.text.isEmpty())
        painter.drawText(text.baseline, text.text);
}

QFontMetricsF metricsOf(const QPainter& painter) {
    return QFontMetricsF(painter.font(), painter.device());
}

} // namespace

void PaintHistogram(QPainter& painter, const HistogramPlot& plot, const QRectF& area) {
    const HistogramLayout layout = LayOutHistogram(plot, area, metricsOf(painter));
    painter.save();
    painter.setPen(cosmeticPen(kBarEdge, 0));
    painter.setBrush(kBarFill);
    for (const QRectF& bar : layout.bars)
        painter.drawRect(bar);
    painter.setBrush(Qt::NoBrush);
    for (const PlacedLine& line : layout.lines) {
        painter.setPen(linePen(line.style));
        painter.drawLine(QPointF(line.x, line.top), QPointF(line.x, line.bottom));
    }
    painter.setPen(cosmeticPen(kInk, 1));
    painter.drawLine(layout.plot.bottomLeft(), layout.plot.bottomRight());
    for (double x : layout.tickXs)
        painter.drawLine(QPointF(x, layout.plot.bottom()), QPointF(x, layout.tickBottom));
    for (const PlacedText& tick : layout.ticks)
        drawText(painter, tick);
    for (const PlacedLine& line : layout.lines)
        drawText(painter, line.label);
    drawText(painter, layout.axisLabel);
    painter.restore();
}

void PaintSensitivity(QPainter& painter, const SensitivityPlot& plot, const QRectF& area) {
    const SensitivityLayout layout = LayOutSensitivity(plot, area, metricsOf(painter));
    painter.save();
    painter.setPen(cosmeticPen(kBarEdge, 0));
    painter.setBrush(kBarFill);
    for (const SensitivityRowLayout& row : layout.rows)
        painter.drawRect(row.bar);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(linePen(PlacedLine::Style::Median));
    painter.drawLine(QPointF(layout.nominalX, layout.nominalTop),
                     QPointF(layout.nominalX, layout.nominalBottom));
    painter.setPen(cosmeticPen(kInk, 1));
    drawText(painter, layout.nominalLabel);
    for (const SensitivityRowLayout& row : layout.rows) {
        drawText(painter, row.symbol);
        drawText(painter, row.lowText);
        drawText(painter, row.highText);
    }
    painter.restore();
}

} // namespace velquor::plots
