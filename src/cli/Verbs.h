#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace velquor::cli {

// A verb of velquor-cli: runs with its own arguments and returns the exit
// status (0 success, 1 failure, 2 usage error, 3 "Calculate" not enabled).
// Throwing UsageError or Failure reports the reason on stderr.
struct Verb {
    // Whether the verb draws (a formula picture, a report, an image), which
    // needs a GUI application object; the others start without one.
    enum class Draws {
        Never, Always, WhenAddingToFile, WhenRecomputing, WhenWritingPdf, WhenPlotting };

    const char* name;
    const char* usage;
    int (*run)(const std::vector<std::string>& arguments, std::ostream& out);
    Draws draws = Draws::Never;

    bool drawsWith(const std::vector<std::string>& arguments) const;
};

int ListVerb(const std::vector<std::string>& arguments, std::ostream& out);
int SolveVerb(const std::vector<std::string>& arguments, std::ostream& out);
int DumpVerb(const std::vector<std::string>& arguments, std::ostream& out);
int PicturesVerb(const std::vector<std::string>& arguments, std::ostream& out);
int EvalVerb(const std::vector<std::string>& arguments, std::ostream& out);
int ConvertVerb(const std::vector<std::string>& arguments, std::ostream& out);
// Exit 1 when any line of the table is refused (nothing is imported).
int PrecrashVerb(const std::vector<std::string>& arguments, std::ostream& out);
int PrecrashVerifyVerb(const std::vector<std::string>& arguments, std::ostream& out);
int ReportVerb(const std::vector<std::string>& arguments, std::ostream& out);
int ImageVerb(const std::vector<std::string>& arguments, std::ostream& out);
// Ed25519 signing keys, and signatures appended over the file's chain head.
int KeyVerb(const std::vector<std::string>& arguments, std::ostream& out);
int SignVerb(const std::vector<std::string>& arguments, std::ostream& out);
// Exit 0 when every record is ok (or, with --allow-unverifiable, not
// verifiable), every signature is ok and the file meets --expect-head; 1
// when any check failed.
int VerifyVerb(const std::vector<std::string>& arguments, std::ostream& out);

// The case of a calculation file: its details and variables, bindings and
// the joint analysis; `case FILE recompute` solves again (and so draws).
int CaseVerb(const std::vector<std::string>& arguments, std::ostream& out);
int RecomputeCase(const std::string& file, std::ostream& out);

// A time–distance analysis from a JSON description: the phases of each road
// user, the avoidance answers and, when a parameter is a range, Monte Carlo.
int TimelineVerb(const std::vector<std::string>& arguments, std::ostream& out);

const std::vector<Verb>& AllVerbs();

} // namespace velquor::cli
