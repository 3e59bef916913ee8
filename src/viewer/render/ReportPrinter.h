#pragma once

#include <optional>
#include <string>

class QPagedPaintDevice;

namespace velquor {

// The printed report of a calculation file on a printer or a PDF writer: the
// title block, then every record read from the file, with one-inch margins on
// every side. Returns the failure report ("number description") when printing
// stopped early; the document is ended either way. A file without records
// ends the document without printing anything and without a failure.
std::optional<std::string> PrintReport(QPagedPaintDevice& device, const std::string& calcFilePath,
                                       const std::string& calcFileName);

// The same report written as a PDF file (the command line's `report`).
std::optional<std::string> WriteReportPdf(const std::string& calcFilePath,
                                          const std::string& calcFileName,
                                          const std::string& pdfPath);

} // namespace velquor
