// velquor-cli: the program's logic, scriptable.
#include "cli/Args.h"
#include "cli/Drawing.h"
#include "cli/Verbs.h"

#include <QCoreApplication>

#include <algorithm>
#include <iostream>
#include <memory>

namespace velquor::cli {

// The one table of verbs: main finds the function to run here, printUsage prints from it, and
// drawsWith reads each entry's drawing rule. A verb added here can therefore be called and appears
// in the help at once. The table is built on the first call and lives until the program ends, so
// references to its entries stay valid while a verb runs.
const std::vector<Verb>& AllVerbs() {
    // An entry holds the name, the usage text, the function and, for a verb that can draw, the
    // condition under which it does. The usage text is only printed, never parsed, so a changed
    // option has to be changed here as well as in the verb's function. The order here is the order
    // in the help.
    static const std::vector<Verb> verbs = {
        {"list", "list [--units metric|english] [--category N] [--json]", ListVerb},
        {"solve",
         "solve KEY [--units metric|english] [--category N] [--surfaces TEXT]... "
         "[--set I=TEXT | I=@NAME | I=@N | I=@N.J]... [--vary I=RANGE]... [--mc N] [--seed S] "
         "[--above X | --below X] "
         "[--add-to FILE [--comment TEXT]] [--json]",
         SolveVerb, Verb::Draws::WhenAddingToFile},
        {"dump", "dump FILE [--json|--csv]", DumpVerb},
        {"verify",
         "verify FILE [--allow-unverifiable] [--expect-head HEX [--expect-records N]] [--json]",
         VerifyVerb},
        {"case",
         "case FILE [--json] | case FILE set NAME=VALUE --unit U [--vary RANGE] [--source TEXT] | "
         "case FILE correlate NAME NAME RHO | case FILE details [--number N] [--investigator "
         "TEXT] [--agency TEXT] [--date TEXT] [--description TEXT] | case FILE analyse [--mc N] "
         "[--seed S] [--result N [--above X | --below X]] [--store] [--json] | case FILE recompute",
         CaseVerb, Verb::Draws::WhenRecomputing},
        {"key", "key new --name NAME --out KEY [--passphrase-file F]", KeyVerb},
        {"sign", "sign FILE --key KEY [--passphrase-file F]", SignVerb},
        {"pictures", "pictures OUTDIR", PicturesVerb, Verb::Draws::Always},
        {"eval", "eval FORMULA NAME=VALUE... [--json]", EvalVerb},
        {"convert", "convert INDEX VALUE [--reverse] [--json]", ConvertVerb},
        {"edr",
         "edr FILE|- [--speed-unit kph|mph|m/s|ft/s] [--rate HZ] [--irregular] "
         "[--speed-tolerance 1kph|2%] [--lag INTERVALS] [--trigger-offset S] [--slip P] "
         "[--between T1 T2] [--at T] [--json] [--pdf OUT] [--add-to FILE [--comment TEXT]]",
         PrecrashVerb, Verb::Draws::WhenWritingPdf},
        {"edr-verify", "edr-verify FILE [--json]", PrecrashVerifyVerb},
        {"report", "report FILE --pdf OUT [--worked]", ReportVerb, Verb::Draws::Always},
        {"image", "image FILE --bmp OUT", ImageVerb, Verb::Draws::Always},
        {"timeline",
         "timeline SCENARIO.json [--vary MEMBER=RANGE]... [--mc N] [--seed S] [--json] [--plot OUT] "
         "[--speed-plot OUT]",
         TimelineVerb, Verb::Draws::WhenPlotting},
    };
    return verbs;
}

// Decides, before the verb has parsed anything, whether it needs a GUI application object. It
// therefore looks at the raw words, with the verb's name still at index 0. A missed case would let
// a verb paint without the QGuiApplication that Qt needs for fonts, while a needless yes only
// costs start-up time. A verb that gains a new way to draw needs its condition extended here.
bool Verb::drawsWith(const std::vector<std::string>& arguments) const {
    // Compares whole words and ignores their position: "--pdf" is found, "--pdf=out.pdf" is not,
    // and a word counts even where it is the value of another option.
    auto given = [&](const char* option) {
        return std::find(arguments.begin(), arguments.end(), option) != arguments.end();
    };
    // A stored calculation carries the formula's picture, so solving draws only when the result is
    // added to a file.
    if (draws == Draws::WhenAddingToFile)
        return given("--add-to");
    // Either diagram alone is enough to need the GUI object.
    if (draws == Draws::WhenPlotting)
        return given("--plot") || given("--speed-plot");
    // For "case FILE recompute" the words are "case", FILE and "recompute", so the action is at
    // index 2. The size is tested first, because "case FILE" alone has only two words and index 2
    // would lie past the end.
    if (draws == Draws::WhenRecomputing)
        return arguments.size() > 2 && arguments[2] == "recompute";
    if (draws == Draws::WhenWritingPdf)
        return given("--pdf");
    // The conditional rules have all returned by now, so this is true for Always and false for a
    // verb that does not draw.
    return draws == Draws::Always;
}

} // namespace velquor::cli

