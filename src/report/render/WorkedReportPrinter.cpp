/*
 * Produces the worked report and prepares what the classic one needs from the file's checks.
 * Reading joins the stored records, calculation rows, case data and verdicts by record id into
 * report records, which together with a cover become paragraphs; these are laid out on pages and
 * then painted. Records, their pictures and the index kept in page items all follow the same
 * order. The classic route instead gathers banners, an anchor and vector equations and hands them
 * to the printer that streams the file. One progress meter runs through checking, reading and
 * printing.
 */
#include "report/render/WorkedReportPrinter.h"

#include "base/AppError.h"
#include "base/Progress.h"
#include "calcfile/CalcFileReader.h"
#include "calcfile/CalculationTable.h"
#include "case/CaseTables.h"
#include "case/CaseText.h"
#include "catalogue/PictureNames.h"
#include "catalogue/pictures/EquationRenderer.h"
#include "catalogue/pictures/PictureMarkup.h"
#include "formulas/Catalogue.h"
#include "plots/Plots.h"
#include "verify/Signatures.h"
#include "verify/UncertaintyCheck.h"
#include "verify/VerdictBanner.h"
#include "verify/Verify.h"
#include "viewer/PictureSize.h"
#include "viewer/render/QtTextMetrics.h"
#include "viewer/render/StepPainter.h"
#include "report/ReportPages.h"
#include "report/render/JointAnalysisText.h"
#include "report/render/UncertaintyText.h"

#include <QDate>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>

#ifndef VELQUOR_VERSION
#error "VELQUOR_VERSION comes from the project's version in CMakeLists.txt"
#endif

namespace velquor::worked {

namespace {

constexpr int kTwipsPerInch = 1440;
// Equation pictures are laid out at the size the windows use at 96 dpi;
// painted as vectors they stay sharp at whatever size the page needs.
constexpr double kTwipsPerEquationPixel = 15;

// The picture a record's key draws: the larger one a stored calculation
// carries, the key's own, or the picture its list entry borrows.
std::string pictureNameOfKey(const std::string& key) {
    // Tries the names in order of preference and stops at the first that exists. An unknown key or
    // a formula without a picture gives an empty name.
    const FormulaDefinition* formula = FindFormula(key);
    if (!formula)
        return "";
    if (!formula->storedPicture.name.empty())
        return formula->storedPicture.name;
    if (FormulaPictureExists(key))
        return key;
    // The first list entry with an icon decides, so the order of the formula's lists matters here.
    for (const ListEntry& entry : formula->lists)
        if (entry.icon)
            return entry.icon;
    return "";
}

// A record's picture: the equation as vectors where the key is known, else
// the bitmap the record stores.
struct RecordPicture {
    // At most one of equation and bitmap is filled by pictureOf; the equation wins when the key
    // has markup.
    std::optional<EquationBox> equation;
    QImage bitmap;
    // Both sizes stay 0 when there is no picture, and the layout then leaves out the picture item
    // altogether.
    double naturalWidth = 0; // twips
    double naturalHeight = 0;
};

// Chooses between the drawn equation and the stored bitmap and works out the natural size. A
// record without a calculation, or whose key has no markup, falls through to the bitmap.
RecordPicture pictureOf(const ReportRecord& record) {
    RecordPicture picture;
    if (record.calculation) {
        const char* markup = FindPictureMarkup(pictureNameOfKey(record.calculation->formulaKey));
        if (markup) {
            picture.equation = LayOutEquation(ParseEquation(markup));
            // The margin goes on all four sides and is part of the natural size. A box 100 wide
            // with a margin of 10 is (100 + 20) * 15 = 1800 twips wide. paintEquation uses the
            // same factor, and the two have to stay equal for the equation to sit centred in its
            // place.
            const double margin = kEquationPixelSize * 0.4;
            picture.naturalWidth = (picture.equation->width + 2 * margin) * kTwipsPerEquationPixel;
            picture.naturalHeight =
                (picture.equation->height() + 2 * margin) * kTwipsPerEquationPixel;
            return picture;
        }
    }
    try {
        // A picture too large to draw is never decoded; the record goes
        // without one, as with an unreadable picture.
        const PicturePlan plan = PlanPicture(record.record.equation);
        if (plan.placeholder)
            return picture;
        picture.bitmap = DecodePicture(record.record.equation);
        // The size is set after decoding, so a picture that fails to decode keeps the size 0 and
        // is treated as absent.
        picture.naturalWidth = static_cast<double>(plan.twips.width);
        picture.naturalHeight = static_cast<double>(plan.twips.height);
    } catch (const AppError&) {
        // An unreadable picture leaves a record without one, as in the viewer.
    }
    return picture;
}

// Draws an equation into a rectangle in device pixels, scaled from its natural width. Both axes
// use the factor of the width: 1800 twips are 120 equation pixels, and a target 600 device pixels
// wide scales by 5. The target is therefore expected to have the natural shape, which the layout's
// single scale gives it.
void paintEquation(QPainter& painter, const EquationBox& box, const QRectF& target,
                   double naturalWidthTwips) {
    const double margin = kEquationPixelSize * 0.4;
    const double naturalPixels = naturalWidthTwips / kTwipsPerEquationPixel;
    painter.save();
    painter.translate(target.topLeft());
    painter.scale(target.width() / naturalPixels, target.width() / naturalPixels);
    // This shift comes after scaling, so the margin and ascent are in equation pixels. It puts the
    // origin on the equation's baseline, inside the margin.
    painter.translate(margin, margin + box.ascent);
    PaintEquationMarks(painter, box);
    painter.restore();
}

// Paints laid-out pages in device pixels. It holds references to the metrics, records and
// pictures, all of which must live until the last page is painted, and the item's record number
// indexes both vectors.
class PagePainter {
public:
    PagePainter(QPainter& painter, const QtTextMetrics& metrics, const QtTextMetrics& footer,
                PageArea area, const std::vector<ReportRecord>& records,
                const std::vector<RecordPicture>& pictures)
        : painter_(painter), metrics_(metrics), footer_(footer), area_(area), records_(records),
          pictures_(pictures) {}

