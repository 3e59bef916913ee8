// key new / sign: Ed25519 keys sealed under a passphrase, and signatures
// appended to a calculation file over the head of its chain.
#include "calcfile/CalculationTable.h"
#include "cli/Args.h"
#include "cli/FileArgs.h"
#include "cli/Verbs.h"
#include "signing/KeyFile.h"
#include "signing/Passphrase.h"
#include "signing/SignatureTable.h"

#include <filesystem>
#include <ostream>

namespace velquor::cli {

namespace {

// The passphrase from the file given, else asked on the terminal.
signing::Secret passphrase(const Args& args, bool newKey, const std::string& keyPath) {
    if (const auto file = args.option("--passphrase-file"))
        return signing::ReadPassphraseFile(*file);
    return newKey ? signing::AskNewPassphrase()
                  : signing::AskPassphrase("Passphrase for " + keyPath + ": ");
}

std::string required(const Args& args, const std::string& option, const std::string& what) {
    const auto value = args.option(option);
    if (!value || value->empty())
        throw UsageError(option + " " + what + " is required");
    return *value;
}

} // namespace

int KeyVerb(const std::vector<std::string>& arguments, std::ostream& out) {
    const Args args(arguments, {}, {"--name", "--out", "--passphrase-file"});
    if (args.positionals() != std::vector<std::string>{"new"})
        throw UsageError("the only key command is \"key new\"");
    const std::string name = required(args, "--name", "NAME");
    const std::string path = required(args, "--out", "KEY");
    try {
        // The name and the files' names are checked before the passphrase is
        // asked for; CreateKeyFiles still refuses a file that appears meanwhile.
        signing::CheckedSignerName(name);
        for (const std::string& taken : {path, path + ".pub"}) {
            std::error_code ignored;
            if (std::filesystem::exists(std::filesystem::symlink_status(taken, ignored)))
                throw Failure(taken + " already exists; a key file is never overwritten.");
        }
        const signing::NewKey key =
            signing::CreateKeyFiles(name, path, passphrase(args, true, path));
        out << "Made a signing key for \"" << key.name << "\".\n"
            << "  secret key:  " << key.secretPath
            << " (keep it private; a lost passphrase cannot be recovered)\n"
            << "  public key:  " << key.publicPath << "\n"
            << "  fingerprint: " << signing::Fingerprint(key.publicKey) << "\n";
    } catch (const signing::SigningError& error) {
        throw Failure(error.what());
    }
    return 0;
}

int SignVerb(const std::vector<std::string>& arguments, std::ostream& out) {
    const Args args(arguments, {}, {"--key", "--passphrase-file"});
    const std::string file = ExistingCalcFile(args, "sign");
    const std::string keyPath = required(args, "--key", "KEY");
    CheckCalcFile(file);
    try {
        // A key file that cannot be used is named before the passphrase is asked.
        signing::ReadKeyFileHeader(keyPath);
        const signing::SigningKey key =
            signing::OpenKeyFile(keyPath, passphrase(args, false, keyPath));
        const signing::SignatureRow row = signing::SignCalcFile(file, key, UtcTimestamp());
        out << "Signed " << file << " as \"" << row.signer << "\" (key "
            << signing::Fingerprint(key.publicKey()) << ") at " << row.signedAtUtc << ":\n"
            << "  the first " << row.records << (row.records == 1 ? " record" : " records")
            << ", head " << row.chainHead << "\n";
    } catch (const signing::SigningError& error) {
        throw Failure(error.what());
    } catch (const AppError& error) {
        ThrowCalcFileFailure(error, file);
    }
    return 0;
}

} // namespace velquor::cli
