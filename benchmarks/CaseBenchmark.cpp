// The joint Monte Carlo of a case against its floor: a chain of five stored
// calculations over six case variables, 10^6 joint samples (target: under
// 2 s on one core, and within 5 times a hand-written loop of the same closed
// forms with the same generator and transforms).
//
//   A = sp1(d1, f)   B = sp1(d2, f)   C = sp4(Wa, Wb, A, B)
//   D = sp1(d3, f)   E = sp5(D, C)
#include "case/Bindings.h"
#include "case/CaseChain.h"
#include "case/JointAnalysis.h"
#include "formulas/Category.h"
#include "uncertainty/NumberFormat.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace velquor::cases {
namespace {

constexpr long long kSamples = 1000000;
constexpr double kSkid = 15.95; // sp1 metric: s = 15.95 √(d f)

struct Box {
    const char* symbol;
    const char* unit;
    const char* text; // a typed value, or "@..." for a binding
};

struct Chain {
    CaseData data;
    std::vector<CalculationRow> rows;

    // Stores one calculation: its bindings resolved as the command line
    // resolves them, its result from the nominal values.
    void add(const char* key, std::vector<Box> boxes, double result) {
        CalculationRow r;
        r.formulasRowId = static_cast<std::int64_t>(rows.size()) + 1;
        r.formulaKey = key;
        r.category = Category::SpeedMphKph.caption;
        for (std::size_t i = 0; i < boxes.size(); ++i)
            r.boxes[i] = {std::string(boxes[i].text), std::nullopt,  std::string(boxes[i].symbol),
                          std::string(boxes[i].unit), std::string(), false};
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            if (!IsBindingText(boxes[i].text))
                continue;
            const int slot = static_cast<int>(i);
            ResolvedBinding b = ResolveBinding(
                boxes[i].text, {slot, boxes[i].symbol, boxes[i].unit}, data, rows, r.formulasRowId);
            b.binding.record = r.formulasRowId;
            r.boxes[i].text = b.boxText;
            data.bindings.push_back(b.binding);
        }
        r.boxes[0].text = uncertainty::FormatValue(result);
        r.solvedSlots = {0};
        r.results = {result};
        rows.push_back(r);
    }
};

Chain fiveOverSix() {
    Chain c;
    c.data.variables = {
        {"d1", 1, 20, "m", "18..22", "", ""},        {"d2", 1, 10, "m", "9..11", "", ""},
        {"d3", 1, 5, "m", "4..6", "", ""},           {"f", 1, 0.7, "", "0.65..0.75", "", ""},
        {"Wa", 1, 1500, "kg", "1400..1600", "", ""}, {"Wb", 1, 1200, "kg", "1100..1300", "", ""}};
    const double a = kSkid * std::sqrt(20 * 0.7), b = kSkid * std::sqrt(10 * 0.7);
    const double cc = (a * 1500 + b * 1200) / 1500, d = kSkid * std::sqrt(5 * 0.7);
    const Box s{"s", "KPH", ""};
    c.add("sp1", {s, {"d", "m", "@d1"}, {"f", "", "@f"}}, a);
    c.add("sp1", {s, {"d", "m", "@d2"}, {"f", "", "@f"}}, b);
    c.add("sp4",
          {{"Sa", "KPH", ""},
           {"Wa", "kg", "@Wa"},
           {"Wb", "kg", "@Wb"},
           {"Saa", "KPH", "@1"},
           {"Sbb", "KPH", "@2"}},
          cc);
    c.add("sp1", {s, {"d", "m", "@d3"}, {"f", "", "@f"}}, d);
    c.add("sp5", {{"Sc", "KPH", ""}, {"Ss", "KPH", "@4"}, {"Se", "KPH", "@3"}},
          std::sqrt(d * d + cc * cc));
    return c;
}

// The engine: every sample drawn and every record evaluated in order, the
// answers kept per record as the analysis keeps them.
void BM_CaseJointSamplesEngine(benchmark::State& state) {
    const Chain c = fiveOverSix();
    const CaseChain chain = BuildCaseChain(c.data, c.rows);
    for (auto _ : state) {
        JointDraws draws(chain, c.data, 1);
        ChainEvaluator evaluator(chain);
        std::vector<std::vector<double>> kept(chain.steps.size());
        for (auto& k : kept)
            k.reserve(kSamples);
        std::vector<double> values;
        for (long long n = 0; n < kSamples; ++n) {
            draws.next(values);
            evaluator.run(values);
            for (std::size_t s = 0; s < kept.size(); ++s)
                if (evaluator.ok(static_cast<int>(s)))
                    kept[s].push_back(evaluator.output(static_cast<int>(s), 0));
        }
        benchmark::DoNotOptimize(kept);
    }
}
BENCHMARK(BM_CaseJointSamplesEngine)->Unit(benchmark::kMillisecond);

// The floor: the same closed forms written by hand, the same draws in the
// order the chain draws its inputs (d1, f, d2, Wa, Wb, d3).
void BM_CaseJointSamplesHandLoop(benchmark::State& state) {
    using uncertainty::ParseDistribution;
    const auto d1 = ParseDistribution("18..22", 20), f = ParseDistribution("0.65..0.75", 0.7),
               d2 = ParseDistribution("9..11", 10), wa = ParseDistribution("1400..1600", 1500),
               wb = ParseDistribution("1100..1300", 1200), d3 = ParseDistribution("4..6", 5);
    for (auto _ : state) {
        uncertainty::Sampler sampler(1);
        std::vector<std::vector<double>> kept(5);
        for (auto& k : kept)
            k.reserve(kSamples);
        for (long long n = 0; n < kSamples; ++n) {
            const double vd1 = sampler.draw(d1), vf = sampler.draw(f), vd2 = sampler.draw(d2),
                         vwa = sampler.draw(wa), vwb = sampler.draw(wb), vd3 = sampler.draw(d3);
            const double a = kSkid * std::sqrt(vd1 * vf), b = kSkid * std::sqrt(vd2 * vf);
            const double c = (b * vwb + a * vwa) / vwa, d = kSkid * std::sqrt(vd3 * vf);
            kept[0].push_back(a);
            kept[1].push_back(b);
            kept[2].push_back(c);
            kept[3].push_back(d);
            kept[4].push_back(std::sqrt(d * d + c * c));
        }
        benchmark::DoNotOptimize(kept);
    }
}
BENCHMARK(BM_CaseJointSamplesHandLoop)->Unit(benchmark::kMillisecond);

// Everything `case FILE analyse --mc 1000000 --result 5` does: the samples,
// every record's percentiles, moments and histogram, the exact range through
// the composed chain and the sensitivity to each variable.
void BM_CaseWholeJointAnalysis(benchmark::State& state) {
    const Chain c = fiveOverSix();
    const CaseChain chain = BuildCaseChain(c.data, c.rows);
    JointSettings settings;
    settings.monteCarlo.samples = kSamples;
    settings.monteCarlo.threshold = uncertainty::Threshold{true, 100};
    settings.result = 5;
    for (auto _ : state)
        benchmark::DoNotOptimize(AnalyseCase(chain, c.data, settings));
}
BENCHMARK(BM_CaseWholeJointAnalysis)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace velquor::cases

BENCHMARK_MAIN();
