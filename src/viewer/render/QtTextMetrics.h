#pragma once

#include "viewer/DrawStep.h"

#include <QFont>
#include <QImage>

#include <string>
#include <unordered_map>

class QPaintDevice;

namespace velquor {

// The print cursor's font facts for one font on one device (screen, bitmap,
// printer), converted from the device's pixels to twips. Widths are cached:
// a file of thousands of records repeats the same symbols and units.
class QtTextMetrics : public TextMetrics {
public:
    QtTextMetrics(const QFont& font, const QPaintDevice& device);
    // For drawing into images: a device of its own at `dpi`.
    QtTextMetrics(const QFont& font, int dpi);
    // It may measure on a device of its own, which must not move.
    QtTextMetrics(const QtTextMetrics&) = delete;
    QtTextMetrics& operator=(const QtTextMetrics&) = delete;

    int lineHeight() const override { return lineHeight_; }
    int averageCharWidth() const override { return averageCharWidth_; }
    int textWidth(const std::string& text, bool bold) const override;

    QFont font(bool bold, bool underline) const;
    int dpi() const { return dpi_; }
    // Twips to this device's pixels, and back.
    double toPixels(double twips) const { return twips * dpi_ / 1440.0; }
    double ascentPixels() const { return ascent_; }

private:
    void measure(const QPaintDevice& device);

    QFont font_;
    QImage ownDevice_;
    const QPaintDevice* device_ = nullptr;
    int dpi_ = 96;
    int lineHeight_ = 0;
    int averageCharWidth_ = 0;
    double ascent_ = 0;
    mutable std::unordered_map<std::string, int> widths_[2];
};

// The fonts of the drawings: the viewer's surface and its bitmap use the
// desktop's sans-serif face at 8.25 points, the report 10 points.
QFont ViewerFont();
QFont ReportFont();
// The font of a report's footer line `text`: two points below the report's,
// and smaller still (down to six points) where the line would not fit
// `widthTwips` on `device`; beyond that the line wraps.
QFont FooterFont(const std::string& text, int widthTwips, const QPaintDevice& device);
// The same font without smoothing, for one-bit images.
QFont SharpFont(QFont font);

// An image whose dots per inch are `dpi`, so that fonts painted on it have the
// sizes measured by a QtTextMetrics at that dpi.
QImage ImageAtDpi(int width, int height, int dpi);

} // namespace velquor
