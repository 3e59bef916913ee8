/*
 * Prints a calculation file's records on a paged Qt device, either one handed in or a PDF writer
 * made here. Margins are set first, then the painter begins, the pager supplies the title, and
 * each record is laid out, placed and painted before the next is taken. Layout, paging and
 * painting share one metrics object made for the device, so the heights given to the pager are in
 * the same measure as what is drawn. Standard exceptions end the run early and come back as text.
 */
#include "viewer/render/ReportPrinter.h"

#include "calcfile/CalcFileReader.h"
#include "calcfile/EngineErrors.h"
#include "viewer/RecordLayout.h"
#include "viewer/ReportLayout.h"
#include "viewer/render/QtTextMetrics.h"
#include "viewer/render/StepPainter.h"

#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <cmath>
#include <exception>

namespace velquor {

namespace {

// A twip is a twentieth of a point, and 72 points make an inch.
constexpr int kTwipsPerInch = 1440;

// Has to run before the printable size is read, because the paint rectangle is the page less these
// margins.
void setOneInchMargins(QPagedPaintDevice& device) {
    device.setPageMargins(QMarginsF(1, 1, 1, 1), QPageLayout::Inch);
}

// Rounded down so that a fraction of a twip never counts as room. Letter paper, 11 inches high,
// leaves 9 inches, or 12960 twips.
int printableHeightTwips(const QPagedPaintDevice& device) {
    const QRectF area = device.pageLayout().paintRect(QPageLayout::Inch);
    return static_cast<int>(std::floor(area.height() * kTwipsPerInch));
}

int printableWidthTwips(const QPagedPaintDevice& device) {
    const QRectF area = device.pageLayout().paintRect(QPageLayout::Inch);
    return static_cast<int>(std::floor(area.width() * kTwipsPerInch));
}

// Prints every record; returns the first record that could not be printed as
// stored (an oversized picture printed as a frame).
std::optional<std::string> printRecords(QPainter& painter, QPagedPaintDevice& device,
                                        const std::string& path, const std::string& fileName,
                                        const RecordPicturePainter& pictures,
                                        const RecordBanners& banners) {
    // The pager is given the total when it is made, before the loop below has seen a record.
    const long long count = CountCalcRecords(path);
    if (count == 0)
        return std::nullopt;
    const QtTextMetrics metrics(ReportFont(), device);
    const StepPainter steps(metrics, Qt::black);
    ReportPager pager(metrics, printableHeightTwips(device), count);
    LayoutColumns columns = kReportColumns;
    // The shared columns are copied so that the right limits can follow this page: Letter's 6.5
    // inches between the margins give 9360 twips.
    columns.pictureRightLimit = printableWidthTwips(device);
    columns.textRightLimit = printableWidthTwips(device);
    steps.paint(painter, pager.titleBlock(fileName), 0, 0, QImage());
    long long number = 0;
    std::optional<std::string> firstProblem;
    ForEachCalcRecord(path, [&](const CalcRecord& record) {
        const RecordDrawing drawing =
            LayoutRecord(record, metrics, columns, nullptr, banners.find(record.rowId));
        ++number;
        // Numbers start at 1, as the increment comes first. If records 3 and 7 both have a
        // problem, the report names 3, and both are still painted.
        if (!drawing.problem.empty() && !firstProblem)
            firstProblem = RecordProblem(number, drawing.problem).report();
        const ReportPager::Placement placement = pager.place(drawing.height);
        // The page turns before anything of the record is painted, since the placement's top
        // already belongs to the new page.
        if (placement.newPage)
            device.newPage();
        // StepPainter's callback is not told which record it paints, so the current one is bound
        // in here. The captured references are good only for this pass of the loop. Left empty, it
        // makes the stored bitmap be drawn.
        PicturePainter vector;
        if (pictures)
            vector = [&](QPainter& p, const QRectF& place) { return pictures(record, p, place); };
        steps.paint(painter, drawing.steps, placement.top, 0, DecodePicture(record.equation),
                    vector);
        return true;
    });
    return firstProblem;
}

} // namespace

std::optional<std::string> PrintReport(QPagedPaintDevice& device, const std::string& calcFilePath,
                                       const std::string& calcFileName,
                                       const RecordPicturePainter& pictures,
                                       const RecordBanners& banners) {
    setOneInchMargins(device);
    QPainter painter;
    if (!painter.begin(&device))
        return AppError(errors::PrinterError, "Printer error").report();
    std::optional<std::string> failure;
    try {
        failure = printRecords(painter, device, calcFilePath, calcFileName, pictures, banners);
    } catch (const AppError& e) {
        // This error number counts as an end without failure, so the result stays empty.
        if (e.number() != engine::NoCurrentRecord)
            failure = e.report();
    } catch (const std::exception& e) {
        failure = e.what();
    }
    // Reached after a caught exception too, so the pages painted so far are still finished.
    painter.end();
    return failure;
}

std::optional<std::string> WriteReportPdf(const std::string& calcFilePath,
                                          const std::string& calcFileName,
                                          const std::string& pdfPath,
                                          const RecordPicturePainter& pictures,
                                          const RecordBanners& banners) {
    QPdfWriter writer(QString::fromStdString(pdfPath));
    // The paper a printer of this locale would offer first.
    const bool letter = QLocale::system().measurementSystem() != QLocale::MetricSystem;
    // Chosen before PrintReport runs, which takes its line widths and page height from this
    // layout.
    writer.setPageSize(QPageSize(letter ? QPageSize::Letter : QPageSize::A4));
    writer.setTitle(QStringLiteral("Velquor Report"));
    writer.setCreator(QStringLiteral("Velquor"));
    return PrintReport(writer, calcFilePath, calcFileName, pictures, banners);
}

} // namespace velquor
