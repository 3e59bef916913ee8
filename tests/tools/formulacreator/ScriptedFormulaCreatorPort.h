/*
 * Stands in for the user and the screen in tests of the formula creator window. What the window
 * shows or asks is appended to vectors in call order, and file questions are answered from a queue
 * that the test fills beforehand.
 */
#pragma once

#include "tools/formulacreator/FormulaCreatorPort.h"

#include <deque>
#include <string>
#include <vector>

namespace velquor::formulacreator {

// Records every message and dialog request; answers file dialogs from a
// script (nothing left reads as cancelled).
class ScriptedFormulaCreatorPort : public FormulaCreatorPort {
public:
    struct Message {
        std::string text;
        std::string title;
    };
    struct DialogRequest {
        std::string title;
        std::vector<FileFilter> filters;
    };

    std::deque<std::string> chosenFiles;
    std::vector<Message> messages;
    std::vector<DialogRequest> dialogs;

    void showMessage(const std::string& text, const std::string& title) override {
        messages.push_back({text, title});
    }
    std::optional<std::string> chooseFormulaList(const std::string& title,
                                                 const std::vector<FileFilter>& filters) override {
        dialogs.push_back({title, filters});
        // The request is already recorded at this point, so a dialog that reads as cancelled still
        // counts in dialogs.
        if (chosenFiles.empty())
            return std::nullopt;
        std::string path = chosenFiles.front();
        chosenFiles.pop_front();
        return path;
    }
};

} // namespace velquor::formulacreator
