#include "catalogue/pictures/FormulaPictures.h"
#include "catalogue/FormulaLists.h"
#include "catalogue/PictureNames.h"
#include "catalogue/pictures/EquationRenderer.h"
#include "catalogue/pictures/PictureMarkup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

namespace velquor {
namespace {

TEST(FormulaPictures, TableHoldsExactlyTheProgramsPictureNames) {
    std::multiset<std::string> table;
    for (const PictureMarkup& row : PictureMarkupTable())
        table.insert(row.name);
    const auto& names = FormulaPictureNames();
    EXPECT_EQ(table, std::multiset<std::string>(names.begin(), names.end()));
    EXPECT_EQ(table.size(), 146u);
}

class EveryPicture : public ::testing::TestWithParam<std::string> {};

TEST_P(EveryPicture, ParsesAndDrawsSomethingFoundWithoutRegardToCase) {
    const std::string& name = GetParam();
    const char* markup = FindPictureMarkup(name);
    ASSERT_NE(markup, nullptr);
    EXPECT_NO_THROW(ParseEquation(markup)) << markup;
    const QImage picture = FormulaPicture(name);
    ASSERT_FALSE(picture.isNull());
    int dark = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            dark += qGray(picture.pixel(x, y)) < 64;
    EXPECT_GT(dark, 100);
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
    // Drawn once: the second lookup hands out the cached image.
    EXPECT_EQ(FormulaPicture(lower).cacheKey(), picture.cacheKey());
}

INSTANTIATE_TEST_SUITE_P(Names, EveryPicture, ::testing::ValuesIn(FormulaPictureNames()),
                         [](const auto& info) { return info.param; });

TEST(FormulaPictures, NamesTheProgramDoesNotCarryHaveNoPicture) {
    for (const char* name : {"DA8", "da9", "DA10", "AC5", "SP43", "AC", "", "AC1 ", "XX1"})
        EXPECT_TRUE(FormulaPicture(name).isNull()) << name;
}

// AddFormulas counts pictures prefix+1, +2, ... up to the first missing one.
TEST(FormulaPictures, CountedCategoriesFindTheirPicturesInOrder) {
    const std::pair<const char*, std::size_t> expected[] = {
        {"ac", 4}, {"bi", 6},  {"cm", 3}, {"da", 7}, {"df", 17}, {"di", 13}, {"fa", 7},  {"ke", 4},
        {"mc", 6}, {"mo", 11}, {"pd", 6}, {"ph", 2}, {"ra", 4},  {"ro", 7},  {"sp", 42}, {"ti", 3},
    };
    for (const auto& [prefix, count] : expected) {
        const auto keys = CategoryPictureKeys(prefix);
        ASSERT_EQ(keys.size(), count) << prefix;
        for (std::size_t n = 1; n <= count; ++n) {
            EXPECT_EQ(keys[n - 1], prefix + std::to_string(n));
            EXPECT_FALSE(FormulaPicture(keys[n - 1]).isNull()) << keys[n - 1];
        }
        EXPECT_TRUE(FormulaPicture(prefix + std::to_string(count + 1)).isNull()) << prefix;
    }
}

// A list icon shows the picture scaled down to kFormulaIconSize; its body
// text must stay readable there. The "P" pictures never become icons.
TEST(FormulaPictures, IconPicturesStayLegibleAtIconSize) {
    constexpr double kSmallestLegiblePixels = 10;
    for (const std::string& name : FormulaPictureNames()) {
        if (name.back() == 'P')
            continue;
        const QImage picture = FormulaPicture(name);
        const double scale = std::min({1.0, double(kFormulaIconSize.width()) / picture.width(),
                                       double(kFormulaIconSize.height()) / picture.height()});
        EXPECT_GE(scale * kEquationPixelSize, kSmallestLegiblePixels)
            << name << " is " << picture.width() << "x" << picture.height();
    }
}

} // namespace
} // namespace velquor
