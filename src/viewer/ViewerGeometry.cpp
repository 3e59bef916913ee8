#include "viewer/ViewerGeometry.h"

#include <algorithm>

namespace velquor {

namespace {
constexpr int kMargin = 120;
constexpr int kButtonRowReserve = 700; // the panel leaves this much below it
constexpr int kButtonGap = 100;
constexpr int kButtonHeight = 375;
constexpr int kPrintWidth = 1215;
constexpr int kSaveWidth = 1335;
constexpr int kCloseWidth = 1335;
constexpr int kMinimumPanelHeight = 1000;
constexpr int kReportChoiceWidth = 2200;
} // namespace

ViewerGeometry LayoutViewerWindow(int innerWidth, int innerHeight) {
    ViewerGeometry g;
    g.panel = {kMargin, kMargin, std::max(0, innerWidth - 2 * kMargin),
               std::max(0, innerHeight - kButtonRowReserve)};
    const int top = g.panel.top + g.panel.height + kButtonGap;
    // The row is centred on three "Print"-wide buttons and two gaps, as the
    // window always placed it.
    // The choice of report keeps the left margin; in a narrow window the
    // buttons move right rather than cover it.
    g.reportChoice = {kMargin, top, kReportChoiceWidth, kButtonHeight};
    const int left = std::max((innerWidth - (3 * kPrintWidth + 300)) / 2,
                              kMargin + kReportChoiceWidth + kButtonGap);
    g.print = {left, top, kPrintWidth, kButtonHeight};
    g.save = {g.print.left + g.print.width + kButtonGap, top, kSaveWidth, kButtonHeight};
    g.close = {g.save.left + g.save.width + kButtonGap, top, kCloseWidth, kButtonHeight};
    return g;
}

int ViewerMinimumWidth() {
    return 2 * kMargin + kReportChoiceWidth + kPrintWidth + kSaveWidth + kCloseWidth +
           3 * kButtonGap;
}

int ViewerMinimumHeight() {
    return kMinimumPanelHeight + kButtonRowReserve;
}

} // namespace velquor
