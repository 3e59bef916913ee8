// The real main window, offscreen: that it wires the user's actions to the logic.
#include "app/windows/frmFormulas.h"
#include "app/windows/FormulaListView.h"
#include "app/windows/PictureStore.h"
#include "app/windows/VariablePanel.h"
#include "common/WindowHelpers.h"
#include "settings/RecentFiles.h"
#include "settings/SettingsStore.h"
#include "support/LocaleCheck.h"
#include "support/MainWindowDriver.h"

#include <QAction>
#include <QClipboard>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QtEndian>
#include <QtTest>

using namespace velquor;
using testing::click;
using testing::itemWithKey;
using testing::OpenWindow;

// Drives the main window through real key presses, mouse clicks and action triggers, then checks
// what the widgets and the controller show. The tests build their windows on one settings file, so
// units or a category left by one test can reach the next; tests that depend on such a choice set
// it first. Where a test speaks to the controller directly, a call to refresh() or a triggered
// action then brings the widgets into line. Hooks in window.tools are replaced by counters, so no
// real dialog opens. Modal boxes block their caller, so a timer started beforehand answers them
// from inside.
class frmFormulasTest : public QObject {
    Q_OBJECT
private:
    // One directory for the whole run: Qt Test calls all the slots on a single object, so files
    // written by one test are still there for the later ones. It is removed when the object is
    // destroyed.
    QTemporaryDir dir_;
    // Gives the same path at each call. Two stores opened one after the other on it therefore act
    // as two runs of the program, which the restart tests rely on.
    std::string iniPath() const { return dir_.filePath("velquor.ini").toStdString(); }

private slots:
    // File ▸ "Sign…" is there only with a file open, and the passphrase is
    // typed into a box that does not show it.
    void signIsOfferedWithAFileOpenAndItsPassphraseIsHidden() {
        QSettingsStore settings(iniPath());
        frmFormulas window(settings);
        window.startUp();
        QCOMPARE(window.signFileAction()->text(), QString("&Sign…"));
        QVERIFY(!window.signFileAction()->isEnabled());
        // The hook is put in place after startUp(), so the count reaches 1 only if the action
        // looks the hook up when it is triggered.
        int signings = 0;
        window.tools.signFile = [&signings] { ++signings; };
        // Only the path is handed over; this test creates no such file. The controller is told
        // directly, so refresh() has to follow before the action's state is checked.
        window.controller().fileOpened(dir_.filePath("x.vqx").toStdString(), "x.vqx", true);
        window.refresh();
        QVERIFY(window.signFileAction()->isEnabled());
        window.signFileAction()->trigger();
        QCOMPARE(signings, 1);

        // Starts as Normal so that the last comparison fails if the timer never finds the input
        // dialog.
        QLineEdit::EchoMode echo = QLineEdit::Normal;
        // Has to be queued before secretBox() is called, because that call returns only once its
        // dialog is closed. The timer fires in the dialog's own event loop, reads the echo mode
        // while the dialog still exists, then fills in the text and accepts it.
        QTimer::singleShot(0, [&echo] {
            auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            echo = dialog->textEchoMode();
            dialog->setTextValue("correct horse");
            dialog->accept();
        });
        QCOMPARE(window.secretBox("Passphrase:", "Sign"),
                 std::optional<std::string>("correct horse"));
        QCOMPARE(echo, QLineEdit::Password);
    }

    // A run under the comma-decimal locale proves something only in that locale.
    void initTestCase() {
        // Qt Test runs initTestCase() before the test functions wherever it is declared, and skips
        // them all if it fails. An empty complaint means that the locale is the one the run asked
        // for.
        const std::string complaint = velquor::testing::DecimalPointComplaint();
        QVERIFY2(complaint.empty(), complaint.c_str());
    }

    // Expects the defaults, so it must stay ahead of the tests that switch category or units: Qt
    // Test runs the slots in the order of their declaration, and the settings file is shared.
    void firstStartShowsTheMetricSpeedList() {
        QSettingsStore settings(iniPath());
        frmFormulas window(settings);
        window.startUp();
        QVERIFY(window.categoryAction(Category::SpeedMphKph)->isChecked());
        QVERIFY(window.measurementAction(Units::Metric)->isChecked());
        // The count follows the catalogue: a formula added to or taken from this category changes
        // it.
        QCOMPARE(window.formulaList()->count(), 17);
        // For a QAction, isVisible() tells whether the entry is offered, not whether it is on the
        // screen, so it can be asked before the window is shown.
        QVERIFY(!window.categoryAction(Category::Photogrammetry)->isVisible());
        QVERIFY(window.addInAction(frmFormulas::AddIn::FormulaCreator)->isVisible());
        QVERIFY(!window.addInAction(frmFormulas::AddIn::Calculator)->isVisible());
    }

