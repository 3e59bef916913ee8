/*
 * Packs a joint analysis so that it can be repeated, and later repeats it to see whether the same
 * text comes out. StoredFormOf keeps the settings, record ids, correlations and JSON;
 * RunAgainDiffers rebuilds the chain from them, runs AnalyseCase with the same seed and compares.
 * Both texts come from jsonWithoutNotes, so a changed note cannot count as a difference.
 */
#include "case/StoredAnalyses.h"

#include "case/JointRender.h"

#include <algorithm>
#include <stdexcept>

namespace velquor::cases {

namespace {

// How much of each text a difference shows on either side of it.
constexpr std::size_t kShownAround = 24;

// Works on a copy, so the caller's result keeps its notes; the text still carries an empty notes
// list.
std::string jsonWithoutNotes(JointResult result) {
    result.notes.clear();
    return JointResultJson(result);
}

// At 100 this gives characters 76 to 123, at 10 characters 0 to 47. The start must not lie past
// the end of the text, or substr throws std::out_of_range.
std::string excerpt(const std::string& text, std::size_t at) {
    const std::size_t from = at > kShownAround ? at - kShownAround : 0;
    return text.substr(from, 2 * kShownAround);
}

} // namespace

StoredAnalysis StoredFormOf(const CaseChain& chain, const JointSettings& settings,
                            const JointResult& result) {
    StoredAnalysis stored;
    stored.samples = settings.monteCarlo.samples;
    stored.seed = settings.monteCarlo.seed;
    stored.result = settings.result;
    if (settings.monteCarlo.threshold) {
        stored.atOrAbove = settings.monteCarlo.threshold->atOrAbove;
        stored.threshold = settings.monteCarlo.threshold->value;
    }
    // Kept in chain order; RunAgainDiffers uses these ids to pick its rows and their number to
    // check the rebuilt chain.
    for (const ChainStep& step : chain.steps)
        stored.records.push_back(step.record);
    stored.correlations = result.correlations;
    stored.json = jsonWithoutNotes(result);
    return stored;
}

std::optional<std::string> RunAgainDiffers(const CaseData& data,
                                           const std::vector<CalculationRow>& rows,
                                           const StoredAnalysis& stored) {
    // The case as the analysis saw it: its records, whatever superseded
    // them since, and its correlations, whatever was stated since.
    CaseData then = data;
    then.supersessions.clear();
    then.correlations = stored.correlations;
    std::vector<CalculationRow> used;
    for (const CalculationRow& row : rows)
        if (std::count(stored.records.begin(), stored.records.end(), row.formulasRowId))
            used.push_back(row);
    JointSettings settings;
    settings.monteCarlo.samples = stored.samples;
    settings.monteCarlo.seed = stored.seed;
    settings.result = stored.result;
    // Asks whether a side was stored, not which one: a stored false still sets a threshold.
    if (stored.atOrAbove)
        settings.monteCarlo.threshold = uncertainty::Threshold{*stored.atOrAbove, stored.threshold};
    std::string now;
    try {
        const CaseChain chain = BuildCaseChain(then, used);
        // Stops before any samples are drawn when, say, a record has gone from the rows. Only the
        // number of steps is compared here; records in another order show up in the text instead.
        if (chain.steps.size() != stored.records.size())
            return std::string("its records no longer make the same chain");
        now = jsonWithoutNotes(AnalyseCase(chain, then, settings));
    } catch (const std::exception& e) {
        return std::string("it does not run again: ") + e.what();
    }
    if (now == stored.json)
        return std::nullopt;
    // The four-iterator mismatch stops at the end of the shorter text. If one text is the
    // beginning of the other, this is the shorter one's length, which excerpt can still take for
    // both. Positions count from 0.
    const auto at = static_cast<std::size_t>(
        std::mismatch(now.begin(), now.end(), stored.json.begin(), stored.json.end()).first -
        now.begin());
    return "run again it differs, first at character " + std::to_string(at) + ": stored \"" +
           excerpt(stored.json, at) + "\", now \"" + excerpt(now, at) + "\"";
}

} // namespace velquor::cases
