#pragma once

#include <string>

namespace velquor::worked {

// How the worked lines write numbers. None of them uses exponent letters: a
// reader checks the lines with a pocket calculator, so a very small or very
// large number is written "(1.5 × 10^-7)", which evaluates as it reads.

// A number as the calculation read or used it, with up to ten significant
// digits and no trailing zeros: "22", "0.7", "15.95".
std::string InputNumber(double x);

// An intermediate value to six significant figures, trailing zeros dropped:
// "3.92428", "15.4", "1234570".
std::string StepNumber(double x);

// x rounded to `figures` significant figures, keeping the zeros that count:
// "62.6", "2.50", "1230", "0.0123".
std::string SignificantFigures(double x, int figures);

} // namespace velquor::worked
