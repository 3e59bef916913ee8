#include "calcfile/CalcFileReader.h"
#include "calcfile/EngineErrors.h"
#include "calcfile/ReadingRules.h"
#include "cli/Args.h"
#include "cli/FileArgs.h"
#include "cli/Json.h"
#include "cli/Verbs.h"

#include <filesystem>
#include <ostream>
#include <utility>

namespace velquor::cli {

namespace {

enum class DumpFormat { Human, Json, Csv };

std::string jsonOptional(const std::optional<std::string>& text) {
    return text ? JsonString(*text) : "null";
}

// One field of a CSV row, quoted when it holds a separator, quote or line break.
std::string csvField(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (char c : text)
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

void jsonRecord(std::ostream& out, const CalcRecord& record, long long number) {
    out << (number > 1 ? "," : "") << "{\"caption\":" << jsonOptional(record.equationDescription)
        << ",\"comments\":" << jsonOptional(ShownComment(record)) << ",\"slots\":[";
    bool first = true;
    for (const ShownSlot& slot : ShownSlots(record)) {
        out << (first ? "" : ",") << "{\"index\":" << slot.index
            << ",\"symbol\":" << JsonString(slot.variable)
            << ",\"value\":" << jsonOptional(slot.value) << ",\"unit\":" << JsonString(slot.meas)
            << ",\"description\":" << jsonOptional(slot.description) << "}";
        first = false;
    }
    out << "],\"picture_bytes\":" << record.equation.size() << "}";
}

void csvRecord(std::ostream& out, const CalcRecord& record, long long number) {
    const std::string head = std::to_string(number) + "," +
                             csvField(record.equationDescription.value_or("")) + "," +
                             csvField(ShownComment(record).value_or("")) + ",";
    const auto slots = ShownSlots(record);
    if (slots.empty())
        out << head << ",,,,\r\n";
    for (const ShownSlot& slot : slots)
        out << head << slot.index << "," << csvField(slot.variable) << ","
            << csvField(slot.value.value_or("")) << "," << csvField(slot.meas) << ","
            << csvField(slot.description.value_or("")) << "\r\n";
}

void humanRecord(std::ostream& out, const CalcRecord& record, long long number) {
    out << "Record " << number << ": " << record.equationDescription.value_or("") << "\n";
    for (const ShownSlot& slot : ShownSlots(record)) {
        out << "  [" << slot.index << "] " << slot.variable << " = " << slot.value.value_or("")
            << "  " << slot.meas;
        if (slot.description)
            out << "  " << *slot.description;
        out << "\n";
    }
    if (auto comment = ShownComment(record))
        out << "  Comments: " << *comment << "\n";
}

void printOpening(std::ostream& out, DumpFormat format, const std::string& file) {
    if (format == DumpFormat::Json)
        out << "{\"file\":" << JsonString(file) << ",\"records\":[";
    else if (format == DumpFormat::Csv)
        out << "record,caption,comments,index,symbol,value,unit,description\r\n";
}

} // namespace

int DumpVerb(const std::vector<std::string>& arguments, std::ostream& out) {
    Args args(arguments, {"--json", "--csv"}, {});
    if (args.positionals().size() != 1)
        throw UsageError("dump takes exactly one calculation file");
    if (args.flag("--json") && args.flag("--csv"))
        throw UsageError("give --json or --csv, not both");
    const std::string& file = args.positionals()[0];
    const DumpFormat format = args.flag("--json")  ? DumpFormat::Json
                              : args.flag("--csv") ? DumpFormat::Csv
                                                   : DumpFormat::Human;
    // The opening is printed once the first record has been read, so a file
    // that cannot be read gives its reason alone and no half document.
    bool begun = false;
    auto begin = [&] {
        if (!std::exchange(begun, true))
            printOpening(out, format, file);
    };
    long long number = 0;
    try {
        ForEachCalcRecord(file, [&](const CalcRecord& record) {
            begin();
            ++number;
            switch (format) {
            case DumpFormat::Json:
                jsonRecord(out, record, number);
                break;
            case DumpFormat::Csv:
                csvRecord(out, record, number);
                break;
            case DumpFormat::Human:
                humanRecord(out, record, number);
                break;
            }
            return true;
        });
    } catch (const AppError& error) {
        ThrowCalcFileFailure(error, file);
    }
    begin();
    if (format == DumpFormat::Json)
        out << "]}\n";
    else if (format == DumpFormat::Human)
        out << file << ": " << number << (number == 1 ? " record" : " records") << "\n";
    return 0;
}

} // namespace velquor::cli
