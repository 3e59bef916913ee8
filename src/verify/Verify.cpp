#include "verify/Verify.h"

#include "base/NumberText.h"
#include "base/Sha256.h"
#include "calcfile/CalcFileReader.h"
#include "calcfile/CalculationTable.h"
#include "formulas/Catalogue.h"
#include "solver/Calculation.h"
#include "verify/UncertaintyCheck.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <optional>
#include <set>

namespace velquor {

namespace {

// How much of a digest a finding shows: enough to tell two apart.
constexpr std::size_t kShownDigest = 12;

std::string numberText(double x) {
    char digits[32];
    return std::string(digits, std::to_chars(digits, digits + sizeof digits, x).ptr);
}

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

void recompute(const CalculationRow& row, std::vector<VerdictFinding>& findings) {
    StoredPanel panel(row);
    const CalculationRequest request{row.formulaKey, row.units, row.speedMode, row.surfaces,
                                     lastUsedSlot(row)};
    Calculate(request, FindEquationBlock(row.formulaKey), panel);
    for (std::size_t i = 0; i < row.solvedSlots.size(); ++i) {
        const int slot = row.solvedSlots[i];
        const std::string stored = i < row.results.size() ? numberText(row.results[i]) : "(none)";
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
                                stored, numberText(found->value)});
        const std::string shownText = row.boxes.at(slot).text.value_or("");
        const std::string& writtenText = panel.written().at(slot);
        if (shownText != writtenText)
            findings.push_back({VerdictStatus::ResultDiffers, "Text" + std::to_string(slot),
                                shownText, writtenText});
    }
    for (const ComputedResult& extra : panel.results())
        if (std::find(row.solvedSlots.begin(), row.solvedSlots.end(), extra.slot) ==
            row.solvedSlots.end())
            findings.push_back({VerdictStatus::ResultDiffers, "Result" + std::to_string(extra.slot),
                                "(none)", numberText(extra.value)});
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

void checkChain(const CalculationRow& row, const std::string& previousHash,
                std::vector<VerdictFinding>& findings) {
    if (row.previousHash != previousHash)
        findings.push_back({VerdictStatus::ChainBroken, "PreviousHash", row.previousHash,
                            previousHash.empty() ? "(none: first in the chain)" : previousHash});
    const std::string hash = CalculationHash(row);
    if (hash != row.hash)
        findings.push_back({VerdictStatus::HashMismatch, "Hash", row.hash, hash});
}

VerdictStatus worst(const std::vector<VerdictFinding>& findings) {
    VerdictStatus status = VerdictStatus::Ok;
    for (const VerdictFinding& f : findings)
        status = std::max(status, f.kind);
    return status;
}

} // namespace

std::vector<RecordVerdict> VerifyFile(const std::string& path) {
    const std::vector<CalcRecord> records = ReadCalcRecords(path);
    const std::vector<CalculationRow> rows = ReadCalculationRows(path);
    std::map<std::int64_t, RecordVerdict> verdicts;
    for (const CalcRecord& record : records)
        verdicts[record.rowId] = {record.rowId, VerdictStatus::NotVerifiable, {}, {}};

    std::string previousHash;
    std::set<std::int64_t> withRow;
    for (const CalculationRow& row : rows) {
        withRow.insert(row.formulasRowId);
        RecordVerdict& verdict = verdicts[row.formulasRowId];
        verdict.record = row.formulasRowId;
        verdict.hash = row.hash;
        checkChain(row, previousHash, verdict.findings);
        previousHash = row.hash;
        const auto record = std::find_if(records.begin(), records.end(), [&](const CalcRecord& r) {
            return r.rowId == row.formulasRowId;
        });
        if (record == records.end())
            verdict.findings.push_back(
                {VerdictStatus::ChainBroken, "Formulas", "(no record)", "the stored record"});
        else
            compareRecord(*record, row, verdict.findings);
        recompute(row, verdict.findings);
        CheckUncertainty(row, verdict.findings);
        verdict.status = worst(verdict.findings);
    }

    // Once the chain has begun, every record this program adds has its row:
    // a later record without one was put there by other means (or by an
    // earlier version of the program), and an examiner must hear of it.
    const std::int64_t chainBegins = rows.empty() ? 0 : rows.front().formulasRowId;
    std::vector<RecordVerdict> ordered;
    for (auto& [number, verdict] : verdicts) {
        if (!rows.empty() && withRow.count(number) == 0 && number > chainBegins) {
            verdict.findings.push_back(
                {VerdictStatus::ChainBroken, "Calculations", "(no row)",
                 "a row, as every record after record " + std::to_string(chainBegins) + " has"});
            verdict.status = VerdictStatus::ChainBroken;
        }
        ordered.push_back(std::move(verdict));
    }
    return ordered;
}

bool AllVerified(const std::vector<RecordVerdict>& verdicts) {
    return std::all_of(verdicts.begin(), verdicts.end(), [](const RecordVerdict& v) {
        return v.status == VerdictStatus::Ok || v.status == VerdictStatus::NotVerifiable;
    });
}

VerifySummary Summarise(const std::vector<RecordVerdict>& verdicts) {
    VerifySummary summary;
    summary.records = verdicts.size();
    for (const RecordVerdict& v : verdicts) {
        summary.notVerifiable += v.status == VerdictStatus::NotVerifiable;
        summary.failed += v.status != VerdictStatus::Ok && v.status != VerdictStatus::NotVerifiable;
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
    {VerdictStatus::ResultDiffers, "result differs", "result_differs"},
    {VerdictStatus::FormulasAltered, "\"Formulas\" row altered", "formulas_altered"},
    {VerdictStatus::HashMismatch, "hash mismatch", "hash_mismatch"},
    {VerdictStatus::ChainBroken, "chain broken", "chain_broken"},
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
