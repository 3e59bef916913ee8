#pragma once

#include <functional>

class QWidget;

namespace velquor {

// F1 in `window` (whichever of its controls has the focus) calls `showHelp`
// with the window's own help topic. The windows below the shell know nothing
// of the help; the shell gives each its key when it makes it.
void OpenHelpOnF1(QWidget& window, int contextNumber, std::function<void(int)> showHelp);

} // namespace velquor
