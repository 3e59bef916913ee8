// The window's live ranges: from a value typed into a box to the updated
// result on the analysis thread (the range and a 100,000-sample Monte Carlo),
// for sp1, mo2 and da7 (target: under 0.2 s each), beside a floor: sp1's
// formula evaluated 100,000 times by a hand-written loop with the same draws.
#include "app/logic/FormulasController.h"
#include "app/logic/LatestAnalysis.h"
#include "app/logic/Ranges.h"
#include "app/logic/ScriptedUserInterface.h"
#include "settings/SettingsStore.h"
#include "uncertainty/Random.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <map>
#include <mutex>

namespace velquor {
namespace {

struct LiveCase {
    const char* key;
    Category category;
    std::map<int, std::string> typed;                // boxes that keep their value
    std::map<int, std::pair<double, double>> varied; // low and high, the value between
};

const LiveCase kCases[] = {
    {"sp1", Category::SpeedMphKph, {}, {{1, {20, 24}}, {2, {0.65, 0.75}}}},
    {"mo2",
     Category::Momentum,
     {},
     {{2, {38, 42}},
      {3, {33, 37}},
      {4, {1450, 1550}},
      {5, {1150, 1250}},
      {6, {25, 35}},
      {7, {55, 65}},
      {8, {8, 12}}}},
    {"da7",
     Category::DamageCrush,
     {{1, "40"}},
     {{2, {760, 840}},
      {3, {140, 160}},
      {4, {19, 21}},
      {5, {24, 26}},
      {6, {28, 32}},
      {7, {28, 32}},
      {8, {24, 26}},
      {9, {19, 21}},
      {10, {-5, 10}}}},
};

std::string text(double x) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", x);
    return buffer;
}

// Waits on the benchmark's thread for the answer the analysis thread gives.
struct AnswerWait {
    std::mutex mutex;
    std::condition_variable arrived;
    std::uint64_t lastTicket = 0;
    void deliver(const AnalysisAnswer& answer) {
        std::lock_guard<std::mutex> lock(mutex);
        lastTicket = answer.ticket;
        arrived.notify_all();
    }
    void waitFor(std::uint64_t ticket) {
        std::unique_lock<std::mutex> lock(mutex);
        arrived.wait(lock, [&] { return lastTicket == ticket; });
    }
};

void BM_ValueTypedToUpdatedResult(benchmark::State& state) {
    const LiveCase& c = kCases[state.range(0)];
    ScriptedUserInterface ui;
    MemorySettingsStore settings;
    FormulasController controller(ui, settings);
    controller.selectCategory(c.category);
    controller.selectMeasurement(Units::Metric);
    controller.chooseFormula(c.key);
    Ranges ranges(settings);
    ranges.setOn(true);
    ranges.follow(c.key);
    for (const auto& [slot, value] : c.typed)
        controller.changeBoxText(slot, value);
    for (const auto& [slot, ends] : c.varied) {
        controller.changeBoxText(slot, text((ends.first + ends.second) / 2));
        ranges.setRow(slot, {RangeKind::UniformLowHigh, text(ends.first), text(ends.second)});
    }
    AnswerWait wait;
    LatestAnalysis runner([&](AnalysisAnswer answer) { wait.deliver(answer); });
    // Each change types another value into the first varied box, as a user
    // trying two readings of a measurement would.
    const auto& [firstSlot, firstEnds] = *c.varied.begin();
    const std::string values[2] = {
        text(firstEnds.first + 0.4 * (firstEnds.second - firstEnds.first)),
        text(firstEnds.first + 0.6 * (firstEnds.second - firstEnds.first))};
    long long changes = 0;
    for (auto _ : state) {
        controller.changeBoxText(firstSlot, values[changes++ % 2]);
        const RangesAsk ask = ranges.ask(controller);
        if (!ask.request) {
            state.SkipWithError(ask.problem.c_str());
            break;
        }
        wait.waitFor(runner.submit(*ask.request));
    }
    state.SetLabel(std::string(c.key) + ", " + std::to_string(c.varied.size()) +
                   " inputs, 100000 samples");
}
BENCHMARK(BM_ValueTypedToUpdatedResult)
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The floor: sp1's closed form written by hand over the same 100,000 draws.
void BM_Sp1HandLoop100k(benchmark::State& state) {
    const auto distance = uncertainty::ParseDistribution("20..24", std::nullopt);
    const auto drag = uncertainty::ParseDistribution("0.65..0.75", std::nullopt);
    for (auto _ : state) {
        uncertainty::Sampler sampler(1);
        std::vector<double> speeds;
        speeds.reserve(uncertainty::kDefaultSamples);
        for (long long i = 0; i < uncertainty::kDefaultSamples; ++i) {
            const double d = sampler.draw(distance);
            const double f = sampler.draw(drag);
            speeds.push_back(15.95 * std::sqrt(d * f));
        }
        benchmark::DoNotOptimize(speeds);
    }
}
BENCHMARK(BM_Sp1HandLoop100k)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace velquor

BENCHMARK_MAIN();
