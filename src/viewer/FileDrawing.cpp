#include "viewer/FileDrawing.h"

#include "calcfile/CalcFileReader.h"
#include "calcfile/CalculationTable.h"
#include "calcfile/EngineErrors.h"
#include "viewer/Twips.h"
#include "viewer/ViewerGeometry.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <map>

namespace velquor {

std::pair<std::size_t, std::size_t> FileDrawing::recordsBetween(int top, int bottom) const {
    // Records are stacked without gaps, so the first record that ends below
    // `top` starts the range.
    auto first =
        std::upper_bound(records_.begin(), records_.end(), top,
                         [](int y, const PlacedRecord& r) { return y < r.top + r.drawing.height; });
    auto last = std::lower_bound(first, records_.end(), bottom,
                                 [](const PlacedRecord& r, int y) { return r.top < y; });
    return {static_cast<std::size_t>(first - records_.begin()),
            static_cast<std::size_t>(last - records_.begin())};
}

void FileDrawing::append(RecordDrawing drawing, const std::string& pictureBytes) {
    PlacedRecord placed;
    placed.top = bottom_;
    placed.pictureId = internPicture(pictureBytes);
    bottom_ = AddTwips(bottom_, drawing.height);
    width_ = std::max(width_, drawing.width);
    placed.drawing = std::move(drawing);
    records_.push_back(std::move(placed));
}

int FileDrawing::internPicture(const std::string& bytes) {
    auto [it, inserted] = pictureIds_.emplace(bytes, static_cast<int>(pictures_.size()));
    if (inserted)
        pictures_.push_back(&it->first);
    return it->second;
}

FileDrawingBuilder::FileDrawingBuilder(const TextMetrics& metrics) : metrics_(metrics) {
    // The first record starts one line down.
    drawing_.setFirstTop(metrics.lineHeight());
}

void FileDrawingBuilder::add(const CalcRecord& record, const StoredAnalysis* analysis,
                             const std::string* banner, const std::vector<std::string>* caseLines) {
    // A banner wraps within the surface the window shows at its design
    // size, ending as far from its right edge as the picture starts from
    // its left.
    LayoutColumns columns = kViewerColumns;
    columns.bannerRightLimit = kDesignSurfaceWidth - kViewerColumns.pictureX;
    RecordDrawing drawing =
        LayoutRecord(record, metrics_, columns, analysis, banner, nullptr, caseLines);
    ++added_;
    if (!drawing.problem.empty() && !firstProblem_)
        firstProblem_ = RecordProblem(added_, drawing.problem).report();
    drawing_.append(std::move(drawing), record.equation);
}

namespace {

FileDrawingResult drawWith(const TextMetrics& metrics,
                           const std::function<void(FileDrawingBuilder&)>& feed) {
    FileDrawingBuilder builder(metrics);
    FileDrawingResult result;
    try {
        feed(builder);
    } catch (const AppError& e) {
        // An empty table simply ends the drawing.
        if (e.number() != engine::NoCurrentRecord)
            result.failure = e.report();
    } catch (const std::exception& e) {
        result.failure = e.what();
    }
    if (!result.failure)
        result.failure = builder.firstProblem();
    result.drawing = builder.take();
    return result;
}

} // namespace

FileDrawingResult DrawRecords(const std::vector<CalcRecord>& records, const TextMetrics& metrics) {
    return drawWith(metrics, [&](FileDrawingBuilder& builder) {
        for (const CalcRecord& record : records)
            builder.add(record);
    });
}

namespace {

// The analyses the calculation rows store, by record. A file whose rows
// cannot be read shows its records without them: verify and the worked
// report say what is wrong with the rows.
std::map<std::int64_t, StoredAnalysis> storedAnalyses(const std::string& path) {
    std::map<std::int64_t, StoredAnalysis> analyses;
    try {
        if (!HasCalculationRows(path))
            return analyses;
        for (const CalculationRow& row : ReadCalculationRows(path))
            if (row.uncertainty)
                if (auto analysis = ReadStoredAnalysis(*row.uncertainty))
                    analyses.emplace(row.formulasRowId, std::move(*analysis));
    } catch (const std::exception&) {
        analyses.clear();
    }
    return analyses;
}

} // namespace

FileDrawingResult DrawCalcFile(const std::string& path, const TextMetrics& metrics,
                               const RecordBanners& banners, const RecordCaseLines& caseLines) {
    const std::map<std::int64_t, StoredAnalysis> analyses = storedAnalyses(path);
    return drawWith(metrics, [&](FileDrawingBuilder& builder) {
        ForEachCalcRecord(path, [&](const CalcRecord& record) {
            const auto analysis = analyses.find(record.rowId);
            builder.add(record, analysis == analyses.end() ? nullptr : &analysis->second,
                        banners.find(record.rowId), caseLines.find(record.rowId));
            return true;
        });
    });
}

} // namespace velquor
