/*
 * Flattens a picture once, in the constructor, into an opaque copy of the same size, from which
 * readRow hands out rows without the top byte.
 */
#include "viewer/render/ImagePixelSource.h"

namespace velquor {

// Transparent parts of a picture stand on the white of the picture box.
ImagePixelSource::ImagePixelSource(const QImage& image)
    : image_(image.size(), QImage::Format_RGB32) {
    image_.fill(Qt::white);
    if (image.isNull())
        return;
    // ARGB32 holds colours not yet multiplied by alpha, as the blend below expects.
    const QImage source = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < source.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        auto* out = reinterpret_cast<QRgb*>(image_.scanLine(y));
        for (int x = 0; x < source.width(); ++x) {
            const int a = qAlpha(in[x]);
            // Alpha 255 keeps the colour and 0 gives 255, white; black at alpha 128 becomes 255 *
            // 127 / 255 = 127.
            auto blend = [a](int c) { return (c * a + 255 * (255 - a)) / 255; };
            out[x] = qRgb(blend(qRed(in[x])), blend(qGreen(in[x])), blend(qBlue(in[x])));
        }
    }
}

void ImagePixelSource::readRow(int y, std::vector<std::uint32_t>& rgb) const {
    const auto* line = reinterpret_cast<const QRgb*>(image_.constScanLine(y));
    rgb.resize(static_cast<std::size_t>(image_.width()));
    for (int x = 0; x < image_.width(); ++x)
        rgb[static_cast<std::size_t>(x)] = line[x] & 0xffffff;
}

} // namespace velquor
