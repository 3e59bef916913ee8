// File ▸ "Sign…" as the main window's logic runs it, through a scripted user
// interface: the dialogs it opens, what it says, what it signs.
#include "app/logic/SignFile.h"

#include "app/logic/ScriptedUserInterface.h"
#include "signing/SignatureTable.h"
#include "signing/SigningFixture.h"

#include <gtest/gtest.h>

namespace velquor {
namespace {

// Gives each test a fresh calculation file with one stored record, and a key to sign it with. The
// order of the members matters: path and key are built from dir, so dir must stay declared first.
class SignFile : public ::testing::Test {
protected:
    void SetUp() override {
        CreateTemplate(dir.file(kTemplateFileName));
        CreateCalcFile(path, dir.file(kTemplateFileName));
        testing::AddCalculation(path, "0.7");
    }
    testing::TempDir dir;
    std::string path = dir.file("case.vqx");
    std::string key = testing::MakeKey(dir, "jane.key", "Jane Doe");
};

TEST_F(SignFile, EachAnswerOfTheUserGivesItsOutcome) {
    // The fingerprint is read from the key file's header with no passphrase given, so the
    // passphrase box can name the key before it is opened.
    const std::string fingerprint = signing::Fingerprint(signing::ReadKeyFileHeader(key).publicKey);
    const std::string notAKey = dir.file("notes.txt");
    testing::WriteBytes(notAKey, "hello\n");
    const struct {
        const char* name;
        std::vector<std::string> files;
        std::vector<std::string> answers;
        bool signs;
        std::size_t prompts; // the file dialog, then the passphrase box
        const char* message; // part of the one message shown; "" for none
    } cases[] = {
        {"the key dialog cancelled", {}, {}, false, 1, ""},
        {"the passphrase box cancelled", {key}, {}, false, 2, ""},
        {"a file that is not a key",
         {notAKey},
         {"correct horse"},
         false,
         1,
         "is not a Velquor key file"},
        {"a wrong passphrase", {key}, {"wrong horse"}, false, 2, "The passphrase is wrong"},
        {"the right passphrase",
         {key},
         {"correct horse"},
         true,
         2,
         "The signature covers the first 1 record; the head of their chain is\n"},
    };
    // The cases share one file, so the expected row count carries over from case to case: it stays
    // 0 through the four refusals and becomes 1 with the last case.
    std::size_t signatures = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedUserInterface ui;
        ui.chosenFiles.assign(c.files.begin(), c.files.end());
        ui.answers.assign(c.answers.begin(), c.answers.end());
        EXPECT_EQ(SignCalcFileWithKey(path, "case.vqx", ui), c.signs);
        signatures += c.signs;
        EXPECT_EQ(signing::ReadSignatureRows(path).size(), signatures);
        // A mismatch ends the test here, because the second prompt is indexed below. A file that
        // is not a key must stop after one prompt, although a passphrase is scripted for it.
        ASSERT_EQ(ui.prompts.size(), c.prompts);
        if (c.prompts == 2) {
            EXPECT_EQ(ui.prompts[1],
                      "Passphrase of the key of \"Jane Doe\"\n(key " + fingerprint + "):");
        }
        if (!*c.message) {
            EXPECT_TRUE(ui.messages.empty());
            continue;
        }
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].title, kSignTitle);
        EXPECT_NE(ui.messages[0].text.find(c.message), std::string::npos) << ui.messages[0].text;
    }
}

} // namespace
} // namespace velquor
