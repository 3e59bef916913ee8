#pragma once

#include "signing/Secret.h"

#include <string>

namespace velquor::signing {

// The longest passphrase read, in bytes.
inline constexpr std::size_t kMaxPassphraseBytes = 1024;

// The passphrase in the first line of `path` (for scripts), without its line
// end. Throws SigningError for a file that cannot be read or holds no
// passphrase.
Secret ReadPassphraseFile(const std::string& path);

// Asks for the passphrase on the controlling terminal with `prompt`, without
// echo (restored even when the program is interrupted). Throws SigningError
// when there is no terminal.
Secret AskPassphrase(const std::string& prompt);

// Asks twice for a new key's passphrase; throws SigningError when the two
// differ.
Secret AskNewPassphrase();

} // namespace velquor::signing
