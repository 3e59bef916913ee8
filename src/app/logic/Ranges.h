#pragma once

#include "app/logic/RangeEditing.h"
#include "uncertainty/Analysis.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace velquor {

class FormulasController;
class SettingsStore;

// The distribution text the engine reads for a row whose box holds
// `boxText` ("20..24", "±2", "tri:20,22,24", "normal:22,0.5"); triangular
// takes the box's value as its mode, normal as its mean. nullopt when the row
// gives no range (its fields are empty) or the box is empty.
std::optional<std::string> DistributionText(const RowRange& range, const std::string& boxText);

// The analysis the window asks for, or why there is none (in plain words;
// empty when nothing is asked, as with no range given).
struct RangesAsk {
    std::optional<uncertainty::UncertaintyRequest> request;
    std::string problem;
};

// The "Ranges" switch and what the user gave with it: a range per entry row,
// the threshold and the Monte Carlo seed. The switch is remembered in the
// settings; the rows and the threshold belong to the formula they were typed for.
class Ranges {
public:
    explicit Ranges(SettingsStore& settings);

    bool on() const { return on_; }
    void setOn(bool on);

    // Forgets every row's range and the threshold when the chosen formula is
    // another one.
    void follow(const std::string& key);
    const RowRange& row(int slot) const;
    void setRow(int slot, const RowRange& range);

    const std::string& threshold() const { return threshold_; }
    void setThreshold(const std::string& text) { threshold_ = text; }
    const std::string& seed() const { return seed_; }
    void setSeed(const std::string& text) { seed_ = text; }

    // Per slot: whether the row offers a range editor: a visible entry box,
    // not a result box and not the slot "Calculate" will solve.
    static std::vector<bool> EditableRows(const FormulasController& controller);

    // The unit of the result the threshold is compared with: the box
    // "Calculate" will solve; empty when it has none.
    static std::string ResultUnit(const FormulasController& controller);

    RangesAsk ask(const FormulasController& controller) const;

private:
    SettingsStore& settings_;
    bool on_ = false;
    std::string key_;
    std::map<int, RowRange> rows_;
    std::string threshold_;
    std::string seed_ = "1";
};

// A text that differs between two requests exactly when their answers may:
// the window asks again only when it changes.
std::string RequestSignature(const uncertainty::UncertaintyRequest& request);

// The texts the window shows for an answer, in the engine's number formats.
RangesView ViewOf(const uncertainty::UncertaintyResult& result);

} // namespace velquor
