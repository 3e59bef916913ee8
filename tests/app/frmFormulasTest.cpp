// The real main window, offscreen: that it wires the user's actions to the logic.
#include "app/frmFormulas.h"
#include "app/VariablePanel.h"
#include "common/WindowHelpers.h"
#include "settings/SettingsStore.h"

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

using namespace velquor;

class frmFormulasTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir dir_;
    std::string iniPath() const { return dir_.filePath("velquor.ini").toStdString(); }

    static QListWidgetItem* itemWithKey(QListWidget* list, const QString& key) {
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->data(Qt::UserRole).toString() == key)
                return list->item(i);
        return nullptr;
    }

private slots:
    void firstStartShowsTheMetricSpeedList() {
        QSettingsStore settings(iniPath());
        frmFormulas window(settings);
        window.startUp();
        QVERIFY(window.categoryAction(15)->isChecked());
        QVERIFY(window.measurementAction(1)->isChecked());
        QCOMPARE(window.formulaList()->count(), 17);
        QVERIFY(!window.categoryAction(12)->isVisible());
        QVERIFY(!window.addInAction(0)->isVisible());
        QVERIFY(!window.addInAction(3)->isVisible());
    }

    void acceleration_typingAndEnterSolves() {
        QSettingsStore settings(iniPath());
        frmFormulas window(settings);
        window.startUp();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.categoryAction(1)->trigger();
        QListWidgetItem* ac1 = itemWithKey(window.formulaList(), "ac1");
        QVERIFY(ac1);
        QTest::mouseClick(window.formulaList()->viewport(), Qt::LeftButton, {},
                          window.formulaList()->visualItemRect(ac1).center());
        QLineEdit* box1 = window.panel()->entryBox(1);
        QVERIFY(box1 && box1->isVisible());
        box1->setFocus();
        QTest::keyClicks(box1, "0.7");
        QVERIFY(window.calculateButton()->isEnabled());
        QTest::keyClick(box1, Qt::Key_Return);
        QCOMPARE(window.panel()->entryBox(0)->text(), QString("6.867"));
        QVERIFY(!window.calculateButton()->isEnabled());
    }

    // The button follows the controller after every action: a typed change
    // to a calculated panel disables it at once.
    void addToFileIsDisabledByAnEditAfterCalculating() {
        QSettingsStore settings(iniPath());
        frmFormulas window(settings);
        window.startUp();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.controller().fileOpened(dir_.filePath("case.vqx").toStdString(), "case.vqx", false);
        window.categoryAction(1)->trigger();
        QListWidgetItem* ac1 = itemWithKey(window.formulaList(), "ac1");
        QVERIFY(ac1);
        QTest::mouseClick(window.formulaList()->viewport(), Qt::LeftButton, {},
                          window.formulaList()->visualItemRect(ac1).center());
        QLineEdit* box1 = window.panel()->entryBox(1);
        box1->setFocus();
        QTest::keyClicks(box1, "0.7");
        QVERIFY(!window.addToFileButton()->isEnabled());
        QTest::keyClick(box1, Qt::Key_Return);
        QCOMPARE(window.panel()->entryBox(0)->text(), QString("6.867"));
        QVERIFY(window.addToFileButton()->isEnabled());
        QTest::keyClicks(box1, "5");
        QVERIFY(!window.addToFileButton()->isEnabled());
    }

    void ctrlEswitchesToEnglish() {
        QSettingsStore settings(iniPath());
        frmFormulas window(settings);
        window.startUp();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::keyClick(&window, Qt::Key_E, Qt::ControlModifier);
        QVERIFY(window.measurementAction(0)->isChecked());
        QCOMPARE(window.controller().units(), Units::English);
        QTest::keyClick(&window, Qt::Key_M, Qt::ControlModifier);
        QCOMPARE(window.controller().units(), Units::Metric);
    }

    void shiftF1OpensTheHiddenFormulaCreator() {
        QSettingsStore settings(iniPath());
        frmFormulas window(settings);
        int opened = 0;
        window.tools.showFormulaCreator = [&opened] { ++opened; };
        window.startUp();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(!window.addInAction(0)->isVisible());
        QTest::keyClick(&window, Qt::Key_F1, Qt::ShiftModifier);
        QCOMPARE(opened, 1);
    }

    void centerFormCentresAndNeverGoesNegative() {
        QWidget small;
        small.resize(200, 100);
        CenterForm(small);
        const QRect screen = small.screen()->geometry();
        QCOMPARE(small.x(), (screen.width() - small.frameGeometry().width()) / 2);
        QWidget huge;
        huge.resize(screen.width() * 2, screen.height() * 2);
        CenterForm(huge);
        QCOMPARE(huge.pos(), QPoint(0, 0));
    }

    void heightAndCategoryPersistAcrossARestart() {
        int storedHeight = 0;
        {
            QSettingsStore settings(iniPath());
            frmFormulas window(settings);
            window.startUp();
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            window.categoryAction(17)->trigger();
            window.resize(window.width(), 500);
            QTest::qWait(20);
            storedHeight = std::stoi(settings.ReadSetting("frmFormulas", "Height", "0"));
            QVERIFY(storedHeight > 0);
        }
        QSettingsStore settings(iniPath());
        frmFormulas window(settings);
        window.startUp();
        QVERIFY(window.categoryAction(17)->isChecked());
        QCOMPARE(window.formulaList()->count(), 3);
        QVERIFY(std::abs(window.height() - 500) <= 1);
    }
};

QTEST_MAIN(frmFormulasTest)
#include "frmFormulasTest.moc"
