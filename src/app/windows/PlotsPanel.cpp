#include "app/windows/PlotsPanel.h"

#include "base/AppError.h"
#include "common/SaveDialog.h"
#include "common/WindowHelpers.h"
#include "plots/ChartFile.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <utility>

namespace velquor {

namespace {

// Lines of text a chart needs at the least: its bars or rows, tick values
// and the axis caption under them.
constexpr int kMinimumLines = 7;
constexpr int kPreferredLines = 10;

// The width-to-height ratio at which a chart reads best.
constexpr double kChartAspect = 1.6;

// The two charts side by side, or one over the other where that gives each
// a shape nearer the best one: in a tall column beside the panel. One over
// the other, the sensitivity bars take the height they need (`barsHeight`)
// up to half, and the histogram the rest.
std::pair<QRectF, QRectF> chartPlaces(const QRectF& whole, qreal gap, qreal barsHeight) {
    const qreal halfWidth = (whole.width() - gap) / 2;
    const qreal halfHeight = (whole.height() - gap) / 2;
    const auto offBest = [](qreal width, qreal height) {
        return height > 0 && width > 0 ? std::abs(std::log(width / height / kChartAspect)) : 1e9;
    };
    if (offBest(whole.width(), halfHeight) < offBest(halfWidth, whole.height())) {
        const qreal bars = std::min(halfHeight, barsHeight);
        const qreal histogram = whole.height() - gap - bars;
        return {QRectF(whole.left(), whole.top(), whole.width(), histogram),
                QRectF(whole.left(), whole.top() + histogram + gap, whole.width(), bars)};
    }
    return {QRectF(whole.left(), whole.top(), halfWidth, whole.height()),
            QRectF(whole.left() + halfWidth + gap, whole.top(), halfWidth, whole.height())};
}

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

// Where each chart is painted: side by side, or one over the other in a tall
// column (see chartPlaces).
QRectF PlotsPanel::areaOf(Chart chart) const {
    const QRectF whole = QRectF(rect()).adjusted(2, 2, -2, -2);
    const int rows = sensitivity_ ? static_cast<int>(sensitivity_->inputs.size()) : 0;
    const qreal barsHeight = fontMetrics().height() * plots::SensitivityQuarterLines(rows) / 4.0;
    const auto [histogramPlace, sensitivityPlace] =
        chartPlaces(whole, fontMetrics().averageCharWidth() * 2, barsHeight);
    return chart == Chart::Histogram ? histogramPlace : sensitivityPlace;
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
        ShowMessageBox(this,
                       QString("%1 Path/File access error ('%2')").arg(errors::PathFileAccess).arg(*path),
                       "Velquor",
                       QMessageBox::Warning);
}

} // namespace velquor