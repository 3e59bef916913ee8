// libFuzzer entry for the Formula Creator's outside data: a formula list file
// (any bytes), each of its formulas evaluated, and the input itself taken as
// one formula. Every evaluation must end with one message; a crash, undefined
// behaviour, deep recursion or work out of proportion to the input is a
// finding.
#include "tools/formulacreator/FormulaEvaluator.h"
#include "tools/formulacreator/FormulaListFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

using namespace velquor::formulacreator;

// Values cycle through a few that reach every branch of the arithmetic: zero,
// negatives, fractions and numbers near the ends of the range.
std::string valueFor(const std::string& name) {
    static const char* const values[] = {"2", "0", "-3", "0.5", "1E308", "-1E-308", "abc"};
    return values[name.size() % (sizeof values / sizeof values[0])];
}

void evaluate(std::string_view formula) {
    const Evaluation result = EvaluateFormula(formula, valueFor);
    if (result.text.empty() || result.title.empty())
        std::abort();
    if (!IsOverLong(formula))
        (void)FormulaVariables(formula);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    evaluate(input);
    std::vector<std::size_t> overLong;
    for (const FormulaListEntry& entry : ParseFormulaList(input, &overLong)) {
        if (IsOverLong(entry.formula))
            std::abort(); // the reader leaves these out
        evaluate(entry.formula);
        (void)FormulaListLine(entry);
    }
    return 0;
}
