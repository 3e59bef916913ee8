#include "common/WindowHelpers.h"

#include "common/WindowPlacement.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QShortcut>
#include <QSpacerItem>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace velquor {

namespace {

double logicalDpi(const QWidget* widget) {
    if (widget)
        return widget->logicalDpiY();
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInchY() : 96.0;
}

// At a fractional scale (1.5) the window system works in device pixels and
// each edge of a window is rounded to logical pixels on its own, so a width
// or a margin read back may be a pixel short of what is on the screen.
int scaleRoundingSlack(const QWidget& window) {
    const double ratio = window.devicePixelRatioF();
    return ratio == std::floor(ratio) ? 0 : 1;
}

QScreen* screenOf(const QWidget& window) {
    return window.screen() ? window.screen() : QGuiApplication::primaryScreen();
}

// The title bar's face: the window manager's is not known to us; the
// application's face in bold is as wide as the usual ones or wider.
QFont titleFont() {
    QFont font = QApplication::font();
    font.setBold(true);
    return font;
}

// Places the window so that its frame, of these margins, is `frameRect`.
void applyFrame(QWidget& window, const QRect& frameRect, const QMargins& frame) {
    const QRect client = ClientOf(frameRect, frame);
    if (client.size() != window.size())
        window.resize(client.size());
    window.move(frameRect.topLeft()); // move() places the frame, title bar included
}

// Once a window is shown, its frame is known: the window is moved back onto
// the screen when the frame reaches past the available area.
void applyFrame(QWidget& window, const QRect& frameRect) {
    applyFrame(window, frameRect, FrameMargins(window));
}

class OnScreenKeeper : public QObject {
    static constexpr int kFrameArrives = 300; // ms
public:
    explicit OnScreenKeeper(QWidget& window) : QObject(&window), window_(&window) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != window_ || event->type() != QEvent::Show)
            return false;
        // A window manager frames the window a moment after it maps: the
        // frame is checked again once it has come.
        for (int delay : {0, kFrameArrives})
            QTimer::singleShot(delay, window_, [window = window_] {
                if (window && window->isVisible())
                    KeepOnScreen(*window);
            });
        return false;
    }

private:
    QPointer<QWidget> window_;
};

class ShortcutsWin : public QObject {
public:
    explicit ShortcutsWin(QWidget& window) : QObject(&window), window_(&window) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ShortcutOverride)
            return false;
        auto* edit = qobject_cast<QLineEdit*>(watched);
        if (!edit || edit->window() != window_)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const QKeySequence pressed(key->keyCombination());
        for (const QAction* action : window_->findChildren<QAction*>())
            if (action->isEnabled() && action->shortcuts().contains(pressed)) {
                event->ignore(); // the line edit does not claim it: the shortcut fires
                return true;
            }
        return false;
    }

private:
    QPointer<QWidget> window_;
};

} // namespace

int TwipsToPixels(int twips, const QWidget* widget) {
    return static_cast<int>(std::lround(twips * logicalDpi(widget) / 1440.0));
}

int PixelsToTwips(int pixels, const QWidget* widget) {
    return static_cast<int>(std::lround(pixels * 1440.0 / logicalDpi(widget)));
}

void PlaceTwips(QWidget* widget, int left, int top, int width, int height) {
    widget->setGeometry(TwipsToPixels(left, widget), TwipsToPixels(top, widget),
                        TwipsToPixels(width, widget), TwipsToPixels(height, widget));
}

void PlaceTwips(QWidget* widget, const TwipsRect& rect) {
    PlaceTwips(widget, rect.left, rect.top, rect.width, rect.height);
}

QRect AvailableArea(const QWidget& window) {
    QScreen* screen = screenOf(window);
    return screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
}

QMargins FrameMargins(const QWidget& window) {
    // Before a window is first shown its frame is not known; KeepOnScreenWhenShown
    // corrects the placement once it is.
    const QRect frame = window.frameGeometry();
    const QRect client = window.geometry();
    const QMargins read(client.left() - frame.left(), client.top() - frame.top(),
                        frame.right() - client.right(), frame.bottom() - client.bottom());
    if (read.isNull())
        return read;
    // Rounded outwards, so that a frame placed by them never ends past its edge.
    const int slack = scaleRoundingSlack(window);
    return read + QMargins(slack, slack, slack, slack);
}

QMargins ExpectedFrameMargins(const QWidget& window) {
    const QMargins known = FrameMargins(window);
    if (!known.isNull())
        return known;
    const QFontMetrics metrics(titleFont());
    const int border = std::max(4, metrics.height() / 4);
    return {border, metrics.height() + 2 * border, border, 2 * border};
}

