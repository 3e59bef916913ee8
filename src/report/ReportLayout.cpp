#include "report/ReportLayout.h"

#include "viewer/PrintCursor.h"
#include "viewer/Twips.h"

namespace velquor {

namespace {
constexpr int kTitleBlankLines = 5;
// The page-break test allows for a few twips beyond the reserved lines.
constexpr long long kBreakSlack = 3;
} // namespace

ReportPager::ReportPager(const TextMetrics& metrics, int printableHeight, long long recordCount)
    : metrics_(metrics), printableHeight_(printableHeight), recordCount_(recordCount) {}

std::vector<DrawStep> ReportPager::titleBlock(const std::string& fileName) {
    PrintCursor cursor(metrics_, y_);
    for (int i = 0; i < kTitleBlankLines; ++i)
        cursor.newLine();
    cursor.text(kReportTitle);
    cursor.newLine();
    cursor.text(kReportFilePrefix + fileName);
    cursor.newLine();
    y_ = cursor.y();
    return cursor.takeSteps();
}

ReportPager::Placement ReportPager::place(int recordHeight) {
    // The reserve grows with the number of records in the whole file (two
    // lines for each); on top of it a record that would run past the bottom
    // of the page also starts a new one, so nothing is printed off the paper.
    const long long reserve = 2LL * metrics_.lineHeight() * recordCount_;
    const bool reserveFull = y_ + reserve + kBreakSlack > printableHeight_;
    const bool recordRunsOff = static_cast<long long>(y_) + recordHeight > printableHeight_;
    Placement placement;
    if (reserveFull || recordRunsOff) {
        placement.newPage = true;
        y_ = metrics_.lineHeight(); // each new page begins with one blank line
    }
    placement.top = y_;
    y_ = AddTwips(y_, recordHeight);
    return placement;
}

} // namespace velquor
