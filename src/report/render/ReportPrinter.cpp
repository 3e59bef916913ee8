/*
 * Prints the classic report by streaming records from the file straight onto the device. The
 * margins are set first, since the printable size that all the layout uses is measured from them.
 * The title block and the optional anchor lines open the first page; then each record is laid out,
 * given a place by the pager and painted, with the footer repeated whenever a page starts. Errors
 * come back as text, and a PDF is the same run on a QPdfWriter.
 */
#include "report/render/ReportPrinter.h"

#include "base/Progress.h"
#include "calcfile/CalcFileReader.h"
#include "calcfile/EngineErrors.h"
#include "viewer/RecordLayout.h"
#include "report/ReportLayout.h"
#include "viewer/TextWrap.h"
#include "viewer/render/QtTextMetrics.h"
#include "viewer/render/StepPainter.h"

#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <cmath>
#include <exception>

namespace velquor {

namespace {

constexpr int kTwipsPerInch = 1440;

void setOneInchMargins(QPagedPaintDevice& device) {
    device.setPageMargins(QMarginsF(1, 1, 1, 1), QPageLayout::Inch);
}

// The height inside the margins, rounded down so that the layout never counts on a fraction of a
// twip the page lacks. Letter paper, 11 inches high with one-inch margins, gives 9 inches or 12960
// twips.
int printableHeightTwips(const QPagedPaintDevice& device) {
    const QRectF area = device.pageLayout().paintRect(QPageLayout::Inch);
    return static_cast<int>(std::floor(area.height() * kTwipsPerInch));
}

int printableWidthTwips(const QPagedPaintDevice& device) {
    const QRectF area = device.pageLayout().paintRect(QPageLayout::Inch);
    return static_cast<int>(std::floor(area.width() * kTwipsPerInch));
}

// The anchor's lines under the title block, from the left edge, wrapped to
// the page (a hash is one word and is not broken where a line holds it).
std::vector<DrawStep> anchorBlock(const ReportAnchor& anchor, const std::string& fileName,
                                  const TextMetrics& metrics, int width, int top) {
    std::vector<DrawStep> out;
    // One blank line separates the anchor from the title block above it.
    int y = top + metrics.lineHeight();
    for (const std::string& line : AnchorCoverLines(anchor, fileName)) {
        bool first = true;
        // Each part is wrapped to the width less four characters, the room a continuation line has
        // after its indent; the first part starts at the left edge and so fits as well.
        for (const std::string& part :
             WrapText(line, width - 4 * metrics.averageCharWidth(), metrics)) {
            const int x = first ? 0 : 4 * metrics.averageCharWidth();
            out.push_back(
                {StepKind::Text, x, y, metrics.textWidth(part, false), metrics.lineHeight(), part});
            y += metrics.lineHeight();
            first = false;
        }
    }
    return out;
}

// The footer of every page: the head and count in the smaller font,
// centred at the foot of the printable area.
class AnchorFooter {
public:
    // An anchor that was not checked leaves the text empty, and with it the lines, so the footer
    // neither reserves room nor draws anything.
    AnchorFooter(const ReportAnchor& anchor, QPagedPaintDevice& device, int width, int height)
        : text_(anchor.checked ? AnchorFooterText(anchor) : std::string()),
          metrics_(FooterFont(text_, width, device), device), height_(height) {
        if (!text_.empty())
            lines_ = WrapText(text_, width, metrics_);
        width_ = width;
    }

    // The height it takes from the bottom of every page, with a half line
    // above it.
    int reserve() const {
        // Two lines of 200 reserve 400 + 100 = 500 twips. The half line is free space above the
        // text, as paint() counts only the lines up from the bottom.
        return lines_.empty() ? 0
                              : static_cast<int>(lines_.size()) * metrics_.lineHeight() +
                                    metrics_.lineHeight() / 2;
    }

