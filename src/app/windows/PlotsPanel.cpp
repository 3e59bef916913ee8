#include "app/windows/PlotsPanel.h"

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

void PlotsPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(font());
    // The charts print dark on light; on a dark desktop they keep their own
    // light ground rather than vanish into the window's.
    painter.fillRect(rect(), Qt::white);
    const QRectF whole = QRectF(rect()).adjusted(2, 2, -2, -2);
    const qreal gap = fontMetrics().averageCharWidth() * 2;
    const qreal half = (whole.width() - gap) / 2;
    const QRectF left(whole.left(), whole.top(), half, whole.height());
    const QRectF right(whole.left() + half + gap, whole.top(), half, whole.height());
    if (histogram_) {
        painter.save();
        plots::PaintHistogram(painter, *histogram_, left);
        painter.restore();
    }
    if (sensitivity_) {
        painter.save();
        plots::PaintSensitivity(painter, *sensitivity_, right);
        painter.restore();
    }
}

} // namespace velquor
