#include "base/Utf8Text.h"

#include <gtest/gtest.h>

#include <string>

namespace velquor {
namespace {

const std::string kFffd = "\xEF\xBF\xBD";

// Valid text passes unchanged; each malformed sequence becomes U+FFFD and
// what follows it is kept.
TEST(Utf8Text, InvalidSequencesBecomeReplacementCharacters) {
    const std::pair<std::string, std::string> cases[] = {
        {"plain ASCII", "plain ASCII"},
        {"Geschwindigkeit \xC3\xBC \xE2\x80\xA6 \xF0\x9F\x9A\x97", // ü … 🚗
         "Geschwindigkeit \xC3\xBC \xE2\x80\xA6 \xF0\x9F\x9A\x97"},
        {"caf\xE9 50 km", "caf" + kFffd + " 50 km"}, // Latin-1 é
        {"\x80x", kFffd + "x"},                      // stray continuation
        {"a\xE2\x80", "a" + kFffd},                  // cut short at the end
        {"\xE2\x80"
         "b",
         kFffd + "b"},                                       // cut short before ASCII
        {"\xC0\xAF", kFffd + kFffd},                         // overlong '/'
        {"\xE0\x80\xAF", kFffd + kFffd + kFffd},             // overlong, three bytes
        {"\xED\xA0\x80", kFffd + kFffd + kFffd},             // a surrogate
        {"\xF4\x90\x80\x80", kFffd + kFffd + kFffd + kFffd}, // past U+10FFFF
        {"\xFF\xFE", kFffd + kFffd},
        {std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(ValidUtf8(in), out) << in;
}

TEST(Utf8Text, ALongTextIsCutOnACharacterWithAnEllipsis) {
    EXPECT_EQ(ShownText("short", 10), "short");
    EXPECT_EQ(ShownText("exactly10!", 10), "exactly10!");
    EXPECT_EQ(ShownText("eleven char", 10), "eleven ch\xE2\x80\xA6");
    // Counted in characters, never cutting one: nine "ü" and the ellipsis.
    std::string umlauts;
    for (int i = 0; i < 20; ++i)
        umlauts += "\xC3\xBC";
    EXPECT_EQ(ShownText(umlauts, 10), umlauts.substr(0, 18) + "\xE2\x80\xA6");
    // The reader's own limit, on a text of a million characters.
    const std::string shown = ShownText(std::string(1000000, 'x'));
    EXPECT_EQ(shown.size(), kLongestShownText - 1 + 3);
    EXPECT_EQ(shown.substr(shown.size() - 3), "\xE2\x80\xA6");
    EXPECT_EQ(ShownText("caf\xE9", 10), "caf" + kFffd);
}

} // namespace
} // namespace velquor
