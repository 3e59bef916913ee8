#pragma once

// The main window's designed measures, in twips (1440 per inch); the window
// converts to pixels at the edge (px = twips x logicalDpi / 1440). The
// controls themselves are arranged by Qt layouts, which follow the desktop's
// font; what is left here is where the window goes and how the panel scrolls.
namespace velquor::layout {

inline constexpr int kWindowWidth = 8400;
inline constexpr int kWindowTop = 100;           // start-up places the window 100 twips down
inline constexpr int kDefaultHeightMargin = 500; // default height: screen height - 500
inline constexpr int kScrollSmallChange = 200;
inline constexpr int kFocusScrollStep = 30;

// The scroll value after a box at boxTop (inside the panel) receives the focus:
// raised in steps of 30 until the box's bottom edge is above the frame's
// bottom. The panel is only ever scrolled down this way, never back up.
int ScrollValueForFocus(int scrollValue, int scrollMaximum, int boxTop, int boxHeight,
                        int frameHeight);

// The window grows from its designed width; these rules, in pixels, decide
// where the room goes.

// The height of the column under the menu, shared between the formula list
// and the panel: the panel gets what its rows need, so that they show without
// scrolling, and the list all the rest, but never less than its minimum; with
// the analysis under the rows (`fillPanel`), the list its minimum only. The
// chosen formula's equation above the rows shows only where it leaves the
// rows their room: the list's chosen row shows it too.
struct ColumnHeights {
    int list = 0;
    int panel = 0;
    bool equationShown = false;
};
ColumnHeights ShareColumnHeight(int total, int listMinimum, int rowsNeeded, int equationNeeded,
                               bool fillPanel);

// Whether the window is wide enough for the analysis to sit in a column of
// its own beside the formula list and panel (else it goes under the panel).
bool AnalysisBeside(int clientWidth, int formulaColumnMinimum, int analysisMinimum, int spacing);

} // namespace velquor::layout