    // The pictures of the rows out of view are drawn only once the window
    // stands, so they never hold up its first showing; then all of them.
    void listPicturesOutOfViewAreDrawnAfterTheWindowIsShown() {
        QSettingsStore settings(iniPath());
        frmFormulas window(settings);
        window.startUp();
        auto* list = qobject_cast<FormulaListView*>(window.formulaList());
        QVERIFY(list);
        // Lets the event loop run with the window still hidden. If drawing merely waited for an
        // idle moment, the pictures could be finished here and the next check would fail.
        QTest::qWait(50);
        QVERIFY(!list->allPicturesDrawn());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The remaining pictures are drawn from the event loop after the window appears, so the
        // check is repeated until it holds or the time runs out.
        QTRY_VERIFY(list->allPicturesDrawn());
    }

    // A picture kept by one run is read back exactly by the next, for the
    // same equation and text size only; a damaged or foreign file is not
    // used, nor is anything kept without a directory.
    void pictureStoreKeepsExactlyWhatWasDrawn() {
        // A directory of its own, so that the count of stored files further down is exact.
        QTemporaryDir dir;
        const PictureStore store(dir.filePath("pictures"));
        QImage drawn(37, 11, QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::transparent);
        drawn.setPixel(5, 3, qRgba(10, 20, 30, 255));
        // The last pixel of the last row of a 37 x 11 image, half transparent: an image cut short,
        // or one that lost its alpha channel, would not compare equal.
        drawn.setPixel(36, 10, qRgba(0, 0, 0, 128));
        QVERIFY(store.read("sp1", 24).isNull());
        store.write("sp1", 24, drawn);
        QCOMPARE(store.read("sp1", 24), drawn);
        QVERIFY(store.read("sp1", 36).isNull()); // another size
        QVERIFY(store.read("sp2", 24).isNull()); // another equation
        QVERIFY(PictureStore().read("sp1", 24).isNull());
        PictureStore().write("sp1", 24, drawn); // no directory: nothing, no crash

        // One file only: the lookups that missed and the store without a directory left nothing
        // behind. It is therefore the file of "sp1" at size 24, which the damaged copies below
        // replace.
        const QStringList files = QDir(store.directory()).entryList(QDir::Files);
        QCOMPARE(files.size(), 1);
        const QString path = store.directory() + "/" + files.first();
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray whole = file.readAll();
        file.close();
        // Overwrites the stored file with the given bytes and reads it back through the store. The
        // file is closed before the read so that the bytes are on disk. A call replaces the whole
        // content, so one case leaves nothing over for the next.
        auto storedAs = [&](const QByteArray& bytes) {
            QFile changed(path);
            if (!changed.open(QIODevice::WriteOnly | QIODevice::Truncate))
                return QImage(1, 1, QImage::Format_Mono); // not null: fails the check below
            changed.write(bytes);
            changed.close();
            return store.read("sp1", 24);
        };
        QVERIFY(storedAs(whole.left(whole.size() - 1)).isNull()); // cut short
        QVERIFY(storedAs(whole + "x").isNull());                  // too long
        // The replacement has the same length, so the length prefix and the offsets stay right and
        // only the identity text differs. If the word were not in the file, the bytes would stay
        // valid and the check would fail, so the case cannot pass by accident.
        QByteArray otherMarkup = whole;
        otherMarkup.replace("markup ", "markuq ");
        QVERIFY(storedAs(otherMarkup).isNull());
        // The width follows the magic line and the length-prefixed identity.
        const int magicLength = whole.indexOf('\n') + 1;
        // The length prefix is a big-endian 32-bit number, 4 bytes long. With a magic line of 10
        // bytes and an identity of 50, for instance, the width would start at 10 + 4 + 50 = 64.
        const int widthAt =
            magicLength + 4 +
            static_cast<int>(qFromBigEndian<quint32>(whole.constData() + magicLength));
        // Finding the drawn width of 37 here proves the offset before the next step writes to it.
        // If the file layout changes, this line fails first.
        QCOMPARE(qFromBigEndian<quint32>(whole.constData() + widthAt), 37u);
        QByteArray huge = whole;
        // Only the width changes, to 4294967295; the file keeps its length, so the length checks
        // above are not what refuses it.
        qToBigEndian<quint32>(0xFFFFFFFFu, huge.data() + widthAt);
        QVERIFY(storedAs(huge).isNull()); // refused before anything is allocated
        QVERIFY(storedAs(QByteArray()).isNull());
        // The untouched bytes are accepted again, so the refusals above came from the content and
        // the store did not hold an earlier failure against the file.
        QCOMPARE(storedAs(whole), drawn);
    }

