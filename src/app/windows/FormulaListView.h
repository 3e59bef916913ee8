#pragma once

#include "formulas/Category.h"

#include <QImage>
#include <QListWidget>

#include <map>
#include <string>
#include <vector>

namespace velquor {

class PictureStore;

// One row of the formula list: a formula of the chosen category, or a search
// hit (which names the category that lists it).
struct FormulaListEntry {
    std::string key;
    std::string caption;
    std::string iconKey; // whose picture the row shows
    Category category;   // the category that lists it
    std::string note;    // for a search hit: that category's caption
};

// The formula list lvFormulas: one formula per row, its equation drawn at a
// size the window's text can be read at (never smaller), its caption below.
// Moving with the arrow keys chooses as a click does; Enter and a click also
// hand the focus on (formulaChosen's moveFocus).
class FormulaListView : public QListWidget {
    Q_OBJECT
public:
    explicit FormulaListView(QWidget* parent = nullptr);

    // Shows the rows, opened at the top, nothing selected.
    void showEntries(const std::vector<FormulaListEntry>& entries);
    const FormulaListEntry* entryOf(const QListWidgetItem* item) const;
    void selectKey(const std::string& key);
    // The body text size of the pictures, in pixels, for the list's font.
    int pictureTextSize() const;
    // The picture of a row as the list draws it, drawn now if need be.
    QImage rowPicture(const std::string& iconKey);
    // Its size in device-independent pixels; an estimate while it is not drawn.
    QSize rowPictureSize(const std::string& iconKey) const;
    // Pictures drawn are kept in `store` for the next start, and those it
    // holds are shown without drawing them; none by default.
    void setPictureStore(const PictureStore* store);
    // Whether every row's picture is drawn (the rows out of view are drawn
    // after the list is first shown).
    bool allPicturesDrawn() const;

signals:
    void formulaChosen(QListWidgetItem* item, bool moveFocus);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void drawNextPictureInTheBackground();
    void forgetPicturesOfAnotherTextSize();
    void takeStoredPictures();

    std::vector<FormulaListEntry> entries_;
    // The pictures drawn so far for this list's text size; the others are
    // drawn when their row is painted or, out of view, once the window stands.
    std::map<std::string, QImage> drawn_;
    int drawnTextSize_ = 0;
    const PictureStore* store_ = nullptr;
    std::vector<std::string> unstored_; // drawn here, not yet in the store
    bool layoutOutOfDate_ = false;
    // The rows out of view are drawn only once the list has been painted: the
    // window comes up first, with the pictures it shows.
    bool painted_ = false;
};

// The chosen formula's equation, large, above its variable rows; drawn
// smaller (down to the text's size) where it would be wider or higher than
// `room` allows, so that it never gets cut and leaves the rows their room.
QImage ChosenFormulaPicture(const std::string& iconKey, const QWidget& shownIn,
                            const QSize& room);

} // namespace velquor
