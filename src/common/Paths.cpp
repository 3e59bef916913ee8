/*
 * Works out where the program reads its data and where it keeps its own files, both returned with
 * a trailing slash so that a file name can be appended directly.
 */
#include "common/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#ifndef VELQUOR_SOURCE_DATA_DIR
#define VELQUOR_SOURCE_DATA_DIR ""
#endif

namespace velquor {

namespace {

std::string withSlash(const QString& path) {
    // cleanPath drops a trailing slash except from the root, so the test below keeps "/" from
    // becoming "//".
    std::string text = QDir::cleanPath(path).toStdString();
    if (text.empty() || text.back() != '/')
        text += '/';
    return text;
}

} // namespace

std::string DataDirectory() {
    // applicationDirPath needs an application object; without one the current directory stands in.
    const QString appDir =
        QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    const QString installed = QDir(appDir).filePath("../share/velquor");
    if (QFileInfo(installed).isDir())
        return withSlash(installed);
    return withSlash(QString::fromUtf8(VELQUOR_SOURCE_DATA_DIR));
}

std::string UserDataDirectory() {
    QString path = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    if (path.isEmpty())
        path = QDir::homePath() + "/.local/share/Velquor";
    QDir().mkpath(path);
    return withSlash(path);
}

} // namespace velquor
