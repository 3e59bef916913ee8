// Signatures over a calculation file's chain head, made and checked on real
// calculations: every way a signature holds or fails.
#include "verify/Signatures.h"

#include "calcfile/Sqlite.h"
#include "signing/SignatureTable.h"
#include "signing/SigningFixture.h"
#include "verify/Verify.h"

#include <gtest/gtest.h>

#include <functional>

namespace velquor {
namespace {

using testing::AddCalculation;

// Each test starts from a file of three chained records without a signature, and two keys that
// bear the same name. The helpers sign the file or change it behind the signing code's back.
// CheckSignatures then has to tell what happened from the file alone.
class Signatures : public ::testing::Test {
public: // the cases below reach the fixture through a reference
    // Also called by hand for each case of the table below, once the calculation file has been
    // removed.
    void SetUp() override {
        CreateTemplate(dir.file(kTemplateFileName));
        CreateCalcFile(path, dir.file(kTemplateFileName));
        for (const char* drag : {"0.1", "0.2", "0.3"})
            AddCalculation(path, drag);
    }
    // The time is fixed so that the line shown for a signature can be compared word for word.
    void sign(const std::string& keyPath) {
        signing::SignCalcFile(path, testing::OpenKey(keyPath), "2026-12-16T09:30:00Z");
    }
    void execute(const std::string& sql) {
        sqlite::Connection db(path, sqlite::OpenMode::ReadWrite);
        db.execute(sql);
    }
    // The first signature row changed by `edit`, its hash made again so that
    // only what the hash cannot vouch for is left to find.
    void editSignature(const std::function<void(signing::SignatureRow&)>& edit) {
        // Throws when the file has no signature yet, so sign() must come first.
        signing::SignatureRow row = signing::ReadSignatureRows(path).at(0);
        edit(row);
        // The hash is taken after the edit; otherwise the row's own hash would give the change
        // away before the signature itself is tested.
        row.hash = signing::SignatureRowHash(row);
        sqlite::Connection db(path, sqlite::OpenMode::ReadWrite);
        // Writes back just the time, the public key and the hash. An edit to another field of the
        // row would be lost here, so a new case that needs one must add its column.
        sqlite::Statement update(db, "UPDATE Signatures SET SignedAtUtc = ?1, PublicKey = ?2, "
                                     "Hash = ?3 WHERE rowid = 1");
        update.bindText(1, row.signedAtUtc);
        update.bindText(2, row.publicKey);
        update.bindText(3, row.hash);
        update.step();
    }
    // Record 2's comment changed and the chain hashed again from there: what
    // a forger who knows the encoding does.
    void reseal() {
        std::vector<CalculationRow> rows = ReadCalculationRows(path);
        rows[1].comment = "forged";
        // Starts at the changed record, since record 1 keeps its hash. Each row takes its
        // predecessor's new hash before its own is made, so the order must run forwards: with
        // three records, record 2 is hashed again, then record 3 links to that new hash.
        for (std::size_t i = 1; i < rows.size(); ++i) {
            rows[i].previousHash = rows[i - 1].hash;
            rows[i].hash = CalculationHash(rows[i]);
        }
        sqlite::Connection db(path, sqlite::OpenMode::ReadWrite);
        for (std::size_t i = 1; i < rows.size(); ++i) {
            sqlite::Statement update(db, "UPDATE Calculations SET Comment = ?1, PreviousHash = ?2, "
                                         "Hash = ?3 WHERE FormulasRowId = ?4");
            update.bindText(1, rows[i].comment);
            update.bindText(2, rows[i].previousHash);
            update.bindText(3, rows[i].hash);
            update.bindInteger(4, rows[i].formulasRowId);
            update.step();
        }
    }

