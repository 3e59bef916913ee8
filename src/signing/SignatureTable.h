#pragma once

#include "calcfile/CalculationRow.h"
#include "signing/KeyFile.h"

#include <cstdint>
#include <string>
#include <vector>

namespace velquor::signing {

// The table beside "Formulas" and "Calculations" that holds the signatures
// of a calculation file, one row each, in the order they were made.
// docs/calculation-table.md describes its columns and what is signed.
inline constexpr char kSignaturesTable[] = "Signatures";

// One signature: by `signer` with `publicKey`, over the first `records` rows
// of "Calculations" (whose last row's hash is `chainHead`), chained to the
// signature before it.
struct SignatureRow {
    std::int64_t records = 0;
    std::string chainHead;    // 64 hex digits: the hash of calculation row `records`
    std::string signedAtUtc;  // "2026-12-15T20:41:07Z"
    std::string signer;       // the name from the key file
    std::string publicKey;    // 64 hex digits
    std::string previousHash; // the hash of the signature row before; empty for the first
    std::string signature;    // 128 hex digits: Ed25519 over SignedMessage(row)
    std::string hash;         // 64 hex digits: SHA-256 of SignatureRowEncoding(row)
};

// The bytes the Ed25519 signature is made over: every field from `records`
// to `previousHash`, in the canonical form of the calculation rows.
std::string SignedMessage(const SignatureRow& row);
// The signed message followed by the signature: what the row's hash is over.
std::string SignatureRowEncoding(const SignatureRow& row);
// Hex SHA-256 of SignatureRowEncoding(row).
std::string SignatureRowHash(const SignatureRow& row);

// Every signature row in the order of signing; empty for a file without the
// table. Fails with AppError like the other readers; a table of another
// layout fails with AppError as well.
std::vector<SignatureRow> ReadSignatureRows(const std::string& path);

// Where the first `rows.size()` calculation rows first fail to chain: the
// index of the first row whose PreviousHash is not the hash of the row
// before, or whose canonical encoding no longer hashes to its Hash;
// rows.size() when all are whole.
std::size_t IntactChainLength(const std::vector<CalculationRow>& rows);

// Signs the calculation file at `path` with `key`: checks that the chain of
// its calculation rows is whole and appends, in one transaction, a row over
// all of them (the "Signatures" table created first when missing). Throws
// SigningError when there is nothing verifiable to sign or the chain is
// broken, and AppError when the file cannot be read or written. Returns the
// row as stored.
SignatureRow SignCalcFile(const std::string& path, const SigningKey& key,
                          const std::string& signedAtUtc);

} // namespace velquor::signing
