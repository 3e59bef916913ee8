// Signing keys: the files "key new" writes, their modes, and every way a key
// file or a passphrase is refused.
#include "signing/KeyFile.h"

#include "base/Sha256.h"
#include "signing/Hex.h"
#include "signing/Passphrase.h"
#include "signing/SigningFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace velquor {
namespace {

namespace fs = std::filesystem;
using testing::MakeKey;
using testing::Passphrase;
using testing::ReadBytes;
using testing::WriteBytes;

// Permission bits of the path itself: lstat does not follow a link, and the mask 07777 removes the
// file type. If lstat fails, the expectation is recorded and the zeroed status gives 0.
mode_t modeOf(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
}

// Turns a refusal into its message, so that a table can look for a fragment of it. Only
// SigningError counts as a refusal; another exception passes through and fails the test. The text
// returned when nothing is thrown contains none of the fragments looked for.
std::string refusal(const std::function<void()>& action) {
    try {
        action();
    } catch (const signing::SigningError& error) {
        return error.what();
    }
    return "(not refused)";
}

// A key file with one line replaced (or dropped, for nullopt) and its check
// made to match again, as someone who knows the format would alter it.
std::string withLine(const std::string& keyFile, const std::string& label,
                     const std::optional<std::string>& value) {
    std::string text;
    std::size_t start = 0;
    while (start < keyFile.size()) {
        const std::size_t end = keyFile.find('\n', start);
        std::string line = keyFile.substr(start, end - start);
        start = end + 1;
        // The old check line ends the copy, since it no longer fits the altered text.
        if (line.rfind("check: ", 0) == 0)
            break;
        // The label is matched with its colon and space at the start of the line, so the same word
        // inside a value is not taken for it.
        if (line.rfind(label + ": ", 0) == 0) {
            if (!value)
                continue;
            line = label + ": " + *value;
        }
        text += line + "\n";
    }
    // The digest covers every line before the check line, line ends included. This gets an altered
    // file past the check, so that the later tests on its contents are reached.
    return text + "check: " + Sha256Hex(text) + "\n";
}

class KeyFile : public ::testing::Test {
protected:
    testing::TempDir dir;
};

TEST_F(KeyFile, NewKeyIsPrivateHoldsNoSecretInClearAndOpensWithItsPassphrase) {
    // With a common mask of 022, a file created as 0666 would still end up as 0644 and hide a mode
    // that is too wide. The mask belongs to the whole process, so it is put back right after the
    // key is made.
    const mode_t mask = ::umask(0); // the widest the user could ask for
    // The blanks around the name are there to be trimmed: both files and the opened key must give
    // "Jane Doe".
    const std::string path = MakeKey(dir, "jane.key", "  Jane Doe ");
    ::umask(mask);
    EXPECT_EQ(modeOf(path), 0600u);
    EXPECT_EQ(modeOf(path + ".pub"), 0644u);

    const std::string secretFile = ReadBytes(path);
    EXPECT_EQ(secretFile.find("correct horse"), std::string::npos);
    EXPECT_EQ(secretFile.rfind("velquor-secret-key 1\nname: Jane Doe\npublic-key: ", 0), 0u)
        << secretFile;
    // Reading the header takes no passphrase, so the name, cost and public key are readable
    // without unsealing the key.
    const signing::KeyFileHeader header = signing::ReadKeyFileHeader(path);
    EXPECT_EQ(header.name, "Jane Doe");
    EXPECT_EQ(header.cost.memoryBytes, signing::LeastCost().memoryBytes);
    // The public file is compared as a whole, so an extra line in it would fail here.
    EXPECT_EQ(ReadBytes(path + ".pub"),
              "velquor-public-key 1\nname: Jane Doe\npublic-key: " +
                  signing::PublicKeyHex(header.publicKey) +
                  "\nfingerprint: " + signing::Fingerprint(header.publicKey) + "\n");

    const signing::SigningKey key = testing::OpenKey(path);
    EXPECT_EQ(key.name(), "Jane Doe");
    EXPECT_EQ(key.publicKey(), header.publicKey);
    // sign gives raw bytes while VerifySignature takes hex, hence the conversion. The same
    // signature must then fail for a message one character longer.
    const auto signature = key.sign("a message");
    const std::string signatureHex = signing::HexOf(signature.data(), signature.size());
    EXPECT_TRUE(signing::VerifySignature(key.publicKey(), "a message", signatureHex));
    EXPECT_FALSE(signing::VerifySignature(key.publicKey(), "a message!", signatureHex));
    // Two keys never share a key pair, nor a salt.
    const std::string other = MakeKey(dir, "other.key", "Jane Doe");
    // Both keys carry the same name, so the key pair does not follow from the name.
    EXPECT_NE(signing::ReadKeyFileHeader(other).publicKey, header.publicKey);
}

// Sixteen bytes are 32 hex digits, shown as eight groups of four.
TEST_F(KeyFile, FingerprintIsSixteenBytesOfTheKeysDigestInGroups) {
    const signing::PublicKey zero{};
    // SHA-256 of 32 zero bytes begins 66687aadf862bd776c8fc18b8e9f8e20.
    EXPECT_EQ(signing::Fingerprint(zero), "6668 7aad f862 bd77 6c8f c18b 8e9f 8e20");
}

TEST_F(KeyFile, MakingAKeyRefusesWhatItCannotKeepSafe) {
    const std::string existing = dir.file("existing.key");
    WriteBytes(existing, "mine");
    // Only the public file exists here, so a check of the secret path alone would miss the
    // conflict.
    const std::string pubTaken = dir.file("pub-taken.key");
    WriteBytes(pubTaken + ".pub", "mine");
    const std::string linked = dir.file("linked.key");
    // The link's target does not exist. A check that follows links would find nothing there, and a
    // plain create would then write the key to the target.
    fs::create_symlink(dir.file("elsewhere"), linked);
    // Each row has one fault and the fragment its message must contain. "seven77" is one character
    // short of eight, the name with a line break would add a public-key line of its own to the
    // file, and a lone E9 byte starts a UTF-8 sequence that is never completed.
    const struct {
        const char* name;
        std::string signer;
        std::string path;
        std::string passphrase;
        const char* refusal;
    } cases[] = {
        {"secret file exists", "Jane", existing, "correct horse", "already exists"},
        {"public file exists", "Jane", pubTaken, "correct horse", "already exists"},
        {"link at the name", "Jane", linked, "correct horse", "already exists"},
        {"short passphrase", "Jane", dir.file("a.key"), "seven77", "at least 8 characters"},
        {"empty name", " \t ", dir.file("b.key"), "correct horse", "name is empty"},
        {"two lines", "Jane\npublic-key: 00", dir.file("c.key"), "correct horse", "one line"},
        {"not UTF-8", "Jan\xE9", dir.file("d.key"), "correct horse", "UTF-8"},
        {"too long", std::string(201, 'J'), dir.file("e.key"), "correct horse", "longer than"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string why = refusal([&] {
            signing::CreateKeyFiles(c.signer, c.path, Passphrase(c.passphrase),
                                    signing::LeastCost());
        });
        EXPECT_NE(why.find(c.refusal), std::string::npos) << why;
    }
    // A refusal must leave what was there untouched and create nothing new, neither the secret
    // file beside a taken public one nor the link's target.
    EXPECT_EQ(ReadBytes(existing), "mine");
    EXPECT_EQ(ReadBytes(pubTaken + ".pub"), "mine");
    EXPECT_FALSE(fs::exists(pubTaken)); // not left half made
    EXPECT_FALSE(fs::exists(dir.file("elsewhere")));
    for (const char* name : {"a.key", "b.key", "c.key", "d.key", "e.key"})
        EXPECT_FALSE(fs::exists(dir.file(name))) << name;
}

TEST_F(KeyFile, WrongPassphraseAndDamagedFilesAreRefusedEachWithItsReason) {
    const std::string path = MakeKey(dir, "jane.key", "Jane Doe");
    const std::string good = ReadBytes(path);
    // A real key of another signer is well formed, so the row using it is refused for not
    // belonging to the sealed key, not for its format.
    const std::string otherKey = signing::PublicKeyHex(
        signing::ReadKeyFileHeader(MakeKey(dir, "m.key", "Mallory")).publicKey);
    std::string flipped = good;
    // The label with its blank is 13 characters long, so adding 20 lands on the eighth character
    // of the value. A 0 becomes 1 and anything else becomes 0, so the character always changes.
    // The check line stays as it was and no longer fits.
    const std::size_t sealed = flipped.find("sealed-seed: ") + 20;
    flipped[sealed] = flipped[sealed] == '0' ? '1' : '0';
    // Opening a FIFO for reading normally blocks until a writer appears, so the refusal must come
    // without waiting for one.
    const std::string fifo = dir.file("fifo.key");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

    // A row with a path uses that file; a row without one has its contents written to a file
    // first. The rows whose check is made again must fail on a later test than the checksum. The
    // memory cost 4294967296 is 2 to the power 32, which would become 0 if cut to 32 bits.
    const struct {
        const char* name;
        std::string contents; // written to the key file; empty: use `path` as it is
        std::string path;
        std::string passphrase;
        const char* refusal;
    } cases[] = {
        {"wrong passphrase", "", path, "correct horse!", "passphrase is wrong"},
        {"a byte of the sealed key changed", flipped, "", "correct horse", "is damaged"},
        {"cut short", good.substr(0, good.size() / 2), "", "correct horse", "is damaged"},
        {"a line missing, check made again", withLine(good, "salt", std::nullopt), "",
         "correct horse", "eight lines"},
        {"another name, check made again", withLine(good, "name", "Mallory"), "", "correct horse",
         "altered"},
        {"another public key, check made again", withLine(good, "public-key", otherKey), "",
         "correct horse", "altered"},
        {"a cost over the limit", withLine(good, "kdf", "argon2id13 ops=3 mem=4294967296"), "",
         "correct horse", "cost outside"},
        {"not hex", withLine(good, "salt", std::string(32, 'g')), "", "correct horse",
         "the salt line"},
        {"a newer version", "velquor-secret-key 2\n", "", "correct horse", "newer version"},
        {"the public key file", "", path + ".pub", "correct horse", "is a public key file"},
        {"another file", "hello\n", "", "correct horse", "is not a Velquor key file"},
        {"empty", std::string(), dir.file("empty.key"), "correct horse",
         "is not a Velquor key file"},
        {"a FIFO", "", fifo, "correct horse", "not a regular file"},
        {"a directory", "", dir.path().string(), "correct horse", "not a regular file"},
        {"missing", "", dir.file("none.key"), "correct horse", "No such file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string keyPath = c.path;
        if (keyPath.empty()) {
            keyPath = dir.file("spoilt.key");
            // The rows share this file name, so the file of the row before is removed first.
            fs::remove(keyPath);
            WriteBytes(keyPath, c.contents);
        } else if (c.name == std::string("empty")) {
            // This row has a path as well as empty contents, so the branch above does not create
            // its file. The name is compared as a std::string because two const char pointers
            // would compare by address.
            WriteBytes(keyPath, "");
        }
        const std::string why =
            refusal([&] { signing::OpenKeyFile(keyPath, Passphrase(c.passphrase)); });
        EXPECT_NE(why.find(c.refusal), std::string::npos) << why;
    }
    EXPECT_EQ(testing::OpenKey(path).name(), "Jane Doe"); // the good file still opens
}

TEST_F(KeyFile, PassphraseFileGivesItsFirstLine) {
    // The line ends at LF or CRLF, or at the end of the file, and blanks within it belong to the
    // passphrase. An empty first line is refused even when text follows, and so is a line of 1025
    // characters.
    const struct {
        std::string contents;
        std::string passphrase; // empty: refused
    } cases[] = {
        {"correct horse\n", "correct horse"}, {"correct horse\r\nsecond line\n", "correct horse"},
        {"no line end", "no line end"},       {" spaces kept \n", " spaces kept "},
        {"\nafter an empty line\n", ""},      {"", ""},
        {std::string(1025, 'p'), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.contents);
        const std::string path = dir.file("pass");
        WriteBytes(path, c.contents);
        if (c.passphrase.empty()) {
            // Only the refusal itself is checked here, not its wording.
            EXPECT_NE(refusal([&] { signing::ReadPassphraseFile(path); }), "(not refused)");
            continue;
        }
        const signing::Secret secret = signing::ReadPassphraseFile(path);
        // The secret is raw bytes with a length, so the text is built from both and not read up to
        // a terminating null.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(secret.data()), secret.size()),
                  c.passphrase);
    }
}

} // namespace
} // namespace velquor
