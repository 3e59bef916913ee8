// The whole catalogue at once: every key a list offers has a panel and a block,
// and every list item, set up and calculated the way a user does it, ends with
// a written result or one of the solver's own messages.
#include "base/LocaleFreeNumber.h"
#include "catalogue/FormulaLists.h"
#include "catalogue/FormulaSetup.h"
#include "formulas/Catalogue.h"
#include "solver/Calculation.h"
#include "support/SolveHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <exception>
#include <map>
#include <set>

namespace velquor::testing {
namespace {

std::vector<std::string> KeysToCheck() {
    std::vector<std::string> keys = AllListedKeys();
    for (const char* hidden : {"ph1", "ph2"}) // the hidden category's keys, listed or not
        if (std::find(keys.begin(), keys.end(), hidden) == keys.end())
            keys.push_back(hidden);
    return keys;
}

TEST(Catalogue, EveryListedKeyHasARecordAndABlock) {
    for (const std::string& key : KeysToCheck()) {
        SCOPED_TRACE(key);
        const EquationBlock* block = FindEquationBlock(key);
        EXPECT_NE(block, nullptr) << "no equation block";
        const FormulaDefinition* formula = FindFormula(key);
        ASSERT_NE(formula, nullptr) << "no definition";
        if (formula->asksSurfaces)
            continue; // its panel is built from the number of surfaces
        const int slots = static_cast<int>(formula->panel.size());
        EXPECT_GE(slots, 1);
        EXPECT_LE(slots, kMaxSlots);
        if (!block)
            continue;
        for (const Rule& rule : block->rules)
            EXPECT_LT(rule.slot, slots)
                << "a rule tests a slot the panel does not have: " << rule.text;
    }
}

// What a calculation may end with besides a written result.
bool IsSolverMessage(const std::string& text) {
    static const char* const exact[] = {
        "Cannot take the Sqare root of a negative number",
        "Cannot divide a number by 0",
        "6 : Overflow",
        "Impossible input values",
    };
    static const char* const leading[] = {
        "You can only calculate for '",
        "You cannot calculate for ",
        "Can only calculate for '",
        "Cannot calculate for '",
        "Fill in everything but the variable '",
    };
    for (const char* e : exact)
        if (text == e)
            return true;
    for (const char* l : leading)
        if (text.rfind(l, 0) == 0)
            return true;
    return false;
}

// A value of the size the slot's unit suggests, varied by slot so that no two
// boxes cancel each other out.
std::string PlausibleValue(const PanelRow& row, int slot) {
    static const std::map<std::string, double> byUnit = {
        {"KPH", 50},     {"MPH", 30},  {"kph", 50},    {"mph", 30}, {"m/s", 15},
        {"ft/s", 45},    {"m", 10},    {"ft", 30},     {"cm", 66},  {"in", 26},
        {"s", 3},        {"m/s/s", 3}, {"ft/s/s", 10}, {"%", 4},    {"degrees", 20},
        {"Degrees", 20}, {"RPM", 60},  {"#", 40},      {"", 0.6},
    };
    auto found = byUnit.find(row.unit);
    double base = found == byUnit.end() ? 1000 : found->second;
    return FormatNumber(base * (1 + 0.1 * slot), 'g', 4);
}

// The slot a user would solve for: the first box, tested by one of the block's
// rules, that takes input. -1 when the block only computes result boxes.
int FirstSolvableSlot(const std::string& key, const std::vector<PanelRow>& rows) {
    const EquationBlock* block = FindEquationBlock(key);
    if (!block)
        return -1;
    for (const Rule& rule : block->rules)
        if (rule.when != When::Always && rule.slot >= 0 &&
            rule.slot < static_cast<int>(rows.size()) && rows[rule.slot].enabled)
            return rule.slot;
    return -1;
}

bool NonFinite(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text.find("inf") != std::string::npos || text.find("nan") != std::string::npos;
}

struct SweepCase {
    Category category;
    Units units;
    SpeedMode speedMode; // the mode left by the last speed category chosen
    std::string name;
    friend void PrintTo(const SweepCase& c, std::ostream* os) { *os << c.name; }
};

std::vector<SweepCase> SweepCases() {
    std::vector<SweepCase> cases;
    for (const Category& category : kCategories) {
        for (Units units : {Units::Metric, Units::English}) {
            for (SpeedMode mode : {SpeedMode::MphKph, SpeedMode::FtsMs}) {
                std::string name = "c" + std::to_string(category.number) + "_" +
                                   category.keyPrefix + "_" + unitsName(units) +
                                   (mode == SpeedMode::MphKph ? "_mphkph" : "_ftsms");
                cases.push_back({category, units, mode, name});
            }
        }
    }
    return cases;
}

class CatalogueSweep : public ::testing::TestWithParam<SweepCase> {};

// Sets the item up, fills every entry box but the one to solve, presses
// "Calculate", and describes what went wrong ("" when nothing did).
std::string SweepItem(const SweepCase& c, const std::string& key) {
    Harness h;
    h.ui.answers.push_back("2"); // the number of surfaces, where it is asked
    h.controller.selectCategory(c.speedMode == SpeedMode::MphKph ? Category::SpeedMphKph
                                                                 : Category::SpeedFtsMs);
    h.controller.selectCategory(c.category);
    h.controller.selectMeasurement(c.units);
    h.controller.chooseFormula(key);
    const std::vector<PanelRow> rows = h.controller.rows();
    if (rows.empty() || rows[0].symbol.empty())
        return "no panel was built";

    const int unknown = FirstSolvableSlot(key, rows);
    for (int slot = 0; slot < static_cast<int>(rows.size()); ++slot)
        if (rows[slot].enabled && slot != unknown)
            h.type({{slot, PlausibleValue(rows[slot], slot)}});
    if (!h.ui.messages.empty())
        return "typing showed \"" + h.lastMessage() + "\"";

    std::vector<std::string> before;
    for (const PanelRow& row : h.controller.rows())
        before.push_back(row.text);
    h.calculate();

    bool written = false;
    for (std::size_t slot = 0; slot < before.size(); ++slot) {
        const std::string& text = h.controller.rows()[slot].text;
        if (NonFinite(text))
            return "box " + std::to_string(slot) + " reads \"" + text + "\"";
        written = written || text != before[slot];
    }
    for (const std::string& message : h.messageTexts())
        if (!IsSolverMessage(message))
            return "showed \"" + message + "\"";
    if (!written && h.ui.messages.empty())
        return "wrote nothing and said nothing (left box " + std::to_string(unknown) + " empty)";
    return "";
}

TEST_P(CatalogueSweep, EveryItemEndsWithAResultOrAMessage) {
    const SweepCase& c = GetParam();
    const auto items = BuildFormulaList(c.category, c.units);
    ASSERT_FALSE(items.empty());
    for (const FormulaListItem& item : items) {
        std::string fault;
        try {
            fault = SweepItem(c, item.key);
        } catch (const std::exception& e) {
            fault = std::string("threw ") + e.what();
        }
        EXPECT_EQ(fault, "") << item.key;
    }
}

INSTANTIATE_TEST_SUITE_P(AllCategories, CatalogueSweep, ::testing::ValuesIn(SweepCases()),
                         [](const auto& info) { return info.param.name; });

} // namespace
} // namespace velquor::testing
