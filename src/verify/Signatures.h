#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velquor {

// What checking one signature of a calculation file found, from best to worst.
enum class SignatureStatus {
    Ok,           // made by the key it names, over the head the first N records still give
    HeadMismatch, // the first N records no longer give the head it signed (edited, re-sealed,
                  // removed, reordered)
    BadSignature, // the signature was not made by the key it names over what it says
    ChainBroken,  // a signature row was removed, inserted, moved or edited
};

// One signature as `verify` (and a report) shows it.
struct SignatureVerdict {
    std::size_t number = 0; // 1 for the first signature made
    SignatureStatus status = SignatureStatus::Ok;
    std::vector<std::string> findings; // what is wrong, one sentence each
    std::string signer;                // the name the signature row gives
    std::string publicKey;             // 64 hex digits, as stored
    std::string fingerprint;           // "3f2a 9c01 …" (signing::Fingerprint); empty when the
                                       // stored key is not one
    std::string signedAtUtc;
    std::int64_t records = 0; // how many calculation records it covers: the first N of the chain
    std::string chainHead;    // the head it signed (64 hex digits)
    // The numbers of the first and the last record it covers; 0 when the
    // file no longer holds them.
    std::int64_t firstRecord = 0;
    std::int64_t lastRecord = 0;
    // Records stored after it, which it does not cover.
    std::int64_t recordsAfter = 0;
};

// Every signature of a file, checked.
struct SignatureCheck {
    std::vector<SignatureVerdict> signatures; // in the order they were made
    // Why the table of signatures could not be read at all (another layout);
    // nullopt when it could, or when the file has none.
    std::optional<std::string> unreadable;
};

// Checks every signature of the calculation file at `path`: the Ed25519
// signature over its canonical message with the public key it names, the
// head of the file's first N calculation rows (their hashes computed again
// and their links followed) against the head it signed, and its link to the
// signature before it. A file without signatures gives an empty list; the
// records themselves are VerifyFile's. Fails (AppError) only when the file
// cannot be read.
SignatureCheck CheckSignatures(const std::string& path);

// True when every signature is ok and the table could be read.
bool AllSignaturesOk(const SignatureCheck& check);

// "ok", "head mismatch", "signature invalid", "signature chain broken".
std::string SignatureStatusText(SignatureStatus status);
// "ok", "head_mismatch", "bad_signature", "chain_broken", for JSON.
std::string SignatureStatusId(SignatureStatus status);

// One line for a person: "signed by \"Jane Doe\" (key 3f2a 9c01 …) at
// 2026-12-15T20:41:07Z"; a report may print it as it is.
std::string SignatureLine(const SignatureVerdict& verdict);
// What it covers: "covers the first 5 records (1 to 5), head 9f86…(all 64
// digits); 2 records added after it are not covered".
std::string CoverageLine(const SignatureVerdict& verdict);

} // namespace velquor
