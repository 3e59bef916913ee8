#pragma once

#include "viewer/FileDrawing.h"
#include "viewer/render/QtTextMetrics.h"
#include "viewer/render/StepPainter.h"

#include <QAbstractScrollArea>

#include <memory>

namespace velquor {

// The viewer's clipping panel: a bordered area whose scroll bars cover the
// drawing exactly, and whose inner surface paints only the records in view.
class DrawingPanel : public QAbstractScrollArea {
public:
    explicit DrawingPanel(QWidget* parent = nullptr);

    // The drawing was laid out with `metrics`; both outlive the panel's use.
    void setDrawing(const FileDrawing& drawing, const QtTextMetrics& metrics);

    // The surface in pixels: as wide as the panel's inside or the drawing,
    // whichever is wider, and exactly as tall as the drawing.
    int surfaceWidth() const;
    int surfaceHeight() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void updateScrollBars();

    const FileDrawing* drawing_ = nullptr;
    const QtTextMetrics* metrics_ = nullptr;
    std::unique_ptr<PictureCache> pictures_;
};

} // namespace velquor
