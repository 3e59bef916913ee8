#pragma once

#include "viewer/DrawStep.h"

#include <algorithm>
#include <string>
#include <vector>

namespace velquor {

inline constexpr const char* kReportTitle = "Velquor Report";
inline constexpr const char* kReportFilePrefix = "File: ";

// The report's page arithmetic. Every page's print position starts at y = 0
// at the top of the page's printable area; the title block opens the first
// page, and each record either follows on the page or opens a new one.
class ReportPager {
public:
    ReportPager(const TextMetrics& metrics, int printableHeight, long long recordCount);

    // Five blank lines, "Velquor Report" and "File: " + the file name.
    std::vector<DrawStep> titleBlock(const std::string& fileName);

    struct Placement {
        bool newPage = false;
        int top = 0; // where the record starts on its page
    };
    // Decides where a record of the given height goes and moves past it.
    Placement place(int recordHeight);

    int y() const { return y_; }
    // Moves the print position down to y (lines added to the title block).
    void skipTo(int y) { y_ = std::max(y_, y); }

private:
    const TextMetrics& metrics_;
    int printableHeight_;
    long long recordCount_;
    int y_ = 0;
};

} // namespace velquor
