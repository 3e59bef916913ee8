#pragma once

#include "calcfile/CalcRecord.h"
#include "viewer/RecordBanners.h"
#include "viewer/RecordLayout.h"

#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace velquor {

// A record of the viewer's drawing: where it starts and what it draws.
struct PlacedRecord {
    int top = 0;
    int pictureId = 0;
    RecordDrawing drawing;
};

// The viewer's whole drawing of a calculation file, one record below the other,
// kept as drawing steps rather than pixels so that a file of thousands of
// records costs little memory and any band of it can be painted on demand.
// Records of the same formula share one copy of their picture bytes.
class FileDrawing {
public:
    FileDrawing() = default;
    // The picture table points into its own index, so a drawing moves but is
    // never copied.
    FileDrawing(FileDrawing&&) = default;
    FileDrawing& operator=(FileDrawing&&) = default;
    FileDrawing(const FileDrawing&) = delete;
    FileDrawing& operator=(const FileDrawing&) = delete;

    // The height of the surface: it ends right after the last dashed line
    // (0 for a file without records).
    int height() const { return records_.empty() ? 0 : bottom_; }
    // The right edge of everything drawn.
    int width() const { return width_; }
    const std::vector<PlacedRecord>& records() const { return records_; }
    const std::string& picture(int id) const { return *pictures_[id]; }
    std::size_t pictureCount() const { return pictures_.size(); }

    // The records that reach into [top, bottom), as an index range.
    std::pair<std::size_t, std::size_t> recordsBetween(int top, int bottom) const;

    void append(RecordDrawing drawing, const std::string& pictureBytes);
    void setFirstTop(int top) { bottom_ = top; }

private:
    int internPicture(const std::string& bytes);

    std::vector<PlacedRecord> records_;
    std::unordered_map<std::string, int> pictureIds_;
    std::vector<const std::string*> pictures_;
    int bottom_ = 0;
    int width_ = 0;
};

// The drawing and, when drawing stopped early or a record could not be drawn
// as stored, the failure report ("number description") to show; what was
// drawn before the failure stays.
struct FileDrawingResult {
    FileDrawing drawing;
    std::optional<std::string> failure;
};

// Lays out records in order with the viewer's columns; the first record starts
// one line down.
class FileDrawingBuilder {
public:
    explicit FileDrawingBuilder(const TextMetrics& metrics);
    void add(const CalcRecord& record, const StoredAnalysis* analysis = nullptr,
             const std::string* banner = nullptr,
             const std::vector<std::string>* caseLines = nullptr);
    FileDrawing take() { return std::move(drawing_); }
    // The first record drawn otherwise than stored, as a failure report.
    const std::optional<std::string>& firstProblem() const { return firstProblem_; }

private:
    const TextMetrics& metrics_;
    FileDrawing drawing_;
    long long added_ = 0;
    std::optional<std::string> firstProblem_;
};

FileDrawingResult DrawRecords(const std::vector<CalcRecord>& records, const TextMetrics& metrics);
// Reads the calculation file record by record (nothing of it is kept but the
// steps, one copy of each distinct picture and the stored uncertainty
// analyses, which are drawn under their records). A record with a banner
// (it failed verification) opens with it; a record's case lines go under its boxes.
FileDrawingResult DrawCalcFile(const std::string& path, const TextMetrics& metrics,
                               const RecordBanners& banners = {},
                               const RecordCaseLines& caseLines = {});

} // namespace velquor
