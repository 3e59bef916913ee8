/*
 * Binds the platform's help key to a callback through a shortcut parented to the window, so
 * shortcut and stored callback end with it.
 */
#include "app/windows/HelpKey.h"

#include <QShortcut>
#include <QWidget>

namespace velquor {

void OpenHelpOnF1(QWidget& window, int contextNumber, std::function<void(int)> showHelp) {
    auto* key = new QShortcut(QKeySequence::HelpContents, &window);
    key->setContext(Qt::WindowShortcut);
    QObject::connect(key, &QShortcut::activated, &window,
                     [contextNumber, showHelp = std::move(showHelp)] { showHelp(contextNumber); });
}

} // namespace velquor
