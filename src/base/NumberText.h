#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velquor {

// Entry boxes hold at most this many characters; results are cut to it.
inline constexpr std::size_t kBoxLength = 9;

// The number-reading rule: blanks, tabs and line feeds are ignored, the longest
// leading number is read ("3abc" is 3, "2,5" is 2), "&H"/"&O" read hex/octal,
// and a text that does not begin with a number is 0.
double TextValue(std::string_view text);

// A text converted as a whole (leading and trailing blanks allowed); nullopt when
// it is not a complete number. Used where a whole-text conversion must fail on
// "3kg" or "-." instead of reading a prefix.
std::optional<double> WholeNumber(std::string_view text);

// x rounded to four decimal places the way fixed-point currency rounds (ties to
// the even neighbour): 0.00025 -> 0.0002, 0.00035 -> 0.0004. Throws overflow (6)
// outside the currency range. Returns the scaled integer (value * 10000).
long long CurrencyUnits(double x);

// Plain decimal text of a currency amount: "3", "12.5", "0.3333", "-2.5".
std::string CurrencyText(long long units);

// The result-writing rule: currency rounding, plain decimal text, then the
// box's 9-character cut. A text whose whole part would not survive the cut is
// written in exponent form instead ("1.23457E9"), so no cut ever changes the
// magnitude of a number; cutting fraction digits stays ("123456.78").
std::string ResultText(double x);

// Double-precision text with up to 15 significant digits, exponent form at and
// above 1E15 and below 1E-4 ("1E-05"); cut to the box the same safe way.
std::string DoubleText(double x);

// The 15-significant-digit text of x before any cut ("48.5903778907291").
std::string FullDoubleText(double x);

// Fits a number text into the box: cut after the ninth character when only
// fraction digits are lost (never leaving a bare decimal point), otherwise
// rewrite x in the shortest exponent form that keeps as many significant
// digits as fit.
std::string FitToBox(const std::string& text, double x);

} // namespace velquor
