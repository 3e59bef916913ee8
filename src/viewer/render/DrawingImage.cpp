/*
 * Paints a drawing into pixel rows on demand, holding one band of at most 256 rows. readRow copies
 * from the band and has paintBand replace it when the row lies outside, so reading from the bottom
 * up costs one painting per band. Band and picture cache change inside const methods, so a source
 * must not be read from two threads at once. The drawing is held by reference and must outlive the
 * source.
 */
#include "viewer/render/DrawingImage.h"

#include "viewer/Twips.h"
#include "viewer/ViewerGeometry.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace velquor {

namespace {
// The drawing surface is white with black text, the system's window colours.
constexpr QRgb kPaper = 0xFFFFFF;
} // namespace

// The initialisers build on each other in the order the members are declared: metrics before the
// full height, the cut width before the height. At the full width of 16384 the pixel limit leaves
// 2^30 / 16384 = 65536 rows. max(1, width_) avoids dividing by zero for an empty width.
DrawingPixelSource::DrawingPixelSource(const FileDrawing& drawing, const QFont& font, int dpi,
                                       int width)
    : drawing_(drawing), metrics_(SharpFont(font), dpi), fullWidth_(std::max(0, width)),
      fullHeight_(static_cast<int>(std::ceil(metrics_.toPixels(drawing.height())))),
      width_(std::min(fullWidth_, kMostImageWidth)),
      height_(static_cast<int>(std::min<long long>(
          {fullHeight_, kMostImageHeight, kMostImagePixels / std::max(1, width_)}))),
      pictures_(drawing) {}

std::optional<std::string> DrawingPixelSource::cut() const {
    if (width_ == fullWidth_ && height_ == fullHeight_)
        return std::nullopt;
    return "The drawing is " + std::to_string(fullWidth_) + " x " + std::to_string(fullHeight_) +
           " pixels, more than an image holds (" + std::to_string(kMostImageWidth) + " wide, " +
           std::to_string(kMostImageHeight) + " high, " + std::to_string(kMostImagePixels) +
           " pixels in all): the image shows its top left " + std::to_string(width_) + " x " +
           std::to_string(height_) + " pixels.";
}

void DrawingPixelSource::paintBand(int first) const {
    // Fewer than kBandRows only when the whole image is lower than a band, so bottom-up reading
    // keeps reusing one QImage.
    const int rows = std::min(kBandRows, height_ - first);
    if (band_.isNull() || band_.height() != rows)
        band_ = ImageAtDpi(width_, rows, metrics_.dpi());
    band_.fill(kPaper);
    QPainter painter(&band_);
    StepPainter(metrics_, Qt::black).paintDrawing(painter, drawing_, pictures_, -first, rows);
    bandTop_ = first;
}

void DrawingPixelSource::readRow(int y, std::vector<std::uint32_t>& rgb) const {
    if (bandTop_ < 0 || y < bandTop_ || y >= bandTop_ + band_.height())
        paintBand(std::max(0, y - kBandRows + 1));
    const auto* line = reinterpret_cast<const QRgb*>(band_.constScanLine(y - bandTop_));
    rgb.resize(width_);
    for (int x = 0; x < width_; ++x)
        rgb[x] = line[x] & 0xFFFFFFu;
}

int SurfaceWidthPixels(const FileDrawing& drawing, int surfaceTwips, int dpi) {
    const long long twips = std::max(surfaceTwips, drawing.width());
    // The design surface of 8565 twips gives 571 pixels at 96 dpi; a fraction is rounded up so the
    // right edge is not lost.
    return CheckedTwips(static_cast<long long>(std::ceil(twips * dpi / 1440.0)));
}

SavedImage SaveCalcFileImage(const std::string& calcFilePath, const std::string& bitmapPath,
                             const RecordBanners& banners) {
    // The screen the viewer was designed on: 96 pixels per inch.
    constexpr int kScreenDpi = 96;
    const QtTextMetrics metrics(ViewerFont(), kScreenDpi);
    // Laid out with the same font and dpi as the source paints with, so that measured and painted
    // widths agree.
    FileDrawingResult result = DrawCalcFile(calcFilePath, metrics, banners);
    const DrawingPixelSource source(
        result.drawing, ViewerFont(), kScreenDpi,
        SurfaceWidthPixels(result.drawing, kDesignSurfaceWidth, kScreenDpi));
    SaveBitmap(source, bitmapPath);
    return {source.width(), source.height(), result.failure, source.cut()};
}

} // namespace velquor