void CenterForm(QWidget& window) {
    const QRect frame = FrameOf(QRect(window.pos(), window.size()), FrameMargins(window));
    applyFrame(window, CentredFrame(frame.size(), AvailableArea(window)));
}

void KeepOnScreen(QWidget& window) {
    const QRect frame = FrameOf(window.geometry(), FrameMargins(window));
    applyFrame(window, KeepInside(frame, AvailableArea(window)));
}

void CloseOnEscape(QWidget& window) {
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), &window);
    escape->setContext(Qt::WindowShortcut);
    QObject::connect(escape, &QShortcut::activated, &window, &QWidget::close);
}

void PlaceBeside(QWidget& window, const QWidget& anchor) {
    const QRect anchorFrame = FrameOf(anchor.geometry(), FrameMargins(anchor));
    // A window placed before it is first shown has no frame yet: it is
    // placed with the frame it is about to get, so it does not end past the
    // screen's edge by its borders.
    const QMargins frame = ExpectedFrameMargins(window);
    const QSize size = FrameOf(QRect(QPoint(), window.size()), frame).size();
    const int minimumWidth = std::max(window.minimumSizeHint().width(), size.width() / 2);
    applyFrame(window, FrameBeside(anchorFrame, size, AvailableArea(window), minimumWidth), frame);
}

void PlaceBesideOpenWindows(QWidget& window, QWidget& anchor) {
    std::vector<QRect> others;
    for (const QWidget* other : QApplication::topLevelWidgets())
        if (other != &window && other != &anchor && other->isVisible() &&
            (other->windowType() == Qt::Window || other->windowType() == Qt::Dialog))
            others.push_back(FrameOf(other->geometry(), FrameMargins(*other)));
    QRect anchorFrame = FrameOf(anchor.geometry(), FrameMargins(anchor));
    const QMargins frame = ExpectedFrameMargins(window); // as in PlaceBeside
    const QSize size = FrameOf(QRect(QPoint(), window.size()), frame).size();
    const int minimumWidth = std::max(window.minimumSizeHint().width(), size.width() / 2);
    const QRect available = AvailableArea(window);
    // A main window centred on a narrow screen leaves no side room: it makes
    // some rather than have the new window cover its panel.
    if (const std::optional<QRect> moved =
            AnchorMovedForRoom(anchorFrame, size, available, minimumWidth)) {
        anchor.move(moved->topLeft()); // move() places the frame, title bar included
        anchorFrame = *moved;
    }
    // One title bar down and across: the next window's title shows under it.
    const int step = std::max(frame.top(), window.fontMetrics().height() * 2);
    applyFrame(window, FrameBesideOthers(anchorFrame, size, available, minimumWidth, others, step),
               frame);
}

int TitleWidthNeeded(const QWidget& window) {
    const QFontMetrics metrics(titleFont());
    // The window icon and the minimize, maximize and close buttons, each
    // about a title bar high, and a little air at both ends of the text.
    const int buttons = 4 * (metrics.height() + 10);
    return metrics.horizontalAdvance(window.windowTitle()) + buttons +
           2 * metrics.averageCharWidth();
}

void MakeTitleFit(QWidget& window) {
    const int needed = TitleWidthNeeded(window) + scaleRoundingSlack(window);
    window.setMinimumWidth(std::max(window.minimumWidth(), needed));
    // Dialogs that size themselves from their layout (message and input
    // boxes) get a strut as wide as the title in it.
    QLayout* layout = window.layout();
    if (!layout)
        return;
    const QMargins margins = layout->contentsMargins();
    auto* strut = new QSpacerItem(needed - margins.left() - margins.right(), 0, QSizePolicy::Fixed,
                                  QSizePolicy::Minimum);
    if (auto* grid = qobject_cast<QGridLayout*>(layout))
        grid->addItem(strut, grid->rowCount(), 0, 1, grid->columnCount());
    else
        layout->addItem(strut);
}

void ShowMessageBox(QWidget* parent, const QString& text, const QString& title,
                    QMessageBox::Icon icon) {
    QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
    MakeTitleFit(box);
    box.exec();
}

void KeepOnScreenWhenShown(QWidget& window) {
    window.installEventFilter(new OnScreenKeeper(window));
}

void LetWindowShortcutsWin(QWidget& window) {
    qApp->installEventFilter(new ShortcutsWin(window));
}

} // namespace velquor
