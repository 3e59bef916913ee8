/*
 * Opens the friction window on the shipped table, on missing, unreadable and oversized files and
 * at changed sizes, and checks the text box, its wrap width and the close button. Each test builds
 * its own window, and those about bad files pass a path to the constructor. The text "RichText" in
 * the box is the sign that no document was loaded.
 */
#include "tools/friction/frmFriction.h"
#include "common/WindowHelpers.h"
#include "tools/friction/RtfReader.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTextFrame>
#include <QTextTable>
#include <QtTest>

using velquor::frmFriction;
using velquor::TwipsToPixels;

namespace {

// Looks only at direct children of the root frame, so a table nested in another is not counted.
// The cast gives null for frames that are not tables.
int tableCount(QTextDocument* document) {
    int count = 0;
    for (QTextFrame* frame : document->rootFrame()->childFrames())
        count += qobject_cast<QTextTable*>(frame) ? 1 : 0;
    return count;
}

} // namespace

class frmFrictionTest : public QObject {
    Q_OBJECT
private slots:
    // The default path is the program's data directory, which holds the table.
    void showsTheFrictionTable() {
        frmFriction window;
        window.show();
        QVERIFY(window.rtfPath().endsWith("/Friction.rtf"));
        QCOMPARE(window.windowTitle(), QString("Friction Value Table"));
        QTextDocument* document = window.rtfFriction->document();
        QVERIFY(tableCount(document) >= 1);
        QVERIFY(document->toPlainText().contains("Portland cement"));
        QVERIFY(document->toPlainText().contains("Traffic polished"));
    }

    void missingFileLeavesRichText() {
        frmFriction window("/nonexistent/Friction.rtf");
        window.show();
        QCOMPARE(window.rtfFriction->toPlainText(), QString("RichText"));
    }

    void fileThatIsNotRtfLeavesRichText() {
        QTemporaryDir dir;
        QFile file(dir.filePath("Friction.rtf"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("just some text, not rich text\n");
        // Closing writes out the buffered text, so the window finds the complete file.
        file.close();
        frmFriction window(file.fileName());
        window.show();
        QCOMPARE(window.rtfFriction->toPlainText(), QString("RichText"));
    }

    // A document far larger than a friction table is refused with the reason
    // in the box, at once (not laid out for minutes).
    void oversizedFileIsRefusedWithItsReason() {
        QTemporaryDir dir;
        QFile file(dir.filePath("Friction.rtf"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("{\\rtf1 ");
        // The content is well-formed RTF, so its length is the only ground for refusal: 7 bytes
        // before, 1048576 of filling and 1 after make the 1048584 expected below.
        file.write(QByteArray(static_cast<int>(velquor::kMaxFrictionRtfBytes), 'x'));
        file.write("}");
        file.close();
        QElapsedTimer timer;
        timer.start();
        frmFriction window(file.fileName());
        window.show();
        // The time covers building and showing the window, so slow loading or layout in either
        // step would be caught.
        QVERIFY(timer.elapsed() < 5000);
        QVERIFY(window.rtfFriction->toPlainText().startsWith("Friction.rtf is 1048584 bytes long"));
    }

    // Lines wrap at the load-time width less 300 twips, whatever the size later.
    void wrapWidthIsFixedAtLoad() {
        frmFriction window;
        window.show();
        // 8475 twips is a load-time width of 8775 less the 300.
        const int wrap = TwipsToPixels(8475, &window);
        QCOMPARE(window.rtfFriction->lineWrapMode(), QTextEdit::FixedPixelWidth);
        QCOMPARE(window.rtfFriction->lineWrapColumnOrWidth(), wrap);
        // Doubling the width makes a wrap width that followed the window show up clearly.
        window.resize(window.width() * 2, window.height());
        QCOMPARE(window.rtfFriction->lineWrapColumnOrWidth(), wrap);
        // The box itself does follow the window; only the wrapping inside it stays fixed.
        QCOMPARE(window.rtfFriction->width(), window.width());
    }

    void resizeKeepsTheButtonCentredBelowTheText() {
        frmFriction window;
        window.show();
        window.resize(TwipsToPixels(12000, &window), TwipsToPixels(7000, &window));
        // Both halves use integer division, so an odd difference rounds the same way only if the
        // window computes the position like this too.
        QCOMPARE(window.cmdClose->x(), (window.width() - window.cmdClose->width()) / 2);
        // QRect::bottom() is the last row inside the rectangle, y + height - 1, so a button
        // directly under the box has a y one above that value.
        QVERIFY(window.cmdClose->y() >= window.rtfFriction->geometry().bottom());
        QVERIFY(window.cmdClose->geometry().bottom() < window.height());
        window.cmdClose->click();
        QVERIFY(!window.isVisible());
    }
};

// Widgets need a QApplication, so it is created before the test object and outlives it.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    frmFrictionTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "frmFrictionTest.moc"
