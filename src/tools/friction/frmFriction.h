#pragma once

#include <QString>
#include <QWidget>

class QPushButton;
class QTextEdit;

namespace velquor {

// "Friction Value Table": shows the reference document Friction.rtf from the
// program's data directory, without blocking the main window.
class frmFriction : public QWidget {
    Q_OBJECT
public:
    explicit frmFriction(QWidget* parent = nullptr);
    // Reads the document from another file (tests, or a table of one's own).
    frmFriction(const QString& rtfPath, QWidget* parent = nullptr);

    QTextEdit* rtfFriction = nullptr;
    QPushButton* cmdClose = nullptr;

    const QString& rtfPath() const { return rtfPath_; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void createControls();
    void load();
    void showDesignContent();
    bool loadDocument();

    QString rtfPath_;
};

} // namespace velquor
