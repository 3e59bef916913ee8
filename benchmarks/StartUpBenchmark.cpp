// Start-up: from starting the process to the main window shown (its first
// frame painted and handed to the window system), for Velquor
// (velquor_startup_probe) and for a bare QMainWindow with a 17-item list in a
// program that links Qt Widgets only (velquor_bare_window_probe), both
// started and timed the same way, a fresh process each time, in pairs. Prints
// the medians and their ratio; the target is a ratio of at most 1.2.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

QString probePath(const char* mode) {
    const QString name =
        QString(mode) == "bare" ? "velquor_bare_window_probe" : "velquor_startup_probe";
    return QCoreApplication::applicationDirPath() + "/" + name;
}

// Settings, the template database and the kept pictures of the runs live in
// a directory of their own; the first run makes the template and keeps the
// pictures, as the program's first start does.
QTemporaryDir& home() {
    static QTemporaryDir dir;
    return dir;
}

// From starting the process to its "shown" line; the process then ends on
// its own, which is not timed.
double startMilliseconds(const char* mode, const QStringList& arguments = {}) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_CONFIG_HOME", home().filePath("config"));
    environment.insert("XDG_DATA_HOME", home().filePath("data"));
    environment.insert("XDG_CACHE_HOME", home().filePath("cache"));
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer clock;
    clock.start();
    process.start(probePath(mode), arguments);
    double shownAfter = -1;
    while (shownAfter < 0 && process.waitForReadyRead(60000))
        while (process.canReadLine())
            if (process.readLine().trimmed() == "shown")
                shownAfter = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return -1;
    return shownAfter;
}

struct Pair {
    double bare;
    double velquor;
};

std::vector<Pair>& pairs() {
    static std::vector<Pair> all;
    return all;
}

// Each iteration starts both programs, one right after the other and in
// turns which one first, so that both meet the same state of the machine and
// of the display server; the iteration's time is Velquor's.
void BM_StartUpSideBySide(benchmark::State& state) {
    // Warm the file cache; Velquor's first start makes the template and keeps
    // the list's pictures.
    startMilliseconds("bare", {"--linger"});
    startMilliseconds("velquor", {"--linger"});
    bool bareFirst = true;
    for (auto _ : state) {
        Pair pair{};
        pair.bare = bareFirst ? startMilliseconds("bare") : 0;
        pair.velquor = startMilliseconds("velquor");
        if (!bareFirst)
            pair.bare = startMilliseconds("bare");
        bareFirst = !bareFirst;
        if (pair.bare < 0 || pair.velquor < 0) {
            state.SkipWithError("a probe failed");
            return;
        }
        state.SetIterationTime(pair.velquor / 1000);
        state.counters["bare_ms"] = pair.bare;
        pairs().push_back(pair);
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
    ->Iterations(15);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::vector<double> bare, velquor, ratios;
    for (const Pair& pair : pairs()) {
        bare.push_back(pair.bare);
        velquor.push_back(pair.velquor);
        ratios.push_back(pair.velquor / pair.bare);
    }
    if (!pairs().empty())
        std::printf("start-up to a shown window, %zu pairs: median bare %.1f ms, Velquor %.1f ms; "
                    "ratio of the medians %.2f, median ratio of the pairs %.2f "
                    "(target 1.20 or less)\n",
                    pairs().size(), median(bare), median(velquor), median(velquor) / median(bare),
                    median(ratios));
    return 0;
}
