/*
 * Evaluates a formula given on the command line with NAME=VALUE texts for its variables. The
 * formula is checked first, then the values are matched one to one with its variable names, and
 * the evaluator fetches them by name through a callback. The outcome goes out as JSON or plain
 * text, and the exit status tells whether there was an answer.
 */
#include "base/Json.h"
#include "base/NumberText.h"
#include "cli/Args.h"
#include "cli/Verbs.h"
#include "tools/formulacreator/FormulaEvaluator.h"

#include <algorithm>
#include <iostream>
#include <map>
#include <ostream>

namespace velquor::cli {

namespace fc = velquor::formulacreator;

namespace {

// The value stays as typed text; turning it into a number is left to the evaluator.
struct Assignment {
    std::string name;
    std::string text;
};

// The variable rows as the Formula Creator would show them, each with the
// text typed into its value box: every name of the formula needs one value.
std::vector<Assignment> readAssignments(const std::string& formula,
                                        const std::vector<std::string>& texts) {
    // Matched names are taken out of this map one by one, so whatever remains at the end is a name
    // the formula does not have.
    std::map<std::string, std::string> given;
    for (const std::string& text : texts) {
        std::size_t eq = text.find('=');
        // Refuses "=5", which has no name. "a=" passes here and is refused below as a variable
        // without a value.
        if (eq == std::string::npos || eq == 0)
            throw UsageError("values are given as NAME=VALUE, not \"" + text + "\"");
        std::string name = text.substr(0, eq);
        // emplace does not overwrite, so a false second member means that the name was already
        // there.
        if (!given.emplace(name, text.substr(eq + 1)).second)
            throw UsageError("the variable " + name + " is given twice");
    }
    std::vector<Assignment> rows;
    for (const std::string& name : fc::FormulaVariables(formula)) {
        auto found = given.find(name);
        if (found == given.end() || found->second.empty())
            throw UsageError("no value typed for the variable " + name);
        rows.push_back({name, found->second});
        // Relies on FormulaVariables listing a name once; a repeat would no longer be found and
        // would be reported as having no value.
        given.erase(found);
    }
    if (!given.empty())
        throw UsageError("the formula has no variable " + given.begin()->first);
    return rows;
}

void printJson(std::ostream& out, const std::string& formula, const std::vector<Assignment>& rows,
               const fc::Evaluation& result) {
    out << "{\"formula\":" << JsonString(formula) << ",\"variables\":[";
    for (std::size_t i = 0; i < rows.size(); ++i)
        out << (i ? "," : "") << "{\"name\":" << JsonString(rows[i].name)
            << ",\"value\":" << JsonString(rows[i].text) << "}";
    out << "],\"answer\":";
    // The answer is written as a JSON string of its digits, not as a JSON number, and as null when
    // there is none.
    if (result.answer)
        out << JsonString(FullDoubleText(*result.answer));
    else
        out << "null";
    out << ",\"messages\":[{\"title\":" << JsonString(result.title)
        << ",\"text\":" << JsonString(result.text) << "}]}\n";
}

} // namespace

int EvalVerb(const std::vector<std::string>& arguments, std::ostream& out) {
    Args args(arguments, {"--json"}, {});
    // "--" may stand before a formula that begins with a sign.
    std::vector<std::string> positionals = args.positionals();
    // Only one leading "--" is dropped, and it must go before the front element is taken as the
    // formula.
    if (!positionals.empty() && positionals.front() == "--")
        positionals.erase(positionals.begin());
    if (positionals.empty())
        throw UsageError("eval needs a FORMULA");
    const std::string formula = positionals.front();
    if (formula.empty())
        throw UsageError("the FORMULA is empty");
    if (fc::IsOverLong(formula))
        throw UsageError(fc::OverLongFormulaMessage());
    // The formula box refuses these characters as they are typed.
    if (auto refused = fc::FirstRefusedCharacter(formula))
        throw UsageError(fc::RefusedCharacterMessage(*refused));
    auto rows = readAssignments(formula, {positionals.begin() + 1, positionals.end()});
    std::map<std::string, std::string> values;
    for (const Assignment& row : rows)
        values.emplace(row.name, row.text);
    // Holds values by reference, so the map must outlive the evaluation. An unknown name reads as
    // an empty text.
    auto valueOf = [&values](const std::string& name) {
        auto found = values.find(name);
        return found == values.end() ? std::string() : found->second;
    };
    fc::Evaluation result = fc::EvaluateFormula(formula, valueOf);
    // JSON goes to out with or without an answer. In plain form a failure's text goes to standard
    // error, which leaves out empty for a script reading it.
    if (args.flag("--json"))
        printJson(out, formula, rows, result);
    else if (result.answer)
        out << result.text << "\n";
    else
        std::cerr << result.text << "\n";
    // Status 1 marks a formula without an answer, in JSON form too.
    return result.answer ? 0 : 1;
}

} // namespace velquor::cli