    // Pictures kept by an earlier run are in the list before its first
    // layout: rows have their real sizes from the start and nothing is drawn.
    void listTakesKeptPicturesBeforeItsFirstLayout() {
        QTemporaryDir dir;
        const PictureStore store(dir.filePath("pictures"));
        // Declared outside the block because it has to outlive the first window, whose list it is
        // measured from.
        QSizeF realSize;
        {
            QSettingsStore settings(iniPath());
            frmFormulas first(settings);
            // Given before startUp() in both windows. The second window is checked straight after
            // startUp(), so a store handed over later would come too late for its list.
            first.usePictureStore(store);
            first.startUp();
            first.show();
            QVERIFY(QTest::qWaitForWindowExposed(&first));
            auto* list = qobject_cast<FormulaListView*>(first.formulaList());
            QTRY_VERIFY(list->allPicturesDrawn());
            // Pictures are kept by their text size in device pixels, not logical ones. A size of
            // 15 at a ratio of 1.5 gives 22.5, which std::lround takes to 23. It must round as the
            // list does when it stores a picture, or the lookups below find nothing.
            const int devicePixels =
                static_cast<int>(std::lround(list->pictureTextSize() * list->devicePixelRatioF()));
            // Tells whether the store can give back a picture for each row of the list. That a
            // picture is drawn does not yet mean it is on disk, so this is waited for separately;
            // ending the first window sooner could leave the second with an incomplete store.
            auto allKept = [&] {
                for (int row = 0; row < list->count(); ++row)
                    if (store.read(list->entryOf(list->item(row))->iconKey, devicePixels).isNull())
                        return false;
                return true;
            };
            QTRY_VERIFY(allKept());
            realSize = list->rowPictureSize(list->entryOf(list->item(0))->iconKey);
        }
        QSettingsStore settings(iniPath());
        frmFormulas second(settings);
        second.usePictureStore(store);
        second.startUp();
        auto* list = qobject_cast<FormulaListView*>(second.formulaList());
        QVERIFY(list->allPicturesDrawn()); // read, not drawn: the window is not even shown
        QCOMPARE(QSizeF(list->rowPictureSize(list->entryOf(list->item(0))->iconKey)), realSize);
        // The picture read back must carry the screen's pixel ratio as well as its pixels. At a
        // ratio of 2, an image 48 pixels wide takes up 24 logical ones; with the ratio lost it
        // would be laid out twice as large.
        const QImage kept = list->rowPicture(list->entryOf(list->item(0))->iconKey);
        QCOMPARE(kept.devicePixelRatio(), list->devicePixelRatioF());
    }

    void acceleration_typingAndEnterSolves() {
        QSettingsStore settings(iniPath());
        frmFormulas window(settings);
        window.startUp();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.categoryAction(Category::Acceleration)->trigger();
        QListWidgetItem* ac1 = itemWithKey(window.formulaList(), "ac1");
        QVERIFY(ac1);
        // The click goes to the viewport, not to the list itself, because visualItemRect() gives
        // viewport coordinates.
        QTest::mouseClick(window.formulaList()->viewport(), Qt::LeftButton, {},
                          window.formulaList()->visualItemRect(ac1).center());
        QLineEdit* box1 = window.panel()->entryBox(1);
        QVERIFY(box1 && box1->isVisible());
        box1->setFocus();
        QTest::keyClicks(box1, "0.7");
        QVERIFY(window.calculateButton()->isEnabled());
        QTest::keyClick(box1, Qt::Key_Return);
        // 0.7 x 9.81 = 6.867, the metric answer, so this also depends on the shared settings still
        // being metric.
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
        // No refresh() follows, because the category action triggered next updates the window.
        window.controller().fileOpened(dir_.filePath("case.vqx").toStdString(), "case.vqx", false);
        window.categoryAction(Category::Acceleration)->trigger();
        QListWidgetItem* ac1 = itemWithKey(window.formulaList(), "ac1");
        QVERIFY(ac1);
        QTest::mouseClick(window.formulaList()->viewport(), Qt::LeftButton, {},
                          window.formulaList()->visualItemRect(ac1).center());
        QLineEdit* box1 = window.panel()->entryBox(1);
        box1->setFocus();
        QTest::keyClicks(box1, "0.7");
        // An open file and a typed value are not enough: the button waits for a calculated result.
        QVERIFY(!window.addToFileButton()->isEnabled());
        QTest::keyClick(box1, Qt::Key_Return);
        QCOMPARE(window.panel()->entryBox(0)->text(), QString("6.867"));
        QVERIFY(window.addToFileButton()->isEnabled());
        // The result in box 0 was worked out from 0.7. Once the entry differs, the two no longer
        // belong together and must not be added to the file as a pair.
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
        QVERIFY(window.measurementAction(Units::English)->isChecked());
        QCOMPARE(window.controller().units(), Units::English);
        // Checks the way back, and also leaves the shared settings metric for the tests after this
        // one.
        QTest::keyClick(&window, Qt::Key_M, Qt::ControlModifier);
        QCOMPARE(window.controller().units(), Units::Metric);
    }

