/*
 * Builds the clipboard text from the rows as the panel shows them, not from the computed numbers.
 * Result lines come first, and the analysis is added only after at least one of them. When no
 * result line can be written the text is empty, which a caller can take as nothing to copy.
 */
#include "app/logic/ResultCopy.h"

#include "app/logic/FormulasController.h"

namespace velquor {

namespace {

std::string resultLine(const PanelRow& row) {
    std::string line = row.symbol + " = " + row.text;
    if (!row.unit.empty())
        line += " " + row.unit;
    return line + "\n";
}

std::string analysisLines(const FormulasController& controller, const CopiedAnalysis& analysis) {
    std::string lines;
    const std::vector<PanelRow>& rows = controller.rows();
    for (const OutputView& output : analysis.view.outputs) {
        // A slot outside the rows leaves the symbol empty instead of reading past the end.
        const bool known = output.slot >= 0 && output.slot < static_cast<int>(rows.size());
        const std::string symbol = known ? rows[static_cast<std::size_t>(output.slot)].symbol : "";
        if (!output.range.empty())
            lines += "Range " + symbol + ": " + output.range + "\n";
        // Unlike the range, this text already starts with its symbol, put there by outputView().
        if (!output.monteCarlo.empty())
            lines += "Monte Carlo " + output.monteCarlo + "\n";
        if (!output.probability.empty())
            lines += output.probability + "\n";
    }
    if (lines.empty())
        return lines; // no answer yet: neither seed nor warnings stand alone
    lines += "Seed " + analysis.seed + "\n";
    for (const std::string& warning : analysis.view.warnings)
        lines += warning + "\n";
    return lines;
}

} // namespace

std::string ResultClipboardText(const FormulasController& controller,
                                const std::optional<CopiedAnalysis>& analysis) {
    std::string text;
    if (!controller.resultCurrent())
        return text; // a result of other values than the boxes now hold
    const std::vector<PanelRow>& rows = controller.rows();
    for (const ComputedResult& result : controller.lastResults()) {
        // A result whose box no longer shows the calculated text is skipped, so text typed since
        // is not copied as a result.
        if (result.slot < 0 || result.slot >= static_cast<int>(rows.size()) ||
            !controller.showsCalculatedText(result.slot))
            continue;
        text += resultLine(rows[static_cast<std::size_t>(result.slot)]);
    }
    if (text.empty())
        return text;
    if (analysis)
        text += analysisLines(controller, *analysis);
    return text;
}

} // namespace velquor
