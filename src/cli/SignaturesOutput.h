#pragma once

#include "verify/Signatures.h"

#include <iosfwd>
#include <string>

namespace velquor::cli {

// verify's lines for the file's signatures (none for a file without any):
//   signature 1: ok  signed by "Jane Doe" (key 3f2a …) at 2026-12-15T20:41:07Z
//     covers the first 5 records (1 to 5), head …
//     <each finding>
void PrintSignatures(std::ostream& out, const SignatureCheck& check);

// The JSON member verify adds after its records, with its leading comma:
// ,"signatures":[{"signature":1,"status":"ok","signer":…,"fingerprint":…,
// "public_key":…,"signed_at_utc":…,"records":5,"first_record":1,
// "last_record":5,"chain_head":…,"records_after":0,"findings":[…]}]
// and, when the table could not be read, ,"signatures_unreadable":"…".
std::string SignaturesJsonMember(const SignatureCheck& check);

} // namespace velquor::cli
