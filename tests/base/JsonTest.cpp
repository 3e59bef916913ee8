/*
 * Pins the exact text that JsonString and JsonNumber produce. Two tables pair inputs with their
 * complete expected output, then a seeded random run sends number text back through
 * std::from_chars. The tables are needed beside the round trip because several spellings of one
 * number read back alike. The tests share only the constant kFffd and can run in any order.
 */
#include "base/Json.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace velquor {
namespace {

// U+FFFD as UTF-8. Being a std::string, it lets the expected texts below be joined with + to plain
// literals.
const std::string kFffd = "\xEF\xBF\xBD";

TEST(Json, StringsEscapeWhatJsonRequiresAndKeepUtf8) {
    // Inputs are std::string, not const char*, so a NUL can sit inside one: the length 8 covers
    // "nul", the NUL and "byte". The expected texts include the enclosing quotes, which JsonString
    // adds itself.
    const std::pair<std::string, std::string> cases[] = {
        {"", R"("")"},
        {"plain text", R"("plain text")"},
        {R"(say "hi")", R"("say \"hi\"")"},
        {R"(C:\dir\)", R"("C:\\dir\\")"},
        {"two\nlines\r\n\tindented", R"("two\nlines\r\n\tindented")"},
        {std::string("nul\0byte", 8), R"("nul\u0000byte")"},
        {"\x01\x08\x0B\x0C\x1B\x1F", R"("\u0001\u0008\u000b\u000c\u001b\u001f")"},
        {"\x7F / ~", "\"\x7F / ~\""}, // DEL needs no escape
        // Well-formed UTF-8 of two, three and four bytes passes unchanged.
        {"Geschwindigkeit \xC3\xBC \xE2\x80\xA6 \xE2\x82\xAC \xF0\x9F\x9A\x97",
         "\"Geschwindigkeit \xC3\xBC \xE2\x80\xA6 \xE2\x82\xAC \xF0\x9F\x9A\x97\""},
        {"\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF\xF0\x90\x80\x80\xF4\x8F\xBF\xBF", // the edges
         "\"\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF\xF0\x90\x80\x80\xF4\x8F\xBF\xBF\""},
        // Every byte that starts no well-formed character becomes one U+FFFD.
        {"caf\xE9", "\"caf" + kFffd + "\""},                   // Latin-1
        {"\x80x", "\"" + kFffd + "x\""},                       // stray continuation
        {"cut \xE2\x82", "\"cut " + kFffd + kFffd + "\""},     // cut short at the end
        {"\xE2\x82\"", "\"" + kFffd + kFffd + "\\\"\""},       // cut short before a quote
        {"\xC0\xAF", "\"" + kFffd + kFffd + "\""},             // overlong '/'
        {"\xED\xA0\x80", "\"" + kFffd + kFffd + kFffd + "\""}, // a surrogate
        {"\xF4\x90\x80\x80", "\"" + kFffd + kFffd + kFffd + kFffd + "\""}, // past U+10FFFF
        {"\xFF\xFE", "\"" + kFffd + kFffd + "\""},
    };
    for (const auto& [text, json] : cases)
        EXPECT_EQ(JsonString(text), json) << text;
}

TEST(Json, NumbersAreTheShortestTextThatReadsBackOrNull) {
    // Shortest counts characters, not digits: 123456789012345683968 takes 21, its exponent form
    // 22.
    const std::pair<double, const char*> cases[] = {
        {0, "0"},
        {-0.0, "-0"},
        {20, "20"},
        {-3, "-3"},
        {0.7, "0.7"},
        {0.65, "0.65"},
        {62.592319816411973, "62.59231981641197"},
        {0.1 + 0.2, "0.30000000000000004"},
        {1e-6, "1e-06"},
        {1e21, "1e+21"},
        {123456789012345680000.0, "123456789012345683968"}, // shorter than 1.2345678901234568e+20
        {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
        {std::numeric_limits<double>::denorm_min(), "5e-324"},
        {std::numeric_limits<double>::infinity(), "null"},
        {-std::numeric_limits<double>::infinity(), "null"},
        {std::numeric_limits<double>::quiet_NaN(), "null"},
    };
    for (const auto& [x, json] : cases)
        EXPECT_EQ(JsonNumber(x), json) << json;
    // An empty optional gives the same null as a non-finite value, so a reader of the JSON cannot
    // tell them apart.
    EXPECT_EQ(JsonNumber(std::optional<double>()), "null");
    EXPECT_EQ(JsonNumber(std::optional<double>(2.5)), "2.5");
}

// Any finite double, from the subnormals to the largest, reads back bit for bit.
TEST(Json, EveryNumberReadsBackAsTheSameDouble) {
    // The fixed seed repeats the same patterns on each run, so a failure can be reproduced.
    std::mt19937_64 bits(20251218);
    for (int i = 0; i < 200000; ++i) {
        std::uint64_t pattern = bits();
        double x;
        std::memcpy(&x, &pattern, sizeof x);
        // Patterns with all exponent bits set are infinities or NaNs, which JsonNumber writes as
        // null and which therefore cannot read back.
        if (!std::isfinite(x))
            continue;
        const std::string text = JsonNumber(x);
        double back = 0;
        const auto read = std::from_chars(text.data(), text.data() + text.size(), back);
        // The pointer check demands that the whole text is consumed; from_chars alone would
        // succeed on a valid prefix.
        ASSERT_TRUE(read.ec == std::errc() && read.ptr == text.data() + text.size()) << text;
        std::uint64_t backPattern;
        std::memcpy(&backPattern, &back, sizeof back);
        // Comparing bits rather than values also catches a lost sign of zero, since -0.0 == 0.0.
        ASSERT_EQ(backPattern, pattern) << text;
    }
}

} // namespace
} // namespace velquor
