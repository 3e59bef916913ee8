#include "settings/SettingsStore.h"

#include <QSettings>
#include <QString>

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

QSettingsStore::QSettingsStore()
    : settings_(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                            "Brisquel Labs", "Velquor")) {}

QSettingsStore::QSettingsStore(const std::string& iniFile)
    : settings_(
          std::make_unique<QSettings>(QString::fromStdString(iniFile), QSettings::IniFormat)) {}

QSettingsStore::~QSettingsStore() = default;

static QString settingsKey(const std::string& section, const std::string& name) {
    return QString::fromStdString(section) + '/' + QString::fromStdString(name);
}

bool QSettingsStore::readText(const std::string& section, const std::string& name,
                              std::string& text) const {
    QVariant value = settings_->value(settingsKey(section, name));
    // Only a stored text counts: a number, a list or anything else reads as missing.
    if (value.typeId() != QMetaType::QString)
        return false;
    text = value.toString().toStdString();
    return true;
}

void QSettingsStore::writeText(const std::string& section, const std::string& name,
                               const std::string& text) {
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
