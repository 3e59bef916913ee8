// The uncertainty engine against its floors:
//  - the range of formulas with up to 9 varied inputs (target: under 0.2 s each);
//  - the worst range of the whole catalogue, every formula with each entry box
//    solved in turn and up to 10 of its inputs varied, narrow and wide (target:
//    under 0.2 s of CPU);
//  - Monte Carlo of 10^6 samples of sp1 (target: under 1 s, and within 5 times
//    a hand-written loop that evaluates the same closed form with the same
//    generator and transforms);
//  - a `velquor-cli solve` process against a bare QCoreApplication process
//    (target: at most 1.5 times).
#include "app/logic/FormulasController.h"
#include "app/logic/ScriptedUserInterface.h"
#include "settings/SettingsStore.h"
#include "uncertainty/Analysis.h"
#include "uncertainty/InputKinds.h"
#include "uncertainty/MonteCarlo.h"
#include "uncertainty/Random.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <sstream>

extern char** environ;

namespace velquor::uncertainty {
namespace {

// The panel of a formula with these boxes typed, as the command line sets it up.
FormulaState panel(const std::string& key, const Category& category,
                   const std::map<int, std::string>& typed) {
    ScriptedUserInterface ui;
    MemorySettingsStore settings;
    FormulasController controller(ui, settings);
    controller.selectCategory(category);
    controller.selectMeasurement(Units::Metric);
    controller.chooseFormula(key);
    for (const auto& [slot, text] : typed)
        controller.changeBoxText(slot, text);
    FormulaState state{key, Units::Metric, controller.speedMode(), "", {}};
    for (const PanelRow& row : controller.rows()) {
        if (!row.visible)
            break;
        state.boxes.push_back({row.symbol, row.unit, row.text, !row.enabled});
    }
    return state;
}

struct RangeCase {
    const char* key;
    Category category;
    std::map<int, std::string> typed;
    std::map<int, const char*> varied;
};

const std::vector<RangeCase>& rangeCases() {
    static const std::vector<RangeCase> cases = {
        {"sp1", Category::SpeedMphKph, {}, {{1, "20..24"}, {2, "0.65..0.75"}}},
        {"sp12", Category::SpeedMphKph, {{2, "50"}, {3, "30"}}, {{1, "30..60"}}}, // lowest inside
        {"sp12", Category::SpeedMphKph, {}, {{1, "40..50"}, {2, "60..70"}, {3, "-10..20"}}},
        {"mo2",
         Category::Momentum,
         {},
         {{2, "38..42"},
          {3, "33..37"},
          {4, "1450..1550"},
          {5, "1150..1250"},
          {6, "25..35"},
          {7, "55..65"},
          {8, "8..12"}}},
        {"mo10",
         Category::Momentum,
         {{2, "20"}, {3, "90"}},
         {{1, "10..30"}}}, // partly without an answer
        {"di8",
         Category::Distance,
         {},
         {{1, "19..21"},
          {2, "14..16"},
          {3, "2.8..3.2"},
          {4, "0.65..0.75"},
          {5, "4.8..5.2"},
          {6, "4.3..4.7"},
          {7, "9.5..10.5"}}},
        {"ph1",
         Category::Photogrammetry,
         {{11, "6"}},
         {{2, "1.9..2.1"},
          {3, "2.9..3.1"},
          {4, "0.9..1.1"},
          {5, "1.9..2.1"},
          {6, "2.9..3.1"},
          {7, "-0.1..0.1"},
          {8, "-0.1..0.1"},
          {9, "3.9..4.1"},
          {10, "4.9..5.1"}}},
        {"da7",
         Category::DamageCrush,
         {{1, "40"}},
         {{2, "760..840"},
          {3, "140..160"},
          {4, "19..21"},
          {5, "24..26"},
          {6, "28..32"},
          {7, "28..32"},
          {8, "24..26"},
          {9, "19..21"},
          {10, "-5..10"}}},
        {"cm3",
         Category::CenterOfMass,
         {},
         {{1, "0.3..0.32"},
          {2, "2.6..2.8"},
          {3, "700..760"},
          {4, "680..700"},
          {5, "0.9..1.1"},
          {6, "1400..1500"}}},
    };
    return cases;
}

void BM_Range(benchmark::State& state) {
    const RangeCase& c = rangeCases()[state.range(0)];
    UncertaintyRequest request{panel(c.key, c.category, c.typed), {}, std::nullopt};
    for (const auto& [slot, spec] : c.varied)
        request.varied.push_back({slot, ParseDistribution(spec, std::nullopt)});
    for (auto _ : state)
        benchmark::DoNotOptimize(Analyse(request));
    state.SetLabel(std::string(c.key) + ", " + std::to_string(c.varied.size()) + " inputs");
}
BENCHMARK(BM_Range)->DenseRange(0, 8)->Unit(benchmark::kMillisecond);

// Every listed formula in both systems, each entry box left empty in turn (and
// the result boxes solved), the others typed with plausible values and up to
// 10 of them varied by ±`spread` of their value.
std::vector<UncertaintyRequest> catalogueRequests(double spread) {
    std::vector<UncertaintyRequest> requests;
    for (Units units : {Units::Metric, Units::English}) {
        for (const Category& category : kCategories) {
            ScriptedUserInterface listUi;
            MemorySettingsStore listSettings;
            FormulasController lister(listUi, listSettings);
            lister.selectCategory(category);
            lister.selectMeasurement(units);
            for (const FormulaListItem& item : lister.formulaList()) {
                ScriptedUserInterface ui;
                ui.answers.push_back("3");
                MemorySettingsStore settings;
                FormulasController c(ui, settings);
                c.selectCategory(category);
                c.selectMeasurement(units);
                c.chooseFormula(item.key);
                std::vector<int> entries;
                bool resultBoxes = false;
                for (std::size_t i = 0; i < c.rows().size() && c.rows()[i].visible; ++i) {
                    if (c.rows()[i].enabled)
                        entries.push_back(static_cast<int>(i));
                    else
                        resultBoxes = true;
                }
                std::vector<int> empties = entries;
                if (resultBoxes)
                    empties.push_back(-1);
                for (int empty : empties) {
                    for (int box : entries)
                        c.changeBoxText(box, "");
                    FormulaState blank{item.key, units, c.speedMode(), c.surfaces(), {}};
                    for (const PanelRow& row : c.rows()) {
                        if (!row.visible)
                            break;
                        blank.boxes.push_back({row.symbol, row.unit, row.text, !row.enabled});
                    }
                    std::vector<VariedInput> varied;
                    for (int box : entries) {
                        if (box == empty)
                            continue;
                        const bool angle = IsAngleInput(blank, box);
                        const double x = angle ? 10 + 7 * box : 2 + 1.5 * box;
                        std::ostringstream text, halfWidth;
                        text << x;
                        c.changeBoxText(box, text.str());
                        halfWidth << (angle ? 40 * spread : std::fabs(x) * spread);
                        if (varied.size() < 10)
                            varied.push_back({box, ParseDistribution("±" + halfWidth.str(), x)});
                    }
                    if (!c.calculateEnabled() || varied.empty())
                        continue;
                    FormulaState state{item.key, units, c.speedMode(), c.surfaces(), {}};
                    for (const PanelRow& row : c.rows()) {
                        if (!row.visible)
                            break;
                        state.boxes.push_back({row.symbol, row.unit, row.text, !row.enabled});
                    }
                    requests.push_back({state, varied, std::nullopt});
                }
            }
        }
    }
    return requests;
}

double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec + 1e-9 * t.tv_nsec;
}

// The slowest range of the catalogue: the benchmark's time is the whole sweep;
// the counter worst_ms is the slowest single analysis (ranges and
// sensitivity, no Monte Carlo), named in the label with its count of inputs.
void BM_RangeCatalogueWorst(benchmark::State& state) {
    const double spread = state.range(0) / 100.0;
    const std::vector<UncertaintyRequest> requests = catalogueRequests(spread);
    double worst = 0;
    long slow = 0; // analyses over 0.2 s
    std::string worstCase;
    for (auto _ : state) {
        for (const UncertaintyRequest& request : requests) {
            const double start = cpuSeconds();
            try {
                benchmark::DoNotOptimize(Analyse(request));
            } catch (const std::exception&) {
                continue; // a rule the engine does not model
            }
            const double seconds = cpuSeconds() - start;
            if (seconds > 0.2) {
                ++slow;
                if (std::getenv("VELQUOR_BENCHMARK_LIST_SLOW"))
                    std::fprintf(stderr, "%.3f s: %s %s, %zu varied\n", seconds,
                                 request.formula.key.c_str(),
                                 request.formula.units == Units::Metric ? "metric" : "english",
                                 request.varied.size());
            }
            if (seconds > worst) {
                worst = seconds;
                std::ostringstream name;
                name << request.formula.key
                     << (request.formula.units == Units::Metric ? " metric, " : " english, ")
                     << request.varied.size() << " varied ±" << state.range(0) << "%";
                worstCase = name.str();
            }
        }
    }
    state.counters["analyses"] = static_cast<double>(requests.size());
    state.counters["worst_ms"] = 1000 * worst;
    state.counters["over_200ms"] = static_cast<double>(slow);
    state.SetLabel("worst: " + worstCase);
}
BENCHMARK(BM_RangeCatalogueWorst)->Arg(5)->Arg(50)->Unit(benchmark::kMillisecond)->Iterations(1);

constexpr long long kSamples = 1000000;
const Distribution kDistance = ParseDistribution("20..24", std::nullopt);
const Distribution kDrag = ParseDistribution("0.65..0.75", std::nullopt);

// The engine: sp1's compiled rule, drawing and evaluating every sample.
void BM_MonteCarloSp1Engine(benchmark::State& state) {
    FormulaState sp1 = panel("sp1", Category::SpeedMphKph, {{1, "22"}, {2, "0.7"}});
    FormulaModel model = BuildFormulaModel(sp1);
    MonteCarloSettings settings{kSamples, 1, std::nullopt};
    for (auto _ : state)
        benchmark::DoNotOptimize(
            DrawSamples(model.program, model.values, {1, 2}, {kDistance, kDrag}, settings));
}
BENCHMARK(BM_MonteCarloSp1Engine)->Unit(benchmark::kMillisecond);

// The floor: the same closed form written by hand, the same draws.
void BM_MonteCarloSp1HandLoop(benchmark::State& state) {
    for (auto _ : state) {
        Sampler sampler(1);
        std::vector<double> speeds;
        speeds.reserve(kSamples);
        for (long long i = 0; i < kSamples; ++i) {
            double d = sampler.draw(kDistance);
            double f = sampler.draw(kDrag);
            speeds.push_back(15.95 * std::sqrt(d * f));
        }
        benchmark::DoNotOptimize(speeds);
    }
}
BENCHMARK(BM_MonteCarloSp1HandLoop)->Unit(benchmark::kMillisecond);

// Everything the command line does for --mc 1000000: the range, the samples,
// percentiles, moments, histogram and sensitivity.
void BM_MonteCarloSp1WholeAnalysis(benchmark::State& state) {
    UncertaintyRequest request{panel("sp1", Category::SpeedMphKph, {}),
                               {{1, kDistance}, {2, kDrag}},
                               MonteCarloSettings{kSamples, 1, Threshold{true, 65}}};
    for (auto _ : state)
        benchmark::DoNotOptimize(Analyse(request));
}
BENCHMARK(BM_MonteCarloSp1WholeAnalysis)->Unit(benchmark::kMillisecond);

void runProcess(benchmark::State& state, std::vector<std::string> arguments) {
    std::vector<char*> argv;
    for (std::string& a : arguments)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet; // what the process prints is not measured
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    double childSeconds = 0;
    for (auto _ : state) {
        pid_t pid = 0;
        if (posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), environ) != 0) {
            state.SkipWithError("cannot start the process");
            break;
        }
        int status = 0;
        rusage usage{};
        wait4(pid, &status, 0, &usage);
        childSeconds += usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
                        1e-6 * (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the process failed");
            break;
        }
    }
    posix_spawn_file_actions_destroy(&quiet);
    // The process's own CPU time: on a busy machine the wall time mostly
    // measures the other processes.
    state.counters["process_cpu_ms"] =
        benchmark::Counter(1000 * childSeconds, benchmark::Counter::kAvgIterations);
}

void BM_ProcessBareCoreApplication(benchmark::State& state) {
    runProcess(state, {VELQUOR_BARE_CORE_APP});
}
BENCHMARK(BM_ProcessBareCoreApplication)->Unit(benchmark::kMillisecond)->Repetitions(5);

void BM_ProcessSolve(benchmark::State& state) {
    runProcess(state, {VELQUOR_CLI, "solve", "sp1", "--set", "1=20", "--set", "2=0.7"});
}
BENCHMARK(BM_ProcessSolve)->Unit(benchmark::kMillisecond)->Repetitions(5);

} // namespace
} // namespace velquor::uncertainty

BENCHMARK_MAIN();