    void paint(QPainter& painter) const {
        painter.setPen(Qt::black);
        painter.setFont(metrics_.font(false, false));
        int y = height_ - static_cast<int>(lines_.size()) * metrics_.lineHeight();
        for (const std::string& line : lines_) {
            const int x = std::max(0, (width_ - metrics_.textWidth(line, false)) / 2);
            // drawText places the baseline, so the ascent is added to make y the top of the line.
            painter.drawText(
                QPointF(metrics_.toPixels(x), metrics_.toPixels(y) + metrics_.ascentPixels()),
                QString::fromStdString(line));
            y += metrics_.lineHeight();
        }
    }

private:
    // Must stay declared before metrics_: members are initialised in this order, and the footer's
    // font is chosen from this text.
    std::string text_;
    QtTextMetrics metrics_;
    std::vector<std::string> lines_;
    int width_ = 0;
    int height_ = 0;
};

// Prints every record; returns the first record that could not be printed as
// stored (an oversized picture printed as a frame).
std::optional<std::string> printRecords(QPainter& painter, QPagedPaintDevice& device,
                                        const std::string& path, const std::string& fileName,
                                        const RecordPicturePainter& pictures,
                                        const RecordBanners& banners, const ReportAnchor& anchor,
                                        ProgressMeter& meter) {
    // Counted before anything is drawn, so a file without records returns here with no title
    // block. The count also sizes the meter's part and goes to the pager.
    const long long count = CountCalcRecords(path);
    if (count == 0)
        return std::nullopt;
    meter.part(count, 100);
    const QtTextMetrics metrics(ReportFont(), device);
    const StepPainter steps(metrics, Qt::black);
    const int width = printableWidthTwips(device);
    const AnchorFooter footer(anchor, device, width, printableHeightTwips(device));
    // The footer's lines are not the page's to fill: records break above them.
    ReportPager pager(metrics, printableHeightTwips(device) - footer.reserve(), count);
    LayoutColumns columns = kReportColumns;
    // Pictures and text may both reach the right edge of the printable area of this device.
    columns.pictureRightLimit = width;
    columns.textRightLimit = width;
    std::vector<DrawStep> title = pager.titleBlock(fileName);
    if (anchor.checked) {
        std::vector<DrawStep> lines = anchorBlock(anchor, fileName, metrics, width, pager.y());
        // Moves the pager below the last anchor line, so the first record does not start on top of
        // it.
        pager.skipTo(lines.empty() ? pager.y() : lines.back().y + metrics.lineHeight());
        title.insert(title.end(), lines.begin(), lines.end());
    }
    steps.paint(painter, title, 0, 0, QImage());
    footer.paint(painter);
    long long number = 0;
    // Only the first problem is kept for the caller; printing goes on with the records after it.
    std::optional<std::string> firstProblem;
    ForEachCalcRecord(path, [&](const CalcRecord& record) {
        const std::string hash = RecordHashLine(anchor, record.rowId);
        const RecordDrawing drawing =
            LayoutRecord(record, metrics, columns, nullptr, banners.find(record.rowId), &hash);
        ++number;
        if (!drawing.problem.empty() && !firstProblem)
            firstProblem = RecordProblem(number, drawing.problem).report();
        // Called exactly once for each record and in file order, because every call also moves the
        // print position on.
        const ReportPager::Placement placement = pager.place(drawing.height);
        if (placement.newPage) {
            // The footer belongs to the page just opened and is painted before the record; the
            // first page got its own after the title block.
            device.newPage();
            footer.paint(painter);
        }
        PicturePainter vector;
        // The lambda refers to this iteration's record, so it is made anew for each one. Without a
        // painter from the caller it stays empty and the stored bitmap is used.
        if (pictures)
            vector = [&](QPainter& p, const QRectF& place) { return pictures(record, p, place); };
        steps.paint(painter, drawing.steps, placement.top, 0, DecodePicture(record.equation),
                    vector);
        meter.step();
        return true;
    });
    return firstProblem;
}

} // namespace

std::optional<std::string> PrintReport(QPagedPaintDevice& device, const std::string& calcFilePath,
                                       const std::string& calcFileName,
                                       const RecordPicturePainter& pictures,
                                       const RecordBanners& banners, const ReportAnchor& anchor,
                                       ProgressMeter* meter) {
    // Has to come before printRecords, which takes the page's width and height from the margins
    // set here.
    setOneInchMargins(device);
    QPainter painter;
    if (!painter.begin(&device))
        return AppError(errors::PrinterError, "Printer error").report();
    std::optional<std::string> failure;
    // A meter without a listener stands in when the caller gives none, so printRecords can step it
    // without testing for null.
    ProgressMeter unwatched(nullptr);
    try {
        failure = printRecords(painter, device, calcFilePath, calcFileName, pictures, banners,
                               anchor, meter ? *meter : unwatched);
    } catch (const AppError& e) {
        // This one error number is not reported as a failure: the report ends where it is and
        // counts as printed.
        if (e.number() != engine::NoCurrentRecord)
            failure = e.report();
    } catch (const std::exception& e) {
        // Other exceptions give their plain text, without the error number that report() puts in
        // front. What is not caught here still ends the painting through the painter's destructor.
        failure = e.what();
    }
    painter.end();
    return failure;
}

std::optional<std::string>
WriteReportPdf(const std::string& calcFilePath, const std::string& calcFileName,
               const std::string& pdfPath, const RecordPicturePainter& pictures,
               const RecordBanners& banners, const ReportAnchor& anchor, ProgressMeter* meter) {
    QPdfWriter writer(QString::fromStdString(pdfPath));
    // The paper a printer of this locale would offer first.
    const bool letter = QLocale::system().measurementSystem() != QLocale::MetricSystem;
    // Set before PrintReport, whose margins and printable area depend on the paper.
    writer.setPageSize(QPageSize(letter ? QPageSize::Letter : QPageSize::A4));
    writer.setTitle(QStringLiteral("Velquor Report"));
    writer.setCreator(QStringLiteral("Velquor"));
    return PrintReport(writer, calcFilePath, calcFileName, pictures, banners, anchor, meter);
}

} // namespace velquor
