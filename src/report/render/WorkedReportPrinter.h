#pragma once

#include "report/render/ReportPrinter.h"
#include "report/ReportContent.h"

#include <optional>
#include <string>
#include <vector>

class QPagedPaintDevice;

namespace velquor {
struct Progress;
}

namespace velquor::worked {

// The records of a calculation file for the worked report, each with its
// calculation row (none for a record stored before rows were kept), the
// verdict of checking it, and its stored uncertainty (none of its figures
// when the analysis does not read). With `anchor`, the file's head, count,
// verdict and signatures as the same check found them. With a `meter`, the
// check and the reading are each a part of its bar.
std::vector<ReportRecord> ReadReportRecords(const std::string& calcFilePath,
                                            ReportAnchor* anchor = nullptr,
                                            ProgressMeter* meter = nullptr);

// The file's case as the report prints it around the records; empty for a
// file without case tables.
ReportCase ReadReportCase(const std::string& calcFilePath);

// Whether any record of the file has a calculation row, so that the worked
// report is the one to offer first.
bool HasCalculationRows(const std::string& calcFilePath);

// The cover block of these records, printed today by this program.
ReportCover CoverFor(const std::string& calcFileName, const std::vector<ReportRecord>& records,
                     const ReportAnchor& anchor = {});

// The worked report on a printer or PDF writer, with one-inch margins.
// Returns the failure report ("number description") when it stopped early.
// With a `meter`, each page is a step of a part that fills the bar.
std::optional<std::string> PrintWorkedReport(QPagedPaintDevice& device,
                                             const std::vector<ReportRecord>& records,
                                             const ReportCover& cover,
                                             ProgressMeter* meter = nullptr);
// The same from the file. `progress` is shown through the check, the reading
// and the pages, 100 when the report is complete; when it asks to stop,
// RunCancelled passes through (the device ended: a caller writing a file
// removes it).
std::optional<std::string> PrintWorkedReport(QPagedPaintDevice& device,
                                             const std::string& calcFilePath,
                                             const std::string& calcFileName,
                                             const Progress* progress = nullptr);

// The banners of the records that fail verification, for the viewer, the
// classic report and the image; when the file cannot be checked at all,
// every record carries the reason.
RecordBanners VerificationBanners(const std::string& calcFilePath);

// Each record's place in the file's case for the viewer: "This record is
// superseded by record N" and its bound inputs; none without a case, or when
// the case cannot be read (verify names what is wrong with it).
RecordCaseLines ViewerCaseLines(const std::string& calcFilePath);

// The banners and the anchor (head, count, verdict, signatures, each
// record's hash) of one check of the file, for the classic report; each
// record checked a step of `meter`.
struct ReportChecks {
    RecordBanners banners;
    ReportAnchor anchor;
};
ReportChecks ClassicReportChecks(const std::string& calcFilePath, ProgressMeter* meter = nullptr);

// The formula pictures of the classic report as vectors: for each record
// whose calculation row names a formula with a picture, the equation drawn
// from its key; the stored bitmap for the others.
RecordPicturePainter ClassicReportVectors(const std::string& calcFilePath);

// The same written as a PDF file (the command line's `report --worked`).
std::optional<std::string> WriteWorkedReportPdf(const std::vector<ReportRecord>& records,
                                                const ReportCover& cover,
                                                const std::string& pdfPath);
std::optional<std::string> WriteWorkedReportPdf(const std::string& calcFilePath,
                                                const std::string& calcFileName,
                                                const std::string& pdfPath,
                                                const Progress* progress = nullptr);

// The classic report (PrintReport) of the file checked as it is printed: the
// head on the paper is the file's at this moment. `progress` as for the
// worked report.
std::optional<std::string> PrintClassicReport(QPagedPaintDevice& device,
                                              const std::string& calcFilePath,
                                              const std::string& calcFileName,
                                              const Progress* progress = nullptr);
std::optional<std::string> WriteClassicReportPdf(const std::string& calcFilePath,
                                                 const std::string& calcFileName,
                                                 const std::string& pdfPath,
                                                 const Progress* progress = nullptr);

} // namespace velquor::worked
