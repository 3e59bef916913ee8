/*
 * Checks which slots of a calculation record are shown, and with what contents, using records
 * built in memory. The table cases fill the first slots of a record and compare the indexes that
 * ShownSlots returns. The remaining tests look at how blank labels, values and comments come out.
 */
#include "calcfile/ReadingRules.h"

#include <gtest/gtest.h>

#include <ostream>

namespace velquor {
namespace {

using Opt = std::optional<std::string>;

struct RulesCase {
    const char* name;
    std::vector<StoredSlot> slots; // slots 0.. of the record, the rest null
    std::vector<int> shown;        // indexes of the shown slots
};

void PrintTo(const RulesCase& c, std::ostream* os) {
    *os << c.name;
}

// A null `value` gives a slot without a value. The other texts are never blank, so in the table
// cases only the value decides whether such a slot counts.
StoredSlot full(const char* value) {
    return {"x", value ? Opt(value) : std::nullopt, "m", "d"};
}

std::vector<StoredSlot> filled(int n) {
    std::vector<StoredSlot> slots;
    for (int i = 0; i < n; ++i)
        slots.push_back(full("1"));
    return slots;
}

// With v present values, slots 0 to v are considered, up to the last slot, and those with a symbol
// are shown. In the case of the emptied boxes v is 2, so slots 0, 1 and 2 are shown and slot 3 is
// not, although it holds "3".
const RulesCase kCases[] = {
    // four present values: slots 0..4 considered, slot 4 is null and skipped
    {"FourSlotsFormulaSkipsTheNullFifth", filled(4), {0, 1, 2, 3}},
    {"AllTwelveSlots", filled(12), {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
    // emptied boxes lower v, so the last slots are no longer considered
    {"EmptiedBoxesHideTheLastSlots",
     {full(nullptr), full(nullptr), full("2"), full("3")},
     {0, 1, 2}},
    {"BlankAndZeroLengthValuesAreNotPresent", {full(" "), full(""), full("3")}, {0, 1}},
    {"BlankSymbolIsSkipped", {{" ", "1", "m", "d"}, full("2"), full("3")}, {1, 2}},
    {"NoValuesConsidersSlotZero", {full(nullptr), full(nullptr)}, {0}},
};

class ReadingRules : public ::testing::TestWithParam<RulesCase> {};

TEST_P(ReadingRules, ShowTheConsideredSlotsWithASymbol) {
    CalcRecord record;
    for (std::size_t i = 0; i < GetParam().slots.size(); ++i)
        record.slots[i] = GetParam().slots[i];
    std::vector<int> shown;
    for (const ShownSlot& slot : ShownSlots(record))
        shown.push_back(slot.index);
    EXPECT_EQ(shown, GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Records, ReadingRules, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReadingRules, BlankLabelsShowEmptyAndValuesOnlyWhenPresent) {
    CalcRecord record;
    record.slots[0] = {"v", "12", " ", " "};
    // The blank value is not present, so v is 1 from slot 0 alone; that still brings slot 1 into
    // view, without a value.
    record.slots[1] = {"s", " ", "m", std::nullopt};
    const auto shown = ShownSlots(record);
    ASSERT_EQ(shown.size(), 2u);
    // A blank unit comes back as an empty text, but a blank description as no text at all.
    EXPECT_EQ(shown[0].meas, "");
    EXPECT_EQ(shown[0].description, std::nullopt);
    EXPECT_EQ(shown[0].value, Opt("12"));
    EXPECT_EQ(shown[1].value, std::nullopt);
    EXPECT_EQ(shown[1].meas, "m");
}

TEST(ReadingRules, CommentShownOnlyWhenItHasText) {
    CalcRecord record;
    EXPECT_EQ(ShownComment(record), std::nullopt);
    record.comments = "";
    EXPECT_EQ(ShownComment(record), std::nullopt);
    record.comments = " ";
    // Unlike a label, a comment of a single space counts as text and is kept as it is.
    EXPECT_EQ(ShownComment(record), Opt(" "));
}

} // namespace
} // namespace velquor
