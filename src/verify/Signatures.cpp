/*
 * Checks a file's signatures one by one against three things: the key and message, the calculation
 * rows covered, and the signature before it. The calculation rows are read once into a shared
 * chain state, and every signature is compared with the prefix of it that it covers. All three
 * checks run for each signature and add to the same verdict, which collects every finding and
 * keeps the worst status. The remaining functions turn a verdict into a yes or no, status words
 * and lines of text.
 */
#include "verify/Signatures.h"

#include "base/AppError.h"
#include "calcfile/CalculationTable.h"
#include "signing/KeyFile.h"
#include "signing/SignatureTable.h"

#include <algorithm>

namespace velquor {

namespace {

std::string records(std::int64_t n) {
    return std::to_string(n) + (n == 1 ? " record" : " records");
}

// What the chain of calculation rows gives at each length, once.
struct ChainState {
    std::vector<std::string> hashes;         // each row's stored hash
    std::vector<std::int64_t> recordNumbers; // each row's "Formulas" record
    std::size_t intact = 0;                  // rows 1..intact chain and hash as stored
};

// Keeps one entry per row in both lists, so index n - 1 stands for the n-th row in either. The
// intact length is worked out once and serves every signature.
ChainState chainOf(const std::string& path) {
    const std::vector<CalculationRow> rows = ReadCalculationRows(path);
    ChainState chain;
    chain.intact = signing::IntactChainLength(rows);
    for (const CalculationRow& row : rows) {
        chain.hashes.push_back(row.hash);
        chain.recordNumbers.push_back(row.formulasRowId);
    }
    return chain;
}

// Relies on the enumerators being ordered from best to worst: a HeadMismatch found after a
// BadSignature adds its sentence but leaves the status at BadSignature. Reordering the enum would
// change which status wins.
void fail(SignatureVerdict& verdict, SignatureStatus status, const std::string& finding) {
    verdict.status = std::max(verdict.status, status);
    verdict.findings.push_back(finding);
}

// The two range checks come first because the indexing below needs 1 <= records <= total. They
// also cover a file with no calculation rows, where front() would have nothing to return.
void checkHead(const signing::SignatureRow& row, const ChainState& chain,
               SignatureVerdict& verdict) {
    const std::int64_t total = static_cast<std::int64_t>(chain.hashes.size());
    if (row.records < 1) {
        fail(verdict, SignatureStatus::HeadMismatch, "it covers no records");
        return;
    }
    if (row.records > total) {
        fail(verdict, SignatureStatus::HeadMismatch,
             "it covers " + records(row.records) + " but the file holds only " + records(total) +
                 " with calculation rows");
        return;
    }
    const std::size_t n = static_cast<std::size_t>(row.records);
    // Filled in before the chain is judged, so the coverage can still be shown when the head does
    // not match. With 5 rows and 3 covered, the last record is the one at index 2 and recordsAfter
    // is 2.
    verdict.firstRecord = chain.recordNumbers.front();
    verdict.lastRecord = chain.recordNumbers[n - 1];
    verdict.recordsAfter = total - row.records;
    // A break after the covered rows does not count against this signature. As intact is below n
    // here, it is also the index of the first row that fails: with 2 intact rows and n = 4,
    // recordNumbers[2] is named.
    if (chain.intact < n) {
        fail(verdict, SignatureStatus::HeadMismatch,
             "the chain of the records it covers is broken at record " +
                 std::to_string(chain.recordNumbers[chain.intact]));
        return;
    }
    if (chain.hashes[n - 1] != row.chainHead)
        fail(verdict, SignatureStatus::HeadMismatch,
             "the first " + records(row.records) + " give the head " + chain.hashes[n - 1] +
                 ", it signed " + row.chainHead);
}

// When the key cannot be parsed the fingerprint stays empty, which SignatureLine prints as
// "unreadable".
void checkSignature(const signing::SignatureRow& row, SignatureVerdict& verdict) {
    signing::PublicKey key;
    if (!signing::ParsePublicKey(row.publicKey, key)) {
        fail(verdict, SignatureStatus::BadSignature, "its public key is not an Ed25519 key");
        return;
    }
    verdict.fingerprint = signing::Fingerprint(key);
    if (!signing::VerifySignature(key, signing::SignedMessage(row), row.signature))
        fail(verdict, SignatureStatus::BadSignature,
             "the signature was not made by this key over what the row says");
}

// The link and the row's own hash are tested separately, so a row can receive both findings. For
// the first signature the expected previous hash is empty.
void checkLink(const signing::SignatureRow& row, const std::string& previousHash,
               SignatureVerdict& verdict) {
    if (row.previousHash != previousHash)
        fail(verdict, SignatureStatus::ChainBroken,
             "its PreviousHash is \"" + row.previousHash + "\", expected \"" +
                 (previousHash.empty() ? "(none: first signature)" : previousHash) + "\"");
    const std::string hash = signing::SignatureRowHash(row);
    if (hash != row.hash)
        fail(verdict, SignatureStatus::ChainBroken,
             "its Hash is \"" + row.hash + "\", expected \"" + hash + "\"");
}

} // namespace

SignatureCheck CheckSignatures(const std::string& path) {
    SignatureCheck check;
    std::vector<signing::SignatureRow> rows;
    try {
        // Only a failure to read the signature table is turned into a result; an AppError from
        // reading the calculation rows further down reaches the caller.
        rows = signing::ReadSignatureRows(path);
    } catch (const AppError& error) {
        // The file itself was opened; only the table is not ours.
        check.unreadable = "the table \"" + std::string(signing::kSignaturesTable) +
                           "\" cannot be read: " + error.report();
        return check;
    }
    // Without signatures the calculation rows are not read at all.
    if (rows.empty())
        return check;
    const ChainState chain = chainOf(path);
    std::string previousHash;
    for (const signing::SignatureRow& row : rows) {
        SignatureVerdict verdict;
        verdict.number = check.signatures.size() + 1;
        verdict.signer = row.signer;
        verdict.publicKey = row.publicKey;
        verdict.signedAtUtc = row.signedAtUtc;
        verdict.records = row.records;
        verdict.chainHead = row.chainHead;
        checkSignature(row, verdict);
        checkHead(row, chain, verdict);
        checkLink(row, previousHash, verdict);
        // Takes the hash as stored, so a row whose own hash is wrong does not also break the link
        // of the next signature.
        previousHash = row.hash;
        check.signatures.push_back(std::move(verdict));
    }
    return check;
}

// A file without signatures passes too, since all_of is true for an empty list; callers that
// require a signature must look at the list themselves.
bool AllSignaturesOk(const SignatureCheck& check) {
    return !check.unreadable &&
           std::all_of(check.signatures.begin(), check.signatures.end(),
                       [](const SignatureVerdict& v) { return v.status == SignatureStatus::Ok; });
}

std::string SignatureStatusText(SignatureStatus status) {
    switch (status) {
    case SignatureStatus::Ok:
        return "ok";
    case SignatureStatus::HeadMismatch:
        return "head mismatch";
    case SignatureStatus::BadSignature:
        return "signature invalid";
    case SignatureStatus::ChainBroken:
        return "signature chain broken";
    }
    // Reached only by a value outside the enumerators, which then reads as invalid and not as ok.
    return "signature invalid";
}

std::string SignatureStatusId(SignatureStatus status) {
    switch (status) {
    case SignatureStatus::Ok:
        return "ok";
    case SignatureStatus::HeadMismatch:
        return "head_mismatch";
    case SignatureStatus::BadSignature:
        return "bad_signature";
    case SignatureStatus::ChainBroken:
        return "chain_broken";
    }
    return "bad_signature";
}

std::string SignatureLine(const SignatureVerdict& verdict) {
    return "signed by \"" + verdict.signer + "\" (key " +
           (verdict.fingerprint.empty() ? std::string("unreadable") : verdict.fingerprint) +
           ") at " + verdict.signedAtUtc;
}

// The record numbers are left out when lastRecord is still 0, as happens when the signature claims
// more rows than the file holds. One later record gives "1 record added after it is not covered".
std::string CoverageLine(const SignatureVerdict& verdict) {
    std::string line = "covers the first " + records(verdict.records);
    if (verdict.lastRecord > 0)
        line += " (" + std::to_string(verdict.firstRecord) + " to " +
                std::to_string(verdict.lastRecord) + ")";
    line += ", head " + verdict.chainHead;
    if (verdict.recordsAfter > 0)
        line += "; " + records(verdict.recordsAfter) + " added after it " +
                (verdict.recordsAfter == 1 ? "is" : "are") + " not covered";
    return line;
}

} // namespace velquor
