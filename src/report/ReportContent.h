#pragma once

#include "calcfile/CalcRecord.h"
#include "calcfile/CalculationRow.h"
#include "plots/Plots.h"
#include "report/ReportAnchor.h"

#include <optional>
#include <string>
#include <vector>

namespace velquor::worked {

// A calculation's uncertainty as the report prints it: its lines, and the
// charts of its first result (none when it has no such figures).
struct UncertaintySummary {
    std::vector<std::string> lines;
    std::optional<plots::HistogramPlot> histogram;
    std::optional<plots::SensitivityPlot> sensitivity;
};

// One record of a calculation file, with what the worked report adds to it.
struct ReportRecord {
    CalcRecord record;                         // the "Formulas" row
    std::optional<CalculationRow> calculation; // its calculation row, when it has one
    std::string verification;                  // "ok", "result differs", "not verifiable", ...
    UncertaintySummary uncertainty;
    // The band that opens a record which failed verification
    // ("Verification failed: result differs — stored 65, computed 62.5923").
    std::optional<std::string> banner;
    // Where each bound box took its value from ("f = surface_f = 0.7 (case
    // variable, ...)"), and "superseded by record N" for a record solved
    // again; both empty for a file without a case.
    std::vector<std::string> boundInputs;
    std::string superseded;
};

// The case of the file as the report opens and closes with it: its details,
// its variables with their uncertainties and sources, their correlations, and
// the joint analyses kept in the file. All empty for a file without a case,
// which then prints as it always did.
struct ReportCase {
    std::vector<std::string> details;
    std::vector<std::string> variables;
    std::vector<std::string> correlations;
    std::vector<std::vector<std::string>> jointAnalyses; // the lines of each
    bool empty() const {
        return details.empty() && variables.empty() && correlations.empty() &&
               jointAnalyses.empty();
    }
};

// The block that opens the report.
struct ReportCover {
    std::string fileName;
    std::string datePrinted;
    std::string programVersion;
    long long calculations = 0;
    std::string verificationSummary; // "3 ok", "2 ok, 1 not verifiable"
    // The file as verified: its head, count, verdict and signatures, printed
    // on the cover (and the head and count in every page's footer).
    ReportAnchor anchor;
    ReportCase caseSummary;
};

// A piece of the report before it is placed on pages: a paragraph of text
// (wrapped to the page), a picture or chart of a record, or a gap.
struct Paragraph {
    enum class Kind { Text, Picture, Histogram, Sensitivity, Gap, Rule };
    Kind kind = Kind::Text;
    std::string text;
    bool bold = false;
    bool underline = false;
    int indent = 0;            // in average character widths
    int hanging = 0;           // continuation lines are indented this much further
    bool keepWithNext = false; // never the last thing on a page
    int record = -1;           // Picture, Histogram, Sensitivity: the record's index
    int chartRows = 0;         // Sensitivity: the bars it holds
    bool banner = false;       // Text: bold and light on a red band the width of the page
};

inline constexpr const char* kWorkedReportTitle = "Velquor Worked Report";

std::vector<Paragraph> CoverParagraphs(const ReportCover& cover);

// What follows the records: the joint analyses the file keeps; none without.
std::vector<Paragraph> ClosingParagraphs(const ReportCover& cover);

// One record: caption, picture, the working (constants, substitution,
// result), relation and assumptions, uncertainty, comment and hash. A record
// without a calculation row shows its stored slots as the classic report does.
std::vector<Paragraph> RecordParagraphs(const ReportRecord& record, int index);

} // namespace velquor::worked
