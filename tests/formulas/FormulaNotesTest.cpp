// The notes are what an expert reads out about a formula, so they have to
// agree with the rules that compute it: every formula says what relation it
// stands for and under which assumptions, and every K and g its rules use is
// explained with the very value its preparations set.
#include "base/LocaleFreeNumber.h"
#include "formulas/Catalogue.h"
#include "support/FakePanel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <regex>
#include <set>
#include <string>

namespace velquor::testing {
namespace {

// The texts a formula's rules are written in: the expressions, the custom
// rules' descriptions and the named sub-expressions (messages say no constant).
std::vector<std::string> RuleTexts(const FormulaDefinition& formula) {
    std::vector<std::string> texts;
    for (const Rule& rule : formula.block.rules)
        if (rule.kind == RuleKind::Solve || rule.kind == RuleKind::Custom)
            texts.push_back(rule.text);
    for (const auto& [name, expression] : formula.block.definitions)
        texts.push_back(expression.source());
    return texts;
}

bool UsesName(const FormulaDefinition& formula, const std::string& name) {
    const std::regex token("(^|[^A-Za-z0-9_])" + name + "($|[^A-Za-z0-9_'])");
    for (const std::string& text : RuleTexts(formula))
        if (std::regex_search(text, token))
            return true;
    return false;
}

// The numbers the rules are written with, slot indices aside.
std::set<double> Literals(const FormulaDefinition& formula) {
    const std::regex number("(\\[[0-9]+\\])|([0-9]+(\\.[0-9]+)?)");
    std::set<double> literals;
    for (const std::string& text : RuleTexts(formula))
        for (auto it = std::sregex_iterator(text.begin(), text.end(), number);
             it != std::sregex_iterator(); ++it)
            if (!(*it)[1].matched)
                literals.insert(ReadNumberPrefix((*it)[2].str()).value);
    return literals;
}

// A number as a note shows it, and how far a value may lie from it and still
// read the same to the digits shown.
struct ShownNumber {
    double value = 0;
    double halfLastDigit = 0;
};

std::optional<ShownNumber> LeadingNumber(const std::string& text) {
    std::smatch match;
    if (!std::regex_search(text, match, std::regex("^([0-9]+)(\\.([0-9]+))?")))
        return std::nullopt;
    const int decimals = match[3].matched ? static_cast<int>(match[3].length()) : 0;
    return ShownNumber{ReadNumberPrefix(match[0].str()).value, 0.5 * std::pow(10.0, -decimals)};
}

std::vector<std::string> BoxesOfTwo(const FormulaDefinition& formula) {
    return std::vector<std::string>(formula.asksSurfaces ? 4 : formula.panel.size(), "2");
}

TEST(FormulaNotes, EveryFormulaNamesItsRelationAndAssumptions) {
    ASSERT_GT(AllFormulas().size(), 100u);
    for (const FormulaDefinition& formula : AllFormulas()) {
        SCOPED_TRACE(formula.key);
        EXPECT_GT(std::string(formula.notes.relation).size(), 10u);
        EXPECT_GT(std::string(formula.notes.assumptions).size(), 10u);
    }
}

TEST(FormulaNotes, EveryKAndGTheRulesUseIsExplained) {
    for (const FormulaDefinition& formula : AllFormulas())
        for (const char* name : {"K", "g"}) {
            if (!UsesName(formula, name))
                continue;
            bool explained = false;
            for (const ConstantNote& note : formula.notes.constants)
                explained = explained || std::string(note.symbol) == name;
            EXPECT_TRUE(explained) << formula.key << " uses " << name << " without a note";
        }
}

// Runs the formula's preparations in one system and speed mode, then reads
// each K and g line as the worked report prints it.
void CheckConstantsAgainstPreparations(const FormulaDefinition& formula, Units units,
                                       SpeedMode mode) {
    FakePanel panel(BoxesOfTwo(formula));
    CalculationRequest request{formula.key, units, mode, "3",
                               static_cast<int>(panel.texts.size()) - 1};
    Calculation calc(request, panel, formula.block);
    for (const Preparation& step : formula.block.prepare)
        step(calc);
    for (const std::string& line : ConstantLines(formula.notes, units, mode)) {
        SCOPED_TRACE(formula.key + " " + unitsName(units) +
                     (mode == SpeedMode::FtsMs ? " ft/s-m/s: " : ": ") + line);
        const bool isK = line.rfind("K = ", 0) == 0;
        const bool isG = line.rfind("g = ", 0) == 0;
        if (!isK && !isG)
            continue;
        std::optional<ShownNumber> shown = LeadingNumber(line.substr(4));
        ASSERT_TRUE(shown) << "no leading number";
        const double set = isK ? calc.constantK() : calc.gravity();
        EXPECT_LE(std::fabs(set - shown->value), shown->halfLastDigit * (1 + 1e-9))
            << "the preparations set " << set;
    }
}

TEST(FormulaNotes, KAndGReadAsThePreparationsSetThemInEverySystemAndSpeedMode) {
    for (const FormulaDefinition& formula : AllFormulas())
        for (Units units : {Units::Metric, Units::English})
            for (SpeedMode mode : {SpeedMode::MphKph, SpeedMode::FtsMs})
                CheckConstantsAgainstPreparations(formula, units, mode);
}

// A note named after a number ("0.5", "6000") explains a number the rules
// are written with.
TEST(FormulaNotes, ANumberExplainedIsANumberOfTheRules) {
    for (const FormulaDefinition& formula : AllFormulas()) {
        const std::set<double> literals = Literals(formula);
        for (const ConstantNote& note : formula.notes.constants) {
            std::optional<ShownNumber> symbol = LeadingNumber(note.symbol);
            if (!symbol)
                continue;
            SCOPED_TRACE(formula.key + " " + note.symbol);
            EXPECT_TRUE(literals.count(symbol->value)) << "not a number of the rules";
        }
    }
}

TEST(FormulaNotes, ConstantLinesTakeTheFtsMsTextWhereThereIsOne) {
    FormulaNotes notes{
        "r", "a", {{"K", {"3.6 m", "0.6803 e"}, {"1 m/s", "1 ft/s"}}, {"g", {"9.81", "32.2"}}}};
    EXPECT_EQ(ConstantLines(notes, Units::English, SpeedMode::MphKph),
              (std::vector<std::string>{"K = 0.6803 e", "g = 32.2"}));
    EXPECT_EQ(ConstantLines(notes, Units::Metric, SpeedMode::FtsMs),
              (std::vector<std::string>{"K = 1 m/s", "g = 9.81"}));
}

} // namespace
} // namespace velquor::testing
