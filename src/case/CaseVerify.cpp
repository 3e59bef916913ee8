/*
 * Checks a file's case against the records stored with it and returns the disagreements as lines
 * of text. VerifyCase reads the file and joins the chain findings, the binding and supersession
 * checks and the rerun of stored analyses, in that order. For each binding, namedValue fetches
 * what the source holds, the units are related anew, and the result is compared with both the
 * bound number and the text in the box. A disagreement becomes a finding and the checks go on, so
 * one run can report several.
 */
#include "case/CaseVerify.h"

#include "calcfile/CalculationTable.h"
#include "case/Bindings.h"
#include "case/CaseTables.h"
#include "case/CaseUnits.h"
#include "case/StoredAnalyses.h"

#include <algorithm>

namespace velquor::cases {

namespace {

const CalculationRow* rowOf(const std::vector<CalculationRow>& rows, std::int64_t record) {
    auto found = std::find_if(rows.begin(), rows.end(),
                              [&](const CalculationRow& r) { return r.formulasRowId == record; });
    return found == rows.end() ? nullptr : &*found;
}

// The value the binding names, in its source's unit; a finding instead when
// the source is not there.
std::optional<double> namedValue(const CaseData& data, const std::vector<CalculationRow>& rows,
                                 const CaseBinding& b, std::string& finding) {
    // A version is looked up by its number, so a later version of the variable does not disturb a
    // binding made to an earlier one.
    if (b.from == CaseBinding::From::Variable) {
        const CaseVariable* v = data.version(b.variable, b.version);
        if (!v) {
            finding =
                "the case has no variable " + b.variable + " version " + std::to_string(b.version);
            return std::nullopt;
        }
        // The unit has to agree before the number is used: the same 30 in "m" and in "ft" would
        // otherwise pass as equal.
        if (v->unit != b.fromUnit) {
            finding = "case variable " + b.variable + " version " + std::to_string(b.version) +
                      " is in " + NamedUnit(v->unit) + ", the binding took " +
                      NamedUnit(b.fromUnit);
            return std::nullopt;
        }
        return v->value;
    }
    // A missing record and a record without a result in that box give the same finding. A record
    // may only draw on one with a lower number, which also rules out drawing on itself.
    const CalculationRow* from = rowOf(rows, b.fromRecord);
    auto value = from ? ResultOf(*from, b.fromBox) : std::nullopt;
    if (!value)
        finding = "record " + std::to_string(b.fromRecord) + " has no result in box " +
                  std::to_string(b.fromBox);
    else if (b.fromRecord >= b.record)
        finding = "record " + std::to_string(b.fromRecord) + " is not stored before record " +
                  std::to_string(b.record);
    // The finding decides, not the value: a record stored too late does have a result but is
    // refused. The caller must therefore pass in an empty string.
    return finding.empty() ? value : std::nullopt;
}

std::string named(const CaseBinding& b) {
    return b.from == CaseBinding::From::Variable
               ? "case variable " + b.variable + " version " + std::to_string(b.version)
               : "the result of record " + std::to_string(b.fromRecord) + " box " +
                     std::to_string(b.fromBox);
}

} // namespace

std::vector<std::string> CheckBindings(const CaseData& data,
                                       const std::vector<CalculationRow>& rows) {
    std::vector<std::string> findings;
    for (const CaseBinding& b : data.bindings) {
        const std::string where =
            "record " + std::to_string(b.record) + " box " + std::to_string(b.slot) + ": ";
        const CalculationRow* row = rowOf(rows, b.record);
        if (!row) {
            findings.push_back(where + "the file holds no such stored calculation");
            continue;
        }
        std::string finding;
        auto value = namedValue(data, rows, b, finding);
        // Without a source value there is nothing to compare, so this binding ends with one
        // finding; the two comparisons at the end of the loop can each add their own.
        if (!value) {
            findings.push_back(where + finding);
            continue;
        }
        auto relation = RelateUnits(b.fromUnit, b.toUnit);
        const std::string boxUnit = row->boxes[static_cast<std::size_t>(b.slot)].unit.value_or("");
        // The relation is worked out again from the unit labels, and the box must still be in the
        // unit the binding converted to.
        if (!relation || boxUnit != b.toUnit) {
            findings.push_back(where + "its units " + NamedUnit(b.fromUnit) + " and " +
                               NamedUnit(boxUnit) + " are not related as stored");
            continue;
        }
        // The comparison is exact, without a tolerance: the stored number must be the very double
        // this arithmetic gives. A change to a conversion factor or to the order of operations in
        // apply can therefore turn up as findings in files already stored.
        const double expected = relation->apply(*value);
        if (expected != b.value)
            findings.push_back(where + "the bound input " + BoundValueText(b, b.value) +
                               " is not " + named(b) + " (" + BoundValueText(b, expected) + ")");
        // The box's text is stored apart from the bound number, so it is checked by itself; a box
        // without text counts as showing "".
        const std::string shown = row->boxes[static_cast<std::size_t>(b.slot)].text.value_or("");
        if (shown != BoundBoxText(b.value))
            findings.push_back(where + "the box shows \"" + shown + "\", not the bound value " +
                               BoundBoxText(b.value));
    }
    for (const Supersession& s : data.supersessions) {
        const CalculationRow* old = rowOf(rows, s.record);
        const CalculationRow* by = rowOf(rows, s.by);
        // The null tests come first because the formula keys are read through both pointers.
        // Record 5 may supersede record 2, but neither record 2 itself nor record 1 may.
        if (!old || !by || s.by <= s.record || old->formulaKey != by->formulaKey)
            findings.push_back("record " + std::to_string(s.record) +
                               " is marked superseded by record " + std::to_string(s.by) +
                               ", which is not a later calculation of the same formula");
    }
    return findings;
}

std::vector<std::string> CheckStoredAnalyses(const CaseData& data,
                                             const std::vector<CalculationRow>& rows) {
    std::vector<std::string> findings;
    // Analyses are numbered from 1 in the findings, so index 0 is "stored joint analysis 1".
    for (std::size_t i = 0; i < data.analyses.size(); ++i)
        if (auto differs = RunAgainDiffers(data, rows, data.analyses[i]))
            findings.push_back("stored joint analysis " + std::to_string(i + 1) + " (" +
                               data.analyses[i].storedAtUtc + "): " + *differs);
    return findings;
}

std::vector<std::string> VerifyCase(const std::string& path) {
    std::vector<std::string> findings = CaseChainFindings(path);
    const CaseData data = ReadCase(path);
    const std::vector<CalculationRow> rows = ReadCalculationRows(path);
    // Both checks have the same signature, so they run from one list; its order is the order of
    // their findings.
    for (auto* check : {&CheckBindings, &CheckStoredAnalyses})
        for (std::string& f : check(data, rows))
            findings.push_back(std::move(f));
    return findings;
}

} // namespace velquor::cases
