/*
 * Saves drawn formula pictures as files and loads them back, with one identity text serving both
 * directions. The identity is hashed into the file name and also stored whole in the file, so a
 * read accepts a file only if the text matches byte for byte. read and write must agree on the
 * layout: magic, identity, width, height, then rows of four-byte pixels. A failure is not
 * reported: read gives a null image and write simply returns.
 */
#include "app/PictureStore.h"

#include "app/Version.h"
#include "catalogue/PictureNames.h"
#include "catalogue/pictures/PictureMarkup.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

namespace velquor {

namespace {

constexpr char kMagic[] = "velquor picture 1\n";
// Bounds what read allocates: 8192 by 8192 pixels of four bytes take 256 MiB.
constexpr quint32 kLargestSide = 8192;

// Everything the drawing of a picture depends on, as text.
QByteArray identityOf(const std::string& iconKey, int devicePixels) {
    // A key without markup gives an empty identity, which read and write both take as nothing to
    // keep.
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
    // 32 hex digits are half of the hash. Should two identities ever share them, the identity
    // stored in the file still tells them apart.
    const QByteArray name = QCryptographicHash::hash(identity, QCryptographicHash::Sha256).toHex();
    return directory_ + "/" + QString::fromLatin1(name.left(32)) + ".picture";
}

QImage PictureStore::read(const std::string& iconKey, int devicePixels) const {
    const QByteArray identity = identityOf(iconKey, devicePixels);
    if (directory_.isEmpty() || identity.isEmpty())
        return {};
    QFile file(pathFor(identity));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QDataStream in(&file);
    // sizeof counts the closing zero of the literal, which is not written to the file.
    QByteArray magic(sizeof kMagic - 1, '\0');
    QByteArray stored;
    quint32 width = 0, height = 0;
    if (in.readRawData(magic.data(), magic.size()) != magic.size() || magic != kMagic)
        return {};
    in >> stored >> width >> height;
    // What must be left in the file after the header: 200 by 50 pixels need exactly 40000 bytes,
    // so a file that is too short or too long is turned down.
    const qint64 pixelBytes = static_cast<qint64>(width) * height * 4;
    if (in.status() != QDataStream::Ok || stored != identity || width == 0 || height == 0 ||
        width > kLargestSide || height > kLargestSide || file.size() - file.pos() != pixelBytes)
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
    // Brings the picture to four bytes a pixel, the one format that read expects.
    const QImage pixels = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // QSaveFile writes to a temporary file and puts it in place on commit, so a run that breaks
    // off leaves no half-written picture under the final name.
    QSaveFile file(pathFor(identity));
    if (!file.open(QIODevice::WriteOnly))
        return;
    QDataStream out(&file);
    out.writeRawData(kMagic, sizeof kMagic - 1);
    out << identity << static_cast<quint32>(pixels.width())
        << static_cast<quint32>(pixels.height());
    for (int y = 0; y < pixels.height(); ++y)
        out.writeRawData(reinterpret_cast<const char*>(pixels.constScanLine(y)),
                         pixels.width() * 4);
    if (out.status() == QDataStream::Ok)
        file.commit();
}

} // namespace velquor
