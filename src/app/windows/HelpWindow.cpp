#include "app/windows/HelpWindow.h"

#include "app/logic/HelpNotes.h"
#include "app/logic/HelpTopics.h"
#include "common/WindowHelpers.h"

#include <QFileInfo>
#include <QTextBrowser>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

namespace velquor {

namespace {

// Adds the formulas' own notes to every page as it is loaded, so the pages
// hold only what is not already in the formula definitions.
class NotedHelpBrowser : public QTextBrowser {
public:
    using QTextBrowser::QTextBrowser;

    QVariant loadResource(int type, const QUrl& name) override {
        QVariant resource = QTextBrowser::loadResource(type, name);
        if (type != QTextDocument::HtmlResource || !resource.isValid())
            return resource;
        const std::string html = resource.typeId() == QMetaType::QString
                                     ? resource.toString().toStdString()
                                     : resource.toByteArray().toStdString();
        return QString::fromStdString(WithFormulaNotes(html));
    }
};

} // namespace

HelpWindow::HelpWindow(const std::string& helpDirectory, QWidget* parent)
    : QWidget(parent, Qt::Window), helpDirectory_(helpDirectory) {
    setObjectName("HelpWindow");
    setWindowTitle("Velquor Help");
    CloseOnEscape(*this);
    KeepOnScreenWhenShown(*this);
    auto* toolBar = new QToolBar(this);
    browser_ = new NotedHelpBrowser(this);
    browser_->setOpenExternalLinks(true);
    browser_->setSearchPaths({QString::fromStdString(helpDirectory_)});
    QAction* back = toolBar->addAction("&Back", browser_, &QTextBrowser::backward);
    back->setShortcut(QKeySequence::Back);
    QAction* forward = toolBar->addAction("&Forward", browser_, &QTextBrowser::forward);
    forward->setShortcut(QKeySequence::Forward);
    toolBar->addAction("&Contents", this, [this] { showTopic(kHelpContents); });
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
    const QString page = QString::fromStdString(helpDirectory_ + HelpPageForContext(contextNumber));
    if (!QFileInfo(page).isReadable()) {
        ShowMessageBox(parentWidget(),
                       "The help page " + page +
                           " could not be found. The help may not be installed.",
                       "Velquor", QMessageBox::Warning);
        return false;
    }
    browser_->setSource(QUrl::fromLocalFile(page));
    if (!isVisible()) {
        // Beside the main window, not over it, and inside the screen.
        resize(QSize(720, 560).boundedTo(AvailableArea(*this).size() * 9 / 10));
        if (parentWidget())
            PlaceBeside(*this, *parentWidget()->window());
        else
            CenterForm(*this);
    }
    // A topic opened by choosing a formula is shown without taking the focus:
    // the user goes on in the list or types the values. A page asked for
    // (the contents, F1 in a window) comes to the front.
    const bool byFormula = IsFormulaTopic(contextNumber);
    setAttribute(Qt::WA_ShowWithoutActivating, byFormula);
    show();
    raise();
    if (!byFormula)
        activateWindow();
    return true;
}

} // namespace velquor
