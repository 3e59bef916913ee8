#pragma once

#include <QWidget>

#include <string>

class QTextBrowser;
class QToolButton;

namespace velquor {

// The program's help: HTML pages from the data directory's help folder, with
// back, forward and the contents page. Shown beside the main window.
class HelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit HelpWindow(const std::string& helpDirectory, QWidget* parent = nullptr);

    // Opens the page of a context number (0 is the contents). Returns false,
    // having told the user, when the page is missing.
    bool showTopic(int contextNumber);
    QTextBrowser* browser() const { return browser_; }

private:
    std::string helpDirectory_;
    QTextBrowser* browser_;
};

} // namespace velquor
