#include "app/windows/FormulaListView.h"

#include "app/windows/PictureStore.h"
#include "catalogue/pictures/FormulaPictures.h"

#include <QApplication>
#include <QHash>
#include <QKeyEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTimer>

#include <cmath>

namespace velquor {

namespace {

constexpr int kEntryRole = Qt::UserRole + 1;
// The pictures' scripts are drawn at about 0.68 of their body text: a body
// one and a half times the window's text keeps even the scripts at least as
// large as the window's own text.
constexpr double kListBodyToText = 1.5;
constexpr double kChosenBodyToText = 2.0;
constexpr int kMaxRememberedHeights = 2000;

int textPixelSize(const QFont& font) {
    return QFontInfo(font).pixelSize();
}

// Pictures are drawn for the screen's pixel density, so that they stay sharp
// at a scale factor of 1.5 or 2.
int devicePixelsOf(int bodyPixels, double devicePixelRatio) {
    return static_cast<int>(std::lround(bodyPixels * devicePixelRatio));
}

QImage pictureFor(const std::string& iconKey, int bodyPixels, double devicePixelRatio) {
    QImage image = FormulaPicture(iconKey, devicePixelsOf(bodyPixels, devicePixelRatio));
    image.setDevicePixelRatio(devicePixelRatio);
    return image;
}

// Picture above, caption below (and, for a search hit, the category in
// which it is listed), with the style's selection and focus marks.
class FormulaRowDelegate : public QStyledItemDelegate {
public:
    explicit FormulaRowDelegate(FormulaListView* list) : QStyledItemDelegate(list), list_(list) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const Row row = rowOf(option, index);
        return {row.width, margin(option) * 5 / 2 + row.pictureSize.height() + row.textHeight + 1};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem panel = option;
        initStyleOption(&panel, index);
        panel.text.clear();
        panel.icon = QIcon();
        panel.features &= ~QStyleOptionViewItem::HasDisplay;
        panel.features &= ~QStyleOptionViewItem::HasDecoration;
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &panel, painter, widget);

        Row row = rowOf(option, index);
        if (const FormulaListEntry* entry = list_->entryOf(list_->item(index.row())))
            row.picture = list_->rowPicture(entry->iconKey); // a row in view: drawn now
        const int m = margin(option);
        const QRect area = option.rect.adjusted(m, m, -m, -m);
        const bool selected = option.state & QStyle::State_Selected;
        painter->save();
        painter->setPen(
            option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        painter->setFont(option.font);
        painter->drawText(QRect(area.topLeft(), QSize(area.width(), row.textHeight)),
                          Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, row.text);
        if (!row.picture.isNull())
            painter->drawImage(QPoint(area.left(), area.top() + row.textHeight + m / 2),
                               row.picture);
        // A thin rule under each row keeps a caption with its own picture.
        painter->setPen(option.palette.color(QPalette::Midlight));
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        painter->restore();
        if ((option.state & QStyle::State_HasFocus) && widget && widget->hasFocus()) {
            QStyleOptionFocusRect focus;
            focus.QStyleOption::operator=(option);
            focus.rect = option.rect.adjusted(1, 1, -1, -1);
            focus.backgroundColor =
                option.palette.color(selected ? QPalette::Highlight : QPalette::Base);
            style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
        }
    }

private:
    struct Row {
        QImage picture;
        QSize pictureSize; // in device-independent pixels
        QString text;
        int textHeight = 0;
        int width = 0;
    };

    static int margin(const QStyleOptionViewItem& option) {
        return std::max(3, QFontMetrics(option.font).height() / 3);
    }

    Row rowOf(const QStyleOptionViewItem& option, const QModelIndex& index) const {
        Row row;
        const FormulaListEntry* entry = list_->entryOf(list_->item(index.row()));
        if (!entry)
            return row;
        row.pictureSize = list_->rowPictureSize(entry->iconKey);
        row.text = QString::fromStdString(entry->caption);
        if (!entry->note.empty())
            row.text += QString::fromUtf8("  \u2014  ") + QString::fromStdString(entry->note);
        // A picture wider than the list widens its row: the list then scrolls
        // sideways rather than shrinking the equation below a legible size.
        row.width =
            std::max(list_->viewport()->width(), row.pictureSize.width() + 2 * margin(option));
        const int textWidth = list_->viewport()->width() - 2 * margin(option);
        row.textHeight = textHeight(option.font, std::max(textWidth, 1), row.text);
        return row;
    }

