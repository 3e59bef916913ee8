/*
 * Prints a stored case and a joint analysis, each as text for a reader or as JSON. The case
 * printers get the case data and the calculation rows separately and join them by formulasRowId,
 * which places bindings and superseding records under each calculation. The joint printers work
 * from a finished JointResult, whose parts refer to one another by index; the text printer follows
 * those indexes to find names and units. Output goes to the stream piece by piece as it is formed.
 */
#include "cli/CaseOutput.h"

#include "base/Json.h"
#include "case/Bindings.h"
#include "case/CaseUnits.h"
#include "case/JointRender.h"
#include "uncertainty/Distribution.h"
#include "uncertainty/NumberFormat.h"

#include <ostream>

namespace velquor::cli {

namespace {

using uncertainty::FormatInput;
using uncertainty::FormatPercent;
using uncertainty::FormatValue;

std::string unitSuffix(const std::string& unit) {
    return unit.empty() ? "" : " " + unit;
}

// "s (KPH)", or "f" for a pure number.
std::string symbolWithUnit(const std::string& symbol, const std::string& unit) {
    return unit.empty() ? symbol : symbol + " (" + unit + ")";
}

// A range text that does not parse is shown in quotes with a remark instead of ending the whole
// listing. Only RangeTextError is handled this way.
std::string uncertaintyText(const std::string& vary, double value) {
    if (vary.empty())
        return "exact";
    try {
        return uncertainty::ParseDistribution(vary, value).describe();
    } catch (const uncertainty::RangeTextError&) {
        return "\"" + vary + "\" (does not read)";
    }
}

std::string bindingText(const cases::CaseBinding& b) {
    std::string from =
        b.from == cases::CaseBinding::From::Variable
            ? b.variable + " version " + std::to_string(b.version)
            : "record " + std::to_string(b.fromRecord) + " box " + std::to_string(b.fromBox);
    // An unconverted value is worded by BoundValueText, a converted one by FormatValue with the
    // conversion added at the end. The unit shown is that of the receiving box, not of the source.
    return "box " + std::to_string(b.slot) + " <- " + from + " = " +
           (b.conversion.empty() ? cases::BoundValueText(b, b.value) : FormatValue(b.value)) +
           unitSuffix(b.toUnit) + (b.conversion.empty() ? "" : " (converted " + b.conversion + ")");
}

// A null pointer becomes JSON null, which keeps a case without details distinct from one whose
// details are empty strings.
std::string detailsJson(const cases::CaseDetails* d) {
    if (!d)
        return "null";
    return "{\"number\":" + JsonString(d->number) +
           ",\"investigator\":" + JsonString(d->investigator) +
           ",\"agency\":" + JsonString(d->agency) + ",\"crash_date\":" + JsonString(d->crashDate) +
           ",\"description\":" + JsonString(d->description) +
           ",\"stored_at_utc\":" + JsonString(d->storedAtUtc) + "}";
}

// The members after "from" depend on the source: variable and version, or record and result_box.
// The parentheses around the choice are needed because + binds tighter than ?:.
std::string bindingJson(const cases::CaseBinding& b) {
    const bool variable = b.from == cases::CaseBinding::From::Variable;
    return "{\"box\":" + std::to_string(b.slot) + ",\"from\":" +
           (variable ? "\"variable\",\"variable\":" + JsonString(b.variable) +
                           ",\"version\":" + std::to_string(b.version)
                     : "\"record\",\"record\":" + std::to_string(b.fromRecord) +
                           ",\"result_box\":" + std::to_string(b.fromBox)) +
           ",\"value\":" + JsonNumber(b.value) + ",\"from_unit\":" + JsonString(b.fromUnit) +
           ",\"to_unit\":" + JsonString(b.toUnit) + ",\"conversion\":" + JsonString(b.conversion) +
           "}";
}

// Finds a percentile by exact comparison. That works for 2.5, 50 and 97.5 because a double holds
// them exactly; a percent that the analysis did not list gives "n/a".
std::string percentileText(const uncertainty::MonteCarloResult& mc, double percent) {
    for (const auto& p : mc.percentiles)
        if (p.percent == percent)
            return FormatValue(p.value);
    return "n/a";
}

void printOutcome(std::ostream& out, const cases::RecordOutcome& o) {
    const auto& mc = o.monteCarlo;
    // The nominal answer is separate from the samples: it may be missing while samples have
    // answers, and the other way round.
    out << "record " << o.record << "  " << o.key << "  " << symbolWithUnit(o.symbol, o.unit)
        << ": nominal " << (o.nominal ? FormatValue(*o.nominal) : "(no answer)") << "\n";
    // An empty percentile list is taken to mean that no sample gave an answer, so the mean, the
    // deviation and the threshold are left out as well.
    if (mc.percentiles.empty()) {
        out << "  no sample has an answer (" << mc.withoutAnswer << " without)\n";
        return;
    }
    out << "  median " << percentileText(mc, 50) << ", 95% band " << percentileText(mc, 2.5)
        << " .. " << percentileText(mc, 97.5) << ", mean " << FormatValue(mc.mean) << ", SD "
        << FormatValue(mc.sd) << ", samples without an answer " << mc.withoutAnswer << "\n";
    out << "  percentiles:";
    for (std::size_t i = 0; i < mc.percentiles.size(); ++i)
        out << (i ? "; " : " ") << FormatInput(mc.percentiles[i].percent) << "% "
            << FormatValue(mc.percentiles[i].value);
    out << "\n";
    // Printed only when a threshold was asked for, in the form "P(s >= 50) = 0.12 (95% interval
    // 0.11 .. 0.13)", with the sign following atOrAbove.
    if (mc.threshold)
        out << "  P(" << o.symbol << (mc.threshold->threshold.atOrAbove ? " >= " : " <= ")
            << FormatInput(mc.threshold->threshold.value)
            << ") = " << FormatValue(mc.threshold->probability) << " (95% interval "
            << FormatValue(mc.threshold->low95) << " .. " << FormatValue(mc.threshold->high95)
            << ")\n";
}

std::string endText(const uncertainty::RangeEndResult& end, const cases::ChosenOutcome& chosen,
                    const std::vector<cases::ChainInput>& inputs) {
    std::string text = FormatValue(end.value);
    // Unbounded is tested first, so an end with both flags set reads "(unbounded)" and not
    // "(proven)".
    text += end.unbounded ? " (unbounded)" : end.proven ? " (proven)" : " (not proven)";
    std::string at;
    // end.at runs parallel to chosen.rangeInputs, whose entries are indexes into inputs. With
    // rangeInputs {2, 0} and at {0.7, 30}, the text names inputs[2] at 0.7 and then inputs[0] at
    // 30. The loop stops at the shorter list.
    for (std::size_t k = 0; k < end.at.size() && k < chosen.rangeInputs.size(); ++k)
        at += (at.empty() ? "" : ", ") +
              inputs[static_cast<std::size_t>(chosen.rangeInputs[k])].name + " = " +
              FormatInput(end.at[k]);
    return text + (at.empty() ? "" : " at " + at);
}

} // namespace

// Covers value, unit, uncertainty and source, but not the name or version, which the caller
// prints. A value of 0.7 with no unit, no range and the source "skid test" reads "0.7 (no unit),
// exact; source: skid test".
std::string VariableText(const cases::CaseVariable& v) {
    return FormatInput(v.value) + (v.unit.empty() ? " (no unit)" : " " + v.unit) + ", " +
           uncertaintyText(v.vary, v.value) + (v.source.empty() ? "" : "; source: " + v.source);
}

void PrintDetails(std::ostream& out, const cases::CaseDetails* d) {
    if (!d) {
        out << "details: none\n";
        return;
    }
    out << "case number: " << d->number << "\ninvestigator: " << d->investigator
        << "\nagency: " << d->agency << "\ndate of the crash: " << d->crashDate
        << "\ndescription: " << d->description << "\n";
}

// Lists every entry of data.variables with its version, but only the current details and
// correlations. Rows keep the order in which they are passed in.
void PrintCaseHuman(std::ostream& out, const std::string& file, const cases::CaseData& data,
                    const std::vector<CalculationRow>& rows) {
    out << "case of " << file << "\n";
    PrintDetails(out, data.currentDetails());
    out << "variables:" << (data.variables.empty() ? " none" : "") << "\n";
    for (const cases::CaseVariable& v : data.variables)
        out << "  " << v.name << " version " << v.version << " = " << VariableText(v)
            << "  (stored " << v.storedAtUtc << ")\n";
    const auto correlations = data.currentCorrelations();
    out << "correlations:" << (correlations.empty() ? " none" : "") << "\n";
    for (const cases::CaseCorrelation& c : correlations)
        out << "  " << c.first << " and " << c.second << ": " << JsonNumber(c.rho) << "\n";
    out << "records:" << (rows.empty() ? " none" : "") << "\n";
    for (const CalculationRow& row : rows) {
        out << "  record " << row.formulasRowId << "  " << row.formulaKey << "  " << row.caption;
        if (auto by = data.supersededBy(row.formulasRowId))
            out << "  (superseded by record " << *by << ")";
        out << "\n";
        // solvedSlots and results run in parallel, and each solved slot is an index into
        // row.boxes, so it must be valid there. With solvedSlots {1} and results {48.2}, the line
        // shows the symbol and unit of boxes[1] with 48.2. A solved slot without a stored result
        // is skipped. Box numbers are printed as stored, counted from 0.
        for (std::size_t i = 0; i < row.solvedSlots.size() && i < row.results.size(); ++i) {
            const CalculationBox& box = row.boxes[static_cast<std::size_t>(row.solvedSlots[i])];
            out << "    result box " << row.solvedSlots[i] << ": " << box.symbol.value_or("")
                << " = " << FormatValue(row.results[i]) << unitSuffix(box.unit.value_or(""))
                << "\n";
        }
        for (const cases::CaseBinding& b : data.bindingsOf(row.formulasRowId))
            out << "    " << bindingText(b) << "\n";
    }
}

// Writes the object by hand, so each list puts its comma before every item but the first, and
// stored text must go through JsonString to be escaped. Unlike the text listing, it carries no
// caption.
void PrintCaseJson(std::ostream& out, const std::string& file, const cases::CaseData& data,
                   const std::vector<CalculationRow>& rows) {
    out << "{\"file\":" << JsonString(file) << ",\"details\":" << detailsJson(data.currentDetails())
        << ",\"variables\":[";
    for (std::size_t i = 0; i < data.variables.size(); ++i) {
        const cases::CaseVariable& v = data.variables[i];
        out << (i ? "," : "") << "{\"name\":" << JsonString(v.name) << ",\"version\":" << v.version
            << ",\"value\":" << JsonNumber(v.value) << ",\"unit\":" << JsonString(v.unit)
            << ",\"vary\":" << JsonString(v.vary) << ",\"source\":" << JsonString(v.source)
            << ",\"stored_at_utc\":" << JsonString(v.storedAtUtc) << "}";
    }
    out << "],\"correlations\":[";
    const auto correlations = data.currentCorrelations();
    for (std::size_t i = 0; i < correlations.size(); ++i)
        out << (i ? "," : "") << "{\"first\":" << JsonString(correlations[i].first)
            << ",\"second\":" << JsonString(correlations[i].second)
            << ",\"rho\":" << JsonNumber(correlations[i].rho) << "}";
    out << "],\"records\":[";
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const CalculationRow& row = rows[r];
        out << (r ? "," : "") << "{\"record\":" << row.formulasRowId
            << ",\"key\":" << JsonString(row.formulaKey) << ",\"results\":[";
        // The same pairing and the same limit as in PrintCaseHuman; keep the two loops alike so
        // that both listings show the same results.
        for (std::size_t i = 0; i < row.solvedSlots.size() && i < row.results.size(); ++i) {
            const CalculationBox& box = row.boxes[static_cast<std::size_t>(row.solvedSlots[i])];
            out << (i ? "," : "") << "{\"box\":" << row.solvedSlots[i]
                << ",\"symbol\":" << JsonString(box.symbol.value_or(""))
                << ",\"value\":" << JsonNumber(row.results[i])
                << ",\"unit\":" << JsonString(box.unit.value_or("")) << "}";
        }
        out << "],\"bindings\":[";
        const auto bindings = data.bindingsOf(row.formulasRowId);
        for (std::size_t i = 0; i < bindings.size(); ++i)
            out << (i ? "," : "") << bindingJson(bindings[i]);
        auto by = data.supersededBy(row.formulasRowId);
        // Present on every record, as null when nothing supersedes it, so a reader of the JSON
        // need not test for the member.
        out << "],\"superseded_by\":" << (by ? std::to_string(*by) : "null") << "}";
    }
    out << "]}\n";
}