    void shiftF1OpensTheFormulaCreatorListedInAddIns() {
        QSettingsStore settings(iniPath());
        frmFormulas window(settings);
        int opened = 0;
        // Counts calls in place of opening the tool. The shortcut and the menu entry must both
        // arrive at this one hook, hence 1 and then 2 below.
        window.tools.showFormulaCreator = [&opened] { ++opened; };
        window.startUp();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QAction* creator = window.addInAction(frmFormulas::AddIn::FormulaCreator);
        QVERIFY(creator->isVisible());
        QCOMPARE(creator->shortcut(), QKeySequence("Shift+F1"));
        QTest::keyClick(&window, Qt::Key_F1, Qt::ShiftModifier);
        QCOMPARE(opened, 1); // once: no second binding of the key makes it ambiguous
        creator->trigger();
        QCOMPARE(opened, 2);
    }

    void centerFormCentresAndNeverGoesNegative() {
        QWidget small;
        small.resize(200, 100);
        CenterForm(small);
        const QRect screen = small.screen()->geometry();
        // On a screen 800 wide, a frame of 200 goes to (800 - 200) / 2 = 300. The frame's width is
        // used, not the client area's, because x() is the position of the frame.
        QCOMPARE(small.x(), (screen.width() - small.frameGeometry().width()) / 2);
        QWidget huge;
        // Twice the screen's size: for a width of 800 the same formula gives (800 - 1600) / 2 =
        // -400, which has to be held at 0 so that the title bar stays within reach.
        huge.resize(screen.width() * 2, screen.height() * 2);
        CenterForm(huge);
        QCOMPARE(huge.pos(), QPoint(0, 0));
    }

    void anInputErrorKeepsTheTypedTextAndTheCaretAtItsEnd() {
        OpenWindow open(iniPath());
        QVERIFY(QTest::qWaitForWindowActive(&open.window));
        open.choose(Category::DragFactor, "df1");
        QLineEdit* box = open.window.panel()->entryBox(1);
        QVERIFY(box && box->isEnabled());
        QTest::mouseClick(box, Qt::LeftButton);
        QTest::keyClicks(box, "12");
        QStringList messages;
        // The message box opens inside the key press below, which does not return until the box is
        // closed, so the timer must be running before it. It repeats, and notes the text of each
        // box it closes; comparing the whole list thus also proves that there was just one
        // message.
        QTimer closer;
        connect(&closer, &QTimer::timeout, [&messages] {
            if (auto* message = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                messages << message->text();
                message->accept();
            }
        });
        closer.start(10);
        QTest::keyClick(box, Qt::Key_Comma);
        QCOMPARE(messages, QStringList{"Enter a valid number"});
        QTest::qWait(30); // the focus comes back from the message box
        QCOMPARE(box->text(), QString("12"));
        // With the text left selected, the next digit would replace it and give "5" instead of
        // "125".
        QVERIFY(!box->hasSelectedText());
        QCOMPARE(box->cursorPosition(), 2);
        QTest::keyClicks(box, "5");
        QCOMPARE(box->text(), QString("125"));
        // The controller's row must hold the text as well as the box, since the calculation works
        // from the controller.
        QCOMPARE(open.window.controller().rows()[1].text, std::string("125"));
    }

