#pragma once

#include <map>
#include <memory>
#include <string>

class QSettings;

namespace velquor {

// The values the program keeps per user between runs, by section and name:
//   "Settings"/"Formula List", "Settings"/"Measurment System" (spelled as it has
//   always been stored), "frmFormulas"/"Height", and the recent files with the
//   last folder (RecentFiles.h).
// Values are texts. An empty text is stored as a single blank, and a single
// blank, a missing value or a value that is not text all read as missing, so
// the caller's default applies.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    std::string ReadSetting(const std::string& section, const std::string& name,
                            const std::string& defaultValue) const;
    void WriteSetting(const std::string& section, const std::string& name,
                      const std::string& value);

protected:
    // The stored text, or nullopt-like "missing" signalled by returning false.
    virtual bool readText(const std::string& section, const std::string& name,
                          std::string& text) const = 0;
    virtual void writeText(const std::string& section, const std::string& name,
                           const std::string& text) = 0;
};

// The user's settings: an INI file under the XDG config directory
// (organisation "Brisquel Labs", application "Velquor"), or a file of the
// caller's choosing (tests).
//
// The file lies in the user's own directory, so it is checked before it is
// read: anything but a regular file there (a named pipe would hang the start,
// a symbolic link would have the settings written into what it points to) is
// neither read nor written. The program then says so on standard error and
// runs with the default settings, its changes kept only until it ends.
class QSettingsStore : public SettingsStore {
public:
    QSettingsStore();
    explicit QSettingsStore(const std::string& iniFile);
    ~QSettingsStore() override;

    // The user's settings file, where the default constructor keeps them.
    static std::string UserSettingsPath();
    // True while the settings go to the file; false when it was refused.
    bool keptInFile() const { return settings_ != nullptr; }

protected:
    bool readText(const std::string& section, const std::string& name,
                  std::string& text) const override;
    void writeText(const std::string& section, const std::string& name,
                   const std::string& text) override;

private:
    QSettingsStore(const std::string& path, bool userScope);
    // Checks the file; when it is not a regular file, says so and goes on in memory.
    bool fileIsSound();

    std::string path_;
    std::unique_ptr<QSettings> settings_;
    std::map<std::string, std::string> memory_; // when the file is refused
};

// What stands at `path` when it is something other than a regular file ("a
// named pipe", "a symbolic link", ...); empty when it is a regular file or
// nothing is there. A pipe or a device is not opened for reading.
std::string NotARegularFile(const std::string& path);

// Settings that live only as long as the object: the command line uses it so
// that scripted calculations never change the user's stored choices.
class MemorySettingsStore : public SettingsStore {
public:
    std::map<std::string, std::string> values; // "section/name" -> text

protected:
    bool readText(const std::string& section, const std::string& name,
                  std::string& text) const override;
    void writeText(const std::string& section, const std::string& name,
                   const std::string& text) override;
};

namespace settings {
inline const char* const kSection = "Settings";
inline const char* const kFormulaList = "Formula List";
inline const char* const kMeasurementSystem = "Measurment System";
inline const char* const kWindowSection = "frmFormulas";
inline const char* const kHeight = "Height";
} // namespace settings

} // namespace velquor
