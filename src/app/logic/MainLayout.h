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

} // namespace velquor::layout
