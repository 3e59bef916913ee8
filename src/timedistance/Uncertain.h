#pragma once

#include "timedistance/Avoidance.h"
#include "uncertainty/Analysis.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velquor::timedistance {

// One answer of the analysis as a number (base units), when it has one.
struct AnswerKind {
    const char* name; // "highest_stopping_speed"
    std::optional<double> (*of)(const Answers&);
};
const std::vector<AnswerKind>& NumericAnswers();

// How much of an answer's spread one uncertain parameter gives.
struct Share {
    std::string member;
    // The answer with the parameter at its low and high end, the others at
    // their nominal values, and (swing)² over the sum of every parameter's.
    std::optional<double> atLow, atHigh;
    double swingShare = 0;
    // The part of the Monte Carlo variance this parameter explains alone.
    std::optional<double> firstOrderShare;
};

struct AnswerSpread {
    std::string name;
    uncertainty::MonteCarloResult monteCarlo; // percentiles, mean, extremes
    std::vector<Share> shares;                // largest swing first
};

struct Probability {
    long long count = 0, samples = 0;
    double value = 0;
    double low95 = 0, high95 = 0; // Wilson score interval
};

// The 2.5 and 97.5 percentiles of a road user's position and speed at each
// time of a grid, over the first samples of the run.
struct Band {
    std::vector<double> times;
    std::vector<double> positionLow, positionHigh, speedLow, speedHigh;
};
inline constexpr long long kBandSamples = 2000;
inline constexpr int kBandTimes = 160;

struct UncertainAnalysis {
    long long samples = 0;
    std::uint64_t seed = 1;
    long long withoutAnswer = 0; // draws no motion fits (a skid longer than the speed allows)
    std::vector<AnswerSpread> answers;
    // At the alternative speed: stops before the conflict point; does not
    // stop but arrives after the other user has cleared; either.
    std::optional<Probability> stops, otherClears, avoided;
    std::vector<Band> bands; // per road user, for the diagrams
};

// Draws every uncertain parameter (in Parameters' order) for each sample and
// works the scenario again. The same seed gives the same figures everywhere.
UncertainAnalysis RunMonteCarlo(const Scenario& scenario, long long samples, std::uint64_t seed);

} // namespace velquor::timedistance
