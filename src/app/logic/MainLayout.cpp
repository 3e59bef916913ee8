#include "app/logic/MainLayout.h"

namespace velquor::layout {

int ScrollValueForFocus(int scrollValue, int scrollMaximum, int boxTop, int boxHeight,
                        int frameHeight) {
    while (-scrollValue + boxTop + boxHeight >= frameHeight && scrollValue < scrollMaximum)
        scrollValue = scrollValue + kFocusScrollStep > scrollMaximum
                          ? scrollMaximum
                          : scrollValue + kFocusScrollStep;
    return scrollValue;
}

} // namespace velquor::layout