    // The list asks every row for its size at each layout, and a wrapped
    // caption's height is costly to measure: each is measured once per
    // font and width.
    int textHeight(const QFont& font, int width, const QString& text) const {
        const QString key = font.key() + QChar(0x1f) + QString::number(width) + QChar(0x1f) + text;
        auto found = textHeights_.constFind(key);
        if (found != textHeights_.constEnd())
            return *found;
        const int height = QFontMetrics(font)
                               .boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap, text)
                               .height();
        if (textHeights_.size() > kMaxRememberedHeights) // a window dragged through many widths
            textHeights_.clear();
        textHeights_.insert(key, height);
        return height;
    }

    FormulaListView* list_;
    mutable QHash<QString, int> textHeights_;
};

} // namespace

FormulaListView::FormulaListView(QWidget* parent) : QListWidget(parent) {
    setObjectName("lvFormulas");
    setViewMode(QListView::ListMode);
    setResizeMode(QListView::Adjust); // rows follow the list's width
    setMovement(QListView::Static);
    setUniformItemSizes(false);
    setWordWrap(true);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setItemDelegate(new FormulaRowDelegate(this));
    connect(this, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { emit formulaChosen(item, true); });
}

void FormulaListView::showEntries(const std::vector<FormulaListEntry>& entries) {
    entries_ = entries;
    clear();
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        auto* row = new QListWidgetItem(QString::fromStdString(entries_[i].caption), this);
        row->setData(Qt::UserRole, QString::fromStdString(entries_[i].key));
        row->setData(kEntryRole, static_cast<int>(i));
        row->setToolTip(QString::fromStdString(entries_[i].caption));
    }
    takeStoredPictures();
    // A new list opens at its top, whatever the old one showed.
    setCurrentItem(nullptr);
    scrollToTop();
    // The rows in view draw their pictures as they are painted; the others
    // follow one by one once the list has been painted and the event loop is idle.
    if (painted_)
        QTimer::singleShot(0, this, &FormulaListView::drawNextPictureInTheBackground);
}

void FormulaListView::paintEvent(QPaintEvent* event) {
    QListWidget::paintEvent(event);
    if (!painted_) {
        painted_ = true;
        QTimer::singleShot(0, this, &FormulaListView::drawNextPictureInTheBackground);
    }
}

const FormulaListEntry* FormulaListView::entryOf(const QListWidgetItem* item) const {
    if (!item)
        return nullptr;
    bool ok = false;
    const int index = item->data(kEntryRole).toInt(&ok);
    return ok && index >= 0 && index < static_cast<int>(entries_.size()) ? &entries_[index]
                                                                         : nullptr;
}

void FormulaListView::selectKey(const std::string& key) {
    for (int i = 0; i < count(); ++i)
        if (item(i)->data(Qt::UserRole).toString().toStdString() == key) {
            if (currentItem() != item(i)) {
                setCurrentItem(item(i));
                scrollToItem(item(i));
            }
            return;
        }
    clearSelection();
}

int FormulaListView::pictureTextSize() const {
    return static_cast<int>(std::lround(textPixelSize(font()) * kListBodyToText));
}

void FormulaListView::setPictureStore(const PictureStore* store) {
    store_ = store;
}

void FormulaListView::forgetPicturesOfAnotherTextSize() {
    const int textSize = pictureTextSize();
    if (textSize != drawnTextSize_) { // the font changed: every picture anew
        drawn_.clear();
        unstored_.clear();
        drawnTextSize_ = textSize;
    }
}

