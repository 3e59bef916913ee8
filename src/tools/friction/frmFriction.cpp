#include "tools/friction/frmFriction.h"

#include "common/Paths.h"
#include "common/WindowHelpers.h"
#include "tools/friction/FrictionLayout.h"
#include "tools/friction/RtfReader.h"

#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QPushButton>
#include <QResizeEvent>
#include <QShowEvent>
#include <QTextEdit>

namespace velquor {

frmFriction::frmFriction(QWidget* parent)
    : frmFriction(QString::fromStdString(DataDirectory()) + "Friction.rtf", parent) {}

frmFriction::frmFriction(const QString& rtfPath, QWidget* parent)
    : QWidget(parent, Qt::Window), rtfPath_(rtfPath) {
    setWindowTitle("Friction Value Table");
    CloseOnEscape(*this);
    KeepOnScreenWhenShown(*this);
    createControls();
    resize(TwipsToPixels(kFrictionDesignWidth, this), TwipsToPixels(kFrictionDesignHeight, this));
    load();
}

void frmFriction::createControls() {
    rtfFriction = new QTextEdit(this);
    // A reference to read and copy from; edits could not be kept anyway.
    rtfFriction->setReadOnly(true);
    rtfFriction->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    PlaceTwips(rtfFriction, kFrictionTextDesign);
    cmdClose = new QPushButton("Close", this);
    PlaceTwips(cmdClose, kFrictionCloseDesign);
    cmdClose->setDefault(true);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
}

// The box's design-time content, kept when the document cannot be shown.
void frmFriction::showDesignContent() {
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSizeF(8.5);
    rtfFriction->document()->setDefaultFont(font);
    rtfFriction->setPlainText("RichText");
}

bool frmFriction::loadDocument() {
    QFile file(rtfPath_);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // A document over the limits is refused with its reason in the box,
    // before it is read or laid out.
    const std::string name = QFileInfo(rtfPath_).fileName().toStdString();
    if (auto refusal = FrictionSizeRefusal(name, static_cast<std::size_t>(file.size()))) {
        rtfFriction->setPlainText(QString::fromStdString(*refusal));
        return true;
    }
    const QByteArray data = file.read(static_cast<qint64>(kMaxFrictionRtfBytes));
    auto html =
        RtfToHtml(std::string_view(data.constData(), static_cast<std::size_t>(data.size())));
    if (!html)
        return false;
    if (auto refusal = FrictionOutputRefusal(name, html->size())) {
        rtfFriction->setPlainText(QString::fromStdString(*refusal));
        return true;
    }
    rtfFriction->setHtml(QString::fromStdString(*html));
    return true;
}

// What loading the window does: centre it, show the document, and fix the
// width at which lines wrap to the box's width less a margin. The wrap
// width does not follow later resizing.
void frmFriction::load() {
    showDesignContent();
    loadDocument(); // a missing or unreadable table leaves "RichText", silently
    rtfFriction->setLineWrapMode(QTextEdit::FixedPixelWidth);
    rtfFriction->setLineWrapColumnOrWidth(
        TwipsToPixels(PixelsToTwips(rtfFriction->width(), this) - kFrictionMarginInset, this));
}

void frmFriction::showEvent(QShowEvent* event) {
    if (!event->spontaneous())
        CenterForm(*this);
    QWidget::showEvent(event);
}

void frmFriction::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (isMinimized())
        return;
    const FrictionLayout layout =
        LayOutFriction(PixelsToTwips(width(), this), PixelsToTwips(height(), this));
    PlaceTwips(rtfFriction, layout.text);
    PlaceTwips(cmdClose, layout.close);
}

} // namespace velquor
