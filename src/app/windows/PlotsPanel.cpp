#include "app/windows/PlotsPanel.h"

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

void PlotsPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(font());
    // The charts print dark on light; on a dark desktop they keep their own
    // light ground rather than vanish into the window's.
    painter.fillRect(rect(), Qt::white);
    const QRectF whole = QRectF(rect()).adjusted(2, 2, -2, -2);
    const int rows = sensitivity_ ? static_cast<int>(sensitivity_->inputs.size()) : 0;
    const qreal barsHeight = fontMetrics().height() * plots::SensitivityQuarterLines(rows) / 4.0;
    const auto [histogramPlace, sensitivityPlace] =
        chartPlaces(whole, fontMetrics().averageCharWidth() * 2, barsHeight);
    if (histogram_) {
        painter.save();
        plots::PaintHistogram(painter, *histogram_, histogramPlace);
        painter.restore();
    }
    if (sensitivity_) {
        painter.save();
        plots::PaintSensitivity(painter, *sensitivity_, sensitivityPlace);
        painter.restore();
    }
}

} // namespace velquor
