// The small windows around the main window, offscreen: the splash shows and
// goes, the about box carries its texts, the help opens at its contents.
#include "WindowHelpPages.h"
#include "app/logic/Version.h"
#include "app/windows/ApplicationShell.h"
#include "app/windows/HelpWindow.h"
#include "app/windows/HowCalculatedDialog.h"
#include "app/windows/ProgramStyle.h"
#include "app/windows/SizedIconEngine.h"
#include "app/windows/VerifyFileWindow.h"
#include "app/windows/frmAbout.h"
#include "app/windows/frmFormulas.h"
#include "app/windows/frmSplash.h"
#include "calcfile/CalcFile.h"
#include "settings/SettingsStore.h"
#include "tools/conversions/frmConversions.h"
#include "tools/formulacreator/frmFormulaCreator.h"
#include "tools/friction/frmFriction.h"
#include "viewerwindow/frmViewer.h"

#include <QClipboard>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <sqlite3.h>

#include <functional>
#include <memory>

using namespace velquor;

namespace {

// Named by the build: __FILE__ may be relative to the compiler's directory.
QString helpDirectory() {
    return QStringLiteral(VELQUOR_SOURCE_DIR "/resources/help/");
}

// Runs `action`, which opens a modal message box, and returns the box's text
// after closing it; the empty text when no box appeared.
QString messageShownBy(const std::function<void()>& action) {
    QString text;
    // The look-out belongs to this call: when no box appears it is dropped
    // with `guard`, so it cannot close the box of a later call and write to
    // this call's `text` once it is gone.
    QObject guard;
    QTimer::singleShot(0, &guard, [&text] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            text = box->text();
            box->accept();
        }
    });
    action();
    return text;
}

// Opens a new calculation file in the window and stores one calculation in
// it with "Add to File", so that the viewer and Verify File have a record.
void storeOneCalculation(frmFormulas& window, const QTemporaryDir& dir) {
    const std::string path = dir.filePath("case.vqx").toStdString();
    const std::string templ = dir.filePath("template.vqx").toStdString();
    CreateTemplate(templ);
    CreateCalcFile(path, templ);
    FormulasController& controller = window.controller();
    controller.fileOpened(path, "case.vqx", false);
    controller.selectMeasurement(Units::Metric);
    controller.chooseFormula("sp1");
    for (const auto& [slot, text] : {std::pair<int, const char*>{1, "22"}, {2, "0.7"}}) {
        controller.typeIntoBox(slot, text);
        controller.leaveBox(slot);
    }
    controller.calculate();
    window.refresh();
    window.tools.addToFile();
}

QAction* actionNamed(QWidget& window, const QString& text) {
    for (QAction* action : window.findChildren<QAction*>())
        if (action->text() == text)
            return action;
    return nullptr;
}

// Opens the window of a row of the table as the user does, and returns it.
QWidget* openWindow(testing::HelpedWindow which, frmFormulas& window) {
    using testing::HelpedWindow;
    switch (which) {
    case HelpedWindow::Main:
        return &window;
    case HelpedWindow::MainWithRanges:
        actionNamed(window, "&Ranges")->trigger();
        return &window;
    case HelpedWindow::HowCalculated:
        actionNamed(window, "&How is this calculated?")->trigger();
        return window.howCalculatedDialog();
    case HelpedWindow::Viewer:
        // The viewer has no meta-object of its own for findChild to tell it by.
        window.tools.viewFile();
        for (QWidget* shown : QApplication::topLevelWidgets())
            if (auto* viewer = dynamic_cast<frmViewer*>(shown))
                return viewer;
        return nullptr;
    case HelpedWindow::VerifyFile:
        window.tools.verifyFile();
        return window.findChild<VerifyFileWindow*>();
    }
    return nullptr;
}

QString labelText(const QWidget& window, const char* name) {
    auto* label = window.findChild<QLabel*>(name);
    return label ? label->text() : QString("<no label %1>").arg(name);
}

} // namespace

class ShellWindowsTest : public QObject {
    Q_OBJECT
private slots:
    // The program's icon reads a size's file only when that size is shown,
    // and offers window managers only the sizes they draw.
    void iconReadsOnlyTheSizeAskedFor() {
        QTemporaryDir dir;
        std::vector<SizedIconEngine::SizedFile> files;
        for (int side : {16, 64, 256}) {
            const QString path = dir.filePath(QString("icon-%1.png").arg(side));
            QImage image(side, side, QImage::Format_ARGB32);
            image.fill(Qt::darkBlue);
            QVERIFY(image.save(path));
            files.push_back({side, path});
        }
        auto* engine = new SizedIconEngine(files, 64);
        const QIcon icon(engine);
        QCOMPARE(engine->filesRead(), 0);
        QCOMPARE(icon.availableSizes(), (QList<QSize>{{16, 16}, {64, 64}}));
        QCOMPARE(icon.pixmap(QSize(48, 48)).size(), QSize(48, 48)); // the 64 file, scaled down
        QCOMPARE(engine->filesRead(), 1);
        QCOMPARE(icon.pixmap(QSize(300, 300)).size(), QSize(256, 256)); // never scaled up
        QCOMPARE(engine->filesRead(), 2);
        QVERIFY(!icon.pixmap(QSize(16, 16), QIcon::Disabled).isNull());
    }

