#include "common/OutputTemporaries.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string_view>

#include <sys/stat.h>
#include <stdlib.h>
#include <unistd.h>

namespace velquor {

namespace fs = std::filesystem;

namespace {

bool processIsGone(pid_t pid) {
    return ::kill(pid, 0) != 0 && errno == ESRCH;
}

// The pid in "<pid>-XXXXXX" (six characters after the dash), or 0 when the
// text is of another shape.
pid_t ownerOfSuffix(std::string_view text) {
    const std::size_t dash = text.find('-');
    if (dash == std::string_view::npos || dash == 0 || text.size() != dash + 7)
        return 0;
    long long pid = 0;
    for (std::size_t i = 0; i < dash; ++i) {
        if (text[i] < '0' || text[i] > '9' || pid > 1'000'000'000)
            return 0;
        pid = pid * 10 + (text[i] - '0');
    }
    return static_cast<pid_t>(pid);
}

// What the signal handler needs, fixed before any signal can arrive. The
// watched file is written into the buffer the handler is not using and
// then made the one in use by a single atomic store, so that a signal arriving
// on any thread at any moment finds a whole path or none.
char watchedFiles[2][4096];
std::atomic<int> watchedFile{-1};
static_assert(std::atomic<int>::is_always_lock_free);
struct sigaction previousActions[3];
constexpr int kSignals[3] = {SIGTERM, SIGINT, SIGHUP};

void onTerminationSignal(int signal) {
    const int file = watchedFile.load();
    if (file >= 0)
        ::unlink(watchedFiles[file]);
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
        if (kSignals[i] == signal)
            ::sigaction(signal, &previousActions[i], nullptr);
    // The earlier disposition (by default: end the process) takes the signal.
    ::raise(signal);
}

// Once per process: a second call would keep our own handler as "earlier".
void installHandlers() {
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    for (int signal : kSignals)
        sigaddset(&action.sa_mask, signal);
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
        // A signal the run was started to ignore (nohup, a background job's
        // SIGINT) stays ignored: it does not end the run, so nothing is removed.
        if (::sigaction(kSignals[i], nullptr, &previousActions[i]) != 0 ||
            previousActions[i].sa_handler == SIG_IGN)
            continue;
        ::sigaction(kSignals[i], &action, nullptr);
    }
}

} // namespace

std::string OutputTemporaryPattern(const std::string& outputPath) {
    const fs::path output(outputPath);
    return (output.parent_path() /
            ("." + output.filename().string() + "." + std::to_string(::getpid()) + "-XXXXXX"))
        .string();
}

void RemoveStaleOutputTemporaries(const std::string& outputPath) {
    const fs::path output(outputPath);
    const std::string prefix = "." + output.filename().string() + ".";
    const fs::path directory = output.parent_path().empty() ? fs::path(".") : output.parent_path();
    std::error_code error;
    for (fs::directory_iterator it(directory, error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.compare(0, prefix.size(), prefix) != 0)
            continue;
        const pid_t owner = ownerOfSuffix(std::string_view(name).substr(prefix.size()));
        struct stat info {};
        // Only our own user's plain files: another user's are not ours to judge.
        if (owner <= 0 || owner == ::getpid() || ::lstat(it->path().c_str(), &info) != 0 ||
            !S_ISREG(info.st_mode) || info.st_uid != ::getuid() || !processIsGone(owner))
            continue;
        ::unlink(it->path().c_str());
    }
}

void RemoveFileOnTerminationSignal(const std::string& file) {
    if (file.empty() || file.size() >= sizeof watchedFiles[0]) {
        watchedFile.store(-1);
        return;
    }
    const int unused = watchedFile.load() == 0 ? 1 : 0;
    std::memcpy(watchedFiles[unused], file.c_str(), file.size() + 1);
    watchedFile.store(unused);
    installHandlers();
}

} // namespace velquor

namespace velquor {

namespace {

std::runtime_error cannotWrite(const std::string& path, const std::string& why) {
    return std::runtime_error("cannot write " + path + ": " + why);
}

} // namespace

PendingOutput::PendingOutput(std::string finalPath) : finalPath_(std::move(finalPath)) {
    RemoveStaleOutputTemporaries(finalPath_);
    temporary_ = OutputTemporaryPattern(finalPath_);
    const int fd = ::mkstemp(temporary_.data());
    if (fd < 0)
        throw cannotWrite(finalPath_, std::strerror(errno));
    ::close(fd);
    RemoveFileOnTerminationSignal(temporary_);
}

PendingOutput::~PendingOutput() {
    if (!committed_) {
        std::error_code ignored;
        fs::remove(temporary_, ignored);
    }
    RemoveFileOnTerminationSignal({});
}

void PendingOutput::commit() {
    // mkstemp made the file private; the output gets the user's usual
    // permissions.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    std::error_code error;
    fs::permissions(temporary_, static_cast<fs::perms>(0666 & ~mask), error);
    fs::rename(temporary_, finalPath_, error);
    if (error)
        throw cannotWrite(finalPath_, error.message());
    committed_ = true;
    RemoveFileOnTerminationSignal({});
}

} // namespace velquor