void PrintJointHuman(std::ostream& out, const cases::JointResult& result) {
    out << "joint analysis: " << result.samples << " samples, seed " << result.seed << "; "
        << result.inputs.size() << " variables, " << result.outcomes.size() << " results\n";
    // The distribution is already parsed here, so a variable without one is "exact" and no range
    // text can fail to read at this point.
    for (const cases::ChainInput& input : result.inputs)
        out << "  " << input.name << " version " << input.version << " = "
            << FormatInput(input.value) << unitSuffix(input.unit) << ", "
            << (input.distribution ? input.distribution->describe() : std::string("exact"))
            << (input.source.empty() ? "" : "; source: " + input.source) << "\n";
    for (const cases::CaseCorrelation& c : result.correlations)
        out << "  correlation of " << c.first << " and " << c.second << ": " << JsonNumber(c.rho)
            << "\n";
    for (const std::string& note : result.notes)
        out << "note: " << note << "\n";
    for (const cases::RecordOutcome& o : result.outcomes)
        printOutcome(out, o);
    // The range and the sensitivities exist only for a chosen record; without one the report ends
    // with the outcomes.
    if (!result.chosen)
        return;
    const cases::ChosenOutcome& chosen = *result.chosen;
    // chosen.outcome is a position in result.outcomes, while chosen.record is a record number.
    // They are not interchangeable: position 0 may well hold record 7.
    const cases::RecordOutcome& o = result.outcomes[static_cast<std::size_t>(chosen.outcome)];
    out << "result of record " << chosen.record << ", " << symbolWithUnit(o.symbol, o.unit)
        << ", over the case's variables:\n";
    // Without an answer the two ends are not read. The sensitivities below are printed in either
    // case.
    if (!chosen.range.hasAnswer) {
        out << "  range: no combination has an answer\n";
    } else {
        out << "  range: " << FormatValue(chosen.range.low.value) << " .. "
            << FormatValue(chosen.range.high.value) << unitSuffix(o.unit) << "\n";
        out << "  low " << endText(chosen.range.low, chosen, result.inputs) << "\n";
        out << "  high " << endText(chosen.range.high, chosen, result.inputs) << "\n";
    }
    out << "  sensitivity (each variable alone, the others at their values):\n";
    // s.input is an index into result.inputs. The low and high ends are tested separately, since
    // one may have an answer when the other has none.
    for (const cases::VariableSensitivity& s : chosen.sensitivity) {
        const cases::ChainInput& input = result.inputs[static_cast<std::size_t>(s.input)];
        out << "    " << input.name << ": at its low end "
            << (s.atLow ? FormatValue(*s.atLow) : "n/a") << ", at its high end "
            << (s.atHigh ? FormatValue(*s.atHigh) : "n/a") << ", share " << FormatPercent(s.share)
            << "\n";
    }
}

void PrintJointJson(std::ostream& out, const cases::JointResult& result) {
    out << cases::JointResultJson(result) << "\n";
}

} // namespace velquor::cli
