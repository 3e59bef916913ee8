#pragma once

#include "signing/Secret.h"

#include <array>
#include <cstddef>
#include <string>

namespace velquor::signing {

// An Ed25519 public key: 32 bytes.
using PublicKey = std::array<unsigned char, 32>;

// 64 lower-case hex digits.
std::string PublicKeyHex(const PublicKey& key);
// Reads 64 hex digits; false for anything else.
bool ParsePublicKey(const std::string& hex, PublicKey& key);
// What a person compares to tell keys apart: the first 16 bytes of the
// SHA-256 of the key's 32 bytes, as eight groups of four hex digits
// ("3f2a 9c01 …").
std::string Fingerprint(const PublicKey& key);
// Whether `signatureHex` (128 hex digits) is the Ed25519 signature of
// `message` by `key`.
bool VerifySignature(const PublicKey& key, const std::string& message,
                     const std::string& signatureHex);

// How much work and memory the passphrase costs (Argon2id). The default asks
// about a second and 256 MiB on a desktop, which makes guessing the
// passphrase of a stolen key file slow. A key file records its own cost.
struct KeyDerivationCost {
    unsigned long long operations;
    std::size_t memoryBytes;
};
KeyDerivationCost DefaultCost();
// The least a key file may ask for (what the tests use to stay quick).
KeyDerivationCost LeastCost();

// The shortest passphrase a new key accepts.
inline constexpr std::size_t kMinPassphraseBytes = 8;
// The longest signer's name, in bytes of UTF-8.
inline constexpr std::size_t kMaxSignerName = 200;

// The signer's name as it will be stored: surrounding blanks removed. Throws
// SigningError for an empty name, one over kMaxSignerName bytes, one that is
// not UTF-8 or one holding a control character (a line break would let a
// name pose as another line of the key file or of a signed message).
std::string CheckedSignerName(const std::string& name);

// What "key new" made.
struct NewKey {
    std::string secretPath;
    std::string publicPath; // secretPath + ".pub"
    std::string name;
    PublicKey publicKey;
};

// Makes a new Ed25519 key pair for `name`: the secret key file at
// `secretPath`, created with mode 0600 (never widened), holding the name and
// the public key in clear and the secret key sealed under a key derived from
// `passphrase`; and beside it `secretPath + ".pub"` with the name, the public
// key and its fingerprint. Neither file may exist already (nothing is
// overwritten); after a failure neither is left behind. The format is in
// docs/signing-keys.md.
NewKey CreateKeyFiles(const std::string& name, const std::string& secretPath,
                      const Secret& passphrase, KeyDerivationCost cost = DefaultCost());

// A secret key opened with its passphrase, for signing.
class SigningKey {
public:
    const std::string& name() const { return name_; }
    const PublicKey& publicKey() const { return publicKey_; }
    // The Ed25519 signature (64 bytes) of `message`.
    std::array<unsigned char, 64> sign(const std::string& message) const;

private:
    friend SigningKey OpenKeyFile(const std::string& path, const Secret& passphrase);
    SigningKey() : secretKey_(64) {}
    std::string name_;
    PublicKey publicKey_{};
    Secret secretKey_;
};

// What a key file says in clear, without the passphrase.
struct KeyFileHeader {
    std::string name;
    PublicKey publicKey{};
    KeyDerivationCost cost{};
};
// Reads the clear part of a secret key file; throws SigningError when the
// file is not a readable, undamaged key file of this program.
KeyFileHeader ReadKeyFileHeader(const std::string& path);

// Opens the secret key file at `path` with `passphrase`. Throws SigningError
// with a message of its own for a missing or unreadable file, a file that is
// not a key file, a damaged one, and a wrong passphrase.
SigningKey OpenKeyFile(const std::string& path, const Secret& passphrase);

} // namespace velquor::signing
