// Keys that compute the same quantity from the same inputs with another
// constant or another form keep their own answers, and their notes say by how
// much they differ. Each row runs both keys the way a user does and holds the
// difference to the number the note states, so that a changed constant shows
// here before it shows in court; every difference a note states has its row.
#include "base/NumberText.h"
#include "formulas/Catalogue.h"
#include "support/SolveHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <set>
#include <sstream>
#include <tuple>

namespace velquor::testing {
namespace {

using Entries = std::vector<std::pair<int, std::string>>;

// One press of "Calculate": the key, what is typed, and the box compared.
struct Run {
    const char* key;
    Entries typed;
    int read;
};

// `note`'s notes state how far `second`'s box lies from `first`'s, in percent
// of `first`'s. A chain types first's box `carriedFrom`, as written, into
// second's box `carriedInto` (a round trip, or a yaw speed solved back).
struct Pair {
    const char* note;
    const char* other;
    Units units;
    Run first;
    Run second;
    int carriedFrom = -1;
    int carriedInto = -1;
};

constexpr Units M = Units::Metric;
constexpr Units E = Units::English;

// Both keys solve the same box from the same inputs; each names the other.
std::vector<Pair> BothWays(Units units, const Run& a, const Run& b) {
    return {{a.key, b.key, units, a, b}, {b.key, a.key, units, b, a}};
}

// `start` solves from its inputs; `back` solves one of those inputs back from
// start's result. Both notes state the same difference.
std::vector<Pair> Chain(Units units, const Run& start, int carriedFrom, const Run& back,
                        int carriedInto) {
    return {{start.key, back.key, units, start, back, carriedFrom, carriedInto},
            {back.key, start.key, units, start, back, carriedFrom, carriedInto}};
}

std::vector<Pair> Pairs() {
    // Ratios of constants hold for any values; the values are chosen so that
    // the four decimals of the result boxes resolve the stated digits.
    const std::vector<std::vector<Pair>> groups = {
        // The skid to a stop: 15.95 and 5.47 against 252.8 and 30.
        BothWays(M, {"sp1", {{0, "53"}, {2, "0.1"}}, 1}, {"di3", {{1, "53"}, {0, "0.1"}}, 2}),
        BothWays(E, {"sp8", {{0, "60"}, {2, "0.6"}}, 1}, {"di6", {{1, "60"}, {0, "0.6"}}, 2}),
        Chain(M, {"df2", {{1, "63.2"}, {2, "19.75"}}, 1}, 0, {"sp1", {{1, "19.75"}}, 0}, 2),
        Chain(E, {"df8", {{1, "60"}, {2, "150"}}, 1}, 0, {"sp8", {{1, "150"}}, 0}, 2),
        BothWays(M, {"sp1", {{1, "30000"}, {2, "0.7"}}, 0}, {"pd2", {{1, "0.7"}, {2, "30000"}}, 0}),
        BothWays(E, {"sp8", {{1, "30000"}, {2, "0.7"}}, 0}, {"pd5", {{1, "0.7"}, {2, "30000"}}, 0}),
        // Part of the weight on braking wheels.
        BothWays(M, {"sp7", {{0, "53"}, {2, "0.7"}, {3, "60"}}, 1},
                 {"di4", {{1, "53"}, {0, "0.7"}, {3, "60"}}, 2}),
        BothWays(M, {"mc3", {{0, "53"}, {2, "0.7"}, {3, "60"}}, 1},
                 {"di4", {{1, "53"}, {0, "0.7"}, {3, "60"}}, 2}),
        BothWays(E, {"sp10", {{0, "40"}, {2, "0.7"}, {3, "60"}}, 1},
                 {"di7", {{1, "40"}, {0, "0.7"}, {3, "60"}}, 2}),
        BothWays(E, {"mc4", {{0, "40"}, {2, "0.7"}, {3, "60"}}, 1},
                 {"di7", {{1, "40"}, {0, "0.7"}, {3, "60"}}, 2}),
        BothWays(M, {"df3", {{1, "53"}, {2, "0.2"}, {3, "60"}}, 0},
                 {"sp7", {{0, "53"}, {1, "0.2"}, {3, "60"}}, 2}),
        BothWays(M, {"df3", {{1, "53"}, {2, "0.2"}, {3, "60"}}, 0},
                 {"mc3", {{0, "53"}, {1, "0.2"}, {3, "60"}}, 2}),
        BothWays(E, {"df9", {{1, "40"}, {2, "0.6"}, {3, "60"}}, 0},
                 {"sp10", {{0, "40"}, {1, "0.6"}, {3, "60"}}, 2}),
        BothWays(E, {"df9", {{1, "40"}, {2, "0.6"}, {3, "60"}}, 0},
                 {"mc4", {{0, "40"}, {1, "0.6"}, {3, "60"}}, 2}),
        // In m/s and ft/s: 4.43 and 8.02 against √(2g).
        BothWays(M, {"sp31", {{1, "20000"}, {2, "0.7"}}, 0},
                 {"sp34", {{1, "20000"}, {2, "0.7"}, {3, "100"}}, 0}),
        BothWays(E, {"sp32", {{1, "60000"}, {2, "0.7"}}, 0},
                 {"sp34", {{1, "60000"}, {2, "0.7"}, {3, "100"}}, 0}),
        // The speed of a kinetic energy: 0.682 against 1 / 1.47.
        BothWays(E, {"sp22", {{1, "149933.2"}, {2, "3639"}}, 0},
                 {"sp42", {{1, "149933.2"}, {2, "3639"}}, 0}),
        BothWays(E, {"sp22", {{1, "149933.2"}, {2, "3639"}}, 0},
                 {"da10", {{1, "149933.2"}, {2, "3639"}}, 0}),
        // Yaw: the full relation against the simplified one without 1 − f·e.
        Chain(M, {"sp2", {{1, "150"}, {2, "0.8"}, {3, "10"}}, 1}, 0,
              {"ra2", {{2, "0.8"}, {3, "10"}}, 1}, 0),
        Chain(M, {"sp2", {{1, "150"}, {2, "0.8"}, {3, "10"}}, 2}, 0,
              {"df7", {{1, "150"}, {3, "10"}}, 2}, 0),
        Chain(M, {"sp13", {{1, "150"}, {2, "0.8"}, {3, "10"}}, 2}, 0,
              {"df7", {{1, "150"}, {3, "10"}}, 2}, 0),
        Chain(E, {"sp9", {{1, "500"}, {2, "0.8"}, {3, "10"}}, 1}, 0,
              {"ra3", {{2, "0.8"}, {3, "10"}}, 1}, 0),
        Chain(E, {"sp9", {{1, "500"}, {2, "0.8"}, {3, "10"}}, 2}, 0,
              {"df10", {{1, "500"}, {3, "10"}}, 2}, 0),
        Chain(E, {"sp14", {{1, "500"}, {2, "0.8"}, {3, "10"}}, 2}, 0,
              {"df10", {{1, "500"}, {3, "10"}}, 2}, 0),
        // The critical curve speed and the lateral acceleration factor.
        BothWays(M, {"sp13", {{1, "30000"}, {2, "0.7"}, {3, "0"}}, 0},
                 {"ro6", {{0, "0.7"}, {2, "30000"}}, 1}),
        BothWays(E, {"sp14", {{1, "3000000"}, {2, "0.7"}, {3, "0"}}, 0},
                 {"ro7", {{0, "0.7"}, {2, "3000000"}}, 1}),
        // A constant speed: 1 / 1.47 against the reaction distance's 1.466.
        BothWays(E, {"sp27", {{0, "40"}, {2, "3"}}, 1}, {"di9", {{1, "40"}, {2, "3"}}, 0}),
        // From rest at f g's: 35.32 and 21.9 against g over the speed unit.
        BothWays(M, {"sp11", {{1, "0.7"}, {2, "30"}}, 0},
                 {"df11", {{0, "0.7"}, {2, "0"}, {3, "30"}}, 1}),
        BothWays(M, {"sp11", {{1, "0.7"}, {2, "30"}}, 0},
                 {"df12", {{0, "0.7"}, {2, "0"}, {3, "30"}}, 1}),
        BothWays(E, {"sp21", {{1, "0.7"}, {2, "60"}}, 0},
                 {"df15", {{0, "0.7"}, {2, "0"}, {3, "60"}}, 1}),
        BothWays(E, {"sp21", {{1, "0.7"}, {2, "60"}}, 0},
                 {"df16", {{0, "0.7"}, {2, "0"}, {3, "60"}}, 1}),
        // Rollover: the simplified model against Navin's on level ground.
        BothWays(M, {"ro3", {{1, "5000"}, {2, "0.8"}, {3, "0.6"}}, 0},
                 {"ro1", {{1, "5000"}, {2, "0.6"}, {3, "0"}, {4, "0.8"}}, 0}),
        BothWays(E, {"ro4", {{1, "150"}, {2, "2.6"}, {3, "2"}}, 0},
                 {"ro2", {{1, "150"}, {2, "2"}, {3, "0"}, {4, "2.6"}}, 0}),
        // A level take-off against a vault launched level.
        BothWays(M, {"fa1", {{1, "200"}, {2, "2"}}, 0},
                 {"bi2", {{1, "200"}, {2, "0"}, {3, "2"}}, 0}),
        BothWays(M, {"fa1", {{1, "200"}, {2, "2"}}, 0},
                 {"mc2", {{1, "200"}, {2, "0"}, {3, "2"}}, 0}),
        BothWays(E, {"fa5", {{1, "60"}, {2, "6"}}, 0}, {"bi6", {{1, "60"}, {2, "0"}, {3, "6"}}, 0}),
        BothWays(E, {"fa5", {{1, "60"}, {2, "6"}}, 0}, {"mc6", {{1, "60"}, {2, "0"}, {3, "6"}}, 0}),
    };
    std::vector<Pair> pairs;
    for (const auto& group : groups)
        pairs.insert(pairs.end(), group.begin(), group.end());
    return pairs;
}

std::vector<std::string> KeysOf(const RelatedKey& related) {
    std::vector<std::string> keys;
    std::stringstream list(related.keys);
    for (std::string key; std::getline(list, key, ',');)
        keys.push_back(key.substr(key.find_first_not_of(' ')));
    return keys;
}

bool HoldsIn(const RelatedKey& related, Units units) {
    return related.offered == Offered::InBoth ||
           (related.offered == Offered::MetricOnly) == (units == Units::Metric);
}

const RelatedKey* Related(const std::string& note, const std::string& other, Units units) {
    const FormulaDefinition* formula = FindFormula(note);
    if (!formula)
        return nullptr;
    for (const RelatedKey& related : formula->notes.related)
        for (const std::string& key : KeysOf(related))
            if (key == other && HoldsIn(related, units))
                return &related;
    return nullptr;
}

// The systems a key's list rows offer it in.
std::set<Units> SystemsOf(const FormulaDefinition& formula) {
    std::set<Units> systems;
    for (const ListEntry& entry : formula.lists) {
        if (entry.offered != Offered::EnglishOnly)
            systems.insert(Units::Metric);
        if (entry.offered != Offered::MetricOnly)
            systems.insert(Units::English);
    }
    return systems;
}

// A number as written, and half a unit of its last digit.
struct Written {
    double value = 0;
    double halfLastDigit = 0;
};

double Value(std::string text) {
    if (!text.empty() && text.front() == '+')
        text.erase(0, 1);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    EXPECT_TRUE(error == std::errc() && end == text.data() + text.size()) << text;
    return value;
}

// A difference as a note states it: its last digit is the one it is held to.
Written Stated(const std::string& text) {
    const size_t point = text.find('.');
    const int decimals = point == std::string::npos ? 0 : static_cast<int>(text.size() - point - 1);
    return {Value(text), 0.5 * std::pow(10.0, -decimals)};
}

// A box "Calculate" wrote: four decimals, trailing zeros dropped, fewer where
// the nine characters of the box cut them.
Written Box(const std::string& text) {
    const int whole = static_cast<int>(std::min(text.find('.'), text.size()));
    const int decimals = std::max(0, std::min(4, static_cast<int>(kBoxLength) - whole - 1));
    return {Value(text), 0.5 * std::pow(10.0, -decimals)};
}

bool Typed(const Run& run, int slot) {
    for (const auto& [typedSlot, text] : run.typed)
        if (typedSlot == slot)
            return true;
    return false;
}

std::unique_ptr<Harness> Press(const Run& run, Units units, const Entries& carried = {}) {
    auto h = std::make_unique<Harness>();
    h->setUp(run.key, units).type(run.typed).type(carried);
    EXPECT_TRUE(h->controller.calculateEnabled()) << run.key << " " << unitsName(units);
    h->calculate();
    EXPECT_TRUE(h->ui.messages.empty()) << run.key << ": " << h->lastMessage();
    return h;
}

std::string Symbol(const Run& run, int slot, Units units) {
    return FindFormula(run.key)->panel.at(slot).symbol.in(units);
}

TEST(SamePhysicsPairs, EachStatedDifferenceIsTheOneTheKeysGive) {
    for (const Pair& pair : Pairs()) {
        SCOPED_TRACE(std::string(pair.note) + " about " + pair.other + " " + unitsName(pair.units));
        const RelatedKey* stated = Related(pair.note, pair.other, pair.units);
        ASSERT_NE(stated, nullptr) << "the note does not name the other key";

        const auto first = Press(pair.first, pair.units);
        Entries carried;
        if (pair.carriedFrom >= 0)
            carried.push_back({pair.carriedInto, first->box(pair.carriedFrom)});
        const auto second = Press(pair.second, pair.units, carried);
        const Written reference = Box(first->box(pair.first.read));
        const Written answer = Box(second->box(pair.second.read));
        ASSERT_NE(reference.value, 0);
        const double measured = (answer.value - reference.value) / reference.value * 100;

        // A box the program wrote is rounded to its last digit; one typed is exact.
        const double refError = Typed(pair.first, pair.first.read) ? 0 : reference.halfLastDigit;
        const double rounding = 100.0001 *
                                (answer.halfLastDigit +
                                 std::fabs(answer.value) * refError / std::fabs(reference.value)) /
                                std::fabs(reference.value);
        const Written percent = Stated(stated->percent);
        ASSERT_LT(rounding, 2 * percent.halfLastDigit)
            << "the boxes cannot resolve the stated digits: choose larger values";
        EXPECT_NEAR(measured, percent.value, percent.halfLastDigit + rounding)
            << first->box(pair.first.read) << " -> " << second->box(pair.second.read);

        // The note names its case: a chain by the values it was run with, a
        // ratio of constants as one that holds for any values.
        const std::string about = stated->about;
        const bool anyValues = about.find("any values") != std::string::npos;
        if (pair.carriedFrom < 0) {
            EXPECT_TRUE(anyValues) << about;
        }
        if (anyValues)
            continue;
        std::vector<std::string> named{first->box(pair.carriedFrom), second->box(pair.second.read)};
        for (const auto& [slot, text] : pair.first.typed)
            named.push_back(Symbol(pair.first, slot, pair.units) + " = " + text);
        for (const std::string& text : named)
            EXPECT_NE(about.find(text), std::string::npos) << text << " not in: " << about;
    }
}

TEST(SamePhysicsPairs, EveryRelatedKeyOfTheNotesHasItsRow) {
    std::set<std::tuple<std::string, std::string, Units>> rows;
    for (const Pair& pair : Pairs())
        rows.insert({pair.note, pair.other, pair.units});
    int named = 0;
    for (const FormulaDefinition& formula : AllFormulas())
        for (const RelatedKey& related : formula.notes.related)
            for (const std::string& other : KeysOf(related)) {
                ASSERT_NE(FindFormula(other), nullptr) << formula.key << " names " << other;
                for (Units units : SystemsOf(formula)) {
                    if (!HoldsIn(related, units))
                        continue;
                    ++named;
                    EXPECT_TRUE(rows.count({formula.key, other, units}))
                        << formula.key << " about " << other << " " << unitsName(units)
                        << " has no row";
                }
            }
    EXPECT_EQ(named, static_cast<int>(rows.size())) << "a row without its note";
}

TEST(SamePhysicsPairs, TheLinesSayKeyDifferenceAndWhyInTheirSystem) {
    const FormulaDefinition* sp34 = FindFormula("sp34");
    ASSERT_NE(sp34, nullptr);
    const std::vector<std::string> metric = RelatedLines(sp34->notes, Units::Metric);
    const std::vector<std::string> english = RelatedLines(sp34->notes, Units::English);
    ASSERT_EQ(metric.size(), 1u);
    ASSERT_EQ(english.size(), 1u);
    EXPECT_EQ(metric[0].rfind("sp31: +0.0125 % — its s from the same d and f", 0), 0u) << metric[0];
    EXPECT_EQ(english[0].rfind("sp32: −0.0618 % — its s from the same d and f", 0), 0u)
        << english[0];
    EXPECT_TRUE(RelatedLines(FindFormula("ra4")->notes, Units::Metric).empty());
}

} // namespace
} // namespace velquor::testing
