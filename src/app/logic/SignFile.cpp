/*
 * Asks for a key file and its passphrase, signs the calculation file and reports the outcome in a
 * message. The key's header is read first, so that the prompt can name the key before it is
 * opened. Cancelling either dialog returns false without a message, while a signing or application
 * error is shown before false is returned.
 */
#include "app/logic/SignFile.h"

#include "app/logic/UserInterface.h"
#include "base/AppError.h"
#include "calcfile/CalculationTable.h"
#include "signing/KeyFile.h"
#include "signing/SignatureTable.h"

namespace velquor {

namespace {

// Ends the busy state however the work ends.
class Busy {
public:
    explicit Busy(UserInterface& ui) : ui_(ui) { ui_.showBusy(true); }
    ~Busy() { ui_.showBusy(false); }
    // A copy would end the busy state a second time.
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

private:
    UserInterface& ui_;
};

} // namespace

bool SignCalcFileWithKey(const std::string& calcFilePath, const std::string& calcFileName,
                         UserInterface& ui) {
    const auto keyPath = ui.chooseExistingFile("Choose the key to sign with", kKeyFileFilter);
    if (!keyPath || keyPath->empty())
        return false;
    try {
        const signing::KeyFileHeader header = signing::ReadKeyFileHeader(*keyPath);
        auto typed = ui.secretBox("Passphrase of the key of \"" + header.name + "\"\n(key " +
                                      signing::Fingerprint(header.publicKey) + "):",
                                  kSignTitle);
        if (!typed)
            return false;
        const signing::Secret passphrase = signing::Secret::Taking(*typed);
        // Declared outside the block so that the message can still use it after the key is gone.
        signing::SignatureRow row;
        {
            // Leaving this block destroys the key and ends the busy state before the message is
            // shown; if opening or signing throws, unwinding does the same before a handler runs.
            const Busy busy(ui);
            const signing::SigningKey key = signing::OpenKeyFile(*keyPath, passphrase);
            row = signing::SignCalcFile(calcFilePath, key, UtcTimestamp());
        }
        ui.showMessage("Signed " + calcFileName + " as \"" + row.signer + "\" (key " +
                           signing::Fingerprint(header.publicKey) + ") at " + row.signedAtUtc +
                           ".\n\nThe signature covers the first " + std::to_string(row.records) +
                           (row.records == 1 ? " record" : " records") +
                           "; the head of their chain is\n" + row.chainHead,
                       kSignTitle);
        return true;
    } catch (const signing::SigningError& error) {
        ui.showMessage(error.what(), kSignTitle);
    } catch (const AppError& error) {
        ui.showMessage(error.report() + "\n\n" + calcFileName + " was not signed.", kSignTitle);
    }
    return false;
}

} // namespace velquor
