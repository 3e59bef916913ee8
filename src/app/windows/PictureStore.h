#pragma once

#include <QImage>
#include <QSize>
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
//
// The directory is the user's, so what lies in it is not trusted: only a
// regular file is read (a link, a pipe or a device is passed over without
// being opened for longer than it takes to see what it is), never one larger
// than the drawing it stands for could be, and a picture is written as a new
// file renamed over the old name, never through what that name points to.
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

    // The largest picture a body text of `devicePixels` draws, with room to
    // spare (every formula's is about 27 texts wide and 8.5 high, whatever
    // the font); a stored picture larger than this is not read.
    static QSize LargestPicture(int devicePixels);

private:
    QString pathFor(const QByteArray& identity) const;

    QString directory_;
};

} // namespace velquor
