/*
 * Drives a real formula creator window with simulated keys, clicks and triggered actions, then
 * checks its widgets and what it sent to the scripted port. Each test starts from an emptied port
 * and a fresh window made by init, and cleanup destroys that window again. Widgets and actions are
 * looked up by object name, so renaming one in the window breaks the tests here.
 */
#include "tools/formulacreator/frmFormulaCreator.h"
#include "tools/formulacreator/ScriptedFormulaCreatorPort.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <QToolBar>
#include <QtTest>

#include <fstream>
#include <memory>

using velquor::formulacreator::ScriptedFormulaCreatorPort;

class FormulaCreatorWindowTest : public QObject {
    Q_OBJECT

private:
    // Declared before window_ and so destroyed after it: the window is given this port and must
    // not outlive it.
    ScriptedFormulaCreatorPort port_;
    std::unique_ptr<frmFormulaCreator> window_;

    // Ends the whole run when the name is not found, so callers use the result without a check. A
    // test that expects a widget to be absent has to call findChild itself.
    template <typename T> T* child(const char* name) const {
        T* widget = window_->findChild<T*>(name);
        if (!widget)
            qFatal("the window has no %s", name);
        return widget;
    }
    QTextEdit* formula() const { return child<QTextEdit>("txtFormula"); }
    QPushButton* calculate() const { return child<QPushButton>("cmdCalculate"); }

    void typeFormulaAndShowVariables(const char* text) {
        QTest::keyClicks(formula(), text);
        QTest::mouseClick(child<QPushButton>("cmdVariables"), Qt::LeftButton);
    }

private slots:
    void init() {
        // The port lives as long as the test object, so messages, dialogs and unused file answers
        // of the previous test would otherwise still be in it.
        port_ = {};
        window_ = std::make_unique<frmFormulaCreator>();
        window_->setPort(port_);
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        formula()->setFocus();
    }
    // Qt Test runs this after a failed test too, so no window stays open into the next one.
    void cleanup() { window_.reset(); }

    void refusesADigitAndABlankWithTheMessage() {
        QTest::keyClicks(formula(), "ab");
        QTest::keyClick(formula(), '2');
        QTest::keyClick(formula(), ' ');
        QCOMPARE(formula()->toPlainText(), QString("ab"));
        // Four keys give two messages: the letters pass silently and each refused character is
        // reported once.
        QCOMPARE(port_.messages.size(), std::size_t(2));
        QCOMPARE(port_.messages[0].text,
                 std::string("The character '2' cannot be used in the formula."));
        QCOMPARE(port_.messages[0].title, std::string("Formula Creator Error"));
        QCOMPARE(port_.messages[1].text,
                 std::string("The character ' ' cannot be used in the formula."));
    }

    void operatorsShowBoldAndRed() {
        QTest::keyClicks(formula(), "ab");
        window_->findChild<QAction*>("Divide")->trigger();
        QCOMPARE(formula()->toPlainText(), QString("ab/"));
        // Formats laid over the text for display are kept in the block's layout, not in the
        // document's own character formats, so they are read from there.
        const auto formats = formula()->document()->firstBlock().layout()->formats();
        QCOMPARE(formats.size(), qsizetype(1));
        // A single range starting at index 2 covers the "/" of "ab/" and leaves both letters
        // unformatted.
        QCOMPARE(formats[0].start, 2);
        QCOMPARE(formats[0].format.foreground().color(), QColor(255, 0, 0));
        QCOMPARE(formats[0].format.fontWeight(), int(QFont::Bold));
    }

    void aNameUsedTwiceGetsOneRow() {
        QVERIFY(!child<QPushButton>("cmdVariables")->isEnabled());
        typeFormulaAndShowVariables("a*b+a");
        QCOMPARE(child<QLabel>("lblVariable0")->text(), QString("a"));
        QCOMPARE(child<QLabel>("lblVariable1")->text(), QString("b"));
        QVERIFY(child<QLineEdit>("txtValue1")->isVisible());
        // Three operands but two distinct names, so rows 0 and 1 exist and there is no row 2.
        QVERIFY(!window_->findChild<QLineEdit*>("txtValue2"));
        // The rows sit one under the other and the window grows to hold them.
        QVERIFY(child<QLineEdit>("txtValue1")->y() >
                child<QLineEdit>("txtValue0")->geometry().bottom());
        QVERIFY(calculate()->y() > child<QLineEdit>("txtValue1")->geometry().bottom());
    }

