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

    // How links and programs are started; tests replace them.
    std::function<bool(const std::string& url)> openLink;
    std::function<bool(const std::string& program)> startProgram;
    std::function<std::string()> searchPath; // PATH by default

    void StartSysInfo();
    void openWebLink();
    void openMailLink();
};

} // namespace velquor
