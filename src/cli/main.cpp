// velquor-cli: the program's logic, scriptable.
#include "cli/Args.h"
#include "cli/Verbs.h"

#include <QGuiApplication>

#include <iostream>

namespace velquor::cli {

const std::vector<Verb>& AllVerbs() {
    static const std::vector<Verb> verbs = {
        {"list", "list [--units metric|english] [--category N] [--json]", ListVerb},
        {"solve",
         "solve KEY [--units metric|english] [--category N] [--surfaces TEXT]... "
         "[--set I=TEXT]... [--add-to FILE [--comment TEXT]] [--json]",
         SolveVerb},
        {"dump", "dump FILE [--json|--csv]", DumpVerb},
        {"pictures", "pictures OUTDIR", PicturesVerb},
        {"eval", "eval FORMULA NAME=VALUE... [--json]", EvalVerb},
        {"convert", "convert INDEX VALUE [--reverse] [--json]", ConvertVerb},
    };
    return verbs;
}

} // namespace velquor::cli

namespace {

void printUsage(std::ostream& out) {
    out << "usage: velquor-cli VERB [ARGUMENTS]\n\n";
    for (const auto& verb : velquor::cli::AllVerbs())
        out << "  velquor-cli " << verb.usage << "\n";
}

} // namespace

int main(int argc, char** argv) {
    // Some verbs draw pictures or print to PDF, which needs a GUI application
    // object but never a display: unless told otherwise, draw offscreen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt would take its own options out of argv ("-reverse", "--reverse",
    // "-style"...), so the verbs' arguments are copied first and Qt sees only
    // the program name.
    std::vector<std::string> arguments(argv + 1, argv + argc);
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);
    // The same names as the desktop program: both share the user's template.
    QGuiApplication::setApplicationName("Velquor");
    QGuiApplication::setOrganizationName("Brisquel Labs");
    if (arguments.empty() || arguments[0] == "--help" || arguments[0] == "-h") {
        printUsage(arguments.empty() ? std::cerr : std::cout);
        return arguments.empty() ? 2 : 0;
    }
    for (const auto& verb : velquor::cli::AllVerbs()) {
        if (arguments[0] != verb.name)
            continue;
        try {
            return verb.run({arguments.begin() + 1, arguments.end()}, std::cout);
        } catch (const velquor::cli::UsageError& e) {
            std::cerr << "velquor-cli " << verb.name << ": " << e.what() << "\nusage: velquor-cli "
                      << verb.usage << "\n";
            return 2;
        } catch (const std::exception& e) {
            std::cerr << "velquor-cli " << verb.name << ": " << e.what() << "\n";
            return 1;
        }
    }
    std::cerr << "velquor-cli: unknown verb \"" << arguments[0] << "\"\n";
    printUsage(std::cerr);
    return 2;
}
