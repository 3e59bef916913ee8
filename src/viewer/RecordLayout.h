#pragma once

#include "base/AppError.h"
#include "calcfile/CalcRecord.h"
#include "viewer/DrawStep.h"
#include "viewer/PictureSize.h"
#include "viewer/StoredAnalysis.h"

#include <vector>

namespace velquor {

// Where the parts of a record go: the picture's x in twips, the rest in
// print-cursor columns. The viewer and the report differ only here.
struct LayoutColumns {
    int pictureX;
    int caption;
    int symbol;
    int value;
    int unit;
    int description;
    int comment;
    int dashedColumn; // 0: the dashed line starts at dashedX twips instead
    int dashedX;
    // The right edge a picture may reach (the paper's printable width), 0 for
    // none: a wider picture is scaled down, keeping its shape, so no part of
    // an equation is lost off the edge of the page.
    int pictureRightLimit = 0;
    // The right edge text may reach, 0 for none: a caption, description or
    // comment that would run past it goes on in its column on the next lines.
    int textRightLimit = 0;
    // Where text does not wrap, the right edge a banner's band reaches and
    // its text wraps at (the surface the viewer shows at its design size),
    // 0 for none.
    int bannerRightLimit = 0;
};

inline constexpr LayoutColumns kViewerColumns{200, 5, 10, 20, 33, 43, 10, 0, 10};
inline constexpr LayoutColumns kReportColumns{1800, 30, 30, 40, 53, 63, 30, 30, 0};

// The line that closes every record.
inline constexpr const char* kRecordRule = "--------------------------------";
// What a shown slot prints when its value was never written.
inline constexpr const char* kNullValue = "Null";

// One record laid out from its top (y = 0, the cursor at the left): its steps,
// the height by which it moves the print position, and its right edge.
struct RecordDrawing {
    std::vector<DrawStep> steps;
    int height = 0;
    int width = 0;
    // Why part of the record is not drawn as stored (an oversized picture
    // drawn as a frame); empty when all of it is.
    std::string problem;
    // The stored analysis its Histogram and Sensitivity steps are painted
    // from; empty when it shows none.
    std::string analysis;
};

// The size of the charts under a record in the viewer, in twips: a
// histogram with room for its labels, and a sensitivity chart as tall as
// its bars and axis need.
inline constexpr int kViewerChartWidth = 5760;      // four inches
inline constexpr int kViewerHistogramHeight = 2640; // 1.83 inches
int SensitivityChartHeight(int rows, const TextMetrics& metrics);

// Lays out one record: the picture, the caption bold and underlined, a row
// per shown slot, the comment and the dashed line. The picture's size comes
// from its bitmap headers (AppError 481 when the picture cannot be read); an
// oversized picture becomes a placeholder frame and the record's problem.
// Geometry that does not fit int twips throws GeometryOverflow.
// A record's problem as the failure the viewer and the report show (481,
// with the record's number counted from 1).
AppError RecordProblem(long long recordNumber, const std::string& problem);

// With `analysis`, its lines and charts go after the comment, above the
// dashed line; with `banner` (the record failed verification), a red band
// holding it opens the record; with `hashLine` ("Record hash: <64 hex
// digits>"), it goes last, above the dashed line, the hash never broken;
// with `caseLines` (the record's place in the case), they go under its boxes;
// without any of them, the record is laid out as it always was.
RecordDrawing LayoutRecord(const CalcRecord& record, const TextMetrics& metrics,
                           const LayoutColumns& columns, const StoredAnalysis* analysis = nullptr,
                           const std::string* banner = nullptr,
                           const std::string* hashLine = nullptr,
                           const std::vector<std::string>* caseLines = nullptr);

} // namespace velquor
