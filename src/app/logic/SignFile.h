#pragma once

#include <string>

namespace velquor {

class UserInterface;

// File ▸ "Sign…" titles its dialogs and messages with this.
inline constexpr char kSignTitle[] = "Sign";
// What the key file dialog offers: files named as docs/signing-keys.md
// suggests, and any other.
inline constexpr char kKeyFileFilter[] = "Signing keys (*.key);;All Files (*)";

// File ▸ "Sign…" for the open calculation file at `calcFilePath`: asks for
// the secret key file, then its passphrase (naming the key's signer and
// fingerprint, so the user sees which key is about to sign), and appends a
// signature over the head of the file's chain. The outcome is shown in one
// message: what was signed, or why nothing was (a cancelled dialog shows
// nothing). Returns whether a signature was added. The passphrase is wiped
// once the key is opened.
bool SignCalcFileWithKey(const std::string& calcFilePath, const std::string& calcFileName,
                         UserInterface& ui);

} // namespace velquor
