/*
 * Converts one value between the two units of a chosen pair by driving ConversionsModel with the
 * events of a typing user. The arguments are checked first; the model then holds the text of both
 * boxes, and ConvertRun carries it with the collected messages to one of two printers. The order
 * of the model calls matters, since each acts on the state left by the one before.
 */
#include "base/Json.h"
#include "base/NumberText.h"
#include "cli/Args.h"
#include "cli/Verbs.h"
#include "tools/conversions/Conversions.h"

#include <ostream>

namespace velquor::cli {

namespace {

// messages holds at most two texts, in the order they arose: the one from leaving the box, then
// the one from calculating.
struct ConvertRun {
    std::size_t index;
    ConversionBox box; // the box VALUE is typed into
    ConversionsModel model;
    std::vector<std::string> messages;
};

void printHuman(std::ostream& out, const ConvertRun& run) {
    const ConversionPair& p = run.model.pair();
    out << run.index << "  " << p.entry << "\n";
    out << p.firstUnit << "\t" << run.model.text(ConversionBox::First) << "\n";
    out << p.secondUnit << "\t" << run.model.text(ConversionBox::Second) << "\n";
    for (const std::string& m : run.messages)
        out << "message: " << m << "\n";
}

void printJson(std::ostream& out, const ConvertRun& run) {
    const ConversionPair& p = run.model.pair();
    out << "{\"index\":" << run.index << ",\"entry\":" << JsonString(p.entry)
        << ",\"from\":" << static_cast<int>(run.box) << ",\"boxes\":[";
    // The comma is tied to the second box, so this list must keep First ahead of Second.
    for (ConversionBox box : {ConversionBox::First, ConversionBox::Second})
        out << (box == ConversionBox::Second ? "," : "") << "{\"index\":" << static_cast<int>(box)
            << ",\"unit\":" << JsonString(box == ConversionBox::First ? p.firstUnit : p.secondUnit)
            << ",\"value\":" << JsonString(run.model.text(box)) << "}";
    out << "],\"messages\":[";
    for (std::size_t i = 0; i < run.messages.size(); ++i)
        out << (i ? "," : "") << "{\"title\":\"Velquor\",\"text\":" << JsonString(run.messages[i])
            << "}";
    out << "]}\n";
}

} // namespace

// Chooses pair INDEX, types VALUE into the first box (the second with
// --reverse), leaves the box and presses "Calculate", as a user of the
// conversions window would.
int ConvertVerb(const std::vector<std::string>& arguments, std::ostream& out) {
    Args args(arguments, {"--json", "--reverse"}, {});
    if (args.positionals().size() != 2)
        throw UsageError("convert takes INDEX and VALUE");
    const int index = ParseInt(args.positionals()[0], "INDEX");
    // The count is cast to int so that the comparison stays signed.
    if (index < 0 || index >= static_cast<int>(kConversionCount))
        throw UsageError("INDEX must be 0 to " + std::to_string(kConversionCount - 1));
    const std::string& value = args.positionals()[1];
    // The box takes no more; cutting the text silently would change the number.
    if (value.size() > kBoxLength)
        throw UsageError("VALUE holds at most 9 characters, as the box does");

    const ConversionBox box = args.flag("--reverse") ? ConversionBox::Second : ConversionBox::First;
    ConvertRun run{static_cast<std::size_t>(index), box, {}, {}};
    run.model.select(run.index);
    run.model.keyPress(run.box);
    run.model.change(run.box, value);
    // A message here does not end the run: calculate() is still called and may add its own.
    if (auto message = run.model.lostFocus(run.box))
        run.messages.push_back(*message);
    if (auto failure = run.model.calculate())
        run.messages.push_back(*failure);
    // Messages are part of the output and do not change the exit status, which is 0 in either
    // format.
    args.flag("--json") ? printJson(out, run) : printHuman(out, run);
    return 0;
}

} // namespace velquor::cli
