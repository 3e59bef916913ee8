#pragma once

#include "calcfile/CalcRecord.h"
#include "viewer/RecordBanners.h"
#include "report/ReportAnchor.h"

#include <functional>
#include <optional>
#include <string>

class QPagedPaintDevice;
class QPainter;
class QRectF;

namespace velquor {

class ProgressMeter;

// Paints a record's picture into its place as vectors where it can (the
// formula's key is known); false prints the stored bitmap instead.
using RecordPicturePainter = std::function<bool(const CalcRecord&, QPainter&, const QRectF&)>;

// The printed report of a calculation file on a printer or a PDF writer: the
// title block, then every record read from the file, with one-inch margins on
// every side. Returns the failure report ("number description") when printing
// stopped early; the document is ended either way. A file without records
// ends the document without printing anything and without a failure. A
// record with a banner (it failed verification) opens with it. With a
// checked `anchor`, the title block goes on with the file's chain head,
// record count, verdict, how to check it later and its signatures; every
// page carries the head and count in a footer line; and every record with a
// hash prints it above its dashed line. With a `meter`, each record printed
// is a step of a part that fills the bar; a stop it wants (RunCancelled)
// passes through, the document ended.
std::optional<std::string> PrintReport(QPagedPaintDevice& device, const std::string& calcFilePath,
                                       const std::string& calcFileName,
                                       const RecordPicturePainter& pictures = {},
                                       const RecordBanners& banners = {},
                                       const ReportAnchor& anchor = {},
                                       ProgressMeter* meter = nullptr);

// The same report written as a PDF file (the command line's `report`).
std::optional<std::string>
WriteReportPdf(const std::string& calcFilePath, const std::string& calcFileName,
               const std::string& pdfPath, const RecordPicturePainter& pictures = {},
               const RecordBanners& banners = {}, const ReportAnchor& anchor = {},
               ProgressMeter* meter = nullptr);

} // namespace velquor
