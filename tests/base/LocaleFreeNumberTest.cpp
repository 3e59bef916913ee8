// The locale-free number texts against the C library's own in the "C" locale,
// which they must equal byte for byte: the program's texts, stored files and
// tests were all written by printf and read by strtod under that locale. The
// C library is asked under "C" for this thread only, so the comparison holds
// whatever locale the process runs under (this test also runs under a
// comma-decimal one).
#include "base/LocaleFreeNumber.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale.h>
#include <random>
#include <string>
#include <vector>

namespace velquor {
namespace {

// Runs f with the "C" locale in force on this thread.
template <typename F> auto InCLocale(F f) {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", nullptr);
    const locale_t previous = uselocale(c);
    auto result = f();
    uselocale(previous);
    return result;
}

std::string Printed(double x, char conversion, int precision) {
    return InCLocale([&] {
        const char format[] = {'%', '.', '*', conversion, '\0'};
        std::vector<char> text(static_cast<std::size_t>(precision) + 400);
        std::snprintf(text.data(), text.size(), format, precision, x);
        return std::string(text.data());
    });
}

bool SameDouble(double a, double b) {
    return (std::isnan(a) && std::isnan(b)) || (a == b && std::signbit(a) == std::signbit(b));
}

TEST(ReadNumberPrefix, ReadsWhatStrtodReadsInTheCLocale) {
    const char* const texts[] = {
        "0.7",
        "  -12.5e3x",
        "+3",
        "1e",
        "1e+",
        ".5",
        "-.",
        ".",
        "",
        "abc",
        "--1",
        "+-1",
        "- 1",
        "1,5",
        "12.5.3",
        "\t\n7",
        "4.",
        "2.5E-3kg",
        "0x1p3",
        "0x",
        "0xg",
        "0x.8",
        "0x-1",
        "0X1A",
        "inf",
        "-Infinity",
        "INF",
        "nan",
        "-NAN",
        "nan(12)",
        "1e400",
        "-1e400",
        "1e-400",
        "-1e-400",
        "4.9e-324",
        "2.4e-324",
        "0e999999",
        "1e5000000000000000000",
        "0.0000000001e-320",
        "123456789012345678901234567890",
        "1.7976931348623157e308",
        "1.7976931348623159e308",
        "0x1p99999",
        "0x1p-99999",
        "48.5903778907291",
        "0.1",
        "9.999999999999999e22",
        "1E15",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(std::string("\"") + text + '"');
        struct Expected {
            double value;
            std::size_t length;
            bool range;
        };
        const Expected expected = InCLocale([&] {
            char* end = nullptr;
            errno = 0;
            const double value = std::strtod(text, &end);
            // strtod also flags an exact subnormal; the helper only a magnitude
            // beyond a double's, where strtod gives ±HUGE_VAL or ±0.
            const bool range = errno == ERANGE && (std::isinf(value) || value == 0);
            return Expected{value, static_cast<std::size_t>(end - text), range};
        });
        const NumberPrefix read = ReadNumberPrefix(text);
        EXPECT_EQ(read.length, expected.length);
        EXPECT_TRUE(SameDouble(read.value, expected.value))
            << read.value << " against " << expected.value;
        EXPECT_EQ(read.outOfRange, expected.range);
    }
}

TEST(FormatNumber, WritesWhatPrintfWritesInTheCLocale) {
    std::vector<double> values = {0.0,
                                  -0.0,
                                  1,
                                  -1,
                                  0.5,
                                  2.5,
                                  0.125,
                                  1e-5,
                                  9.9995,
                                  0.00025,
                                  59.6794,
                                  123456789.123,
                                  1e15,
                                  1e300,
                                  -std::numeric_limits<double>::max(),
                                  std::numeric_limits<double>::denorm_min(),
                                  std::numeric_limits<double>::infinity(),
                                  -std::numeric_limits<double>::infinity(),
                                  std::numeric_limits<double>::quiet_NaN(),
                                  -std::numeric_limits<double>::quiet_NaN()};
    // Doubles from every part of the range, with all their bits set at random.
    std::mt19937_64 bits(20240617);
    while (values.size() < 600) {
        const std::uint64_t word = bits();
        double x;
        std::memcpy(&x, &word, sizeof x);
        values.push_back(x);
    }
    for (double x : values)
        for (char conversion : {'e', 'E', 'f', 'g', 'G'})
            for (int precision : {0, 1, 2, 4, 6, 9, 15, 17, 25}) {
                const std::string expected = Printed(x, conversion, precision);
                ASSERT_EQ(FormatNumber(x, conversion, precision), expected)
                    << "%." << precision << conversion;
            }
    EXPECT_EQ(FormatNumber(2.5, 'f', -1), "2.500000"); // printf's default precision
    EXPECT_THROW(FormatNumber(1, 'd', 2), std::invalid_argument);
}

} // namespace
} // namespace velquor
