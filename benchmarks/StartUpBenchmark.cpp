// Start-up: from starting the process to the main window shown, for Velquor
// (velquor_startup_probe) and for a bare QMainWindow with a 17-item list in a
// program that links Qt Widgets only (velquor_bare_window_probe), both
// started the same way, a fresh process each time. Prints the medians and
// their ratio; the target is a ratio of at most 1.2.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

QString probePath(const char* mode) {
    const QString name =
        QString(mode) == "bare" ? "velquor_bare_window_probe" : "velquor_startup_probe";
    return QCoreApplication::applicationDirPath() + "/" + name;
}

// Settings and the template database of the runs live in a directory of
// their own; the first run made the template, as the program's first start does.
QTemporaryDir& home() {
    static QTemporaryDir dir;
    return dir;
}

double startMilliseconds(const char* mode) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_CONFIG_HOME", home().filePath("config"));
    environment.insert("XDG_DATA_HOME", home().filePath("data"));
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer clock;
    clock.start();
    process.start(probePath(mode), {});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return -1;
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

std::map<std::string, std::vector<double>>& samples() {
    static std::map<std::string, std::vector<double>> all;
    return all;
}

void BM_StartUpToShownWindow(benchmark::State& state, const char* mode) {
    startMilliseconds(mode); // warm the file cache and make the template
    for (auto _ : state) {
        const double ms = startMilliseconds(mode);
        if (ms < 0) {
            state.SkipWithError("the probe failed");
            return;
        }
        state.SetIterationTime(ms / 1000);
        samples()[mode].push_back(ms);
    }
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

BENCHMARK_CAPTURE(BM_StartUpToShownWindow, bare_qmainwindow_17_items, "bare")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(9);
BENCHMARK_CAPTURE(BM_StartUpToShownWindow, velquor_main_window, "velquor")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(9);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const double bare = median(samples()["bare"]);
    const double velquor = median(samples()["velquor"]);
    if (bare > 0 && velquor > 0)
        std::printf("start-up to a shown window, median of %zu: bare %.1f ms, Velquor %.1f ms, "
                    "ratio %.2f (target 1.20 or less)\n",
                    samples()["velquor"].size(), bare, velquor, velquor / bare);
    return 0;
}
