#include "verify/Verify.h"

#include "base/LocaleFreeNumber.h"
#include "base/NumberText.h"
#include "base/Progress.h"
#include "base/Sha256.h"
#include "calcfile/CalcFileReader.h"
#include "calcfile/CalculationTable.h"
#include "formulas/Catalogue.h"
#include "solver/Calculation.h"
#include "verify/UncertaintyCheck.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <set>

namespace velquor {

namespace {

// How much of a digest a finding shows: enough to tell two apart.
constexpr std::size_t kShownDigest = 12;

std::string shown(const std::optional<std::string>& field) {
    return field ? *field : "(null)";
}

// ------------------------------------------------------- recomputation

// The panel as the row stored it, with the solved boxes empty again: what
// "Calculate" found when the user pressed it.
class StoredPanel : public CalculationHost {
public:
    explicit StoredPanel(const CalculationRow& row) : row_(row) {}

    // Rules may read back what they wrote (a second result from the first).
    std::string boxText(int slot) const override {
        if (const auto written = written_.find(slot); written != written_.end())
            return written->second;
        if (std::find(row_.solvedSlots.begin(), row_.solvedSlots.end(), slot) !=
            row_.solvedSlots.end())
            return {};
        return row_.boxes.at(slot).text.value_or("");
    }
    bool boxEnabled(int slot) const override { return !row_.boxes.at(slot).resultBox; }
    std::string symbol(int slot) const override { return row_.boxes.at(slot).symbol.value_or(""); }
    void writeBox(int slot, const std::string& text) override {
        written_[slot] = text;
        recorder_.written(slot, text);
    }
    void resultComputed(int slot, double value) override { recorder_.told(slot, value); }
    void showMessage(const std::string& text, const std::string&) override { lastMessage_ = text; }

