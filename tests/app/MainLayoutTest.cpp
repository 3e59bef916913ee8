#include "app/MainLayout.h"

#include <gtest/gtest.h>

namespace velquor::layout {
namespace {

TEST(MainLayout, PanelGetsWhatTheButtonsAndCommentsLeave) {
    MainLayout noFile = ComputeMainLayout(6000, false);
    EXPECT_TRUE(noFile.complete);
    EXPECT_EQ(noFile.lowerButtonsTop, 6000 - 465);
    EXPECT_EQ(noFile.upperButtonsTop, 6000 - 900);
    EXPECT_EQ(noFile.panelFrameHeight, 6000 - 3165);
    EXPECT_FALSE(noFile.commentsVisible);

    MainLayout withFile = ComputeMainLayout(6000, true);
    EXPECT_TRUE(withFile.commentsVisible);
    EXPECT_EQ(withFile.commentsTop, 6000 - 900 - 315 - 70);
    EXPECT_EQ(withFile.panelFrameHeight, 6000 - 3560);
}

TEST(MainLayout, TooLowAWindowKeepsThePanelAndStoresNoHeight) {
    EXPECT_FALSE(ComputeMainLayout(2000, false).complete);
    EXPECT_FALSE(ComputeMainLayout(3400, true).complete);
}

TEST(MainLayout, RowsAndPanelHeights) {
    EXPECT_EQ(RowTop(0), 120);
    EXPECT_EQ(RowTop(3), 1200);
    EXPECT_EQ(PanelHeight(3), 1560);
    EXPECT_EQ(PanelHeight(11), 4440);
}

TEST(MainLayout, ScrollBarShowsOnlyWhenThePanelDoesNotFit) {
    EXPECT_FALSE(ComputePanelScroll(1560, 2000).visible);
    PanelScroll s = ComputePanelScroll(4440, 1000);
    EXPECT_TRUE(s.visible);
    EXPECT_EQ(s.maximum, 3440);
    EXPECT_EQ(s.largeChange, 1000);
}

TEST(MainLayout, FocusScrollsDownInStepsAndNeverUp) {
    // The last box of twelve rows in a 1000-twip frame: scrolled until its
    // bottom edge is above the frame's bottom.
    int value = ScrollValueForFocus(0, 3440, RowTop(11), 285, 1000);
    EXPECT_EQ(value % 30, 0);
    EXPECT_LT(-value + RowTop(11) + 285, 1000);
    EXPECT_GE(-(value - 30) + RowTop(11) + 285, 1000);
    EXPECT_EQ(ScrollValueForFocus(value, 3440, RowTop(0), 285, 1000), value);
}

} // namespace
} // namespace velquor::layout
