#include "base/Json.h"
#include "base/Utf8Text.h"
#include "calcfile/CalculationTable.h"
#include "calcfile/EngineErrors.h"
#include "calcfile/ReadingRules.h"
#include "case/CaseTables.h"
#include "case/CaseText.h"
#include "cli/Args.h"
#include "cli/FileArgs.h"
#include "cli/Verbs.h"
#include "worked/UncertaintyLines.h"

#include <QJsonDocument>

#include <algorithm>
#include <filesystem>
#include <map>
#include <ostream>
#include <sstream>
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

const char* speedModeName(SpeedMode mode) {
    return mode == SpeedMode::MphKph ? "mph-kph" : "fts-ms";
}

// The full-precision result the calculation wrote into `slot`, if it did.
std::optional<double> resultOf(const CalculationRow& row, int slot) {
    for (std::size_t i = 0; i < row.solvedSlots.size() && i < row.results.size(); ++i)
        if (row.solvedSlots[i] == slot)
            return row.results[i];
    return std::nullopt;
}

template <typename Number> std::string jsonList(const std::vector<Number>& values) {
    std::string list = "[";
    for (std::size_t i = 0; i < values.size(); ++i)
        list += (i ? "," : "") + JsonNumber(values[i]);
    return list + "]";
}

// The stored analysis as a JSON object in the output, as its text stands
// (so that a seed keeps every digit); null when the text is not one object.
std::string jsonUncertainty(const std::optional<std::string>& text) {
    if (!text || !QJsonDocument::fromJson(QByteArray::fromStdString(*text)).isObject())
        return "null";
    return *text;
}

std::string jsonCalculation(const CalculationRow* row) {
    if (!row)
        return "null";
    std::string boxes;
    for (std::size_t i = 0; i < row->boxes.size(); ++i) {
        const CalculationBox& box = row->boxes[i];
        if (!box.symbol)
            continue;
        boxes += std::string(boxes.empty() ? "" : ",") + "{\"index\":" + std::to_string(i) +
                 ",\"text\":" + jsonOptional(box.text) + ",\"number\":" + JsonNumber(box.number) +
                 ",\"result_box\":" + (box.resultBox ? "true" : "false") + "}";
    }
    return "{\"key\":" + JsonString(row->formulaKey) + ",\"caption\":" + JsonString(row->caption) +
           ",\"category\":" + JsonString(row->category) + ",\"system\":\"" + unitsName(row->units) +
           "\",\"speed_mode\":\"" + speedModeName(row->speedMode) +
           "\",\"surfaces\":" + JsonString(row->surfaces) +
           ",\"program_version\":" + JsonString(row->programVersion) +
           ",\"stored_at_utc\":" + JsonString(row->storedAtUtc) +
           ",\"picture_sha256\":" + JsonString(row->pictureSha256) + ",\"boxes\":[" + boxes +
           "],\"solved_slots\":" + jsonList(row->solvedSlots) +
           ",\"results\":" + jsonList(row->results) +
           ",\"uncertainty_json\":" + jsonOptional(row->uncertainty) +
           ",\"uncertainty\":" + jsonUncertainty(row->uncertainty) +
           ",\"comment\":" + JsonString(row->comment) +
           ",\"previous_hash\":" + JsonString(row->previousHash) +
           ",\"hash\":" + JsonString(row->hash) + "}";
}

// The calculation row's columns of one CSV line; empty when there is no row.
std::string csvCalculation(const CalculationRow* row, int slot) {
    if (!row)
        return ",,,,,,,,,,";
    const CalculationBox* box = slot >= 0 ? &row->boxes.at(slot) : nullptr;
    const std::optional<double> result = resultOf(*row, slot);
    return csvField(row->formulaKey) + "," + csvField(row->category) + "," + unitsName(row->units) +
           "," + speedModeName(row->speedMode) + "," + csvField(row->programVersion) + "," +
           csvField(row->storedAtUtc) + "," + (box && box->number ? JsonNumber(*box->number) : "") +
           "," + (result ? JsonNumber(*result) : "") + "," +
           csvField(row->uncertainty.value_or("")) + "," + row->hash + "," + row->previousHash;
}

void jsonRecord(std::ostream& out, const CalcRecord& record, bool firstRecord,
                const CalculationRow* row) {
    out << (firstRecord ? "" : ",") << "{\"record\":" << record.rowId
        << ",\"caption\":" << jsonOptional(record.equationDescription)
        << ",\"comments\":" << jsonOptional(ShownComment(record)) << ",\"slots\":[";
    bool first = true;
    for (const ShownSlot& slot : ShownSlots(record)) {
        out << (first ? "" : ",") << "{\"index\":" << slot.index
            << ",\"symbol\":" << JsonString(slot.variable)
            << ",\"value\":" << jsonOptional(slot.value) << ",\"unit\":" << JsonString(slot.meas)
            << ",\"description\":" << jsonOptional(slot.description) << "}";
        first = false;
    }
    out << "],\"picture_bytes\":" << record.equation.size()
        << ",\"calculation\":" << jsonCalculation(row) << "}";
}

