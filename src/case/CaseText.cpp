/*
 * Turns the stored variables, correlations, details and bindings of a case into short lines of
 * text. A bound box goes through three steps: its binding is resolved to a source, either a
 * variable version or a record's result; the source's value is laid out with its conversion and
 * units; and the origin closes the line in brackets. A source that is not in the data still gives
 * a line, which says so. Nothing is kept between calls.
 */
#include "case/CaseText.h"

#include "base/Json.h"
#include "case/Bindings.h"
#include "uncertainty/Distribution.h"
#include "uncertainty/NumberFormat.h"

#include <algorithm>

namespace velquor::cases {

using uncertainty::FormatInput;
using uncertainty::FormatValue;

namespace {

std::string withUnit(const std::string& value, const std::string& unit) {
    return value + (unit.empty() ? "" : " " + unit);
}

// The pointer leads into the caller's vector, so it holds only while that vector stays unchanged;
// null when no row has the number.
const CalculationRow* rowOf(std::int64_t record, const std::vector<CalculationRow>& rows) {
    auto row = std::find_if(rows.begin(), rows.end(), [record](const CalculationRow& r) {
        return r.formulasRowId == record;
    });
    return row == rows.end() ? nullptr : &*row;
}

// Falls back to "box 3" for slot 3 when the record is missing, the slot is out of range or the box
// has no symbol, so a line can still be written.
std::string boxSymbol(const CalculationRow* row, int slot) {
    if (!row || slot < 0 || static_cast<std::size_t>(slot) >= row->boxes.size())
        return "box " + std::to_string(slot);
    return row->boxes[static_cast<std::size_t>(slot)].symbol.value_or("box " +
                                                                      std::to_string(slot));
}

// The name and value a binding took, before any conversion, and where it came from.
struct BoundSource {
    // Empty for a record's result, and BoundInputLine then leaves out the "name = " part.
    std::string name;
    // Empty when the source is missing; the line then shows the value stored in the binding.
    std::optional<double> value;
    std::string origin;
};

BoundSource variableSource(const CaseBinding& b, const CaseData& data) {
    const CaseVariable* v = data.version(b.variable, b.version);
    std::string origin = "case variable";
    if (b.version > 1)
        origin += " version " + std::to_string(b.version);
    if (!v)
        return {b.variable, std::nullopt, origin + ", a version the file does not hold"};
    origin += ", " + UncertaintyPhrase(v->vary, v->value);
    if (!v->source.empty())
        origin += "; source: " + v->source;
    return {b.variable, v->value, origin};
}

BoundSource recordSource(const CaseBinding& b, const std::vector<CalculationRow>& rows) {
    const CalculationRow* from = rowOf(b.fromRecord, rows);
    std::string origin = "result of record " + std::to_string(b.fromRecord);
    // The box is named only when the record solved several; with one solved box the record number
    // is enough.
    if (from && from->solvedSlots.size() > 1)
        origin += ", box " + std::to_string(b.fromBox);
    if (!from)
        return {"", std::nullopt, origin + ", a record the file does not hold"};
    return {"", ResultOf(*from, b.fromBox), origin};
}

} // namespace

// Text that does not parse is quoted in the phrase instead of thrown, so one bad entry does not
// stop a whole listing.
std::string UncertaintyPhrase(const std::string& vary, double value) {
    if (vary.empty())
        return "exact";
    try {
        const uncertainty::Distribution d = uncertainty::ParseDistribution(vary, value);
        using Shape = uncertainty::Distribution::Shape;
        const std::string span = FormatInput(d.low) + ".." + FormatInput(d.high);
        switch (d.shape) {
        case Shape::Triangular:
            return "triangular " + span + ", mode " + FormatInput(d.mode);
        case Shape::Normal:
            return "normal, mean " + FormatInput(d.mean) + ", SD " + FormatInput(d.sd);
        // Leaves the switch for the return below it, which also takes any shape that has no case
        // here: a new shape would read as "uniform" until it gets its own.
        case Shape::Uniform:
            break;
        }
        return "uniform " + span;
    } catch (const uncertainty::RangeTextError&) {
        return "\"" + vary + "\" (does not read)";
    }
}

std::string VariableLine(const CaseVariable& v) {
    std::string line = v.name;
    if (v.version > 1)
        line += " (version " + std::to_string(v.version) + ")";
    line +=
        " = " + withUnit(JsonNumber(v.value), v.unit) + ", " + UncertaintyPhrase(v.vary, v.value);
    if (!v.source.empty())
        line += "; source: " + v.source;
    return line;
}

std::vector<std::string> DetailLines(const CaseDetails& d) {
    const std::pair<const char*, const std::string*> fields[] = {
        {"Case number", &d.number},
        {"Investigator", &d.investigator},
        {"Agency", &d.agency},
        {"Date of the crash", &d.crashDate},
        {"Description", &d.description}};
    std::vector<std::string> lines;
    for (const auto& [label, value] : fields)
        if (!value->empty())
            lines.push_back(std::string(label) + ": " + *value);
    return lines;
}

// The escapes are the two UTF-8 bytes of ρ. A hex escape runs on over every hex digit after it, so
// the space that follows also ends it.
std::string CorrelationLine(const CaseCorrelation& c) {
    return c.first + " and " + c.second + ": \xCF\x81 = " + JsonNumber(c.rho);
}

std::string BoundInputLine(const CaseBinding& b, const CaseData& data,
                           const std::vector<CalculationRow>& rows) {
    const BoundSource source =
        b.from == CaseBinding::From::Variable ? variableSource(b, data) : recordSource(b, rows);
    std::string line = boxSymbol(rowOf(b.record, rows), b.slot) + " = ";
    if (!source.name.empty())
        line += source.name + " = ";
    // With a conversion the line shows both ends: 100 ft taken into a box in metres reads "100 ft
    // × 0.3048 (Feet <-> Meters) = 30.48 m", the last number being the binding's stored value.
    if (source.value && !b.conversion.empty())
        line += withUnit(BoundValueText(b, *source.value), b.fromUnit) + " " + b.conversion + " = ";
    line += withUnit(source.value && b.conversion.empty() ? BoundValueText(b, *source.value)
                                                          : FormatValue(b.value),
                     b.toUnit);
    return line + " (" + source.origin + ")";
}

std::vector<std::string> BoundInputLines(std::int64_t record, const CaseData& data,
                                         const std::vector<CalculationRow>& rows) {
    std::vector<CaseBinding> bindings = data.bindingsOf(record);
    // Sorts a local copy; the stable sort keeps bindings of the same slot in the order bindingsOf
    // gave them.
    std::stable_sort(bindings.begin(), bindings.end(),
                     [](const CaseBinding& a, const CaseBinding& b) { return a.slot < b.slot; });
    std::vector<std::string> lines;
    for (const CaseBinding& b : bindings)
        lines.push_back(BoundInputLine(b, data, rows));
    return lines;
}

std::string SupersededText(std::int64_t record, const CaseData& data) {
    const auto by = data.supersededBy(record);
    return by ? "superseded by record " + std::to_string(*by) : "";
}

} // namespace velquor::cases