    void paint(const ReportPage& page) const {
        // The bands first: a band's padding may reach under the line above.
        for (const PageItem& item : page.items)
            if (item.banner) {
                const BannerBand band = BannerBandOf(item, metrics_, area_);
                painter_.fillRect(QRectF(metrics_.toPixels(band.x), metrics_.toPixels(band.y),
                                         metrics_.toPixels(band.width),
                                         metrics_.toPixels(band.height)),
                                  BannerColour());
            }
        for (const PageItem& item : page.items)
            paintItem(item);
    }

private:
    // Converts an item's place from the twips of the layout to the pixels of the device.
    QRectF rect(const PageItem& item) const {
        return QRectF(metrics_.toPixels(item.x), metrics_.toPixels(item.y),
                      metrics_.toPixels(item.width), metrics_.toPixels(item.height));
    }

    void paintItem(const PageItem& item) const {
        switch (item.kind) {
        case Paragraph::Kind::Text: {
            // The item must be drawn with the metrics it was measured with, or the footer's
            // centring and line breaks would not match the drawn text.
            const QtTextMetrics& metrics = item.small ? footer_ : metrics_;
            // Banner text is white because its band has already been filled by the first pass of
            // paint().
            painter_.setPen(item.banner ? Qt::white : Qt::black);
            painter_.setFont(metrics.font(item.bold, item.underline));
            // drawText expects the baseline, while the item's y is the top of the line; the ascent
            // makes up the difference.
            painter_.drawText(QPointF(metrics.toPixels(item.x),
                                      metrics.toPixels(item.y) + metrics.ascentPixels()),
                              QString::fromStdString(item.text));
            return;
        }
        case Paragraph::Kind::Picture: {
            // Only items made from a record carry its number; text and rules have -1 and must not
            // reach this index.
            const RecordPicture& picture = pictures_[static_cast<std::size_t>(item.record)];
            if (picture.equation)
                paintEquation(painter_, *picture.equation, rect(item), picture.naturalWidth);
            else if (!picture.bitmap.isNull())
                painter_.drawImage(rect(item), picture.bitmap);
            return;
        }
        case Paragraph::Kind::Histogram:
        case Paragraph::Kind::Sensitivity:
            paintChart(item);
            return;
        case Paragraph::Kind::Rule:
            // A pen of width 0 is cosmetic in Qt: the line is one pixel wide at any resolution.
            painter_.setPen(QPen(Qt::black, 0));
            painter_.drawLine(rect(item).topLeft(), rect(item).topRight());
            return;
        case Paragraph::Kind::Gap:
            return;
        }
    }

