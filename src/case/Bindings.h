#pragma once

#include "calcfile/CalculationRow.h"
#include "case/CaseData.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace velquor::cases {

// A binding the case cannot take; the message says why, naming both units
// where they do not meet.
struct BindingRefused : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The box a binding is made for, as the panel shows it.
struct TargetBox {
    int slot = 0;
    std::string symbol;
    std::string unit;
};

// A binding ready to store, with the text the box shows for its value.
struct ResolvedBinding {
    CaseBinding binding; // `record` is filled when the record is stored
    std::string boxText;
    // How the box reads as bound: "f = surface_f = 0.7", "S1 = record 1 s = 59.6794 KPH".
    std::string shown;
};

// Whether a --set text names a binding rather than a value: "@NAME", "@N", "@N.J".
bool IsBindingText(const std::string& text);

// Checks and resolves "@NAME" (the latest version of a case variable), "@N"
// (the result of record N) or "@N.J" (record N's result in box J) for `box`
// of the calculation that will be stored as record `newRecord`. Refused:
// a malformed reference, an unknown variable, a record that does not exist,
// that is the new record itself or comes after it (a loop), that is
// superseded, a box that is not one of the record's results (or @N of a
// record with two), and units that neither match nor convert.
ResolvedBinding ResolveBinding(const std::string& text, const TargetBox& box, const CaseData& data,
                               const std::vector<CalculationRow>& rows, std::int64_t newRecord);

// The value a record's result box holds, in full precision; none when the
// box is not among its results.
std::optional<double> ResultOf(const CalculationRow& row, int box);

// A value as the working names it: a variable's exactly as it was stored
// ("0.7", "20"), a record's result with four decimals as its box shows it.
std::string BoundValueText(const CaseBinding& binding, double value);

// The text a box shows for a bound value: the most digits its nine characters hold.
std::string BoundBoxText(double value);

} // namespace velquor::cases
