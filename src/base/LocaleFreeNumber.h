#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace velquor {

// Numbers read and written the same way whatever locale the process runs
// under. Qt applies the environment's locale to the C library when the
// application object starts, after which strtod, printf and their kin read and
// write "0,7" under a comma-decimal locale: "0.7" would read as 0 and a
// result would be written with a comma. Every number text of the program goes
// through these instead; they always use the point.

// The number at the start of a text.
struct NumberPrefix {
    double value = 0;
    // Characters read, the leading white space included; 0 when the text does
    // not begin with a number.
    std::size_t length = 0;
    // The magnitude lies beyond a double's: value is then ±HUGE_VAL when too
    // large and ±0 when too small, as strtod gives.
    bool outOfRange = false;
};

// Reads the longest leading number as strtod does in the "C" locale: leading
// white space, a sign, decimal digits with one point and an exponent, hex
// digits after "0x" with a binary exponent, "inf", "infinity" and "nan".
NumberPrefix ReadNumberPrefix(std::string_view text);

// x as printf writes "%.<precision><conversion>" in the "C" locale; conversion
// is one of 'e', 'E', 'f', 'g' and 'G'. A negative precision is printf's
// default, 6.
std::string FormatNumber(double x, char conversion, int precision);

// The fewest digits that read back as the same double ("0.7", not
// "0.69999999999999996"): the form stored texts, JSON and findings share, so
// that a number written by one is the number another reads.
std::string ShortestText(double x);

} // namespace velquor