namespace {

// How `solve` carries uncertain inputs through the formula.
constexpr const char* kUncertaintyHelp = R"(
Uncertainty (solve):
  --vary I=RANGE  box I is uncertain; RANGE is one of
                    LOW..HIGH              a range (Monte Carlo draws uniformly)
                    ±T  or  +-T            the box's value ± T (give the value with --set)
                    tri:LOW,MODE,HIGH      triangular
                    normal:MEAN,SD         normal; its range is MEAN ± 3·SD
                  An empty box takes the middle, the mode or the mean as its value.
  --mc N          Monte Carlo samples, 1 to 10000000 (default 100000)
  --seed S        the generator's seed, 0 to 18446744073709551615 (default 1);
                  the same seed and N give the same output on every machine
  --above X       also the probability that the result is at or above X
  --below X       ... or at or below X, among the samples that have an answer,
                  with its 95% Wilson interval
  The output adds the range of the result (its lowest and highest values over
  all combinations of the ranges, where each is reached, proven within 1E-6
  relative), the Monte Carlo percentiles 0.5 2.5 5 50 95 97.5 99.5, mean, SD,
  sampled min and max, samples without an answer, a 50-bin histogram (JSON),
  the sensitivity to each input alone, the others at their values: the result
  at its ends (share swing²/Σswing², which only compares the ends), the lowest
  and highest over its whole range and their difference, the largest change
  (over the part with an answer), and the first-order share, the part of the
  Monte Carlo variance the input explains alone (n/a when it has no meaning),
  and warnings where the result is ill-conditioned or a box's value lies
  outside its range. A combination for which Calculate would show a message
  (6 : Overflow included) has no answer; with a pole inside the ranges an end
  is "unbounded"; an end the search could not prove in its limit says so,
  with the bracket that is proven. With --json the solve object gains:
    "varied":[{"slot","symbol","given","shape","low","high","nominal","angle","unit",
               "mode" (triangular), "mean","sd" (normal)}],
    "range":{"slot","symbol","unit","nominal","has_answer",
             "low":{"value","at":[{"slot","symbol","value"}],"proven","proven_bound",
                    "unbounded"},
             "high":{...},"relative_tolerance",
             "without_answer":null or {"at":[...],"message"}},
    "monte_carlo":{"samples","seed","without_answer",
                   "percentiles":[{"percent","value"}],"mean","sd","min","max",
                   "threshold":null or {"side","value","probability","ci95_low","ci95_high"},
                   "histogram":{"low","high","counts":[50 numbers]}},
    "sensitivity":{"inputs":[{"slot","symbol","low","high","result_at_low",
                              "result_at_high","share","lowest","highest",
                              "largest_change","largest_change_unbounded",
                              "largest_change_proven","first_order_share"}],
                   "warnings":[text]},
    "uncertainty_message":null or the message Calculate shows instead of a result,
    "uncertainty_notes":[text],
    "uncertainty_warnings":[text]  (a box's value outside its range),
    "more_results":[{"range","monte_carlo","sensitivity"}]  (rules with two results)
  With --add-to the row stores these members. dump shows them (--json: as the
  object "uncertainty"); verify runs the analysis again from the stored boxes,
  --vary texts, samples, seed and threshold (all the stored samples, so a row of
  N samples takes as long to verify as to solve) and names each member that
  differs, e.g. "uncertainty differs: monte_carlo.percentiles[5].value".
)";

// How a case shares values between stored calculations.
constexpr const char* kCaseHelp = R"(
Case (case FILE ..., solve --set I=@...):
  set NAME=VALUE --unit U   a case variable (letters, digits, '_'); U is a unit the
                            boxes show, or "none"; --vary RANGE as above, --source TEXT.
                            Setting a name again stores a new version (same unit).
  correlate A B RHO         a correlation, -1 to 1; refused when the case's
                            correlations cannot hold together
  details --number ...      the case's details (--investigator, --agency, --date,
                            --description)
  --set I=@NAME | @N | @N.J box I takes the variable, record N's result, or record
                            N's result in box J (with --add-to); units must match or
                            convert; a refused binding exits 1 and writes nothing
  analyse                   one Monte Carlo across the case: each variable drawn once
                            per sample, every standing record evaluated in order;
                            --result N adds the exact range through the chain and the
                            sensitivity to each variable; --above/--below X with it;
                            --store keeps it in the file, and verify runs it again
  recompute                 solves again every record whose bound inputs changed and
                            marks the old one superseded
)";

