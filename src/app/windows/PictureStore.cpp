#include "app/windows/PictureStore.h"

#include "app/logic/Version.h"
#include "catalogue/PictureNames.h"
#include "catalogue/pictures/PictureMarkup.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <algorithm>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velquor {

namespace {

constexpr char kMagic[] = "velquor picture 1\n";
constexpr int kLargestSide = 8192;
// LargestPicture: texts per side, and pixels for the margins.
constexpr int kWidestInTexts = 40;
constexpr int kTallestInTexts = 12;
constexpr int kMarginPixels = 16;

// The bytes before the pixels: the magic text, the identity as QDataStream
// writes a QByteArray (a 32-bit length first), the width and the height.
qint64 headerBytes(const QByteArray& identity) {
    return static_cast<qint64>(sizeof kMagic - 1) + 4 + identity.size() + 4 + 4;
}

// The file at `path` opened for reading if it is a regular file: a symbolic
// link is not followed, and a pipe or a device neither blocks the open nor
// is read. -1 otherwise; `size` is the file's size.
int openRegularFile(const QString& path, qint64& size) {
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return -1;
    }
    size = static_cast<qint64>(status.st_size);
    return fd;
}

// Everything the drawing of a picture depends on, as text.
QByteArray identityOf(const std::string& iconKey, int devicePixels) {
    const char* markup = FindPictureMarkup(UpperCase(iconKey));
    if (!markup)
        return {};
    return QByteArray("program ") + VersionNumber().c_str() + "\nQt " + qVersion() + "\nbody " +
           QByteArray::number(devicePixels) + "\nmarkup " + markup + "\n";
}

} // namespace

PictureStore::PictureStore(QString directory) : directory_(std::move(directory)) {}

QString PictureStore::InUserCache() {
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + "/pictures";
}

QString PictureStore::pathFor(const QByteArray& identity) const {
    const QByteArray name = QCryptographicHash::hash(identity, QCryptographicHash::Sha256).toHex();
    return directory_ + "/" + QString::fromLatin1(name.left(32)) + ".picture";
}

QSize PictureStore::LargestPicture(int devicePixels) {
    const int text = std::clamp(devicePixels, 1, kLargestSide);
    return {std::min(kLargestSide, kWidestInTexts * text + kMarginPixels),
            std::min(kLargestSide, kTallestInTexts * text + kMarginPixels)};
}

QImage PictureStore::read(const std::string& iconKey, int devicePixels) const {
    const QByteArray identity = identityOf(iconKey, devicePixels);
    if (directory_.isEmpty() || identity.isEmpty())
        return {};
    qint64 size = 0;
    const int fd = openRegularFile(pathFor(identity), size);
    if (fd < 0)
        return {};
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return {};
    }
    // A file larger than the largest picture of this text size is refused
    // before a byte of it is read (a sparse file costs no disk but would
    // cost its size in memory).
    const QSize largest = LargestPicture(devicePixels);
    if (size > headerBytes(identity) + static_cast<qint64>(largest.width()) * largest.height() * 4)
        return {};
    QDataStream in(&file);
    QByteArray magic(sizeof kMagic - 1, '\0');
    QByteArray stored;
    quint32 width = 0, height = 0;
    if (in.readRawData(magic.data(), magic.size()) != magic.size() || magic != kMagic)
        return {};
    in >> stored >> width >> height;
    const qint64 pixelBytes = static_cast<qint64>(width) * height * 4;
    if (in.status() != QDataStream::Ok || stored != identity || width == 0 || height == 0 ||
        width > static_cast<quint32>(largest.width()) ||
        height > static_cast<quint32>(largest.height()) || size - file.pos() != pixelBytes)
        return {}; // refused before anything is allocated
    QImage picture(static_cast<int>(width), static_cast<int>(height),
                   QImage::Format_ARGB32_Premultiplied);
    const qsizetype rowBytes = static_cast<qsizetype>(width) * 4;
    for (int y = 0; y < picture.height(); ++y)
        if (in.readRawData(reinterpret_cast<char*>(picture.scanLine(y)), rowBytes) != rowBytes)
            return {};
    return picture;
}

void PictureStore::write(const std::string& iconKey, int devicePixels,
                         const QImage& picture) const {
    const QByteArray identity = identityOf(iconKey, devicePixels);
    if (directory_.isEmpty() || identity.isEmpty() || picture.isNull() ||
        !QDir().mkpath(directory_))
        return;
    const QImage pixels = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // A new file of its own (created exclusively, so nothing already there is
    // opened), then renamed over the picture's name: whatever that name was,
    // a link, a pipe or an older picture, the name alone is replaced, never
    // what a link points to, and a reader sees the old picture or the new one.
    QTemporaryFile file(directory_ + "/.picture-XXXXXX");
    if (!file.open())
        return;
    QDataStream out(&file);
    out.writeRawData(kMagic, sizeof kMagic - 1);
    out << identity << static_cast<quint32>(pixels.width())
        << static_cast<quint32>(pixels.height());
    for (int y = 0; y < pixels.height(); ++y)
        out.writeRawData(reinterpret_cast<const char*>(pixels.constScanLine(y)),
                         pixels.width() * 4);
    if (out.status() != QDataStream::Ok || !file.flush())
        return;
    if (std::rename(QFile::encodeName(file.fileName()).constData(),
                    QFile::encodeName(pathFor(identity)).constData()) == 0)
        file.setAutoRemove(false); // it is the picture now
}

} // namespace velquor
