// Every formula of the catalogue, in both systems and both speed modes, each
// of its boxes solved in turn: a small range and a 1,000-sample Monte Carlo over all its inputs,
// without an exception or a non-finite number. The full-precision nominal must agree with what
// "Calculate" writes, which also proves that the engine chose the same rule, constants and
// preparations as the solver; and no Monte Carlo sample may fall outside a proven range.
#include "FormulaPanel.h"

#include "base/LocaleFreeNumber.h"
#include "base/NumberText.h"
#include "formulas/Category.h"
#include "uncertainty/Analysis.h"
#include "uncertainty/InputKinds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace velquor::uncertainty {
namespace {

using testing::FormulaPanel;

struct Formula {
    std::string key;
    Units units;
    Category category;
    int empty = -1; // the entry box left empty, or -1 when the result boxes are solved
};

std::vector<Formula> everyListedFormula() {
    std::vector<Formula> all;
    for (Units units : {Units::Metric, Units::English}) {
        for (const Category& category : kCategories) {
            FormulaPanel lister("", units, category);
            for (const FormulaListItem& item : lister.controller().formulaList()) {
                // Every rule: each entry box in turn is the one to solve.
                FormulaPanel blank(item.key, units, category);
                const FormulaState state = blank.state();
                bool resultBoxes = false;
                for (int i = 0; i < static_cast<int>(state.boxes.size()); ++i) {
                    resultBoxes = resultBoxes || state.boxes[i].resultBox;
                    if (!state.boxes[i].resultBox)
                        all.push_back({item.key, units, category, i});
                }
                if (resultBoxes)
                    all.push_back({item.key, units, category, -1});
            }
        }
    }
    return all;
}

// A plausible value for every entry box but `empty`, the one to solve.
std::map<int, std::string> typedValues(const FormulaState& blank, int empty) {
    std::map<int, std::string> typed;
    for (int i = 0; i < static_cast<int>(blank.boxes.size()); ++i) {
        if (blank.boxes[i].resultBox || i == empty)
            continue;
        std::ostringstream text;
        text << (IsAngleInput(blank, i) ? 10 + 7 * i : 2 + 1.5 * i);
        typed[i] = text.str();
    }
    return typed;
}

void expectFinite(double x, const std::string& what) {
    EXPECT_TRUE(std::isfinite(x)) << what << " is " << x;
}

void checkOutput(const OutputResult& out, const std::string& where) {
    const RangeResult& range = out.range;
    if (range.hasAnswer) {
        expectFinite(range.low.value, where + " low");
        expectFinite(range.high.value, where + " high");
        EXPECT_LE(range.low.value, range.high.value) << where;
        if (range.low.proven) {
            expectFinite(range.low.provenBound, where + " low bound");
        }
        if (range.high.proven) {
            expectFinite(range.high.provenBound, where + " high bound");
        }
    }
    ASSERT_TRUE(out.monteCarlo) << where;
    const MonteCarloResult& mc = *out.monteCarlo;
    if (!mc.percentiles.empty()) {
        for (double x : {mc.mean, mc.sd, mc.min, mc.max})
            expectFinite(x, where + " Monte Carlo");
        for (const Percentile& p : mc.percentiles)
            expectFinite(p.value, where + " percentile");
        double slack = 1e-9 * std::max(std::fabs(range.low.value), std::fabs(range.high.value));
        if (range.low.proven) {
            EXPECT_GE(mc.min, range.low.value - slack) << where << ": a sample below the range";
        }
        if (range.high.proven) {
            EXPECT_LE(mc.max, range.high.value + slack) << where << ": a sample above the range";
        }
    }
    for (const SensitivityRow& row : out.sensitivity) {
        if (row.atLow)
            expectFinite(*row.atLow, where + " sensitivity");
        if (row.atHigh)
            expectFinite(*row.atHigh, where + " sensitivity");
        expectFinite(row.share, where + " share");
    }
}

TEST(CatalogueSweep, EveryFormulaInBothSystemsAndSpeedModes) {
    const std::vector<Formula> formulas = everyListedFormula();
    int analysed = 0, withResults = 0;
    for (const Formula& f : formulas) {
        const std::string where = f.key + (f.units == Units::Metric ? " metric" : " english") +
                                  " category " + std::to_string(f.category.number) +
                                  " solving box " + std::to_string(f.empty);
        FormulaPanel blank(f.key, f.units, f.category);
        std::map<int, std::string> typed = typedValues(blank.state(), f.empty);
        FormulaPanel panel(f.key, f.units, f.category, typed);
        if (!panel.controller().calculateEnabled())
            continue; // a formula with result boxes needs every entry box filled
        UncertaintyRequest request{panel.state(), {}, MonteCarloSettings{1000, 1, std::nullopt}};
        for (const auto& [slot, text] : typed) {
            const double x = ReadNumberPrefix(text).value;
            request.varied.push_back(
                {slot, ParseDistribution(FormatNumber(x * 0.95, 'f', 6) + ".." +
                                             FormatNumber(x * 1.05, 'f', 6),
                                         std::nullopt)});
        }
        UncertaintyResult result;
        try {
            result = Analyse(request);
        } catch (const std::exception& e) {
            ADD_FAILURE() << where << ": " << e.what();
            continue;
        }
        ++analysed;
        for (const OutputResult& out : result.outputs)
            checkOutput(out, where + " " + out.symbol);

        // The nominal against what Calculate writes for the same panel.
        panel.controller().calculate();
        const bool calculateShowedMessage = !panel.ui().messages.empty();
        for (const OutputResult& out : result.outputs) {
            if (calculateShowedMessage) {
                EXPECT_FALSE(out.nominal)
                    << where << ": Calculate showed \"" << panel.ui().messages.front().text << "\"";
                continue;
            }
            ASSERT_TRUE(out.nominal) << where << " " << out.symbol;
            double written = TextValue(panel.controller().rows()[out.slot].text);
            double tolerance = (result.notes.empty() ? 6e-5 : 1e-2) + 1e-6 * std::fabs(written);
            EXPECT_NEAR(*out.nominal, written, tolerance) << where << " " << out.symbol;
            ++withResults;
        }
    }
    EXPECT_GT(formulas.size(), 700u); // 204 list entries (sp keys in both modes), every box
    EXPECT_GT(analysed, 550);
    EXPECT_GT(withResults, 500); // the others show a message or have no answer here
}

} // namespace
} // namespace velquor::uncertainty