void csvRecord(std::ostream& out, const CalcRecord& record, long long number,
               const CalculationRow* row) {
    const std::string head = std::to_string(number) + "," +
                             csvField(record.equationDescription.value_or("")) + "," +
                             csvField(ShownComment(record).value_or("")) + ",";
    const auto shown = ShownSlots(record);
    if (shown.empty())
        out << head << ",,,,," << csvCalculation(row, -1) << "\r\n";
    for (const ShownSlot& slot : shown)
        out << head << slot.index << "," << csvField(slot.variable) << ","
            << csvField(slot.value.value_or("")) << "," << csvField(slot.meas) << ","
            << csvField(slot.description.value_or("")) << "," << csvCalculation(row, slot.index)
            << "\r\n";
}

// The case of the file, read once: how each record's bound boxes and its
// supersession read. Empty for a file without a case, whose dump is as before.
struct CaseLines {
    cases::CaseData data;
    std::vector<CalculationRow> rows;

    explicit CaseLines(const std::string& file) : data(cases::ReadCase(file)) {
        if (!data.empty())
            rows = ReadCalculationRows(file);
    }
    void print(std::ostream& out, std::int64_t record) const {
        if (data.empty())
            return;
        if (const std::string superseded = cases::SupersededText(record, data); !superseded.empty())
            out << "  This record is " << superseded << "\n";
        const std::vector<std::string> bound = cases::BoundInputLines(record, data, rows);
        if (!bound.empty())
            out << "  Bound inputs:\n";
        for (const std::string& line : bound)
            out << "    " << line << "\n";
    }
};

void humanRecord(std::ostream& out, const CalcRecord& record, long long number,
                 const CalculationRow* row, const CaseLines& caseLines) {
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
    if (row)
        out << "  Calculation: " << row->formulaKey << ", " << unitsName(row->units) << ", "
            << speedModeName(row->speedMode) << ", version " << row->programVersion << ", "
            << row->storedAtUtc << ", results " << jsonList(row->results) << ", hash " << row->hash
            << "\n";
    if (row)
        caseLines.print(out, row->formulasRowId);
    if (!row || !row->uncertainty)
        return;
    const std::vector<std::string> lines = worked::UncertaintyLines(*row->uncertainty);
    if (lines.empty() && !row->uncertainty->empty())
        out << "  Uncertainty: (stored, but not in a form this program reads)\n";
    if (!lines.empty())
        out << "  Uncertainty:\n";
    for (const std::string& line : lines)
        out << "    " << line << "\n";
}

void printOpening(std::ostream& out, DumpFormat format, const std::string& file) {
    if (format == DumpFormat::Json)
        out << "{\"file\":" << JsonString(file) << ",\"records\":[";
    else if (format == DumpFormat::Csv)
        out << "record,caption,comments,index,symbol,value,unit,description,key,category,system,"
               "speed_mode,program_version,stored_at_utc,number,result,uncertainty_json,hash,"
               "previous_hash\r\n";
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
    // Records are numbered as verify numbers them: by their rowid, which a
    // record keeps when one before it is removed. Both tables are streamed
    // together, a record at a time.
    long long count = 0;
    try {
        LinkedRecordReader reader(file, false);
        // Read once the file has opened as a calculation file, so that one
        // which does not gives the same reason as before.
        const std::optional<CaseLines> caseLines =
            format == DumpFormat::Human ? std::make_optional<CaseLines>(file) : std::nullopt;
        LinkedRecord linked;
        while (reader.next(linked)) {
            if (!linked.record)
                continue; // a row without its record: verify names it
            begin();
            const CalcRecord& record = *linked.record;
            const CalculationRow* row = linked.rows.empty() ? nullptr : &linked.rows.front().row;
            // Stored texts are whatever the file holds (Latin-1 bytes of an
            // old file, a text cut inside a character): each record goes out
            // as valid UTF-8, a byte that starts no character as U+FFFD.
            // (JsonString already writes JSON so.)
            std::ostringstream piece;
            switch (format) {
            case DumpFormat::Json:
                jsonRecord(out, record, count == 0, row);
                break;
            case DumpFormat::Csv:
                csvRecord(piece, record, record.rowId, row);
                break;
            case DumpFormat::Human:
                humanRecord(piece, record, record.rowId, row, *caseLines);
                break;
            }
            out << ValidUtf8(piece.str());
            ++count;
        }
    } catch (const AppError& error) {
        if (!begun)
            ThrowCalcFileFailure(error, file);
        throw Failure(error.report());
    }
    begin();
    if (format == DumpFormat::Json)
        out << "]}\n";
    else if (format == DumpFormat::Human)
        out << ValidUtf8(file) << ": " << count << (count == 1 ? " record" : " records") << "\n";
    return 0;
}

} // namespace velquor::cli
