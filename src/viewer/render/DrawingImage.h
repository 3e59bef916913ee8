#pragma once

#include "base/Progress.h"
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
//
// An image is never larger than kMostImageWidth x kMostImageHeight pixels nor
// kMostImagePixels in all (a one-bit bitmap of 128 MB): a larger drawing is
// cut to its top left part, and cut() says so.
class DrawingPixelSource : public PixelSource {
public:
    // `width` is the surface's width in pixels; the height is the drawing's.
    DrawingPixelSource(const FileDrawing& drawing, const QFont& font, int dpi, int width);

    int width() const override { return width_; }
    int height() const override { return height_; }
    void readRow(int y, std::vector<std::uint32_t>& rgb) const override;

    // What was left out, as the user is told it; none when the image holds
    // the whole drawing.
    std::optional<std::string> cut() const;

    static constexpr int kBandRows = 256;
    static constexpr int kMostImageWidth = 16384;
    static constexpr int kMostImageHeight = 1048576;
    static constexpr long long kMostImagePixels = 1LL << 30;

private:
    void paintBand(int first) const;

    const FileDrawing& drawing_;
    QtTextMetrics metrics_;
    int fullWidth_;
    int fullHeight_;
    int width_;
    int height_;
    mutable PictureCache pictures_;
    mutable QImage band_;
    mutable int bandTop_ = -1;
};

// `source` with each row read counted as a step of `meter`: the bitmap and
// the PNG are written a row at a time, so the rows measure how far they are.
class CountedPixelSource : public PixelSource {
public:
    CountedPixelSource(const PixelSource& source, ProgressMeter& meter)
        : source_(source), meter_(meter) {}
    int width() const override { return source_.width(); }
    int height() const override { return source_.height(); }
    void readRow(int y, std::vector<std::uint32_t>& rgb) const override {
        source_.readRow(y, rgb);
        meter_.step();
    }

private:
    const PixelSource& source_;
    ProgressMeter& meter_;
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
    // The drawing was larger than an image may be: what was left out.
    std::optional<std::string> cut;
};

// "Save Image" of a whole calculation file as the viewer at its design size
// draws it, with the banners of the records that failed verification (used by
// the command line). Throws AppError when the bitmap cannot be written.
SavedImage SaveCalcFileImage(const std::string& calcFilePath, const std::string& bitmapPath,
                             const RecordBanners& banners = {});

} // namespace velquor
