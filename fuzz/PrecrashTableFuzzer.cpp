// libFuzzer entry for the pre-crash table reader: any bytes, read under any
// of the options, must give a table or refusals without a crash, a hang or
// undefined behaviour; a table read must hold a value per sample in each
// channel, and its answers must lie within their own bounds.
#include "precrash/Answers.h"
#include "precrash/TableReader.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

using namespace velquor::precrash;

void Require(bool condition) {
    if (!condition)
        std::abort();
}

void RequireWithin(const Bounded& b) {
    const double slack = 1e-9 * (1 + std::fabs(b.value));
    Require(b.low <= b.value + slack && b.value <= b.high + slack);
}

// The first byte chooses the options, so one corpus covers all of them.
ReadOptions OptionsOf(std::uint8_t choice) {
    ReadOptions options;
    if (choice & 1)
        options.speedUnit = static_cast<SpeedUnit>((choice >> 1) & 3);
    if (choice & 8)
        options.sampleRateHz = (choice & 16) ? 2.0 : 100.0;
    options.irregularSpacing = (choice & 32) != 0;
    return options;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const ReadResult result = ReadPrecrashTable(text, OptionsOf(data[0]));
    Require(result.table.has_value() == (result.refusals.empty() && result.refusalsNotListed == 0));
    if (!result.table)
        return 0;
    const PrecrashTable& table = *result.table;
    Require(table.size() > 0);
    for (Channel c : {Channel::Speed, Channel::ServiceBrake, Channel::Accelerator,
                      Channel::EngineRpm, Channel::Steering, Channel::Abs})
        Require(table.values(c).empty() || table.values(c).size() == table.size());
    Questions questions;
    questions.between = std::make_pair(table.time.front(), table.time.back());
    const Answers answers = Analyse(table, Tolerances{}, questions);
    if (answers.distanceOverRecord) {
        RequireWithin(*answers.distanceOverRecord);
        RequireWithin(*answers.distanceBetween);
        RequireWithin(*answers.speed);
    }
    for (const auto& point : answers.positions)
        RequireWithin(point.position);
    return 0;
}
