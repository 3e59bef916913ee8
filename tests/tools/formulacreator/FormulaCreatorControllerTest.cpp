/*
 * Tests the logic behind the formula window without the window: a scripted port collects the
 * messages that would be shown, and the tests read what would be enabled or displayed. The usual
 * path is setFormula, showVariables for one row per name, setValue by row number, then calculate,
 * which sends the answer to the port. A new formula drops the rows, so showVariables has to run
 * again before values can be set.
 */
#include "tools/formulacreator/FormulaCreatorController.h"
#include "tools/formulacreator/FormulaEvaluator.h"
#include "tools/formulacreator/ScriptedFormulaCreatorPort.h"

#include <gtest/gtest.h>

namespace velquor::formulacreator {
namespace {

class FormulaCreatorState : public testing::Test {
protected:
    // Declared before the controller, which is constructed with it; members are built in the order
    // of declaration.
    ScriptedFormulaCreatorPort port;
    FormulaCreatorController logic{port};

    std::vector<std::string> names() const {
        std::vector<std::string> result;
        for (const VariableRow& row : logic.rows())
            result.push_back(row.name);
        return result;
    }
};

TEST_F(FormulaCreatorState, CalculateNeedsEveryValue) {
    EXPECT_FALSE(logic.variablesEnabled());
    logic.setFormula("a*b+a");
    EXPECT_TRUE(logic.variablesEnabled());
    logic.showVariables();
    EXPECT_EQ(names(), (std::vector<std::string>{"a", "b"}));
    EXPECT_FALSE(logic.calculateEnabled());
    logic.setValue(0, "2");
    EXPECT_FALSE(logic.calculateEnabled());
    logic.setValue(1, "3");
    EXPECT_TRUE(logic.calculateEnabled());
    logic.calculate();
    ASSERT_EQ(port.messages.size(), 1u);
    // 2*3+2 = 8: the one row for a serves both places where the name stands.
    EXPECT_EQ(port.messages[0].text, "Answer: 8");
    EXPECT_EQ(port.messages[0].title, "Formula Creator");
    logic.setValue(1, "");
    EXPECT_FALSE(logic.calculateEnabled());
}

// An over-long formula (from a list file) gets no rows, only the reason.
TEST_F(FormulaCreatorState, OverLongFormulaIsRefusedWithItsReason) {
    // One character past the limit, the shortest length that is refused.
    logic.setFormula(std::string(kMaxFormulaLength + 1, 'a'));
    logic.showVariables();
    EXPECT_TRUE(logic.rows().empty());
    ASSERT_EQ(port.messages.size(), 1u);
    EXPECT_EQ(port.messages[0].text, OverLongFormulaMessage());
    EXPECT_EQ(port.messages[0].title, "Formula Creator Error");
}

TEST_F(FormulaCreatorState, ChangingTheFormulaRemovesTheRows) {
    logic.setFormula("a+b");
    logic.showVariables();
    logic.setValue(0, "1");
    logic.setValue(1, "1");
    // The row of a goes too, although that name stands in both formulas.
    logic.setFormula("a+c");
    EXPECT_FALSE(logic.variablesShown());
    EXPECT_FALSE(logic.calculateEnabled());
    logic.setFormula("");
    EXPECT_FALSE(logic.variablesEnabled());
}

TEST_F(FormulaCreatorState, OperatorsOnlyGiveNoRows) {
    logic.setFormula("+-");
    logic.showVariables();
    EXPECT_FALSE(logic.variablesShown());
    EXPECT_FALSE(logic.calculateEnabled());
}

// The outer height: the design height until the formula first changes, then
// room for the last value box, "Calculate" and the frame.
TEST_F(FormulaCreatorState, WindowHeightFollowsTheRows) {
    EXPECT_EQ(logic.windowHeightTwips(), 2460);
    logic.setFormula("Vi^Vf/d");
    EXPECT_EQ(logic.windowHeightTwips(), 2800);
    logic.showVariables();
    EXPECT_EQ(names(), (std::vector<std::string>{"Vi", "Vf", "d"}));
    // The 2800 twips already hold the first row, so three rows add only two steps of 360.
    EXPECT_EQ(logic.windowHeightTwips(), 2800 + 2 * 360);
    logic.setFormula("Vi^Vf");
    // Back to the height without rows, not to the 2460 from before the first formula.
    EXPECT_EQ(logic.windowHeightTwips(), 2800);
}

TEST_F(FormulaCreatorState, RefusedCharacterIsReported) {
    EXPECT_TRUE(logic.acceptInsertion("a~"));
    EXPECT_FALSE(logic.acceptInsertion("2"));
    // One message for two calls: the accepted "a~" was silent, though it ends in an operator.
    ASSERT_EQ(port.messages.size(), 1u);
    EXPECT_EQ(port.messages[0].text, "The character '2' cannot be used in the formula.");
    EXPECT_EQ(port.messages[0].title, "Formula Creator Error");
}

} // namespace
} // namespace velquor::formulacreator
