#include "app/windows/PlotsPanel.h"

#include "common/SaveDialog.h"
#include "common/WindowHelpers.h"
#include "plots/ChartFile.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>

#include <algorithm>

namespace velquor {

namespace {

// Lines of text a chart needs at the least: its bars or rows, tick values
// and the axis caption under them.
constexpr int kMinimumLines = 7;
constexpr int kPreferredLines = 10;

} // namespace

int PlotsPanel::preferredLines() const {
    const int rows = sensitivity_ ? static_cast<int>(sensitivity_->inputs.size()) : 0;
    // Rounded up: the sensitivity chart's rows at their full height.
    const auto sensitivity = static_cast<int>((plots::SensitivityQuarterLines(rows) + 3) / 4);
    return std::max(kPreferredLines, sensitivity);
}

PlotsPanel::PlotsPanel(QWidget* parent) : QWidget(parent) {
    setObjectName("plotsPanel");
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void PlotsPanel::showPlots(std::optional<plots::HistogramPlot> histogram,
                           std::optional<plots::SensitivityPlot> sensitivity) {
    const int linesBefore = preferredLines();
    histogram_ = std::move(histogram);
    sensitivity_ = std::move(sensitivity);
    if (preferredLines() != linesBefore)
        updateGeometry();
    update();
}

QSize PlotsPanel::sizeHint() const {
    return {fontMetrics().averageCharWidth() * 60, fontMetrics().height() * preferredLines()};
}

QSize PlotsPanel::minimumSizeHint() const {
    return {fontMetrics().averageCharWidth() * 30, fontMetrics().height() * kMinimumLines};
}

// The histogram on the left half, the sensitivity chart on the right.
QRectF PlotsPanel::areaOf(Chart chart) const {
    const QRectF whole = QRectF(rect()).adjusted(2, 2, -2, -2);
    const qreal gap = fontMetrics().averageCharWidth() * 2;
    const qreal half = (whole.width() - gap) / 2;
    if (chart == Chart::Histogram)
        return {whole.left(), whole.top(), half, whole.height()};
    return {whole.left() + half + gap, whole.top(), half, whole.height()};
}

void PlotsPanel::paintChart(QPainter& painter, Chart chart, const QRectF& area) const {
    painter.save();
    if (chart == Chart::Histogram && histogram_)
        plots::PaintHistogram(painter, *histogram_, area);
    if (chart == Chart::Sensitivity && sensitivity_)
        plots::PaintSensitivity(painter, *sensitivity_, area);
    painter.restore();
}

void PlotsPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(font());
    // The charts print dark on light; on a dark desktop they keep their own
    // light ground rather than vanish into the window's.
    painter.fillRect(rect(), Qt::white);
    for (Chart chart : {Chart::Histogram, Chart::Sensitivity})
        paintChart(painter, chart, areaOf(chart));
}

std::optional<PlotsPanel::Chart> PlotsPanel::chartAt(const QPoint& point) const {
    for (Chart chart : {Chart::Histogram, Chart::Sensitivity}) {
        const bool shown = chart == Chart::Histogram ? hasHistogram() : hasSensitivity();
        if (shown && areaOf(chart).contains(point))
            return chart;
    }
    return std::nullopt;
}

void PlotsPanel::contextMenuEvent(QContextMenuEvent* event) {
    const std::optional<Chart> chart = chartAt(event->pos());
    if (!chart) {
        QWidget::contextMenuEvent(event);
        return;
    }
    QMenu menu(this);
    const Chart which = *chart;
    menu.addAction(which == Chart::Histogram ? "Save Histogram As…" : "Save Sensitivity Chart As…",
                   this, [this, which] { saveChart(which); });
    menu.exec(event->globalPos());
}

void PlotsPanel::saveChart(Chart chart) {
    const QString title = chart == Chart::Histogram ? "Save Histogram" : "Save Sensitivity Chart";
    const QString filter = QString::fromStdString(plots::ChartFileFilter());
    const QString suggested = chart == Chart::Histogram ? "histogram.png" : "sensitivity.png";
    const std::optional<QString> path = askFileName
                                            ? askFileName(title, filter, suggested)
                                            : AskSaveFileName(window(), title, filter, suggested);
    if (!path || path->isEmpty())
        return;
    const QRectF area = areaOf(chart);
    const bool saved = plots::SaveChart(
        [this, chart](QPainter& painter, const QRectF& into) { paintChart(painter, chart, into); },
        area.size(), font(), path->toStdString());
    if (!saved)
        ShowMessageBox(this, QString("75 Path/File access error ('%1')").arg(*path), "Velquor",
                       QMessageBox::Warning);
}

} // namespace velquor