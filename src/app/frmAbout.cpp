/*
 * Builds the About window in its constructor, with the controls at fixed twip positions, and
 * connects the links and buttons to their handlers. Opening a link, starting a program and reading
 * the search path go through three functions held by the window, which the constructor fills with
 * Qt's services. The handlers call whatever these functions hold at the time of the click, and
 * show a message box when opening or starting fails.
 */
#include "app/frmAbout.h"

#include "app/AboutInfo.h"
#include "app/ExternalTools.h"
#include "app/Version.h"
#include "common/WindowHelpers.h"

#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QUrl>

namespace velquor {

namespace {

// The etched separator: a grey line with a white line just below it.
class EtchedLine : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(QColor(0x80, 0x80, 0x80));
        p.drawLine(0, 0, width(), 0);
        // Starts one pixel further in than the grey line, which makes the pair look like a groove
        // lit from one side.
        p.setPen(QPen(Qt::white, 2));
        p.drawLine(1, 2, width(), 2);
    }
};

// The parent owns the label, so callers may drop the returned pointer or use it to name and
// restyle the label.
QLabel* label(QWidget* parent, const QString& text, int left, int top, int width, int height) {
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    PlaceTwips(l, left, top, width, height);
    return l;
}

QLabel* link(QWidget* parent, const QString& text, int top) {
    QLabel* l = label(parent, text, 1980, top, 2175, 255);
    // With wrapping off, adjustSize fits the label to its text, so that a click counts on the
    // words and not on the whole 2175 twips given above.
    l->setWordWrap(false);
    l->adjustSize();
    QFont f = l->font();
    f.setUnderline(true);
    l->setFont(f);
    QPalette p = l->palette();
    // Taken from the palette instead of a fixed blue, so the links suit the desktop's colours.
    p.setColor(QPalette::WindowText, p.color(QPalette::Highlight));
    l->setPalette(p);
    l->setCursor(Qt::PointingHandCursor);
    return l;
}

// Gives a QLabel, which has no clicked signal, an action on mouse release; any mouse button
// counts. The parent passed in is the label being watched, so the filter is deleted along with it.
class ClickableFilter : public QObject {
public:
    ClickableFilter(QObject* parent, std::function<void()> onClick)
        : QObject(parent), onClick_(std::move(onClick)) {}
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::MouseButtonRelease)
            onClick_();
        // Lets the event go on to the label.
        return false;
    }

private:
    std::function<void()> onClick_;
};

} // namespace

frmAbout::frmAbout(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName("frmAbout");
    setWindowTitle(QString("About ") + about::kTitle);
    setModal(true);
    // At 96 dpi a pixel is 15 twips, so the window comes to 382 by 237 pixels.
    setFixedSize(TwipsToPixels(5730, this), TwipsToPixels(3555, this));
    QFont small = font();
    small.setPointSizeF(8.25);
    // Inherited by the controls made below; the title alone sets a size of its own.
    setFont(small);
    openLink = [](const std::string& url) {
        return QDesktopServices::openUrl(QUrl(QString::fromStdString(url)));
    };
    // The tool runs detached and goes on after this program ends. The result tells only whether it
    // could be started. The path is passed apart from the empty argument list, so spaces in it do
    // no harm.
    startProgram = [](const std::string& program) {
        return QProcess::startDetached(QString::fromStdString(program), {});
    };
    searchPath = [] { return qEnvironmentVariable("PATH").toStdString(); };

    auto* icon = new QLabel(this);
    // Fetched at 64 pixels and scaled into the label, which is 36 pixels wide at 96 dpi.
    icon->setPixmap(QApplication::windowIcon().pixmap(64));
    icon->setScaledContents(true);
    PlaceTwips(icon, 240, 240, 540, 540);
    QLabel* title = label(this, about::kTitle, 1050, 240, 3885, 300);
    title->setObjectName("lblTitle");
    QFont bold = title->font();
    bold.setPointSizeF(9.75);
    bold.setBold(true);
    title->setFont(bold);
    label(this, QString::fromStdString(VersionText()), 1050, 600, 3885, 225)
        ->setObjectName("lblVersion");
    label(this, about::kDescription, 1080, 900, 4245, 690)->setObjectName("lblDescription");
    QLabel* maker = label(this, about::kMaker, 1980, 1680, 2175, 195);
    QFont makerFont = maker->font();
    makerFont.setBold(true);
    maker->setFont(makerFont);
    QLabel* web = link(this, about::kWebAddress, 1920);
    web->installEventFilter(new ClickableFilter(web, [this] { openWebLink(); }));
    QLabel* mail = link(this, about::kMailAddress, 2160);
    mail->installEventFilter(new ClickableFilter(mail, [this] { openMailLink(); }));
    auto* line = new EtchedLine(this);
    PlaceTwips(line, 90, 2445, 5565, 60);
    label(this, about::kDisclaimer, 255, 2625, 3870, 825)->setObjectName("lblDisclaimer");

    auto* ok = new QPushButton("OK", this);
    // Makes Enter press OK.
    ok->setDefault(true);
    PlaceTwips(ok, 4245, 2625, 1260, 345);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* sysInfo = new QPushButton("&System Info...", this);
    PlaceTwips(sysInfo, 4260, 3075, 1245, 345);
    connect(sysInfo, &QPushButton::clicked, this, &frmAbout::StartSysInfo);
}

void frmAbout::StartSysInfo() {
    // An empty name means that no known tool is on the path. The start is then skipped, and the
    // same message serves for a tool that was found but would not start.
    const std::string tool = FindFirstOnPath(KnownSystemInfoTools(), searchPath());
    if (tool.empty() || !startProgram(tool))
        QMessageBox::information(this, about::kTitle, about::kNoSystemInfo);
}

void frmAbout::openWebLink() {
    if (!openLink(about::kWebAddress))
        QMessageBox::warning(
            this, about::kTitle,
            QString("The web page %1 could not be opened: no web browser is set up.")
                .arg(about::kWebAddress));
}

void frmAbout::openMailLink() {
    // The mailto: prefix makes the desktop choose the mail program instead of the browser.
    if (!openLink(std::string("mailto:") + about::kMailAddress))
        QMessageBox::warning(
            this, about::kTitle,
            QString("No e-mail program could be started. Write to %1.").arg(about::kMailAddress));
}

} // namespace velquor
