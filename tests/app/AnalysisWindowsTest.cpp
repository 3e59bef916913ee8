// Help ▸ "How is this calculated?" and File ▸ "Verify File" in the real main
// window, offscreen: what the investigator reads there.
#include "app/logic/CalcFileActions.h"
#include "app/windows/HowCalculatedDialog.h"
#include "app/windows/VariablePanel.h"
#include "app/windows/VerifyFileWindow.h"
#include "app/windows/frmFormulas.h"
#include "calcfile/CalcFile.h"
#include "calcfile/CalculationTable.h"
#include "calcfile/Sqlite.h"
#include "settings/SettingsStore.h"
#include "signing/KeyFile.h"
#include "signing/SignatureTable.h"
#include "support/LocaleCheck.h"
#include "support/SolveHarness.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

#include <sqlite3.h>

using namespace velquor;

// Drives the real windows as a user would and reads back the text they show. The working is
// checked by opening the dialog, typing into the panel's boxes and comparing what the dialog then
// holds. The verify cases build a calculation file through the program's own logic, alter it with
// raw SQL and look for the failure in a newly built window. The cases share one temporary
// directory, so a file left by one case is still there for the next, and a case that needs it
// unaltered must remove it first.
class AnalysisWindowsTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir dir_;

    // The match is on the exact text, so the "&" of the mnemonic must be given too. The result is
    // null when nothing matches, which the caller has to check before using it.
    static QAction* actionNamed(QWidget& window, const QString& text) {
        for (QAction* action : window.findChildren<QAction*>())
            if (action->text() == text)
                return action;
        return nullptr;
    }

    // A calculation file with three records stored as "Add to File" stores
    // them, from calculations made through the main window's logic.
    std::string threeRecordFile() {
        const std::string path = dir_.filePath("case.vqx").toStdString();
        const std::string templ = dir_.filePath("template.vqx").toStdString();
        CreateTemplate(templ);
        CreateCalcFile(path, templ);
        // Pairs of a formula key and the slots to fill with their texts. The third case is the 22
        // m at 0.7 of the panel test; slot 0 is left out there because it takes the result.
        const std::vector<std::pair<std::string, std::vector<std::pair<int, std::string>>>> cases =
            {{"ac1", {{1, "0.7"}}}, {"ac1", {{1, "0.2"}}}, {"sp1", {{1, "22"}, {2, "0.7"}}}};
        for (const auto& [key, entries] : cases) {
            // A new harness for each record, so no box or result of the previous calculation
            // carries over.
            testing::Harness h;
            h.setUp(key, Units::Metric).type(entries).calculate();
            // The time is a constant, which keeps the stored rows independent of the clock; all
            // three records therefore carry the same one.
            AppendCalculation(path, MakeCalculationRow(h.controller, "2026-12-16T08:00:00Z"), "BM");
        }
        return path;
    }

    // Writes past the program's own append functions, to imitate a file changed from outside. It
    // has to return void because QCOMPARE leaves the function with a bare return; a failure here
    // is recorded, but the calling case still runs on.
    static void runSql(const std::string& path, const char* sql) {
        sqlite::Connection db(path, sqlite::OpenMode::ReadWrite);
        QCOMPARE(sqlite3_exec(db.handle(), sql, nullptr, nullptr, nullptr), SQLITE_OK);
    }

