// velquor-cli verify on large calculation files, beside what reading the
// same file costs at the least: sha256sum of its bytes and SQLite stepping
// through every column of both tables.
//
//   velquor_verify_benchmark [--sample FILE [COUNT]] [benchmark options]
//
// With --sample it only writes a sample file of COUNT records (default
// 10,000) and exits, for timing `velquor-cli verify` by hand. The benchmarks
// take the record count as their argument (1,000, 10,000 and 100,000); each
// file is written once, the first time it is needed (100,000 records are
// about 1.1 GB and take a few minutes to write).
#include "app/logic/CalcFileActions.h"
#include "calcfile/CalcFile.h"
#include "calcfile/CalculationTable.h"
#include "calcfile/Sqlite.h"
#include "support/SolveHarness.h"
#include "verify/Verify.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <iostream>
#include <map>
#include <random>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace velquor {
namespace {

// "Add to File" stores the formula's picture (a bitmap of about 10 KB for
// the usual formulas) beside its row of about 1 KB.
constexpr std::size_t kPictureBytes = 10 * 1024;

// Calculations of a few formulas, as the main window's logic makes them.
std::vector<CalculationRow> sampleRows() {
    const struct {
        const char* key;
        Units units;
        std::vector<std::pair<int, std::string>> entries;
    } cases[] = {
        {"sp1", Units::Metric, {{1, "22"}, {2, "0.7"}}},
        {"sp1", Units::English, {{1, "72"}, {2, "0.65"}}},
        {"ac1", Units::Metric, {{1, "0.5"}}},
        {"sp8", Units::English, {{1, "72"}, {2, "0.65"}}},
        {"sp3", Units::Metric, {{1, "50"}, {2, "1500"}, {3, "1400"}, {4, "60"}, {5, "50"}}},
    };
    std::vector<CalculationRow> rows;
    for (const auto& c : cases) {
        testing::Harness h;
        h.setUp(c.key, c.units).type(c.entries).calculate();
        if (h.controller.lastResults().empty())
            continue;
        CalculationRow row = MakeCalculationRow(h.controller, "2026-12-15T20:41:07Z");
        row.comment = "Northbound, dry asphalt";
        rows.push_back(row);
    }
    return rows;
}

std::string pictureBytes(unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes = "BM";
    while (bytes.size() < kPictureBytes)
        bytes += static_cast<char>(random() & 0xff);
    return bytes;
}

void writeSample(const std::string& path, long long count) {
    const std::string templatePath = path + ".template";
    CreateTemplate(templatePath);
    CreateCalcFile(path, templatePath);
    std::remove(templatePath.c_str());
    const std::vector<CalculationRow> rows = sampleRows();
    std::vector<std::string> pictures;
    for (std::size_t i = 0; i < rows.size(); ++i)
        pictures.push_back(pictureBytes(static_cast<unsigned>(i)));
    auto db = OpenCalcFileForAppend(path, kBusyTimeout);
    sqlite::Transaction transaction(*db);
    for (long long i = 0; i < count; ++i)
        AppendCalculation(*db, rows[i % rows.size()], pictures[i % rows.size()]);
    transaction.commit();
}

const std::string& samplePath(long long count) {
    static QTemporaryDir dir;
    static std::map<long long, std::string> paths;
    auto& path = paths[count];
    if (path.empty()) {
        path = dir.filePath(QString("sample-%1.vqx").arg(count)).toStdString();
        writeSample(path, count);
    }
    return path;
}

void countFileBytes(benchmark::State& state, const std::string& path) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(std::filesystem::file_size(path)));
    state.counters["records"] = static_cast<double>(state.range(0));
}

// The floor the check is measured against: sha256sum of the file's bytes,
// started as a program of its own (no shell), its output discarded.
void BM_Sha256sumOfTheFile(benchmark::State& state) {
    const std::string& path = samplePath(state.range(0));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    for (auto _ : state) {
        std::string program = "sha256sum";
        std::string file = path;
        char* argv[] = {program.data(), file.data(), nullptr};
        pid_t pid = 0;
        int status = 0;
        if (posix_spawnp(&pid, "sha256sum", &actions, nullptr, argv, environ) != 0 ||
            waitpid(pid, &status, 0) != pid || status != 0)
            state.SkipWithError("sha256sum did not run");
    }
    posix_spawn_file_actions_destroy(&actions);
    countFileBytes(state, path);
}

// SQLite alone: every column of both tables stepped through and touched.
void BM_SqliteReadsBothTables(benchmark::State& state) {
    const std::string& path = samplePath(state.range(0));
    for (auto _ : state) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        long long bytes = 0;
        for (const char* sql : {"SELECT * FROM \"Formulas\" ORDER BY rowid",
                                "SELECT * FROM \"Calculations\" ORDER BY rowid"}) {
            sqlite3_stmt* select = nullptr;
            sqlite3_prepare_v2(db, sql, -1, &select, nullptr);
            while (sqlite3_step(select) == SQLITE_ROW)
                for (int c = 0; c < sqlite3_column_count(select); ++c) {
                    benchmark::DoNotOptimize(sqlite3_column_blob(select, c));
                    bytes += sqlite3_column_bytes(select, c);
                }
            sqlite3_finalize(select);
        }
        sqlite3_close(db);
        benchmark::DoNotOptimize(bytes);
    }
    countFileBytes(state, path);
}

// Both tables streamed together, record by record, as dump reads them.
void BM_LinkedReaderStreamsTheFile(benchmark::State& state) {
    const std::string& path = samplePath(state.range(0));
    for (auto _ : state) {
        LinkedRecordReader reader(path, true);
        LinkedRecord linked;
        long long count = 0;
        while (reader.next(linked))
            ++count;
        if (count != state.range(0))
            state.SkipWithError("wrong record count");
    }
    countFileBytes(state, path);
}

// The whole check: chain, hashes, records against rows, every calculation
// run again. Verdicts are counted, not kept.
void BM_VerifyFile(benchmark::State& state) {
    const std::string& path = samplePath(state.range(0));
    for (auto _ : state) {
        long long ok = 0;
        const FileVerdict file = VerifyFile(
            path, {}, [&](const RecordVerdict& v) { ok += v.status == VerdictStatus::Ok; });
        if (!file.verified || ok != state.range(0))
            state.SkipWithError("the sample did not verify");
    }
    countFileBytes(state, path);
}

constexpr long long kSizes[] = {1000, 10000, 100000};

void sizes(benchmark::internal::Benchmark* benchmark) {
    for (long long size : kSizes)
        benchmark->Arg(size);
    benchmark->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(BM_Sha256sumOfTheFile)->Apply(sizes);
BENCHMARK(BM_SqliteReadsBothTables)->Apply(sizes);
BENCHMARK(BM_LinkedReaderStreamsTheFile)->Apply(sizes);
BENCHMARK(BM_VerifyFile)->Apply(sizes);

} // namespace
} // namespace velquor

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc >= 3 && std::strcmp(argv[1], "--sample") == 0) {
        const long long count = argc >= 4 ? std::atoll(argv[3]) : 10000;
        velquor::writeSample(argv[2], count);
        std::cout << "wrote " << count << " records to " << argv[2] << "\n";
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
