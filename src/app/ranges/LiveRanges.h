#pragma once

#include "app/logic/RangeEditing.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velquor {

class FormulasController;
class SettingsStore;

namespace plots {
struct HistogramPlot;
struct SensitivityPlot;
} // namespace plots

// The Ranges switch kept live: whenever the panel or a range changes, the
// analysis of the panel as it stands is asked for on a thread of its own;
// meanwhile the last complete answer stays shown, marked busy. The window
// forwards its changes here and shows view(); it holds no analysis itself.
class LiveRanges {
public:
    // `answerArrived` is called on the analysis thread when an answer is
    // ready; the owner then calls takeAnswer() on its own thread.
    LiveRanges(SettingsStore& settings, std::function<void()> answerArrived);
    ~LiveRanges();

    bool on() const;
    void setOn(bool on);
    const RowRange& row(int slot) const;
    void setRow(int slot, const RowRange& range);
    const std::string& threshold() const;
    void setThreshold(const std::string& text);
    const std::string& seed() const;
    void setSeed(const std::string& text);

    // Which rows offer an editor for the panel as it stands (see Ranges).
    std::vector<bool> editableRows(const FormulasController& controller) const;

    // After any change: forgets the rows of another formula, and asks for
    // the analysis when what it would be asked differs from the last request.
    void update(const FormulasController& controller);
    // Shows the answer that arrived when it answers the latest request (an
    // older one is dropped); returns whether the view changed.
    bool takeAnswer();
    // An analysis for the panel as it stands is running or waiting.
    bool busy() const;

    const RangesView& view() const { return view_; }
    const std::string& problem() const { return problem_; } // why nothing is asked
    // The charts of the first result of the shown answer, when it has them.
    std::optional<plots::HistogramPlot> histogram() const;
    std::optional<plots::SensitivityPlot> sensitivity() const;

    // What "Add to File" stores: the analysis of the panel as it stands as
    // one JSON object, the same members velquor-cli stores (computed here
    // when the shown answer is older than the panel); nullopt with Ranges off
    // or no range given.
    std::optional<std::string> jsonForFile(const FormulasController& controller);

private:
    struct Engine;
    std::unique_ptr<Engine> engine_;
    RangesView view_;
    std::string problem_;
    std::string resultUnit_; // of the panel as last updated
};

} // namespace velquor
