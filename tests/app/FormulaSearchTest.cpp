/*
 * Searches the formulas by typed words, checks the status line for a search without hits, and
 * plays key presses over a list of hits. Hits are compared as "category:key", because one key can
 * be listed under both speed categories. In the key cases the caller holds the mark: each
 * PressSearchKey outcome supplies the mark for the next call, and an index into the hits is used
 * only when the outcome says choose.
 */
#include "app/logic/FormulaSearch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace velquor {
namespace {

// A hit written as "category:key", the way the cases below list them.
std::vector<std::string> hitNames(const std::string& query, Units units) {
    std::vector<std::string> names;
    // The order of the hits is kept, though the cases below only ask whether a name is among them.
    for (const FormulaSearchHit& hit : SearchFormulas(query, units))
        names.push_back(std::to_string(hit.category.number) + ":" + hit.item.key);
    return names;
}

bool contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The unit system belongs to the case because the same words lead to other formulas in the other
// system: "skidmarks" finds sp1 in metric and sp8 in English.
struct SearchCase {
    const char* name;
    const char* query;
    Units units;
    std::vector<std::string> found;    // each of these is among the hits
    std::vector<std::string> notFound; // none of these is
};

void PrintTo(const SearchCase& c, std::ostream* os) {
    *os << c.name;
}

class FormulaSearchTest : public testing::TestWithParam<SearchCase> {};

TEST_P(FormulaSearchTest, FindsAcrossCategories) {
    const SearchCase& c = GetParam();
    const std::vector<std::string> names = hitNames(c.query, c.units);
    // An empty found list asserts nothing by itself, so a case that expects no hits must name the
    // formulas that have to stay out.
    for (const std::string& name : c.found)
        EXPECT_TRUE(contains(names, name)) << name << " not found for \"" << c.query << "\"";
    for (const std::string& name : c.notFound)
        EXPECT_FALSE(contains(names, name)) << name << " found for \"" << c.query << "\"";
}

// The words of a query must all fit the same formula: "acceleration skid" finds neither ac1 nor
// sp31. Keys are matched from their start, so "da" finds da1 but "c3" does not find ac3. A
// category caption counts for the formulas listed under it, which is how "momentum" finds mo1.
INSTANTIATE_TEST_SUITE_P(
    Queries, FormulaSearchTest,
    testing::Values(
        SearchCase{"CaptionPartInBothSpeedModes",
                   "skidmarks",
                   Units::Metric,
                   {"15:sp1", "16:sp31"},
                   {"15:sp8", "16:sp32"}},
        SearchCase{"CaptionPartInTheEnglishSystem",
                   "skidmarks",
                   Units::English,
                   {"15:sp8", "16:sp32"},
                   {"15:sp1", "16:sp31"}},
        SearchCase{"CaseDoesNotMatter",
                   "CRITICAL curve",
                   Units::Metric,
                   {"15:sp13", "16:sp40"},
                   {"1:ac1"}},
        SearchCase{
            "EveryWordMustMatch", "acceleration skid", Units::Metric, {}, {"1:ac1", "15:sp31"}},
        SearchCase{"KeyStartFindsTheCategorysSystemRows",
                   "da",
                   Units::Metric,
                   {"4:da1", "4:da2", "4:da5", "4:da7", "4:da9"},
                   {"4:da3", "4:da8"}},
        SearchCase{"WholeKey", "ac3", Units::Metric, {"1:ac3"}, {"1:ac1", "1:ac4"}},
        SearchCase{"KeyMustStartTheWord", "c3", Units::Metric, {}, {"1:ac3"}},
        SearchCase{
            "BothSpeedModesListTheSameFormula", "sp12", Units::Metric, {"15:sp12", "16:sp12"}, {}},
        SearchCase{
            "CategoryCaption", "momentum", Units::Metric, {"9:mo1", "9:mo2"}, {"1:ac1", "15:sp1"}},
        SearchCase{"CategoryCaptionNarrowedByACaptionWord",
                   "rollover speed",
                   Units::Metric,
                   {},
                   {"1:ac1", "15:sp1", "16:sp31"}},
        SearchCase{"HiddenCategoryIsNotSearched", "ph1", Units::Metric, {}, {"12:ph1"}},
        SearchCase{"EmptyQueryFindsNothing", "   ", Units::Metric, {}, {"1:ac1", "15:sp3"}}),
    [](const testing::TestParamInfo<SearchCase>& info) { return std::string(info.param.name); });

TEST(FormulaSearch, SymbolFindsEveryFormulaUsingTheVariable) {
    // No acceleration caption holds "vi": ac2 and ac3 are found by their
    // initial velocity Vi, ac1 (drag factor only) is not.
    const std::vector<std::string> names = hitNames("Vi", Units::Metric);
    EXPECT_TRUE(contains(names, "1:ac2"));
    EXPECT_TRUE(contains(names, "1:ac3"));
    EXPECT_FALSE(contains(names, "1:ac1"));
}

TEST(FormulaSearch, HitsComeInMenuOrderEachWithTheCategoryThatListsIt) {
    const std::vector<FormulaSearchHit> hits = SearchFormulas("speed", Units::Metric);
    // Without hits both loops below would be skipped and the test would pass empty.
    ASSERT_FALSE(hits.empty());
    // Equal numbers are allowed because one category can supply several hits in a row.
    for (std::size_t i = 1; i < hits.size(); ++i)
        EXPECT_LE(hits[i - 1].category.number, hits[i].category.number);
    for (const FormulaSearchHit& hit : hits) {
        // The list is rebuilt for the category and system of the hit. The key must be in it, or
        // selecting that category would not offer the formula that was found.
        const std::vector<FormulaListItem> list = BuildFormulaList(hit.category, Units::Metric);
        EXPECT_TRUE(
            std::any_of(list.begin(), list.end(),
                        [&](const FormulaListItem& item) { return item.key == hit.item.key; }))
            << hit.item.key << " is not in the list of " << hit.category.caption;
    }
}

TEST(FormulaSearch, CategoryCaptionFindsEveryFormulaTheCategoryLists) {
    // The list and the search must use the same system, since each system lists its own formulas.
    const std::vector<FormulaListItem> list = BuildFormulaList(Category::Rollover, Units::English);
    ASSERT_FALSE(list.empty());
    const std::vector<std::string> names = hitNames("ROLLOVER", Units::English);
    // Category 14 is Rollover; the query is in capitals, so this also needs a match that ignores
    // case.
    for (const FormulaListItem& item : list)
        EXPECT_TRUE(contains(names, "14:" + item.key)) << item.key;
}

TEST(FormulaSearch, StatusSaysSoOnlyWhenATypedQueryFindsNothing) {
    // The second argument is the number of hits. The message puts the query between curly quotes.
    EXPECT_EQ(SearchStatusText("xyzzy", 0), "No formula matches \u201cxyzzy\u201d.");
    EXPECT_EQ(SearchStatusText("skid", 3), "");
    // Blanks alone count as no query, so nothing is reported although the number of hits is 0.
    EXPECT_EQ(SearchStatusText("  ", 0), "");
    EXPECT_EQ(SearchStatusText("", 0), "");
}

// The keys pressed in the search field, in the order typed.
struct SearchKeysCase {
    const char* name;
    const char* query;
    std::vector<SearchKey> keys;
    const char* chosen; // "category:key" of the hit Enter chooses; "" for none
    bool cleared;       // Escape emptied the field
};

void PrintTo(const SearchKeysCase& c, std::ostream* os) {
    *os << c.name;
}

class SearchKeysTest : public testing::TestWithParam<SearchKeysCase> {};

// Runs the keys over the real hits of the query, as the search field does.
TEST_P(SearchKeysTest, ArrowsMoveEnterChooses) {
    const SearchKeysCase& c = GetParam();
    const std::vector<FormulaSearchHit> hits = SearchFormulas(c.query, Units::Metric);
    // -1 means that no hit is marked yet; Enter in this state takes the first hit.
    int marked = -1;
    std::string chosen;
    bool cleared = false;
    for (SearchKey key : c.keys) {
        const SearchKeyOutcome outcome = PressSearchKey(key, marked, static_cast<int>(hits.size()));
        // The mark has to be carried over, or each key would start again from the unmarked state.
        marked = outcome.marked;
        // Once set, the flag stays set, whatever keys follow.
        cleared = cleared || outcome.clearQuery;
        if (outcome.choose) {
            // A choice must come with a valid index. These assertions end the test before hits
            // would be read out of range.
            ASSERT_GE(marked, 0);
            ASSERT_LT(marked, static_cast<int>(hits.size()));
            const FormulaSearchHit& hit = hits[static_cast<std::size_t>(marked)];
            chosen = std::to_string(hit.category.number) + ":" + hit.item.key;
        }
    }
    // chosen is still "" when no key made a choice, which is what the cases with Escape or without
    // hits expect.
    EXPECT_EQ(chosen, c.chosen);
    EXPECT_EQ(cleared, c.cleared);
}

using K = SearchKey;
// For UpGoesBack the mark runs from -1 to 0, 1, 2 and back to 1, so Enter chooses the second hit,
// ac2. At either end the mark stays where it is instead of wrapping round.
INSTANTIATE_TEST_SUITE_P(
    Keys, SearchKeysTest,
    testing::Values(
        // "ac" finds ac1, ac2, ac3, ... in list order.
        SearchKeysCase{"EnterAloneTakesTheFirstHit", "ac", {K::Enter}, "1:ac1", false},
        SearchKeysCase{
            "DownMarksTheFirstThenTheNext", "ac", {K::Down, K::Down, K::Enter}, "1:ac2", false},
        SearchKeysCase{
            "UpGoesBack", "ac", {K::Down, K::Down, K::Down, K::Up, K::Enter}, "1:ac2", false},
        SearchKeysCase{"UpStopsAtTheFirst", "ac", {K::Up, K::Up, K::Enter}, "1:ac1", false},
        SearchKeysCase{
            "DownStopsAtTheLast", "ac3", {K::Down, K::Down, K::Down, K::Enter}, "1:ac3", false},
        SearchKeysCase{"NoHitsNothingChosen", "xyzzy", {K::Down, K::Enter}, "", false},
        SearchKeysCase{"EscapeEmptiesTheField", "ac", {K::Down, K::Escape}, "", true},
        SearchKeysCase{"EscapeWithoutHitsEmptiesTheFieldToo", "xyzzy", {K::Escape}, "", true}),
    [](const testing::TestParamInfo<SearchKeysCase>& info) {
        // GoogleTest needs these names to be unique within the suite and free of spaces and
        // punctuation.
        return std::string(info.param.name);
    });

// The hits can become fewer while a mark stands. Mark 7 with 3 hits is pulled back to index 2, and
// Enter then chooses that hit.
TEST(FormulaSearch, AMarkBeyondFewerHitsComesBackToTheLast) {
    const SearchKeyOutcome outcome = PressSearchKey(SearchKey::Enter, 7, 3);
    EXPECT_EQ(outcome.marked, 2);
    EXPECT_TRUE(outcome.choose);
}

} // namespace
} // namespace velquor
