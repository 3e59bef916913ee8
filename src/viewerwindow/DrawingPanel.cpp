/*
 * Shows a laid-out drawing in a scrollable widget. setDrawing keeps pointers to the caller's
 * drawing and metrics, makes a picture cache and sets the scroll ranges. From then on a scroll
 * only asks for a repaint, and paintEvent turns the bar positions into offsets for StepPainter.
 * Before a drawing is set, nothing is painted.
 */
#include "viewerwindow/DrawingPanel.h"

#include "common/WindowHelpers.h"
#include "viewer/ViewerGeometry.h"

#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace velquor {

DrawingPanel::DrawingPanel(QWidget* parent) : QAbstractScrollArea(parent) {
    setObjectName(QStringLiteral("picParent"));
    viewport()->setObjectName(QStringLiteral("picChild"));
    verticalScrollBar()->setObjectName(QStringLiteral("vscFormulas"));
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setFocusPolicy(Qt::StrongFocus);
    // The surface is the system's window colour with its window text.
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
}

void DrawingPanel::setDrawing(const FileDrawing& drawing, const QtTextMetrics& metrics) {
    drawing_ = &drawing;
    metrics_ = &metrics;
    // Cached pictures are known by their id within one drawing, so a new drawing needs a new
    // cache.
    pictures_ = std::make_unique<PictureCache>(drawing);
    updateScrollBars();
    viewport()->update();
}

int DrawingPanel::surfaceWidth() const {
    if (!drawing_)
        return viewport()->width();
    // Rounded up so that a last, partly filled pixel can still be scrolled to.
    return std::max(viewport()->width(),
                    static_cast<int>(std::ceil(metrics_->toPixels(drawing_->width()))));
}

int DrawingPanel::surfaceHeight() const {
    return drawing_ ? static_cast<int>(std::ceil(metrics_->toPixels(drawing_->height()))) : 0;
}

void DrawingPanel::updateScrollBars() {
    // The bars' ranges are the parts of the surface that do not fit; Qt's
    // scroll bars hold any pixel height, so no scaling is needed.
    QScrollBar* vertical = verticalScrollBar();
    // A surface of 2000 pixels in a viewport of 600 scrolls from 0 to 1400; one that fits gets an
    // empty range.
    vertical->setRange(0, std::max(0, surfaceHeight() - viewport()->height()));
    vertical->setPageStep(viewport()->height());
    vertical->setSingleStep(TwipsToPixels(kScrollSmallChange, this));
    QScrollBar* horizontal = horizontalScrollBar();
    horizontal->setRange(0, std::max(0, surfaceWidth() - viewport()->width()));
    horizontal->setPageStep(viewport()->width());
    horizontal->setSingleStep(TwipsToPixels(kScrollSmallChange, this));
}

void DrawingPanel::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // The ranges depend on the viewport's size as well as on the drawing's.
    updateScrollBars();
}

void DrawingPanel::scrollContentsBy(int, int) {
    viewport()->update();
}

void DrawingPanel::paintEvent(QPaintEvent*) {
    if (!drawing_)
        return;
    QPainter painter(viewport());
    // The sideways offset can be a plain translation. The vertical one goes to paintDrawing
    // instead, which needs it to choose the records in view: a bar at 300 gives an origin of -300.
    painter.translate(-horizontalScrollBar()->value(), 0);
    const StepPainter steps(*metrics_, palette().color(QPalette::Text));
    steps.paintDrawing(painter, *drawing_, *pictures_, -verticalScrollBar()->value(),
                       viewport()->height());
}

} // namespace velquor
