#pragma once

#include <string>
#include <vector>

namespace velquor {

// The input filter of an entry box: a complete number (blanks, sign, digits with
// at most one point, exponent, blanks) or a number still being typed ("", "-",
// ".", "-.", and a mantissa whose exponent has no digits yet, "1E", "1E-").
bool IsAcceptedEntry(const std::string& text);

// Whether "Calculate" may be pressed for a panel of boxes 0..lastSlot.
// twoResultGroup: the "ph" and "da" categories and mo1/mo2, whose boxes 0 and
// 1 are both results, so only boxes 2..lastSlot count. Otherwise a disabled,
// filled box 0 (a result box holding an earlier result) does not count.
struct EntryBox {
    std::string text;
    bool enabled = true;
};
bool CalculateAllowed(const std::vector<EntryBox>& boxes, int lastSlot, bool twoResultGroup);

// The formulas whose first two slots are both results.
bool IsTwoResultGroup(const std::string& key);

} // namespace velquor
