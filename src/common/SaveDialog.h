#pragma once

#include <QString>

#include <optional>
#include <string>

class QWidget;

namespace velquor {

// The extension a file-dialog filter names: "png" for "PNG Image (*.png)",
// empty for "All Files(*.*)" or a filter without a pattern.
std::string ExtensionOfFilter(const std::string& filter);

// The desktop's save dialog, opened at `suggested` (a path, or a bare name in
// the dialog's own folder). A name typed without an extension gets the chosen
// filter's; the dialog asks before a file is replaced. nullopt when cancelled.
std::optional<QString> AskSaveFileName(QWidget* parent, const QString& title, const QString& filter,
                                       const QString& suggested);

} // namespace velquor
