// A calculation file must survive whatever happens while it is written: a
// killed program, a full disk, a second writer, a read-only mark.
#include "calcfile/CalcFile.h"
#include "calcfile/CalcFileReader.h"
#include "calcfile/CalculationTable.h"
#include "calcfile/EngineErrors.h"
#include "calcfile/Sqlite.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <set>
#include <thread>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace velquor {
namespace {

using namespace std::chrono_literals;
using testing::ReadBytes;

// A picture big enough that writing it takes many pages.
std::string payload(char seed) {
    std::string bytes(96 * 1024, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(seed + i * 7);
    return bytes;
}

CalcRecord numbered(const std::string& writer, int n) {
    CalcRecord record;
    record.equation = StoredEquation(payload(static_cast<char>(n)));
    record.equationDescription = "Speed from skidmarks";
    record.equationSize = std::to_string(record.equation.size());
    record.storedSlots[0] = {"s", std::to_string(n), "KPH", "Speed"};
    record.comments = writer;
    return record;
}

// The same calculation as the program stores it: the record with its row.
void appendNumbered(const std::string& path, const std::string& writer, int n) {
    CalculationRow row;
    row.formulaKey = "sp1";
    row.caption = "Speed from skidmarks";
    row.boxes[0] = {std::to_string(n), n, "s", "KPH", "Speed", false};
    row.comment = writer;
    AppendCalculation(path, row, payload(static_cast<char>(n)));
}

// Every record has its row, in the same order, and each row is chained to
// the one before and matches its own hash.
void expectWholeChain(const std::string& path) {
    const auto records = ReadCalcRecords(path);
    const auto rows = ReadCalculationRows(path);
    // the record written by SetUp, before the first row, has none
    ASSERT_EQ(rows.size() + 1, records.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].formulasRowId, records[i + 1].rowId) << i;
        EXPECT_EQ(rows[i].comment, records[i + 1].comments) << i;
        EXPECT_EQ(rows[i].previousHash, i ? rows[i - 1].hash : "") << i;
        EXPECT_EQ(rows[i].hash, CalculationHash(rows[i])) << i;
    }
}

// Runs `work` in a child process; returns its exit status.
template <typename Work> pid_t spawn(Work work) {
    const pid_t pid = fork();
    if (pid == 0) {
        int status = 0;
        try {
            status = work();
        } catch (...) {
            status = 99;
        }
        _exit(status);
    }
    return pid;
}

