// Start-up: from starting the process to the main window shown (its first
// frame painted and handed to the window system), for Velquor
// (velquor_startup_probe) and for a bare QMainWindow with a 17-item list in a
// program that links Qt Widgets only (velquor_bare_window_probe), both
// started and timed the same way, a fresh process each time, side by side.
// Prints the medians and their ratio; the target is a ratio of at most 1.2.
// A third program, the bare window started with Velquor's splash and at its
// window's size, shows how much of the ratio those two take on their own.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// The three programs each iteration starts.
enum Probe { Bare, SplashFloor, Velquor, ProbeCount };
const char* const kProbeNames[ProbeCount] = {"velquor_bare_window_probe",
                                             "velquor_splash_floor_probe", "velquor_startup_probe"};

QString probePath(Probe probe) {
    return QCoreApplication::applicationDirPath() + "/" + kProbeNames[probe];
}

QTemporaryDir& home() {
    static QTemporaryDir dir;
    return dir;
}

struct Start {
    double milliseconds = -1; // to the "shown" line; -1: the probe failed
    QString size;             // the shown window's, "WIDTHxHEIGHT"
};

// From starting the process to its "shown" line; the process then ends on
// its own, which is not timed.
Start start(Probe probe, const QStringList& arguments = {}) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_CONFIG_HOME", home().filePath("config"));
    environment.insert("XDG_DATA_HOME", home().filePath("data"));
    environment.insert("XDG_CACHE_HOME", home().filePath("cache"));
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer clock;
    clock.start();
    process.start(probePath(probe), arguments);
    Start result;
    double shownAfter = -1;
    while (process.waitForReadyRead(60000))
        while (process.canReadLine()) {
            const QString line = QString::fromUtf8(process.readLine().trimmed());
            if (line == "shown")
                shownAfter = static_cast<double>(clock.nsecsElapsed()) / 1e6;
            else if (line.startsWith("size "))
                result.size = line.mid(5);
        }
    // The reading above may already have seen the end.
    const bool ended = process.state() == QProcess::NotRunning || process.waitForFinished(60000);
    if (ended && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        result.milliseconds = shownAfter;
    return result;
}

std::vector<std::array<double, ProbeCount>>& rounds() {
    static std::vector<std::array<double, ProbeCount>> all;
    return all;
}

// Each iteration starts the three programs one right after the other, in a
// turning order, so that all meet the same state of the machine and of the
// display server; the iteration's time is Velquor's.
void BM_StartUpSideBySide(benchmark::State& state) {
    // Warm the file cache; Velquor's first start makes the template, keeps
    // the list's pictures and tells its window's size.
    start(Bare, {"--linger"});
    const QString velquorSize = start(Velquor, {"--linger"}).size;
    start(SplashFloor, {"--size", velquorSize});
    int first = 0;
    for (auto _ : state) {
        std::array<double, ProbeCount> times{};
        for (int i = 0; i < ProbeCount; ++i) {
            const auto probe = static_cast<Probe>((first + i) % ProbeCount);
            times[probe] = start(probe, probe == SplashFloor ? QStringList{"--size", velquorSize}
                                                             : QStringList{})
                               .milliseconds;
            if (times[probe] < 0) {
                static std::string failure; // outlives the report that quotes it
                failure = std::string("this probe failed: ") + kProbeNames[probe];
                state.SkipWithError(failure.c_str());
                return;
            }
        }
        first = (first + 1) % ProbeCount;
        state.SetIterationTime(times[Velquor] / 1000);
        state.counters["bare_ms"] = times[Bare];
        state.counters["splash_floor_ms"] = times[SplashFloor];
        rounds().push_back(times);
    }
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

BENCHMARK(BM_StartUpSideBySide)
    ->Name("velquor_main_window_beside_bare_qmainwindow_17_items")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(21);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (rounds().empty())
        return 0;
    std::array<std::vector<double>, ProbeCount> times;
    std::vector<double> ratios, floorRatios;
    for (const auto& round : rounds()) {
        for (int probe = 0; probe < ProbeCount; ++probe)
            times[probe].push_back(round[probe]);
        ratios.push_back(round[Velquor] / round[Bare]);
        floorRatios.push_back(round[SplashFloor] / round[Bare]);
    }
    const double bare = median(times[Bare]);
    std::printf("start-up to a shown window, %zu rounds, medians: bare %.1f ms, bare with "
                "Velquor's splash and window size %.1f ms (ratio %.2f), Velquor %.1f ms\n",
                rounds().size(), bare, median(times[SplashFloor]),
                median(times[SplashFloor]) / bare, median(times[Velquor]));
    std::printf("Velquor: ratio of the medians %.2f, median ratio of the rounds %.2f "
                "(target 1.20 or less)\n",
                median(times[Velquor]) / bare, median(ratios));
    return 0;
}
