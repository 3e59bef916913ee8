/*
 * Checks two ways of getting an unsigned 64-bit seed: StoredSeed takes it from JSON text, checked
 * against the double a JSON reader found, and TypedSeed parses what a user typed. Both give
 * std::nullopt instead of a rounded or wrapped value when the text holds no such seed.
 */
#include "base/StoredSeed.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace velquor {
namespace {

constexpr std::uint64_t kLargest = 18446744073709551615u;

// A seed past 2^63 - 1 reads back with every digit (a JSON reader rounds it
// to a double; a signed cast made it -9223372036854775808).
TEST(StoredSeed, EveryDigitOfAnUnsignedSeedIsRead) {
    const struct {
        std::uint64_t seed;
        std::string text;
    } cases[] = {{0, "0"},
                 {1, "1"},
                 {9223372036854775807u, "9223372036854775807"},
                 {9223372036854775808u, "9223372036854775808"},
                 {12345678901234567890u, "12345678901234567890"},
                 {kLargest, "18446744073709551615"}};
    for (const auto& c : cases) {
        const std::string json = R"({"varied":[{"given":"1..2"}],"monte_carlo":{"samples":10,)"
                                 R"("seed":)" +
                                 c.text + R"(,"mean":1}})";
        // The double can only confirm the digits: kLargest becomes 2^64 as a double, so its exact
        // value has to come from the text.
        EXPECT_EQ(StoredSeed(json, static_cast<double>(c.seed)), c.seed) << c.text;
    }
    // Digits that do not agree with what the reader found, or no seed at all.
    EXPECT_EQ(StoredSeed(R"({"monte_carlo":{"seed":5}})", 6.0), std::nullopt);
    EXPECT_EQ(StoredSeed(R"({"seed":5,"monte_carlo":{}})", 5.0), std::nullopt);
    EXPECT_EQ(StoredSeed(R"({"monte_carlo":{"seed":-5}})", -5.0), std::nullopt);
    // Twenty nines do equal 1e20 as doubles but exceed kLargest, so agreement alone is not enough.
    EXPECT_EQ(StoredSeed(R"({"monte_carlo":{"seed":99999999999999999999}})", 1e20), std::nullopt);
}

TEST(StoredSeed, ATypedSeedIsAWholeNumberFromZeroToTheLargest) {
    // 9223372036854775809 would lose its last digit as a double, so plain digits need an exact
    // reading, while 1e3 and 7.0 are accepted for their whole value.
    const std::pair<std::string, std::optional<std::uint64_t>> cases[] = {
        {"1", 1},
        {" 42 ", 42},
        {"+7", 7},
        {"18446744073709551615", kLargest},
        {"9223372036854775809", 9223372036854775809u},
        {"1e3", 1000},
        {"7.0", 7},
        {"18446744073709551616", std::nullopt},
        {"-1", std::nullopt},
        {"2.5", std::nullopt},
        {"1e300", std::nullopt},
        {"nan", std::nullopt},
        {"0x10", std::nullopt},
        {"", std::nullopt},
        {"12abc", std::nullopt},
    };
    for (const auto& [text, seed] : cases)
        EXPECT_EQ(TypedSeed(text), seed) << text;
}

} // namespace
} // namespace velquor
