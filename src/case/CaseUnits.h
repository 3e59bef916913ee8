#pragma once

#include <optional>
#include <string>
#include <vector>

// The units a case variable may carry are the units the boxes show; a value
// passes from one unit to another only through the program's own conversions.
namespace velquor::cases {

// Every unit label some box of some formula shows, in either system or speed
// mode ("m", "ft", "KPH", "m/s", "kN/m", ...), sorted; the empty label of a
// pure number is not among them.
const std::vector<std::string>& BoxUnits();

// Whether a variable may carry `unit`: one of BoxUnits, or empty.
bool KnownUnit(const std::string& unit);

// How a value in one unit becomes a value in another.
struct UnitRelation {
    double factor = 1;
    double offset = 0;
    std::string text; // "× 0.3048 (Feet <-> Meters)"; empty when the units are the same
    double apply(double value) const { return value * factor + offset; }
};

// The relation from `from` to `to`: the same unit (also "KPH" and "kph"), or
// one of the conversions of the conversions window; none when they are not
// related.
std::optional<UnitRelation> RelateUnits(const std::string& from, const std::string& to);

// The unit as a message names it: "m", or "no unit" for a pure number.
std::string NamedUnit(const std::string& unit);

} // namespace velquor::cases
