// An output's temporary goes away however the run ends: by SIGTERM, SIGINT
// or SIGHUP (the handler), or by kill -9 (the next run writing the same
// output clears it).
#include "common/OutputTemporaries.h"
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

// A run that writes an output: its temporary's path, and the process.
struct Child {
    pid_t pid;
    std::string temporary;
};

// A child that makes an output's temporary under `directory` as the report
// and image do, tells the parent its path and waits to be ended.
Child startOutput(const std::string& directory) {
    int pipeEnds[2];
    EXPECT_EQ(::pipe(pipeEnds), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipeEnds[0]);
        std::string temporary = OutputTemporaryPattern(directory + "/o.pdf");
        const int fd = ::mkstemp(temporary.data());
        ::close(fd);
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
    const std::string name = fs::path(child.temporary).filename().string();
    EXPECT_EQ(name.rfind(".o.pdf." + std::to_string(child.pid) + "-", 0), 0u) << name;
    ASSERT_TRUE(fs::is_regular_file(child.temporary)) << child.temporary;
    ::kill(child.pid, GetParam());
    int status = 0;
    ::waitpid(child.pid, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == GetParam());
    EXPECT_FALSE(fs::exists(child.temporary));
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
    const fs::path otherOutput = root.path() / (".p.pdf." + std::to_string(dead) + "-abc123");
    const fs::path theOutput = root.path() / "o.pdf";
    for (const fs::path& p : {ofDead, ofLiving, otherShape, otherOutput, theOutput})
        std::ofstream(p) << "%PDF";
    // killed with -9: the next run writing the same output clears it
    const Child killed = startOutput(root.path().string());
    ::kill(killed.pid, SIGKILL);
    ::waitpid(killed.pid, nullptr, 0);
    ASSERT_TRUE(fs::exists(killed.temporary));

    RemoveStaleOutputTemporaries(theOutput.string());
    EXPECT_FALSE(fs::exists(ofDead));
    EXPECT_FALSE(fs::exists(killed.temporary));
    for (const fs::path& p : {ofLiving, otherShape, otherOutput, theOutput})
        EXPECT_TRUE(fs::exists(p)) << p;
}

} // namespace
} // namespace velquor
