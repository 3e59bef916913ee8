#pragma once

#include "viewer/FileDrawing.h"
#include "viewer/bitmap/SaveBitmap.h"
#include "viewer/render/QtTextMetrics.h"
#include "viewer/render/StepPainter.h"

#include <QImage>

#include <memory>
#include <string>

namespace velquor {

// The whole drawing as pixel rows for SaveBitmap, painted a band at a time
// when a row outside the current band is asked for. The bitmap is written
// bottom row first, so each band ends at the row that was asked.
class DrawingPixelSource : public PixelSource {
public:
    // `width` is the surface's width in pixels; the height is the drawing's.
    DrawingPixelSource(const FileDrawing& drawing, const QFont& font, int dpi, int width);

    int width() const override { return width_; }
    int height() const override { return height_; }
    void readRow(int y, std::vector<std::uint32_t>& rgb) const override;

    static constexpr int kBandRows = 256;

private:
    void paintBand(int first) const;

    const FileDrawing& drawing_;
    QtTextMetrics metrics_;
    int width_;
    int height_;
    mutable PictureCache pictures_;
    mutable QImage band_;
    mutable int bandTop_ = -1;
};

// The surface's width for an image: at least `surfaceTwips`, wider when the
// drawing is, in pixels at `dpi`.
int SurfaceWidthPixels(const FileDrawing& drawing, int surfaceTwips, int dpi);

struct SavedImage {
    int width = 0;
    int height = 0;
    // A failure while reading the file: the image holds the drawing as far
    // as it went, as the viewer shows it.
    std::optional<std::string> failure;
};

// "Save Image" of a whole calculation file as the viewer at its design size
// draws it, with the banners of the records that failed verification (used by
// the command line). Throws AppError when the bitmap cannot be written.
SavedImage SaveCalcFileImage(const std::string& calcFilePath, const std::string& bitmapPath,
                             const RecordBanners& banners = {});

} // namespace velquor
