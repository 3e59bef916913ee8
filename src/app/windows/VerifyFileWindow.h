#pragma once

#include <QDialog>

#include <string>

class QLabel;
class QTreeWidget;

namespace velquor {

// File ▸ Verify File: checks every record of the open calculation file as
// `velquor-cli verify` does and lists each record's status; a record that
// fails is named in the summary line and shown with what was found.
class VerifyFileWindow : public QDialog {
    Q_OBJECT
public:
    VerifyFileWindow(std::string path, const QString& fileName, QWidget* parent);

    // Runs the check again (the file may have changed since).
    void check();

    QString summary() const;
    QTreeWidget* records() const { return records_; }

private:
    std::string path_;
    QLabel* summary_ = nullptr;
    QTreeWidget* records_ = nullptr;
};

} // namespace velquor
