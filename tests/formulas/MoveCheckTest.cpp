// Checks every formula moved into its family file against the tables it came
// from: the same panel in both systems and speed categories, the same list
// rows, captions, picture, properties, and the same results and messages for
// the same boxes. Removed together with the old tables once all have moved.
#include "app/EntryCheck.h"
#include "catalogue/Captions.h"
#include "catalogue/Categories.h"
#include "catalogue/FormulaLists.h"
#include "catalogue/FormulaSetup.h"
#include "catalogue/PictureNames.h"
#include "catalogue/pictures/PictureMarkup.h"
#include "formulas/Catalogue.h"
#include "support/FakePanel.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace velquor {
namespace {

using testing::FakePanel;

// Walks every definition in the catalogue and builds the old and the new form of the same thing,
// so that a difference appears as a failed comparison of plain values. newLayout turns a
// definition into the slot records that LayoutForKey returns, and the list test goes from rows to
// definitions and back again. For the rules, runOn fills a new FakePanel for each run, and the two
// Calculate overloads are judged by the Outcome they leave. Formulas that ask for their surfaces
// are passed over in the panel and rule tests.
std::vector<SlotCaptions> newLayout(const FormulaDefinition& f, Units units, bool ftsMs) {
    std::vector<SlotCaptions> slots;
    for (const SlotDefinition& s : f.panel)
        slots.push_back({s.symbol.in(units), s.description.in(units),
                         s.unit.speed
                             ? SpeedUnit(units, ftsMs)
                             : std::string(units == Units::Metric ? s.unit.metric : s.unit.english),
                         s.box == Box::Result});
    return slots;
}

TEST(MovedFormulas, PanelsMatch) {
    for (const FormulaDefinition& f : AllFormulas()) {
        // The boxes of such a formula depend on the number of surfaces the user answers, so there
        // is no fixed panel to compare.
        if (f.asksSurfaces)
            continue;
        for (Units units : {Units::Metric, Units::English})
            for (bool ftsMs : {false, true}) {
                SCOPED_TRACE(f.key + (units == Units::Metric ? " metric" : " english") +
                             (ftsMs ? " ft/s" : ""));
                auto old = LayoutForKey(f.key, units, ftsMs);
                // Stops before the optional is dereferenced. A failed ASSERT leaves the whole
                // test, so the formulas after this one go unchecked in that run.
                ASSERT_TRUE(old.has_value());
                EXPECT_EQ(old->helpTopic, f.helpTopic);
                auto fresh = newLayout(f, units, ftsMs);
                // The loop below indexes the old slots by the new count, so unequal sizes must end
                // the test here.
                ASSERT_EQ(old->slots.size(), fresh.size());
                for (std::size_t i = 0; i < fresh.size(); ++i) {
                    EXPECT_EQ(old->slots[i].symbol, fresh[i].symbol) << i;
                    EXPECT_EQ(old->slots[i].description, fresh[i].description) << i;
                    EXPECT_EQ(old->slots[i].unit, fresh[i].unit) << i;
                    EXPECT_EQ(old->slots[i].resultBox, fresh[i].resultBox) << i;
                }
            }
    }
}

// An entry for one system matches when both comparisons agree: EnglishOnly with English gives
// false == false, hence true, while EnglishOnly with Metric gives false == true, hence false.
bool offeredIn(const ListEntry& e, Units units) {
    return e.offered == Offered::InBoth ||
           (e.offered == Offered::MetricOnly) == (units == Units::Metric);
}

// Checked in both directions. The first pass finds list rows that a definition contradicts; the
// second finds entries of a definition that the built list lacks or shows elsewhere, which the
// first pass would not notice.
TEST(MovedFormulas, ListRowsCaptionsAndIconsMatch) {
    for (int category = kFirstCategory; category <= kLastCategory; ++category)
        for (Units units : {Units::Metric, Units::English}) {
            auto items = BuildFormulaList(category, units, SpeedMode::MphKph);
            for (std::size_t i = 0; i < items.size(); ++i) {
                const FormulaDefinition* f = FindFormula(items[i].key);
                if (!f)
                    continue;
                SCOPED_TRACE(items[i].key + " in " + std::to_string(category));
                // A formula may have several entries, so the one for this category and system has
                // to be picked before its position and caption mean anything.
                auto entry = std::find_if(f->lists.begin(), f->lists.end(), [&](auto& e) {
                    return e.category == category && offeredIn(e, units);
                });
                ASSERT_NE(entry, f->lists.end());
                // Positions count from one: the row at index 0 has position 1.
                EXPECT_EQ(entry->position, static_cast<int>(i) + 1);
                EXPECT_EQ(entry->captionId, items[i].captionId);
                // An entry without an icon of its own uses the formula's key as the icon name.
                EXPECT_EQ(std::string(entry->icon ? entry->icon : f->key.c_str()),
                          items[i].iconKey);
                EXPECT_EQ(FindCaption(entry->captionId), items[i].caption);
            }
        }
    for (const FormulaDefinition& f : AllFormulas())
        for (const ListEntry& e : f.lists)
            for (Units units : {Units::Metric, Units::English}) {
                if (!offeredIn(e, units))
                    continue;
                auto items = BuildFormulaList(e.category, units, SpeedMode::MphKph);
                // Guards the index below: an entry at position 5 needs a list of at least five
                // rows.
                ASSERT_GE(static_cast<int>(items.size()), e.position) << f.key;
                EXPECT_EQ(items[e.position - 1].key, f.key) << e.category;
            }
}

TEST(MovedFormulas, PicturesAndPropertiesMatch) {
    for (const FormulaDefinition& f : AllFormulas()) {
        SCOPED_TRACE(f.key);
        const char* old = FindPictureMarkup(UpperCase(f.key));
        // A key without old markup compares as empty text, so its definition must have an empty
        // picture too. The pointer is tested first because a std::string cannot be built from
        // null.
        EXPECT_EQ(old ? std::string(old) : std::string(), f.picture);
        if (!f.storedPicture.name.empty()) {
            // The stored picture is looked up under its own name exactly as written, unlike the
            // key above, which is put in upper case first.
            const char* stored = FindPictureMarkup(f.storedPicture.name);
            ASSERT_NE(stored, nullptr);
            EXPECT_EQ(std::string(stored), f.storedPicture.markup);
        }
        // This flag takes a formula out of the panel and rule tests, so it is pinned to the one
        // key; set on another, it would silently end that formula's checks.
        EXPECT_EQ(f.asksSurfaces, f.key == kContinuousSkidKey);
        // The definition has one flag for all its categories, so the group test has to give the
        // same answer in each category that lists the formula.
        for (const ListEntry& e : f.lists)
            EXPECT_EQ(f.twoResults, IsTwoResultGroup(FindCategory(e.category)->prefix, f.key));
    }
}

// Boxes filled from a few value sets, each slot left empty in turn, and once
// with every box filled: the old and the new rules must leave the same texts
// and messages.
const std::vector<std::vector<std::string>> kValueSets = {
    {"23.5", "0.7", "12", "3.25", "45", "1500", "0.35", "8", "2.2", "60", "1.1", "5"},
    {"60", "1200", "0.8", "30", "2", "1400", "35", "10", "0.5", "3", "15", "0.9"},
    {"0", "1", "0", "-2", "90", "0", "1.5", "-1", "0", "4", "0", "1"},
    {"2", "-3", "0.5", "120", "1.2", "0.75", "-45", "20", "1", "7", "2", "-0.4"},
};

// What a run leaves behind for comparison: the text of every box, the messages in order, and how
// the calculation ended.
struct Outcome {
    std::vector<std::string> texts;
    std::vector<std::pair<std::string, std::string>> messages;
    CalculationEnd end;
};

// `empty` is the slot left blank, and -1 matches no slot, so every entry box is filled. The panel
// is built anew here, so a run cannot see texts that another run wrote.
template <class Run>
Outcome runOn(const FormulaDefinition& f, const std::vector<std::string>& values, int empty,
              Run run) {
    std::vector<std::string> texts;
    std::vector<bool> enabled;
    for (std::size_t i = 0; i < f.panel.size(); ++i) {
        const bool result = f.panel[i].box == Box::Result;
        // The value goes by slot number, counting result boxes too: with box 0 a result, box 1
        // takes the second value. A panel of more than twelve slots starts the set again.
        texts.push_back(static_cast<int>(i) == empty || result ? "" : values[i % values.size()]);
        enabled.push_back(!result);
    }
    FakePanel panel(texts, enabled);
    // Runs in a statement of its own because the braces below are evaluated left to right; inside
    // them, the texts would be copied before the calculation wrote any.
    CalculationEnd end = run(panel);
    return {panel.texts, panel.messages, end};
}

TEST(MovedFormulas, RulesGiveTheSameResultsAndMessages) {
    for (const FormulaDefinition& f : AllFormulas()) {
        if (f.asksSurfaces)
            continue;
        for (Units units : {Units::Metric, Units::English})
            for (SpeedMode mode : {SpeedMode::MphKph, SpeedMode::FtsMs})
                for (const auto& values : kValueSets)
                    for (int empty = -1; empty < static_cast<int>(f.panel.size()); ++empty) {
                        // One box is the unknown, so a panel of four slots has three variables.
                        const int numVars = static_cast<int>(f.panel.size()) - 1;
                        CalculationRequest request{f.key, units, mode, "", numVars};
                        double g = 0;
                        auto old = runOn(f, values, empty,
                                         [&](FakePanel& p) { return Calculate(request, p, g); });
                        auto fresh = runOn(f, values, empty, [&](FakePanel& p) {
                            return Calculate(request, f.block, p, g);
                        });
                        // The first value is enough to name the set, since the four sets begin
                        // with 23.5, 60, 0 and 2.
                        SCOPED_TRACE(f.key + " empty " + std::to_string(empty) + " " +
                                     unitsName(units) + " " + values[0]);
                        EXPECT_EQ(old.texts, fresh.texts);
                        EXPECT_EQ(old.messages, fresh.messages);
                        EXPECT_EQ(old.end, fresh.end);
                    }
    }
}

} // namespace
} // namespace velquor
