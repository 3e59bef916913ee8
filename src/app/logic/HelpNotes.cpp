/*
 * Adds a formula's relation, assumptions, constants and related keys to the HTML of a help page.
 * The page is scanned once, heading by heading: the notes for a heading with a known key are built
 * when it is met, but held back until the next heading or the end of the body. They describe a
 * list row rather than a single formula, so the key's first list entry is looked up again for
 * metric and for English, and both finds share one block.
 */
#include "app/logic/HelpNotes.h"

#include "formulas/Catalogue.h"

#include <regex>
#include <vector>

namespace velquor {

namespace {

// Escapes for element content only: quotes pass through unchanged, so the result does not suit an
// attribute value.
std::string escaped(const std::string& text) {
    std::string html;
    for (char c : text) {
        switch (c) {
        case '&':
            html += "&amp;";
            break;
        case '<':
            html += "&lt;";
            break;
        case '>':
            html += "&gt;";
            break;
        default:
            html += c;
        }
    }
    return html;
}

// Unless the entry is InBoth, the two comparisons must agree: MetricOnly asked for English gives
// false == true and is refused, while any other value asked for English gives false == false and
// is accepted.
bool offeredIn(const ListEntry& entry, Units units) {
    return entry.offered == Offered::InBoth ||
           (entry.offered == Offered::MetricOnly) == (units == Units::Metric);
}

// The formula the list row of the key's first entry shows in the system: the
// key itself or its counterpart of the other system.
const FormulaDefinition* rowFormula(const ListEntry& row, Units units) {
    for (const FormulaDefinition& formula : AllFormulas())
        for (const ListEntry& entry : formula.lists)
            if (entry.category == row.category && entry.position == row.position &&
                offeredIn(entry, units))
                return &formula;
    // A row can lack a formula in one system, so callers must test for null.
    return nullptr;
}

std::string paragraph(const char* cssClass, const char* label, const std::string& text) {
    return std::string("<p class=\"") + cssClass + "\"><b>" + label + "</b> " + escaped(text) +
           "</p>\n";
}

std::string constantsParagraph(const FormulaDefinition& formula, Units units, SpeedMode mode) {
    std::string lines;
    for (const std::string& line : ConstantLines(formula.notes, units, mode))
        lines += (lines.empty() ? "" : "<br>") + escaped(line);
    if (lines.empty())
        return {};
    const char* label = units == Units::Metric ? "Constants (metric):" : "Constants (English):";
    return std::string("<p class=\"const\"><b>") + label + "</b> " + lines + "</p>\n";
}

// The keys that compute the same quantity otherwise, for one system's formula.
std::string relatedParagraph(const FormulaDefinition& formula, Units units) {
    std::string lines;
    for (const std::string& line : RelatedLines(formula.notes, units))
        lines += (lines.empty() ? "" : "<br>") + escaped(line);
    if (lines.empty())
        return {};
    const char* label =
        units == Units::Metric ? "Related keys (metric):" : "Related keys (English):";
    return std::string("<p class=\"related\"><b>") + label + "</b> " + lines + "</p>\n";
}

std::string relationAndAssumptions(const FormulaNotes& notes) {
    return paragraph("relation", "Relation:", notes.relation) +
           paragraph("assumptions", "Assumptions:", notes.assumptions);
}

// The notes of one list row: the relation and assumptions (once where both
// systems' formulas say the same), then the constants of each system.
std::string notesOfRow(const FormulaDefinition& anchor) {
    if (anchor.lists.empty())
        return {};
    const ListEntry& row = anchor.lists.front();
    const SpeedMode mode =
        row.category == Category::SpeedFtsMs ? SpeedMode::FtsMs : SpeedMode::MphKph;
    const FormulaDefinition* metric = rowFormula(row, Units::Metric);
    const FormulaDefinition* english = rowFormula(row, Units::English);
    std::string html = "<div class=\"notes\">\n";
    std::string told;
    // Metric comes first and `told` keeps its text, so an identical English text is skipped.
    // Without a metric formula `told` is still empty and the English text is written.
    for (const FormulaDefinition* formula : {metric, english}) {
        if (!formula)
            continue;
        const std::string text = relationAndAssumptions(formula->notes);
        if (text != told)
            html += text;
        told = text;
    }
    if (metric)
        html += constantsParagraph(*metric, Units::Metric, mode);
    if (english)
        html += constantsParagraph(*english, Units::English, mode);
    if (metric)
        html += relatedParagraph(*metric, Units::Metric);
    if (english)
        html += relatedParagraph(*english, Units::English);
    return html + "</div>\n";
}

} // namespace

std::string WithFormulaNotes(const std::string& html) {
    // Every <h2> starts a section; those anchored by a formula key get notes.
    static const std::regex sectionStart("<h2(><a name=\"([a-z]+[0-9]+)\"></a>)?");
    std::string result;
    size_t copied = 0;
    std::string pending; // the notes that close the section being copied
    // Copies the page up to `at` and puts the held notes there; moving `copied` on keeps any
    // stretch from being copied twice.
    auto closeSectionAt = [&](size_t at) {
        result.append(html, copied, at - copied);
        result += pending;
        pending.clear();
        copied = at;
    };
    for (auto it = std::sregex_iterator(html.begin(), html.end(), sectionStart);
         it != std::sregex_iterator(); ++it) {
        // This must come before `pending` is set below: the notes held now belong to the previous
        // section, and the new ones would otherwise land above their own heading.
        closeSectionAt(static_cast<size_t>(it->position()));
        if ((*it)[2].matched)
            if (const FormulaDefinition* formula = FindFormula((*it)[2].str()))
                pending = notesOfRow(*formula);
    }
    // No heading follows the last section, so its notes go before the closing body tag, or at the
    // very end of the text when that tag is absent.
    const size_t end = html.find("</body>", copied);
    closeSectionAt(end == std::string::npos ? html.size() : end);
    result.append(html, copied, std::string::npos);
    return result;
}

} // namespace velquor
