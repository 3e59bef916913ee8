/*
 * Keeps a short list of paths and one folder in the settings store. Each change to the list reads
 * it whole, edits a copy in memory and writes every slot back, so slot order is list order and
 * gaps or repeats close up at the next write.
 */
#include "settings/RecentFiles.h"

#include <algorithm>

namespace velquor {

namespace {

std::string entryName(int index) {
    // Slots count from 1: index 0 gives "File1", index 7 "File8".
    return "File" + std::to_string(index + 1);
}

void writeRecentFiles(SettingsStore& settings, const std::vector<std::string>& files) {
    // Every place is written, the unused ones empty: a shorter list leaves
    // no stale entry behind it.
    for (int i = 0; i < kMostRecentFiles; ++i)
        settings.WriteSetting(settings::kRecentSection, entryName(i),
                              i < static_cast<int>(files.size()) ? files[i] : std::string());
}

} // namespace

std::vector<std::string> ReadRecentFiles(const SettingsStore& settings) {
    std::vector<std::string> files;
    for (int i = 0; i < kMostRecentFiles; ++i) {
        const std::string path = settings.ReadSetting(settings::kRecentSection, entryName(i), "");
        // A list edited by hand may have gaps and repeats: neither is shown.
        if (!path.empty() && std::find(files.begin(), files.end(), path) == files.end())
            files.push_back(path);
    }
    return files;
}

std::vector<std::string> WithRecentFile(std::vector<std::string> files, const std::string& path) {
    // An empty path would take up a place yet read back as an unused slot.
    if (path.empty())
        return files;
    // Erasing before inserting makes a repeat a move: opening B with A, B, C listed gives B, A, C.
    // Paths match by exact text.
    files.erase(std::remove(files.begin(), files.end(), path), files.end());
    files.insert(files.begin(), path);
    if (files.size() > static_cast<std::size_t>(kMostRecentFiles))
        files.resize(kMostRecentFiles);
    return files;
}

void RememberRecentFile(SettingsStore& settings, const std::string& path) {
    writeRecentFiles(settings, WithRecentFile(ReadRecentFiles(settings), path));
}

void ForgetRecentFile(SettingsStore& settings, const std::string& path) {
    std::vector<std::string> files = ReadRecentFiles(settings);
    files.erase(std::remove(files.begin(), files.end(), path), files.end());
    // Later entries move up: forgetting the second of three puts the third in "File2" and empties
    // "File3".
    writeRecentFiles(settings, files);
}

std::string ReadLastFolder(const SettingsStore& settings) {
    return settings.ReadSetting(settings::kRecentSection, settings::kLastFolder, "");
}

void RememberLastFolder(SettingsStore& settings, const std::string& folder) {
    // An empty folder leaves the stored one as it was.
    if (!folder.empty())
        settings.WriteSetting(settings::kRecentSection, settings::kLastFolder, folder);
}

} // namespace velquor
