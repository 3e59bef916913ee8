/*
 * Drives the real conversions window with Qt Test: each slot builds and shows its own window,
 * sends keys, clicks or signals, and reads the labels, boxes and focus back. No state passes from
 * one slot to the next. Where keys and focus matter, the slot first waits until the window is
 * exposed or active.
 */
#include "tools/conversions/frmConversions.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using velquor::frmConversions;

// Qt Test runs a private slot without parameters as a test of its own, so a helper does not belong
// under that heading.
class frmConversionsTest : public QObject {
    Q_OBJECT
private slots:
    void loadsWithTheFirstPair() {
        frmConversions window;
        window.show();
        QCOMPARE(window.windowTitle(), QString("Velquor - Conversions"));
        QCOMPARE(window.cboConversions->count(), 18);
        QCOMPARE(window.cboConversions->currentIndex(), 0);
        QCOMPARE(window.Label[0]->text(), QString("Centimeters"));
        QCOMPARE(window.Label[1]->text(), QString("Inches"));
        QVERIFY(window.cmdCalculate->isDefault());
        QVERIFY(!window.isModal());
    }

    // Typing into a box empties the other one; Enter presses "Calculate".
    void typingAndEnterConvert() {
        frmConversions window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // setText is no key press, so the emptying checked below is caused by the "1" typed into
        // the second box.
        window.txtVariable[0]->setText("5");
        window.txtVariable[1]->setFocus();
        QTest::keyClicks(window.txtVariable[1], "1");
        QCOMPARE(window.txtVariable[0]->text(), QString(""));
        QTest::keyClick(window.txtVariable[1], Qt::Key_Return);
        QCOMPARE(window.txtVariable[0]->text(), QString("2.54"));
        QCOMPARE(window.txtVariable[1]->text(), QString("1"));
    }

    void choosingAPairSetsTheUnitsAndEmptiesTheBoxes() {
        frmConversions window;
        window.show();
        window.txtVariable[0]->setText("100");
        window.cboConversions->setCurrentIndex(16);
        // Qt sends activated only when a user picks an entry, not on setCurrentIndex, so the
        // signal is emitted by hand, after the index already stands at 16.
        emit window.cboConversions->activated(16);
        QCOMPARE(window.Label[0]->text(), QString("Celsius"));
        QCOMPARE(window.Label[1]->text(), QString("Fahrenheit"));
        QCOMPARE(window.txtVariable[0]->text(), QString(""));
        QTest::keyClicks(window.txtVariable[0], "100");
        window.cmdCalculate->click();
        QCOMPARE(window.txtVariable[1]->text(), QString("212"));
    }

    // Leaving a box holding "abc" shows the message and gives the focus back.
    void leavingANonNumericBoxComplains() {
        frmConversions window;
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        window.txtVariable[0]->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(window.txtVariable[0], "abc");
        QString shown;
        // Armed before the Tab key, because a modal message box can hold up keyClick until it is
        // closed; the timer still fires in the box's own event loop, notes the text and accepts
        // it. If no box is open after 50 ms, the text stays empty and the comparison below fails.
        QTimer::singleShot(50, [&shown] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                shown = box->text();
                box->accept();
            }
        });
        QTest::keyClick(window.txtVariable[0], Qt::Key_Tab);
        QTRY_COMPARE(shown, QString("You must enter a numeric value"));
        QTRY_COMPARE(window.focusWidget(), static_cast<QWidget*>(window.txtVariable[0]));
    }

    void closeHidesTheWindow() {
        frmConversions window;
        window.show();
        window.cmdClose->click();
        QVERIFY(!window.isVisible());
    }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    frmConversionsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "frmConversionsTest.moc"
