/*
 * Builds a modal About box of fixed size and handles its two links and its system information. The
 * links are plain labels with an event filter that calls back on a mouse release, which leads to
 * openWebLink() or openMailLink(). Both pass their address to openLink, a callable that the
 * constructor sets to the desktop's URL handler, and show a warning when it returns false. The
 * System Info button opens a second box whose text can be copied without closing it.
 */
#include "app/windows/frmAbout.h"

#include "app/windows/AboutInfo.h"
#include "app/logic/Version.h"
#include "common/WindowHelpers.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace velquor {

namespace {

QLabel* label(QWidget* parent, const QString& text, const char* name = "") {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return l;
}

// A paragraph: wraps within the width the box gives it.
QLabel* paragraph(QWidget* parent, const QString& text, const char* name, int minimumWidth) {
    QLabel* l = label(parent, text, name);
    l->setWordWrap(true);
    // A wrapping label can be squeezed into a narrow, tall column; the minimum width prevents
    // that.
    l->setMinimumWidth(minimumWidth);
    return l;
}

// Gives a label only the look of a link; the caller has to install a ClickableFilter to make it
// react.
QLabel* link(QWidget* parent, const QString& text) {
    QLabel* l = label(parent, text);
    QFont f = l->font();
    f.setUnderline(true);
    l->setFont(f);
    QPalette p = l->palette();
    // A label draws its text in the WindowText role, so that role takes the palette's link colour.
    p.setColor(QPalette::WindowText, p.color(QPalette::Link));
    l->setPalette(p);
    l->setCursor(Qt::PointingHandCursor);
    return l;
}

// Runs a callback when the watched widget receives a mouse release. The filter has to live as long
// as the widget should react, which making the widget its parent ensures.
class ClickableFilter : public QObject {
public:
    ClickableFilter(QObject* parent, std::function<void()> onClick)
        : QObject(parent), onClick_(std::move(onClick)) {}
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::MouseButtonRelease)
            onClick_();
        // False passes the event on, so the label still handles it as usual.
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
    KeepOnScreenWhenShown(*this);
    // Both link methods read false as "not opened", so whatever is assigned here has to report
    // whether the address was handed over.
    openLink = [](const std::string& url) {
        return QDesktopServices::openUrl(QUrl(QString::fromStdString(url)));
    };

    // The designed widths, in twips, are the least the texts get; the
    // desktop's font decides the rest.
    const int textWidth = TwipsToPixels(4245, this);
    auto* icon = new QLabel(this);
    icon->setObjectName("picIcon");
    // A twip is 1/1440 inch, so 540 twips are 36 pixels at 96 dots per inch.
    const int iconSize = TwipsToPixels(540, this);
    icon->setPixmap(QApplication::windowIcon().pixmap(iconSize));
    icon->setFixedSize(iconSize, iconSize);
    // The icon may supply a pixmap smaller than asked for; scaling makes it fill the fixed square
    // all the same.
    icon->setScaledContents(true);
    QLabel* title = label(this, about::kTitle, "lblTitle");
    QFont bold = title->font();
    // A fifth larger than the label's own font: 10 points become 12.
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    bold.setBold(true);
    title->setFont(bold);
    QLabel* version = label(this, QString::fromStdString(VersionText()), "lblVersion");
    QLabel* description = paragraph(this, about::kDescription, "lblDescription", textWidth);
    QLabel* maker = label(this, about::kMaker);
    QFont makerFont = maker->font();
    makerFont.setBold(true);
    maker->setFont(makerFont);
    QLabel* web = link(this, about::kWebAddress);
    // The filter is a child of its label and goes with it. The callback reads openLink at the time
    // of the click, so a function assigned after construction is the one used.
    web->installEventFilter(new ClickableFilter(web, [this] { openWebLink(); }));
    QLabel* mail = link(this, about::kMailAddress);
    mail->installEventFilter(new ClickableFilter(mail, [this] { openMailLink(); }));
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    QLabel* disclaimer =
        paragraph(this, about::kDisclaimer, "lblDisclaimer", TwipsToPixels(3870, this));

    auto* ok = new QPushButton("OK", this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* sysInfo = new QPushButton("&System Info...", this);
    connect(sysInfo, &QPushButton::clicked, this, &frmAbout::showSystemInfo);

    // The inner layouts start without a parent and are taken over as they are added: icon beside
    // texts, then the line, then the disclaimer beside the buttons.
    auto* texts = new QVBoxLayout;
    texts->addWidget(title);
    texts->addWidget(version);
    texts->addWidget(description);
    auto* links = new QVBoxLayout;
    links->setSpacing(0);
    for (QLabel* l : {maker, web, mail})
        links->addWidget(l);
    texts->addLayout(links);
    auto* top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addLayout(texts, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(sysInfo);
    // Keeps the buttons at the top when the disclaimer is taller than they are.
    buttons->addStretch(1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(disclaimer, 1);
    bottom->addLayout(buttons);
    auto* column = new QVBoxLayout(this);
    column->addLayout(top);
    column->addWidget(line);
    column->addLayout(bottom);
    // A fixed dialog border: the box takes the size its texts need.
    column->setSizeConstraint(QLayout::SetFixedSize);
}

void frmAbout::showSystemInfo() {
    const QString text = QString::fromStdString(SystemInfoText(CurrentSystemVersions()));
    QMessageBox box(QMessageBox::Information, "System Info", text, QMessageBox::Ok, this);
    box.setObjectName("systemInfo");
    // Read out or pasted into a fault report as it stands.
    box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // addButton connects the click to the box, so the disconnect has to come after it, and before
    // the connect below, which it would remove too.
    QPushButton* copy = box.addButton("&Copy", QMessageBox::ActionRole);
    // Copying leaves the box open: the box's own closing on a click is taken off.
    QObject::disconnect(copy, &QPushButton::clicked, nullptr, nullptr);
    // The lambda holds its own copy of the text, and naming the box as context ends the connection
    // with the box.
    connect(copy, &QPushButton::clicked, &box,
            [text] { QGuiApplication::clipboard()->setText(text + "\n"); });
    MakeTitleFit(box);
    // Blocks until the box is closed, which lets the box live on the stack.
    box.exec();
}

// The warning repeats the address, so the user can still enter it by hand.
void frmAbout::openWebLink() {
    if (!openLink(about::kWebAddress))
        ShowMessageBox(this,
                       QString("The web page %1 could not be opened: no web browser is set up.")
                           .arg(about::kWebAddress),
                       about::kTitle, QMessageBox::Warning);
}

void frmAbout::openMailLink() {
    // The mailto: scheme is what sends the address to a mail program; the label and the warning
    // show the address without it.
    if (!openLink(std::string("mailto:") + about::kMailAddress))
        ShowMessageBox(
            this,
            QString("No e-mail program could be started. Write to %1.").arg(about::kMailAddress),
            about::kTitle, QMessageBox::Warning);
}

} // namespace velquor
