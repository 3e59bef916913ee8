#pragma once

#include "case/CaseChain.h"
#include "case/Copula.h"
#include "uncertainty/Analysis.h"
#include "uncertainty/MonteCarlo.h"
#include "uncertainty/Random.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velquor::cases {

// The draws of one joint Monte Carlo: each sample draws every uncertain
// input once, in the chain's order of inputs, one uniform number each from
// the same generator the single-formula analysis uses; correlated inputs
// pass through a Gaussian copula (their uniforms made standard normals,
// correlated by the factor of their matrix, and taken back through each
// input's own distribution). Inputs without uncertainty keep their value.
class JointDraws {
public:
    // Fails with CorrelationError when the stated correlations cannot hold.
    JointDraws(const CaseChain& chain, const CaseData& data, std::uint64_t seed);
    void next(std::vector<double>& values);

private:
    struct Drawn {
        int input;
        uncertainty::Distribution distribution;
        int correlated = -1; // its row in the factor, -1 when independent
    };
    uncertainty::Sampler sampler_;
    std::vector<double> nominal_;
    std::vector<Drawn> drawn_;
    std::optional<CorrelationFactor> factor_;
    std::vector<double> z_, y_;
};

struct JointSettings {
    uncertainty::MonteCarloSettings monteCarlo; // its threshold applies to the chosen result
    std::optional<std::int64_t> result;         // the record whose result is chosen
};

// One output of one record over the samples.
struct RecordOutcome {
    std::int64_t record = 0;
    std::string key;
    int slot = 0;
    std::string symbol, unit;
    std::optional<double> nominal; // at the variables' values
    uncertainty::MonteCarloResult monteCarlo;
};

struct VariableSensitivity {
    int input = 0;
    std::optional<double> atLow, atHigh;   // the result at the input's ends, others at their values
    double share = 0;                      // swing² / Σ swing²
    std::optional<double> lowest, highest; // over the input's whole range alone
};

// The chosen result through the whole composed chain.
struct ChosenOutcome {
    std::int64_t record = 0;
    int outcome = 0; // its place in JointResult::outcomes
    uncertainty::RangeResult range;
    std::vector<int> rangeInputs; // the inputs RangeResult's points name, in order
    std::vector<VariableSensitivity> sensitivity;
};

struct JointResult {
    long long samples = 0;
    std::uint64_t seed = 1;
    std::vector<ChainInput> inputs;
    std::vector<CaseCorrelation> correlations;
    std::vector<RecordOutcome> outcomes; // per record, per output, in chain order
    std::optional<ChosenOutcome> chosen;
    std::vector<std::string> notes;
};

// Fails with std::invalid_argument when the chosen record is not in the
// chain, and with CorrelationError as JointDraws does.
JointResult AnalyseCase(const CaseChain& chain, const CaseData& data,
                        const JointSettings& settings);

} // namespace velquor::cases
