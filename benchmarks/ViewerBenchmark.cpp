// Opening and drawing a calculation file of 10,000 records in the viewer,
// against the time SQLite alone takes to read the same records.
//
//   velquor_viewer_benchmark [--sample FILE [COUNT]] [benchmark options]
//
// With --sample it only writes a sample file of COUNT records (default
// 10,000) and exits, for looking at the viewer and the report by hand.
#include "calcfile/CalcFile.h"
#include "calcfile/CalcFileReader.h"
#include "calcfile/Sqlite.h"
#include "viewer/FileDrawing.h"
#include "viewer/ViewerFixtures.h"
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

#include <cstring>
#include <iostream>
#include <memory>

namespace velquor {
namespace {

using testing::MakeRecord;
using testing::SlotText;

constexpr int kRecords = 10000;
constexpr int kScreenDpi = 96;

// Ten shapes of record, as a case file holds them: different formulas,
// pictures, units left empty, values never written, comments or none.
std::vector<CalcRecord> sampleShapes() {
    const SlotText speed{"S", "59.6794", "KPH", "Speed"};
    const SlotText distance{"d", "20", "m", "Skid distance"};
    const SlotText drag{"f", "0.7", " ", "Drag factor"};
    std::vector<CalcRecord> shapes = {
        MakeRecord("Speed from skidmarks", {speed, distance, drag}, "Northbound, dry asphalt", 40),
        MakeRecord("Drag factor from test skids", {drag, distance, speed}, "", 36),
        MakeRecord("Time from distance and speed",
                   {{"t", "1.2", "s", "Time"}, distance, {"v", std::nullopt, "m/s", "Velocity"}},
                   "", 30),
        MakeRecord("Kinetic energy",
                   {{"KE", "182250", "J", "Kinetic energy"},
                    {"m", "1500", "kg", "Mass"},
                    {"v", "15.59", "m/s", "Velocity"}},
                   "Vehicle 1", 44),
        MakeRecord(
            "Critical speed from yaw marks",
            {{"R", "45.5", "m", "Radius"}, drag, speed, {"e", "0.02", " ", "Superelevation"}}, "",
            52),
    };
    std::vector<SlotText> twelve;
    for (int i = 0; i < kStoredSlots; ++i)
        twelve.push_back({"x" + std::to_string(i), std::to_string(i * 3.5), "m",
                          "Measurement " + std::to_string(i)});
    shapes.push_back(MakeRecord("Momentum, two vehicles, angled", twelve, "All twelve slots", 60));
    shapes.push_back(MakeRecord("Fall from a height",
                                {{"h", "3.2", "m", " "}, {"d", "8", "m", "Distance"}}, "", 28));
    shapes.push_back(MakeRecord("Pedestrian throw", {{"d", "24", "m", "Throw"}, speed},
                                "Witness statement", 48));
    shapes.push_back(
        MakeRecord("Rollover", {{"f", "0.45", " ", "Drag factor"}, distance, speed}, "", 40));
    shapes.push_back(
        MakeRecord("Bicycle speed", {{"v", "22", "KPH", "Speed"}}, "Rider stated 20", 32));
    return shapes;
}

// Appends the ten shapes, then copies them in one statement until the file
// holds `count` records (one append per record would take minutes).
void writeSample(const std::string& path, int count) {
    const auto shapes = sampleShapes();
    testing::WriteCalcFile(path, shapes);
    const int copies = count / static_cast<int>(shapes.size()) - 1;
    if (copies <= 0)
        return;
    auto db = OpenCalcFile(path, sqlite::OpenMode::ReadWrite);
    db->execute("INSERT INTO \"Formulas\" SELECT f.* FROM \"Formulas\" AS f, "
                "(WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                std::to_string(copies) + ") SELECT i FROM n) AS c ORDER BY c.i, f.rowid");
}

const std::string& samplePath() {
    static QTemporaryDir dir;
    static const std::string path = [] {
        const std::string p = dir.filePath(QStringLiteral("sample.vqx")).toStdString();
        writeSample(p, kRecords);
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
        if (rows != kRecords)
            state.SkipWithError("wrong record count");
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["records"] = kRecords;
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
        if (result.failure || result.drawing.records().size() != kRecords)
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
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc >= 3 && std::strcmp(argv[1], "--sample") == 0) {
        const int count = argc >= 4 ? std::atoi(argv[3]) : velquor::kRecords;
        velquor::writeSample(argv[2], count);
        std::cout << "wrote " << argv[2] << " (" << velquor::CountCalcRecords(argv[2])
                  << " records)\n";
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
