#pragma once

#include "app/logic/UserInterface.h"

#include <deque>
#include <string>
#include <vector>

namespace velquor {

// A user interface without windows: it records every message and help topic,
// and answers input boxes (secret ones too) from a script and file dialogs
// from a list of its own (no answer left reads as cancelled).
// Used by velquor-cli and by the tests.
class ScriptedUserInterface : public UserInterface {
public:
    struct Message {
        std::string title;
        std::string text;
    };

    std::deque<std::string> answers;
    std::deque<std::string> chosenFiles;
    std::vector<Message> messages;
    std::vector<std::string> prompts;
    std::vector<int> helpTopics;
    int panelScrollResets = 0;

    void showMessage(const std::string& text, const std::string& title) override {
        messages.push_back({title, text});
    }
    std::optional<std::string> inputBox(const std::string& prompt, const std::string&,
                                        const std::string&) override {
        prompts.push_back(prompt);
        if (answers.empty())
            return std::nullopt;
        std::string answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::optional<std::string> secretBox(const std::string& prompt,
                                         const std::string& title) override {
        return inputBox(prompt, title, "");
    }
    std::optional<std::string> chooseExistingFile(const std::string& title,
                                                  const std::string&) override {
        prompts.push_back(title);
        if (chosenFiles.empty())
            return std::nullopt;
        std::string chosen = chosenFiles.front();
        chosenFiles.pop_front();
        return chosen;
    }
    void showHelpTopic(int contextNumber) override { helpTopics.push_back(contextNumber); }
    void resetPanelScroll() override { ++panelScrollResets; }
};

} // namespace velquor
