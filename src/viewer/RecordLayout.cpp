#include "viewer/RecordLayout.h"

#include "base/Utf8Text.h"
#include "calcfile/ReadingRules.h"
#include "plots/Plots.h"
#include "viewer/PrintCursor.h"
#include "viewer/TextWrap.h"
#include "viewer/Twips.h"

#include <algorithm>

namespace velquor {

namespace {

// Text from a column on; where it would pass the right limit it goes on in
// the same column on the next line.
void printWrapped(PrintCursor& cursor, int column, const std::string& stored,
                  const LayoutColumns& columns, const TextMetrics& metrics, bool bold = false) {
    const std::string text = ShownText(stored);
    cursor.column(column);
    if (columns.textRightLimit <= 0) {
        cursor.text(text);
        return;
    }
    const std::vector<std::string> lines =
        WrapText(text, columns.textRightLimit - cursor.x(), metrics, bold);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) {
            cursor.newLine();
            cursor.column(column);
        }
        cursor.text(lines[i]);
    }
}

void printCaption(PrintCursor& cursor, const CalcRecord& record, const LayoutColumns& columns,
                  const TextMetrics& metrics) {
    cursor.setBold(true);
    cursor.setUnderline(true);
    printWrapped(cursor, columns.caption, record.equationDescription.value_or(""), columns, metrics,
                 true);
    cursor.newLine();
    cursor.newLine();
    cursor.setUnderline(false);
    cursor.setBold(false);
}

// A unit label written empty is stored as one blank. The blank goes into the
// unit column, so the description starts in its own column like every other
// row's (after the blank it would start one character further right).
bool isBlankUnit(const std::string& meas) {
    return meas == " " || meas.empty();
}

void printSlot(PrintCursor& cursor, const ShownSlot& slot, const LayoutColumns& columns,
               const TextMetrics& metrics) {
    cursor.column(columns.symbol);
    cursor.text(slot.variable);
    cursor.column(columns.value);
    cursor.text(slot.value ? *slot.value : kNullValue);
    cursor.column(columns.unit);
    cursor.text(isBlankUnit(slot.meas) ? std::string(" ") : slot.meas);
    cursor.column(columns.description);
    // Without a description the line stays open; the next slot's first
    // column starts a new line by itself.
    if (slot.description && *slot.description != " ") {
        printWrapped(cursor, columns.description, *slot.description, columns, metrics);
        cursor.newLine();
    }
}

void printComment(PrintCursor& cursor, const CalcRecord& record, const LayoutColumns& columns,
                  const TextMetrics& metrics) {
    const auto comment = ShownComment(record);
    if (!comment)
        return;
    cursor.newLine();
    cursor.newLine();
    printWrapped(cursor, columns.comment, *comment, columns, metrics);
    cursor.newLine();
}

void printCaseLines(PrintCursor& cursor, const std::vector<std::string>& lines,
                    const LayoutColumns& columns, const TextMetrics& metrics) {
    cursor.newLine();
    for (const std::string& line : lines) {
        cursor.newLine();
        printWrapped(cursor, columns.symbol, line, columns, metrics);
    }
    cursor.newLine();
}

void printChart(PrintCursor& cursor, StepKind kind, int x, int height) {
    cursor.newLine();
    cursor.box(kind, x, kViewerChartWidth, height);
    cursor.moveDown(height);
}

void printAnalysis(PrintCursor& cursor, const StoredAnalysis& analysis,
                   const LayoutColumns& columns, const TextMetrics& metrics) {
    cursor.newLine();
    for (const std::string& line : analysis.lines) {
        cursor.newLine();
        printWrapped(cursor, columns.symbol, line, columns, metrics);
    }
    const int x =
        CheckedTwips(static_cast<long long>(columns.symbol - 1) * metrics.averageCharWidth());
    if (analysis.histogram)
        printChart(cursor, StepKind::Histogram, x, kViewerHistogramHeight);
    if (analysis.sensitivityRows > 0)
        printChart(cursor, StepKind::Sensitivity, x,
                   SensitivityChartHeight(analysis.sensitivityRows, metrics));
    cursor.newLine();
}

// The hash line in the comment's column where it fits; else its label
// there and the hash on the next line, moved left as far as it must to end
// at the right edge, so that it is never broken.
void printHash(PrintCursor& cursor, const std::string& line, const LayoutColumns& columns,
               const TextMetrics& metrics) {
    cursor.newLine();
    cursor.column(columns.comment);
    const int right = columns.textRightLimit;
    if (right <= 0 || cursor.x() + metrics.textWidth(line, false) <= right) {
        cursor.text(line);
        cursor.newLine();
        return;
    }
    const std::size_t blank = line.rfind(' ');
    const std::string label = blank == std::string::npos ? "" : line.substr(0, blank);
    const std::string hash = blank == std::string::npos ? line : line.substr(blank + 1);
    const int x = cursor.x();
    if (!label.empty()) {
        cursor.text(label);
        cursor.newLine();
    }
    cursor.setX(std::max(0, std::min(x, right - metrics.textWidth(hash, false))));
    cursor.text(hash);
    cursor.newLine();
}

