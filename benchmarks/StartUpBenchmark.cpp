// Start-up: from starting the process to the main window shown (its first
// frame painted and handed to the window system), for Velquor
// (velquor_startup_probe) and for a bare QMainWindow with a 17-item list in a
// program that links Qt Widgets only (velquor_bare_window_probe), both
// started and timed the same way, a fresh process each time, side by side.
// A third program, the bare window started with Velquor's splash and at its
// window's size (velquor_splash_floor_probe), shows how much of the ratio
// those two take on their own.
//
// Three starts a user meets, each a benchmark of its own:
//   warm         settings, template and the formula list's pictures kept
//                from an earlier start (every start but the first);
//   empty_cache  the same with the user's cache folder emptied;
//   first        no settings, data or cache at all (fresh folders per start).
// Every probe of a round gets the same kind of folders.
//
// The probes draw on a display server of the benchmark's own, Xvfb started
// with -noreset: a server that resets when its last client leaves (as under
// `xvfb-run`) makes every probe wait for the reset, the same delay on both
// sides, which pulls the ratio toward 1. --display uses $DISPLAY instead
// (a desktop session's server, which never resets while the session runs).
//
//   velquor_startup_benchmark [--display] [--rounds N] [benchmark options]
//
// Prints, per start, the medians of the time to the first frame, of the CPU
// time and of the page faults (both to the probe's end), and the ratio to the
// bare window; the target is 1.3 for the warm start.
#include "base/LocaleFreeNumber.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace {

// ---------------------------------------------------------------------------
// The programs each round starts.

enum Probe { Bare, SplashFloor, Velquor, ProbeCount };
const char* const kProbeNames[ProbeCount] = {"velquor_bare_window_probe",
                                             "velquor_splash_floor_probe", "velquor_startup_probe"};

std::string probePath(Probe probe) {
    return (QCoreApplication::applicationDirPath() + "/" + kProbeNames[probe]).toStdString();
}

// One start of a probe as it ended. The time to "shown" is what the user
// waits for; CPU time and page faults are counted to the probe's end (it
// quits right after its first frame) and say where that time went, as does
// the display server's CPU time over the same span.
struct Start {
    double shownMs = -1; // -1: the probe failed
    double cpuMs = 0;
    double pageFaults = 0;
    double serverCpuMs = 0;
    std::string size; // the shown window's, "WIDTHxHEIGHT"
};

double millisecondsOf(const timeval& t) {
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
}

// Reads the probe's standard output to its end, noting when "shown" came.
// False when the probe said nothing for a minute.
bool readProbeOutput(int fd, std::chrono::steady_clock::time_point started, Start& start) {
    std::string pending;
    char buffer[256];
    pollfd readable{fd, POLLIN, 0};
    while (poll(&readable, 1, 60000) > 0) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0)
            return true;
        pending.append(buffer, static_cast<std::size_t>(n));
        for (std::size_t end; (end = pending.find('\n')) != std::string::npos;
             pending.erase(0, end + 1)) {
            const std::string line = pending.substr(0, end);
            if (line == "shown")
                start.shownMs = std::chrono::duration<double, std::milli>(
                                    std::chrono::steady_clock::now() - started)
                                    .count();
            else if (line.rfind("size ", 0) == 0)
                start.size = line.substr(5);
        }
    }
    return false;
}

// Starts `program` (no shell) with `environment`, its standard output read
// here and its standard error passed on, and waits for its end. wait4 gives
// the CPU time and page faults of that one process.
Start run(const std::string& program, const std::vector<std::string>& arguments,
          const std::vector<std::string>& environment) {
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& e : environment)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    Start start;
    pid_t pid = 0;
    const auto started = std::chrono::steady_clock::now();
    const int spawned =
        posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return {};
    }
    const bool ended = readProbeOutput(out[0], started, start);
    close(out[0]);
    if (!ended)
        kill(pid, SIGKILL);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        start.shownMs = -1;
    start.cpuMs = millisecondsOf(usage.ru_utime) + millisecondsOf(usage.ru_stime);
    start.pageFaults = static_cast<double>(usage.ru_minflt + usage.ru_majflt);
    return start;
}

