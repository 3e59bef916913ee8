#pragma once

#include "uncertainty/Distribution.h"
#include "uncertainty/FormulaModel.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace velquor::uncertainty {

inline constexpr long long kDefaultSamples = 100000;
inline constexpr long long kMaxSamples = 10000000;
inline constexpr int kHistogramBins = 50;

struct VariedInput {
    int slot;
    Distribution distribution;
};

struct Threshold {
    bool atOrAbove = true; // --above X: P(result ≥ X); --below X: P(result ≤ X)
    double value = 0;
};

struct MonteCarloSettings {
    long long samples = kDefaultSamples;
    std::uint64_t seed = 1;
    std::optional<Threshold> threshold;
};

struct UncertaintyRequest {
    FormulaState formula; // the panel with the nominal texts typed
    std::vector<VariedInput> varied;
    std::optional<MonteCarloSettings> monteCarlo;
};

// --------------------------------------------------------------- results

struct InputSummary {
    int slot;
    std::string symbol;
    std::string unit;
    Distribution distribution;
    double nominal;
    bool angle;
};

// Values of the varied inputs, in the order of UncertaintyResult::inputs.
using InputValues = std::vector<double>;

struct RangeEndResult {
    double value = 0;
    InputValues at;
    bool proven = false;
    double provenBound = 0; // no value lies beyond this (below the low end, above the high)
    // Towards a pole inside the ranges the result passes any value on this
    // side; value and at are the farthest point reached, provenBound infinite.
    bool unbounded = false;
    bool stopped = false; // the search stopped at its limit before proving the end
};

struct RangeResult {
    bool hasAnswer = false; // some combination of the ranges has an answer
    RangeEndResult low, high;
    // A combination without an answer, and the message "Calculate" shows for it.
    std::optional<std::pair<InputValues, std::string>> withoutAnswer;
};

struct Percentile {
    double percent;
    double value;
};

struct ThresholdResult {
    Threshold threshold;
    double probability;
    double low95, high95; // Wilson score interval
};

struct MonteCarloResult {
    long long samples = 0;
    std::uint64_t seed = 1;
    long long withoutAnswer = 0;
    std::vector<Percentile> percentiles; // empty when no sample has an answer
    double mean = 0, sd = 0, min = 0, max = 0;
    std::optional<ThresholdResult> threshold;
    double histogramLow = 0, histogramHigh = 0;
    std::vector<long long> histogram; // kHistogramBins counts from low to high
};

struct SensitivityRow {
    int input = 0;                       // index into UncertaintyResult::inputs
    std::optional<double> atLow, atHigh; // the result at the input's ends, others nominal
    double share = 0;                    // swing² / Σ swing² (0 when an end has no answer)
    // The lowest and highest result over the input's whole range, the others
    // at their nominal values (over the part of the range that has an answer);
    // none when no value of the range has one.
    std::optional<double> lowest, highest;
    bool changeUnbounded = false; // a pole inside the input's range
    bool changeProven = true;     // both ends proven (or unbounded)
    // highest − lowest; none when unbounded or without an answer.
    std::optional<double> largestChange;
    // The first-order (variance-based) share of the Monte Carlo samples: the
    // part of the result's variance explained by this input alone; none
    // without Monte Carlo, or when the variance is 0.
    std::optional<double> firstOrderShare;
};

struct OutputResult {
    int slot = -1;
    std::string symbol;
    std::string unit;
    std::optional<double> nominal; // full precision; none when the nominal case has no answer
    RangeResult range;
    std::optional<MonteCarloResult> monteCarlo;
    std::vector<SensitivityRow> sensitivity;
    std::vector<std::string> warnings; // ill-conditioning, in plain words
};

// Everything an uncertainty analysis found, as plain data: the command line
// prints it, a calculation file can store it and "verify" can compare it.
struct UncertaintyResult {
    std::string key;
    std::vector<InputSummary> inputs;
    std::vector<OutputResult> outputs;  // empty when the rule shows a message
    std::optional<std::string> message; // the rule "Calculate" chooses shows this
    std::vector<std::string> notes;
    // Caveats of the whole analysis in plain words (a box's value outside
    // its own range).
    std::vector<std::string> warnings;
};

// The nominal text to type into the box of an input given only as a range text:
// its middle, mode or mean, fitted to the box's nine characters.
std::string NominalText(double value);

// Types the nominal of every varied input whose box is empty, and refuses a
// varied box that is a result box or the one "Calculate" solves
// (std::invalid_argument, naming the box).
FormulaState PrepareVariedPanel(const FormulaState& state, const std::vector<VariedInput>& varied);

UncertaintyResult Analyse(const UncertaintyRequest& request);

// The outputs at one combination of the varied inputs (in the request's
// order), evaluated as the range search evaluates them; none where the
// combination has no answer. Lets a stored end be checked at its own place.
std::optional<std::vector<double>> OutputsAt(const UncertaintyRequest& request,
                                             const InputValues& at);

} // namespace velquor::uncertainty