    // The charts take the report's own font, so that their labels read like
    // the lines around them.
    void paintChart(const PageItem& item) const {
        const UncertaintySummary& summary =
            records_[static_cast<std::size_t>(item.record)].uncertainty;
        painter_.setPen(Qt::black);
        painter_.setFont(metrics_.font(false, false));
        // A chart missing from the summary leaves its place on the page empty instead of failing.
        if (item.kind == Paragraph::Kind::Histogram && summary.histogram)
            plots::PaintHistogram(painter_, *summary.histogram, rect(item));
        if (item.kind == Paragraph::Kind::Sensitivity && summary.sensitivity)
            plots::PaintSensitivity(painter_, *summary.sensitivity, rect(item));
    }

    QPainter& painter_;
    const QtTextMetrics& metrics_;
    const QtTextMetrics& footer_;
    PageArea area_;
    const std::vector<ReportRecord>& records_;
    const std::vector<RecordPicture>& pictures_;
};

// Reads the area inside the margins, so the margins have to be set on the device beforehand. Both
// sides are rounded down to whole twips.
PageArea printableArea(const QPagedPaintDevice& device) {
    const QRectF area = device.pageLayout().paintRect(QPageLayout::Inch);
    return {static_cast<int>(std::floor(area.width() * kTwipsPerInch)),
            static_cast<int>(std::floor(area.height() * kTwipsPerInch))};
}

// Builds all paragraphs, lays them out and paints the pages. Everything is laid out before the
// first page is painted, because the page total stands in every footer.
void printPages(QPainter& painter, QPagedPaintDevice& device,
                const std::vector<ReportRecord>& records, const ReportCover& cover,
                ProgressMeter& meter) {
    const QtTextMetrics metrics(ReportFont(), device);
    std::vector<RecordPicture> pictures;
    std::vector<Paragraph> paragraphs = CoverParagraphs(cover);
    for (std::size_t i = 0; i < records.size(); ++i) {
        // One picture is added for each record, even an empty one, so that index i means the same
        // record in pictures, records and the paragraphs made from it.
        pictures.push_back(pictureOf(records[i]));
        const std::vector<Paragraph> record = RecordParagraphs(records[i], static_cast<int>(i));
        paragraphs.insert(paragraphs.end(), record.begin(), record.end());
    }
    const std::vector<Paragraph> closing = ClosingParagraphs(cover);
    paragraphs.insert(paragraphs.end(), closing.begin(), closing.end());
    // Captures the pictures by reference, so the loop above must have filled them before the
    // layout asks for a size.
    const PictureSizer sizer = [&pictures](int record) {
        const RecordPicture& p = pictures[static_cast<std::size_t>(record)];
        return std::make_pair(static_cast<int>(p.naturalWidth), static_cast<int>(p.naturalHeight));
    };
    const PageArea area = printableArea(device);
    // The anchor starts empty and is filled only after a check; an empty one takes no room in the
    // footer.
    PageFrame frame{cover.fileName, cover.datePrinted, ""};
    if (cover.anchor.checked)
        frame.anchor = AnchorFooterText(cover.anchor);
    // The footer's font depends on the anchor text and the page width, so it is made after both
    // are known. LayOutPages and the painter share it.
    const QtTextMetrics footer(FooterFont(frame.anchor, area.width, device), device);
    const std::vector<ReportPage> pages =
        LayOutPages(paragraphs, metrics, area, sizer, frame, &footer);
    const PagePainter pagePainter(painter, metrics, footer, area, records, pictures);
    // The number of pages is known only after the layout, so this part of the bar starts here and
    // runs to 100.
    meter.part(static_cast<long long>(pages.size()), 100);
    for (std::size_t i = 0; i < pages.size(); ++i) {
        // The device opens with its first page, so a new one is asked for only from the second on.
        if (i > 0)
            device.newPage();
        pagePainter.paint(pages[i]);
        meter.step();
    }
}

// Gives one entry of the cover's summary, such as "3 not verifiable".
std::string countOf(const std::map<std::string, int>::value_type& entry) {
    return std::to_string(entry.second) + " " + entry.first;
}

} // namespace

namespace {

// Of a report's bar: the check of the file, then the reading of its
// records; the pages take the rest.
constexpr int kCheckedPercent = 40;
// Marks where the part ends on the bar, not its share: checking runs to 40, reading from there to
// 50, and printPages goes on to 100.
constexpr int kReadPercent = 50;

// The anchor of a verified file: its head and count as the check read them,
// whether the records and the signatures all passed, and each signature.
ReportAnchor anchorOf(const VerifiedFile& verified, const SignatureCheck& signatures) {
    ReportAnchor anchor;
    anchor.checked = true;
    anchor.head = verified.file.head.hash;
    anchor.records = verified.file.head.records;
    // Both the records and the signatures have to pass; one bad signature is enough to make the
    // anchor unverified.
    anchor.verified = verified.file.verified && AllSignaturesOk(signatures);
    anchor.summary = SummaryText(verified.file.summary);
    for (const VerdictFinding& finding : verified.file.findings)
        anchor.fileFindings.push_back(StatusText(finding.kind));
    // Records without a hash are left out, so a lookup finds no entry for them instead of an empty
    // hash.
    for (const RecordVerdict& verdict : verified.records)
        if (!verdict.hash.empty())
            anchor.hashes.emplace(verdict.record, verdict.hash);
    // The reason is added as a line of its own, so a reader can tell signatures that could not be
    // read from a file without any.
    if (signatures.unreadable)
        anchor.signatures.push_back("Signatures: cannot be read (" + *signatures.unreadable + ")");
    for (const SignatureVerdict& signature : signatures.signatures) {
        // Each signature becomes one line of number, status, signature and coverage, with its
        // findings appended after semicolons.
        std::string line = "Signature " + std::to_string(signature.number) + ": " +
                           SignatureStatusText(signature.status) + ", " + SignatureLine(signature) +
                           "; " + CoverageLine(signature);
        for (const std::string& finding : signature.findings)
            line += "; " + finding;
        anchor.signatures.push_back(std::move(line));
    }
    return anchor;
}

// The lines a record prints in place of an analysis that does not read:
// nothing stands behind its figures, so none of them is shown.
UncertaintySummary unreadableSummary(const std::string& why) {
    // The two empty optionals are the histogram and the sensitivity chart, so neither is drawn for
    // such a record.
    return {{"The stored uncertainty analysis cannot be read (" + why +
             "): its figures are not shown."},
            std::nullopt,
            std::nullopt};
}

// Every record checked, one step of `meter` each: checking is most of the
// time a report of a large file takes before its first page.
VerifiedFile verifyCounted(const std::string& calcFilePath, ProgressMeter* meter) {
    // Counting the records is needed only to size the bar and is skipped when nobody watches. The
    // check itself is the same with or without a meter.
    if (meter)
        meter->part(CountCalcRecords(calcFilePath), kCheckedPercent);
    return VerifyWholeFile(calcFilePath, {}, meter);
}

} // namespace

// Joins what the file stores about each record with what the check found. The stored records set
// the order and number of the result; rows and verdicts are looked up by record id, and a record
// missing from either keeps the defaults. Errors in reading are not caught here and reach the
// caller.
std::vector<ReportRecord> ReadReportRecords(const std::string& calcFilePath, ReportAnchor* anchor,
                                            ProgressMeter* meter) {
    const std::vector<CalculationRow> rowList = ReadCalculationRows(calcFilePath);
    const cases::CaseData caseData = cases::ReadCase(calcFilePath);
    // Each row by its record, pointing into rowList, which the bound inputs
    // read whole: the rows are held once.
    std::map<std::int64_t, const CalculationRow*> rows;
    // The map points into rowList, so the list must not change from here on. With two rows for one
    // record, emplace keeps the first.
    for (const CalculationRow& row : rowList)
        rows.emplace(row.formulasRowId, &row);
    const VerifiedFile verified = verifyCounted(calcFilePath, meter);
    // These point into the verdicts held by `verified`, which stays alive to the end of the
    // function.
    std::map<std::int64_t, const RecordVerdict*> verdicts;
    for (const RecordVerdict& verdict : verified.records)
        verdicts.emplace(verdict.record, &verdict);
    // The signatures are checked only for a caller that wants the anchor.
    if (anchor)
        *anchor = anchorOf(verified, CheckSignatures(calcFilePath));
    std::vector<ReportRecord> records;
    std::vector<CalcRecord> calcRecords = ReadCalcRecords(calcFilePath);
    if (meter)
        meter->part(static_cast<long long>(calcRecords.size()), kReadPercent);
    for (CalcRecord& stored : calcRecords) {
        // Starts with the values a record has when nothing more is known: no calculation and "not
        // verifiable". The stored record is moved out of the list, so the code below reads the id
        // from the new one.
        ReportRecord record{
            std::move(stored), std::nullopt, "not verifiable", {}, std::nullopt, {}, {}};
        const auto row = rows.find(record.record.rowId);
        if (row != rows.end()) {
            const CalculationRow& calculation = *row->second;
            record.calculation = calculation;
            // Gets the complete row list as well as this record's id, since a bound input may
            // refer to another record's calculation.
            record.boundInputs = cases::BoundInputLines(row->first, caseData, rowList);
            record.superseded = cases::SupersededText(row->first, caseData);
            // An analysis that does not read is replaced by a line with the reason. Only one that
            // reads goes on to be summarised, and a calculation without one passes an empty text.
            if (const auto why = UnreadableAnalysis(calculation))
                record.uncertainty = unreadableSummary(*why);
            else
                record.uncertainty = SummariseUncertainty(calculation.uncertainty.value_or(""));
        }
        // Found apart from the calculation row, so a record without a row still gets its verdict
        // and banner.
        if (const auto verdict = verdicts.find(record.record.rowId); verdict != verdicts.end()) {
            record.verification = StatusText(verdict->second->status);
            record.banner = VerdictBanner(*verdict->second);
        }
        records.push_back(std::move(record));
        if (meter)
            meter->step();
    }
    return records;
}

// Turns the case data into lines for the cover. Details, variables and correlations are the
// current ones only, while every stored analysis is listed. Missing details leave that part empty.
ReportCase ReadReportCase(const std::string& calcFilePath) {
    const cases::CaseData data = cases::ReadCase(calcFilePath);
    ReportCase summary;
    if (const cases::CaseDetails* details = data.currentDetails())
        summary.details = cases::DetailLines(*details);
    for (const cases::CaseVariable* variable : data.currentVariables())
        summary.variables.push_back(cases::VariableLine(*variable));
    for (const cases::CaseCorrelation& correlation : data.currentCorrelations())
        summary.correlations.push_back(cases::CorrelationLine(correlation));
    for (const cases::StoredAnalysis& analysis : data.analyses)
        summary.jointAnalyses.push_back(StoredJointLines(analysis));
    return summary;
}

// Collects the notes the viewer shows with a record: what superseded it and its bound inputs.
// Records without a note get no entry.
RecordCaseLines ViewerCaseLines(const std::string& calcFilePath) {
    RecordCaseLines lines;
    try {
        const cases::CaseData data = cases::ReadCase(calcFilePath);
        // A file without a case is done here, before its calculation rows are read.
        if (data.empty())
            return lines;
        const std::vector<CalculationRow> rows = ReadCalculationRows(calcFilePath);
        for (const CalculationRow& row : rows) {
            std::vector<std::string> recordLines;
            if (const std::string by = cases::SupersededText(row.formulasRowId, data); !by.empty())
                recordLines.push_back("This record is " + by + ".");
            for (const std::string& bound : cases::BoundInputLines(row.formulasRowId, data, rows))
                recordLines.push_back("Bound: " + bound);
            if (!recordLines.empty())
                lines.byRecord.emplace(row.formulasRowId, std::move(recordLines));
        }
    } catch (const std::exception&) {
        // Drops the lines gathered before the error, so the viewer shows either all notes or none.
        lines.byRecord.clear();
    }
    return lines;
}

bool HasCalculationRows(const std::string& calcFilePath) {
    try {
        // The namespace is written out because the plain name would mean this function and call it
        // again without end.
        return velquor::HasCalculationRows(calcFilePath);
    } catch (const std::exception&) {
        return false; // the viewer reports a file it cannot read on its own
    }
}

// Puts together the cover from records already read; the case summary is added by the caller. The
// date is today's, in ISO form, and not one stored in the file.
ReportCover CoverFor(const std::string& calcFileName, const std::vector<ReportRecord>& records,
                     const ReportAnchor& anchor) {
    ReportCover cover;
    cover.anchor = anchor;
    cover.fileName = calcFileName;
    cover.datePrinted = QDate::currentDate().toString(Qt::ISODate).toStdString();
    cover.programVersion = VELQUOR_VERSION;
    cover.calculations = static_cast<long long>(records.size());
    // The map sorts by status text, so the summary's order does not depend on the order of the
    // records.
    std::map<std::string, int> statuses;
    // A record that was never given a status counts as "not verifiable", the same text
    // ReadReportRecords starts with.
    for (const ReportRecord& record : records)
        ++statuses[record.verification.empty() ? "not verifiable" : record.verification];
    for (const auto& entry : statuses)
        cover.verificationSummary +=
            (cover.verificationSummary.empty() ? "" : ", ") + countOf(entry);
    return cover;
}

// Prints records that are already in memory. The margins come first, as printPages measures the
// page from them. An exception while printing becomes the returned text, and the painter is ended
// in that case too.
std::optional<std::string> PrintWorkedReport(QPagedPaintDevice& device,
                                             const std::vector<ReportRecord>& records,
                                             const ReportCover& cover, ProgressMeter* meter) {
    device.setPageMargins(QMarginsF(1, 1, 1, 1), QPageLayout::Inch);
    QPainter painter;
    if (!painter.begin(&device))
        return AppError(errors::PrinterError, "Printer error").report();
    std::optional<std::string> failure;
    // Takes the place of a missing meter, so printPages can step it without a null test.
    ProgressMeter unwatched(nullptr);
    try {
        printPages(painter, device, records, cover, meter ? *meter : unwatched);
    } catch (const std::exception& e) {
        failure = e.what();
    }
    painter.end();
    return failure;
}

namespace {

// The file's records and the cover they make, or why they could not be read.
struct ReadReport {
    std::vector<ReportRecord> records;
    ReportCover cover;
    // When set, the cover has not been filled and the report must not be printed from it.
    std::optional<std::string> failure;
};

// Reads everything before printing starts, so that an unreadable file is reported without a page
// having been begun. The anchor is filled along with the records and then goes onto the cover.
ReadReport readReport(const std::string& calcFilePath, const std::string& calcFileName,
                      ProgressMeter& meter) {
    ReadReport read;
    ReportAnchor anchor;
    ReportCase caseSummary;
    try {
        read.records = ReadReportRecords(calcFilePath, &anchor, &meter);
        caseSummary = ReadReportCase(calcFilePath);
    } catch (const std::exception& e) {
        read.failure = std::string(e.what());
        return read;
    }
    // Needs the finished records, since the cover counts them and sums up their statuses.
    read.cover = CoverFor(calcFileName, read.records, anchor);
    read.cover.caseSummary = std::move(caseSummary);
    return read;
}

} // namespace

std::optional<std::string> PrintWorkedReport(QPagedPaintDevice& device,
                                             const std::string& calcFilePath,
                                             const std::string& calcFileName,
                                             const Progress* progress) {
    // One meter serves both reading and printing, so the bar runs on from one to the other.
    ProgressMeter meter(progress);
    const ReadReport read = readReport(calcFilePath, calcFileName, meter);
    // Returns before the device is touched; no page is started for a file that could not be read.
    if (read.failure)
        return read.failure;
    const auto failure = PrintWorkedReport(device, read.records, read.cover, &meter);
    // The bar is completed only on success; after a failure it stays where it stopped.
    if (!failure)
        meter.finish();
    return failure;
}

namespace {

// Returned by pointer because a QPdfWriter cannot be copied. The paper size is set here, before
// printing sets the margins and measures the page.
std::unique_ptr<QPdfWriter> pdfWriter(const std::string& pdfPath) {
    auto writer = std::make_unique<QPdfWriter>(QString::fromStdString(pdfPath));
    // The paper a printer of this locale would offer first.
    const bool letter = QLocale::system().measurementSystem() != QLocale::MetricSystem;
    writer->setPageSize(QPageSize(letter ? QPageSize::Letter : QPageSize::A4));
    writer->setTitle(QString::fromUtf8(kWorkedReportTitle));
    writer->setCreator(QStringLiteral("Velquor"));
    return writer;
}

} // namespace

std::optional<std::string> WriteWorkedReportPdf(const std::vector<ReportRecord>& records,
                                                const ReportCover& cover,
                                                const std::string& pdfPath) {
    // The temporary writer lives until the end of this full expression, so it outlasts the
    // printing and is then destroyed.
    return PrintWorkedReport(*pdfWriter(pdfPath), records, cover);
}

std::optional<std::string> WriteWorkedReportPdf(const std::string& calcFilePath,
                                                const std::string& calcFileName,
                                                const std::string& pdfPath,
                                                const Progress* progress) {
    return PrintWorkedReport(*pdfWriter(pdfPath), calcFilePath, calcFileName, progress);
}

// Gives the banners by record, or, when the check itself fails, one banner for every record, so
// that an unchecked file is not shown as if it had passed.
RecordBanners VerificationBanners(const std::string& calcFilePath) {
    RecordBanners banners;
    try {
        banners.byRecord = VerdictBanners(VerifyWholeFile(calcFilePath).records);
    } catch (const std::exception& e) {
        banners.everyRecord = UncheckedBanner(e.what());
    }
    return banners;
}

// Gets banners and anchor from a single check of the file, so both speak of the same result. An
// error in reading the signatures also ends in the handler and marks every record as unchecked.
ReportChecks ClassicReportChecks(const std::string& calcFilePath, ProgressMeter* meter) {
    ReportChecks checks;
    try {
        const VerifiedFile verified = verifyCounted(calcFilePath, meter);
        checks.banners.byRecord = VerdictBanners(verified.records);
        checks.anchor = anchorOf(verified, CheckSignatures(calcFilePath));
    } catch (const std::exception& e) {
        checks.banners.everyRecord = UncheckedBanner(e.what());
        // The report says it could not be checked, and names no head.
        checks.anchor = ReportAnchor{};
        // Set although the check failed, because PrintReport prints the anchor block only when
        // this is true. The anchor is otherwise fresh, and the summary carries the reason.
        checks.anchor.checked = true;
        checks.anchor.summary = std::string("the file could not be checked: ") + e.what();
    }
    return checks;
}

// Lays out the equations once, before printing, and returns a painter that looks them up by record
// id. Where it returns false, the stored bitmap is printed.
RecordPicturePainter ClassicReportVectors(const std::string& calcFilePath) {
    // Shared ownership lets the returned function outlive this call, and its copies use the same
    // map instead of copying the equations.
    auto equations = std::make_shared<std::map<std::int64_t, EquationBox>>();
    try {
        for (const CalculationRow& row : ReadCalculationRows(calcFilePath)) {
            // A row whose key has no markup gets no entry and so keeps its bitmap.
            const char* markup = FindPictureMarkup(pictureNameOfKey(row.formulaKey));
            if (markup)
                equations->emplace(row.formulasRowId, LayOutEquation(ParseEquation(markup)));
        }
    } catch (const AppError&) {
        // Rows that cannot be read leave every record its stored bitmap; the
        // report itself says what is wrong with the file.
        equations->clear();
    }
    return [equations](const CalcRecord& record, QPainter& painter, const QRectF& place) {
        const auto found = equations->find(record.rowId);
        if (found == equations->end())
            return false;
        const EquationBox& box = found->second;
        const double margin = kEquationPixelSize * 0.4;
        // The same sum as in pictureOf, margin included on both sides; paintEquation derives its
        // scale from this width.
        const double naturalWidthTwips = (box.width + 2 * margin) * kTwipsPerEquationPixel;
        paintEquation(painter, box, place, naturalWidthTwips);
        return true;
    };
}

} // namespace velquor::worked