    // The style draws the search field's clear button and the menu bar's
    // overflow arrow itself, at any size and in the palette's text colour,
    // and leaves every other icon to the desktop's style.
    void styleDrawsItsOwnClearAndOverflowIcons() {
        ProgramStyle style;
        const QColor text = QApplication::palette().color(QPalette::Text);
        for (const auto icon :
             {QStyle::SP_LineEditClearButton, QStyle::SP_ToolBarHorizontalExtensionButton})
            for (int side : {16, 32}) {
                const QImage drawn = style.standardIcon(icon).pixmap(side, side).toImage();
                QCOMPARE(drawn.size(), QSize(side, side));
                int inked = 0;
                for (int y = 0; y < side; ++y)
                    for (int x = 0; x < side; ++x) {
                        const QColor pixel = drawn.pixelColor(x, y);
                        if (pixel.alpha() > 200) {
                            ++inked;
                            QCOMPARE(pixel.rgb(), text.rgb());
                        }
                    }
                QVERIFY2(inked > side, qPrintable(QString("icon %1 at %2").arg(icon).arg(side)));
            }
        QVERIFY(!style.standardIcon(QStyle::SP_MessageBoxWarning).isNull());

        QLineEdit search;
        search.setStyle(&style);
        search.setClearButtonEnabled(true);
        search.setText("skid");
        search.show();
        QVERIFY(QTest::qWaitForWindowExposed(&search));
        auto* clear = search.findChild<QToolButton*>();
        QVERIFY(clear);
        QTest::mouseClick(clear, Qt::LeftButton);
        QVERIFY(search.text().isEmpty());
    }

    void splashShowsItsLabelsAndAKeyClosesIt() {
        frmSplash splash;
        splash.showAndPaint();
        QVERIFY(splash.isVisible());
        QCOMPARE(labelText(splash, "lblProductName"), QString("Velquor"));
        QCOMPARE(labelText(splash, "lblCompanyProduct"), QString("BL Brisquel Labs"));
        QCOMPARE(labelText(splash, "lblVersion"), QString("Version 1.2.0"));
        QCOMPARE(labelText(splash, "lblPlatform"), QString::fromStdString(PlatformName()));
        QCOMPARE(labelText(splash, "lblPlatform"), QString("Linux"));
        QTest::keyClick(&splash, Qt::Key_Space);
        QVERIFY(!splash.isVisible());
    }

    void splashClosesOnAClickOnItsFrame() {
        frmSplash splash;
        splash.showAndPaint();
        auto* frame = splash.findChild<QFrame*>("Frame1");
        QVERIFY(frame);
        QTest::mouseClick(frame, Qt::LeftButton);
        QVERIFY(!splash.isVisible());
    }

    void aboutBoxCarriesItsTexts() {
        frmAbout about;
        about.show();
        QCOMPARE(about.windowTitle(), QString("About Velquor"));
        QCOMPARE(labelText(about, "lblTitle"), QString("Velquor"));
        QCOMPARE(labelText(about, "lblVersion"), QString("Version 1.2.0"));
        QCOMPARE(labelText(about, "lblDescription"),
                 QString("Velquor is a program designed to speed up and to assist with the user "
                         "with obtaining a "
                         "value of a variable given that the values of the other variables have "
                         "been filled."));
        QCOMPARE(
            labelText(about, "lblDisclaimer"),
            QString("Warning: We are not responsible for any damage or loss of data caused by the "
                    "installation or operation of this program."));
        QStringList buttons;
        for (auto* button : about.findChildren<QPushButton*>())
            buttons << button->text();
        buttons.sort();
        QCOMPARE(buttons, QStringList({"&System Info...", "OK"}));
    }