// The description `timeline` reads.
constexpr const char* kTimelineHelp = R"(
Time–distance (timeline SCENARIO.json):
  SCENARIO is a JSON object; "units" is "metric" (speeds KPH, distances m) or
  "english" (MPH, ft); times are in s, rates in m/s² or ft/s². Every number may
  instead be a text in the --vary forms ("1.0..2.0", "1.5±0.2", "tri:1,1.5,2",
  "normal:1.5,0.2"); then Monte Carlo runs (--mc N samples, 100000 by default,
  --seed S, 1 by default). --vary MEMBER=RANGE does the same from the command
  line, the number at MEMBER staying the nominal one, e.g.
  --vary 'users[0].phases[0].time=1.0..2.0' or --vary users[0].at_impact.speed=±2.
    {"units": "metric", "alternative_speed": 50,
     "users": [
       {"name": "car", "at_impact": {"speed": 30},
        "phases": [{"kind": "reaction", "time": 1.5},
                   {"kind": "brake", "drag_factor": 0.7, "distance": 15}]},
       {"name": "pedestrian", "conflict_zone": 2.0,
        "phases": [{"kind": "constant", "speed": 5, "distance": 6}]}]}
  users: the vehicle first, then at most one other road user. Each has its
    phases in the order they happened, the last ending at the impact, and its
    speed once: "at_impact": {"speed"} (worked backward), "initial_speed"
    (forward) or "speed" on its first phase (forward).
  phases: "kind" and its members:
    constant     time or distance         reaction    time
    brake_lag    time [drag_factor]       (deceleration rising linearly to the
                                           next brake phase's level)
    brake        drag_factor and one of distance, time, end_speed (forward:
                 none brakes to rest); several brake phases are several surfaces
    accelerate   rate and one of time, distance, end_speed
    stopped      [time]; nothing may follow it
  conflict_zone: how far the other road user still had to go past the point of
    impact to leave the vehicle's path.
  alternative_speed: the initial speed to ask about (the limit, say).
  The perception point is the start of the vehicle's first reaction phase; from
  there the vehicle is driven again at another speed with the same reaction,
  brake lag and surfaces (before the first surface, the first; past the last,
  the last). Highest speeds are found by halving a bracket to 1E-9 m/s (ft/s).
  --plot OUT writes the time–space diagram and --speed-plot OUT the speed–time
  diagram, as vectors in an .svg or .pdf, else as a PNG.
  A SCENARIO that does not read, or phases that cannot have happened, exit 2
  naming the member ("SCENARIO users[0].phases[1].drag_factor: must be greater
  than 0").
)";

// The caller picks the stream: standard output when help was asked for, standard error when the
// command line was wrong.
void printUsage(std::ostream& out) {
    out << "usage: velquor-cli VERB [ARGUMENTS]\n\n";
    // Each usage text begins with the verb's own name, so only the program's name is put before
    // it.
    for (const auto& verb : velquor::cli::AllVerbs())
        out << "  velquor-cli " << verb.usage << "\n";
    // Each help text starts with a line break, which leaves a blank line before its heading.
    out << kUncertaintyHelp << kCaseHelp << kTimelineHelp;
}

} // namespace

