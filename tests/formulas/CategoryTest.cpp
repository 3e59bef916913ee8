// The categories: their numbers and captions are ids outside the program, and
// every key has a home among them that lists it.
#include "catalogue/Categories.h"
#include "catalogue/FormulaLists.h"
#include "formulas/Catalogue.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <utility>

namespace velquor {
namespace {

// The settings keep the last category by its number, velquor-cli takes and
// prints it, and a stored calculation keeps the caption: none of them may move.
TEST(Categories, KeepTheirNumbersAndCaptionsInMenuOrder) {
    const std::pair<int, const char*> stored[] = {
        {1, "Acceleration"},
        {2, "Bicycle"},
        {3, "Center Of Mass"},
        {4, "Damage/Crush"},
        {5, "Distance"},
        {6, "Drag Factor"},
        {7, "Fall"},
        {8, "Kinetic Energy"},
        {9, "Momentum"},
        {10, "Motorcycle"},
        {11, "Pedestrian"},
        {12, "Photogrammetry"},
        {13, "Radius"},
        {14, "Rollover"},
        {15, "Speed (MPH - KPH)"},
        {16, "Speed (ft/s - m/s)"},
        {17, "Time"},
    };
    ASSERT_EQ(kCategories.size(), std::size(stored));
    for (std::size_t i = 0; i < kCategories.size(); ++i) {
        const auto& [number, caption] = stored[i];
        EXPECT_EQ(kCategories[i].number, number);
        EXPECT_STREQ(kCategories[i].caption, caption);
        const Category* found = FindCategory(number);
        ASSERT_NE(found, nullptr) << number;
        EXPECT_STREQ(found->caption, caption);
        EXPECT_EQ(kCategories[i].hidden, *found == Category::Photogrammetry) << caption;
    }
    EXPECT_EQ(Category::SpeedMphKph.number, 15);
    EXPECT_EQ(Category::SpeedFtsMs.number, 16);
    for (int outside : {0, -1, 18})
        EXPECT_EQ(FindCategory(outside), nullptr) << outside;
}

// A key's home is the first category its definition lists it in: one that
// lists it, under its own key prefix. A key that only "Speed (ft/s - m/s)"
// offers is at home there.
TEST(HomeCategory, ListsTheKeyUnderItsOwnPrefix) {
    for (const FormulaDefinition& formula : AllFormulas()) {
        const Category* home = HomeCategory(formula.key);
        ASSERT_NE(home, nullptr) << formula.key;
        EXPECT_EQ(formula.key.rfind(home->keyPrefix, 0), 0u)
            << formula.key << " is at home in " << home->caption;
        bool listed = false;
        for (Units units : {Units::Metric, Units::English})
            for (const FormulaListItem& item : BuildFormulaList(*home, units))
                listed = listed || item.key == formula.key;
        EXPECT_TRUE(listed) << formula.key << " is not in the list of " << home->caption;
    }
    const std::pair<const char*, Category> homes[] = {
        {"sp3", Category::SpeedMphKph}, // listed in both speed modes
        {"sp1", Category::SpeedMphKph},    {"sp31", Category::SpeedFtsMs},
        {"ph1", Category::Photogrammetry}, // hidden in the menu, still its home
        {"mc3", Category::Motorcycle},
    };
    for (const auto& [key, category] : homes) {
        ASSERT_NE(HomeCategory(key), nullptr) << key;
        EXPECT_EQ(HomeCategory(key)->number, category.number) << key;
    }
    for (const char* unknown : {"", "ac99", "xx1", "sp"})
        EXPECT_EQ(HomeCategory(unknown), nullptr) << unknown;
}

} // namespace
} // namespace velquor
