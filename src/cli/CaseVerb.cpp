// velquor-cli case: the case's details and variables, and the joint analysis.
#include "app/logic/CalcFileActions.h"
#include "base/Json.h"
#include "calcfile/CalcFile.h"
#include "calcfile/CalculationTable.h"
#include "case/Bindings.h"
#include "case/CaseChain.h"
#include "case/CaseEdits.h"
#include "case/CaseTables.h"
#include "case/CaseUnits.h"
#include "case/Copula.h"
#include "case/JointAnalysis.h"
#include "case/StoredAnalyses.h"
#include "cli/Args.h"
#include "cli/CaseOutput.h"
#include "cli/FileArgs.h"
#include "cli/UncertaintyOptions.h"
#include "cli/Verbs.h"
#include "uncertainty/Distribution.h"

#include <charconv>
#include <cmath>
#include <ostream>

namespace velquor::cli {

namespace {

using cases::CaseData;

// The first positional is the file, the second the action, and the rest go to that action
// untouched, so "case F correlate a b 0.5" gives the operands a, b and 0.5.
struct CaseCommand {
    std::string file;
    std::string action; // empty: show
    std::vector<std::string> operands;
};

// The actions that store make the file from the template when it is not
// there, as `solve --add-to` does; the others need it.
bool stores(const std::string& action) {
    return action == "set" || action == "correlate" || action == "details";
}

// Splits the positionals and settles the state of the file before an action runs. Once it returns,
// the path names a regular file that has passed CheckCalcFile, so the actions open it without
// checking again.
CaseCommand commandOf(const Args& args) {
    const auto& p = args.positionals();
    if (p.empty())
        throw UsageError("case takes a calculation file");
    CaseCommand command{p[0], p.size() > 1 ? p[1] : "", {}};
    // Guarded because with the file alone p.begin() + 2 would lie past the end of the list.
    if (p.size() > 2)
        command.operands.assign(p.begin() + 2, p.end());
    // symlink_status looks at the link itself, so a link whose target is gone counts as present
    // and no file is created through it. The regular-file test below does follow links, and
    // refuses it.
    if (stores(command.action) &&
        !std::filesystem::exists(std::filesystem::symlink_status(command.file))) {
        try {
            // The template has to be in place first, since the new file is made from it.
            EnsureTemplate(TemplatePath());
            CreateCalcFileIfAbsent(command.file, TemplatePath());
        } catch (const AppError& error) {
            ThrowCalcFileFailure(error, command.file);
        }
    }
    // False for a missing path as well as for a directory, so both end in the same message.
    if (!std::filesystem::is_regular_file(command.file))
        throw Failure("no such calculation file: " + command.file);
    CheckCalcFile(command.file);
    return command;
}

// The count must match exactly, so a surplus operand is refused as well as a missing one. The form
// text only completes the message.
void requireOperands(const CaseCommand& command, std::size_t count, const std::string& form) {
    if (command.operands.size() != count)
        throw UsageError("case FILE " + command.action + " takes " + form);
}

// Accepts plain decimal digits that fill the whole text and make a number of at least 1. "12x"
// fails because parsing stops before the end, "0" and "-3" fail the n < 1 test, and a number too
// large for 64 bits comes back as an error code.
std::int64_t parseRecord(const std::string& text, const std::string& option) {
    std::int64_t n = 0;
    const char* end = text.data() + text.size();
    auto parsed = std::from_chars(text.data(), end, n);
    if (text.empty() || parsed.ec != std::errc() || parsed.ptr != end || n < 1)
        throw UsageError(option + " takes a record number, not \"" + text + "\"");
    return n;
}

// ------------------------------------------------------------- set

std::string unitOf(const Args& args) {
    // The unit is compulsory, so a forgotten one is an error and is not taken for a pure number.
    auto unit = args.option("--unit");
    if (!unit)
        throw UsageError("--unit U is required (\"none\" for a pure number)");
    // A pure number is held as the empty text, and "none" exists only on the command line. The
    // mapped text, not the typed one, is what gets checked and stored.
    const std::string u = *unit == "none" ? "" : *unit;
    if (!cases::KnownUnit(u)) {
        std::string known;
        for (const std::string& k : cases::BoxUnits())
            known += (known.empty() ? "" : ", ") + k;
        throw UsageError("--unit: \"" + u + "\" is not a unit the boxes show (" + known +
                         ", or none)");
    }
    return u;
}

// Parses and checks everything before the single AppendVariable call, so each error raised on the
// way leaves the case's variables as they were. Keep new checks above that call.
int setVariable(const CaseCommand& command, const Args& args, std::ostream& out) {
    requireOperands(command, 1, "NAME=VALUE --unit U [--vary RANGE] [--source TEXT]");
    const std::string& assignment = command.operands[0];
    // Splits at the first '=', so "a=b=1" gives the name a and hands "b=1" to the number parser.
    const std::size_t eq = assignment.find('=');
    if (eq == std::string::npos)
        throw UsageError("case FILE set takes NAME=VALUE, not \"" + assignment + "\"");
    cases::CaseVariable v;
    v.name = assignment.substr(0, eq);
    v.value = ParseNumberOption(assignment.substr(eq + 1), "the value of " + v.name);
    v.unit = unitOf(args);
    v.vary = args.option("--vary").value_or("");
    v.source = args.option("--source").value_or("");
    if (!v.vary.empty()) {
        try {
            // Called only for the error it may throw: the parsed distribution is dropped and the
            // text is stored as typed. It needs v.value, so the value must be parsed first.
            uncertainty::ParseDistribution(v.vary, v.value);
        } catch (const uncertainty::RangeTextError& e) {
            throw UsageError("--vary " + v.vary + ": " + e.what());
        }
    }
    try {
        // The returned variable replaces v, so the version stored and printed below is the one
        // from NextVersion, which works from the case as it stands in the file.
        v = cases::NextVersion(cases::ReadCase(command.file), v);
    } catch (const cases::CaseEditRefused& refused) {
        throw Failure(std::string(refused.what()) + "; nothing was stored");
    }
    cases::AppendVariable(command.file, v);
    out << v.name << " version " << v.version << " = " << VariableText(v) << "\n";
    return 0;
}

// ------------------------------------------------------- correlate

double parseRho(const std::string& text) {
    const double rho = ParseNumberOption(text, "RHO");
    // Written as a negated range test so that NaN is refused too: every comparison with NaN is
    // false, and rho < -1 || rho > 1 would let it through. Both ends, -1 and 1, are accepted.
    if (!(rho >= -1 && rho <= 1))
        throw UsageError("RHO must be a number from -1 to 1, not \"" + text + "\"");
    return rho;
}

// Both names must already be variables of the case. That is tested before the two names are
// compared, so an unknown name given twice is reported as unknown. CheckCorrelation then judges
// the new pair against the whole case, and only after it is anything appended.
int correlate(const CaseCommand& command, std::ostream& out) {
    requireOperands(command, 3, "NAME NAME RHO");
    cases::CaseCorrelation c{command.operands[0], command.operands[1],
                             parseRho(command.operands[2]), ""};
    const CaseData data = cases::ReadCase(command.file);
    for (const std::string& name : {c.first, c.second})
        if (!data.latest(name))
            throw Failure("the case has no variable \"" + name + "\"; nothing was stored");
    if (c.first == c.second)
        throw UsageError("a variable is not correlated with itself: give two names");
    try {
        cases::CheckCorrelation(data, c);
    } catch (const cases::CaseEditRefused& refused) {
        throw Failure(std::string(refused.what()) + "; nothing was stored");
    }
    cases::AppendCorrelation(command.file, c);
    out << c.first << " and " << c.second << ": correlation " << JsonNumber(c.rho) << "\n";
    return 0;
}

// ---------------------------------------------------------- details

int details(const CaseCommand& command, const Args& args, std::ostream& out) {
    requireOperands(command, 0,
                    "--number N, --investigator TEXT, --agency TEXT, --date TEXT, "
                    "--description TEXT (any of them)");
    const CaseData data = cases::ReadCase(command.file);
    // Starts from the current details, so fields without an option keep their values. If number 12
    // is stored and only --agency is given, the appended details hold both. A case without details
    // starts from blank ones.
    cases::CaseDetails d = data.currentDetails() ? *data.currentDetails() : cases::CaseDetails{};
    bool any = false;
    // The pointers lead into d, so writing through them edits the details to be stored. The first
    // entry spells out std::pair because the list's type is deduced from it, and bare braces give
    // nothing to deduce from.
    for (auto [option, field] : {std::pair{"--number", &d.number},
                                 {"--investigator", &d.investigator},
                                 {"--agency", &d.agency},
                                 {"--date", &d.crashDate},
                                 {"--description", &d.description}})
        if (auto value = args.option(option)) {
            *field = *value;
            any = true;
        }
    // Without this, a bare "details" would append an unchanged copy of the current details.
    if (!any)
        throw UsageError("case FILE details takes at least one of --number, --investigator, "
                         "--agency, --date, --description");
    cases::AppendDetails(command.file, d);
    PrintDetails(out, &d);
    return 0;
}

// ---------------------------------------------------------- analyse

cases::JointSettings jointSettings(const Args& args) {
    // Options that are not given leave the defaults of JointSettings in place.
    cases::JointSettings settings;
    if (auto n = args.option("--mc"))
        settings.monteCarlo.samples = ParseSamples(*n);
    if (auto seed = args.option("--seed"))
        settings.monteCarlo.seed = ParseSeed(*seed);
    if (auto result = args.option("--result"))
        settings.result = parseRecord(*result, "--result");
    auto above = args.option("--above");
    auto below = args.option("--below");
    // A threshold is a limit on one record's result, so it means nothing until --result has chosen
    // the record.
    if ((above || below) && !settings.result)
        throw UsageError((above ? "--above" : "--below") + std::string(" needs --result N"));
    if (above && below)
        throw UsageError("give --above or --below, not both");
    // The flag in Threshold gives the side: true for --above, false for --below.
    if (above)
        settings.monteCarlo.threshold =
            uncertainty::Threshold{true, ParseNumberOption(*above, "--above")};
    if (below)
        settings.monteCarlo.threshold =
            uncertainty::Threshold{false, ParseNumberOption(*below, "--below")};
    return settings;
}

// Settles the options before reading the file, then builds the chain from the case and its
// calculation rows, runs the analysis on it, stores it if asked, and prints last. Errors from the
// chain and the analysis become Failure, so a failed run stores nothing.
int analyse(const CaseCommand& command, const Args& args, std::ostream& out) {
    requireOperands(command, 0,
                    "[--mc N] [--seed S] [--result N [--above X | --below X]] [--store]");
    const cases::JointSettings settings = jointSettings(args);
    const CaseData data = cases::ReadCase(command.file);
    cases::CaseChain chain;
    try {
        chain = cases::BuildCaseChain(data, ReadCalculationRows(command.file));
    } catch (const std::invalid_argument& e) {
        throw Failure(e.what());
    }
    // A negative step means that the record is not in the chain. This can be tested only now,
    // because the chain decides which records take part.
    if (settings.result && chain.stepOf(*settings.result) < 0)
        throw UsageError("--result: record " + std::to_string(*settings.result) +
                         " is not in the case's analysis (no such standing record with a result)");
    cases::JointResult result;
    try {
        result = cases::AnalyseCase(chain, data, settings);
    } catch (const cases::CorrelationError& e) {
        throw Failure(e.what());
    } catch (const std::length_error& e) {
        throw Failure(e.what());
    }
    // Comes before the choice of output, because the JSON branch returns early and --store must
    // work there too.
    if (args.flag("--store"))
        cases::AppendAnalysis(command.file, cases::StoredFormOf(chain, settings, result));
    if (args.flag("--json")) {
        PrintJointJson(out, result);
        return 0;
    }
    PrintJointHuman(out, result);
    // data was read before the append, so its count lacks the new analysis: with two stored
    // earlier, this one is number 3.
    if (args.flag("--store"))
        out << "stored in the file as joint analysis " << data.analyses.size() + 1
            << "; verify runs it again\n";
    return 0;
}

} // namespace

// commandOf runs before the action is looked at, so a missing file is reported ahead of an unknown
// action. No action at all means showing the case.
int CaseVerb(const std::vector<std::string>& arguments, std::ostream& out) {
    Args args(arguments, {"--json", "--store"},
              {"--unit", "--vary", "--source", "--number", "--investigator", "--agency", "--date",
               "--description", "--mc", "--seed", "--result", "--above", "--below"});
    const CaseCommand command = commandOf(args);
    if (command.action.empty()) {
        const CaseData data = cases::ReadCase(command.file);
        const auto rows = ReadCalculationRows(command.file);
        args.flag("--json") ? PrintCaseJson(out, command.file, data, rows)
                            : PrintCaseHuman(out, command.file, data, rows);
        return 0;
    }
    if (command.action == "set")
        return setVariable(command, args, out);
    if (command.action == "correlate")
        return correlate(command, out);
    if (command.action == "details")
        return details(command, args, out);
    if (command.action == "analyse")
        return analyse(command, args, out);
    if (command.action == "recompute")
        return RecomputeCase(command.file, out);
    throw UsageError("case FILE takes set, correlate, details, analyse or recompute, not \"" +
                     command.action + "\"");
}

} // namespace velquor::cli
