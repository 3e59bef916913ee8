/*
 * Checks which texts a number box accepts and when a calculation may start. The boxes helper turns
 * texts into box rows, which go to CalculateAllowed with the index of the last box and a flag for
 * the two-result rule.
 */
#include "app/logic/EntryCheck.h"

#include <gtest/gtest.h>

namespace velquor {
namespace {

TEST(EntryCheck, AcceptsNumbersAndTheirBeginnings) {
    // Unfinished beginnings such as "-" and "1.2E-" have to pass, or nobody could type a number
    // through them.
    for (const char* text : {"", "-", ".", "-.", "12", "3.5", "-0.7", ".5", "5.", " 4 ", "1E5",
                             "2.5e-3", "+7", "1E", "1.2E-", "1.23457E9"})
        EXPECT_TRUE(IsAcceptedEntry(text)) << '"' << text << '"';
    for (const char* text : {"12a", "a", "3.5.", "--", "1,5", "1 000", "E5", "1E5E", "$3", "-.-"})
        EXPECT_FALSE(IsAcceptedEntry(text)) << '"' << text << '"';
}

// Needs at least one text, because box 0 is written in any case.
std::vector<EntryBox> boxes(std::vector<std::string> texts, bool firstEnabled = true) {
    std::vector<EntryBox> result;
    for (auto& t : texts)
        result.push_back({t, true});
    result[0].enabled = firstEnabled;
    return result;
}

TEST(EntryCheck, OrdinaryFormulasNeedExactlyOneEmptyBox) {
    EXPECT_FALSE(CalculateAllowed(boxes({"", "", "1"}), 2, false));
    EXPECT_TRUE(CalculateAllowed(boxes({"", "2", "1"}), 2, false));
    EXPECT_FALSE(CalculateAllowed(boxes({"3", "2", "1"}), 2, false));
    EXPECT_TRUE(CalculateAllowed(boxes({"3", "", "1"}), 2, false));
}

TEST(EntryCheck, AFilledResultBoxDoesNotCount) {
    // A disabled box 0 is left out of the count, so its text changes nothing, while an empty box 1
    // still blocks.
    EXPECT_TRUE(CalculateAllowed(boxes({"9", "2", "1"}, false), 2, false));
    EXPECT_TRUE(CalculateAllowed(boxes({"", "2", "1"}, false), 2, false));
    EXPECT_FALSE(CalculateAllowed(boxes({"9", "", "1"}, false), 2, false));
}

TEST(EntryCheck, TwoResultGroupCountsFromBoxTwo) {
    // Boxes 0 and 1 are results here; only boxes 2 and 3 must be filled.
    EXPECT_TRUE(CalculateAllowed(boxes({"", "", "1", "2"}), 3, true));
    EXPECT_TRUE(CalculateAllowed(boxes({"5", "6", "1", "2"}), 3, true));
    EXPECT_FALSE(CalculateAllowed(boxes({"5", "6", "1", ""}), 3, true));
    EXPECT_TRUE(IsTwoResultGroup("da1"));
    EXPECT_TRUE(IsTwoResultGroup("ph2"));
    EXPECT_TRUE(IsTwoResultGroup("mo1"));
    EXPECT_TRUE(IsTwoResultGroup("mo2"));
    EXPECT_FALSE(IsTwoResultGroup("mo3"));
    EXPECT_TRUE(IsTwoResultGroup("da9"));
    EXPECT_FALSE(IsTwoResultGroup("sp41")); // the same rules offered under speed
    EXPECT_FALSE(IsTwoResultGroup("zz1"));
}

} // namespace
} // namespace velquor
