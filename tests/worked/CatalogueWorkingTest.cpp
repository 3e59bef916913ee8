// Every formula of the catalogue, in both systems and both speed modes, each
// of its boxes solved in turn: the substitution line of the worked
// calculation, read back by a small evaluator of this test's own, gives the
// result the program shows to four significant figures.
#include "base/NumberText.h"
#include "formulas/Catalogue.h"
#include "formulas/Category.h"
#include "uncertainty/FormulaPanel.h"
#include "uncertainty/InputKinds.h"
#include "worked/WorkedCalculation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <set>
#include <sstream>
#include <stdexcept>

namespace velquor::worked {
namespace {

using uncertainty::FormulaState;
using uncertainty::testing::FormulaPanel;

// Reads a worked line's arithmetic as a reader's calculator would: + − × /
// ^ ² √, °, parentheses, sin cos tan atan abs arcsin, π, and the units of
// the panel after a number (skipped). Independent of the solver's parser.
class LineEvaluator {
public:
    LineEvaluator(std::string text, std::vector<std::string> units)
        : text_(std::move(text)), units_(std::move(units)) {
        // Longest first, so "m/s²" is not read as "m" followed by "/s²".
        std::sort(units_.begin(), units_.end(),
                  [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    }

    double value() {
        const double x = sum();
        skipBlanks();
        if (at_ != text_.size())
            fail("unexpected text");
        return x;
    }

private:
    [[noreturn]] void fail(const std::string& why) const {
        throw std::runtime_error(why + " at " + std::to_string(at_) + " in \"" + text_ + "\"");
    }
    void skipBlanks() {
        while (at_ < text_.size() && text_[at_] == ' ')
            ++at_;
    }
    bool take(const std::string& token) {
        skipBlanks();
        if (text_.compare(at_, token.size(), token) != 0)
            return false;
        at_ += token.size();
        return true;
    }

    double sum() {
        double x = product();
        for (;;) {
            if (take("+"))
                x += product();
            else if (take("−"))
                x -= product();
            else
                return x;
        }
    }
    double product() {
        double x = signedPower();
        for (;;) {
            if (take("×"))
                x *= signedPower();
            else if (take("/"))
                x /= signedPower();
            else
                return x;
        }
    }
    double signedPower() {
        if (take("−"))
            return -signedPower();
        const double base = postfix();
        return take("^") ? std::pow(base, signedPower()) : base;
    }
    double postfix() {
        double x = primary();
        for (;;) {
            if (take("²"))
                x *= x;
            else if (take("°"))
                x *= std::acos(-1.0) / 180;
            else
                return x;
        }
    }
    double primary() {
        if (take("√"))
            return std::sqrt(postfix());
        if (take("π"))
            return std::acos(-1.0);
        if (take("(")) {
            const double x = sum();
            if (!take(")"))
                fail("')' expected");
            return x;
        }
        for (const char* function : {"arcsin", "atan", "sin", "cos", "tan", "abs"})
            if (take(std::string(function) + "("))
                return call(function);
        return number();
    }
    double call(const std::string& function) {
        const double x = sum();
        if (!take(")"))
            fail("')' expected after " + function);
        if (function == "arcsin")
            return std::asin(x);
        if (function == "atan")
            return std::atan(x);
        if (function == "sin")
            return std::sin(x);
        if (function == "cos")
            return std::cos(x);
        if (function == "tan")
            return std::tan(x);
        return std::fabs(x);
    }
    double number() {
        skipBlanks();
        const std::size_t start = at_;
        while (at_ < text_.size() &&
               (std::isdigit(static_cast<unsigned char>(text_[at_])) || text_[at_] == '.'))
            ++at_;
        if (start == at_)
            fail("number expected");
        const double x = std::stod(text_.substr(start, at_ - start));
        skipUnit();
        return x;
    }
    void skipUnit() {
        for (const std::string& unit : units_) {
            const std::string spaced = " " + unit;
            if (unit.empty() || text_.compare(at_, spaced.size(), spaced) != 0)
                continue;
            const std::size_t end = at_ + spaced.size();
            if (end == text_.size() || text_[end] == ' ' || text_[end] == ')') {
                at_ = end;
                return;
            }
        }
    }

    std::string text_;
    std::vector<std::string> units_;
    std::size_t at_ = 0;
};

// "s = 15.95 × √(22 m × 0.7) = ... = 62.5923 KPH": the case's numbers, the
// first form after the symbol.
std::string substitutedForm(const std::string& line) {
    const std::string separator = " = ";
    const std::size_t first = line.find(separator);
    const std::size_t second = line.find(separator, first + separator.size());
    if (first == std::string::npos)
        return "";
    const std::size_t start = first + separator.size();
    return line.substr(start, second == std::string::npos ? std::string::npos : second - start);
}

bool sameToFourFigures(double a, double b) {
    return std::fabs(a - b) <= 5e-4 * std::max(std::fabs(a), std::fabs(b)) + 1e-12;
}

struct Case {
    std::string key;
    Units units;
    Category category;
    int empty; // the entry box left empty, or -1 when the result boxes are solved
    std::string name() const {
        return key + " " + unitsName(units) + " category " + std::to_string(category.number) +
               " solving box " + std::to_string(empty);
    }
};

std::vector<Case> everyListedFormula() {
    std::vector<Case> all;
    for (Units units : {Units::Metric, Units::English}) {
        for (const Category& category : kCategories) {
            FormulaPanel lister("", units, category);
            for (const FormulaListItem& item : lister.controller().formulaList()) {
                const FormulaState blank = FormulaPanel(item.key, units, category).state();
                bool resultBoxes = false;
                for (int i = 0; i < static_cast<int>(blank.boxes.size()); ++i) {
                    resultBoxes = resultBoxes || blank.boxes[i].resultBox;
                    if (!blank.boxes[i].resultBox)
                        all.push_back({item.key, units, category, i});
                }
                if (resultBoxes)
                    all.push_back({item.key, units, category, -1});
            }
        }
    }
    return all;
}

// A plausible value for every entry box but the one to solve; values close
// together (a small step) suit the formulas that need a difference smaller
// than another value, such as a raised axle within the wheel base.
std::map<int, std::string> typedValues(const FormulaState& blank, int empty, double step) {
    std::map<int, std::string> typed;
    for (int i = 0; i < static_cast<int>(blank.boxes.size()); ++i) {
        if (blank.boxes[i].resultBox || i == empty)
            continue;
        std::ostringstream text;
        text << (uncertainty::IsAngleInput(blank, i) ? 10 + 7 * i : 2 + step * i);
        typed[i] = text.str();
    }
    return typed;
}

std::vector<std::string> unitsOf(const FormulaState& state) {
    std::vector<std::string> units;
    for (const auto& slot : state.boxes)
        units.push_back(slot.unit);
    return units;
}

const WorkedLine* substitutionFor(const WorkedCalculation& worked, int slot) {
    for (const WorkedLine& line : worked.lines)
        if (line.kind == WorkedLine::Kind::Substitution && line.slot == slot)
            return &line;
    return nullptr;
}

bool explainsItself(const WorkedCalculation& worked) {
    return std::any_of(worked.lines.begin(), worked.lines.end(),
                       [](const WorkedLine& line) { return line.kind == WorkedLine::Kind::Note; });
}

std::vector<std::pair<Case, double>> withEachStep(const std::vector<Case>& cases) {
    std::vector<std::pair<Case, double>> all;
    for (const Case& c : cases)
        for (double step : {1.5, 0.1})
            all.emplace_back(c, step);
    return all;
}

TEST(CatalogueWorking, EverySubstitutionLineReproducesItsResult) {
    const std::vector<Case> cases = everyListedFormula();
    int checked = 0;
    std::set<std::string> keysChecked;
    for (const auto& [c, step] : withEachStep(cases)) {
        const FormulaState blank = FormulaPanel(c.key, c.units, c.category).state();
        FormulaPanel panel(c.key, c.units, c.category, typedValues(blank, c.empty, step));
        if (!panel.controller().calculateEnabled())
            continue;
        const FormulaState state = panel.state();
        const WorkedCalculation worked = WorkCalculation(state);
        for (const WorkedResult& result : worked.results) {
            SCOPED_TRACE(c.name() + " step " + std::to_string(step) + " " + result.symbol);
            const WorkedLine* line = substitutionFor(worked, result.slot);
            if (!line) {
                // A rule of its own that is not one expression says how it computed.
                EXPECT_TRUE(explainsItself(worked));
                continue;
            }
            double read = 0;
            try {
                read = LineEvaluator(substitutedForm(line->text), unitsOf(state)).value();
            } catch (const std::exception& e) {
                ADD_FAILURE() << e.what();
                continue;
            }
            const double shown = TextValue(result.shown);
            // The box holds four decimals at most; a note says where the
            // program rounds on the way (a grade written as a fraction first).
            const bool roundedOnTheWay = explainsItself(worked);
            const double tolerance = roundedOnTheWay ? 1e-2 : 5e-5;
            EXPECT_TRUE(sameToFourFigures(read, shown) || std::fabs(read - shown) <= tolerance)
                << line->text << " reads " << read << ", the box shows " << result.shown;
            ++checked;
            keysChecked.insert(c.key);
        }
    }
    EXPECT_GT(cases.size(), 700u);
    EXPECT_GT(checked, 1000);
    std::cout << checked << " substitution lines of " << keysChecked.size() << " keys checked\n";
    // Every key of the catalogue that is listed somewhere had a line checked.
    std::set<std::string> listed;
    for (const Case& c : cases)
        listed.insert(c.key);
    for (const std::string& key : listed)
        EXPECT_TRUE(keysChecked.count(key)) << key << " never had a substitution line checked";
    for (const FormulaDefinition& formula : AllFormulas())
        EXPECT_TRUE(listed.count(formula.key)) << formula.key << " is in no list";
}

} // namespace
} // namespace velquor::worked
