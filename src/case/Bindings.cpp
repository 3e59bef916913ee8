/*
 * Turns the "@..." text given for a box into a binding with its converted value and the wording
 * that shows it. ResolveBinding decides by the first character after the '@': a digit leads to
 * toRecord, anything else to toVariable. Both look up the source value, let relate settle the
 * units and end in finish, which fills in the parts common to the two kinds. The case data and
 * rows are only read, and a reference that cannot be taken ends in BindingRefused.
 */
#include "case/Bindings.h"

#include "base/Json.h"
#include "case/CaseUnits.h"
#include "uncertainty/Analysis.h"
#include "uncertainty/NumberFormat.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace velquor::cases {

namespace {

// The box stays empty for "@7", and toRecord then takes the record's single result; "@7.3" gives
// record 7 and box 3.
struct RecordReference {
    std::int64_t record = 0;
    std::optional<int> box;
};

bool allDigits(const std::string& s) {
    return !s.empty() &&
           std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}

// The digit check comes first because from_chars would accept a leading minus sign. A number too
// large for the type passes that check and is caught by the error code instead.
template <class Number> std::optional<Number> whole(const std::string& s) {
    Number n{};
    if (!allDigits(s))
        return std::nullopt;
    auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), n);
    if (error != std::errc() || end != s.data() + s.size())
        return std::nullopt;
    return n;
}

// Without a dot the substr call takes the whole body. "7." is refused because nothing follows the
// dot, and "7.3.1" because "3.1" is not all digits.
std::optional<RecordReference> recordReference(const std::string& body) {
    const std::size_t dot = body.find('.');
    auto record = whole<std::int64_t>(body.substr(0, dot));
    if (!record)
        return std::nullopt;
    if (dot == std::string::npos)
        return RecordReference{*record, std::nullopt};
    auto box = whole<int>(body.substr(dot + 1));
    if (!box)
        return std::nullopt;
    return RecordReference{*record, *box};
}

UnitRelation relate(const std::string& from, const std::string& to, const std::string& what,
                    const TargetBox& box) {
    auto relation = RelateUnits(from, to);
    if (!relation)
        throw BindingRefused(what + " is in " + NamedUnit(from) + " and box " +
                             std::to_string(box.slot) + " (" + box.symbol + ") takes " +
                             NamedUnit(to) + ": no conversion of the program relates them");
    return *relation;
}

std::string withUnit(const std::string& value, const std::string& unit) {
    return value + (unit.empty() ? "" : " " + unit);
}

// The caller must have set the kind of source and both units, since the wording depends on them.
// The source value is shown before conversion, and the conversion with its result is added only
// when the relation has a text.
ResolvedBinding finish(CaseBinding binding, const UnitRelation& relation, double sourceValue,
                       const std::string& sourceName, const TargetBox& box) {
    binding.slot = box.slot;
    binding.value = relation.apply(sourceValue);
    binding.conversion = relation.text;
    ResolvedBinding resolved{binding, BoundBoxText(binding.value), {}};
    resolved.shown = box.symbol + " = " + sourceName + " = " +
                     withUnit(BoundValueText(binding, sourceValue), binding.fromUnit);
    if (!relation.text.empty())
        resolved.shown += " " + relation.text + " = " +
                          withUnit(uncertainty::FormatValue(binding.value), binding.toUnit);
    return resolved;
}

ResolvedBinding toVariable(const std::string& name, const TargetBox& box, const CaseData& data) {
    if (!WellFormedName(name))
        throw BindingRefused("\"@" + name +
                             "\" names no case variable: a name is letters, "
                             "digits and '_', beginning with a letter or '_'");
    const CaseVariable* variable = data.latest(name);
    if (!variable)
        throw BindingRefused("the case has no variable \"" + name + "\"");
    CaseBinding binding;
    binding.from = CaseBinding::From::Variable;
    binding.variable = variable->name;
    // The version is kept with the name, so the binding stays with this value when the variable
    // later gets a new version.
    binding.version = variable->version;
    binding.fromUnit = variable->unit;
    binding.toUnit = box.unit;
    const UnitRelation relation = relate(variable->unit, box.unit, "case variable " + name, box);
    return finish(binding, relation, variable->value, name, box);
}