// ---------------------------------------------------------------------------
// The display server the probes draw on.

class DisplayServer {
public:
    // Starts a private Xvfb that never resets; its display is name() once
    // this returns true.
    bool startPrivate() {
        const QString xvfb = QStandardPaths::findExecutable("Xvfb");
        if (xvfb.isEmpty())
            return false;
        // -displayfd: the server picks a free display and writes its number
        // once it accepts clients.
        server_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        server_.start(xvfb, {"-displayfd", "1", "-noreset", "-nolisten", "tcp", "-screen", "0",
                             "1280x1024x24"});
        while (server_.waitForReadyRead(30000))
            if (server_.canReadLine()) {
                name_ = ":" + server_.readLine().trimmed().toStdString();
                return true;
            }
        return false;
    }

    void useCurrent() { name_ = qEnvironmentVariable("DISPLAY").toStdString(); }
    const std::string& name() const { return name_; }
    bool isPrivate() const { return server_.state() == QProcess::Running; }

    // The private server's CPU time so far (user and system), in steps of
    // the kernel's clock tick; 0 for a server that is not ours.
    double cpuMilliseconds() const {
        if (!isPrivate())
            return 0;
        QFile stat(QString("/proc/%1/stat").arg(server_.processId()));
        if (!stat.open(QIODevice::ReadOnly))
            return 0;
        // The fields after the command's closing parenthesis, from the third:
        // utime and stime are the 14th and 15th.
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() < 13)
            return 0;
        long long user = 0, system = 0;
        std::from_chars(fields[11].cbegin(), fields[11].cend(), user);
        std::from_chars(fields[12].cbegin(), fields[12].cend(), system);
        return static_cast<double>(user + system) * 1000.0 /
               static_cast<double>(sysconf(_SC_CLK_TCK));
    }

    ~DisplayServer() {
        if (server_.state() == QProcess::NotRunning)
            return;
        server_.terminate();
        server_.waitForFinished(5000);
    }

private:
    QProcess server_;
    std::string name_;
};

DisplayServer& display() {
    static DisplayServer server;
    return server;
}

// ---------------------------------------------------------------------------
// The user's folders, as each kind of start finds them.

enum StartKind { Warm, EmptyCache, First, StartKindCount };
const char* const kStartNames[StartKindCount] = {"warm", "empty_cache", "first"};
const char* const kStartMeanings[StartKindCount] = {
    "settings, template and the list's pictures kept from an earlier start",
    "settings and template kept, the user's cache folder empty",
    "no settings, data or cache: fresh folders for every start"};

QTemporaryDir& scratch() {
    static QTemporaryDir dir;
    return dir;
}

// XDG_CONFIG_HOME, XDG_DATA_HOME and XDG_CACHE_HOME under one folder.
struct UserFolders {
    QString root;
    QString config() const { return root + "/config"; }
    QString data() const { return root + "/data"; }
    QString cache() const { return root + "/cache"; }

    void make() const {
        for (const QString& folder : {config(), data(), cache()})
            QDir().mkpath(folder);
    }
};

// The folders one start of `kind` gets; a first start's are new each time.
UserFolders foldersFor(StartKind kind) {
    static int firstStarts = 0;
    const UserFolders kept{scratch().filePath("kept")};
    UserFolders folders = kept;
    if (kind == First)
        folders.root = scratch().filePath(QString("first-%1").arg(++firstStarts));
    if (kind == EmptyCache)
        QDir(folders.cache()).removeRecursively();
    folders.make();
    return folders;
}

// The benchmark's environment with the display and the user's folders set.
std::vector<std::string> environmentFor(const UserFolders& folders) {
    std::map<std::string, std::string> values;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::size_t equals = entry.find('=');
        if (equals != std::string::npos)
            values[entry.substr(0, equals)] = entry.substr(equals + 1);
    }
    values["DISPLAY"] = display().name();
    values["QT_QPA_PLATFORM"] = "xcb";
    values["XDG_CONFIG_HOME"] = folders.config().toStdString();
    values["XDG_DATA_HOME"] = folders.data().toStdString();
    values["XDG_CACHE_HOME"] = folders.cache().toStdString();
    // A desktop session has both; without them Qt warns on every start, and
    // D-Bus searches PATH for a launcher of a session bus every time. Both
    // probes would pay it alike, but it only adds noise.
    if (!values.count("XDG_RUNTIME_DIR")) {
        const QString runtime = scratch().filePath("runtime");
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        values["XDG_RUNTIME_DIR"] = runtime.toStdString();
    }
    if (!values.count("DBUS_SESSION_BUS_ADDRESS"))
        values["DBUS_SESSION_BUS_ADDRESS"] = "disabled:";
    std::vector<std::string> environment;
    for (const auto& [name, value] : values)
        environment.push_back(name + "=" + value);
    return environment;
}

