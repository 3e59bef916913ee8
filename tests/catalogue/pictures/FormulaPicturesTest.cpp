/*
 * Compares the markup table with the list from FormulaPictureNames, then looks at the images drawn
 * from it. A parameterised suite takes each listed name from lookup through parsing to a drawn,
 * cached image, while the plain tests look at the list as a whole: its order, the numbered runs
 * that categories count through, names without a picture, and text size in a list icon. Drawing
 * goes through QImage and fonts, so a QGuiApplication must exist before the tests run.
 */
#include "catalogue/pictures/FormulaPictures.h"
#include "catalogue/FormulaLists.h"
#include "catalogue/PictureNames.h"
#include "catalogue/pictures/EquationRenderer.h"
#include "catalogue/pictures/PictureMarkup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <tuple>

namespace velquor {
namespace {

TEST(FormulaPictures, TableHoldsExactlyTheProgramsPictureNames) {
    // A multiset keeps repeats, so a name entered twice in the table differs from a list that has
    // it once; a plain set would hide that.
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
    // Counts pixels with a grey value below 64 (0 is black, 255 white). A blank picture, or one
    // with no more than 100 such pixels, fails even though the image itself is not null.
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

// The pictures come family by family, the key prefixes in alphabetical order
// and each family by number, the pictures only stored calculations use last:
// the order the `pictures` verb writes its sheets in.
TEST(FormulaPictures, ComeFamilyByFamilyInNumberOrderStoredOnesLast) {
    // Sort key of a name: false sorts before true, so names ending in P come last, then prefix,
    // then number. "DA8P" gives (true, "DA", 8), as stoi stops at the P. Comparing numbers rather
    // than text puts 10 after 9.
    auto place = [](const std::string& name) {
        const std::size_t digits = name.find_first_of("0123456789");
        return std::make_tuple(name.back() == 'P', name.substr(0, digits),
                               std::stoi(name.substr(digits)));
    };
    const auto& names = FormulaPictureNames();
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.front(), "AC1");
    EXPECT_EQ(names.back(), "DA8P");
    // The strict comparison of neighbours also rules out a repeated name.
    for (std::size_t i = 1; i < names.size(); ++i)
        EXPECT_LT(place(names[i - 1]), place(names[i])) << names[i - 1] << " before " << names[i];
}

// AddFormulas counts pictures prefix+1, +2, ... up to the first missing one.
TEST(FormulaPictures, CountedCategoriesFindTheirPicturesInOrder) {
    const std::pair<Category, std::size_t> expected[] = {
        {Category::Acceleration, 4}, {Category::Bicycle, 6},       {Category::CenterOfMass, 3},
        {Category::DamageCrush, 7},  {Category::DragFactor, 17},   {Category::Distance, 13},
        {Category::Fall, 7},         {Category::KineticEnergy, 4}, {Category::Motorcycle, 6},
        {Category::Momentum, 11},    {Category::Pedestrian, 6},    {Category::Photogrammetry, 2},
        {Category::Radius, 4},       {Category::Rollover, 7},      {Category::SpeedMphKph, 42},
        {Category::SpeedFtsMs, 42},  {Category::Time, 3},
    };
    for (const auto& [category, count] : expected) {
        const std::string prefix = category.keyPrefix;
        const auto keys = CategoryPictureKeys(category);
        ASSERT_EQ(keys.size(), count) << prefix;
        for (std::size_t n = 1; n <= count; ++n) {
            EXPECT_EQ(keys[n - 1], prefix + std::to_string(n));
            EXPECT_FALSE(FormulaPicture(keys[n - 1]).isNull()) << keys[n - 1];
        }
        // The number after the last must be free, or the count would run on: with 4 pictures,
        // prefix+5 has to be null.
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
        // The 1.0 keeps small pictures from being enlarged. A picture twice as wide as the icon
        // and no taller gives 0.5, which halves the text height tested below.
        const double scale = std::min({1.0, double(kFormulaIconSize.width()) / picture.width(),
                                       double(kFormulaIconSize.height()) / picture.height()});
        EXPECT_GE(scale * kEquationPixelSize, kSmallestLegiblePixels)
            << name << " is " << picture.width() << "x" << picture.height();
    }
}

} // namespace
} // namespace velquor
