/*
 * Formats a case for display and turns edited cell text into appended entries. LoadCaseWindow
 * reads the case data and the calculation rows from the same file and makes display rows of both.
 * The edit functions read the case afresh and append as their last step, after the checks. A check
 * refuses by throwing CaseEditRefused, which refusalOf turns into the returned message, while
 * nullopt means that the edit was stored or changed nothing. No state is kept between calls, so an
 * edit shows only after the case is loaded again.
 */
#include "app/logic/CaseWindow.h"

#include "base/LocaleFreeNumber.h"
#include "calcfile/CalculationTable.h"
#include "case/Bindings.h"
#include "case/CaseEdits.h"
#include "case/CaseTables.h"
#include "case/CaseText.h"
#include "case/CaseUnits.h"
#include "uncertainty/Distribution.h"
#include "uncertainty/NumberFormat.h"

#include <cmath>
#include <stdexcept>
#include <tuple>

namespace velquor {

namespace {

using cases::CaseEditRefused;

std::string correlationsOf(const cases::CaseData& data, const std::string& name) {
    std::string text;
    for (const cases::CaseCorrelation& c : data.currentCorrelations()) {
        // The variable may stand on either side of a pair, and the other side is the one shown.
        // For "d1", the pairs (d1, d2, 0.8) and (grade, d1, -0.3) give "d2 0.8; grade -0.3".
        if (c.first != name && c.second != name)
            continue;
        text += (text.empty() ? "" : "; ") + (c.first == name ? c.second : c.first) + " " +
                ShortestText(c.rho);
    }
    return text;
}

CaseVariableRow variableRow(const cases::CaseData& data, const cases::CaseVariable& v) {
    // The values are matched to the members of CaseVariableRow by position. Several are strings,
    // so two swapped ones would still compile and show in the wrong columns.
    return {v.name, v.version, ShortestText(v.value),       v.unit.empty() ? "none" : v.unit,
            v.vary, v.source,  correlationsOf(data, v.name)};
}

CaseRecordRow recordRow(const cases::CaseData& data, const std::vector<CalculationRow>& rows,
                        const CalculationRow& row) {
    CaseRecordRow shown{row.formulasRowId, row.formulaKey, row.caption, {}, {}, {}};
    // A solved slot is the index of its box, which supplies the symbol and unit for the result at
    // the same position. The loop ends with the shorter list.
    for (std::size_t i = 0; i < row.solvedSlots.size() && i < row.results.size(); ++i) {
        const CalculationBox& box = row.boxes[static_cast<std::size_t>(row.solvedSlots[i])];
        // A missing, empty or single-blank unit adds nothing, so the text ends with the number and
        // no trailing space.
        const std::string unit = box.unit.value_or("");
        shown.results.push_back(box.symbol.value_or("") + " = " +
                                uncertainty::FormatValue(row.results[i]) +
                                (unit.empty() || unit == " " ? "" : " " + unit));
    }
    shown.bindings = cases::BoundInputLines(row.formulasRowId, data, rows);
    shown.superseded = cases::SupersededText(row.formulasRowId, data);
    return shown;
}

double numberOf(const std::string& text, const std::string& what) {
    const NumberPrefix read = ReadNumberPrefix(text);
    // The number must take up the whole text, so "12abc" is refused although it starts with one.
    // The empty text needs its own test because a prefix of length 0 would equal its size.
    if (text.empty() || read.length != text.size() || !std::isfinite(read.value))
        throw CaseEditRefused(what + " must be a number, not \"" + text + "\"");
    return read.value;
}

std::string unitOf(const std::string& text) {
    // Reverses variableRow, which shows an empty unit as "none". The message below quotes the text
    // as typed, not the converted unit.
    const std::string unit = text == "none" ? "" : text;
    if (!cases::KnownUnit(unit))
        throw CaseEditRefused("\"" + text +
                              "\" is not a unit the boxes show (give \"none\" for "
                              "a pure number)");
    return unit;
}

void checkUncertainty(const cases::CaseVariable& v) {
    if (v.vary.empty())
        return;
    try {
        // The parsed result is dropped; only the error matters. Since the value is passed too, a
        // changed value is checked again together with the uncertainty text that was kept.
        uncertainty::ParseDistribution(v.vary, v.value);
    } catch (const uncertainty::RangeTextError& e) {
        throw CaseEditRefused(std::string("the uncertainty does not read: ") + e.what());
    }
}

void storeVersion(const std::string& path, const cases::CaseData& data, cases::CaseVariable v) {
    // EditVariable and AddVariable both store through here, so neither appends a version whose
    // uncertainty text does not parse.
    checkUncertainty(v);
    cases::AppendVariable(path, cases::NextVersion(data, std::move(v)));
}

// "NAME RHO", the pair's correlation.
cases::CaseCorrelation correlationOf(const std::string& name, const std::string& text) {
    // The first blank separates the name from the number: for variable "d1", the text "d2 0.8"
    // gives the pair d1 and d2 with 0.8. Whether the pair suits the case is left to
    // CheckCorrelation.
    const std::size_t blank = text.find(' ');
    if (blank == std::string::npos)
        throw CaseEditRefused("give the other variable and the correlation, as \"d2 0.8\"");
    return {name, text.substr(0, blank), numberOf(text.substr(blank + 1), "the correlation"), ""};
}

// Runs an edit; its refusal, or a file that cannot take it, is the message.
template <typename Edit> std::optional<std::string> refusalOf(Edit edit) {
    // Only a refusal promises that nothing was stored. Other exceptions may come from the append
    // itself, so their text is returned without that promise.
    try {
        edit();
    } catch (const CaseEditRefused& refused) {
        return std::string(refused.what()) + "; nothing was stored";
    } catch (const std::exception& failure) {
        return std::string(failure.what());
    }
    return std::nullopt;
}

} // namespace

CaseWindowState LoadCaseWindow(const std::string& path) {
    const cases::CaseData data = cases::ReadCase(path);
    const std::vector<CalculationRow> rows = ReadCalculationRows(path);
    CaseWindowState state;
    // A case without details leaves the default ones in place, the same blank state EditDetails
    // compares against.
    if (const cases::CaseDetails* details = data.currentDetails())
        state.details = *details;
    for (const cases::CaseVariable* v : data.currentVariables())
        state.variables.push_back(variableRow(data, *v));
    for (const CalculationRow& row : rows)
        state.records.push_back(recordRow(data, rows, row));
    return state;
}

std::optional<std::string> EditVariable(const std::string& path, const std::string& name,
                                        VariableField field, const std::string& text) {
    return refusalOf([&] {
        const cases::CaseData data = cases::ReadCase(path);
        const cases::CaseVariable* latest = data.latest(name);
        if (!latest)
            throw CaseEditRefused("the case has no variable \"" + name + "\"");
        // A correlation is an entry of its own and makes no new variable version, so it leaves
        // before the copy below. Its case in the switch is there only to name every field.
        if (field == VariableField::Correlation) {
            const cases::CaseCorrelation c = correlationOf(name, text);
            cases::CheckCorrelation(data, c);
            cases::AppendCorrelation(path, c);
            return;
        }
        cases::CaseVariable next = *latest;
        switch (field) {
        case VariableField::Value:
            next.value = numberOf(text, "the value of " + name);
            break;
        case VariableField::Unit:
            next.unit = unitOf(text);
            break;
        case VariableField::Uncertainty:
            next.vary = text;
            break;
        case VariableField::Source:
            next.source = text;
            break;
        case VariableField::Correlation:
            break;
        }
        storeVersion(path, data, next);
    });
}

std::optional<std::string> AddVariable(const std::string& path, const cases::CaseVariable& variable,
                                       const std::string& valueText) {
    return refusalOf([&] {
        const cases::CaseData data = cases::ReadCase(path);
        if (data.latest(variable.name))
            throw CaseEditRefused("the case has a variable \"" + variable.name +
                                  "\" already: edit its row for a new version");
        cases::CaseVariable v = variable;
        // The typed text decides the value; whatever number the caller left in variable.value is
        // overwritten.
        v.value = numberOf(valueText, "the value of " + v.name);
        v.unit = unitOf(v.unit.empty() ? "none" : v.unit);
        storeVersion(path, data, v);
    });
}

std::optional<std::string> EditDetails(const std::string& path, const cases::CaseDetails& details) {
    return refusalOf([&] {
        const cases::CaseData data = cases::ReadCase(path);
        const cases::CaseDetails* now = data.currentDetails();
        // These are the fields that count as a change. A field added to CaseDetails must be added
        // here too, or an edit of that field alone would not be stored.
        const auto fields = [](const cases::CaseDetails& d) {
            return std::tie(d.number, d.investigator, d.agency, d.crashDate, d.description);
        };
        // Without stored details the comparison is with blank ones, so leaving an empty form
        // stores nothing, while clearing details stored earlier still counts as a change.
        if (now ? fields(*now) == fields(details) : fields(cases::CaseDetails{}) == fields(details))
            return;
        cases::AppendDetails(path, details);
    });
}

} // namespace velquor
