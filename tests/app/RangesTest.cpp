// The Ranges switch without the window: what each editor row turns into, which
// rows offer one, the analysis asked for, the texts shown, and the thread that
// keeps only the latest answer.
#include "app/logic/Ranges.h"
#include "app/logic/LatestAnalysis.h"
#include "app/logic/PanelState.h"
#include "app/ranges/LiveRanges.h"
#include "plots/Plots.h"
#include "support/SolveHarness.h"
#include "uncertainty/NumberFormat.h"
#include "uncertainty/Render.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>

namespace velquor::testing {
namespace {

using uncertainty::UncertaintyResult;

struct TextCase {
    RangeKind kind;
    const char* first;
    const char* second;
    const char* box;
    std::optional<std::string> text;
};

TEST(DistributionText, EachKindBecomesTheEnginesText) {
    // clang-format off
    const TextCase cases[] = {
        // kind                           first   second  box    text
        {RangeKind::UniformLowHigh,      "20",   "24",   "22",  "20..24"},
        {RangeKind::UniformPlusMinus,    "2",    "",     "22",  "±2"},
        {RangeKind::TriangularLowHigh,   "20",   "25",   "22",  "tri:20,22,25"},
        {RangeKind::TriangularPlusMinus, "0.05", "",     ".7",  "tri:0.65,0.7,0.75"},
        {RangeKind::NormalSd,            "0.5",  "",     "22",  "normal:22,0.5"},
        {RangeKind::UniformLowHigh,      "20",   "",     "22",  std::nullopt}, // no high end
        {RangeKind::UniformPlusMinus,    "",     "",     "22",  std::nullopt},
        {RangeKind::UniformPlusMinus,    "2",    "",     "",    std::nullopt}, // nothing to go around
    };
    // clang-format on
    for (const TextCase& c : cases)
        EXPECT_EQ(DistributionText({c.kind, c.first, c.second}, c.box), c.text)
            << InfoOf(c.kind).caption << " " << c.first;
}

std::unique_ptr<Harness> sp1(const std::string& d, const std::string& f) {
    auto h = std::make_unique<Harness>();
    h->setUp("sp1").type({{1, d}, {2, f}});
    return h;
}

TEST(Ranges, SwitchIsRememberedInTheSettings) {
    Harness h;
    EXPECT_FALSE(Ranges(h.settings).on());
    Ranges(h.settings).setOn(true);
    EXPECT_TRUE(Ranges(h.settings).on());
    Ranges(h.settings).setOn(false);
    EXPECT_FALSE(Ranges(h.settings).on());
}

TEST(Ranges, TheSolvedSlotAndResultBoxesOfferNoEditor) {
    auto h = sp1("22", "0.7");
    EXPECT_EQ(Ranges::EditableRows(h->controller), (std::vector<bool>{false, true, true}));
    // After "Calculate" the result in S is still the unknown, not an input.
    h->calculate();
    ASSERT_FALSE(h->box(0).empty());
    EXPECT_EQ(Ranges::EditableRows(h->controller), (std::vector<bool>{false, true, true}));
    // Typed by the user, S is an input and d the unknown.
    h->controller.changeBoxText(0, "60");
    h->controller.changeBoxText(1, "");
    EXPECT_EQ(Ranges::EditableRows(h->controller), (std::vector<bool>{true, false, true}));
}

TEST(Ranges, AskNamesTheVariedRowsSeedAndThreshold) {
    auto h = sp1("22", "0.7");
    Ranges ranges(h->settings);
    ranges.follow("sp1");
    EXPECT_FALSE(ranges.ask(h->controller).request) << "off: nothing is asked";
    ranges.setOn(true);
    EXPECT_FALSE(ranges.ask(h->controller).request) << "no range given yet";
    ranges.setRow(1, {RangeKind::UniformLowHigh, "20", "24"});
    ranges.setRow(2, {RangeKind::UniformPlusMinus, "0.05", ""});
    ranges.setThreshold("65");
    RangesAsk ask = ranges.ask(h->controller);
    ASSERT_TRUE(ask.request) << ask.problem;
    ASSERT_EQ(ask.request->varied.size(), 2u);
    EXPECT_EQ(ask.request->varied[1].distribution.low, 0.7 - 0.05);
    EXPECT_EQ(ask.request->monteCarlo->seed, 1u);
    EXPECT_EQ(ask.request->monteCarlo->samples, 100000);
    EXPECT_EQ(ask.request->monteCarlo->threshold->value, 65);
    // Choosing another formula forgets the rows and the threshold: a speed
    // limit means nothing to a drag factor.
    ranges.follow("sp1");
    EXPECT_EQ(ranges.threshold(), "65");
    ranges.follow("sp8");
    EXPECT_EQ(ranges.row(1), RowRange{});
    EXPECT_EQ(ranges.threshold(), "");
}

// The threshold is typed in the unit of the box "Calculate" will solve.
TEST(Ranges, TheThresholdsUnitIsTheSolvedBoxs) {
    auto h = sp1("22", "0.7");
    EXPECT_EQ(Ranges::ResultUnit(h->controller), "KPH");
    h->controller.changeBoxText(0, "60");
    h->controller.changeBoxText(1, "");
    EXPECT_EQ(Ranges::ResultUnit(h->controller), "m");
    h->controller.changeBoxText(1, "22");
    h->controller.changeBoxText(2, "");
    EXPECT_EQ(Ranges::ResultUnit(h->controller), "") << "f is a pure number";
}

TEST(Ranges, UnreadableEntriesAreNamedInPlainWords) {
    auto h = sp1("22", "0.7");
    Ranges ranges(h->settings);
    ranges.setOn(true);
    ranges.setRow(1, {RangeKind::UniformLowHigh, "24", "20"});
    EXPECT_NE(ranges.ask(h->controller).problem.find("The range of d cannot be read"),
              std::string::npos);
    ranges.setRow(1, {RangeKind::UniformLowHigh, "20", "24"});
    ranges.setThreshold("fast");
    EXPECT_EQ(ranges.ask(h->controller).problem, "The threshold \"fast\" is not a number.");
    ranges.setThreshold("");
    ranges.setSeed("-3");
    EXPECT_EQ(ranges.ask(h->controller).problem, "The seed must be a whole number from 0 up.");
    ranges.setSeed("18446744073709551616");
    EXPECT_EQ(ranges.ask(h->controller).problem, "The seed must be a whole number from 0 up.");
    // Every seed up to 2^64 - 1 is taken to the last digit (a double rounded
    // 2^63 + 1 and refused the largest).
    for (const std::uint64_t seed : {9223372036854775809u, 18446744073709551615u}) {
        ranges.setSeed(std::to_string(seed));
        const RangesAsk ask = ranges.ask(h->controller);
        ASSERT_TRUE(ask.request) << ask.problem;
        EXPECT_EQ(ask.request->monteCarlo->seed, seed);
    }
}

UncertaintyResult analyse(const Ranges& ranges, const FormulasController& controller) {
    RangesAsk ask = ranges.ask(controller);
    EXPECT_TRUE(ask.request) << ask.problem;
    return uncertainty::Analyse(*ask.request);
}

TEST(ViewOf, RangeWhereMedianAndProbability) {
    auto h = sp1("22", "0.7");
    Ranges ranges(h->settings);
    ranges.setOn(true);
    ranges.setRow(1, {RangeKind::UniformLowHigh, "20", "24"});
    ranges.setRow(2, {RangeKind::UniformLowHigh, "0.65", "0.75"});
    ranges.setThreshold("65");
    const UncertaintyResult result = analyse(ranges, h->controller);
    const RangesView view = ViewOf(result);
    ASSERT_EQ(view.outputs.size(), 1u);
    EXPECT_EQ(view.outputs[0].slot, 0);
    const OutputView& s = view.outputs[0];
    EXPECT_EQ(s.range, "57.5085 – 67.6701 KPH");
    EXPECT_EQ(s.rangeWhere, "lowest 57.5085 KPH at d = 20 m, f = 0.65\n"
                            "highest 67.6701 KPH at d = 24 m, f = 0.75");
    // Every figure as the engine found it, with the result's unit.
    const uncertainty::MonteCarloResult& mc = *result.outputs[0].monteCarlo;
    const auto percentile = [&mc](double percent) {
        for (const uncertainty::Percentile& p : mc.percentiles)
            if (p.percent == percent)
                return uncertainty::FormatValue(p.value);
        return std::string("missing");
    };
    EXPECT_EQ(s.monteCarlo, "s: median " + percentile(50) + " KPH, 95% " + percentile(2.5) + " – " +
                                percentile(97.5) + " KPH");
    const uncertainty::ThresholdResult& t = *mc.threshold;
    EXPECT_GT(t.high95, t.low95);
    ASSERT_EQ(mc.withoutAnswer, 0);
    EXPECT_EQ(s.probability, "P(s ≥ 65 KPH) = " + uncertainty::FormatPercent(t.probability) +
                                 " (95% confidence " + uncertainty::FormatPercent(t.low95) + " – " +
                                 uncertainty::FormatPercent(t.high95) + ", 100000 samples)");
    EXPECT_TRUE(view.warnings.empty());
}

// No sample reaches the threshold: the probability is 0, but its interval
// still reaches up to about 3.84 / 100,004 and is shown so.
TEST(ViewOf, AThresholdNoSampleReachesKeepsAnIntervalAboveNought) {
    auto h = sp1("22", "0.7");
    Ranges ranges(h->settings);
    ranges.setOn(true);
    ranges.setRow(1, {RangeKind::UniformLowHigh, "20", "24"});
    ranges.setThreshold("1000");
    const RangesView view = ViewOf(analyse(ranges, h->controller));
    ASSERT_EQ(view.outputs.size(), 1u);
    EXPECT_EQ(view.outputs[0].probability,
              "P(s ≥ 1000 KPH) = 0.00% (95% confidence 0.000% – 0.004%, 100000 samples)");
}

TEST(ViewOf, PartWithoutAnswerIsAnInlineWarning) {
    // Ss = √(Sc² − Se²): past Se = 30 there is no answer.
    Harness h;
    h.setUp("sp5", Units::Metric).type({{0, "30"}, {2, "25"}});
    Ranges ranges(h.settings);
    ranges.setOn(true);
    ranges.setRow(2, {RangeKind::UniformLowHigh, "20", "40"});
    ranges.setThreshold("10");
    const UncertaintyResult result = analyse(ranges, h.controller);
    const RangesView view = ViewOf(result);
    ASSERT_FALSE(view.warnings.empty());
    EXPECT_EQ(view.warnings[0].rfind("Part of the ranges has no answer: at ", 0), 0u)
        << view.warnings[0];
    EXPECT_NE(view.warnings[0].find("Cannot take the Sqare root of a negative number"),
              std::string::npos);
    // The probability counts only the samples that have an answer.
    const long long without = result.outputs[0].monteCarlo->withoutAnswer;
    ASSERT_GT(without, 0);
    ASSERT_EQ(view.outputs.size(), 1u);
    const std::string& probability = view.outputs[0].probability;
    const std::string counted = ", " + std::to_string(100000 - without) + " samples)";
    EXPECT_EQ(probability.substr(probability.size() - counted.size()), counted) << probability;
}

// Collects the answers of a LatestAnalysis as its thread delivers them.
struct Answers {
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<AnalysisAnswer> list;
    void add(AnalysisAnswer answer) {
        std::lock_guard<std::mutex> lock(mutex);
        list.push_back(std::move(answer));
        arrived.notify_all();
    }
    bool waitFor(std::uint64_t ticket) {
        std::unique_lock<std::mutex> lock(mutex);
        return arrived.wait_for(lock, std::chrono::seconds(30),
                                [&] { return !list.empty() && list.back().ticket == ticket; });
    }
};

TEST(LatestAnalysis, OnlyTheLatestOfAQuickSeriesIsAnsweredLast) {
    auto h = sp1("22", "0.7");
    Ranges ranges(h->settings);
    ranges.setOn(true);
    ranges.setRow(2, {RangeKind::UniformLowHigh, "0.65", "0.75"});
    Answers answers;
    std::uint64_t last = 0;
    {
        LatestAnalysis runner([&](AnalysisAnswer a) { answers.add(std::move(a)); });
        for (const char* high : {"25", "26", "27", "28", "29", "30"}) {
            ranges.setRow(1, {RangeKind::UniformLowHigh, "20", high});
            last = runner.submit(*ranges.ask(h->controller).request);
        }
        EXPECT_EQ(runner.latestTicket(), last);
        ASSERT_TRUE(answers.waitFor(last));
    }
    // Requests that waited behind a running one were replaced, not queued.
    EXPECT_LT(answers.list.size(), 6u);
    const AnalysisAnswer& final = answers.list.back();
    ASSERT_TRUE(final.result);
    EXPECT_EQ(ViewOf(*final.result).outputs[0].range.substr(0, 7), "57.5085");
    EXPECT_EQ(final.result->inputs[0].distribution.high, 30);
}

// The threads of this process, as the kernel lists them.
int threadsRunning() {
    const auto tasks = std::filesystem::directory_iterator("/proc/self/task");
    return static_cast<int>(std::distance(begin(tasks), end(tasks)));
}

// The window makes its runner as it opens; the thread waits for a request,
// and a runner never asked ends without one.
TEST(LatestAnalysis, StartsItsThreadWithTheFirstRequestOnly) {
    const int before = threadsRunning();
    {
        LatestAnalysis unused([](AnalysisAnswer) {});
        EXPECT_EQ(threadsRunning(), before);
    }
    auto h = sp1("22", "0.7");
    Answers answers;
    LatestAnalysis runner([&](AnalysisAnswer a) { answers.add(std::move(a)); });
    EXPECT_EQ(threadsRunning(), before);
    uncertainty::UncertaintyRequest request;
    request.formula = PanelBeforeCalculate(h->controller);
    request.varied.push_back({1, uncertainty::ParseDistribution("20..24", 22)});
    ASSERT_TRUE(answers.waitFor(runner.submit(request)));
    EXPECT_EQ(threadsRunning(), before + 1);
    ASSERT_TRUE(answers.list.back().result);
}

TEST(LatestAnalysis, AFailureIsAnsweredInWords) {
    auto h = sp1("22", "0.7");
    Answers answers;
    LatestAnalysis runner([&](AnalysisAnswer a) { answers.add(std::move(a)); });
    uncertainty::UncertaintyRequest request;
    request.formula = PanelBeforeCalculate(h->controller);
    request.formula.key = "zz9"; // no such formula
    request.varied.push_back({1, uncertainty::ParseDistribution("20..24", 22)});
    const std::uint64_t ticket = runner.submit(request);
    ASSERT_TRUE(answers.waitFor(ticket));
    EXPECT_FALSE(answers.list.back().result);
    EXPECT_NE(answers.list.back().failure.find("zz9"), std::string::npos);
}

} // namespace
} // namespace velquor::testing

