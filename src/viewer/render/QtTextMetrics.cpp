/*
 * Measures text with Qt on one paint device and gives the results in twips, apart from the ascent,
 * which stays in pixels. Both constructors end in measure(), which sets the device and dpi that
 * textWidth relies on. A device passed in is kept by pointer and must outlive the metrics.
 */
#include "viewer/render/QtTextMetrics.h"

#include <QFontMetricsF>
#include <QPaintDevice>

#include <algorithm>
#include <cmath>

namespace velquor {

namespace {

// An inch is 1440 twips, so a pixel at 96 dpi is 15: 10.4 pixels give 156.
int twips(double pixels, int dpi) {
    return static_cast<int>(std::lround(pixels * 1440.0 / dpi));
}

constexpr double kInchesPerMetre = 0.0254;

} // namespace

QImage ImageAtDpi(int width, int height, int dpi) {
    QImage image(width, height, QImage::Format_RGB32);
    // Qt keeps an image's resolution in whole dots per metre: 96 dpi is 3779.5, stored as 3780,
    // which reads back as 96.
    const int dotsPerMetre = static_cast<int>(std::lround(dpi / kInchesPerMetre));
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    return image;
}

QtTextMetrics::QtTextMetrics(const QFont& font, const QPaintDevice& device) : font_(font) {
    measure(device);
}

// A single pixel is enough, as the image is only measured on, not drawn on.
QtTextMetrics::QtTextMetrics(const QFont& font, int dpi)
    : font_(font), ownDevice_(ImageAtDpi(1, 1, dpi)) {
    measure(ownDevice_);
}

void QtTextMetrics::measure(const QPaintDevice& device) {
    device_ = &device;
    dpi_ = device.logicalDpiY();
    const QFontMetricsF metrics(font_, &device);
    lineHeight_ = twips(metrics.height(), dpi_);
    averageCharWidth_ = twips(metrics.averageCharWidth(), dpi_);
    ascent_ = metrics.ascent();
}

QFont QtTextMetrics::font(bool bold, bool underline) const {
    QFont f = font_;
    f.setBold(bold);
    f.setUnderline(underline);
    return f;
}

int QtTextMetrics::textWidth(const std::string& text, bool bold) const {
    // Regular and bold have a cache each, since the same text differs in width between them.
    auto& cache = widths_[bold ? 1 : 0];
    auto found = cache.find(text);
    if (found != cache.end())
        return found->second;
    const QFontMetricsF metrics(font(bold, false), device_);
    const int width = twips(metrics.horizontalAdvance(QString::fromStdString(text)), dpi_);
    cache.emplace(text, width);
    return width;
}

QFont ViewerFont() {
    QFont font(QStringLiteral("Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(8.25);
    return font;
}

QFont ReportFont() {
    QFont font = ViewerFont();
    font.setPointSizeF(10);
    return font;
}

QFont FooterFont(const std::string& text, int widthTwips, const QPaintDevice& device) {
    QFont font = ReportFont();
    font.setPointSizeF(font.pointSizeF() - 2);
    const QtTextMetrics measured(font, device);
    const int width = measured.textWidth(text, false);
    // Eight points is the start: a line of 4900 twips in 4000 gives 6.53, cut down to 6.5, since
    // rounding up could make it too wide again. The width > 0 test keeps the division valid.
    if (width > widthTwips && width > 0)
        font.setPointSizeF(
            std::max(6.0, std::floor(font.pointSizeF() * widthTwips / width * 10) / 10));
    return font;
}

QFont SharpFont(QFont font) {
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

} // namespace velquor
