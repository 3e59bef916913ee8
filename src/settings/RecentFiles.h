#pragma once

#include "settings/SettingsStore.h"

#include <string>
#include <vector>

namespace velquor {

// File ▸ Recent Files: the calculation files last opened, newest first, at
// most kMostRecentFiles, kept in the settings ("Recent Files"/"File1"...).
inline constexpr int kMostRecentFiles = 8;

std::vector<std::string> ReadRecentFiles(const SettingsStore& settings);
// Puts `path` first; an entry already there moves up rather than repeat, and
// the oldest beyond kMostRecentFiles is dropped.
void RememberRecentFile(SettingsStore& settings, const std::string& path);
// Takes `path` off the list (a file that is no longer there).
void ForgetRecentFile(SettingsStore& settings, const std::string& path);

// The folder the file dialogs open in: the one a file was last chosen in;
// empty before any was.
std::string ReadLastFolder(const SettingsStore& settings);
void RememberLastFolder(SettingsStore& settings, const std::string& folder);

// The list after `path` was opened, without the settings (pure).
std::vector<std::string> WithRecentFile(std::vector<std::string> files, const std::string& path);

namespace settings {
inline const char* const kRecentSection = "Recent Files";
inline const char* const kLastFolder = "Folder";
} // namespace settings

} // namespace velquor