    void calculateEnablesOnlyWhenBothValuesAreTyped() {
        QVERIFY(!calculate()->isEnabled());
        typeFormulaAndShowVariables("a*b+a");
        QVERIFY(!calculate()->isEnabled());
        QTest::keyClicks(child<QLineEdit>("txtValue0"), "2");
        QVERIFY(!calculate()->isEnabled());
        QTest::keyClicks(child<QLineEdit>("txtValue1"), "3");
        QVERIFY(calculate()->isEnabled());
        QTest::mouseClick(calculate(), Qt::LeftButton);
        QCOMPARE(port_.messages.size(), std::size_t(1));
        // With a = 2 and b = 3, a*b+a is 2*3+2 = 8, so the one value typed for a serves both
        // places.
        QCOMPARE(port_.messages[0].text, std::string("Answer: 8"));
        QCOMPARE(port_.messages[0].title, std::string("Formula Creator"));

        // One more character of the formula takes the rows away again.
        formula()->moveCursor(QTextCursor::End);
        QTest::keyClicks(formula(), "-c");
        QVERIFY(!calculate()->isEnabled());
        // Row 0 is only hidden and can still be found, while row 1 is removed; looking up
        // txtValue1 through child would end the run.
        QVERIFY(!child<QLineEdit>("txtValue0")->isVisible());
        QVERIFY(!window_->findChild<QLineEdit*>("txtValue1"));
    }

    void toolbarHasTenButtonsWithSaveDisabled() {
        const auto actions = child<QToolBar>("Toolbar")->actions();
        // The separator at index 3 is one of the ten, so the indexes below count it too.
        QCOMPARE(actions.size(), qsizetype(10));
        QVERIFY(actions[3]->isSeparator());
        QCOMPARE(actions[0]->toolTip(), QString("Create New Formula List"));
        QCOMPARE(actions[9]->objectName(), QString("Square"));
        QCOMPARE(actions[9]->toolTip(), QString("Insert A Sqare Root"));
        QVERIFY(!actions[2]->isEnabled());
        // Leaves out the separator, which carries no icon, and the disabled action at index 2.
        for (int i : {0, 1, 4, 5, 6, 7, 8, 9})
            QVERIFY2(!actions[i]->icon().isNull(), qPrintable(actions[i]->objectName()));
    }

    void openFillsTheListsAndPickingFillsBothBoxes() {
        QTemporaryDir dir;
        const std::string path = dir.filePath("mine.fc").toStdString();
        // The first comma ends the formula and later ones belong to the description: "a*b,Area, in
        // m2" gives "a*b" and "Area, in m2". Binary mode keeps the \r\n line ends on every
        // platform, and the temporary stream closes at the end of the statement, so the file is
        // complete before Open reads it.
        std::ofstream(path, std::ios::binary) << "a*b,Area, in m2\r\nd/t,Speed\r\n";
        port_.chosenFiles = {path};
        window_->findChild<QAction*>("Open")->trigger();
        QCOMPARE(window_->windowTitle(), QString("Formula Creator - mine.fc"));
        QVERIFY(window_->findChild<QAction*>("Save")->isEnabled());
        auto* formulas = child<QComboBox>("cboFormula");
        auto* descriptions = child<QComboBox>("cboDescription");
        // Two entries, so the line end after the last formula does not add an empty one.
        QCOMPARE(formulas->count(), 2);
        QCOMPARE(descriptions->itemText(0), QString("Area, in m2"));
        // Qt sends activated only when the user picks an entry, not when code sets the index, so
        // the signal is emitted by hand. The formula list must then follow to index 1.
        emit descriptions->activated(1);
        QCOMPARE(formula()->toPlainText(), QString("d/t"));
        QCOMPARE(child<QLineEdit>("txtDescription")->text(), QString("Speed"));
        QCOMPARE(formulas->currentIndex(), 1);
        QVERIFY(formula()->hasFocus());
    }
};

QTEST_MAIN(FormulaCreatorWindowTest)
#include "frmFormulaCreatorTest.moc"
