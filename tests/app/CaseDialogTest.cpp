// Analysis ▸ Case…, offscreen: a cell edited is stored as the variable's next
// version; a refused edit shows its message and the cell reads the file again.
#include "app/windows/CaseDialog.h"
#include "app/logic/CaseWindow.h"
#include "calcfile/CalcFile.h"
#include "case/CaseTables.h"

#include <QTableWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

using namespace velquor;

// Takes one temporary file through two edits of the same row, an accepted value and a refused
// unit, checking both the table and the file after each. ReadCase returns all versions of a
// variable, so its size tells whether an edit was stored.
class CaseDialogTest : public QObject {
    Q_OBJECT
private slots:
    void editsAreStoredAndRefusalsShown();
};

void CaseDialogTest::editsAreStoredAndRefusalsShown() {
    QTemporaryDir dir;
    const std::string path = dir.filePath("case.vqx").toStdString();
    CreateTemplate(dir.filePath("template.vqx").toStdString());
    CreateCalcFileIfAbsent(path, dir.filePath("template.vqx").toStdString());
    cases::CaseVariable d1;
    d1.name = "d1";
    d1.unit = "m";
    QCOMPARE(AddVariable(path, d1, "20"), std::nullopt);

    std::vector<std::string> messages;
    // The callback holds messages by reference, so the vector is declared first and outlives the
    // dialog.
    CaseDialog dialog(
        path, "case.vqx", [&](const std::string& text) { messages.push_back(text); }, nullptr);
    QTableWidget& table = *dialog.variables();
    QCOMPARE(table.rowCount(), 1);
    QCOMPARE(table.item(0, 1)->text(), QString("20"));
    QCOMPARE(table.item(0, 2)->text(), QString("m"));

    table.item(0, 1)->setText("21");
    // Polls while events are processed, as the edit need not be finished when setText returns. One
    // version from AddVariable plus this one makes 2.
    QTRY_COMPARE(cases::ReadCase(path).variables.size(), std::size_t(2));
    QTRY_COMPARE(table.item(0, 1)->text(), QString("21"));
    QCOMPARE(cases::ReadCase(path).variables.back().value, 21.0);

    table.item(0, 2)->setText("ft");
    QTRY_COMPARE(messages.size(), std::size_t(1));
    QVERIFY(messages[0].find("keeps its unit") != std::string::npos);
    QTRY_COMPARE(table.item(0, 2)->text(), QString("m"));
    // Still 2: the refused unit added no version.
    QCOMPARE(cases::ReadCase(path).variables.size(), std::size_t(2));
    QCOMPARE(dialog.records()->topLevelItemCount(), 0);
}

QTEST_MAIN(CaseDialogTest)
#include "CaseDialogTest.moc"
