/*
 * Creates, checks and opens passphrase-sealed Ed25519 key files, and verifies signatures. Creation
 * writes six clear lines, seals the seed with those lines as authenticated data, and ends with a
 * SHA-256 check line over everything before it. Reading goes the other way: parseKeyFile checks
 * the header, line count, checksum, fields and cost, and only then does OpenKeyFile derive the
 * sealing key, decrypt the seed and rebuild the key pair. CreateKeyFiles, ReadKeyFileHeader and
 * OpenKeyFile call RequireSodium before anything else, and the internal helpers rely on that.
 */
#include "signing/KeyFile.h"

#include "signing/Hex.h"
#include "signing/PrivateFile.h"

#include <sodium.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <vector>

namespace velquor::signing {

namespace {

// The secret key file, one field a line (docs/signing-keys.md). A new layout
// gets a new number on the first line; this program reads only its own.
constexpr char kSecretHeader[] = "velquor-secret-key 1";
// The secret header without its number, so that a file with another layout number is told apart
// from one that is no key file at all.
constexpr char kSecretHeaderAnyVersion[] = "velquor-secret-key ";
constexpr char kPublicHeader[] = "velquor-public-key 1";
constexpr char kKdfName[] = "argon2id13";

// A key file is a few hundred bytes; anything much larger is not one.
constexpr std::size_t kMaxKeyFileBytes = 4096;

// The most a key file may ask of the machine before the passphrase is even
// tried: a damaged or hostile file must not make opening it take minutes or
// gigabytes.
constexpr unsigned long long kMaxOperations = 20;
constexpr std::size_t kMaxMemoryBytes = std::size_t(1) << 30;

constexpr std::size_t kSeedBytes = crypto_sign_SEEDBYTES;
// The cipher adds a 16-byte tag to the 32-byte seed: 48 bytes, or 96 hex digits in the file.
constexpr std::size_t kSealedBytes = kSeedBytes + crypto_aead_xchacha20poly1305_ietf_ABYTES;

using Salt = std::array<unsigned char, crypto_pwhash_SALTBYTES>;
using Nonce = std::array<unsigned char, crypto_aead_xchacha20poly1305_ietf_NPUBBYTES>;
using Sealed = std::array<unsigned char, kSealedBytes>;

std::string sha256Hex(const std::string& bytes) {
    std::array<unsigned char, crypto_hash_sha256_BYTES> digest;
    crypto_hash_sha256(digest.data(), reinterpret_cast<const unsigned char*>(bytes.data()),
                       bytes.size());
    return HexOf(digest.data(), digest.size());
}

std::string decimal(unsigned long long n) {
    return std::to_string(n);
}

// from_chars stops at the first character that is not a digit, so comparing ptr with end is what
// refuses "12x". It takes no sign or leading blank here, and a number too large for the type comes
// back as an error.
bool parseDecimal(const std::string& text, unsigned long long& value) {
    const char* end = text.data() + text.size();
    const auto [ptr, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && ptr == end && !text.empty();
}

// Whether `text` is well-formed UTF-8 without control characters.
bool isPrintableUtf8(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7F)
            return false;
        std::size_t length = 1;
        // The smallest code point that needs this many bytes. Anything lower is an overlong form:
        // E0 80 AF decodes to 0x2F, which is below 0x800, and is refused.
        unsigned minimum = 0;
        unsigned codePoint = c;
        if (c >= 0xF0 && c <= 0xF4) {
            length = 4, minimum = 0x10000, codePoint = c & 0x07;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3, minimum = 0x800, codePoint = c & 0x0F;
        } else if (c >= 0xC2 && c <= 0xDF) {
            length = 2, minimum = 0x80, codePoint = c & 0x1F;
        } else if (c >= 0x80) {
            // Reached by 0x80 to 0xC1 and by 0xF5 to 0xFF: continuation bytes without a lead, and
            // bytes that well-formed UTF-8 never uses.
            return false;
        }
        // A sequence cut off by the end of the text is refused before the loop below could read
        // past it.
        if (i + length > text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            // Each continuation byte adds six bits: C3 A9 gives 0x03 << 6 | 0x29 = 0xE9.
            codePoint = (codePoint << 6) | (next & 0x3F);
        }
        // Surrogates are not allowed in UTF-8. 0x80 to 0x9F are control characters too, but they
        // take two bytes (C2 85 is 0x85), so the test on the first byte cannot catch them.
        if (codePoint < minimum || codePoint > 0x10FFFF ||
            (codePoint >= 0xD800 && codePoint <= 0xDFFF) || (codePoint >= 0x80 && codePoint < 0xA0))
            return false;
        i += length;
    }
    return true;
}

// The key sealing the secret, derived from the passphrase and the file's salt.
Secret deriveKey(const Secret& passphrase, const Salt& salt, KeyDerivationCost cost) {
    Secret key(crypto_aead_xchacha20poly1305_ietf_KEYBYTES);
    // The same passphrase, salt and cost give the same key, which is why the file records the salt
    // and the cost. Both callers have the cost checked by withinLimits before they come here.
    if (crypto_pwhash(key.data(), key.size(), reinterpret_cast<const char*>(passphrase.data()),
                      passphrase.size(), salt.data(), cost.operations, cost.memoryBytes,
                      crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw SigningError("There is not enough memory to derive the key from the passphrase (" +
                           decimal(cost.memoryBytes >> 20) + " MiB are needed).");
    return key;
}

// The clear lines the seal covers: everything before the sealed seed, so
// that a changed name, public key, cost, salt or nonce fails to open.
std::string clearPart(const std::string& name, const PublicKey& publicKey, KeyDerivationCost cost,
                      const Salt& salt, const Nonce& nonce) {
    // Reading does not build this text again; it takes the same bytes from the file. The order of
    // the lines and their labels must still agree with the fixed indexes and labels in
    // parseKeyFile.
    return std::string(kSecretHeader) + "\n" + "name: " + name + "\n" +
           "public-key: " + PublicKeyHex(publicKey) + "\n" + "kdf: " + kKdfName +
           " ops=" + decimal(cost.operations) + " mem=" + decimal(cost.memoryBytes) + "\n" +
           "salt: " + HexOf(salt.data(), salt.size()) + "\n" +
           "nonce: " + HexOf(nonce.data(), nonce.size()) + "\n";
}

// parseKeyFile knows this file only by its first line, to tell the user that the wrong one of the
// pair was given.
std::string publicFileText(const std::string& name, const PublicKey& publicKey) {
    return std::string(kPublicHeader) + "\n" + "name: " + name + "\n" +
           "public-key: " + PublicKeyHex(publicKey) + "\n" +
           "fingerprint: " + Fingerprint(publicKey) + "\n";
}

// Both ends are allowed. New keys and files being read pass the same test, so CreateKeyFiles
// cannot make a key whose cost parseKeyFile would refuse.
bool withinLimits(KeyDerivationCost cost) {
    const KeyDerivationCost least = LeastCost();
    return cost.operations >= least.operations && cost.operations <= kMaxOperations &&
           cost.memoryBytes >= least.memoryBytes && cost.memoryBytes <= kMaxMemoryBytes;
}

// ------------------------------------------------------------ reading

struct ParsedKeyFile {
    KeyFileHeader header;
    Salt salt{};
    Nonce nonce{};
    Sealed sealed{};
    std::string clear; // the bytes the seal covers
};

// Being noreturn, it lets the checks in parseKeyFile go straight on to code that relies on them
// having passed.
[[noreturn]] void damaged(const std::string& path, const std::string& why) {
    throw SigningError("The key file " + path + " is damaged (" + why +
                       "); it cannot be used. Use the copy you keep elsewhere.");
}

// Splits "label: value"; false when the line does not start with the label.
bool field(const std::string& line, const char* label, std::string& value) {
    const std::string prefix = std::string(label) + ": ";
    // A line shorter than the prefix just compares unequal. The value may be empty; the callers'
    // own parsing decides whether that is allowed.
    if (line.compare(0, prefix.size(), prefix) != 0)
        return false;
    value = line.substr(prefix.size());
    return true;
}

// Reads "argon2id13 ops=3 mem=268435456" as 3 operations and 268435456 bytes (256 MiB). The cost
// is set only when both numbers are good.
bool parseCost(const std::string& text, KeyDerivationCost& cost) {
    const std::string start = std::string(kKdfName) + " ops=";
    if (text.compare(0, start.size(), start) != 0)
        return false;
    const std::size_t mem = text.find(" mem=", start.size());
    if (mem == std::string::npos)
        return false;
    unsigned long long operations = 0, memory = 0;
    // The 5 is the length of " mem=".
    if (!parseDecimal(text.substr(start.size(), mem - start.size()), operations) ||
        !parseDecimal(text.substr(mem + 5), memory))
        return false;
    cost = {operations, static_cast<std::size_t>(memory)};
    return true;
}

// The order of the checks decides which message the user gets: first what kind of file it is, then
// whether it is whole, then what is wrong with a single field.
ParsedKeyFile parseKeyFile(const std::string& path) {
    std::string text;
    try {
        text = ReadSmallRegularFile(path, kMaxKeyFileBytes);
    } catch (const SigningError& error) {
        throw SigningError("The key file cannot be read: " + std::string(error.what()));
    }
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Each line must end in a line break, the last one included, so a file cut short in mid-line
    // is noticed. The stored lines leave the break out, and an empty file gives no lines.
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            damaged(path, "its last line is cut off");
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    if (lines.empty() || lines[0] != kSecretHeader) {
        if (!lines.empty() && lines[0] == kPublicHeader)
            throw SigningError(path + " is a public key file. Signing needs the secret key file "
                                      "(the one without \".pub\").");
        // rfind from position 0 can match only at the start, so this is a prefix test. The exact
        // header has already been ruled out above.
        if (!lines.empty() && lines[0].rfind(kSecretHeaderAnyVersion, 0) == 0)
            throw SigningError("The key file " + path +
                               " was made by a newer version of Velquor and cannot be read.");
        throw SigningError(path + " is not a Velquor key file.");
    }
    // The fixed indexes from 1 to 7 below depend on this count.
    if (lines.size() != 8)
        damaged(path, "it does not have the eight lines of a key file");
    std::string check;
    if (!field(lines[7], "check", check))
        damaged(path, "its check line is missing");
    // The 1 is the line break after the check line. What remains is the first seven lines with
    // their breaks, the text CreateKeyFiles hashed.
    const std::string covered = text.substr(0, text.size() - lines[7].size() - 1);
    // This needs no passphrase, so accidental damage is reported as damage and not as a wrong
    // passphrase. The comparison is exact, so the digits must be lower-case.
    if (check != sha256Hex(covered))
        damaged(path, "its check does not match its contents");

    ParsedKeyFile parsed;
    std::string value;
    if (!field(lines[1], "name", parsed.header.name) || !isPrintableUtf8(parsed.header.name) ||
        parsed.header.name.empty())
        damaged(path, "the name line");
    if (!field(lines[2], "public-key", value) || !ParsePublicKey(value, parsed.header.publicKey))
        damaged(path, "the public key line");
    if (!field(lines[3], "kdf", value) || !parseCost(value, parsed.header.cost))
        damaged(path, "the key derivation line");
    if (!field(lines[4], "salt", value) || !ParseHex(value, parsed.salt.data(), parsed.salt.size()))
        damaged(path, "the salt line");
    if (!field(lines[5], "nonce", value) ||
        !ParseHex(value, parsed.nonce.data(), parsed.nonce.size()))
        damaged(path, "the nonce line");
    if (!field(lines[6], "sealed-seed", value) ||
        !ParseHex(value, parsed.sealed.data(), parsed.sealed.size()))
        damaged(path, "the sealed key line");
    // Tested here, before OpenKeyFile spends any time or memory on the derivation.
    if (!withinLimits(parsed.header.cost))
        damaged(path, "it asks for a key derivation cost outside what this program allows");
    // Takes off the last two lines and their two breaks, leaving the six lines clearPart made. A
    // single byte more or less would make every decryption fail.
    parsed.clear = text.substr(0, text.size() - lines[7].size() - lines[6].size() - 2);
    return parsed;
}

} // namespace

// ---------------------------------------------------------------- keys

std::string PublicKeyHex(const PublicKey& key) {
    return HexOf(key.data(), key.size());
}

bool ParsePublicKey(const std::string& hex, PublicKey& key) {
    return ParseHex(hex, key.data(), key.size());
}

std::string Fingerprint(const PublicKey& key) {
    RequireSodium();
    std::array<unsigned char, crypto_hash_sha256_BYTES> digest;
    crypto_hash_sha256(digest.data(), key.data(), key.size());
    // 16 bytes give 32 digits, which the loop splits into eight groups with a blank before each
    // but the first.
    const std::string hex = HexOf(digest.data(), 16);
    std::string grouped;
    for (std::size_t i = 0; i < hex.size(); i += 4)
        grouped += (i ? " " : "") + hex.substr(i, 4);
    return grouped;
}

bool VerifySignature(const PublicKey& key, const std::string& message,
                     const std::string& signatureHex) {
    RequireSodium();
    std::array<unsigned char, crypto_sign_BYTES> signature;
    // A malformed signature is simply not valid: ParseHex fails first, and the half-filled array
    // never reaches libsodium.
    return ParseHex(signatureHex, signature.data(), signature.size()) &&
           crypto_sign_verify_detached(signature.data(),
                                       reinterpret_cast<const unsigned char*>(message.data()),
                                       message.size(), key.data()) == 0;
}

KeyDerivationCost DefaultCost() {
    return {crypto_pwhash_OPSLIMIT_MODERATE, crypto_pwhash_MEMLIMIT_MODERATE};
}

// Also the lower bound in withinLimits: raising it would make existing key files below the new
// value unreadable.
KeyDerivationCost LeastCost() {
    return {crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN};
}

std::string CheckedSignerName(const std::string& name) {
    const std::size_t first = name.find_first_not_of(" \t");
    if (first == std::string::npos)
        throw SigningError("The signer's name is empty.");
    // There is a character that is not blank, so the second search always finds one. For " ab c "
    // first is 1 and the last is 4, so 4 characters are kept. A tab inside the name stays and is
    // refused below.
    const std::string trimmed = name.substr(first, name.find_last_not_of(" \t") - first + 1);
    if (trimmed.size() > kMaxSignerName)
        throw SigningError("The signer's name is longer than " + decimal(kMaxSignerName) +
                           " bytes.");
    if (!isPrintableUtf8(trimmed))
        throw SigningError("The signer's name must be one line of UTF-8 text without control "
                           "characters.");
    return trimmed;
}

NewKey CreateKeyFiles(const std::string& name, const std::string& secretPath,
                      const Secret& passphrase, KeyDerivationCost cost) {
    RequireSodium();
    // The name, passphrase and cost are all checked before a key is generated or a file is
    // created.
    NewKey key{secretPath, secretPath + ".pub", CheckedSignerName(name), {}};
    if (passphrase.size() < kMinPassphraseBytes)
        throw SigningError("The passphrase must have at least " + decimal(kMinPassphraseBytes) +
                           " characters.");
    if (!withinLimits(cost))
        throw SigningError("That key derivation cost is outside what this program allows.");

    Secret secretKey(crypto_sign_SECRETKEYBYTES);
    crypto_sign_keypair(key.publicKey.data(), secretKey.data());
    // libsodium's 64-byte secret key is the seed followed by the public key. Only the seed is
    // sealed, since OpenKeyFile can rebuild the whole pair from it.
    Secret seed(kSeedBytes);
    crypto_sign_ed25519_sk_to_seed(seed.data(), secretKey.data());

    Salt salt;
    Nonce nonce;
    // Both are drawn anew for each key file, so the same passphrase gives a different sealing key
    // each time. They must be filled before clearPart, which writes them into the authenticated
    // text.
    randombytes_buf(salt.data(), salt.size());
    randombytes_buf(nonce.data(), nonce.size());
    const std::string clear = clearPart(key.name, key.publicKey, cost, salt, nonce);
    const Secret sealingKey = deriveKey(passphrase, salt, cost);
    Sealed sealed;
    unsigned long long sealedLength = 0;
    // The clear lines go in as additional data: they are not encrypted, but the tag covers them.
    // libsodium makes no use of the nullptr argument.
    crypto_aead_xchacha20poly1305_ietf_encrypt(
        sealed.data(), &sealedLength, seed.data(), seed.size(),
        reinterpret_cast<const unsigned char*>(clear.data()), clear.size(), nullptr, nonce.data(),
        sealingKey.data());
    std::string text = clear + "sealed-seed: " + HexOf(sealed.data(), sealed.size()) + "\n";
    // The right side is worked out first, so the hash covers the seven lines without the check
    // line itself.
    text += "check: " + sha256Hex(text) + "\n";

    // Both names are taken before anything is written, so that a key is
    // never half made and nothing that was there is overwritten.
    NewFile secretFile(key.secretPath, 0600);
    NewFile publicFile(key.publicPath, 0644);
    secretFile.write(text);
    publicFile.write(publicFileText(key.name, key.publicKey));
    // Neither file is kept until both are written, so an exception in either write leaves both
    // objects to be destroyed without keep().
    secretFile.keep();
    publicFile.keep();
    return key;
}

// ----------------------------------------------------------- opening

std::array<unsigned char, 64> SigningKey::sign(const std::string& message) const {
    // A SigningKey first comes from OpenKeyFile, the only code that can construct one, so
    // libsodium is already set up here. The length pointer may be null because an Ed25519
    // signature always has 64 bytes.
    std::array<unsigned char, crypto_sign_BYTES> signature;
    crypto_sign_detached(signature.data(), nullptr,
                         reinterpret_cast<const unsigned char*>(message.data()), message.size(),
                         secretKey_.data());
    return signature;
}

KeyFileHeader ReadKeyFileHeader(const std::string& path) {
    RequireSodium();
    // The seal is not tested without the passphrase, so these values are only what the file says.
    return parseKeyFile(path).header;
}

SigningKey OpenKeyFile(const std::string& path, const Secret& passphrase) {
    RequireSodium();
    const ParsedKeyFile parsed = parseKeyFile(path);
    const Secret sealingKey = deriveKey(passphrase, parsed.salt, parsed.header.cost);
    Secret seed(kSeedBytes);
    unsigned long long seedLength = 0;
    // The tag fails alike for a wrong passphrase and for changed clear lines or sealed bytes, so
    // the message has to name both.
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(
            seed.data(), &seedLength, nullptr, parsed.sealed.data(), parsed.sealed.size(),
            reinterpret_cast<const unsigned char*>(parsed.clear.data()), parsed.clear.size(),
            parsed.nonce.data(), sealingKey.data()) != 0 ||
        seedLength != kSeedBytes)
        throw SigningError("The passphrase is wrong for the key file " + path +
                           " (or the file was altered). Nothing was signed.");
    SigningKey key;
    key.name_ = parsed.header.name;
    PublicKey derived;
    crypto_sign_seed_keypair(derived.data(), key.secretKey_.data(), seed.data());
    // Signatures verify against the derived key, so the one shown in clear must be the same. On a
    // mismatch the half-built key is dropped by the exception.
    if (sodium_memcmp(derived.data(), parsed.header.publicKey.data(), derived.size()) != 0)
        damaged(path, "its public key is not the secret key's");
    key.publicKey_ = derived;
    return key;
}

} // namespace velquor::signing
