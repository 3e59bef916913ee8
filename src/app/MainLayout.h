#pragma once

// The main window's geometry, in twips (1440 per inch) as it was designed; the
// window converts to pixels at the edge (px = twips x logicalDpi / 1440).
#include "common/Twips.h"

namespace velquor::layout {

using Rect = TwipsRect;

// Designed sizes and positions.
inline constexpr int kWindowWidth = 8400;
inline constexpr int kWindowDesignHeight = 4425;
inline constexpr int kWindowTop = 100;           // start-up places the window 100 twips down
inline constexpr int kDefaultHeightMargin = 500; // default height: screen height - 500
inline constexpr Rect kFormulaList{1433, 120, 5535, 1935};
inline constexpr Rect kPanelFrame{120, 2160, 8175, 615}; // picParent
inline constexpr int kPanelWidth = 7935;                 // picVariables
inline constexpr int kScrollBarWidth = 210;
inline constexpr int kScrollSmallChange = 200;
inline constexpr int kFocusScrollStep = 30;
inline constexpr Rect kCommentsLabel{960, 3000, 855, 255};
inline constexpr Rect kCommentsBox{1920, 3000, 5415, 315};
inline constexpr int kButtonWidth = 1575, kButtonHeight = 375;
inline constexpr int kButtonColumns[3] = {1680, 3360, 5040};
inline constexpr int kLineIndent = 500; // the lines above and below the panel start here

// Row i of the panel lies at Top 120 + 360 i; the four controls of a row:
inline constexpr int kFirstRowTop = 120, kRowPitch = 360;
inline constexpr Rect kSymbolCell{120, 120, 735, 255};
inline constexpr Rect kEntryBox{960, 120, 1215, 285};
inline constexpr Rect kUnitCell{2280, 120, 735, 255};
inline constexpr Rect kDescriptionCell{3120, 120, 4695, 255};

constexpr int RowTop(int row) {
    return kFirstRowTop + kRowPitch * row;
}
// The panel's height after CreateVariableRows(n): 75 twips below the last box.
constexpr int PanelHeight(int numVars) {
    return 480 + kRowPitch * numVars;
}

// The result of laying out the window for its inner height H.
struct MainLayout {
    bool complete = false;   // false: the panel would get a negative height; the
                             // panel keeps its height and the height is not stored
    int lowerButtonsTop = 0; // "Clear", "View File", "Conversions"
    int upperButtonsTop = 0; // "Calculate", "Add to File", "Friction Value Table"
    int commentsTop = 0;
    bool commentsVisible = false;
    int panelFrameHeight = 0;
};
MainLayout ComputeMainLayout(int innerHeight, bool fileOpen);

// Where the panel's scroll bar stands for a panel and frame height.
struct PanelScroll {
    bool visible = false;
    int maximum = 0;
    int largeChange = 0;
};
PanelScroll ComputePanelScroll(int panelHeight, int frameHeight);

// The scroll value after a box at boxTop (inside the panel) receives the focus:
// raised in steps of 30 until the box's bottom edge is above the frame's
// bottom. The panel is only ever scrolled down this way, never back up.
int ScrollValueForFocus(int scrollValue, int scrollMaximum, int boxTop, int boxHeight,
                        int frameHeight);

} // namespace velquor::layout
