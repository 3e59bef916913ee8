#pragma once

// The runs of the tests under a comma-decimal locale prove something only when
// the C library really took that locale: Qt applies the environment's locale
// when the application object starts, and a missing locale silently leaves
// "C" in force. Such a run sets VELQUOR_TEST_DECIMAL_POINT to the decimal
// point its locale has; this tells why the run must fail when the C library
// has another one.
#include <clocale>
#include <cstdlib>
#include <string>

namespace velquor::testing {

// "" when no decimal point is expected or the expected one is in force.
inline std::string DecimalPointComplaint() {
    const char* expected = std::getenv("VELQUOR_TEST_DECIMAL_POINT");
    if (!expected)
        return "";
    const std::string actual = std::localeconv()->decimal_point;
    if (actual == expected)
        return "";
    const char* locale = std::getenv("LC_ALL");
    return "This run needs a locale whose decimal point is \"" + std::string(expected) +
           "\", but the C library's is \"" + actual + "\" (LC_ALL=" + (locale ? locale : "") +
           "): the locale was not made or not found, so nothing would be tested.";
}

} // namespace velquor::testing
