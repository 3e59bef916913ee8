#pragma once

// The two kinds of table row the formula families are tested with: one press
// of "Calculate" on a panel set up the way a user does it, and one slot's
// captions right after the set-up. Each family keeps only its table.
#include "support/SolveHarness.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace velquor::testing {

using Entries = std::vector<std::pair<int, std::string>>;

// What a shown message does to the calculation. An error stops it and leaves
// "Calculate" enabled; a message rule that only ends its block lets the
// finishing steps run, which disable "Calculate" as after any result.
enum class AfterMessage { Stops, Finishes };

// What the user sees after one press of "Calculate".
struct SolveCase {
    const char* name;
    const char* key;
    Units units;
    Entries entries;          // typed in this order, each box left after typing
    Entries expected;         // boxes and the texts they must hold afterwards ("" for empty)
    const char* message = ""; // the one message shown, "" for none
    std::optional<Category> category = std::nullopt; // none: the key's home
    const char* title = "Velquor";
    AfterMessage afterMessage = AfterMessage::Stops;
    friend void PrintTo(const SolveCase& c, std::ostream* os) { *os << c.name; }
};

inline void ExpectSolved(const SolveCase& c) {
    auto h = Solve(c.key, c.units, c.entries, c.category);
    for (const auto& [slot, text] : c.expected)
        EXPECT_EQ(h->box(slot), text) << "box " << slot;
    const bool shown = *c.message != '\0';
    EXPECT_EQ(h->controller.calculateEnabled(), shown && c.afterMessage == AfterMessage::Stops)
        << "\"Calculate\" enabled afterwards";
    if (!shown) {
        EXPECT_TRUE(h->ui.messages.empty()) << h->lastMessage();
        return;
    }
    ASSERT_EQ(h->ui.messages.size(), 1u) << h->lastMessage();
    EXPECT_EQ(h->ui.messages[0].text, c.message);
    EXPECT_EQ(h->ui.messages[0].title, c.title);
}

// One slot of the panel right after the formula is chosen.
struct CaptionCase {
    const char* name;
    const char* key;
    Units units;
    int lastSlot;
    int slot;
    const char* symbol;
    const char* description;
    const char* unit;
    bool resultBox;    // disabled, on the information background
    std::optional<Category> category = std::nullopt; // none: the key's home
    int helpTopic = 0; // the help topic the set-up opens, 0 for none
    friend void PrintTo(const CaptionCase& c, std::ostream* os) { *os << c.name; }
};

inline void ExpectCaptions(const CaptionCase& c) {
    Harness h;
    h.setUp(c.key, c.units, c.category);
    ASSERT_EQ(h.controller.lastSlot(), c.lastSlot);
    const PanelRow& row = h.controller.rows().at(c.slot);
    EXPECT_EQ(row.symbol, c.symbol);
    EXPECT_EQ(row.description, c.description);
    EXPECT_EQ(row.unit, c.unit);
    EXPECT_EQ(row.enabled, !c.resultBox);
    EXPECT_EQ(row.infoBackground, c.resultBox);
    EXPECT_EQ(row.text, "");
    const std::vector<int> topics =
        c.helpTopic ? std::vector<int>{c.helpTopic} : std::vector<int>{};
    EXPECT_EQ(h.ui.helpTopics, topics);
}

// Names each instantiated row after its case.
struct RowName {
    template <class Case> std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        return info.param.name;
    }
};

} // namespace velquor::testing