ResolvedBinding toRecord(const RecordReference& reference, const TargetBox& box,
                         const CaseData& data, const std::vector<CalculationRow>& rows,
                         std::int64_t newRecord) {
    const std::string named = "record " + std::to_string(reference.record);
    // The new record itself is refused too: when it becomes record 5, @5 and @9 fail here and @4
    // goes on to the next check. Bindings therefore point only to lower record numbers, which the
    // order of steps in BuildCaseChain relies on.
    if (reference.record >= newRecord)
        throw BindingRefused(named +
                             " is not stored before this calculation, which becomes record " +
                             std::to_string(newRecord) + ": a binding to it would make a loop");
    auto row = std::find_if(rows.begin(), rows.end(), [&](const CalculationRow& r) {
        return r.formulasRowId == reference.record;
    });
    if (row == rows.end())
        throw BindingRefused("there is no " + named + " with a stored result in the file");
    if (auto by = data.supersededBy(reference.record))
        throw BindingRefused(named + " is superseded by record " + std::to_string(*by) +
                             "; bind to that one");
    // The -1 never reaches the lookup below: without a named box it is either replaced by the only
    // solved slot or the binding is refused, also when the record has no results.
    int resultBox = reference.box.value_or(-1);
    if (!reference.box) {
        if (row->solvedSlots.size() != 1)
            throw BindingRefused(named + " has " + std::to_string(row->solvedSlots.size()) +
                                 " results: name the box, as @" + std::to_string(reference.record) +
                                 ".J");
        resultBox = row->solvedSlots.front();
    }
    // This also guards the indexing of row->boxes below: a box number typed by the user, such as
    // 99, gets past here only if it is one of the solved slots.
    auto value = ResultOf(*row, resultBox);
    if (!value) {
        std::string results;
        for (int s : row->solvedSlots)
            results += (results.empty() ? "box " : ", box ") + std::to_string(s);
        throw BindingRefused(
            "box " + std::to_string(resultBox) + " of " + named +
            " is not a result of it (its results: " + (results.empty() ? "none" : results) + ")");
    }
    const std::string fromUnit = row->boxes[static_cast<std::size_t>(resultBox)].unit.value_or("");
    CaseBinding binding;
    binding.from = CaseBinding::From::Record;
    binding.fromRecord = reference.record;
    binding.fromBox = resultBox;
    binding.fromUnit = fromUnit;
    binding.toUnit = box.unit;
    const std::string symbol = row->boxes[static_cast<std::size_t>(resultBox)].symbol.value_or(
        "box " + std::to_string(resultBox));
    const UnitRelation relation = relate(fromUnit, box.unit, named + " " + symbol, box);
    return finish(binding, relation, *value, named + " " + symbol, box);
}

} // namespace

bool IsBindingText(const std::string& text) {
    return !text.empty() && text.front() == '@';
}

ResolvedBinding ResolveBinding(const std::string& text, const TargetBox& box, const CaseData& data,
                               const std::vector<CalculationRow>& rows, std::int64_t newRecord) {
    // A lone "@" counts as binding text for IsBindingText, so it is refused here; otherwise body
    // would be empty and have no first character to test.
    if (!IsBindingText(text) || text.size() == 1)
        throw BindingRefused("\"" + text + "\" is not a binding: give @NAME, @N or @N.J");
    const std::string body = text.substr(1);
    // A variable name cannot begin with a digit, so this one character tells the two kinds apart.
    // The cast is needed because isdigit is undefined for negative char values.
    if (std::isdigit(static_cast<unsigned char>(body.front()))) {
        auto reference = recordReference(body);
        if (!reference)
            throw BindingRefused("\"" + text + "\" is not a record's result: give @N or @N.J");
        return toRecord(*reference, box, data, rows, newRecord);
    }
    return toVariable(body, box, data);
}

std::optional<double> ResultOf(const CalculationRow& row, int box) {
    // The two lists run in parallel: solved slots 3 and 5 with results 1.5 and 2.5 give 2.5 for
    // box 5. Stopping at the shorter list means a solved slot with no stored result yields none.
    for (std::size_t i = 0; i < row.solvedSlots.size() && i < row.results.size(); ++i)
        if (row.solvedSlots[i] == box)
            return row.results[i];
    return std::nullopt;
}

std::string BoundValueText(const CaseBinding& binding, double value) {
    return binding.from == CaseBinding::From::Variable ? JsonNumber(value)
                                                       : uncertainty::FormatValue(value);
}

std::string BoundBoxText(double value) {
    return uncertainty::NominalText(value);
}

} // namespace velquor::cases
