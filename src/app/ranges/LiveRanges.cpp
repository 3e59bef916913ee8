/*
 * Turns the panel's values and ranges into analysis requests and their answers into a view. The
 * setters only change the stored choices; update() then builds a request and submits it if its
 * signature is new. The analysis thread leaves its answer in a slot under a mutex and calls the
 * owner back, and takeAnswer() moves it into the view on the owner's thread. Two signatures, asked
 * and shown, tell whether the view is behind the panel.
 */
#include "app/ranges/LiveRanges.h"

#include "app/logic/FormulasController.h"
#include "app/logic/LatestAnalysis.h"
#include "app/logic/Ranges.h"
#include "plots/Plots.h"
#include "uncertainty/Render.h"

#include <mutex>

namespace velquor {

struct LiveRanges::Engine {
    Ranges ranges;
    std::string askedSignature; // the request last handed to the analysis thread
    std::string shownSignature; // the request the shown answer belongs to
    std::optional<uncertainty::UncertaintyResult> shown;

    // Written by the analysis thread, read by the owner's: under the mutex.
    std::mutex arrivedMutex;
    std::optional<AnalysisAnswer> arrived;

    LatestAnalysis analysis; // last: its thread stops before the rest goes

    Engine(SettingsStore& settings, std::function<void()> answerArrived)
        : ranges(settings), analysis([this, answerArrived](AnalysisAnswer answer) {
              {
                  // The inner block releases the mutex before the callback runs, so a callback
                  // that leads straight to takeAnswer() does not meet a lock still held. An answer
                  // nobody has taken yet is overwritten by the newer one.
                  std::lock_guard<std::mutex> lock(arrivedMutex);
                  arrived = std::move(answer);
              }
              answerArrived();
          }) {}
};

LiveRanges::LiveRanges(SettingsStore& settings, std::function<void()> answerArrived)
    : engine_(std::make_unique<Engine>(settings, std::move(answerArrived))) {}

// Defaulted here and not in the header because unique_ptr needs the complete Engine to delete it.
LiveRanges::~LiveRanges() = default;

bool LiveRanges::on() const {
    return engine_->ranges.on();
}

void LiveRanges::setOn(bool on) {
    engine_->ranges.setOn(on);
}

const RowRange& LiveRanges::row(int slot) const {
    return engine_->ranges.row(slot);
}

void LiveRanges::setRow(int slot, const RowRange& range) {
    engine_->ranges.setRow(slot, range);
}

const std::string& LiveRanges::threshold() const {
    return engine_->ranges.threshold();
}

void LiveRanges::setThreshold(const std::string& text) {
    engine_->ranges.setThreshold(text);
}

const std::string& LiveRanges::seed() const {
    return engine_->ranges.seed();
}

void LiveRanges::setSeed(const std::string& text) {
    engine_->ranges.setSeed(text);
}

std::vector<bool> LiveRanges::editableRows(const FormulasController& controller) const {
    return Ranges::EditableRows(controller);
}

void LiveRanges::update(const FormulasController& controller) {
    Engine& e = *engine_;
    e.ranges.follow(controller.selectedKey());
    const RangesAsk ask = e.ranges.ask(controller);
    problem_ = ask.problem;
    resultUnit_ = Ranges::ResultUnit(controller);
    view_.resultUnit = resultUnit_;
    if (!ask.request) {
        // Nothing to analyse: no range is shown rather than one for other values.
        e.askedSignature.clear();
        e.shownSignature.clear();
        e.shown.reset();
        view_ = {};
        view_.resultUnit = resultUnit_;
        return;
    }
    const std::string signature = RequestSignature(*ask.request);
    // Only the last request is compared: signatures A, A, B, A submit three times, the second A
    // being skipped.
    if (signature == e.askedSignature)
        return;
    e.askedSignature = signature;
    e.analysis.submit(*ask.request);
}

bool LiveRanges::takeAnswer() {
    Engine& e = *engine_;
    std::optional<AnalysisAnswer> answer;
    {
        std::lock_guard<std::mutex> lock(e.arrivedMutex);
        // The swap empties the slot, so an answer is taken at most once, and keeps the lock short.
        answer.swap(e.arrived);
    }
    // A newer request is on its way, or Ranges went off meanwhile.
    if (!answer || answer->ticket != e.analysis.latestTicket() || e.askedSignature.empty())
        return false;
    // Set for a failed analysis too, so that busy() ends although there is no result to show.
    e.shownSignature = e.askedSignature;
    e.shown = std::move(answer->result);
    view_ = e.shown ? ViewOf(*e.shown) : RangesView{};
    view_.resultUnit = resultUnit_;
    if (!e.shown)
        view_.warnings.push_back("No range for these values: " + answer->failure);
    return true;
}

bool LiveRanges::busy() const {
    return !engine_->askedSignature.empty() && engine_->askedSignature != engine_->shownSignature;
}

std::optional<plots::HistogramPlot> LiveRanges::histogram() const {
    const auto& shown = engine_->shown;
    if (!shown || shown->outputs.empty())
        return std::nullopt;
    return plots::HistogramOf(shown->outputs.front());
}

std::optional<plots::SensitivityPlot> LiveRanges::sensitivity() const {
    const auto& shown = engine_->shown;
    if (!shown || shown->outputs.empty())
        return std::nullopt;
    return plots::SensitivityOf(*shown, shown->outputs.front());
}

std::optional<std::string> LiveRanges::jsonForFile(const FormulasController& controller) {
    Engine& e = *engine_;
    const RangesAsk ask = e.ranges.ask(controller);
    if (!ask.request)
        return std::nullopt;
    std::optional<uncertainty::UncertaintyResult> result;
    // The shown result is reused only if it belongs to the panel as it stands now. Otherwise, also
    // after a failed analysis, the request is analysed on the calling thread, which waits for it.
    if (e.shown && e.shownSignature == RequestSignature(*ask.request)) {
        result = e.shown;
    } else {
        try {
            result = uncertainty::Analyse(*ask.request);
        } catch (const std::exception&) {
            return std::nullopt; // the inline warning already says why there is no range
        }
    }
    return "{" + uncertainty::RenderJsonMembers(*result) + "}";
}

} // namespace velquor
