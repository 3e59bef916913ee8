/*
 * Implements the verb that imports and analyses a pre-crash table and the verb that checks records
 * already stored. For an import, the parsed request decides where the text is read from; a refused
 * table is listed and ends in a Failure, while an accepted one goes through Analyse. The charts
 * and the stored record are made next, and the report comes last, so a failure in either leaves no
 * report behind. Text and JSON are printed from the same table and answers. The checking verb
 * turns its findings into the exit status.
 */
#include "app/logic/Version.h"
#include "base/Json.h"
#include "base/LocaleFreeNumber.h"
#include "calcfile/CalculationTable.h"
#include "calcfile/PrecrashRecords.h"
#include "cli/Args.h"
#include "cli/PrecrashDrawing.h"
#include "cli/PrecrashOptions.h"
#include "cli/Verbs.h"
#include "precrash/StoredForm.h"
#include "verify/PrecrashCheck.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <ostream>

namespace velquor::cli {

namespace {

using precrash::Bounded;
using precrash::PrecrashTable;

// The table's text, read up to the reader's limit: a larger input is
// counted to the end (for the message) but never held.
precrash::ReadResult ReadTableFile(const PrecrashRequest& request) {
    // Declared outside the branch because in may point to it until the reading loop has finished.
    std::ifstream file;
    std::istream* in = &std::cin;
    if (request.file != "-") {
        if (!std::filesystem::is_regular_file(request.file))
            throw Failure("no such table file: " + request.file);
        // Binary mode keeps line ends as they are stored, so the count below is in bytes of the
        // file.
        file.open(request.file, std::ios::binary);
        if (!file)
            throw Failure("cannot open " + request.file);
        in = &file;
    }
    std::string text;
    std::uintmax_t bytes = 0;
    char chunk[65536];
    // A short last read sets the stream's fail state although it delivered data, so gcount must be
    // asked too. An input of 70000 bytes gives 65536, then 4464 from a failed read, then 0, which
    // ends the loop.
    while (in->read(chunk, sizeof chunk) || in->gcount() > 0) {
        const auto got = static_cast<std::size_t>(in->gcount());
        bytes += got;
        // Up to the first chunk left out, text holds every byte counted so far. Leaving one out
        // therefore means that bytes has passed the limit, and a text with a gap never reaches the
        // parser.
        if (text.size() + got <= precrash::kLargestTableBytes)
            text.append(chunk, got);
    }
    // The result has no table, one refusal and a count of 0 unlisted ones, so the caller treats it
    // like any other refused table.
    if (bytes > precrash::kLargestTableBytes)
        return {std::nullopt, {precrash::TooLargeRefusal(bytes)}, 0};
    return precrash::ReadPrecrashTable(text, request.read);
}

// A zero prints without a sign whichever side it came from.
std::string Fixed(double x, int decimals) {
    // Adding 0.0 turns a negative zero into a positive one and leaves other values unchanged.
    return FormatNumber(x + 0.0, 'f', decimals);
}

// "86.319 (84.931 .. 87.708)"
std::string BoundedText(const Bounded& b, double scale, int decimals) {
    // One scale is applied to the value and both bounds; it must be positive, or low and high
    // would change places.
    return Fixed(b.value * scale, decimals) + " (" + Fixed(b.low * scale, decimals) + " .. " +
           Fixed(b.high * scale, decimals) + ")";
}

// Unlike BoundedText this does not round to fixed decimals, so a JSON reader gets the scaled
// values at the precision JsonNumber gives.
std::string JsonBounded(const Bounded& b, double scale = 1) {
    return "{\"value\":" + JsonNumber(b.value * scale) + ",\"low\":" + JsonNumber(b.low * scale) +
           ",\"high\":" + JsonNumber(b.high * scale) + "}";
}

// Only the speed unit depends on the table; the others are fixed by the channel. A channel without
// a case here falls through to the empty string.
std::string ColumnUnit(const PrecrashTable& table, precrash::Channel channel) {
    switch (channel) {
    case precrash::Channel::Time:
        return "s";
    case precrash::Channel::SampleNumber:
        return "samples, at the stated rate";
    case precrash::Channel::Speed:
        return precrash::SpeedUnitName(table.speedUnit);
    case precrash::Channel::Accelerator:
        return "%";
    case precrash::Channel::EngineRpm:
        return "rpm";
    case precrash::Channel::Steering:
        return "degrees";
    case precrash::Channel::ServiceBrake:
    case precrash::Channel::Abs:
        return "on/off";
    }
    return "";
}

// The channels the table holds besides time, in the order of its columns.
std::vector<precrash::Channel> ValueChannels(const PrecrashTable& table) {
    // Headings, sample rows and JSON lists all take their order from this list. Columns that
    // matched no channel are left out, and so are both time-like channels, because the time is
    // printed separately from table.time.
    std::vector<precrash::Channel> channels;
    for (const auto& column : table.columns)
        if (column.channel && *column.channel != precrash::Channel::Time &&
            *column.channel != precrash::Channel::SampleNumber)
            channels.push_back(*column.channel);
    return channels;
}

// The two switch channels are held as numbers like the rest, and any value other than zero counts
// as on.
std::string ValueText(precrash::Channel channel, double value) {
    if (channel == precrash::Channel::ServiceBrake || channel == precrash::Channel::Abs)
        return value != 0 ? "on" : "off";
    return ShortestText(value);
}

// Refusals go to the normal output in the form the user asked for; PrecrashVerb throws afterwards.
// The list may be cut short, so the number of entries left out is reported beside it.
void PrintRefusals(std::ostream& out, const PrecrashRequest& request,
                   const precrash::ReadResult& result) {
    if (request.json) {
        out << "{\"file\":" << JsonString(request.file) << ",\"imported\":false,\"refused\":[";
        for (std::size_t i = 0; i < result.refusals.size(); ++i)
            out << (i ? "," : "") << "{\"line\":" << result.refusals[i].line
                << ",\"reason\":" << JsonString(result.refusals[i].reason) << "}";
        out << "],\"refused_not_listed\":" << result.refusalsNotListed << "}\n";
        return;
    }
    out << "edr  " << request.file << "\nRefused, nothing imported:\n";
    for (const auto& refusal : result.refusals)
        out << "  " << (refusal.line ? "line " + std::to_string(refusal.line) : "the text") << ": "
            << refusal.reason << "\n";
    if (result.refusalsNotListed)
        out << "  and " << result.refusalsNotListed << " more lines\n";
}

// Needs a table with at least one sample, since front and back are taken from the time list
// without a check.
void PrintRead(std::ostream& out, const PrecrashTable& table) {
    out << "Read: " << table.size() << " samples, " << ShortestText(table.time.front()) << " .. "
        << ShortestText(table.time.back()) << " s, "
        << (table.sampleInterval ? "every " + ShortestText(*table.sampleInterval) + " s"
                                 : std::string("irregular spacing"))
        << "\n";
    // Every column of the input is listed here, including those not read, so that the user can see
    // which data the answers do not rest on.
    for (const auto& column : table.columns) {
        out << "  column \"" << column.header << "\": ";
        if (!column.channel) {
            out << "not read\n";
            continue;
        }
        // Only for speed is the origin of the unit shown: the header, or otherwise the unit as
        // stated.
        out << precrash::ChannelName(*column.channel) << " (" << ColumnUnit(table, *column.channel)
            << (*column.channel == precrash::Channel::Speed
                    ? (table.speedUnitFromHeader ? ", from the header" : ", as stated")
                    : "")
            << ")\n";
    }
    const auto channels = ValueChannels(table);
    out << "  time (s)";
    for (auto channel : channels)
        out << "\t" << precrash::ChannelName(channel) << " (" << ColumnUnit(table, channel) << ")";
    out << "\n";
    // Walks the samples by index across separate lists, so the values of each listed channel must
    // be as long as the time list.
    for (std::size_t i = 0; i < table.size(); ++i) {
        out << "  " << ShortestText(table.time[i]);
        for (auto channel : channels)
            out << "\t" << ValueText(channel, table.values(channel)[i]);
        out << "\n";
    }
}

void PrintTolerances(std::ostream& out, const precrash::Answers& a) {
    // The tolerances come from the answers, not from the request, so the report shows those kept
    // with the results.
    const auto& t = a.tolerances;
    out << "Tolerances (" << t.source << "):\n"
        << "  speed " << precrash::SpeedToleranceText(t) << "; recording lag up to "
        << ShortestText(t.lagIntervals) << " sample interval(s); trigger offset ±"
        << ShortestText(t.triggerOffsetSeconds) << " s; wheel slip " << ShortestText(t.slipPercent)
        << " % while braking\n"
        << "  a sample's true time lies " << Fixed(a.shift.earliest, 3) << " .. "
        << Fixed(a.shift.latest, 3) << " s before its recorded time\n";
}

void PrintAnswers(std::ostream& out, const PrecrashTable& table, const precrash::Answers& a) {
    // Speeds in the answers are in m/s, and this factor converts them to the table's unit. For
    // km/h one unit is 1/3.6 m/s, so the factor is 3.6 and 10 m/s prints as 36.00.
    const double perSpeedUnit = 1 / precrash::MetresPerSecondPer(table.speedUnit);
    const std::string unit = precrash::SpeedUnitName(table.speedUnit);
    // An answer that is absent prints nothing here, whereas the JSON form writes null for it.
    if (a.distanceOverRecord)
        out << "Distance over the record (" << ShortestText(table.time.front()) << " .. "
            << ShortestText(table.time.back())
            << " s): " << BoundedText(*a.distanceOverRecord, 1, 3) << " m\n";
    if (a.distanceBetween)
        out << "Distance between " << ShortestText(a.betweenFrom) << " and "
            << ShortestText(a.betweenTo) << " s: " << BoundedText(*a.distanceBetween, 1, 3)
            << " m\n";
    // The speed is given twice, in the table's own unit with 2 decimals and in m/s with 3, both
    // from the same bounded value.
    if (a.speed)
        out << "Speed at " << ShortestText(a.speedTime)
            << " s: " << BoundedText(*a.speed, perSpeedUnit, 2) << " " << unit << " = "
            << BoundedText(*a.speed, 1, 3) << " m/s\n";
    for (const auto& run : a.braking)
        out << "Braking " << ShortestText(run.start) << " .. " << ShortestText(run.end)
            << " s: mean deceleration " << BoundedText(run.deceleration, 1, 3)
            << " m/s², drag factor " << BoundedText(run.dragFactor, 1, 3) << "\n";
    // The last sample with the brake off may be missing, when the record starts with the brake
    // already on; the text then says so instead of giving a time.
    if (a.brakeOnset) {
        const auto& on = *a.brakeOnset;
        out << "Brake on: first recorded on at " << ShortestText(on.firstOnSample) << " s";
        if (on.lastOffSample)
            out << ", off at " << ShortestText(*on.lastOffSample) << " s";
        else
            out << " (on from the first sample: it came on at or before it)";
        out << "; came on between " << Fixed(on.earliest, 3) << " and " << Fixed(on.latest, 3)
            << " s from the trigger\n";
    }
    if (!a.positions.empty()) {
        out << "Position (m, 0 at the trigger): time, position (lowest .. highest)\n";
        for (const auto& p : a.positions)
            out << "  " << ShortestText(p.time) << "\t" << BoundedText(p.position, 1, 3) << "\n";
    }
    for (const auto& note : a.notes)
        out << "note: " << note << "\n";
}

// Builds the table object as a string that PrintJson inserts unquoted, so it must be complete JSON
// in itself. Columns that were not read keep their header but have null for channel and unit.
std::string JsonTable(const PrecrashTable& table) {
    std::string json = "{\"columns\":[";
    for (std::size_t i = 0; i < table.columns.size(); ++i) {
        const auto& column = table.columns[i];
        // The first operand is made a std::string because two C string pointers cannot be added.
        json += std::string(i ? "," : "") + "{\"header\":" + JsonString(column.header) +
                ",\"channel\":" +
                (column.channel ? JsonString(precrash::ChannelName(*column.channel)) : "null") +
                ",\"unit\":" +
                (column.channel ? JsonString(ColumnUnit(table, *column.channel)) : "null") + "}";
    }
    json += "],\"samples\":" + std::to_string(table.size()) +
            ",\"sample_interval\":" + JsonNumber(table.sampleInterval) +
            ",\"speed_unit\":" + JsonString(precrash::SpeedUnitName(table.speedUnit)) +
            ",\"speed_unit_from_header\":" + (table.speedUnitFromHeader ? "true" : "false");
    auto list = [](const std::vector<double>& values) {
        std::string text = "[";
        for (std::size_t i = 0; i < values.size(); ++i)
            text += (i ? "," : "") + JsonNumber(values[i]);
        return text + "]";
    };
    json += ",\"time\":" + list(table.time);
    // Each channel becomes a key of its own holding a list parallel to "time". Switch channels
    // stay numbers here and are not turned into on and off.
    for (auto channel : ValueChannels(table)) {
        std::string name = precrash::ChannelName(channel);
        // The display name is made into a key by lowering its letters and replacing spaces, so
        // "Engine RPM" would become "engine_rpm". The cast to unsigned char is needed because
        // tolower is undefined for other negative values.
        for (char& c : name)
            c = c == ' ' ? '_' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        json += ",\"" + name + "\":" + list(table.values(channel));
    }
    return json + "}";
}

// Keys are written whether or not there is an answer, with null or an empty list in its place, so
// a reader can rely on the same shape for each accepted table. The object is streamed in pieces,
// so the braces opened in one statement may be closed in a later one.
void PrintJson(std::ostream& out, const PrecrashRequest& request, const PrecrashTable& table,
               const precrash::Answers& a) {
    const auto& t = a.tolerances;
    const double perSpeedUnit = 1 / precrash::MetresPerSecondPer(table.speedUnit);
    out << "{\"file\":" << JsonString(request.file)
        << ",\"imported\":true,\"table\":" << JsonTable(table)
        << ",\"tolerances\":{\"speed\":" << JsonNumber(t.speedValue) << ",\"speed_kind\":"
        << (t.speedKind == precrash::Tolerances::SpeedKind::Percent ? "\"percent\""
                                                                    : "\"absolute\"")
        << ",\"speed_unit\":" << JsonString(precrash::SpeedUnitName(t.speedUnit))
        << ",\"lag_intervals\":" << JsonNumber(t.lagIntervals)
        << ",\"trigger_offset_s\":" << JsonNumber(t.triggerOffsetSeconds)
        << ",\"slip_percent\":" << JsonNumber(t.slipPercent)
        << ",\"source\":" << JsonString(t.source)
        << ",\"shift_s\":{\"earliest\":" << JsonNumber(a.shift.earliest)
        << ",\"latest\":" << JsonNumber(a.shift.latest) << "}}";
    out << ",\"distance_over_record_m\":"
        << (a.distanceOverRecord ? JsonBounded(*a.distanceOverRecord) : "null");
    // The two times asked about are repeated with the distance, so the answer can be read without
    // the command line.
    out << ",\"distance_between_m\":";
    if (a.distanceBetween)
        out << "{\"from\":" << JsonNumber(a.betweenFrom) << ",\"to\":" << JsonNumber(a.betweenTo)
            << ",\"distance\":" << JsonBounded(*a.distanceBetween) << "}";
    else
        out << "null";
    // "speed" is in the table's unit, named by "unit", while "speed_m_s" is the same value
    // unscaled.
    out << ",\"speed_at\":";
    if (a.speed)
        out << "{\"time\":" << JsonNumber(a.speedTime)
            << ",\"unit\":" << JsonString(precrash::SpeedUnitName(table.speedUnit))
            << ",\"speed\":" << JsonBounded(*a.speed, perSpeedUnit)
            << ",\"speed_m_s\":" << JsonBounded(*a.speed) << "}";
    else
        out << "null";
    out << ",\"braking\":[";
    for (std::size_t i = 0; i < a.braking.size(); ++i)
        out << (i ? "," : "") << "{\"start\":" << JsonNumber(a.braking[i].start)
            << ",\"end\":" << JsonNumber(a.braking[i].end)
            << ",\"deceleration_m_s2\":" << JsonBounded(a.braking[i].deceleration)
            << ",\"drag_factor\":" << JsonBounded(a.braking[i].dragFactor) << "}";
    out << "],\"brake_onset\":";
    if (a.brakeOnset)
        out << "{\"first_on\":" << JsonNumber(a.brakeOnset->firstOnSample)
            << ",\"last_off\":" << JsonNumber(a.brakeOnset->lastOffSample)
            << ",\"earliest\":" << JsonNumber(a.brakeOnset->earliest)
            << ",\"latest\":" << JsonNumber(a.brakeOnset->latest) << "}";
    else
        out << "null";
    out << ",\"positions_m\":[";
    for (std::size_t i = 0; i < a.positions.size(); ++i)
        out << (i ? "," : "") << "{\"time\":" << JsonNumber(a.positions[i].time)
            << ",\"position\":" << JsonBounded(a.positions[i].position) << "}";
    out << "],\"notes\":[";
    for (std::size_t i = 0; i < a.notes.size(); ++i)
        out << (i ? "," : "") << JsonString(a.notes[i]);
    out << "]}\n";
}

// Stores the samples as read, the settings and the answers as a record of
// its own in an existing calculation file.
PrecrashRow AddToFile(const PrecrashRequest& request, const PrecrashTable& table,
                      const precrash::Answers& answers) {
    // The caller must have made sure that addTo is set, as it is dereferenced at once. Checking
    // for the file first gives a mistyped name its own message.
    if (!std::filesystem::is_regular_file(*request.addTo))
        throw Failure("no such calculation file: " + *request.addTo);
    PrecrashRow row;
    row.programVersion = VersionNumber();
    row.storedAtUtc = UtcTimestamp();
    row.source = request.file;
    // Samples, settings and answers are stored as texts made by the precrash functions. The
    // settings take in the questions as well as the tolerances, since the answers depend on both.
    row.samples = precrash::SamplesText(table);
    row.sampleInterval = table.sampleInterval;
    row.settings = precrash::SettingsText(request.tolerances, request.questions);
    row.answers = precrash::AnswersText(answers);
    row.comment = request.comment;
    try {
        // The row handed back, not the local one, supplies the id and hash that the report prints.
        return AppendPrecrashRow(*request.addTo, row);
    } catch (const std::exception& e) {
        // Any standard exception is reworded as a Failure naming the file, so the user sees which
        // of the two files was at fault.
        throw Failure("cannot store the record in " + *request.addTo + ": " + e.what());
    }
}

} // namespace

// Checks the pre-crash records of a calculation file; exit 1 when any has a finding.
int PrecrashVerifyVerb(const std::vector<std::string>& arguments, std::ostream& out) {
    Args args(arguments, {"--json"}, {});
    if (args.positionals().size() != 1)
        throw UsageError("edr-verify takes one calculation file");
    const std::string& file = args.positionals().front();
    if (!std::filesystem::is_regular_file(file))
        throw Failure("no such calculation file: " + file);
    std::vector<PrecrashVerdict> verdicts;
    try {
        // The records are all checked before anything is printed, so a file that cannot be read
        // yields an error and no partial report.
        verdicts = VerifyPrecrashRecords(file);
    } catch (const std::exception& e) {
        throw Failure("cannot read " + file + ": " + e.what());
    }
    // Starts true and can only turn false, so one record with a finding decides the exit status. A
    // file without records gives 0.
    bool allOk = true;
    if (args.flag("--json")) {
        out << "{\"file\":" << JsonString(file) << ",\"records\":[";
        for (std::size_t i = 0; i < verdicts.size(); ++i) {
            out << (i ? "," : "") << "{\"id\":" << verdicts[i].id
                << ",\"source\":" << JsonString(verdicts[i].source)
                << ",\"ok\":" << (verdicts[i].findings.empty() ? "true" : "false")
                << ",\"findings\":[";
            for (std::size_t k = 0; k < verdicts[i].findings.size(); ++k)
                out << (k ? "," : "") << JsonString(verdicts[i].findings[k]);
            out << "]}";
            // The loop goes on after a failed record, so that the findings of all records are
            // listed.
            allOk = allOk && verdicts[i].findings.empty();
        }
        out << "]}\n";
        return allOk ? 0 : 1;
    }
    out << "edr-verify  " << file << "\n";
    if (verdicts.empty())
        out << "no pre-crash records\n";
    // A record is ok exactly when its list of findings is empty; both output forms use this same
    // test.
    for (const PrecrashVerdict& verdict : verdicts) {
        out << "record " << verdict.id << " (" << verdict.source
            << "): " << (verdict.findings.empty() ? "ok" : "FAILED") << "\n";
        for (const std::string& finding : verdict.findings)
            out << "  " << finding << "\n";
        allOk = allOk && verdict.findings.empty();
    }
    return allOk ? 0 : 1;
}

// Reads a pre-crash table, refuses it whole when any line is bad (exit 1),
// and otherwise prints what was read, the tolerances and the answers.
int PrecrashVerb(const std::vector<std::string>& arguments, std::ostream& out) {
    const PrecrashRequest request = ParsePrecrashArguments(arguments);
    const precrash::ReadResult result = ReadTableFile(request);
    if (!result.table) {
        // The reasons go to the output first, because the Failure carries only their number. With
        // 20 listed and 5 left out it reports 25 faults.
        PrintRefusals(out, request, result);
        throw Failure("the table was refused (" +
                      std::to_string(result.refusals.size() + result.refusalsNotListed) +
                      " faults); nothing imported");
    }
    const PrecrashTable& table = *result.table;
    const precrash::Answers answers =
        precrash::Analyse(table, request.tolerances, request.questions);
    // The charts come before the record: if they cannot be written, the throw leaves the
    // calculation file without a new entry.
    if (request.pdf)
        WritePrecrashPdf(*request.pdf, "Pre-crash data: " + request.file, table, answers);
    // Both branches of the conditional need one type, hence the explicit optional around the new
    // row. It stays empty when no file was named.
    const std::optional<PrecrashRow> stored =
        request.addTo ? std::optional<PrecrashRow>(AddToFile(request, table, answers))
                      : std::nullopt;
    // JSON output ends here, so that stdout holds a single object; the lines about charts and the
    // stored record appear in the text form only.
    if (request.json) {
        PrintJson(out, request, table, answers);
        return 0;
    }
    out << "edr  " << request.file << "\n";
    PrintRead(out, table);
    PrintTolerances(out, answers);
    PrintAnswers(out, table, answers);
    if (request.pdf)
        out << "Charts written to " << *request.pdf << "\n";
    if (stored)
        out << "Stored as pre-crash record " << stored->id << " of " << *request.addTo << ", hash "
            << stored->hash << "\n";
    return 0;
}

} // namespace velquor::cli
