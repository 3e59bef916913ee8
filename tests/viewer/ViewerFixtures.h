#pragma once

// Records, pictures and calculation files for the viewer's tests and benchmark.
#include "calcfile/CalcFile.h"
#include "calcfile/CalcRecord.h"
#include "viewer/DrawStep.h"
#include "viewer/bitmap/SaveBitmap.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace velquor::testing {

// A picture with a frame and a diagonal, so that it shows where it lands.
class FramePicture : public PixelSource {
public:
    FramePicture(int width, int height) : width_(width), height_(height) {}
    int width() const override { return width_; }
    int height() const override { return height_; }
    void readRow(int y, std::vector<std::uint32_t>& rgb) const override {
        rgb.assign(static_cast<std::size_t>(width_), 0xFFFFFF);
        for (int x = 0; x < width_; ++x) {
            const bool frame = x == 0 || y == 0 || x == width_ - 1 || y == height_ - 1;
            if (frame || x * height_ == y * width_)
                rgb[static_cast<std::size_t>(x)] = 0x000000;
        }
    }

private:
    int width_;
    int height_;
};

// The bytes stored in `Equation`: a bitmap file and one filler byte.
inline std::string PictureBytes(int width, int height) {
    std::ostringstream out;
    SaveBitmap(FramePicture(width, height), out);
    return out.str() + '\0';
}

struct SlotText {
    std::optional<std::string> variable;
    std::optional<std::string> value;
    std::optional<std::string> meas;
    std::optional<std::string> description;
};

inline CalcRecord MakeRecord(const std::string& caption, const std::vector<SlotText>& rows,
                             const std::string& comment = "", int pictureHeight = 20) {
    CalcRecord record;
    record.equation = PictureBytes(40, pictureHeight);
    record.equationDescription = caption;
    record.equationSize = std::to_string(record.equation.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        record.storedSlots[i] = {rows[i].variable, rows[i].value, rows[i].meas, rows[i].description};
    record.comments = comment;
    return record;
}

// A calculation file holding `records`, made as the program makes one: a copy
// of the template, then one append per record.
inline void WriteCalcFile(const std::filesystem::path& path,
                          const std::vector<CalcRecord>& records) {
    const auto templatePath = path.parent_path() / ".template.vqx";
    if (!std::filesystem::exists(templatePath))
        CreateTemplate(templatePath.string());
    std::filesystem::remove(path);
    CreateCalcFile(path.string(), templatePath.string());
    for (const CalcRecord& record : records)
        AppendCalcRecord(path.string(), record);
}

// Every character 100 twips wide (110 in bold), lines 200 twips high.
class FixedMetrics : public TextMetrics {
public:
    int lineHeight() const override { return 200; }
    int averageCharWidth() const override { return 100; }
    int textWidth(const std::string& text, bool bold) const override {
        return static_cast<int>(text.size()) * (bold ? 110 : 100);
    }
};

} // namespace velquor::testing
