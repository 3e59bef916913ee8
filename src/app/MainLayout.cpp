/*
 * Computes the main window's vertical layout and the panel's scrolling as plain arithmetic in
 * twips, without touching a widget. Positions are worked out from the bottom edge upwards, and the
 * panel frame gets what remains.
 */
#include "app/MainLayout.h"

namespace velquor::layout {

MainLayout ComputeMainLayout(int innerHeight, bool fileOpen) {
    MainLayout result;
    result.lowerButtonsTop = innerHeight - 465;
    result.upperButtonsTop = result.lowerButtonsTop - kButtonHeight - 60;
    const int frameTop = kPanelFrame.top;
    if (fileOpen) {
        result.commentsTop = result.upperButtonsTop - kCommentsBox.height - 70;
        result.panelFrameHeight = result.commentsTop - frameTop - 70;
        if (result.panelFrameHeight < 0)
            return result; // an invalid height: the layout stops here
        result.commentsVisible = true;
        if (result.commentsTop - frameTop - 105 > 0)
            result.panelFrameHeight = result.commentsTop - frameTop - 115;
    } else {
        // With an inner height of 4425 and no file open, the upper buttons lie at 3525, so this
        // gives 1305 and the adjustment below 1260.
        result.panelFrameHeight = result.upperButtonsTop - frameTop - 60;
        if (result.panelFrameHeight < 0)
            return result;
        result.commentsVisible = false;
        if (result.upperButtonsTop - frameTop - 105 > 0)
            result.panelFrameHeight = result.upperButtonsTop - frameTop - 105;
    }
    result.complete = true;
    return result;
}

PanelScroll ComputePanelScroll(int panelHeight, int frameHeight) {
    if (panelHeight <= frameHeight)
        return {};
    return {true, panelHeight - frameHeight, frameHeight};
}

int ScrollValueForFocus(int scrollValue, int scrollMaximum, int boxTop, int boxHeight,
                        int frameHeight) {
    // For example, a box at 1200, 285 high, in a frame of 1260 scrolls from 0 to 240 if the
    // maximum allows.
    while (-scrollValue + boxTop + boxHeight >= frameHeight && scrollValue < scrollMaximum)
        scrollValue = scrollValue + kFocusScrollStep > scrollMaximum
                          ? scrollMaximum
                          : scrollValue + kFocusScrollStep;
    return scrollValue;
}

} // namespace velquor::layout
