#pragma once

namespace velquor {

// A rectangle in twips (1440 per inch), as windows are designed; pure, so
// layout code without widgets can compute with it.
struct TwipsRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

} // namespace velquor