    // "&System Info..." names what a fault report needs: the program's, Qt's,
    // SQLite's and the system's versions.
    void systemInfoShowsTheVersions() {
        frmAbout about;
        QPushButton* sysInfo = nullptr;
        for (auto* button : about.findChildren<QPushButton*>())
            if (button->text() == "&System Info...")
                sysInfo = button;
        QVERIFY(sysInfo);
        const QString text = messageShownBy([sysInfo] { sysInfo->click(); });
        const QStringList lines = text.split('\n');
        QCOMPARE(lines.value(0), QString("Velquor 1.2.0"));
        QVERIFY2(lines.value(1).startsWith(QString("Qt ") + qVersion()), qPrintable(text));
        QCOMPARE(lines.value(2), QString("SQLite ") + sqlite3_libversion());
        QCOMPARE(lines.value(3), "System " + QSysInfo::prettyProductName());
        QVERIFY2(lines.value(4).contains(QSysInfo::kernelVersion()), qPrintable(text));

        // Copy puts the same lines on the clipboard and leaves the box open.
        QApplication::clipboard()->clear();
        bool stayedOpen = false;
        QObject guard;
        QTimer::singleShot(0, &guard, [&stayedOpen] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            for (QAbstractButton* button : box->buttons())
                if (button->text() == "&Copy")
                    button->click();
            stayedOpen = box->isVisible();
            box->accept();
        });
        sysInfo->click();
        QVERIFY(stayedOpen);
        QCOMPARE(QApplication::clipboard()->text(), text + "\n");
    }

    void systemInfoTextNamesAQtBuiltOtherThanLoaded() {
        SystemVersions versions{"1.2.0",       "6.4.2", "6.4.0", "3.40.1", "Debian GNU/Linux 12",
                                "linux 6.1.0", "x86_64"};
        QCOMPARE(QString::fromStdString(SystemInfoText(versions)),
                 QString("Velquor 1.2.0\nQt 6.4.2 (built with 6.4.0)\nSQLite 3.40.1\n"
                         "System Debian GNU/Linux 12\nKernel linux 6.1.0 (x86_64)"));
        versions.qtBuilt = versions.qtRunning;
        QVERIFY(SystemInfoText(versions).find("built with") == std::string::npos);
    }

    void helpWindowOpensAtTheContentsAndTheCrushTopics() {
        HelpWindow help(helpDirectory().toStdString());
        QVERIFY(help.showTopic(0));
        QVERIFY(help.isVisible());
        QCOMPARE(help.browser()->source().fileName(), QString("index.html"));
        QCOMPARE(help.browser()->documentTitle(), QString("Velquor Help"));
        QVERIFY(help.browser()->toPlainText().contains("Solving a formula"));
        QVERIFY(help.showTopic(1001));
        QCOMPARE(help.browser()->source().fileName(), QString("crush-six-measurements.html"));
        QVERIFY(help.showTopic(1002));
        QCOMPARE(help.browser()->source().fileName(), QString("crush-two-measurements.html"));
        help.browser()->backward();
        QCOMPARE(help.browser()->source().fileName(), QString("crush-six-measurements.html"));
    }

    // The notes are added as a page loads: a category page reached by a link
    // shows the relations and constants that are not written in its HTML.
    void helpCategoryPageShowsTheFormulasNotes() {
        HelpWindow help(helpDirectory().toStdString());
        QVERIFY(help.showTopic(0));
        help.browser()->setSource(QUrl::fromLocalFile(helpDirectory() + "speed-mph-kph.html"));
        const QString text = help.browser()->toPlainText();
        QVERIFY(text.contains(
            QString::fromUtf8("v² = 2·a·d: the speed lost to a constant deceleration")));
        QVERIFY(text.contains(QString::fromUtf8("K = 15.95 ≈ √(2 × 9.81) × 3.6, km/h from m/s")));
        QVERIFY(text.contains(QString::fromUtf8("K = 5.47 ≈ √(2 × 32.2) / 1.4667, mph from ft/s")));
    }

    void missingHelpIsReportedNotFatal() {
        QTemporaryDir empty;
        HelpWindow help((empty.path() + "/").toStdString());
        bool shown = true;
        const QString text = messageShownBy([&] { shown = help.showTopic(0); });
        QVERIFY(!shown);
        QVERIFY2(text.contains("could not be found"), qPrintable(text));
    }

    void f1OpensTheHelpAtTheContents() {
        QTemporaryDir dir;
        QSettingsStore settings(dir.filePath("velquor.ini").toStdString());
        ApplicationShell shell(settings);
        shell.startUp();
        frmFormulas& window = shell.window();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QVERIFY(!window.findChild<HelpWindow*>());
        QTest::keyClick(&window, Qt::Key_F1);
        auto* help = window.findChild<HelpWindow*>();
        QVERIFY(help);
        QVERIFY(help->isVisible());
        QCOMPARE(help->browser()->source().fileName(), QString("index.html"));
    }

    void escapeClosesEachToolWindow_data() {
        QTest::addColumn<QString>("tool");
        for (const char* tool : {"viewer", "friction", "conversions", "formulaCreator",
                                 "verifyFile", "howCalculated", "help"})
            QTest::newRow(tool) << QString(tool);
    }

    // Escape, wherever the focus is in a tool window, closes it and opens
    // nothing in its place; the main window stays.
    void escapeClosesEachToolWindow() {
        QFETCH(QString, tool);
        QTemporaryDir dir;
        QSettingsStore settings(dir.filePath("velquor.ini").toStdString());
        ApplicationShell shell(settings);
        shell.startUp();
        frmFormulas& window = shell.window();
        storeOneCalculation(window, dir);
        std::unique_ptr<QWidget> own; // the modal Formula Creator, shown here without its loop
        QWidget* opened = nullptr;
        if (tool == "viewer")
            opened = openWindow(testing::HelpedWindow::Viewer, window);
        else if (tool == "verifyFile")
            opened = openWindow(testing::HelpedWindow::VerifyFile, window);
        else if (tool == "howCalculated")
            opened = openWindow(testing::HelpedWindow::HowCalculated, window);
        else if (tool == "help")
            opened = (window.showHelpTopic(0), window.findChild<HelpWindow*>());
        else if (tool == "friction")
            opened = (window.tools.showFriction(), window.findChild<frmFriction*>());
        else if (tool == "conversions")
            opened = (window.tools.showConversions(), window.findChild<frmConversions*>());
        else if (tool == "formulaCreator") {
            own = std::make_unique<frmFormulaCreator>(&window);
            own->show();
            opened = own.get();
        }
        QVERIFY(opened);
        QPointer<QWidget> watched = opened;
        QApplication::setActiveWindow(opened);
        QVERIFY(QTest::qWaitForWindowActive(opened));
        QWidget* focus = opened->focusWidget();
        QTest::keyClick(focus ? focus : opened, Qt::Key_Escape);
        QTRY_VERIFY(watched.isNull() || !watched->isVisible());
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(window.isVisible());
    }

    // "How is this calculated?" and "Verify File" open beside the main
    // window, never the one exactly over the other.
    void howCalculatedAndVerifyFileDoNotCoverEachOther() {
        QTemporaryDir dir;
        QSettingsStore settings(dir.filePath("velquor.ini").toStdString());
        ApplicationShell shell(settings);
        shell.startUp();
        frmFormulas& window = shell.window();
        storeOneCalculation(window, dir);
        QWidget* how = openWindow(testing::HelpedWindow::HowCalculated, window);
        QWidget* verify = openWindow(testing::HelpedWindow::VerifyFile, window);
        QVERIFY(how && verify);
        QVERIFY(how->isVisible() && verify->isVisible());
        const QRect howFrame = how->frameGeometry();
        const QRect verifyFrame = verify->frameGeometry();
        QVERIFY2(howFrame.topLeft() != verifyFrame.topLeft(),
                 qPrintable(QString("both at %1,%2").arg(howFrame.x()).arg(howFrame.y())));
        // Where the screen has room beside the main window for both, they share none of it.
        const QRect screen = window.screen()->availableGeometry();
        const int room = screen.width() - window.frameGeometry().width();
        if (room >= howFrame.width() + verifyFrame.width())
            QVERIFY(!howFrame.intersects(verifyFrame));
    }

    void f1InEachWindowOpensItsPage_data() {
        QTest::addColumn<int>("row");
        for (int row = 0; row < static_cast<int>(std::size(testing::kWindowHelpPages)); ++row)
            QTest::newRow(testing::kWindowHelpPages[row].name) << row;
    }

    // F1 wherever the focus is in the window opens the window's own page, and
    // the help comes to the front: the user asked for it.
    void f1InEachWindowOpensItsPage() {
        QFETCH(int, row);
        const testing::WindowHelpPage& expected = testing::kWindowHelpPages[row];
        QTemporaryDir dir;
        QSettingsStore settings(dir.filePath("velquor.ini").toStdString());
        ApplicationShell shell(settings);
        shell.startUp();
        frmFormulas& window = shell.window();
        storeOneCalculation(window, dir);
        QVERIFY(window.controller().viewFileEnabled());
        QWidget* opened = openWindow(expected.window, window);
        QVERIFY(opened);
        QApplication::setActiveWindow(opened);
        QVERIFY(QTest::qWaitForWindowActive(opened));
        QVERIFY(!window.findChild<HelpWindow*>());
        QWidget* focus = opened->focusWidget();
        QTest::keyClick(focus ? focus : opened, Qt::Key_F1);
        auto* help = window.findChild<HelpWindow*>();
        QVERIFY(help);
        QVERIFY(help->isVisible());
        QCOMPARE(help->browser()->source().fileName(), QString(expected.page));
        QVERIFY(QTest::qWaitForWindowActive(help));
    }
};

QTEST_MAIN(ShellWindowsTest)
#include "ShellWindowsTest.moc"
