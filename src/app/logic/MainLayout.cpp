/*
 * Works out, in integer arithmetic that keeps no state, how far to scroll for a focused box and
 * how the window's room is split.
 */
#include "app/logic/MainLayout.h"

#include <algorithm>

namespace velquor::layout {

int ScrollValueForFocus(int scrollValue, int scrollMaximum, int boxTop, int boxHeight,
                        int frameHeight) {
    // A bottom edge exactly on the frame's still counts as hidden: top 470, height 30 and frame
    // 500 scroll from 0 to 30.
    while (-scrollValue + boxTop + boxHeight >= frameHeight && scrollValue < scrollMaximum)
        scrollValue = scrollValue + kFocusScrollStep > scrollMaximum
                          ? scrollMaximum
                          : scrollValue + kFocusScrollStep;
    return scrollValue;
}

ColumnHeights ShareColumnHeight(int total, int listMinimum, int rowsNeeded, int equationNeeded,
                               bool fillPanel) {
    ColumnHeights heights;
    heights.equationShown = total - listMinimum >= rowsNeeded + equationNeeded;
    const int panelNeeded =
        fillPanel ? total : rowsNeeded + (heights.equationShown ? equationNeeded : 0);
    // The outer minimum keeps the panel from going negative when total is below listMinimum.
    heights.list = std::min(total, std::max(listMinimum, total - panelNeeded));
    heights.panel = total - heights.list;
    return heights;
}

bool AnalysisBeside(int clientWidth, int formulaColumnMinimum, int analysisMinimum, int spacing) {
    return clientWidth >= formulaColumnMinimum + spacing + analysisMinimum;
}

} // namespace velquor::layout
