#pragma once

#include <optional>
#include <string>

namespace velquor {

// What the program's logic asks of whoever shows it: the main window, a test's
// recorder, or the command line's script. Every call is modal for the logic.
class UserInterface {
public:
    virtual ~UserInterface() = default;
    // A message box with an OK button only.
    virtual void showMessage(const std::string& text, const std::string& title) = 0;
    // An input box; nullopt when the user cancels (which reads as the empty text).
    virtual std::optional<std::string> inputBox(const std::string& prompt, const std::string& title,
                                                const std::string& defaultAnswer) = 0;
    // An input box whose text is not shown as it is typed (a passphrase);
    // nullopt when the user cancels. The caller wipes the answer after use.
    virtual std::optional<std::string> secretBox(const std::string& /*prompt*/,
                                                 const std::string& /*title*/) {
        return std::nullopt;
    }
    // A file dialog choosing one existing file (`filter` in Qt's form,
    // "Keys (*.key);;All Files (*)"); nullopt when the user cancels.
    virtual std::optional<std::string> chooseExistingFile(const std::string& /*title*/,
                                                          const std::string& /*filter*/) {
        return std::nullopt;
    }
    // Work that takes a moment starts (true) or has ended (false).
    virtual void showBusy(bool /*busy*/) {}
    // Opens a help topic by context number beside the window, without waiting.
    virtual void showHelpTopic(int contextNumber) = 0;
    // The variable panel is scrolled back to its top (after a calculation).
    virtual void resetPanelScroll() {}
};

} // namespace velquor
