// The run's temporary directory goes away however the run ends: normally
// (QTemporaryDir), by SIGTERM or SIGINT (the handler), or by kill -9 (the next
// run clears it).
#include "common/RunTempCleanup.h"
#include "common/Paths.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include <sys/wait.h>
#include <unistd.h>

namespace velquor {
namespace {

namespace fs = std::filesystem;

// A child that makes its run directory under `root`, puts a picture in it,
// tells the parent the path and waits to be ended.
struct Child {
    // The parent signals this process and reaps it with waitpid, so each test ends with no child
    // left running.
    pid_t pid;
    // The path as read from the pipe, without its newline. startOutput stores the path of a file
    // here, not of a directory.
    std::string runDirectory;
};

// Forks a copy of the test process and returns once the child has sent its path or closed the
// pipe. The path doubles as the ready signal: the child writes it last, so a signal sent after
// this returns finds the directory and picture already made.
Child startRun(const std::string& root) {
    int pipeEnds[2];
    EXPECT_EQ(::pipe(pipeEnds), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipeEnds[0]);
        ::setenv("TMPDIR", root.c_str(), 1);
        // TMPDIR is set first, and in the child alone, so the directory lands under the test's
        // root and the parent's environment stays as it was.
        const std::string dir = RunTempDirectory();
        // The stream is a temporary and closes at the end of this statement, so the picture is on
        // disk before the path is sent.
        std::ofstream(dir + "~tmppic1.bmp") << "BM";
        const std::string line = dir + "\n";
        (void)!::write(pipeEnds[1], line.data(), line.size());
        // pause returns after a caught signal whose handler returns. The loop keeps the child from
        // running on into the parent's half of the function and the rest of the tests.
        for (;;)
            ::pause();
    }
    ::close(pipeEnds[1]);
    std::string path;
    char c;
    // Reads a byte at a time up to the newline. The parent has closed its own write end, so a
    // child that dies early gives end of file here instead of a read that never returns.
    while (::read(pipeEnds[0], &c, 1) == 1 && c != '\n')
        path += c;
    ::close(pipeEnds[0]);
    return {pid, path};
}

class EndedBy : public ::testing::TestWithParam<int> {};

TEST_P(EndedBy, RemovesTheRunDirectoryAndEndsBySignal) {
    testing::TempDir root;
    const Child child = startRun(root.path().string());
    // Proves the directory was there before the signal; without this the later check for its
    // absence could pass on a path that never existed.
    ASSERT_TRUE(fs::exists(child.runDirectory + "~tmppic1.bmp")) << child.runDirectory;
    ::kill(child.pid, GetParam());
    int status = 0;
    ::waitpid(child.pid, &status, 0);
    // The child must die of the signal itself. A handler that cleaned up and then called exit
    // would fail here, since WIFSIGNALED is false for a normal exit.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == GetParam());
    EXPECT_FALSE(fs::exists(child.runDirectory));
}

INSTANTIATE_TEST_SUITE_P(Signals, EndedBy, ::testing::Values(SIGTERM, SIGINT),
                         [](const auto& info) {
                             return info.param == SIGTERM ? "SIGTERM" : "SIGINT";
                         });

TEST(StaleRunDirectories, OnlyThoseOfDeadProcessesAreRemoved) {
    testing::TempDir root;
    // Yields a process id that is no longer in use: the child exits at once and is reaped. Before
    // the waitpid it would be a zombie, which still counts as an existing process. _exit skips the
    // exit handlers and stream buffers copied from the parent.
    const pid_t dead = ::fork();
    if (dead == 0)
        ::_exit(0);
    ::waitpid(dead, nullptr, 0);
    const fs::path ofDead = root.path() / ("velquor-" + std::to_string(dead) + "-abc123");
    // The parent of the test process serves as a living owner whose id differs from the test's
    // own.
    const fs::path ofLiving = root.path() / ("velquor-" + std::to_string(::getppid()) + "-abc123");
    // Has the prefix but no process id after it, so no owner can be judged dead and it must stay.
    const fs::path otherShape = root.path() / "velquor-notapid";
    for (const fs::path& p : {ofDead, ofLiving, otherShape}) {
        fs::create_directory(p);
        std::ofstream(p / "~tmppic1.bmp") << "BM";
    }
    // killed with -9: a second run finds and clears it
    const Child killed = startRun(root.path().string());
    ::kill(killed.pid, SIGKILL);
    ::waitpid(killed.pid, nullptr, 0);
    // SIGKILL cannot be caught, so the directory has to survive the child; otherwise the sweep
    // below would have nothing to prove.
    ASSERT_TRUE(fs::exists(killed.runDirectory));

    RemoveStaleRunDirectories(root.path().string());
    EXPECT_FALSE(fs::exists(ofDead));
    EXPECT_FALSE(fs::exists(killed.runDirectory));
    EXPECT_TRUE(fs::exists(ofLiving));
    EXPECT_TRUE(fs::exists(otherShape));
}

// A child that makes an output's temporary under `directory` as the report
// and image do, tells the parent its path and waits to be ended.
Child startOutput(const std::string& directory) {
    int pipeEnds[2];
    EXPECT_EQ(::pipe(pipeEnds), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipeEnds[0]);
        // mkstemp overwrites the end of the pattern in place, so the string must be writable and
        // holds the real name only after that call.
        std::string temporary = OutputTemporaryPattern(directory + "/o.pdf");
        const int fd = ::mkstemp(temporary.data());
        ::close(fd);
        // Registered once the name is final and before the path is sent, so the parent cannot
        // signal a child whose file is not yet registered.
        RemoveFileOnTerminationSignal(temporary);
        const std::string line = temporary + "\n";
        (void)!::write(pipeEnds[1], line.data(), line.size());
        for (;;)
            ::pause();
    }
    ::close(pipeEnds[1]);
    std::string path;
    char c;
    while (::read(pipeEnds[0], &c, 1) == 1 && c != '\n')
        path += c;
    ::close(pipeEnds[0]);
    return {pid, path};
}

