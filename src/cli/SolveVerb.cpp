/*
 * Solves one formula from command-line arguments by driving a FormulasController with a scripted
 * user interface in place of a person. SolveVerb picks category and units, chooses the formula,
 * types the --set entries, fills varied boxes left empty, and presses Calculate if the entry check
 * allows it. The controller holds the panel both printers read, and ui.messages collects what was
 * shown. The order of calls matters: the uncertainty analysis reads the panel before Calculate,
 * and the calculation is added to a file after it.
 */
#include "app/logic/FormulasController.h"
#include "app/logic/PanelState.h"
#include "app/logic/ScriptedUserInterface.h"
#include "base/Json.h"
#include "base/NumberText.h"
#include "catalogue/Categories.h"
#include "cli/AddToFile.h"
#include "cli/Args.h"
#include "cli/CaseBindings.h"
#include "cli/Options.h"
#include "cli/UncertaintyOptions.h"
#include "cli/Verbs.h"
#include "settings/SettingsStore.h"
#include "uncertainty/Analysis.h"
#include "uncertainty/Render.h"

#include <algorithm>
#include <map>
#include <ostream>
#include <stdexcept>

namespace velquor::cli {

namespace {

// Exit status when the entry check leaves "Calculate" disabled.
constexpr int kCalculateNotEnabled = 3;

// One --set argument after splitting. The slot is whatever integer was typed, negative or too
// large included, until SolveVerb compares it with the panel's rows.
struct BoxEntry {
    int slot;
    std::string text;
};

// Splits at the first equals sign, so "3=a=b" gives slot 3 with the text "a=b", and "3=" gives
// slot 3 with an empty text.
BoxEntry parseSet(const std::string& assignment) {
    std::size_t eq = assignment.find('=');
    if (eq == std::string::npos)
        throw UsageError("--set takes I=TEXT, not \"" + assignment + "\"");
    return {ParseInt(assignment.substr(0, eq), "the box index of --set"),
            assignment.substr(eq + 1)};
}

void printHuman(std::ostream& out, const FormulasController& c,
                const std::vector<ScriptedUserInterface::Message>& messages) {
    const FormulaListItem* item = c.selectedItem();
    out << c.selectedKey() << "  " << (item ? item->caption : "") << "  (" << unitsName(c.units())
        << ", " << c.category().caption << ")\n";
    const auto& rows = c.rows();
    // Stops at the first hidden row instead of skipping it, so this relies on the visible rows
    // coming first. The printed index is the slot number that --set and --vary take.
    for (std::size_t i = 0; i < rows.size() && rows[i].visible; ++i) {
        const PanelRow& r = rows[i];
        out << "  [" << i << "] " << r.symbol << " = " << (r.text.empty() ? "(empty)" : r.text)
            << "  " << r.unit << "  " << r.description << (r.enabled ? "" : "  (result box)")
            << "\n";
    }
    for (const auto& m : messages)
        out << "message (" << m.title << "): " << m.text << "\n";
    out << "Calculate " << (c.calculateEnabled() ? "enabled" : "disabled") << "; Add to File "
        << (c.addToFileEnabled() ? "enabled" : "disabled") << "\n";
}

// extra: more members for the object ("\"range\":{...},..."), or empty.
void printJson(std::ostream& out, const FormulasController& c,
               const std::vector<ScriptedUserInterface::Message>& messages,
               const std::string& extra = "") {
    out << "{\"key\":" << JsonString(c.selectedKey()) << ",\"units\":\"" << unitsName(c.units())
        << "\",\"category\":" << c.category().number << ",\"slots\":[";
    const auto& rows = c.rows();
    for (std::size_t i = 0; i < rows.size() && rows[i].visible; ++i) {
        const PanelRow& r = rows[i];
        out << (i ? "," : "") << "{\"index\":" << i << ",\"symbol\":" << JsonString(r.symbol)
            << ",\"value\":" << JsonString(r.text) << ",\"unit\":" << JsonString(r.unit)
            << ",\"description\":" << JsonString(r.description)
            << ",\"result_box\":" << (r.enabled ? "false" : "true") << "}";
    }
    out << "],\"messages\":[";
    for (std::size_t i = 0; i < messages.size(); ++i)
        out << (i ? "," : "") << "{\"title\":" << JsonString(messages[i].title)
            << ",\"text\":" << JsonString(messages[i].text) << "}";
    out << "],\"calculate_enabled\":" << (c.calculateEnabled() ? "true" : "false")
        << ",\"add_to_file_enabled\":" << (c.addToFileEnabled() ? "true" : "false")
        << (extra.empty() ? "" : ",") << extra << "}\n";
}

// Types the nominal value of each varied input whose box is empty, as a user
// would, after checking that the varied boxes may vary.
void typeNominals(FormulasController& controller, const UncertaintyOptions& options) {
    // A copy of the panel from before anything is typed here. The loop below judges emptiness by
    // this copy, so typing into one box cannot change the decision for a later one.
    uncertainty::FormulaState state = PanelState(controller);
    uncertainty::FormulaState prepared;
    try {
        prepared = uncertainty::PrepareVariedPanel(state, options.varied);
    } catch (const std::invalid_argument& e) {
        throw UsageError(std::string("--vary: ") + e.what());
    }
    for (const uncertainty::VariedInput& v : options.varied) {
        // A text the user gave stays as it is; the prepared panel supplies text for empty boxes
        // alone.
        if (!state.boxes[v.slot].text.empty())
            continue;
        controller.typeIntoBox(v.slot, prepared.boxes[v.slot].text);
        controller.leaveBox(v.slot);
    }
}

uncertainty::UncertaintyResult analyse(const FormulasController& controller,
                                       const UncertaintyOptions& options) {
    try {
        // A ModelError becomes a Failure, which reports that the inputs allow no analysis; other
        // exceptions pass through unchanged.
        return uncertainty::Analyse({PanelState(controller), options.varied, options.monteCarlo});
    } catch (const uncertainty::ModelError& e) {
        throw Failure(std::string("no uncertainty: ") + e.what());
    }
}

} // namespace

// Returns 0 after a calculation and kCalculateNotEnabled when the entry check refuses the input;
// wrong arguments throw UsageError. Both return paths print the panel, so a script can read from
// it why nothing was calculated.
int SolveVerb(const std::vector<std::string>& arguments, std::ostream& out) {
    Args args(arguments, {"--json"},
              {"--units", "--category", "--surfaces", "--set", "--add-to", "--comment", "--vary",
               "--mc", "--seed", "--above", "--below"});
    if (args.positionals().size() != 1)
        throw UsageError("solve takes exactly one formula key");
    const std::string key = args.positionals()[0];
    const Units units = ParseUnits(args.option("--units"));
    // The null test comes after --category has had its say, so a key without a home category can
    // still be solved when a valid category is given.
    const Category* category = HomeCategory(key);
    if (auto given = args.option("--category"))
        category = FindCategory(ParseInt(*given, "--category"));
    if (!category)
        throw UsageError("no category offers \"" + key + "\"; give --category 1 to 17");
    if (args.option("--comment") && !args.option("--add-to"))
        throw UsageError("--comment needs --add-to");

    ScriptedUserInterface ui;
    // The answers are queued before the controller does anything, so they are in place whenever it
    // asks a question.
    for (const std::string& answer : args.all("--surfaces"))
        ui.answers.push_back(answer);
    MemorySettingsStore settings; // scripted runs never change the user's settings
    FormulasController controller(ui, settings);
    controller.selectCategory(*category);
    controller.selectMeasurement(units);

    // The list depends on the category and units selected just above. Checking the key against it
    // here means chooseFormula is never given a key the list does not offer.
    const auto& list = controller.formulaList();
    if (std::none_of(list.begin(), list.end(), [&](const auto& item) { return item.key == key; }))
        throw UsageError("\"" + key + "\" is not in the list of \"" + category->caption +
                         "\" with " + unitsName(units) + " units");
    // The file is opened before the --set loop because a binding there names the case of that
    // file.
    if (auto file = args.option("--add-to"))
        OpenCalculationFileForCli(controller, *file);
    controller.chooseFormula(key);

    // Maps a slot to the text its box was given; a later --set for the same slot replaces the
    // earlier text. ParseUncertaintyOptions receives it further down.
    std::map<int, std::string> typed;
    std::vector<cases::ResolvedBinding> bound;
    for (const std::string& assignment : args.all("--set")) {
        BoxEntry entry = parseSet(assignment);
        const auto& rows = controller.rows();
        // The range test must come before the row is indexed: a slot of -1 or one past the end
        // would otherwise read outside the rows.
        if (entry.slot < 0 || entry.slot >= static_cast<int>(rows.size()) ||
            !rows[entry.slot].visible)
            throw UsageError("box " + std::to_string(entry.slot) + " does not exist for " + key);
        if (!rows[entry.slot].enabled)
            throw UsageError("box " + std::to_string(entry.slot) + " (" + rows[entry.slot].symbol +
                             ") is a result box and takes no input");
        // A binding text is resolved by BindBox and never typed literally, so it skips the length
        // check below. The map gets the resolved box text, so the uncertainty options see a value
        // and not the binding.
        if (cases::IsBindingText(entry.text)) {
            if (!args.option("--add-to"))
                throw UsageError("--set " + assignment +
                                 ": a binding names the case of a file; give --add-to FILE");
            bound.push_back(BindBox(controller, entry.slot, entry.text));
            typed[entry.slot] = bound.back().boxText;
            continue;
        }
        typed[entry.slot] = entry.text;
        // The box keeps nine characters and drops the rest as it is typed;
        // a script must not compute with a number it did not give.
        if (entry.text.size() > kBoxLength)
            throw UsageError("the text of --set " + std::to_string(entry.slot) + " has " +
                             std::to_string(entry.text.size()) + " characters; box " +
                             std::to_string(entry.slot) + " (" + rows[entry.slot].symbol +
                             ") takes at most " + std::to_string(kBoxLength));
        // The entry check answers every refused key press; for one text
        // typed at once, one answer says it.
        const std::size_t shownBefore = ui.messages.size();
        // Typing may add several messages, of which the first is kept. With 2 messages before and
        // 5 after, 5 is more than 3, so the list is cut back to 3. Messages from leaving the box
        // come later and are untouched.
        controller.typeIntoBox(entry.slot, entry.text);
        if (ui.messages.size() > shownBefore + 1)
            ui.messages.resize(shownBefore + 1);
        controller.leaveBox(entry.slot);
    }

    const std::optional<UncertaintyOptions> uncertain = ParseUncertaintyOptions(args, typed);
    // A box cannot be both bound and varied, since two sources would then claim its uncertainty.
    // Each varied slot is compared with the bound ones before any nominal value is typed.
    if (uncertain)
        for (const uncertainty::VariedInput& v : uncertain->varied)
            for (const cases::ResolvedBinding& b : bound)
                if (b.binding.slot == v.slot)
                    throw UsageError("--vary " + std::to_string(v.slot) +
                                     ": the box is bound; its uncertainty is the case's");
    // Has to run before the calculateEnabled test, because a varied box that is still empty could
    // keep Calculate disabled.
    if (uncertain)
        typeNominals(controller, *uncertain);

    const bool json = args.flag("--json");
    if (!controller.calculateEnabled()) {
        json ? printJson(out, controller, ui.messages) : printHuman(out, controller, ui.messages);
        return kCalculateNotEnabled;
    }
    std::optional<uncertainty::UncertaintyResult> result;
    if (uncertain)
        result = analyse(controller, *uncertain); // the panel before Calculate writes into it
    // Marks where the messages of the calculation begin. If the list has grown by the time the
    // entry is added, its last text goes along with the entry; otherwise an empty text does, so an
    // older message from typing is not taken for a calculation message.
    const std::size_t shownBefore = ui.messages.size();
    controller.calculate();
    if (auto file = args.option("--add-to")) {
        controller.setComments(args.option("--comment").value_or(""));
        // The analysis is stored as the one JSON object its members make.
        std::vector<cases::CaseBinding> bindings;
        for (const cases::ResolvedBinding& b : bound)
            bindings.push_back(b.binding);
        AddCalculationForCli(
            controller, ui.messages.size() > shownBefore ? ui.messages.back().text : "",
            result ? std::optional<std::string>("{" + uncertainty::RenderJsonMembers(*result) + "}")
                   : std::nullopt,
            bindings);
    }
    if (json) {
        std::string extra = result ? uncertainty::RenderJsonMembers(*result) : std::string();
        // The members are joined without a leading comma, because printJson puts one in front when
        // extra is not empty.
        if (!bound.empty())
            extra += (extra.empty() ? "" : ",") + BindingsJsonMember(bound);
        printJson(out, controller, ui.messages, extra);
        return 0;
    }
    printHuman(out, controller, ui.messages);
    PrintBindings(out, bound);
    if (result)
        for (const std::string& line : uncertainty::RenderHumanLines(*result))
            out << line << "\n";
    return 0;
}

} // namespace velquor::cli
