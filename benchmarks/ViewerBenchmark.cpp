// Opening and drawing a calculation file of 10,000 records in the viewer,
// against the time SQLite alone takes to read the same records.
//
//   velquor_viewer_benchmark [--records N] [--sample FILE [COUNT]] [benchmark options]
//
// --records measures a file of N records instead (a quick run under CTest
// takes 1,000). With --sample it only writes a sample file of COUNT records
// (default 10,000) and exits, for looking at the viewer and the report by hand.
//
// The records are the ones "Add to File" writes: ten calculations of several
// families, four of them with ranges, each added by velquor-cli (the same
// code as the window's button: the formula's picture as a one-bit bitmap,
// the panel's texts, the calculation row and its analysis), then copied in
// turn, each copy chained to the one before, until the file holds COUNT.
#include "calcfile/CalcFile.h"
#include "calcfile/CalcFileReader.h"
#include "calcfile/CalculationTable.h"
#include "calcfile/Sqlite.h"
#include "viewer/FileDrawing.h"
#include "viewer/ViewerGeometry.h"
#include "viewer/render/DrawingImage.h"
#include "viewer/render/QtTextMetrics.h"
#include "viewer/render/StepPainter.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <stdexcept>

extern char** environ;

namespace velquor {
namespace {

// The records of the file measured.
int& recordCount() {
    static int count = 10000;
    return count;
}

// Takes "--records N" out of argv.
void takeRecordsOption(int& argc, char** argv) {
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--records") == 0 && i + 1 < argc) {
            ++i;
            std::from_chars(argv[i], argv[i] + std::strlen(argv[i]), recordCount());
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
}
constexpr int kScreenDpi = 96;

// `velquor-cli solve` arguments of the ten calculations a case file might
// hold: skids, yaw, a rear-end collision, momentum, crush, energy, a fall and
// a pedestrian throw; four with ranges (uniform, ±, triangular, normal).
const std::vector<std::vector<std::string>>& sampleCalculations() {
    static const std::vector<std::vector<std::string>> calculations = {
        {"sp1", "--set", "1=22", "--set", "2=0.7", "--comment", "Northbound, dry asphalt"},
        {"sp1", "--set", "1=22", "--set", "2=0.7", "--vary", "1=20..24", "--vary", "2=0.65..0.75",
         "--above", "60", "--comment", "Northbound, dry asphalt; the skid measured twice"},
        {"sp3", "--set", "1=40", "--set", "2=1500", "--set", "3=1400", "--set", "4=60", "--set",
         "5=50"},
        {"sp2", "--set", "1=45.5", "--set", "2=0.7", "--set", "3=2", "--vary", "1=+-2", "--vary",
         "2=0.65..0.75", "--vary", "3=0..4", "--comment",
         "Yaw mark, chord 30 m, middle ordinate 2.5 m"},
        {"mo1", "--set", "2=30", "--set", "3=40", "--set", "4=1500", "--set", "5=1200", "--set",
         "6=30", "--set", "7=60", "--set", "8=90", "--comment",
         "Vehicle 1 westbound, vehicle 2 northbound"},
        {"da5", "--set", "1=35", "--set", "2=300", "--set", "3=150", "--set", "4=40", "--set",
         "5=20", "--set", "6=0", "--vary", "4=tri:35,40,45", "--vary", "5=tri:15,20,25"},
        {"ke1", "--set", "1=0.7", "--set", "2=1500", "--set", "3=22"},
        {"fa1", "--set", "1=12", "--set", "2=3.5", "--vary", "1=11..13", "--vary",
         "2=normal:3.5,0.1", "--comment", "Vehicle left the road at the bridge"},
        {"pd1", "--set", "1=0.7", "--set", "2=24", "--comment", "Witness statement"},
        {"sp13", "--set", "1=120", "--set", "2=0.8", "--set", "3=4"},
    };
    return calculations;
}

// Runs `velquor-cli solve ... --add-to path` (no shell), its output dropped.
void addWithCli(const std::vector<std::string>& calculation, const std::string& path) {
    std::vector<std::string> arguments = {VELQUOR_CLI, "solve"};
    arguments.insert(arguments.end(), calculation.begin(), calculation.end());
    arguments.insert(arguments.end(), {"--units", "metric", "--add-to", path});
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int status = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0)
        waitpid(pid, &status, 0);
    posix_spawn_file_actions_destroy(&actions);
    if (status != 0)
        throw std::runtime_error("velquor-cli could not add " + calculation.front() + " to " +
                                 path);
}

// Adds the calculations with velquor-cli until the file holds `count`
// records; beyond the ten, the stored ones are appended again in turn (the
// row as stored, the same picture bytes, the latest time, a new link), in one
// transaction, which takes seconds where 10,000 runs would take many minutes.
void writeSample(const std::string& path, int count) {
    std::filesystem::remove(path);
    const auto& calculations = sampleCalculations();
    for (int i = 0; i < count && i < static_cast<int>(calculations.size()); ++i)
        addWithCli(calculations[i], path);
    const std::vector<CalculationRow> stored = ReadCalculationRows(path);
    if (count <= static_cast<int>(stored.size()))
        return;
    std::map<std::int64_t, std::string> pictures;
    ForEachCalcRecord(path, [&](const CalcRecord& record) {
        pictures[record.rowId] = record.equation;
        return true;
    });
    auto db = OpenCalcFileForAppend(path, kBusyTimeout);
    sqlite::Transaction transaction(*db);
    for (int i = static_cast<int>(stored.size()); i < count; ++i) {
        CalculationRow row = stored[i % stored.size()];
        row.storedAtUtc = stored.back().storedAtUtc;
        AppendCalculation(*db, row, pictures.at(row.formulasRowId));
    }
    transaction.commit();
}

const std::string& samplePath() {
    static QTemporaryDir dir;
    static const std::string path = [] {
        const std::string p = dir.filePath(QStringLiteral("sample.vqx")).toStdString();
        writeSample(p, recordCount());
        return p;
    }();
    return path;
}

// SQLite alone: every column of every record stepped through and touched.
void BM_SqliteReadsTheRecords(benchmark::State& state) {
    const std::string& path = samplePath();
    for (auto _ : state) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* select = nullptr;
        sqlite3_prepare_v2(db, "SELECT * FROM \"Formulas\" ORDER BY rowid", -1, &select, nullptr);
        long long bytes = 0;
        int rows = 0;
        while (sqlite3_step(select) == SQLITE_ROW) {
            ++rows;
            for (int c = 0; c < sqlite3_column_count(select); ++c) {
                benchmark::DoNotOptimize(sqlite3_column_blob(select, c));
                bytes += sqlite3_column_bytes(select, c);
            }
        }
        sqlite3_finalize(select);
        sqlite3_close(db);
        if (rows != recordCount())
            state.SkipWithError("wrong record count");
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["records"] = recordCount();
    state.counters["bytes_per_record"] =
        static_cast<double>(std::filesystem::file_size(path)) / recordCount();
}

// The calculation file's reader, one record at a time, as the viewer uses it.
void BM_ReaderStreamsTheRecords(benchmark::State& state) {
    for (auto _ : state) {
        long long count = 0;
        ForEachCalcRecord(samplePath(), [&](const CalcRecord&) { return ++count, true; });
        benchmark::DoNotOptimize(count);
    }
}

void paintView(const FileDrawing& drawing, const QtTextMetrics& metrics, PictureCache& pictures,
               QImage& view, long long scroll) {
    view.fill(Qt::white);
    QPainter painter(&view);
    StepPainter(metrics, Qt::black)
        .paintDrawing(painter, drawing, pictures, -scroll, view.height());
}

// What opening the viewer costs: read and lay out the whole file, then paint
// the panel's first view.
void BM_ViewerOpensAndDrawsTheFirstView(benchmark::State& state) {
    const QtTextMetrics metrics(ViewerFont(), kScreenDpi);
    QImage view = ImageAtDpi(580, 300, kScreenDpi);
    for (auto _ : state) {
        FileDrawingResult result = DrawCalcFile(samplePath(), metrics);
        if (result.failure ||
            result.drawing.records().size() != static_cast<std::size_t>(recordCount()))
            state.SkipWithError("drawing failed");
        PictureCache pictures(result.drawing);
        paintView(result.drawing, metrics, pictures, view, 0);
    }
}

// One frame of scrolling: the panel repainted at a position far down.
void BM_ViewerPaintsOneScrolledView(benchmark::State& state) {
    const QtTextMetrics metrics(ViewerFont(), kScreenDpi);
    const FileDrawingResult result = DrawCalcFile(samplePath(), metrics);
    PictureCache pictures(result.drawing);
    QImage view = ImageAtDpi(580, 300, kScreenDpi);
    const long long bottom =
        static_cast<long long>(metrics.toPixels(result.drawing.height())) - 300;
    long long scroll = 0;
    for (auto _ : state) {
        scroll = (scroll + 7919) % bottom;
        paintView(result.drawing, metrics, pictures, view, scroll);
    }
}

// "Save Image" of the whole file, streamed band by band to the bitmap.
void BM_SaveImageOfTheWholeFile(benchmark::State& state) {
    const QtTextMetrics metrics(ViewerFont(), kScreenDpi);
    const FileDrawingResult result = DrawCalcFile(samplePath(), metrics);
    QTemporaryDir dir;
    const std::string out = dir.filePath(QStringLiteral("whole.bmp")).toStdString();
    for (auto _ : state) {
        const DrawingPixelSource source(
            result.drawing, ViewerFont(), kScreenDpi,
            SurfaceWidthPixels(result.drawing, kDesignSurfaceWidth, kScreenDpi));
        SaveBitmap(source, out);
        state.counters["rows"] = source.height();
    }
}

BENCHMARK(BM_SqliteReadsTheRecords)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReaderStreamsTheRecords)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ViewerOpensAndDrawsTheFirstView)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ViewerPaintsOneScrolledView)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveImageOfTheWholeFile)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
} // namespace velquor

int main(int argc, char** argv) {
    velquor::takeRecordsOption(argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc >= 3 && std::strcmp(argv[1], "--sample") == 0) {
        int count = velquor::recordCount();
        if (argc >= 4)
            std::from_chars(argv[3], argv[3] + std::strlen(argv[3]), count);
        velquor::writeSample(argv[2], count);
        const long long records = velquor::CountCalcRecords(argv[2]);
        std::cout << "wrote " << argv[2] << " (" << records << " records, "
                  << std::filesystem::file_size(argv[2]) / std::max(records, 1LL)
                  << " bytes each)\n";
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
