/*
 * Writes a table, its settings and its answers as plain text, and reads the first two back.
 * Samples return through the same ReadPrecrashTable that reads a user's table, so what SamplesText
 * writes must stay within what that reader accepts. Settings are "name=value" lines, which
 * SettingsFromText refuses as a whole when one of them does not parse. Answers are only written:
 * AnswerLines builds the named lines and AnswersText joins them.
 */
#include "precrash/StoredForm.h"

#include "base/LocaleFreeNumber.h"
#include "precrash/TableReader.h"

#include <charconv>
#include <cmath>
#include <sstream>

namespace velquor::precrash {

namespace {

// Paired by index with kStoredChannels, so an entry added or moved in one must be added or moved
// in the other. ChannelNamed must recognise each name as that same channel, or the stored samples
// lose a column when read back.
const char* kStoredHeaders[] = {"Speed",      "Service brake",      "Accelerator (%)",
                                "Engine RPM", "Steering (degrees)", "ABS"};
const Channel kStoredChannels[] = {Channel::Speed,     Channel::ServiceBrake, Channel::Accelerator,
                                   Channel::EngineRpm, Channel::Steering,     Channel::Abs};

// getline drops the line ends and yields no empty line after a final one, so "a\nb\n" and "a\nb"
// both give two lines.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The whole text must be one finite number: trailing characters, an empty text, "inf" and "nan"
// all give nothing.
std::optional<double> Number(std::string_view text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::string Triple(const Bounded& b) {
    return ShortestText(b.value) + " " + ShortestText(b.low) + " " + ShortestText(b.high);
}

} // namespace

std::string SamplesText(const PrecrashTable& table) {
    std::string text = "Time (s)";
    // A channel the table did not hold gets no column, and the row loop below skips it by the same
    // test, which keeps header and rows aligned. The speed column carries its unit, as the reader
    // refuses a speed column with no unit named or stated.
    for (std::size_t c = 0; c < std::size(kStoredChannels); ++c)
        if (!table.values(kStoredChannels[c]).empty())
            text += std::string(",") + kStoredHeaders[c] +
                    (kStoredChannels[c] == Channel::Speed
                         ? std::string(" (") + SpeedUnitName(table.speedUnit) + ")"
                         : "");
    text += "\n";
    for (std::size_t i = 0; i < table.size(); ++i) {
        text += ShortestText(table.time[i]);
        for (Channel channel : kStoredChannels) {
            const std::vector<double>& values = table.values(channel);
            if (values.empty())
                continue;
            // FieldSwitch reads these words back as 1 and 0; the other channels are written as
            // numbers in the unit they were read in, so no conversion alters a bit.
            const bool isSwitch = channel == Channel::ServiceBrake || channel == Channel::Abs;
            text += "," + (isSwitch ? std::string(values[i] != 0 ? "ON" : "OFF")
                                    : ShortestText(values[i]));
        }
        text += "\n";
    }
    return text;
}

std::optional<PrecrashTable> TableFromSamplesText(const std::string& text,
                                                  std::optional<double> interval) {
    ReadOptions options;
    options.irregularSpacing = true; // spacing was checked when read; the interval is stored
    ReadResult result = ReadPrecrashTable(text, options);
    if (!result.table)
        return std::nullopt;
    // With irregular spacing stated, the reader returns the table with its interval cleared, so
    // the stored one has to be put back after the read, not before.
    result.table->sampleInterval = interval;
    // A member of a local is not moved implicitly on return; without the move the whole table
    // would be copied.
    return std::move(result.table);
}

std::vector<std::string> ChangedSamples(const std::string& stored, const std::string& again) {
    const std::vector<std::string> a = Lines(stored), b = Lines(again);
    std::vector<std::string> changed;
    // Index 0 is the header, which makes i the 1-based sample number. Lines are compared by
    // position, so one inserted early makes the later ones differ too. With two samples stored and
    // three read again, the third is listed as "sample 3: (missing)".
    for (std::size_t i = 1; i < std::max(a.size(), b.size()); ++i)
        if (i >= a.size() || i >= b.size() || a[i] != b[i])
            changed.push_back("sample " + std::to_string(i) + ": " +
                              (i < a.size() ? a[i] : std::string("(missing)")));
    return changed;
}

std::string SettingsText(const Tolerances& t, const Questions& q) {
    std::string text =
        "speed_kind=" +
        std::string(t.speedKind == Tolerances::SpeedKind::Percent ? "percent" : "absolute") +
        "\nspeed=" + ShortestText(t.speedValue) + "\nspeed_unit=" + SpeedUnitName(t.speedUnit) +
        "\nlag_intervals=" + ShortestText(t.lagIntervals) +
        "\ntrigger_offset=" + ShortestText(t.triggerOffsetSeconds) +
        "\nslip_percent=" + ShortestText(t.slipPercent) + "\nat=" + ShortestText(q.speedAt) + "\n";
    // Written only when asked for, which makes it the one optional line; the other eight are
    // written each time.
    if (q.between)
        text += "between=" + ShortestText(q.between->first) + " " +
                ShortestText(q.between->second) + "\n";
    return text + "source=" + t.source + "\n";
}

std::optional<Settings> SettingsFromText(const std::string& text) {
    Settings s;
    int known = 0;
    for (const std::string& line : Lines(text)) {
        // Splits at the first equals sign, so a source text may hold further ones. A line without
        // any, an empty one included, refuses the whole text.
        const auto equals = line.find('=');
        if (equals == std::string::npos)
            return std::nullopt;
        const std::string name = line.substr(0, equals), value = line.substr(equals + 1);
        // Leaves the target untouched when the value is not a number, and reports that through ok.
        auto number = [&](double& into) {
            const auto read = Number(value);
            if (read)
                into = *read;
            return read.has_value();
        };
        bool ok = true;
        if (name == "speed_kind")
            s.tolerances.speedKind = value == "percent" ? Tolerances::SpeedKind::Percent
                                                        : Tolerances::SpeedKind::Absolute;
        else if (name == "speed")
            ok = number(s.tolerances.speedValue);
        else if (name == "speed_unit") {
            const auto unit = SpeedUnitNamed(value);
            ok = unit.has_value();
            if (unit)
                s.tolerances.speedUnit = *unit;
        } else if (name == "lag_intervals")
            ok = number(s.tolerances.lagIntervals);
        else if (name == "trigger_offset")
            ok = number(s.tolerances.triggerOffsetSeconds);
        else if (name == "slip_percent")
            ok = number(s.tolerances.slipPercent);
        else if (name == "at")
            ok = number(s.questions.speedAt);
        else if (name == "source")
            s.tolerances.source = value;
        else if (name == "between") {
            // "-2.5 0" splits at the blank into -2.5 and 0. Without a blank the first part is the
            // whole value and the second is nothing, so the line is refused.
            const auto blank = value.find(' ');
            const auto from = Number(std::string_view(value).substr(0, blank));
            const auto to = blank == std::string::npos
                                ? std::nullopt
                                : Number(std::string_view(value).substr(blank + 1));
            ok = from && to;
            if (ok)
                s.questions.between = std::make_pair(*from, *to);
        } else
            ok = false;
        if (!ok)
            return std::nullopt;
        ++known;
    }
    // SettingsText writes eight lines besides the optional "between", so fewer means a cut text.
    // The tolerances must also pass ToleranceFault, as values that parse can still be
    // unacceptable.
    if (known < 8 || ToleranceFault(s.tolerances))
        return std::nullopt;
    return s;
}

// The times an answer refers to are part of its name, so several braking runs or positions stay
// distinct when compared by name. Questions without an answer give no line.
std::vector<std::pair<std::string, std::string>> AnswerLines(const Answers& a) {
    std::vector<std::pair<std::string, std::string>> lines;
    if (a.distanceOverRecord)
        lines.emplace_back("distance_over_record", Triple(*a.distanceOverRecord));
    if (a.distanceBetween)
        lines.emplace_back("distance_between " + ShortestText(a.betweenFrom) + " " +
                               ShortestText(a.betweenTo),
                           Triple(*a.distanceBetween));
    if (a.speed)
        lines.emplace_back("speed_at " + ShortestText(a.speedTime), Triple(*a.speed));
    for (std::size_t i = 0; i < a.braking.size(); ++i) {
        const std::string run =
            "braking " + ShortestText(a.braking[i].start) + " " + ShortestText(a.braking[i].end);
        lines.emplace_back(run + " deceleration", Triple(a.braking[i].deceleration));
        lines.emplace_back(run + " drag_factor", Triple(a.braking[i].dragFactor));
    }
    // The onset is a range with no central value, so it has two numbers where the others have
    // three.
    if (a.brakeOnset)
        lines.emplace_back("brake_onset", ShortestText(a.brakeOnset->earliest) + " " +
                                              ShortestText(a.brakeOnset->latest));
    for (const PositionPoint& p : a.positions)
        lines.emplace_back("position " + ShortestText(p.time), Triple(p.position));
    return lines;
}

std::string AnswersText(const Answers& answers) {
    std::string text;
    for (const auto& [name, value] : AnswerLines(answers))
        text += name + "=" + value + "\n";
    return text;
}

} // namespace velquor::precrash
