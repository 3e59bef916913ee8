#pragma once

#include "common/Twips.h"

namespace velquor {

struct FrictionLayout {
    TwipsRect text;
    TwipsRect close;
};

// The friction window's design: client area, text box and "Close" button.
inline constexpr int kFrictionDesignWidth = 8790;
inline constexpr int kFrictionDesignHeight = 5205;
inline constexpr TwipsRect kFrictionTextDesign{0, 0, 8775, 4575};
inline constexpr TwipsRect kFrictionCloseDesign{3720, 4680, 1335, 375};
// Lines wrap this far inside the text box's width at load, and stay there.
inline constexpr int kFrictionMarginInset = 300;
// The button's place is measured from the window's outer height; title bar
// and borders of a sizable window are taken as this much, so that the design
// size gives back the design position on every desktop.
inline constexpr int kFrictionNonClientHeight = 450;

// Where the text box and "Close" go for a client area of the given size.
// Sizes never go below zero however small the window is made.
FrictionLayout LayOutFriction(int clientWidth, int clientHeight);

} // namespace velquor