private slots:
    // A run under the comma-decimal locale proves something only in that locale.
    void initTestCase() {
        const std::string complaint = velquor::testing::DecimalPointComplaint();
        // Qt Test runs initTestCase first and skips the other cases when it fails, so a wrong
        // locale shows up as this one message instead of as passes that prove nothing.
        QVERIFY2(complaint.empty(), complaint.c_str());
    }

    // The working follows the panel: before "Calculate" the relation and
    // constants, after it the substitution with the case's numbers, and a
    // changed value changes the line.
    void howIsThisCalculatedShowsTheWorkingOfThePanel() {
        QSettingsStore settings(dir_.filePath("velquor.ini").toStdString());
        frmFormulas window(settings);
        window.startUp();
        window.show();
        // Key events are sent to the boxes further down, so the window has to be on screen first.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.controller().selectMeasurement(Units::Metric);
        window.controller().chooseFormula("sp1");
        // The controller was changed directly, not through the widgets, so the window must be told
        // to show the new formula and units.
        window.refresh();
        QAction* how = actionNamed(window, "&How is this calculated?");
        QVERIFY(how);
        QCOMPARE(how->shortcut(), QKeySequence("Ctrl+H"));
        how->trigger();
        // The dialog stays open beside the panel: the same pointer is read after every later edit,
        // without triggering the action again.
        HowCalculatedDialog* dialog = window.howCalculatedDialog();
        QVERIFY(dialog && dialog->isVisible());
        QVERIFY(dialog->plainText().contains("Relation"));
        QVERIFY(dialog->plainText().contains("K = 15.95"));
        QVERIFY(dialog->plainText().contains("Related keys"));
        QVERIFY(dialog->plainText().contains("di3: +0.634 % — its d from the same s and f"));

        QTest::keyClicks(window.panel()->entryBox(1), "22");
        QTest::keyClicks(window.panel()->entryBox(2), "0.7");
        window.calculateButton()->click();
        QCOMPARE(window.panel()->entryBox(0)->text(), QString("62.5923"));
        // Traced: 22 × 0.7 = 15.4, its root is 3.92428 to six figures, and 15.95 times that is
        // 62.5923, the text in box 0.
        const QString line = "s = 15.95 × √(22 m × 0.7) = 15.95 × √15.4 = 15.95 × 3.92428 = "
                             "62.5923 KPH";
        QVERIFY2(dialog->plainText().contains(line), qPrintable(dialog->plainText()));
        // 62.5923 has the decimal exponent 1, so three figures leave 3 - 1 - 1 = 1 decimal: 62.6.
        QVERIFY(dialog->plainText().contains("62.6 KPH to three significant figures"));

        // The result box is emptied for another calculation: the working shows
        // the new value as it would be calculated.
        for (int slot : {0, 2}) {
            // Selecting everything lets one Backspace empty the box through a key event, as typing
            // would. Slot 1 is not touched and keeps its 22.
            window.panel()->entryBox(slot)->selectAll();
            QTest::keyClick(window.panel()->entryBox(slot), Qt::Key_Backspace);
        }
        QTest::keyClicks(window.panel()->entryBox(2), "0.5");
        // "Calculate" is not pressed again, so this passes only if the dialog follows the edit
        // itself. The new product is 22 × 0.5 = 11.
        QVERIFY2(dialog->plainText().contains("√(22 m × 0.5)"), qPrintable(dialog->plainText()));
        // The speed of the earlier inputs must be gone, or the working would mix two calculations.
        QVERIFY(!dialog->plainText().contains("62.5923"));
    }

    void verifyFileIsOfferedOnlyWithAFileOpen() {
        QSettingsStore settings(dir_.filePath("velquor.ini").toStdString());
        frmFormulas window(settings);
        window.startUp();
        QVERIFY(!window.verifyFileAction()->isEnabled());
        int opened = 0;
        // The hook is replaced by a counter, so triggering the action opens no window and the
        // number of calls can be checked.
        window.tools.verifyFile = [&opened] { ++opened; };
        // No such file is created on disk; the controller is merely told that one is open, which
        // is enough to enable the action after refresh().
        window.controller().fileOpened(dir_.filePath("x.vqx").toStdString(), "x.vqx", true);
        window.refresh();
        QVERIFY(window.verifyFileAction()->isEnabled());
        window.verifyFileAction()->trigger();
        QCOMPARE(opened, 1);
    }

    void verifyFileListsEveryRecordAndNamesTheOneThatFails() {
        const std::string path = threeRecordFile();
        {
            // The block ends this window's life before the file is altered below.
            VerifyFileWindow clean(path, "case.vqx", nullptr);
            QCOMPARE(clean.records()->topLevelItemCount(), 3);
            // The whole text is compared, so the hash of the chain head is read from the file
            // instead of being written into the test.
            QCOMPARE(clean.summary(),
                     QString("3 records, 0 failed, 0 not verifiable. Verified.\nChain head: ") +
                         QString::fromStdString(ReadChainHead(path).hash) + ", 3 records.");
        }
        // Row 2 is the second record appended, "ac1" with 0.2. Nothing but its Value0 changes, so
        // the rest of the row still describes the old value.
        runSql(path, "UPDATE Formulas SET Value0 = '65' WHERE rowid = 2");
        VerifyFileWindow window(path, "case.vqx", nullptr);
        QVERIFY2(window.summary().contains("1 failed"), qPrintable(window.summary()));
        QVERIFY2(window.summary().contains("Not verified."), qPrintable(window.summary()));
        QVERIFY2(window.summary().contains("Failed: record 2 ("), qPrintable(window.summary()));
        // Items count from 0 and records from 1, so item 1 is record 2.
        QTreeWidgetItem* second = window.records()->topLevelItem(1);
        QCOMPARE(second->text(0), QString("2"));
        QVERIFY(second->font(0).bold());
        QVERIFY(second->isExpanded());
        // Checked before child(0) is used, since QVERIFY leaves the case on failure and child(0)
        // would be null without children.
        QVERIFY(second->childCount() >= 1);
        QVERIFY2(second->child(0)->text(2).contains("Value0 is \"65\""),
                 qPrintable(second->child(0)->text(2)));
        QCOMPARE(window.records()->topLevelItem(0)->text(2), QString("ok"));
        // The record after the altered one is not marked: the failure is pinned to record 2 and
        // does not spread down the list.
        QVERIFY(!window.records()->topLevelItem(2)->font(0).bold());
    }

    // A signature is listed below the records with its signer, key and what
    // it covers; one that no longer holds is named in the summary.
    void verifyFileListsEachSignature() {
        QFile::remove(dir_.filePath("case.vqx")); // an earlier case altered it
        const std::string path = threeRecordFile();
        const std::string key = dir_.filePath("jane.key").toStdString();
        std::string passphrase = "correct horse";
        signing::CreateKeyFiles("Jane Doe", key, signing::Secret::Taking(passphrase),
                                signing::LeastCost());
        // Set again because the string was handed to Secret::Taking above and its content is not
        // relied on afterwards.
        passphrase = "correct horse";
        signing::SignCalcFile(path, signing::OpenKeyFile(key, signing::Secret::Taking(passphrase)),
                              "2026-12-16T09:30:00Z");
        {
            VerifyFileWindow window(path, "case.vqx", nullptr);
            // Three records and one signature make four items; the signature comes last, at index
            // 3.
            QCOMPARE(window.records()->topLevelItemCount(), 4);
            QTreeWidgetItem* signature = window.records()->topLevelItem(3);
            QCOMPARE(signature->text(0), QString("signature 1"));
            QCOMPARE(signature->text(2), QString("ok"));
            // The comparison stops before the key's identification, as the key is created during
            // this test.
            QVERIFY2(signature->child(0)->text(2).startsWith("signed by \"Jane Doe\" (key "),
                     qPrintable(signature->child(0)->text(2)));
            QVERIFY(signature->child(1)->text(2).startsWith("covers the first 3 records (1 to 3)"));
            QVERIFY2(
                window.summary().startsWith("3 records, 0 failed, 0 not verifiable. Verified.\n"),
                qPrintable(window.summary()));
        }
        // The records stay as they were, so the changed verdict can come only from the signature.
        runSql(path, "UPDATE Signatures SET Signer = 'Someone Else'");
        VerifyFileWindow window(path, "case.vqx", nullptr);
        // The expected text runs on into the "Chain head" line, which proves that signature 1 is
        // the sole failure named.
        QVERIFY2(window.summary().contains("Not verified. Failed: signature 1 (signature chain "
                                           "broken).\nChain head: "),
                 qPrintable(window.summary()));
    }

    void verifyFileSaysWhenTheFileCannotBeChecked() {
        const QString path = dir_.filePath("not-a-file.vqx");
        QFile junk(path);
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("this is not a calculation file");
        // Closing flushes the text to disk, so the window finds the junk content and not an empty
        // file.
        junk.close();
        VerifyFileWindow window(path.toStdString(), "not-a-file.vqx", nullptr);
        // The window must still be built and report the problem in its summary. The wording after
        // the colon is left open.
        QVERIFY2(window.summary().startsWith("The file could not be checked: "),
                 qPrintable(window.summary()));
        QCOMPARE(window.records()->topLevelItemCount(), 0);
    }
};

QTEST_MAIN(AnalysisWindowsTest)
#include "AnalysisWindowsTest.moc"
