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

// total, list minimum, rows, equation, fill -> list, panel, equation shown.
TEST(MainLayout, ThePanelGetsItsRowsTheListTheRest) {
    struct Case {
        int total, listMinimum, rows, equation;
        bool fill;
        ColumnHeights expected;
    };
    const Case cases[] = {
        {600, 60, 200, 80, false, {320, 280, true}}, // room for all: the list takes the rest
        {300, 60, 200, 80, false, {100, 200, false}}, // the equation steps aside for the rows
        {340, 60, 200, 80, false, {60, 280, true}},  // exactly enough for both
        {200, 60, 300, 80, false, {60, 140, false}}, // too low even for the rows: the panel scrolls
        {40, 60, 300, 80, false, {40, 0, false}},    // lower than the list's minimum
        {600, 60, 0, 0, false, {600, 0, true}},      // no formula chosen
        {600, 60, 200, 80, true, {60, 540, true}},   // the analysis under the rows takes the rest
        {300, 60, 200, 80, true, {60, 240, false}},  // ... and the equation still steps aside
    };
    for (const Case& c : cases) {
        const ColumnHeights got =
            ShareColumnHeight(c.total, c.listMinimum, c.rows, c.equation, c.fill);
        EXPECT_EQ(got.list, c.expected.list) << c.total << " " << c.rows;
        EXPECT_EQ(got.panel, c.expected.panel) << c.total << " " << c.rows;
        EXPECT_EQ(got.equationShown, c.expected.equationShown) << c.total << " " << c.rows;
        EXPECT_EQ(got.list + got.panel, c.total);
    }
}

TEST(MainLayout, TheAnalysisGoesBesideOnlyWhereBothColumnsFit) {
    EXPECT_FALSE(AnalysisBeside(560, 542, 350, 6));
    EXPECT_FALSE(AnalysisBeside(897, 542, 350, 6));
    EXPECT_TRUE(AnalysisBeside(898, 542, 350, 6));
    EXPECT_TRUE(AnalysisBeside(1902, 542, 350, 6));
}

} // namespace
} // namespace velquor::layout