// Finds the verb, creates the application object it needs, runs it and turns the outcome into the
// exit status: the verb's own return value when it finishes, 1 when the work fails, 2 when the
// command line is wrong.
int main(int argc, char** argv) {
    // Qt would take its own options out of argv ("-reverse", "--reverse",
    // "-style"...), so the verbs' arguments are copied first and Qt sees only
    // the program name.
    std::vector<std::string> arguments(argv + 1, argv + argc);
    // The empty test has to come first, since the other two read arguments[0].
    if (arguments.empty() || arguments[0] == "--help" || arguments[0] == "-h") {
        // A call without arguments is an error, so its usage goes to standard error with status 2.
        // Help that was asked for goes to standard output with status 0 and can be piped.
        printUsage(arguments.empty() ? std::cerr : std::cout);
        return arguments.empty() ? 2 : 0;
    }
    // Once a name matches, every path through the body returns, so the loop runs to its end only
    // when no verb has that name.
    for (const auto& verb : velquor::cli::AllVerbs()) {
        // The match is exact and case-sensitive: "Report" does not find "report".
        if (arguments[0] != verb.name)
            continue;
        // A verb that draws gets a GUI application object; the others need no
        // display, no runtime directory and none of a GUI's start-up time.
        int qtArgc = 1;
        // Declared outside the try block so that the object lives until the verb has returned. It
        // stands after qtArgc because Qt keeps a reference to that integer, which must outlive the
        // application object; locals are destroyed in reverse order.
        std::unique_ptr<QCoreApplication> app;
        try {
            // StartDrawing chooses the offscreen platform only when QT_QPA_PLATFORM is unset or
            // empty, so a platform named in the environment is kept.
            app = verb.drawsWith(arguments) ? velquor::cli::StartDrawing(qtArgc, argv)
                                            : std::make_unique<QCoreApplication>(qtArgc, argv);
        } catch (const std::exception& e) {
            // No usage line here: the start of Qt failed, not the way the verb was called.
            std::cerr << "velquor-cli " << verb.name << ": " << e.what() << "\n";
            return 1;
        }
        // The same names as the desktop program: both share the user's template.
        QCoreApplication::setApplicationName("Velquor");
        // Qt builds per-user paths from the application and organization names, so both are set
        // before the verb runs, and changing either would lead such lookups to another place.
        QCoreApplication::setOrganizationName("Brisquel Labs");
        try {
            // The verb gets its arguments without its own name: "report a --pdf b" passes "a",
            // "--pdf" and "b". Its return value becomes the exit status.
            return verb.run({arguments.begin() + 1, arguments.end()}, std::cout);
        } catch (const velquor::cli::UsageError& e) {
            // Shows the message and this verb's usage line only, not the whole help, so the
            // message stays in view. The handler stands before the general one so that a wrong
            // call is not reported as failed work.
            std::cerr << "velquor-cli " << verb.name << ": " << e.what() << "\nusage: velquor-cli "
                      << verb.usage << "\n";
            // Differs from the 1 of failed work, so a script can tell a wrong call from one that
            // may succeed later.
            return 2;
        } catch (const std::exception& e) {
            // Only the message is printed, as the usage would not help here. Verbs write to
            // standard output as they go, so part of their output may already be there; a script
            // should go by the exit status.
            std::cerr << "velquor-cli " << verb.name << ": " << e.what() << "\n";
            return 1;
        }
    }
    // Reached only when no name in the table matched. The message and the full usage both go to
    // standard error, which leaves standard output empty for a script that reads it.
    std::cerr << "velquor-cli: unknown verb \"" << arguments[0] << "\"\n";
    printUsage(std::cerr);
    return 2;
}