void printRule(PrintCursor& cursor, const LayoutColumns& columns) {
    cursor.newLine();
    if (columns.dashedColumn > 0)
        cursor.column(columns.dashedColumn);
    else
        cursor.setX(columns.dashedX);
    cursor.text(kRecordRule);
    cursor.newLine();
}

// The band over a record that failed verification: its text bold, light on
// red, a character's width in from either end and a quarter line from top
// and bottom, wrapped within the page or the viewer's surface. On the
// viewer's surface it is widened to the record once the record is laid out
// (widenBanner).
void printBanner(PrintCursor& cursor, const std::string& banner, const LayoutColumns& columns,
                 const TextMetrics& metrics) {
    const int padX = metrics.averageCharWidth();
    const int padY = metrics.lineHeight() / 4;
    const int x = std::min(columns.pictureX,
                           CheckedTwips(static_cast<long long>(columns.caption - 1) * padX));
    const int limit =
        columns.textRightLimit > 0 ? columns.textRightLimit : columns.bannerRightLimit;
    std::vector<std::string> lines{banner};
    if (limit > 0)
        lines = WrapText(banner, limit - x - 2 * padX, metrics, true);
    int width = 0;
    for (const std::string& line : lines)
        width = std::max(width, metrics.textWidth(line, true));
    width = AddTwips(width, 2 * padX);
    if (limit > 0)
        width = std::max(width, limit - x);
    const long long height = static_cast<long long>(metrics.lineHeight()) * lines.size() + 2 * padY;
    cursor.box(StepKind::Banner, x, width, CheckedTwips(height));
    cursor.moveDown(padY);
    cursor.setBold(true);
    cursor.setOnBanner(true);
    for (const std::string& line : lines) {
        cursor.setX(x + padX);
        cursor.text(line);
        cursor.newLine();
    }
    cursor.setOnBanner(false);
    cursor.setBold(false);
    // The bottom padding and half a line before the picture.
    cursor.moveDown(padY + metrics.lineHeight() / 2);
}

void widenBanner(std::vector<DrawStep>& steps, int rightEdge) {
    for (DrawStep& step : steps)
        if (step.kind == StepKind::Banner)
            step.width = std::max(step.width, rightEdge - step.x);
}

PictureSize fitPicture(PictureSize picture, const LayoutColumns& columns) {
    const long long room = static_cast<long long>(columns.pictureRightLimit) - columns.pictureX;
    if (columns.pictureRightLimit <= 0 || room <= 0 || picture.width <= room)
        return picture;
    picture.height = picture.height * room / picture.width;
    picture.width = room;
    return picture;
}

} // namespace

int SensitivityChartHeight(int rows, const TextMetrics& metrics) {
    return CheckedTwips(static_cast<long long>(metrics.lineHeight()) *
                        plots::SensitivityQuarterLines(rows) / 4);
}

AppError RecordProblem(long long recordNumber, const std::string& problem) {
    return {kInvalidPicture,
            "Invalid picture in record " + std::to_string(recordNumber) + ": " + problem};
}

RecordDrawing LayoutRecord(const CalcRecord& record, const TextMetrics& metrics,
                           const LayoutColumns& columns, const StoredAnalysis* analysis,
                           const std::string* banner, const std::string* hashLine,
                           const std::vector<std::string>* caseLines) {
    const PicturePlan plan = PlanPicture(record.equation);
    const PictureSize picture = fitPicture(plan.twips, columns);
    PrintCursor cursor(metrics);
    if (banner)
        printBanner(cursor, *banner, columns, metrics);
    cursor.picture(columns.pictureX, CheckedTwips(picture.width), CheckedTwips(picture.height),
                   plan.placeholder);
    cursor.moveDown(CheckedTwips(picture.height));
    printCaption(cursor, record, columns, metrics);
    for (const ShownSlot& slot : ShownSlots(record))
        printSlot(cursor, slot, columns, metrics);
    if (caseLines && !caseLines->empty())
        printCaseLines(cursor, *caseLines, columns, metrics);
    printComment(cursor, record, columns, metrics);
    if (analysis)
        printAnalysis(cursor, *analysis, columns, metrics);
    if (hashLine && !hashLine->empty())
        printHash(cursor, *hashLine, columns, metrics);
    printRule(cursor, columns);
    RecordDrawing drawing;
    if (analysis)
        drawing.analysis = analysis->json;
    if (plan.placeholder)
        drawing.problem = plan.problem;
    drawing.height = cursor.y();
    drawing.width = cursor.rightEdge();
    drawing.steps = cursor.takeSteps();
    if (banner && columns.textRightLimit <= 0)
        widenBanner(drawing.steps, drawing.width);
    return drawing;
}

} // namespace velquor
