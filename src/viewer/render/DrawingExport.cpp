/*
 * Saves a drawing as PNG, PDF or one-bit bitmap. SaveDrawingImage has the chosen writer fill a
 * pending output and commits it only after the writer has returned, so an exception on the way
 * skips the commit. PNG and bitmap pull pixel rows through a counting source that steps the
 * progress meter, while the PDF has no pixel rows: the drawing's steps are painted straight onto
 * its pages and the painter reports its progress through a callback.
 */
#include "viewer/render/DrawingExport.h"

#include "base/AppError.h"
#include "base/Progress.h"
#include "common/OutputTemporaries.h"
#include "viewer/SaveImageChoice.h"
#include "viewer/render/DrawingImage.h"
#include "viewer/render/QtTextMetrics.h"
#include "viewer/render/StepPainter.h"

#include <QFile>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <cmath>
#include <functional>

namespace velquor {

namespace {

// The tallest page a PDF reader is bound to show: 14400 points.
constexpr double kMostPageInches = 200.0;

AppError cannotWrite(const std::string& path) {
    return {errors::PathFileAccess, "Path/File access error ('" + path + "')"};
}

// Opened here rather than by the writers: they fail without saying why.
void checkWritable(const std::string& path) {
    // Opening for writing creates the file or empties an existing one. It is closed again when
    // `file` goes out of scope, before a writer opens the same path.
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly))
        throw cannotWrite(path);
}

} // namespace

void SavePng(const PixelSource& source, const std::string& path) {
    // Multiplied in 64 bits, as the product of two ints may not fit an int. The limit of 2^26 just
    // admits 8192 x 8192. The test comes before checkWritable, so a refused drawing leaves an
    // existing file untouched.
    const long long pixels = static_cast<long long>(source.width()) * source.height();
    if (pixels > kMostPngPixels)
        throw AppError(6, "Overflow: the drawing is " + std::to_string(source.width()) + " x " +
                              std::to_string(source.height()) +
                              " pixels, too large for a PNG image; save it as a bitmap");
    checkWritable(path);
    // At least one pixel each way, because a QImage without area is null and cannot be saved.
    QImage image(std::max(1, source.width()), std::max(1, source.height()), QImage::Format_RGB32);
    image.fill(Qt::white);
    std::vector<std::uint32_t> row;
    for (int y = 0; y < source.height(); ++y) {
        source.readRow(y, row);
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        // Format_RGB32 wants 0xFF in the top byte, which the source's 0xRRGGBB lacks.
        for (int x = 0; x < source.width() && x < static_cast<int>(row.size()); ++x)
            line[x] = 0xFF000000u | row[static_cast<std::size_t>(x)];
    }
    if (!image.save(QString::fromStdString(path), "PNG"))
        throw cannotWrite(path);
}

void SaveDrawingPdf(const FileDrawing& drawing, const QFont& font, int dpi, int width,
                    const std::string& path, ProgressMeter* meter) {
    checkWritable(path);
    const QtTextMetrics metrics(SharpFont(font), dpi);
    // Rounded up so that a partly covered last row is kept.
    const long long height = std::max<long long>(
        1, static_cast<long long>(std::ceil(metrics.toPixels(drawing.height()))));
    // At 96 dpi this is 19200 rows: a drawing of 50000 rows takes three pages, starting at rows 0,
    // 19200 and 38400. Each has the full page height, the last one too.
    const auto mostPageRows = static_cast<long long>(kMostPageInches * dpi);
    const int pageRows = static_cast<int>(std::min(height, mostPageRows));
    QPdfWriter writer(QString::fromStdString(path));
    // At this resolution one painter unit is one pixel at `dpi`, the unit `metrics` converts to.
    // ExactMatch below keeps Qt from snapping the page to a standard size close to it.
    writer.setResolution(dpi);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setPageSize(QPageSize(
        QSizeF(static_cast<double>(std::max(1, width)) / dpi, static_cast<double>(pageRows) / dpi),
        QPageSize::Inch, QString(), QPageSize::ExactMatch));
    QPainter painter;
    if (!painter.begin(&writer))
        throw cannotWrite(path);
    PictureCache pictures(drawing);
    const StepPainter steps(metrics, Qt::black);
    // A step a record: a drawing of a large file is most often one page.
    if (meter)
        meter->part(static_cast<long long>(drawing.records().size()), 100);
    const std::function<void()> painted = [meter] {
        if (meter)
            meter->step();
    };
    // Painting at -top moves the drawing up so that row `top` lands on the page's first row.
    // begin() has already opened the first page, hence newPage() only from the second on.
    for (long long top = 0; top < height; top += pageRows) {
        if (top > 0)
            writer.newPage();
        painter.save();
        // What crosses the page's end is cut here and goes on at the top of the next page.
        painter.setClipRect(QRect(0, 0, std::max(1, width), pageRows));
        steps.paintDrawing(painter, drawing, pictures, -top, pageRows, painted);
        painter.restore();
    }
    if (!painter.end())
        throw cannotWrite(path);
}

std::optional<std::string> SaveDrawingImage(const FileDrawing& drawing, const QFont& font, int dpi,
                                            int width, const std::string& path,
                                            const Progress* progress) {
    ProgressMeter meter(progress);
    PendingOutput output(path);
    std::optional<std::string> cut;
    // The kind is taken from the final name, not from the output's temporary one.
    if (ImageFormatOf(path) == ImageFormat::Pdf) {
        SaveDrawingPdf(drawing, font, dpi, width, output.path(), &meter);
    } else {
        const DrawingPixelSource source(drawing, font, dpi, width);
        meter.part(source.height(), 100);
        const CountedPixelSource counted(source, meter);
        if (ImageFormatOf(path) == ImageFormat::Png)
            SavePng(counted, output.path());
        else
            SaveBitmap(counted, output.path());
        cut = source.cut();
    }
    // Committed before the meter finishes, so that completion is reported only with the file in
    // place.
    output.commit();
    meter.finish();
    return cut;
}

} // namespace velquor