Start startProbe(Probe probe, StartKind kind, std::vector<std::string> arguments = {}) {
    const UserFolders folders = foldersFor(kind);
    const double serverBefore = display().cpuMilliseconds();
    Start start = run(probePath(probe), arguments, environmentFor(folders));
    start.serverCpuMs = display().cpuMilliseconds() - serverBefore;
    if (kind == First)
        QDir(folders.root).removeRecursively();
    return start;
}

// ---------------------------------------------------------------------------
// The benchmark: rounds of the three probes.

using Round = std::array<Start, ProbeCount>;

std::map<StartKind, std::vector<Round>>& rounds() {
    static std::map<StartKind, std::vector<Round>> all;
    return all;
}

// Velquor's window size, told by its first start; the splash floor probe
// opens its window at that size.
std::string& velquorSize() {
    static std::string size;
    return size;
}

std::vector<std::string> argumentsFor(Probe probe) {
    if (probe == SplashFloor && !velquorSize().empty())
        return {"--size", velquorSize()};
    return {};
}

// Which probe did not show its window, if one did not: the run then ends
// with a failure. It outlives the report that quotes it.
std::string& failure() {
    static std::string text;
    return text;
}

// Each round starts the three programs one right after the other, in a
// turning order, so that all meet the same state of the machine and of the
// display server; the iteration's time is Velquor's.
void BM_StartUp(benchmark::State& state, StartKind kind) {
    // Warm the file cache and the kept folders: Velquor's first start makes
    // the settings and the template and tells its window's size. Before warm
    // starts it lingers (--linger) to keep the pictures of every row of the
    // list, as a start that is used does once its window stands.
    startProbe(Bare, Warm);
    const std::vector<std::string> linger = {"--linger"};
    velquorSize() =
        startProbe(Velquor, Warm, kind == Warm ? linger : std::vector<std::string>{}).size;
    startProbe(SplashFloor, Warm, argumentsFor(SplashFloor));
    int first = 0;
    for (auto _ : state) {
        Round round;
        for (int i = 0; i < ProbeCount; ++i) {
            const auto probe = static_cast<Probe>((first + i) % ProbeCount);
            round[probe] = startProbe(probe, kind, argumentsFor(probe));
            if (round[probe].shownMs < 0) {
                failure() = std::string("this probe failed: ") + kProbeNames[probe];
                state.SkipWithError(failure().c_str());
                return;
            }
        }
        first = (first + 1) % ProbeCount;
        state.SetIterationTime(round[Velquor].shownMs / 1000);
        state.counters["bare_ms"] = round[Bare].shownMs;
        state.counters["splash_floor_ms"] = round[SplashFloor].shownMs;
        state.counters["ratio"] = round[Velquor].shownMs / round[Bare].shownMs;
        rounds()[kind].push_back(round);
    }
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double medianOf(const std::vector<Round>& all, Probe probe, double Start::*field) {
    std::vector<double> values;
    for (const Round& round : all)
        values.push_back(round[probe].*field);
    return median(values);
}

// The server's time comes in clock ticks (10 ms), too coarse for a median
// of single starts; the mean over the rounds resolves it.
double meanOf(const std::vector<Round>& all, Probe probe, double Start::*field) {
    double sum = 0;
    for (const Round& round : all)
        sum += round[probe].*field;
    return all.empty() ? 0 : sum / static_cast<double>(all.size());
}

// `x` with `digits` after the point, right-aligned in `width` characters. The
// application object puts the C library in the user's locale, whose printf
// may write a decimal comma.
std::string fixed(double x, int digits, std::size_t width = 0) {
    const std::string text = velquor::FormatNumber(x, 'f', digits);
    return std::string(width > text.size() ? width - text.size() : 0, ' ') + text;
}

void printProbe(const std::string& label, const std::vector<Round>& all, Probe probe) {
    std::cout << "  " << label << std::string(label.size() < 36 ? 36 - label.size() : 0, ' ')
              << fixed(medianOf(all, probe, &Start::shownMs), 1, 8) << " ms   CPU "
              << fixed(medianOf(all, probe, &Start::cpuMs), 1, 6) << " ms   "
              << fixed(medianOf(all, probe, &Start::pageFaults), 0, 6) << " page faults";
    if (display().isPrivate())
        std::cout << "   display server CPU "
                  << fixed(meanOf(all, probe, &Start::serverCpuMs), 1, 5) << " ms (mean)";
    std::cout << "\n";
}

double ratioOfMedians(const std::vector<Round>& all, Probe probe, double Start::*field) {
    return medianOf(all, probe, field) / medianOf(all, Bare, field);
}

void printSummary(StartKind kind, const std::vector<Round>& all) {
    std::vector<double> ratios;
    for (const Round& round : all)
        ratios.push_back(round[Velquor].shownMs / round[Bare].shownMs);
    std::cout << "\n"
              << kStartNames[kind] << " start (" << kStartMeanings[kind] << "), " << all.size()
              << " rounds, medians to the first frame:\n";
    printProbe("bare window", all, Bare);
    printProbe("bare with Velquor's splash and size", all, SplashFloor);
    printProbe("Velquor", all, Velquor);
    std::cout << "  Velquor / bare: ratio of the medians "
              << fixed(ratioOfMedians(all, Velquor, &Start::shownMs), 2)
              << ", median of the rounds' ratios " << fixed(median(ratios), 2)
              << (kind == Warm ? " (target 1.30 or less)\n" : "\n");
    std::cout << "  splash and size alone: "
              << fixed(ratioOfMedians(all, SplashFloor, &Start::shownMs), 2)
              << "; CPU time Velquor / bare "
              << fixed(ratioOfMedians(all, Velquor, &Start::cpuMs), 2) << ", splash and size alone "
              << fixed(ratioOfMedians(all, SplashFloor, &Start::cpuMs), 2) << "\n";
}

double loadAverage() {
    double load[1] = {0};
    return getloadavg(load, 1) == 1 ? load[0] : -1;
}

// Takes the benchmark's own options out of argv.
struct Options {
    bool currentDisplay = false;
    int rounds = 21;
};

Options takeOptions(int& argc, char** argv) {
    Options options;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--display") == 0)
            options.currentDisplay = true;
        else if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc) {
            const std::string_view text = argv[++i];
            int rounds = 0;
            std::from_chars(text.data(), text.data() + text.size(), rounds);
            options.rounds = std::max(1, rounds);
        } else
            argv[kept++] = argv[i];
    }
    argc = kept;
    return options;
}

} // namespace

// A run without a display server to draw on exits with this code, which
// CTest counts as skipped.
constexpr int kNoDisplay = 77;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const Options options = takeOptions(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (options.currentDisplay)
        display().useCurrent();
    else if (!display().startPrivate())
        std::cerr << "Xvfb could not be started; --display uses $DISPLAY\n";
    if (display().name().empty())
        return kNoDisplay;

    for (int kind = 0; kind < StartKindCount; ++kind)
        benchmark::RegisterBenchmark(
            (std::string("velquor_main_window_beside_bare_qmainwindow_17_items/") +
             kStartNames[kind])
                .c_str(),
            BM_StartUp, static_cast<StartKind>(kind))
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(options.rounds);
    const double loadBefore = loadAverage();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::cout << "\nDisplay " << display().name() << " ("
              << (options.currentDisplay ? "$DISPLAY" : "a private Xvfb -noreset")
              << "); load average (1 min) " << fixed(loadBefore, 1) << " before, "
              << fixed(loadAverage(), 1) << " after.\n";
    for (const auto& [kind, all] : rounds())
        printSummary(kind, all);
    return failure().empty() ? 0 : 1;
}
