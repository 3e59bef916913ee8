#pragma once

#include "common/Twips.h"

namespace velquor {

// The viewer window in twips: its design size, the panel and, below it, the
// choice of report and the three buttons, laid out for a given inner size of
// the window.
inline constexpr int kViewerDesignWidth = 9075;
inline constexpr int kViewerDesignHeight = 5250;
// The drawing surface's width at the design size (the panel less its scroll
// bar); the command line's image uses it as the window would.
inline constexpr int kDesignSurfaceWidth = 8775 - 210;
// Scrolling by an arrow moves the drawing this far.
inline constexpr int kScrollSmallChange = 200;

struct ViewerGeometry {
    TwipsRect panel;
    TwipsRect reportChoice; // "Worked report" or "Classic report", left of the buttons
    TwipsRect print;
    TwipsRect save;
    TwipsRect close;
};

ViewerGeometry LayoutViewerWindow(int innerWidth, int innerHeight);

// The smallest inner size at which the choice and the buttons still fit
// beside each other below a usable panel.
int ViewerMinimumWidth();
int ViewerMinimumHeight();

} // namespace velquor
