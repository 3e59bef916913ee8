#include "common/Paths.h"

#include "common/RunTempCleanup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>

#ifndef VELQUOR_SOURCE_DATA_DIR
#define VELQUOR_SOURCE_DATA_DIR ""
#endif

namespace velquor {

namespace {

std::string withSlash(const QString& path) {
    std::string text = QDir::cleanPath(path).toStdString();
    if (text.empty() || text.back() != '/')
        text += '/';
    return text;
}

} // namespace

std::string DataDirectory() {
    const QString appDir =
        QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    const QString installed = QDir(appDir).filePath("../share/velquor");
    if (QFileInfo(installed).isDir())
        return withSlash(installed);
    return withSlash(QString::fromUtf8(VELQUOR_SOURCE_DATA_DIR));
}

std::string RunTempDirectory() {
    // QTemporaryDir creates the directory with owner-only permissions and
    // removes it, contents included, when the program ends normally; the
    // signal handler covers SIGTERM and SIGINT, and the next run clears what
    // a kill -9 or a crash left.
    static std::unique_ptr<QTemporaryDir> dir = [] {
        const std::string root = QDir::tempPath().toStdString();
        RemoveStaleRunDirectories(root);
        auto d =
            std::make_unique<QTemporaryDir>(QString::fromStdString(RunTempDirectoryPattern(root)));
        if (d->isValid())
            RemoveOnTerminationSignal(d->path().toStdString());
        return d;
    }();
    return dir->isValid() ? withSlash(dir->path()) : std::string();
}

std::string UserDataDirectory() {
    QString path = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    if (path.isEmpty())
        path = QDir::homePath() + "/.local/share/Velquor";
    QDir().mkpath(path);
    return withSlash(path);
}

} // namespace velquor