    // Declared before the path and the keys, whose initializers create their files in it.
    testing::TempDir dir;
    std::string path = dir.file("case.vqx");
    std::string jane = testing::MakeKey(dir, "jane.key", "Jane Doe");
    // Another key that claims the same name.
    std::string mallory = testing::MakeKey(dir, "mallory.key", "Jane Doe");
};

std::string fingerprintOf(const std::string& keyPath) {
    return signing::Fingerprint(signing::ReadKeyFileHeader(keyPath).publicKey);
}

TEST_F(Signatures, EachSignatureHoldsOrFailsWithItsReason) {
    struct Expected {
        SignatureStatus status;
        std::int64_t records;
        std::int64_t after;
        const char* finding; // part of the only finding; "" when there is none
        bool janesKey;       // the fingerprint shown is Jane's (else Mallory's)
    };
    const struct {
        const char* name;
        std::function<void(Signatures&)> make;
        std::vector<Expected> expected;
    } cases[] = {
        {"good", [](Signatures& t) { t.sign(t.jane); }, {{SignatureStatus::Ok, 3, 0, "", true}}},
        {"another key claiming the name: sound, but shows that key's fingerprint",
         [](Signatures& t) { t.sign(t.mallory); },
         {{SignatureStatus::Ok, 3, 0, "", false}}},
        {"another key's signature under the name's public key",
         [](Signatures& t) {
             t.sign(t.mallory);
             const std::string janes =
                 signing::PublicKeyHex(signing::ReadKeyFileHeader(t.jane).publicKey);
             // The row now names Jane's key but keeps the signature made by Mallory's. The verdict
             // shows the fingerprint of the key in the row, hence Jane's, with a signature that
             // does not match it.
             t.editSignature([&](signing::SignatureRow& row) { row.publicKey = janes; });
         },
         {{SignatureStatus::BadSignature, 3, 0, "not made by this key", true}}},
        {"signature back-dated, its hash made again",
         [](Signatures& t) {
             t.sign(t.jane);
             // The signing time is part of what is signed, so changing it spoils the signature
             // even though the row's hash fits again.
             t.editSignature(
                 [](signing::SignatureRow& row) { row.signedAtUtc = "2020-01-01T00:00:00Z"; });
         },
         {{SignatureStatus::BadSignature, 3, 0, "not made by this key", true}}},
        {"a record changed after signing",
         [](Signatures& t) {
             t.sign(t.jane);
             // The record's hash is left as it was, so the chain already breaks at record 2,
             // inside the three records the signature covers.
             t.execute("UPDATE Calculations SET Comment = 'x' WHERE FormulasRowId = 2");
         },
         {{SignatureStatus::HeadMismatch, 3, 0, "broken at record 2", true}}},
        {"a record changed after signing and the chain sealed again",
         [](Signatures& t) {
             t.sign(t.jane);
             // The chain is consistent again from end to end, so no broken record can be reported;
             // what differs is its head, which is no longer the one that was signed.
             t.reseal();
         },
         {{SignatureStatus::HeadMismatch, 3, 0, "give the head", true}}},
        {"the last record removed after signing",
         [](Signatures& t) {
             t.sign(t.jane);
             t.execute("DELETE FROM Calculations WHERE FormulasRowId = 3");
             // The record goes from both tables. The two that remain form an intact chain, but the
             // signature counted three.
             t.execute("DELETE FROM Formulas WHERE rowid = 3");
         },
         {{SignatureStatus::HeadMismatch, 3, 0, "holds only 2 records", true}}},
        {"records added after signing",
         [](Signatures& t) {
             t.sign(t.jane);
             // Records added at the end leave the first three as they were, so the signature still
             // holds and reports two records after it.
             AddCalculation(t.path, "0.4");
             AddCalculation(t.path, "0.5");
         },
         {{SignatureStatus::Ok, 3, 2, "", true}}},
        {"signed again after a record was added",
         [](Signatures& t) {
             t.sign(t.jane);
             AddCalculation(t.path, "0.4");
             // The second signature counts from the first record, not from the previous signature:
             // it covers 4 with none after, while the first still covers 3 with 1 after.
             t.sign(t.mallory);
         },
         {{SignatureStatus::Ok, 3, 1, "", true}, {SignatureStatus::Ok, 4, 0, "", false}}},
        {"the first of two signatures removed",
         [](Signatures& t) {
             t.sign(t.jane);
             t.sign(t.jane);
             // The signature that is left is now number 1, yet its PreviousHash still points at
             // the removed row, which is how the removal shows.
             t.execute("DELETE FROM Signatures WHERE rowid = 1");
         },
         {{SignatureStatus::ChainBroken, 3, 0, "PreviousHash", true}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture does not override TearDown, so this does nothing of its own; removing the
        // file is what resets the case. Without that, records and signatures would carry over. The
        // keys stay in dir, so their fingerprints are the same for all the cases.
        TearDown();
        std::filesystem::remove(path);
        SetUp();
        c.make(*this);
        const SignatureCheck check = CheckSignatures(path);
        EXPECT_FALSE(check.unreadable);
        // Must end the test on a mismatch, because the loop below indexes both lists by the
        // expected count.
        ASSERT_EQ(check.signatures.size(), c.expected.size());
        bool allOk = true;
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            const SignatureVerdict& v = check.signatures[i];
            const Expected& e = c.expected[i];
            EXPECT_EQ(v.number, i + 1);
            // Compared as text so that a failure prints the status in words.
            EXPECT_EQ(SignatureStatusText(v.status), SignatureStatusText(e.status));
            EXPECT_EQ(v.records, e.records);
            EXPECT_EQ(v.recordsAfter, e.after);
            EXPECT_EQ(v.signer, "Jane Doe");
            EXPECT_EQ(v.fingerprint, fingerprintOf(e.janesKey ? jane : mallory));
            if (*e.finding) {
                ASSERT_EQ(v.findings.size(), 1u);
                EXPECT_NE(v.findings[0].find(e.finding), std::string::npos) << v.findings[0];
            } else {
                EXPECT_TRUE(v.findings.empty());
            }
            // The file as a whole passes just when each of its signatures does; one bad status
            // makes the expected answer false.
            allOk = allOk && e.status == SignatureStatus::Ok;
        }
        EXPECT_EQ(AllSignaturesOk(check), allOk);
    }
}

// A signature covers the first records it counted: the line says which and
// that those added later are not covered; the records themselves still verify.
TEST_F(Signatures, ASignatureSaysWhatItCovers) {
    sign(jane);
    AddCalculation(path, "0.4");
    AddCalculation(path, "0.5");
    const SignatureCheck check = CheckSignatures(path);
    ASSERT_EQ(check.signatures.size(), 1u);
    const SignatureVerdict& v = check.signatures[0];
    // The head signed is the hash of the third record, not of the last: the file holds five by
    // now.
    const std::string head = ReadCalculationRows(path).at(2).hash;
    EXPECT_EQ(v.chainHead, head);
    EXPECT_EQ(CoverageLine(v), "covers the first 3 records (1 to 3), head " + head +
                                   "; 2 records added after it are not covered");
    EXPECT_EQ(SignatureLine(v),
              "signed by \"Jane Doe\" (key " + fingerprintOf(jane) + ") at 2026-12-16T09:30:00Z");
    EXPECT_TRUE(AllVerified(VerifyFile(path)));
}

TEST_F(Signatures, NothingUnverifiedIsSigned) {
    const std::string empty = dir.file("empty.vqx");
    CreateCalcFile(empty, dir.file(kTemplateFileName));
    const std::string older = dir.file("older.vqx");
    CreateCalcFile(older, dir.file(kTemplateFileName));
    // Stores a record without its row in the calculation table, so there is nothing to verify
    // although the file is not empty.
    AppendCalcRecord(older, MakeCalcRecord("Acceleration", {}, "", "BM")); // no calculation row
    // Breaks the fixture's own file; the two files made above are separate and keep their own
    // reasons for refusal.
    execute("UPDATE Calculations SET Comment = 'x' WHERE FormulasRowId = 2");
    const struct {
        std::string file;
        const char* refusal;
    } cases[] = {
        {empty, "no verifiable records"},
        {older, "no verifiable records"},
        {path, "broken at record 2"},
    };
    const signing::SigningKey key = testing::OpenKey(jane);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        try {
            signing::SignCalcFile(c.file, key, "2026-12-16T09:30:00Z");
            // Reached just when signing did not throw, which is the failure this test looks for.
            ADD_FAILURE() << "signed";
        } catch (const signing::SigningError& error) {
            EXPECT_NE(std::string(error.what()).find(c.refusal), std::string::npos) << error.what();
        }
        // A refusal must leave nothing behind, so the file is read again after the exception.
        EXPECT_TRUE(signing::ReadSignatureRows(c.file).empty());
    }
}

TEST_F(Signatures, AnUnsignedFileHasNoneAndATableOfAnotherLayoutFails) {
    SignatureCheck check = CheckSignatures(path);
    EXPECT_TRUE(check.signatures.empty());
    // No signatures counts as all of them being good, so a caller who needs a signed file must
    // also check that the list is not empty.
    EXPECT_TRUE(AllSignaturesOk(check));
    // A table with the right name but other columns must be reported as unreadable, not taken for
    // a file without signatures.
    execute("CREATE TABLE Signatures (Who TEXT)");
    execute("INSERT INTO Signatures VALUES ('Jane')");
    check = CheckSignatures(path);
    // Ends the test when there is no text, since the next line dereferences it.
    ASSERT_TRUE(check.unreadable);
    EXPECT_NE(check.unreadable->find("\"Signatures\" cannot be read"), std::string::npos);
    EXPECT_FALSE(AllSignaturesOk(check));
}

} // namespace
} // namespace velquor
