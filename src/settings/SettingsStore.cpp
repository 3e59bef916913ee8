#include "settings/SettingsStore.h"

#include <QSettings>
#include <QStandardPaths>
#include <QString>

#include <cerrno>
#include <iostream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velquor {

std::string SettingsStore::ReadSetting(const std::string& section, const std::string& name,
                                       const std::string& defaultValue) const {
    std::string text;
    if (!readText(section, name, text))
        text.clear();
    if (text == " ")
        text.clear();
    return text.empty() ? defaultValue : text;
}

void SettingsStore::WriteSetting(const std::string& section, const std::string& name,
                                 const std::string& value) {
    writeText(section, name, value.empty() ? " " : value);
}

std::string NotARegularFile(const std::string& path) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0)
        return {}; // nothing there (or nothing this user may look at): QSettings says
    if (S_ISLNK(status.st_mode))
        return "a symbolic link";
    if (S_ISFIFO(status.st_mode))
        return "a named pipe";
    if (S_ISDIR(status.st_mode))
        return "a directory";
    if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode))
        return "a device";
    if (S_ISSOCK(status.st_mode))
        return "a socket";
    if (!S_ISREG(status.st_mode))
        return "not a regular file";
    // The name may have been replaced since: the file itself is looked at,
    // opened so that neither a link is followed nor a pipe waited on.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == ELOOP ? "a symbolic link" : "";
    const bool regular = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    ::close(fd);
    return regular ? "" : "not a regular file";
}

std::string QSettingsStore::UserSettingsPath() {
    // Where QSettings keeps the user-scope INI file of the organisation and
    // application on a desktop that follows the XDG directories.
    return (QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
            "/Brisquel Labs/Velquor.ini")
        .toStdString();
}

QSettingsStore::QSettingsStore() : QSettingsStore(UserSettingsPath(), true) {}

QSettingsStore::QSettingsStore(const std::string& iniFile) : QSettingsStore(iniFile, false) {}

QSettingsStore::QSettingsStore(const std::string& path, bool userScope) : path_(path) {
    // Checked before QSettings touches the file: it reads it when made.
    const std::string kind = NotARegularFile(path_);
    if (!kind.empty()) {
        std::cerr << "Velquor: the settings file " << path_ << " is " << kind
                  << ", not a regular file; it is left alone, and this run uses the default "
                     "settings and keeps no change to them.\n";
        return;
    }
    settings_ = userScope ? std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                                        "Brisquel Labs", "Velquor")
                          : std::make_unique<QSettings>(QString::fromStdString(path_),
                                                        QSettings::IniFormat);
}

QSettingsStore::~QSettingsStore() = default;

bool QSettingsStore::fileIsSound() {
    if (!settings_)
        return false;
    const std::string kind = NotARegularFile(path_);
    if (kind.empty())
        return true;
    std::cerr << "Velquor: the settings file " << path_ << " is now " << kind
              << ", not a regular file; it is left alone, and the changes of this run are kept "
                 "only until it ends.\n";
    // What was read stays in force.
    for (const QString& key : settings_->allKeys()) {
        const QVariant value = settings_->value(key);
        if (value.typeId() == QMetaType::QString)
            memory_[key.toStdString()] = value.toString().toStdString();
    }
    settings_.reset();
    return false;
}

static QString settingsKey(const std::string& section, const std::string& name) {
    return QString::fromStdString(section) + '/' + QString::fromStdString(name);
}

bool QSettingsStore::readText(const std::string& section, const std::string& name,
                              std::string& text) const {
    if (!settings_) {
        const auto found = memory_.find(section + "/" + name);
        if (found == memory_.end())
            return false;
        text = found->second;
        return true;
    }
    QVariant value = settings_->value(settingsKey(section, name));
    // Only a stored text counts: a number, a list or anything else reads as missing.
    if (value.typeId() != QMetaType::QString)
        return false;
    text = value.toString().toStdString();
    return true;
}

void QSettingsStore::writeText(const std::string& section, const std::string& name,
                               const std::string& text) {
    // Looked at again before each write: QSettings writes through a link
    // into the file it points to, and reads a file that changed (a pipe
    // put there since would hang it).
    if (!fileIsSound()) {
        memory_[section + "/" + name] = text;
        return;
    }
    // Every change goes to the file at once, so a crash loses nothing; a
    // value that is already stored is not written again (the start-up
    // restores the category and system through the same calls that store
    // them, and rewriting the file each time cost the start a file write).
    const QString key = settingsKey(section, name);
    const QString value = QString::fromStdString(text);
    const QVariant stored = settings_->value(key);
    if (stored.typeId() == QMetaType::QString && stored.toString() == value)
        return;
    settings_->setValue(key, value);
    settings_->sync();
}

bool MemorySettingsStore::readText(const std::string& section, const std::string& name,
                                   std::string& text) const {
    auto found = values.find(section + "/" + name);
    if (found == values.end())
        return false;
    text = found->second;
    return true;
}

void MemorySettingsStore::writeText(const std::string& section, const std::string& name,
                                    const std::string& text) {
    values[section + "/" + name] = text;
}

} // namespace velquor
