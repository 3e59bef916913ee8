/*
 * Turns the text of a range into a distribution with a low and a high end, and describes it again
 * in words. The prefix of the text selects the form, small helpers read and check its numbers, and
 * each form passes through one last test for finite ends and width. Bad text raises RangeTextError
 * with the whole text quoted, so the user can see which range was meant.
 */
#include "uncertainty/Distribution.h"

#include "base/LocaleFreeNumber.h"
#include "uncertainty/NumberFormat.h"

#include <cctype>
#include <cmath>
#include <vector>

namespace velquor::uncertainty {

namespace {

constexpr const char* kForms = "LOW..HIGH, ±T, tri:LOW,MODE,HIGH or normal:MEAN,SD";

// A whole text as a finite number (a leading sign, digits, point, exponent).
double number(const std::string& text, const std::string& spec) {
    // A leading space is refused here, so "1.. 2" is an error. The length test below refuses
    // trailing text: in "5mm" only one of the three characters is read.
    const NumberPrefix read = text.empty() || std::isspace(static_cast<unsigned char>(text[0]))
                                  ? NumberPrefix{}
                                  : ReadNumberPrefix(text);
    const double value = read.value;
    if (text.empty() || read.length != text.size() || !std::isfinite(value) ||
        text.find_first_of("xXnN") != std::string::npos) // no hex, inf or nan
        throw RangeTextError("\"" + spec + "\" is not " + kForms + ": \"" + text + "\" is not a number");
    return value;
}

std::vector<double> numbers(const std::string& list, std::size_t count, const std::string& spec) {
    std::vector<double> values;
    std::size_t start = 0;
    for (;;) {
        std::size_t comma = list.find(',', start);
        // After the last comma, npos - start is larger than what remains, and substr stops at the
        // end of the text. An empty piece, as in "1,,3" or "1,2,", still reaches number() and is
        // refused there.
        values.push_back(number(list.substr(start, comma - start), spec));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    if (values.size() != count)
        throw RangeTextError("\"" + spec + "\" needs " + std::to_string(count) + " numbers");
    return values;
}

bool startsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

void requireOrdered(double low, double high, const std::string& spec, const char* what) {
    // Equal ends pass, so a range of zero width such as 5..5 is accepted.
    if (low > high)
        throw RangeTextError("\"" + spec + "\": " + what);
}

// Every number of the range, and its width, must be a finite double: the
// ends of normal:1,1e308 (±3·SD) are not.
Distribution finite(const Distribution& d) {
    // The width is tested separately because it can overflow between finite ends: -1e308..1e308 is
    // 2e308 wide. naturalNominal() depends on this when it halves the width.
    if (!std::isfinite(d.low) || !std::isfinite(d.high) || !std::isfinite(d.high - d.low))
        throw RangeTextError("\"" + d.text + "\": the range " + FormatInput(d.low) + ".." +
                        FormatInput(d.high) + " is beyond the numbers this program computes with");
    return d;
}

} // namespace

double Distribution::naturalNominal() const {
    switch (shape) {
    case Shape::Triangular:
        return mode;
    case Shape::Normal:
        return mean;
    case Shape::Uniform:
        break;
    }
    // Half the width is added to the low end because low + high could overflow for two large ends
    // of the same sign; 12..16 gives 12 + 2 = 14.
    return low + (high - low) / 2;
}

std::string Distribution::describe() const {
    switch (shape) {
    case Shape::Triangular:
        return FormatInput(low) + ".." + FormatInput(high) + " (triangular, mode " +
               FormatInput(mode) + ")";
    case Shape::Normal:
        return FormatInput(low) + ".." + FormatInput(high) + " (normal, mean " + FormatInput(mean) +
               ", SD " + FormatInput(sd) + ")";
    case Shape::Uniform:
        break;
    }
    return FormatInput(low) + ".." + FormatInput(high) + " (uniform)";
}

Distribution ParseDistribution(const std::string& spec, std::optional<double> nominal) {
    Distribution d;
    d.text = spec;
    if (startsWith(spec, "tri:")) {
        std::vector<double> v = numbers(spec.substr(4), 3, spec);
        // The two tests together also ensure that the low end is not above the high one.
        requireOrdered(v[0], v[1], spec, "the mode is below the low end");
        requireOrdered(v[1], v[2], spec, "the mode is above the high end");
        d.shape = Distribution::Shape::Triangular;
        d.low = v[0], d.mode = v[1], d.high = v[2];
        return finite(d);
    }
    if (startsWith(spec, "normal:")) {
        std::vector<double> v = numbers(spec.substr(7), 2, spec);
        if (v[1] < 0)
            throw RangeTextError("\"" + spec + "\": the standard deviation is negative");
        d.shape = Distribution::Shape::Normal;
        d.mean = v[0], d.sd = v[1];
        // The range is cut at three standard deviations on each side: normal:10,0.5 gives
        // 8.5..11.5. An SD of 0 is allowed and puts both ends on the mean.
        d.low = v[0] - 3 * v[1], d.high = v[0] + 3 * v[1];
        return finite(d);
    }
    for (const char* plusMinus : {"±", "+-"}) {
        if (!startsWith(spec, plusMinus))
            continue;
        // The prefix is measured in bytes, since ± takes more than one in UTF-8. With a nominal of
        // 10, "+-0.5" gives 9.5..10.5.
        double t = number(spec.substr(std::string(plusMinus).size()), spec);
        if (t < 0)
            throw RangeTextError("\"" + spec + "\": the tolerance is negative");
        if (!nominal)
            throw RangeTextError("\"" + spec + "\" needs a value in the box (give it with --set)");
        // Neither this form nor LOW..HIGH sets a shape; both keep the one a new Distribution
        // starts with.
        d.low = *nominal - t, d.high = *nominal + t;
        return finite(d);
    }
    // The first ".." divides the text, so the signs stay with their numbers: "-5..-3" gives -5 and
    // -3. This form is tried last, as it has no prefix to recognise it by.
    std::size_t dots = spec.find("..");
    if (dots == std::string::npos)
        throw RangeTextError("\"" + spec + "\" is not " + kForms);
    d.low = number(spec.substr(0, dots), spec);
    d.high = number(spec.substr(dots + 2), spec);
    requireOrdered(d.low, d.high, spec, "the low end is above the high end");
    return finite(d);
}

} // namespace velquor::uncertainty
