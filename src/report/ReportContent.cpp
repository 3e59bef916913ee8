/*
 * Turns a cover and its records into flat lists of Paragraphs, which carry only text, style flags
 * and indents and are placed on pages later. The helpers append to the caller's list, so the order
 * of calls in the three public functions is the order of print. For a record with a calculation
 * row the working is computed once and handed both to the stored values and to the working
 * sections, so that both compare the record with the same results. Charts and pictures are not
 * drawn here; their paragraphs hold the record's index for whoever draws them.
 */
#include "report/ReportContent.h"

#include "base/Utf8Text.h"
#include "calcfile/ReadingRules.h"
#include "formulas/Catalogue.h"
#include "worked/WorkedCalculation.h"

#include <algorithm>

namespace velquor::worked {

namespace {

using Kind = Paragraph::Kind;

constexpr int kBodyIndent = 3; // the lines under a heading
constexpr int kHanging = 4;    // a long working line's continuation

Paragraph text(std::string content, int indent = 0, int hanging = kHanging) {
    Paragraph p;
    p.text = std::move(content);
    p.indent = indent;
    p.hanging = hanging;
    return p;
}

// keepWithNext stops a heading from being stranded at the foot of a page, so something should
// always be pushed after it.
Paragraph heading(std::string content) {
    Paragraph p = text(std::move(content));
    p.bold = true;
    p.keepWithNext = true;
    return p;
}

Paragraph gap() {
    Paragraph p;
    p.kind = Kind::Gap;
    return p;
}

// The rule that closes the cover and each record, with a gap on either side.
void closeWithRule(std::vector<Paragraph>& out) {
    out.push_back(gap());
    Paragraph rule;
    rule.kind = Kind::Rule;
    out.push_back(rule);
    out.push_back(gap());
}

void section(std::vector<Paragraph>& out, const std::string& title,
             const std::vector<std::string>& lines) {
    // Without lines the heading is left out too, so callers pass possibly empty lists without
    // testing them first.
    if (lines.empty())
        return;
    out.push_back(heading(title));
    for (const std::string& line : lines)
        out.push_back(text(line, kBodyIndent));
}

// Lines made of stored texts: bounded like every stored text.
std::vector<std::string> shownLines(const std::vector<std::string>& lines) {
    std::vector<std::string> shown;
    for (const std::string& line : lines)
        shown.push_back(ShownText(line));
    return shown;
}

std::string systemText(const CalculationRow& row) {
    std::string text = row.units == Units::Metric ? "metric" : "English";
    text += row.speedMode == SpeedMode::MphKph ? ", road speeds" : ", ft/s and m/s";
    return text;
}

void calculationFacts(std::vector<Paragraph>& out, const CalculationRow& row) {
    std::string facts = "Formula " + row.formulaKey + " (" + systemText(row) + ")";
    // Date and version are each optional: a row with neither prints just its key and units. The
    // finished sentence is bounded as a whole, since its parts come from the file.
    if (!row.storedAtUtc.empty())
        facts += ", stored " + row.storedAtUtc;
    if (!row.programVersion.empty())
        facts += " by Velquor " + row.programVersion;
    out.push_back(text(ShownText(facts)));
}

// The working of a stored calculation; none for a key this program does not carry.
std::optional<WorkedCalculation> workedOf(const CalculationRow& row) {
    const auto state = StateOfRow(row);
    if (!state)
        return std::nullopt;
    return WorkCalculation(*state);
}

// The pointer leads into worked->results and is good only while that calculation lives. Null means
// either that there is no working or that the slot is not one of its results.
const WorkedResult* resultFor(const WorkedCalculation* worked, int slot) {
    if (!worked)
        return nullptr;
    for (const WorkedResult& result : worked->results)
        if (result.slot == slot)
            return &result;
    return nullptr;
}

// Where the record shows a slot otherwise than this program takes it, the
// line says which is which: the result this program computes, or the input
// its working uses (from the calculation row). Empty where they agree.
std::string otherThanShown(const ShownSlot& slot, const CalculationRow& row,
                           const WorkedCalculation* worked) {
    // A slot without a value is compared as empty text, so a missing value and an empty one count
    // as equal.
    const std::string shown = slot.value.value_or("");
    // Computed results are looked up first, because a result must be compared with what was
    // computed and not with the text in the row's box. The comparison is of texts, so 65 and 65.0
    // differ.
    if (const WorkedResult* result = resultFor(worked, slot.index))
        return result->shown == shown ? ""
                                      : " (as stored; this program computes " + result->shown + ")";
    const bool solved = std::find(row.solvedSlots.begin(), row.solvedSlots.end(), slot.index) !=
                        row.solvedSlots.end();
    // A slot marked solved for which the working gives no result. With no working at all the line
    // stays unmarked, since workedParts then prints that the formula cannot be worked out.
    if (solved)
        return worked ? " (as stored; this program computes no result)" : "";
    // What remains is an input. With 30 in the row's box and 35 in the record, the line says that
    // the row holds 30. at() throws for a slot index past the row's boxes.
    const std::string held = row.boxes.at(static_cast<std::size_t>(slot.index)).text.value_or("");
    return held == shown ? ""
                         : " (as stored; the calculation row, which the working uses, holds " +
                               (held.empty() ? std::string("nothing") : held) + ")";
}

void workedParts(std::vector<Paragraph>& out, const ReportRecord& record,
                 const std::optional<WorkedCalculation>& worked) {
    // Dereferenced untested: the caller must have made sure that the record has a calculation row.
    const CalculationRow& row = *record.calculation;
    if (!worked) {
        out.push_back(text(ShownText("This program does not carry formula " + row.formulaKey +
                                     ": the calculation cannot be worked out.")));
        return;
    }
    section(out, "Constants", worked->constants);
    section(out, "Working", WorkingLines(*worked));
    section(out, "Result", ResultLines(*worked));
    // A result the record shows otherwise is named under the one computed.
    for (const ShownSlot& slot : ShownSlots(record.record)) {
        const WorkedResult* result = resultFor(&*worked, slot.index);
        const std::string shown = slot.value.value_or("");
        // With v computed as 62.5923 mph and 65 stored, this prints "This program computes v =
        // 62.5923 mph; the record stores v = 65 mph." An empty stored value reads "nothing",
        // without a unit. Slots that are inputs have no result and are passed over.
        if (result && result->shown != shown) {
            const std::string unit = result->unit.empty() ? "" : " " + result->unit;
            out.push_back(text("This program computes " + result->symbol + " = " + result->shown +
                                   unit + "; the record stores " + result->symbol + " = " +
                                   (shown.empty() ? std::string("nothing") : shown + unit) + ".",
                               kBodyIndent));
        }
    }
    if (!worked->relation.empty())
        out.push_back(text("Relation: " + worked->relation));
    if (!worked->assumptions.empty())
        out.push_back(text("Assumptions: " + worked->assumptions));
    section(out, "Related keys", worked->related);
}

void uncertaintyParts(std::vector<Paragraph>& out, const ReportRecord& record, int index) {
    section(out, "Uncertainty", shownLines(record.uncertainty.lines));
    // One paragraph serves both charts, as push_back copies it. The histogram goes first, so
    // chartRows is still 0 in its copy.
    Paragraph chart;
    chart.record = index;
    chart.indent = kBodyIndent;
    if (record.uncertainty.histogram) {
        chart.kind = Kind::Histogram;
        out.push_back(chart);
    }
    if (record.uncertainty.sensitivity) {
        chart.kind = Kind::Sensitivity;
        chart.chartRows = static_cast<int>(record.uncertainty.sensitivity->inputs.size());
        out.push_back(chart);
    }
}

// A record's slots as stored; with its calculation row, each that this
// program takes otherwise says so.
void storedSlots(std::vector<Paragraph>& out, const CalcRecord& record,
                 const CalculationRow* row = nullptr, const WorkedCalculation* worked = nullptr) {
    for (const ShownSlot& slot : ShownSlots(record)) {
        std::string line = slot.variable + " = " + (slot.value ? *slot.value : "Null");
        // A single blank stands for no unit, just as an empty text does.
        if (slot.meas != " " && !slot.meas.empty())
            line += " " + slot.meas;
        // The row is absent when the record has no calculation row; the slots are then printed
        // without any comparison.
        if (row)
            line += otherThanShown(slot, *row, worked);
        if (slot.description && *slot.description != " ")
            line += "   " + *slot.description;
        out.push_back(text(ShownText(line), kBodyIndent));
    }
}

// The case's details, variables and correlations, under the cover's lines.
void caseCover(std::vector<Paragraph>& out, const ReportCase& summary) {
    if (summary.empty())
        return;
    out.push_back(gap());
    section(out, "Case", shownLines(summary.details));
    section(out, "Case variables", shownLines(summary.variables));
    section(out, "Correlations", shownLines(summary.correlations));
}

} // namespace

std::vector<Paragraph> CoverParagraphs(const ReportCover& cover) {
    Paragraph title = text(kWorkedReportTitle);
    title.bold = true;
    std::vector<Paragraph> out{title, text("File: " + cover.fileName),
                               text("Printed: " + cover.datePrinted),
                               text("Program: Velquor " + cover.programVersion),
                               text("Calculations: " + std::to_string(cover.calculations))};
    if (cover.anchor.checked) {
        // Changed on a copy, as the cover is const. The cover's own summary, when given, replaces
        // the anchor's, while the file findings are still appended to it by AnchorCoverLines.
        ReportAnchor anchor = cover.anchor;
        if (!cover.verificationSummary.empty())
            anchor.summary = cover.verificationSummary;
        // A hash is one word: it wraps whole onto the next line.
        for (const std::string& line : AnchorCoverLines(anchor, cover.fileName))
            out.push_back(text(line, 0, kHanging));
    } else if (!cover.verificationSummary.empty()) {
        out.push_back(text("Verification: " + cover.verificationSummary));
    }
    caseCover(out, cover.caseSummary);
    closeWithRule(out);
    return out;
}

std::vector<Paragraph> ClosingParagraphs(const ReportCover& cover) {
    std::vector<Paragraph> out;
    for (const std::vector<std::string>& analysis : cover.caseSummary.jointAnalyses) {
        // A line's leading blanks say how deep it sits under the one above.
        out.push_back(heading("Joint analysis of the case"));
        for (const std::string& line : shownLines(analysis)) {
            // A line of nothing but blanks makes the search return npos; min() brings that down to
            // the line's length, so substr() yields an empty text instead of throwing. Four
            // leading blanks give depth 4: they are cut from the text and the indent becomes 3 + 4
            // = 7, which wrapped lines then keep as well.
            const std::size_t depth = std::min(line.find_first_not_of(' '), line.size());
            out.push_back(text(line.substr(depth), kBodyIndent + static_cast<int>(depth)));
        }
        closeWithRule(out);
    }
    return out;
}

std::vector<Paragraph> RecordParagraphs(const ReportRecord& record, int index) {
    std::vector<Paragraph> out;
    if (record.banner) {
        Paragraph band = text(*record.banner); // bounded where it is worded
        band.bold = true;
        band.banner = true;
        band.keepWithNext = true;
        out.push_back(band);
    }
    // A record without a description still gets its caption paragraph. Band, caption, superseded
    // note and picture all carry keepWithNext, which chains them to the first line after the
    // picture.
    Paragraph caption = text(ShownText(record.record.equationDescription.value_or("")));
    caption.bold = true;
    caption.underline = true;
    caption.keepWithNext = true;
    out.push_back(caption);
    if (!record.superseded.empty()) {
        Paragraph superseded = heading("This record is " + record.superseded +
                                       ": its inputs changed and it was solved again.");
        out.push_back(superseded);
    }
    Paragraph picture;
    picture.kind = Kind::Picture;
    picture.record = index;
    picture.keepWithNext = true;
    out.push_back(picture);
    if (record.calculation) {
        calculationFacts(out, *record.calculation);
        // Must outlive the calls below, since storedSlots receives a plain pointer to it, or null
        // when there is no working.
        const std::optional<WorkedCalculation> worked = workedOf(*record.calculation);
        out.push_back(heading("Values"));
        storedSlots(out, record.record, &*record.calculation, worked ? &*worked : nullptr);
        section(out, "Bound inputs", shownLines(record.boundInputs));
        workedParts(out, record, worked);
        uncertaintyParts(out, record, index);
    } else {
        // Without a row there is nothing to work from, so bound inputs and uncertainty are not
        // printed either, even if the record carries them.
        storedSlots(out, record.record);
    }
    if (const auto comment = ShownComment(record.record))
        out.push_back(text("Comment: " + ShownText(*comment)));
    // The hash closes the record in both cases. With a row the verification text is printed as it
    // stands; without one an empty text is replaced by "not verifiable", so the brackets are never
    // blank.
    if (record.calculation)
        out.push_back(
            text("Record hash: " + record.calculation->hash + " (" + record.verification + ")"));
    else
        out.push_back(text(
            "Record hash: none; stored without a calculation row (" +
            (record.verification.empty() ? std::string("not verifiable") : record.verification) +
            ")"));
    closeWithRule(out);
    return out;
}

} // namespace velquor::worked