namespace velquor::worked {

namespace {

// The classic report with the file checked first, on whatever `print` puts it.
template <typename Print>
std::optional<std::string> classicReport(const std::string& calcFilePath, const Progress* progress,
                                         const Print& print) {
    // Runs the check, then the printing, on one meter. The checks are a local that outlives the
    // call to `print`, which can therefore take references to its banners and anchor. The bar is
    // finished only when no failure came back.
    ProgressMeter meter(progress);
    const ReportChecks checks = ClassicReportChecks(calcFilePath, &meter);
    const auto failure = print(ClassicReportVectors(calcFilePath), checks, &meter);
    if (!failure)
        meter.finish();
    return failure;
}

} // namespace

std::optional<std::string> PrintClassicReport(QPagedPaintDevice& device,
                                              const std::string& calcFilePath,
                                              const std::string& calcFileName,
                                              const Progress* progress) {
    // Capturing by reference is enough, as classicReport calls the lambda before it returns and
    // does not keep it.
    return classicReport(calcFilePath, progress,
                         [&](const RecordPicturePainter& pictures, const ReportChecks& checks,
                             ProgressMeter* meter) {
                             return PrintReport(device, calcFilePath, calcFileName, pictures,
                                                checks.banners, checks.anchor, meter);
                         });
}

std::optional<std::string> WriteClassicReportPdf(const std::string& calcFilePath,
                                                 const std::string& calcFileName,
                                                 const std::string& pdfPath,
                                                 const Progress* progress) {
    return classicReport(calcFilePath, progress,
                         [&](const RecordPicturePainter& pictures, const ReportChecks& checks,
                             ProgressMeter* meter) {
                             // The writer is made inside this call, so the PDF is not opened until
                             // the file has been checked.
                             return WriteReportPdf(calcFilePath, calcFileName, pdfPath, pictures,
                                                   checks.banners, checks.anchor, meter);
                         });
}

} // namespace velquor::worked
