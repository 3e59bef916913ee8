#pragma once

#include <QDialog>

#include <array>
#include <functional>
#include <optional>
#include <string>

class QLineEdit;
class QTableWidget;
class QTreeWidget;
class QVBoxLayout;

namespace velquor {

// Analysis ▸ Case…: the case of the open calculation file. Its details and
// variables are edited in place; each edit is stored as the case library
// appends it (a variable's next version, a correlation, the details) and
// the window reads the case again. A refused edit is shown as a message and
// the cell goes back to what the file holds. The records list each stored
// calculation with its results, its bound inputs and what supersedes it.
class CaseDialog : public QDialog {
    Q_OBJECT
public:
    using ShowMessage = std::function<void(const std::string& text)>;
    CaseDialog(std::string path, const QString& fileName, ShowMessage showMessage, QWidget* parent);

    // Reads the case again (the file may have changed since).
    void reload();

    QTableWidget* variables() const { return variables_; }
    QTreeWidget* records() const { return records_; }

private:
    void buildDetails(QVBoxLayout& layout);
    void buildVariables(QVBoxLayout& layout);
    void editCell(int row, int column);
    void addVariable();
    void saveDetails();
    void shown(const std::optional<std::string>& refusal);

    std::string path_;
    ShowMessage showMessage_;
    std::array<QLineEdit*, 5> details_{};
    QTableWidget* variables_ = nullptr;
    QTreeWidget* records_ = nullptr;
    bool loading_ = false;
};

} // namespace velquor