namespace velquor::testing {
namespace {

// Counts the answers LiveRanges reports, for a test to wait on.
struct Arrivals {
    std::mutex mutex;
    std::condition_variable arrived;
    int count = 0;
    void add() {
        std::lock_guard<std::mutex> lock(mutex);
        ++count;
        arrived.notify_all();
    }
    bool waitFor(int n) {
        std::unique_lock<std::mutex> lock(mutex);
        return arrived.wait_for(lock, std::chrono::seconds(30), [&] { return count >= n; });
    }
};

TEST(LiveRanges, AnAnswerOvertakenByAChangeIsDropped) {
    auto h = sp1("22", "0.7");
    Arrivals arrivals;
    LiveRanges live(h->settings, [&] { arrivals.add(); });
    live.setOn(true);
    live.update(h->controller);
    live.setRow(1, {RangeKind::UniformLowHigh, "20", "24"});
    live.update(h->controller);
    EXPECT_TRUE(live.busy());
    ASSERT_TRUE(arrivals.waitFor(1));
    // The answer for 20..24 has arrived, but the user typed on before the
    // window took it: it is not shown, and the window stays busy.
    live.setRow(1, {RangeKind::UniformLowHigh, "20", "30"});
    live.update(h->controller);
    EXPECT_FALSE(live.takeAnswer());
    EXPECT_TRUE(live.view().outputs.empty());
    EXPECT_TRUE(live.busy());
    ASSERT_TRUE(arrivals.waitFor(2));
    ASSERT_TRUE(live.takeAnswer());
    EXPECT_FALSE(live.busy());
    ASSERT_EQ(live.view().outputs.size(), 1u);
    EXPECT_EQ(live.view().outputs[0].rangeWhere,
              "lowest 59.6794 KPH at d = 20 m\nhighest 73.0921 KPH at d = 30 m");
    // The threshold's unit is known with every view, with an answer or without.
    EXPECT_EQ(live.view().resultUnit, "KPH");
    EXPECT_TRUE(live.histogram().has_value());
    // Asking again for the same panel starts nothing new.
    live.update(h->controller);
    EXPECT_FALSE(live.busy());
    // Off: nothing is shown, nothing asked.
    live.setOn(false);
    live.update(h->controller);
    EXPECT_TRUE(live.view().outputs.empty());
    EXPECT_EQ(live.view().resultUnit, "KPH");
    EXPECT_FALSE(live.busy());
    EXPECT_FALSE(live.jsonForFile(h->controller));
}

} // namespace
} // namespace velquor::testing
