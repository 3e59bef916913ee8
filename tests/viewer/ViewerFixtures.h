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

// The picture as "Add to File" hands it to the file: a bitmap file's bytes.
inline std::string BitmapBytes(int width, int height) {
    std::ostringstream out;
    SaveBitmap(FramePicture(width, height), out);
    return out.str();
}

// The bytes stored in `Equation`: the bitmap file and the filler byte.
inline std::string PictureBytes(int width, int height) {
    return StoredEquation(BitmapBytes(width, height));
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
        record.storedSlots[i] = {rows[i].variable, rows[i].value, rows[i].meas,
                                 rows[i].description};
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

// An uncertainty analysis as a calculation row stores it: sp1 with d varied
// 20..24 and f 0.65..0.75, 1000 samples in ten bins, a limit of 65 km/h.
inline std::string SkidAnalysisJson() {
    return R"({"varied":[{"slot":1,"symbol":"d","given":"20..24","shape":"uniform","low":20,)"
           R"("high":24,"nominal":22,"angle":false},{"slot":2,"symbol":"f","given":"0.65..0.75",)"
           R"("shape":"uniform","low":0.65,"high":0.75,"nominal":0.7,"angle":false}],)"
           R"("range":{"slot":0,"symbol":"s","unit":"KPH","nominal":62.59231981641197,)"
           R"("has_answer":true,"low":{"value":57.50853,"at":[],"proven":true,)"
           R"("proven_bound":57.50853},"high":{"value":67.67012,"at":[],"proven":true,)"
           R"("proven_bound":67.67012},"relative_tolerance":1e-06,"without_answer":null},)"
           R"("monte_carlo":{"samples":1000,"seed":3,"without_answer":0,"percentiles":[)"
           R"({"percent":0.5,"value":58.1},{"percent":2.5,"value":58.67},{"percent":5,)"
           R"("value":59.09},{"percent":50,"value":62.52},{"percent":95,"value":66.02},)"
           R"({"percent":97.5,"value":66.49},{"percent":99.5,"value":67.14}],"mean":62.53,)"
           R"("sd":2.07,"min":57.6,"max":67.6,"threshold":{"side":"above","value":65,)"
           R"("probability":0.1313,"ci95_low":0.11,"ci95_high":0.15},"histogram":{"low":57.6,)"
           R"("high":67.6,"counts":[12,48,95,140,190,185,150,98,57,25]}},)"
           R"("sensitivity":{"inputs":[{"slot":1,"symbol":"d","low":20,"high":24,)"
           R"("result_at_low":59.6794,"result_at_high":65.3755,"share":0.6185},{"slot":2,)"
           R"("symbol":"f","low":0.65,"high":0.75,"result_at_low":60.3155,)"
           R"("result_at_high":64.7892,"share":0.3815}],"warnings":[]},)"
           R"("uncertainty_message":null,"uncertainty_notes":[]})";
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