int waitFor(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

class Robustness : public ::testing::Test {
protected:
    void SetUp() override {
        CreateTemplate(dir.file(kTemplateFileName));
        CreateCalcFile(path, dir.file(kTemplateFileName));
        AppendCalcRecord(path, numbered("before", 0));
    }
    testing::TempDir dir;
    std::string path = dir.file("case.vqx");
};

// Waits until the file holds more than `count` records, so that a writer is
// killed only once it is really writing, however slow the machine (under the
// sanitizers an append takes several times as long).
void waitForMoreRecordsThan(const std::string& path, long long count) {
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (CountCalcRecords(path) <= count && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(5ms);
}

TEST_F(Robustness, AKilledWriterLeavesOnlyWholeRecords) {
    for (int round = 0; round < 4; ++round) {
        const long long before = CountCalcRecords(path);
        const pid_t child = spawn([&] {
            for (int n = 1;; ++n)
                appendNumbered(path, "loop", n);
            return 0;
        });
        waitForMoreRecordsThan(path, before);
        std::this_thread::sleep_for(std::chrono::milliseconds(60 + 37 * round));
        kill(child, SIGKILL);
        EXPECT_EQ(waitFor(child), -SIGKILL);
    }
    const auto records = ReadCalcRecords(path);
    ASSERT_GE(records.size(), 2u) << "the child never managed an append";
    for (const CalcRecord& r : records) {
        const int n = std::stoi(*r.storedSlots[0].value);
        EXPECT_EQ(r.equation, StoredEquation(payload(static_cast<char>(n))));
        EXPECT_EQ(r.equationSize, std::to_string(r.equation.size()));
        EXPECT_EQ(r.storedSlots[0].description, std::optional<std::string>("Speed"));
    }
    expectWholeChain(path);
    sqlite::Connection db(path, sqlite::OpenMode::ReadOnly);
    sqlite::Statement check(db, "PRAGMA integrity_check");
    check.step();
    EXPECT_EQ(check.text(0), std::optional<std::string>("ok"));
}

TEST_F(Robustness, TwoWritersAtOnceLoseNoRecord) {
    constexpr int kEach = 30;
    auto writer = [&](const std::string& name) {
        return spawn([&, name] {
            for (int n = 0; n < kEach; ++n)
                appendNumbered(path, name, n);
            return 0;
        });
    };
    const pid_t a = writer("a");
    const pid_t b = writer("b");
    EXPECT_EQ(waitFor(a), 0);
    EXPECT_EQ(waitFor(b), 0);
    std::multiset<std::string> writers;
    ForEachCalcRecord(path, [&](const CalcRecord& r) {
        writers.insert(*r.comments);
        return true;
    });
    EXPECT_EQ(writers.count("a"), static_cast<std::size_t>(kEach));
    EXPECT_EQ(writers.count("b"), static_cast<std::size_t>(kEach));
    expectWholeChain(path);
}

TEST_F(Robustness, ALockedFileIsReportedAfterTheWaitAndLosesNothing) {
    const std::string before = ReadBytes(path);
    {
        sqlite::Connection other(path, sqlite::OpenMode::ReadWrite);
        other.execute("BEGIN EXCLUSIVE");
        const auto start = std::chrono::steady_clock::now();
        try {
            AppendCalcRecord(path, numbered("late", 1), 300ms);
            ADD_FAILURE() << "appended to a locked file";
        } catch (const AppError& e) {
            EXPECT_EQ(e.number(), engine::Locked) << e.report();
        }
        EXPECT_GE(std::chrono::steady_clock::now() - start, 300ms);
        other.execute("ROLLBACK");
    }
    EXPECT_EQ(ReadBytes(path), before);
    AppendCalcRecord(path, numbered("late", 1));
    EXPECT_EQ(CountCalcRecords(path), 2);
}

// The wait can be shortened from outside (the command-line tests do); a value
// that is not a whole number of milliseconds leaves the full wait.
TEST(BusyTimeout, TakesWholeMillisecondsFromTheEnvironmentAndIgnoresAnythingElse) {
    const struct {
        const char* value;
        std::chrono::milliseconds expected;
    } cases[] = {
        {nullptr, kBusyTimeout}, {"300", 300ms},       {"0", 0ms},
        {"", kBusyTimeout},      {"-5", kBusyTimeout}, {"12x", kBusyTimeout},
        {"1.5", kBusyTimeout},   {"ms", kBusyTimeout},
    };
    for (const auto& c : cases) {
        if (c.value)
            setenv("VELQUOR_LOCK_WAIT_MS", c.value, 1);
        else
            unsetenv("VELQUOR_LOCK_WAIT_MS");
        EXPECT_EQ(BusyTimeout(), c.expected) << (c.value ? c.value : "(unset)");
    }
    unsetenv("VELQUOR_LOCK_WAIT_MS");
}

TEST_F(Robustness, AFullDiskLeavesTheFileAsItWas) {
    const std::string before = ReadBytes(path);
    const pid_t child = spawn([&] {
        std::signal(SIGXFSZ, SIG_IGN); // a write past the limit fails instead of killing
        const rlim_t limit = before.size();
        const rlimit fileSize{limit, limit};
        setrlimit(RLIMIT_FSIZE, &fileSize);
        try {
            AppendCalcRecord(path, numbered("too big", 1));
        } catch (const AppError& e) {
            return e.number() == engine::DiskFull || e.number() == engine::DiskError ? 0 : 2;
        }
        return 1;
    });
    EXPECT_EQ(waitFor(child), 0) << "1: the append succeeded, 2: wrong error";
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_EQ(CountCalcRecords(path), 1);
}

TEST_F(Robustness, AReadOnlyFileIsNotWritten) {
    namespace fs = std::filesystem;
    const std::string before = ReadBytes(path);
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    try {
        AppendCalcRecord(path, numbered("refused", 1));
        ADD_FAILURE() << "wrote to a read-only file";
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), engine::ReadOnly) << e.report();
    }
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_EQ(CountCalcRecords(path), 1);
}

} // namespace
} // namespace velquor
