// libFuzzer entry for calculation files as they arrive from other people.
// The first byte chooses what the rest is:
//   0      the bytes stored in `Equation` (a picture's headers and pixels),
//          laid out as the viewer and the report lay out a record;
//   other  a whole calculation file, opened with every check, read record by
//          record and laid out.
// Refusals (AppError) are answers; a crash, a leak, undefined behaviour, an
// uncaught exception of another kind or a hang is a finding.
#include "base/AppError.h"
#include "calcfile/CalcFileReader.h"
#include "viewer/FileDrawing.h"
#include "viewer/PictureSize.h"
#include "viewer/RecordLayout.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <stdlib.h>
#include <unistd.h>

namespace {

using namespace velquor;

// Character cells of a plain 8-point font, in twips.
class FixedMetrics : public TextMetrics {
public:
    int lineHeight() const override { return 195; }
    int averageCharWidth() const override { return 90; }
    int textWidth(const std::string& text, bool bold) const override {
        return static_cast<int>(text.size()) * (bold ? 100 : 90);
    }
};

// One private directory for the run's file, removed at exit.
const std::string& scratchFile() {
    static const std::string path = [] {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "velquor-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            std::abort();
        static const std::string dir = pattern;
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(dir, ignored);
        });
        return pattern + "/case.vqx";
    }();
    return path;
}

void layOut(const CalcRecord& record) {
    const FixedMetrics metrics;
    LayoutColumns paper = kReportColumns;
    paper.pictureRightLimit = 9360;
    for (const LayoutColumns& columns : {kViewerColumns, paper}) {
        try {
            const RecordDrawing drawing = LayoutRecord(record, metrics, columns);
            if (drawing.height < 0 || drawing.width < 0)
                std::abort();
        } catch (const AppError&) {
        }
    }
}

void readPicture(const std::string& bytes) {
    if (auto size = BitmapPixelSize(bytes))
        if (size->width <= 0 || size->height <= 0)
            std::abort();
    CalcRecord record;
    record.equation = bytes;
    record.equationDescription = "Picture";
    record.storedSlots[0] = {"s", "1", "m", "Distance"};
    layOut(record);
}

void readFile(const std::string& bytes) {
    const std::string& path = scratchFile();
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    // Journals of an earlier input must not leak into this one.
    std::error_code ignored;
    std::filesystem::remove(path + "-journal", ignored);
    std::filesystem::remove(path + "-wal", ignored);
    try {
        ForEachCalcRecord(path, [](const CalcRecord& record) {
            layOut(record);
            return true;
        });
    } catch (const AppError&) {
    }
    const FileDrawingResult drawn = DrawCalcFile(path, FixedMetrics());
    if (drawn.drawing.height() < 0)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] == 0)
        readPicture(rest);
    else
        readFile(rest);
    return 0;
}
