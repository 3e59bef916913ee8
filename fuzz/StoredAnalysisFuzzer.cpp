// libFuzzer entry for the uncertainty analysis a calculation row stores as
// JSON: the text comes from a calculation file, so from anyone. Every reader
// of it runs on the bytes as they are: the viewer's lines, the worked
// report's lines and both charts, laid out as the window, the viewer and the
// report lay them out. A refusal (no analysis) is an answer; a crash,
// undefined behaviour, a leak, an exception or a hang (a chart whose ticks
// never end, say) is a finding.
#include "plots/PlotLayout.h"
#include "plots/Plots.h"
#include "viewer/StoredAnalysis.h"
#include "worked/UncertaintyLines.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QRectF>

#include <sanitizer/lsan_interface.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

QGuiApplication* application = nullptr;
const QFontMetricsF* metrics = nullptr;

} // namespace

// fontconfig keeps what it finds about the fonts for as long as the process
// lives and gives it back only on FcFini, which Qt does not call: not a leak
// of the code under test.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // Chart layout measures text, which needs the GUI application; no window
    // is ever shown, so the offscreen platform serves.
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // The application and the font are made here, once, and kept for the
    // run: what they hold is theirs, not a leak of the code under test.
    __lsan_disable();
    application = new QGuiApplication(*argc, *argv);
    metrics = new QFontMetricsF(QFont());
    (void)metrics->boundingRect(QStringLiteral("0123456789.,-+e% KPH mph ft/s m/s ≥≤"));
    __lsan_enable();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace velquor;
    const std::string json(reinterpret_cast<const char*>(data), size);

    (void)ReadStoredAnalysis(json);
    (void)worked::UncertaintyLines(json);

    const QRectF area(0, 0, 400, 220);
    if (const auto histogram = plots::HistogramFromJson(json))
        (void)plots::LayOutHistogram(*histogram, area, *metrics);
    if (const auto sensitivity = plots::SensitivityFromJson(json))
        (void)plots::LayOutSensitivity(*sensitivity, area, *metrics);
    return 0;
}