    const std::vector<ComputedResult>& results() const { return recorder_.results(); }
    const std::map<int, std::string>& written() const { return written_; }
    const std::string& lastMessage() const { return lastMessage_; }

private:
    const CalculationRow& row_;
    ResultRecorder recorder_;
    std::map<int, std::string> written_;
    std::string lastMessage_;
};

int lastUsedSlot(const CalculationRow& row) {
    int last = 0;
    for (int i = 0; i < static_cast<int>(row.boxes.size()); ++i)
        if (row.boxes[i].symbol)
            last = i;
    return last;
}

bool sameResult(double stored, double recomputed) {
    if (stored == recomputed)
        return true;
    return std::fabs(stored - recomputed) <=
           kResultRelativeTolerance * std::max(std::fabs(stored), std::fabs(recomputed));
}

std::string slotList(const std::vector<int>& slots) {
    std::string text;
    for (int slot : slots)
        text += (text.empty() ? "" : ",") + std::to_string(slot);
    return text.empty() ? "(none)" : text;
}

// The row's own account of what the rule did must be one a calculation can
// give before the rule is run to check it: at least one solved slot, each a
// box of the formula and named once, and one result for each. (Running the
// rule then shows that it writes these slots and no other.) Returns false
// when a slot is not a box at all, so that the rule cannot be run on the row.
bool checkSolvedSlots(const CalculationRow& row, std::vector<VerdictFinding>& findings) {
    if (row.solvedSlots.empty())
        findings.push_back({VerdictStatus::ResultDiffers, "SolvedSlots", "(none)",
                            "the slots the formula's rule wrote"});
    std::set<int> seen;
    for (int slot : row.solvedSlots) {
        if (slot < 0 || slot >= static_cast<int>(row.boxes.size()) || !row.boxes[slot].symbol) {
            findings.push_back({VerdictStatus::ResultDiffers, "SolvedSlots",
                                slotList(row.solvedSlots), "boxes the formula uses"});
            return false;
        }
        if (!seen.insert(slot).second)
            findings.push_back({VerdictStatus::ResultDiffers, "SolvedSlots",
                                slotList(row.solvedSlots), "each slot once"});
    }
    if (row.results.size() != row.solvedSlots.size())
        findings.push_back(
            {VerdictStatus::ResultDiffers, "Results",
             std::to_string(row.results.size()) + (row.results.size() == 1 ? " value" : " values"),
             "one value for each solved slot (" + std::to_string(row.solvedSlots.size()) + ")"});
    return true;
}

void recompute(const CalculationRow& row, std::vector<VerdictFinding>& findings) {
    if (!checkSolvedSlots(row, findings))
        return;
    StoredPanel panel(row);
    const CalculationRequest request{row.formulaKey, row.units, row.speedMode, row.surfaces,
                                     lastUsedSlot(row)};
    try {
        Calculate(request, FindEquationBlock(row.formulaKey), panel);
    } catch (const std::exception& e) {
        findings.push_back({VerdictStatus::ResultDiffers, "Result", slotList(row.solvedSlots),
                            std::string("no result: ") + e.what()});
        return;
    }
    for (std::size_t i = 0; i < row.solvedSlots.size(); ++i) {
        const int slot = row.solvedSlots[i];
        const std::string stored = i < row.results.size() ? ShortestText(row.results[i]) : "(none)";
        const auto& again = panel.results();
        const auto found = std::find_if(again.begin(), again.end(),
                                        [&](const ComputedResult& r) { return r.slot == slot; });
        if (found == again.end()) {
            findings.push_back(
                {VerdictStatus::ResultDiffers, "Result" + std::to_string(slot), stored,
                 panel.lastMessage().empty() ? "no result"
                                             : "no result: \"" + panel.lastMessage() + "\""});
            continue;
        }
        if (i >= row.results.size() || !sameResult(row.results[i], found->value))
            findings.push_back({VerdictStatus::ResultDiffers, "Result" + std::to_string(slot),
                                stored, ShortestText(found->value)});
        const std::string shownText = row.boxes.at(slot).text.value_or("");
        const auto written = panel.written().find(slot);
        const std::string writtenText = written == panel.written().end() ? "" : written->second;
        if (shownText != writtenText)
            findings.push_back({VerdictStatus::ResultDiffers, "Text" + std::to_string(slot),
                                shownText, writtenText});
    }
    for (const ComputedResult& extra : panel.results())
        if (std::find(row.solvedSlots.begin(), row.solvedSlots.end(), extra.slot) ==
            row.solvedSlots.end())
            findings.push_back({VerdictStatus::ResultDiffers, "Result" + std::to_string(extra.slot),
                                "(none)", ShortestText(extra.value)});
}

// ------------------------------------------------- the "Formulas" record

void compareField(const std::string& field, const std::optional<std::string>& stored,
                  const std::optional<std::string>& expected,
                  std::vector<VerdictFinding>& findings) {
    if (stored != expected)
        findings.push_back({VerdictStatus::FormulasAltered, field, shown(stored), shown(expected)});
}

void compareRecord(const CalcRecord& stored, const CalculationRow& row,
                   std::vector<VerdictFinding>& findings) {
    const std::string digest = Sha256Hex(stored.equation);
    if (digest != row.pictureSha256)
        findings.push_back({VerdictStatus::FormulasAltered, "Equation",
                            "picture " + digest.substr(0, kShownDigest),
                            "picture " + row.pictureSha256.substr(0, kShownDigest)});
    const CalcRecord expected = FormulasRecordFor(row, stored.equation);
    compareField("EquationDescription", stored.equationDescription, expected.equationDescription,
                 findings);
    compareField("EquationSize", stored.equationSize, expected.equationSize, findings);
    for (std::size_t i = 0; i < stored.storedSlots.size(); ++i) {
        const StoredSlot& s = stored.storedSlots[i];
        const StoredSlot& e = expected.storedSlots[i];
        const std::string n = std::to_string(i);
        compareField("Variable" + n, s.variable, e.variable, findings);
        compareField("Value" + n, s.value, e.value, findings);
        compareField("Meas" + n, s.meas, e.meas, findings);
        compareField("Description" + n, s.description, e.description, findings);
    }
    compareField("Comments", stored.comments, expected.comments, findings);
}

// ------------------------------------------------------------ the chain

// "2026-12-15T20:41:07Z", the one form "Add to File" writes: in it, a later
// time is also a later text.
bool isUtcTime(const std::string& text) {
    static constexpr char kForm[] = "dddd-dd-ddTdd:dd:ddZ";
    if (text.size() != sizeof kForm - 1)
        return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (kForm[i] == 'd' ? (text[i] < '0' || text[i] > '9') : text[i] != kForm[i])
            return false;
    return true;
}

// The row against the one before it in the chain and against its own hash.
// Returns whether the stored hash is the row's own.
bool checkChain(const LinkedRow& linked, std::vector<VerdictFinding>& findings) {
    const CalculationRow& row = linked.row;
    const std::string previousHash = linked.before ? linked.before->hash : std::string();
    if (row.previousHash != previousHash)
        findings.push_back({VerdictStatus::ChainBroken, "PreviousHash", row.previousHash,
                            previousHash.empty() ? "(none: first in the chain)" : previousHash});
    // The hash the row would need is not shown: printed, it would hand
    // whoever changed the row the value that seals the change.
    const bool own = EncodingOfStoredHash(row) != 0;
    if (!own)
        findings.push_back({VerdictStatus::HashMismatch, "Hash", row.hash,
                            "the hash of the row as it stands, by velquor-calculation " +
                                std::to_string(kCalculationEncoding) + " or " +
                                std::to_string(kFirstCalculationEncoding)});
    // Records are only appended, each with its row: along the chain the
    // links go up and the times never go back. A row of encoding 1 does not
    // hash its link; these and the record's place keep it where it was.
    if (linked.before && linked.before->formulasRowId >= row.formulasRowId)
        findings.push_back({VerdictStatus::OutOfOrder, "FormulasRowId",
                            std::to_string(row.formulasRowId),
                            "more than " + std::to_string(linked.before->formulasRowId) +
                                ", the link of the row before"});
    if (!isUtcTime(row.storedAtUtc))
        findings.push_back({VerdictStatus::OutOfOrder, "StoredAtUtc", row.storedAtUtc,
                            "a time in UTC such as 2026-12-15T20:41:07Z"});
    else if (linked.before && isUtcTime(linked.before->storedAtUtc) &&
             row.storedAtUtc < linked.before->storedAtUtc)
        findings.push_back(
            {VerdictStatus::OutOfOrder, "StoredAtUtc", row.storedAtUtc,
             "no earlier than " + linked.before->storedAtUtc + ", the time of the row before"});
    return own;
}

VerdictStatus worst(const std::vector<VerdictFinding>& findings) {
    VerdictStatus status = VerdictStatus::Ok;
    for (const VerdictFinding& f : findings)
        status = std::max(status, f.kind);
    return status;
}

// A record without a row: stored before the chain began (true: not
// verifiable, which the status alone says), or a gap in the chain (a finding).
bool noRow(const LinkedRecord& linked, const ChainFacts& facts, bool chainRemoved,
           std::vector<VerdictFinding>& findings) {
    if (chainRemoved) {
        findings.push_back({VerdictStatus::ChainRemoved, "Calculations",
                            facts.table ? "(no rows)" : "(no table)",
                            "the rows of the chain this file was marked to hold"});
        return false;
    }
    const std::int64_t begins = facts.firstLink.value_or(0);
    if (!facts.anyRow || (linked.number < begins && facts.firstPreviousHash.empty()))
        return true;
    // Once the chain has begun, every record this program adds has its row:
    // a later record without one was put there by other means (or by an
    // earlier version of the program), and an examiner must hear of it. So
    // must one before a chain whose first row follows rows that are gone.
    findings.push_back(
        {VerdictStatus::ChainBroken, "Calculations", "(no row)",
         linked.number < begins
             ? "a row: the chain's first row follows rows that were removed"
             : "a row, as every record after record " + std::to_string(begins) + " has"});
    return false;
}

std::string lowerCase(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

} // namespace

bool Fails(VerdictStatus status, bool allowUnverifiable) {
    return status != VerdictStatus::Ok &&
           !(allowUnverifiable && status == VerdictStatus::NotVerifiable);
}

FileVerdict VerifyFile(const std::string& path, const VerifyOptions& options,
                       const std::function<void(const RecordVerdict&)>& each) {
    FileVerdict file;
    LinkedRecordReader reader(path, true);
    const ChainFacts& facts = reader.facts();
    // The program creates the table together with its first row and never
    // deletes one, so a table without rows was emptied; a table gone from a
    // file marked as holding one was dropped.
    file.chainRemoved = facts.table ? !facts.anyRow : facts.marked;
    const std::optional<std::string> expected =
        options.expectHead ? std::optional<std::string>(lowerCase(*options.expectHead))
                           : std::nullopt;
    std::optional<std::int64_t> lastNumber;
    std::int64_t headPlace = 0;
    LinkedRecord linked;
    while (reader.next(linked)) {
        RecordVerdict verdict{linked.number, VerdictStatus::Ok, {}, {}};
        if (linked.record) {
            ++file.head.records;
            // Records are numbered 1, 2, 3, ... as they are appended; the
            // number is a record's place, and the link of its row.
            const std::int64_t place = lastNumber ? *lastNumber + 1 : 1;
            if (linked.number != place)
                verdict.findings.push_back({VerdictStatus::OutOfOrder, "record number",
                                            std::to_string(linked.number), std::to_string(place)});
            lastNumber = linked.number;
        } else {
            verdict.findings.push_back(
                {VerdictStatus::ChainBroken, "Formulas", "(no record)", "the stored record"});
        }
        const bool unverifiable =
            linked.rows.empty() && noRow(linked, facts, file.chainRemoved, verdict.findings);
        bool headHere = false;
        for (std::size_t i = 0; i < linked.rows.size(); ++i) {
            const LinkedRow& row = linked.rows[i];
            if (i == 0)
                verdict.hash = row.row.hash;
            else
                verdict.findings.push_back({VerdictStatus::ChainBroken, "Calculations",
                                            "a second row for this record", "one row"});
            const bool own = checkChain(row, verdict.findings);
            if (linked.record)
                compareRecord(*linked.record, row.row, verdict.findings);
            recompute(row.row, verdict.findings);
            CheckUncertainty(row.row, verdict.findings);
            if (row.place > headPlace) {
                headPlace = row.place;
                file.head.hash = row.row.hash;
            }
            headHere = headHere || (expected && own && lowerCase(row.row.hash) == *expected);
        }
        verdict.status = worst(verdict.findings);
        if (unverifiable && verdict.status == VerdictStatus::Ok)
            verdict.status = VerdictStatus::NotVerifiable;
        ++file.summary.records;
        file.summary.notVerifiable += verdict.status == VerdictStatus::NotVerifiable;
        file.summary.failed +=
            Fails(verdict.status) && verdict.status != VerdictStatus::NotVerifiable;
        if (headHere && !file.anchor)
            file.anchor = AnchorMatch{linked.number, file.head.records, 0};
        each(verdict);
    }
    if (file.chainRemoved)
        file.findings.push_back({VerdictStatus::ChainRemoved, "Calculations",
                                 facts.table ? "(no rows)" : "(no table)",
                                 "the rows of the chain this file was marked to hold"});
    if (expected && !file.anchor)
        file.findings.push_back({VerdictStatus::HeadNotFound, "head",
                                 file.head.hash.empty() ? "(none)" : file.head.hash, *expected});
    if (file.anchor) {
        file.anchor->recordsAfter = file.head.records - file.anchor->recordsUpTo;
        if (options.expectRecords && *options.expectRecords != file.anchor->recordsUpTo)
            file.findings.push_back(
                {VerdictStatus::RecordCountDiffers, "records",
                 std::to_string(file.anchor->recordsUpTo) + " up to the expected head",
                 std::to_string(*options.expectRecords)});
    }
    file.verified = file.findings.empty() && file.summary.failed == 0 &&
                    (options.allowUnverifiable || file.summary.notVerifiable == 0);
    return file;
}

VerifiedFile VerifyWholeFile(const std::string& path, const VerifyOptions& options,
                             ProgressMeter* meter) {
    VerifiedFile result;
    result.file = VerifyFile(path, options, [&](const RecordVerdict& v) {
        result.records.push_back(v);
        if (meter)
            meter->step();
    });
    return result;
}

std::vector<RecordVerdict> VerifyFile(const std::string& path) {
    return VerifyWholeFile(path).records;
}

bool AllVerified(const std::vector<RecordVerdict>& verdicts, bool allowUnverifiable) {
    return std::none_of(verdicts.begin(), verdicts.end(),
                        [&](const RecordVerdict& v) { return Fails(v.status, allowUnverifiable); });
}

VerifySummary Summarise(const std::vector<RecordVerdict>& verdicts) {
    VerifySummary summary;
    summary.records = verdicts.size();
    for (const RecordVerdict& v : verdicts) {
        summary.notVerifiable += v.status == VerdictStatus::NotVerifiable;
        summary.failed += Fails(v.status) && v.status != VerdictStatus::NotVerifiable;
    }
    return summary;
}

std::string SummaryText(const VerifySummary& summary) {
    return std::to_string(summary.records) + (summary.records == 1 ? " record, " : " records, ") +
           std::to_string(summary.failed) + " failed, " + std::to_string(summary.notVerifiable) +
           " not verifiable";
}

std::string FindingText(const VerdictFinding& finding) {
    return StatusText(finding.kind) + ": " + finding.field + " is \"" + finding.stored +
           "\", expected \"" + finding.expected + "\"";
}

namespace {

// Each status as a person reads it and as JSON names it.
struct StatusNames {
    VerdictStatus status;
    const char* text;
    const char* id;
};
constexpr StatusNames kStatusNames[] = {
    {VerdictStatus::Ok, "ok", "ok"},
    {VerdictStatus::NotVerifiable, "not verifiable", "not_verifiable"},
    {VerdictStatus::UncertaintyDiffers, "uncertainty differs", "uncertainty_differs"},
    {VerdictStatus::AnalysisUnreadable, "analysis unreadable", "analysis_unreadable"},
    {VerdictStatus::ResultDiffers, "result differs", "result_differs"},
    {VerdictStatus::FormulasAltered, "\"Formulas\" row altered", "formulas_altered"},
    {VerdictStatus::OutOfOrder, "out of order", "out_of_order"},
    {VerdictStatus::HashMismatch, "hash mismatch", "hash_mismatch"},
    {VerdictStatus::ChainBroken, "chain broken", "chain_broken"},
    {VerdictStatus::ChainRemoved, "chain removed", "chain_removed"},
    {VerdictStatus::HeadNotFound, "head not found", "head_not_found"},
    {VerdictStatus::RecordCountDiffers, "record count differs", "record_count_differs"},
};

const StatusNames& namesOf(VerdictStatus status) {
    return *std::find_if(std::begin(kStatusNames), std::end(kStatusNames),
                         [status](const StatusNames& n) { return n.status == status; });
}

} // namespace

std::string StatusText(VerdictStatus status) {
    return namesOf(status).text;
}

std::string StatusId(VerdictStatus status) {
    return namesOf(status).id;
}

} // namespace velquor
