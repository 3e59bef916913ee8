/*
 * Turns laid-out steps, measured in twips, into painter calls on any device of matching dpi.
 * paintDrawing finds the records that reach the wanted pixel rows, fetches their bitmaps through a
 * small cache and hands each record to paint; a caller with steps of its own can call paint
 * directly. Steps are painted in list order, so a later one covers an earlier one.
 */
#include "viewer/render/StepPainter.h"

#include "plots/Plots.h"
#include "viewer/PictureSize.h"

#include <QPainter>

#include <cmath>

namespace velquor {

QColor BannerColour() {
    return QColor(176, 0, 32);
}

QImage DecodePicture(const std::string& bytes) {
    // The header is read first: an oversized picture is never allocated.
    const auto pixels = BitmapPixelSize(bytes);
    if (!pixels || IsOversized(*pixels))
        return QImage();
    // The format is named, so Qt does not go by the content to find a decoder.
    return QImage::fromData(reinterpret_cast<const uchar*>(bytes.data()),
                            static_cast<int>(bytes.size()), "BMP");
}

// Only a reference to the drawing is kept, so the drawing must outlive the cache. The capacity
// must be at least 1, because making room takes the last entry of the list.
PictureCache::PictureCache(const FileDrawing& drawing, std::size_t capacity)
    : drawing_(drawing), capacity_(capacity) {}

// Drops the least recently used picture when full. The list runs from newest to oldest, and each
// map entry holds its own place in it, so both contain the same ids. With a capacity of 2, asking
// for 1, 2, 1, 3 drops 2. The returned reference holds until that picture is dropped.
const QImage& PictureCache::picture(int id) {
    auto found = images_.find(id);
    if (found != images_.end()) {
        // Splicing moves the node without invalidating the iterator stored in the map.
        recent_.splice(recent_.begin(), recent_, found->second.second);
        return found->second.first;
    }
    if (images_.size() >= capacity_) {
        // The id is read from the list, so the map entry goes before the list node.
        images_.erase(recent_.back());
        recent_.pop_back();
    }
    recent_.push_front(id);
    auto& entry = images_[id];
    // A null image is stored as well, so a picture that cannot be decoded is not tried again on
    // every repaint.
    entry = {DecodePicture(drawing_.picture(id)), recent_.begin()};
    return entry.first;
}

StepPainter::StepPainter(const QtTextMetrics& metrics, QColor ink) : metrics_(metrics), ink_(ink) {}

long long StepPainter::pixelRow(long long twips) const {
    return std::llround(metrics_.toPixels(static_cast<double>(twips)));
}

// The charts are drawn on white, as on paper, whatever the window's colours:
// their grey bars and dark lines are chosen to print.
void StepPainter::paintChart(QPainter& painter, StepKind kind, const QRectF& place,
                             const std::string& analysis) const {
    // The font and pen set for the chart must not carry over to the steps after it.
    painter.save();
    painter.fillRect(place, Qt::white);
    painter.setFont(metrics_.font(false, false));
    painter.setPen(Qt::black);
    const QRectF inside = place.adjusted(4, 4, -4, -4);
    // An analysis that yields no chart leaves the white area empty.
    if (kind == StepKind::Histogram) {
        if (const auto histogram = plots::HistogramFromJson(analysis))
            plots::PaintHistogram(painter, *histogram, inside);
    } else if (const auto sensitivity = plots::SensitivityFromJson(analysis)) {
        plots::PaintSensitivity(painter, *sensitivity, inside);
    }
    painter.restore();
}

void StepPainter::paint(QPainter& painter, const std::vector<DrawStep>& steps, long long top,
                        long long originY, const QImage& picture,
                        const PicturePainter& paintPicture, const std::string& analysis) const {
    painter.setPen(ink_);
    for (const DrawStep& step : steps) {
        const double x = metrics_.toPixels(step.x);
        // The record's top and the step's offset are added before rounding, so their errors do not
        // pile up. The origin is added after it, so scrolling shifts every row by the same whole
        // number of pixels.
        const double y = static_cast<double>(pixelRow(top + step.y) + originY);
        if (step.kind == StepKind::PicturePlaceholder) {
            // An earlier text step on a banner may have left the pen white.
            painter.setPen(ink_);
            // A one-pixel outline reaches one pixel past the rectangle's size, so a frame 100
            // pixels wide is drawn with a width of 99.
            const QRectF frame(std::round(x), y, std::round(metrics_.toPixels(step.width)) - 1,
                               std::round(metrics_.toPixels(step.height)) - 1);
            painter.drawRect(frame);
            painter.drawLine(frame.topLeft(), frame.bottomRight());
            painter.drawLine(frame.bottomLeft(), frame.topRight());
            continue;
        }
        if (step.kind == StepKind::Histogram || step.kind == StepKind::Sensitivity) {
            paintChart(painter, step.kind,
                       QRectF(x, y, metrics_.toPixels(step.width), metrics_.toPixels(step.height)),
                       analysis);
            continue;
        }
        if (step.kind == StepKind::Banner) {
            // The band must precede its white text in the list, or it would cover it.
            painter.fillRect(QRectF(std::round(x), y, std::round(metrics_.toPixels(step.width)),
                                    std::round(metrics_.toPixels(step.height))),
                             BannerColour());
            continue;
        }
        if (step.kind == StepKind::Picture) {
            const QRectF place(std::round(x), y, std::round(metrics_.toPixels(step.width)),
                               std::round(metrics_.toPixels(step.height)));
            if (paintPicture && paintPicture(painter, place))
                continue;
            if (!picture.isNull())
                painter.drawImage(place, picture);
            continue;
        }
        painter.setFont(metrics_.font(step.bold, step.underline));
        painter.setPen(step.onBanner ? QColor(Qt::white) : ink_);
        // Qt places text by its baseline while a step's y is the top of the line, hence the added
        // ascent.
        painter.drawText(QPointF(x, y + metrics_.ascentPixels()),
                         QString::fromStdString(step.text));
    }
}

void StepPainter::paintDrawing(QPainter& painter, const FileDrawing& drawing,
                               PictureCache& pictures, long long originY, int rows,
                               const std::function<void()>& painted) const {
    // Rows of the device back to twips, with a line to spare for rounding.
    const double twipsPerPixel = 1440.0 / metrics_.dpi();
    const int slack = metrics_.lineHeight();
    // At 96 dpi, with the origin at -300 and 600 rows, the range is 4500 to 13500 twips, widened
    // by one line at each end.
    const auto top = static_cast<int>(std::floor(-originY * twipsPerPixel)) - slack;
    const auto bottom = static_cast<int>(std::ceil((rows - originY) * twipsPerPixel)) + slack;
    const auto [first, last] = drawing.recordsBetween(top, bottom);
    for (std::size_t i = first; i < last; ++i) {
        const PlacedRecord& record = drawing.records()[i];
        // No picture painter is passed, so the stored bitmaps are used here.
        paint(painter, record.drawing.steps, record.top, originY,
              pictures.picture(record.pictureId), {}, record.drawing.analysis);
        if (painted)
            painted();
    }
}

} // namespace velquor
