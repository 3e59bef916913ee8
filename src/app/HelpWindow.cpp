/*
 * Shows help pages from a directory in a text browser with back, forward and contents buttons. A
 * context number is turned into a page file by HelpPageForContext; the browser keeps the history
 * and drives the buttons and the window title through its signals.
 */
#include "app/HelpWindow.h"

#include "app/HelpTopics.h"

#include <QFileInfo>
#include <QMessageBox>
#include <QTextBrowser>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

namespace velquor {

HelpWindow::HelpWindow(const std::string& helpDirectory, QWidget* parent)
    : QWidget(parent, Qt::Window), helpDirectory_(helpDirectory) {
    setWindowTitle("Velquor Help");
    resize(720, 560);
    auto* toolBar = new QToolBar(this);
    browser_ = new QTextBrowser(this);
    browser_->setOpenExternalLinks(true);
    browser_->setSearchPaths({QString::fromStdString(helpDirectory_)});
    QAction* back = toolBar->addAction("&Back", browser_, &QTextBrowser::backward);
    back->setShortcut(QKeySequence::Back);
    QAction* forward = toolBar->addAction("&Forward", browser_, &QTextBrowser::forward);
    forward->setShortcut(QKeySequence::Forward);
    toolBar->addAction("&Contents", this, [this] { showTopic(kHelpContents); });
    // There is no history yet; from here on the browser's signals switch the two buttons.
    back->setEnabled(false);
    forward->setEnabled(false);
    connect(browser_, &QTextBrowser::backwardAvailable, back, &QAction::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward, &QAction::setEnabled);
    connect(browser_, &QTextBrowser::sourceChanged, this,
            [this] { setWindowTitle("Velquor Help - " + browser_->documentTitle()); });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(toolBar);
    layout->addWidget(browser_);
}

bool HelpWindow::showTopic(int contextNumber) {
    // The parts are joined without a separator, so helpDirectory_ must end with a slash.
    const QString page = QString::fromStdString(helpDirectory_ + HelpPageForContext(contextNumber));
    // Checked before the browser is touched, so a missing page leaves the current one, and the
    // window's visibility, unchanged.
    if (!QFileInfo(page).isReadable()) {
        QMessageBox::warning(parentWidget(), "Velquor",
                             "The help page " + page +
                                 " could not be found. The help may not be installed.");
        return false;
    }
    browser_->setSource(QUrl::fromLocalFile(page));
    // The window may be hidden or covered from earlier use, so it is shown, raised and given the
    // focus.
    show();
    raise();
    activateWindow();
    return true;
}

} // namespace velquor
