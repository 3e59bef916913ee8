#include "app/logic/MainLayout.h"

#include <gtest/gtest.h>

namespace velquor::layout {
namespace {

TEST(MainLayout, FocusScrollsDownInStepsAndNeverUp) {
    // The last box of twelve rows (Top 120 + 360 x 11) in a 1000-twip frame:
    // scrolled until its bottom edge is above the frame's bottom.
    const int lastTop = 120 + 360 * 11;
    int value = ScrollValueForFocus(0, 3440, lastTop, 285, 1000);
    EXPECT_EQ(value % 30, 0);
    EXPECT_LT(-value + lastTop + 285, 1000);
    EXPECT_GE(-(value - 30) + lastTop + 285, 1000);
    EXPECT_EQ(ScrollValueForFocus(value, 3440, 120, 285, 1000), value);
}

TEST(MainLayout, FocusNeverScrollsPastTheMaximum) {
    EXPECT_EQ(ScrollValueForFocus(0, 100, 4000, 285, 1000), 100);
}

} // namespace
} // namespace velquor::layout
