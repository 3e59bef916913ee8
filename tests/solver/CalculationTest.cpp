// The calculation frame: reading the boxes, choosing the rule, writing the
// result, the solver's messages and what "Calculate" looks like afterwards.
#include "base/NumberText.h"
#include "support/FakePanel.h"
#include "support/SolveHarness.h"

#include <gtest/gtest.h>

namespace velquor::testing {
namespace {

TEST(CalculationFrame, SolvesTheFirstEmptySlotTheBlockTests) {
    auto h = Solve("ac1", Units::Metric, {{1, "0.7"}});
    EXPECT_EQ(h->box(0), "6.867");
    EXPECT_TRUE(h->ui.messages.empty());
    EXPECT_FALSE(h->controller.calculateEnabled());
    EXPECT_EQ(h->ui.panelScrollResets > 0, true);

    EXPECT_EQ(Solve("ac1", Units::English, {{1, "0.7"}})->box(0), "22.54");
    EXPECT_EQ(Solve("ac1", Units::Metric, {{0, "6.867"}})->box(1), "0.7");
}

TEST(CalculationFrame, DivisionByZeroAndZeroOverZeroStopTheCalculation) {
    auto h = Solve("ac2", Units::Metric, {{1, "10"}, {2, "4"}, {3, "0"}});
    EXPECT_EQ(h->lastMessage(), "Cannot divide a number by 0");
    EXPECT_EQ(h->ui.messages.back().title, "Velquor");
    EXPECT_EQ(h->box(0), "");
    EXPECT_TRUE(h->controller.calculateEnabled());

    h = Solve("ac2", Units::Metric, {{1, "4"}, {2, "4"}, {3, "0"}});
    EXPECT_EQ(h->lastMessage(), "6 : Overflow");
    EXPECT_EQ(h->box(0), "");
    EXPECT_TRUE(h->controller.calculateEnabled());
}

TEST(CalculationFrame, EveryBoxFilledChangesNothing) {
    FakePanel panel({"1", "2", "3", "4"});
    EXPECT_EQ(panel.solve("ac2"), CalculationEnd::Finished);
    EXPECT_TRUE(panel.writes.empty());
    EXPECT_TRUE(panel.messages.empty());
}

TEST(CalculationFrame, AccelerationEdgeCases) {
    EXPECT_EQ(Solve("ac3", Units::Metric, {{0, "2"}, {1, "1"}, {2, "10"}})->lastMessage(),
              "You cannot calculate for 't'");
    EXPECT_EQ(Solve("ac3", Units::Metric, {{0, "2"}, {2, "10"}, {3, "3"}})->box(1), "39");
    EXPECT_EQ(Solve("ac4", Units::Metric, {{1, "10"}, {2, "20"}, {3, "5"}})->box(0), "-30");

    auto h = Solve("ac4", Units::Metric, {{0, "5"}, {1, "10"}, {3, "100"}});
    EXPECT_EQ(h->lastMessage(), "Cannot take the Sqare root of a negative number");
    EXPECT_EQ(h->box(2), "");
    EXPECT_TRUE(h->controller.calculateEnabled());
}

TEST(CalculationFrame, DragFactorFromSpeedsUsesItsOwnConstant) {
    FakePanel metric({"", "50", "0", "10"});
    metric.solve("df13");
    EXPECT_EQ(metric.texts[0], "0.9889");
    FakePanel english({"", "50", "0", "10"});
    english.solve("df14", Units::English);
    EXPECT_EQ(english.texts[0], ResultText(2500.0 / 300));
}

TEST(CalculationFrame, LettersInABoxReadAsTheirLeadingNumber) {
    // "abc" counts as filled and reads as 0; "7kg" reads as 7.
    FakePanel panel({"", "abc", "7kg", "2"});
    panel.solve("ac2");
    EXPECT_EQ(panel.texts[0], "-3.5");
}

TEST(CalculationFrame, AKeyWithoutABlockSaysSo) {
    FakePanel panel({"", "1"});
    EXPECT_EQ(panel.solve("zz1"), CalculationEnd::NoBlock);
    EXPECT_EQ(panel.lastMessage(), "This formula has not yet been completed");
}

TEST(CalculationFrame, GravityFollowsTheMeasurementSystem) {
    FakePanel panel({"", "1"});
    panel.solve("ac1", Units::English);
    EXPECT_EQ(panel.g, 32.2);
    panel.texts[0] = "";
    panel.solve("ac1", Units::Metric);
    EXPECT_EQ(panel.g, 9.81);
}

TEST(CalculationFrame, EveryBlockCompilesAndNoKeyHasTwo) {
    EXPECT_NO_THROW(AllEquationBlocks());
    EXPECT_NO_THROW(FindEquationBlock("ac1"));
}

} // namespace
} // namespace velquor::testing
