/*
 * Writes one chart to a file as PNG, SVG or PDF. The extension of the path picks the writer, and
 * each writer sets up its own paint device so that one unit of the painter is one
 * device-independent pixel. All three then go through the same painting step, so the caller's
 * paint function gets the same area, font and white ground whatever the format. A failure comes
 * back as false.
 */
#include "plots/ChartFile.h"

#include <QFile>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace velquor::plots {

namespace {

// Screen pixels per inch of the device-independent pixels the size is in.
constexpr int kChartDpi = 96;
constexpr int kPngScale = 2;

std::string lowerExtension(const std::string& path) {
    std::string extension = std::filesystem::path(path).extension().string();
    // The parameter is unsigned char because std::tolower is undefined for negative values, which
    // a plain char can hold for bytes outside ASCII.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

// The charts draw dark on a light ground of their own, as in the window.
void paintOn(QPainter& painter, const ChartPainter& paint, const QRectF& area, const QFont& font) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(font);
    painter.fillRect(area, Qt::white);
    // The white fill covers the whole area, but the chart gets 2 units less on each side: 400 by
    // 300 leaves it 396 by 296, starting at (2, 2).
    paint(painter, area.adjusted(2, 2, -2, -2));
}

bool savePng(const ChartPainter& paint, const QSizeF& size, const QFont& font,
             const QString& path) {
    QImage image((size * kPngScale).toSize(), QImage::Format_RGB32);
    // With the ratio set before painting starts, the painter still counts in unscaled units: a 400
    // by 300 chart is drawn as such and fills 800 by 600 pixels.
    image.setDevicePixelRatio(kPngScale);
    // 96 × 2 / 0.0254 gives 7559 dots per metre, about 192 per inch, so the doubled pixels keep
    // the chart's printed size.
    image.setDotsPerMeterX(static_cast<int>(kChartDpi * kPngScale / 0.0254));
    image.setDotsPerMeterY(image.dotsPerMeterX());
    {
        // The inner scope ends the painter before the image is saved.
        QPainter painter(&image);
        paintOn(painter, paint, QRectF(QPointF(), size), font);
    }
    return image.save(path, "PNG");
}

bool saveSvg(const ChartPainter& paint, const QSizeF& size, const QFont& font,
             const QString& path) {
    QSvgGenerator svg;
    svg.setFileName(path);
    svg.setResolution(kChartDpi);
    svg.setSize(size.toSize());
    svg.setViewBox(QRectF(QPointF(), size));
    QPainter painter;
    if (!painter.begin(&svg))
        return false;
    paintOn(painter, paint, QRectF(QPointF(), size), font);
    return painter.end();
}

bool savePdf(const ChartPainter& paint, const QSizeF& size, const QFont& font,
             const QString& path) {
    QPdfWriter pdf(path);
    pdf.setResolution(kChartDpi);
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    // The page is the chart itself, in inches: 480 units wide become 5 inches. ExactMatch keeps Qt
    // from swapping in a standard paper size that is close.
    pdf.setPageSize(QPageSize(size / kChartDpi, QPageSize::Inch, QString(), QPageSize::ExactMatch));
    QPainter painter;
    if (!painter.begin(&pdf))
        return false;
    paintOn(painter, paint, QRectF(QPointF(), size), font);
    return painter.end();
}

} // namespace

std::string ChartFileFilter() {
    return "PNG Image (*.png);;SVG Drawing (*.svg);;PDF Document (*.pdf)";
}

ChartFormat ChartFormatOf(const std::string& path) {
    const std::string extension = lowerExtension(path);
    if (extension == ".svg")
        return ChartFormat::Svg;
    if (extension == ".pdf")
        return ChartFormat::Pdf;
    return ChartFormat::Png;
}

bool SaveChart(const ChartPainter& paint, const QSizeF& size, const QFont& font,
               const std::string& path) {
    const QString file = QString::fromStdString(path);
    {
        // The writers fail quietly on a file they cannot make: asked here.
        QFile probe(file);
        // Opening for writing creates the file, or empties one that exists. The scope closes it
        // again before a writer opens the same path.
        if (!probe.open(QIODevice::WriteOnly))
            return false;
    }
    switch (ChartFormatOf(path)) {
    case ChartFormat::Svg:
        return saveSvg(paint, size, font, file);
    case ChartFormat::Pdf:
        return savePdf(paint, size, font, file);
    case ChartFormat::Png:
        break;
    }
    return savePng(paint, size, font, file);
}

} // namespace velquor::plots
