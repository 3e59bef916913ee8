// The main window's logic without the window: lists, panel, entry check,
// surfaces prompt, settings.
#include "formulas/Category.h"
#include "support/BlockCases.h"
#include "support/SolveHarness.h"

#include <gtest/gtest.h>

#include <functional>

namespace velquor::testing {
namespace {

// The keys come back in list order, so the tests can compare the order as well as the content.
std::vector<std::string> keysOf(const FormulasController& c) {
    std::vector<std::string> keys;
    for (const auto& item : c.formulaList())
        keys.push_back(item.key);
    return keys;
}

TEST(StartUp, FirstStartShowsTheMetricSpeedList) {
    Harness h;
    // Nothing is stored in a fresh harness, so the defaults apply: category 15 and the metric
    // system.
    h.controller.restoreFromSettings();
    EXPECT_EQ(h.controller.category(), Category::SpeedMphKph);
    EXPECT_EQ(h.controller.units(), Units::Metric);
    EXPECT_EQ(h.controller.formulaList().size(), 17u);
    EXPECT_EQ(keysOf(h.controller).front(), "sp3");
    EXPECT_EQ(keysOf(h.controller).back(), "sp41");
    EXPECT_FALSE(h.controller.calculateEnabled());
    EXPECT_FALSE(h.controller.rows()[0].visible);
    // Restoring also writes the values in use back to the settings. The last argument is what a
    // missing entry returns, so "15" shows that the entry now exists.
    EXPECT_EQ(h.settings.ReadSetting("Settings", "Formula List", ""), "15");
    EXPECT_EQ(h.settings.ReadSetting("Settings", "Measurment System", ""), "1");
}

TEST(StartUp, StoredValuesOutOfRangeFallBackToTheDefaults) {
    // Both values of a pair are unusable at once: beyond either end of the range, not a number, or
    // a fraction. "2.5" must not be cut to category 2, nor "0.5" to system 0.
    const std::pair<const char*, const char*> stored[] = {
        {"0", "7"}, {"18", "-1"}, {"abc", "x"}, {"2.5", "0.5"}};
    for (const auto& [category, system] : stored) {
        Harness h;
        h.settings.WriteSetting("Settings", "Formula List", category);
        // The section and key names have to match the controller's letter for letter, or the
        // stored value would not be found.
        h.settings.WriteSetting("Settings", "Measurment System", system);
        h.controller.restoreFromSettings();
        EXPECT_EQ(h.controller.category(), Category::SpeedMphKph) << category;
        EXPECT_EQ(h.controller.units(), Units::Metric) << system;
    }
}

// What the menus store is what the next start restores: the category by its
// number, the system as 0 English, 1 metric.
TEST(StartUp, RestoresWhatTheMenusStored) {
    // Nothing is saved by hand here: the two select calls alone must write the settings.
    Harness first;
    first.controller.selectCategory(Category::Time);
    first.controller.selectMeasurement(Units::English);
    EXPECT_EQ(first.settings.ReadSetting("Settings", "Formula List", ""), "17");
    EXPECT_EQ(first.settings.ReadSetting("Settings", "Measurment System", ""), "0");
    Harness next;
    // The second harness has its own settings, so the stored values are carried over as they would
    // be by a settings file between two starts.
    for (const char* name : {"Formula List", "Measurment System"})
        next.settings.WriteSetting("Settings", name,
                                   first.settings.ReadSetting("Settings", name, ""));
    next.controller.restoreFromSettings();
    EXPECT_EQ(next.controller.category(), Category::Time);
    EXPECT_EQ(next.controller.units(), Units::English);
    EXPECT_EQ(keysOf(next.controller), (std::vector<std::string>{"ti1", "ti2", "ti3"}));
}

TEST(StartUp, StoredSpeedCategoryAndEnglishSystem) {
    Harness h;
    h.settings.WriteSetting("Settings", "Formula List", "16");
    h.settings.WriteSetting("Settings", "Measurment System", "0");
    h.controller.restoreFromSettings();
    // Restoring category 16 must set the speed mode too, not only the list.
    EXPECT_EQ(h.controller.speedMode(), SpeedMode::FtsMs);
    EXPECT_EQ(h.controller.units(), Units::English);
    EXPECT_EQ(h.controller.formulaList().size(), 16u);
    h.controller.selectCategory(Category::Acceleration); // leaves the speed mode alone
    EXPECT_EQ(h.controller.speedMode(), SpeedMode::FtsMs);
}

TEST(FormulaLists, SwitchingSpeedModeAndSystem) {
    Harness h;
    h.controller.selectMeasurement(Units::Metric);
    h.controller.selectCategory(Category::SpeedMphKph);
    EXPECT_EQ(h.controller.formulaList().size(), 17u);
    h.controller.selectCategory(Category::SpeedFtsMs);
    EXPECT_EQ(h.controller.formulaList().size(), 16u);
    const std::vector<std::string> head = {"sp3", "sp4", "sp5", "sp6", "sp12"};
    const auto keys = keysOf(h.controller);
    // Only the first five keys are compared; the range needs a list of at least five.
    EXPECT_EQ(std::vector<std::string>(keys.begin(), keys.begin() + 5), head);

    h.controller.selectCategory(Category::DamageCrush);
    EXPECT_EQ(keysOf(h.controller), (std::vector<std::string>{"da1", "da2", "da5", "da7", "da9"}));
    EXPECT_EQ(h.controller.imageList().size(), 7u); // da1..da7, there is no picture da8
    // The counter is read before the system changes, so an equal value afterwards shows that the
    // English list uses the pictures already loaded.
    const int loaded = h.controller.picturesLoaded();
    h.controller.selectMeasurement(Units::English);
    EXPECT_EQ(keysOf(h.controller), (std::vector<std::string>{"da3", "da4", "da6", "da8", "da10"}));
    EXPECT_EQ(h.controller.picturesLoaded(), loaded); // nothing loaded twice
    // Positions 2 and 3 of the English list are da6 and da8, which share the picture of da5;
    // position 4, da10, takes that of da7.
    for (int i = 2; i <= 3; ++i)
        EXPECT_EQ(h.controller.formulaList()[i].iconKey, "da5");
    EXPECT_EQ(h.controller.formulaList()[4].iconKey, "da7");
}

// Each item's icon is the picture at its place in the category's image list.
TEST(FormulaLists, EveryCategoryListsAsManyItemsInBothSystems) {
    Harness h;
    for (const Category& category : kCategories) {
        h.controller.selectCategory(category);
        h.controller.selectMeasurement(Units::Metric);
        // The metric count is kept in a variable because the next selection replaces the list.
        const std::size_t metric = h.controller.formulaList().size();
        h.controller.selectMeasurement(Units::English);
        EXPECT_EQ(h.controller.formulaList().size(), metric) << category.caption;
        // Two empty lists would also be equally long, so the count must be above zero.
        EXPECT_GT(metric, 0u) << category.caption;
        const std::vector<std::string>& images = h.controller.imageList();
        for (const auto& item : h.controller.formulaList()) {
            EXPECT_FALSE(item.caption.empty()) << item.key;
            // icon counts from 1, so it may run from 1 to the number of pictures and the picture
            // is at icon - 1. The two assertions stop the test before a wrong number would index
            // outside the list.
            ASSERT_GT(item.icon, 0) << item.key;
            ASSERT_LE(item.icon, static_cast<int>(images.size())) << item.key;
            EXPECT_EQ(images[item.icon - 1], item.iconKey) << item.key;
        }
    }
}

TEST(EntryCheckInThePanel, TypedAndPastedText) {
    auto h = std::make_unique<Harness>();
    h->setUp("ac2");
    // The text goes in one character at a time: 1 and 12 are accepted, then the a is refused with
    // a single message and 12 remains.
    h->controller.typeIntoBox(1, "12a");
    EXPECT_EQ(h->box(1), "12");
    EXPECT_EQ(h->messageTexts(), std::vector<std::string>{"Enter a valid number"});

    h->ui.messages.clear();
    h->controller.changeBoxText(2, "abc"); // pasted: each removal checks again
    EXPECT_EQ(h->box(2), "");
    // The last character is removed until the rest is acceptable: abc, ab and a each fail with a
    // message, and the empty text passes.
    EXPECT_EQ(h->ui.messages.size(), 3u);

    h->ui.messages.clear();
    // The first point is fine; the second one makes "3.5." no number and is taken off again.
    h->controller.typeIntoBox(3, "3.5.");
    EXPECT_EQ(h->box(3), "3.5");
    EXPECT_EQ(h->ui.messages.size(), 1u);

    // The box is emptied first, since the typed characters would otherwise join the 3.5 that is
    // still there.
    h->controller.changeBoxText(3, "");
    h->controller.typeIntoBox(3, "-.");
    EXPECT_EQ(h->box(3), "-.");
    h->controller.changeBoxText(3, "");
    h->controller.typeIntoBox(3, "1234567890");
    EXPECT_EQ(h->box(3), "123456789"); // a tenth character is not taken
}

TEST(EntryCheckInThePanel, LeavingABox) {
    auto h = std::make_unique<Harness>();
    h->setUp("ac2");
    // Leaving a box completes some unfinished entries: a lone minus becomes -1 and a lone point 0.
    // "-." is left as typed, and a finished number is not touched.
    const std::pair<const char*, const char*> cases[] = {
        {"-", "-1"}, {".", "0"}, {"-.", "-."}, {"5", "5"}};
    for (const auto& [typed, left] : cases) {
        h->controller.changeBoxText(1, "");
        h->controller.typeIntoBox(1, typed);
        h->controller.leaveBox(1);
        EXPECT_EQ(h->box(1), left) << typed;
    }
}

TEST(EntryCheckInThePanel, CalculateFollowsTheCountOfEmptyBoxes) {
    auto h = std::make_unique<Harness>();
    // ac3 has four boxes, 0 to 3, and exactly one of them must be empty. Two filled boxes are too
    // few, three are right, and four leave nothing to solve for.
    h->setUp("ac3");
    h->type({{1, "1"}, {2, "2"}});
    EXPECT_FALSE(h->controller.calculateEnabled());
    h->type({{3, "3"}});
    EXPECT_TRUE(h->controller.calculateEnabled());
    h->type({{0, "4"}});
    EXPECT_FALSE(h->controller.calculateEnabled());
    // Emptying any one of the four full boxes is enough; here it is an input, not box 0.
    h->controller.changeBoxText(2, "");
    EXPECT_TRUE(h->controller.calculateEnabled());
    h->controller.clear();
    EXPECT_FALSE(h->controller.calculateEnabled());
    for (const auto& row : h->controller.rows())
        EXPECT_EQ(row.text, "");
    EXPECT_EQ(h->controller.rows()[3].symbol, "t"); // captions stay
}

TEST(SurfacesPrompt, AnswersDecideTheRows) {
    // A fraction is rounded to a whole number of surfaces, and a half goes to the even neighbour:
    // 2.5 gives 2, 3.5 gives 4 and 1.5 gives 2.
    const std::pair<const char*, int> accepted[] = {{"3", 3},   {"10", 10}, {"1", 1},
                                                    {"2.5", 2}, {"3.5", 4}, {"1.5", 2}};
    for (const auto& [answer, surfaces] : accepted) {
        Harness h;
        h.setUp("sp6", Units::Metric, Category::SpeedMphKph, {answer});
        // Slot 0 is the result and each surface adds one slot, so the last slot equals the number
        // of surfaces. The assertion also guards the row index used further down.
        ASSERT_EQ(h.controller.lastSlot(), surfaces) << answer;
        EXPECT_EQ(h.controller.rows()[0].symbol, "Sc");
        // The combined speed can only be calculated, never typed, so its box is disabled and has
        // the information background.
        EXPECT_FALSE(h.controller.rows()[0].enabled);
        EXPECT_TRUE(h.controller.rows()[0].infoBackground);
        EXPECT_EQ(h.controller.rows()[1].symbol, "S1");
        EXPECT_EQ(h.controller.rows()[1].description,
                  "Speed on surface #1 (equation - Speed From Skidmarks)");
        EXPECT_EQ(h.controller.rows()[surfaces].unit, "KPH");
        // A fraction is accepted silently; only the answers of the next test bring up a message.
        EXPECT_TRUE(h.ui.messages.empty());
    }
}

TEST(SurfacesPrompt, BadAnswersAskAgainAndCancelLeavesAnEmptyPanel) {
    Harness h;
    // Each refused answer leads to a message and a new prompt. Zero and negative numbers share one
    // text, too many surfaces and text that is no number have their own.
    h.setUp("sp6", Units::English, Category::SpeedFtsMs, {"11", "0", "-2", "abc"});
    EXPECT_EQ(h.messageTexts(), (std::vector<std::string>{
                                    "This will only handle up to 10 surfaces",
                                    "You must have 1 or more surfaces to perform this calculation",
                                    "You must have 1 or more surfaces to perform this calculation",
                                    "You must enter in a number between 1 and 10"}));
    EXPECT_EQ(h.ui.prompts.size(), 5u); // the fifth prompt was cancelled
    // Cancelling leaves row 0 hidden, so no half-built panel remains.
    EXPECT_FALSE(h.controller.rows()[0].visible);
}

TEST(SurfacesPrompt, ChoosingItAgainBeforeACalculationKeepsTheRows) {
    Harness h;
    h.setUp("sp6", Units::Metric, Category::SpeedFtsMs, {"2"});
    h.type({{1, "3"}});
    // The panel of sp6 is still up and not yet calculated, so choosing it again must neither ask
    // for the surfaces nor lose the 3 in box 1.
    h.controller.chooseFormula("sp6");
    EXPECT_EQ(h.ui.prompts.size(), 1u);
    EXPECT_EQ(h.box(1), "3");
    EXPECT_EQ(h.controller.rows()[1].unit, "m/s");
}

TEST(SurfacesPrompt, AskedAgainOnceItsPanelIsGone) {
    Harness h;
    // With no answers queued the prompt is cancelled at once, which leaves no panel that a second
    // choice could keep.
    h.setUp("sp6", Units::Metric, Category::SpeedMphKph, {}); // cancelled
    h.controller.chooseFormula("sp6");      // asked again, not left empty
    EXPECT_EQ(h.ui.prompts.size(), 2u);

    // The first answer serves the next choice of sp6. Choosing sp5 discards those rows, so sp6 has
    // to ask once more and gets 3. With the two cancelled prompts that makes four.
    h.ui.answers = {"2", "3"};
    h.controller.chooseFormula("sp6");
    h.controller.chooseFormula("sp5"); // another formula replaces its rows
    h.controller.chooseFormula("sp6");
    EXPECT_EQ(h.ui.prompts.size(), 4u);
    EXPECT_EQ(h.controller.lastSlot(), 3);
}

TEST(MeasurementSystem, SwitchingEmptiesThePanel) {
    Harness h;
    h.setUp("ac2").type({{1, "5"}});
    h.controller.selectMeasurement(Units::English);
    EXPECT_FALSE(h.controller.rows()[0].visible);
    // One row is left and it is hidden, so rows()[0] can still be read while no formula is shown.
    EXPECT_EQ(h.controller.rows().size(), 1u);
    // The selected key must go as well, since the other system lists other formulas.
    EXPECT_TRUE(h.controller.selectedKey().empty());
    EXPECT_EQ(h.controller.units(), Units::English);
}

TEST(FileState, AddToFileFollowsCalculationsWhileAFileIsOpen) {
    Harness h;
    h.setUp("ac1");
    h.controller.fileOpened("/tmp/case.vqx", "case.vqx", false);
    EXPECT_EQ(h.controller.title(), "Velquor - case.vqx");
    // Both conditions are met here: a file is open and the panel shows a fresh result.
    h.type({{1, "0.7"}}).calculate();
    EXPECT_TRUE(h.controller.addToFileEnabled());
    h.controller.calculationAdded();
    // Once added, the same result cannot be added again until another calculation is made. The
    // file itself can still be viewed.
    EXPECT_FALSE(h.controller.addToFileEnabled());
    EXPECT_TRUE(h.controller.viewFileEnabled());
    h.controller.fileClosed();
    EXPECT_EQ(h.controller.title(), "Velquor");
    EXPECT_FALSE(h.controller.viewFileEnabled());
}

// "Add to File" stores the panel as it stands, so it may only be pressed while
// the panel shows what a press of "Calculate" produced.
struct StaleCase {
    const char* name;
    std::function<void(Harness&)> change;      // what the user does after the calculation
    // A row whose change leaves a number in box 0 must empty it here first, otherwise no box would
    // be left to solve for.
    std::function<void(Harness&)> recalculate; // what brings a fresh result back
    // A row that names no result expects this one. Only edit_a_value differs: with 40 for 20 it is
    // 15.95 √(40 × 0.7) = 84.3995.
    const char* result = "59.6794";            // the fresh result
    friend void PrintTo(const StaleCase& c, std::ostream* os) { *os << c.name; }
};

// sp1 (s = 15.95 √(d f)) in metric, solved for s with a calculation file open.
void SolveSkidSpeed(Harness& h) {
    // The whole path is walked again because a case may have changed the category, the system or
    // the formula. With d = 20 and f = 0.7 the result is 15.95 √14 = 59.6794.
    h.controller.selectCategory(Category::SpeedMphKph);
    h.controller.selectMeasurement(Units::Metric);
    h.controller.chooseFormula("sp1");
    h.type({{1, "20"}, {2, "0.7"}}).calculate();
}

class StaleRecord : public ::testing::TestWithParam<StaleCase> {};

TEST_P(StaleRecord, AChangeDisablesAddToFileUntilTheNextResult) {
    const StaleCase& c = GetParam();
    Harness h;
    // The file has to be open from the start; without it the button would be off for another
    // reason than the change under test.
    h.controller.fileOpened("/tmp/case.vqx", "case.vqx", false);
    SolveSkidSpeed(h);
    // These two assertions fix the starting point, so a later failure can be blamed on the change
    // or the recalculation.
    ASSERT_EQ(h.box(0), "59.6794");
    ASSERT_TRUE(h.controller.addToFileEnabled());

    c.change(h);
    // The button must go off with the change itself, before anyone presses Calculate again.
    EXPECT_FALSE(h.controller.addToFileEnabled()) << "after the change";

    c.recalculate(h);
    EXPECT_TRUE(h.controller.addToFileEnabled()) << "after calculating again";
    EXPECT_EQ(h.box(0), c.result);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Table, StaleRecord,
    ::testing::Values(
        StaleCase{"edit_a_value",
                  [](Harness& h) { h.controller.changeBoxText(1, "40"); },
                  [](Harness& h) { h.controller.changeBoxText(0, ""); h.calculate(); },
                  "84.3995"},
        StaleCase{"type_over_the_result",
                  [](Harness& h) { h.type({{0, "1"}}); },
                  [](Harness& h) { h.controller.changeBoxText(0, ""); h.calculate(); }},
        StaleCase{"empty_the_result",
                  [](Harness& h) { h.controller.changeBoxText(0, ""); },
                  [](Harness& h) { h.calculate(); }},
        StaleCase{"clear",
                  [](Harness& h) { h.controller.clear(); },
                  [](Harness& h) { h.type({{1, "20"}, {2, "0.7"}}).calculate(); }},
        StaleCase{"a_calculation_that_stops",
                  [](Harness& h) {
                      // Box 0 is emptied so that s is solved for again; the next line makes d f =
                      // 20 × -0.7 = -14, which has no real root.
                      h.controller.changeBoxText(0, "");
                      h.controller.changeBoxText(2, "-0.7");
                      h.calculate();
                      // A failed assertion in here leaves only this lambda, and the test body goes
                      // on with its own checks.
                      ASSERT_EQ(h.lastMessage(), "Cannot take the Sqare root of a negative number");
                  },
                  [](Harness& h) { h.controller.changeBoxText(2, "0.7"); h.calculate(); }},
        StaleCase{"the_same_formula_chosen_again",
                  [](Harness& h) { h.controller.chooseFormula("sp1"); },
                  SolveSkidSpeed},
        StaleCase{"another_formula",
                  [](Harness& h) { h.controller.chooseFormula("sp3"); },
                  SolveSkidSpeed},
        StaleCase{"another_system",
                  [](Harness& h) { h.controller.selectMeasurement(Units::English); },
                  SolveSkidSpeed},
        StaleCase{"another_category",
                  [](Harness& h) { h.controller.selectCategory(Category::SpeedFtsMs); },
                  SolveSkidSpeed}),
    RowName{});
// clang-format on

// A press that ends without a result in the panel enables nothing, even with
// a file open: a calculation that stops, or a message rule that writes nothing.
TEST(StaleRecord, APressThatWritesNoResultLeavesAddToFileDisabled) {
    // Entries holds slot and text pairs. The slot left out is the one the press tries to solve
    // for.
    struct Press {
        const char* key;
        Entries entries;
        const char* message;
    };
    // The presses fail in different ways: sp1 meets a negative root, ac3 refuses to solve for t,
    // its slot 3, and mo10 rejects the combination of its inputs.
    const Press presses[] = {
        {"sp1", {{1, "20"}, {2, "-0.7"}}, "Cannot take the Sqare root of a negative number"},
        {"ac3", {{0, "2"}, {1, "39"}, {2, "10"}}, "You cannot calculate for 't'"},
        {"mo10", {{1, "50"}, {2, "20"}, {3, "90"}}, "Impossible input values"},
    };
    for (const Press& press : presses) {
        // A new harness for each press keeps messages and results of the one before out of the
        // checks.
        Harness h;
        h.controller.fileOpened("/tmp/case.vqx", "case.vqx", false);
        h.setUp(press.key).type(press.entries).calculate();
        // The message proves that the press really ended early, so the disabled button below is
        // not just the state before any calculation.
        EXPECT_EQ(h.lastMessage(), press.message) << press.key;
        EXPECT_FALSE(h.controller.addToFileEnabled()) << press.key;
    }
}

} // namespace
} // namespace velquor::testing
