/*
 * Places the friction window's text box and Close button for a given client size, in twips.
 */
#include "tools/friction/FrictionLayout.h"

#include <algorithm>

namespace velquor {

FrictionLayout LayOutFriction(int clientWidth, int clientHeight) {
    FrictionLayout layout{kFrictionTextDesign, kFrictionCloseDesign};
    TwipsRect& text = layout.text;
    text.width = std::max(0, clientWidth - 3 * text.left);
    text.height = std::max(0, clientHeight - 700);
    TwipsRect& close = layout.close;
    close.left = std::max(0, (clientWidth - close.width) / 2);
    const int outerHeight = clientHeight + kFrictionNonClientHeight;
    // At the design height: 5205 + 450 - 375 - 600 = 4680, the design top.
    close.top = std::max(0, outerHeight - close.height - 600);
    return layout;
}

} // namespace velquor