class OutputEndedBy : public ::testing::TestWithParam<int> {};

TEST_P(OutputEndedBy, RemovesTheOutputsTemporaryAndEndsBySignal) {
    testing::TempDir root;
    const Child child = startOutput(root.path().string());
    const std::string name = fs::path(child.runDirectory).filename().string();
    // rfind with position 0 tests for a prefix only. For process 4242 the name must start with
    // ".o.pdf.4242-", the id by which a later run can tell whether the owner lives.
    EXPECT_EQ(name.rfind(".o.pdf." + std::to_string(child.pid) + "-", 0), 0u) << name;
    ASSERT_TRUE(fs::is_regular_file(child.runDirectory)) << child.runDirectory;
    ::kill(child.pid, GetParam());
    int status = 0;
    ::waitpid(child.pid, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == GetParam());
    EXPECT_FALSE(fs::exists(child.runDirectory));
    // Stricter than the line above: nothing else may be left beside the temporary either.
    EXPECT_TRUE(fs::is_empty(root.path()));
}

INSTANTIATE_TEST_SUITE_P(Signals, OutputEndedBy, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const auto& info) {
                             return info.param == SIGTERM  ? "SIGTERM"
                                    : info.param == SIGINT ? "SIGINT"
                                                           : "SIGHUP";
                         });

TEST(StaleOutputTemporaries, OnlyThoseOfDeadRunsForTheSameOutputAreRemoved) {
    testing::TempDir root;
    const pid_t dead = ::fork();
    if (dead == 0)
        ::_exit(0);
    ::waitpid(dead, nullptr, 0);
    const fs::path ofDead = root.path() / (".o.pdf." + std::to_string(dead) + "-abc123");
    const fs::path ofLiving = root.path() / (".o.pdf." + std::to_string(::getppid()) + "-abc123");
    const fs::path otherShape = root.path() / ".o.pdf.abc123";
    // The owner is dead, but the file belongs to p.pdf, so a sweep for o.pdf must leave it alone.
    const fs::path otherOutput = root.path() / (".p.pdf." + std::to_string(dead) + "-abc123");
    const fs::path theOutput = root.path() / "o.pdf";
    for (const fs::path& p : {ofDead, ofLiving, otherShape, otherOutput, theOutput})
        std::ofstream(p) << "%PDF";
    // killed with -9: the next run writing the same output clears it
    const Child killed = startOutput(root.path().string());
    ::kill(killed.pid, SIGKILL);
    ::waitpid(killed.pid, nullptr, 0);
    ASSERT_TRUE(fs::exists(killed.runDirectory));

    RemoveStaleOutputTemporaries(theOutput.string());
    EXPECT_FALSE(fs::exists(ofDead));
    EXPECT_FALSE(fs::exists(killed.runDirectory));
    for (const fs::path& p : {ofLiving, otherShape, otherOutput, theOutput})
        EXPECT_TRUE(fs::exists(p)) << p;
}

} // namespace
} // namespace velquor