    void aClickPlacesTheCaretTabSelectsTheWholeText() {
        OpenWindow open(iniPath());
        QVERIFY(QTest::qWaitForWindowActive(&open.window));
        open.choose(Category::Acceleration, "ac2");
        QLineEdit* first = open.window.panel()->entryBox(1);
        QLineEdit* second = open.window.panel()->entryBox(2);
        first->setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(first, "20");
        QTest::keyClick(first, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), second);
        QTest::keyClicks(second, "35");
        QTest::keyClick(second, Qt::Key_Backtab);
        QCOMPARE(first->selectedText(), QString("20")); // Tab selects everything
        // Three pixels from the left edge lies before the first character, so the caret is
        // expected at position 0.
        QTest::mouseClick(second, Qt::LeftButton, {}, QPoint(3, second->height() / 2));
        // Gives a selection made late, after the focus has arrived, time to appear before it is
        // ruled out.
        QTest::qWait(20);
        QVERIFY(!second->hasSelectedText()); // a click only places the caret
        QCOMPARE(second->cursorPosition(), 0);
    }

    void ctrlEAndCtrlMWorkInTheValueAndCommentsBoxes() {
        OpenWindow open(iniPath());
        QVERIFY(QTest::qWaitForWindowActive(&open.window));
        // With a file reported open the comments box is on show, as is checked below before it is
        // given the focus.
        open.window.controller().fileOpened("/tmp/x.vqx", "x.vqx", false);
        open.window.refresh();
        open.window.categoryAction(Category::Acceleration)->trigger();
        open.window.controller().chooseFormula("ac1");
        open.window.refresh();
        QLineEdit* box = open.window.panel()->entryBox(1);
        box->setFocus(Qt::OtherFocusReason);
        // A focused line edit is asked first whether it wants a key combination for its own
        // editing. The unit shortcuts have to get past it in both kinds of box.
        QTest::keyClick(box, Qt::Key_E, Qt::ControlModifier);
        QCOMPARE(open.window.controller().units(), Units::English);
        QLineEdit* comments = open.window.commentsBox();
        QVERIFY(comments->isVisible());
        comments->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(comments, Qt::Key_M, Qt::ControlModifier);
        QCOMPARE(open.window.controller().units(), Units::Metric);
        QTest::keyClick(comments, Qt::Key_E, Qt::ControlModifier);
        // Ends in English units in the shared settings file, which is why later tests that depend
        // on the units trigger Metric first.
        QCOMPARE(open.window.controller().units(), Units::English);
    }

    void aStoredHeightTallerThanTheScreenIsClamped() {
        {
            QSettingsStore settings(iniPath());
            // Heights are kept in twips, 1440 to the inch: 60000 / 1440 is about 41.7 inches, or
            // 4000 pixels at 96 dpi.
            settings.WriteSetting("frmFormulas", "Height", "60000"); // 41 inches
        }
        QSettingsStore settings(iniPath());
        frmFormulas window(settings);
        window.startUp();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::qWait(20);
        // The available area leaves out what the desktop reserves for itself, and the frame counts
        // too, so this asks more than fitting the screen.
        const QRect available = window.screen()->availableGeometry();
        QVERIFY2(available.contains(window.frameGeometry()),
                 qPrintable(QString("%1,%2 %3x%4")
                                .arg(window.frameGeometry().x())
                                .arg(window.frameGeometry().y())
                                .arg(window.frameGeometry().width())
                                .arg(window.frameGeometry().height())));
        // The button's top edge must still lie inside the window: the layout has to shrink with
        // the clamped height instead of running out below it.
        QVERIFY(window.calculateButton()->mapTo(&window, QPoint(0, 0)).y() < window.height());
    }

    void arrowKeysChooseEnterMovesTheFocusANewCategoryOpensAtTheTop() {
        OpenWindow open(iniPath());
        QVERIFY(QTest::qWaitForWindowActive(&open.window));
        // Low enough that the list has to scroll; the check on the scroll bar further down
        // confirms it.
        open.window.resize(open.window.width(), 420);
        open.window.categoryAction(Category::SpeedMphKph)->trigger();
        QListWidget* list = open.window.formulaList();
        click(list, list->item(0));
        QCOMPARE(open.window.controller().selectedKey(), std::string("sp3"));
        list->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(list, Qt::Key_Down);
        // The list and the panel show the same formula.
        const std::string second = list->item(1)->data(Qt::UserRole).toString().toStdString();
        QCOMPARE(open.window.controller().selectedKey(), second);
        QCOMPARE(list->currentItem(), list->item(1));
        QVERIFY(open.window.controller().rows()[0].visible);
        QCOMPARE(QApplication::focusWidget(), list); // browsing goes on in the list
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), open.window.panel()->firstEntryBox());
        // Scrolled to the end of one category, the next opens at its top.
        list->scrollToBottom();
        QVERIFY(list->verticalScrollBar()->value() > 0);
        open.window.categoryAction(Category::DragFactor)->trigger();
        QCOMPARE(list->verticalScrollBar()->value(), 0);
        // Opening a category chooses no formula. The list may have a current item for the
        // keyboard, but it must not look selected.
        QVERIFY(!list->currentItem() || !list->currentItem()->isSelected());
    }

    void searchFindsAcrossCategoriesAndChoosingSwitchesTheCategory() {
        OpenWindow open(iniPath());
        QVERIFY(QTest::qWaitForWindowActive(&open.window));
        open.window.categoryAction(Category::Acceleration)->trigger();
        QTest::keyClicks(open.window.searchField(), "critical curve");
        QListWidget* list = open.window.formulaList();
        QCOMPARE(list->count(), 2); // sp13 in "Speed (MPH - KPH)", sp40 in "Speed (ft/s - m/s)"
        QVERIFY(
            open.window.categoryAction(Category::Acceleration)->isChecked()); // nothing chosen yet
        QListWidgetItem* hit = itemWithKey(list, "sp40");
        QVERIFY(hit);
        // Choosing a hit has to switch the category, set the speed mode, clear the search, restore
        // the full list and move the focus. The checks below take these in turn, because a hit may
        // belong to a category other than the open one.
        click(list, hit);
        QVERIFY(open.window.categoryAction(Category::SpeedFtsMs)->isChecked());
        QCOMPARE(open.window.controller().speedMode(), SpeedMode::FtsMs);
        QCOMPARE(open.window.controller().selectedKey(), std::string("sp40"));
        QVERIFY(open.window.searchField()->text().isEmpty());
        QCOMPARE(list->count(), 16); // the category's own list again
        QCOMPARE(list->currentItem(), itemWithKey(list, "sp40"));
        QCOMPARE(QApplication::focusWidget(), open.window.panel()->firstEntryBox());
        // Enter in the search field takes the first hit; symbols are found too.
        QTest::keyClicks(open.window.searchField(), "ac3");
        QTest::keyClick(open.window.searchField(), Qt::Key_Return);
        QVERIFY(open.window.categoryAction(Category::Acceleration)->isChecked());
        QCOMPARE(open.window.controller().selectedKey(), std::string("ac3"));
    }

    // Ctrl+F and "/" reach the search field from anywhere but a text box,
    // where "/" is typed as a character.
    void ctrlFAndSlashFocusTheSearch() {
        OpenWindow open(iniPath());
        QVERIFY(QTest::qWaitForWindowActive(&open.window));
        open.window.measurementAction(Units::Metric)->trigger(); // the file is shared
        open.choose(Category::SpeedMphKph, "sp1");
        QLineEdit* search = open.window.searchField();
        // Makes sure that the focus starts elsewhere; otherwise the check after Ctrl+F would prove
        // nothing.
        QVERIFY(QApplication::focusWidget() != search);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(QApplication::focusWidget(), search);
        open.window.formulaList()->setFocus();
        QTest::keyClick(open.window.formulaList(), Qt::Key_Slash);
        QCOMPARE(QApplication::focusWidget(), search);
        QVERIFY(search->text().isEmpty()); // the key only moved the focus
        // No file is open in this test, so the box is shown by hand to be able to take the focus.
        open.window.commentsBox()->show();
        open.window.commentsBox()->setFocus();
        QTest::keyClick(open.window.commentsBox(), Qt::Key_Slash);
        QCOMPARE(open.window.commentsBox()->text(), QString("/"));
    }

    // In the search field the arrows mark a hit without choosing it, Enter
    // chooses the marked one, and a search that finds nothing says so.
    void searchKeysMoveThroughTheHits() {
        OpenWindow open(iniPath());
        QVERIFY(QTest::qWaitForWindowActive(&open.window));
        QLineEdit* search = open.window.searchField();
        search->setFocus();
        QTest::keyClicks(search, "ac");
        QListWidget* list = open.window.formulaList();
        // Three presses of Down need three rows to move through.
        QVERIFY(list->count() >= 3);
        QTest::keyClick(search, Qt::Key_Down);
        QTest::keyClick(search, Qt::Key_Down);
        QTest::keyClick(search, Qt::Key_Down);
        // From no mark, Down three times goes to rows 0, 1 and 2, and Up goes back to row 1, which
        // is "ac2".
        QTest::keyClick(search, Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), search); // typing may go on
        QCOMPARE(search->text(), QString("ac"));
        QCOMPARE(list->currentRow(), 1);
        QVERIFY(open.window.controller().selectedKey().empty()); // marked, not chosen
        QTest::keyClick(search, Qt::Key_Return);
        QCOMPARE(open.window.controller().selectedKey(), std::string("ac2"));
        QVERIFY(open.window.categoryAction(Category::Acceleration)->isChecked());

        // Choosing a formula emptied the field and took the focus away, so the next search starts
        // afresh.
        search->setFocus();
        QTest::keyClicks(search, "xyzzy");
        QCOMPARE(list->count(), 0);
        QVERIFY(open.window.searchStatus()->isVisible());
        QVERIFY2(open.window.searchStatus()->text().contains("No formula matches"),
                 qPrintable(open.window.searchStatus()->text()));
        QTest::keyClick(search, Qt::Key_Escape);
        QVERIFY(search->text().isEmpty());
        QVERIFY(!open.window.searchStatus()->isVisible());
        QCOMPARE(open.window.controller().selectedKey(), std::string("ac2")); // kept
    }

    void ctrlNAndCtrlOBothOpenTheNewOpenDialog() {
        OpenWindow open(iniPath());
        QVERIFY(QTest::qWaitForWindowActive(&open.window));
        int asked = 0;
        open.window.tools.newOpenFile = [&asked] { ++asked; };
        open.window.measurementAction(Units::Metric)->trigger(); // the file is shared
        open.choose(Category::SpeedMphKph, "sp1");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_N, Qt::ControlModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(asked, 2);
    }

    // Ctrl+Shift+C, also in the panel's context menu, puts the result with its unit on the
    // clipboard, and only while the boxes hold what it was worked out from.
    void copyPutsTheResultOnTheClipboard() {
        OpenWindow open(iniPath());
        QVERIFY(QTest::qWaitForWindowActive(&open.window));
        open.window.measurementAction(Units::Metric)->trigger(); // the file is shared
        open.choose(Category::SpeedMphKph, "sp1");
        // A known text, so that whatever the clipboard held earlier cannot pass for the copied
        // result.
        QApplication::clipboard()->setText("before");
        QVERIFY(!open.window.copyAction()->isEnabled());
        QVERIFY(open.window.panel()->actions().contains(open.window.copyAction()));
        QTest::keyClicks(open.window.panel()->entryBox(1), "22");
        QTest::keyClicks(open.window.panel()->entryBox(2), "0.7");
        open.window.calculateButton()->click();
        QVERIFY(open.window.copyAction()->isEnabled());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_C,
                        Qt::ControlModifier | Qt::ShiftModifier);
        // Taken from the box and not written out as a number: the test is about the form of the
        // copied line, its symbol, value and unit, and not about the arithmetic.
        const QString result = open.window.panel()->entryBox(0)->text();
        QVERIFY(!result.isEmpty());
        QCOMPARE(QApplication::clipboard()->text(), QString("s = %1 KPH\n").arg(result));
        // Adds to the 0.7 already there, so the result shown no longer follows from the entries
        // and copying must stop.
        QTest::keyClicks(open.window.panel()->entryBox(2), "5");
        QVERIFY(!open.window.copyAction()->isEnabled());
    }

    // File ▸ Recent Files lists what the settings keep, newest first, each
    // entry opening its file.
    void recentFilesMenuOpensTheChosenFile() {
        {
            QSettingsStore settings(iniPath());
            // Remembered first and so listed second. The count of two below holds only while no
            // earlier test leaves a recent file in the shared settings.
            RememberRecentFile(settings, "/cases/a.vqx");
            RememberRecentFile(settings, "/cases/b&c.vqx");
        }
        OpenWindow open(iniPath());
        std::string opened;
        open.window.tools.openRecentFile = [&opened](const std::string& path) { opened = path; };
        QMenu* recent = open.window.recentFilesMenu();
        // Stands in for the user opening the menu, which is when its entries are filled in.
        emit recent->aboutToShow();
        const QList<QAction*> entries = recent->actions();
        QCOMPARE(entries.size(), 2);
        // The single "&" makes the number a mnemonic, while the one in the file name is doubled so
        // that the menu shows it as a plain character.
        QCOMPARE(entries[0]->text(), QString("&1 b&&c.vqx  (/cases)"));
        entries[1]->trigger();
        QCOMPARE(opened, std::string("/cases/a.vqx"));
    }

    void resultBoxesAreShadedAndTheDesktopPaletteApplies() {
        OpenWindow open(iniPath());
        QVERIFY(QTest::qWaitForWindowExposed(&open.window));
        open.choose(Category::DragFactor, "df4"); // box 0, the effective drag factor, is a result
        QLineEdit* result = open.window.panel()->entryBox(0);
        QLineEdit* entry = open.window.panel()->entryBox(1);
        QVERIFY(!result->isEnabled() && entry->isEnabled());
        // The result box is disabled and the entry box is not, so each is compared in the colour
        // group it is painted with.
        QVERIFY(result->palette().color(QPalette::Disabled, QPalette::Base) !=
                entry->palette().color(QPalette::Active, QPalette::Base));
        // The result reads in the ordinary text colour.
        QCOMPARE(result->palette().color(QPalette::Disabled, QPalette::Text),
                 entry->palette().color(QPalette::Active, QPalette::Text));
        // No colours or faces of its own: the desktop's apply.
        QCOMPARE(open.window.centralWidget()->palette().color(QPalette::Window),
                 QApplication::palette().color(QPalette::Window));
        QCOMPARE(open.window.calculateButton()->font(), QApplication::font());
    }

    // Before a formula is chosen the panel says how to begin; the rows take
    // its place, and it comes back with the next empty panel.
    void emptyPanelSaysHowToBegin() {
        OpenWindow open(iniPath());
        QVERIFY(QTest::qWaitForWindowExposed(&open.window));
        open.window.measurementAction(Units::Metric)->trigger();
        QLabel* hint = open.window.panel()->howToBegin();
        QVERIFY(hint->isVisible());
        QVERIFY(hint->text().contains("search"));
        QVERIFY(hint->text().contains("Ctrl+F"));
        open.choose(Category::SpeedMphKph, "sp1");
        QVERIFY(!hint->isVisible());
        QVERIFY(open.window.panel()->entryBox(0)->isVisible());
        // Switching the category drops the chosen formula, which empties the panel and brings the
        // hint back.
        open.window.categoryAction(Category::Time)->trigger();
        QVERIFY(hint->isVisible());
    }

    // A value "Calculate" wrote looks and reads as computed, a typed one as
    // typed; one keystroke into the computed box makes it typed, visibly.
    void computedValuesLookDifferentFromTypedOnesUntilTypedInto() {
        OpenWindow open(iniPath());
        QVERIFY(QTest::qWaitForWindowExposed(&open.window));
        open.window.measurementAction(Units::Metric)->trigger();
        open.choose(Category::SpeedMphKph, "sp1");
        QLineEdit* speed = open.window.panel()->entryBox(0);
        QLineEdit* distance = open.window.panel()->entryBox(1);
        // Box 0 is left empty, so it is the one that "Calculate" fills in and marks as computed.
        QTest::keyClicks(distance, "20");
        QTest::keyClicks(open.window.panel()->entryBox(2), "0.7");
        QTest::mouseClick(open.window.calculateButton(), Qt::LeftButton);
        QVERIFY(!speed->text().isEmpty());
        // Reads the same colour group for both boxes, so that a difference comes from the computed
        // mark and not from one box being enabled or focused.
        const auto base = [](QLineEdit* box) {
            return box->palette().color(QPalette::Active, QPalette::Base);
        };
        QVERIFY(speed->font().italic() && !distance->font().italic());
        QVERIFY(base(speed) != base(distance));
        QVERIFY(speed->accessibleName().endsWith("computed"));
        QVERIFY(!distance->accessibleName().contains("computed"));
        QVERIFY(speed->toolTip().contains("typed value"));

        speed->setFocus();
        // End only moves the caret and changes no text; the digit after it is the one edit that
        // must turn the value into a typed one.
        QTest::keyClick(speed, Qt::Key_End);
        QTest::keyClick(speed, Qt::Key_1);
        QVERIFY(!speed->font().italic());
        QCOMPARE(base(speed), base(distance));
        QVERIFY(!speed->accessibleName().contains("computed"));
        QVERIFY(speed->toolTip().isEmpty());
    }

    void heightAndCategoryPersistAcrossARestart() {
        int storedHeight = 0;
        {
            QSettingsStore settings(iniPath());
            frmFormulas window(settings);
            window.startUp();
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            window.categoryAction(Category::Time)->trigger();
            window.resize(window.width(), 500);
            // The resize has to pass through the event loop before the new height is stored.
            QTest::qWait(20);
            // Read while the window is still open, so the height must be stored on resizing and
            // not only on closing. The default "0" keeps std::stoi from throwing when nothing was
            // stored, and the next check then fails.
            storedHeight = std::stoi(settings.ReadSetting("frmFormulas", "Height", "0"));
            QVERIFY(storedHeight > 0);
        }
        QSettingsStore settings(iniPath());
        frmFormulas window(settings);
        window.startUp();
        QVERIFY(window.categoryAction(Category::Time)->isChecked());
        QCOMPARE(window.formulaList()->count(), 3);
        // The height goes from pixels to twips and back, and rounding may cost a pixel. At 96 dpi,
        // 500 pixels are 7500 twips and come back exactly; other resolutions need not divide
        // evenly.
        QVERIFY(std::abs(window.height() - 500) <= 1);
    }
};

// Supplies a main() that creates the QApplication and runs the private slots. The generated moc
// file is included after it because the Q_OBJECT class is declared in this source file and not in
// a header.
QTEST_MAIN(frmFormulasTest)
#include "frmFormulasTest.moc"
