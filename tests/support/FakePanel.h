#pragma once

// A bare variable panel for driving the solver without the window's logic:
// boxes 0..n with their texts and enabled states, recording what is written
// and which value of each result a stored calculation keeps.
#include "formulas/Catalogue.h"
#include "solver/Calculation.h"

#include <string>
#include <utility>
#include <vector>

namespace velquor::testing {

struct FakePanel : CalculationHost {
    std::vector<std::string> texts;
    std::vector<bool> enabled;
    std::vector<std::string> symbols;
    std::vector<std::pair<std::string, std::string>> messages; // (title, text)
    std::vector<int> writes;
    ResultRecorder kept; // what a stored calculation keeps of the results

    explicit FakePanel(std::vector<std::string> boxTexts, std::vector<bool> boxEnabled = {})
        : texts(std::move(boxTexts)), enabled(std::move(boxEnabled)) {
        enabled.resize(texts.size(), true);
        symbols.resize(texts.size());
    }
    std::string boxText(int s) const override { return texts.at(s); }
    bool boxEnabled(int s) const override { return enabled.at(s); }
    std::string symbol(int s) const override { return symbols.at(s); }
    void writeBox(int s, const std::string& t) override {
        texts.at(s) = t;
        writes.push_back(s);
        kept.written(s, t);
    }
    void resultComputed(int s, double value) override { kept.told(s, value); }
    void showMessage(const std::string& text, const std::string& title) override {
        messages.emplace_back(title, text);
    }

    CalculationEnd solve(const std::string& key, Units units = Units::Metric,
                         SpeedMode mode = SpeedMode::MphKph, std::string surfaces = "") {
        CalculationRequest request{key, units, mode, std::move(surfaces),
                                   static_cast<int>(texts.size()) - 1};
        return Calculate(request, FindEquationBlock(key), *this);
    }
    std::string lastMessage() const { return messages.empty() ? "" : messages.back().second; }
};

} // namespace velquor::testing
