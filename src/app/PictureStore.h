#pragma once

#include <QImage>
#include <QString>

#include <string>

namespace velquor {

// Formula pictures kept on disk from one run to the next, so that a start
// shows the formula list's pictures without drawing them again (drawing the
// equations in view was the largest part of the main window's first frame).
// A picture is one file, named after and holding everything its drawing
// depends on: the program and Qt versions, the equation's markup, its text
// size in device pixels. A file that does not say exactly that, or is cut
// short or damaged, is not used; the picture is then drawn as before.
class PictureStore {
public:
    // Keeps the pictures in `directory`; an empty directory keeps nothing.
    explicit PictureStore(QString directory = {});

    // The pictures' place in the user's cache directory.
    static QString InUserCache();

    // The picture of `iconKey` drawn with a body text of `devicePixels`, as
    // an earlier run kept it; a null image when there is none.
    QImage read(const std::string& iconKey, int devicePixels) const;
    // Keeps a picture for the next run. Failing to write only means drawing
    // it again next time.
    void write(const std::string& iconKey, int devicePixels, const QImage& picture) const;

    const QString& directory() const { return directory_; }

private:
    QString pathFor(const QByteArray& identity) const;

    QString directory_;
};

} // namespace velquor
