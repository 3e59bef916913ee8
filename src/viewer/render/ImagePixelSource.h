#pragma once

#include "viewer/bitmap/SaveBitmap.h"

#include <QImage>

namespace velquor {

// A QImage as the bitmap writer's pixel source (a formula picture).
class ImagePixelSource : public PixelSource {
public:
    explicit ImagePixelSource(const QImage& image);
    int width() const override { return image_.width(); }
    int height() const override { return image_.height(); }
    void readRow(int y, std::vector<std::uint32_t>& rgb) const override;

private:
    QImage image_;
};

} // namespace velquor
