/*
 * Reads the stored pre-crash rows in order and gives each one a verdict, which stays free of
 * findings when everything agrees. For each row, the place, link and hash are tested first, then
 * the samples line by line, then the answers, computed afresh from the stored text. A finding does
 * not stop the walk, so one verdict can hold several and later rows are still checked. The
 * expected place and the previous row's hash carry over from row to row, so the rows must be
 * visited in stored order.
 */
#include "verify/PrecrashCheck.h"

#include "calcfile/PrecrashRecords.h"
#include "precrash/StoredForm.h"

#include <map>
#include <sstream>

namespace velquor {

namespace {

// A final newline adds no empty line, and empty text gives an empty list.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Each sample line whose digest is not the one stored with it.
void CheckSamples(const PrecrashRow& row, std::vector<std::string>& findings) {
    const std::vector<std::string> stored = Lines(row.sampleDigests);
    const std::vector<std::string> now = Lines(SampleDigests(row.samples));
    const std::vector<std::string> samples = Lines(row.samples);
    // Runs to the longer list, so lines added or removed at the end are reported too.
    for (std::size_t i = 0; i < std::max(stored.size(), now.size()); ++i) {
        if (i < stored.size() && i < now.size() && stored[i] == now[i])
            continue;
        // Digest i belongs to text line i + 1, because the first line of the samples has no
        // digest: "sample 1" shows samples[1].
        const std::string line = i + 1 < samples.size() ? samples[i + 1] : "(missing)";
        findings.push_back("sample " + std::to_string(i + 1) + " changed: now \"" + line + "\"");
    }
}

void CheckAnswers(const PrecrashRow& row, std::vector<std::string>& findings) {
    const auto settings = precrash::SettingsFromText(row.settings);
    if (!settings) {
        findings.push_back("settings unreadable");
        return;
    }
    // Unreadable settings or samples end the check here, since nothing can be computed to compare
    // with the stored answers.
    const auto table = precrash::TableFromSamplesText(row.samples, row.sampleInterval);
    if (!table) {
        findings.push_back("samples unreadable");
        return;
    }
    std::map<std::string, std::string> stored;
    for (const std::string& line : Lines(row.answers)) {
        const auto equals = line.find('=');
        // Without '=' the whole line becomes the name with an empty value; a repeated name keeps
        // its last value.
        stored[line.substr(0, equals)] =
            equals == std::string::npos ? std::string() : line.substr(equals + 1);
    }
    const precrash::Answers again =
        precrash::Analyse(*table, settings->tolerances, settings->questions);
    for (const auto& [name, value] : precrash::AnswerLines(again)) {
        const auto found = stored.find(name);
        if (found == stored.end())
            findings.push_back("answer not stored: " + name + " (computed " + value + ")");
        else if (found->second != value)
            findings.push_back("answer differs: " + name + ": stored " + found->second +
                               ", computed " + value);
        // Names that were computed are taken out, so what remains in the map was stored without a
        // computed counterpart.
        if (found != stored.end())
            stored.erase(found);
    }
    for (const auto& [name, value] : stored)
        findings.push_back("answer stored but not computed: " + name);
}

} // namespace

std::vector<PrecrashVerdict> VerifyPrecrashRecords(const std::string& path) {
    std::vector<PrecrashVerdict> verdicts;
    std::string previousHash;
    std::int64_t place = 0;
    for (const PrecrashRow& row : ReadPrecrashRows(path)) {
        PrecrashVerdict verdict{row.id, row.source, {}};
        // Ids must run 1, 2, 3 and so on. With ids 1, 3, 4 both later rows are reported, at places
        // 2 and 3.
        if (row.id != ++place)
            verdict.findings.push_back("out of order: stored as " + std::to_string(row.id) +
                                       " at place " + std::to_string(place));
        if (row.previousHash != previousHash)
            verdict.findings.push_back(
                "chain broken: it links to another record than the one before");
        if (PrecrashHash(row) != row.hash)
            verdict.findings.push_back("hash mismatch: the record was changed after it was stored");
        CheckSamples(row, verdict.findings);
        CheckAnswers(row, verdict.findings);
        // The stored hash is carried on, not the recomputed one, so an edited row gets a hash
        // mismatch without also breaking the link of the row after it.
        previousHash = row.hash;
        verdicts.push_back(std::move(verdict));
    }
    return verdicts;
}

} // namespace velquor