void FormulaListView::takeStoredPictures() {
    if (!store_)
        return;
    // Before the rows are laid out: with their real sizes known, the first
    // layout is the last, and no row is drawn twice.
    forgetPicturesOfAnotherTextSize();
    const double ratio = devicePixelRatioF();
    const int devicePixels = devicePixelsOf(drawnTextSize_, ratio);
    for (const FormulaListEntry& entry : entries_) {
        if (drawn_.count(entry.iconKey))
            continue;
        QImage stored = store_->read(entry.iconKey, devicePixels);
        if (stored.isNull())
            continue;
        stored.setDevicePixelRatio(ratio);
        drawn_.emplace(entry.iconKey, std::move(stored));
    }
}

QImage FormulaListView::rowPicture(const std::string& iconKey) {
    forgetPicturesOfAnotherTextSize();
    auto found = drawn_.find(iconKey);
    if (found != drawn_.end())
        return found->second;
    const QSize estimate = rowPictureSize(iconKey);
    QImage picture = pictureFor(iconKey, drawnTextSize_, devicePixelRatioF());
    drawn_.emplace(iconKey, picture);
    if (store_ && !picture.isNull())
        unstored_.push_back(iconKey);
    if (rowPictureSize(iconKey) != estimate && !layoutOutOfDate_) {
        layoutOutOfDate_ = true;
        QTimer::singleShot(0, this, [this] {
            layoutOutOfDate_ = false;
            doItemsLayout();
        });
    }
    return picture;
}

QSize FormulaListView::rowPictureSize(const std::string& iconKey) const {
    auto found = drawn_.find(iconKey);
    if (found != drawn_.end() && pictureTextSize() == drawnTextSize_)
        return found->second.isNull() ? QSize() : found->second.deviceIndependentSize().toSize();
    // Most equations are one line: about two and a half times their text
    // high with the picture's margins, and narrower than the list.
    const int textSize = pictureTextSize();
    return {textSize * 10, textSize * 5 / 2};
}

bool FormulaListView::allPicturesDrawn() const {
    for (const FormulaListEntry& entry : entries_)
        if (drawn_.find(entry.iconKey) == drawn_.end())
            return false;
    return true;
}

void FormulaListView::drawNextPictureInTheBackground() {
    // Pictures drawn while the window came up are kept for the next start
    // now, one per turn of the event loop, as the others are drawn.
    if (!unstored_.empty()) {
        const std::string iconKey = unstored_.back();
        unstored_.pop_back();
        auto drawn = drawn_.find(iconKey);
        if (drawn != drawn_.end())
            store_->write(iconKey, devicePixelsOf(drawnTextSize_, drawn->second.devicePixelRatio()),
                          drawn->second);
        QTimer::singleShot(0, this, &FormulaListView::drawNextPictureInTheBackground);
        return;
    }
    for (const FormulaListEntry& entry : entries_)
        if (drawn_.find(entry.iconKey) == drawn_.end() || pictureTextSize() != drawnTextSize_) {
            rowPicture(entry.iconKey);
            QTimer::singleShot(0, this, &FormulaListView::drawNextPictureInTheBackground);
            return;
        }
}

void FormulaListView::keyPressEvent(QKeyEvent* event) {
    QListWidgetItem* before = currentItem();
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && before) {
        emit formulaChosen(before, true);
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
    if (currentItem() && currentItem() != before)
        emit formulaChosen(currentItem(), false);
}

QImage ChosenFormulaPicture(const std::string& iconKey, const QWidget& shownIn,
                            const QSize& room) {
    const double text = textPixelSize(shownIn.font());
    const double ratio = shownIn.devicePixelRatioF();
    const int body = static_cast<int>(std::lround(text * kChosenBodyToText));
    QImage picture = pictureFor(iconKey, body, ratio);
    const QSizeF size = QSizeF(picture.size()) / ratio;
    const double shrink = std::min({1.0, room.width() / size.width(), room.height() / size.height()});
    if (shrink >= 1.0 || size.isEmpty())
        return picture;
    const int smaller = static_cast<int>(std::max(text, std::floor(body * shrink)));
    return smaller < body ? pictureFor(iconKey, smaller, ratio) : picture;
}

} // namespace velquor
