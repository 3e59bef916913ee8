#pragma once

#include <QDialog>

#include <functional>
#include <string>

namespace velquor {

// The about box: title, version, description, the maker's links, the
// disclaimer, "OK" and "&System Info...". Shown modally.
class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(QWidget* parent = nullptr);

    // How links are opened; tests replace it.
    std::function<bool(const std::string& url)> openLink;

    // "&System Info...": the program's, Qt's, SQLite's and the system's
    // versions, to be read out or copied into a report of a fault.
    void showSystemInfo();
    void openWebLink();
    void openMailLink();
};

} // namespace velquor
